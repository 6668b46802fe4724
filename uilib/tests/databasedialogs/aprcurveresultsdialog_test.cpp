/*
 * Checks the dialog that offers trips for the carry-over of curves, and JoinSelectedTripIds, which
 * turns its row selection into a text of trip ids. The fixture adds trips and models to a database
 * copy and runs a query whose result, trips, is both what the dialog shows and where the ids come
 * from. The two are tied by row number: the dialog gives one flag per row and the join reads the
 * flags by the same index. The window tests work the modal dialog with the mouse from inside its
 * loop and read the choice once it has closed; the join test opens no window.
 */
#include "uilib/databasedialogs/aprcurveresultsdialog.h"

#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "uilib/tests/fixtures/buttonpress.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/modalguard.h"
#include "uilib/tests/fixtures/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

namespace {

// The trips of the fixture way with passport-curve models, as the editor's carry-over command
// lists them: 12, 14 and 15 in the order of their dates; trip 13 has only another kind of model.
class AprCurveTripsFixture : public ::testing::Test
{
protected:
    AprCurveTripsFixture()
    {
        // Trip 15 is inserted before trip 14 although its date is later, so rows in insertion or
        // id order can be told from rows in date order. Trip 12 gets two models of type 3 and the
        // trips 14 and 15 one each, which makes the counts 2, 1, 1.
        copy.Run({"insert into msr_trail (id, adm_way_id, date_trail, filename, start_km, start_m, end_km, end_m) "
                  "values (12, 1001, '2024-01-10 08:00:00', 'trip-12.c4f', 10, 0, 14, 500)",
                  "insert into msr_trail (id, adm_way_id, date_trail, filename, start_km, start_m, end_km, end_m) "
                  "values (13, 1001, '2024-01-20 08:00:00', 'trip-13.c4f', 10, 0, 12, 0)",
                  "insert into msr_trail (id, adm_way_id, date_trail, filename, start_km, start_m, end_km, end_m) "
                  "values (15, 1001, '2024-03-10 08:00:00', 'trip-15.c4f', 11, 250, 13, 0)",
                  "insert into msr_trail (id, adm_way_id, date_trail, filename, start_km, start_m, end_km, end_m) "
                  "values (14, 1001, '2024-02-10 08:00:00', 'trip-14.c4f', 12, 0, 15, 0)",
                  "insert into msr_plan_elem_model (msr_trail_id, enu_elem_type_id, start_abs) values (12, 3, 10100)",
                  "insert into msr_plan_elem_model (msr_trail_id, enu_elem_type_id, start_abs) values (12, 3, 11200)",
                  "insert into msr_plan_elem_model (msr_trail_id, enu_elem_type_id, start_abs) values (13, 2, 10100)",
                  "insert into msr_plan_elem_model (msr_trail_id, enu_elem_type_id, start_abs) values (14, 3, 12100)",
                  "insert into msr_plan_elem_model (msr_trail_id, enu_elem_type_id, start_abs) values (15, 3, 11300)"});
        VTransactionGuard transaction(*copy.GetDatabase(), true);
        // The values fill the question marks in the order of the text: 1 for the way's code, 90001
        // for the direction's. The rows stay in trips after the commit, so the tests read them
        // without a transaction.
        copy.GetDatabase()->ExecuteQueryWithParams(transaction.Get(), TRIPS_QUERY,
                                                   {VIBField::FromText(L"1"), VIBField::FromText(L"90001")}, trips);
        transaction.Commit();
    }

    // Eight columns, the trip id first. The count is written out again in the WHERE clause because
    // SQL does not let that clause use the alias of a selected column.
    static constexpr const char* TRIPS_QUERY =
        "SELECT m_t.id, (select count(*) from msr_plan_elem_model mpem where mpem.ENU_ELEM_TYPE_ID = 3 and "
        "mpem.msr_trail_id=m_t.id) as count_mod_crv, M_T.FILENAME, M_T.DATE_TRAIL, M_T.START_KM, M_T.START_M, "
        "M_T.END_KM, M_T.END_M FROM MSR_TRAIL M_T INNER JOIN ADM_WAY A_W ON A_W.ID=M_T.ADM_WAY_ID INNER JOIN "
        "ADM_DIRECTION A_D ON A_D.ID=A_W.ADM_DIRECTION_ID WHERE A_W.CODE=? AND A_D.CODE=? AND (SELECT COUNT(*) "
        "FROM MSR_PLAN_ELEM_MODEL MPEM WHERE MPEM.ENU_ELEM_TYPE_ID = 3 AND MPEM.MSR_TRAIL_ID = M_T.ID) > 0 "
        "ORDER BY M_T.DATE_TRAIL";

    VMeasurementDatabase copy;
    VIBDataHandlerParameter trips;
};

using AprCurveTripIdsTest = AprCurveTripsFixture;

// Pairs of field and heading separated by ";". The id has no pair, so eight queried columns become
// seven shown ones and column 0 of the list is the model count.
const std::wstring CAPTIONS = L"count_mod_crv=Кол-во пасп крив;FILENAME=Имя файла;DATE_TRAIL=Дата поездки;"
                              L"START_KM=Начало(Км);START_M=Начало(м);END_KM=Конец(км);END_M=Конец(м)";

class AprCurveResultsDialogTest : public AprCurveTripsFixture
{
protected:
    void SetUp() override { SLEDIX_START_WINDOW_TEST(); }
    void TearDown() override
    {
        // Without a wx application there are no windows to flush.
        if (wxTheApp)
            FlushWindows();
    }

    // Runs the dialog modally with the steps inside its loop, once it is painted.
    static int Run(VAprCurveResultsDialog& dialog, const std::function<void()>& steps)
    {
        // Waiting for the paint is a step of its own before the test's steps, so these find
        // controls that are already laid out and drawn.
        return RunModalSteps(dialog, {[&dialog] { WaitForPainted(dialog); }, steps});
    }
    // The rectangle of the window in the client coordinates of the dialog.
    static wxRect PlaceOf(const wxWindow& dialog, const wxWindow& child)
    {
        // Going through screen coordinates gives the same frame of reference whatever window is
        // the direct parent of the child.
        return wxRect(dialog.ScreenToClient(child.GetScreenPosition()), child.GetSize());
    }
};

} // namespace

TEST_F(AprCurveTripIdsTest, TheSelectedIdsAreJoinedInRowOrderBetweenCommas)
{
    // The selections below are written for exactly three rows, so another count would make their
    // results meaningless.
    ASSERT_EQ(trips.GetRowCount(), 3u);
    struct Case
    {
        std::vector<bool> selection;
        std::wstring ids;
    };
    // Each id has a comma on both sides, so it can be searched for whole: ",12," does not occur in
    // ",112,". With nothing chosen the two outer commas fall together into one, and the text is
    // "," rather than empty.
    const Case cases[] = {
        {{true, true, true}, L",12,14,15,"},
        {{true, false, true}, L",12,15,"},
        {{false, true, false}, L",14,"},
        {{false, false, false}, L","},
        {{}, L","},
        // A selection shorter than the rows: the rows beyond it are not chosen.
        {{false, true}, L",14,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinSelectedTripIds(trips, c.selection), c.ids) << testing::PrintToString(c.selection);
}

TEST_F(AprCurveResultsDialogTest, TheTripsShowWithEveryRowSelectedAndBothOptionsOff)
{
    VAprCurveResultsDialog dialog(nullptr, L"Выберите поездки", trips, CAPTIONS);
    const int result = Run(dialog, [&] {
        wxListCtrl& list = *dialog.GetList();
        EXPECT_EQ(dialog.GetTitle(), L"Выберите поездки");
        ASSERT_EQ(list.GetColumnCount(), 7);
        wxListItem heading;
        // The mask tells GetColumn which parts of the heading to fetch; the text has to be asked
        // for.
        heading.SetMask(wxLIST_MASK_TEXT);
        list.GetColumn(0, heading);
        EXPECT_EQ(heading.GetText(), L"Кол-во пасп крив");
        EXPECT_EQ(ColumnTexts(list, 0), (std::vector<std::wstring>{L"2", L"1", L"1"}));
        EXPECT_EQ(ColumnTexts(list, 1), (std::vector<std::wstring>{L"trip-12.c4f", L"trip-14.c4f", L"trip-15.c4f"}));
        EXPECT_EQ(dialog.GetSelection(), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(dialog.GetStatusText(), L"Выбрано 3 из 3");

        wxCheckBox& deleteExisting = *dialog.GetDeleteExistingBox();
        wxCheckBox& fillNorm = *dialog.GetFillNormBox();
        EXPECT_EQ(deleteExisting.GetLabel(), L"Удалить существующие кривые перед переносом данных");
        EXPECT_EQ(fillNorm.GetLabel(), L"Заполнять норму ШК = 1520мм");
        EXPECT_FALSE(dialog.GetDeleteExisting());
        EXPECT_FALSE(dialog.GetFillNorm1520());
        // One row below the list: the options one above the other, then "Ok" and "Отмена".
        const wxRect ok = PlaceOf(dialog, *dialog.FindWindow(wxID_OK));
        const wxRect cancel = PlaceOf(dialog, *dialog.FindWindow(wxID_CANCEL));
        const wxRect first = PlaceOf(dialog, deleteExisting);
        const wxRect second = PlaceOf(dialog, fillNorm);
        // These comparisons fix only the order and that nothing overlaps, not pixel positions, so
        // they hold for other fonts and themes.
        EXPECT_LT(first.GetBottom(), second.GetTop());
        EXPECT_LT(std::max(first.GetRight(), second.GetRight()), ok.GetLeft());
        EXPECT_LT(ok.GetRight(), cancel.GetLeft());
        EXPECT_GT(first.GetTop(), PlaceOf(dialog, list).GetBottom());
        EXPECT_TRUE(dialog.GetClientRect().Contains(cancel));
        // The options as drawn; the buttons' place depends on the display's size.
        const wxRect options = wxRect(first).Union(second).Inflate(2);
        // The picture is grabbed from the screen, so the client rectangle of the two options is
        // moved to screen coordinates first.
        const wxRect shown(dialog.ClientToScreen(options.GetPosition()), options.GetSize());
        // A pointer resting on a check box could draw it highlighted and change the picture.
        ASSERT_TRUE(MovePointerOffTheWindows());
        EXPECT_TRUE(MatchesGolden(GrabScreenWhenStill(shown), UiGolden("aprcurveresultsdialog.png"), TEXT_PICTURE));
        ClickWithMouse(*dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

TEST_F(AprCurveResultsDialogTest, OkGivesTheChosenTripsAndOptions)
{
    VAprCurveResultsDialog dialog(nullptr, L"Выберите поездки", trips, CAPTIONS);
    const int result = Run(dialog, [&] {
        // A click with Ctrl toggles one row and leaves the others, so row 1 (trip 14) drops out
        // and 2 of 3 remain. A plain click would leave only the clicked row selected.
        ControlClickRow(*dialog.GetList(), 1);
        EXPECT_EQ(dialog.GetStatusText(), L"Выбрано 2 из 3");
        ClickWithMouse(*dialog.GetDeleteExistingBox());
        ClickWithMouse(*dialog.GetFillNormBox());
        // The clicks take effect through the event loop. The box clicked last is awaited, so OK
        // does not come before the options have changed.
        ASSERT_TRUE(WaitFor([&] { return dialog.GetFillNorm1520(); }, "the fill-norm box checked"));
        ClickWithMouse(*dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    // Read after the loop has ended: the dialog object still lives on the stack and keeps its
    // selection and options.
    EXPECT_EQ(JoinSelectedTripIds(trips, dialog.GetSelection()), L",12,15,");
    EXPECT_TRUE(dialog.GetDeleteExisting());
    EXPECT_TRUE(dialog.GetFillNorm1520());
}

// The boxes untouched give the carry-over 0 and 0; with no row left, OK still closes and the
// command finds no trip in the list.
TEST_F(AprCurveResultsDialogTest, OkWithNoRowSelectedStillCloses)
{
    VAprCurveResultsDialog dialog(nullptr, L"Выберите поездки", trips, CAPTIONS);
    const int result = Run(dialog, [&] {
        // All rows start selected, so one toggle each takes the count from 3 to 0.
        for (long row = 0; row < 3; ++row)
            ControlClickRow(*dialog.GetList(), row);
        EXPECT_EQ(dialog.GetStatusText(), L"Выбрано 0 из 3");
        ClickWithMouse(*dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSelection(), (std::vector<bool>{false, false, false}));
    // The lone comma holds no id, which is how an empty choice looks to the reader of this text.
    EXPECT_EQ(JoinSelectedTripIds(trips, dialog.GetSelection()), L",");
    EXPECT_EQ(int(dialog.GetDeleteExisting()), 0);
    EXPECT_EQ(int(dialog.GetFillNorm1520()), 0);
}
