#include "live/ride/routefragment.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace
{

std::shared_ptr<VWayPoint> At(VWayCoord coord)
{
    auto point = std::make_shared<VWayPoint>();
    point->kind = WAY_POINT_USER;
    point->coord = coord;
    return point;
}

VLiveRouteFragment Fragment(VWayCoord start, VWayCoord end, std::int32_t direction = 0)
{
    VLiveRouteFragment fragment(std::make_shared<VDirWay>(), At(start), At(end));
    fragment.direction = direction;
    return fragment;
}

} // namespace

TEST(RouteFragmentTest, ANewFragmentSharesItsPartsAndHasNoDatabase)
{
    auto way = std::make_shared<VDirWay>();
    auto start = At({1, 0});
    auto end = At({2, 0});
    const VLiveRouteFragment fragment(way, start, end);
    EXPECT_EQ(fragment.way, way);
    EXPECT_EQ(fragment.start, start);
    EXPECT_EQ(fragment.end, end);
    EXPECT_EQ(fragment.direction, 0);
    EXPECT_EQ(fragment.aprinfo, nullptr);
    EXPECT_TRUE(fragment.ids.adapterId.empty());
    EXPECT_TRUE(fragment.ids.secondText.empty());
    EXPECT_TRUE(fragment.ids.thirdText.empty());
    EXPECT_TRUE(fragment.database.name.empty());
    EXPECT_TRUE(fragment.database.server.empty());
    EXPECT_TRUE(fragment.database.databasePath.empty());
    EXPECT_TRUE(fragment.database.tripFolder.empty());
    EXPECT_EQ(fragment.database.backupPeriodDays, INT_MAX);
    EXPECT_EQ(fragment.database.checkPeriodDays, INT_MAX);
}

TEST(RouteFragmentTest, TheDirectionIsTheStoredOneOrThePointsOrder)
{
    const struct { VWayCoord start; VWayCoord end; std::int32_t stored; std::int32_t direction; } cases[] = {
        {{10, 500}, {12, 100}, 0, 1},
        {{10, 500}, {10, 600}, 0, 1},
        {{12, 100}, {10, 500}, 0, -1},
        {{10, 600}, {10, 500}, 0, -1},
        {{10, 500}, {10, 500}, 0, 0},
        // Kilometres decide before metres.
        {{11, 10}, {10, 900}, 0, -1},
        {{10, 500}, {12, 100}, -1, -1},
        {{12, 100}, {10, 500}, 1, 1},
        {{12, 100}, {10, 500}, 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fragment(c.start, c.end, c.stored).GetDirection(), c.direction)
            << c.start.km << ":" << c.start.m << " " << c.end.km << ":" << c.end.m << " " << c.stored;
}

TEST(RouteFragmentTest, ContainsTheCoordinatesBetweenItsPointsInItsDirection)
{
    const VWayCoord probes[] = {{10, 499}, {10, 500}, {11, 0}, {12, 100}, {12, 101}, {9, 999}};
    const struct { const char* name; VWayCoord start; VWayCoord end; std::int32_t stored; std::vector<bool> contained; } cases[] = {
        {"forward by the points", {10, 500}, {12, 100}, 0, {false, true, true, true, false, false}},
        {"backward by the points", {12, 100}, {10, 500}, 0, {false, true, true, true, false, false}},
        {"stored backward", {12, 100}, {10, 500}, -1, {false, true, true, true, false, false}},
        {"stored forward", {10, 500}, {12, 100}, 1, {false, true, true, true, false, false}},
        // The end before the start when the fragment runs forward: nothing lies between.
        {"stored forward, end first", {12, 100}, {10, 500}, 1, {false, false, false, false, false, false}},
        // Backward with the start lower than the end: nothing either.
        {"stored backward, start first", {10, 500}, {12, 100}, -1, {false, false, false, false, false, false}},
        {"one place", {10, 500}, {10, 500}, 0, {false, true, false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        const VLiveRouteFragment fragment = Fragment(c.start, c.end, c.stored);
        for (std::size_t i = 0; i < std::size(probes); ++i)
            EXPECT_EQ(fragment.Contains(probes[i]), c.contained[i]) << c.name << " " << probes[i].km << ":" << probes[i].m;
    }
}

TEST(RouteFragmentTest, AFragmentWithoutAPointContainsNothingAndHasNoDirection)
{
    VLiveRouteFragment noEnd(std::make_shared<VDirWay>(), At({1, 0}), nullptr);
    EXPECT_FALSE(noEnd.Contains({1, 0}));
    EXPECT_EQ(noEnd.GetDirection(), 0);
    VLiveRouteFragment noStart(std::make_shared<VDirWay>(), nullptr, At({1, 0}));
    noStart.direction = 1;
    EXPECT_FALSE(noStart.Contains({1, 0}));
    EXPECT_EQ(noStart.GetDirection(), 1);
}

// The route grows by moving its fragments: every pointer and text goes along.
TEST(RouteFragmentTest, AGrowingRouteKeepsEveryFragmentWhole)
{
    std::vector<VLiveRouteFragment> route;
    for (int i = 0; i < 20; ++i)
    {
        VLiveRouteFragment fragment = Fragment({i, 0}, {i + 1, 0});
        fragment.ids.secondText = L"рег" + std::to_wstring(i);
        fragment.database.name = L"база " + std::to_wstring(i);
        route.push_back(std::move(fragment));
    }
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_NE(route[i].start, nullptr);
        EXPECT_EQ(route[i].start->coord.km, i);
        EXPECT_EQ(route[i].ids.secondText, L"рег" + std::to_wstring(i));
        EXPECT_EQ(route[i].database.name, L"база " + std::to_wstring(i));
    }
}
