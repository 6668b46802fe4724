#pragma once

// The time a ride has run, without its pauses: the ride thread resets it at the start, pauses and
// resumes it around a pause; the main frame reads it on its timer.

#include "live/threads/guarded.h"

#include <cstdint>
#include <ctime>
#include <functional>

class VRideTimer
{
public:
    using VClock = std::function<std::time_t()>;

    // The clock gives the current time in seconds; the system clock unless a test hands another.
    explicit VRideTimer(VClock clock = [] { return std::time(nullptr); });

    // Nothing accumulated, not running.
    void Reset();
    // Starts running now when it is not running.
    void Resume();
    // Adds the time since it started running and stops, when it runs.
    void Pause();
    // The accumulated seconds plus those of the current run.
    std::int64_t GetSeconds() const;
    bool IsRunning() const { return runningSince.Get() != 0; }

private:
    VClock clock;
    VLockedValue<std::int64_t> accumulated;
    // 0 while not running.
    VLockedValue<std::time_t> runningSince;
};
