/*
 * Enters synthetic station trips into a test database and checks what is stored, what is reported
 * and what is rolled back. The operations build on one another: a trip needs its row in stw_trail
 * before its curves can be written, and its marks must be bound to way points before heights can
 * be taken from its profile. Those that change the database return an empty string on success and
 * the reason otherwise. Failures are provoked with triggers, a dropped procedure, an unattached
 * connection or a stop flag, and rows read before and after the call show that nothing was left
 * half done.
 */
#include "calclib/trips/stationtrips.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/measurements/overstepsloadtest.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/triploading.h"
#include "dblib/connection/transactionguard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::string>>;

// Station "777" (Дельта) with park "Парк Т" and its way "3", whose points 7001 to 7003 the tests
// bind to marks; point 7001 has a height. The fixture park "Парк А" of station "123" keeps its own
// heights (point 6004: 10.5) whatever the tests do to "Парк Т".
const std::vector<std::string> STATION_ROWS = {
    "insert into adm_station (id, adm_road_id, code, name) values (7001, 1001, '777', 'Дельта')",
    "insert into stw_park (id, adm_station_id, name, code) values (7001, 7001, 'Парк Т', 'Т')",
    "insert into stw_way (id, stw_park_id, code) values (7001, 7001, '3')",
    "insert into stw_point_to_object (id, stw_way_id, height, enu_point_object_type_id) values (7001, 7001, 10.5, 7001)",
    "insert into stw_point_to_object (id, stw_way_id, enu_point_object_type_id) values (7002, 7001, 7002)",
    "insert into stw_point_to_object (id, stw_way_id, enu_point_object_type_id) values (7003, 7001, 7003)",
};

// The database, the folder for trip files, Query and Logged come from the base class; what is
// added here is the station "777" and helpers keyed by a trip's file name.
class StationTripsTest : public VOverstepsLoadTest
{
protected:
    // Google Test builds a new fixture object for each test, so the station rows are in place
    // before any test body runs. The parent rows come first in the list: the way refers to the
    // park, and the points refer to the way.
    StationTripsTest() { db.Run(STATION_ROWS); }

    // The station trip of the fixtures on way "3" of "Парк Т".
    static VSyntheticTripSpec StationSpec() { return StationWayTripSpec(777, L"Дельта", L"Парк Т", "3"); }

    // Writes the file only; the database knows nothing of the trip afterwards. Tests of a trip
    // that was not entered rely on this, the others use EnteredTrip.
    VFileName StationTrip(const std::string& name, const VSyntheticTripSpec& spec = StationSpec())
    {
        WriteSyntheticTrip(Path(name), spec);
        return VFileName(Path(name));
    }

    // A trip file entered with AddStationTrail.
    VFileName EnteredTrip(const std::string& name, const VSyntheticTripSpec& spec = StationSpec())
    {
        const VFileName file = StationTrip(name, spec);
        // A failed entry is recorded but does not end the test, so later failures in the same test
        // may only be consequences of this one.
        EXPECT_EQ(AddStationTrail(db.GetDatabase(), file, nullptr), L"");
        return file;
    }

    // Binds the trip's mark at the coordinate to the way point.
    void Bind(const std::string& fileName, double coordinate, int point) const
    {
        // The mark is found by file name and coordinate. "first 1" matters at 500, where the
        // default trip has two rows, of types 1 and 4: without it the point would be bound twice.
        // A coordinate without a mark selects no row, so nothing is inserted and no error is
        // raised.
        db.Run({"insert into stw_opmark_to_point (stw_opmark_id, stw_point_to_object_id) select first 1 o.id, " +
                std::to_string(point) +
                " from stw_opmark o join stw_trail t on t.id = o.stw_trail_id where t.filename = '" + fileName +
                "' and o.abscoord = " + std::to_string(coordinate)});
    }

    // Takes everything that follows "from", joins and conditions included, and gives the number as
    // text, so it is compared with "0" or "1" rather than with an integer.
    std::string Count(const std::string& sql) const { return db.SelectOne("select count(*) from " + sql); }
    // A snapshot for comparing before and after an operation: trips, then marks, then point
    // heights, each ordered by id so that equal contents give equal lists. Ids are included, so a
    // row that was deleted and written again under a new id shows up as a change.
    VRows StationRows() const
    {
        VRows rows = Query("select id, filename, stw_way_id from stw_trail order by id");
        const VRows marks = Query("select id, stw_trail_id, abscoord, enu_opmark_type_id from stw_opmark order by id");
        const VRows heights = Query("select id, height from stw_point_to_object order by id");
        rows.insert(rows.end(), marks.begin(), marks.end());
        rows.insert(rows.end(), heights.begin(), heights.end());
        return rows;
    }
    // The height as the database text, "10.5" for point 7001 at the start; a point without a
    // height gives "NULL".
    std::string Height(int point) const
    {
        return db.SelectOne("select height from stw_point_to_object where id = " + std::to_string(point));
    }
    // A transaction left open by an operation could hold locks and hide uncommitted rows from
    // later statements, so the tests call this after successful, failed and cancelled runs alike.
    void ExpectNoOpenTransaction() const { EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u); }
};

TEST_F(StationTripsTest, AddStationTrailWritesTheTripAndOneRowPerMarkedObject)
{
    VRecordedProgressBox progress;
    const VFileName file = StationTrip("station.r6f");
    ASSERT_EQ(AddStationTrail(db.GetDatabase(), file, progress.GetBox()), L"");
    ExpectNoOpenTransaction();

    const VRows trip = Query("select nvps, filename, date_trail, start_abs, end_abs, stw_way_id, prog_version "
                             "from stw_trail where filename = 'station.r6f'");
    // ASSERT rather than EXPECT: the lines below index the first row and must not run when there
    // is none.
    ASSERT_EQ(trip.size(), 1u);
    EXPECT_EQ(trip[0][0], WStringToUtf8(StationSpec().header.carNumber));
    EXPECT_EQ(trip[0][1], "station.r6f");
    EXPECT_NE(trip[0][2], "NULL");
    EXPECT_EQ(std::stod(trip[0][3]), 0);
    // The end is the coordinate of the last frame, not the length of the trip: frames start at 0
    // and the last one lies a step before 1000.
    EXPECT_EQ(std::stod(trip[0][4]), 1000 - syntheticFrameStep);
    EXPECT_EQ(trip[0][5], "7001");
    EXPECT_NE(trip[0][6], "NULL");

    // The mark of no object is of type 11; the switch on a bridge gives a row of each object's type.
    EXPECT_EQ(Query("select abscoord, enu_opmark_type_id from stw_opmark o join stw_trail t on t.id = o.stw_trail_id "
                    "where t.filename = 'station.r6f' order by abscoord, enu_opmark_type_id"),
              (VRows{{"100", "1"}, {"300", "11"}, {"500", "1"}, {"500", "4"}}));
    // Level 0 carries the steps of the one trip. The whole list is compared, so an added, missing
    // or reordered step fails here.
    const std::vector<std::wstring> steps = progress.GetProgress().Messages(0);
    EXPECT_EQ(steps, (std::vector<std::wstring>{L"Проверка уникальности поездки", L"Занесение информации о поездке",
                                                L"Загрузка меток оператора"}));
}

TEST_F(StationTripsTest, TripWithoutOperatorMarksIsOnlyItsRow)
{
    VSyntheticTripSpec spec = StationSpec();
    // With the list items gone there are no operator marks to load. The trip must still be
    // accepted, as one row in stw_trail and none in stw_opmark.
    spec.listItems.clear();
    EnteredTrip("bare.r6f", spec);
    EXPECT_EQ(Count("stw_trail where filename = 'bare.r6f'"), "1");
    EXPECT_EQ(Count("stw_opmark o join stw_trail t on t.id = o.stw_trail_id where t.filename = 'bare.r6f'"), "0");
}

TEST_F(StationTripsTest, TripAlreadyThereOrUnknownStationChangesNothing)
{
    EnteredTrip("station.r6f");
    VSyntheticTripSpec otherPark = StationSpec();
    otherPark.header.stageName = L"Парк Щ";
    VSyntheticTripSpec otherStation = StationSpec();
    otherStation.header.stationCode = 778;
    // The trip entered above makes the first case a duplicate. The second differs only in its
    // park, the third only in its station code: code 778 is refused although the name still
    // matches, so the name alone does not identify a station.
    const struct
    {
        const char* name;
        VSyntheticTripSpec spec;
        std::wstring expected;
    } cases[] = {
        {"station.r6f", StationSpec(), L"Запись о поездке уже существует"},
        {"park.r6f", otherPark, L"Информация о станции '777 - Дельта' или о парке 'Парк Щ' отсутствует в базе"},
        {"code.r6f", otherStation, L"Информация о станции '778 - Дельта' или о парке 'Парк Т' отсутствует в базе"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The files go to a folder of their own, so the duplicate has another path than the
        // entered trip and the same file name. It is still refused, which shows that a trip is
        // recognised by its name without the folder.
        const std::wstring path = Path(std::string("again/") + c.name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteSyntheticTrip(path, c.spec);
        // Taken inside the loop, after the trip of the first line was entered, so the comparison
        // covers that trip's row and marks as well as the heights.
        const VRows before = StationRows();
        EXPECT_EQ(AddStationTrail(db.GetDatabase(), VFileName(path), nullptr), c.expected);
        EXPECT_EQ(StationRows(), before);
        ExpectNoOpenTransaction();
    }
}

// A mark that cannot be written rolls the trip back and touches nothing else: the heights of the
// park stay.
TEST_F(StationTripsTest, FailedMarkRollsTheTripBackAndKeepsTheHeights)
{
    // The trigger refuses type 4 only, which the default trip has once, at 500. The row in
    // stw_trail is therefore accepted and the failure comes afterwards, among the marks, so there
    // is something to roll back.
    db.Run({"create exception stw_test_refused 'refused'",
            "create trigger stw_test_refuse for stw_opmark before insert as begin "
            "if (new.enu_opmark_type_id = 4) then exception stw_test_refused; end"});
    const VRows before = StationRows();
    const std::wstring result = AddStationTrail(db.GetDatabase(), StationTrip("station.r6f"), nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test: the message
    // opens with the statement that failed, and the engine's own words follow it.
    EXPECT_EQ(result.rfind(L"insert into stw_opmark", 0), 0u) << WStringToUtf8(result);
    EXPECT_NE(result.find(L"refused"), std::wstring::npos) << WStringToUtf8(result);
    EXPECT_EQ(StationRows(), before);
    EXPECT_EQ(Height(7001), "10.5");
    ExpectNoOpenTransaction();
}

TEST_F(StationTripsTest, AddStationTrailsReportsEachFailedFileAndGoesOn)
{
    VRecordingWindows windows;
    // An empty list is no error, yet the window is still made; its title, its two levels and its
    // cancel button are checked on this run.
    EXPECT_EQ(AddStationTrails(db.GetDatabase(), {}, windows.Factory()), L"");
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Занесение измерительных данных в БД");
    EXPECT_EQ(windows.GetWindows()[0].levels, 2u);
    EXPECT_TRUE(windows.GetWindows()[0].allowCancel);

    // A coordinate the row builder refuses throws out of the trip; its words are reported.
    VSyntheticTripSpec huge = StationSpec();
    // The limit is 1E30 in absolute value, so 2e30 is refused while the row of stw_trail is being
    // built.
    huge.startCoordinate = 2e30;
    huge.listItems.clear();
    huge.curves.clear();
    huge.curveMarkBlocks.clear();
    huge.aprinfoBlocks.clear();
    const VFileName thrown = StationTrip("huge.r6f", huge);
    const VFileName missing(Path("missing.r6f"));
    const VFileName good = StationTrip("good.r6f");
    // The three files fail by exception, fail by returned text and succeed, in that order. The
    // good one comes last, so its row proves that neither kind of failure ends the run.
    const std::wstring errors = AddStationTrails(db.GetDatabase(), {thrown, missing, good}, windows.Factory());

    // One entry of the report is the full path, a line feed, the reason and an empty line. This
    // entry comes first because the files are reported in the order given.
    const std::wstring expectedThrown = thrown.GetPath() + L"\nСлишком большое значение (Значение поля start_abs "
                                                           L"таблицы stw_trail превышает по модулю 1E30)\n\n";
    EXPECT_EQ(errors.rfind(expectedThrown, 0), 0u) << WStringToUtf8(errors);
    // The leading line feeds are the end of the previous entry, so this also checks that the
    // second entry begins on a line of its own.
    EXPECT_NE(errors.find(L"\n\n" + missing.GetPath() + L"\n"), std::wstring::npos) << WStringToUtf8(errors);
    EXPECT_EQ(errors.find(good.GetPath()), std::wstring::npos) << WStringToUtf8(errors);
    EXPECT_EQ(errors.substr(errors.size() - 2), L"\n\n");
    EXPECT_EQ(Count("stw_trail where filename = 'good.r6f'"), "1");
    EXPECT_EQ(Count("stw_trail where filename = 'huge.r6f'"), "0");
    ExpectNoOpenTransaction();
    // Level 1 counts the files as they are started, failed ones included, so the numbering has no
    // gaps. The earlier run with no files added nothing to this recorder, although both runs share
    // it.
    EXPECT_EQ(windows.GetProgress().Messages(1),
              (std::vector<std::wstring>{L"Файл 1 из 3 [huge.r6f]", L"Файл 2 из 3 [missing.r6f]",
                                         L"Файл 3 из 3 [good.r6f]"}));
}

TEST_F(StationTripsTest, AddStationTrailsWithoutConnectionGivesTheConnectionsText)
{
    auto offline = std::make_shared<VIBDatabase>();
    try
    {
        // There is no such file, so the attach throws. The object is kept because it holds the
        // error text that the operation is expected to return.
        offline->Connect("", WStringToUtf8(Path("absent.fdb")).c_str(), "SYSDBA", "", true);
    }
    catch (const VException&)
    {
    }
    ASSERT_FALSE(offline->IsConnected());
    VRecordingWindows windows;
    const std::wstring errors = AddStationTrails(offline, {StationTrip("station.r6f")}, windows.Factory());
    // Checked apart from the comparison below, which would also hold if both texts were empty.
    EXPECT_FALSE(errors.empty());
    // The connection's text comes back alone, without the path and empty lines of a per-file
    // entry.
    EXPECT_EQ(errors, offline->GetErrorTextW());
}

TEST_F(StationTripsTest, StopFlagSetBeforehandRunsNoStatement)
{
    // A connection that never attached: any statement would fail.
    auto offline = std::make_shared<VIBDatabase>();
    // The flag is raised before the call, so the very first question about stopping is answered
    // with yes.
    VRecordedProgressBox progress;
    progress.GetProgress().SetStopFlag(true);
    EXPECT_EQ(AddStationPlanElements(offline, StationTrip("station.r6f"), progress.GetBox()),
              OPERATION_CANCELED_TEXT);
    // The maximum is a high-water mark: zero means that no transaction was open at any moment,
    // whereas the current count would also be zero after one had been started and ended.
    EXPECT_EQ(offline->GetMaximumOpenTransactions(), 0u);
}

TEST_F(StationTripsTest, PlanElementsOfATripNotEntered)
{
    EXPECT_EQ(AddStationPlanElements(db.GetDatabase(), StationTrip("station.r6f")), L"Необходимо занести поездку в базу");
    ExpectNoOpenTransaction();
}

// The curves of the trip go into the station-way family; a second run replaces them, deleting
// the earlier ones first, which the first run, with nothing to delete, does not.
TEST_F(StationTripsTest, PlanElementsAreWrittenAndReplaced)
{
    const VFileName file = EnteredTrip("station.r6f");
    const std::string trip = db.SelectOne("select id from stw_trail where filename = 'station.r6f'");
    const std::string curves = "stw_curve c join stw_plan_elem p on c.stw_plan_elem_id = p.id where p.stw_trail_id = " +
                               trip;
    // Both passes use the same trip. The first finds no curves and the second finds those of the
    // first, so a count of 1 after each pass means the curves were replaced and not added to.
    for (const bool again : {false, true})
    {
        SCOPED_TRACE(again);
        VRecordedProgressBox progress;
        ASSERT_EQ(AddStationPlanElements(db.GetDatabase(), file, progress.GetBox()), L"");
        ExpectNoOpenTransaction();
        EXPECT_EQ(Count(curves), "1");
        EXPECT_NE(Count("stw_plan_elem where stw_trail_id = " + trip), "0");
        const std::vector<std::wstring> steps = progress.GetProgress().Messages(0);
        // The step of deleting is announced only when there is something to delete: no message in
        // the first pass, one in the second.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), L"Удаление занесенных кривых"), again ? 1 : 0);
        EXPECT_NE(std::find(steps.begin(), steps.end(), L"Получение априорной информации из базы"), steps.end());
        // The confirmation must be the last step, since everything before it can still be rolled
        // back.
        EXPECT_EQ(steps.back(), L"Подтверждение транзакции");
    }
    EXPECT_TRUE(Logged(L"Занесение данных станционных путей для файла station.r6f"));

    // Deleting the plan elements leaves the trip itself entered; only rows that refer to it
    // through stw_trail_id are counted here.
    EXPECT_EQ(DeleteStationPlanElements(db.GetDatabase(), file), L"");
    EXPECT_EQ(Count("stw_plan_elem where stw_trail_id = " + trip), "0");
    EXPECT_TRUE(Logged(L"Удаление кривых на станции для проезда station.r6f"));
    ExpectNoOpenTransaction();
}

// A stop inside the curves rolls the trip's transaction back: the curves entered before stay.
// A stop at the first curve, or one answered as the curves are confirmed (the question opens in
// the window's update that shows "Подтверждение транзакции"): the trip keeps its earlier curves.
TEST_F(StationTripsTest, CancelledPlanElementsKeepTheEarlierCurves)
{
    const VFileName file = EnteredTrip("station.r6f");
    ASSERT_EQ(AddStationPlanElements(db.GetDatabase(), file), L"");
    // The ids are kept, not the number: a set that was deleted and written again would have the
    // same number of curves but could not pass as the earlier rows.
    const VRows before = Query("select c.id from stw_curve c join stw_plan_elem p on c.stw_plan_elem_id = p.id");
    // A cancelled run must leave the curves as they were, so the second pass starts from the same
    // state as the first and can be compared with the same snapshot.
    for (const bool atTheCommit : {false, true})
    {
        SCOPED_TRACE(atTheCommit ? "as the curves are confirmed" : "at the first curve");
        VRecordedProgressBox progress;
        if (atTheCommit)
            progress.GetProgress().SetMessageHook([&progress](unsigned, const std::wstring& text) {
                if (text == L"Подтверждение транзакции")
                    progress.GetProgress().SetStopFlag(true);
            });
        else
            // The first ask is AddStationPlanElements' own; the second is the first curve's.
            progress.GetProgress().StopAfter(1);
        // Cancelling has its own result text in both cases, even when all curves were written and
        // only the confirmation was pending.
        EXPECT_EQ(AddStationPlanElements(db.GetDatabase(), file, progress.GetBox()), OPERATION_CANCELED_TEXT);
        EXPECT_EQ(progress.GetProgress().Messages(0).back(), L"Откат измерений");
        EXPECT_EQ(Query("select c.id from stw_curve c join stw_plan_elem p on c.stw_plan_elem_id = p.id"), before);
        ExpectNoOpenTransaction();
    }
}

// Curves that cannot be written are rolled back whole: the trip keeps its earlier curves rather
// than losing them to a half-written set.
TEST_F(StationTripsTest, FailedPlanElementsKeepTheEarlierCurves)
{
    const VFileName file = EnteredTrip("station.r6f");
    ASSERT_EQ(AddStationPlanElements(db.GetDatabase(), file), L"");
    // The left join also lists plan elements that have no curve, so the loss of such an element
    // would be noticed too.
    const VRows before = Query("select p.id, c.id from stw_plan_elem p left join stw_curve c on "
                               "c.stw_plan_elem_id = p.id order by p.id, c.id");
    // The trigger is created after the first run, which therefore succeeds and leaves curves to
    // protect. In the second run every curve is refused.
    db.Run({"create exception stw_test_refused 'refused'",
            "create trigger stw_test_refuse for stw_curve before insert as begin exception stw_test_refused; end"});
    const std::wstring result = AddStationPlanElements(db.GetDatabase(), file);
    EXPECT_NE(result.find(L"refused"), std::wstring::npos) << WStringToUtf8(result);
    EXPECT_EQ(Query("select p.id, c.id from stw_plan_elem p left join stw_curve c on "
                    "c.stw_plan_elem_id = p.id order by p.id, c.id"),
              before);
    ExpectNoOpenTransaction();
}

// Station ways in the driver: each file enters its curves, and only a file whose curves were
// written counts as entered.
TEST_F(StationTripsTest, DriverCountsAFailedStationFileAsSkipped)
{
    // Only the second trip has a row in stw_trail, so the files around it fail and the one in the
    // middle succeeds.
    const VFileName notEntered = StationTrip("first.r6f");
    const VFileName entered = EnteredTrip("second.r6f");
    const VFileName third = StationTrip("third.r6f");
    const std::string mainWayTrips = Count("msr_trail");
    VRecordingWindows windows;
    std::vector<VFileName> loadedFiles;
    const std::wstring errors = LoadTrailsToDatabase(db.GetDatabase(), {notEntered, entered, third}, true, false,
                                                     {0, 1}, loadedFiles, windows.Factory());
    // Each entry begins with the position of the file in the list, counted from 1: the failures
    // are numbered 1 and 3, not 1 and 2.
    EXPECT_EQ(errors, L"1: first.r6f\nНеобходимо занести поездку в базу\n\n"
                      L"3: third.r6f\nНеобходимо занести поездку в базу\n\n");
    ASSERT_EQ(loadedFiles.size(), 1u);
    EXPECT_EQ(loadedFiles[0].GetName(), L"second.r6f");
    // The message is written as the third file starts, so its totals cover the two files before
    // it: second.r6f entered, first.r6f skipped. The failure of the third file itself is not in
    // them.
    EXPECT_EQ(windows.GetProgress().Messages(1).back(), L"Файл 3 из 3 :: third.r6f :: занесено 1 :: пропущено 1");
    EXPECT_NE(Count("stw_plan_elem p join stw_trail t on t.id = p.stw_trail_id where t.filename = 'second.r6f'"), "0");
    // Nothing of the main ways.
    EXPECT_EQ(Count("msr_trail"), mainWayTrips);
}

TEST_F(StationTripsTest, DriverEndsTheRunWhenAStationFileIsCancelled)
{
    const VFileName first = EnteredTrip("first.r6f");
    const VFileName second = EnteredTrip("second.r6f");
    // Two questions are answered with no and the third, at the first curve, with yes, so the stop
    // falls inside the transaction of the first file.
    VRecordingWindows windows;
    // The driver asks before the file, AddStationPlanElements once more, then the first curve.
    windows.GetProgress().StopAfter(2);
    std::vector<VFileName> loadedFiles;
    const std::wstring errors =
        LoadTrailsToDatabase(db.GetDatabase(), {first, second}, true, false, {}, loadedFiles, windows.Factory());
    // A cancelled file ends its entry with a single line feed, and there is no entry for the
    // second file, because the run ends instead of going on as it does after a failure.
    EXPECT_EQ(errors, L"1: first.r6f\nОперация прервана\n");
    EXPECT_TRUE(loadedFiles.empty());
    // Counted over all trips: the first file was rolled back and the second, though entered and
    // ready, was not begun.
    EXPECT_EQ(Count("stw_plan_elem"), "0");
}

TEST_F(StationTripsTest, CountsOfProfileMarks)
{
    // -1 means that the count could not be taken, for a trip that is not in the database as well
    // as for a connection that is not open. It must be told apart from 0, the answer for an
    // entered trip with no bound marks.
    EXPECT_EQ(CountStationProfileMarks(db.GetDatabase(), L"unknown.r6f", false), -1);
    EXPECT_EQ(CountStationProfileMarks(std::make_shared<VIBDatabase>(), L"station.r6f", false), -1);
    EnteredTrip("station.r6f");
    EXPECT_EQ(CountStationProfileMarks(db.GetDatabase(), L"station.r6f", false), 0);
    // Point 7001 has a height and 7002 has none. With false both bound marks count, giving 2; with
    // true only marks whose point has a height count, giving 1.
    Bind("station.r6f", 100, 7001);
    Bind("station.r6f", 300, 7002);
    EXPECT_EQ(CountStationProfileMarks(db.GetDatabase(), L"station.r6f", false), 2);
    EXPECT_EQ(CountStationProfileMarks(db.GetDatabase(), L"station.r6f", true), 1);
    ExpectNoOpenTransaction();
}

// The profile of the trip at a frame as CalcStationPointHeights takes it: with the profile marks
// the database gives, rounded to six significant digits.
double ProfileAt(VIBDatabase& database, const VFileName& file, double coordinate)
{
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(file, 1);
    EXPECT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
    // The marks must be loaded between the a-priori block and the profile: the block has to exist
    // to receive them, and the profile is wanted with them in place.
    EXPECT_TRUE(dataSet->GetAprinfo().LoadStationWayProfMarks(database, file.GetName()));
    EXPECT_TRUE(dataSet->Load(PROFILE)) << WStringToUtf8(dataSet->GetLastError());
    const float value = dataSet->GetParameter(PROFILE).GetItem(dataSet->GetAbsCoord().FindIndex(coordinate, true));
    char text[32];
    // Formats with six significant digits and reads the text back, so 12.345678 becomes 12.3457.
    // Without this the float's further digits would make the comparison with the stored height
    // fail. to_chars writes a decimal point in any locale.
    const auto written = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    return std::stod(std::string(text, written.ptr));
}

// The profile marks stored in the trip file's a-priori block.
std::size_t StoredProfileMarks(const VFileName& file)
{
    // Opens the file anew, so only what was really saved to it is counted, not marks that another
    // data set holds in memory.
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(file, 1);
    EXPECT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
    return dataSet->GetAprinfo().profList.GetCount();
}

TEST_F(StationTripsTest, PointHeightsFromTheProfile)
{
    const VFileName file = EnteredTrip("station.r6f");
    Bind("station.r6f", 100, 7001);
    Bind("station.r6f", 300, 7002);
    Bind("station.r6f", 500, 7003);
    // Both values are taken before the call, while points 7002 and 7003 still have no height;
    // afterwards the marks would carry the computed heights and the profile would no longer be the
    // one the operation used.
    const double expected300 = ProfileAt(*db.GetDatabase(), file, 300);
    const double expected500 = ProfileAt(*db.GetDatabase(), file, 500);
    // ProfileAt loaded marks into its own data set and did not save them, so the file still has
    // none and the 3 found later can come only from the operation.
    ASSERT_EQ(StoredProfileMarks(file), 0u);

    EXPECT_EQ(CalcStationPointHeights(db.GetDatabase(), file), L"");
    ExpectNoOpenTransaction();
    // A height that is already there is kept; only the points without one are filled from the
    // profile.
    EXPECT_EQ(Height(7001), "10.5");
    EXPECT_DOUBLE_EQ(std::stod(Height(7002)), expected300);
    EXPECT_DOUBLE_EQ(std::stod(Height(7003)), expected500);
    // The marks with their new heights are in the saved trip.
    EXPECT_EQ(StoredProfileMarks(file), 3u);
    EXPECT_EQ(CountStationProfileMarks(db.GetDatabase(), L"station.r6f", true), 3);

    // Every height present: nothing changes in the database, and the trip is saved again with the
    // marks reloaded (one mark fewer, as its binding is gone).
    db.Run({"delete from stw_opmark_to_point where stw_point_to_object_id = 7003"});
    const VRows before = StationRows();
    EXPECT_EQ(CalcStationPointHeights(db.GetDatabase(), file), L"");
    EXPECT_EQ(StationRows(), before);
    // Three marks were stored before and 7003 has lost its binding, so 2 shows that the stored
    // list is replaced by what the database gives now, not merged with it.
    EXPECT_EQ(StoredProfileMarks(file), 2u);
}

TEST_F(StationTripsTest, PointHeightsNeedExactlyOneTripRow)
{
    const VFileName file = StationTrip("station.r6f");
    EXPECT_EQ(CalcStationPointHeights(db.GetDatabase(), file), L"Запись о файле отсутствует в базе");
    // The rows are inserted directly because AddStationTrail refuses a second trip of the same
    // name. Only the name is filled in, as the number of matching rows is what decides here.
    db.Run({"insert into stw_trail (filename) values ('station.r6f')",
            "insert into stw_trail (filename) values ('station.r6f')"});
    EXPECT_EQ(CalcStationPointHeights(db.GetDatabase(), file), L"Запись о файле не уникальна в базе");
    ExpectNoOpenTransaction();
}

TEST_F(StationTripsTest, ResetClearsTheHeightsOfThePark)
{
    EnteredTrip("station.r6f");
    // Point 7001 already has 10.5, so two points of the way now have heights, one of them set
    // after the trip was entered, and both must be cleared.
    db.Run({"update stw_point_to_object set height = 3 where id = 7002"});
    EXPECT_EQ(ResetStationWayHeights(db.GetDatabase(), L"station.r6f"), L"");
    EXPECT_EQ(Count("stw_point_to_object where stw_way_id = 7001 and height is not null"), "0");
    // Point 6004 belongs to another park; a reset that was not limited to the trip's park would
    // clear it as well.
    EXPECT_EQ(Height(6004), "10.5");
    ExpectNoOpenTransaction();
}

TEST_F(StationTripsTest, DeleteStationTrailClearsTheHeightsAndRemovesTheTrip)
{
    EnteredTrip("station.r6f");
    EXPECT_EQ(DeleteStationTrail(db.GetDatabase(), L"station.r6f"), L"");
    EXPECT_EQ(Count("stw_trail where filename = 'station.r6f'"), "0");
    // The total equals the number of marks that still have a trip, so no mark of the deleted trip
    // was left behind without one.
    EXPECT_EQ(Count("stw_opmark"), Count("stw_opmark o join stw_trail t on t.id = o.stw_trail_id"));
    EXPECT_EQ(Height(7001), "NULL");
    EXPECT_EQ(Height(6004), "10.5");
    ExpectNoOpenTransaction();
}

// Heights that cannot be cleared do not keep the trip: its reason and a line feed come back.
TEST_F(StationTripsTest, DeleteStationTrailWithAFailingReset)
{
    EnteredTrip("station.r6f");
    // Without the procedure the clearing step fails, while the deletion of the trip does not
    // depend on it.
    db.Run({"drop procedure set_null_height"});
    const std::wstring result = DeleteStationTrail(db.GetDatabase(), L"station.r6f");
    EXPECT_EQ(result.rfind(L"execute procedure SET_NULL_HEIGHT", 0), 0u) << WStringToUtf8(result);
    EXPECT_EQ(result.back(), L'\n');
    // The text holds the reason of the failed reset only. A non-empty result therefore does not
    // mean that the trip is still there, as the next check shows.
    EXPECT_EQ(result.find(L"delete from"), std::wstring::npos);
    EXPECT_EQ(Count("stw_trail where filename = 'station.r6f'"), "0");
    EXPECT_EQ(Height(7001), "10.5");
    ExpectNoOpenTransaction();
}

// A trip that cannot be removed keeps the heights of its park: both steps are one transaction.
TEST_F(StationTripsTest, DeleteStationTrailThatFailsKeepsTheHeights)
{
    EnteredTrip("station.r6f");
    // The trigger refuses the deletion itself, so the trip's row must survive and the heights
    // cleared for it must come back.
    db.Run({"create exception stw_test_kept 'kept'",
            "create trigger stw_test_keep for stw_trail before delete as begin exception stw_test_kept; end"});
    const std::wstring result = DeleteStationTrail(db.GetDatabase(), L"station.r6f");
    EXPECT_EQ(result.rfind(L"delete from stw_trail", 0), 0u) << WStringToUtf8(result);
    EXPECT_NE(result.find(L"kept"), std::wstring::npos) << WStringToUtf8(result);
    EXPECT_EQ(Count("stw_trail where filename = 'station.r6f'"), "1");
    // Still 10.5 and not NULL: the clearing was undone together with the refused deletion.
    EXPECT_EQ(Height(7001), "10.5");
    ExpectNoOpenTransaction();
}

} // namespace
