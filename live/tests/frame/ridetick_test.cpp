/*
 * Checks the ride tick, the periodic step that carries a running ride's data from the ride control
 * to the main window, together with the status texts it shows. The status tests call the text
 * functions directly with boundary values. The tick tests load a ride control with flags, records
 * and messages, run either the message pump alone or a whole tick, and compare what reached a
 * recording view and a recording host. A last group puts real lists, panels and dialogs in place
 * of the recording view and reads the rows, texts and pixels back. A tick that is to do more than
 * restart its timer needs a ride started first, while the pump works without one.
 */
#include "live/frame/ridetick.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/tests/fixtures/scopedtimezone.h"
#include "baselib/tests/fixtures/wxtestapp.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "grlib/tests/fixtures/goldenpicture.h"
#include "live/settings/liveconfig.h"
#include "live/tests/fixtures/livegolden.h"
#include "live/tests/fixtures/liverecords.h"
#include "live/windows/liveaprinfopanel.h"
#include "live/windows/livectrlarealist.h"
#include "live/windows/livekmlist.h"
#include "live/windows/liveovrlist.h"
#include "live/windows/liveparaminfopanel.h"
#include "live/windows/liverideinfopanel.h"
#include "live/windows/livezazorlist.h"
#include "uilib/controls/screenbox.h"
#include "uilib/messages/messagebox.h"
#include "uilib/tests/fixtures/listcontrol.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/screenshot.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The calls the pump and the tick make on the views, one text each.
class VRecordingViews : public VLiveRideViews
{
public:
    void AddAprinfoObject(const std::wstring& text, const VWayCoord& coord) override
    {
        calls.push_back(L"объект " + text + L" " + WayCoordToString(coord));
    }
    void AddOperatorMark(const std::wstring& text, const VWayCoord& coord) override
    {
        calls.push_back(L"отметка " + text + L" " + WayCoordToString(coord));
    }
    // The pointer is dereferenced, so the pump must drop a km message that carries no km before it
    // gets here; the case table has a row for that.
    void AddKm(const boost::shared_ptr<VLiveKmData>& km) override { calls.push_back(L"км " + std::to_wstring(km->km)); }
    void AddPendingKm(std::int32_t km) override { calls.push_back(L"км " + std::to_wstring(km) + L" ждёт"); }
    void AddGap(const VLiveZazor& gap) override { calls.push_back(L"зазор " + std::to_wstring(gap.side)); }
    // Only the arrival is noted, as a control section has a single destination and no pane to tell
    // apart.
    void AddControlArea(const boost::shared_ptr<VBasicOverstep>&) override { calls.push_back(L"КУ"); }
    void AddOverstep(VLiveOverstepPane pane, const boost::shared_ptr<VBasicOverstep>&) override
    {
        // The pane is written as its enumerator's number, so the expected texts depend on the
        // order of the enumeration: group 1 gives 0, group 2 gives 1, group 5 gives 2 and group 6
        // gives 3.
        calls.push_back(L"отступление " + std::to_wstring(static_cast<int>(pane)));
    }
    void AddSeparators() override { calls.push_back(L"разделители"); }
    void UpdateLocation(const VTrackLocation& location) override { calls.push_back(L"положение " + location.dirCode); }
    void UpdateMeasured(const VLiveCurrentValues& values) override
    {
        calls.push_back(L"измерения " + WayCoordToString(values.wayCoord));
    }

    std::vector<std::wstring> calls;
};

// The main frame as the tick sees it: what it was asked to do, with hooks for the cases that act
// while the frame works.
class VRecordingHost : public VLiveTickHost
{
public:
    void SetStatusText(int field, const std::wstring& text) override { status[field] = text; }
    void EnableCommand(int id, bool enable) override { commands[id] = enable; }
    std::optional<VWayCoord> AskStartPoint(double bindingPath, double coord, const VWayCoord& wayCoord,
                                           const std::wstring& pointText) override
    {
        // The casts cut the fractions off, so a path of 350.0 is written as "350" and not with the
        // six decimals std::to_wstring gives a double.
        questions.push_back(pointText + L" " + std::to_wstring(static_cast<int>(bindingPath)) + L" " +
                            std::to_wstring(static_cast<int>(coord)) + L" " + WayCoordToString(wayCoord));
        // Without a hook the operator counts as having given no answer.
        return answerStartPoint ? answerStartPoint() : std::nullopt;
    }
    void StopRide(bool ask) override { stops.push_back(ask); }
    bool SaveResults(bool ask) override
    {
        // Noted before the hook runs, so a hook that throws still leaves the attempt on record.
        saves.push_back(ask);
        if (onSave)
            onSave();
        return true;
    }
    void ExportOverstep(const VTrackLocation& location, const boost::shared_ptr<VBasicOverstep>&) override
    {
        // Only the direction code of the location is kept; it is enough to tell which location the
        // pump passed along with the overstep.
        exports.push_back(location.dirCode);
        if (onExport)
            onExport();
    }
    void SetOutputFolder(const std::wstring& folder) override { folders.push_back(folder); }
    void Ring() override { ++rings; }
    void RestartTimer() override { ++restarts; }

    // A map keeps the last text of a field, so two writes to one field within a tick look like
    // one. Comparing the whole map also catches a field that should not have been written.
    std::map<int, std::wstring> status;
    std::map<int, bool> commands;
    std::vector<std::wstring> questions;
    std::vector<bool> stops;
    std::vector<bool> saves;
    std::vector<std::wstring> exports;
    std::vector<std::wstring> folders;
    int rings = 0;
    int restarts = 0;
    // The hooks are empty unless a case sets them, and the methods test them before the call. They
    // run on the tick's own thread, in the middle of the step that called the host.
    std::function<std::optional<VWayCoord>()> answerStartPoint;
    std::function<void()> onSave;
    std::function<void()> onExport;
};

// A ride thread that reports started and runs until it is asked to stop.
void RunUntilStopped(VLiveRideControl& control)
{
    control.started.Set();
    // Nothing but the stop request ends this loop, so a case that starts a ride must also see it
    // stopped. The short sleep keeps the wait from taking a whole processor.
    while (!control.stopRequested.Get())
        SleepMs(1);
}

// A ride thread whose binder asks for the start point first, as the ride's binder does.
void AskStartPointThenRun(VLiveRideControl& control)
{
    // The point is stored before the request is raised, and the request before the start is
    // reported. Whoever sees the ride started therefore finds the question already waiting, and
    // whoever sees the question finds its point.
    control.startPoint.Set(VStartPoint{350, 12300, VWayCoord(12, 300), L"км столб"});
    control.confirmationRequested.Set();
    control.started.Set();
    // Either answer or a stop wakes the thread. The stop request has to be among them: when the
    // ride is stopped while the question is open no answer comes, and the thread would wait here
    // for good.
    control.startPointConfirmed.WaitAny(control.startPointRejected, control.stopRequested);
    RunUntilStopped(control);
}

const VSpeeds RESTRICTION(60, 60);

boost::shared_ptr<VBasicOverstep> Overstep(int group, bool restricts)
{
    // The absolute coordinate 12300 and the way coordinate 12 km 300 m name the same place, so a
    // case can vary the group and the restriction alone.
    VKmTestOverstep overstep(1, 4, 12300);
    overstep.Way(VWayCoord(12, 300)).Group(group);
    if (restricts)
        overstep.Restrict(RESTRICTION);
    return overstep.Share();
}

VLiveMessageData OverstepMessage(int group, bool restricts)
{
    return VLiveMessageData::MakeOverstep(Overstep(group, restricts));
}

VLiveMessageData Message(std::int32_t kind, const std::wstring& text = L"")
{
    // The fixed coordinate is where the "12 км 300 м" in the expected calls comes from.
    return VLiveMessageData(kind, text, VWayCoord(12, 300));
}

VLiveMessageData GapMessage(std::int32_t side, double absCoord)
{
    VLiveMessageData message = Message(VLiveMessageData::KIND_GAP);
    // The metres are what is left after 12 whole kilometres: 12300.5 becomes 12 km 300.5 m. The
    // helper therefore fits only coordinates of km 12, from 12000 up to 13000.
    message.gap = MakeLiveGap(side, 4.0f, absCoord, VWayCoord(12, static_cast<float>(absCoord - 12000)));
    return message;
}

VLiveTickOptions Options(bool restrictionBell, bool expressBell, bool developerMode = false)
{
    VLiveTickOptions options;
    options.developerMode = developerMode;
    options.restrictionBell = restrictionBell;
    options.expressBell = expressBell;
    return options;
}

const VLiveTickOptions NO_BELLS = Options(false, false);
const VLiveTickOptions BOTH_BELLS = Options(true, true);

VTrackLocation Location(const std::wstring& dirCode)
{
    VTrackLocation location;
    location.dirCode = dirCode;
    return location;
}

// A ride control, the fakes and a tick over them whose options the case sets.
class LiveRideTickTest : public ::testing::Test
{
protected:
    // The control is made first because the tick is built over it. The options are read from the
    // fixture whenever the tick asks for them, so a case may change them after this call.
    void Start(VLiveRideControl::VRideThread thread = RunUntilStopped)
    {
        control = std::make_unique<VLiveRideControl>(L"", std::move(thread));
        // The tick works on the fixture's own views and host, which is why a case can read the
        // results there and can reset them by assignment without building the tick again.
        tick = std::make_unique<VLiveRideTick>(*control, views, host, [this] { return options; });
    }

    void StartRide(VLiveRideControl::VRideThread thread = RunUntilStopped)
    {
        Start(std::move(thread));
        // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
        // void; on a failure the calling test body still goes on.
        ASSERT_TRUE(control->StartRide(std::make_shared<VLiveRideDescr>()));
    }

    void TearDown() override
    {
        // The pointer is null when a case never called Start. Stopping here ends the thread while
        // the views and the host, which are members of the fixture, still exist.
        if (control)
            control->StopRide();
    }

    VLiveTickOptions options;
    VRecordingViews views;
    VRecordingHost host;
    std::unique_ptr<VLiveRideControl> control;
    // Declared after the control, the views and the host, so it is destroyed before the objects it
    // was built over.
    std::unique_ptr<VLiveRideTick> tick;
};

} // namespace

TEST(LiveRideStatusTest, DistanceAndTime)
{
    // Distances below 10000 m are shown in metres, from there on in kilometres with one decimal:
    // 123456 m gives 123.5. The time is left out at 0, stays in seconds up to 99 and turns into
    // minutes at 100, which gives 1 min 40 s. An hour exactly still reads as 60 min 0 s, while
    // 7200 s is split into hours. The speed is metres per second times 3.6, rounded: 1500 m in 100
    // s is 15 m/s, or 54 km/h, and 1500 m in 11 s is 490.9, shown as 491.
    const struct
    {
        double metres;
        std::int64_t seconds;
        bool developerMode;
        const wchar_t* text;
    } cases[] = {
        {0, 0, false, L"Пройдено: 0 м"},
        {9999, 0, false, L"Пройдено: 9999 м"},
        {10000, 0, false, L"Пройдено: 10.0 км"},
        {123456, 0, false, L"Пройдено: 123.5 км"},
        {9999, 99, false, L"Пройдено: 9999 м / 99 сек"},
        {1500, 100, false, L"Пройдено: 1500 м / 1 мин 40 сек"},
        {25000, 7200, false, L"Пройдено: 25.0 км / 2 ч 0 мин 0 сек"},
        // The speed: in the developer mode only, after more than 10 s and more than 500 m.
        {1500, 100, true, L"Пройдено: 1500 м / 1 мин 40 сек [54 км/ч]"},
        {1500, 11, true, L"Пройдено: 1500 м / 11 сек [491 км/ч]"},
        {1500, 10, true, L"Пройдено: 1500 м / 10 сек"},
        {501, 100, true, L"Пройдено: 501 м / 1 мин 40 сек [18 км/ч]"},
        {500, 100, true, L"Пройдено: 500 м / 1 мин 40 сек"},
        {25000, 3600, true, L"Пройдено: 25.0 км / 60 мин 0 сек [25 км/ч]"},
        {1500, 0, true, L"Пройдено: 1500 м"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDistanceStatus(c.metres, c.seconds, c.developerMode), c.text)
            << c.metres << " m, " << c.seconds << " s, developer " << c.developerMode;
}

TEST(LiveRideStatusTest, Position)
{
    // The sign picks the word and 0 stands for an unknown direction. With one direction unknown
    // its half still says so; with both unknown the words are given once, not twice around a
    // slash.
    const struct
    {
        int kmDirection;
        int moveDirection;
        const wchar_t* text;
    } cases[] = {
        {0, 0, L"Положение: не определено"},
        {1, 1, L"Положение: на нарастание / вперед"},
        {-1, -1, L"Положение: на убывание / назад"},
        {0, 1, L"Положение: не определено / вперед"},
        {-1, 0, L"Положение: на убывание / не определено"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePositionStatus(c.kmDirection, c.moveDirection), c.text)
            << c.kmDirection << " " << c.moveDirection;
}

TEST(LiveRideStatusTest, DataSource)
{
    // The share is always written with one decimal, so the two ends read 0.0% and 100.0%.
    EXPECT_EQ(MakeReplayStatus(L"поездка.inm", 42.5f), L"поездка.inm [42.5%]");
    EXPECT_EQ(MakeReplayStatus(L"a.inm", 0), L"a.inm [0.0%]");
    EXPECT_EQ(MakeReplayStatus(L"a.inm", 100), L"a.inm [100.0%]");

    // Only stream kind 1 is the original; 0 and 2 both count as the duplicate. The quality appears
    // in the developer mode alone, and the layout changes with it: the kind moves out of the
    // brackets and the quality takes its place.
    const struct
    {
        int streamKind;
        int quality;
        bool developerMode;
        const wchar_t* text;
    } cases[] = {
        {1, 7, false, L"Сеть [оригинал]"},
        {0, 7, false, L"Сеть [дубликат]"},
        {2, 7, false, L"Сеть [дубликат]"},
        {1, 7, true, L"Сеть / оригинал [Q=7]"},
        {0, 0, true, L"Сеть / дубликат [Q=0]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeNetworkStatus(c.streamKind, c.quality, c.developerMode), c.text)
            << c.streamKind << " " << c.quality << " " << c.developerMode;
}

TEST(LiveRideStatusTest, RideDate)
{
    VTime time;
    time.year = 2024;
    time.month = 1;
    time.day = 5;
    time.hour = 10;
    time.minute = 7;
    time.second = 30;
    // Set to a value other than zero to show that the milliseconds do not get into the text. Day,
    // month and minute have one digit each, so the padding with zeros shows too.
    time.millisecond = 250;
    EXPECT_EQ(MakeRideDateStatus(time), L"Дата поездки: 05.01.2024 10:07:30");
}

TEST(LiveRideStatusTest, PanesOfTheGroups)
{
    // Geometry takes the odd groups 1 and 3, the extra pane the even groups 2 and 4, and groups 5
    // and 6 have an express pane each. Groups 7 and 8 have no pane, but the pump still handles
    // them: 7 is exported when it restricts, and 8 goes to the control sections.
    const struct
    {
        int group;
        std::optional<VLiveOverstepPane> pane;
    } cases[] = {
        {0, std::nullopt},
        {1, VLiveOverstepPane::GEOMETRY},
        {2, VLiveOverstepPane::EXTRA},
        {3, VLiveOverstepPane::GEOMETRY},
        {4, VLiveOverstepPane::EXTRA},
        {5, VLiveOverstepPane::EXPRESS_GEOMETRY},
        {6, VLiveOverstepPane::EXPRESS_EXTRA},
        {7, std::nullopt},
        {8, std::nullopt},
        {9, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverstepPaneOfGroup(c.group), c.pane) << c.group;
}

TEST_F(LiveRideTickTest, TheMessagesGoToTheirTargets)
{
    // The overstep rows vary the group, the restriction and the two bells. A restricting overstep
    // of group 1 or 2 rings with the restriction bell, and it is exported whether or not the bell
    // is on. Group 5 rings with the express bell even without a restriction. Groups 5 and 6 are
    // not exported even when they restrict. A restricting control section is exported without
    // ringing.
    const struct
    {
        const char* name;
        std::vector<VLiveMessageData> messages;
        VLiveTickOptions options;
        std::vector<std::wstring> calls;
        int rings;
        std::vector<std::wstring> exports;
        std::vector<std::wstring> folders;
    } cases[] = {
        {"an a-priori event", {Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост")}, NO_BELLS,
         {L"объект Мост 12 км 300 м"}, 0, {}, {}},
        {"an operator mark", {Message(VLiveMessageData::KIND_OPERATOR_MARK, L"Метка 3")}, NO_BELLS,
         {L"отметка Метка 3 12 км 300 м"}, 0, {}, {}},
        {"a km", {VLiveMessageData::MakeKm(MakeLiveKm(12, 500, INSTRUCTION_436, {}))}, NO_BELLS, {L"км 12"}, 0, {}, {}},
        {"a km passed, then rated",
         {VLiveMessageData::MakePendingKm(12), VLiveMessageData::MakeKm(MakeLiveKm(12, 500, INSTRUCTION_436, {}))},
         NO_BELLS, {L"км 12 ждёт", L"км 12"}, 0, {}, {}},
        {"a restart", {Message(VLiveMessageData::KIND_RESTART)}, BOTH_BELLS, {L"разделители"}, 0, {}, {}},
        {"the ride folder", {VLiveMessageData::MakeRideFolder(L"/spool/ride")}, NO_BELLS, {}, 0, {}, {L"/spool/ride"}},
        {"a gap", {GapMessage(-1, 12300)}, NO_BELLS, {L"зазор -1"}, 0, {}, {}},
        {"in order", {GapMessage(1, 12300), Message(VLiveMessageData::KIND_RESTART), GapMessage(-1, 12400)}, NO_BELLS,
         {L"зазор 1", L"разделители", L"зазор -1"}, 0, {}, {}},

        {"a restricting control section", {OverstepMessage(8, true)}, BOTH_BELLS, {L"КУ"}, 0, {L"01"}, {}},
        {"a control section", {OverstepMessage(8, false)}, BOTH_BELLS, {L"КУ"}, 0, {}, {}},
        {"restricting group 1 with the bell", {OverstepMessage(1, true)}, Options(true, false), {L"отступление 0"}, 1,
         {L"01"}, {}},
        {"restricting group 1 without the bell", {OverstepMessage(1, true)}, Options(false, true), {L"отступление 0"},
         0, {L"01"}, {}},
        {"group 3 without a restriction", {OverstepMessage(3, false)}, BOTH_BELLS, {L"отступление 0"}, 0, {}, {}},
        {"restricting group 2", {OverstepMessage(2, true)}, Options(true, false), {L"отступление 1"}, 1, {L"01"}, {}},
        {"group 4 without a restriction", {OverstepMessage(4, false)}, BOTH_BELLS, {L"отступление 1"}, 0, {}, {}},
        {"group 5 rings without a restriction", {OverstepMessage(5, false)}, Options(false, true), {L"отступление 2"},
         1, {}, {}},
        {"group 5 without the bell", {OverstepMessage(5, true)}, Options(true, false), {L"отступление 2"}, 0, {}, {}},
        {"group 6 never rings", {OverstepMessage(6, true)}, BOTH_BELLS, {L"отступление 3"}, 0, {}, {}},
        {"restricting group 7 is only exported", {OverstepMessage(7, true)}, BOTH_BELLS, {}, 0, {L"01"}, {}},
        {"group 0", {OverstepMessage(0, false)}, BOTH_BELLS, {}, 0, {}, {}},

        {"an overstep message without an overstep", {Message(VLiveMessageData::KIND_OVERSTEP)}, BOTH_BELLS, {}, 0, {},
         {}},
        {"a km message without a km", {Message(VLiveMessageData::KIND_KM)}, NO_BELLS, {}, 0, {}, {}},
        {"unknown kinds are dropped",
         {Message(VLiveMessageData::KIND_NONE, L"0"), Message(10, L"10"), Message(-1, L"-1"),
          Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост")},
         BOTH_BELLS, {L"объект Мост 12 км 300 м"}, 0, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The row before left its calls and counts in the fakes, and the checks below compare
        // whole lists.
        views = VRecordingViews();
        host = VRecordingHost();
        options = c.options;
        Start();
        // The location is what an export is recorded with, so the expected exports read "01".
        control->location.Set(Location(L"01"));
        for (const VLiveMessageData& message : c.messages)
            control->PushMessage(message);
        // The pump is called on its own, so no ride has to be running, and the timer and the
        // status bar must stay untouched.
        tick->ProcessRideMessages();
        EXPECT_EQ(views.calls, c.calls);
        EXPECT_EQ(host.rings, c.rings);
        EXPECT_EQ(host.exports, c.exports);
        EXPECT_EQ(host.folders, c.folders);
        // The queue must be empty even when a message was of an unknown kind or lacked its record:
        // dropped messages are taken out, not left for the next drain.
        EXPECT_TRUE(control->TakeMessages().empty());
        EXPECT_EQ(host.restarts, 0);
        EXPECT_TRUE(host.status.empty());
    }
}

// The ride time of the current ride description follows the message, and the change is logged.
TEST_F(LiveRideTickTest, ARideTimeMessageSetsTheRideTime)
{
    Start();
    auto ride = std::make_shared<VLiveRideDescr>();
    // The count of seconds is turned into calendar fields that may depend on the machine's time
    // zone, so the checks below compare with texts made from the stamps and not with fixed ones.
    ride->stamp = VTime(static_cast<std::int64_t>(1704449250));
    control->ride.Set(ride);
    VTime later = ride->stamp;
    later.day = 6;
    later.hour = 8;
    control->PushMessage(VLiveMessageData::MakeRideTime(later));
    // Taken before the pump runs, as the log line must name the old time next to the new one.
    const std::wstring before = ride->stamp.ToWStringRu(2);

    const VDebugLogCapture log;
    tick->ProcessRideMessages();
    EXPECT_EQ(control->ride.Get()->stamp.ToWStringRu(2), later.ToWStringRu(2));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"Обновлено время поездки: " + before + L" --> " + later.ToWStringRu(2)))
        << before;
    EXPECT_TRUE(views.calls.empty());

    // Without a ride description nothing changes and nothing is logged.
    control->ride.Set(nullptr);
    control->PushMessage(VLiveMessageData::MakeRideTime(later));
    // A second capture, so that the line logged by the change above does not count here.
    const VDebugLogCapture none;
    tick->ProcessRideMessages();
    EXPECT_TRUE(none.LinesOf(LOG_LEVEL_INFO).empty());
}

// Neither the queue nor the location is locked while the messages are handled: the ride thread
// goes on pushing and locating during the export, and what it pushes comes with the next drain.
TEST_F(LiveRideTickTest, TheRideThreadDoesNotWaitForTheExport)
{
    Start();
    options = NO_BELLS;
    control->location.Set(Location(L"01"));
    control->PushMessage(OverstepMessage(1, true));
    bool rideThreadWent = false;
    // Kept out here: were a lock still held, waiting for the thread inside the export would hang.
    std::future<void> rideThread;
    // The hook runs inside the export, which is the moment when a lock held by the pump would do
    // harm. It pushes a message and sets the location from another thread, as a ride does.
    host.onExport = [&] {
        rideThread = std::async(std::launch::async, [&] {
            control->PushMessage(Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост"));
            control->location.Set(Location(L"02"));
        });
        // If a lock were held, the wait would give up after 5 s and leave the flag false, so the
        // case would fail and not hang.
        rideThreadWent = rideThread.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    };
    tick->ProcessRideMessages();
    // Both changes of the other thread must be complete before the checks and the second drain,
    // otherwise the results would depend on timing.
    rideThread.wait();
    EXPECT_TRUE(rideThreadWent);
    EXPECT_EQ(host.exports, std::vector<std::wstring>{L"01"});
    // The message pushed during the export is missing here because the first drain had already
    // taken its messages from the queue.
    EXPECT_EQ(views.calls, std::vector<std::wstring>{L"отступление 0"});

    // The hook refers to local variables of this test, so it is dropped once its work is done.
    host.onExport = nullptr;
    tick->ProcessRideMessages();
    EXPECT_EQ(views.calls, (std::vector<std::wstring>{L"отступление 0", L"объект Мост 12 км 300 м"}));
    EXPECT_EQ(control->location.Get().dirCode, L"02");
}

TEST_F(LiveRideTickTest, WithoutARideTheTickOnlyRestartsTheTimer)
{
    Start();
    // A message, a location, the end of the decoding and a save request are all pending, so an
    // idle tick that went on to any of these steps would leave a trace in the fakes.
    control->PushMessage(Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост"));
    control->location.Set(Location(L"01"));
    control->decodingFinished.Set();
    control->saveRequest.Set(true);
    EXPECT_EQ(tick->Run(), VLiveTickEnd::NO_RIDE);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_TRUE(host.status.empty());
    EXPECT_TRUE(host.commands.empty());
    EXPECT_TRUE(host.stops.empty());
    EXPECT_TRUE(host.saves.empty());
    EXPECT_TRUE(views.calls.empty());
    // The message is still queued: a tick without a ride does not drain.
    EXPECT_EQ(control->TakeMessages().size(), 1u);
}

TEST_F(LiveRideTickTest, AFailedRideThreadIsReportedAndTheRideStopped)
{
    StartRide();
    // Raised by the test while the ride is still meant to be running, which is how the tick sees a
    // thread that ended without being told to stop.
    control->finished.Set();
    control->PushMessage(Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост"));
    // Made before the tick so that the error box is caught and its text, caption and style can be
    // read.
    const VMessageBoxRecorder boxes;
    EXPECT_EQ(tick->Run(), VLiveTickEnd::RIDE_FAILED);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].text, L"Ошибка в процессе поездки");
    EXPECT_EQ(boxes.GetBoxes()[0].caption, MESSAGE_CAPTION);
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxCENTRE);
    EXPECT_EQ(host.stops, std::vector<bool>{true});
    // The timer is restarted although the tick ends early; exactly once, so the early way out does
    // not restart it twice.
    EXPECT_EQ(host.restarts, 1);
    EXPECT_TRUE(host.status.empty());
    // The queued message is not shown, because a failed ride ends the tick before the pump.
    EXPECT_TRUE(views.calls.empty());
}

TEST_F(LiveRideTickTest, ATickDuringARideFillsTheStatusBarAndThePanels)
{
    StartRide();
    options = Options(false, false, true);
    auto ride = std::make_shared<VLiveRideDescr>();
    control->ride.Set(ride);
    control->state.Set(RIDE_DECODING);
    control->kmDirection.Set(1);
    control->moveDirection.Set(-1);
    control->receiverLink.Set(1);
    // In the developer mode the queue length is the quality figure of the network status, here
    // Q=3, and the link value 1 makes it the original stream.
    control->queueLength.Set(3);
    // 12345 m is above the limit for metres and is shown as 12.3 km.
    control->path.Set(12345);
    VTrackLocation location = Location(L"01");
    location.host.secondText = L"{0F3C-77}";
    location.host.thirdText = L"k2x";
    control->location.Set(location);
    VLiveCurrentValues values;
    values.wayCoord = VWayCoord(12, 300);
    values.rideTime = 1704449250;
    control->currentValues.Set(values);
    control->PushMessage(Message(VLiveMessageData::KIND_OPERATOR_MARK, L"Метка 3"));

    // 1704449250 s is 5 January 2024, 10:07:30 in UTC. Fixing the zone keeps the expected date the
    // same on any machine.
    const VScopedTimeZone zone("UTC0");
    EXPECT_EQ(tick->Run(), VLiveTickEnd::COMPLETE);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_EQ(host.commands, (std::map<int, bool>{{116, true}, {117, false}}));
    EXPECT_EQ(host.status, (std::map<int, std::wstring>{
                               {STATUS_RIDE_STATE, L"Расшифровка"},
                               {STATUS_POSITION, L"Положение: на нарастание / назад"},
                               {STATUS_SOURCE, L"Сеть / оригинал [Q=3]"},
                               {STATUS_DISTANCE, L"Пройдено: 12.3 км"},
                               {STATUS_RIDE_DATE, L"Дата поездки: 05.01.2024 10:07:30"},
                               {STATUS_RIDE_IDS, L"GUID: {0F3C-77} / FRAG: k2x"},
                           }));
    // The order matters: the location and the measured values are shown first, and the queued
    // messages follow them.
    EXPECT_EQ(views.calls,
              (std::vector<std::wstring>{L"положение 01", L"измерения 12 км 300 м", L"отметка Метка 3 12 км 300 м"}));
    EXPECT_TRUE(host.stops.empty());
    EXPECT_TRUE(host.saves.empty());

    // The records are taken once; the replay, the exit and the end of the decoding show on the
    // next tick.
    ride->dataSource = LIVE_SOURCE_FILE;
    // Only the name of the file goes into the status, without its folder.
    ride->inmFile.file = VFileName(L"/data/поездка.inm");
    control->replayedShare.Set(42.5f);
    control->exitPending.Set();
    control->state.Set(RIDE_FINISHING);
    control->decodingFinished.Set();
    views.calls.clear();
    // The texts of the first tick are removed, so whatever is found below was written by the
    // second. The stops need no clearing, as the check above found them empty.
    host.status.clear();
    EXPECT_EQ(tick->Run(), VLiveTickEnd::COMPLETE);
    EXPECT_EQ(host.restarts, 2);
    // Neither record was set again and the queue is empty, so the views get no call at all.
    EXPECT_TRUE(views.calls.empty());
    EXPECT_EQ(host.commands, (std::map<int, bool>{{116, true}, {117, true}}));
    EXPECT_EQ(host.status[STATUS_RIDE_STATE], L"Завершение расшифровки");
    EXPECT_EQ(host.status[STATUS_SOURCE], L"поездка.inm [42.5%]");
    // Looked up with count because operator[] would insert the field it asks about. The date and
    // the identifiers come with freshly taken records, so a tick without new ones does not write
    // them.
    EXPECT_EQ(host.status.count(STATUS_RIDE_DATE), 0u);
    EXPECT_EQ(host.status.count(STATUS_RIDE_IDS), 0u);
    // The end of the decoding makes the tick ask the host to stop the ride, with the question
    // allowed.
    EXPECT_EQ(host.stops, std::vector<bool>{true});
}

// The ride control's save request is answered without a question; one made while the results
// are being saved is kept for the next tick.
TEST_F(LiveRideTickTest, ASaveRequestIsSavedOnceAndOneMadeMeanwhileIsKept)
{
    StartRide();
    control->saveRequest.Set(true);
    // The new request arrives while the first is being served. A tick that cleared the flag after
    // saving would wipe it out, so the flag has to be cleared before the save.
    host.onSave = [&] { control->saveRequest.Set(true); };
    tick->Run();
    EXPECT_EQ(host.saves, std::vector<bool>{false});
    EXPECT_TRUE(control->saveRequest.Get());

    host.onSave = nullptr;
    tick->Run();
    EXPECT_EQ(host.saves, (std::vector<bool>{false, false}));
    EXPECT_FALSE(control->saveRequest.Get());
    tick->Run();
    // The third tick finds no request: the kept one was used up by the second and is not served
    // again.
    EXPECT_EQ(host.saves.size(), 2u);
    EXPECT_EQ(host.restarts, 3);
}

TEST_F(LiveRideTickTest, TheStartPointQuestionIsAnswered)
{
    StartRide(AskStartPointThenRun);
    // An answer 10 m past the proposed point, so the operator did reply and the rejection below
    // does not come from a missing answer.
    host.answerStartPoint = [] { return VWayCoord(12, 310); };
    EXPECT_EQ(tick->Run(), VLiveTickEnd::COMPLETE);
    EXPECT_EQ(host.questions, std::vector<std::wstring>{L"км столб 350 12300 12 км 300 м"});
    // Without the section's kilometres the answer cannot be placed and counts as declined.
    EXPECT_TRUE(control->startPointRejected.Get());

    // The question was settled by the first tick, so the second must not put it to the operator
    // again.
    tick->Run();
    EXPECT_EQ(host.questions.size(), 1u);
}

// A control message stops the ride while the operator is asked for the start point: the tick
// ends there and the timer goes on.
TEST_F(LiveRideTickTest, ARideStoppedDuringTheStartPointQuestionEndsTheTick)
{
    StartRide(AskStartPointThenRun);
    // Work is left pending for the later steps of the tick, so the empty lists below show that
    // none of them was reached after the ride had gone.
    control->decodingFinished.Set();
    control->saveRequest.Set(true);
    control->PushMessage(Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост"));
    host.answerStartPoint = [&]() -> std::optional<VWayCoord> {
        // The stop comes from inside the tick's own call to the host, so when the question returns
        // the tick must look again whether there is still a ride.
        control->StopRide();
        return std::nullopt;
    };
    EXPECT_EQ(tick->Run(), VLiveTickEnd::STOPPED_AT_START_POINT);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.restarts, 1);
    EXPECT_FALSE(control->HasThread());
    EXPECT_TRUE(host.saves.empty());
    EXPECT_TRUE(host.stops.empty());
    EXPECT_TRUE(host.status.empty());
    EXPECT_TRUE(views.calls.empty());

    // With the thread gone the next tick takes the way of an idle one, and still restarts the
    // timer.
    EXPECT_EQ(tick->Run(), VLiveTickEnd::NO_RIDE);
    EXPECT_EQ(host.restarts, 2);
}

TEST_F(LiveRideTickTest, AStepThatThrowsStillRestartsTheTimer)
{
    StartRide();
    control->saveRequest.Set(true);
    // Throws out of the save step, in the middle of the tick. The exception must reach the caller,
    // yet the timer has to be restarted on the way out, or no further tick would follow.
    host.onSave = [] { throw std::runtime_error("диск полон"); };
    EXPECT_THROW(tick->Run(), std::runtime_error);
    EXPECT_EQ(host.restarts, 1);
}

namespace
{

// The main frame's windows the tick writes to, in a frame of their own; the two dialogs are made
// and stay hidden, as the main frame keeps them. Every overstep is shown.
class LiveRideTickWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SLEDIX_START_WINDOW_TEST();
        // The configuration is a singleton shared with the other tests of the process, so the
        // value is put back in TearDown.
        VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = 5;
        frame = new wxFrame(nullptr, wxID_ANY, L"Поездка", wxPoint(0, 0), wxSize(1200, 900));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (int i = 0; i < 4; ++i)
        {
            // The lists stand in the order of the panes, ids 127 to 130 for indices 0 to 3. The
            // frame owns its child windows and deletes them, so nothing here is deleted by hand.
            windows.overstepLists[i] = new VLiveOvrList(frame, 127 + i);
            sizer->Add(windows.overstepLists[i], 1, wxEXPAND);
        }
        windows.kms = new VLiveKmList(frame, 131);
        windows.gaps = new VLiveZazorList(frame, 132);
        windows.controlAreas = new VLiveCtrlAreaList(frame, 133);
        windows.aprinfo = new VLiveAprInfoPanel(frame, true);
        windows.rideInfo = new VLiveRideInfoPanel(frame, VLiveRideInfoPanel::LAYOUT_STANDARD);
        windows.parameters = new VLiveParamInfoPanel(frame);
        // The type is spelled out because the pointers are of different classes, and a bare list
        // in braces would give the loop no common type.
        for (wxWindow* window : std::initializer_list<wxWindow*>{windows.kms, windows.gaps, windows.controlAreas,
                                                                  windows.aprinfo, windows.rideInfo})
            sizer->Add(window, 1, wxEXPAND);
        // Proportion 0 keeps this panel at its own height, while the windows added with 1 share
        // the rest.
        sizer->Add(windows.parameters, 0);
        frame->SetSizer(sizer);
        windows.overstepDialog = new VLiveOvrsDialog(frame, L"Отступления");
        windows.expressDialog = new VLiveOvrsDialog(frame, L"Экспресс-оценка");
        frame->Show();
        frame->Layout();
        // Waits until the frame is on the screen, since the picture test reads real pixels.
        WaitForPainted(*frame);

        control = std::make_unique<VLiveRideControl>(L"", RunUntilStopped);
        // Made after all the pointers are filled in, because the constructor throws when one of
        // the windows is missing.
        views = std::make_unique<VLiveRideWindowViews>(windows);
        tick = std::make_unique<VLiveRideTick>(*control, *views, host, [] { return BOTH_BELLS; });
    }

    void TearDown() override
    {
        VSingleton<VLiveConfig>::Instance().IndicateOvrs.value = indicateOvrs;
        // The frame is still null if SetUp was left before making it, and then there is nothing to
        // destroy.
        if (!frame)
            return;
        // wxWidgets puts off the deletion of a frame until pending events are handled, so the
        // flush is needed for the windows to be gone before the next test.
        frame->Destroy();
        FlushWindows();
    }

    // Goes straight to the pump, so the window tests need no running ride to fill the lists.
    void Pump(const std::vector<VLiveMessageData>& messages)
    {
        for (const VLiveMessageData& message : messages)
            control->PushMessage(message);
        tick->ProcessRideMessages();
    }

    // Every list of the main window with its name, then the dialogs' lists.
    std::vector<std::pair<const char*, wxListCtrl*>> MainLists() const
    {
        // The expected row counts are plain lists of numbers, so this order is part of every
        // comparison: the four overstep lists, kilometres, gaps, control sections, objects, marks.
        return {{"127", windows.overstepLists[0]},
                {"128", windows.overstepLists[1]},
                {"129", windows.overstepLists[2]},
                {"130", windows.overstepLists[3]},
                {"км", windows.kms},
                {"зазоры", windows.gaps},
                {"КУ", windows.controlAreas},
                {"объекты", windows.aprinfo->GetObjectList()},
                {"отметки", windows.aprinfo->GetMarkList()}};
    }
    std::vector<std::pair<const char*, wxListCtrl*>> DialogLists() const
    {
        return {{"отступления 1", windows.overstepDialog->GetFirstList()},
                {"отступления 2", windows.overstepDialog->GetSecondList()},
                {"экспресс 1", windows.expressDialog->GetFirstList()},
                {"экспресс 2", windows.expressDialog->GetSecondList()}};
    }

    std::vector<int> RowCounts(const std::vector<std::pair<const char*, wxListCtrl*>>& lists) const
    {
        std::vector<int> counts;
        for (const auto& [name, list] : lists)
            counts.push_back(list->GetItemCount());
        return counts;
    }

    // Read while the fixture is constructed, which is before SetUp overwrites the value.
    int indicateOvrs = VSingleton<VLiveConfig>::Instance().IndicateOvrs.value;
    wxFrame* frame = nullptr;
    VLiveRideWindows windows;
    VRecordingHost host;
    std::unique_ptr<VLiveRideControl> control;
    std::unique_ptr<VLiveRideWindowViews> views;
    std::unique_ptr<VLiveRideTick> tick;
};

} // namespace

TEST_F(LiveRideTickWindowTest, EveryWindowIsNeeded)
{
    VLiveRideWindows missing = windows;
    missing.overstepLists[2] = nullptr;
    // The braces are needed: with parentheses the statement would declare a new variable called
    // missing and would not pass the incomplete set to the constructor.
    EXPECT_THROW(VLiveRideWindowViews{missing}, std::runtime_error);
    missing = windows;
    missing.expressDialog = nullptr;
    EXPECT_THROW(VLiveRideWindowViews{missing}, std::runtime_error);
}

// Each message reaches its window: the overstep groups their list of the main window and of
// their dialog, the control sections theirs, the records and rows the others.
TEST_F(LiveRideTickWindowTest, TheMessagesReachTheirWindows)
{
    Pump({OverstepMessage(1, false), OverstepMessage(2, false), OverstepMessage(2, false), OverstepMessage(5, false),
          OverstepMessage(6, false), OverstepMessage(6, false), OverstepMessage(6, false), OverstepMessage(8, true),
          Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост"), Message(VLiveMessageData::KIND_OPERATOR_MARK, L"М1"),
          Message(VLiveMessageData::KIND_OPERATOR_MARK, L"М2"),
          VLiveMessageData::MakeKm(MakeLiveKm(12, 500, INSTRUCTION_436, {})), GapMessage(-1, 12300),
          GapMessage(1, 12300.5)});
    // Groups 1, 2, 5 and 6 were sent 1, 2, 1 and 3 times, which gives the first four numbers. The
    // dialogs must show the same four, as each of these oversteps goes to both places.
    EXPECT_EQ(RowCounts(MainLists()), (std::vector<int>{1, 2, 1, 3, 1, 1, 1, 1, 2}));
    EXPECT_EQ(RowCounts(DialogLists()), (std::vector<int>{1, 2, 1, 3}));
    EXPECT_EQ(ColumnTexts(*windows.aprinfo->GetObjectList(), 0), std::vector<std::wstring>{L"Мост"});
    EXPECT_EQ(windows.kms->GetItemText(0).ToStdWstring(), L"12");
    // The two gap messages, one for each side and half a metre apart, are joined into a single
    // row.
    EXPECT_EQ(windows.gaps->GetRecords().size(), 1u);
    // The one ring comes from group 5, which needs no restriction. The one export is the
    // restricting control section, which is silent.
    EXPECT_EQ(host.rings, 1);
    EXPECT_EQ(host.exports.size(), 1u);
}

// A restart of the registration puts a separator row under the results of every list of the
// main window, the gap waiting for its partner first; the dialogs keep their rows as they were.
TEST_F(LiveRideTickWindowTest, ARestartSeparatesEveryMainListButNoDialogList)
{
    Pump({OverstepMessage(1, false), OverstepMessage(2, false), OverstepMessage(5, false), OverstepMessage(6, false),
          OverstepMessage(8, false), Message(VLiveMessageData::KIND_APRINFO_EVENT, L"Мост"),
          Message(VLiveMessageData::KIND_OPERATOR_MARK, L"М1"),
          VLiveMessageData::MakeKm(MakeLiveKm(12, 500, INSTRUCTION_436, {})), GapMessage(-1, 12300)});
    // The gap list has no row yet: a gap of one side is held back until its partner comes.
    ASSERT_EQ(RowCounts(MainLists()), (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 1, 1}));
    const std::vector<int> dialogRows = RowCounts(DialogLists());

    Pump({Message(VLiveMessageData::KIND_RESTART)});
    for (const auto& [name, list] : MainLists())
    {
        SCOPED_TRACE(name);
        // Each list had one row and gains the separator. The gap list goes from 0 to 2, because
        // the held gap is written out before the separator goes in.
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(1).ToStdWstring(), VLiveListCtrl::SEPARATOR_TEXT);
        EXPECT_NE(list->GetItemText(0).ToStdWstring(), VLiveListCtrl::SEPARATOR_TEXT);
    }
    EXPECT_EQ(RowCounts(DialogLists()), dialogRows);
    // The first column still holds the kilometre of the overstep, so the dialog rows were not only
    // kept in number but also not replaced by a separator.
    for (const auto& [name, list] : DialogLists())
        EXPECT_EQ(list->GetItemText(0).ToStdWstring(), L"12") << name;
}

// The tick hands the records it takes to the ride information and measured-parameter panels.
TEST_F(LiveRideTickWindowTest, TheRecordsReachThePanels)
{
    // A whole tick is needed here, as the pump alone does not pass on the location and the
    // measured values, and a tick without a ride would leave them untouched.
    ASSERT_TRUE(control->StartRide(std::make_shared<VLiveRideDescr>()));
    VTrackLocation location;
    location.dirCode = L"12345";
    location.wayCode = L"1";
    location.dirName = L"Москва - Тверь";
    control->location.Set(location);
    VLiveCurrentValues values;
    values.wayCoord = VWayCoord(715, 340);
    values.coordCorrected = 1;
    control->currentValues.Set(values);
    EXPECT_EQ(tick->Run(), VLiveTickEnd::COMPLETE);
    // This fixture's TearDown does not stop a ride, so it is done here, ahead of the ASSERT below
    // that may leave the test early.
    control->StopRide();

    EXPECT_EQ(windows.rideInfo->GetPositionBox()->GetText(0), L"12345-1 (Москва - Тверь)");
    EXPECT_EQ(windows.rideInfo->GetCoordinateBox()->GetText(0), L"715");
    EXPECT_EQ(windows.rideInfo->GetCoordinateBox()->GetText(1), L"340");
    // The expected lines are made from the same values by the function that formats them, so the
    // loop checks that each text lands in its box and line, not how it is worded.
    const std::vector<VLiveParamText> parameters = MakeParamTexts(values);
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(parameters.empty());
    for (const VLiveParamText& line : parameters)
        EXPECT_EQ(windows.parameters->GetBox(line.box)->GetText(line.line), line.text);
}

// List 127 as the crew sees it across a restart of the registration: the earlier fragment's
// oversteps stay above the separator, the new fragment's follow it.
TEST_F(LiveRideTickWindowTest, Picture)
{
    VKmTestOverstep later(1, 4, 14500);
    later.Way(VWayCoord(14, 500)).Group(1).Restrict(RESTRICTION);
    Pump({OverstepMessage(1, false), OverstepMessage(3, true), Message(VLiveMessageData::KIND_RESTART),
          VLiveMessageData::MakeOverstep(later.Share())});
    VLiveOvrList& list = *windows.overstepLists[0];
    // Groups 1 and 3 share this list and give the two rows above the separator; the overstep at 14
    // km 500 m is the fourth row, below it.
    ASSERT_EQ(list.GetItemCount(), 4);
    // The black hyphens of the separator, below the two coloured rows.
    const VTestPicture picture = WaitForScreen(
        wxRect(list.GetScreenPosition(), wxSize(500, list.GetSize().y)),
        [](const VTestPicture& shown) { return DarkPixels(shown, wxRect(0, 65, 500, 25)) > 40; }, "the separator drawn");
    // Compared only after the separator has been seen on the screen, so a half-drawn list is not
    // held against the stored picture.
    EXPECT_TRUE(MatchesGolden(picture, LiveGolden("ridetick_restart.png"), TEXT_PICTURE));
}
