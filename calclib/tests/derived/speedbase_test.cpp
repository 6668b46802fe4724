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

// Every class at the edges of its rows (the first row that matches wins), and the lengths used
// where no speed applies.
TEST(SpeedBaseTest, EveryBaseAtItsEdges)
{
    const ANP_BASE anp;
    const ACCELERATION_BASE acceleration;
    const JAGGY_BASE jaggy;
    const JAGGY_OTVOD_BASE jaggyOtvod;
    const LEVEL_OTVOD_BASE levelOtvod;
    const PSI_BASE psi;
    struct VCase
    {
        const char* name;
        const SPEED_DEPENDED_BASE& base;
        std::int32_t speed;
        double length;
    };
    const std::vector<VCase> cases = {
        {"anp", anp, 140, 50},          {"anp", anp, 141, 70},          {"anp", anp, 60, 30},
        {"anp", anp, 61, 50},           {"anp", anp, -1, 30},           {"level ramp", levelOtvod, 59, 20},
        {"level ramp", levelOtvod, 60, 30}, {"level ramp", levelOtvod, 140, 30}, {"level ramp", levelOtvod, 141, 40},
        {"level ramp", levelOtvod, -1, 20}, {"jaggy", jaggy, 120, 60},   {"jaggy", jaggy, 121, 70},
        {"jaggy", jaggy, 250, 150},     {"jaggy", jaggy, 251, 60},      {"acceleration", acceleration, 251, 40},
        {"jaggy ramp", jaggyOtvod, 140, 30}, {"jaggy ramp", jaggyOtvod, 160, 30}, {"jaggy ramp", jaggyOtvod, 161, 40},
        {"jaggy ramp", jaggyOtvod, 200, 40}, {"jaggy ramp", jaggyOtvod, 201, 50}, {"jaggy ramp", jaggyOtvod, 250, 50},
        {"jaggy ramp", jaggyOtvod, 251, 30}, {"psi", psi, 60, 20},       {"psi", psi, 61, 30},
        {"psi", psi, 140, 30},          {"psi", psi, 141, 40},          {"psi", psi, -1, 20},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(c.base.GetValue(c.speed), c.length) << c.name << " at " << c.speed;
    EXPECT_EQ(anp.GetFixedValue(), 55);
    EXPECT_EQ(levelOtvod.GetFixedValue(), 30);
    EXPECT_EQ(psi.GetFixedValue(), 35);
}
