/*
 * Runs the commands that enter, update, check and reload trips, and compares the result with what
 * the loading service does on its own or with what the database holds. Expected rows often come
 * from a second fixture database filled directly by that service. Interruptions are placed by
 * wrapping the progress window: the wrapper watches the messages and acts while the second of
 * three files loads. The tests then check that finished trips stay whole, unfinished ones leave no
 * row, and the lists, marks and reports follow.
 */
#include "admin/triploading.h"

#include "admin/tests/tripcommandtest.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/trips/triploading.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"
#include "uilib/tripfiles/listctrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <regex>

namespace {

// A progress message of one file's loading reaches the window as "Файл 2 из 3 …" on line 1
// before that file's steps show on line 0: the action runs at each step of the second file.
class VHookedProgress : public VProgressInterface
{
public:
    // Takes over the real progress object; everything it receives is passed on to it, so the
    // recorded messages stay complete.
    VHookedProgress(std::unique_ptr<VProgressInterface> inner, std::function<void()> action)
        : inner(std::move(inner)), action(std::move(action))
    {
    }
    void SetRange(unsigned level, int range) override { inner->SetRange(level, range); }
    void SetPosition(unsigned level, int value) override { inner->SetPosition(level, value); }
    void Step(unsigned level) override { inner->Step(level); }
    void SetMessage(unsigned level, const wchar_t* text) override
    {
        if (level == 1)
            second = std::wstring(text).rfind(L"Файл 2 из 3", 0) == 0;
        else if (second)
            action();
        inner->SetMessage(level, text);
    }
    void SetTitle(const wchar_t* text) override { inner->SetTitle(text); }
    bool GetStopFlag() override { return inner->GetStopFlag(); }
    void Update() override { inner->Update(); }

private:
    std::unique_ptr<VProgressInterface> inner;
    std::function<void()> action;
    bool second = false;
};

VTripProgressFactory DuringSecondOfThree(VTripProgressFactory inner, std::function<void()> action)
{
    // Captures copies, so a test can assign the result back to the same `newProgress` member: the
    // wrapper calls the earlier factory and not itself.
    return [inner, action](unsigned levels, const std::wstring& title, bool allowCancel) {
        return std::make_unique<VHookedProgress>(inner(levels, title, allowCancel), action);
    };
}

class TripLoadingCommandTest : public VTripCommandTest
{
protected:
    // The report box of the command's failures, if one was shown.
    std::optional<std::wstring> Report() const
    {
        // Looks at the first report only; an empty optional means the command reported nothing,
        // which differs from a report without text.
        const auto reports = Boxes(L"Операция завершена с ошибками");
        if (reports.empty())
            return std::nullopt;
        return reports.front().text;
    }
};

// The trip row with the times of its kinds' loads set aside: two loads of one file differ only in
// them, and a value stays apart from NULL.
VMeasurementSnapshot WithoutLoadTimes(VMeasurementSnapshot snapshot)
{
    const auto trips = snapshot.find("msr_trail");
    // In each trip row a value after a name ending in `_date=` is replaced, up to the next
    // semicolon, by `<set>`. NULL is skipped by the lookahead, so stat_date=NULL still differs
    // from stat_date=<set>. The snapshot is taken by value, and the caller's stays as it was.
    if (trips != snapshot.end())
        for (std::string& row : trips->second)
            row = std::regex_replace(row, std::regex("([a-z_]+_date)=(?!NULL)[^;]*"), "$1=<set>");
    return snapshot;
}

} // namespace

// The command enters what the loading service enters for the same files and kinds, and lists
// each trip once however often it runs.
TEST_F(TripLoadingCommandTest, EnterOrUpdateEntersTheChosenKindsAndListsEachTripOnce)
{
    const VFileName first = MainTrip("first.t6f", 1);
    const VFileName second = MainTrip("second.t6f", 2);
    // The answer the context gives when the command asks for kinds; it stands for both runs below.
    kindsAnswer = GetAllTrailDataKinds();

    // A second database takes the same files straight from the loading service. It gives the
    // expected rows, so the test need not spell them out.
    VMeasurementDatabase bare;
    std::vector<VFileName> bareLoaded;
    VRecordingWindows bareWindows;
    const std::wstring bareErrors = LoadTrailsToDatabase(bare.GetDatabase(), {first, second}, false, true,
                                                         GetAllTrailDataKinds(), bareLoaded, bareWindows.Factory());
    ASSERT_EQ(bareLoaded.size(), 2u) << WStringToUtf8(bareErrors);

    EnterOrUpdateTrails(Context(), Selection(files, {"first.t6f", "second.t6f"}));

    ASSERT_EQ(kindAsks.size(), 1u);
    EXPECT_EQ(kindAsks[0].title, L"Выберите данные для занесения/обновления");
    EXPECT_TRUE(kindAsks[0].startEmpty);
    ExpectSameRows(TakeMeasurementSnapshot(*db.GetDatabase()), TakeMeasurementSnapshot(*bare.GetDatabase()));
    const VMeasurementSnapshot trip = TakeMeasurementSnapshot(*db.GetDatabase(), TrailId("first.t6f"));
    // Two databases that both lack the kinds' rows would compare as equal; this makes sure there
    // was something to compare.
    EXPECT_GT(trip.size(), 2u) << "the kinds wrote no rows";
    EXPECT_TRUE(InBase(files, "first.t6f"));
    EXPECT_TRUE(InBase(files, "second.t6f"));
    EXPECT_EQ(Listed(trails, "first.t6f"), 1u);
    EXPECT_EQ(Listed(trails, "second.t6f"), 1u);
    // The list entry must carry the id of the stored row, not just the file name.
    EXPECT_EQ(trails.At(trails.Find(first))->trailId, TrailId("first.t6f"));
    EXPECT_EQ(refreshes, 1);
    // The report must be word for word what the service returned, and no box at all if it returned
    // nothing.
    EXPECT_EQ(Report().value_or(L""), bareErrors);
    // Needed beside the comparison above, which would also pass if both loads failed with the same
    // message.
    EXPECT_EQ(bareErrors.find(L"not initial"), std::wstring::npos) << WStringToUtf8(bareErrors);

    // Again: the trips are updated in place, no description comes twice.
    EnterOrUpdateTrails(Context(), Selection(files, {"first.t6f", "second.t6f"}));
    EXPECT_EQ(TrailRows("first.t6f"), 1u);
    EXPECT_EQ(Listed(trails, "first.t6f"), 1u);
    EXPECT_EQ(Listed(trails, "second.t6f"), 1u);
    // The list was not read from the database beforehand, so it holds these two trips alone. A
    // second entry from the repeated run would make it more.
    EXPECT_EQ(trails.Count(), 2u);
    // Every progress window opened by the two runs has been closed.
    EXPECT_EQ(windows.GetOpenCount(), 0);
}

TEST_F(TripLoadingCommandTest, CancelledKindsDoNothingAtAll)
{
    MainTrip("first.t6f");
    // Brings the fixture's stored trips into the list, among them markers-4001.c4f, which is
    // selected below.
    ReadTrails(trails, 0);
    const VMeasurementSnapshot before = TakeMeasurementSnapshot(*db.GetDatabase());
    const std::size_t listed = trails.Count();
    // An empty answer stands for the cancelled dialog.
    kindsAnswer.reset();

    // A stored trip without its file would be reported, but the cancel drops that too.
    VListTrails stored = Selection(trails, {"markers-4001.c4f"});
    UpdateStoredTrails(Context(), stored);
    EnterOrUpdateTrails(Context(), Selection(files, {"first.t6f"}));

    // One question from each command, and nothing else: no box, window or refresh, so the question
    // comes before any of the work.
    EXPECT_EQ(kindAsks.size(), 2u);
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase()), before);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(windows.GetWindows().empty());
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(InBase(files, "first.t6f"));
    EXPECT_EQ(trails.Count(), listed);
}

TEST_F(TripLoadingCommandTest, StoredTripWithoutItsFileIsReportedAndSkipped)
{
    MainTrip("present.t6f");
    ReadTrails(trails, 0);
    // The rows of the stored trip that has no file in the folder, kept to show later that skipping
    // it changes nothing.
    const VMeasurementSnapshot stored = TakeMeasurementSnapshot(*db.GetDatabase(), 4001);
    // The list found no file of the stored trip in the folder; the entered trip's file is there.
    kindsAnswer = VTripDataKinds{3};
    EnterOrUpdateTrails(Context(), Selection(files, {"present.t6f"}));
    ASSERT_EQ(Listed(trails, "present.t6f"), 1u);
    // Leaves only the boxes of the update for `Report`, which takes the first one it finds.
    boxes.Clear();

    UpdateStoredTrails(Context(), Selection(trails, {"markers-4001.c4f", "present.t6f"}));

    const auto report = Report();
    ASSERT_TRUE(report);
    // Position 0 means the skipped trip opens the report. The trip that has its file is loaded in
    // the same run and must not appear.
    EXPECT_EQ(report->find(L"markers-4001.c4f: Файл отсутствует в папке, операция пропущена\n"), 0u)
        << WStringToUtf8(*report);
    EXPECT_EQ(report->find(L"present.t6f"), std::wstring::npos) << WStringToUtf8(*report);
    // One entry shows two things: the update offers its log under this name, and the earlier
    // entering offered none.
    EXPECT_EQ(offered, std::vector<std::wstring>{L"dataupd_errors.log"});
    EXPECT_EQ(TakeMeasurementSnapshot(*db.GetDatabase(), 4001), stored);
    EXPECT_EQ(TrailRows("present.t6f"), 1u);
    EXPECT_EQ(Listed(trails, "markers-4001.c4f"), 1u);
}

// The check sets both lists from what the database holds, whatever they said before.
TEST_F(TripLoadingCommandTest, CheckFollowsTheDatabase)
{
    const VFileName kept = MainTrip("kept.t6f", 1);
    const VFileName gone = MainTrip("gone.t6f", 2);
    // The apostrophe shows that the check looks the name up correctly; an unescaped one would
    // break the statement.
    const VFileName quoted = MainTrip("o'brien.t6f", 3);
    kindsAnswer = VTripDataKinds{3};
    EnterOrUpdateTrails(Context(), Selection(files, {"kept.t6f", "gone.t6f", "o'brien.t6f"}));
    ASSERT_EQ(trails.Count(), 3u);
    ASSERT_TRUE(InBase(files, "o'brien.t6f"));

    // From here lists and database are set at odds in three ways: a row is gone that the lists
    // still show, an entry holds a wrong count, and a stored trip has lost both its mark and its
    // entry.
    db.Run({"delete from msr_trail where filename = 'gone.t6f'"});
    const auto keptIndex = trails.Find(kept);
    // Keeping this pointer keeps the old object alive, so a new entry cannot get the same address
    // and the later comparison of the two is sound.
    const auto old = trails.At(keptIndex);
    old->statistics = -1;
    files.At(files.Find(quoted))->inBase = false;
    trails.Items().erase(trails.Items().begin() + static_cast<std::ptrdiff_t>(trails.Find(quoted)));

    CheckLoadedTrails(Context(), {kept, gone, quoted});

    EXPECT_EQ(Listed(trails, "gone.t6f"), 0u);
    EXPECT_FALSE(InBase(files, "gone.t6f"));
    // The entry keeps its place in the list but is a new object read from the database, not the
    // old one corrected.
    ASSERT_EQ(trails.Find(kept), keptIndex);
    EXPECT_NE(trails.At(keptIndex), old);
    EXPECT_EQ(trails.At(keptIndex)->statistics,
              std::stoi(db.SelectOne("select stat_count from msr_trail where filename = 'kept.t6f'")));
    EXPECT_TRUE(InBase(files, "kept.t6f"));
    EXPECT_EQ(Listed(trails, "o'brien.t6f"), 1u);
    EXPECT_TRUE(InBase(files, "o'brien.t6f"));
    // The last window is the one that counts, because entering the trips opened windows before it.
    ASSERT_EQ(windows.GetWindows().back().title, L"Проверка занесения файлов");
    EXPECT_FALSE(windows.GetWindows().back().allowCancel);
    EXPECT_EQ(windows.GetProgress().Messages(0).back(), L"Файл 3 из 3 :: o'brien.t6f");
    EXPECT_TRUE(boxes.GetBoxes().empty());
}

// The database goes down while the second of three trips loads: the first stays whole, the
// others leave no row, the report gives the server's words, the check's failure is shown once,
// and the connection opens again once the database is online.
TEST_F(TripLoadingCommandTest, LostConnectionKeepsWhatWasCommitted)
{
    MainTrip("one.t6f", 1);
    MainTrip("two.t6f", 2);
    MainTrip("three.t6f", 3);
    kindsAnswer = VTripDataKinds{3};

    // Holds the first trip as an undisturbed load gives it, to compare with the one that was
    // followed by the shutdown.
    VMeasurementDatabase reference;
    std::vector<VFileName> referenceLoaded;
    VRecordingWindows referenceWindows;
    LoadTrailsToDatabase(reference.GetDatabase(), {files.At(0)->file}, false, true, {3}, referenceLoaded,
                         referenceWindows.Factory());

    // The service attachment is separate from the database connection, so it outlives the shutdown
    // and can bring the database back online.
    isc_svc_handle service = 0;
    ServiceAttach(service, "", "SYSDBA", "masterkey");
    bool shut = false;
    VTripCommandContext context = Context();
    context.newProgress = DuringSecondOfThree(context.newProgress, [&] {
        // The action runs at each step of the second file, so the flag limits the shutdown to the
        // first of them.
        if (!shut)
            ServiceShutdownDatabase(service, db.GetPath());
        shut = true;
    });

    EnterOrUpdateTrails(context, Selection(files, {"one.t6f", "two.t6f", "three.t6f"}));
    ASSERT_TRUE(shut);
    // Has to come before the connection is opened again further down.
    ServiceBringDatabaseOnline(service, db.GetPath());
    ServiceDetach(service);

    const auto report = Report();
    ASSERT_TRUE(report);
    // Failed files are listed by their number in the run and their name; the third is reported
    // too, although the shutdown came during the second.
    EXPECT_NE(report->find(L"2: two.t6f\n"), std::wstring::npos) << WStringToUtf8(*report);
    EXPECT_NE(report->find(L"3: three.t6f\n"), std::wstring::npos) << WStringToUtf8(*report);
    EXPECT_NE(report->find(L"shutdown"), std::wstring::npos) << WStringToUtf8(*report);
    EXPECT_EQ(report->find(L"one.t6f"), std::wstring::npos) << WStringToUtf8(*report);
    // The check after the load covers three files but tells of the lost connection once, not for
    // each file.
    EXPECT_EQ(Boxes(L"Ошибка").size(), 1u);

    // "Подключить БД": the same connection opens again.
    db.GetDatabase()->Disconnect();
    db.GetDatabase()->Open(true);
    ASSERT_TRUE(db.GetDatabase()->IsConnected());
    EXPECT_EQ(TrailRows("two.t6f"), 0u);
    EXPECT_EQ(TrailRows("three.t6f"), 0u);
    // The ids come from two databases and need not agree, so each trip is looked up by name in its
    // own.
    const std::int64_t referenceId =
        std::stoll(reference.SelectOne("select id from msr_trail where filename = 'one.t6f'"));
    EXPECT_EQ(WithoutLoadTimes(TakeMeasurementSnapshot(*db.GetDatabase(), TrailId("one.t6f"))),
              WithoutLoadTimes(TakeMeasurementSnapshot(*reference.GetDatabase(), referenceId)));
}

// A stop in the second of three trips leaves the state of the lost connection.
TEST_F(TripLoadingCommandTest, CancelledLoadKeepsTheTripsBeforeIt)
{
    MainTrip("one.t6f", 1);
    MainTrip("two.t6f", 2);
    MainTrip("three.t6f", 3);
    kindsAnswer = VTripDataKinds{3};
    VTripCommandContext context = Context();
    context.newProgress =
        DuringSecondOfThree(context.newProgress, [this] { windows.GetProgress().SetStopFlag(true); });

    EnterOrUpdateTrails(context, Selection(files, {"one.t6f", "two.t6f", "three.t6f"}));

    EXPECT_EQ(TrailRows("one.t6f"), 1u);
    EXPECT_EQ(TrailRows("two.t6f"), 0u);
    EXPECT_EQ(TrailRows("three.t6f"), 0u);
    EXPECT_TRUE(InBase(files, "one.t6f"));
    EXPECT_FALSE(InBase(files, "two.t6f"));
    // Only the trip finished before the stop is listed; the list was empty at the start.
    EXPECT_EQ(trails.Count(), 1u);
    const auto report = Report();
    ASSERT_TRUE(report);
    // The stopped file has its own entry in the report, with the interruption as the reason.
    EXPECT_NE(report->find(L"2: two.t6f\nОперация прервана\n"), std::wstring::npos) << WStringToUtf8(*report);
    // Unlike after a lost connection, the check that follows can still read the database, so it
    // has no failure to show.
    EXPECT_TRUE(Boxes(L"Ошибка").empty());
}

namespace {

// The reload of the trip list needs the list window.
class TripListReloadTest : public VTripCommandTest
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        frame = new wxFrame(nullptr, wxID_ANY, L"list");
        list = new VTrailListCtrl(frame, 0, 75, nullptr, db.GetDatabase());
    }
    void TearDown() override
    {
        // The frame is null if `SetUp` ended before creating it. Destroying the frame also
        // destroys the list control, its child, so the list must not be deleted separately.
        if (frame)
            frame->Destroy();
    }

    wxFrame* frame = nullptr;
    VTrailListCtrl* list = nullptr;
};

} // namespace

TEST_F(TripListReloadTest, ReloadReadsTheStoredTripsWithTheirFiles)
{
    MainTrip("present.t6f");
    std::vector<VFileName> loaded;
    // Loads straight into the database, so the list control knows nothing of the trip until the
    // reload.
    LoadTrailsToDatabase(db.GetDatabase(), {files.At(0)->file}, false, false, {3}, loaded, windows.Factory());
    ASSERT_EQ(loaded.size(), 1u);
    // A description that the database no longer holds goes with the reload.
    auto stale = std::make_shared<VTrailDescription>();
    stale->file = VFileName(L"stale.t6f");
    list->GetAllRows().Add(stale);

    ReloadTrailList(Context(), *list, FromFsPath(folder));

    const VListTrails& rows = list->GetAllRows();
    EXPECT_EQ(Listed(rows, "stale.t6f"), 0u);
    // The list must hold as many entries as the table has rows: the stale one goes and every
    // stored trip comes in.
    EXPECT_EQ(rows.Count(), std::stoul(db.SelectOne("select count(*) from msr_trail")));
    ASSERT_EQ(Listed(rows, "present.t6f"), 1u);
    // The reload joins stored names with the files of the folder: a trip whose file is there gets
    // the full path, one without a file keeps the bare name and has no folders.
    EXPECT_EQ(rows.At(rows.Find(VFileName(L"present.t6f")))->file.GetPath(), Path("present.t6f"));
    EXPECT_EQ(rows.At(rows.Find(VFileName(L"markers-4001.c4f")))->file.GetFolders().size(), 0u);
    ASSERT_FALSE(windows.GetWindows().empty());
    EXPECT_EQ(windows.GetWindows().back().title, L"Обновление поездок в базе");
    EXPECT_EQ(windows.GetWindows().back().levels, 1u);
    EXPECT_FALSE(windows.GetWindows().back().allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TripLoadingCommandTest, StationTripsAreStoredAndListedOnce)
{
    StationTrip("a.r6f");
    StationTrip("b.r6f");
    ReadTrails(stationTrails, 1);
    // The fixture already has station trips, so later counts are measured against this number.
    const std::size_t listed = stationTrails.Count();

    EnterStationTrails(Context(true), Selection(stations, {"b.r6f", "a.r6f"}));

    // Station trips are entered whole; the user is not asked for kinds.
    EXPECT_TRUE(kindAsks.empty());
    for (const std::string name : {"a.r6f", "b.r6f"})
    {
        EXPECT_EQ(StationRows(name), 1u) << name;
        EXPECT_TRUE(InBase(stations, name)) << name;
        EXPECT_EQ(Listed(stationTrails, name), 1u) << name;
    }
    EXPECT_EQ(stationTrails.Count(), listed + 2);
    EXPECT_TRUE(Boxes(L"Операция завершена с ошибками").empty());
    EXPECT_EQ(refreshes, 1);

    // Again: both are refused as stored, reported with the log offered, and listed once.
    EnterStationTrails(Context(true), Selection(stations, {"a.r6f", "b.r6f"}));
    const auto report = Report();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(L"Запись о поездке уже существует"), std::wstring::npos) << WStringToUtf8(*report);
    // A single entry: the first run, which had no failures, offered no log.
    EXPECT_EQ(offered, std::vector<std::wstring>{L"dataexport_errors.log"});
    EXPECT_EQ(StationRows("a.r6f"), 1u);
    EXPECT_EQ(stationTrails.Count(), listed + 2);
    EXPECT_TRUE(InBase(stations, "a.r6f"));
}

TEST_F(TripLoadingCommandTest, StationCurvesOfStoredTripsOnly)
{
    StationTrip("stored.r6f");
    StationTrip("loose.r6f");
    EnterStationTrails(Context(true), Selection(stations, {"stored.r6f"}));
    // Entering the trip writes no curves, so those found later come from the curve command.
    ASSERT_EQ(StationCurves("stored.r6f"), 0u);
    windows.GetProgress().Clear();

    EnterStationCurves(Context(true), Selection(stations, {"loose.r6f", "stored.r6f"}));

    EXPECT_GT(StationCurves("stored.r6f"), 0u);
    EXPECT_EQ(StationRows("loose.r6f"), 0u);
    EXPECT_FALSE(InBase(stations, "loose.r6f"));
    EXPECT_TRUE(InBase(stations, "stored.r6f"));
    const auto lines = windows.GetProgress().Messages(1);
    ASSERT_FALSE(lines.empty());
    // The count is 1 of 1 though two files were selected: the file without a stored trip is
    // dropped before the files are numbered, and the missing report shows that this happens
    // silently.
    EXPECT_EQ(lines.front(), L"Файл 1 из 1 :: stored.r6f");
    EXPECT_FALSE(Report()) << WStringToUtf8(Report().value_or(L""));

    // A failure is reported with its own log name.
    db.Run({"create exception test_refused 'отказано'",
            "create trigger test_refuse for stw_plan_elem before insert as begin exception test_refused; end"});
    EnterStationCurves(Context(true), Selection(stations, {"stored.r6f"}));
    const auto report = Report();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find(L"stored.r6f"), std::wstring::npos) << WStringToUtf8(*report);
    EXPECT_EQ(offered, std::vector<std::wstring>{L"stdataexport_errors.log"});
    // The curves of the first load are still there after the failed second one.
    EXPECT_GT(StationCurves("stored.r6f"), 0u);
}
