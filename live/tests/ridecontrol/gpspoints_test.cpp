#include "live/ridecontrol/gpspoints.h"

#include <gtest/gtest.h>

namespace
{

const VGpsPoint POINT{55, 37, 150, true, true, true};

// One point per 10 m from..to, both included.
std::map<int, VGpsPoint> Batch(int from, int to)
{
    std::map<int, VGpsPoint> batch;
    for (int coord = from; coord <= to; coord += 10)
        batch[coord] = POINT;
    return batch;
}

} // namespace

TEST(GpsPointMapTest, AMergeKeepsOnlyTheWindowAroundTheCurrentCoordinate)
{
    const struct { const char* name; int from; int to; double current; int kept; int dropped; } cases[] = {
        {"growing kilometres", 0, 3000, 3000, 1000, 990},
        {"falling kilometres", 0, 3000, 0, 2000, 2010},
        {"negative coordinates", -3000, 0, -3000, -1000, -990},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VGpsPointMap points(2000);
        points.Merge(Batch(c.from, c.to), c.current);
        EXPECT_TRUE(points.Get(c.kept).hasLatitude);
        EXPECT_FALSE(points.Get(c.dropped).hasLatitude);
        EXPECT_EQ(points.GetSize(), 201u);
    }
}

TEST(GpsPointMapTest, AWholeDayStaysWithinTheWindow)
{
    VGpsPointMap points(20000);
    for (int km = 0; km < 1000; ++km)
        points.Merge(Batch(km * 1000, km * 1000 + 999), km * 1000 + 999);
    EXPECT_LE(points.GetSize(), 2001u);
    EXPECT_TRUE(points.Get(980000.5).hasLatitude);
    EXPECT_FALSE(points.Get(979990).hasLatitude);
}

TEST(GpsPointMapTest, ALaterEntryReplacesAnEarlierOneOfTheSameMetre)
{
    VGpsPointMap points(100);
    points.Merge({{50, POINT}}, 50);
    points.Merge({{50, VGpsPoint{1, 2, 3, true, false, false}}}, 50);
    const VGpsPoint point = points.Get(50.7);
    EXPECT_EQ(point.latitude, 1);
    EXPECT_FALSE(point.hasLongitude);
    EXPECT_EQ(points.GetSize(), 1u);
}
