#include "baselib/core/sidebyside.h"

#include "baselib/core/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct VRunSettings
{
    int value = 0;
    bool IsLoaded() const { return true; }
};

} // namespace

TEST(RunSideBySideTest, EveryItemRunsOnceBeforeTheCallReturns)
{
    for (std::size_t count : {0u, 1u, 2u, 7u, 100u})
    {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        RunSideBySide(count, [&](std::size_t i) { ++runs.at(i); });
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

TEST(RunSideBySideTest, TheItemsRunAtTheSameTimeTheCallerAmongThem)
{
    constexpr std::size_t COUNT = 4;
    if (std::thread::hardware_concurrency() < COUNT)
        GTEST_SKIP() << "fewer processors than items";
    // Each item waits for all the others: the call returns only if they all run at once.
    std::latch together(COUNT);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    RunSideBySide(COUNT, [&](std::size_t) {
        together.arrive_and_wait();
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    EXPECT_EQ(threads.size(), COUNT);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 1u);
}

TEST(RunSideBySideTest, EveryItemRunsAndTheLowestFailureIsRaised)
{
    std::atomic<int> runs{0};
    try
    {
        RunSideBySide(6, [&](std::size_t i) {
            ++runs;
            if (i == 2 || i == 4)
                throw std::runtime_error("item " + std::to_string(i));
        });
        FAIL() << "no failure was raised";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ(error.what(), "item 2");
    }
    EXPECT_EQ(runs.load(), 6);
}

TEST(RunSideBySideTest, TheItemsSeeTheObjectsTheCallerInstalled)
{
    VRunSettings settings;
    settings.value = 42;
    const VThreadInstance<VRunSettings> installed(settings);
    std::vector<const VRunSettings*> seen(8);
    RunSideBySide(seen.size(), [&](std::size_t i) { seen[i] = &VSingleton<VRunSettings>::Instance(); });
    for (const VRunSettings* object : seen)
        EXPECT_EQ(object, &settings);
    // A worker gives the objects back when its item is done: a call without them sees the process's.
    std::vector<const VRunSettings*> after(8);
    std::thread([&] {
        RunSideBySide(after.size(), [&](std::size_t i) { after[i] = &VSingleton<VRunSettings>::Instance(); });
    }).join();
    for (const VRunSettings* object : after)
        EXPECT_EQ(object, &VSingleton<VRunSettings>::ProcessObject());
}

TEST(RunSideBySideTest, CallsNestAndComeFromSeveralThreadsAtOnce)
{
    std::atomic<int> runs{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                RunSideBySide(5, [&](std::size_t) { RunSideBySide(3, [&](std::size_t) { ++runs; }); });
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(runs.load(), 4 * 20 * 5 * 3);
}
