#include "live/ridethread/fragmentids.h"

#include "t6flib/files/filename.h"

#include <algorithm>
#include <cstdint>

std::wstring VFragmentIdentifiers::Next(std::time_t now)
{
    // Rising even when the clock steps back.
    last = std::max(now, last + 1);
    return UnsignedToBase36(static_cast<std::uint64_t>(last));
}
