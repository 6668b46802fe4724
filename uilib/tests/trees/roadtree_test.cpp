/*
 * Runs the road tree and the route tree in a real window and checks their items, the selection
 * each item gives, their handling of errors and events, and their pictures. The road tree reads a
 * test database level by level as items are opened, while the route tree is filled from way
 * selections held in memory. Both fixtures build on a common one that makes the panel and its
 * sizer, and each puts its own tree there before a test starts. Selecting an item drives most
 * checks: the tree is then asked for its statements, description and way selection, which are
 * compared with a table of cases.
 */
#include "uilib/trees/roadtree.h"
#include "uilib/trees/routetree.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/trees/treewindow.h"
#include "uilib/tests/fixtures/waysectionentry.h"

#include <gtest/gtest.h>

#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Item texts are the code, " - " and the name. The quotes in this name must come through unchanged
// in both the item and the description.
const std::wstring ROAD = L"T9 - Дорога 'Т'";
const std::wstring D1 = L"D1 - Первая Т";
const std::wstring D2 = L"D2 - Вторая Т";
const std::wstring D3 = L"D3 - Третья Т";

std::vector<VWaySectionEntry> Entries(const VWaySelection& selection)
{
    std::vector<VWaySectionEntry> entries;
    for (std::uint64_t i = 0; i < selection.Count(); ++i)
        entries.push_back(selection.At(i));
    return entries;
}

// Beside the network of treewindow.h: the distance D3 of the road T9 with a section only in an
// old period of way T100/2; the road "R'Q" "Кавычки" with the distance "D'Q" "Кавычка" over way
// T'Q/2 50/0-51/0; the road "R0" without distances.
std::vector<std::string> RoadNetworkStatements()
{
    // The network of treewindow.h has to come first: the rows added below refer to ids such as
    // 9100, 9172 and 9106 that are not inserted here. Among the added rows, too, a parent precedes
    // its children: road 9190, then its distance 9191; way 9162, then its period, then the
    // section.
    std::vector<std::string> statements = TreeNetworkStatements();
    // A quote is doubled inside an SQL literal, so 'R''Q' is stored as R'Q. The value of
    // enu_dist_name_id shows in the descriptions expected later: 1 gives "Дистанция пути-D3" and 2
    // gives "Дистанция инфраструктуры-D'Q".
    const std::vector<std::string> more = {
        "INSERT INTO adm_distantion (id, adm_road_id, enu_dist_name_id, code, name) VALUES (9103, 9100, 1, 'D3', "
        "'Третья Т')",
        "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, "
        "end_m) VALUES (9124, 9172, 9103, 20, 300, 20, 400)",
        "INSERT INTO adm_road (id, code, name) VALUES (9190, 'R''Q', 'Кавычки')",
        "INSERT INTO adm_road (id, code, name) VALUES (9180, 'R0', 'Пустая')",
        "INSERT INTO adm_distantion (id, adm_road_id, enu_dist_name_id, code, name) VALUES (9191, 9190, 2, 'D''Q', "
        "'Кавычка')",
        "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9162, 9106, '2')",
        "INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (9162, 9162, "
        "'2000-01-01', '9999-12-31')",
        "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, end_km, "
        "end_m) VALUES (9191, 9162, 9191, 50, 0, 51, 0)",
    };
    statements.insert(statements.end(), more.begin(), more.end());
    return statements;
}

// Both trees in a panel inside the frame, as the report program holds them in its notebook.
class VSelectionTreeTest : public VTreeDatabaseTest<RoadNetworkStatements>
{
protected:
    // A skip or a fatal failure in the base SetUp merely returns from it, so the state is checked
    // before the frame is used.
    void SetUp() override
    {
        VTreeWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The frame owns the panel and the panel owns the sizer, so the fixture deletes neither
        // and just keeps plain pointers to them.
        panel = new wxPanel(frame);
        sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
    }

    // Lays out and shows a tree whose parent is already the panel, and returns it with its own
    // type so that a fixture can store it. Proportion 1 with wxEXPAND lets the tree fill the
    // sizer, and the size event forces the layout that the new child needs. Waiting for the paint
    // means that a test starts with a tree that is really on the screen.
    template <class Tree>
    Tree* Show(Tree* tree)
    {
        sizer->Add(tree, 1, wxEXPAND);
        frame->Show();
        frame->SendSizeEvent();
        WaitForPainted(*tree);
        return tree;
    }

    wxPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    // A new fixture is built for each test, so the recorded boxes start empty and a test can
    // compare their exact number.
    VMessageBoxRecorder boxes;
};

class RoadTreeTest : public VSelectionTreeTest
{
protected:
    // The check is repeated at this level because a return from the base SetUp does not stop this
    // one, and the panel would still be null.
    void SetUp() override
    {
        VSelectionTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tree = Show(new VRoadTree(panel, wxID_ANY));
    }

    // Walks from the root by item texts and returns the last item, which is itself left unopened.
    // Each parent is expanded before its child is looked for, because distances and sections are
    // loaded on opening. An empty path gives the root; a text that is not found ends the walk with
    // an invalid item, which the caller has to check.
    wxTreeItemId Open(const std::vector<std::wstring>& texts)
    {
        wxTreeItemId item = tree->GetRootItem();
        for (const std::wstring& text : texts)
        {
            tree->Expand(item);
            item = Child(*tree, item, text);
            if (!item.IsOk())
                break;
        }
        return item;
    }

    VRoadTree* tree = nullptr;
};

TEST_F(RoadTreeTest, LoadsTheRoadsThenTheirDistancesAndTheSectionsOfTheLatestPeriod)
{
    VRecordedProgressBox progress;
    tree->LoadRoads(database, progress.GetBox());
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), L"Все дороги");
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    // The database holds other roads as well, so each expected road is counted instead of
    // comparing the whole list.
    const auto roads = Texts(*tree, tree->GetRootItem());
    for (const std::wstring& road : {ROAD, std::wstring(L"17 - Тестовая железная дорога"), std::wstring(L"R'Q - Кавычки")})
        EXPECT_EQ(std::count(roads.begin(), roads.end(), road), 1) << testing::PrintToString(road);
    const auto messages = progress.GetProgress().Messages(0);
    // Has to be an ASSERT, since the next lines index the first two messages.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], L"Загрузка дорог...");
    EXPECT_EQ(messages[1], L"Загрузка дорог: Выполнено 0%");

    struct Case
    {
        std::vector<std::wstring> path;
        std::vector<std::wstring> children;
    };
    // The order matters. The road's own case expects each of its distances to be marked as having
    // children, D3 included, and that holds until D3 is opened and found empty. With the D3 case
    // first, the check of the road's children would fail.
    const Case cases[] = {
        {{ROAD}, {D1, D2, D3}},
        // By direction code (the quote first) and way code.
        {{ROAD, D1},
         {L"T'Q - 1 - 3 км 0 м : 4 км 0 м", L"T100 - 1 - 10 км 0 м : 12 км 500 м", L"T100 - 2 - 20 км 0 м : 22 км 0 м",
          L"T200 - 1 - 1 км 0 м : 2 км 0 м", L"T300 - 1 - 5 км 0 м : 6 км 0 м", L"T400 - 1 - 7 км 0 м : 8 км 0 м",
          L"T500 - 1 - 0 км 0 м : 1 км 0 м"}},
        // Not the sections of the way's older period inside the current one.
        {{ROAD, D2}, {L"T100 - 1 - 12 км 500 м : 15 км 0 м", L"T100 - 2 - 30 км 0 м : 32 км 0 м"}},
        {{ROAD, D3}, {}},
        {{L"R0 - Пустая"}, {}},
        {{L"R'Q - Кавычки"}, {L"D'Q - Кавычка"}},
        {{L"R'Q - Кавычки", L"D'Q - Кавычка"}, {L"T'Q - 2 - 50 км 0 м : 51 км 0 м"}},
    };
    for (const Case& c : cases)
    {
        // Taking the last text needs a path that is not empty, so the root cannot be a case of
        // this table.
        SCOPED_TRACE(testing::PrintToString(c.path.back()));
        const wxTreeItemId item = Open(c.path);
        ASSERT_TRUE(item.IsOk());
        // Opening the item loads its children. The mark that promised children has to go if none
        // came: R0 and D3 end without one.
        tree->Expand(item);
        // A path of one text is a road, whose children are distances and carry the mark before
        // they are loaded. A path of two is a distance, whose children are sections and have
        // nothing below them.
        EXPECT_EQ(Texts(*tree, item), c.children);
        EXPECT_EQ(tree->ItemHasChildren(item), !c.children.empty());
        for (const wxTreeItemId& child : Children(*tree, item))
            EXPECT_EQ(tree->ItemHasChildren(child), c.path.size() == 1);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(RoadTreeTest, SelectedItemGivesItsWaySelectionStatementsAndText)
{
    // The progress box is optional: a null one must load the roads just the same.
    tree->LoadRoads(database, nullptr);
    struct Case
    {
        const char* title;
        std::vector<std::wstring> path;
        VSelectionStatements statements;
        std::wstring text;
        std::vector<VWaySectionEntry> entries;
    };
    // The description grows with the depth of the item: the road's name without its code, then the
    // kind of distance with "-D2", then the way as "T100-2". The section "12 км 500 м : 15 км 0 м"
    // is the entry 12, 500, 15, 0. With quotes, the expected statements are built from the plain
    // code T'Q, as the tree must pass it on.
    const Case cases[] = {
        {"road", {ROAD}, RoadStatements(L"T9"), L"Дорога 'Т'", {}},
        // Not expanded before: selecting loads the sections.
        {"distance",
         {ROAD, D2},
         DistanceStatements(L"T9", L"D2"),
         L"Дорога 'Т' Дистанция инфраструктуры-D2",
         {WaySectionEntry(L"T100", L"1", 12, 500, 15, 0), WaySectionEntry(L"T100", L"2", 30, 0, 32, 0)}},
        {"distance without sections in the latest period", {ROAD, D3}, DistanceStatements(L"T9", L"D3"),
         L"Дорога 'Т' Дистанция пути-D3", {}},
        {"distance section",
         {ROAD, D2, L"T100 - 2 - 30 км 0 м : 32 км 0 м"},
         DistanceSectionStatements(L"T100", L"2", std::nullopt, VWayCoord(30, 0)),
         L"Дорога 'Т' Дистанция инфраструктуры-D2 T100-2",
         {WaySectionEntry(L"T100", L"2", 30, 0, 32, 0)}},
        {"quotes",
         {L"R'Q - Кавычки", L"D'Q - Кавычка", L"T'Q - 2 - 50 км 0 м : 51 км 0 м"},
         DistanceSectionStatements(L"T'Q", L"2", std::nullopt, VWayCoord(50, 0)),
         L"Кавычки Дистанция инфраструктуры-D'Q T'Q-2",
         {WaySectionEntry(L"T'Q", L"2", 50, 0, 51, 0)}},
        {"root", {}, WholeDatabaseStatements(), L"Вся БД", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The root's path is empty, so the loop below does not run and the root itself is
        // selected. That case comes last, when a section has been selected before it, so leftovers
        // of that selection would show.
        wxTreeItemId item = tree->GetRootItem();
        // Only the items above the one selected are opened.
        for (const std::wstring& text : c.path)
        {
            tree->Expand(item);
            item = Child(*tree, item, text);
            ASSERT_TRUE(item.IsOk());
        }
        // The item is selected without being opened, so a distance must load its sections for the
        // selection itself.
        tree->SelectItem(item);
        EXPECT_EQ(tree->GetWaySectionsSql(), c.statements.ways);
        EXPECT_EQ(tree->GetTripFilesQuery(), c.statements.tripFiles);
        EXPECT_EQ(tree->GetDescription(), c.text);
        // No item of this tree is a route, so the kind stays -1 at every level.
        EXPECT_EQ(tree->GetWaySelection().GetKind(), -1);
        EXPECT_EQ(Entries(tree->GetWaySelection()), c.entries);
    }
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

TEST_F(RoadTreeTest, WithoutAConnectionNothingChangesAndALostOneIsShownAsAnError)
{
    // This test breaks its connection, so it works on its own copy of the database and leaves the
    // fixture's one usable.
    VAprinfoTestDatabaseCopy own;
    own.Run(RoadNetworkStatements());
    std::shared_ptr<VIBDatabase> connection = own.Connect();
    tree->LoadRoads(connection, nullptr);
    const auto before = Texts(*tree, tree->GetRootItem());
    // A database object that was never connected must leave the loaded roads in place, not clear
    // them.
    tree->LoadRoads(std::make_shared<VIBDatabase>(), nullptr);
    EXPECT_EQ(Texts(*tree, tree->GetRootItem()), before);

    // The connection is lost after the roads are loaded, so the road item still exists but its
    // distances cannot be read.
    connection->Disconnect();
    const wxTreeItemId road = Child(*tree, tree->GetRootItem(), ROAD);
    // Taken just before the item is opened, so that records logged earlier are not counted.
    const std::size_t logged = VLog::Instance().GetRecordCount();
    tree->Expand(road);
    const auto texts = LogTextsFrom(logged);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), L"Загрузка прервана, список неполон: " + ROAD), 1);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Нет соединения с базой данных."), std::wstring::npos);
    // A failed load must also end the freeze, or the tree would stop repainting after the error.
    EXPECT_FALSE(tree->IsFrozen());
    // The road's name came with the list of roads, so its description is still expected without a
    // connection.
    tree->SelectItem(road);
    EXPECT_EQ(tree->GetDescription(), L"Дорога 'Т'");
}

// An empty road table leaves the root alone and open; 25 roads show the progress at 0, 20, 40, 60
// and 80 % once each; a load over a new connection replaces every road, whose divisions wait for
// their road to be opened again.
TEST_F(RoadTreeTest, ANewLoadReplacesTheRoadsAndCountsItsProgressInTens)
{
    // Loads and opens a road first, so that the next load has old roads and distances to remove.
    // The ASSERT makes sure they were really there.
    tree->LoadRoads(database, nullptr);
    const wxTreeItemId road = Child(*tree, tree->GetRootItem(), ROAD);
    tree->Expand(road);
    ASSERT_FALSE(Children(*tree, road).empty());

    VAprinfoTestDatabaseCopy own;
    // The columns that refer to a road are set to null before the roads are deleted, so no row is
    // left pointing at a deleted road.
    own.Run({"update srv_vekton set adm_road_id = null", "update adm_distantion set adm_road_id = null, adm_nod_id = null",
             "update adm_station set adm_road_id = null, adm_nod_id = null", "update adm_nod set adm_road_id = null",
             "update adm_vekton_code set adm_road_id = null", "delete from adm_road"});
    tree->LoadRoads(own.Connect(), nullptr);
    EXPECT_TRUE(Children(*tree, tree->GetRootItem()).empty());
    EXPECT_EQ(tree->GetItemText(tree->GetRootItem()), L"Все дороги");
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));

    std::vector<std::string> roads;
    std::vector<std::wstring> texts;
    for (int i = 1; i <= 25; ++i)
    {
        // The zero keeps the codes the same length, R01 to R25, so that their text order is also
        // their number order: 7 gives R07 and 12 gives R12. The expected texts are therefore built
        // already sorted.
        const std::string code = (i < 10 ? "R0" : "R") + std::to_string(i);
        roads.push_back("INSERT INTO adm_road (id, code, name) VALUES (" + std::to_string(9500 + i) + ", '" + code +
                        "', 'Дорога')");
        texts.push_back(Utf8ToWString(code) + L" - Дорога");
    }
    own.Run(roads);
    VRecordedProgressBox progress;
    tree->LoadRoads(own.Connect(), progress.GetBox());
    std::vector<std::wstring> loaded = Texts(*tree, tree->GetRootItem());
    // The order in which the tree shows the roads is not checked here, just that each new road is
    // there once and no old one remains.
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, texts);
    for (const wxTreeItemId& item : Children(*tree, tree->GetRootItem()))
    {
        // A road is marked as having children while none exist in the tree yet: its distances are
        // read when it is opened, not with the list.
        EXPECT_TRUE(tree->ItemHasChildren(item));
        EXPECT_EQ(tree->GetChildrenCount(item, false), 0u);
    }
    // One road of 25 is 4 %, so whole tens fall on 0, 5, 10, 15 and 20 roads, which gives 0, 20,
    // 40, 60 and 80 %. The odd tens would need half a road (10 % is 2.5 roads), and no message for
    // 100 % is expected.
    EXPECT_EQ(progress.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Загрузка дорог...", L"Загрузка дорог: Выполнено 0%",
                                         L"Загрузка дорог: Выполнено 20%", L"Загрузка дорог: Выполнено 40%",
                                         L"Загрузка дорог: Выполнено 60%", L"Загрузка дорог: Выполнено 80%"}));
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    EXPECT_FALSE(tree->IsFrozen());
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // The copy's connection goes before the copy.
    tree->LoadRoads(database, nullptr);
}

TEST_F(RoadTreeTest, ShowsTheOpenedLevels)
{
    // The size is fixed because the picture is compared with a stored one.
    frame->SetClientSize(320, 200);
    tree->LoadRoads(database, nullptr);
    // Only the test road open, so that the picture does not depend on the other roads.
    for (const wxTreeItemId& road : Children(*tree, tree->GetRootItem()))
        if (tree->GetItemText(road) != ROAD)
            tree->Delete(road);
    // Open leaves the distance itself closed, so it is expanded separately to bring its sections
    // into the picture.
    const wxTreeItemId distance = Open({ROAD, D2});
    tree->Expand(distance);
    tree->SelectItem(Child(*tree, distance, L"T100 - 2 - 30 км 0 м : 32 км 0 м"));
    // A selected item is drawn differently with and without the focus. The focus may arrive later
    // than the call, so the picture is taken after it has been seen on the tree.
    tree->SetFocus();
    WaitFor([this] { return wxWindow::FindFocus() == tree; }, "the tree to take the focus");
    EXPECT_TRUE(MatchesGolden(GrabPainted(*tree), UiGolden("roadtree.png"), TEXT_PICTURE));
}

// Fills the tree with three routes of different kinds: one with two sections, one with a single
// section and one with none. No database is needed to fill it; the fixture's connection serves the
// test that runs a route's statement.
class RouteTreeTest : public VSelectionTreeTest
{
protected:
    void SetUp() override
    {
        VSelectionTreeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tree = Show(new VRouteTree(panel, wxID_ANY, L""));
        VWaySelection first;
        first.SetName(L"Маршрут А");
        // Way 2 is added before way 1, while the tests expect the item of way 1 first. The end at
        // 0.6 m checks the rounding in the item text: 15 km 0.6 m is shown as "15 км 1 м".
        first.Add(WaySectionEntry(L"T100", L"2", 30, 0, 32, 0));
        first.Add(WaySectionEntry(L"T100", L"1", 10, 0, 15, 0.6f));
        first.SetKind(0);
        VWaySelection second;
        second.SetName(L"Маршрут Б");
        second.Add(WaySectionEntry(L"T300", L"1", 5, 0, 6, 0));
        second.SetKind(1);
        VWaySelection empty;
        empty.SetName(L"Пустой");
        empty.SetKind(2);
        tree->SetRoutes({first, second, empty});
    }

    // Finds a route among the root's direct children by its text, so the names in SetUp have to
    // differ from each other.
    wxTreeItemId Route(const std::wstring& name) const { return Child(*tree, tree->GetRootItem(), name); }

    VRouteTree* tree = nullptr;
};

TEST_F(RouteTreeTest, ShowsEachRouteWithItsSectionsInEntryOrder)
{
    // With the root hidden, the routes are the topmost items that can be seen.
    EXPECT_TRUE(tree->HasFlag(wxTR_HIDE_ROOT));
    EXPECT_EQ(Texts(*tree, tree->GetRootItem()), (std::vector<std::wstring>{L"Маршрут А", L"Маршрут Б", L"Пустой"}));
    EXPECT_EQ(Texts(*tree, Route(L"Маршрут А")),
              (std::vector<std::wstring>{L"T100 - 1 - 10 км 0 м : 15 км 1 м", L"T100 - 2 - 30 км 0 м : 32 км 0 м"}));
    EXPECT_TRUE(Texts(*tree, Route(L"Пустой")).empty());
}

TEST_F(RouteTreeTest, SelectedItemGivesItsWaySelectionStatementsAndText)
{
    // Taken from the tree, since the selections built in SetUp no longer exist when the test runs.
    const VWaySelection& first = tree->GetRoutes().At(0);
    struct Case
    {
        const char* title;
        wxTreeItemId item;
        VSelectionStatements statements;
        std::wstring text;
        std::wstring name;
        std::int32_t kind;
        std::vector<VWaySectionEntry> entries;
    };
    // The cases run in this order on one tree, and each must replace what the one before it left.
    // The first route sets a name, a kind and two entries, and the root after it has to clear them
    // all. A section gives its route's name as the description, but an empty name and the kind -1,
    // because it is not the whole route.
    const std::vector<Case> cases = {
        {"route", Route(L"Маршрут А"), RouteStatements(first), L"Маршрут А", L"Маршрут А", 0, Entries(first)},
        // Nothing of the route selected before stays, its name neither.
        {"root after a route", tree->GetRootItem(), WholeDatabaseStatements(), L"", L"", -1, {}},
        // A section of another route: that section alone, with no name of the route selected before.
        {"section of another route", Children(*tree, Route(L"Маршрут Б")).at(0),
         RouteSectionStatements(WaySectionEntry(L"T300", L"1", 5, 0, 6, 0)), L"Маршрут Б", L"", -1,
         {WaySectionEntry(L"T300", L"1", 5, 0, 6, 0)}},
        {"route without sections", Route(L"Пустой"), RouteStatements(VWaySelection()), L"Пустой", L"Пустой", 2, {}},
        {"second section", Children(*tree, Route(L"Маршрут А")).at(1),
         RouteSectionStatements(WaySectionEntry(L"T100", L"2", 30, 0, 32, 0)), L"Маршрут А", L"", -1,
         {WaySectionEntry(L"T100", L"2", 30, 0, 32, 0)}},
        {"root", tree->GetRootItem(), WholeDatabaseStatements(), L"", L"", -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The hidden root cannot be clicked: its selection is asked for directly.
        if (c.item == tree->GetRootItem())
            tree->SelectRouteItem(c.item);
        else
            tree->SelectItem(c.item);
        // Both statements are compared as text and not run here, so a change in their wording has
        // to come from the functions that build the expected ones.
        EXPECT_EQ(tree->GetWaySectionsSql(), c.statements.ways);
        EXPECT_EQ(tree->GetTripFilesQuery(), c.statements.tripFiles);
        EXPECT_EQ(tree->GetDescription(), c.text);
        EXPECT_EQ(tree->GetWaySelection().GetName(), c.name);
        EXPECT_EQ(tree->GetWaySelection().GetKind(), c.kind);
        EXPECT_EQ(Entries(tree->GetWaySelection()), c.entries);
    }
}

TEST_F(RouteTreeTest, RouteWaysComeInWayOrderWhateverTheEntryOrder)
{
    // Makes sure that the route is really selected, so that the query below runs the route's
    // statement and not that of another selection.
    tree->SelectItem(Route(L"Маршрут А"));
    ASSERT_EQ(tree->GetDescription(), L"Маршрут А");
    VIBTransaction transaction;
    database->StartReadOnlyTransaction(transaction);
    VIBDataHandlerParameter rows;
    database->ExecuteQueryW(transaction, tree->GetWaySectionsSql(), rows);
    // The rows are read after the commit, so the handler has to hold the fetched values itself.
    database->Commit(transaction);
    std::vector<std::vector<std::wstring>> found;
    // The classic locale adds no digit grouping, so the numbers compare as plain text on any
    // system.
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
        found.push_back({rows.GetValueByName(i, L"direction_code").ToString(std::locale::classic()),
                         rows.GetValueByName(i, L"way_code").ToString(std::locale::classic()),
                         rows.GetValueByName(i, L"start_km").ToString(std::locale::classic())});
    // SetUp adds way 2 of T100 first, so way 1 coming first here shows that the rows do not follow
    // the order of adding.
    EXPECT_EQ(found, (std::vector<std::vector<std::wstring>>{{L"T100", L"1", L"10"}, {L"T100", L"2", L"30"}}));
}

// Key and mouse events do not travel to parent windows by themselves in wxWidgets, so whatever the
// panel or the frame receives here was passed on by the tree. The panel is the tree's parent and
// the frame is the panel's parent.
TEST_F(RouteTreeTest, RightButtonAndKeysGoToTheWindowAboveThePane)
{
    // The handlers write to this list in the order they are called, and none of them skips its
    // event.
    std::vector<std::wstring> reached;
    panel->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { reached.push_back(L"panel key"); });
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { reached.push_back(L"frame key"); });
    panel->Bind(wxEVT_RIGHT_DOWN, [&](wxMouseEvent&) { reached.push_back(L"panel mouse"); });
    frame->Bind(wxEVT_RIGHT_DOWN, [&](wxMouseEvent&) { reached.push_back(L"frame mouse"); });

    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    // An event made by hand has no source window until one is set.
    right.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(right);
    // The panel is passed over: the right button goes straight to the frame.
    EXPECT_EQ(reached, (std::vector<std::wstring>{L"frame mouse"}));
    // The test never sets the focus itself, so it is the right button that must bring it to the
    // tree.
    WaitFor([this] { return wxWindow::FindFocus() == tree; }, "the tree to take the focus");
    EXPECT_EQ(wxWindow::FindFocus(), tree);

    struct Case
    {
        const char* title;
        int key;
        bool alt;
        // Has the same name as the list filled by the handlers; the loop compares that list with
        // this field through c.reached.
        std::vector<std::wstring> reached;
    };
    const Case cases[] = {
        {"a plain key", 'X', false, {L"frame key"}},
        // The command keys of every tree reach each ancestor once.
        {"Alt+S", 'S', true, {L"panel key", L"frame key"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // The handlers keep adding to one list, so what the mouse event or the case before left
        // has to be removed.
        reached.clear();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c.key;
        key.SetAltDown(c.alt);
        key.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(key);
        EXPECT_EQ(reached, c.reached);
    }
}

TEST_F(RouteTreeTest, ShowsTheRoutes)
{
    frame->SetClientSize(300, 120);
    // One route is open and another selected, so the picture shows sections, closed routes and the
    // highlight together.
    tree->Expand(Route(L"Маршрут А"));
    tree->SelectItem(Route(L"Маршрут Б"));
    tree->SetFocus();
    WaitFor([this] { return wxWindow::FindFocus() == tree; }, "the tree to take the focus");
    EXPECT_TRUE(MatchesGolden(GrabPainted(*tree), UiGolden("routetree.png"), TEXT_PICTURE));
}

} // namespace
