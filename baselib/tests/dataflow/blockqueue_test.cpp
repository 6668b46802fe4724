/*
 * Exercises VBlockQueue, a link between a producer thread and a consumer thread with an optional
 * bound on the waiting items. Put waits for room and Take waits for an item, while TryTake answers
 * at once. Stop ends both kinds of waiting, after which the calls report failure.
 */
#include "baselib/dataflow/blockqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

TEST(BlockQueue, ItemsPassBetweenThreadsInOrderAndTheProducerWaitsForRoom)
{
    constexpr int COUNT = 20000;
    constexpr std::size_t CAPACITY = 4;
    // The items are move-only, so this compiles only if the queue moves them through.
    VBlockQueue<std::unique_ptr<int>> queue(CAPACITY);
    std::atomic<int> put{0};
    std::atomic<int> taken{0};
    std::atomic<int> mostAhead{0};
    std::jthread producer([&] {
        for (int i = 0; i < COUNT; ++i)
        {
            ASSERT_TRUE(queue.Put(std::make_unique<int>(i)));
            // With 4 items queued and a fifth taken but not yet counted in taken, the producer
            // sees 5 ahead.
            const int ahead = put.fetch_add(1) + 1 - taken.load();
            // Raises the maximum without a lock. A failed exchange reloads most, so the loop ends
            // once the value is stored or is no longer larger.
            for (int most = mostAhead.load(); ahead > most && !mostAhead.compare_exchange_weak(most, ahead);)
            {
            }
        }
    });
    std::vector<int> received;
    while (received.size() < std::size_t(COUNT))
    {
        std::optional<std::unique_ptr<int>> item = queue.Take();
        ASSERT_TRUE(item.has_value());
        received.push_back(**item);
        taken.fetch_add(1);
    }
    // After the join mostAhead can no longer change.
    producer.join();
    for (int i = 0; i < COUNT; ++i)
        ASSERT_EQ(received[std::size_t(i)], i);
    // The count is taken after the put, so one more than the room may show.
    EXPECT_LE(mostAhead.load(), int(CAPACITY) + 1);
    EXPECT_FALSE(queue.TryTake().has_value());
}

TEST(BlockQueue, TryTakeAnswersWhatWaitsWithoutWaiting)
{
    VBlockQueue<int> queue;
    EXPECT_FALSE(queue.TryTake().has_value());
    // Without a bound nothing waits for room.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(queue.Put(i));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(queue.TryTake(), std::optional<int>(i));
    EXPECT_FALSE(queue.TryTake().has_value());
}

TEST(BlockQueue, StopReleasesAWaitingProducerAndAWaitingConsumer)
{
    VBlockQueue<int> full(1);
    ASSERT_TRUE(full.Put(1));
    // -1 means no answer yet, 0 a refusal and 1 success.
    std::atomic<int> blockedPut{-1};
    std::jthread producer([&] { blockedPut = full.Put(2) ? 1 : 0; });

    VBlockQueue<int> empty(1);
    std::atomic<int> blockedTake{-1};
    std::jthread consumer([&] { blockedTake = empty.Take().has_value() ? 1 : 0; });

    // Both are waiting: neither has answered yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(blockedPut.load(), -1);
    EXPECT_EQ(blockedTake.load(), -1);
    // Stop has to come before the joins, which would otherwise wait for threads that nothing
    // wakes.
    full.Stop();
    empty.Stop();
    producer.join();
    consumer.join();
    EXPECT_EQ(blockedPut.load(), 0);
    EXPECT_EQ(blockedTake.load(), 0);
    // A stopped link takes and gives nothing, also what waited in it before.
    EXPECT_FALSE(full.Put(3));
    // The item 1 put at the start was never taken, yet it is not given out after Stop.
    EXPECT_FALSE(full.TryTake().has_value());
    EXPECT_FALSE(full.Take().has_value());
}
