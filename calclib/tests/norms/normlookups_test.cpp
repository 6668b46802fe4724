/*
 * Checks the norm lookups on both sides of their bounds: the deviation range of a degree at given
 * speeds, and the limits for curves, joints and bridges. Small factories bind a length, gauge or
 * radius into a VRangeLookup, so that two checkers can run tables of cases over different lookups.
 * CheckDegrees goes from a value to the degrees that hold it, CheckRanges from a degree to its
 * exact range. The range lookups read the instruction in force at each call, so a VNormOptions has
 * to be alive around them.
 */
#include "calclib/norms/criteriarow.h"
#include "calclib/norms/normlookups.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";
// NaN makes every ordered comparison false, so its cases show what a lookup answers when no bound
// can be decided.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A range lookup of one degree at a speed set.
using VRangeLookup = std::function<const VInterval&(std::int64_t degree, const VSpeeds& speeds)>;

VRangeLookup Pit(double length)
{
    // The length is captured by value because the lambda outlives this call. The written return
    // type keeps the result a reference: a deduced one would return a copy, and CheckRanges
    // compares the address of the result with that of the shared empty range.
    return [length](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& {
        return FindPitNormRow(degree, speeds, length);
    };
}

VRangeLookup Distortion(double length)
{
    return [length](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& {
        return FindDistortionNormRow(degree, speeds, length);
    };
}

VRangeLookup Level()
{
    return [](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& { return FindLevelNormRow(degree, speeds); };
}

VRangeLookup JointPit()
{
    return [](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& {
        return FindInsulatedJointPitNormRow(degree, speeds);
    };
}

VRangeLookup Narrow(double normWidth)
{
    return [normWidth](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& {
        return FindNarrowNormRow(degree, speeds, normWidth);
    };
}

VRangeLookup Widen(double normWidth, double radius)
{
    return [normWidth, radius](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& {
        return FindWidenNormRow(degree, speeds, normWidth, radius);
    };
}

VRangeLookup Rich(double length)
{
    return [length](std::int64_t degree, const VSpeeds& speeds) -> const VInterval& {
        return FindRichNormRow(degree, speeds, length);
    };
}

// The degrees 0 to 4 whose range holds the value, as digits ("2", "23"); "" for none.
std::string DegreesOf(const VRangeLookup& lookup, const VSpeeds& speeds, double value)
{
    std::string degrees;
    // The loop does not stop at the first hit, so overlapping rows become visible: 14.5 on a 1530
    // mm gauge at 110 km/h gives "23".
    for (std::int64_t degree = 0; degree <= 4; ++degree)
        if (lookup(degree, speeds).Contains(value))
            degrees += std::to_string(degree);
    return degrees;
}

struct VDegreeCase
{
    const wchar_t* instruction;
    const char* what;
    VRangeLookup lookup;
    VSpeeds speeds;
    double value;
    std::string degrees;
};

void CheckDegrees(const std::vector<VDegreeCase>& cases)
{
    for (const VDegreeCase& c : cases)
    {
        // The instruction holds as long as this object lives, so it is made before the lookup and
        // needs a name. An unnamed temporary would end with its own statement, and the lookup
        // would run under whatever was in force before.
        const VNormOptions options(c.instruction);
        SCOPED_TRACE(testing::Message() << c.what << " at " << c.speeds.GetMaxSpeed() << "/"
                                        << c.speeds.GetSpeed(SPEED_FREIGHT) << ", value " << c.value);
        EXPECT_EQ(DegreesOf(c.lookup, c.speeds, c.value), c.degrees);
    }
}

struct VRangeCase
{
    const wchar_t* instruction;
    const char* what;
    VRangeLookup lookup;
    std::int64_t degree;
    VSpeeds speeds;
    VInterval range;
};

void CheckRanges(const std::vector<VRangeCase>& cases)
{
    for (const VRangeCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        SCOPED_TRACE(testing::Message() << c.what << " degree " << c.degree << " at " << c.speeds.GetMaxSpeed() << "/"
                                        << c.speeds.GetSpeed(SPEED_FREIGHT));
        // Held by reference, since the address check below needs the object the lookup returned
        // and not a copy of it.
        const VInterval& found = c.lookup(c.degree, c.speeds);
        EXPECT_EQ(found, c.range);
        if (c.range == EMPTY_NORM_RANGE)
        {
            EXPECT_EQ(&found, &EMPTY_NORM_RANGE) << "no row gives the one shared empty range";
        }
    }
}

// A short name for the case tables. It is a copy with an address of its own, so identity checks go
// against EMPTY_NORM_RANGE.
const VInterval EMPTY = EMPTY_NORM_RANGE;

} // namespace

TEST(NormLookups, GeometryDegreesByValue)
{
    const VSpeeds fast(220, 90);
    const VSpeeds slow(10, NoSpeed);
    // The values stand on both sides of a bound, and the bound belongs to the lower degree: at 220
    // km/h a pit of 8 is degree 1 and 8.5 degree 2, 13 is degree 2 and 13.5 degree 3. An empty
    // string means that no degree holds the value, as for a joint pit of 10.
    CheckDegrees({
        {GN515, "pit", Pit(1), fast, 8, "1"},
        {GN515, "pit", Pit(1), fast, 8.5, "2"},
        {GN515, "pit", Pit(1), fast, 13, "2"},
        {GN515, "pit", Pit(1), fast, 13.5, "3"},
        {GN515, "pit", Pit(1), fast, 18.5, "4"},
        {GN515, "distortion", Distortion(1), fast, 7, "1"},
        {GN515, "level", Level(), fast, 6, "1"},
        {GN515, "slow pit", Pit(1), slow, 36, "3"},
        {GN515, "slow pit", Pit(1), slow, 20, "0"},
        {UTN436, "the same table", Pit(1), fast, 8, "1"},
        {GN515, "joint pit", JointPit(), VSpeeds(130, NoSpeed), 15, "3"},
        {GN515, "joint pit", JointPit(), VSpeeds(130, NoSpeed), 15.5, "4"},
        {GN515, "joint pit", JointPit(), VSpeeds(130, NoSpeed), 10, ""},
        {GN617, "joint pit, one table", JointPit(), VSpeeds(130, NoSpeed), 15.5, "4"},
        {GN515, "joint pit", JointPit(), VSpeeds(150, 95), 16, ""},
    });
}

TEST(NormLookups, GeometryRowsBySpeedBands)
{
    const VSpeeds none;
    // Under "ГН-617" both speeds choose the row: at 150 km/h freight 70 gives (10, 20], freight 85
    // gives (10, 15] and freight 95 finds nothing. Without a freight speed, 120 still belongs to
    // the slower band and 121 to the faster one.
    CheckRanges({
        // Slow bands of the general table have no degrees 1 and 2.
        {GN515, "pit", Pit(1), 1, VSpeeds(10, NoSpeed), EMPTY},
        {GN515, "pit", Pit(1), 2, VSpeeds(10, NoSpeed), EMPTY},
        {GN515, "pit", Pit(1), 0, VSpeeds(10, NoSpeed), LeftOpenRange(18, 35)},
        // "ГН-617" has no degree 1; the binary search starts at the first band not above the speed.
        {GN617, "pit", Pit(1), 1, VSpeeds(130, 85), EMPTY},
        {GN617, "pit", Pit(1), 1, VSpeeds(10, NoSpeed), EMPTY},
        {GN617, "pit", Pit(1), 2, VSpeeds(150, 85), LeftOpenRange(10, 15)},
        {GN617, "pit", Pit(1), 2, VSpeeds(150, 70), LeftOpenRange(10, 20)},
        {GN617, "pit", Pit(1), 2, VSpeeds(150, 95), EMPTY},
        {GN617, "pit", Pit(1), 2, VSpeeds(100, 85), LeftOpenRange(10, 20)},
        {GN617, "pit", Pit(1), 2, VSpeeds(120, NoSpeed), LeftOpenRange(10, 20)},
        {GN617, "pit", Pit(1), 2, VSpeeds(121, NoSpeed), LeftOpenRange(10, 15)},
        {GN617, "level", Level(), 2, VSpeeds(150, 85), LeftOpenRange(6, 16)},
        {GN617, "distortion", Distortion(1), 3, VSpeeds(150, 70), LeftOpenRange(16, 20)},
        // Above every band only the freight band [61, 90] of the general table matches.
        {GN515, "pit", Pit(1), 2, VSpeeds(260, 80), LeftOpenRange(12, 20)},
        {GN515, "pit", Pit(1), 2, VSpeeds(260, 95), EMPTY},
        {GN515, "pit", Pit(1), 2, VSpeeds(260, NoSpeed), EMPTY},
        // A set without speeds matches nothing anywhere.
        {GN515, "pit", Pit(1), 4, none, EMPTY},
        {GN515, "level", Level(), 0, none, EMPTY},
        {GN617, "distortion", Distortion(1), 4, none, EMPTY},
        {GN515, "joint pit", JointPit(), 4, none, EMPTY},
        {GN515, "narrowing", Narrow(1520), 4, none, EMPTY},
        {GN515, "widening", Widen(1520, 1000), 4, none, EMPTY},
        {GN515, "alignment", Rich(10), 4, none, EMPTY},
    });
}

TEST(NormLookups, GeometryLengthGuards)
{
    const VSpeeds fast(220, 90);
    // A pit may have any length from 0 to 6, both included, while a distortion needs more than 0
    // and at most 20. Outside these limits, and for NaN, the lookup gives the empty range and does
    // not fall back to the nearest row.
    CheckRanges({
        {GN515, "pit", Pit(0), 2, fast, LeftOpenRange(8, 13)},
        {GN515, "pit", Pit(6), 2, fast, LeftOpenRange(8, 13)},
        {GN515, "pit", Pit(6.01), 2, fast, EMPTY},
        {GN515, "pit", Pit(-0.5), 2, fast, EMPTY},
        {GN515, "pit", Pit(NaN), 2, fast, EMPTY},
        {GN515, "distortion", Distortion(0), 2, fast, EMPTY},
        {GN515, "distortion", Distortion(0.01), 2, fast, LeftOpenRange(8, 12)},
        {GN515, "distortion", Distortion(20), 2, fast, LeftOpenRange(8, 12)},
        {GN515, "distortion", Distortion(20.01), 2, fast, EMPTY},
        {GN515, "distortion", Distortion(NaN), 2, fast, EMPTY},
        {GN617, "distortion", Distortion(21), 2, VSpeeds(130, 85), EMPTY},
    });
}

TEST(NormLookups, NarrowingRows)
{
    // The gauge is matched with a small tolerance: the next double after 1520, about 2.3e-13
    // higher, still finds the 1520 rows, but 1520.001 does not. The range (3, 3] differs from the
    // shared empty range although it holds no value either, because a row was found for it.
    CheckRanges({
        // The degree-1 range of 1520 mm at 201-250 km/h holds no value.
        {GN515, "1520", Narrow(1520), 1, VSpeeds(210, NoSpeed), LeftOpenRange(3, 3)},
        // Rows 29 to 32 win by their freight band over the rows of 95 km/h.
        {GN515, "1530", Narrow(1530), 2, VSpeeds(95, 85), LeftOpenRange(10, 15)},
        {GN515, "1530", Narrow(1530), 2, VSpeeds(95, 70), LeftOpenRange(10, 14)},
        // Above every band the freight band of rows 13 to 16 matches.
        {GN515, "1520", Narrow(1520), 1, VSpeeds(260, 80), ClosedRange(4, 6)},
        {GN617, "1540", Narrow(1540), 2, VSpeeds(110, 85), EMPTY},
        {GN617, "1540", Narrow(1540), 4, VSpeeds(110, 85), EMPTY},
        {GN617, "1520", Narrow(1520), 1, VSpeeds(100, 85), EMPTY},
        {GN617, "1520", Narrow(1520), 2, VSpeeds(100, 85), LeftOpenRange(4, 6)},
        {GN515, "no such gauge", Narrow(1522), 2, VSpeeds(100, 85), EMPTY},
        {GN515, "one double step above 1520", Narrow(std::nextafter(1520.0, 2000.0)), 2, VSpeeds(100, 85),
         LeftOpenRange(6, 7)},
        {GN515, "1520.001", Narrow(1520.001), 2, VSpeeds(100, 85), EMPTY},
    });
    // At 210 km/h a narrowing of 3 has no degree, since (3, 3] leaves out its own lower bound; 4
    // is already degree 2.
    CheckDegrees({
        {GN515, "narrowing 1520", Narrow(1520), VSpeeds(210, NoSpeed), 3, ""},
        {GN515, "narrowing 1520", Narrow(1520), VSpeeds(210, NoSpeed), 4, "2"},
        // The overlap of rows 29 to 32: the caller's degree order decides.
        {GN515, "narrowing 1530", Narrow(1530), VSpeeds(110, NoSpeed), 14.5, "23"},
    });
}

TEST(NormLookups, AlignmentRows)
{
    const VSpeeds fast(220, NoSpeed);
    CheckDegrees({
        {GN515, "alignment", Rich(15), fast, 9, "1"},
        {GN515, "alignment", Rich(15), fast, 10, "1"},
        {GN515, "alignment", Rich(15), fast, 10.5, "2"},
        {GN515, "alignment", Rich(15), fast, 18, "3"},
        {GN515, "alignment", Rich(15), fast, 18.5, "4"},
        {GN515, "alignment", Rich(0), fast, 30, ""},
    });
    // At 45 m, 141 and 220 km/h fall into different bands, with [15, 20] and [12, 15] for degree
    // 1. The speeds 260/80 find nothing here, although the pit and narrowing lookups take a
    // freight band for them.
    CheckRanges({
        {GN515, "45 m", Rich(45), 1, fast, ClosedRange(12, 15)},
        {GN515, "45 m", Rich(45), 1, VSpeeds(141, NoSpeed), ClosedRange(15, 20)},
        {GN515, "45 m", Rich(45), 4, VSpeeds(140, NoSpeed), EMPTY},
        // The general table goes by the highest speed alone.
        {GN515, "freight ignored", Rich(15), 2, VSpeeds(260, 80), EMPTY},
        {GN617, "length 15", Rich(15), 3, VSpeeds(150, 85), LeftOpenRange(15, 25)},
        {GN617, "length 15", Rich(15), 3, VSpeeds(100, 85), LeftOpenRange(25, 35)},
        {GN617, "no degree 1", Rich(15), 1, VSpeeds(100, 70), EMPTY},
    });
}

TEST(NormLookups, WideningRows)
{
    const VSpeeds fast(220, NoSpeed);
    // A widening of 5 has no degree yet and 5.5 is degree 1. On the 1530 mm gauge at 40 km/h the
    // degrees go from 2 at 15 straight to 4 at 17, because degree 3 has no row there.
    CheckDegrees({
        {GN515, "widening", Widen(1520, 5000), fast, 5, ""},
        {GN515, "widening", Widen(1520, 5000), fast, 5.5, "1"},
        {GN515, "widening", Widen(1520, 5000), fast, 6, "1"},
        {GN515, "widening", Widen(1520, 5000), fast, 14, "3"},
        {GN515, "widening", Widen(1520, 5000), fast, 14.5, "4"},
        {GN515, "widening 1530", Widen(1530, 5000), VSpeeds(40, 40), 15, "2"},
        {GN515, "widening 1530", Widen(1530, 5000), VSpeeds(40, 40), 17, "4"},
    });
    // A radius of 3000 already counts with the larger radii: it gives (6, 7], while 2999.5 gives
    // (8, 9]. At 150 km/h the 1524 mm gauge is found only through the freight speed of 85.
    CheckRanges({
        {GN515, "radius 3000", Widen(1520, 3000), 1, VSpeeds(180, NoSpeed), LeftOpenRange(6, 7)},
        {GN515, "radius 2999.5", Widen(1520, 2999.5), 1, VSpeeds(180, NoSpeed), LeftOpenRange(8, 9)},
        {GN515, "1524", Widen(1524, 1000), 1, VSpeeds(150, NoSpeed), EMPTY},
        {GN515, "1524", Widen(1524, 1000), 1, VSpeeds(150, 85), LeftOpenRange(9, 12)},
        {GN515, "1530 without degree 3", Widen(1530, 1000), 3, VSpeeds(40, 40), EMPTY},
        {GN617, "1540", Widen(1540, 1000), 2, VSpeeds(120, 85), EMPTY},
        {GN617, "1520 only by freight", Widen(1520, 1000), 2, VSpeeds(160, 85), LeftOpenRange(8, 14)},
        {GN617, "1520 only by freight", Widen(1520, 1000), 2, VSpeeds(160, NoSpeed), EMPTY},
        {GN617, "no degree 1", Widen(1520, 1000), 1, VSpeeds(120, 85), EMPTY},
    });
}

TEST(NormLookups, SpeedBandThresholds)
{
    struct VCase
    {
        const wchar_t* instruction;
        // Chooses the lookup: true for the passport level, false for the gauge gradient. Both
        // depend on the speeds alone.
        bool passport;
        VSpeeds speeds;
        double value;
        bool inside;
    };
    // For the passport level a speed of 0 is a real speed with a row, where 25.5 is inside, while
    // a set without speeds matches nothing, not even 100. The gauge gradient has no row at 0 but
    // has one from 1 km/h. Its bound of 2 is inside under "ГН-515" and outside under "ГН-617".
    const VCase cases[] = {
        {GN515, true, VSpeeds(141, NoSpeed), 10, false}, {GN515, true, VSpeeds(141, NoSpeed), 11, true},
        {GN515, true, VSpeeds(140, NoSpeed), 15, false}, {GN515, true, VSpeeds(140, NoSpeed), 15.5, true},
        {GN515, true, VSpeeds(0, NoSpeed), 25, false},   {GN515, true, VSpeeds(0, NoSpeed), 25.5, true},
        {GN617, true, VSpeeds(141, NoSpeed), 11, true},  {GN515, true, VSpeeds(), 100, false},
        {GN515, false, VSpeeds(141, NoSpeed), 2, true},  {GN515, false, VSpeeds(250, NoSpeed), 1.99, false},
        {GN617, false, VSpeeds(141, NoSpeed), 2, false}, {GN617, false, VSpeeds(141, NoSpeed), 2.5, true},
        {UTN436, false, VSpeeds(141, NoSpeed), 2, true}, {GN515, false, VSpeeds(0, 0), 100, false},
        {GN617, false, VSpeeds(0, 0), 100, false},       {GN515, false, VSpeeds(1, NoSpeed), 5, true},
    };
    for (const VCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        SCOPED_TRACE(testing::Message() << (c.passport ? "passport level" : "gauge gradient") << " at "
                                        << c.speeds.GetMaxSpeed() << ", value " << c.value);
        const VInterval& range = c.passport ? FindPassportLevelNormRow(c.speeds) : FindOtvodWidthNormRow(c.speeds);
        EXPECT_EQ(range.Contains(c.value), c.inside);
    }
}

TEST(NormLookups, InstructionIsReadAtEachLookup)
{
    const VSpeeds speeds(130, 85);
    const VNormOptions options(GN515);
    EXPECT_EQ(FindPitNormRow(1, speeds, 1), ClosedRange(10, 11));
    {
        // Nested options take over until the end of the block, then the outer ones are in force
        // again. Degree 1 tells them apart, as it has a row only under "ГН-515". A lookup that
        // kept its first table would fail here or after the block.
        const VNormOptions other(GN617);
        EXPECT_EQ(FindPitNormRow(1, speeds, 1), EMPTY);
        EXPECT_EQ(FindPitNormRow(2, speeds, 1), LeftOpenRange(10, 15));
    }
    EXPECT_EQ(FindPitNormRow(1, speeds, 1), ClosedRange(10, 11));
}

TEST(NormLookups, NeedLoadedDetectionOptions)
{
    VDetectOptions& detect = VNormOptions::Detect();
    // The flag belongs to options shared with the other tests, so it is saved and put back.
    // EXPECT_THROW does not leave the test when it fails, so the last line is reached either way.
    const bool loaded = detect.IsLoaded();
    detect.SetLoaded(false);
    EXPECT_THROW(FindLevelNormRow(1, VSpeeds(100, 80)), std::exception);
    EXPECT_THROW(FindNarrowNormRow(1, VSpeeds(100, 80), 1520), std::exception);
    detect.SetLoaded(loaded);
}

TEST(NormLookups, BridgeSpeedLimits)
{
    struct VCase
    {
        int column;
        double value;
        std::int32_t limit;
    };
    // A limit of -1 means that no band matched, which is different from a speed of 0: a pit of 15
    // gives -1, 15.5 gives 120, 34 gives 15 and 34.5 gives 0. The columns 5 and -1 are out of
    // range and must give -1 as well, not a read outside the table.
    const VCase cases[] = {
        {SPEED_LIMIT_PIT, 34, 15},          {SPEED_LIMIT_PIT, 34.5, 0},         {SPEED_LIMIT_PIT, 15, -1},
        {SPEED_LIMIT_PIT, 15.5, 120},       {SPEED_LIMIT_RICH_LONG, 45, 40},    {SPEED_LIMIT_RICH_SHORT, 45, 15},
        {SPEED_LIMIT_DISTORTION, 12.5, 120}, {SPEED_LIMIT_DISTORTION, 34, 15}, {SPEED_LIMIT_LEVEL, 16, -1},
        {SPEED_LIMIT_LEVEL, 16.5, 120},     {SPEED_LIMIT_PIT, NaN, -1},         {5, 100, -1},
        {-1, 100, -1},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(FindSpeedLimitByValue(c.column, c.value), c.limit) << c.column << " " << c.value;
}

TEST(NormLookups, JointGapNorm)
{
    // Either speed can decide: a freight speed of 61 gives 27 without a passenger speed. The upper
    // end of a band belongs to it, so 100 gives 27 and 101 gives 25. A set without speeds gets the
    // widest gap, 36.
    EXPECT_EQ(GetZazorNorm(VSpeeds(101, 80)), 25);
    EXPECT_EQ(GetZazorNorm(VSpeeds(100, 80)), 27);
    EXPECT_EQ(GetZazorNorm(VSpeeds(NoSpeed, 61)), 27);
    EXPECT_EQ(GetZazorNorm(VSpeeds(60, 40)), 31);
    EXPECT_EQ(GetZazorNorm(VSpeeds(26, 20)), 31);
    EXPECT_EQ(GetZazorNorm(VSpeeds(25, 20)), 36);
    EXPECT_EQ(GetZazorNorm(VSpeeds()), 36);
}

TEST(CurveNormLookups, UnbalancedAcceleration)
{
    struct VCase
    {
        VSpeedCategory category;
        double radius;
        double anp;
        // In these cases the average norm is 0.2 below the full one, and closeToUnsafe is never
        // above the average.
        double average;
        double closeToUnsafe;
    };
    // A radius on a step belongs to the higher one: 1599.9 gives 0.9 and 1600 gives 1. Where no
    // row fits, because of the radius, an unknown category or NaN, the answers are 0.9, 0.7 and
    // 0.65. That holds for average freight too, whose own norm at 500 m is 0.5.
    const VCase cases[] = {
        {SPEED_AVERAGE_FREIGHT, 500, 0.5, 0.3, 0.3},
        {SPEED_TARVEL, 1599.9, 0.9, 0.7, 0.67},
        {SPEED_TARVEL, 1600, 1, 0.8, 0.77},
        {SPEED_TARVEL, 3000, 1.1, 0.9, 0.87},
        {SPEED_TARVEL, NORM_MAX, 0.9, 0.7, 0.65},
        {SPEED_MIRENA, 400, 0.9, 0.7, 0.67},
        {SPEED_MIRENA, 0, 0.9, 0.7, 0.65},
        {SPEED_NORIDA_TILTING, 800, 1.7, 1.5, 1.4},
        {SPEED_VELTON, 800, 1.4, 1.2, 1.1},
        {SPEED_CATEGORY_COUNT, 800, 0.9, 0.7, 0.65},
        {0xFFFF, 800, 0.9, 0.7, 0.65},
        {SPEED_PASSENGER, NaN, 0.9, 0.7, 0.65},
        {SPEED_AVERAGE_FREIGHT, NaN, 0.9, 0.7, 0.65},
    };
    const VNormOptions options(GN515);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "category " << c.category << ", radius " << c.radius);
        EXPECT_EQ(GetAnpNorm(c.category, c.radius), c.anp);
        EXPECT_EQ(GetAnpAverageNorm(c.category, c.radius), c.average);
        EXPECT_EQ(GetAnpCloseToUnsafeNorm(c.category, c.radius), c.closeToUnsafe);
    }
}

TEST(CurveNormLookups, MirenaAbove400MetresReadsItsOption)
{
    const VNormOptions options(GN515);
    VOption& option = VNormOptions::Detect().GetOption(L"MRN_ANP_NORMA");
    // The option is changed through a reference into the shared options, so a full copy is kept to
    // undo the new value and the added allowed value.
    const VOption saved = option;
    // Above 400 m the option is the average norm and the others follow from it: 0.7 gives 0.9 and
    // 0.67, and 0.9 gives 1.1 and 0.87. The sums are rounded in binary, hence the comparison with
    // a tolerance.
    EXPECT_DOUBLE_EQ(GetAnpNorm(SPEED_MIRENA, 400.5), 0.7 + 0.2);
    EXPECT_DOUBLE_EQ(GetAnpAverageNorm(SPEED_MIRENA, 400.5), 0.7);
    EXPECT_DOUBLE_EQ(GetAnpCloseToUnsafeNorm(SPEED_MIRENA, 400.5), 0.7 - 0.03);
    option.SetValue(L"0.9");
    EXPECT_DOUBLE_EQ(GetAnpNorm(SPEED_MIRENA, 400.5), 0.9 + 0.2);
    EXPECT_DOUBLE_EQ(GetAnpAverageNorm(SPEED_MIRENA, 400.5), 0.9);
    EXPECT_DOUBLE_EQ(GetAnpCloseToUnsafeNorm(SPEED_MIRENA, 400.5), 0.9 - 0.03);
    // The option is 0.9 by now and would make this 1.1, so 0.9 shows that the table still answers
    // at exactly 400 m.
    EXPECT_EQ(GetAnpNorm(SPEED_MIRENA, 400), 0.9) << "the table up to 400 m";
    // The word is set outside the try block, so the exception expected below has to come from the
    // lookup that reads it as a number.
    option.AddAllowedValue(L"быстро").SetValue(L"быстро");
    try
    {
        GetAnpNorm(SPEED_MIRENA, 401);
        // ADD_FAILURE goes on, while FAIL would return here and leave the changed option to later
        // tests.
        ADD_FAILURE() << "a value that is not a number must throw";
    }
    catch (const std::exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("Некорректное значение"), std::string::npos) << e.what();
    }
    option = saved;
}

TEST(CurveNormLookups, PsiAndRadiusStep)
{
    EXPECT_EQ(GetPsiNorm(SPEED_NORIDA_TILTING), 0.9);
    for (VSpeedCategory category : {0, 1, 6, 13, 14})
        EXPECT_EQ(GetPsiNorm(category), 0.6) << category;
    // Each step begins at its lower radius, so 299.9 gives 20 and 300 gives 25. NaN gets the last
    // step, 40, like 2000 m.
    const std::pair<double, double> steps[] = {{299.9, 20}, {300, 25},  {349.9, 25},  {350, 30},
                                               {400, 35},   {1999.9, 35}, {2000, 40}, {NaN, 40}};
    for (const auto& [radius, step] : steps)
        EXPECT_EQ(GetRadiusNormStep(radius), step) << radius;
}

TEST(CurveNormLookups, AllowedRailCreepByRadiusBand)
{
    const std::pair<double, double> bands[] = {{299, 20},  {300, 25},  {349, 25},   {350, 30},   {399, 30},
                                               {400, 35},  {1999, 35}, {2000, 40},  {50000, 40}};
    for (const auto& [radius, creep] : bands)
        EXPECT_EQ(AllowedRailCreep(radius), creep) << radius;
}

TEST(CurveNormLookups, SideWear)
{
    struct VCase
    {
        VSpeeds speeds;
        double radius;
        double norm;
    };
    // NORM_MAX as the answer means that wear has no limit: at 50 km/h on 300 m, without speeds, or
    // for a radius of 0 or NaN. A radius of 350 still belongs to the tighter band with 18, and 351
    // gives 20.
    const VCase cases[] = {
        {VSpeeds(70, NoSpeed), 350, 18}, {VSpeeds(70, NoSpeed), 351, 20},  {VSpeeds(70, NoSpeed), 0, NORM_MAX},
        {VSpeeds(50, 40), 300, NORM_MAX}, {VSpeeds(220, 90), 300, 4},       {VSpeeds(150, 90), 1000, 6},
        {VSpeeds(60, 50), 200, 20},      {VSpeeds(), 300, NORM_MAX},        {VSpeeds(120, 90), NaN, NORM_MAX},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(GetWearNorm(c.speeds, c.radius), c.norm) << c.speeds.GetMaxSpeed() << " km/h, " << c.radius << " m";
}

TEST(CurveNormLookups, RampSlopes)
{
    struct VCase
    {
        VSpeedCategory category;
        std::int32_t speed;
        double slope;
    };
    // The slope falls as the speed rises, and 0 means that the speed is above the highest band of
    // the category: passenger trains have 0.7 at 250 and 0 at 251, freight 1.7 at 90 and 0 at 91.
    // At the same 100 km/h the category still matters, with 1.6 for SPEED_EXPERIMENTAL and 1.2 for
    // SPEED_FREIGHT_120.
    const VCase cases[] = {
        {SPEED_PASSENGER, 250, 0.7}, {SPEED_PASSENGER, 251, 0},    {SPEED_PASSENGER, 140, 1.2},
        {SPEED_PASSENGER, 26, 3.1},  {SPEED_PASSENGER, 25, 3.2},   {SPEED_PASSENGER, 0, 3.2},
        {SPEED_TARVEL, 95, 1.7},     {SPEED_EXPERIMENTAL, 100, 1.6}, {SPEED_FREIGHT, 90, 1.7},
        {SPEED_FREIGHT, 91, 0},      {SPEED_AVERAGE_FREIGHT, 90, 1.7}, {SPEED_EMPTY_FREIGHT, 90, 1.7},
        {SPEED_EMPTY_FREIGHT, 91, 0}, {SPEED_FREIGHT_120, 100, 1.2}, {SPEED_FREIGHT_140, 100, 1.2},
        {SPEED_FREIGHT_120, 121, 0}, {SPEED_FREIGHT_140, 140, 1.2}, {SPEED_FREIGHT_140, 141, 0},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(GetTapNorm(c.category, c.speed), c.slope) << c.category << " at " << c.speed;
}

TEST(NormLookups, DegreeNormsRiseWithTheDegreeAndHoldNoZero)
{
    for (const bool of617 : {false, true})
        for (const VDegreeNorm norm : {VDegreeNorm::PIT, VDegreeNorm::DISTORTION, VDegreeNorm::RICH})
        {
            SCOPED_TRACE(testing::Message() << "norm " << static_cast<int>(norm) << (of617 ? " of ГН-617" : ""));
            // The tables are chosen here by the flag and not by an instruction in force, so this
            // test needs no VNormOptions.
            VNormTables tables;
            tables.of617 = of617;
            EXPECT_TRUE(AreNormDegreesOrdered(norm, tables));
            EXPECT_FALSE(DoesNormHoldZero(norm, tables));
        }
}

TEST(NormLookups, RisingRangesProofOfALookup)
{
    struct VCase
    {
        const char* what;
        // The index is the degree, starting from 0.
        std::vector<VInterval> ranges;
        bool rises;
    };
    const std::vector<VCase> cases = {
        {"rising", {ClosedRange(1, 2), LeftOpenRange(2, 5), AboveRange(5)}, true},
        {"a higher degree starting lower", {ClosedRange(4, 6), AboveRange(3)}, false},
        {"a higher degree starting lower two degrees up", {ClosedRange(4, 6), AboveRange(6), ClosedRange(3, 9)}, false},
        // 2 lies below (2, 3] but inside [2, 4].
        {"a tie on an excluded lower bound", {LeftOpenRange(2, 3), ClosedRange(2, 4)}, false},
        {"a tie on an included lower bound", {ClosedRange(2, 3), LeftOpenRange(2, 4)}, true},
        {"degrees without a row passed over", {EMPTY_NORM_RANGE, ClosedRange(5, 7), EMPTY_NORM_RANGE, AboveRange(7)},
         true},
        {"only empty degrees", {EMPTY_NORM_RANGE, EMPTY_NORM_RANGE}, true},
    };
    // One key and one length are enough, because the lookup below ignores both and goes by the
    // degree alone.
    const VNormSpeedKey keys[] = {VNormSpeedKey(VSpeeds(100, NoSpeed))};
    const double lengths[] = {1};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto lookup = [&c](std::int64_t degree, const VNormSpeedKey&, double) -> const VInterval& {
            return c.ranges[static_cast<std::size_t>(degree)];
        };
        // Three ranges make degrees 0 to 2. A higher last degree would index past the end of the
        // vector.
        const std::int64_t highest = static_cast<std::int64_t>(c.ranges.size()) - 1;
        EXPECT_EQ(RangesRiseWithDegree(lookup, 0, highest, keys, lengths), c.rises);
        EXPECT_EQ(SomeRangeHolds(lookup, 0, highest, keys, lengths, 0.0), false);
    }
    // A range that reaches down to 0 holds it; the search looks at every key, length and degree.
    const VInterval low = RightOpenRange(0, 3);
    // Only degree 2 at 40 km/h and length 7 gets the range. That is the second key, the second
    // length and the middle degree, so a search that looks at just the first of any of them misses
    // it.
    const auto lowAtSecondKey = [&low](std::int64_t degree, const VNormSpeedKey& key, double length) -> const VInterval& {
        return degree == 2 && key.maxSpeed == 40 && length == 7 ? low : EMPTY_NORM_RANGE;
    };
    const VNormSpeedKey twoKeys[] = {VNormSpeedKey(VSpeeds(100, NoSpeed)), VNormSpeedKey(VSpeeds(40, NoSpeed))};
    const double twoLengths[] = {1, 7};
    EXPECT_TRUE(SomeRangeHolds(lowAtSecondKey, 1, 3, twoKeys, twoLengths, 0.0));
    // The range [0, 3) leaves out its upper bound, so the same search finds nothing for 3.
    EXPECT_FALSE(SomeRangeHolds(lowAtSecondKey, 1, 3, twoKeys, twoLengths, 3.0));
}

TEST(NormLookups, BelowARange)
{
    struct VCase
    {
        double value;
        VInterval range;
        bool below;
    };
    // The lower bound itself is below the range only when the range leaves it out: 5 is below (5,
    // 7] but not below [5, 7]. Nothing is below an empty range, and NaN is not below any range
    // tested here.
    const VCase cases[] = {
        {4, ClosedRange(5, 7), true},       {5, ClosedRange(5, 7), false},       {5, LeftOpenRange(5, 7), true},
        {8, ClosedRange(5, 7), false},      {-3, AboveRange(0), true},           {0, EMPTY_NORM_RANGE, false},
        {-1, EMPTY_NORM_RANGE, false},      {NaN, ClosedRange(5, 7), false},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(IsBelowRange(c.value, c.range), c.below) << c.value << " against " << c.range.lower;
}
