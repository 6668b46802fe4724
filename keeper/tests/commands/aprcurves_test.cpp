/*
 * Drives the a-priori curve commands (fill, wear update, transfer to break points) through the
 * editor's grids on a database of the test's own. The fixture adds curve periods, builds the frame
 * and hands each command a context with the frame's database, transaction and editors and a
 * callback that answers the trip choice. A test loads a synthetic trip where it needs one, selects
 * a way, records the message boxes under a preset answer, runs the command and reads the grids.
 * The commands' changes stay pending in the frame's transaction, while queries through the fixture
 * database show the committed rows.
 */
#include "keeper/commands/aprcurves.h"

#include "baselib/text/strlib.h"
#include "t6flib/files/filename.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/trips/triploading.h"
#include "keeper/tests/editors/curveeditorsframe.h"
#include "uilib/databasedialogs/aprcurveresultsdialog.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::string>>;

// On the curve page grid 0 holds the periods, grid 1 the curves and grid 2 the elements of the
// selected curve. The point pages are read through their grid 0.
const wchar_t CURVES[] = L"Кривые ТОРВ-6";
const wchar_t PLAN_POINTS[] = L"Точки излома кривых (план)";
const wchar_t LEVEL_POINTS[] = L"Точки излома кривых (уровень)";

// The commands over the frame's grids on a private copy of the fixture database: direction
// "90090" has no way, way "1" of "90001" a curve period and the wear trip with its passport
// curves, way "2" a curve period and no trip.
class AprCurveCommandsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The rows go in before the frame is built over the same database. Period 3950 belongs to
        // way "1" of "90001" (id 1001) and 3951 to way "2" (id 1002); later queries name 3950
        // literally, so the ids must stay in step.
        db.Run({"insert into adm_direction (id, code, name, enu_dir_type_id) values (3990, '90090', 'Без путей', 0)",
                "insert into apr_curve_period (id, adm_way_id, start_date, end_date) values (3950, 1001, "
                "'2000-01-01', '9999-12-31')",
                "insert into apr_curve_period (id, adm_way_id, start_date, end_date) values (3951, 1002, "
                "'2000-01-01', '9999-12-31')"});
        test = std::make_unique<VCurveEditorsFrame>(db.GetDatabase(), VTexts{PLAN_POINTS, LEVEL_POINTS, CURVES});
    }
    // GoogleTest calls this after a skipped or failed SetUp too, so there may be no frame and no
    // application. The frame goes first, then the window events are flushed while the database
    // still exists.
    void TearDown() override
    {
        test.reset();
        if (wxTheApp)
            FlushWindows();
    }

    // Enters the trip's measured and passport curves (by default those of the wear trip); gives the
    // trip's id.
    std::string LoadTrip(const std::string& name = "wear.t6f",
                         const VSyntheticTripSpec& spec = MeasurementWearTripSpec())
    {
        const std::wstring path = db.TripPath(name);
        WriteMeasurementTrip(path, spec);
        VRecordedProgressBox progress;
        // The curves are measured as a program does once it has read its option files.
        const VLoadedOptions options;
        bool loaded = false;
        const std::wstring report =
            LoadTrailToDatabase(db.GetDatabase(), VFileName(path), progress.GetBox(), false, {1, 2}, loaded);
        EXPECT_TRUE(loaded) << WStringToUtf8(report);
        // An empty report is demanded besides the flag, so a trip that loads with remarks fails
        // here and not later in a grid comparison.
        EXPECT_EQ(report, L"");
        // The id is looked up by file name, so two trips of one test need different names.
        return db.SelectOne("select id from msr_trail where filename = ?", {VIBField::FromText(Utf8ToWString(name))});
    }

    // The callback captures the fixture and not the function, so the answer used is the one
    // chooseTrips holds when the dialog opens. The context points into the frame and is made
    // afresh for each call.
    VAprCurveCommandContext Context()
    {
        return {*test->database, *test->transaction, test->editors, test->frame,
                [this](VAprCurveResultsDialog& dialog) { return chooseTrips(dialog); }};
    }
    VDBGrid& Grid(const std::wstring& page, int index = 0) const { return test->Grid(page, index); }
    // The question's text with the shown period of the curve page.
    std::wstring PeriodText() const
    {
        // Reads the period grid's current row, so a way with a period must be selected before this
        // is called.
        return L"Период действия c " + Grid(CURVES).GetCurrentValue(0) + L" по " + Grid(CURVES).GetCurrentValue(1) +
               L".";
    }

    // Declared before the frame, and so destroyed after it.
    VMeasurementDatabase db;
    std::unique_ptr<VCurveEditorsFrame> test;
    // The trip choice as the user answers it; by default every trip (as offered) and OK.
    std::function<int(VAprCurveResultsDialog&)> chooseTrips = [](VAprCurveResultsDialog&) { return wxID_OK; };
};

} // namespace

TEST_F(AprCurveCommandsWindowTest, WithoutTheirSelectionTheCommandsRefuseAndCallNothing)
{
    struct Case
    {
        const wchar_t* direction;
        const wchar_t* way;
        const char* command;
        std::function<bool(const VAprCurveCommandContext&)> run;
        // True where the error box is expected, false where the yes/no question is.
        bool refused;
    };
    // Direction "90090" fails for want of a way, so all three commands refuse. Way "5" of "90030"
    // is there without a period, which stops only the two commands that work on one.
    const Case cases[] = {
        {L"90090", nullptr, "fill", FillAprCurves, true},
        {L"90090", nullptr, "wear", UpdateAprCurveWear, true},
        {L"90090", nullptr, "transfer", TransferCurvesToZeroLinePoints, true},
        {L"90030", L"5", "fill", FillAprCurves, true},
        {L"90030", L"5", "wear", UpdateAprCurveWear, true},
        // The transfer needs no period: it asks its question, answered No here.
        {L"90030", L"5", "transfer", TransferCurvesToZeroLinePoints, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.command) + " on " + WStringToUtf8(c.direction));
        if (c.way != nullptr)
            ASSERT_TRUE(test->SelectWay(c.direction, c.way));
        else
        {
            // The way cannot be selected because it does not exist; the empty grid of ways
            // confirms that the direction itself is the current one.
            ASSERT_FALSE(test->SelectWay(c.direction, L"1"));
            ASSERT_EQ(test->editors.Grid(L"Главные пути")->GetNumberRows(), 0);
        }
        // With No as the answer the transfer's question also ends in false, so one check of the
        // result serves the refusals and the declined question alike.
        VMessageBoxRecorder boxes(wxNO);
        EXPECT_FALSE(c.run(Context()));
        ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        const VMessageBox& box = boxes.GetBoxes()[0];
        if (c.refused)
        {
            EXPECT_EQ(box.text, L"Необходимо выделить направление, путь и период действия");
            EXPECT_EQ(box.caption, L"Ошибка");
            EXPECT_EQ(box.style, wxOK | wxICON_ERROR);
        }
        else
            EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
        EXPECT_FALSE(test->transaction->executed);
    }
}

TEST_F(AprCurveCommandsWindowTest, FillCarriesTheChosenTripsCurvesIntoThePeriodPending)
{
    const std::string trip = LoadTrip();
    ASSERT_TRUE(test->SelectWay(L"90001", L"1"));
    ASSERT_EQ(Grid(CURVES, 1).GetNumberRows(), 0);
    // The checks in the callback run only if the command opens the dialog. Without this flag a
    // command that never asked would pass them unnoticed.
    bool offered = false;
    chooseTrips = [&](VAprCurveResultsDialog& dialog) {
        offered = true;
        EXPECT_EQ(dialog.GetTitle(), L"Выберите поездки");
        wxListCtrl& list = *dialog.GetList();
        EXPECT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetColumnCount(), 7);
        VTexts headings;
        for (int column = 0; column < list.GetColumnCount(); ++column)
        {
            wxListItem heading;
            // GetColumn fills in only what the mask asks for; without the text bit the headings
            // would come back empty.
            heading.SetMask(wxLIST_MASK_TEXT);
            list.GetColumn(column, heading);
            headings.push_back(heading.GetText().ToStdWstring());
        }
        EXPECT_EQ(headings, (VTexts{L"Кол-во пасп крив", L"Имя файла", L"Дата поездки", L"Начало(Км)", L"Начало(м)",
                                    L"Конец(км)", L"Конец(м)"}));
        EXPECT_EQ(list.GetItemText(0, 0), L"2") << "the two passport curves";
        // This box is what puts 1520 into the elements' norm column checked below.
        dialog.GetFillNormBox()->SetValue(true);
        return wxID_OK;
    };
    VMessageBoxRecorder boxes(wxYES);
    EXPECT_TRUE(FillAprCurves(Context()));
    EXPECT_TRUE(offered);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Сейчас будет произведен перенос данных из таблиц паспортных кривых в таблицы априорных кривых.\n"
              L"Направление 90001 путь 1. " + PeriodText() + L"\nПродолжить?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxYES_NO | wxICON_WARNING);

    // The curves on km 11 and 14, with the gauge norm asked for, shown and pending.
    const VTexts kilometres = VCurveEditorsFrame::Column(Grid(CURVES, 1), 1);
    EXPECT_EQ(kilometres, (VTexts{L"11", L"14"}));
    // The expected list is as long as the grid, so an empty grid would match it too; the row count
    // check that follows rules that out.
    EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 2), 3), VTexts(Grid(CURVES, 2).GetNumberRows(), L"1520"));
    EXPECT_GT(Grid(CURVES, 2).GetNumberRows(), 0);
    EXPECT_TRUE(test->transaction->executed) << "the changes wait in the frame's transaction";
    // The query does not go through the frame's transaction, so 0 here beside two curves in the
    // grid shows that the fill is pending and not committed.
    EXPECT_EQ(db.Select("select count(*) from apr_curve where apr_curve_period_id = 3950"), (VRows{{"0"}}));
}

TEST_F(AprCurveCommandsWindowTest, FillEndsWithoutACallWhenNoTripIsChosenOrTheWayHasNone)
{
    LoadTrip();
    struct Case
    {
        const char* name;
        const wchar_t* way;
        // Null means that the dialog must not open at all, which the comparison with the flag
        // below checks.
        std::function<int(VAprCurveResultsDialog&)> choose;
        VTexts texts;
    };
    const Case cases[] = {
        {"no trip chosen", L"1",
         [](VAprCurveResultsDialog& dialog) {
             // The trips are offered already selected, so OK alone would choose them; each has to
             // be deselected to reach the warning.
             for (long item = 0; item < dialog.GetList()->GetItemCount(); ++item)
                 dialog.GetList()->SetItemState(item, 0, wxLIST_STATE_SELECTED);
             return wxID_OK;
         },
         {L"Необходимо выбрать хотя бы одну поездку"}},
        {"the choice cancelled", L"1", [](VAprCurveResultsDialog&) { return wxID_CANCEL; }, {}},
        {"a way without passport curves", L"2", nullptr,
         {L"В базе данных не обнаружены паспортные кривые на пути 2 направления 90001"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test->SelectWay(L"90001", c.way));
        bool offered = false;
        chooseTrips = [&](VAprCurveResultsDialog& dialog) {
            offered = true;
            // Calling an empty std::function would throw, so a dialog that opens unexpectedly is
            // answered with OK and reported by the flag check.
            return c.choose ? c.choose(dialog) : wxID_OK;
        };
        VMessageBoxRecorder boxes(wxYES);
        EXPECT_FALSE(FillAprCurves(Context()));
        EXPECT_EQ(offered, c.choose != nullptr);
        VTexts texts;
        for (const VMessageBox& box : boxes.GetBoxes())
        {
            texts.push_back(box.text);
            EXPECT_EQ(box.caption, L"Внимание");
            EXPECT_EQ(box.style, wxOK | wxICON_WARNING);
        }
        // The cancelled choice expects an empty list: cancelling ends the command without a box.
        EXPECT_EQ(texts, c.texts);
        EXPECT_FALSE(test->transaction->executed);
    }
}

TEST_F(AprCurveCommandsWindowTest, WearAndTransferAskThenRunInTheFramesTransaction)
{
    LoadTrip();
    ASSERT_TRUE(test->SelectWay(L"90001", L"1"));
    {
        // The recorder lives in a block of its own, so the fill's question is not among the two
        // boxes counted below. The fill itself is needed because wear and transfer work on curves
        // already in the period.
        VMessageBoxRecorder boxes(wxYES);
        ASSERT_TRUE(FillAprCurves(Context()));
    }
    VMessageBoxRecorder boxes(wxNO);
    EXPECT_FALSE(UpdateAprCurveWear(Context()));
    EXPECT_FALSE(TransferCurvesToZeroLinePoints(Context()));
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Сейчас будет произведено обновление износа априорных кривых.\n"
                                        L"Направление 90001 путь 1. " + PeriodText() + L"\nПродолжить?");
    // The boxes stand in the order of the calls. The transfer's question names no period, in
    // keeping with its running without one.
    EXPECT_EQ(boxes.GetBoxes()[1].text,
              L"Сейчас будет произведен перенос данных из таблиц априорных кривых\nв формате ТОРВ-6 в таблицы точек "
              L"перелома нулевых лини ВЕКТОН.\nСуществующие данные будут удалены.\nНаправление 90001 путь 1.\n"
              L"Продолжить?");
    for (const VMessageBox& box : boxes.GetBoxes())
    {
        EXPECT_EQ(box.caption, L"Внимание");
        EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
    }
    EXPECT_EQ(Grid(PLAN_POINTS).GetNumberRows(), 0) << "No runs nothing";

    // The same recorder now agrees, so the commands declined above run on unchanged data.
    boxes.SetAnswer(wxYES);
    EXPECT_TRUE(UpdateAprCurveWear(Context()));
    EXPECT_TRUE(TransferCurvesToZeroLinePoints(Context()));
    // Each curve gives its start and end and both ends of each circular part, in plan and in level.
    const int curves = Grid(CURVES, 1).GetNumberRows();
    ASSERT_EQ(curves, 2);
    // A curve with one circular part gives 2 + 2 points, so two curves give at least 2 * 2 + 2 * 2
    // = 8. More circular parts add more points, hence a lower bound and not an equality.
    EXPECT_GE(Grid(PLAN_POINTS).GetNumberRows(), 2 * curves + 2 * curves);
    EXPECT_EQ(Grid(LEVEL_POINTS).GetNumberRows(), Grid(PLAN_POINTS).GetNumberRows());
    EXPECT_EQ(db.Select("select count(*) from apr_crv_points where adm_way_id = 1001"), (VRows{{"0"}}))
        << "nothing committed";
}

// Trip 12 holds the curve on km 14 only and trip 345, ridden two hours later, that on km 11: both are
// offered in the order of their rides, and the procedure carries over the curves of the chosen trips
// only, after deleting the period's curves when that is asked for.
TEST_F(AprCurveCommandsWindowTest, FillCarriesOverTheChosenTripsOnly)
{
    // Each trip gets a single curve, so the kilometres in the grid tell which trips were carried
    // over: 14 stands for the first and 11 for the second.
    VSyntheticTripSpec first = MeasurementWearTripSpec();
    first.curves = {wearTrip::HIGH_SPEED_CURVE};
    VSyntheticTripSpec second = MeasurementWearTripSpec();
    second.curves = {wearTrip::WEAR_CURVE};
    // The later hour fixes the order in which the dialog must list the two trips.
    second.header.start.hour = 12;
    // The engine numbers the next row one after the value restarted with.
    db.Run({"alter table msr_trail alter column id restart with 11"});
    // The ids are pinned to 12 and 345 by restarting the counter before each load; loading in
    // another order would swap them.
    ASSERT_EQ(LoadTrip("first.t6f", first), "12");
    db.Run({"alter table msr_trail alter column id restart with 344"});
    ASSERT_EQ(LoadTrip("second.t6f", second), "345");
    ASSERT_TRUE(test->SelectWay(L"90001", L"1"));
    struct Case
    {
        std::vector<bool> chosen;
        // Serves as the label of the case in a failure's output; the choice itself is made from
        // the flags above.
        std::string ids;
        VTexts kilometres;
    };
    const Case cases[] = {
        {{true, true}, ",12,345,", {L"11", L"14"}},
        {{true, false}, ",12,", {L"14"}},
        {{false, true}, ",345,", {L"11"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ids);
        chooseTrips = [&](VAprCurveResultsDialog& dialog) {
            wxListCtrl& list = *dialog.GetList();
            VTexts files;
            for (long item = 0; item < list.GetItemCount(); ++item)
                files.push_back(list.GetItemText(item, 1).ToStdWstring());
            EXPECT_EQ(files, (VTexts{L"first.t6f", L"second.t6f"}));
            // The last argument is the mask of states to change, so 0 under it deselects the row.
            // Both rows are set explicitly, whatever was selected on opening; at() throws should
            // the list be longer than the flags.
            for (long item = 0; item < list.GetItemCount(); ++item)
                list.SetItemState(item, c.chosen.at(item) ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
            // The cases share one transaction. Without the deletion the second case would still
            // show the curve on km 11 that the first one brought in, and its expected {14} would
            // fail.
            dialog.GetDeleteExistingBox()->SetValue(true);
            return wxID_OK;
        };
        VMessageBoxRecorder boxes(wxYES);
        EXPECT_TRUE(FillAprCurves(Context()));
        EXPECT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
        EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 1), 1), c.kilometres);
    }
}

// The wear of an a-priori element comes from a measured circular part that overlaps the element's
// own widened by 50 m at either end: the element of the curve on km 11, moved to lie 45 m before or
// after the measured part, takes its average wear; 55 m away it keeps its own.
TEST_F(AprCurveCommandsWindowTest, WearComesFromAMeasuredCircularPartWithinFiftyMetres)
{
    LoadTrip();
    ASSERT_TRUE(test->SelectWay(L"90001", L"1"));
    {
        VMessageBoxRecorder boxes(wxYES);
        // The curves have to be in the period first, since the wear update changes elements that
        // are already there.
        ASSERT_TRUE(FillAprCurves(Context()));
    }
    // The circular part of the measured wear curve on km 11 and its average wear, as the trip's load
    // stored them.
    const VRows measured = db.Select(
        "select k2.crv_abs, k3.crv_abs, cast(me.wear_avg as numeric(3,1)) from msr_elcurve me join msr_curve mc on "
        "mc.id = me.msr_curve_id join msr_curve_mark k2 on k2.msr_curve_id = mc.id and k2.num_mark = me.num_mark_2 "
        "join msr_curve_mark k3 on k3.msr_curve_id = mc.id and k3.num_mark = me.num_mark_3 where me.wear_avg is not "
        "null and k2.crv_abs between ? and ?",
        {VIBField::FromDouble(wearTrip::WEAR_CURVE.start), VIBField::FromDouble(wearTrip::WEAR_CURVE.End())});
    // Exactly one row is needed, because the positions and the wear below are taken from row 0.
    // The query casts the wear to one decimal place so that its text can be compared with the
    // grid's.
    ASSERT_EQ(measured.size(), 1u) << testing::PrintToString(measured);
    const double bodyStart = std::stod(measured[0][0]);
    const double bodyEnd = std::stod(measured[0][1]);
    const std::wstring wear = Utf8ToWString(measured[0][2]);
    // An element that keeps its own wear shows 0.0, so a measured 0.0 would make the near and far
    // cases look the same.
    ASSERT_NE(wear, L"0.0");

    const double length = 100;
    struct Case
    {
        const char* name;
        double start;
        std::wstring wear;
    };
    // For a measured part from 11400 to 11500, "45 m before" starts at 11400 - 45 - 100 = 11255
    // and ends at 11355; widened by 50 it reaches 11405 and overlaps. "55 m before" ends at 11345
    // and reaches only 11395, so it finds nothing.
    const Case cases[] = {
        {"45 m after", bodyEnd + 45, wear},
        {"55 m after", bodyEnd + 55, L"0.0"},
        {"45 m before", bodyStart - 45 - length, wear},
        {"55 m before", bodyStart - 55 - length, L"0.0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Km 11 of the fixture way starts at 11000.
        ASSERT_GE(c.start, 11000);
        // The update below writes kilometre 11 with the metre as start - 11000, so 11255 becomes
        // 255. An element that left the kilometre would make the case meaningless.
        ASSERT_LT(c.start + length, 12000);
        // Runs in the frame's transaction, since the filled curve is uncommitted and exists only
        // there. Setting the wear to 0 clears what the case before it stored; otherwise "55 m
        // after" would still show the wear taken at 45 m.
        test->database->ExecuteWithParams(
            *test->transaction,
            "update apr_elcurve set crv_start_km = 11, crv_start_m = ?, crv_len = ?, lvl_start_km = 11, lvl_start_m = "
            "?, wear = 0 where apr_curve_id = (select id from apr_curve where apr_curve_period_id = 3950 and "
            "crv_start_km = 11)",
            {VIBField::FromDouble(c.start - 11000), VIBField::FromDouble(length),
             VIBField::FromDouble(c.start - 11000)});
        VMessageBoxRecorder boxes(wxYES);
        ASSERT_TRUE(UpdateAprCurveWear(Context()));
        // The element grid follows the selected curve, so the first row is selected again after
        // the command, and the next check makes sure that it is the curve on km 11.
        VCurveEditorsFrame::Select(Grid(CURVES, 1), 0);
        ASSERT_EQ(Grid(CURVES, 1).GetCurrentValue(1), L"11");
        EXPECT_EQ(VCurveEditorsFrame::Column(Grid(CURVES, 2), 2), VTexts{c.wear});
    }
}
