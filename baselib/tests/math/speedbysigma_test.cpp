/*
 * Compares SpeedBySigma with expected speeds, within 1e-9 to allow for rounding.
 */
#include "baselib/math/speedbysigma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The table's points, values between them on the line, and the flat ends.
TEST(SpeedBySigmaTest, TablePointsLinesAndFlatEnds)
{
    // 0.42 lies halfway between 0.4 and 0.44, so 250 and 220 give 235.
    const struct
    {
        double sigma;
        double speed;
    } cases[] = {
        {-1, 250},   {0, 250},   {0.3, 250},  {0.4, 250},  {0.42, 235}, {0.44, 220}, {0.51, 200},
        {0.59, 180}, {0.68, 160}, {0.8, 140}, {0.9, 130},  {1.0, 120},  {1.28, 100}, {1.55, 80},
        {1.85, 60},  {2.25, 40},  {2.5, 27.5}, {2.75, 15}, {3.0, 15},   {1e9, 15},
        {std::numeric_limits<double>::infinity(), 15},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SpeedBySigma(c.sigma), c.speed, 1e-9) << c.sigma;
    // NaN comes back as NaN, not as an end speed.
    EXPECT_TRUE(std::isnan(SpeedBySigma(std::nan(""))));
}

} // namespace
