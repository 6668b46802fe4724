#pragma once

// The base of the long-running workers of the live program (the ride control, the measurement
// receiver, the coordinate server). The thread function gets the object, sets "started" once its
// set-up succeeded and its loop begins, sets "finished" when it gives up, and tests
// "stopRequested" often enough for Stop to return promptly. Derived classes put their own fields
// behind these and call Stop in their own destructor, before the fields the thread reads go.

#include "live/threads/guarded.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// Sleeps the calling thread; 0 (or less) yields the rest of its time slice.
void SleepMs(int milliseconds);

namespace threads
{

class basic_thread
{
public:
    using VThreadFunction = std::function<void(basic_thread*)>;

    basic_thread();
    basic_thread(const basic_thread&) = delete;
    basic_thread& operator=(const basic_thread&) = delete;
    // Stops a thread still running: a joinable thread destroyed ends the process.
    virtual ~basic_thread();

    // Runs fn(this) on a new thread, then waits until "started" gives true, "finished" false, and
    // so does a thread function that returned without setting either; the wait wakes at each set
    // of either flag and at the function's return, never later. "started" is tested first. A
    // thread still there from an earlier start is stopped first. When no thread can be made the
    // system error propagates and nothing is stored. An exception that leaves fn is logged and
    // counts as "finished" rather than ending the process.
    virtual bool Start(VThreadFunction fn);
    // When a thread exists: requests the stop, joins it (from the worker itself this throws the
    // resource-deadlock system error) and drops it. In every case then clears stopRequested,
    // finished and started. True when a thread was joined.
    bool Stop();
    bool HasThread() const { return thread != nullptr; }

    VGuardedFlag started;
    VGuardedFlag finished;
    VGuardedFlag stopRequested;

private:
    std::unique_ptr<std::thread> thread;
    // Set when the thread function has returned, by either way.
    std::shared_ptr<std::atomic<bool>> returned;
    // Counts the sets of started and finished and the function's return, for Start's wait; shared
    // with the thread, which may outlive the object that destroys itself.
    std::shared_ptr<std::atomic<unsigned>> changes = std::make_shared<std::atomic<unsigned>>(0);
};

} // namespace threads
