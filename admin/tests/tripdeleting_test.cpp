/*
 * Runs the commands that delete whole trips, single kinds of their data or station curves, and
 * checks after each that the database rows, the in-base marks, the trip lists and the recorded
 * boxes, windows and refreshes agree. Main-way tests start from `Trips`, which loads files through
 * the loading service. Station-way tests start from a set-up that enters two trips through the
 * commands themselves and then clears what it recorded. Failures are provoked in the database, by
 * a trigger or a dropped procedure, so the server's own words have to reach the user. The last
 * test runs deleting and entering commands over a closed connection.
 */
#include "admin/tripdeleting.h"

#include "admin/tests/tripcommandtest.h"
#include "calclib/trips/triploading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Both whole-trip commands ask with this same text; the tests tell them apart by the caption of
// the box.
const std::wstring QUESTION = L"Удалить выбранные поездки из базы?";
// Caption of the one box that collects the failures of a run. Failures shown at once come under
// the caption "Ошибка" instead, so filtering boxes by caption tells which way a command reported.
const std::wstring REPORT = L"Операция завершена с ошибками";

class TripDeletingCommandTest : public VTripCommandTest
{
protected:
    // Main-way trip files in the folder; those named in `stored` are entered with the kinds and
    // marked in the lists as the folder reading marks them.
    void Trips(const std::vector<std::string>& names, const std::vector<std::string>& stored,
               const VTripDataKinds& kinds = {3, 16})
    {
        // Follows the order of `names`, not of `stored`. A name given only in `stored` gets no
        // file and is not entered.
        std::vector<VFileName> entering;
        for (std::size_t n = 0; n < names.size(); ++n)
        {
            const VFileName file = MainTrip(names[n], n + 1);
            if (std::find(stored.begin(), stored.end(), names[n]) != stored.end())
                entering.push_back(file);
        }
        std::vector<VFileName> loaded;
        VRecordingWindows loading;
        const std::wstring errors =
            LoadTrailsToDatabase(db.GetDatabase(), entering, false, false, kinds, loaded, loading.Factory());
        // The assertion ends only this helper, so `Trips` must return void and the calling test
        // itself runs on. Without the check a refused load would show up later as a trip that
        // seems to have been deleted.
        ASSERT_EQ(loaded.size(), entering.size()) << WStringToUtf8(errors);
        // The list is read after the load, so it holds the new trips beside those the fixture
        // database already has. The marks are then set by hand for the files that were really
        // loaded.
        ReadTrails(trails, 0);
        for (const VFileName& file : loaded)
            files.SetInBase(files.Find(file), true);
        // Taken after loading and for every name, stored or not, so a later difference can come
        // only from the command under test.
        for (const std::string& name : names)
            bytes[name] = ReadBytes(Path(name));
    }

    // The trip row of the name refuses to go.
    void KeepTrailRow(const std::string& name) const
    {
        // The trigger raises its exception only for the row with this name, so other trips in the
        // same run can still be deleted. Its text is what the tests look for in the boxes. The
        // name is pasted into the SQL and must hold no apostrophe; the fixed names of exception
        // and trigger allow one call for each database.
        db.Run({"create exception test_kept 'оставлено'",
                "create trigger test_keep for msr_trail before delete as begin if (old.filename = '" + name +
                    "') then exception test_kept; end"});
    }

    // Compares just the files that `Trips` recorded; with `bytes` empty it checks nothing.
    void ExpectFilesUnchanged() const
    {
        for (const auto& [name, content] : bytes)
            EXPECT_EQ(ReadBytes(Path(name)), content) << name;
    }

    // File contents by name, as they were when `Trips` finished.
    std::map<std::string, std::string> bytes;
};

} // namespace

// No to the question: nothing is deleted, shown or refreshed.
TEST_F(TripDeletingCommandTest, AnsweredNoNothingHappens)
{
    Trips({"a.t6f"}, {"a.t6f"});
    // Taken after `Trips`, so the stored trip is part of the state that must survive.
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    // One answer serves both commands below. The other tests set none and rely on the recorder's
    // default, which lets the deletion go on.
    boxes.SetAnswer(wxNO);

    DeleteTrailsOfFiles(Context(), Selection(files, {"a.t6f"}));
    DeleteStoredTrails(Context(), Selection(trails, {"a.t6f"}));

    // Stops the test before the boxes are read by index: the first belongs to the folder command,
    // the second to the command of the stored trips.
    ASSERT_EQ(boxes.GetBoxes().size(), 2u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, QUESTION);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Удаление файлов");
    EXPECT_EQ(boxes.GetBoxes()[1].text, QUESTION);
    EXPECT_EQ(boxes.GetBoxes()[1].caption, L"Удаление поездок из базы");
    for (const VMessageBox& box : boxes.GetBoxes())
        EXPECT_EQ(box.style, wxYES_NO | wxICON_WARNING);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    EXPECT_TRUE(windows.GetWindows().empty());
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(InBase(files, "a.t6f"));
    EXPECT_EQ(Listed(trails, "a.t6f"), 1u);
}

// Yes over two stored trips and a file that is not stored: every row of the two goes, the other
// trips keep theirs, the third is not reported, and no file changes.
TEST_F(TripDeletingCommandTest, FolderFilesLoseTheirTripsWithEveryRow)
{
    // Taken before the trips are loaded. After the deletion the whole database must match it
    // again, which shows both that nothing of the two trips is left and that no other trip lost a
    // row.
    const VMeasurementSnapshot fixture = TakeMeasurementSnapshot(*db.GetDatabase());
    Trips({"a.t6f", "b.t6f", "c.t6f"}, {"a.t6f", "c.t6f"}, GetAllTrailDataKinds());
    const std::int64_t a = TrailId("a.t6f");
    const std::int64_t c = TrailId("c.t6f");
    // The snapshot is keyed by table. More than two tables means the trip has rows beyond its own
    // trip row; otherwise the empty snapshots below would prove little.
    ASSERT_GT(TakeMeasurementSnapshot(*db.GetDatabase(), a).size(), 2u);
    const std::size_t listed = trails.Count();

    DeleteTrailsOfFiles(Context(), Selection(files, {"a.t6f", "b.t6f", "c.t6f"}));

    EXPECT_TRUE(TakeMeasurementSnapshot(*db.GetDatabase(), a).empty());
    EXPECT_TRUE(TakeMeasurementSnapshot(*db.GetDatabase(), c).empty());
    ExpectSameRows(TakeMeasurementSnapshot(*db.GetDatabase()), fixture);
    for (const std::string& name : {"a.t6f", "b.t6f", "c.t6f"})
    {
        EXPECT_FALSE(InBase(files, name)) << name;
        EXPECT_EQ(Listed(trails, name), 0u) << name;
    }
    // Three files are selected but only two were stored, so the list shrinks by 2: b.t6f never had
    // an entry.
    EXPECT_EQ(trails.Count(), listed - 2);
    EXPECT_EQ(boxes.GetBoxes().size(), 1u) << "only the question";
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"Удаление поездок из базы");
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    // The count runs over the whole selection: b.t6f takes number 2 of 3 although it has no trip
    // to delete.
    EXPECT_EQ(windows.GetProgress().Messages(0),
              (std::vector<std::wstring>{L"Поездка 1 из 3: a.t6f", L"Поездка 2 из 3: b.t6f", L"Поездка 3 из 3: c.t6f"}));
    // One refresh for the run, not one for each trip.
    EXPECT_EQ(refreshes, 1);
    ExpectFilesUnchanged();
}

// A trip that cannot be deleted keeps its state and is listed in the report, without the offer
// to save it; the next file goes on.
TEST_F(TripDeletingCommandTest, FailedDeletionOfAFolderFileIsReported)
{
    Trips({"a.t6f", "b.t6f"}, {"a.t6f", "b.t6f"});
    // Comes after the trips are loaded and refuses only a.t6f. As the first of the selection, it
    // shows that a failure does not end the run.
    KeepTrailRow("a.t6f");

    DeleteTrailsOfFiles(Context(), Selection(files, {"a.t6f", "b.t6f"}));

    EXPECT_EQ(TrailRows("a.t6f"), 1u);
    EXPECT_TRUE(InBase(files, "a.t6f"));
    EXPECT_EQ(Listed(trails, "a.t6f"), 1u);
    EXPECT_EQ(TrailRows("b.t6f"), 0u);
    EXPECT_FALSE(InBase(files, "b.t6f"));
    const auto reports = Boxes(REPORT);
    ASSERT_EQ(reports.size(), 1u);
    // `rfind` from position 0 tests for a prefix: the report opens with the file's name on a line
    // of its own, and the server's text follows.
    EXPECT_EQ(reports[0].text.rfind(L"a.t6f\n", 0), 0u) << WStringToUtf8(reports[0].text);
    EXPECT_NE(reports[0].text.find(L"оставлено"), std::wstring::npos) << WStringToUtf8(reports[0].text);
    EXPECT_EQ(reports[0].text.find(L"b.t6f"), std::wstring::npos);
    // `offered` collects the log names proposed for saving; a failed deletion must add none.
    EXPECT_TRUE(offered.empty());
}

// A trip whose row went meanwhile leaves the list; a failure is shown at once, nothing is
// collected, and the next trip follows.
TEST_F(TripDeletingCommandTest, StoredTripsGoOneByOne)
{
    Trips({"a.t6f", "b.t6f", "c.t6f"}, {"a.t6f", "b.t6f", "c.t6f"});
    // Removes the row without telling the lists, which still show a.t6f as stored. With the
    // trigger on b.t6f, one run then meets three cases: a row already gone, a row that refuses,
    // and an ordinary deletion.
    db.Run({"delete from msr_trail where filename = 'a.t6f'"});
    KeepTrailRow("b.t6f");

    DeleteStoredTrails(Context(), Selection(trails, {"a.t6f", "b.t6f", "c.t6f"}));

    EXPECT_EQ(Listed(trails, "a.t6f"), 0u);
    EXPECT_FALSE(InBase(files, "a.t6f"));
    EXPECT_EQ(Listed(trails, "b.t6f"), 1u);
    EXPECT_TRUE(InBase(files, "b.t6f"));
    EXPECT_EQ(TrailRows("b.t6f"), 1u);
    EXPECT_EQ(TrailRows("c.t6f"), 0u);
    EXPECT_EQ(Listed(trails, "c.t6f"), 0u);
    const auto errors = Boxes(L"Ошибка");
    // Exactly one box: the missing row of a.t6f counts as deleted and raises no error, so only
    // b.t6f is told.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(L"оставлено"), std::wstring::npos) << WStringToUtf8(errors[0].text);
    EXPECT_TRUE(Boxes(REPORT).empty());
    // These messages are bare names, without the "Поездка 1 из 3" numbering of the folder command.
    EXPECT_EQ(windows.GetProgress().Messages(0), (std::vector<std::wstring>{L"a.t6f", L"b.t6f", L"c.t6f"}));
    EXPECT_EQ(refreshes, 1);
    ExpectFilesUnchanged();
}

// The chosen kinds' rows go with their counts and dates; the other kinds stay, and the list
// shows the new counts.
TEST_F(TripDeletingCommandTest, PartialDeletionRemovesOnlyTheChosenKinds)
{
    // Kind 0 is loaded to be left behind: 3 and 16 are removed later, so the trip must still have
    // other data that can be seen to stay.
    Trips({"a.t6f", "b.t6f"}, {"a.t6f", "b.t6f"}, {0, 3, 16});
    const std::int64_t a = TrailId("a.t6f");
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    const VMeasurementSnapshot beforeA = TakeMeasurementSnapshot(*db.GetDatabase(), a);
    // Four tables are dealt with by name below: the trip row and the three that lose their rows.
    // More than 4 means there is at least one further table for the loop over the untouched data
    // to compare.
    ASSERT_GT(beforeA.size(), 4u);
    // The count must start above zero, or the "0" expected after the deletion would hold without
    // any work. The next check ties the list's number to the same column.
    ASSERT_NE(db.SelectOne("select stat_count from msr_trail where id = " + std::to_string(a)), "0");
    ASSERT_EQ(trails.At(trails.Find(VFileName(L"a.t6f")))->statistics,
              std::stoi(db.SelectOne("select stat_count from msr_trail where id = " + std::to_string(a))));

    // Cancel: nothing.
    kindsAnswer.reset();
    DeleteTrailKinds(Context(), Selection(trails, {"a.t6f"}));
    ASSERT_EQ(kindAsks.size(), 1u);
    EXPECT_EQ(kindAsks[0].title, L"Выберите данные для удаления");
    EXPECT_FALSE(kindAsks[0].startEmpty);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    // The cancelled run adds no refresh, so the 1 expected at the end belongs to the second run
    // alone.
    EXPECT_EQ(refreshes, 0);

    kindsAnswer = VTripDataKinds{3, 16};
    DeleteTrailKinds(Context(), Selection(trails, {"a.t6f"}));

    const VMeasurementSnapshot after = TakeMeasurementSnapshot(*db.GetDatabase(), a);
    // A table without rows is missing from the snapshot, hence a count of 0. Trip b.t6f is the
    // control: its rows in the same tables must remain, so the deletion is bound to the chosen
    // trip as well as to the kinds.
    for (const std::string table : {"msr_sssp_km", "msr_sssp_picket", "msr_wear_picket"})
    {
        EXPECT_EQ(after.count(table), 0u) << table;
        EXPECT_NE(TakeMeasurementSnapshot(*db.GetDatabase(), TrailId("b.t6f")).count(table), 0u) << table;
    }
    // The trip row is left out because its counts and dates change; it is checked on its own
    // below. A table missing after the deletion is compared as an empty list, so lost rows fail
    // the check with the table's name instead of throwing from `at`.
    for (const auto& [table, rows] : beforeA)
        if (table != "msr_trail" && table != "msr_sssp_km" && table != "msr_sssp_picket" &&
            table != "msr_wear_picket")
            EXPECT_EQ(after.count(table) ? after.at(table) : std::vector<std::string>(), rows) << table;
    // The count becomes 0 while the date becomes NULL; the two columns are cleared differently.
    // The date in `otst_date`, outside the chosen kinds, stays set.
    EXPECT_EQ(db.Select("select stat_count, stat_date from msr_trail where id = " + std::to_string(a)),
              (std::vector<std::vector<std::string>>{{"0", "NULL"}}));
    EXPECT_NE(db.SelectOne("select otst_date from msr_trail where id = " + std::to_string(a)), "NULL");
    EXPECT_EQ(trails.At(trails.Find(VFileName(L"a.t6f")))->statistics, 0);
    EXPECT_TRUE(Boxes(REPORT).empty());
    EXPECT_EQ(refreshes, 1);
}

namespace {

class StationTripDeletingTest : public TripDeletingCommandTest
{
protected:
    // Two stored station-way trips with their curves; the park's points have their heights.
    void SetUp() override
    {
        StationTrip("a.r6f");
        StationTrip("b.r6f");
        // The order matters: curves are entered only for trips already stored, so the trips go
        // first.
        EnterStationTrails(Context(true), Selection(stations, {"a.r6f", "b.r6f"}));
        EnterStationCurves(Context(true), Selection(stations, {"a.r6f", "b.r6f"}));
        // Curves, marks and a height must exist before a test starts, or their absence after a
        // deletion would prove nothing. A fatal failure in `SetUp` keeps the test body from
        // running.
        ASSERT_GT(StationCurves("a.r6f"), 0u);
        ASSERT_NE(Marks("a.r6f"), "0");
        ASSERT_EQ(Height(6004), "10.5");
        // Drops what entering the trips recorded, so the tests see only the boxes, messages and
        // refreshes of their own command. The number of windows opened so far is kept as a base
        // for comparison.
        boxes.Clear();
        windows.GetProgress().Clear();
        setUpWindows = windows.GetWindows().size();
        refreshes = 0;
    }

    // The count comes back as text, as `SelectOne` gives it, so it is compared with "0" and not
    // with a number.
    std::string Marks(const std::string& name) const
    {
        return db.SelectOne("select count(*) from stw_opmark o join stw_trail t on t.id = o.stw_trail_id "
                            "where t.filename = '" + name + "'");
    }
    // Returns the height as text, for example "10.5"; a cleared height reads "NULL".
    std::string Height(int point) const
    {
        return db.SelectOne("select height from stw_point_to_object where id = " + std::to_string(point));
    }
    // What is left of the trip's rows anywhere: marks and curves refer to the trip row only.
    std::string Orphans() const
    {
        // Adds two counts in one select over `rdb$database`, Firebird's one-row table. The sum is
        // "0" only if neither marks nor curves refer to a trip row that is gone.
        return db.SelectOne("select (select count(*) from stw_opmark where stw_trail_id not in (select id from "
                            "stw_trail)) + (select count(*) from stw_plan_elem where stw_trail_id not in (select id "
                            "from stw_trail)) from rdb$database");
    }

    // Each way of deleting a whole station-way trip: its row with marks and curves goes, and the
    // heights its profile gave the park's points are cleared.
    void ExpectTripGone(const std::string& name)
    {
        // Expects a name other than b.r6f, which serves as the control and must still be stored,
        // listed and marked. The single refresh counts from the reset in `SetUp`, so this is to be
        // called after exactly one command.
        EXPECT_EQ(StationRows(name), 0u);
        EXPECT_EQ(Orphans(), "0");
        // The heights are cleared even though b.r6f stays stored.
        EXPECT_EQ(Height(6004), "NULL");
        EXPECT_EQ(Height(6005), "NULL");
        EXPECT_FALSE(InBase(stations, name));
        EXPECT_EQ(Listed(stationTrails, name), 0u);
        EXPECT_EQ(StationRows("b.r6f"), 1u);
        EXPECT_EQ(Listed(stationTrails, "b.r6f"), 1u);
        EXPECT_TRUE(InBase(stations, "b.r6f"));
        EXPECT_EQ(refreshes, 1);
    }

    std::size_t setUpWindows = 0;
};

} // namespace

TEST_F(StationTripDeletingTest, FolderFileLosesItsTrip)
{
    DeleteTrailsOfFiles(Context(true), Selection(stations, {"a.r6f"}));
    ExpectTripGone("a.r6f");
    // With a single file the message is the bare name, without a count.
    EXPECT_EQ(windows.GetProgress().Messages(0), std::vector<std::wstring>{L"a.r6f"});
    EXPECT_TRUE(Boxes(REPORT).empty());
}

TEST_F(StationTripDeletingTest, StoredTripGoesWithTheHeightsOfItsPark)
{
    DeleteStoredTrails(Context(true), Selection(stationTrails, {"a.r6f"}));
    ExpectTripGone("a.r6f");
    // Compared with the number from the set-up: deleting this one stored trip opens no progress
    // window of its own.
    EXPECT_EQ(windows.GetWindows().size(), setUpWindows);
    EXPECT_TRUE(Boxes(L"Ошибка").empty());
}

// A trip whose heights cannot be cleared is removed all the same: the failure is told, and the
// lists follow what the database holds.
TEST_F(StationTripDeletingTest, HeightsThatStayAreToldAndTheListsFollowTheDatabase)
{
    // Clearing the heights now fails in the server. Its message names the procedure in capitals,
    // because Firebird keeps unquoted identifiers in upper case; hence the spelling searched for
    // below.
    db.Run({"drop procedure set_null_height"});
    DeleteTrailsOfFiles(Context(true), Selection(stations, {"a.r6f"}));
    EXPECT_EQ(StationRows("a.r6f"), 0u);
    EXPECT_FALSE(InBase(stations, "a.r6f"));
    EXPECT_EQ(Listed(stationTrails, "a.r6f"), 0u);
    const auto reports = Boxes(REPORT);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find(L"SET_NULL_HEIGHT"), std::wstring::npos) << WStringToUtf8(reports[0].text);
}

// The reverse of the whole-trip deletions: just the curves of the chosen file go, while its row,
// mark, list entry and the heights of the park's points stay. The curves of b.r6f show that the
// deletion keeps to the selection.
TEST_F(StationTripDeletingTest, CurvesGoAndTheTripsStay)
{
    DeleteStationCurves(Context(true), Selection(stations, {"a.r6f"}));
    EXPECT_EQ(StationCurves("a.r6f"), 0u);
    EXPECT_GT(StationCurves("b.r6f"), 0u);
    EXPECT_EQ(StationRows("a.r6f"), 1u);
    EXPECT_TRUE(InBase(stations, "a.r6f"));
    EXPECT_EQ(Listed(stationTrails, "a.r6f"), 1u);
    EXPECT_EQ(Height(6004), "10.5");
    EXPECT_TRUE(Boxes(REPORT).empty());
    EXPECT_EQ(refreshes, 1);
}

// Without a connection every command tells so and leaves the lists as they were.
TEST_F(TripDeletingCommandTest, CommandsWithoutAConnectionTellAndChangeNothing)
{
    Trips({"a.t6f"}, {"a.t6f"});
    StationTrip("s.r6f");
    // This file is never entered; its mark is set by hand so that a command wrongly clearing it
    // would be noticed.
    stations.SetInBase(0, true);
    ReadTrails(stationTrails, 1);
    // Gives the commands that ask for kinds an answer, so they go on to the database instead of
    // ending as cancelled.
    kindsAnswer = VTripDataKinds{3};
    // Must follow the loading and the reading of both lists, which need the connection.
    db.GetDatabase()->Disconnect();
    const std::size_t listed = trails.Count();
    const std::size_t stationsListed = stationTrails.Count();

    // The lambdas capture by reference and run later in the loop, so each selection is built when
    // its command starts. The first member of a pair only labels a failed check.
    const std::vector<std::pair<std::string, std::function<void()>>> commands = {
        {"54", [&] { DeleteTrailsOfFiles(Context(), Selection(files, {"a.t6f"})); }},
        {"54 station", [&] { DeleteTrailsOfFiles(Context(true), Selection(stations, {"s.r6f"})); }},
        {"57", [&] { DeleteStoredTrails(Context(), Selection(trails, {"a.t6f"})); }},
        {"57 station", [&] { DeleteStoredTrails(Context(true), Selection(stationTrails, {"w1_down.r6f"})); }},
        {"88", [&] { DeleteTrailKinds(Context(), Selection(trails, {"a.t6f"})); }},
        {"61", [&] { DeleteStationCurves(Context(true), Selection(stations, {"s.r6f"})); }},
        {"80", [&] { EnterOrUpdateTrails(Context(), Selection(files, {"a.t6f"})); }},
        {"53", [&] { EnterStationTrails(Context(true), Selection(stations, {"s.r6f"})); }},
        {"60", [&] { EnterStationCurves(Context(true), Selection(stations, {"s.r6f"})); }},
    };
    for (const auto& [name, command] : commands)
    {
        // Cleared for each command, so a message of the one before cannot count for the next.
        boxes.Clear();
        command();
        std::size_t told = 0;
        // Either caption counts, since some commands collect failures and others show them at
        // once. A question box has another caption and does not count as telling.
        for (const VMessageBox& box : boxes.GetBoxes())
            told += box.caption == REPORT || box.caption == L"Ошибка" ? 1 : 0;
        EXPECT_GE(told, 1u) << name;
        EXPECT_TRUE(InBase(files, "a.t6f")) << name;
        EXPECT_TRUE(InBase(stations, "s.r6f")) << name;
        EXPECT_EQ(trails.Count(), listed) << name;
        EXPECT_EQ(stationTrails.Count(), stationsListed) << name;
    }
    // Opens the connection again before the fixture is torn down.
    db.GetDatabase()->Open(true);
}
