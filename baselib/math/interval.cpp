/*
 * Builds intervals for tables, widens them value by value and orders them for sorting. Less keeps
 * just one outcome of Compare, so overlapping intervals count as equivalent.
 */
#include "baselib/math/interval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

VInterval VInterval::Unit(double x)
{
    return VInterval(x, x + 1, true, false);
}

VInterval VInterval::Span(double a, double b)
{
    // The order of the arguments does not matter: 5 and 2 give [2, 6).
    return VInterval(std::min(a, b), std::max(a, b) + 1, true, false);
}

VInterval VInterval::From(double x)
{
    return VInterval(x, DBL_MAX, true, false);
}

VInterval VInterval::All()
{
    return VInterval(-DBL_MAX, DBL_MAX, true, true);
}

bool VInterval::Extend(double x)
{
    if (std::isnan(x))
        return false;
    // Without this case the default interval would keep its 0 as an end, and extending it by 5
    // would give (0, 5].
    if (IsEmpty())
    {
        *this = VInterval(x, x, true, true);
        return true;
    }
    if (Contains(x))
        return false;
    // The end that moves to x must hold it, so it becomes inclusive; this also takes in a value
    // lying on an open end.
    if (x <= lower)
    {
        lower = x;
        lowerInclusive = true;
    }
    else
    {
        upper = x;
        upperInclusive = true;
    }
    return true;
}

std::partial_ordering VInterval::Compare(const VInterval& other) const
{
    // Equality goes first, because [1, 1] compared with itself would pass the next test as less.
    if (lower == other.lower && lowerInclusive == other.lowerInclusive && upper == other.upper &&
        upperInclusive == other.upperInclusive)
        return std::partial_ordering::equivalent;
    if (!(upper > other.lower))
        return std::partial_ordering::less;
    if (lower < other.upper)
        return std::partial_ordering::unordered;
    return std::partial_ordering::greater;
}

bool VInterval::Less(const VInterval& a, const VInterval& b)
{
    return a.Compare(b) == std::partial_ordering::less;
}
