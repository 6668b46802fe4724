/*
 * Checks which speeds a band holds under each combination of open and closed ends, and that bands
 * work in constant expressions. The first test probes bands at their bounds and right beside them.
 * The second settles field values and containment while compiling, then compares whole bands at
 * run time.
 */
#include "t6flib/coords/speedinterval.h"

#include "t6flib/coords/speeds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(SpeedIntervalTest, ContainsHonoursEachFlag)
{
    struct VCase
    {
        VSpeedInterval band;
        std::int32_t speed;
        bool contained;
    };
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    // The two rows with mixed flags show a flag applied to the wrong end. In the band from 3 to 3
    // with an open lower end no speed passes, since 3 is not above 3.
    const VCase cases[] = {
        {VSpeedInterval(61, 100), 61, true},
        {VSpeedInterval(61, 100), 100, true},
        {VSpeedInterval(61, 100), 60, false},
        {VSpeedInterval(61, 100), 101, false},
        {VSpeedInterval(61, false, 100, false), 61, false},
        {VSpeedInterval(61, false, 100, false), 100, false},
        {VSpeedInterval(61, false, 100, false), 62, true},
        {VSpeedInterval(61, true, 100, false), 61, true},
        {VSpeedInterval(61, false, 100, true), 100, true},
        {VSpeedInterval(0, 15), 0, true},
        {VSpeedInterval(0, 15), NoSpeed, false},
        // The empty band holds no speed, not even the NoSpeed it is bounded by.
        {VSpeedInterval(), NoSpeed, false},
        {VSpeedInterval(), 0, false},
        {VSpeedInterval(), lowest, false},
        {VSpeedInterval(3, false, 3, true), 3, false},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(c.band.Contains(c.speed), c.contained)
            << c.band.lower << (c.band.lowerIncluded ? "[" : "(") << " " << c.band.upper
            << (c.band.upperIncluded ? "]" : ")") << ": " << c.speed;
}

// The rows of the norm tables hold the band as four packed fields, built at compile time.
TEST(SpeedIntervalTest, PackedAndConstant)
{
    constexpr VSpeedInterval empty;
    static_assert(empty.lower == -1 && empty.upper == -1 && !empty.lowerIncluded && !empty.upperIncluded);
    constexpr VSpeedInterval band(61, 120);
    static_assert(band.Contains(120) && !band.Contains(121));
    // The two-argument form closes both ends. Flags take part in equality, so equal bounds alone
    // do not make equal bands.
    EXPECT_EQ(VSpeedInterval(61, 120), VSpeedInterval(61, true, 120, true));
    EXPECT_NE(VSpeedInterval(61, 120), VSpeedInterval(61, false, 120, true));
}
