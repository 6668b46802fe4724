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

TEST(ShiftedCorrelationTest, NotComputable)
{
    const VParameter a = RandomParameter(1200, 0);
    const VParameter notLoaded;
    EXPECT_EQ(CalcShiftedCorrelation(a, notLoaded, 250, 250), 0);
    EXPECT_EQ(CalcShiftedCorrelation(notLoaded, a, 250, 250), 0);
    EXPECT_EQ(CalcShiftedCorrelation(a, RandomParameter(1199, 0), 250, 250), 0);

    // 999 frames are fewer than 4 margins; 1000 leave no frame to pair.
    const VParameter short999 = RandomParameter(999, 0);
    EXPECT_EQ(CalcShiftedCorrelation(short999, short999, 250, 250), 0);
    const VParameter short1000 = RandomParameter(1000, 0);
    EXPECT_EQ(CalcShiftedCorrelation(short1000, short1000, 250, 250), 0);
    // Every partner lies beyond b's end.
    EXPECT_EQ(CalcShiftedCorrelation(a, a, 1500, 250), 0);
    // 50 of them lie inside: those still pair up.
    EXPECT_NEAR(CalcShiftedCorrelation(a, RandomParameter(1200, 650), 900, 250), 1, 1e-12);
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
