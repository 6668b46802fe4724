/*
 * Checks that a temporary restriction covering only part of a range sets the speeds for that
 * range, and that a range or way without one gives undefined speeds.
 */
#include "calclib/situation/situation.h"

#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

TEST(SituationTempSpeeds, LowestTemporarySpeedsOverARange)
{
    // A temporary restriction of 40/40 over [300, 400).
    const VSituation situation(VSituationTestWay::MakeDetailed());
    const VSpeeds inside = situation.GetTempSpeedsInRange(0, 1000);
    EXPECT_EQ(inside.GetSpeed(SPEED_PASSENGER), 40);
    EXPECT_EQ(inside.GetSpeed(SPEED_FREIGHT), 40);
    EXPECT_FALSE(situation.GetTempSpeedsInRange(1000, 2000).IsDefined());
    EXPECT_FALSE(VSituation(VSituationTestWay::Make()).GetTempSpeedsInRange(0, 1000).IsDefined());
}
