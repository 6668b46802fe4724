/*
 * Checks the queue between stages and the allocator that spares it heap calls.
 * VBlockCachingAllocator keeps one freed block for the next request of the same size. VStageQueue
 * is a first-in, first-out queue whose items stay at their addresses while others are added.
 */
#include "baselib/dataflow/stagequeue.h"

#include <gtest/gtest.h>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

TEST(BlockCachingAllocator, HandsTheLastFreedBlockOutAgain)
{
    VBlockCachingAllocator<double> allocator;
    double* first = allocator.allocate(64);
    allocator.deallocate(first, 64);
    EXPECT_EQ(allocator.allocate(64), first);

    // A block of another size is not taken from the cache; only one block is kept.
    double* other = allocator.allocate(8);
    double* second = allocator.allocate(64);
    allocator.deallocate(first, 64);
    // The cache already holds the first block, so the second does not replace it and the next
    // request gets first again.
    allocator.deallocate(second, 64);
    EXPECT_NE(other, first);
    EXPECT_EQ(allocator.allocate(64), first);
    allocator.deallocate(first, 64);
    allocator.deallocate(other, 8);

    // A copy starts without the cached block, so no block is handed out twice.
    VBlockCachingAllocator<double> copy(allocator);
    // At this point the original still caches first. A copied cache would hand the same block to
    // two owners.
    double* fromCopy = copy.allocate(64);
    EXPECT_EQ(allocator.allocate(64), first);
    EXPECT_NE(fromCopy, first);
    copy.deallocate(fromCopy, 64);
    allocator.deallocate(first, 64);
    // Allocators that compare equal may free each other's blocks, so the cached block must not
    // count in the comparison.
    EXPECT_TRUE(allocator == copy);
}

TEST(StageQueue, FirstInFirstOutWithStableItems)
{
    VStageQueue<boost::shared_ptr<std::string>> queue;
    auto item = boost::make_shared<std::string>("x");
    // Later rounds run on a queue that was filled and emptied before, so reused storage is checked
    // too.
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 1000; ++i)
            queue.push_back(boost::make_shared<std::string>(std::to_string(i)));
        const std::string& front = *queue.front();
        // Keeps the address of the front slot, to show that a push does not move the items already
        // queued.
        const auto* firstSlot = &queue.front();
        queue.push_back(item);
        EXPECT_EQ(&queue.front(), firstSlot);
        EXPECT_EQ(front, "0");
        for (int i = 0; i < 1000; ++i)
        {
            EXPECT_EQ(*queue.front(), std::to_string(i));
            queue.pop_front();
        }
        EXPECT_EQ(queue.front(), item);
        queue.pop_front();
        EXPECT_TRUE(queue.empty());
    }
    queue.push_back(item);
    VStageQueue<boost::shared_ptr<std::string>> copy = queue;
    VStageQueue<boost::shared_ptr<std::string>> moved = std::move(queue);
    // The three owners are item, copy and moved; the queue moved from keeps no reference.
    EXPECT_EQ(item.use_count(), 3);
}
