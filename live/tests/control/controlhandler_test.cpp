/*
 * Checks what a control message does to the ride, by passing texts to HandleControlMessage with a
 * recording host around a real VLiveRideControl. With no ride running, a start chooses the
 * database and starts one; with a ride running, it loads the data of the first fragment and hands
 * the ride thread an unscheduled exit. A stop ends the ride and reconnects the current database,
 * and a refused message leaves only log lines. The last two tests go through the wxWidgets event
 * queue, one of them from a UDP datagram onwards.
 */
#include "live/control/controlhandler.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/tests/fixtures/controlsender.h"
#include "live/tests/fixtures/productdatabase.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <gtest/gtest.h>


#include <wx/app.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Compares whole lines, so a line that merely contains the text does not count.
bool Has(const std::vector<std::wstring>& lines, const std::wstring& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The main frame as the handling sees it: every call recorded, the ride control real with a ride
// thread that runs until it is stopped and takes every unscheduled exit it is given.
class VRecordingFrame : public VControlMessageHost
{
public:
    struct VBox
    {
        std::wstring text;
        std::wstring caption;
    };

    // A progress window whose opening and closing the frame sees.
    class VProgress : public VRecordingProgress
    {
    public:
        explicit VProgress(VRecordingFrame& frame) : frame(frame) { frame.progressOpen = true; }
        ~VProgress() override
        {
            frame.progressOpen = false;
            // The calls are copied out here because the window is gone by the time a test looks. A
            // later window replaces them.
            frame.progressCalls = GetCalls();
        }

    private:
        VRecordingFrame& frame;
    };

    // The ride function captures this, which works because control is the last member: everything
    // RunRide touches is built before it and destroyed after it.
    explicit VRecordingFrame(const std::wstring& optionsPath)
        : options(optionsPath), control(L"", [this](VLiveRideControl& ride) { RunRide(ride); })
    {
        current.name = L"Текущая";
        current.databasePath = Utf8ToWString(product.GetPath());
        listPath = VFileName(product.TripPath(".databases"));
        VSettingsFile file(listPath);
        // The current database is also written to the list file, so both places where a database
        // can be looked up lead to the same path. The flush puts the entry on disk before any
        // message is handled.
        file.GetConfig().Write(DatabaseEntryKey(1), wxString(current.ToString()));
        file.Flush();
        // A recognisable value that the start test finds again in the settings of the ride.
        settings.databaseConnectTimeoutMs = 20000;
        // Neither start text used here leads to these two values, so a test can tell options that
        // were set from options left alone.
        options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
        options.GetOption(L"PASSPORT").SetValue(L"кривые ВЕКТОН");
    }

    VDatabaseDescription GetCurrentDatabase() const override { return current; }
    VFileName GetDatabaseListPath() const override { return listPath; }
    VLiveRideSettings GetRideSettings() const override { return settings; }

    bool StartRide(std::shared_ptr<VLiveRideDescr> ride) override
    {
        // The pointer is copied into the record before the move below empties it. The progress
        // flag is taken before the ride starts, so it shows whether the window was still open at
        // the call.
        starts.push_back(ride);
        progressOpenAtStart = progressOpen;
        return control.StartRide(std::move(ride));
    }
    void StopRide(bool ask) override
    {
        // The flag is only recorded and no question is asked; the real control is stopped either
        // way.
        stops.push_back(ask);
        control.StopRide();
    }
    bool LoadFragmentAprinfo(VAprinfo& aprinfo, const VLiveRouteFragment& fragment, const VTime& time) override
    {
        // Recorded before any failure, so loads counts attempts. The outcome is then chosen by the
        // test: loadThrows goes first, otherwise the status is set and loadSucceeds is returned,
        // so a successful load can carry a message too.
        loads.push_back(fragment.way->GetDirWayText());
        loadTimes.push_back(time);
        if (loadThrows)
            throw VSimpleException(L"Сервер не отвечает", L"");
        aprinfo.message = loadStatus;
        // Lets a test see in the exit that its data belongs to the fragment asked for.
        aprinfo.dirCode = fragment.way->directionCode;
        return loadSucceeds;
    }
    void SetCurrentRide(std::shared_ptr<VLiveRideDescr> ride) override { currentRide = std::move(ride); }
    VLiveRideControl& GetRideControl() override { return control; }
    VIBDatabase& GetDatabase() override { return database; }
    VDetectOptions& GetDetectOptions() override { return options; }
    void SetStatusText(const std::wstring& text) override { statusTexts.push_back(text); }
    void ShowMessage(const std::wstring& text, const std::wstring& caption) override { boxes.push_back({text, caption}); }
    std::unique_ptr<VProgressInterface> NewProgress(const std::wstring& title) override
    {
        progressTitles.push_back(title);
        return std::make_unique<VProgress>(*this);
    }

    // The unscheduled exits the ride thread took once there are count of them or the deadline
    // passed.
    std::vector<VLiveRouteFragment> WaitForExits(std::size_t count, std::chrono::milliseconds deadline = 3000ms) const
    {
        // On timeout it returns what there is, so the caller must check the size. With a count of
        // 0 it returns the present state at once.
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (exits.Get().size() < count && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        return exits.Get();
    }

    // Declared first, so it is built before the product database and outlives every other member.
    const VScopedAccounts accounts{SecretAccounts()};
    VProductDatabase product;
    VDatabaseDescription current;
    VFileName listPath;
    VLiveRideSettings settings;
    VDetectOptions options;
    VIBDatabase database;

    std::vector<std::shared_ptr<VLiveRideDescr>> starts;
    std::shared_ptr<VLiveRideDescr> currentRide;
    std::vector<bool> stops;
    std::vector<std::wstring> loads;
    std::vector<VTime> loadTimes;
    // These are set by a test before handling and steer LoadFragmentAprinfo; the defaults give a
    // successful load with no message.
    bool loadSucceeds = true;
    bool loadThrows = false;
    std::wstring loadStatus;
    std::vector<std::wstring> statusTexts;
    std::vector<VBox> boxes;
    std::vector<std::wstring> progressTitles;
    std::vector<VProgressCall> progressCalls;
    bool progressOpen = false;
    bool progressOpenAtStart = false;
    // Written by the ride thread while the test reads it, hence the lock. The other records are
    // written by the thread that handles the message.
    VLockedValue<std::vector<VLiveRouteFragment>> exits;
    // Last: its ride thread writes the records above.
    VLiveRideControl control;

private:
    // Body of the ride thread. It looks for an exit about every 2 ms, so an exit arrives a little
    // after it was assigned and tests must wait for it. One assigned just before a stop may never
    // be taken, as the loop tests the stop first.
    void RunRide(VLiveRideControl& ride)
    {
        ride.started.Set();
        while (!ride.stopRequested.Get())
        {
            if (auto exit = ride.TakeUnscheduledExit())
                exits.Update([&](std::vector<VLiveRouteFragment>& taken) { taken.push_back(*exit); });
            SleepMs(2);
        }
    }
};

// An XML start of way 1 of direction 90001 from km 11; without roadBaseID the current database
// serves it.
std::wstring XmlStart(const std::wstring& without = L"", const std::wstring& command = L"1")
{
    // The defaults make a complete start. A field named in without is left out, so
    // XmlStart(L"kmChange") lacks just that element, and command replaces the value of RegStart:
    // L"0" makes the text a stop.
    const std::vector<std::pair<std::wstring, std::wstring>> fields = {
        {L"direction", L"90001"}, {L"putNumber", L"1"}, {L"startCOORD_KM", L"11"}, {L"startCOORD_M", L"0"},
        {L"startType", L"0"},     {L"kmChange", L"1"},  {L"Inst_num", L"0"},       {L"Zero_line", L"0"},
        {L"rideType", L"1"},      {L"RegStart", command}, {L"seansID", L"S-1"},    {L"seansFragID", L"F-1"}};
    std::wstring text = L"<registrationStart>";
    for (const auto& [key, value] : fields)
        if (key != without)
            text += L"<" + key + L">" + value + L"</" + key + L">";
    return text + L"</registrationStart>";
}

// A key-tree start over the fragment from km 11 to km 12 of way 1 of the direction.
std::wstring TreeStart(const std::wstring& direction = L"90001")
{
    // The direction is pasted in unescaped, so it must not contain quotes or backslashes. A
    // regStatus of 1 makes this a start, where TREE_STOP has 0.
    return L"{\"common\": {\"guid\": \"G-1\", \"regStatus\": 1, \"route\": {\"siteid\": \"17\", \"upnom\": \"" + direction +
           L"\", \"putnom\": \"1\", \"start_km\": 11, \"start_m\": 0, \"end_km\": 12, \"end_m\": 0, \"start_type\": 1, "
           L"\"end_type\": 0}}, \"lumora\": {\"ride\": 2, \"start\": 0, \"Instr\": \"1\", \"zeroLiner\": \"3\"}}";
}

// The tests use it on rides started directly through the control, so a stop does not depend on a
// start message with the same guid having come first.
const std::wstring TREE_STOP = L"{\"common\": {\"guid\": \"G-1\", \"regStatus\": 0}}";

class ControlHandlerTest : public ::testing::Test
{
protected:
    // An option file that does not exist, so that any write of it shows, in a folder of this case
    // alone that goes with it.
    ControlHandlerTest() : optionsPath(FromFsPath(folder / "handler.detectoptions")), frame(optionsPath) {}

    // Handles the text and keeps the log's lines of the handling.
    void Handle(const std::wstring& text)
    {
        // The capture lives for one call, and both lists are replaced each time, so they hold only
        // the lines of the last message handled.
        const VDebugLogCapture log;
        HandleControlMessage(frame, text);
        errors = log.LinesOf(LOG_LEVEL_ERROR);
        infos = log.LinesOf(LOG_LEVEL_INFO);
    }

    void ExpectOptionsUntouched()
    {
        // The values the frame's constructor set.
        EXPECT_EQ(frame.options.GetOption(L"INSTRUCTION").GetValue(), L"ГН-617");
        EXPECT_EQ(frame.options.GetOption(L"PASSPORT").GetValue(), L"кривые ВЕКТОН");
    }

    // The fixture never creates the file, so being able to open it means that the handling wrote
    // it.
    bool OptionsFileWritten() const { return std::ifstream(WStringToUtf8(optionsPath)).good(); }

    // The order matters: optionsPath is built from the folder and frame from optionsPath, and
    // members are initialised in the order they are declared. The folder is also destroyed after
    // the frame that uses a path in it.
    const VScratchFolder folder;
    std::wstring optionsPath;
    VRecordingFrame frame;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> infos;
};

} // namespace

TEST_F(ControlHandlerTest, TheFirstCharacterAfterWhiteSpaceDecidesTheForm)
{
    const struct
    {
        std::wstring text;
        const wchar_t* form;
    } accepted[] = {{L" \t\r\n" + XmlStart() + L"\n", L"xml"}, {L"\n  " + TreeStart() + L" \n", L"json"}};
    // Both texts begin and end with white space, and the first character after it, < or {, picks
    // the reader.
    for (const auto& c : accepted)
    {
        // Without this the second text would redirect the ride the first one started, and starts
        // would stay empty. It calls the control directly, not frame.StopRide, so stops holds only
        // what the handling itself asked for.
        frame.control.StopRide();
        frame.starts.clear();
        Handle(c.text);
        ASSERT_EQ(frame.starts.size(), 1u) << c.form;
        EXPECT_EQ(frame.starts.front()->controlForm, c.form);
        EXPECT_EQ(frame.starts.front()->dataSource, LIVE_SOURCE_NETWORK);
        EXPECT_FALSE(Has(errors, L"Не опознанный формат посылки")) << c.form;
    }

    frame.control.StopRide();
    frame.starts.clear();
    frame.progressTitles.clear();
    // Besides texts that begin with neither form, these include an unclosed XML element, a JSON
    // text cut short, and a valid tree inside an array. All of them end in the same single error
    // line.
    for (const std::wstring& text : {std::wstring(), std::wstring(L" \t\n"), L"x" + XmlStart(), std::wstring(L"<registrationStart>"),
                                     std::wstring(L"{\"common\": "), L"[" + TreeStart() + L"]"})
    {
        frame.statusTexts.clear();
        Handle(text);
        EXPECT_EQ(errors, std::vector<std::wstring>{L"Не опознанный формат посылки"}) << text;
        EXPECT_TRUE(frame.statusTexts.empty()) << text;
    }
    EXPECT_TRUE(frame.starts.empty());
    EXPECT_TRUE(frame.stops.empty());
    EXPECT_TRUE(frame.progressTitles.empty());
}

TEST_F(ControlHandlerTest, MissingDataRefusesStartsAndStopsAndKeepsTheOptions)
{
    // A start without a field, an XML stop without its session, a tree stop without a guid, and a
    // command that is a word instead of a number.
    const struct
    {
        std::wstring text;
        const wchar_t* readerLine;
    } cases[] = {
        {XmlStart(L"kmChange"), L"В управляющем файле XML не найдено поле: registrationStart/kmChange"},
        {XmlStart(L"seansID", L"0"), L"В управляющем файле XML не найдено поле: registrationStart/seansID"},
        {L"{\"common\": {\"regStatus\": 0}}", L"В управляющей посылке не указан GUID"},
        {L"{\"common\": {\"guid\": \"G-1\", \"regStatus\": \"стоп\"}}", L"В управляющей посылке не найдена команда старт/стоп"},
    };
    // A ride is running so that a wrongly accepted stop or redirect would show. It is started
    // through the control, which leaves frame.starts empty.
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    for (const auto& c : cases)
    {
        Handle(c.text);
        ASSERT_FALSE(errors.empty()) << c.readerLine;
        EXPECT_TRUE(Has(errors, c.readerLine)) << c.readerLine;
        // The reader first logs what is missing, then the handling closes with this general line,
        // so it must be the last one.
        EXPECT_EQ(errors.back(), L"Недостаточно данных для старта поездки") << c.readerLine;
        ExpectOptionsUntouched();
    }
    EXPECT_TRUE(frame.control.HasThread());
    EXPECT_TRUE(frame.stops.empty());
    EXPECT_TRUE(frame.starts.empty());
    EXPECT_TRUE(frame.statusTexts.empty());
    // Returns at once with what has been taken so far.
    EXPECT_TRUE(frame.WaitForExits(0).empty());
    EXPECT_FALSE(OptionsFileWritten());
}

TEST_F(ControlHandlerTest, TreeStopEndsTheRideWithoutAQuestionAndReconnectsTheCurrentDatabase)
{
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    ASSERT_FALSE(frame.database.IsConnected());
    Handle(TREE_STOP);
    EXPECT_TRUE(errors.empty());
    // One call, with ask false: nobody is there to answer a question.
    EXPECT_EQ(frame.stops, std::vector<bool>{false});
    EXPECT_FALSE(frame.control.HasThread());
    EXPECT_EQ(frame.control.state.Get(), RIDE_STOPPED);
    EXPECT_EQ(frame.statusTexts, std::vector<std::wstring>{L"Автоматическая остановка поездки"});
    EXPECT_TRUE(frame.database.IsConnected());
    // Being connected is not enough; the connection must lead to the current database of the
    // frame.
    EXPECT_NE(frame.database.GetConnectionString().find(frame.product.GetPath()), std::string::npos);
    EXPECT_TRUE(frame.starts.empty());
    EXPECT_TRUE(frame.progressTitles.empty());
}

TEST_F(ControlHandlerTest, AStopWhoseCurrentDatabaseDoesNotOpenIsLoggedAndStopsTheRide)
{
    // Only the reconnecting can fail here: the ride must be stopped all the same, and the failure
    // must end as a log line, not as an exception out of Handle.
    frame.current.databasePath = L"/nonexistent/ride.fdb";
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    Handle(TREE_STOP);
    EXPECT_EQ(frame.stops, std::vector<bool>{false});
    EXPECT_FALSE(frame.control.HasThread());
    EXPECT_FALSE(frame.database.IsConnected());
    ASSERT_FALSE(errors.empty());
    // Only the beginning is fixed; the rest is the text of the connection failure, which is why
    // the lines are also searched for passwords.
    EXPECT_EQ(errors.back().rfind(L"Не удалось подключить текущую базу данных: ", 0), 0u) << errors.back();
    ExpectNoPasswordIn(errors);
}

TEST_F(ControlHandlerTest, AStartWithNoRideChoosesTheDatabasesAndStartsTheRide)
{
    for (const std::wstring& text : {XmlStart(), TreeStart()})
    {
        // Each form must meet a frame without a ride, since a start during a ride takes the other
        // path and never reaches StartRide.
        frame.control.StopRide();
        frame.starts.clear();
        frame.statusTexts.clear();
        frame.progressTitles.clear();
        Handle(text);
        ASSERT_EQ(frame.starts.size(), 1u) << text;
        const std::shared_ptr<VLiveRideDescr>& ride = frame.starts.front();
        // The descriptor that was started, the frame's current ride and the ride held by the
        // control must be one object, not copies.
        EXPECT_EQ(frame.currentRide, ride);
        EXPECT_TRUE(frame.control.HasThread());
        EXPECT_EQ(frame.control.ride.Get(), ride);
        EXPECT_TRUE(ride->settings.startedByControl);
        EXPECT_EQ(ride->settings.databaseConnectTimeoutMs, 20000);
        ASSERT_EQ(ride->route.size(), 1u);
        EXPECT_EQ(ride->route.front().database.databasePath, frame.current.databasePath) << text;
        // Neither message carries this name, so it must have been read from the chosen database.
        EXPECT_EQ(ride->route.front().way->directionName, L"Тестовое направление") << text;
        EXPECT_EQ(frame.statusTexts, std::vector<std::wstring>{L"Автоматический запуск поездки"});
        EXPECT_EQ(frame.progressTitles, std::vector<std::wstring>{L"Выбор базы данных"});
        ASSERT_FALSE(frame.progressCalls.empty());
        EXPECT_EQ(frame.progressCalls.front(), (VProgressCall{"SetMessage", 0, 0, L"Подготовка данных"}));
        // The window stays open across StartRide and is closed by the time the handling returns.
        EXPECT_TRUE(frame.progressOpenAtStart);
        EXPECT_FALSE(frame.progressOpen);
        // The host is asked for fragment data only when a running ride is redirected.
        EXPECT_TRUE(frame.loads.empty());
    }
    // The process-wide settings stay as they were: the message chose for its ride alone.
    EXPECT_FALSE(frame.settings.startedByControl);
}

TEST_F(ControlHandlerTest, AnAcceptedMessageSetsTheOptionsInMemoryOnly)
{
    Handle(XmlStart());
    EXPECT_EQ(frame.options.GetOption(L"INSTRUCTION").GetValue(), L"ГН-515");
    EXPECT_EQ(frame.options.GetOption(L"PASSPORT").GetValue(), L"кривые ОИ");
    // Ends the ride of the first message so that the second is again handled as a start with no
    // ride.
    frame.control.StopRide();
    Handle(TreeStart());
    EXPECT_EQ(frame.options.GetOption(L"INSTRUCTION").GetValue(), L"УТН-436/р");
    EXPECT_EQ(frame.options.GetOption(L"PASSPORT").GetValue(), L"автоматический выбор");
    // A refused one after them changes nothing.
    Handle(XmlStart(L"direction"));
    EXPECT_EQ(frame.options.GetOption(L"INSTRUCTION").GetValue(), L"УТН-436/р");
    EXPECT_EQ(frame.options.GetOption(L"PASSPORT").GetValue(), L"автоматический выбор");
    EXPECT_FALSE(OptionsFileWritten());
}

TEST_F(ControlHandlerTest, AStartDuringARideRedirectsItToTheFirstFragment)
{
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    const std::shared_ptr<VLiveRideDescr> running = frame.control.ride.Get();
    // The load succeeds and still leaves a message: it is logged as an error, but the redirect
    // goes ahead.
    frame.loadStatus = L"Нет данных о кривых";
    VTime before;
    // Taken just before the handling, so a load time not below it shows that the fragment was
    // loaded for the present moment.
    before.Now();
    Handle(TreeStart());
    EXPECT_TRUE(frame.starts.empty());
    EXPECT_EQ(frame.currentRide, nullptr);
    // The running ride keeps its descriptor; only an exit is added to it.
    EXPECT_EQ(frame.control.ride.Get(), running);
    EXPECT_TRUE(frame.control.HasThread());
    ASSERT_EQ(frame.loads.size(), 1u);
    EXPECT_EQ(frame.loads.front(), L"90001-1 (Тестовое направление)");
    EXPECT_FALSE(frame.loadTimes.front() < before);
    EXPECT_TRUE(Has(errors, L"Нет данных о кривых"));
    EXPECT_TRUE(Has(infos, L"Назначена смена направления-пути -> 90001-1 (Тестовое направление)"));
    // The ride thread takes the exit on its own next round, so it may not be there yet when Handle
    // returns.
    const std::vector<VLiveRouteFragment> exits = frame.WaitForExits(1);
    ASSERT_EQ(exits.size(), 1u);
    ASSERT_NE(exits.front().aprinfo, nullptr);
    EXPECT_EQ(exits.front().aprinfo->GetDirCode(), L"90001");
    // Kilometre 11, metre 0, the start_km and start_m of TreeStart.
    EXPECT_EQ(exits.front().way->section.start, VWayCoord(11, 0));
    EXPECT_EQ(exits.front().database.databasePath, frame.current.databasePath);
    EXPECT_EQ(frame.progressTitles, std::vector<std::wstring>{L"Выбор базы данных"});
    EXPECT_FALSE(frame.progressOpen);
    EXPECT_TRUE(frame.boxes.empty());
}

TEST_F(ControlHandlerTest, AFailedLoadDuringARideShowsItsStatusAndChangesNothing)
{
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    // The first message meets a load that returns false, and the box shows its status. The second
    // meets one that throws, and the box contains the text of the exception. Both boxes are
    // captioned with the way.
    frame.loadSucceeds = false;
    frame.loadStatus = L"Направление/путь отсутствуют в базе";
    Handle(TreeStart());
    frame.loadThrows = true;
    Handle(TreeStart());
    ASSERT_EQ(frame.boxes.size(), 2u);
    EXPECT_EQ(frame.boxes[0].text, L"Направление/путь отсутствуют в базе");
    EXPECT_EQ(frame.boxes[0].caption, L"90001-1 (Тестовое направление)");
    EXPECT_NE(frame.boxes[1].text.find(L"Сервер не отвечает"), std::wstring::npos) << frame.boxes[1].text;
    EXPECT_EQ(frame.boxes[1].caption, L"90001-1 (Тестовое направление)");
    EXPECT_FALSE(Has(infos, L"Назначена смена направления-пути -> 90001-1 (Тестовое направление)"));
    // Many rounds of the ride thread, so an exit assigned by mistake would have been taken by now.
    // The two checks after it cover an exit already taken and one still waiting.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(frame.WaitForExits(0).empty());
    EXPECT_FALSE(frame.control.TakeUnscheduledExit());
    EXPECT_TRUE(frame.control.HasThread());
    EXPECT_TRUE(frame.starts.empty());
}

namespace {

class ControlReceiverHandlingTest : public ControlHandlerTest
{
protected:
    // The events are pumped through wxTheApp, so the application must exist before a test body
    // runs.
    void SetUp() override { EnsureWxTestApp(); }

    VControlReceiverSettings Loopback() const
    {
        VControlReceiverSettings settings;
        settings.address = "127.0.0.1";
        // The system picks a free port, which the test reads from the receiver.
        settings.port = 0;
        return settings;
    }

    // Lets the application handle the queued events until the condition holds or the deadline
    // passes.
    template <class F>
    bool PumpUntil(F condition, std::chrono::milliseconds deadline = 5000ms)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        // The condition is tested before the deadline, so a result that arrives in the last round
        // still counts. Events are handled on the thread that calls this, so the condition may
        // read the frame's records without a lock.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            wxTheApp->ProcessPendingEvents();
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

    // The target of the control events. As a member of the derived fixture it is destroyed before
    // the frame its handling works on.
    wxEvtHandler handler;
};

} // namespace

TEST_F(ControlReceiverHandlingTest, AStopSentOverUdpStopsTheRide)
{
    // Must be set before StartControlHandling, which returns no receiver while it is off.
    frame.settings.controlMessages = true;
    const VDebugLogCapture log;
    // Declared after the log, so the receiver is gone before the capture ends, and before handler
    // and frame as well.
    std::unique_ptr<command_thread> receiver = StartControlHandling(handler, frame, Loopback());
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    VControlSender sender(receiver->GetPort());
    ASSERT_TRUE(sender.Send(WStringToUtf8(TREE_STOP)));
    // The datagram passes from the receiver's thread through the event queue into the handling.
    // That runs inside ProcessPendingEvents on this thread, so once stops is seen filled the whole
    // stop has finished and HasThread can be checked at once.
    EXPECT_TRUE(PumpUntil([&] { return !frame.stops.empty(); }));
    EXPECT_EQ(frame.stops, std::vector<bool>{false});
    EXPECT_FALSE(frame.control.HasThread());
    // Differs from the stop just sent, so it is not skipped as a repeat, and being cut short it is
    // refused. The error log shows that receiving went on after the handled message.
    ASSERT_TRUE(sender.Send("{\"common\": "));
    EXPECT_TRUE(PumpUntil([&] { return Has(log.LinesOf(LOG_LEVEL_ERROR), L"data is not valid: {\"common\": "); }));
    EXPECT_TRUE(Has(log.LinesOf(LOG_LEVEL_INFO), L"Успешно запущен Приёмник управляющей информации"));
}

TEST_F(ControlReceiverHandlingTest, WithControlMessagesOffNoReceiverRunsAndNoMessageIsHandled)
{
    frame.settings.controlMessages = false;
    EXPECT_EQ(StartControlHandling(handler, frame, Loopback()), nullptr);
    ASSERT_TRUE(frame.control.StartRide(std::make_shared<VLiveRideDescr>()));
    // Queued by hand, as there is no receiver to send it. QueueEvent takes ownership of the event,
    // so the test must not delete it.
    auto* event = new wxThreadEvent(EVT_CONTROL_MESSAGE, -1);
    event->SetString(TREE_STOP);
    handler.QueueEvent(event);
    // One pass is enough, because the event was queued on this same thread just before. The ride
    // must go on, since the message has to be ignored even when it reaches the handler.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(frame.stops.empty());
    EXPECT_TRUE(frame.control.HasThread());
}
