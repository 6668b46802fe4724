#pragma once

#include <cstdint>

// A range of whole numbers (norm gauges in mm, speeds in km/h) whose ends are each inclusive or
// exclusive. The built-in tables use closed ranges only.
class VIntRange
{
public:
    VIntRange() = default;
    // The closed range [lower, upper].
    VIntRange(std::int32_t lower, std::int32_t upper) : lower(lower), upper(upper) {}
    VIntRange(std::int32_t lower, std::int32_t upper, bool lowerInclusive, bool upperInclusive)
        : lower(lower), lowerInclusive(lowerInclusive), upper(upper), upperInclusive(upperInclusive)
    {
    }

    bool Contains(std::int32_t v) const
    {
        return (v > lower || (lowerInclusive && v == lower)) && (v < upper || (upperInclusive && v == upper));
    }

    bool operator==(const VIntRange&) const = default;

    std::int32_t lower = 0;
    bool lowerInclusive = true;
    std::int32_t upper = 0;
    bool upperInclusive = true;
};
