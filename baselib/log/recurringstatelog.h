#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// Decides which times a state that comes and goes often reaches the log (a full queue that a
// slower reader empties a little at a time would otherwise fill it with pairs of lines): the
// first time it begins and ends, and after that at most once an interval, each logged beginning
// with the number of beginnings left unlogged before it. The caller words the lines.
class VRecurringStateLog
{
public:
    using VClock = std::chrono::steady_clock;

    explicit VRecurringStateLog(VClock::duration interval) : interval(interval) {}

    // The state begins at the time. Logged: the number of beginnings left unlogged since the
    // last logged one; nothing when it is not logged, or when the state has not ended.
    std::optional<std::uint64_t> Begin(VClock::time_point now);
    // The state ends: true when its beginning was logged; false also when it had not begun.
    bool End();
    // The beginnings left unlogged since the last logged one, counted from 0 again: what the
    // caller tells when it stops watching the state.
    std::uint64_t TakeUnlogged();

private:
    VClock::duration interval;
    std::optional<VClock::time_point> lastLogged;
    std::uint64_t unlogged = 0;
    bool begun = false;
    bool begunLogged = false;
};
