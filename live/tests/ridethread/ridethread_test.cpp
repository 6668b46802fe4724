#include "live/ridethread/ridethread.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/coordserver/coordserver.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "live/tests/fixtures/udplistener.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>

namespace
{

// A processing ride that records what it was given.
struct VRecord
{
    std::mutex mutex;
    std::vector<VLiveParameter> frames;
    // "BuildChain <fragment>", "FinishFragment", "RewriteIds <registration>/<fragment>".
    std::vector<std::wstring> calls;
    // PutFrame throws at the frame with this index among those given.
    std::size_t throwAt = SIZE_MAX;

    std::size_t FrameCount()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    std::vector<std::wstring> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }
};

class VRecordingRide : public VLiveRide
{
public:
    VRecordingRide(VRecord& record, std::wstring folder) : record(record), folder(std::move(folder)) {}

    VTime BuildChain(const VAprinfo&, const VLiveRideDescr&, std::size_t fragment) override
    {
        Call(L"BuildChain " + std::to_wstring(fragment));
        return VTime(std::int64_t(1702000000));
    }
    void PutFrame(const VLiveParameter& frame) override
    {
        std::lock_guard lock(record.mutex);
        record.frames.push_back(frame);
        if (record.frames.size() - 1 == record.throwAt)
            throw std::runtime_error("сбой обработки");
    }
    void FinishFragment() override { Call(L"FinishFragment"); }
    std::wstring GetFragmentFolder() const override { return folder; }
    std::wstring GetFragmentBaseName(std::size_t fragment) const override
    {
        return L"fragment" + std::to_wstring(fragment);
    }
    std::int64_t GetFragmentStartTime(std::size_t) const override { return 1702000000; }
    void RewriteIds(const VHostInfo& ids) override { Call(L"RewriteIds " + ids.secondText + L"/" + ids.thirdText); }
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewOversteps() override { return {}; }
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewExpressOversteps() override { return {}; }
    std::vector<boost::shared_ptr<VLiveKmData>> GetNewKmData() override { return {}; }
    std::vector<VLiveZazor> GetNewGaps() override { return {}; }
    void ClearNew() override {}

private:
    void Call(const std::wstring& text)
    {
        std::lock_guard lock(record.mutex);
        record.calls.push_back(text);
    }

    VRecord& record;
    std::wstring folder;
};

// The frames at the rate (0: as fast as the socket takes them), the connection then held open.
VMeasuringScript Held(const std::vector<VInmFrame>& frames, double framesPerSecond = 0)
{
    VMeasuringScript script;
    script.bytes = FrameBytes(frames);
    script.framesPerSecond = framesPerSecond;
    script.end = VMeasuringScript::HOLD;
    return script;
}

// The fixture way from km 10 m 1 to km 15 m 500.
VLiveRouteFragment FixtureFragment(const VAprinfo& aprinfo, VWayCoord start = VWayCoord(10, 1),
                                   VWayCoord end = VWayCoord(15, 500))
{
    auto way = std::make_shared<VDirWay>();
    way->directionCode = L"90001";
    way->wayNumber = L"1";
    auto from = std::make_shared<VWayPoint>();
    from->coord = start;
    auto to = std::make_shared<VWayPoint>();
    to->coord = end;
    VLiveRouteFragment fragment(way, from, to);
    fragment.aprinfo = std::make_shared<VAprinfo>(aprinfo);
    return fragment;
}

class LiveRideThreadTest : public VAprinfoDbTest
{
protected:
    LiveRideThreadTest()
    {
        folder = std::filesystem::temp_directory_path() / ("ridethread_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        static const VAprinfo loaded = [this] {
            VAprinfo result;
            EXPECT_TRUE(Load(result, *database));
            return result;
        }();
        aprinfo = loaded;
        // The answers read the car's texts from the process's options, which a program has loaded.
        process.SetLoaded(true);
        // The rides bind their start point from the fragment, with no button, marker kind or
        // question, unless a case says otherwise.
        settings.sensorCoord = false;
        settings.startFromButton = false;
        settings.startKms = false;
        settings.autoStartConfirmCoord = false;
        server.Start();
    }
    ~LiveRideThreadTest() override
    {
        process.SetLoaded(wasLoaded);
        std::filesystem::remove_all(folder);
    }

    // The first frames of a synthetic trip over the fixture way, as many as for the length (m).
    std::vector<VInmFrame> Frames(double length)
    {
        static const std::vector<VInmFrame> made = SyntheticTripFrames(folder.wstring(), 5300, 7, 5300 * 4);
        return std::vector<VInmFrame>(made.begin(), made.begin() + std::ptrdiff_t(length * 4));
    }

    std::shared_ptr<VLiveRideDescr> Ride(std::vector<VLiveRouteFragment> route)
    {
        auto ride = std::make_shared<VLiveRideDescr>();
        ride->route = std::move(route);
        ride->startPoint = ride->route[0].start->coord;
        ride->kmDirection = 1;
        return ride;
    }

    VLiveRideThread Thread(unsigned short port)
    {
        VLiveRideThreadLinks links;
        links.makeRide = [this](const std::wstring&, const std::wstring&) {
            return std::make_unique<VRecordingRide>(record, folder.wstring());
        };
        links.coordServer = &server;
        links.receiver.host = L"127.0.0.1";
        links.receiver.port = port;
        links.receiver.reconnectFirst = std::chrono::milliseconds(50);
        links.receiver.reconnectLast = std::chrono::milliseconds(50);
        return VLiveRideThread(links);
    }

    // Waits, bounded, until the recording ride has at least count frames.
    bool WaitForFrames(std::size_t count)
    {
        return WaitUntil([&] { return record.FrameCount() >= count; }, std::chrono::seconds(60));
    }

    VDetectOptions& process = VSingleton<VDetectOptions>::ProcessObject();
    const bool wasLoaded = process.IsLoaded();
    std::filesystem::path folder;
    VAprinfo aprinfo;
    VRecord record;
    VLiveCoordServer server{VLiveCoordServerSettings{L"127.0.0.1", 0}};
    VLiveRideSettings settings;
};

} // namespace

TEST_F(LiveRideThreadTest, ANetworkRideHandsEveryFrameOnInOrderAndSendsOnePacketAFrame)
{
    const std::vector<VInmFrame> frames = Frames(5300);
    VMeasuringComputer computer({Held(frames)});
    VUdpListener listener;
    // A typo in one address costs that receiver only.
    settings.receivers = {listener.GetAddress(), L"127.0.0.1.", L"", L"", L"", L""};
    settings.receiverPort = listener.GetPort();
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    EXPECT_EQ(control.state.Get() == RIDE_WAITING_START_POINT || control.state.Get() == RIDE_DECODING, true);
    // The collector holds the last 50 m back until the stop.
    ASSERT_TRUE(WaitForFrames(frames.size() - 400));
    EXPECT_EQ(control.state.Get(), RIDE_DECODING);
    EXPECT_FALSE(server.rideIds.Get().thirdText.empty());
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);

    const std::vector<std::wstring> lines = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(lines, L"Recv2 \"127.0.0.1.\""));
    EXPECT_TRUE(LogContains(lines, L"RideControl: Осуществляется передача координаты 1 адресатам"));
    EXPECT_TRUE(LogContains(lines, L"RideControl: Поездка "));
    EXPECT_TRUE(LogContains(lines, L"ID участка поездки: "));
    EXPECT_TRUE(LogContains(lines, L"RideControl: Завершение расшифровки"));

    // Every frame once, in order, bound along the way from its start.
    ASSERT_EQ(record.frames.size(), frames.size());
    for (std::size_t i = 1; i < record.frames.size(); ++i)
    {
        ASSERT_GT(record.frames[i].frameNumber, record.frames[i - 1].frameNumber) << i;
        ASSERT_GT(record.frames[i].coord, record.frames[i - 1].coord) << i;
    }
    EXPECT_NEAR(record.frames.front().coord, aprinfo.GetAbsCoord(VWayCoord(10, 1)), 0.5);
    std::set<std::int32_t> kms;
    for (const VLiveParameter& frame : record.frames)
        kms.insert(frame.wayCoord.km);
    EXPECT_EQ(kms, (std::set<std::int32_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(record.Calls().front(), L"BuildChain 0");
    EXPECT_EQ(record.Calls().back(), L"FinishFragment");

    // Packets of the short form; unpaced, the listener's socket keeps only some of them.
    const std::vector<VDatagram> packets = listener.ReceiveSeveral(frames.size(), std::chrono::seconds(2));
    ASSERT_FALSE(packets.empty());
    for (const VDatagram& packet : packets)
        ASSERT_EQ(packet.bytes.size(), 149u);
    // The server forgets the ride at its end.
    EXPECT_TRUE(server.rideIds.Get().thirdText.empty());
}

TEST_F(LiveRideThreadTest, AProcessingFailureIsLoggedAndTheRideGoesOn)
{
    const std::vector<VInmFrame> frames = Frames(1000);
    VMeasuringComputer computer({Held(frames)});
    record.throwAt = 100;
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(WaitForFrames(frames.size() - 400));
    control.StopRide();
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"RideControl: (dec->Add()) сбой обработки"));
    EXPECT_EQ(record.frames.size(), frames.size());
}

TEST_F(LiveRideThreadTest, ARideThatCannotSetUpIsLoggedAndFinished)
{
    VLiveRouteFragment fragment = FixtureFragment(aprinfo);
    fragment.aprinfo.reset();
    VLiveRideControl control(folder.wstring(), Thread(1), settings);
    const std::size_t mark = LogMark();
    EXPECT_FALSE(control.StartRide(Ride({fragment})));
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"RideControl: нет априорной информации участка"));
    control.StopRide();
}

namespace
{

// Rides of a paced measuring computer, steered from the test while the frames come.
class LiveRideFragmentTest : public LiveRideThreadTest
{
protected:
    // Starts a ride over the route with the frames of the fixture way at 2000 frames a second.
    void Start(std::vector<VLiveRouteFragment> route)
    {
        const std::vector<VInmFrame> frames = Frames(5300);
        computer = std::make_unique<VMeasuringComputer>(
            std::vector<VMeasuringScript>{Held(frames, 2000)});
        control = std::make_unique<VLiveRideControl>(folder.wstring(), Thread(computer->GetPort()), settings);
        mark = LogMark();
        ASSERT_TRUE(control->StartRide(Ride(std::move(route))));
        ASSERT_TRUE(WaitForFrames(400));
    }
    // Waits for the frames to go on after a step, then stops the ride.
    void Finish()
    {
        const std::size_t count = record.FrameCount();
        EXPECT_TRUE(WaitForFrames(count + 400));
        EXPECT_FALSE(control->finished.Get());
        control->StopRide();
        lines = LogTextsSince(mark);
    }
    std::size_t CallCount(const std::wstring& call)
    {
        const std::vector<std::wstring> calls = record.Calls();
        return std::count(calls.begin(), calls.end(), call);
    }
    bool Logged(const std::wstring& text) const { return LogContains(lines, text); }

    std::unique_ptr<VMeasuringComputer> computer;
    std::unique_ptr<VLiveRideControl> control;
    std::size_t mark = 0;
    std::vector<std::wstring> lines;
};

// Whether the bound coordinates run on without a jump of more than a metre.
bool Continuous(const std::vector<VLiveParameter>& frames)
{
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (std::fabs(frames[i].coord - frames[i - 1].coord) > 1.0)
            return false;
    return true;
}

} // namespace

TEST_F(LiveRideFragmentTest, ARestartOnAOneFragmentRouteGoesOnOverACopyWithANewFragmentIdentifier)
{
    Start({FixtureFragment(aprinfo)});
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    Finish();
    EXPECT_TRUE(Logged(L"RideControl: Перезапуск регистрации по запросу пользователя в точке "));
    EXPECT_TRUE(Logged(L"Продолжение координаты: "));
    EXPECT_TRUE(control->saveRequest.Get());
    // The copy gets a fragment identifier of its own.
    EXPECT_EQ(std::count_if(record.calls.begin(), record.calls.end(),
                            [](const std::wstring& call) { return call.starts_with(L"RewriteIds "); }),
              2);
    EXPECT_TRUE(Continuous(record.frames));
}

TEST_F(LiveRideFragmentTest, AChangeWithoutANextFragmentGoesOnOverTheCurrentOne)
{
    Start({FixtureFragment(aprinfo)});
    control->exitPending.Set();
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    // The copy's start point is bound again: the ride waits for it rather than ending.
    EXPECT_TRUE(WaitUntil([&] { return control->state.Get() == RIDE_WAITING_START_POINT; }, std::chrono::seconds(5)));
    EXPECT_FALSE(control->finished.Get());
    control->StopRide();
    lines = LogTextsSince(mark);
    EXPECT_TRUE(Logged(L"RideControl: Выполняется смена направления-пути"));
    EXPECT_TRUE(Logged(L"RideControl: Нет следующего участка маршрута"));
    EXPECT_FALSE(Logged(L"RideControl: Перезапуск регистрации"));
}

TEST_F(LiveRideFragmentTest, AnImmediateUnscheduledExitContinuesTheCoordinateAtOnce)
{
    settings.extraChrouteKeepGoing = true;
    settings.immediateChroute = true;
    Start({FixtureFragment(aprinfo)});
    control->RequestUnscheduledExit(FixtureFragment(aprinfo, VWayCoord(10, 1), VWayCoord(14, 1)));
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(WaitUntil([&] { return control->state.Get() == RIDE_DECODING; }, std::chrono::seconds(5)));
    EXPECT_FALSE(control->exitPending.Get());
    Finish();
    EXPECT_TRUE(Logged(L"RideControl: Подготовка к внеочередной смене направления-пути (Продолжение координаты)"));
    EXPECT_TRUE(Logged(L"Немедленный съезд"));
    EXPECT_TRUE(Logged(L"Продолжение координаты: "));
    EXPECT_TRUE(Continuous(record.frames));
}

TEST_F(LiveRideFragmentTest, AnExitByPointWaitsForTheStartPoint)
{
    Start({FixtureFragment(aprinfo)});
    control->RequestUnscheduledExit(FixtureFragment(aprinfo, VWayCoord(12, 1), VWayCoord(14, 1)));
    ASSERT_TRUE(WaitUntil([&] { return control->exitPending.Get(); }, std::chrono::seconds(5)));
    EXPECT_EQ(CallCount(L"BuildChain 1"), 0u);
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    control->StopRide();
    lines = LogTextsSince(mark);
    EXPECT_TRUE(Logged(L"RideControl: Подготовка к внеочередной смене направления-пути (Привязка к точке)"));
    EXPECT_TRUE(Logged(L"Чрезвычайный съезд на точку: 12 км 1 м"));
}

TEST_F(LiveRideFragmentTest, ACancelCutsAPendingExitAndAStaleOneIsDropped)
{
    Start({FixtureFragment(aprinfo)});
    // Made while no exit is pending: dropped, so it cannot cancel the exit below.
    control->cancelExit.Set();
    ASSERT_TRUE(WaitUntil([&] { return !control->cancelExit.Get(); }, std::chrono::seconds(5)));
    control->RequestUnscheduledExit(FixtureFragment(aprinfo, VWayCoord(12, 1), VWayCoord(14, 1)));
    ASSERT_TRUE(WaitUntil([&] { return control->exitPending.Get(); }, std::chrono::seconds(5)));
    SleepMs(50);
    EXPECT_TRUE(control->exitPending.Get());
    lines = LogTextsSince(mark);
    EXPECT_FALSE(Logged(L"RideControl: Произведена отмена съезда"));
    control->cancelExit.Set();
    ASSERT_TRUE(WaitUntil([&] { return !control->exitPending.Get(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(control->unscheduledExitPending.Get());
    Finish();
    EXPECT_TRUE(Logged(L"RideControl: Произведена отмена съезда"));
    EXPECT_EQ(CallCount(L"BuildChain 1"), 0u);
}

TEST_F(LiveRideThreadTest, FramesHeldForAStartPointAtTheEndAreBoundAndProcessed)
{
    const std::vector<VInmFrame> frames = Frames(1000);
    VMeasuringComputer computer({Held(frames)});
    // Bound only at the operator's mark, with no marker kind chosen: nothing binds before the end.
    settings.startFromButton = true;
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(WaitUntil([&] { return computer.ScriptDone(0); }, std::chrono::seconds(20)));
    SleepMs(300);
    EXPECT_EQ(record.FrameCount(), 0u);
    EXPECT_EQ(control.state.Get(), RIDE_WAITING_START_POINT);
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    // Bound by force at the last held frame, every frame processed.
    EXPECT_EQ(record.frames.size(), frames.size());
    EXPECT_NEAR(record.frames.back().coord - record.frames.front().coord, frames.size() * 0.25, 2.0);
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"принудительно"));
}
