#include "calclib/profile/slope.h"

#include <gtest/gtest.h>

TEST(Slope, PerMilleRoundedToATenth)
{
    const struct
    {
        VProfilePoint start;
        VProfilePoint end;
        double slope;
    } cases[] = {
        {{0, 0}, {1000, 100}, 1.0},
        {{100, 5}, {100, 9}, 0.0},
        {{0, 0}, {300, -10}, -0.3},
        {{0, 0}, {700, 12}, 0.2},
    };
    for (const auto& c : cases)
    {
        VSlope slope;
        slope.start = c.start;
        slope.end = c.end;
        EXPECT_DOUBLE_EQ(slope.GetSlope(), c.slope);
    }
}
