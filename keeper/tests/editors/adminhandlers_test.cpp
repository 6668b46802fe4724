/*
 * Checks how a selection in one administrative grid fills or clears the grids below it. Roads lead
 * to НОД, Дистанции, ПЧУ, ПД and ПДБ, with Станции as a second child of the road; directions lead
 * to ways, and ways to the periods and objects of a page. The tests move a cursor, raise a
 * selection event or open a row dialog, then compare the child grids with the rows expected for
 * that parent. Rows added through copy go in before the load that should show them.
 */
#include "keeper/editors/adminhandlers.h"

#include "keeper/tests/editors/editorframe.h"

#include "baselib/text/strlib.h"

#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgrideditrow.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"

#include <gtest/gtest.h>

#include <wx/grid.h>

namespace
{

class AdminChainWindowTest : public VEditorFrameTest
{
protected:
    void SetUp() override
    {
        VEditorFrameTest::SetUp();
        Bind(BindAdminHandlers);
    }

    // The grid is emptied and cleared: no templates, no columns.
    static bool Cleared(const VDBGrid& grid)
    {
        // A grid with columns but no rows does not count as cleared. That separates a child loaded
        // for a parent without children from one that was emptied for want of a valid selection.
        return grid.GetSelect().empty() && grid.GetNumberCols() == 0 && grid.GetModel().GetInsertTemplate().empty();
    }

    // A cell-selection event of the row as the grid raises it.
    static void RaiseSelection(VDBGrid& grid, int row)
    {
        // ProcessEvent runs the handlers before it returns, so the children can be checked right
        // after. The row is passed on unchecked, which lets a test name one that does not exist.
        wxGridEvent event(grid.GetId(), wxEVT_GRID_SELECT_CELL, &grid, row, 0);
        grid.GetEventHandler()->ProcessEvent(event);
    }

    // Direction "90001", way "1", and the page's periods loaded.
    void ChooseWayPeriods(const std::wstring& page, const std::wstring& periodTable)
    {
        // Each step fills the grid that the next one searches: the direction brings its ways, and
        // the way must be chosen before its periods load.
        LoadRoots();
        Select(Grid(L"Направления"), RowOf(Grid(L"Направления"), 0, L"90001"));
        Select(Grid(L"Главные пути"), RowOf(Grid(L"Главные пути"), 0, L"1"));
        LoadPeriods(page, periodTable);
    }
};

TEST_F(AdminChainWindowTest, ARoadLoadsItsDivisionsDownToTheLastBeforeItsStations)
{
    // Gives station 1002 a type and a НОД, so that it is listed and its НОД column has a name to
    // show.
    copy.Run({"update adm_station set enu_station_type_id = 1, adm_nod_id = 1001 where id = 1002"});
    std::vector<std::wstring> order;
    for (const wchar_t* caption : {L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Станции"})
        Grid(caption).Bind(wxEVT_GRID_SELECT_CELL, [&order, caption](wxGridEvent& event) {
            // Just the first selection of each grid is noted, so later repeats do not disturb the
            // order compared below.
            if (std::find(order.begin(), order.end(), caption) == order.end())
                order.push_back(caption);
            // Passes the event on to the handlers bound in SetUp. Without it the chain would stop
            // at this recorder and the grids below would not load.
            event.Skip();
        });
    LoadRoots();
    // НОД and Станции are both children of the road, but the whole branch under НОД is loaded
    // before Станции gets its turn.
    EXPECT_EQ((std::vector<std::wstring>{L"НОД", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ", L"Станции"}), order);

    EXPECT_EQ(std::vector<std::wstring>{L"3"}, Column(Grid(L"НОД"), 0));
    EXPECT_EQ(std::vector<std::wstring>{L"Тестовый узел"}, Column(Grid(L"НОД"), 1));
    EXPECT_EQ((std::vector<std::wstring>{L"7", L"8"}), Column(Grid(L"Дистанции"), 0));
    EXPECT_EQ((std::vector<std::wstring>{L"Первая", L"Вторая"}), Column(Grid(L"Дистанции"), 1));
    EXPECT_EQ((std::vector<std::wstring>{L"Дистанция пути", L"Дистанция инфраструктуры"}),
              Column(Grid(L"Дистанции"), 2));
    EXPECT_EQ(std::vector<std::wstring>{L"5"}, Column(Grid(L"ПЧУ"), 0));
    EXPECT_EQ((std::vector<std::wstring>{L"21", L"22"}), Column(Grid(L"ПД"), 0));
    EXPECT_EQ(std::vector<std::wstring>{L"31"}, Column(Grid(L"ПДБ"), 0));
    // Only the station with a type, with the name of its НОД.
    EXPECT_EQ(std::vector<std::wstring>{L"456"}, Column(Grid(L"Станции"), 0));
    EXPECT_EQ(std::vector<std::wstring>{L"Станция"}, Column(Grid(L"Станции"), 2));
    EXPECT_EQ(std::vector<std::wstring>{L"Тестовый узел"}, Column(Grid(L"Станции"), 3));
    EXPECT_GE(Grid(L"Станции").GetColSize(2), 90) << "its minimal width";
    EXPECT_EQ(L"select stype from ENU_STATION_TYPE", Grid(L"Станции").GetChoiceQuery(2));
    EXPECT_FALSE(Grid(L"Станции").IsColShown(4)) << "the id is hidden";
}

TEST_F(AdminChainWindowTest, TheChildsCursorKeepsItsRowAndTheGrandchildFollowsIt)
{
    LoadRoots();
    // The second ПД, "22", is the parent of ПДБ "32"; the first is the parent of "31".
    Select(Grid(L"ПД"), 1);
    ASSERT_EQ(std::vector<std::wstring>{L"32"}, Column(Grid(L"ПДБ"), 0));
    // Selecting the parent again reloads ПД. Its cursor must stay on row 1, and ПДБ must match
    // that row, not the first one.
    Select(Grid(L"ПЧУ"), 0);
    EXPECT_EQ(1, Grid(L"ПД").GetWorkingRow());
    EXPECT_EQ(std::vector<std::wstring>{L"32"}, Column(Grid(L"ПДБ"), 0));
    // A child with fewer rows goes back to its first.
    Select(Grid(L"ПД"), 0);
    EXPECT_EQ(std::vector<std::wstring>{L"31"}, Column(Grid(L"ПДБ"), 0));
}

TEST_F(AdminChainWindowTest, NoValidSelectionClearsTheChildrenAndTheirsWhenShown)
{
    LoadRoots();
    ASSERT_FALSE(Cleared(Grid(L"ПДБ")));
    // A row beyond the last of "НОД": its child and, shown, the grids below it.
    RaiseSelection(Grid(L"НОД"), 5);
    for (const wchar_t* caption : {L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ"})
        EXPECT_TRUE(Cleared(Grid(caption))) << caption;
    EXPECT_FALSE(Cleared(Grid(L"НОД"))) << "the parent keeps its rows";
    EXPECT_FALSE(Cleared(Grid(L"Станции"))) << "not a child of that handler";

    // An empty parent.
    LoadRoots();
    ASSERT_FALSE(Cleared(Grid(L"ПДБ")));
    // No road has the code 'нет', so the root itself is empty and both of its branches must be
    // cleared.
    Grid(L"Дороги").SetQueries(L"select code as \"Код\", id as \"$ID\" from ADM_ROAD where code = 'нет'", L"", L"",
                               L"");
    for (const wchar_t* caption : {L"НОД", L"Станции", L"Дистанции", L"ПЧУ", L"ПД", L"ПДБ"})
        EXPECT_TRUE(Cleared(Grid(caption))) << caption;
}

TEST_F(AdminChainWindowTest, ARowBeingAddedSelectsNothingExceptWhereTheStateIsNotTested)
{
    LoadRoots();
    // The second argument is the insert statement, where $NEW_#0 and $NEW_#1 stand for the new
    // texts of columns 0 and 1.
    Grid(L"Дороги").SetQueries(L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_ROAD",
                               L"insert into ADM_ROAD (code, name) values ('$NEW_#0', '$NEW_#1')", L"", L"");
    // The checks sit inside the dialog step. If the dialog did not open they would not run at all,
    // and this flag makes the test fail instead of passing unnoticed.
    bool seen = false;
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& dialog) {
                             seen = true;
                             EXPECT_TRUE(Cleared(Grid(L"НОД")));
                             EXPECT_TRUE(Cleared(Grid(L"Станции")));
                             ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { Grid(L"Дороги").AddRow(); });
    EXPECT_TRUE(seen);
    EXPECT_EQ(std::vector<std::wstring>{L"3"}, Column(Grid(L"НОД"), 0)) << "the reload after the dialog selects again";

    seen = false;
    RunShownModalSteps({{L"Добавление записи",
                         [&](wxDialog& dialog) {
                             seen = true;
                             EXPECT_FALSE(Cleared(Grid(L"ПД"))) << "\"ПЧУ\" loads its child while adding";
                             // ПД keeps its columns here, so Cleared is false although there are
                             // no rows.
                             EXPECT_EQ(0, Grid(L"ПД").GetNumberRows()) << "the new row has no rows below it yet";
                             ::Press(dialog, wxID_CANCEL);
                         }}},
                       [&] { Grid(L"ПЧУ").AddRow(); });
    EXPECT_TRUE(seen);
}

// The row dialog moving on with ">>>" selects the next row while the parent is still being edited.
TEST_F(AdminChainWindowTest, ARowBeingEditedSelectsNothingExceptWhereTheStateIsNotTested)
{
    // Gives both parents a second row, since ">>>" needs one to move on to. Road '18' gets no НОД.
    copy.Run({"insert into adm_road (id, code, name) values (2001, '18', 'Вторая дорога')",
              "insert into adm_pchu (id, adm_distantion_id, code) values (2001, 1001, '6')"});
    struct VEditCase
    {
        const wchar_t* parent;
        std::vector<const wchar_t*> children;
        // Whether the children are expected to be cleared while the parent's dialog is open.
        bool cleared;
    };
    const std::vector<VEditCase> cases = {
        {L"Дороги", {L"НОД", L"Станции"}, true},
        {L"ПЧУ", {L"ПД"}, false},
    };
    LoadRoots();
    // Sorting by code puts "17" in row 0 and "18" in row 1. The update is the third argument and
    // finds its row by the old text of column 2, the hidden id.
    Grid(L"Дороги").SetQueries(L"select code as \"Код\", name as \"Название\", id as \"$ID\" from ADM_ROAD order by code",
                               L"", L"update ADM_ROAD set name='$NEW_#1' where id='$OLD_#2'", L"");
    for (const VEditCase& test : cases)
    {
        SCOPED_TRACE(WStringToUtf8(test.parent));
        // The first case moves the road cursor to "18", which has nothing below it. Going back to
        // "17" gives ПЧУ its rows again for the second case.
        Select(Grid(L"Дороги"), RowOf(Grid(L"Дороги"), 0, L"17"));
        VDBGrid& parent = Grid(test.parent);
        Select(parent, 0);
        ASSERT_GE(parent.GetNumberRows(), 2);
        bool seen = false;
        RunShownModalSteps({{L"Изменение записи",
                             [&](wxDialog& dialog) {
                                 ::Press(dialog, VDBGrid::VDBGridEditRow::ID_NEXT_ROW);
                                 // Evaluated after the button press, so it is true only if the
                                 // dialog opened and also moved from row 0 to row 1.
                                 seen = parent.GetWorkingRow() == 1;
                                 for (const wchar_t* child : test.children)
                                     EXPECT_EQ(test.cleared, Cleared(Grid(child))) << WStringToUtf8(child);
                                 ::Press(dialog, wxID_CANCEL);
                             }}},
                           [&] { parent.EditRow(); });
        EXPECT_TRUE(seen) << "the dialog moved to the next row";
    }
}

TEST_F(AdminChainWindowTest, AHiddenChildShowsTheRowsOfItsNewParentWhenShown)
{
    LoadRoots();
    Grid(L"ПДБ").Hide();
    // The parent moves from "31" to "32" while the child is hidden. What counts is the content
    // after Show, which must not be the rows from before hiding.
    Select(Grid(L"ПД"), 1);
    Grid(L"ПДБ").Show();
    EXPECT_EQ(std::vector<std::wstring>{L"32"}, Column(Grid(L"ПДБ"), 0));
}

// A code holding a quote is bound as it is: the root's children are its own, not another's.
TEST_F(AdminChainWindowTest, AQuoteInACodeFindsTheRowsOfItsRoot)
{
    // A doubled quote in SQL stands for one, so the stored codes are 1'7 and 9'0.
    copy.Run({"insert into adm_road (id, code, name) values (2001, '1''7', 'Кавычка')",
              "insert into adm_nod (id, adm_road_id, code, name) values (2001, 2001, '9', 'Узел с кавычкой')",
              "insert into adm_direction (id, code, name, enu_dir_type_id) values (2001, '9''0', 'Кавычка', 0)",
              "insert into adm_way (id, adm_direction_id, code) values (2001, 2001, '7')"});
    struct VQuoteCase
    {
        const wchar_t* root;
        const wchar_t* code;
        const wchar_t* child;
        std::vector<std::wstring> codes;
    };
    // The plain codes check that ordinary roots still work after the quoted ones. Road 1'7 differs
    // from 17 by the quote alone: if it were dropped, НОД would show "3" instead of "9".
    const std::vector<VQuoteCase> cases = {
        {L"Дороги", L"1'7", L"НОД", {L"9"}},
        {L"Направления", L"9'0", L"Главные пути", {L"7"}},
        {L"Дороги", L"17", L"НОД", {L"3"}},
        {L"Направления", L"90001", L"Главные пути", {L"1", L"2", L"3"}},
    };
    LoadRoots();
    for (const VQuoteCase& test : cases)
    {
        SCOPED_TRACE(WStringToUtf8(test.code));
        Select(Grid(test.root), RowOf(Grid(test.root), 0, test.code));
        EXPECT_EQ(test.codes, Column(Grid(test.child), 0));
    }
}

TEST_F(AdminChainWindowTest, AnEmptyStartDateSelectsThe1970PeriodOnlyWhereThePageSaysSo)
{
    // Period 2001 has no start date and no sections; 2002 starts in 1970 and holds the one
    // section, from km 1. The kilometre period without dates has its own row, km 3.
    copy.Run({"insert into tpl_dist_section_period (id, adm_way_id, start_date, end_date) values (2001, 1001, null, "
              "'1999-12-31')",
              "insert into tpl_dist_section_period (id, adm_way_id, start_date, end_date) values (2002, 1001, "
              "'1970-01-01', '1999-12-31')",
              "insert into tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
              "end_km, end_m) values (2001, 2002, 1001, 1, 1, 2, 1)",
              "insert into tpl_nst_km_period (id, adm_way_id, start_date, end_date) values (2001, 1001, null, null)",
              "insert into tpl_nst_km (id, tpl_nst_km_period_id, km, start_m, end_m, len) values (2001, 2001, 3, 1, "
              "901, 900)"});
    ChooseWayPeriods(L"Участки дистанций", L"TPL_DIST_SECTION_PERIOD");
    VDBGrid& periods = PageGrid(L"Участки дистанций", 0);
    VDBGrid& sections = PageGrid(L"Участки дистанций", 1);
    // A null start date shows as empty text, so this picks period 2001, although the rows expected
    // below belong to 2002.
    Select(periods, RowOf(periods, 0, L""));
    EXPECT_EQ(std::vector<std::wstring>{L"1"}, Column(sections, 2)) << "the objects of the 1970 period";
    EXPECT_EQ(L"2002", sections.GetModel().GetKeys().at(0)) << "a new row goes into the 1970 period";
    EXPECT_GE(sections.GetColSize(0), 180) << "its minimal width";

    // Without a 1970 period nothing is shown, so that nothing lands in another period.
    copy.Run({"delete from tpl_dist_section where id = 2001", "delete from tpl_dist_section_period where id = 2002"});
    // The period grid is not reloaded after the delete, so the 1970 period has to be looked for
    // afresh when the row is selected.
    Select(periods, RowOf(periods, 0, L""));
    EXPECT_TRUE(Cleared(sections));

    // The non-standard kilometres take the period as it is.
    LoadPeriods(L"Нестандартные километры", L"TPL_NST_KM_PERIOD");
    VDBGrid& kmPeriods = PageGrid(L"Нестандартные километры", 0);
    Select(kmPeriods, RowOf(kmPeriods, 0, L""));
    EXPECT_EQ(std::vector<std::wstring>{L"3"}, Column(PageGrid(L"Нестандартные километры", 1), 0));
}

TEST_F(AdminChainWindowTest, AnEditOfOneDirectionsWayNeverTouchesAnothersOfTheSameCode)
{
    // The second way has the same code '1' and also a kilometre 12. A change that found its row by
    // these codes instead of by id would hit both ways.
    copy.Run({"insert into adm_direction (id, code, name, enu_dir_type_id) values (2001, '90002', 'Другое', 0)",
              "insert into adm_way (id, adm_direction_id, code) values (2001, 2001, '1')",
              "insert into tpl_nst_km_period (id, adm_way_id, start_date, end_date) values (2001, 2001, '2000-01-01', "
              "'9999-12-31')",
              "insert into tpl_nst_km (id, tpl_nst_km_period_id, km, start_m, end_m, len) values (2001, 2001, 12, 1, "
              "1200, 1199)"});
    ChooseWayPeriods(L"Нестандартные километры", L"TPL_NST_KM_PERIOD");
    VDBGrid& periods = PageGrid(L"Нестандартные километры", 0);
    VDBGrid& kms = PageGrid(L"Нестандартные километры", 1);
    Select(periods, 0);
    ASSERT_EQ((std::vector<std::wstring>{L"12", L"13"}), Column(kms, 0));
    Select(kms, 0);
    VMessageBoxRecorder boxes;
    // Length and end change together: 1101 less 1100 leaves 1, the same as 1200 less 1199 in the
    // other way's row.
    ASSERT_TRUE(EditRow(kms, false, {{3, L"1100"}, {2, L"1101"}})) << boxes.Texts();
    EXPECT_EQ(std::vector<std::wstring>{L"1100"}, Committed("select len from tpl_nst_km where id = 1001"))
        << "committed without a save";
    kms.DeleteRow();
    // One box for both steps: the edit raised none, and the delete asked its question without an
    // error after it.
    EXPECT_TRUE(boxes.GetBoxes().size() == 1 && boxes.GetBoxes()[0].caption == L"Удалить запись") << boxes.Texts();
    EXPECT_EQ(std::vector<std::wstring>{L"13"}, Column(kms, 0));
    EXPECT_EQ(std::vector<std::wstring>{L"13"},
              Committed("select km from tpl_nst_km where tpl_nst_km_period_id = 1001 order by km"));
    // The length still being 1199 shows that neither the edit nor the delete reached this row.
    EXPECT_EQ(std::vector<std::wstring>{L"1199"}, Committed("select len from tpl_nst_km where id = 2001"))
        << "the other direction's way keeps its row";
}

} // namespace
