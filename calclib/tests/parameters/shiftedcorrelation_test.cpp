#include "calclib/parameters/shiftedcorrelation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace {

// Random values; with shift s (|s| up to 1000), frame j holds the value of frame j - s of the unshifted series.
VParameter RandomParameter(std::size_t count, int shift)
{
    std::mt19937 generator(17);
    std::normal_distribution<float> value(0, 3);
    std::vector<float> series(count + 2000);
    for (float& v : series)
        v = value(generator);
    VParameter parameter;
    parameter.Create(count, 0, 0);
    for (std::size_t j = 0; j < count; ++j)
        parameter.GetItem(j) = series.at(j + 1000 - shift);
    return parameter;
}

} // namespace

TEST(ShiftedCorrelationTest, FindsTheShift)
{
    const VParameter a = RandomParameter(1200, 0);
    for (int shift : {-37, 0, 5, 250})
    {
        const VParameter b = RandomParameter(1200, shift);
        // b_(i + s) = a_i, so the offset margin + s lines them up.
        std::size_t best = 0;
        double bestCoefficient = -2;
        for (std::size_t offset = 0; offset <= 500; ++offset)
        {
            const double coefficient = CalcShiftedCorrelation(a, b, offset, 250);
            if (coefficient > bestCoefficient)
            {
                bestCoefficient = coefficient;
                best = offset;
            }
        }
        EXPECT_EQ(best, static_cast<std::size_t>(250 + shift)) << shift;
        EXPECT_NEAR(bestCoefficient, 1, 1e-12) << shift;
        EXPECT_LT(std::abs(CalcShiftedCorrelation(a, b, 250 + shift + 40, 250)), 0.3) << shift;
    }
}

// Nothing to correlate is an error of its own, never a coefficient.
TEST(ShiftedCorrelationTest, NoDataIsAnError)
{
    const VParameter a = RandomParameter(1200, 0);
    const VParameter notLoaded;
    const VParameter short999 = RandomParameter(999, 0);
    const VParameter short1000 = RandomParameter(1000, 0);
    VParameter allCorrupt = RandomParameter(1200, 0);
    for (std::size_t i = 0; i < 1200; ++i)
        allCorrupt.GetCorrupt()->Set(i, true);
    const struct
    {
        const char* name;
        const VParameter& a;
        const VParameter& b;
        std::size_t offset;
    } cases[] = {
        {"b not loaded", a, notLoaded, 250},
        {"a not loaded", notLoaded, a, 250},
        {"counts differ", a, RandomParameter(1199, 0), 250},
        // 999 frames are fewer than 4 margins; 1000 leave no frame to pair.
        {"999 frames", short999, short999, 250},
        {"1000 frames", short1000, short1000, 250},
        // Every partner lies beyond b's end.
        {"partners beyond the end", a, a, 1500},
        {"every frame of a corrupt", allCorrupt, a, 250},
        {"every frame of b corrupt", a, allCorrupt, 260},
    };
    for (const auto& c : cases)
    {
        try
        {
            CalcShiftedCorrelation(c.a, c.b, c.offset, 250);
            ADD_FAILURE() << c.name << ": computed";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "Нет данных для расчёта корреляции") << c.name;
        }
    }
}

TEST(ShiftedCorrelationTest, FewPairsStillCount)
{
    const VParameter a = RandomParameter(1200, 0);
    // 50 partners lie inside b: those still pair up.
    EXPECT_NEAR(CalcShiftedCorrelation(a, RandomParameter(1200, 650), 900, 250), 1, 1e-12);
    // Two equal series correlate exactly 1 (the quick check of a phasing tells a copied channel by it).
    EXPECT_EQ(CalcShiftedCorrelation(a, a, 250, 250), 1.0);
    VParameter negated = RandomParameter(1200, 0);
    negated.Scale(-1);
    EXPECT_EQ(CalcShiftedCorrelation(a, negated, 250, 250), -1.0);
    // 1001 frames leave the single frame 500, which does not vary.
    const VParameter single = RandomParameter(1001, 0);
    EXPECT_TRUE(std::isnan(CalcShiftedCorrelation(single, single, 250, 250)));
    // Nor does a constant channel.
    VParameter constant;
    constant.Create(1200, 0, 1520.0f);
    EXPECT_TRUE(std::isnan(CalcShiftedCorrelation(a, constant, 250, 250)));
}

// A large common value (a gauge of 1520 mm) with a small variation keeps its digits.
TEST(ShiftedCorrelationTest, LargeMeansKeepTheCoefficient)
{
    VParameter x;
    VParameter y;
    x.Create(2000, 0, 0);
    y.Create(2000, 0, 0);
    // Over the pairs x = 1520 + e and y = 1520 + e + d with e and d alternating independently
    // (e: +1,-1; d: +1,+1,-1,-1): var e = 1, var d = 1, cov(e, e + d) = 1, so r = 1/sqrt(2).
    for (std::size_t i = 0; i < 2000; ++i)
    {
        const float e = i % 2 == 0 ? 1.0f : -1.0f;
        const float d = i % 4 < 2 ? 1.0f : -1.0f;
        x.GetItem(i) = 1520.0f + e;
        y.GetItem(i) = 1520.0f + e + d;
    }
    EXPECT_NEAR(CalcShiftedCorrelation(x, y, 250, 250), 1 / std::sqrt(2.0), 1e-12);
}

TEST(ShiftedCorrelationTest, CorruptFramesAreLeftOut)
{
    VParameter a = RandomParameter(1200, 0);
    VParameter b = RandomParameter(1200, 10);
    b.GetItem(610) = 1e6f;
    EXPECT_LT(CalcShiftedCorrelation(a, b, 260, 250), 0.5);

    // Frame 600 of a pairs with frame 610 of b.
    a.GetCorrupt()->Set(600, true);
    EXPECT_NEAR(CalcShiftedCorrelation(a, b, 260, 250), 1, 1e-12);
    a.GetCorrupt()->Set(600, false);
    b.GetCorrupt()->Set(610, true);
    EXPECT_NEAR(CalcShiftedCorrelation(a, b, 260, 250), 1, 1e-12);

    // An empty set knows no flags; a short one is out of range.
    b.GetCorrupt()->Resize(0);
    EXPECT_LT(CalcShiftedCorrelation(a, b, 260, 250), 0.5);
    b.GetCorrupt()->Resize(700);
    EXPECT_THROW(CalcShiftedCorrelation(a, b, 260, 250), std::out_of_range);
}
