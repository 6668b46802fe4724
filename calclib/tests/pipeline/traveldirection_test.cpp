/*
 * Feeds one fixed run of coordinates to a single instance and checks the returned delta, the
 * stored delta and the sign after each step.
 */
#include "calclib/pipeline/traveldirection.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TravelDirection, PreviousMinusCurrentOfTheLastTwoCoordinates)
{
    // The first coordinate and any that does not grow give +1; one that grows gives -1.
    struct VStep
    {
        double x;
        double delta;
        int sign;
    };
    // Row order matters: 100.25 after 100 gives 100 - 100.25 = -0.25, hence sign -1.
    const std::vector<VStep> steps{
        {100, 0, 1}, {100.25, -0.25, -1}, {100.75, -0.5, -1}, {100.75, 0, 1}, {100.5, 0.25, 1}, {101, -0.5, -1},
    };
    VTravelDirection direction;
    EXPECT_EQ(direction.GetSign(), 1) << "before any frame";
    for (const VStep& step : steps)
    {
        EXPECT_DOUBLE_EQ(direction.Update(step.x), step.delta) << step.x;
        EXPECT_DOUBLE_EQ(direction.GetDelta(), step.delta) << step.x;
        EXPECT_EQ(direction.GetSign(), step.sign) << step.x;
    }
}
