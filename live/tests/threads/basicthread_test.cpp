/*
 * Checks the life of a worker thread through its three flags. Start runs the function and waits
 * until "started" or "finished" is set, giving true for the first and false for the second. Stop
 * raises "stopRequested", joins the thread and clears all flags, so the object can be used again.
 * A thread whose start failed is still held and needs the same join.
 */
#include "live/threads/basicthread.h"

#include "baselib/core/exception.h"
#include "calclib/tests/fixtures/debuglogcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <system_error>

namespace
{

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// A worker's usual shape: ready at once, then a loop until the stop request.
void RunUntilStopped(threads::basic_thread* self)
{
    // Has to come before the loop: Start waits for this flag, and nobody asks for a stop until
    // Start has returned.
    self->started.Set();
    while (!self->stopRequested.Get())
        SleepMs(1);
}

} // namespace

TEST(BasicThreadTest, AFunctionThatOnlyFailsGivesFalseAndIsStillJoined)
{
    threads::basic_thread worker;
    std::atomic<bool> ran = false;
    const auto start = Clock::now();
    EXPECT_FALSE(worker.Start([&](threads::basic_thread* self) {
        ran = true;
        self->finished.Set();
    }));
    // One poll of 100 ms at most, with room for a loaded machine.
    EXPECT_LT(ElapsedMs(start), 2000);
    EXPECT_TRUE(ran);
    // A false answer does not mean that the thread is gone. It stays with the object until Stop
    // joins it, and Stop therefore still gives true.
    EXPECT_TRUE(worker.HasThread());
    EXPECT_TRUE(worker.finished.Get());
    EXPECT_TRUE(worker.Stop());
    EXPECT_FALSE(worker.HasThread());
    EXPECT_FALSE(worker.finished.Get());
}

TEST(BasicThreadTest, AStartedFlagAlreadySetAtTheFirstTestGivesTrueWithoutWaiting)
{
    threads::basic_thread worker;
    worker.started.Set();
    // The promise works as a gate that keeps the function at its first step until the test opens
    // it.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> ran = false;
    EXPECT_TRUE(worker.Start([&](threads::basic_thread* self) {
        released.wait();
        ran = true;
        RunUntilStopped(self);
    }));
    // Start answered while the thread function was still held at its first step.
    EXPECT_FALSE(ran);
    // The gate has to open before Stop, which joins; with the function still waiting, the join
    // would not end.
    release.set_value();
    EXPECT_TRUE(worker.Stop());
    EXPECT_TRUE(ran);
}

// The start is answered at the set of "started", while the function goes on: the wait ends at
// the change, not at the function's return.
TEST(BasicThreadTest, TheStartIsAnsweredWhenTheFunctionSetsStarted)
{
    threads::basic_thread worker;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> returned = false;
    EXPECT_TRUE(worker.Start([&](threads::basic_thread* self) {
        self->started.Set();
        released.wait();
        returned = true;
    }));
    EXPECT_FALSE(returned);
    release.set_value();
    EXPECT_TRUE(worker.Stop());
    EXPECT_TRUE(returned);
}

TEST(BasicThreadTest, StartedIsTestedBeforeFinished)
{
    threads::basic_thread worker;
    // Both flags may be up before Start looks at them. The answer must be true whether it sees one
    // or both, so "started" has to win.
    EXPECT_TRUE(worker.Start([](threads::basic_thread* self) {
        self->started.Set();
        self->finished.Set();
    }));
    EXPECT_TRUE(worker.Stop());
}

TEST(BasicThreadTest, StopRequestsJoinsAndClearsTheFlags)
{
    threads::basic_thread worker;
    std::atomic<bool> sawStop = false;
    ASSERT_TRUE(worker.Start([&](threads::basic_thread* self) {
        RunUntilStopped(self);
        sawStop = true;
        self->finished.Set();
    }));
    EXPECT_TRUE(worker.started.Get());
    EXPECT_TRUE(worker.Stop());
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(worker.HasThread());
    EXPECT_FALSE(worker.started.Get());
    EXPECT_FALSE(worker.finished.Get());
    EXPECT_FALSE(worker.stopRequested.Get());
    // The object starts again after a stop.
    EXPECT_TRUE(worker.Start(RunUntilStopped));
    EXPECT_TRUE(worker.Stop());
}

TEST(BasicThreadTest, StopWithoutAThreadGivesFalseAndClearsTheFlags)
{
    // The flags are set by hand and no thread was ever started, so there is nothing to join, but
    // old flags must not leak into a later start.
    threads::basic_thread worker;
    worker.started.Set();
    worker.finished.Set();
    worker.stopRequested.Set();
    EXPECT_FALSE(worker.Stop());
    EXPECT_FALSE(worker.started.Get());
    EXPECT_FALSE(worker.finished.Get());
    EXPECT_FALSE(worker.stopRequested.Get());
}

TEST(BasicThreadTest, DestroyingARunningWorkerStopsIt)
{
    // Declared outside the block, so it outlives the worker and can be read after the destructor
    // has stopped and joined the thread.
    std::atomic<bool> left = false;
    {
        threads::basic_thread worker;
        ASSERT_TRUE(worker.Start([&](threads::basic_thread* self) {
            RunUntilStopped(self);
            left = true;
        }));
    }
    EXPECT_TRUE(left);
}

TEST(BasicThreadTest, StartingAgainStopsTheThreadStillThere)
{
    threads::basic_thread worker;
    std::atomic<int> ended = 0;
    const auto countedRun = [&](threads::basic_thread* self) {
        RunUntilStopped(self);
        ++ended;
    };
    ASSERT_TRUE(worker.Start(countedRun));
    ASSERT_TRUE(worker.Start(countedRun));
    // The second Start joined the first run before it answered, which counts 1; the second run is
    // still in its loop and adds its own only at Stop.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(ended, 2);
}

TEST(BasicThreadTest, AFunctionThatReturnsWithoutAFlagGivesFalse)
{
    threads::basic_thread worker;
    // The function sets neither flag, so its return alone has to end the wait in Start.
    EXPECT_FALSE(worker.Start([](threads::basic_thread*) {}));
    EXPECT_TRUE(worker.Stop());
}

TEST(BasicThreadTest, AnExceptionLeavingTheFunctionIsLoggedAndCountsAsFinished)
{
    // Three kinds of exception: a standard one logged by its message, a VSimpleException whose two
    // texts are joined with a space after each, and a thrown number that has no text at all.
    const struct { std::function<void()> thrower; std::wstring line; } cases[] = {
        {[] { throw std::runtime_error("нет связи"); }, L"Поток завершён исключением: нет связи"},
        {[] { throw VSimpleException(L"Ошибка", L"(5)"); }, L"Поток завершён исключением: Ошибка (5) "},
        {[] { throw 5; }, L"Поток завершён исключением: неизвестное исключение"},
    };
    for (const auto& c : cases)
    {
        VDebugLogCapture log;
        threads::basic_thread worker;
        EXPECT_FALSE(worker.Start([&](threads::basic_thread*) { c.thrower(); }));
        EXPECT_TRUE(worker.finished.Get());
        EXPECT_TRUE(worker.Stop());
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{c.line});
    }
}

TEST(BasicThreadTest, StopFromTheWorkerItselfThrowsTheDeadlockError)
{
    threads::basic_thread worker;
    // Two gates order the threads: the worker tries Stop after "go", and the test reads the code
    // after "tried". Waiting on a flag paired with itself is a wait for that one flag.
    VGuardedFlag go;
    VGuardedFlag tried;
    std::atomic<int> code = 0;
    ASSERT_TRUE(worker.Start([&](threads::basic_thread* self) {
        self->started.Set();
        // Only once Start has stored the thread.
        go.WaitEither(go);
        try
        {
            // A thread cannot join itself; the standard library reports that as
            // resource_deadlock_would_occur.
            self->Stop();
        }
        catch (const std::system_error& e)
        {
            code = e.code().value();
        }
        tried.Set();
    }));
    go.Set();
    tried.WaitEither(tried);
    EXPECT_EQ(code, int(std::errc::resource_deadlock_would_occur));
    // The failed attempt must leave the thread with the object, so that a Stop from outside can
    // still join it.
    EXPECT_TRUE(worker.Stop());
}

TEST(SleepMsTest, SleepsAtLeastTheTimeAndZeroOnlyYields)
{
    // The lower limit is the real check; the upper ones are wide for a busy machine. A negative
    // time counts as zero.
    const struct { int ms; long atLeast; long below; } cases[] = {
        {0, 0, 1000},
        {-5, 0, 1000},
        {30, 30, 10000},
    };
    for (const auto& c : cases)
    {
        const auto start = Clock::now();
        SleepMs(c.ms);
        const long elapsed = ElapsedMs(start);
        EXPECT_GE(elapsed, c.atLeast) << c.ms;
        EXPECT_LT(elapsed, c.below) << c.ms;
    }
}
