/*
 * Builds the provider of kilometre posts from a database connection, its transaction and a trip,
 * and checks the posts it answers. The connection is made before each test, while the tests open
 * their own trips, since the trip's file name decides which posts are found. The profile of the
 * trip gives the posts their Y.
 */
#include "grlib/providers/stationwaykmdata.h"

#include "grlib/tests/providers/stationtrip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class StationWayKmDataTest : public VStationTripTest
{
protected:
    void SetUp() override { ConnectShared(); }
};

TEST_F(StationWayKmDataTest, TheKilometrePostsOfTheTripOnTheProfile)
{
    OpenStationTrip("so_objects.r6f");
    const VStationWayKmData posts(database, transaction, dataSet);
    ASSERT_EQ(posts.GetCount(), 1u);
    // At four frames a metre the post at 600 m stands at frame 2400, which is also its profile.
    EXPECT_EQ(posts.GetX(0), 600);
    EXPECT_EQ(posts.GetY(0), 2400);
    // Side 1 in the upper 32 bits, type 101 in the lower.
    EXPECT_EQ(posts.GetFlags(0), (std::uint64_t(1) << 32) | 101u);
    EXPECT_EQ(posts.GetLabel(0), L"км 1");
    EXPECT_EQ(posts.GetSizeX(0), 0);
    EXPECT_EQ(posts.GetLabelX(0), L"");
    EXPECT_EQ(posts.GetMinX(), 0);
    EXPECT_EQ(posts.GetMaxX(), 0);
    EXPECT_FALSE(posts.CanSaveCSV());
    EXPECT_THROW(posts.GetX(1), std::out_of_range);
}

TEST_F(StationWayKmDataTest, ATripWithoutFramesShowsThePostsAtZero)
{
    // The post's mark has a height, but the post takes the query's third column.
    OpenTripWithoutFrames("so_objects.r6f");
    const VStationWayKmData posts(database, transaction, dataSet);
    ASSERT_EQ(posts.GetCount(), 1u);
    EXPECT_EQ(posts.GetY(0), 0);
}

TEST_F(StationWayKmDataTest, TheYBoundsAreThoseOfTheProfile)
{
    OpenStationTrip("so_objects.r6f");
    // The extremes lie at 25 and 50 m and the post at 600 m, where the profile is 1, so the bounds
    // cannot come from the post.
    Fill(PROFILE, [](std::size_t frame) { return frame == 100 ? -3.0 : frame == 200 ? 40.0 : 1.0; });
    const VStationWayKmData posts(database, transaction, dataSet);
    EXPECT_EQ(posts.GetMinY(), -3);
    EXPECT_EQ(posts.GetMaxY(), 40);
}

TEST_F(StationWayKmDataTest, TripsWithoutPostsShowNone)
{
    for (const char* name : {"so_nopickets.r6f", "so_unknown.r6f", "so_o'brien.r6f"})
    {
        OpenStationTrip(name);
        EXPECT_EQ(VStationWayKmData(database, transaction, dataSet).GetCount(), 0u) << name;
    }
}

TEST_F(StationWayKmDataTest, AMissingDataSetIsRefused)
{
    EXPECT_THROW(VStationWayKmData(database, transaction, nullptr), std::runtime_error);
}

} // namespace
