#include "uilib/trees/stationtree.h"

#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/trees/treewindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring MANY_ROAD = L"Станционная дорога";
const std::wstring FEW_ROAD = L"Малая дорога";
const std::wstring QUOTE_ROAD = L"Дорога 'К'";
const std::wstring S01 = L"S01 - Станция 01";
const std::wstring QUOTED = L"S'Q - Станция с кавычкой";

// Road "Станционная дорога" with the 25 stations S01 to S25 ("Станция 01" ...), of which S01 has
// the parks "Парк 1" (ways 1 and 2) and "Парк пустой" (no ways) and S07 the park "Парк 7"; road
// "Малая дорога" with three stations without parks, whose codes run against their names; road
// "Дорога 'К'" with the station S'Q, whose park "Парк 'К'" has the way 7.
std::vector<std::string> StationStatements()
{
    std::vector<std::string> statements = {
        "INSERT INTO adm_road (id, code, name) VALUES (9200, 'SR', 'Станционная дорога')",
        "INSERT INTO adm_road (id, code, name) VALUES (9300, 'FR', 'Малая дорога')",
        "INSERT INTO adm_road (id, code, name) VALUES (9400, 'QR', 'Дорога ''К''')",
    };
    for (int i = 1; i <= 25; ++i)
    {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", i);
        statements.push_back("INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (" +
                             std::to_string(9200 + i) + ", 9200, 'S" + number + "', 'Станция " + number + "')");
    }
    for (int i = 1; i <= 3; ++i)
        statements.push_back("INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (" +
                             std::to_string(9300 + i) + ", 9300, 'F" + std::to_string(4 - i) + "', 'Малая " +
                             std::to_string(i) + "')");
    const std::vector<std::string> rest = {
        "INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (9310, 9400, 'S''Q', 'Станция с кавычкой')",
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9201, 9201, 'Парк 1', '1')",
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9202, 9201, 'Парк пустой', '2')",
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9207, 9207, 'Парк 7', '7')",
        "INSERT INTO stw_park (id, adm_station_id, name, code) VALUES (9310, 9310, 'Парк ''К''', 'К')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9201, 9201, '1')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9202, 9201, '2')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9207, 9207, '3')",
        "INSERT INTO stw_way (id, stw_park_id, code) VALUES (9310, 9310, '7')",
    };
    statements.insert(statements.end(), rest.begin(), rest.end());
    return statements;
}

class StationTreeTest : public VTreeDatabaseTest<StationStatements>
{
protected:
    void SetUp() override
    {
        VTreeWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tree = new VStationTree(frame, wxID_ANY);
        frame->Show();
        WaitForPainted(*tree);
    }

    wxTreeItemId Root() const { return tree->GetRootItem(); }

    wxTreeItemId Open(const std::vector<std::wstring>& texts)
    {
        wxTreeItemId item = Root();
        for (const std::wstring& text : texts)
        {
            tree->Expand(item);
            item = Child(*tree, item, text);
            if (!item.IsOk())
                break;
        }
        return item;
    }

    VStationTree* tree = nullptr;
    VMessageBoxRecorder boxes;
};

TEST_F(StationTreeTest, ProgressIsShownAtEveryTenthPercent)
{
    struct Case
    {
        std::wstring road;
        std::vector<int> percents;
    };
    // 25 rows: row i is 4 i %; 3 rows: 0, 33 and 66 %.
    const Case cases[] = {{MANY_ROAD, {0, 20, 40, 60, 80}}, {FEW_ROAD, {0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.road));
        VRecordedProgressBox progress;
        tree->LoadStations(database, true, progress.GetBox(), c.road);
        std::vector<VProgressCall> expected = {{"SetMessage", 0, 0, L"Загрузка станций..."}, {"SetRange", 0, 100, {}}};
        for (int percent : c.percents)
        {
            expected.push_back({"SetMessage", 0, 0, L"Загрузка станций: Выполнено " + std::to_wstring(percent) + L"%"});
            expected.push_back({"SetPosition", 0, percent, {}});
            expected.push_back({"Update", 0, 0, {}});
        }
        EXPECT_EQ(progress.GetProgress().CallsWithout("GetStopFlag"), expected);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StationTreeTest, LoadListsTheStationsOfTheRoadByName)
{
    struct Case
    {
        const char* title;
        std::wstring road;
        bool allStations;
        std::vector<std::wstring> stations;
    };
    std::vector<std::wstring> many;
    for (int i = 1; i <= 25; ++i)
    {
        wchar_t text[32];
        std::swprintf(text, 32, L"S%02d - Станция %02d", i, i);
        many.push_back(text);
    }
    const Case cases[] = {
        {"all stations", MANY_ROAD, true, many},
        {"stations with parks", MANY_ROAD, false, {S01, L"S07 - Станция 07"}},
        {"ordered by name, not code", FEW_ROAD, true, {L"F3 - Малая 1", L"F2 - Малая 2", L"F1 - Малая 3"}},
        {"quote in the road name", QUOTE_ROAD, true, {QUOTED}},
        {"road name is no SQL", L"x' or '1'='1", true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        tree->LoadStations(database, c.allStations, nullptr, c.road);
        EXPECT_EQ(Texts(*tree, Root()), c.stations);
        EXPECT_TRUE(tree->IsExpanded(Root()));
        for (const wxTreeItemId& station : Children(*tree, Root()))
            EXPECT_TRUE(tree->ItemHasChildren(station));
    }

    // Every road without the stations that have no park.
    tree->LoadStations(database, false, nullptr, ALL_ROADS);
    const auto all = Texts(*tree, Root());
    for (const std::wstring& text : {std::wstring(L"123 - Альфа"), S01, QUOTED})
        EXPECT_EQ(std::count(all.begin(), all.end(), text), 1) << testing::PrintToString(text);
    for (const std::wstring& text : {std::wstring(L"456 - Бета"), std::wstring(L"F1 - Малая 3")})
        EXPECT_EQ(std::count(all.begin(), all.end(), text), 0) << testing::PrintToString(text);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StationTreeTest, ExpandingAStationListsItsParksAndAParkItsWays)
{
    tree->LoadStations(database, true, nullptr, ALL_ROADS);
    struct Case
    {
        std::vector<std::wstring> path;
        std::vector<std::wstring> children;
    };
    const Case cases[] = {
        {{S01}, {L"Парк 1", L"Парк пустой"}},
        {{S01, L"Парк 1"}, {L"1", L"2"}},
        {{S01, L"Парк пустой"}, {}},
        {{L"S02 - Станция 02"}, {}},
        {{QUOTED}, {L"Парк 'К'"}},
        {{QUOTED, L"Парк 'К'"}, {L"7"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.path.back()));
        const wxTreeItemId item = Open(c.path);
        ASSERT_TRUE(item.IsOk());
        tree->Expand(item);
        EXPECT_EQ(Sorted(Texts(*tree, item)), c.children);
        // An item without children loses its expander.
        EXPECT_EQ(tree->ItemHasChildren(item), !c.children.empty());
        for (const wxTreeItemId& child : Children(*tree, item))
        {
            EXPECT_EQ(tree->GetItemImage(child), 1);
            EXPECT_EQ(tree->ItemHasChildren(child), c.path.size() == 1);
        }
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StationTreeTest, EverySelectionGivesOneEntryWithoutCodes)
{
    tree->LoadStations(database, true, nullptr, MANY_ROAD);
    EXPECT_EQ(tree->GetWaySelection().Count(), 0u);
    const std::vector<std::vector<std::wstring>> paths = {{S01, L"Парк 1", L"2"}, {S01, L"Парк 1"}, {S01}, {}};
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.size());
        const wxTreeItemId item = Open(path);
        tree->SelectItem(item);
        const VWaySelection selection = tree->GetWaySelection();
        EXPECT_EQ(selection.GetKind(), -1);
        ASSERT_EQ(selection.Count(), 1u);
        EXPECT_EQ(selection.At(0), VWaySectionEntry());
        EXPECT_EQ(selection.At(0).section.size, 20u);
    }
    // Selecting a station loads its parks, selecting a park its ways.
    tree->LoadStations(database, true, nullptr, MANY_ROAD);
    const wxTreeItemId station = Child(*tree, Root(), S01);
    tree->SelectItem(station);
    EXPECT_EQ(Texts(*tree, station), (std::vector<std::wstring>{L"Парк 1", L"Парк пустой"}));
    const wxTreeItemId park = Child(*tree, station, L"Парк 1");
    tree->SelectItem(park);
    EXPECT_EQ(Sorted(Texts(*tree, park)), (std::vector<std::wstring>{L"1", L"2"}));
}

TEST_F(StationTreeTest, PathSelectsTheSameItemInAFreshTreeAndAnUnknownOneTheRoot)
{
    tree->LoadStations(database, true, nullptr, ALL_ROADS);
    tree->SelectItem(Open({QUOTED, L"Парк 'К'", L"7"}));
    const std::wstring path = GetTreeItemPath(*tree);
    EXPECT_EQ(path, L"7;Парк 'К';" + QUOTED);

    frame->DestroyChildren();
    tree = new VStationTree(frame, wxID_ANY);
    frame->SendSizeEvent();
    tree->LoadStations(database, true, nullptr, ALL_ROADS);
    tree->SelectPath(path);
    EXPECT_EQ(GetTreeItemDepth(*tree, tree->GetSelection()), 3);
    EXPECT_EQ(GetTreeItemPath(*tree), path);
    EXPECT_TRUE(tree->IsVisible(tree->GetSelection()));

    const std::vector<std::wstring> unknown = {L"8;Парк 'К';" + QUOTED, L"Нет - Станции", L"7;Парк К;" + QUOTED, L""};
    for (const std::wstring& text : unknown)
    {
        SCOPED_TRACE(testing::PrintToString(text));
        tree->SelectItem(Child(*tree, Root(), L"F1 - Малая 3"));
        tree->SelectPath(text);
        EXPECT_EQ(tree->GetSelection(), Root());
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(StationTreeTest, WithoutAConnectionNothingChangesAndALostOneIsShownAsAnError)
{
    VAprinfoTestDatabaseCopy own;
    own.Run(StationStatements());
    std::shared_ptr<VIBDatabase> connection = own.Connect();
    tree->LoadStations(connection, true, nullptr, FEW_ROAD);
    const auto before = Texts(*tree, Root());
    ASSERT_EQ(before.size(), 3u);
    tree->LoadStations(std::make_shared<VIBDatabase>(), true, nullptr, MANY_ROAD);
    EXPECT_EQ(Texts(*tree, Root()), before);

    connection->Disconnect();
    const wxTreeItemId station = Child(*tree, Root(), L"F2 - Малая 2");
    const std::size_t logged = VLog::Instance().GetRecordCount();
    tree->Expand(station);
    const auto texts = LogTextsFrom(logged);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Загрузка прервана, список неполон: F2 - Малая 2"), 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Нет соединения с базой данных."), std::wstring::npos);
    EXPECT_FALSE(tree->IsFrozen());
    EXPECT_TRUE(Children(*tree, station).empty());
    // Still usable: the selection follows, each load failing alone.
    tree->SelectItem(station);
    EXPECT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(tree->GetWaySelection().Count(), 1u);
    EXPECT_FALSE(tree->IsFrozen());
}

TEST_F(StationTreeTest, ShowsTheOpenedLevels)
{
    frame->SetClientSize(300, 200);
    tree->LoadStations(database, true, nullptr, MANY_ROAD);
    const wxTreeItemId park = Open({S01, L"Парк 1"});
    tree->Expand(park);
    tree->Expand(Child(*tree, Child(*tree, Root(), S01), L"Парк пустой"));
    tree->SelectItem(park);
    tree->ScrollTo(Root());
    tree->SetFocus();
    WaitFor([this] { return wxWindow::FindFocus() == tree; }, "the tree to take the focus");
    EXPECT_TRUE(MatchesGolden(GrabPainted(*tree), UiGolden("stationtree.png"), TEXT_PICTURE));
}

} // namespace
