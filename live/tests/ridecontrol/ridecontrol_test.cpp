#include "live/ridecontrol/ridecontrol.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A ride thread that reports started and runs until it is asked to stop.
void RunUntilStopped(VLiveRideControl& control)
{
    control.state.Set(RIDE_WAITING_START_POINT);
    control.started.Set();
    while (!control.stopRequested.Get())
        SleepMs(1);
}

VLiveRouteFragment ExitTo(const std::wstring& directionCode)
{
    auto way = std::make_shared<VDirWay>();
    way->directionCode = directionCode;
    way->wayNumber = L"1";
    way->directionName = L"Тестовое направление";
    return VLiveRouteFragment(way, std::make_shared<VWayPoint>(), std::make_shared<VWayPoint>());
}

// Every flag the ride control holds, with its name.
std::vector<std::pair<const char*, VGuardedFlag*>> Flags(VLiveRideControl& control)
{
    return {{"decodingFinished", &control.decodingFinished},
            {"pauseToggle", &control.pauseToggle},
            {"actNow", &control.actNow},
            {"cancelExit", &control.cancelExit},
            {"saveNotices", &control.saveNotices},
            {"confirmationRequested", &control.confirmationRequested},
            {"startPointConfirmed", &control.startPointConfirmed},
            {"startPointRejected", &control.startPointRejected},
            {"exitPending", &control.exitPending},
            {"unscheduledExitPending", &control.unscheduledExitPending},
            {"reloadSettings", &control.reloadSettings},
            {"stopRequested", &control.stopRequested}};
}

} // namespace

TEST(LiveRideControlTest, StateNamesAreThoseOfTheStatesAndEmptyElsewhere)
{
    const struct { int state; const wchar_t* name; } cases[] = {
        {-1, L""},
        {RIDE_WAITING_START_POINT, L"Ожидание точки старта"},
        {RIDE_DECODING, L"Расшифровка"},
        {RIDE_PAUSED, L"Пауза"},
        {RIDE_WAITING_CHANGE, L"Ожидание смены направления"},
        {RIDE_CHANGING, L"Смена направления"},
        {RIDE_RESTARTING, L"Перезапуск регистрации"},
        {RIDE_FINISHING, L"Завершение расшифровки"},
        {RIDE_STOPPED, L"Останов"},
        {8, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VLiveRideControl::GetStateName(c.state), c.name) << c.state;
}

TEST(LiveRideControlTest, ANewControlIsStoppedWithNothingSetOrQueued)
{
    VLiveRideControl control(L"/tmp/spool", RunUntilStopped);
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
    for (const auto& [name, flag] : Flags(control))
        EXPECT_FALSE(flag->Get()) << name;
    EXPECT_TRUE(control.TakeMessages().empty());
    EXPECT_FALSE(control.TakeUnscheduledExit());
    EXPECT_EQ(control.rideTimer.GetSeconds(), 0);
    EXPECT_EQ(control.GetSpoolerFolder(), L"/tmp/spool");
}

TEST(LiveRideControlTest, StopRideWithoutAThreadClearsEveryFlagAndStops)
{
    VLiveRideControl control(L"", RunUntilStopped);
    control.state.Set(RIDE_DECODING);
    for (const auto& [name, flag] : Flags(control))
        flag->Set();
    control.RequestUnscheduledExit(ExitTo(L"90001"));
    control.StopRide();
    for (const auto& [name, flag] : Flags(control))
        EXPECT_FALSE(flag->Get()) << name;
    EXPECT_FALSE(control.TakeUnscheduledExit());
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
}

TEST(LiveRideControlTest, StartRideRunsTheRideThreadAndStopRideJoinsIt)
{
    VLiveRideControl control(L"", RunUntilStopped);
    control.path.Set(1500);
    control.kmDirection.Set(-1);
    control.moveDirection.Set(1);
    control.receiverLink.Set(1);
    control.replayedShare.Set(50);
    control.MergeGpsPoints({{100, VGpsPoint{55, 37, 150, true, true, true}}}, 100);
    auto ride = std::make_shared<VLiveRideDescr>();
    EXPECT_TRUE(control.StartRide(ride));
    EXPECT_TRUE(control.HasThread());
    EXPECT_EQ(control.ride.Get(), ride);
    EXPECT_EQ(control.state.Get(), RIDE_WAITING_START_POINT);
    EXPECT_EQ(control.path.Get(), 0);
    EXPECT_EQ(control.kmDirection.Get(), 0);
    EXPECT_EQ(control.moveDirection.Get(), 0);
    EXPECT_EQ(control.receiverLink.Get(), 0);
    EXPECT_EQ(control.replayedShare.Get(), 0);
    EXPECT_FALSE(control.GetGpsPoint(100).hasLatitude);

    control.RequestStop();
    control.StopRide();
    EXPECT_FALSE(control.HasThread());
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
}

TEST(LiveRideControlTest, StartRideFailsWhenTheRideThreadGivesUp)
{
    VLiveRideControl control(L"", [](VLiveRideControl& self) { self.finished.Set(); });
    EXPECT_FALSE(control.StartRide(std::make_shared<VLiveRideDescr>()));
    control.StopRide();
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
}

TEST(LiveRideControlTest, ASecondExitRequestBeforeTheFirstWasTakenReplacesIt)
{
    VLiveRideControl control(L"", RunUntilStopped);
    control.RequestUnscheduledExit(ExitTo(L"90001"));
    control.RequestUnscheduledExit(ExitTo(L"90002"));
    const std::optional<VLiveRouteFragment> taken = control.TakeUnscheduledExit();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->way->directionCode, L"90002");
    EXPECT_FALSE(control.TakeUnscheduledExit());
}

TEST(LiveRideControlTest, ACancelMadeWhileNoExitIsPendingDoesNotCancelALaterExit)
{
    VLiveRideControl control(L"", RunUntilStopped);
    control.cancelExit.Set();
    EXPECT_FALSE(control.TakeCancelExit());
    EXPECT_FALSE(control.cancelExit.Get());

    control.exitPending.Set();
    EXPECT_FALSE(control.TakeCancelExit());

    control.cancelExit.Set();
    EXPECT_TRUE(control.TakeCancelExit());
    EXPECT_FALSE(control.cancelExit.Get());
    EXPECT_FALSE(control.TakeCancelExit());
}

TEST(LiveRideControlTest, GpsPointsAreFoundByTheWholeMetre)
{
    VLiveRideControl control(L"", RunUntilStopped);
    control.MergeGpsPoints({{1234, VGpsPoint{55.75, 37.61, 150, true, true, false}}}, 1234);
    const VGpsPoint point = control.GetGpsPoint(1234.9);
    EXPECT_TRUE(point.hasLatitude);
    EXPECT_TRUE(point.hasLongitude);
    EXPECT_FALSE(point.hasAltitude);
    EXPECT_EQ(point.latitude, 55.75);
    EXPECT_EQ(point.longitude, 37.61);
    for (const double elsewhere : {1235.0, 1233.99})
    {
        const VGpsPoint none = control.GetGpsPoint(elsewhere);
        EXPECT_FALSE(none.hasLatitude || none.hasLongitude || none.hasAltitude) << elsewhere;
    }
}

TEST(LiveRideControlTest, GpsPointsAreKeptOnlyInTheWindowOfTheSettings)
{
    VLiveRideSettings settings;
    settings.gpsWindow = 100;
    VLiveRideControl control(L"", RunUntilStopped, settings);
    std::map<int, VGpsPoint> batch;
    for (int coord = 0; coord < 1000; coord += 10)
        batch[coord] = VGpsPoint{1, 2, 3, true, true, true};
    control.MergeGpsPoints(batch, 1000);
    EXPECT_FALSE(control.GetGpsPoint(899).hasLatitude);
    EXPECT_TRUE(control.GetGpsPoint(900).hasLatitude);
    EXPECT_TRUE(control.GetGpsPoint(990.5).hasLatitude);
}

TEST(LiveRideControlTest, MessagesAreTakenInOrderOnce)
{
    VLiveRideControl control(L"", RunUntilStopped);
    control.PushMessage(VLiveMessageData(VLiveMessageData::KIND_RESTART, L"первое", VWayCoord(11, 5)));
    control.PushMessage(VLiveMessageData(VLiveMessageData::KIND_RESTART, L"второе", VWayCoord(12, 5)));
    const std::deque<VLiveMessageData> taken = control.TakeMessages();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, L"первое");
    EXPECT_EQ(taken[1].text, L"второе");
    EXPECT_TRUE(control.TakeMessages().empty());
}

class LiveRideControlConfirmTest : public VAprinfoDbTest
{
protected:
    LiveRideControlConfirmTest() : control(L"", RunUntilStopped)
    {
        auto aprinfo = std::make_shared<VAprinfo>();
        EXPECT_TRUE(Load(*aprinfo, *database));
        control.sectionAprinfo.Set(aprinfo);
        control.startPoint.Set(VStartPoint{250, 11500, VWayCoord(11, 500), L"км столб"});
        control.confirmationRequested.Set();
    }

    VLiveRideControl control;
};

TEST_F(LiveRideControlConfirmTest, AnAcceptedPointTakesTheEnteredCoordinate)
{
    std::vector<std::wstring> asked;
    const std::size_t mark = LogMark();
    control.ConfirmStartPoint([&](double bindingPath, double coord, const VWayCoord& wayCoord, const std::wstring& text) {
        EXPECT_EQ(bindingPath, 250);
        EXPECT_EQ(coord, 11500);
        EXPECT_EQ(wayCoord.km, 11);
        EXPECT_FLOAT_EQ(wayCoord.m, 500);
        asked.push_back(text);
        return std::optional<VWayCoord>(VWayCoord(12, 500));
    });
    EXPECT_EQ(asked, std::vector<std::wstring>{L"км столб"});
    EXPECT_TRUE(control.startPointConfirmed.Get());
    EXPECT_FALSE(control.startPointRejected.Get());
    EXPECT_FALSE(control.confirmationRequested.Get());
    EXPECT_DOUBLE_EQ(control.startPoint.Get().coord, 12500);
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Привязка координаты для направления 90001-1"));
}

TEST_F(LiveRideControlConfirmTest, ARejectedPointSetsOnlyRejectedAndKeepsTheCoordinate)
{
    control.ConfirmStartPoint([](double, double, const VWayCoord&, const std::wstring&) { return std::nullopt; });
    EXPECT_TRUE(control.startPointRejected.Get());
    EXPECT_FALSE(control.startPointConfirmed.Get());
    EXPECT_FALSE(control.confirmationRequested.Get());
    EXPECT_EQ(control.startPoint.Get().coord, 11500);
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
}

TEST_F(LiveRideControlConfirmTest, NothingIsAskedWithoutARequest)
{
    control.confirmationRequested.Reset();
    int asks = 0;
    control.ConfirmStartPoint([&](double, double, const VWayCoord&, const std::wstring&) {
        ++asks;
        return std::optional<VWayCoord>(VWayCoord(12, 500));
    });
    EXPECT_EQ(asks, 0);
    EXPECT_FALSE(control.startPointConfirmed.Get() || control.startPointRejected.Get());
}

TEST_F(LiveRideControlConfirmTest, TheAprinfoReportAndItsWarningsGoIntoTheFragmentFolder)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ridecontrol_aprinfo_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::wstring missing = (folder / "missing").wstring();
    struct VCase
    {
        const char* name;
        std::wstring message;
        // The warnings file's bytes; none when no file is written.
        std::optional<std::string> warnings;
    };
    const std::vector<VCase> cases = {
        {"a loading without a word", L"", std::nullopt},
        // "Нет кривых" in CP1251.
        {"a loading with a warning", L"Нет кривых", std::string("\xCD\xE5\xF2 \xEA\xF0\xE8\xE2\xFB\xF5")},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VAprinfo copy = *control.sectionAprinfo.Get();
        copy.message = c.message;
        const std::wstring name = c.message.empty() ? L"quiet" : L"warned";
        EXPECT_TRUE(VLiveRideControl::WriteAprinfoPage(folder.wstring(), name, copy));
        EXPECT_TRUE(VLiveRideControl::WriteAprinfoLogs(folder.wstring(), name, copy));
        const std::string page = ReadBytes(folder / (WStringToUtf8(name) + "_aprinfo.html"));
        EXPECT_NE(page.find("</html>"), std::string::npos);
        const std::filesystem::path log = folder / (WStringToUtf8(name) + "_aprinfo_warning.log");
        EXPECT_EQ(std::filesystem::exists(log), c.warnings.has_value());
        if (c.warnings)
        {
            EXPECT_EQ(ReadBytes(log), *c.warnings);
        }
        // A folder that is not there writes nothing and says so; nothing to say is no failure.
        EXPECT_FALSE(VLiveRideControl::WriteAprinfoPage(missing, name, copy));
        EXPECT_EQ(VLiveRideControl::WriteAprinfoLogs(missing, name, copy), !c.warnings.has_value());
    }
    std::filesystem::remove_all(folder);
}
