#pragma once

// Half-open coordinate interval [begin, end) along the way.

#include <algorithm>

namespace lix {

template <class T>
struct interval
{
    T begin{};
    T end{};

    interval() = default;
    // No check of the order: an interval with end <= begin is simply not valid.
    interval(T begin, T end) : begin(begin), end(end) {}

    bool contains(T x) const { return begin <= x && x < end; }
    T length() const { return end - begin; }
    T center() const { return (begin + end) / 2; }
    bool is_valid() const { return end > begin; }
    // Both ends exactly zero: an interval that was never set.
    bool is_zero() const { return begin == T(0) && end == T(0); }
    // The common part; not valid when the intervals do not overlap.
    interval intersect(const interval& other) const
    {
        return interval(std::max(begin, other.begin), std::min(end, other.end));
    }
    // The smallest interval holding both.
    interval hull(const interval& other) const
    {
        return interval(std::min(begin, other.begin), std::max(end, other.end));
    }

    bool operator==(const interval& other) const = default;
};

} // namespace lix
