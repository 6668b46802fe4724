/*
 * Checks that SplitMetre and the getters of VSleeperState divide a coordinate into the same whole
 * metres and centimetres.
 */
#include "calclib/lists/ballast.h"

#include <gtest/gtest.h>

TEST(SleeperMetreSplit, TheMetreIsTheWholeMetreBelowAndTheCentimetresCarry)
{
    const struct
    {
        double metre;
        double whole;
        double centimetre;
    } cases[] = {{123.45, 123, 45}, {123.55, 123, 55}, {0.996, 1, 0},     {250.5, 250, 50},
                 {99.994, 99, 99},  {0, 0, 0},         {999.999, 1000, 0}};
    // The centimetres are rounded: 0.996 gives 100, which carries to metre 1 and 0, while 99.994
    // gives 99.4 and stays at 99.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.metre);
        const VMetreCentimetre split = SplitMetre(static_cast<float>(c.metre));
        EXPECT_DOUBLE_EQ(split.metre, c.whole);
        EXPECT_DOUBLE_EQ(split.centimetre, c.centimetre);
        VSleeperState sleeper;
        sleeper.wayCoord = VWayCoord(12, static_cast<float>(c.metre));
        EXPECT_DOUBLE_EQ(sleeper.GetMetre(), c.whole);
        EXPECT_DOUBLE_EQ(sleeper.GetCentimetre(), c.centimetre);
    }
}
