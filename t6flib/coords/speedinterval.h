#pragma once

// A band of speeds in km/h, the speed key of the built-in norm tables.

#include <cstdint>

// The four fields follow one another without gaps (10 bytes), as the rows of the norm tables
// hold them. A band built from two speeds includes both; the default band (-1, -1), both ends
// excluded, contains no speed, not even the NoSpeed (-1) of a missing one.
#pragma pack(push, 1)
struct VSpeedInterval
{
    constexpr VSpeedInterval() = default;
    constexpr VSpeedInterval(std::int32_t lower, std::int32_t upper)
        : lower(lower), lowerIncluded(true), upper(upper), upperIncluded(true)
    {
    }
    constexpr VSpeedInterval(std::int32_t lower, bool lowerIncluded, std::int32_t upper, bool upperIncluded)
        : lower(lower), lowerIncluded(lowerIncluded), upper(upper), upperIncluded(upperIncluded)
    {
    }

    // Signed comparison of the speed with both ends, each honouring its flag.
    constexpr bool Contains(std::int32_t speed) const
    {
        return (speed > lower || (speed == lower && lowerIncluded)) &&
               (speed < upper || (speed == upper && upperIncluded));
    }

    constexpr bool operator==(const VSpeedInterval&) const = default;

    std::int32_t lower = -1;
    bool lowerIncluded = false;
    std::int32_t upper = -1;
    bool upperIncluded = false;
};
#pragma pack(pop)

static_assert(sizeof(VSpeedInterval) == 10, "the fields of a speed band follow one another without gaps");
