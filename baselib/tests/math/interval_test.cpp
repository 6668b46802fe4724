/*
 * Runs VInterval through tables of worked cases: membership, emptiness, growth by a point,
 * ordering and intersection. Closed and Open build the intervals whose two ends are alike, while
 * mixed ends spell out the constructor, whose flags follow the order of the bounds. Most tests
 * walk a table in a loop and print the values of a failing row, so a new case needs just one more
 * row. The sorting test builds on the order that the comparison table pins down.
 */
#include "baselib/math/interval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

VInterval Closed(double lower, double upper)
{
    // A true flag means that the bound itself belongs to the interval, the lower end's flag coming
    // first.
    return VInterval(lower, upper, true, true);
}

VInterval Open(double lower, double upper)
{
    return VInterval(lower, upper, false, false);
}

} // namespace

TEST(VIntervalTest, Contains)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A point must satisfy both ends. With bounds 1 and 1 and only the lower end closed, 1 passes
    // below but fails above, so nothing is inside. Reversed bounds such as 3..1 hold nothing
    // either, and NaN is inside no interval because its comparisons are false.
    const struct { VInterval interval; double x; bool inside; } cases[] = {
        {Closed(1, 2), 1, true},      {Closed(1, 2), 2, true},      {Closed(1, 2), 1.5, true},
        {Closed(1, 2), 0.5, false},   {Closed(1, 2), 2.5, false},   {Open(1, 2), 1, false},
        {Open(1, 2), 2, false},       {Open(1, 2), 1.5, true},      {VInterval(1, 2, true, false), 1, true},
        {VInterval(1, 2, true, false), 2, false}, {VInterval(1, 2, false, true), 2, true},
        {Closed(1, 1), 1, true},      {VInterval(1, 1, true, false), 1, false},
        {Closed(3, 1), 2, false},     {Closed(1, 2), nan, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.interval.Contains(c.x), c.inside) << c.interval.lower << ".." << c.interval.upper << " " << c.x;
}

TEST(VIntervalTest, IsEmpty)
{
    // A default interval must start out empty: Extend relies on this to turn it into a single
    // point.
    EXPECT_TRUE(VInterval().IsEmpty());
    EXPECT_TRUE(Closed(2, 1).IsEmpty());
    EXPECT_TRUE(VInterval(1, 1, true, false).IsEmpty());
    EXPECT_FALSE(Closed(1, 1).IsEmpty());
    // Emptiness is judged over real numbers, so an open interval with lower < upper still has
    // inner points.
    EXPECT_FALSE(Open(1, 2).IsEmpty());
}

TEST(VIntervalTest, Extend)
{
    // The flag `changed` covers the ends' flags as well as the bounds: extending the open 1..2 by
    // 1 keeps both numbers but closes the lower end, and so reports true.
    const struct { VInterval before; double x; bool changed; VInterval after; } cases[] = {
        {Closed(1, 2), 3, true, Closed(1, 3)},
        {Closed(1, 2), 1.5, false, Closed(1, 2)},
        {Closed(1, 2), 2, false, Closed(1, 2)},
        {Closed(1, 2), -1, true, Closed(-1, 2)},
        // An empty interval becomes the single point.
        {VInterval(), 4, true, Closed(4, 4)},
        {Closed(5, 1), 4, true, Closed(4, 4)},
        // The moved end holds x, also when x lay on an open end.
        {Open(1, 2), 3, true, VInterval(1, 3, false, true)},
        {Open(1, 2), 1, true, VInterval(1, 2, true, false)},
        {Open(1, 2), 0, true, VInterval(0, 2, true, false)},
        {Closed(1, 2), std::numeric_limits<double>::quiet_NaN(), false, Closed(1, 2)},
    };
    for (const auto& c : cases)
    {
        // Extend works in place and the table is const, so each row is tried on a copy.
        VInterval interval = c.before;
        EXPECT_EQ(interval.Extend(c.x), c.changed) << c.x;
        EXPECT_EQ(interval, c.after) << c.x;
        // After a reported change x must be inside. Rows without a change are exempt because of
        // NaN, which can't be contained.
        EXPECT_TRUE(interval.Contains(c.x) || !c.changed) << c.x;
    }
}

TEST(VIntervalTest, Compare)
{
    const auto less = std::partial_ordering::less;
    const auto greater = std::partial_ordering::greater;
    const auto unordered = std::partial_ordering::unordered;
    const auto equal = std::partial_ordering::equivalent;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // One interval is less when its upper bound does not exceed the other's lower bound: 0..1
    // against 1..2 gives 1 <= 1. For 0..2 against 1..3 this fails in both directions, hence
    // unordered. Equivalent needs the same bounds and the same flags.
    const struct { VInterval a, b; std::partial_ordering order; } cases[] = {
        // Touching intervals are less whatever the flags at the shared bound.
        {Closed(0, 1), Closed(1, 2), less},
        {Open(0, 1), Open(1, 2), less},
        {VInterval(0, 1, true, true), VInterval(1, 2, false, true), less},
        {Closed(0, 1), Closed(5, 6), less},
        {Closed(0, 2), Closed(1, 3), unordered},
        {Closed(1, 3), Closed(0, 2), unordered},
        {Closed(0, 5), Closed(1, 2), unordered},
        {Closed(2, 3), Closed(0, 1), greater},
        {Closed(1, 2), Closed(0, 1), greater},
        {Closed(0, 1), Closed(0, 1), equal},
        // Same bounds, other flags: overlapping, so unordered.
        {Closed(0, 1), Open(0, 1), unordered},
        {Closed(0, nan), Closed(1, 2), less},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.Compare(c.b), c.order) << c.a.lower << ".." << c.a.upper << " vs " << c.b.lower << ".." << c.b.upper;
        // Less is true for the `less` result alone; unordered and equivalent pairs both give
        // false.
        EXPECT_EQ(VInterval::Less(c.a, c.b), c.order == less);
    }
}

TEST(VIntervalTest, SortingByLessOrdersDisjointIntervals)
{
    std::vector<VInterval> intervals{Closed(20, 30), Closed(0, 10), Open(10, 20), Closed(-5, 0)};
    // The sort needs a strict weak ordering, which Less gives only while the intervals don't
    // overlap. With 0..2, 1..4 and 3..5 the middle one is unordered with both others, yet the
    // first is less than the last. The neighbours here merely touch, at 0, 10 and 20.
    std::stable_sort(intervals.begin(), intervals.end(), VInterval::Less);
    const std::vector<VInterval> sorted{Closed(-5, 0), Closed(0, 10), Open(10, 20), Closed(20, 30)};
    EXPECT_EQ(intervals, sorted);
}

TEST(VIntervalTest, Intersects)
{
    // A common point exists if the larger lower bound lies below the smaller upper bound, or if
    // the two are equal and closed on both sides. Closed 0..1 and 1..2 therefore intersect at 1,
    // although Compare calls the first one less.
    const struct { VInterval a, b; bool intersect; } cases[] = {
        {Closed(0, 2), Closed(1, 3), true},
        {Closed(0, 5), Closed(1, 2), true},
        {Closed(1, 2), Closed(0, 5), true},
        {Closed(0, 1), Closed(1, 2), true},                       // closed ends touch
        // Touching where either end is open: no common point.
        {VInterval(0, 1, true, false), Closed(1, 2), false},
        {Closed(0, 1), VInterval(1, 2, false, true), false},
        {VInterval(0, 1, true, false), VInterval(1, 2, true, false), false},
        {Open(0, 1), Open(1, 2), false},
        {Closed(0, 1), Closed(2, 3), false},
        {Closed(2, 3), Closed(0, 1), false},
        {Open(0, 2), Closed(0, 2), true},
        {Open(0, 2), Open(0, 3), true},
        // Equal intervals open at both ends share their inner points.
        {Open(0, 2), Open(0, 2), true},
        {Closed(1, 1), Closed(1, 1), true},
        {Closed(1, 1), Closed(0, 2), true},
        // An empty interval shares no point with anything.
        {Open(1, 1), Open(1, 1), false},
        {Open(1, 1), Closed(0, 2), false},
        {Closed(3, 2), Closed(0, 5), false},
        {Closed(0, std::numeric_limits<double>::quiet_NaN()), Closed(0, 5), false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersect) << c.a.lower << ".." << c.a.upper << " vs " << c.b.lower << ".." << c.b.upper;
        // Intersection is symmetric, so swapping the operands must not change the answer.
        EXPECT_EQ(c.b.Intersects(c.a), c.intersect) << "reversed";
    }
}
