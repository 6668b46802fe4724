/*
 * Drives the curve pages through real windows and checks both what the grids show and what reaches
 * the database. A test opens the pages, chooses a direction and a way, and then moves grid
 * cursors, whose selection handlers reload the grids below. Edits go through the row dialog while
 * a recorder collects the message boxes, and the results are read back with the fixture's own
 * queries. Nothing can be selected before Open, and the curve grids have content to check once
 * SelectWay has succeeded. The last test compares a screenshot with a stored picture.
 */
#include "keeper/tests/editors/curveeditorsframe.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "keeper/tests/imports/keepergolden.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgrideditrow.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::string>>;

// Both pages number their grids alike: 0 holds the periods, 1 and 2 what belongs to a period. On
// this page grid 2 follows the curve chosen in grid 1; on the zero-line page grids 1 and 2 are the
// plan and the level, and both follow the period.
const wchar_t CURVES[] = L"Кривые ТОРВ-6";
const wchar_t ZERO_LINES[] = L"Кривые ОИ";

// The curve pages over a private copy of the fixture database, whose direction "90030" holds the
// curves of way "1" in two periods and the zero-line rows of way "2".
class CurveEditorsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
    }
    void TearDown() override
    {
        // The frame goes before the flush, so that events left by its windows are handled inside
        // this test. GoogleTest calls TearDown even when SetUp failed or skipped, hence the check
        // that an application exists.
        test.reset();
        if (wxTheApp)
            FlushWindows();
    }

    void Open(const std::vector<std::wstring>& pages)
    {
        test = std::make_unique<VCurveEditorsFrame>(db.GetDatabase(), pages);
    }
    VDBGrid& Grid(const std::wstring& page, int index) const { return test->Grid(page, index); }
    // The row of the period grid whose start is the text.
    int PeriodRow(const std::wstring& page, const std::wstring& start) const
    {
        // Column 0 is the start date; a null start reads as an empty text, so L"" finds such a
        // period. The result is -1 when nothing matches, which callers must rule out before using
        // it as a row.
        const VTexts starts = VCurveEditorsFrame::Column(Grid(page, 0), 0);
        const auto found = std::find(starts.begin(), starts.end(), start);
        return found == starts.end() ? -1 : static_cast<int>(found - starts.begin());
    }
    // Kilometre and metre of the curves' starts ("10|200").
    VTexts CurveStarts() const
    {
        // Column 0 is the side, so the start lies in columns 1 and 2: a right-hand curve starting
        // at kilometre 10, metre 399 gives "10|399".
        VTexts starts;
        const VDBGrid& curves = Grid(CURVES, 1);
        for (std::size_t row = 0; row < curves.GetModel().GetRowCount(); ++row)
            starts.push_back(curves.GetModel().GetText(row, 1) + L"|" + curves.GetModel().GetText(row, 2));
        return starts;
    }

    // Runs the row dialog of the command with the fields set as typed, then OK; the dialog is closed
    // when it stays open after a refusal.
    static void EditInDialog(const std::wstring& title, const std::vector<std::pair<int, std::wstring>>& fields,
                             const std::function<void()>& command)
    {
        // The command does not return while its modal dialog is open, so the step that fills the
        // dialog is handed over before the command runs. Each field number is a row of the
        // dialog's one-column grid, in the order of the shown columns: {2, L"50"} on a curve sets
        // the start metre.
        RunShownModalSteps({{title,
                             [&](wxDialog& shown) {
                                 // A reference cast throws std::bad_cast if some other dialog came
                                 // up under the title, instead of going on with a wrong object.
                                 auto& dialog = dynamic_cast<VDBGrid::VDBGridEditRow&>(shown);
                                 wxGrid& grid = *dialog.GetFields();
                                 for (const auto& [field, text] : fields)
                                 {
                                     // SetCellValue raises no cell-changed event by itself;
                                     // without the event sent below, the dialog would not be told
                                     // of the new text.
                                     grid.SetCellValue(field, 0, text);
                                     // What the field's editor sends when the typing ends.
                                     wxGridEvent changed(grid.GetId(), wxEVT_GRID_CELL_CHANGED, &grid, field, 0);
                                     grid.GetEventHandler()->ProcessEvent(changed);
                                 }
                                 ::Press(dialog, wxID_OK);
                                 // A refused record leaves the dialog open. Without the cancel its
                                 // modal loop would go on and the command would never return.
                                 if (dialog.IsShown())
                                     ::Press(dialog, wxID_CANCEL);
                             }}},
                           command);
    }

    // Declared before the frame, so it is destroyed after it: the frame's transaction runs on this
    // database.
    VMeasurementDatabase db;
    std::unique_ptr<VCurveEditorsFrame> test;
};

} // namespace

TEST_F(CurveEditorsWindowTest, TheElementGridListsTheChosenCurvesElementsOnly)
{
    Open({CURVES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
    // Newest first: the period of 2000, then that of 1990.
    EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 0), 2), (VTexts{L"3001", L"3002"}));
    // The first curve's side is no side of the schema: it is listed all the same, without one.
    EXPECT_EQ(CurveStarts(), (VTexts{L"10|200", L"10|399", L"10|700", L"11|100", L"11|500"}));
    EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 1), 0), (VTexts{L"", L"Правая", L"Правая", L"Правая", L"Правая"}));
    EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 2), 0), (VTexts{L"500"})) << "the first curve is current";

    struct Case
    {
        int curve;
        VTexts radii;
    };
    // Curve 0 is current after the load and comes last here, so each step moves to another row.
    // The lists 800 and 900, then 600, then 50, then 500 show that the element grid is refilled
    // each time and not appended to.
    const Case cases[] = {{3, {L"800", L"900"}}, {1, {L"600"}}, {4, {L"50"}}, {0, {L"500"}}};
    for (const Case& c : cases)
    {
        VCurveEditorsFrame::Select(Grid(CURVES, 1), c.curve);
        EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 2), 0), c.radii) << c.curve;
    }
    EXPECT_EQ(VCurveEditorsFrame::Rows(Grid(CURVES, 2)), (VTexts{L"500|120|5.0|1530|10|250|60|10|240|80"}));

    // The older period: its one curve has no elements, but they can be added.
    VCurveEditorsFrame::Select(Grid(CURVES, 0), 1);
    EXPECT_EQ(CurveStarts(), (VTexts{L"12|100"}));
    EXPECT_EQ(Grid(CURVES, 2).GetNumberRows(), 0);
    // Ten shown columns, as in the row compared above, and one hidden. A curve without elements
    // thus differs from a cleared grid, which has no columns at all.
    EXPECT_EQ(Grid(CURVES, 2).GetNumberCols(), 11);
    EXPECT_NE(Grid(CURVES, 2).GetModel().GetInsertTemplate(), L"");
}

TEST_F(CurveEditorsWindowTest, NoValidSelectionClearsTheCurvesAndTheirElements)
{
    Open({CURVES});
    struct Case
    {
        const char* name;
        std::function<void()> select;
    };
    // A failed ASSERT inside one of these lambdas leaves the lambda and not the test, so the
    // checks in the loop still run after it.
    const Case cases[] = {
        {"a way without curve periods", [&] { ASSERT_TRUE(test->SelectWay(L"90001", L"1")); }},
        {"a period row beyond the last", [&] {
             VDBGrid& periods = Grid(CURVES, 0);
             // The way has two periods, rows 0 and 1, so the event names row 2. It is sent by hand
             // because the cursor cannot be put on a row that does not exist.
             wxGridEvent beyond(periods.GetId(), wxEVT_GRID_SELECT_CELL, &periods, periods.GetNumberRows(), 0);
             periods.GetEventHandler()->ProcessEvent(beyond);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Choosing the way again refills the grids for each case. The counts of 5 curves and 1
        // element make sure that the zeros below come from the selection under test.
        ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
        ASSERT_EQ(Grid(CURVES, 1).GetNumberRows(), 5);
        ASSERT_EQ(Grid(CURVES, 2).GetNumberRows(), 1);
        c.select();
        // Zero rows alone would not be enough: a grid that kept its insert template could still
        // offer to add a record with no valid parent chosen.
        for (int index : {1, 2})
        {
            const VDBGrid& grid = Grid(CURVES, index);
            EXPECT_EQ(grid.GetNumberRows(), 0) << index;
            EXPECT_EQ(grid.GetNumberCols(), 0) << index;
            EXPECT_EQ(grid.GetSelect(), L"") << index;
            EXPECT_EQ(grid.GetModel().GetInsertTemplate(), L"") << index;
            EXPECT_EQ(grid.GetModel().GetDeleteTemplate(), L"") << index;
        }
    }
}

TEST_F(CurveEditorsWindowTest, AnEmptyPeriodStartStandsForThePeriodOf1970)
{
    // Way 3001 gets two periods, one with a null start and one starting on 1970-01-01, and the
    // curve hangs on the second, 3902. Seeing it after choosing the row with the empty start
    // proves that the period was looked up by date and not by the row's own id, 3901. Way 3002
    // gets just the null start, so there the lookup finds nothing.
    db.Run({"insert into apr_curve_period (id, adm_way_id, start_date, end_date) values (3901, 3001, null, '1979-12-31')",
            "insert into apr_curve_period (id, adm_way_id, start_date, end_date) values (3902, 3001, '1970-01-01', "
            "'1979-12-31')",
            "insert into apr_curve (id, apr_curve_period_id, enu_side_id, angle, crv_start_km, crv_start_m, crv_end_km, "
            "crv_end_m) values (3901, 3902, 1, 0, 13, 100, 13, 300)",
            "insert into apr_zline_period (id, adm_way_id, start_date, end_date) values (3901, 3002, null, '1979-12-31')"});
    // The curve page is named last and so lies in front; the zero-line page has to be brought
    // forward before its half of the test.
    Open({ZERO_LINES, CURVES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
    const int empty = PeriodRow(CURVES, L"");
    ASSERT_GE(empty, 0);
    VCurveEditorsFrame::Select(Grid(CURVES, 0), empty);
    EXPECT_EQ(CurveStarts(), (VTexts{L"13|100"}));

    // The zero lines of way "2" have no period of 1970: nothing is shown, nothing can be added.
    test->ShowPage(ZERO_LINES);
    ASSERT_TRUE(test->SelectWay(L"90030", L"2"));
    // The six rows are there beforehand, so the empty grids below are the effect of choosing the
    // period.
    ASSERT_EQ(Grid(ZERO_LINES, 1).GetNumberRows(), 6);
    const int none = PeriodRow(ZERO_LINES, L"");
    ASSERT_GE(none, 0);
    VCurveEditorsFrame::Select(Grid(ZERO_LINES, 0), none);
    for (int index : {1, 2})
    {
        EXPECT_EQ(Grid(ZERO_LINES, index).GetNumberCols(), 0) << index;
        EXPECT_EQ(Grid(ZERO_LINES, index).GetModel().GetInsertTemplate(), L"") << index;
    }
}

TEST_F(CurveEditorsWindowTest, AZeroLinePeriodLoadsItsPlanAndItsLevel)
{
    Open({ZERO_LINES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"2"));
    // No plan row is chosen before the level grid is read: six plan rows and one level row come
    // from the same period selection.
    EXPECT_EQ(VCurveEditorsFrame::Rows(Grid(ZERO_LINES, 1)),
              (VTexts{L"Правая|10|100|10|300|30|0|600|2.0|0", L"Правая|10|305|10|400|0|30|400|0.0|1535",
                      L"Левая|11|100|11|300|20|0|800|0.0|1520", L"Левая|11|325|11|400|10|20|700|0.0|1520",
                      L"Правая|12|100|12|200|10|10|1|0.0|1520", L"Правая|12|500|12|600|20|0.5|1000|0.0|1520"}));
    EXPECT_EQ(VCurveEditorsFrame::Rows(Grid(ZERO_LINES, 2)), (VTexts{L"10|100|10|300|20|20|80"}));
    EXPECT_EQ(Grid(ZERO_LINES, 1).GetChoiceQuery(0), L"select name from ENU_SIDE");
}

TEST_F(CurveEditorsWindowTest, ACurveMovedOntoTheStartOfAnotherIsRefusedWithNothingWritten)
{
    Open({CURVES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
    VDBGrid& curves = Grid(CURVES, 1);
    // Row 1 is curve 3002, starting at 10|399. Fields 1 and 2 are the kilometre and metre of the
    // start, so the edit gives it the start of curve 3001, 10|200, within the same period.
    VCurveEditorsFrame::Select(curves, 1);
    VMessageBoxRecorder boxes;
    EditInDialog(L"Изменение записи", {{1, L"10"}, {2, L"200"}}, [&] { curves.EditRow(); });
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(
                  L"Априорная кривая должна быть уникальной по координате начала в пределах периода действия"),
              std::wstring::npos)
        << boxes.Texts();
    // Curve 3002 still has metre 399. The whole period is compared, so a change that hit a
    // neighbour would show as well.
    EXPECT_EQ(db.Select("select id, crv_start_km, crv_start_m from apr_curve where apr_curve_period_id = 3001 "
                        "order by id"),
              (VRows{{"3001", "10", "200"}, {"3002", "10", "399"}, {"3003", "10", "700"}, {"3004", "11", "100"},
                     {"3005", "11", "500"}}));
    EXPECT_FALSE(test->transaction->executed) << "the frame's transaction holds nothing";
}

TEST_F(CurveEditorsWindowTest, ACurveAddedLandsInTheChosenPeriodWithoutAnAngle)
{
    Open({CURVES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
    VDBGrid& curves = Grid(CURVES, 1);
    EXPECT_EQ(curves.GetChoiceQuery(0), L"select name from ENU_SIDE");
    // Row 1 is the older period, 3002, and not the one current after the load. The new curve must
    // take its period from this selection.
    VCurveEditorsFrame::Select(Grid(CURVES, 0), 1);
    VMessageBoxRecorder boxes;
    EditInDialog(L"Добавление записи",
                 {{0, L"Левая"}, {1, L"12"}, {2, L"400"}, {3, L"12"}, {4, L"600"}, {5, L"12"}, {6, L"390"}, {7, L"12"},
                  {8, L"610"}},
                 [&] { curves.AddRow(); });
    EXPECT_EQ(boxes.GetBoxes().size(), 0u) << boxes.Texts();
    // The row is found by its new start, 12|400. The side typed as a name is stored as the id -1,
    // and the angle, for which the dialog has no field, as 0.
    EXPECT_EQ(db.Select("select apr_curve_period_id, enu_side_id, angle, crv_end_m, lvl_start_m, lvl_end_m from "
                        "apr_curve where crv_start_km = 12 and crv_start_m = 400"),
              (VRows{{"3002", "-1", "0", "600", "390", "610"}}));
    EXPECT_EQ(CurveStarts(), (VTexts{L"12|100", L"12|400"}));
}

TEST_F(CurveEditorsWindowTest, ACurveMovedKeepsItsElementsAndAnElementAddedBelongsToItsCurve)
{
    Open({CURVES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
    VDBGrid& curves = Grid(CURVES, 1);
    VDBGrid& elements = Grid(CURVES, 2);
    // Row 3 is curve 3004. Just the start metre and the side are typed; the kilometre has to stay
    // 11 and the angle 0.
    VCurveEditorsFrame::Select(curves, 3);
    VMessageBoxRecorder boxes;
    EditInDialog(L"Изменение записи", {{2, L"50"}, {0, L"Левая"}}, [&] { curves.EditRow(); });
    EXPECT_EQ(boxes.GetBoxes().size(), 0u) << boxes.Texts();
    // Committed: a transaction of its own sees the change.
    EXPECT_EQ(db.Select("select crv_start_km, crv_start_m, enu_side_id, angle from apr_curve where id = 3004"),
              (VRows{{"11", "50", "-1", "0"}}));
    EXPECT_EQ(CurveStarts(), (VTexts{L"10|200", L"10|399", L"10|700", L"11|50", L"11|500"}));
    // The curve is still in row 3 after the move, since 11|50 sorts between 10|700 and 11|500. Its
    // elements must still be found under it.
    VCurveEditorsFrame::Select(curves, 3);
    EXPECT_EQ(VCurveEditorsFrame::Column(elements, 0), (VTexts{L"800", L"900"}));

    VCurveEditorsFrame::Select(curves, 2);
    ASSERT_EQ(VCurveEditorsFrame::Column(elements, 0), (VTexts{L"1000"}));
    EditInDialog(L"Добавление записи",
                 {{0, L"700"}, {1, L"40"}, {2, L"1.5"}, {3, L"1520"}, {4, L"10"}, {5, L"800"}, {6, L"50"}, {7, L"10"},
                  {8, L"790"}, {9, L"60"}},
                 [&] { elements.AddRow(); });
    EXPECT_EQ(boxes.GetBoxes().size(), 0u) << boxes.Texts();
    // The casts make the comparison independent of how fractional numbers are printed; the wear is
    // multiplied by 10 first, so 1.5 is compared as 15 and keeps its decimal.
    EXPECT_EQ(db.Select("select apr_curve_id, cast(radius as integer), cast(lvl as integer), cast(wear * 10 as "
                        "integer), cast(width as integer), lvl_start_m from apr_elcurve where crv_start_m = 800"),
              (VRows{{"3003", "700", "40", "15", "1520", "790"}}));
    EXPECT_EQ(VCurveEditorsFrame::Column(elements, 0), (VTexts{L"1000", L"700"}));

    // Row 0 is the element with radius 1000. The delete asks for confirmation in a message box, so
    // the count of boxes is not checked after it.
    VCurveEditorsFrame::Select(elements, 0);
    elements.DeleteRow();
    EXPECT_EQ(db.Select("select cast(radius as integer) from apr_elcurve where apr_curve_id = 3003"), (VRows{{"700"}}));
    EXPECT_EQ(VCurveEditorsFrame::Column(elements, 0), (VTexts{L"700"}));
    EXPECT_FALSE(test->transaction->executed) << "nothing waits for \"Сохранить изменения\"";
}

TEST_F(CurveEditorsWindowTest, ALevelRampEditedAndDeletedIsThatRowOnly)
{
    // A second ramp in the period that already holds ramp 3007. With two rows under one parent, an
    // update or delete keyed by the period instead of the row would show.
    db.Run({"insert into apr_zline_level (id, apr_zline_period_id, lvl_start_km, lvl_start_m, lvl_end_km, lvl_end_m, "
            "lvl_len_1, lvl_len_2, lvl) values (3901, 3001, 11, 100, 11, 300, 20, 20, 60)"});
    Open({ZERO_LINES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"2"));
    VDBGrid& levels = Grid(ZERO_LINES, 2);
    ASSERT_EQ(VCurveEditorsFrame::Column(levels, 6), (VTexts{L"80", L"60"}));
    VCurveEditorsFrame::Select(levels, 1);
    VMessageBoxRecorder boxes;
    EditInDialog(L"Изменение записи", {{6, L"70"}}, [&] { levels.EditRow(); });
    // Both ramps are read: 3901 goes from 60 to 70 while 3007 keeps its 80.
    EXPECT_EQ(db.Select("select id, cast(lvl as integer) from apr_zline_level order by id"),
              (VRows{{"3007", "80"}, {"3901", "70"}}));
    VCurveEditorsFrame::Select(levels, 0);
    levels.DeleteRow();
    EXPECT_EQ(db.Select("select id from apr_zline_level order by id"), (VRows{{"3901"}}));
    EXPECT_EQ(VCurveEditorsFrame::Rows(levels), (VTexts{L"11|100|11|300|20|20|70"}));
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << "only the question of the delete: " << boxes.Texts();
}

TEST_F(CurveEditorsWindowTest, TheCurvePageShowsTheChosenCurveWithItsTwoElements)
{
    Open({CURVES});
    ASSERT_TRUE(test->SelectWay(L"90030", L"1"));
    VCurveEditorsFrame::Select(Grid(CURVES, 1), 3);
    // A wrong selection fails here, with a plain count, before any pictures are compared.
    ASSERT_EQ(Grid(CURVES, 2).GetNumberRows(), 2);
    // The order matters: the reloaded grids are painted first, then the pointer is moved away so
    // that it leaves no hover effect, and the screen is grabbed once it has stopped changing.
    FlushWindows();
    WaitForPainted(*test->frame);
    ASSERT_TRUE(MovePointerOffTheWindows());
    const VTestPicture picture = GrabScreenWhenStill(test->frame->GetScreenRect());
    EXPECT_TRUE(MatchesGolden(picture, KeeperGolden("curves_page.png"), TEXT_PICTURE));
}
