/*
 * Checks the look-up of a trip's profile at a coordinate and the extent of the profile over the
 * whole trip. The fixture opens a synthetic trip and overwrites its loaded profile with a few
 * marked frames, so that an expected value tells which frame was read.
 */
#include "grlib/providers/tripprofile.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class TripProfileTest : public VTripDataSetTest
{
protected:
    // A 300 m trip from 100000 m (1200 frames) whose profile is 2 at frame 0, -3 at frame 20,
    // 40 at frame 30, 7 at the last frame and 1 elsewhere.
    void OpenWithProfile()
    {
        Open(Spec());
        ASSERT_TRUE(dataSet->Load(PROFILE));
        // Every branch returns a double literal: the lambda's return type is deduced, and an int
        // among them would not compile.
        Fill(PROFILE, [](std::size_t frame) {
            switch (frame)
            {
            case 0: return 2.0;
            case 20: return -3.0;
            case 30: return 40.0;
            case 1199: return 7.0;
            default: return 1.0;
            }
        });
    }
};

TEST_F(TripProfileTest, TheProfileAtXIsTheValueOfItsFrameClampedToTheEnds)
{
    OpenWithProfile();
    // A frame is 0.25 m long, so 100005 m is frame 20 and 100007.5 m is frame 30, while 100008 m
    // is frame 32 and reads the default 1. 99000 lies before the trip and takes frame 0, 200000
    // lies past it and takes frame 1199.
    const struct
    {
        double x;
        double profile;
    } cases[] = {
        {100005, -3}, {100007.5, 40}, {100008, 1}, {99000, 2}, {100299.75, 7}, {200000, 7},
    };
    for (const auto& c : cases)
    {
        const std::optional<double> profile = FindProfileAt(*dataSet, c.x);
        ASSERT_TRUE(profile.has_value()) << c.x;
        // Exact comparison holds because these small whole numbers survive the way through float
        // unchanged.
        EXPECT_EQ(*profile, c.profile) << c.x;
    }
}

TEST_F(TripProfileTest, ATripWithoutFramesOrWithoutAProfileHasNoProfileAtX)
{
    VDataSet empty;
    EXPECT_FALSE(FindProfileAt(empty, 0).has_value());

    // The coordinate is there, the profile was never loaded.
    Open(Spec());
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    EXPECT_FALSE(FindProfileAt(*dataSet, 100005).has_value());
}

TEST_F(TripProfileTest, TheExtentIsThatOfTheNonZeroStretch)
{
    OpenWithProfile();
    EXPECT_EQ(GetProfileMin(*dataSet), -3);
    EXPECT_EQ(GetProfileMax(*dataSet), 40);

    // With no non-zero frame left there is no stretch to measure, and both ends of the extent are
    // 0.
    Fill(PROFILE, [](std::size_t) { return 0.0; });
    EXPECT_EQ(GetProfileMin(*dataSet), 0);
    EXPECT_EQ(GetProfileMax(*dataSet), 0);
}

} // namespace
