#pragma once

#include <algorithm>
#include <cmath>
#include <compare>

// An interval of doubles whose ends are each inclusive or exclusive. An interval with
// lower > upper, or with lower = upper and not both ends inclusive, is empty.
class VInterval
{
public:
    // An empty interval; the first Extend makes it [x, x].
    VInterval() = default;
    constexpr VInterval(double lower, double upper, bool lowerInclusive, bool upperInclusive)
        : lower(lower), lowerInclusive(lowerInclusive), upper(upper), upperInclusive(upperInclusive)
    {
    }

    // The shorthands of the built-in tables: [x, x + 1), [min(a, b), max(a, b) + 1), [x, DBL_MAX)
    // and [-DBL_MAX, DBL_MAX].
    static VInterval Unit(double x);
    static VInterval Span(double a, double b);
    static VInterval From(double x);
    static VInterval All();

    // Inline: the norm lookups and the detectors test intervals for every sample and half-wave.
    bool IsEmpty() const { return lower > upper || (lower == upper && !(lowerInclusive && upperInclusive)); }
    bool Contains(double x) const
    {
        return ((lowerInclusive && x == lower) || x > lower) && ((upperInclusive && x == upper) || x < upper);
    }

    // Widens the interval so that it holds x; false when x already lies in it (or is NaN).
    bool Extend(double x);

    // Partial ordering: equal when all four fields are equal; less when this interval lies at
    // or before the other's lower bound, whatever the flags (also when a bound is NaN);
    // unordered when the two overlap; else greater.
    std::partial_ordering Compare(const VInterval& other) const;
    // The sort order of intervals: disjoint ones increase, overlapping ones are equivalent.
    static bool Less(const VInterval& a, const VInterval& b);

    // True when the two intervals share a point, the inclusive flags of both honoured:
    // touching closed ends intersect, an open end does not, an empty interval meets nothing.
    bool Intersects(const VInterval& other) const;

    bool operator==(const VInterval&) const = default;

    double lower = 0;
    bool lowerInclusive = false;
    double upper = 0;
    bool upperInclusive = false;
};

inline bool VInterval::Intersects(const VInterval& other) const
{
    // The two share a point when their common part, from the greater lower bound to the smaller
    // upper bound, is not empty. Where two bounds are equal, both flags must include it.
    // Testing only whether an end of one lies in the other would miss two equal intervals open at
    // both ends, (0, 2) and (0, 2), which share every inner point, and would let an empty or
    // reversed interval meet any interval holding one of its ends.
    const bool lowerInside = lower > other.lower   ? lowerInclusive
                             : other.lower > lower ? other.lowerInclusive
                                                   : lowerInclusive && other.lowerInclusive;
    const bool upperInside = upper < other.upper   ? upperInclusive
                             : other.upper < upper ? other.upperInclusive
                                                   : upperInclusive && other.upperInclusive;
    if (std::isnan(lower) || std::isnan(upper) || std::isnan(other.lower) || std::isnan(other.upper))
        return false;
    return !VInterval(std::max(lower, other.lower), std::min(upper, other.upper), lowerInside, upperInside).IsEmpty();
}
