#include "calclib/situation/situation.h"

#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

TEST(SituationRampedSpeed, RampsTowardsSlowerZones)
{
    // 120/80 over [0, 1000), 160/90 over [1000, 2000), 60/60 over [2000, 3000).
    const VSituation situation(VSituationTestWay::Make());
    // Far from a change the set speed; next to the faster zone's start the slower speed still
    // holds; before the change to 60 the ramp comes down.
    EXPECT_EQ(situation.GetRampedSpeed(SPEED_PASSENGER, 1500), 160);
    EXPECT_EQ(situation.GetRampedSpeed(SPEED_PASSENGER, 1000.5), 120);
    EXPECT_LT(situation.GetRampedSpeed(SPEED_PASSENGER, 1999), 160);
    EXPECT_GE(situation.GetRampedSpeed(SPEED_PASSENGER, 1999), 60);
    EXPECT_EQ(situation.GetRampedSpeed(SPEED_EMPTY_FREIGHT, 1500), -1);
    EXPECT_EQ(situation.GetRampedSpeed(SPEED_PASSENGER, 5000), -1);

    VSituation overridden(situation);
    overridden.SetOverrideSpeeds(VSpeeds(70, 50));
    EXPECT_EQ(overridden.GetRampedSpeed(SPEED_PASSENGER, 1000.5), 70);
    EXPECT_EQ(overridden.GetRampedSpeed(SPEED_FREIGHT, 5000), 50);
    EXPECT_EQ(overridden.GetRampedSpeed(SPEED_TALGO, 1500), -1);
}
