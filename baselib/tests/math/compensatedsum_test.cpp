#include "baselib/math/compensatedsum.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

TEST(CompensatedSumTest, KeepsWhatPlainAdditionLoses)
{
    const struct
    {
        std::vector<double> terms;
        double sum;
    } cases[] = {
        {{1.0e16, 1.0, -1.0e16}, 1.0},
        {{1.0, 1.0e100, 1.0, -1.0e100}, 2.0},
        {{0.1, 0.2, -0.3}, 2.7755575615628914e-17},
        {{}, 0.0},
    };
    for (const auto& c : cases)
    {
        VCompensatedSum sum;
        for (const double term : c.terms)
            sum.Add(term);
        EXPECT_DOUBLE_EQ(sum.GetSum(), c.sum);
    }
}

TEST(CompensatedSumTest, AddingAndRemovingAWindowReturnsToZero)
{
    // Squares of coordinates near 1e5 entering and leaving a window, as a moving fit sums them.
    VCompensatedSum sum;
    for (int i = 0; i < 400000; ++i)
    {
        const double x = 100000 + 0.25 * i;
        sum.Add(x * x);
        if (i >= 40)
        {
            const double old = 100000 + 0.25 * (i - 40);
            sum.Add(-old * old);
        }
    }
    double expected = 0;
    for (int i = 400000 - 40; i < 400000; ++i)
        expected += (100000 + 0.25 * i) * (100000 + 0.25 * i);
    EXPECT_NEAR(sum.GetSum(), expected, expected * 1e-15);
}

TEST(CompensatedSumTest, LongRunOfSmallStepsDoesNotDrift)
{
    // The course of a 100 km trip summed from 400,000 steps of a tenth.
    VCompensatedSum sum;
    double plain = 0;
    for (int i = 0; i < 400000; ++i)
    {
        sum.Add(0.1);
        plain += 0.1;
    }
    EXPECT_NEAR(sum.GetSum(), 40000, 1e-9);
    EXPECT_GT(std::fabs(plain - 40000), 1e-7);
}

} // namespace
