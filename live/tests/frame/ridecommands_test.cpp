#include "live/frame/ridecommands.h"

#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/frames/inmfields.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/frame/rideassembly.h"
#include "live/processing/recordsection.h"
#include "live/processing/riderecorder.h"
#include "live/processing/sectionfolders.h"
#include "live/receiver/inmreplay.h"
#include "live/ride/inmfileinfo.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/settings/liveconfig.h"
#include "live/settings/sidewayflag.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "live/tests/fixtures/udplistener.h"
#include "uilib/app/endsignals.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/childapp.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/richmessageboxrecorder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <boost/property_tree/json_parser.hpp>

#include <wx/defs.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The frame as the commands see it: what they asked of it, in order.
class VRecordingView : public VLiveRideView
{
public:
    // No window exists in these tests, so the commands get a null parent to hand on.
    wxWindow* GetWindow() override { return nullptr; }
    void SetStatusText(const std::wstring& text) override { statuses.push_back(text); }
    void SetTitle(const std::wstring& title) override { titles.push_back(title); }
    std::unique_ptr<VProgressInterface> NewProgress(const std::wstring& title) override
    {
        // The title is kept apart from the calls. The calls go to a list of the view, which can
        // still be read once the progress object is gone.
        progressTitles.push_back(title);
        return std::make_unique<VKeptRecordingProgress>(progressCalls);
    }
    // The requests about windows share one list, so a test can compare their order as well as
    // their presence.
    void ShowRideRunning(bool replay) override { calls.push_back(replay ? L"ride replay" : L"ride"); }
    void ShowRideStopping() override { calls.push_back(L"stopping"); }
    void ShowIdle() override { calls.push_back(L"idle"); }
    void ClearRideWindows() override { calls.push_back(L"clear"); }
    void ClearHostTexts() override { calls.push_back(L"host texts"); }
    // As the tick does: the folder of each fragment becomes the fallback folder.
    void ProcessRideMessages() override
    {
        calls.push_back(L"messages");
        // If several folder messages come in one batch, the last one wins; messages of other kinds
        // are passed over.
        if (control)
            for (const VLiveMessageData& message : control->TakeMessages())
                if (message.kind == VLiveMessageData::KIND_RIDE_FOLDER)
                    fallback = message.text;
    }
    std::wstring GetFallbackFolder() const override { return fallback; }

    // Picks the SetMessage texts out of the recorded calls in their order, so a test need not know
    // which other operations the progress object saw.
    std::vector<std::wstring> ProgressMessages() const
    {
        std::vector<std::wstring> texts;
        for (const VProgressCall& call : progressCalls)
            if (call.operation == "SetMessage")
                texts.push_back(call.text);
        return texts;
    }

    // Not owned. MakeCommands sets it, and it is null again after a test assigns a fresh view,
    // which is why ProcessRideMessages checks it.
    VLiveRideControl* control = nullptr;
    std::wstring fallback;
    std::vector<std::wstring> statuses;
    std::vector<std::wstring> titles;
    std::vector<std::wstring> progressTitles;
    std::vector<VProgressCall> progressCalls;
    std::vector<std::wstring> calls;
};

// The id of a process that has ended.
unsigned EndedProcess()
{
    // The child leaves through _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it copied from the test program. The waitpid then reaps it; without that a zombie
    // would still hold the id.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<unsigned>(child);
}

// Sets the name and the path and leaves the rest of the description at its defaults. The path is
// read as UTF-8.
VDatabaseDescription DatabaseAt(const std::string& path)
{
    VDatabaseDescription description;
    description.name = L"Участок";
    description.databasePath = Utf8ToWString(path);
    return description;
}

// A section of the fixture way (direction 90001) between the points.
VLiveRouteFragment Section(VWayCoord start, VWayCoord end, const std::wstring& wayCode = L"1")
{
    // Way 1 is the one the fixture database holds; tests pass 2 to get a section whose loading
    // fails. Each call makes a way and points of its own, so the sections of a route share none of
    // them.
    auto way = std::make_shared<VDirWay>();
    way->directionCode = L"90001";
    way->wayNumber = wayCode;
    way->directionName = L"Тестовое";
    way->section = FixtureWaySection();
    auto from = std::make_shared<VWayPoint>();
    from->coord = start;
    auto to = std::make_shared<VWayPoint>();
    to->coord = end;
    return VLiveRouteFragment(way, from, to);
}

// Holds one control and one set of commands at a time. Both are null until MakeStubbed or
// MakeProgram has run, so a test calls one of these before anything else, and a table test calls
// it once in each pass. What the tests read back lies in the view, in the boxes recorded, in the
// log since a mark and in the list of sections.
class LiveRideCommandsTest : public VAprinfoDbTest
{
protected:
    LiveRideCommandsTest()
    {
        // Tests work out their expected absolute coordinates from this copy; StartRide loads
        // separate data for the sections of the ride.
        EXPECT_TRUE(Load(aprinfo, *database));
        // The options object belongs to the whole process, so the destructor restores the state
        // kept in wasLoaded.
        process.SetLoaded(true);
        // The rides bind their start at the section's start, with no button or question.
        config.SensorCoord.value = false;
        config.StartFromButton.value = false;
        config.StartKMS.value = false;
        config.AutoStartConfirmCoord.value = false;
        config.ConfirmCoord.value = false;
        // Address and port both come from the fixture's own listener, so Broadcasts hears what the
        // commands send and no fixed port is needed.
        config.BroadcastAddress.value = listener.GetAddress();
        config.BroadcastPort.value = listener.GetPort();
        fs::create_directories(out);
    }
    ~LiveRideCommandsTest() override
    {
        // The order matters: the commands work on *control, so they go first, and the recorder has
        // to close its section before the loop below deletes the section folders.
        commands.reset();
        control.reset();
        recorder.reset();
        // Takes what a test left on purpose or after a failed assertion; the next test in this
        // process would otherwise count those sections as its own.
        for (unsigned index : ListSections(false))
            DeleteSection(index);
        // The flag lives outside the fixture, and one test raises it.
        SetSidewayFlag(0);
        process.SetLoaded(wasLoaded);
    }

    // The commands over a ride control whose ride thread stands in for the program's: it takes the
    // ride, reports started (or, with starts false, gave up) and runs until asked to stop.
    void MakeStubbed(VIBDatabase& connection, bool starts = true)
    {
        // The lambda runs on the ride thread after this function has returned, so it takes starts
        // by value.
        control = std::make_unique<VLiveRideControl>(FromFsPath(scratch / "spooler"), [starts](VLiveRideControl& c) {
            if (!starts)
            {
                // Setting finished without started is how the thread says it gave up; StartRide
                // then returns false.
                c.finished.Set();
                return;
            }
            // After started is set, StartRide can return true. The loop looks for the stop request
            // every 2 ms, and decodingFinished is set only once the request was seen, so a test
            // can wait on it to prove that a stop arrived.
            c.started.Set();
            while (!c.stopRequested.Get())
                SleepMs(2);
            c.decodingFinished.Set();
        });
        MakeCommands(connection, nullptr);
    }
    void MakeStubbed(bool starts = true) { MakeStubbed(*database, starts); }
    // The commands over the program's ride thread.
    void MakeProgram()
    {
        // The assembly makes the ride thread and is also handed to the commands. A stubbed ride
        // passes null in its place.
        control = std::make_unique<VLiveRideControl>(FromFsPath(scratch / "spooler"), assembly.MakeRideThread());
        MakeCommands(*database, &assembly);
    }
    void MakeCommands(VIBDatabase& connection, VLiveRideAssembly* rideAssembly)
    {
        // Set before a command can run, because ProcessRideMessages takes its messages from this
        // control.
        view.control = control.get();
        commands = std::make_unique<VLiveRideCommands>(VLiveRideCommandLinks{
            view, *control, connection, config, options,
            [this](wxWindow*, bool unscheduled) {
                // Stands in for the ride dialog. It notes the mode it was opened in and whether a
                // pause was requested at that moment, and it returns whatever the test put into
                // chosen, null included.
                dialogModes.push_back(unscheduled);
                pausedAtDialog.push_back(control->pauseToggle.Get());
                // Cleared here so that a request found after the dialog must be a second one;
                // otherwise the flag of the first would hide that the second was left out.
                control->pauseToggle.Reset();
                return chosen;
            },
            rideAssembly});
    }

    // Builds a ride over the route, which must hold at least one section because its first point
    // becomes the start point. An empty form stands for a ride the operator starts; the tests pass
    // "xml" or "json" for one started by a control message.
    std::shared_ptr<VLiveRideDescr> Ride(std::vector<VLiveRouteFragment> route, const std::wstring& form = L"")
    {
        auto ride = std::make_shared<VLiveRideDescr>();
        ride->stamp = FixtureRideDate();
        ride->route = std::move(route);
        // Read from the ride, since the parameter has been moved from by now.
        ride->startPoint = ride->route.front().start->coord;
        ride->kmDirection = 1;
        ride->controlForm = form;
        // The settings are made from config at this point, so the tests change config before they
        // call this.
        ride->settings = config.MakeRideSettings();
        return ride;
    }
    // The first metres of a synthetic trip over the fixture way.
    static const std::vector<VInmFrame>& Frames(const fs::path& folder)
    {
        // Built on the first call and shared by the later ones, whose folder is ignored. It is
        // const: a test that alters frames takes a copy first.
        static const std::vector<VInmFrame> frames = SyntheticTripFrames(FromFsPath(folder), 5300, 7, 2000 * 4);
        return frames;
    }
    // A replay of those frames, or of the frames given.
    std::shared_ptr<VLiveRideDescr> Replay() { return Replay(Frames(scratch.GetPath())); }
    std::shared_ptr<VLiveRideDescr> Replay(const std::vector<VInmFrame>& frames)
    {
        const fs::path file = scratch / "ride.inm";
        // The temporary stream is destroyed at the end of this statement, which closes the file,
        // so ReadInmInfo below finds it complete. A later call writes over the same file.
        std::ofstream(file, std::ios::binary) << FrameBytes(frames);
        std::shared_ptr<VLiveRideDescr> ride = Ride({Section(VWayCoord(10, 1), VWayCoord(15, 500))});
        ride->dataSource = VLiveReceiverASIO::SOURCE_FAST_REPLAY;
        ride->inmFile.file = VFileName(FromFsPath(file));
        // Fills in the file's description from its content, so the file name has to be set first.
        EXPECT_TRUE(ReadInmInfo(ride->inmFile));
        return ride;
    }
    // Waits, bounded, until the ride has ended its decoding and the tick would stop it.
    bool WaitForEnd()
    {
        // Gives false once 120 seconds have passed, so a ride that hangs fails the caller's
        // assertion and does not block the run.
        return WaitUntil([&] { return control->decodingFinished.Get(); }, std::chrono::seconds(120));
    }
    // A ride of the form over the measuring computer sending those frames; the exit request
    // restarts the registration on the way, so that the ride records two sections.
    void RideTwoSections(const std::wstring& form)
    {
        VMeasuringScript script;
        script.bytes = FrameBytes(Frames(scratch.GetPath()));
        script.end = VMeasuringScript::HOLD;
        // Paced, so that the exit request meets frames still to come.
        script.framesPerSecond = 2000;
        // The computer lives in this function only. That is why the ride is stopped and its
        // decoding awaited before the return: a ride still running would lose its source.
        VMeasuringComputer computer({script});
        config.Sensor.value = L"127.0.0.1";
        config.SensorPort.value = computer.GetPort();
        const std::shared_ptr<VLiveRideDescr> ride = Ride({Section(VWayCoord(10, 1), VWayCoord(15, 500))}, form);
        // Set before the start, as this path goes round the dialog command and OnChroute comes
        // later.
        commands->SetCurrentRide(ride);
        ASSERT_TRUE(commands->StartRide(ride));
        // The exit is requested once path has passed 300, and the stop once it has passed 1000, so
        // both sections hold a good stretch of the ride when they are closed.
        ASSERT_TRUE(WaitUntil([&] { return control->path.Get() > 300; }, std::chrono::seconds(60)));
        commands->OnChroute();
        // A second section in the list shows that the registration has restarted; only then does
        // the wait for more path count for that section.
        ASSERT_TRUE(WaitUntil([&] { return ListSections(false).size() == 2; }, std::chrono::seconds(60)));
        ASSERT_TRUE(WaitUntil([&] { return control->path.Get() > 1000; }, std::chrono::seconds(60)));
        control->RequestStop();
        ASSERT_TRUE(WaitForEnd());
    }

    // The recording of a section written directly, as a ride leaves it: frames at the step (m) from
    // the coordinate, its trip file going into the folder.
    void Record(std::size_t frames, double from, const fs::path& outputFolder, double step = 0.25)
    {
        VSectionDescription description;
        description.source = L"сеть";
        description.outputFolder = FromFsPath(outputFolder);
        // The recorder stays open between calls. A following call closes the earlier section by
        // adding the next, and the earlier one then also takes the next one's first frame: two
        // calls of 40 frames leave 41 and 40. Reset the recorder after a call to close a section
        // by itself.
        if (!recorder)
            recorder.emplace();
        recorder->AddSection(aprinfo, description, VRideIds{L"car", L"ride", L"fragment"});
        // Zero frames are allowed and leave a section without a coordinate.
        for (std::size_t k = 0; k < frames; ++k)
        {
            VLiveParameter frame;
            // A count of n frames spans n - 1 steps: 401 frames at 0.25 m end 100 m from the
            // start, 400 frames end at 99.75 m.
            frame.absCoord = from + step * double(k);
            frame.frameNumber = static_cast<std::int64_t>(k);
            recorder->WriteFrame(frame);
        }
    }

    // A section of 40 frames (9.75 m) at km 10 m 100, then one of 800 (199.75 m) at km 11 m 100, each
    // closed by itself: none takes the first frame of the next. Both start at whole metres, so that
    // their spans are exact.
    void RecordShortThenLong()
    {
        Record(40, std::round(aprinfo.GetAbsCoord(VWayCoord(10, 100))), out);
        recorder.reset();
        Record(800, std::round(aprinfo.GetAbsCoord(VWayCoord(11, 100))), out);
        recorder.reset();
    }

    // The trip files the log reports written since the mark, with their frame counts.
    static std::vector<std::pair<std::wstring, std::size_t>> WrittenFiles(std::size_t mark)
    {
        // Reads the paths and counts back from log lines made of the head, the path and the count
        // in brackets. The order is that of the log, which the tests take as the order of writing.
        std::vector<std::pair<std::wstring, std::size_t>> files;
        const std::wstring head = L"Записан файл: ";
        // The ending is matched in one form for all counts: a test here expects files of 401 and
        // 4001 frames to be found as well, although the line on short sections inflects the noun.
        for (const std::wstring& line : LogTextsSince(mark))
            if (line.starts_with(head) && line.ends_with(L" кадров]"))
            {
                // The search runs from the end, so a path that itself holds a blank and a bracket
                // is not cut short. stoul then starts behind the bracket and stops at the blank
                // after the digits.
                const std::size_t open = line.rfind(L" [");
                files.emplace_back(line.substr(head.size(), open - head.size()),
                                   std::stoul(line.substr(open + 2)));
            }
        return files;
    }

    // The distinct texts holding the part among the broadcasts heard until count of them came
    // (each is sent three times) or the deadline passed, in order of arrival.
    std::vector<std::string> Broadcasts(std::size_t count, const std::string& part)
    {
        // Datagrams without the part are taken from the listener and dropped, so a test has to ask
        // for its texts in the order they are sent. On the deadline the list comes back shorter
        // than count, which is why the callers check its size.
        std::vector<std::string> texts;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is looked at between receives of at most 500 ms, so the call can pass its
        // 20 seconds by about that much.
        while (texts.size() < count && std::chrono::steady_clock::now() < end)
            if (const std::optional<VDatagram> datagram = listener.Receive(std::chrono::milliseconds(500));
                datagram && datagram->bytes.find(part) != std::string::npos &&
                std::find(texts.begin(), texts.end(), datagram->bytes) == texts.end())
                texts.push_back(datagram->bytes);
        return texts;
    }

    VDetectOptions& process = VSingleton<VDetectOptions>::ProcessObject();
    // Initialised before the constructor's body marks the options as loaded, so it holds the
    // earlier state; it must stay below process, from which it is read.
    const bool wasLoaded = process.IsLoaded();
    VScratchFolder scratch;
    // Needs scratch, so it is declared after it.
    const fs::path out = scratch / "out";
    VAprinfo aprinfo;
    VLiveConfig config;
    VUdpListener listener;
    VRecordingView view;
    // Declared before control, whose ride thread it may have made, so that it is destroyed after
    // it.
    VLiveRideAssembly assembly;
    std::unique_ptr<VLiveRideControl> control;
    std::unique_ptr<VLiveRideCommands> commands;
    std::shared_ptr<VLiveRideDescr> chosen;
    // One entry for each opening of the dialog, true when it was opened for an unscheduled exit.
    std::vector<bool> dialogModes;
    // One entry for each opening, true when the pause request was already up.
    std::vector<bool> pausedAtDialog;
    // The recordings a case writes itself.
    std::optional<VRideRecorder> recorder;
};

} // namespace

// A section with a mark holds two records, 1 up to the mark and -1 from there on; the last section
// holds a single 0. The mark lies 1000 m before the section's end as the ride travels, or at the
// end itself with the immediate exit.
TEST_F(LiveRideCommandsTest, EverySectionButTheLastGetsItsExitMarkInItsDirection)
{
    struct VCase
    {
        const char* name;
        std::vector<VLiveRouteFragment> route;
        bool immediate;
        // The mark's offset from the section's end; none for a section without one.
        std::vector<std::optional<double>> offsets;
    };
    // In the first case the section from km 10 to km 12 rises, so its mark is at km 12 less 1000
    // m; the next one falls to km 10, so its mark is at km 10 plus 1000 m. A section that starts
    // and ends at the same point is marked as a falling one, at plus 1000 m.
    const std::vector<VCase> cases = {
        {"three sections",
         {Section(VWayCoord(10, 0), VWayCoord(12, 0)), Section(VWayCoord(12, 0), VWayCoord(10, 0)),
          Section(VWayCoord(10, 500), VWayCoord(10, 500))},
         false,
         {-1000.0, 1000.0, std::nullopt}},
        {"a point", {Section(VWayCoord(10, 500), VWayCoord(10, 500)), Section(VWayCoord(10, 500), VWayCoord(15, 0))},
         false, {1000.0, std::nullopt}},
        {"immediate exit", {Section(VWayCoord(10, 0), VWayCoord(12, 0)), Section(VWayCoord(12, 0), VWayCoord(15, 0))},
         true, {0.0, std::nullopt}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeStubbed();
        // Set before Ride is called in the next line, which makes the ride's settings from config.
        config.ImmediateChroute.value = c.immediate;
        ASSERT_TRUE(commands->StartRide(Ride(c.route)));
        // The ride was built inside the call, so it is fetched from the control. Its sections now
        // carry the data StartRide loaded.
        const std::shared_ptr<VLiveRideDescr> given = control->ride.Get();
        ASSERT_EQ(given->route.size(), c.offsets.size());
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
        {
            SCOPED_TRACE(i);
            ASSERT_TRUE(given->route[i].aprinfo);
            const VAprinfoParameter<VAprinfoIndexRecord>& marks = given->route[i].aprinfo->chrouteList;
            if (!c.offsets[i])
            {
                ASSERT_EQ(marks.GetCount(), 1u);
                EXPECT_EQ(marks.GetItem(0).value, 0);
                continue;
            }
            // The expected value comes from the fixture's copy of the data and the section as the
            // test wrote it, not from the ride, so an altered end point would show.
            const double mark = aprinfo.GetAbsCoord(c.route[i].end->coord) + *c.offsets[i];
            ASSERT_EQ(marks.GetCount(), 2u);
            EXPECT_EQ(marks.GetItem(0).value, 1);
            EXPECT_DOUBLE_EQ(marks.GetItem(0).end, mark);
            EXPECT_EQ(marks.GetItem(1).value, -1);
            EXPECT_DOUBLE_EQ(marks.GetItem(1).base, mark);
        }
        EXPECT_EQ(view.calls, (std::vector<std::wstring>{L"ride", L"clear"}));
        EXPECT_EQ(view.progressTitles, std::vector<std::wstring>{L"Подготовка поездки"});
        EXPECT_EQ(view.ProgressMessages().back(), L"Инициализация расшифровщика");

        // The stub records nothing, so this stop has no section to write and only ends the thread.
        commands->StopRide(false);
        EXPECT_FALSE(control->HasThread());
        EXPECT_EQ(view.statuses.back(), L"Останов");
        // Empties the lists, which the next pass compares whole.
        view = VRecordingView();
    }
}

// The sections are loaded in route order, and the loading ends with the first that has no
// kilometres. Here that is the second, so it stays in the route with an empty list and the third
// is dropped.
TEST_F(LiveRideCommandsTest, ASectionWithoutKilometresEndsTheLoadingAndTheRideStillStarts)
{
    MakeStubbed();
    const std::size_t mark = LogMark();
    ASSERT_TRUE(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0)),
                                          Section(VWayCoord(12, 0), VWayCoord(13, 0), L"2"),
                                          Section(VWayCoord(13, 0), VWayCoord(15, 0))})));
    // The ride runs over the sections loaded.
    const std::shared_ptr<VLiveRideDescr> given = control->ride.Get();
    // Two of the three: the one loaded well and the one that failed.
    ASSERT_EQ(given->route.size(), 2u);
    EXPECT_GT(given->route[0].aprinfo->kmList.GetCount(), 0u);
    EXPECT_EQ(given->route[1].aprinfo->kmList.GetCount(), 0u);
    const std::vector<std::wstring> lines = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(lines, L"Ошибки паспорта для "));
    EXPECT_TRUE(LogContains(lines, L"Для направления/пути 90001-2 (Тестовое) недоступна километровая сетка"));
    // There is no text for a third section, which shows that the loading stopped and did not
    // merely discard its result.
    EXPECT_EQ(view.ProgressMessages(),
              (std::vector<std::wstring>{L"Загрузка априорной информации",
                                         L"Загрузка априорной информации: 90001-1 (Тестовое)",
                                         L"Загрузка априорной информации: 90001-2 (Тестовое)",
                                         L"Инициализация расшифровщика"}));
    // A single status means that neither a failure nor a cancellation was shown.
    EXPECT_EQ(view.statuses, std::vector<std::wstring>{L"Подготовка поездки"});
}

TEST_F(LiveRideCommandsTest, AStartWhileARideRunsChangesNothing)
{
    MakeStubbed();
    const std::shared_ptr<VLiveRideDescr> first = Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))});
    ASSERT_TRUE(commands->StartRide(first));
    // Copies, taken after the first start; the view's own lists would grow along with a second
    // start.
    const std::vector<std::wstring> statuses = view.statuses;
    const std::vector<std::wstring> calls = view.calls;
    EXPECT_FALSE(commands->StartRide(Ride({Section(VWayCoord(12, 0), VWayCoord(14, 0))})));
    // Compares pointers: the control must still hold the very ride it was given first.
    EXPECT_EQ(control->ride.Get(), first);
    EXPECT_EQ(view.statuses, statuses);
    EXPECT_EQ(view.calls, calls);
}

// The empty form is a start by the operator, who gets a box; a ride with a control form has nobody
// waiting at the screen, so the failure shows in the status text alone.
TEST_F(LiveRideCommandsTest, AControlThatDoesNotStartIsReportedToTheOperatorOfADialogStart)
{
    for (const wchar_t* form : {L"", L"xml"})
    {
        SCOPED_TRACE(WStringToUtf8(form));
        MakeStubbed(false);
        const VMessageBoxRecorder boxes;
        EXPECT_FALSE(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))}, form)));
        EXPECT_EQ(view.statuses.back(), L"Сбой инициализации расшифровщика");
        ASSERT_EQ(boxes.GetBoxes().size(), std::wstring(form).empty() ? 1u : 0u);
        if (!boxes.GetBoxes().empty())
        {
            EXPECT_EQ(boxes.GetBoxes()[0].text, L"Не удалось запустить поездку");
        }
        // The windows may change to a running ride only after the control has started. The view is
        // kept over both passes, so this looks at the calls of both.
        EXPECT_TRUE(std::find(view.calls.begin(), view.calls.end(), L"ride") == view.calls.end());
    }
}

TEST_F(LiveRideCommandsTest, WithoutADatabaseTheStartThrowsAndNoRideRuns)
{
    // Constructed but not connected to a database.
    VIBDatabase offline;
    MakeStubbed(offline);
    chosen = Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))});
    try
    {
        // The start goes through the dialog command, so this also shows that the exception reaches
        // its caller.
        commands->OnStartRide();
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // Besides the lack of a connection the text names the source file it was thrown from.
        const std::string text = e.what();
        EXPECT_TRUE(text.starts_with("Отсутствует соединение с базой данных [")) << text;
        EXPECT_NE(text.find("ridecommands.cpp:"), std::string::npos) << text;
    }
    EXPECT_FALSE(control->HasThread());
    // The connection is checked before the first status is shown, so the frame does not stay on a
    // text about preparing a ride.
    EXPECT_TRUE(view.statuses.empty());
}

// The question needs both the ErrorMsgbox setting and a ride without a control form. When it is
// not asked, the ride goes on with the errors.
TEST_F(LiveRideCommandsTest, PassportErrorsAskWhetherToGoOnWhenTheOperatorStartedTheRide)
{
    struct VCase
    {
        bool errorMsgbox;
        const wchar_t* form;
        int answer;
        bool asked;
        bool started;
    };
    // In the last two cases the prepared answer is a no and the ride still starts, which proves
    // that the answer was not used.
    for (const VCase& c : {VCase{true, L"", wxNO, true, false}, VCase{true, L"", wxYES, true, true},
                           VCase{false, L"", wxNO, false, true}, VCase{true, L"xml", wxNO, false, true}})
    {
        SCOPED_TRACE(testing::Message() << c.errorMsgbox << WStringToUtf8(c.form) << c.answer);
        MakeStubbed();
        config.ErrorMsgbox.value = c.errorMsgbox;
        const VRichMessageBoxRecorder questions({{c.answer, false}});
        // Way 2 is not in the database: the loading fails and the defaults stand in.
        EXPECT_EQ(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0), L"2")}, c.form)), c.started);
        EXPECT_EQ(control->HasThread(), c.started);
        ASSERT_EQ(questions.GetQuestions().size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            const VRichMessageBox& question = questions.GetQuestions()[0];
            EXPECT_EQ(question.caption, L"Внимание!");
            EXPECT_EQ(question.text, L"Паспортные данные содержат ошибки.\nОценка участка может быть некорректной.");
            EXPECT_EQ(question.yesLabel, L"Продолжить");
            EXPECT_EQ(question.noLabel, L"Прервать");
            // Masked, because the style also holds flags the test does not fix.
            EXPECT_EQ(question.style & wxICON_EXCLAMATION, wxICON_EXCLAMATION);
            EXPECT_NE(question.detailedText.find(L"Направление/путь отсутствуют в базе"), std::wstring::npos);
        }
        if (!c.started)
        {
            EXPECT_EQ(view.statuses.back(), L"Поездка отменена (неполные данные)");
        }
        // Also called in the pass whose ride was refused; a stop without a ride just returns to
        // idle.
        commands->StopRide(false);
        view = VRecordingView();
    }
}

// The same command opens the dialog in two ways. With no ride it asks for a new one and requests
// no pause; during a ride it opens for an unscheduled exit, with one pause request before the
// dialog and one after it.
TEST_F(LiveRideCommandsTest, TheUnscheduledExitDialogIsFramedByTwoPauseRequestsHoweverItEnds)
{
    MakeStubbed();
    chosen = Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))});
    commands->OnStartRide();
    ASSERT_TRUE(control->HasThread());
    EXPECT_EQ(commands->GetCurrentRide(), chosen);
    EXPECT_EQ(dialogModes, std::vector<bool>{false});
    EXPECT_EQ(pausedAtDialog, std::vector<bool>{false});
    // Cleared so that a raised flag below can come only from an accepted exit.
    control->reloadSettings.Reset();

    // The cancelled dialog comes first, while the route still has one section; the accepted one
    // then makes it two.
    for (const bool accepted : {false, true})
    {
        SCOPED_TRACE(accepted);
        chosen = accepted ? Ride({Section(VWayCoord(12, 0), VWayCoord(14, 0))}) : nullptr;
        commands->OnStartRide();
        EXPECT_TRUE(pausedAtDialog.back());
        EXPECT_TRUE(dialogModes.back());
        EXPECT_TRUE(control->pauseToggle.Get());
        control->pauseToggle.Reset();
        EXPECT_EQ(control->reloadSettings.Get(), accepted);
        // Taken from the control as the ride thread would take it; after a cancelled dialog there
        // is nothing to take.
        const std::optional<VLiveRouteFragment> exit = control->TakeUnscheduledExit();
        EXPECT_EQ(exit.has_value(), accepted);
        EXPECT_EQ(commands->GetCurrentRide()->route.size(), accepted ? 2u : 1u);
        if (exit)
        {
            // The exit comes with its kilometres already loaded, and the same section has been
            // added to the current ride.
            ASSERT_TRUE(exit->aprinfo);
            EXPECT_GT(exit->aprinfo->kmList.GetCount(), 0u);
            EXPECT_EQ(exit->start->coord, VWayCoord(12, 0));
            EXPECT_EQ(commands->GetCurrentRide()->route.back().start->coord, VWayCoord(12, 0));
        }
    }
}

// No ride runs here, so the flags stay up on the control until the test reads them.
TEST_F(LiveRideCommandsTest, TheRequestCommandsRaiseTheirFlags)
{
    MakeStubbed();
    commands->OnPause();
    commands->OnSaveNotices();
    commands->OnChroute();
    EXPECT_TRUE(control->pauseToggle.Get());
    EXPECT_TRUE(control->actNow.Get());
    // The no comes first: cancelExit is not cleared between the passes, so after a yes it would
    // still be up.
    for (const int answer : {wxNO, wxYES})
    {
        const VMessageBoxRecorder boxes(answer);
        const std::size_t mark = LogMark();
        commands->OnUndoChroute();
        ASSERT_EQ(boxes.GetBoxes().size(), 1u);
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Внимание");
        EXPECT_EQ(boxes.GetBoxes()[0].text,
                  L"Выбранные участки внеучередного съезда или маршрута будет удалены. Продолжать?");
        EXPECT_EQ(control->cancelExit.Get(), answer == wxYES);
        EXPECT_EQ(LogContains(LogTextsSince(mark), L"UNDO CHROUTE"), answer == wxYES);
    }
}

// The first call finds no ride and asks nothing; the same answer is ready for the second, which
// asks once.
TEST_F(LiveRideCommandsTest, TheStopQuestionIsAskedOnlyDuringARide)
{
    MakeStubbed();
    const VMessageBoxRecorder boxes(wxYES);
    commands->OnStopRide();
    EXPECT_TRUE(boxes.GetBoxes().empty());
    ASSERT_TRUE(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))})));
    commands->OnStopRide();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Остановить поездку?");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"ВОПРОС");
    // The stub sets this flag only after it has seen the stop request, so the wait proves that the
    // yes reached the ride thread.
    EXPECT_TRUE(WaitUntil([&] { return control->decodingFinished.Get(); }, std::chrono::seconds(10)));
}

// The stop is allowed to ask, yet nothing was recorded, so it asks nothing. The titles and texts
// are still put back as after a ride.
TEST_F(LiveRideCommandsTest, AStopWithoutARideOnlyReturnsToIdle)
{
    MakeStubbed();
    // Raised here to show that the stop lowers it even without a ride.
    SetSidewayFlag(1);
    const VMessageBoxRecorder boxes;
    commands->StopRide(true);
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_EQ(view.calls, (std::vector<std::wstring>{L"host texts", L"idle"}));
    EXPECT_EQ(view.statuses, std::vector<std::wstring>{L"Останов"});
    EXPECT_EQ(view.titles, std::vector<std::wstring>{L"Бортлайн []"});
    EXPECT_EQ(GetSidewayFlag(), 0);
}

TEST_F(LiveRideCommandsTest, SavingWithoutAFinishedSectionAsksNothing)
{
    MakeStubbed();
    // The recorder is not reset, which leaves this section unfinished.
    Record(40, 5000, out);
    const VMessageBoxRecorder boxes;
    const std::size_t mark = LogMark();
    // The section is still open.
    EXPECT_TRUE(commands->SaveResults(true));
    EXPECT_TRUE(boxes.GetBoxes().empty());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Отсутствует информация для записи в файл"));
    // The open section is neither written nor deleted.
    EXPECT_EQ(ListSections(false).size(), 1u);
}

// A no to saving is followed by a second question about deleting. Only a yes to that deletes the
// recordings unwritten; a no there saves them after all.
TEST_F(LiveRideCommandsTest, AStopDeletesASectionOnlyOnceItIsSavedOrTheOperatorTwiceSaidSo)
{
    struct VCase
    {
        const char* name;
        std::vector<int> answers;
        // The second section loses its coordinates before the stop: its file cannot be written.
        bool damaged;
        std::size_t files;
        std::size_t kept;
        std::size_t boxes;
    };
    // The cases in numbers: a yes writes both sections with one box; no then yes writes none and
    // deletes both; no then no writes both with two boxes. In the last case the damaged section is
    // kept, and the second box tells the operator its folder.
    for (const VCase& c : {VCase{"saved", {wxYES}, false, 2, 0, 1}, VCase{"not saved", {wxNO, wxYES}, false, 0, 0, 2},
                           VCase{"saved after all", {wxNO, wxNO}, false, 2, 0, 2},
                           VCase{"one failed", {wxYES}, true, 1, 1, 2}})
    {
        SCOPED_TRACE(c.name);
        MakeStubbed();
        ASSERT_TRUE(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))})));
        // Sections of some hundred metres: a shorter one would take a question of its own.
        Record(40, aprinfo.GetAbsCoord(VWayCoord(10, 100)), out, 5);
        // 40 frames 5 m apart span 195 m, above the 100 m limit. This call also closes the section
        // before it.
        Record(40, aprinfo.GetAbsCoord(VWayCoord(11, 100)), out, 5);
        // Closes the second section; an open one would not be saved by the stop.
        recorder.reset();
        if (c.damaged)
            fs::remove(GetSectionFilePath(1, L"absCoord").GetFsPath());
        std::vector<VMessageBox> boxes;
        const std::size_t mark = LogMark();
        {
            // Kept in a scope of its own around the stop, with the boxes copied out for the checks
            // that follow.
            VMessageBoxRecorder answers;
            answers.AnswerInTurn(c.answers);
            commands->StopRide(true);
            boxes = answers.GetBoxes();
        }

        EXPECT_EQ(WrittenFiles(mark).size(), c.files);
        // The first section holds the frame that closed it, the first of the second.
        std::size_t first = 41;
        for (const auto& [path, frames] : WrittenFiles(mark))
        {
            EXPECT_EQ(ToFsPath(path).parent_path(), out);
            EXPECT_EQ(frames, first);
            // The last section has no successor whose frame it could take, so it holds the 40 it
            // was given.
            first = 40;
            // Opened again from the path in the log, so a line about a file that cannot be read
            // would not pass.
            VDataSet trip;
            EXPECT_TRUE(trip.Open(VFileName(path), 1)) << WStringToUtf8(path);
        }
        ASSERT_EQ(boxes.size(), c.boxes);
        EXPECT_EQ(boxes[0].text, L"Сохранить результаты измерений?");
        EXPECT_EQ(boxes[0].caption, L"ВОПРОС");
        if (c.answers[0] == wxNO)
        {
            EXPECT_EQ(boxes[1].text, L"Результаты измерений будут удалены. Продолжить?");
        }
        const std::vector<unsigned> left = ListSections(false);
        ASSERT_EQ(left.size(), c.kept);
        if (c.kept)
        {
            EXPECT_EQ(left[0], 1u);
            EXPECT_EQ(boxes.back().text, L"Запись участка сохранена в папке " + GetSectionFolder(1));
            EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Сбой при записи файла: "));
        }
        EXPECT_EQ(view.statuses.back(), L"Останов");
        EXPECT_EQ(view.calls.back(), L"idle");
        // A section kept by this pass would be counted again by the next.
        for (const unsigned index : left)
            DeleteSection(index);
        view = VRecordingView();
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            fs::remove_all(entry.path());
    }
}

// During a ride each finished section is written at once and without a question, unless its
// coordinate spans less than 100 m: such a one is neither written nor deleted, and is logged once
// however often the ride saves.
TEST_F(LiveRideCommandsTest, DuringARideASectionShorterThan100MetresWaitsForTheStop)
{
    // The limit itself counts as long: 401 frames span 400 * 0.25 = 100 m and are written, while
    // 400 frames span 99.75 m and wait.
    struct VCase
    {
        const char* name;
        std::size_t frames;
        bool written;
        // The count with its noun in the form Russian grammar asks for, as the log line is
        // compared whole: 2 кадра, 400 кадров, 401 кадр.
        const wchar_t* framesText;
    };
    // Frames 0.25 m apart.
    const VCase cases[] = {{"no frame", 0, false, L"0 кадров"},
                           {"two frames", 2, false, L"2 кадра"},
                           {"99.75 m", 400, false, L"400 кадров"},
                           {"100 m", 401, true, L"401 кадр"},
                           {"1 km", 4001, true, L"4001 кадр"}};
    // No ride is started; the saving is called directly on recordings the test makes.
    MakeStubbed();
    std::vector<std::wstring> folders;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        // The offsets run 0, 1000, 2000, 0 and 1000 m. The base is rounded to a whole metre so
        // that the spans next to the limit come out exact.
        Record(cases[i].frames, std::round(aprinfo.GetAbsCoord(VWayCoord(10, 100))) + 1000.0 * double(i % 3), out);
        // Asked for while the recorder still exists; the next statement destroys it.
        folders.push_back(recorder->GetLastSectionFolder());
        // Closed by itself: the next section's first frame would lengthen it.
        recorder.reset();
    }
    const VMessageBoxRecorder boxes;
    const std::size_t mark = LogMark();
    EXPECT_TRUE(commands->SaveResults(false));
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();

    const std::vector<std::wstring> lines = LogTextsSince(mark);
    std::vector<std::size_t> writtenFrames;
    for (const auto& [path, frames] : WrittenFiles(mark))
        writtenFrames.push_back(frames);
    std::vector<std::size_t> expectedFrames;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // A section's folder goes once its trip file has been written, so a folder still there
        // marks one that waits.
        EXPECT_EQ(fs::exists(ToFsPath(folders[i])), !cases[i].written);
        const std::wstring deferred = L"Участок " + folders[i] + L" короче 100 м (" + cases[i].framesText +
                                      L"): записывается только по ответу оператора при окончании поездки";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), deferred), cases[i].written ? 0 : 1);
        // Gathered in the order of recording, 401 then 4001, so the comparison below also checks
        // the order of writing.
        if (cases[i].written)
            expectedFrames.push_back(cases[i].frames);
    }
    EXPECT_EQ(writtenFrames, expectedFrames);
    EXPECT_FALSE(LogContains(lines, L"Сбой при записи файла"));

    // The next fragment's end saves again: nothing new is written, and nothing is logged twice.
    const std::size_t again = LogMark();
    EXPECT_TRUE(commands->SaveResults(false));
    EXPECT_TRUE(WrittenFiles(again).empty());
    EXPECT_FALSE(LogContains(LogTextsSince(again), L"короче 100 м"));
    // The three short ones, of 0, 2 and 400 frames, are still there for the stop to ask about.
    EXPECT_EQ(ListSections(false).size(), 3u);
}

// At a stop the operator is asked once about the short sections after the save question; a stop
// the program's end forces writes the long sections and keeps the short ones for the next start.
TEST_F(LiveRideCommandsTest, AtAStopTheShortSectionsAreWrittenOrDeletedOnlyOnTheOperatorsWord)
{
    const std::wstring save = L"Сохранить результаты измерений?";
    const std::wstring shortOnes = L"Участков короче 100 м: 1 (всего 40 кадров). Записать их в файлы поездок?";
    const std::wstring discard = L"Результаты измерений будут удалены. Продолжить?";
    struct VCase
    {
        const char* name;
        bool ask;
        std::vector<int> answers;
        std::vector<std::wstring> boxes;
        std::vector<std::size_t> files;
        bool shortKept;
        const wchar_t* logged;
    };
    // In the third case the discard question takes the place of the one about short sections,
    // since both recordings go. In the last case nothing may be asked: the long section is
    // written, the short one stays, and the single box is a notice.
    const VCase cases[] = {
        {"both written", true, {wxYES, wxYES}, {save, shortOnes}, {40, 800}, false, L""},
        {"short deleted", true, {wxYES, wxNO}, {save, shortOnes}, {800}, false,
         L"Участки короче 100 м удалены по ответу оператора: 1 (всего 40 кадров)"},
        {"nothing saved", true, {wxNO, wxYES}, {save, discard}, {}, false, L""},
        {"not asked", false, {}, {L"Запись участка сохранена в папке "}, {800}, true,
         L"Участки короче 100 м не записаны без ответа оператора: 1 (всего 40 кадров)"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeStubbed();
        ASSERT_TRUE(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))})));
        // Recorded after the start, as a ride would leave them. The short one becomes section 0.
        RecordShortThenLong();
        const std::wstring shortFolder = GetSectionFolder(0);
        std::vector<VMessageBox> boxes;
        const std::size_t mark = LogMark();
        {
            VMessageBoxRecorder answers;
            answers.AnswerInTurn(c.answers);
            commands->StopRide(c.ask);
            boxes = answers.GetBoxes();
        }

        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
        {
            // The table holds only the beginning of the notice, whose folder is known at run time;
            // the whole text is compared further down.
            EXPECT_TRUE(boxes[i].text.starts_with(c.boxes[i])) << WStringToUtf8(boxes[i].text);
            // Picks out the questions; the notice about the kept folder has no yes and no buttons.
            if (boxes[i].style & wxYES_NO)
            {
                EXPECT_EQ(boxes[i].caption, L"ВОПРОС");
            }
        }
        if (!c.ask)
        {
            EXPECT_EQ(boxes[0].text, L"Запись участка сохранена в папке " + shortFolder);
        }
        std::vector<std::size_t> frames;
        for (const auto& [path, count] : WrittenFiles(mark))
        {
            frames.push_back(count);
            VDataSet trip;
            EXPECT_TRUE(trip.Open(VFileName(path), 1)) << WStringToUtf8(path);
        }
        EXPECT_EQ(frames, c.files);
        EXPECT_EQ(ListSections(false), c.shortKept ? std::vector<unsigned>{0} : std::vector<unsigned>{});
        // An empty text in the table means that the case expects no particular line.
        if (*c.logged)
        {
            EXPECT_TRUE(LogContains(LogTextsSince(mark), c.logged));
        }
        EXPECT_EQ(view.calls.back(), L"idle");
        // Section 0 left by a pass would otherwise add to the count the next pass checks.
        for (const unsigned index : ListSections(false))
            DeleteSection(index);
        view = VRecordingView();
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            fs::remove_all(entry.path());
    }
}

// At the program's end no one answers and no box waits: the long section is written and the short
// one stays for the next start, also when the stop asks (a ride that ended as the end came), where
// the safe answer to the question of the short sections would delete them. In a child process: the
// end cannot be taken back.
TEST_F(LiveRideCommandsTest, AtTheProgramsEndNoBoxWaitsAndTheShortSectionStaysForTheNextStart)
{
    // In this style the child starts by running the test program anew, so it does not inherit a
    // copy of a process with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [&] {
        // The child collects its failures here and hands them on through its exit code, because
        // failures of ordinary assertions in the child are not counted by the parent.
        VChildChecks checks;
        const VMessageBoxRecorder boxes(wxYES);
        // Requested before either ride starts, so both passes run with the end already under way.
        RequestProgramEnd();
        // Both ways of stopping must come to the same result; a stop that may ask finds nobody to
        // answer.
        for (const bool ask : {true, false})
        {
            MakeStubbed();
            checks.Expect(commands->StartRide(Ride({Section(VWayCoord(10, 1), VWayCoord(12, 0))})), "the ride starts");
            RecordShortThenLong();
            const std::size_t mark = LogMark();
            commands->StopRide(ask);
            const auto files = WrittenFiles(mark);
            checks.Expect(files.size() == 1 && files[0].second == 800, "the long section written");
            checks.Expect(ListSections(false) == std::vector<unsigned>{0}, "the short section kept");
            checks.Expect(LogContains(LogTextsSince(mark), L"Запись участка сохранена в папке " + GetSectionFolder(0)),
                          "the kept section logged");
            checks.Expect(view.calls.back() == L"idle", "idle");
            // Deletes the section kept by the first pass, so that the second again finds just
            // section 0.
            for (const unsigned index : ListSections(false))
                DeleteSection(index);
            view = VRecordingView();
        }
        checks.Expect(boxes.GetBoxes().empty(), "no box: " + boxes.Texts());
        // The fixture is not destroyed by the exit.
        commands.reset();
        // Done by hand because std::exit below destroys no local objects and no fixture; otherwise
        // the scratch folder would stay on disk.
        control.reset();
        std::error_code error;
        fs::remove_all(scratch.GetPath(), error);
        std::exit(checks.ExitCode(0));
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LiveRideCommandsTest, AReplayChosenInTheDialogIsSavedAsATripFileAtItsStop)
{
    // The tapes of the ride print into a folder of their own.
    config.SetPrinting({true, false, false});
    config.PrintFolder.value = FromFsPath(scratch / "print");
    fs::create_directories(scratch / "print");
    MakeProgram();
    chosen = Replay();
    commands->OnStartRide();
    ASSERT_TRUE(control->HasThread());
    // The view is told that a replay runs before the windows are cleared.
    EXPECT_EQ(view.calls, (std::vector<std::wstring>{L"ride replay", L"clear"}));
    ASSERT_TRUE(WaitForEnd());
    // Created only now, so the count below covers just the stop.
    const VMessageBoxRecorder boxes(wxYES);
    const std::size_t mark = LogMark();
    commands->StopRide(true);

    // One box and no second: the section is long enough not to bring up the question about short
    // ones.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Сохранить результаты измерений?");
    const auto files = WrittenFiles(mark);
    ASSERT_EQ(files.size(), 1u);
    // Beside the tapes of its fragment in the spooler folder.
    EXPECT_EQ(ToFsPath(files[0].first).parent_path().parent_path(), scratch / "spooler");
    EXPECT_GT(files[0].second, 1000u);
    VDataSet trip;
    ASSERT_TRUE(trip.Open(VFileName(files[0].first), 1)) << trip.GetLastError();
    // The count in the log must agree with what the file itself holds.
    EXPECT_EQ(trip.GetFrameCount(), files[0].second);
    EXPECT_TRUE(ListSections(false).empty());
    EXPECT_EQ(view.statuses.back(), L"Останов");
    EXPECT_EQ(view.calls.back(), L"idle");
    // A ride the operator started reports nothing to the ride-control system.
    EXPECT_FALSE(listener.Receive(std::chrono::milliseconds(300)));
    EXPECT_FALSE(fs::is_empty(scratch / "print"));
}

// The measuring computer's coordinate or speed that is no number, amid a replay: the frame of the
// coordinate is left out, the speed is stored as 0, and the trip's coordinate runs on finite and
// rising.
TEST_F(LiveRideCommandsTest, ACoordinateOrSpeedThatIsNoNumberNeverReachesTheTrip)
{
    // A copy, as the frames behind it are shared by the tests.
    std::vector<VInmFrame> frames = Frames(scratch.GetPath());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two neighbours and two single frames, so that a run of lost coordinates is covered as well
    // as a lone one.
    const std::size_t noCoordinate[] = {1000, 1001, 2500, 6000};
    for (const std::size_t i : noCoordinate)
        frames[i].Put<double>(VInmFrame::COORDINATE_OFFSET, nan);
    frames[3000].Put<double>(VInmFrame::COORDINATE_OFFSET, std::numeric_limits<double>::infinity());
    // None of these frames is among those with a bad coordinate. A frame on both lists would be
    // left out and its zero speed would not be counted.
    for (const std::size_t i : {1500, 1501, 4000})
        frames[i].Put<float>(VInmFrame::SPEED_OFFSET, float(nan));
    MakeProgram();
    chosen = Replay(frames);
    // Set before the start, so it covers the lines of the ride as well as the file written at the
    // stop.
    const std::size_t mark = LogMark();
    commands->OnStartRide();
    ASSERT_TRUE(control->HasThread());
    ASSERT_TRUE(WaitForEnd());
    const VMessageBoxRecorder boxes(wxYES);
    commands->StopRide(true);

    const auto files = WrittenFiles(mark);
    ASSERT_EQ(files.size(), 1u);
    VDataSet trip;
    ASSERT_TRUE(trip.Open(VFileName(files[0].first), 1)) << trip.GetLastError();
    ASSERT_TRUE(trip.Load(ABS_COORD));
    ASSERT_TRUE(trip.Load(SPEED));
    const VTemplateParameter<double>& coordinate = trip.GetAbsCoord();
    VParameter& speed = trip.GetParameter(SPEED);
    ASSERT_GT(coordinate.GetCount(), 1000u);
    // Counts the frames whose speed is exactly 0, which here should be just the three that were
    // spoilt.
    std::size_t stopped = 0;
    for (std::size_t i = 0; i < coordinate.GetCount(); ++i)
    {
        ASSERT_TRUE(std::isfinite(coordinate.GetItem(i))) << i;
        if (i > 0)
        {
            // Strictly rising: a frame left out must leave a gap, not a repeated coordinate.
            ASSERT_GT(coordinate.GetItem(i), coordinate.GetItem(i - 1)) << i;
        }
        ASSERT_FALSE(std::isnan(speed.GetItem(i))) << i;
        stopped += speed.GetItem(i) == 0;
    }
    EXPECT_EQ(stopped, 3u);
    // The frames left out are logged as they are counted, by the coordinate before them.
    std::size_t logged = 0;
    // The ten characters added are the length of the text searched for, so stoul starts at the
    // number behind it. The numbers are summed because one line can stand for several neighbouring
    // frames.
    for (const std::wstring& line : LogTextsSince(mark))
        if (line.starts_with(L"Нечисловая координата после точки "))
            logged += std::stoul(line.substr(line.find(L"пропущено ") + 10));
    // Four coordinates that are no number and the infinite one make five.
    EXPECT_EQ(logged, std::size(noCoordinate) + 1);
}

// A replayed ride whose measuring computer resets its coordinate three times within 50 m: the ride
// restarts its registration each time and leaves two sections of 25 m between the long ones. The
// savings during the ride (as the tick makes them on the ride's request) write only long sections;
// the stop asks about the two short ones, and a yes writes them.
TEST_F(LiveRideCommandsTest, AReplayThatKeepsRestartingWritesItsShortSectionsOnlyOnTheOperatorsWordAtTheStop)
{
    std::vector<VInmFrame> frames = Frames(scratch.GetPath());
    // The resets are 100 frames apart, which at four frames a metre gives the two sections of 25
    // m.
    const std::size_t resets[] = {3000, 3100, 3200};
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        // The camera coordinate is read from frames of version 9 on.
        frames[i].Put<std::uint16_t>(VInmFrame::VERSION_OFFSET, 9);
        // Counts the resets reached by this frame: 0 at frame 2999, 1 at 3000, 2 at 3100 and 3
        // from 3200 on.
        const std::size_t fallen = std::size_t(std::count_if(std::begin(resets), std::end(resets),
                                                             [i](std::size_t reset) { return i >= reset; }));
        // The coordinate rises by one a frame and falls by 50000 at each reset: frame 2999 gets
        // 202999, frame 3000 gets 153000. After all three falls it is still above 50000, so the
        // unsigned value does not wrap.
        frames[i].Put<std::uint32_t>(InmOffsetAs<std::uint32_t>("raSysCoord"),
                                     std::uint32_t(200000 + i - 50000 * fallen));
    }
    MakeProgram();
    chosen = Replay(frames);
    const std::size_t mark = LogMark();
    commands->OnStartRide();
    ASSERT_TRUE(control->HasThread());
    std::size_t savings = 0;
    const auto saveAsTheTickDoes = [&] {
        // The request is read and cleared in one step under Update, so one raised by the ride
        // thread at the same time is not lost.
        if (control->saveRequest.Update([](bool& requested) { return std::exchange(requested, false); }))
        {
            commands->SaveResults(false);
            ++savings;
        }
    };
    // The condition does the saving while it waits, so the sections are written on this thread as
    // the ride goes on.
    ASSERT_TRUE(WaitUntil(
        [&] {
            saveAsTheTickDoes();
            return control->decodingFinished.Get();
        },
        std::chrono::seconds(120)));
    // The last restart's request, if no saving took it yet.
    saveAsTheTickDoes();
    // Not three: the request is a single flag, so restarts close together may be served by one
    // saving.
    EXPECT_GE(savings, 1u);
    const std::vector<std::wstring> rideLines = LogTextsSince(mark);
    EXPECT_EQ(std::count_if(rideLines.begin(), rideLines.end(),
                            [](const std::wstring& line) {
                                return line.starts_with(L"RideControl: Перезапуск регистрации по сбросу системной координаты");
                            }),
              3);
    // Opens a written file and measures from its first coordinate to its last. A file without
    // frames counts as 0 m, and the absolute value allows for a falling coordinate.
    const auto spanOf = [](const std::wstring& path) {
        VDataSet trip;
        EXPECT_TRUE(trip.Open(VFileName(path), 1)) << trip.GetLastError();
        EXPECT_TRUE(trip.Load(ABS_COORD));
        const VTemplateParameter<double>& coordinate = trip.GetAbsCoord();
        return coordinate.GetCount() == 0 ? 0.0
                                          : std::abs(coordinate.GetItem(coordinate.GetCount() - 1) - coordinate.GetItem(0));
    };
    // Taken before the stop, so it holds just the files written while the ride ran.
    const auto duringRide = WrittenFiles(mark);
    ASSERT_FALSE(duringRide.empty());
    for (const auto& [path, count] : duringRide)
        EXPECT_GT(spanOf(path), 500) << WStringToUtf8(path);
    // A short section the ride closes after the last request waits for the stop all the same.
    EXPECT_GE(std::count_if(rideLines.begin(), rideLines.end(),
                            [](const std::wstring& line) {
                                return line.find(L"короче 100 м") != std::wstring::npos &&
                                       line.ends_with(L"записывается только по ответу оператора при окончании поездки");
                            }),
              1);

    const VMessageBoxRecorder boxes(wxYES);
    // A second mark separates the files of the stop from those of the ride.
    const std::size_t stop = LogMark();
    commands->StopRide(true);
    ASSERT_EQ(boxes.GetBoxes().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Сохранить результаты измерений?");
    EXPECT_TRUE(boxes.GetBoxes()[1].text.starts_with(L"Участков короче 100 м: 2 (всего "))
        << WStringToUtf8(boxes.GetBoxes()[1].text);
    std::size_t shortWritten = 0;
    for (const auto& [path, count] : WrittenFiles(stop))
    {
        const double span = spanOf(path);
        // The stop may still write a long section beside the two short ones, so both lengths are
        // allowed. The bounds of 20 and 30 m leave room round the 25 m.
        EXPECT_TRUE(span > 500 || (span > 20 && span < 30)) << span;
        shortWritten += span < 100;
    }
    // The comparison adds 1 for each file under 100 m, and the yes covers both.
    EXPECT_EQ(shortWritten, 2u);
    // Four sections in all: the two long ones either side of the resets and the two between.
    EXPECT_EQ(duringRide.size() + WrittenFiles(stop).size(), 4u);
    EXPECT_TRUE(ListSections(false).empty());
}

TEST_F(LiveRideCommandsTest, TheSectionsOfAnXmlRideAreReportedEachWithItsFile)
{
    MakeProgram();
    RideTwoSections(L"xml");
    const std::size_t mark = LogMark();
    // The stop asks nothing, as for a ride that was started by a control message; the outcome goes
    // out as broadcasts.
    commands->StopRide(false);

    const auto files = WrittenFiles(mark);
    ASSERT_EQ(files.size(), 2u);
    // Repeats of a text are folded into one, so two texts mean two different reports. They come in
    // the order in which the files were written.
    const std::vector<std::string> texts = Broadcasts(2, "<saveStatus>");
    ASSERT_EQ(texts.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(texts[i], "<?xml version='1.0' encoding='UTF-8'?><registrationInfo><t6f>" +
                                WStringToUtf8(files[i].first) + "</t6f><saveStatus>1</saveStatus></registrationInfo>");
    // With equal names the two reports would be the same text, and the broadcasts could not tell
    // them apart.
    EXPECT_NE(files[0].first, files[1].first);
}

// Code 3 reports a written file. Code -1 serves both the data lacking at the start and the file
// that failed, so the failure is looked up by its comment and not by its code.
TEST_F(LiveRideCommandsTest, AJsonRideGetsTheNotificationOfAWrittenFileAndTheFailureOfAnother)
{
    MakeProgram();
    // A start by a control message never asks: the fixture way's passport errors are only logged.
    config.ErrorMsgbox.value = true;
    const VRichMessageBoxRecorder questions;
    RideTwoSections(L"json");
    EXPECT_TRUE(questions.GetQuestions().empty());
    // The way lacks set speeds on km 13: the start said so, naming the way.
    const std::vector<std::string> missing = Broadcasts(1, "\"code\": \"-1\"");
    ASSERT_EQ(missing.size(), 1u);
    const std::string way = "\"lumora\": {\"system\": \"1\", \"siteid\": \"\", \"upnom\": \"90001\", \"putnom\": \"1\"}";
    EXPECT_NE(missing[0].find(way), std::string::npos) << missing[0];
    // The second section loses its coordinates after the ride has ended and before the stop writes
    // it, so its file fails while the first succeeds.
    fs::remove(GetSectionFilePath(1, L"absCoord").GetFsPath());
    const VMessageBoxRecorder boxes;
    const std::size_t mark = LogMark();
    commands->StopRide(false);

    const auto files = WrittenFiles(mark);
    ASSERT_EQ(files.size(), 1u);
    const std::vector<std::string> written = Broadcasts(1, "\"code\": \"3\"");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("\"t6f\": \"" + WStringToUtf8(files[0].first) + "\""), std::string::npos) << written[0];
    // The comment as a JSON string escapes every letter beyond ASCII.
    const std::string failure =
        WStringToUtf8(boost::property_tree::json_parser::create_escapes(std::wstring(L"Сбой при записи файла: ")));
    // Asked for after the written file, because the sections are written in order and the earlier
    // search drops what it does not look for.
    const std::vector<std::string> failed = Broadcasts(1, "\"comment\": \"" + failure);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find("\"code\": \"-1\""), std::string::npos) << failed[0];
    EXPECT_NE(failed[0].find("\"system\": \"1\""), std::string::npos) << failed[0];
    // The failed section stays for the next start, and the operator knows where.
    EXPECT_EQ(ListSections(false), std::vector<unsigned>{1});
    ASSERT_FALSE(boxes.GetBoxes().empty());
    EXPECT_EQ(boxes.GetBoxes().back().text, L"Запись участка сохранена в папке " + GetSectionFolder(1));
}

TEST_F(LiveRideCommandsTest, APassportQuestionShowsTheErrorsOfItsOwnSectionOnly)
{
    // Copies open to the product account of every ride database: in one a failed statement
    // leaves the way loaded with an error, in the other the bounds that pass their kilometres are
    // mended, so that its way loads clean.
    const std::string grant = "grant rdb$admin to " + DatabaseAccounts().applicationUser;
    VAprinfoTestDatabaseCopy faulty;
    // Without this table one statement of the loading fails, and the error text then names the
    // table.
    faulty.Run({"drop table apr_traffic", grant});
    VAprinfoTestDatabaseCopy sound;
    sound.Run({"update tpl_dist_section set end_m = 900 where id = 1001",
               "update tpl_pd_section set end_m = 500 where id = 1002", grant});
    config.ErrorMsgbox.value = true;
    // Both orders are tried, so that an error carried from one section to the next would show
    // whichever is loaded first.
    for (const bool faultyFirst : {true, false})
    {
        SCOPED_TRACE(faultyFirst);
        MakeStubbed();
        std::vector<VLiveRouteFragment> route = {Section(VWayCoord(10, 1), VWayCoord(12, 0)),
                                                 Section(VWayCoord(12, 0), VWayCoord(15, 0))};
        route[faultyFirst ? 0 : 1].database = DatabaseAt(faulty.GetPath());
        route[faultyFirst ? 1 : 0].database = DatabaseAt(sound.GetPath());
        // Two answers are ready although one question is expected: an extra question would find
        // its answer and show up in the count.
        const VRichMessageBoxRecorder questions({{wxYES, false}, {wxYES, false}});
        ASSERT_TRUE(commands->StartRide(Ride(route)));
        const std::shared_ptr<VLiveRideDescr> given = control->ride.Get();
        ASSERT_EQ(given->route.size(), 2u);
        const VAprinfo& faultyAprinfo = *given->route[faultyFirst ? 0 : 1].aprinfo;
        EXPECT_TRUE(faultyAprinfo.error);
        EXPECT_FALSE(given->route[faultyFirst ? 1 : 0].aprinfo->error)
            << WStringToUtf8(given->route[faultyFirst ? 1 : 0].aprinfo->message);
        ASSERT_EQ(questions.GetQuestions().size(), 1u);
        // The question shows the one section's message, trimmed at its ends and with nothing of
        // the other's.
        EXPECT_EQ(questions.GetQuestions()[0].detailedText, TrimCopy(faultyAprinfo.message));
        EXPECT_NE(faultyAprinfo.message.find(L"APR_TRAFFIC"), std::wstring::npos);
        // Each section was loaded from its own database, the connection left on the last.
        EXPECT_EQ(database->GetDatabasePath(), faultyFirst ? sound.GetPath() : faulty.GetPath());
        // Ends the ride so that the next pass can start one; a start during a ride changes
        // nothing.
        commands->StopRide(false);
    }
}

TEST_F(LiveRideCommandsTest, ASectionWhoseDatabaseCannotBeConnectedIsNotLoaded)
{
    MakeStubbed();
    VLiveRouteFragment section = Section(VWayCoord(10, 1), VWayCoord(12, 0));
    // No file of this name is in the scratch folder, so the connection fails.
    section.database = DatabaseAt((scratch / "missing.fdb").string());
    VAprinfo loaded(1);
    const std::size_t mark = LogMark();
    // Calls the loading step directly. It reports the failure in three ways: the result, the
    // message left in the data, and the same message in the log.
    EXPECT_FALSE(commands->LoadSectionAprinfo(loaded, section, FixtureRideDate()));
    EXPECT_FALSE(loaded.message.empty());
    // The connection has left the earlier database and does not fall back to it, so data of the
    // wrong database cannot be loaded in its place.
    EXPECT_FALSE(database->IsConnected());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), loaded.message));
}

// A killed ride's section is written on the operator's word into its ride's folder (made again
// when it has gone), or into the spooler folder when the section names none.
TEST_F(LiveRideCommandsTest, TheRecordingsOfAKilledRideAreSavedIntoTheirRidesFolderOnTheOperatorsWord)
{
    struct VCase
    {
        const char* name;
        int answer;
        bool damaged;
        std::size_t files;
        bool kept;
        // The ride's folder the section names; empty: none.
        fs::path rideFolder;
        // Where its trip file goes.
        fs::path written;
    };
    const fs::path gone = scratch / "gone" / "2027-01-01 10.00.00.000 90001-1";
    // A no keeps the recording where it is, and so does a yes whose writing fails. The last two
    // cases are about the target folder: one that has gone is made again, and a section that names
    // none goes to the spooler folder.
    for (const VCase& c :
         {VCase{"saved", wxYES, false, 1, false, out, out}, VCase{"kept", wxNO, false, 0, true, out, out},
          VCase{"failed", wxYES, true, 0, true, out, out},
          VCase{"saved where the ride's folder has gone", wxYES, false, 1, false, gone, gone},
          VCase{"saved without a ride's folder", wxYES, false, 1, false, fs::path(), scratch / "spooler"}})
    {
        SCOPED_TRACE(c.name);
        // The test programs share one home: what other ended processes left there is not this case's.
        for (const VOrphanedSection& other : ListOrphanedSections())
            DeleteSectionFolder(other.folder);
        MakeStubbed();
        // 40 frames, closed by the reset that follows, so the section is finished before its
        // folder is moved.
        Record(40, aprinfo.GetAbsCoord(VWayCoord(10, 100)), c.rideFolder);
        recorder.reset();
        // Removed only after the recording, so the section still names a folder that is no longer
        // there.
        fs::remove_all(scratch / "gone");
        // As a process killed during its ride leaves it.
        const unsigned ended = EndedProcess();
        // The folder's name depends on the process id. Renaming it from this process to the ended
        // one makes the section look left behind by a ride that was killed.
        const fs::path orphan = ToFsPath(GetSectionFolder(ended, 0));
        fs::rename(ToFsPath(GetSectionFolder(0)), orphan);
        // Without its coordinates the section cannot be written, which plays a recording damaged
        // by the crash.
        if (c.damaged)
            fs::remove(orphan / "absCoord.tmp");
        const VMessageBoxRecorder boxes(c.answer);
        const std::size_t mark = LogMark();
        commands->RecoverOrphanedSections();

        // Only the first box is fixed here, since a failed writing adds one with the folder.
        ASSERT_FALSE(boxes.GetBoxes().empty());
        EXPECT_EQ(boxes.GetBoxes()[0].caption, L"ВОПРОС");
        EXPECT_EQ(boxes.GetBoxes()[0].style & wxYES_NO, wxYES_NO);
        const auto files = WrittenFiles(mark);
        ASSERT_EQ(files.size(), c.files);
        for (const auto& [path, frames] : files)
        {
            EXPECT_EQ(ToFsPath(path).parent_path(), c.written);
            VDataSet trip;
            EXPECT_TRUE(trip.Open(VFileName(path), 1)) << trip.GetLastError();
            // The frame count in the log must match the one read back from the file.
            EXPECT_EQ(trip.GetFrameCount(), frames);
        }
        // The folder must go after a successful writing and stay in the other cases.
        EXPECT_EQ(fs::exists(orphan), c.kept);
        if (c.damaged)
        {
            EXPECT_EQ(boxes.GetBoxes().back().text, L"Запись участка сохранена в папке " + FromFsPath(orphan));
        }
        // The kept section would be offered again in the next pass, and the files in the spooler
        // folder would stay for the later cases.
        fs::remove_all(orphan);
        fs::remove_all(scratch / "spooler");
    }
    // Nothing left: nothing asked.
    for (const VOrphanedSection& other : ListOrphanedSections())
        DeleteSectionFolder(other.folder);
    MakeStubbed();
    const VMessageBoxRecorder boxes;
    commands->RecoverOrphanedSections();
    EXPECT_TRUE(boxes.GetBoxes().empty());
}
