#pragma once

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

    bool IsEmpty() const;
    bool Contains(double x) const;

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
