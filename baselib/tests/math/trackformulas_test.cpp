/*
 * Checks the track formulas against results worked out by hand, mostly as independent expressions
 * beside the call. Conversions are tried in both directions, and the limits (zero length, zero
 * curvature, tiny radius, NaN) have fixed results that callers can compare with.
 */
#include "baselib/math/lineequation.h"
#include "baselib/math/trackformulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr double MaxDouble = std::numeric_limits<double>::max();
const double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(TrackFormulasTest, UnbalancedAccelerationAndItsRate)
{
    EXPECT_DOUBLE_EQ(CalcAnp(100, 1, 0), 10000.0 / 650000);
    EXPECT_DOUBLE_EQ(CalcAnpByRadius(100, 50000, 0), 10000.0 / 650000);
    // This line and the next describe the same curve: curvature 100 is radius 50000 / 100 = 500,
    // and 0.0061 * 150 = 0.915.
    EXPECT_DOUBLE_EQ(CalcAnp(80, 100, 150), 80.0 * 80 * 100 / 650000 - 0.0061 * 150);
    EXPECT_DOUBLE_EQ(CalcAnpByRadius(80, 500, 150), 6400.0 / 6500 - 0.915);

    // 36 km/h is 10 m/s, so 30 m take 3 s and a change of 0.3 gives 0.1 per second.
    EXPECT_DOUBLE_EQ(CalcPsi(36, 0.1, 0.4, 100, 130), 0.3 * 36 / (30 * 3.6));
    // Curvature 65 at speed 100 gives 10000 * 65 / 650000 = 1, reached from 0 over 50 m.
    EXPECT_DOUBLE_EQ(CalcPsiByCurvature(100, 0, 65, 0, 0, 0, 50), 1.0 * 100 / (50 * 3.6));
    // Equal coordinates give 0, never an infinity.
    EXPECT_EQ(CalcPsi(100, 0.1, 0.5, 7, 7), 0);
    EXPECT_EQ(CalcPsiByCurvature(100, 10, 20, 0, 50, 7, 7), 0);

    EXPECT_DOUBLE_EQ(CalcRampSlope(10, 40, 100, 110), 3);
    // Swapping the two levels gives the same slope: the result carries no sign.
    EXPECT_DOUBLE_EQ(CalcRampSlope(40, 10, 100, 110), 3);
    EXPECT_EQ(CalcRampSlope(10, 40, 100, 100), 0);
}

TEST(TrackFormulasTest, RadiusAndCurvature)
{
    // The sign survives for -1000 but not for -0.5: radii smaller than 1 in size, and NaN, all
    // give 50000.
    const struct { double radius, curvature; } cases[] = {
        {50000, 1}, {500, 100}, {-1000, -50}, {0.5, 50000}, {-0.5, 50000}, {1, 50000}, {0, 50000}, {NaN, 50000},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RadiusToCurvature(c.radius), c.curvature) << c.radius;

    EXPECT_DOUBLE_EQ(CurvatureToRadius(100), 500);
    EXPECT_DOUBLE_EQ(CurvatureToRadius(-50), -1000);
    // A straight has no finite radius; the largest double stands for it instead of an infinity.
    EXPECT_EQ(CurvatureToRadius(0), MaxDouble);

    // The valid range is [1, 50000). Negative radii are refused here although RadiusToCurvature
    // converts them.
    const struct { double radius; bool valid; } validity[] = {
        {0.99, false}, {1, true}, {600, true}, {49999.9, true}, {50000, false}, {-600, false}, {NaN, false},
    };
    for (const auto& c : validity)
        EXPECT_EQ(IsValidRadius(c.radius), c.valid) << c.radius;
}

TEST(TrackFormulasTest, AlignmentValueAndCurvature)
{
    EXPECT_DOUBLE_EQ(RichToCurvature(100), 140.17381553125878);
    EXPECT_DOUBLE_EQ(CurvatureToRich(140.17381553125878), 100);
    // The measuring chord's factor is the general chord formula for arms 17.4 and 4.1.
    EXPECT_DOUBLE_EQ(RichToCurvatureByChord(100, 17.4, 4.1), RichToCurvature(100));
    EXPECT_DOUBLE_EQ(CurvatureToRichByChord(RichToCurvature(100), 17.4, 4.1), 100);
    // 10 * 100 / (10 * 5) = 20; with arms 17.4 and 4.1 the divisor is 71.34.
    EXPECT_DOUBLE_EQ(RichToCurvatureByChord(10, 10, 5), 20);
    EXPECT_DOUBLE_EQ(CurvatureToRichByChord(20, 10, 5), 10);
    EXPECT_DOUBLE_EQ(KmhToMs(36), 10);
}

TEST(TrackFormulasTest, RichToRadiusExactUsesTheRoundedChordConstant)
{
    // The argument is divided by 1000 before squaring, so 100 enters as 0.01. Values as small as
    // 0.9 count as straight and lose their sign.
    const struct { double rich, radius; } cases[] = {
        {0.9, 50000}, {-0.9, 50000}, {0, 50000},
        // ½·√(0.01 + 319.57 + 5089.4/0.01): 5089.4, not 5089.3956.
        {100, 356.81212843736125},
        {-100, -356.81212843736125},
        {1, 0.5 * std::sqrt(0.000001 + 319.57 + 5089.4 / 0.000001)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RichToRadiusExact(c.rich), c.radius) << c.rich;
    // The two constants move the radius by only about 0.00015, but that is far beyond the
    // tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_NE(RichToRadiusExact(100), 0.5 * std::sqrt(0.01 + 319.57 + 5089.3956 / 0.01));
}

TEST(TrackFormulasTest, CalcInsertionSpeed)
{
    const VCurveEndInfo right{1, 60, 600, 1.0};
    const VCurveEndInfo left{-1, 60, 600, 1.0};
    // The limit of 5 m is exclusive: 4.9 still takes the larger margin, 5 does not. The result -5
    // means that no speed could be found, also when one radius is NaN. For the falling ramps,
    // std::pow with a fractional exponent would give NaN.
    const struct { VCurveEndInfo end1, end2; double length; int speed; } cases[] = {
        // Reverse curves closer than 5 m take the larger margin 0.6.
        {right, left, 4.9, 90},
        {right, left, 5, 80},
        {right, left, 14.9, 80},
        // Curves of one direction always take 0.3.
        {right, right, 4.9, 75},
        {{1, 100, 1000, 0.5}, {1, 80, 800, 0.6}, 20, 110},
        // Nothing to go by: no speed.
        {{1, 0, 0, 1}, {1, 0, 0, 1}, 10, -5},
        // Falling ramps: the real cube root of a negative number.
        {{1, 60, 600, -1}, {1, 60, 600, -1}, 20, 65},
        {{1, 60, NaN, 1}, right, 20, -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcInsertionSpeed(c.end1, c.end2, c.length), c.speed) << c.length;
}

TEST(TrackFormulasTest, CombinedIndex)
{
    // The weights divide out: with s4 alone, 6 gives 2 in the first function and 3 in the second,
    // whatever its weight. In the first row s4 = 3 gives 1 and 1.5, the whole difference between
    // the sums. With no weight at all the result is -1.
    const struct { float s1, s2, s3, s4; int w1, w2, w3, w4; float index, half; } cases[] = {
        {2.1f, 4.2f, 2, 3, 1, 1, 1, 1, (1.0f + 1 + 1 + 2) / 4, (1.0f + 1.5f + 1 + 2) / 4},
        {2.1f, 0, 0, 0, 1, 0, 0, 0, 1, 1},
        {0, 0, 0, 6, 0, 0, 0, 2, 2, 3},
        {5, 6, 7, 8, 0, 0, 0, 0, -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(CalcCombinedIndex(c.s1, c.s2, c.s3, c.s4, c.w1, c.w2, c.w3, c.w4), c.index);
        EXPECT_FLOAT_EQ(CalcCombinedIndexHalf(c.s1, c.s2, c.s3, c.s4, c.w1, c.w2, c.w3, c.w4), c.half);
    }
}

TEST(TrackFormulasTest, CombinedIndexToSpeedUsesTheLineThroughTwoPoints)
{
    // NaN gives 0 here, while numbers beyond the table take its end speeds. 1.415 lies halfway
    // between 1.28 and 1.55, so 100 and 80 give 90.
    const struct { double index, speed; } cases[] = {
        {-1e300, 250}, {0, 250}, {0.4, 250}, {0.44, 220}, {0.51, 200}, {1, 120},
        {1.415, 90}, {2.75, 15}, {3, 15}, {1e300, 15}, {NaN, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CombinedIndexToSpeed(c.index), c.speed) << c.index;

    // Exactly the line's value, which differs from plain interpolation in the last digit.
    EXPECT_EQ(CombinedIndexToSpeed(0.42), 235.0000000000001);
    // Compared exactly on purpose: EXPECT_DOUBLE_EQ would also accept 235, so it could not tell a
    // change in the order of the arithmetic.
    EXPECT_EQ(CombinedIndexToSpeed(0.42), VLineEquation::FromTwoPoints({0.4, 250}, {0.44, 220}).GetY(0.42));
    EXPECT_EQ(CombinedIndexToSpeed(0.4), 250);
}
