/*
 * Polls two or three flags until one is set, without resetting any of them; the order of the tests
 * decides which one wins when several are set.
 */
#include "live/threads/guarded.h"

#include "live/threads/basicthread.h"

int VGuardedFlag::WaitEither(const VGuardedFlag& other) const
{
    for (;;)
    {
        const int found = TestEither(other);
        if (found >= 0)
            return found;
        SleepMs(POLL_MS);
    }
}

int VGuardedFlag::WaitAny(const VGuardedFlag& second, const VGuardedFlag& third) const
{
    // No time limit: while none of the three is set, the caller stays here.
    for (;;)
    {
        if (Get())
            return 0;
        if (second.Get())
            return 1;
        if (third.Get())
            return 2;
        SleepMs(POLL_MS);
    }
}

int VGuardedFlag::TestEither(const VGuardedFlag& other) const
{
    if (Get())
        return 0;
    if (other.Get())
        return 1;
    return -1;
}
