/*
 * Checks the node trees that MakeRouteSourceNodes builds from a way list and MakeRouteNodes from a
 * route, without opening a window. The fixture loads the ways from the test database for each of
 * its tests, and Outline turns nodes into indented text, so that labels, order, depth and markers
 * are compared in one string. The rounding test fills a way by hand instead, because it needs
 * chosen metres.
 */
#include "live/livestartride/routetree.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The node and its descendants, one line each, indented by depth; "*" marks a node with a point,
// "+" one with a way alone.
void Outline(const VRouteTreeNode& node, int depth, std::wstring& text)
{
    // The point is tested before the way because the node of a way's end carries both and must
    // come out as "*". A group such as "Стрелки" has neither and gets no marker.
    text += std::wstring(2 * depth, L' ') + (node.point ? L"* " : node.way ? L"+ " : L"") + node.label + L"\n";
    for (const VRouteTreeNode& child : node.children)
        Outline(child, depth + 1, text);
}

std::wstring Outline(const std::vector<VRouteTreeNode>& nodes, const std::wstring& prefix)
{
    // Only the top nodes are filtered, and rfind at position 0 means "starts with", so an empty
    // prefix takes every node. The space that ends "90001-2 " keeps out a way number that merely
    // begins with 2, while both sections of the way 90001-2 pass.
    std::wstring text;
    for (const VRouteTreeNode& node : nodes)
        if (node.label.rfind(prefix, 0) == 0)
            Outline(node, 0, text);
    return text;
}

class RouteTreeTest : public ::testing::Test
{
protected:
    RouteTreeTest()
    {
        const auto database = VAprinfoTestDatabase::Get().Connect();
        // A constructor cannot hold ASSERT_TRUE, which returns, so a failed load is only recorded
        // and the test body still runs. The boxes are a member and already exist here, which lets
        // their texts explain the failure.
        EXPECT_TRUE(LoadObjects(*database, ways, true, FixtureRideDate(), nullptr)) << boxes.Texts();
    }

    VMessageBoxRecorder boxes;
    VDirWayList ways;
};

} // namespace

TEST_F(RouteTreeTest, TheSourceTreeOfTheFixtureWays)
{
    const std::vector<VRouteTreeNode> nodes = MakeRouteSourceNodes(ways);
    // Two spaces a level: the ends of the way stand at depth 1, the switches at depth 2 and the
    // points of a station at depth 3, six spaces in.
    EXPECT_EQ(Outline(nodes, L"90001-1 "), L"+ 90001-1 (Тестовое направление) 10 км 1 м - 15 км 500 м\n"
                                          L"  * Пользовательская точка\n"
                                          L"  * Начало участка: 10 км 1 м\n"
                                          L"  Стрелки\n"
                                          L"    * 13 км 101 м: 1 (Л/прш)\n"
                                          L"    * 13 км 301 м: 3 (П/прш)\n"
                                          L"    * 13 км 601 м: 5 (Л/пш)\n"
                                          L"    * 14 км 601 м: 7 (П/прш)\n"
                                          L"    * 14 км 801 м: 9 (/прш)\n"
                                          L"    * 15 км 101 м: 11 (/прш)\n"
                                          L"  Станции\n"
                                          L"    Альфа (123)\n"
                                          L"      * 11 км 201 м: Альфа (123) - начало\n"
                                          L"      * 11 км 501 м: Альфа (123) - ось\n"
                                          L"      * 11 км 801 м: Альфа (123) - конец\n"
                                          L"    Бета (456)\n"
                                          L"      * 13 км 101 м: Бета (456) - начало\n"
                                          L"      * 13 км 251 м: Бета (456) - ось\n"
                                          L"      * 13 км 401 м: Бета (456) - конец\n"
                                          L"    Гамма (78А)\n"
                                          L"      * 13 км 401 м: Гамма (78А) - начало\n"
                                          L"      * 13 км 551 м: Гамма (78А) - ось\n"
                                          L"      * 13 км 701 м: Гамма (78А) - конец\n"
                                          L"  * Конец участка: 15 км 500 м\n");
    // Without switches and stations the groups are left out.
    EXPECT_EQ(Outline(nodes, L"90001-2 "), L"+ 90001-2 (Тестовое направление) 20 км 0 м - 22 км 0 м\n"
                                          L"  * Пользовательская точка\n"
                                          L"  * Начало участка: 20 км 0 м\n"
                                          L"  * Конец участка: 22 км 0 м\n"
                                          L"+ 90001-2 (Тестовое направление) 30 км 0 м - 32 км 0 м\n"
                                          L"  * Пользовательская точка\n"
                                          L"  * Начало участка: 30 км 0 м\n"
                                          L"  * Конец участка: 32 км 0 м\n");
}

TEST_F(RouteTreeTest, PointNodesShareTheWayListsObjects)
{
    const std::vector<VRouteTreeNode> nodes = MakeRouteSourceNodes(ways);
    // Ends the test on unequal sizes, as the loop uses one index for both lists.
    ASSERT_EQ(nodes.size(), ways.size());
    for (std::size_t i = 0; i < ways.size(); ++i)
    {
        // These compare shared pointers, so an equal copy would fail: the tree has to refer to the
        // very objects of the list.
        EXPECT_EQ(nodes[i].way, ways[i].way);
        EXPECT_EQ(nodes[i].children.front().point, ways[i].freePoint);
        EXPECT_EQ(nodes[i].children.back().point, ways[i].wayEnd);
        EXPECT_EQ(nodes[i].children.back().way, ways[i].way);
    }
}

TEST_F(RouteTreeTest, WithoutRoutesThereIsNoSourceTree)
{
    VDirWayList bare;
    const auto database = VAprinfoTestDatabase::Get().Connect();
    // The false is what differs from the load in the fixture, and with it the list yields no nodes
    // at all.
    ASSERT_TRUE(LoadObjects(*database, bare, false, FixtureRideDate(), nullptr));
    EXPECT_TRUE(MakeRouteSourceNodes(bare).empty());
}

TEST_F(RouteTreeTest, TheRouteTreeNamesEachSectionAndItsEnds)
{
    const VDirWayEntry* entry = nullptr;
    for (const VDirWayEntry& candidate : ways)
        if (candidate.way->directionCode == L"90001" && candidate.way->wayNumber == L"1")
            entry = &candidate;
    ASSERT_NE(entry, nullptr);
    VLiveRoute route;
    ActivateRouteWay(route, entry->way);
    // The way activated first makes a closed section from its start to its end. The switch then
    // opens a second section, which has a start but no end yet, hence "точка не указана" in its
    // last line.
    ActivateRoutePoint(route, entry->way, entry->switches[0], [] { return true; });
    EXPECT_EQ(Outline(MakeRouteNodes(route), L""), L"90001-1 (Тестовое направление)\n"
                                                   L"  10 км 1 м: начало пути\n"
                                                   L"  15 км 500 м: конец пути\n"
                                                   L"90001-1 (Тестовое направление)\n"
                                                   L"  13 км 101 м: 1 (Л/прш)\n"
                                                   L"  точка не указана\n");
}

// Rounding halves to even would turn 12.5 into 12 and 0.5 into 0, so these two cases tell the
// rules apart; 12.4 shows that fractions are not simply rounded up.
TEST(RouteSourceNodesTest, TheWaysEndsShowTheirMetresRoundedHalvesAwayFromZero)
{
    struct VCase
    {
        float metres;
        const wchar_t* label;
    };
    for (const VCase& c : std::vector<VCase>{{12.5f, L"Начало участка: 10 км 13 м"},
                                             {12.4f, L"Начало участка: 10 км 12 м"},
                                             {0.5f, L"Начало участка: 10 км 1 м"}})
    {
        VDirWayList ways(1);
        VDirWayEntry& entry = ways.front();
        entry.way = std::make_shared<VDirWay>();
        entry.way->section.start = {10, c.metres};
        entry.way->section.end = {11, 0};
        entry.freePoint = std::make_shared<VWayPoint>();
        entry.wayStart = std::make_shared<VWayPoint>();
        entry.wayStart->kind = WAY_POINT_WAY_START;
        entry.wayStart->coord = entry.way->section.start;
        entry.wayEnd = std::make_shared<VWayPoint>();
        entry.wayEnd->kind = WAY_POINT_WAY_END;
        entry.wayEnd->coord = entry.way->section.end;
        const std::vector<VRouteTreeNode> nodes = MakeRouteSourceNodes(ways);
        ASSERT_EQ(nodes.size(), 1u);
        // With no switches and no stations there are three children: the free point, the start at
        // index 1 and the end.
        ASSERT_EQ(nodes[0].children.size(), 3u);
        EXPECT_EQ(nodes[0].children[1].label, c.label) << c.metres;
    }
}
