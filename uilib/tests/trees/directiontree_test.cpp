/*
 * Drives the direction tree against a test database, from the first load to real mouse and
 * keyboard input. The data comes level by level: a load reads the directions, expanding or
 * selecting a direction reads its way sections, and expanding a way section reads its distance
 * sections. The tests therefore walk down from the root, expanding on the way, and find items by
 * their exact text. A recorder of message boxes lets them check that no error was shown, or which
 * one. Most tests begin with Load(), as the tree starts with its fixed items alone.
 */
#include "uilib/trees/directiontree.h"

#include "baselib/tests/fixtures/scopedlocale.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/trees/treewindow.h"
#include "uilib/tests/fixtures/waysectionentry.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::wstring MAIN = L"Главные пути";
const std::wstring STATION = L"Станционные пути";
const std::wstring T100 = L"T100 - Главное Т";
// Way section texts end in a blank, distance section texts do not. Look-ups, saved paths and
// expected lists all depend on it.
const std::wstring WAY_1 = L"1 - 10 км 0 м : 15 км 0 м ";
// The same way in two stretches: the code 2 alone does not name an item, the range is needed too.
const std::wstring WAY_2A = L"2 - 20 км 0 м : 22 км 0 м ";
const std::wstring WAY_2B = L"2 - 30 км 0 м : 32 км 0 м ";
const std::wstring WAY_3 = L"3 - 40 км 0 м : 41 км 0 м ";
// Covers the first part of way 1 and ends at 12 km 500 m, inside the way's range up to 15 km.
const std::wstring D1_OF_WAY_1 = L"Дистанция пути-D1 (Первая Т) - 10 км 0 м : 12 км 500 м";

// Keeps the order of the selection, so comparing the result checks the order of the entries as
// well.
std::vector<VWaySectionEntry> Entries(const VWaySelection& selection)
{
    std::vector<VWaySectionEntry> entries;
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
        entries.push_back(selection.At(i));
    return entries;
}

class DirectionTreeTest : public VTreeDatabaseTest<TreeNetworkStatements>
{
protected:
    void SetUp() override
    {
        VTreeWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends just that function, not this one.
        // Without this check the tree would be built on a frame that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Nothing is loaded here, because the first test needs the tree as it is before any load.
        // The frame owns the tree.
        tree = new VDirectionTree(frame, wxID_ANY);
        frame->Show();
        WaitForPainted(*tree);
    }

    // May be called again on the same tree; the new directions then take the place of the old
    // ones.
    void Load(const std::wstring& road = TEST_ROAD, bool allDirections = true, VProgressBox* progress = nullptr)
    {
        tree->LoadDirections(database, allDirections, progress, road);
    }

    // Relies on the fixed order of the groups, main ways first and station ways second. If a group
    // were missing, at() would throw instead of reading past the end.
    wxTreeItemId Main() const { return Children(*tree, tree->GetRootItem()).at(0); }
    wxTreeItemId Station() const { return Children(*tree, tree->GetRootItem()).at(1); }

    // The item at the end of a chain of texts from the root, expanding each on the way as a user
    // does.
    wxTreeItemId Open(const std::vector<std::wstring>& texts)
    {
        // An empty chain gives the root itself.
        wxTreeItemId item = tree->GetRootItem();
        for (const std::wstring& text : texts)
        {
            // Before the look-up, because the children of a direction or a way section do not
            // exist until it is opened. The last item of the chain is not expanded; a test that
            // wants its children does that itself.
            tree->Expand(item);
            item = Child(*tree, item, text);
            // The invalid item goes back to the caller, so a text missing at any level shows as an
            // item that is not OK.
            if (!item.IsOk())
                break;
        }
        return item;
    }

    VDirectionTree* tree = nullptr;
    // A member, so it exists before SetUp runs and until after TearDown.
    VMessageBoxRecorder boxes;
};

TEST_F(DirectionTreeTest, BeforeTheFirstLoadOnlyTheFixedItemsAreThereAndSelectNothing)
{
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), L"Все пути");
    EXPECT_EQ(Texts(*tree, tree->GetRootItem()), (std::vector<std::wstring>{MAIN, STATION}));
    EXPECT_TRUE(tree->HasFlag(wxTR_HAS_BUTTONS) && tree->HasFlag(wxTR_LINES_AT_ROOT));
    // A group item without data gives no selection, not the statements of an earlier one. (The
    // root is selected from the start without an event.)
    tree->SelectItem(Station());
    tree->SelectItem(tree->GetRootItem());
    EXPECT_EQ(tree->GetSelectionText(), L"Вся БД");
    // The root has just set a text, so the empty results below show that selecting a group without
    // data clears the old values and does not keep them.
    tree->SelectItem(Main());
    tree->Expand(Main());
    EXPECT_TRUE(Children(*tree, Main()).empty());
    EXPECT_EQ(tree->GetWaysQuery(), L"");
    EXPECT_EQ(tree->GetTripFilesQuery(), L"");
    EXPECT_EQ(tree->GetSelectionText(), L"");
    EXPECT_EQ(tree->GetWaySelection().GetKind(), -1);
    EXPECT_EQ(tree->GetWaySelection().Count(), 0u);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectionTreeTest, LoadFillsBothGroupsWithTheDirectionsOfTheRoad)
{
    struct Case
    {
        const char* title;
        std::wstring road;
        bool allDirections;
        std::vector<std::wstring> main;
        std::vector<std::wstring> station;
    };
    // Expected with and without allDirections, whereas the main ways lose T200 when only
    // directions with trips are wanted.
    const std::vector<std::wstring> stations = {L"T300 - Станция Т", L"T400 - Тип три", L"T500 - Тип два"};
    // The last road name contains quotes and must be taken as a plain name that no road has.
    // Pasted into a statement as it stands, it would make the condition true for other roads and
    // fill the groups.
    const Case cases[] = {
        // Sorted: the quote before the digits.
        {"all directions", TEST_ROAD, true, {L"T'Q - Кавычка", T100, L"T200 - Без поездок"}, stations},
        {"directions with trips", TEST_ROAD, false, {L"T'Q - Кавычка", T100}, stations},
        {"another road", L"Тестовая железная дорога", true,
         {L"90001 - Тестовое направление", L"90070 - Каталог запросов"}, {}},
        {"no such road", L"Дорога' or '1'='1", true, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        Load(c.road, c.allDirections);
        // Sorted on purpose: the test does not fix the order in which the directions come from the
        // database.
        EXPECT_EQ(Sorted(Texts(*tree, Main())), c.main);
        EXPECT_EQ(Sorted(Texts(*tree, Station())), c.station);
        // The expander is there before any way section has been read; without it a user could not
        // open the direction to load them.
        for (const wxTreeItemId& direction : Children(*tree, Main()))
            EXPECT_TRUE(tree->ItemHasChildren(direction));
        // A load leaves the main ways selected and open, which is why the selection has the kind 0
        // straight away.
        EXPECT_EQ(tree->GetSelection(), Main());
        EXPECT_TRUE(tree->IsExpanded(Main()));
        EXPECT_EQ(tree->GetWaySelection().GetKind(), 0);
    }

    // Every road: the directions of the other roads too, each in its group.
    Load(ALL_ROADS);
    // Counted and not compared as a whole, since the other roads bring directions of their own.
    // The count of 1 also rules out a direction listed twice.
    const auto main = Texts(*tree, Main());
    for (const std::wstring& text : {T100, std::wstring(L"90001 - Тестовое направление")})
        EXPECT_EQ(std::count(main.begin(), main.end(), text), 1);
    // A station direction must not turn up among the main ways as well.
    EXPECT_EQ(std::count(main.begin(), main.end(), stations[0]), 0);
    const auto station = Texts(*tree, Station());
    EXPECT_EQ(std::count(station.begin(), station.end(), stations[1]), 1);
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectionTreeTest, LoadReportsEachDirectionInTheProgressBox)
{
    VRecordedProgressBox progress;
    Load(TEST_ROAD, true, progress.GetBox());
    // The expected messages follow the order of the items in the tree, so the test does not depend
    // on how the database sorts them.
    std::vector<std::wstring> expected = {L"Загрузка главных путей..."};
    const auto main = Texts(*tree, Main());
    // For a main direction the message ends in the code, the part of the item text before " - ". A
    // station direction below is named the other way round, name first and code in brackets.
    for (std::size_t i = 0; i < main.size(); ++i)
        expected.push_back(L"Загрузка главных путей :: запись " + std::to_wstring(i + 1) + L" из 3 :: " +
                           main[i].substr(0, main[i].find(L" - ")));
    expected.push_back(L"Загрузка станционных путей...");
    const std::vector<std::pair<std::wstring, std::wstring>> names = {
        {L"T300", L"Станция Т"}, {L"T400", L"Тип три"}, {L"T500", L"Тип два"}};
    // The record number comes from the length of the list. Before the first station message it
    // holds two headings and three main directions, 5 in all, so 5 - 4 gives record 1, then 2 and
    // 3. This holds as long as the road has three main directions.
    for (const wxTreeItemId& item : Children(*tree, Station()))
    {
        const std::wstring text = tree->GetItemText(item).ToStdWstring();
        for (const auto& [code, name] : names)
            if (text == code + L" - " + name)
                expected.push_back(L"Загрузка станционных путей :: запись " + std::to_wstring(expected.size() - 4) +
                                   L" из 3 :: " + name + L" (" + code + L")");
    }
    EXPECT_EQ(progress.GetProgress().Messages(0), expected);
    const auto calls = progress.GetProgress().CallsWithout("SetMessage");
    // The same five calls for each group: back to 0, the range of 3 directions, then the positions
    // 0, 1 and 2. The position is the number of directions done before the current one, so it
    // stops at 2.
    const std::vector<VProgressCall> bars = {
        {"SetPosition", 0, 0, {}}, {"SetRange", 0, 3, {}},    {"SetPosition", 0, 0, {}}, {"SetPosition", 0, 1, {}},
        {"SetPosition", 0, 2, {}}, {"SetPosition", 0, 0, {}}, {"SetRange", 0, 3, {}},    {"SetPosition", 0, 0, {}},
        {"SetPosition", 0, 1, {}}, {"SetPosition", 0, 2, {}}};
    EXPECT_EQ(calls, bars);
}

TEST_F(DirectionTreeTest, ExpandingADirectionListsItsWaySectionsOfEachStretch)
{
    struct Case
    {
        std::wstring road;
        std::vector<std::wstring> ways;
    };
    // Every road reads the stretches without their road, so way 3 (no distance) shows too.
    const Case cases[] = {{TEST_ROAD, {WAY_1, WAY_2A, WAY_2B}}, {ALL_ROADS, {WAY_1, WAY_2A, WAY_2B, WAY_3}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.road);
        Load(c.road);
        const wxTreeItemId direction = Open({MAIN, T100});
        tree->Expand(direction);
        EXPECT_EQ(Texts(*tree, direction), c.ways);
        for (const wxTreeItemId& way : Children(*tree, direction))
        {
            // A way section offers to open before its distance sections are read; whether there
            // are any shows on expanding.
            EXPECT_TRUE(tree->ItemHasChildren(way));
            // The same picture in both states, so the icon does not change when the way section is
            // selected.
            EXPECT_EQ(tree->GetItemImage(way), 1);
            EXPECT_EQ(tree->GetItemImage(way, wxTreeItemIcon_Selected), 1);
        }
        // The code with a quote goes in bound.
        const wxTreeItemId quoted = Open({MAIN, L"T'Q - Кавычка"});
        tree->Expand(quoted);
        EXPECT_EQ(Texts(*tree, quoted), (std::vector<std::wstring>{L"1 - 3 км 0 м : 4 км 0 м "}));
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectionTreeTest, ExpandingAWaySectionListsTheDistanceSectionsInsideItsRangeAndPeriod)
{
    struct Case
    {
        std::wstring road;
        std::wstring way;
        std::vector<std::wstring> sections;
    };
    // The two sections meet at 12 km 500 m and together cover the way from 10 km to 15 km.
    const std::vector<std::wstring> wayOne = {D1_OF_WAY_1,
                                              L"Дистанция инфраструктуры-D2 (Вторая Т) - 12 км 500 м : 15 км 0 м"};
    // Of way 2 the section of a period inside the current one, not the one across the range
    // nor the one of a period that began earlier.
    const std::vector<std::wstring> wayTwo = {L"Дистанция пути-D1 (Первая Т) - 20 км 0 м : 22 км 0 м",
                                              L"Дистанция инфраструктуры-D2 (Вторая Т) - 20 км 500 м : 21 км 500 м"};
    // Ways 1 and 2 must list the same sections whether one road or all roads are loaded. Way 3
    // appears with all roads only and has nothing below it.
    const Case cases[] = {
        {TEST_ROAD, WAY_1, wayOne},
        {TEST_ROAD, WAY_2A, wayTwo},
        {TEST_ROAD, WAY_2B, {L"Дистанция инфраструктуры-D2 (Вторая Т) - 30 км 0 м : 32 км 0 м"}},
        {ALL_ROADS, WAY_1, wayOne},
        {ALL_ROADS, WAY_2A, wayTwo},
        {ALL_ROADS, WAY_3, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.road + L" " + c.way));
        Load(c.road);
        const wxTreeItemId way = Open({MAIN, T100, c.way});
        tree->Expand(way);
        // Not sorted here, so the order counts: by start, as with 20 km 0 m before 20 km 500 m.
        EXPECT_EQ(Texts(*tree, way), c.sections);
        // A way section without distance sections loses its expander.
        EXPECT_EQ(tree->ItemHasChildren(way), !c.sections.empty());
        // Distance sections are the lowest level, so they have no expander.
        for (const wxTreeItemId& section : Children(*tree, way))
            EXPECT_FALSE(tree->ItemHasChildren(section));
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectionTreeTest, SelectedItemGivesItsWaySelectionStatementsAndText)
{
    // All roads, so that way 3 is among the entries expected for direction T100.
    Load(ALL_ROADS);
    struct Case
    {
        const char* title;
        std::vector<std::wstring> path;
        VSelectionStatements statements;
        std::wstring text;
        std::int32_t kind;
        std::vector<VWaySectionEntry> entries;
    };
    // The station group and a station direction take different conditions. A distance section
    // gives its own range, not that of its way: the text and the entry end at 12 km 500 m,
    // although way 1 runs to 15 km.
    const Case cases[] = {
        {"root", {}, WholeDatabaseStatements(), L"Вся БД", -1, {}},
        {"main ways", {MAIN}, DirectionTypeStatements(VDirectionCondition::MainWays), MAIN, 0, {}},
        {"station ways", {STATION}, DirectionTypeStatements(VDirectionCondition::StationGroup), STATION, 1, {}},
        // Not expanded before: selecting loads the way sections, every one an entry in order.
        {"direction",
         {MAIN, T100},
         DirectionStatements(L"T100", VDirectionCondition::MainWays),
         L"T100",
         0,
         {WaySectionEntry(L"T100", L"1", 10, 0, 15, 0), WaySectionEntry(L"T100", L"2", 20, 0, 22, 0), WaySectionEntry(L"T100", L"2", 30, 0, 32, 0),
          WaySectionEntry(L"T100", L"3", 40, 0, 41, 0)}},
        {"type 3 under the station ways selects as a main direction",
         {STATION, L"T400 - Тип три"},
         DirectionStatements(L"T400", VDirectionCondition::MainWays),
         L"T400",
         3,
         {WaySectionEntry(L"T400", L"1", 7, 0, 8, 0)}},
        {"type 2", {STATION, L"T500 - Тип два"}, DirectionStatements(L"T500", VDirectionCondition::StationDirection),
         L"T500", 2, {WaySectionEntry(L"T500", L"1", 0, 0, 1, 0)}},
        {"way section",
         {MAIN, T100, WAY_2B},
         WaySectionStatements(L"T100", L"2", VDirectionCondition::MainWays, VWayCoord(30, 0)),
         L"T100-2 30 км 0 м - 32 км 0 м",
         0,
         {WaySectionEntry(L"T100", L"2", 30, 0, 32, 0)}},
        {"distance section",
         {MAIN, T100, WAY_1, D1_OF_WAY_1},
         DistanceSectionStatements(L"T100", L"1", VDirectionCondition::MainWays, VWayCoord(10, 0)),
         L"T100-1 10 км 0 м - 12 км 500 м",
         0,
         {WaySectionEntry(L"T100", L"1", 10, 0, 12, 500)}},
        {"distance section of a station direction",
         {STATION, L"T300 - Станция Т", L"1 - 5 км 0 м : 6 км 0 м ", L"Дистанция пути-D1 (Первая Т) - 5 км 0 м : 6 км 0 м"},
         DistanceSectionStatements(L"T300", L"1", VDirectionCondition::StationDirection, VWayCoord(5, 0)),
         L"T300-1 5 км 0 м - 6 км 0 м",
         1,
         {WaySectionEntry(L"T300", L"1", 5, 0, 6, 0)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // With an empty path the loop does not run, and the root itself is the item selected.
        wxTreeItemId item = tree->GetRootItem();
        // Through the levels as a user clicks down, the way sections of a direction unexpanded.
        for (const std::wstring& text : c.path)
        {
            if (GetTreeItemDepth(*tree, item) != 1)
                tree->Expand(item);
            // Each level on the way down is selected too, so the final item has to replace the
            // statements, text and entries of its parent.
            tree->SelectItem(item);
            item = Child(*tree, item, text);
            // Ends the test at the first missing item; the calls that follow need a valid one.
            ASSERT_TRUE(item.IsOk());
        }
        tree->SelectItem(item);
        EXPECT_EQ(tree->GetWaysQuery(), c.statements.ways);
        EXPECT_EQ(tree->GetTripFilesQuery(), c.statements.tripFiles);
        EXPECT_EQ(tree->GetSelectionText(), c.text);
        EXPECT_EQ(tree->GetWaySelection().GetKind(), c.kind);
        EXPECT_EQ(Entries(tree->GetWaySelection()), c.entries);
        EXPECT_EQ(tree->GetWaySelection().GetName(), L"");
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectionTreeTest, PathOfAnItemSelectsTheSameItemInAFreshTree)
{
    Load(TEST_ROAD);
    const wxTreeItemId section = Open({MAIN, T100, WAY_1, D1_OF_WAY_1});
    ASSERT_TRUE(section.IsOk());
    tree->SelectItem(section);
    // The path runs from the item up to its group, joined by semicolons, and leaves out the root.
    const std::wstring path = GetTreeItemPath(*tree);
    EXPECT_EQ(path, D1_OF_WAY_1 + L";" + WAY_1 + L";" + T100 + L";" + MAIN);
    // Held as an object of its own, because the tree it came from is destroyed next.
    const VWaySelection chosen = tree->GetWaySelection();

    // The saved path at the next start: nothing below the directions is loaded yet.
    frame->DestroyChildren();
    // The old pointer is dead once the children are destroyed, so it is replaced before anything
    // uses the tree again.
    tree = new VDirectionTree(frame, wxID_ANY);
    // On a size event the frame stretches its single child over the client area. Without it the
    // new tree would keep its initial size, and the visibility check below would mean little.
    frame->SendSizeEvent();
    Load(TEST_ROAD);
    // Has to open the direction and the way section itself, one after the other, as each level
    // must be read before the next part of the path can be found.
    tree->SelectPath(path);
    ASSERT_TRUE(tree->GetSelection().IsOk());
    EXPECT_EQ(GetTreeItemDepth(*tree, tree->GetSelection()), 4);
    EXPECT_EQ(GetTreeItemPath(*tree), path);
    EXPECT_EQ(Entries(tree->GetWaySelection()), Entries(chosen));
    // The parents must be open and the item scrolled into view, not merely selected.
    EXPECT_TRUE(tree->IsVisible(tree->GetSelection()));

    struct Case
    {
        const char* title;
        std::wstring path;
        wxTreeItemId selected;
    };
    // A path that cannot be followed to its end selects the main ways and not the deepest item
    // found: with the way section gone, T100 exists but is not selected. The row before the first
    // such path selects the station ways, so the selection really has to move.
    const Case cases[] = {
        {"empty path", L"", tree->GetRootItem()},
        {"group", STATION, Station()},
        {"direction gone", WAY_1 + L";T999 - Нет;" + MAIN, Main()},
        {"way section gone", L"9 - 1 км 0 м : 2 км 0 м ;" + T100 + L";" + MAIN, Main()},
        {"unknown group", L"Прочие пути", Main()},
        // Texts compare exactly: the blank at the end of a way section belongs to it.
        {"way section without its blank", L"1 - 10 км 0 м : 15 км 0 м;" + T100 + L";" + MAIN, Main()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        tree->SelectPath(c.path);
        EXPECT_EQ(tree->GetSelection(), c.selected);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// A way section read while the environment names a locale that is not installed keeps its
// period, so that its distance sections still come.
TEST_F(DirectionTreeTest, WaySectionsLoadInAnyLocale)
{
    struct Case
    {
        const char* locale;
        std::wstring start;
        std::wstring end;
    };
    // The period is kept as text in the form of the locale: year first for "C" and for the name
    // that is not installed, day first for Russian. The distance sections must be found from
    // either form.
    const Case cases[] = {
        {"xx_XX.UTF-8", L"2000-01-01", L"9999-12-31"},
        {"C", L"2000-01-01", L"9999-12-31"},
        {"ru_RU.UTF-8", L"01.01.2000", L"31.12.9999"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // In force before the load and until the end of the case, so both the reading of the
        // period and its later use fall under this locale.
        const VScopedLocaleEnvironment environment(c.locale);
        Load(TEST_ROAD);
        const wxTreeItemId way = Open({MAIN, T100, WAY_1});
        ASSERT_TRUE(way.IsOk());
        // The data belongs to the tree item, so the pointer is good only until the next load
        // replaces the items.
        const auto* data = dynamic_cast<const VDirectionTree::VWaySectionItemData*>(tree->GetItemData(way));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetValues().periodStart, c.start);
        EXPECT_EQ(data->GetValues().periodEnd, c.end);
        tree->Expand(way);
        // The same two sections of way 1 as in the test of the distance sections.
        EXPECT_EQ(Children(*tree, way).size(), 2u);
        EXPECT_TRUE(boxes.GetBoxes().empty());
    }
}

TEST_F(DirectionTreeTest, WithoutAConnectionNothingChangesAndALostOneIsShownAsAnError)
{
    // A database copy of its own, since the test closes the connection and the one shared through
    // the fixture must stay open.
    VAprinfoTestDatabaseCopy own;
    own.Run(TreeNetworkStatements());
    std::shared_ptr<VIBDatabase> connection = own.Connect();
    tree->LoadDirections(connection, true, nullptr, TEST_ROAD);
    const auto before = Texts(*tree, Main());
    // The count is asserted first: with an empty list the comparison after the second load would
    // hold for nothing.
    ASSERT_EQ(before.size(), 3u);

    // This database object has not been connected, and the road differs too. The call must change
    // neither the items nor the database and road that the tree has kept.
    tree->LoadDirections(std::make_shared<VIBDatabase>(), true, nullptr, L"Тестовая железная дорога");
    EXPECT_EQ(Texts(*tree, Main()), before);
    // The kept database and road still serve the expansion.
    const wxTreeItemId direction = Open({MAIN, T100});
    tree->Expand(direction);
    EXPECT_EQ(Texts(*tree, direction), (std::vector<std::wstring>{WAY_1, WAY_2A, WAY_2B}));
    EXPECT_TRUE(boxes.GetBoxes().empty());

    // The tree holds the same database object through its shared pointer, so it now finds the
    // connection closed.
    connection->Disconnect();
    // A direction not opened so far. T100 has its way sections already, and expanding it again
    // would not show the lost connection.
    const wxTreeItemId quoted = Open({MAIN, L"T'Q - Кавычка"});
    // Marks the end of the log before the failing expansion, so that just the lines it adds are
    // searched.
    const std::size_t logged = VLog::Instance().GetRecordCount();
    tree->Expand(quoted);
    // The log names the item whose list stays incomplete.
    const auto texts = LogTextsFrom(logged);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Загрузка прервана, список неполон: T'Q - Кавычка"), 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Нет соединения с базой данных."), std::wstring::npos);
    // The error path must also undo any freezing of the tree, or the tree would stop repainting.
    EXPECT_FALSE(tree->IsFrozen());
    EXPECT_TRUE(Children(*tree, quoted).empty());
    // Still usable.
    tree->SelectItem(tree->GetRootItem());
    EXPECT_EQ(tree->GetSelectionText(), L"Вся БД");
    tree->SelectItem(Station());
    // A later selection works without the connection, so one failed expansion does not block the
    // tree.
    EXPECT_EQ(tree->GetWaySelection().GetKind(), 1);
}

// As a user: a click on a direction selects it, the right arrow opens it, a click on a way
// section below selects that.
TEST_F(DirectionTreeTest, MouseAndKeyboardSelectAndOpenItems)
{
    Load(TEST_ROAD);
    const wxTreeItemId direction = Child(*tree, Main(), T100);
    ASSERT_TRUE(direction.IsOk());
    // The rectangles used for the clicks need a tree that is laid out and on the screen.
    WaitForPainted(*tree);
    wxUIActionSimulator user;
    const auto click = [&](const wxTreeItemId& item) {
        wxRect rect;
        // The last argument asks for the rectangle of the label alone, so the middle of it is on
        // the text and not on the expander. A failed ASSERT leaves only this lambda, which is why
        // the test checks the selection again after each click.
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        // The rectangle is relative to the tree's client area, while the pointer moves in screen
        // coordinates.
        const wxPoint point =
            tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.GetWidth() / 2, rect.GetHeight() / 2));
        MovePointerTo(point);
        user.MouseClick();
        // The click travels through the window system and arrives later, so the test waits for its
        // effect.
        WaitFor([&] { return tree->GetSelection() == item; }, "the click to select the item");
    };
    click(direction);
    EXPECT_EQ(tree->GetSelection(), direction);
    EXPECT_EQ(tree->GetSelectionText(), L"T100");
    // All three way sections are there while the direction is still closed: selecting it has
    // loaded them.
    EXPECT_EQ(tree->GetWaySelection().Count(), 3u);
    // The key goes to the window with the focus, which the click has given to the tree.
    user.Char(WXK_RIGHT);
    WaitFor([&] { return tree->IsExpanded(direction); }, "the right arrow to open the direction");
    EXPECT_TRUE(tree->IsExpanded(direction));
    const wxTreeItemId way = Child(*tree, direction, WAY_2B);
    ASSERT_TRUE(way.IsOk());
    click(way);
    EXPECT_EQ(tree->GetSelection(), way);
    EXPECT_EQ(tree->GetSelectionText(), L"T100-2 30 км 0 м - 32 км 0 м");
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(DirectionTreeTest, ShowsTheOpenedLevels)
{
    // Fixed, because the picture is compared with a stored one and a different size could not
    // match.
    frame->SetClientSize(340, 220);
    Load(TEST_ROAD);
    const wxTreeItemId way = Open({MAIN, T100, WAY_1});
    tree->Expand(way);
    tree->SelectItem(Child(*tree, way, D1_OF_WAY_1));
    // A tree draws the selected row differently with and without the focus, so the picture is
    // taken only once the focus has arrived.
    tree->SetFocus();
    WaitFor([this] { return wxWindow::FindFocus() == tree; }, "the tree to take the focus");
    EXPECT_TRUE(MatchesGolden(GrabPainted(*tree), UiGolden("directiontree.png"), TEXT_PICTURE));
}

} // namespace
