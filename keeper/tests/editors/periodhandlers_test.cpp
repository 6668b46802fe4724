/*
 * Drives the way grid and the pages below it in the editor frame and compares what the grids show
 * with what the database holds. A test first writes its rows through copy, then chooses a
 * direction and a way; that selection loads the top grid of the pages, and a selected period loads
 * the objects below it. Rows written behind the grids show only after the way is chosen again.
 * Edits go through the grids and are read back with Committed, while the recorder keeps the
 * message boxes they raise.
 */
#include "keeper/editors/periodhandlers.h"

#include "keeper/editors/adminhandlers.h"
#include "keeper/editors/objecthandlers.h"
#include "keeper/tests/editors/editorframe.h"
#include "keeper/tests/imports/keepergolden.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgridstatement.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Every family of the frame bound as the frame binds them, the way header counted.
class PeriodHandlersWindowTest : public VEditorFrameTest
{
protected:
    // The base fixture is set up before anything is bound. The callback given to the period
    // handlers does nothing but count, which lets a test see that a selection reached it.
    void SetUp() override
    {
        VEditorFrameTest::SetUp();
        Bind(BindAdminHandlers);
        Bind([this](const VKeeperTableEditors& shown, const VKeeperSelectionContext& context) {
            BindPeriodHandlers(shown, context, [this] { ++headers; });
        });
        Bind(BindObjectHandlers);
    }

    // Grid 0 of a page is the one the way loads: the periods on most pages, the points themselves
    // on the two curve break pages.
    VDBGrid& Top(const std::wstring& page) const { return PageGrid(page, 0); }
    // Objects start at grid 1. "Бесстыковые пути" has a second objects grid, index 2, for the
    // right side.
    VDBGrid& Objects(const std::wstring& page, int index = 1) const { return PageGrid(page, index); }
    VDBGrid& Ways() const { return Grid(L"Главные пути"); }

    // The direction's ways listed, as a click on its row lists them.
    void ChooseDirection(const std::wstring& code)
    {
        // The roots are loaded only into an empty grid, so a test that inserts a direction after
        // an earlier load has to call LoadRoots itself.
        if (Grid(L"Направления").GetNumberRows() == 0)
            LoadRoots();
        Select(Grid(L"Направления"), RowOf(Grid(L"Направления"), 0, code));
    }
    // The way's row clicked in "Главные пути" (the event is sent also when it is the cursor row).
    void SelectWay(const std::wstring& code)
    {
        // The row is looked up by code among the ways now listed, so the direction has to be
        // chosen before. Choosing the same way twice is how tests reload the pages after changing
        // the database behind them, and that is why the event must go out even on the cursor row.
        const int row = RowOf(Ways(), 0, code);
        if (Ways().GetGridCursorRow() == row)
            RaiseSelection(Ways(), row);
        else
            Select(Ways(), row);
    }
    // Direction "90001" and its way.
    void ChooseWay(const std::wstring& code)
    {
        ChooseDirection(L"90001");
        SelectWay(code);
    }

    // The page put on the notebook and shown, as its menu item does: its grids load when shown.
    void ShowPage(const std::wstring& caption)
    {
        const VKeeperObjectPage& page = *editors.FindPage(caption);
        // A page is added once; a second call for the same caption, as for the two rail cases,
        // only shows its windows again.
        if (editors.objectNotebook->GetPageIndex(page.window) == wxNOT_FOUND)
            editors.objectNotebook->AddPage(page.window, page.caption, true);
        // A page is hidden with everything on it; shown again the same way.
        for (VDBGrid* grid : page.grids)
            for (wxWindow* window = grid; window != nullptr && window != editors.objectNotebook;
                 window = window->GetParent())
                window->Show();
        // The loop above stops below the notebook, so the notebook is shown here by itself.
        editors.objectNotebook->Show();
    }

    // Hands the grid the event alone, without moving its cursor. The row therefore need not exist,
    // which the test of invalid ways uses with the index just past the last row.
    static void RaiseSelection(VDBGrid& grid, int row)
    {
        wxGridEvent event(grid.GetId(), wxEVT_GRID_SELECT_CELL, &grid, row, 0);
        grid.GetEventHandler()->ProcessEvent(event);
    }

    // The forty grids the way loads, by their pages.
    static std::vector<std::wstring> TopPages()
    {
        std::vector<std::wstring> pages;
        // The first handler row is the way's: its children are the top grids, in the order of the
        // table. Taking the names from there keeps the loops below in step with the handlers;
        // at(0) throws if the table is empty.
        for (const VKeeperChild& child : PeriodSelectionHandlers().at(0).children)
            pages.push_back(child.grid.owner);
        return pages;
    }

    // A date column in ISO form, whatever the display's form.
    static std::vector<std::wstring> Dates(const VDBGrid& grid, int column)
    {
        std::vector<std::wstring> texts;
        // The cells hold the display's text, so the column's type and the grid's display locale
        // are both needed to turn it into a form such as 2024-01-02 that the tests can compare.
        const int type = grid.GetModel().GetColumns().at(static_cast<std::size_t>(column)).type;
        for (const std::wstring& text : Column(grid, column))
            texts.push_back(DBGridBoundText(text, type, grid.GetModel().GetDisplayLocale()));
        return texts;
    }

    // Cleared is more than empty. A period without objects leaves a grid with no rows but with its
    // select in place; a cleared grid has lost its columns, its select and its three edit
    // templates too, so nothing in it can still point to the former parent.
    static bool IsCleared(const VDBGrid& grid)
    {
        return grid.GetNumberRows() == 0 && grid.GetNumberCols() == 0 && grid.GetSelect().empty() &&
               grid.GetModel().GetInsertTemplate().empty() && grid.GetModel().GetUpdateTemplate().empty() &&
               grid.GetModel().GetDeleteTemplate().empty();
    }

    // The texts of the refusals shown, each with the engine's words under its line; the questions
    // left out.
    std::vector<std::wstring> Errors() const
    {
        // Text and details are joined because a message sought by a test may stand in either: the
        // frame's own wording in one, the engine's in the other.
        std::vector<std::wstring> texts;
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == L"Ошибка")
                texts.push_back(box.text + L"\n" + box.details);
        return texts;
    }

    // Counts from SetUp on and is not reset, so tests compare it with a lower bound.
    int headers = 0;
    // Collects over a whole test. A loop that expects exactly one box per case has to call Clear
    // at the start of each case.
    VMessageBoxRecorder boxes;
};

TEST_F(PeriodHandlersWindowTest, AWayGivesEveryPageItsPeriodsNewestFirst)
{
    // Written before the way is chosen, since the selection does the loading. The period of 2010
    // joins the fixture's period of 2000 to make the order visible, and the repair project gives
    // "Ремонты" the row that the width check requires.
    copy.Run({"insert into APR_BOLTSLOT_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8001, 1001, '2010-01-01', '2020-12-31')",
              "insert into REPAIR_PROJECT (adm_way_id, enu_repair_type_id, start_date, end_date, category_br, "
              "category_ar, speed_br, enu_manage_uklon_id, pms, start_km, start_m, end_km, end_m) values "
              "(1001, 1, '2030-01-01', '2030-06-01', 1, 2, 80, 0, 5, 10, 1, 11, 1)"});
    ChooseWay(L"1");
    EXPECT_GE(headers, 1);

    const std::vector<std::wstring> pages = TopPages();
    ASSERT_EQ(pages.size(), 40u);
    EXPECT_EQ(pages.front(), L"Участки дистанций");
    EXPECT_EQ(pages.back(), L"Точки излома кривых (уровень)");
    // Select and key are checked on each page, rows only on a few: a page still needs the select
    // and the key 1001 when the way has no rows there.
    for (const std::wstring& page : pages)
    {
        EXPECT_FALSE(Top(page).GetSelect().empty()) << WStringToUtf8(page);
        EXPECT_EQ(Top(page).GetModel().GetKeys(), std::vector<std::wstring>{L"1001"}) << WStringToUtf8(page);
    }
    // One day apart, these two dates show that the order is descending.
    EXPECT_EQ(Dates(Top(L"Временные ограничения"), 0), (std::vector<std::wstring>{L"2024-01-02", L"2024-01-01"}));
    EXPECT_EQ(Dates(Top(L"Диаметр отверстий в рельсах"), 0),
              (std::vector<std::wstring>{L"2010-01-01", L"2000-01-01"}));
    EXPECT_FALSE(Top(L"Диаметр отверстий в рельсах").IsColShown(2)) << "the id kept, not shown";
    EXPECT_EQ(Dates(Top(L"RFID метки"), 0), std::vector<std::wstring>{L"2000-01-01"});
    EXPECT_EQ(Dates(Top(L"Скорости по приказу"), 0), std::vector<std::wstring>{L"2000-01-01"});

    // The newest period is the cursor row, and its objects are below it.
    EXPECT_EQ(Objects(L"Диаметр отверстий в рельсах").GetNumberRows(), 0) << "the new period has no objects";
    // The row is selected explicitly to load the objects of the period; column 2 of that grid
    // holds the tag names.
    Select(Top(L"RFID метки"), 0);
    EXPECT_EQ(Column(Objects(L"RFID метки"), 2), (std::vector<std::wstring>{L"RF-1", L"RF-2"}));

    // The repair projects get their widths.
    ASSERT_GT(Top(L"Ремонты").GetNumberRows(), 0);
    EXPECT_GE(Top(L"Ремонты").GetColSize(0), 220);
    EXPECT_GE(Top(L"Ремонты").GetColSize(3), 120);
}

// Each case begins with loaded pages, raises one selection that names no usable way, and expects
// the top grids and, through them, the objects grids to be cleared.
TEST_F(PeriodHandlersWindowTest, NoValidWayEmptiesEveryPageAndTheObjectsBelow)
{
    struct VCase
    {
        const char* name;
        std::function<void()> select;
    };
    // The cases differ in why the way is not usable: its row does not exist, its row is not yet or
    // no longer the stored one, or the direction above it is missing.
    const std::vector<VCase> cases = {
        {"a row beyond the last", [this] { RaiseSelection(Ways(), Ways().GetNumberRows()); }},
        {"a way being added",
         [this] {
             // The state is set only around the event and put back at once, so that the next case
             // loads its grids in the browse state.
             Ways().GetModel().SetState(DBGRID_ADD);
             RaiseSelection(Ways(), 0);
             Ways().GetModel().SetState(DBGRID_BROWSE);
         }},
        {"a way being edited",
         [this] {
             // Row 0 exists and holds a way here, so it is the state alone that makes the
             // selection invalid.
             Ways().GetModel().SetState(DBGRID_EDIT);
             RaiseSelection(Ways(), 0);
             Ways().GetModel().SetState(DBGRID_BROWSE);
         }},
        {"no direction chosen",
         [this] {
             // Only the directions are emptied. The ways stay listed, so row 0 is still a real row
             // and what is missing is the value of the parent.
             Grid(L"Направления").ClearAll();
             RaiseSelection(Ways(), 0);
         }},
    };
    for (const VCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        LoadRoots();
        ChooseWay(L"1");
        // Proves that there was something to clear; without it the checks below could pass on
        // grids that had never loaded.
        ASSERT_EQ(Objects(L"Бесстыковые пути").GetNumberRows(), 1);
        check.select();
        for (const std::wstring& page : TopPages())
            EXPECT_TRUE(IsCleared(Top(page))) << WStringToUtf8(page);
        EXPECT_TRUE(IsCleared(Objects(L"Бесстыковые пути", 1))) << "a cleared grid clears its own children";
        // Both sides of the rails hang on the same period grid, so both have to follow it.
        EXPECT_TRUE(IsCleared(Objects(L"Бесстыковые пути", 2)));
    }
}

TEST_F(PeriodHandlersWindowTest, AnotherWayKeepsThePeriodCursorOnItsRow)
{
    // Way 1002 gets two periods so that it has a row 1 at all. Newest first, 8002 of 2005 is row 0
    // and 8003 of 2001 is row 1, and only 8003 has a bolt slot, at km 20.
    copy.Run({"insert into APR_BOLTSLOT_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8001, 1001, '2010-01-01', '2020-12-31')",
              "insert into APR_BOLTSLOT_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8002, 1002, '2005-01-01', '2006-01-01')",
              "insert into APR_BOLTSLOT_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8003, 1002, '2001-01-01', '2002-01-01')",
              "insert into APR_BOLTSLOT (apr_boltslot_period_id, enu_norma_diameter_id, start_km, start_m, "
              "end_km, end_m) values (8003, 1, 20, 1, 20, 101)"});
    ChooseWay(L"1");
    VDBGrid& periods = Top(L"Диаметр отверстий в рельсах");
    // Row 1 of way "1" is the fixture's period of 2000, whose slot starts at km 14.
    Select(periods, 1);
    EXPECT_EQ(Column(Objects(L"Диаметр отверстий в рельсах"), 0), std::vector<std::wstring>{L"14"});

    SelectWay(L"2");
    EXPECT_EQ(Dates(periods, 0), (std::vector<std::wstring>{L"2005-01-01", L"2001-01-01"}));
    // The cursor is kept by row number, not by period. Had it gone back to row 0, the objects
    // would be those of 8002, which has none, and the km 20 expected next would be missing.
    EXPECT_EQ(periods.GetGridCursorRow(), 1);
    EXPECT_EQ(Column(Objects(L"Диаметр отверстий в рельсах"), 0), std::vector<std::wstring>{L"20"})
        << "the objects follow the period on that row";
}

TEST_F(PeriodHandlersWindowTest, TwoDirectionsWithOneWayCodeNeverMix)
{
    // The doubled quote is SQL for the code 9'02, so the test also takes a quote through the
    // selection. Both directions now have a way with the code "1": 8001 here and 1001 in the
    // fixture. Only the id tells them apart.
    copy.Run({"insert into ADM_DIRECTION (id, code, name, enu_dir_type_id) values (8001, '9''02', "
              "'Второе направление', 0)",
              "insert into ADM_WAY (id, adm_direction_id, code) values (8001, 8001, '1')",
              "insert into APR_RFID_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8001, 8001, '2015-01-01', '2016-01-01')"});
    // The new direction was inserted behind the grid, so the roots are read again before it is
    // looked up.
    LoadRoots();
    ChooseDirection(L"9'02");
    SelectWay(L"1");
    VDBGrid& periods = Top(L"RFID метки");
    EXPECT_EQ(Dates(periods, 0), std::vector<std::wstring>{L"2015-01-01"});
    // The fixture's tags belong to the period of way 1001; any row here would mean that the ways
    // were matched by code.
    EXPECT_EQ(Objects(L"RFID метки").GetNumberRows(), 0);

    Select(periods, 0);
    periods.DeleteRow();
    EXPECT_TRUE(Errors().empty()) << boxes.Texts();
    EXPECT_EQ(Committed("select count(*) from APR_RFID_PERIOD where adm_way_id = 8001"),
              std::vector<std::wstring>{L"0"});
    // The deletion ran with the keys of way 8001, so the period of the other way "1" has to
    // survive it.
    EXPECT_EQ(Committed("select count(*) from APR_RFID_PERIOD where adm_way_id = 1001"),
              std::vector<std::wstring>{L"1"});

    ChooseWay(L"1");
    EXPECT_EQ(Dates(periods, 0), std::vector<std::wstring>{L"2000-01-01"});
}

// A period without a start date: on the pages that fall back, the objects of the way's period of
// 1970-01-01; on the others nothing, so that no edit lands in another period.
TEST_F(PeriodHandlersWindowTest, APeriodWithoutAStartDateSelectsThe1970PeriodOrNothing)
{
    struct VCase
    {
        const char* page;
        const char* periodTable;
        const char* objectInsert;
        bool falls;
    };
    // In each case the object at km 70 belongs to period 8002, the one of 1970. It is thus seen
    // only if the selection of 8001, which has no start date, falls back to that period.
    const std::vector<VCase> cases = {
        {"Диаметр отверстий в рельсах", "APR_BOLTSLOT_PERIOD",
         "insert into APR_BOLTSLOT (apr_boltslot_period_id, enu_norma_diameter_id, start_km, start_m, end_km, "
         "end_m) values (8002, 2, 70, 1, 70, 501)",
         true},
        {"Грузонапряженность", "APR_TRAFFIC_PERIOD",
         "insert into APR_TRAFFIC (apr_traffic_period_id, start_km, start_m, end_km, end_m, traffic) values "
         "(8002, 70, 1, 70, 501, 15)",
         true},
        {"Ширина колеи в прямых", "APR_NORMA_WIDTH_PERIOD",
         "insert into APR_NORMA_WIDTH (apr_norma_width_period_id, start_km, start_m, end_km, end_m, "
         "enu_norma_width_id) values (8002, 70, 1, 70, 501, 1)",
         false},
        {"Класс пути", "APR_WAYCLASS_PERIOD",
         "insert into APR_WAYCLASS (apr_wayclass_period_id, start_km, start_m, end_km, end_m, enu_wayclass_id) "
         "values (8002, 70, 1, 70, 501, 1)",
         false},
    };
    for (const VCase& check : cases)
    {
        SCOPED_TRACE(check.page);
        const std::string table = check.periodTable;
        // The ids 8001 and 8002 can be used again in each case because each case writes to a
        // period table of its own.
        copy.Run({"insert into " + table + " (id, adm_way_id, start_date, end_date) values (8001, 1001, null, null)",
                  "insert into " + table + " (id, adm_way_id, start_date, end_date) values (8002, 1001, "
                  "'1970-01-01', '1980-01-01')",
                  check.objectInsert});
        ChooseWay(L"1");
        VDBGrid& periods = Top(Utf8ToWString(check.page));
        // Found by id, as the period has no start date to look it up by.
        Select(periods, RowOfId(periods, L"8001"));
        VDBGrid& objects = Objects(Utf8ToWString(check.page));
        if (check.falls)
        {
            EXPECT_EQ(Column(objects, 0), std::vector<std::wstring>{L"70"});
            // The key matters as much as the rows shown: with 8001 as the key, an object added
            // here would go to a period other than the one whose objects are listed.
            EXPECT_EQ(objects.GetModel().GetKeys().at(0), L"8002") << "edits go to the 1970 period";
        }
        else
        {
            // Cleared, not merely empty: with an insert template left in place, the user could
            // still add an object to some period.
            EXPECT_TRUE(IsCleared(objects));
        }
        // No 1970 period: nothing, on every page.
        copy.Run({"delete from " + table + " where id = 8002"});
        // The 1970 period was deleted behind the grids, so the way is chosen again to reload them
        // before 8001 is selected.
        ChooseWay(L"1");
        Select(periods, RowOfId(periods, L"8001"));
        EXPECT_TRUE(IsCleared(objects));
    }
}

// Edits of "Диаметр отверстий в рельсах": each committed alone, a refusal in the system's words.
class PeriodEditWindowTest : public PeriodHandlersWindowTest
{
protected:
    VDBGrid& Periods() const { return Top(L"Диаметр отверстий в рельсах"); }
    VDBGrid& Slots() const { return Objects(L"Диаметр отверстий в рельсах"); }
};

TEST_F(PeriodEditWindowTest, ObjectsOfAPeriodAreAddedChangedAndDeleted)
{
    ChooseWay(L"1");
    ASSERT_EQ(Column(Slots(), 0), std::vector<std::wstring>{L"14"});
    // One string per slot, start-end/diameter id, such as 30:1-30:500/2. The period comes from the
    // key of the objects grid, so the query follows the very period the edits go to.
    const std::string stored = "select start_km || ':' || start_m || '-' || end_km || ':' || end_m || '/' || "
                               "enu_norma_diameter_id from APR_BOLTSLOT where apr_boltslot_period_id = " +
                               WStringToUtf8(Slots().GetModel().GetKeys().at(0)) + " order by start_km, start_m";
    const std::vector<std::wstring> before = Committed(stored);

    // The diameter is chosen by its norm: 45 mm is the row 2, 36 mm the row 1.
    ASSERT_TRUE(EditRow(Slots(), true, {{0, L"30"}, {1, L"1"}, {2, L"30"}, {3, L"500"}, {4, L"45"}}))
        << boxes.Texts();
    // The slots are ordered by their start, and km 30 comes after the fixture's km 14, so the new
    // one belongs at the end. The typed 45 is stored as the id 2.
    std::vector<std::wstring> expected = before;
    expected.push_back(L"30:1-30:500/2");
    EXPECT_EQ(Committed(stored), expected) << "committed without a save";
    EXPECT_EQ(Column(Slots(), 0), (std::vector<std::wstring>{L"14", L"30"}));

    // The edit acts on the selected row. Only columns 3 and 4 are given, so the start 30:1 has to
    // come through unchanged: 30:1-30:900/1.
    Select(Slots(), RowOf(Slots(), 0, L"30"));
    ASSERT_TRUE(EditRow(Slots(), false, {{3, L"900"}, {4, L"36"}})) << boxes.Texts();
    expected.back() = L"30:1-30:900/1";
    EXPECT_EQ(Committed(stored), expected);
    // 501 is the end of the fixture's slot, which the edit of the other row must not touch.
    EXPECT_EQ(Column(Slots(), 3), (std::vector<std::wstring>{L"501", L"900"}));

    Select(Slots(), RowOf(Slots(), 0, L"30"));
    Slots().DeleteRow();
    // The table is back to the list taken before the first edit, so neither the addition nor the
    // change left anything else behind.
    EXPECT_EQ(Committed(stored), before);
    EXPECT_EQ(Column(Slots(), 0), std::vector<std::wstring>{L"14"});
    EXPECT_TRUE(Errors().empty()) << boxes.Texts();
}

// The row chosen is gone or held by another change when it is stored: said at once, nothing written.
TEST_F(PeriodEditWindowTest, ARowGoneOrHeldIsReportedAtOnce)
{
    struct VCase
    {
        const char* name;
        // Run in a transaction of the frame's connection left open, or committed by another one.
        bool pending;
        std::vector<std::string> meanwhile;
        const wchar_t* message;
    };
    const std::vector<VCase> cases = {
        {"deleted by another connection", false, {"delete from APR_BOLTSLOT where start_km = 40"},
         L"Запись не найдена в базе данных (изменена или удалена)."},
        {"changed and not committed by the frame's connection", true,
         {"update APR_BOLTSLOT set end_m = 202 where start_km = 40"},
         L"update conflicts with concurrent update"},
    };
    for (const VCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        boxes.Clear();
        // Deleting first leaves exactly one slot at km 40 however the case before ended, so the
        // lookup by km finds the intended row.
        copy.Run({"delete from APR_BOLTSLOT where start_km = 40",
                  "insert into APR_BOLTSLOT (apr_boltslot_period_id, enu_norma_diameter_id, start_km, start_m, "
                  "end_km, end_m) values (2001, 1, 40, 1, 40, 101)"});
        ChooseWay(L"1");
        // The row is listed and selected before the change below is made. The grid therefore still
        // shows a slot that is already gone or held when the edit is stored.
        Select(Slots(), RowOf(Slots(), 0, L"40"));
        VIBTransaction pending;
        if (check.pending)
        {
            // The transaction stays open across the edit, so its change to the row is neither
            // committed nor undone when the grid tries to store its own.
            database->StartTransaction(pending);
            for (const std::string& statement : check.meanwhile)
                database->ExecuteText(pending, statement);
        }
        else
        {
            copy.Run(check.meanwhile);
        }
        // The pending change is this thread's own: an edit that waited for its lock would never
        // return, so the refusal below is the proof that it did not wait.
        EXPECT_FALSE(EditRow(Slots(), false, {{3, L"555"}}));
        // Rolled back before anything is read, so the held change does not outlast its case.
        if (check.pending)
            database->Rollback(pending);
        ASSERT_EQ(Errors().size(), 1u) << boxes.Texts();
        EXPECT_NE(Errors()[0].find(check.message), std::wstring::npos) << boxes.Texts();
        // No other statement of the test writes 555, so a single row with it would mean that the
        // refused edit was stored.
        EXPECT_EQ(Committed("select count(*) from APR_BOLTSLOT where end_m = 555"), std::vector<std::wstring>{L"0"});
    }
}

TEST_F(PeriodEditWindowTest, RefusedEditsAreShownInTheSystemsWordsAndNothingIsWritten)
{
    // The flag periods picks the grid above or below, adding picks a new row or the selected one.
    // A null message asks only for an error box, whatever its wording.
    struct VCase
    {
        const char* name;
        bool periods;
        bool adding;
        std::map<int, std::wstring> fields;
        const wchar_t* message;
    };
    // The second case changes just the end: the period selected starts later than 1999-01-01, so
    // the new end falls before its start. In the third, 40:500 to 40:1 is reversed in metres
    // within one kilometre.
    const std::vector<VCase> cases = {
        {"a period starting after its end", true, true, {{0, L"2030-01-01"}, {1, L"2029-01-01"}},
         L"Дата начала действия участков болтовых отверстий должна быть меньше даты окончания действия"},
        {"a period changed to end before its start", true, false, {{1, L"1999-01-01"}},
         L"Дата начала действия участков болтовых отверстий должна быть меньше даты окончания действия"},
        {"a section ending before its start", false, true, {{0, L"40"}, {1, L"500"}, {2, L"40"}, {3, L"1"}, {4, L"36"}},
         nullptr},
    };
    const std::string periods = "select start_date || '/' || end_date from APR_BOLTSLOT_PERIOD where adm_way_id = "
                                "1001 order by start_date";
    // Slots of all periods are read, not only those of the chosen one, so a row stored under a
    // wrong period would be noticed too.
    const std::string slots = "select start_km || ':' || start_m from APR_BOLTSLOT order by id";
    for (const VCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        boxes.Clear();
        // Choosing the way again reloads the grids, so a case does not start from the refused edit
        // of the one before.
        ChooseWay(L"1");
        const std::vector<std::wstring> periodsBefore = Committed(periods);
        const std::vector<std::wstring> slotsBefore = Committed(slots);
        VDBGrid& grid = check.periods ? Periods() : Slots();
        const int rows = grid.GetNumberRows();
        EXPECT_FALSE(EditRow(grid, check.adding, check.fields));
        // All boxes are counted here, not just the errors: a refused edit shows one box and asks
        // nothing.
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
        if (check.message != nullptr)
        {
            EXPECT_NE(boxes.GetBoxes()[0].text.find(check.message), std::wstring::npos) << boxes.Texts();
        }
        EXPECT_EQ(Committed(periods), periodsBefore);
        EXPECT_EQ(Committed(slots), slotsBefore);
        // A refused addition must not leave its row in the grid either.
        EXPECT_EQ(grid.GetNumberRows(), rows);
    }
}

// The pages whose statements write more than the user typed, or offer less than the table holds.
TEST_F(PeriodEditWindowTest, ObjectPagesWriteTheirOwnColumns)
{
    struct VCase
    {
        const char* name;
        const wchar_t* page;
        int grid;
        std::map<int, std::wstring> fields;
        std::string stored;
        std::vector<std::wstring> expected;
    };
    // The expected values are ones the fields do not contain as such. The side of a rail follows
    // from the grid used, 1 for left and 2 for right. For the bridge, "Тип точки 33" is stored as
    // 33 and the bridge type 1 is not typed at all, which gives 1/33; the tunnel's 35 is not typed
    // either.
    const std::vector<VCase> cases = {
        {"a rail on the left side", L"Бесстыковые пути", 1, {{0, L"77"}, {1, L"50"}, {2, L"1"}, {3, L"50"}, {4, L"900"}},
         "select s.name from APR_LONG_RAILS r join ENU_SIDE s on s.id = r.enu_side_id where r.num = '77'",
         {L"Левая"}},
        {"a rail on the right side", L"Бесстыковые пути", 2, {{0, L"78"}, {1, L"51"}, {2, L"1"}, {3, L"51"}, {4, L"900"}},
         "select s.name from APR_LONG_RAILS r join ENU_SIDE s on s.id = r.enu_side_id where r.num = '78'",
         {L"Правая"}},
        {"a bridge", L"Участки мостов", 1,
         {{0, L"Новый мост"}, {1, L"60"}, {2, L"1"}, {3, L"60"}, {4, L"200"}, {5, L"Тип точки 33"}},
         "select enu_bridge_type_id || '/' || enu_point_object_type_id from BLD_BRIDGE_SECTION where name = "
         "'Новый мост'",
         {L"1/33"}},
        {"a tunnel", L"Участки туннелей", 1,
         {{0, L"70"}, {1, L"1"}, {2, L"70"}, {3, L"300"}, {4, L"Новый туннель"}},
         "select enu_point_object_type_id from BLD_TUNNEL_SECTION where name = 'Новый туннель'", {L"35"}},
    };
    for (const VCase& check : cases)
    {
        SCOPED_TRACE(check.name);
        // The page is shown before the way is chosen, so that its grids are on display when the
        // selection loads them.
        ShowPage(check.page);
        ChooseWay(L"1");
        ASSERT_TRUE(EditRow(Objects(check.page, check.grid), true, check.fields)) << boxes.Texts();
        EXPECT_EQ(Committed(check.stored), check.expected);
    }
    // Each rail shows on its side's tab only.
    ChooseWay(L"1");
    // The rails 77 and 78 added above are looked for on both tabs, since a select that ignored the
    // side would show each of them twice.
    const std::vector<std::wstring> left = Column(Objects(L"Бесстыковые пути", 1), 0);
    const std::vector<std::wstring> right = Column(Objects(L"Бесстыковые пути", 2), 0);
    EXPECT_NE(std::find(left.begin(), left.end(), L"77"), left.end());
    EXPECT_EQ(std::find(left.begin(), left.end(), L"78"), left.end());
    EXPECT_NE(std::find(right.begin(), right.end(), L"78"), right.end());
    EXPECT_EQ(std::find(right.begin(), right.end(), L"77"), right.end());

    // The choice query of column 4 is run as it stands with an order added, which works only while
    // the query has no order and no key marker of its own.
    EXPECT_EQ(Committed(WStringToUtf8(Objects(L"Ширина колеи в прямых").GetChoiceQuery(4)) +
                        " order by 1"),
              (std::vector<std::wstring>{L"1520", L"1524"}))
        << "the gauge offers the standard norms only";
}

TEST_F(PeriodEditWindowTest, AnEditedCurveBreakPointLosesItsRowstamp)
{
    struct VCase
    {
        const wchar_t* page;
        const wchar_t* id;
        std::map<int, std::wstring> fields;
    };
    // On these pages the top grid holds the points themselves, with no periods above them. The
    // column differs by page: 3 is the radius of a plan point, 2 the level of a level point.
    const std::vector<VCase> cases = {
        {L"Точки излома кривых (план)", L"8001", {{3, L"900"}}},
        {L"Точки излома кривых (уровень)", L"8002", {{2, L"45"}}},
    };
    // The rows start with the rowstamps 5 and 6, so a missing one afterwards can come only from
    // the edits. They lie in one table and differ in ptype: 0 for the plan page, 1 for the level
    // page.
    copy.Run({"insert into APR_CRV_POINTS (id, adm_way_id, km, m, izn, riht, shab, ptype, rowstamp) values "
              "(8001, 1001, 12, 100, 0, 800, 1520, 0, 5)",
              "insert into APR_CRV_POINTS (id, adm_way_id, km, m, urov, ptype, rowstamp) values "
              "(8002, 1001, 12, 200, 40, 1, 6)"});
    for (const VCase& check : cases)
    {
        SCOPED_TRACE(WStringToUtf8(check.page));
        ShowPage(check.page);
        ChooseWay(L"1");
        VDBGrid& points = Top(check.page);
        Select(points, RowOfId(points, check.id));
        ASSERT_TRUE(EditRow(points, false, check.fields)) << boxes.Texts();
    }
    // One column serves both rows: riht where it is set, else urov, as for 8002. A null rowstamp
    // reads as -1, so 8001/900/-1 means that the new value was stored and the stamp removed.
    EXPECT_EQ(Committed("select id || '/' || coalesce(riht, cast(urov as integer)) || '/' || coalesce(rowstamp, -1) from "
                        "APR_CRV_POINTS where id in (8001, 8002) order by id"),
              (std::vector<std::wstring>{L"8001/900/-1", L"8002/45/-1"}));
}

// "RFID метки" periods are not keyed by the schema: of two equal ones, the one deleted goes alone.
TEST_F(PeriodEditWindowTest, OneOfTwoEqualPeriodsIsDeletedAlone)
{
    // The dates repeat those of the fixture's period 1001, so the two rows differ only in id and
    // in their tags.
    copy.Run({"insert into APR_RFID_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8001, 1001, '2000-01-01', '9999-12-31')",
              "insert into APR_RFID (apr_rfid_period_id, km, m, name) values (8001, 30, 1, 'RF-9')"});
    ChooseWay(L"1");
    VDBGrid& periods = Top(L"RFID метки");
    ASSERT_EQ(periods.GetNumberRows(), 2);
    // Dates cannot tell the rows apart, hence the lookup by id; the tag RF-9 then confirms that
    // the objects are those of 8001.
    Select(periods, RowOfId(periods, L"8001"));
    EXPECT_EQ(Column(Objects(L"RFID метки"), 2), std::vector<std::wstring>{L"RF-9"});
    Objects(L"RFID метки").SelectAll();
    Objects(L"RFID метки").DeleteRow();
    // The period is selected again by id before its own deletion, so the test does not rely on
    // where the cursor stands after its objects were deleted.
    Select(periods, RowOfId(periods, L"8001"));
    periods.DeleteRow();
    EXPECT_TRUE(Errors().empty()) << boxes.Texts();
    // The 1001 left is the id of the fixture's period; it happens to equal the id of the way.
    EXPECT_EQ(Committed("select id from APR_RFID_PERIOD where adm_way_id = 1001"), std::vector<std::wstring>{L"1001"});
    EXPECT_EQ(Committed("select name from APR_RFID order by name"), (std::vector<std::wstring>{L"RF-1", L"RF-2"}));
    EXPECT_EQ(Column(periods, 2), std::vector<std::wstring>{L"1001"});
}

// "Диаметр отверстий в рельсах" of way "1" as the notebook shows it alone over the frame: the
// periods above, the bolt slots of the newest period below.
TEST_F(PeriodHandlersWindowTest, TheBoltSlotPageLooksAsReviewed)
{
    // The newest period is given a slot so that the picture has rows in both grids without a
    // selection of its own.
    copy.Run({"insert into APR_BOLTSLOT_PERIOD (id, adm_way_id, start_date, end_date) values "
              "(8001, 1001, '2010-01-01', '2020-12-31')",
              "insert into APR_BOLTSLOT (apr_boltslot_period_id, enu_norma_diameter_id, start_km, start_m, end_km, "
              "end_m) values (8001, 1, 12, 1, 12, 801)"});
    ChooseWay(L"1");
    // The picture is taken from the screen, so the notebook's siblings are hidden to keep them out
    // of it. Top-level children are windows of their own and are left alone.
    for (wxWindow* child : frame->GetChildren())
        if (child != editors.objectNotebook && !child->IsTopLevel())
            child->Hide();
    // The size is fixed because the picture is compared with a stored one.
    editors.objectNotebook->SetSize(wxSize(700, 420));
    ShowPage(L"Диаметр отверстий в рельсах");
    // The order matters: pending window work is finished and the notebook painted before the
    // screen is grabbed, else the picture could show a half-drawn page.
    FlushWindows();
    WaitForPainted(*editors.objectNotebook);
    const VTestPicture picture = GrabScreenWhenStill(editors.objectNotebook->GetScreenRect());
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("boltslot_page.png"), TEXT_PICTURE));
}

} // namespace
