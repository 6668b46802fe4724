/*
 * Sums finished runs in whole seconds and adds the open run on reading; a repeated Resume or Pause
 * changes nothing.
 */
#include "live/ridecontrol/ridetimer.h"

VRideTimer::VRideTimer(VClock clock) : clock(std::move(clock)) {}

void VRideTimer::Reset()
{
    accumulated.Set(0);
    runningSince.Set(0);
}

void VRideTimer::Resume()
{
    if (runningSince.Get() == 0)
        runningSince.Set(clock());
}

void VRideTimer::Pause()
{
    const std::time_t since = runningSince.Get();
    if (since == 0)
        return;
    const std::time_t now = clock();
    accumulated.Update([&](std::int64_t& seconds) { seconds += now - since; });
    runningSince.Set(0);
}

std::int64_t VRideTimer::GetSeconds() const
{
    const std::time_t since = runningSince.Get();
    // With 100 accumulated and a run begun at 50, a clock at 57 gives 107.
    return accumulated.Get() + (since == 0 ? 0 : clock() - since);
}
