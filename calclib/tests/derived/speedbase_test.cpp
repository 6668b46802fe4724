#include "calclib/derived/speedbase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The base lengths at the edges of their speed ranges (both ends belong to a range), and the
// fallback beyond the highest range and without a speed (-1).
TEST(SpeedBaseTest, BaseLengthsByTheSpeedRanges)
{
    struct VCase
    {
        std::int32_t speed;
        double acceleration;
        double jaggy;
    };
    const std::vector<VCase> cases = {
        {-1, 40, 60},  {0, 40, 60},    {120, 40, 60},  {121, 40, 70},  {140, 40, 70},
        {141, 60, 100}, {160, 60, 100}, {161, 90, 120}, {200, 90, 120}, {201, 120, 150},
        {250, 120, 150}, {251, 40, 60},
    };
    for (const VCase& c : cases)
    {
        EXPECT_EQ(ACCELERATION_BASE().GetValue(c.speed), c.acceleration) << c.speed;
        EXPECT_EQ(JAGGY_BASE().GetValue(c.speed), c.jaggy) << c.speed;
    }
}

// Across a change from 120 to 160 km/h at 1000 m the base is the mean of the 21 positions around
// x; far from it, the base of the speed at x.
TEST(SpeedBaseTest, BaseAtIsSmoothedAcrossASpeedChange)
{
    const auto speedAt = [](double x) { return x < 1000 ? 120 : 160; };
    EXPECT_NEAR(GetBaseAt(JAGGY_BASE(), speedAt, 1005.5), (5 * 60 + 16 * 100) / 21.0, 1e-9);
    EXPECT_EQ(GetBaseAt(JAGGY_BASE(), speedAt, 500), 60);
    EXPECT_EQ(GetBaseAt(JAGGY_BASE(), speedAt, 1500), 100);
    EXPECT_NEAR(GetBaseAt(ANP_BASE(), speedAt, 1005.5), (5 * 50 + 16 * 70) / 21.0, 1e-9);
}
