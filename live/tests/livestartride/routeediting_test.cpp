/*
 * Tests the editing of a route, a list of sections that run between two points of a way.
 * Activating a point opens a section or closes the open one, activating a way adds it whole, and
 * other calls remove or reverse sections at the ends of the list. The fixture supplies ways,
 * points and an editor callback that takes the place of the free point's dialog. Ways and points
 * are shared pointers, so most checks on them compare identity, and a change to a point shows in
 * the sections that use it.
 */
#include "live/livestartride/routeediting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::shared_ptr<VDirWay> Way(const std::wstring& direction, const std::wstring& number, const VWayCoord& start,
                             const VWayCoord& end)
{
    auto way = std::make_shared<VDirWay>();
    way->directionCode = direction;
    way->wayNumber = number;
    way->section.start = start;
    way->section.end = end;
    return way;
}

// Sets just the kind and the coordinate; the binding and the texts stay as the constructor leaves
// them.
std::shared_ptr<VWayPoint> Point(std::int32_t kind, const VWayCoord& coord)
{
    auto point = std::make_shared<VWayPoint>();
    point->kind = kind;
    point->coord = coord;
    return point;
}

const std::wstring OTHER_WAY = L"Точки начала и конца участка маршрута должны лежать на одном пути";
const std::wstring FREE_OUTSIDE = L"Пользовательская точка должна лежать внутри участка";
const std::wstring WAY_ON_OPEN = L"Не возможно добавить полный путь к незакрытому участку";

// Two ways and their points; the free point's editor types the coordinate set in `typed`.
class VRouteEditingTest : public ::testing::Test
{
protected:
    // The callback writes the typed coordinate into freePoint and returns true. With nothing typed
    // it leaves the point alone and returns false, like a cancelled dialog. Both outcomes are
    // counted in edits.
    VFreePointEditor Editor()
    {
        return [this] {
            ++edits;
            if (typed)
                freePoint->coord = *typed;
            return typed.has_value();
        };
    }

    // A section from the way's switch to the point, built by two activations.
    void Close(const std::shared_ptr<VWayPoint>& point)
    {
        // Needs a route whose last section is closed, or the first activation would close that one
        // instead of opening a new one. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(ActivateRoutePoint(route, way, switchPoint, Editor()).changed);
        ASSERT_TRUE(ActivateRoutePoint(route, way, point, Editor()).changed);
    }

    std::shared_ptr<VDirWay> way = Way(L"90001", L"1", {10, 1}, {15, 500});
    // The same way codes in a second stretch, and another way.
    std::shared_ptr<VDirWay> stretch = Way(L"90001", L"1", {20, 0}, {22, 0});
    std::shared_ptr<VDirWay> other = Way(L"90001", L"2", {10, 0}, {12, 0});
    std::shared_ptr<VWayPoint> freePoint = Point(WAY_POINT_USER, {0, 0});
    // Lies beyond the station at 11 km 501 m, so a section from the switch to the station runs
    // against the kilometres.
    std::shared_ptr<VWayPoint> switchPoint = Point(WAY_POINT_SWITCH, {13, 101});
    std::shared_ptr<VWayPoint> station = Point(WAY_POINT_OBJECT_AXIS, {11, 501});
    std::optional<VWayCoord> typed;
    int edits = 0;
    VLiveRoute route;
};

} // namespace

TEST_F(VRouteEditingTest, APointStartsAnOpenSectionAndAPointOfTheSameWayClosesIt)
{
    const VRouteEdit started = ActivateRoutePoint(route, way, switchPoint, Editor());
    EXPECT_TRUE(started.changed);
    EXPECT_EQ(started.refusal, L"");
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0].way, way);
    EXPECT_EQ(route[0].start, switchPoint);
    // An open section has no null end: it holds a placeholder point of kind WAY_POINT_NONE at 0.0.
    EXPECT_EQ(route[0].end->kind, WAY_POINT_NONE);
    EXPECT_EQ(route[0].end->coord, (VWayCoord{0, 0}));
    EXPECT_EQ(route[0].end->binding, WAY_POINT_BINDING_SECTION_START);
    EXPECT_TRUE(HasOpenLastSection(route));

    // Closing by a point before the start runs against the kilometres.
    EXPECT_TRUE(ActivateRoutePoint(route, stretch, station, Editor()).changed);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0].end, station);
    EXPECT_EQ(route[0].way, way);
    EXPECT_FALSE(HasOpenLastSection(route));
    // The start 13.101 is greater than the end 11.501, which gives -1.
    EXPECT_EQ(route[0].GetDirection(), -1);
    // Neither point is a free one, so the editor must not have been called.
    EXPECT_EQ(edits, 0);
}

// A refusal carries its text, reports no change and leaves an open section open.
TEST_F(VRouteEditingTest, ActivationsThatAreRefused)
{
    struct VCase
    {
        const char* name;
        bool openSection;                // on `way`
        std::shared_ptr<VDirWay> nodeWay; // null for a way node of `other`
        std::shared_ptr<VWayPoint> point;
        std::optional<VWayCoord> typed;
        std::wstring refusal;
        int edits;
    };
    // The way is 10.1 - 15.500, so 10.0 and 15.501 miss it by one metre. In the second case the
    // editor has run once before the foreign way is refused; for the station in the first case it
    // does not run.
    const std::vector<VCase> cases = {
        {"a point of another way", true, other, station, std::nullopt, OTHER_WAY, 0},
        {"a free point of another way, edited first", true, other, freePoint, VWayCoord{11, 0}, OTHER_WAY, 1},
        {"a free point before its way", false, way, freePoint, VWayCoord{10, 0}, FREE_OUTSIDE, 1},
        {"a free point beyond its way", false, way, freePoint, VWayCoord{15, 501}, FREE_OUTSIDE, 1},
        {"a whole way on an open section", true, nullptr, nullptr, std::nullopt, WAY_ON_OPEN, 0},
    };
    for (const VCase& c : cases)
    {
        // All cases share one fixture, so the route, the counter and the typed coordinate are set
        // anew for each.
        route.clear();
        edits = 0;
        typed = c.typed;
        if (c.openSection)
            ActivateRoutePoint(route, way, switchPoint, Editor());
        const std::size_t before = route.size();
        // A null nodeWay selects the other call, which activates a whole way.
        const VRouteEdit edit =
            c.nodeWay ? ActivateRoutePoint(route, c.nodeWay, c.point, Editor()) : ActivateRouteWay(route, other);
        EXPECT_FALSE(edit.changed) << c.name;
        EXPECT_EQ(edit.refusal, c.refusal) << c.name;
        EXPECT_EQ(edits, c.edits) << c.name;
        EXPECT_EQ(route.size(), before) << c.name;
        if (c.openSection)
        {
            EXPECT_TRUE(HasOpenLastSection(route)) << c.name;
        }
    }
}

// Both limits belong to the way: 10.1 and 15.500 are accepted just like a coordinate between them.
TEST_F(VRouteEditingTest, AFreePointWithinItsWayIncludingItsEndsStartsASection)
{
    for (const VWayCoord& coord : {VWayCoord{10, 1}, VWayCoord{12, 700}, VWayCoord{15, 500}})
    {
        // Without clearing, the second coordinate would close the section begun by the first.
        route.clear();
        typed = coord;
        EXPECT_TRUE(ActivateRoutePoint(route, way, freePoint, Editor()).changed);
        ASSERT_EQ(route.size(), 1u);
        EXPECT_EQ(route[0].start, freePoint);
        EXPECT_EQ(freePoint->coord, coord);
    }
}

// Cancelling is tried twice, for the start of a section and for its end. It differs from a refusal
// by its empty text.
TEST_F(VRouteEditingTest, ACancelledFreePointDialogChangesNothing)
{
    EXPECT_FALSE(ActivateRoutePoint(route, way, freePoint, Editor()).changed);
    EXPECT_TRUE(route.empty());
    ActivateRoutePoint(route, way, switchPoint, Editor());
    const VRouteEdit edit = ActivateRoutePoint(route, way, freePoint, Editor());
    EXPECT_FALSE(edit.changed);
    EXPECT_EQ(edit.refusal, L"");
    EXPECT_TRUE(HasOpenLastSection(route));
    EXPECT_EQ(edits, 2);
}

// The points are made from the ends of the way's section, 10.1 and 15.500. The section is closed
// at once, so another whole way can follow.
TEST_F(VRouteEditingTest, AWholeWayRunsFromNewPointsAtItsEnds)
{
    const VRouteEdit edit = ActivateRouteWay(route, way);
    EXPECT_TRUE(edit.changed);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0].start->kind, WAY_POINT_WAY_START);
    EXPECT_EQ(route[0].start->coord, (VWayCoord{10, 1}));
    EXPECT_EQ(route[0].end->kind, WAY_POINT_WAY_END);
    EXPECT_EQ(route[0].end->coord, (VWayCoord{15, 500}));
    EXPECT_TRUE(ActivateRouteWay(route, other).changed);
    EXPECT_EQ(route.size(), 2u);
}

// The first section ends at the free point at 12.0. Using that point again as the start of the
// second section moves it to 14.250, and the end of the first section moves with it, because both
// hold the same object.
TEST_F(VRouteEditingTest, TwoSectionsOfOneWayShareItsFreePoint)
{
    typed = VWayCoord{12, 0};
    Close(freePoint);
    typed = VWayCoord{14, 250};
    ASSERT_TRUE(ActivateRoutePoint(route, way, freePoint, Editor()).changed);
    ASSERT_TRUE(ActivateRoutePoint(route, way, station, Editor()).changed);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0].end, route[1].start);
    EXPECT_EQ(route[0].end->coord, (VWayCoord{14, 250}));
}

// The first removal takes just the end from a closed last section, so the count stays 2. The next
// one drops the open section. On an empty route the call does nothing.
TEST_F(VRouteEditingTest, RemovingFromTheEndOpensThenDrops)
{
    Close(station);
    ActivateRouteWay(route, other);
    ASSERT_EQ(route.size(), 2u);

    RemoveLastSection(route);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_TRUE(HasOpenLastSection(route));
    EXPECT_EQ(route[1].start->kind, WAY_POINT_WAY_START);
    RemoveLastSection(route);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0].end, station);
    RemoveLastSection(route);
    RemoveLastSection(route);
    EXPECT_TRUE(route.empty());
    RemoveLastSection(route);
    EXPECT_TRUE(route.empty());
}

// From the start a closed section goes in one step, unlike at the end of the route. The last of
// the three calls below meets an empty route.
TEST_F(VRouteEditingTest, RemovingFromTheStartKeepsTheOrder)
{
    Close(station);
    ActivateRouteWay(route, other);
    ActivateRouteWay(route, stretch);
    RemoveFirstSection(route);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0].way, other);
    EXPECT_EQ(route[1].way, stretch);
    RemoveFirstSection(route);
    RemoveFirstSection(route);
    RemoveFirstSection(route);
    EXPECT_TRUE(route.empty());
}

// An empty route stays empty. With two sections only the last one has its points exchanged; the
// whole way before it keeps its start.
TEST_F(VRouteEditingTest, ReversingSwapsTheEndsOfTheLastSection)
{
    ReverseLastSection(route);
    EXPECT_TRUE(route.empty());
    ActivateRouteWay(route, other);
    Close(station);
    ReverseLastSection(route);
    EXPECT_EQ(route[1].start, station);
    EXPECT_EQ(route[1].end, switchPoint);
    EXPECT_EQ(route[0].start->kind, WAY_POINT_WAY_START);
}
