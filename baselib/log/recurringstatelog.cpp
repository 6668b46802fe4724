/*
 * Begin decides whether a beginning is logged, and End gives its ending the same answer, so logged
 * lines stay paired.
 */
#include "baselib/log/recurringstatelog.h"

#include <utility>

std::optional<std::uint64_t> VRecurringStateLog::Begin(VClock::time_point now)
{
    if (begun)
        return std::nullopt;
    begun = true;
    // The interval runs from the last logged beginning, so skipped ones do not delay the next.
    begunLogged = !lastLogged || now - *lastLogged >= interval;
    if (!begunLogged)
    {
        ++unlogged;
        return std::nullopt;
    }
    lastLogged = now;
    return TakeUnlogged();
}

bool VRecurringStateLog::End()
{
    const bool logged = begun && begunLogged;
    begun = false;
    begunLogged = false;
    return logged;
}

std::uint64_t VRecurringStateLog::TakeUnlogged()
{
    return std::exchange(unlogged, 0);
}
