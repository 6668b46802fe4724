/*
 * Checks how a measured value becomes penalty points. FindPenalty is run on the built-in tables of
 * VDetectTables and on a small handmade table, where the outcome depends on base, speed, value,
 * length and radius together. Further tests pin down the row and interval builders that such
 * tables are made of, since their open and closed ends decide which row a bound belongs to. The
 * last test covers the separate step that raises points already found according to the length of
 * the overstep.
 */
#include "calclib/norms/detecttables.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// Passed as an ordinary radius that large-radius rows match. Zero does not mean straight here:
// widening 1531 at 180 km/h gets 0 points at radius 0.
const double STRAIGHT = 50000;

struct VLookupCase
{
    const char* what;
    VPenaltySlot slot;
    // Tables without a gauge norm hold base [0, 0], so their cases pass 0; a pit looked up with
    // 1520 matches no row.
    int base;
    int speed;
    double value;
    double length;
    double radius;
    // Also 0 when no row matches, as for a speed of -1 or 251.
    int points;
};

} // namespace

TEST(FindPenaltyTest, BuiltInTables)
{
    // Speed bands include both whole-number ends: a pit of 15.5 gives 7 points at 160 km/h and 12
    // at 161. NaN fails every comparison with a bound, so those cases find no row. An interval
    // built by From leaves out DBL_MAX itself, so the double just below it is the largest value
    // such a row can match.
    const VLookupCase cases[] = {
        // Distortion: the short table only below 10 m; the rule falls back to the general one.
        {"distortion 15 mm, 5 m", PENALTY_SHORT_DISTORTION, 0, 100, 15, 5, STRAIGHT, 22},
        {"distortion 15 mm, 5 m", PENALTY_DISTORTION, 0, 100, 15, 5, STRAIGHT, 19},
        {"distortion 15 mm, 10 m", PENALTY_SHORT_DISTORTION, 0, 100, 15, 10, STRAIGHT, 0},
        {"distortion 15 mm, 10 m", PENALTY_DISTORTION, 0, 100, 15, 10, STRAIGHT, 19},
        {"distortion 10 mm, 5 m", PENALTY_SHORT_DISTORTION, 0, 100, 10, 5, STRAIGHT, 0},
        {"distortion 10 mm, 5 m", PENALTY_DISTORTION, 0, 100, 10, 5, STRAIGHT, 0},
        {"distortion 24 mm at 30", PENALTY_DISTORTION, 0, 30, 24, 15, STRAIGHT, 4},
        {"distortion 25 mm at 30", PENALTY_DISTORTION, 0, 30, 25, 15, STRAIGHT, 6},
        {"distortion 30.5 mm at 30", PENALTY_DISTORTION, 0, 30, 30.5, 15, STRAIGHT, 55},
        {"distortion in a curve", PENALTY_DISTORTION, 0, 30, 30.5, 15, 300, 55},
        // Widening at 230 km/h.
        {"widening 1534.9", PENALTY_WIDEN, 1520, 230, 1534.9, 5, STRAIGHT, 32},
        {"widening 1535.0", PENALTY_WIDEN, 1520, 230, 1535.0, 5, STRAIGHT, 100},
        {"widening 1526.9", PENALTY_WIDEN, 1520, 230, 1526.9, 5, STRAIGHT, 0},
        // At 141-200 km/h the radius chooses the group.
        {"widening at radius 3500", PENALTY_WIDEN, 1520, 180, 1531, 5, 3500, 3},
        {"widening at radius 3000", PENALTY_WIDEN, 1520, 180, 1531, 5, 3000, 1},
        {"widening at radius 800", PENALTY_WIDEN, 1520, 180, 1531, 5, 800, 1},
        {"widening at radius 0", PENALTY_WIDEN, 1520, 180, 1531, 5, 0, 0},
        {"widening at a negative radius", PENALTY_WIDEN, 1520, 180, 1531, 5, -800, 0},
        {"widening at 150 in a curve", PENALTY_WIDEN, 1520, 150, 1539, 5, 800, 100},
        {"widening of another norm", PENALTY_WIDEN, 1524, 230, 1540, 5, STRAIGHT, 0},
        // Narrowing.
        {"narrowing 1512.5 at 100", PENALTY_NARROW, 1520, 100, 1512.5, 5, 0, 18},
        {"narrowing 1512.5 on concrete", PENALTY_NARROW_CONCRETE, 1520, 100, 1512.5, 5, 0, 5},
        {"narrowing 1535 norm at 20", PENALTY_NARROW, 1535, 20, 1513, 5, 0, 32},
        {"narrowing 1535 norm at 40", PENALTY_NARROW, 1535, 40, 1513, 5, 0, 100},
        {"narrowing 1524 norm at 150", PENALTY_NARROW, 1524, 150, 1505, 5, 0, 0},
        {"narrowing 1516.9 at 230", PENALTY_NARROW, 1520, 230, 1516.9, 5, 0, 1},
        {"narrowing 1517 at 230", PENALTY_NARROW, 1520, 230, 1517, 5, 0, 0},
        {"narrowing 1519 at 230", PENALTY_NARROW, 1520, 230, 1519, 5, 0, 0},
        {"narrowing 1540 norm, first group", PENALTY_NARROW, 1540, 100, 1519, 5, 0, 100},
        // Pit, cross level, alignment.
        {"pit 18.5 at 150", PENALTY_PIT, 0, 150, 18.5, 5, STRAIGHT, 60},
        {"pit 18.5 at 130", PENALTY_PIT, 0, 130, 18.5, 5, STRAIGHT, 30},
        {"cross level 9 at 230", PENALTY_LEVEL, 0, 230, 9, 5, 0, 1},
        {"cross level 9 at 180", PENALTY_LEVEL, 0, 180, 9, 5, 0, 0},
        {"alignment 20 mm, 20 m", PENALTY_RICH, 0, 100, 20, 20, STRAIGHT, 3},
        {"alignment 20 mm, 20.5 m", PENALTY_RICH, 0, 100, 20, 20.5, STRAIGHT, 0},
        {"alignment 20 mm, 0 m", PENALTY_RICH, 0, 100, 20, 0, STRAIGHT, 0},
        {"alignment 30 mm, 50 m at 180", PENALTY_RICH, 0, 180, 30, 50, STRAIGHT, 50},
        // A value on a bound takes the row that starts there.
        {"pit on a bound", PENALTY_PIT, 0, 150, 18, 5, STRAIGHT, 60},
        {"pit just below it", PENALTY_PIT, 0, 150, std::nextafter(18.0, 0.0), 5, STRAIGHT, 30},
        {"speed on a band's bound", PENALTY_PIT, 0, 160, 18.5, 5, STRAIGHT, 60},
        {"band's upper speed", PENALTY_PIT, 0, 160, 15.5, 5, STRAIGHT, 7},
        {"next band", PENALTY_PIT, 0, 161, 15.5, 5, STRAIGHT, 12},
        {"no speed", PENALTY_PIT, 0, -1, 50, 5, STRAIGHT, 0},
        {"above 250 km/h", PENALTY_PIT, 0, 251, 50, 5, STRAIGHT, 0},
        {"NaN value", PENALTY_PIT, 0, 100, NAN, 5, STRAIGHT, 0},
        {"NaN length", PENALTY_RICH, 0, 100, 50, NAN, STRAIGHT, 0},
        {"NaN radius", PENALTY_WIDEN, 1520, 180, 1531, 5, NAN, 0},
        {"largest value", PENALTY_PIT, 0, 100, std::nextafter(DBL_MAX, 0.0), 5, STRAIGHT, 100},
        {"base of a gauge row", PENALTY_PIT, 1520, 100, 50, 5, STRAIGHT, 0},
    };
    const VDetectTables tables;
    // The expected points are the row's own, before any raise for length: narrowing 1512.5 over 5
    // m stays at 18 here, and LengthAdjustmentTest covers the raise.
    for (const VLookupCase& c : cases)
        EXPECT_EQ(FindPenalty(tables.GetTable(c.slot), c.base, c.speed, c.value, c.length, c.radius), c.points)
            << c.what << " (slot " << c.slot << ")";
}

TEST(FindPenaltyTest, NoDistortionRowAbove20m)
{
    const VDetectTables tables;
    for (int speed = 0; speed <= 250; ++speed)
    {
        EXPECT_EQ(FindPenalty(tables.GetDistortionTable(), 0, speed, 12, 25, STRAIGHT), 0) << speed;
        EXPECT_EQ(FindPenalty(tables.GetDistortionTable(), 0, speed, 60, 20.01, STRAIGHT), 0) << speed;
        // At exactly 20 m the same 60 mm scores 100 at each speed, so the zeros above come from
        // the length and not from the value or the speed.
        EXPECT_EQ(FindPenalty(tables.GetDistortionTable(), 0, speed, 60, 20, STRAIGHT), 100) << speed;
    }
}

// Rows are tried in order: the first that matches wins over a later one, and an empty table
// gives 0.
TEST(FindPenaltyTest, FirstMatchingRowDecides)
{
    const VIntRange speeds(0, 250);
    const VInterval any = VInterval::All();
    // For base 0 the first row covers [10, 20) and the second [15, DBL_MAX), so they overlap from
    // 15 up to 20. The third row applies to base 1520 alone.
    const VPenaltyTable table = {
        MakePenaltyRowAllBase(5, speeds, VInterval::Span(10, 19), any, any),
        MakePenaltyRowAllBase(7, speeds, VInterval::From(15), any, any),
        MakePenaltyRow(9, 1520, speeds, VInterval::From(0), any, any),
    };
    // 17 fits both of the first two rows, and the earlier one gives its 5 points.
    EXPECT_EQ(FindPenalty(table, 0, 100, 17, 1, 1), 5);
    // 20 is the excluded end of the first span, so the search goes on to the second row.
    EXPECT_EQ(FindPenalty(table, 0, 100, 20, 1, 1), 7);
    // Base 1520 passes over the first two rows, although their value and speed ranges are tried
    // first.
    EXPECT_EQ(FindPenalty(table, 1520, 100, 5, 1, 1), 9);
    // 17 would score for base 0, but no row has base 1524.
    EXPECT_EQ(FindPenalty(table, 1524, 100, 17, 1, 1), 0);
    EXPECT_EQ(FindPenalty(VPenaltyTable(), 0, 100, 17, 1, 1), 0);
}

TEST(FindPenaltyTest, RowBuildersAndShorthands)
{
    const VPenaltyRow all = MakePenaltyRowAllBase(3, VIntRange(61, 120), VInterval::Unit(11), VInterval::All(),
                                                  VInterval::From(0));
    EXPECT_EQ(all.points, 3);
    // Despite the builder's name, the row matches base 0 and not every base; a caller must pass 0
    // to reach it.
    EXPECT_EQ(all.base, VIntRange(0, 0, true, true));
    EXPECT_EQ(all.speed, VIntRange(61, 120, true, true));
    EXPECT_EQ(all.value, VInterval(11, 12, true, false));
    // All closes both ends while From leaves its upper end open, so only All contains DBL_MAX.
    EXPECT_EQ(all.length, VInterval(-DBL_MAX, DBL_MAX, true, true));
    EXPECT_EQ(all.radius, VInterval(0, DBL_MAX, true, false));
    EXPECT_EQ(MakePenaltyRow(3, 1535, VIntRange(61, 120), VInterval::Unit(11), VInterval::All(), VInterval::All()).base,
              VIntRange(1535, 1535, true, true));
    // A span reaches one past its larger end, whichever end comes first.
    EXPECT_EQ(VInterval::Span(1531, 1529), VInterval(1529, 1532, true, false));
    EXPECT_EQ(VInterval::Span(1529, 1531), VInterval(1529, 1532, true, false));

    // With both ends open the whole numbers 11 to 19 remain. The two-argument constructor closes
    // both ends, so 20 belongs to the range there.
    const VIntRange open(10, 20, false, false);
    EXPECT_FALSE(open.Contains(10));
    EXPECT_TRUE(open.Contains(11));
    EXPECT_FALSE(open.Contains(20));
    EXPECT_TRUE(VIntRange(10, 20).Contains(20));
}

TEST(LengthAdjustmentTest, GaugeAndCrossLevel)
{
    struct VAdjustCase
    {
        bool level;
        double length;
        // Must be one of the values the adjustment knows. 7 is not, so it comes back as 0 even at
        // 2 m, where a known value would stay unchanged.
        int points;
        int adjusted;
    };
    // A length on a step's bound still belongs to the lower step: for gauge, 18 points stay 18 at
    // 4 m, become 20 from 4.5 to 8 m and 22 at 8.5 m. Cross level starts later, with 24 points
    // unchanged at 30 m and 26 at 30.5 m. A NaN or negative length leaves known points as they
    // are, and a huge length such as 1e300 stays in the last step.
    const VAdjustCase cases[] = {
        {false, 4.0, 18, 18},
        {false, 4.5, 18, 20},
        {false, 8.0, 18, 20},
        {false, 8.5, 18, 22},
        {false, 40.0, 50, 85},
        {false, 40.5, 50, 90},
        {false, 100, 100, 150},
        {false, 1e300, 10, 22},
        {false, NAN, 18, 18},
        {false, -5, 18, 18},
        {false, 0, 0, 0},
        {false, 100, 0, 0},
        {false, 100, 7, 0},
        {false, 2, 7, 0},
        {true, 30, 24, 24},
        {true, 30.5, 24, 26},
        {true, 10.5, 24, 24},
        {true, 60.5, 24, 32},
        {true, 100, 24, 34},
        {true, 100.5, 24, 50},
        {true, 1000, 100, 150},
        {true, NAN, 24, 24},
        {true, 1000, 0, 0},
        {true, 1000, 7, 0},
    };
    for (const VAdjustCase& c : cases)
    {
        // The two functions have different length steps, so the flag must match the kind of
        // overstep: at 10.5 m cross level still returns its 24 points unraised, while gauge
        // already raises 18 at 4.5 m.
        const int adjusted = c.level ? AdjustLevelPenaltyByLength(c.length, c.points)
                                     : AdjustGaugePenaltyByLength(c.length, c.points);
        EXPECT_EQ(adjusted, c.adjusted) << (c.level ? "cross level " : "gauge ") << c.length << " m, " << c.points
                                        << " points";
    }
}
