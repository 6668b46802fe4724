#include "baselib/dataflow/nodepool.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(NodePool, DroppedItemsLeaveTheirNodesForTheNext)
{
    auto pool = std::make_shared<VNodePool>();
    const VPoolAllocator<std::string> allocator(pool);
    auto first = boost::allocate_shared<std::string>(allocator, "first");
    auto second = boost::allocate_shared<std::string>(allocator, "second");
    const void* firstNode = first.get();
    EXPECT_NE(firstNode, static_cast<const void*>(second.get()));

    first.reset();
    auto third = boost::allocate_shared<std::string>(allocator, "third");
    EXPECT_EQ(static_cast<const void*>(third.get()), firstNode);
    EXPECT_EQ(*second, "second");
    EXPECT_EQ(*third, "third");
}

TEST(NodePool, ItemsKeepThePoolAlive)
{
    boost::shared_ptr<std::string> item;
    {
        auto pool = std::make_shared<VNodePool>();
        item = boost::allocate_shared<std::string>(VPoolAllocator<std::string>(pool), "outlives its maker");
        const std::weak_ptr<VNodePool> watched = pool;
        pool.reset();
        EXPECT_FALSE(watched.expired());
    }
    EXPECT_EQ(*item, "outlives its maker");
}

TEST(NodePool, ThePoolGoesWithTheLastItemOnceItsMakerIsGone)
{
    boost::shared_ptr<std::string> first;
    boost::shared_ptr<std::string> second;
    std::weak_ptr<VNodePool> watched;
    {
        auto pool = std::make_shared<VNodePool>();
        watched = pool;
        const VPoolAllocator<std::string> maker(std::move(pool));
        first = boost::allocate_shared<std::string>(maker, "first");
        // A copy of the maker serves as well while the maker lives.
        const VPoolAllocator<std::string> copy(maker);
        second = boost::allocate_shared<std::string>(copy, "second");
    }
    first.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(*second, "second");
    second.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(NodePool, RequestsOfAnotherSizeGoToTheHeap)
{
    VNodePool pool;
    void* node = pool.Take(64);
    void* other = pool.Take(128);
    pool.Give(node, 64);
    pool.Give(other, 128);
    // Only the node of the pool's size is handed out again.
    EXPECT_EQ(pool.Take(64), node);
    pool.Give(node, 64);
}

// The frames of a pipeline are made on one thread and dropped on another: the nodes dropped there
// serve the maker again, and the pool goes with the last item, wherever that is dropped.
TEST(SharedNodePool, ItemsDroppedOnOtherThreadsComeBackToTheMaker)
{
    constexpr std::size_t BLOCK = 64;
    constexpr std::size_t ROUNDS = 200;
    std::weak_ptr<VSharedNodePool> watched;
    std::set<const void*> nodes;
    {
        auto pool = std::make_shared<VSharedNodePool>();
        watched = pool;
        const VPoolAllocator<std::string, VSharedNodePool> allocator(std::move(pool));
        for (std::size_t round = 0; round < ROUNDS; ++round)
        {
            std::vector<boost::shared_ptr<std::string>> block;
            for (std::size_t k = 0; k < BLOCK; ++k)
            {
                block.push_back(boost::allocate_shared<std::string>(allocator, std::to_string(round)));
                nodes.insert(block.back().get());
            }
            // Two droppers at once, as two stages of a pipeline that each hold half the block.
            std::vector<boost::shared_ptr<std::string>> half(block.begin() + BLOCK / 2, block.end());
            block.resize(BLOCK / 2);
            std::thread first([taken = std::move(block)]() mutable { taken.clear(); });
            std::thread second([taken = std::move(half)]() mutable { taken.clear(); });
            first.join();
            second.join();
        }
        // The last item outlives the maker and is dropped on a thread of its own.
        auto last = boost::allocate_shared<std::string>(allocator, "last");
        std::thread dropper([item = std::move(last)]() mutable { item.reset(); });
        dropper.join();
    }
    // Every round after the first took back the nodes the one before had dropped.
    EXPECT_EQ(nodes.size(), BLOCK);
    EXPECT_TRUE(watched.expired());
}
