/*
 * Pins the exact results of the small numeric helpers: rounding, near equality, percentage
 * differences, density and area formulas, gradient text and 32-bit rotations. The helpers are
 * called as free functions and the tests share no state, so they can run in any order. Exact
 * comparison is used where the very same double or integer is required, and EXPECT_DOUBLE_EQ where
 * the last bits may differ.
 */
#include "baselib/math/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(NumericTest, Rounding)
{
    // Halves go up, not away from zero: -2.5 + 0.5 has the floor -2, while -2.51 + 0.5 = -2.01 has
    // the floor -3.
    const struct { double x, round; } rounds[] = {{2.5, 3}, {2.49, 2}, {-2.5, -2}, {-2.51, -3}, {0, 0}};
    for (const auto& c : rounds)
        EXPECT_EQ(Round(c.x), c.round) << c.x;

    // Digits of -1 return the value unrounded, whereas -2 rounds to hundreds: 1234.5 becomes
    // 12.345, then 12, then 1200.
    const struct { double x; int digits; double result; } roundTos[] = {
        {2.345, -1, 2.345}, {2.345, 1, 2.3}, {2.35, 0, 2}, {2.5, 0, 3}, {1234.5, -2, 1200}, {0.125, 2, 0.13},
    };
    for (const auto& c : roundTos)
        EXPECT_DOUBLE_EQ(RoundTo(c.x, c.digits), c.result) << c.x << " " << c.digits;
    // Every number of digits but -1 rounds as the scale pow gives.
    for (int digits = -3; digits <= 25; ++digits)
    {
        if (digits == -1)
            continue;
        const double scale = std::pow(10.0, digits);
        // Compared exactly, so RoundTo must match this sequence bit for bit; multiplying by a
        // reciprocal instead of dividing could change the last bit.
        EXPECT_EQ(RoundTo(0.123456789, digits), std::floor(scale * 0.123456789 + 0.5) / scale) << digits;
    }

    // Negative values show the difference: -7 / 5 = -1.4 has the nearest whole number -1, giving
    // -5, but the floor -2, giving -10.
    const struct { double x, step, nearest, floor; } steps[] = {
        {7, 5, 5, 5}, {7.5, 5, 10, 5}, {-7, 5, -5, -10}, {0.26, 0.25, 0.25, 0.25}, {12, 4, 12, 12},
    };
    for (const auto& c : steps)
    {
        EXPECT_DOUBLE_EQ(RoundToStep(c.x, c.step), c.nearest) << c.x;
        EXPECT_DOUBLE_EQ(FloorToStep(c.x, c.step), c.floor) << c.x;
    }

    // A whole minute of a degree; the lower one on a tie (1/120 lies halfway between 0 and 1/60).
    const struct { double x, sixtieth; } sixtieths[] = {
        {0.02, 1.0 / 60},  {0.01, 1.0 / 60},   {0.005, 0},   {1.0 / 120, 0},
        {0.125, 7.0 / 60}, {-0.02, -1.0 / 60}, {2.5, 2.5},   {0.03, 2.0 / 60},
    };
    // 0.125 is 7.5 sixtieths and goes down to 7, unlike Round, which takes 2.5 up to 3.
    for (const auto& c : sixtieths)
        EXPECT_DOUBLE_EQ(RoundToSixtieth(c.x), c.sixtieth) << c.x;
}

TEST(NumericTest, IsNearlyEqual)
{
    // Next to 1 the tolerance admits one step between doubles, 2^-52, but not two.
    const struct { double a, b; bool equal; } cases[] = {
        {1, 1, true},
        {1, 1 + 2.220446049250313e-16, true},
        {1, 1 + 4.440892098500626e-16, false},
        {1, std::nextafter(1.0, 0.0), true},
        {0, std::numeric_limits<double>::denorm_min(), true},
        {0, -std::numeric_limits<double>::denorm_min(), true},
        {100, 100.0000001, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(NumericTest, Differences)
{
    EXPECT_EQ(PercentDifference(200, 150), 25);
    EXPECT_EQ(PercentDifference(200, 250), 25);
    // The first argument is the base: 1 / 3 gives 33 whole percent.
    EXPECT_EQ(PercentDifference(3, 2), 33);
    EXPECT_EQ(RelativeDifference(150, 50), 100);
    EXPECT_EQ(RelativeDifference(50, 150), 100);
    // The base is the mean of both values, which makes the order irrelevant: 1 / 100.5 is about
    // 0.995 percent and must come out as 1, so cutting off the fraction would fail.
    EXPECT_EQ(RelativeDifference(101, 100), 1);
    EXPECT_EQ(RelativeDifference(100, 100), 0);
}

TEST(NumericTest, DensityImpulseAndArea)
{
    EXPECT_DOUBLE_EQ(GaussianDensity(0, 0, 1), 1 / std::sqrt(2 * std::numbers::pi));
    EXPECT_DOUBLE_EQ(GaussianDensity(3, 1, 2), std::exp(-0.5) / (2.5066282746310002 * 2));
    EXPECT_DOUBLE_EQ(GaussianDensity(-1, 1, 2), GaussianDensity(3, 1, 2));

    EXPECT_EQ(UnitImpulse(0), 1);
    EXPECT_EQ(UnitImpulse(-0.0), 1);
    // Only an exact zero of either sign counts; there is no tolerance.
    EXPECT_EQ(UnitImpulse(1e-300), 0);

    EXPECT_DOUBLE_EQ(TrapezoidArea({0, 1}, {2, 3}), 4);
    // The area is signed by the direction along x: mean height 2 times width -2 gives -4.
    EXPECT_DOUBLE_EQ(TrapezoidArea({2, 3}, {0, 1}), -4);
    EXPECT_DOUBLE_EQ(TrapezoidArea({1, -1}, {3, 1}), 0);
}

TEST(NumericTest, FormatGradient)
{
    // The denominator is the reciprocal as a whole number, 1 / 0.03 = 33.3 giving 33, with the
    // sign in front. Gradients as small as 0.01 count as level, and NaN also gives "0".
    const struct { double gradient; std::wstring text; } cases[] = {
        {0.004, L"0"}, {0.01, L"0"}, {-0.01, L"0"}, {0, L"0"},
        {0.02, L"1/50"}, {-0.025, L"-1/40"}, {0.03, L"1/33"}, {0.5, L"1/2"}, {-1, L"-1/1"},
        {std::numeric_limits<double>::quiet_NaN(), L"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatGradient(c.gradient), c.text) << c.gradient;
}

TEST(NumericTest, Rotations)
{
    // Counts wrap at 32, so 36 rotates by 4. Counts of 0 and 32 need care, since shifting a 32-bit
    // value by 32 is undefined in C++.
    const struct { std::uint32_t value; int n; std::uint32_t left, right; } cases[] = {
        {0x80000001u, 1, 0x00000003u, 0xC0000000u},
        {0x12345678u, 8, 0x34567812u, 0x78123456u},
        {0x12345678u, 0, 0x12345678u, 0x12345678u},
        {0x12345678u, 32, 0x12345678u, 0x12345678u},
        {0x12345678u, 36, 0x23456781u, 0x81234567u},
        {0x67452301u, 5, 0xE8A4602Cu, 0x0B3A2918u},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(RotateLeft32(c.value, c.n), c.left) << c.n;
        EXPECT_EQ(RotateRight32(c.value, c.n), c.right) << c.n;
    }
}
