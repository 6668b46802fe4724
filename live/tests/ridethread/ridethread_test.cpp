#include "live/ridethread/ridethread.h"

#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/optionset.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "live/binder/measurecollector.h"
#include "live/coordserver/coordserver.h"
#include "live/frame/ridetick.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/processing/sectiontail.h"
#include "live/receiver/inmreplay.h"
#include "live/tests/fixtures/coordclient.h"
#include "live/tests/fixtures/liverecords.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "live/tests/fixtures/rideroute.h"
#include "live/tests/fixtures/messagereaders.h"
#include "live/tests/fixtures/udplistener.h"

#include <gtest/gtest.h>
#include <iostream>

#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace
{

// A processing ride that records what it was given.
struct VRecord
{
    std::mutex mutex;
    std::vector<VLiveParameter> frames;
    // "BuildChain <fragment>", "FinishFragment", "CloseRecording", "RewriteIds <registration>/<fragment>".
    std::vector<std::wstring> calls;
    // PutFrame throws at the frame with this index among those given.
    std::size_t throwAt = SIZE_MAX;
    // INSTRUCTION as the ride's thread reads it: at each BuildChain, and at each frame where it
    // differs from the frame before (index of the frame, value).
    std::vector<std::wstring> chainInstructions;
    // Oversteps the processing hands out as new at frames of these indices.
    std::map<std::size_t, boost::shared_ptr<VBasicOverstep>> oversteps;
    std::vector<boost::shared_ptr<VBasicOverstep>> newOversteps;
    std::vector<std::pair<std::size_t, std::wstring>> frameInstructions;
    // The frames given before each ReleaseHeld, which a slow run may call at any pause.
    std::vector<std::size_t> releases;
    // The frame numbers of each KeepHeld.
    std::vector<std::vector<std::uint32_t>> held;
    // Kms the processing tells passed, and km records it rates, at frames of these indices.
    std::map<std::size_t, std::int32_t> passedKms;
    std::map<std::size_t, boost::shared_ptr<VLiveKmData>> ratedKms;
    std::vector<std::int32_t> newPassed;
    std::vector<boost::shared_ptr<VLiveKmData>> newRated;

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
    std::vector<std::size_t> Releases()
    {
        std::lock_guard lock(mutex);
        return releases;
    }
    std::vector<std::vector<std::uint32_t>> Held()
    {
        std::lock_guard lock(mutex);
        return held;
    }
};

class VRecordingRide : public VLiveRide
{
public:
    VRecordingRide(VRecord& record, std::wstring folder) : record(record), folder(std::move(folder)) {}

    VTime BuildChain(const VAprinfo&, const VLiveRideDescr&, std::size_t fragment) override
    {
        Call(L"BuildChain " + std::to_wstring(fragment));
        {
            std::lock_guard lock(record.mutex);
            record.chainInstructions.push_back(Instruction());
        }
        return VTime(std::int64_t(1702000000));
    }
    void PutFrame(const VLiveParameter& frame) override
    {
        std::lock_guard lock(record.mutex);
        record.frames.push_back(frame);
        const std::wstring instruction = Instruction();
        if (record.frameInstructions.empty() || record.frameInstructions.back().second != instruction)
            record.frameInstructions.emplace_back(record.frames.size() - 1, instruction);
        if (const auto overstep = record.oversteps.find(record.frames.size() - 1); overstep != record.oversteps.end())
            record.newOversteps.push_back(overstep->second);
        if (const auto km = record.passedKms.find(record.frames.size() - 1); km != record.passedKms.end())
            record.newPassed.push_back(km->second);
        if (const auto km = record.ratedKms.find(record.frames.size() - 1); km != record.ratedKms.end())
            record.newRated.push_back(km->second);
        if (record.frames.size() - 1 == record.throwAt)
            throw std::runtime_error("сбой обработки");
    }
    void FinishFragment() override { Call(L"FinishFragment"); }
    void ReleaseHeld() override
    {
        std::lock_guard lock(record.mutex);
        record.releases.push_back(record.frames.size());
    }
    bool KeepHeld(const VSectionTail& frames) override
    {
        std::lock_guard lock(record.mutex);
        auto& kept = record.held.emplace_back();
        for (std::size_t i = 0; i < frames.GetCount(); ++i)
            kept.push_back(frames.GetFrameNumber(i));
        return true;
    }
    void CloseRecording() override { Call(L"CloseRecording"); }
    std::wstring GetFragmentFolder() const override { return folder; }
    std::wstring GetFragmentBaseName(std::size_t fragment) const override
    {
        return L"fragment" + std::to_wstring(fragment);
    }
    std::int64_t GetFragmentStartTime(std::size_t) const override { return 1702000000; }
    void RewriteIds(const VHostInfo& ids) override { Call(L"RewriteIds " + ids.secondText + L"/" + ids.thirdText); }
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewOversteps() override
    {
        std::lock_guard lock(record.mutex);
        return record.newOversteps;
    }
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewExpressOversteps() override { return {}; }
    std::vector<boost::shared_ptr<VLiveKmData>> GetNewKmData() override
    {
        std::lock_guard lock(record.mutex);
        return record.newRated;
    }
    std::vector<VLiveZazor> GetNewGaps() override { return {}; }
    std::vector<std::int32_t> GetNewPendingKms() override
    {
        std::lock_guard lock(record.mutex);
        return record.newPassed;
    }
    void ClearNew() override
    {
        std::lock_guard lock(record.mutex);
        record.newOversteps.clear();
        record.newPassed.clear();
        record.newRated.clear();
    }

private:
    static std::wstring Instruction() { return VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION").GetValue(); }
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

    std::shared_ptr<VLiveRideDescr> Ride(std::vector<VLiveRouteFragment> route) { return MakeRide(std::move(route)); }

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
        // The ride's clock stands until a case moves it: a slow run never sees a standstill.
        links.clock = [this] { return std::chrono::steady_clock::time_point(clockNow.load()); };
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
    std::atomic<std::chrono::steady_clock::duration> clockNow{std::chrono::hours(1)};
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
    const std::vector<std::wstring> calls = record.Calls();
    EXPECT_EQ(calls.front(), L"BuildChain 0");
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], L"FinishFragment");
    EXPECT_EQ(calls.back(), L"CloseRecording");
    // The panels' snapshot holds the last frame with the a-priori values of its place.
    const VLiveCurrentValues shown = control.currentValues.Get();
    const VLiveParameter& last = record.frames.back();
    EXPECT_EQ(shown.wayCoord, last.wayCoord);
    EXPECT_EQ(shown.speeds.ToShortString(), aprinfo.GetSpeeds(last.coord).ToShortString());
    EXPECT_EQ(shown.gaugeNorm, float(aprinfo.GetNormWidth(last.coord)));
    EXPECT_EQ(shown.levelNorm, float(aprinfo.GetNormLevel(last.coord)));
    EXPECT_EQ(shown.sleeperType, aprinfo.GetSpala(last.coord));

    // Packets of the short form; unpaced, the listener's socket keeps only some of them.
    const std::vector<VDatagram> packets = listener.ReceiveSeveral(frames.size(), std::chrono::seconds(2));
    ASSERT_FALSE(packets.empty());
    for (const VDatagram& packet : packets)
        ASSERT_EQ(packet.bytes.size(), 149u);
    // The server forgets the ride at its end.
    EXPECT_TRUE(server.rideIds.Get().thirdText.empty());
}

TEST_F(LiveRideThreadTest, EveryFramesPacketArrivesInOrderWithoutWaitingForTheFramesAfterIt)
{
    const std::vector<VInmFrame> frames = Frames(1000);
    // Paced, so that the test's reader takes every packet as it comes.
    VMeasuringComputer computer({Held(frames, 4000)});
    VUdpListener listener;
    listener.SetReceiveBufferSize(4 << 20);
    settings.receivers = {listener.GetAddress(), L"", L"", L"", L"", L""};
    settings.receiverPort = listener.GetPort();
    std::mutex mutex;
    std::vector<std::string> packets;
    std::atomic<bool> reading{true};
    std::thread reader([&] {
        while (reading)
            if (const std::optional<VDatagram> packet = listener.Receive(std::chrono::milliseconds(50)))
            {
                std::lock_guard lock(mutex);
                packets.push_back(packet->bytes);
            }
    });
    const auto received = [&] {
        std::lock_guard lock(mutex);
        return packets.size();
    };
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    // Once every frame sent is handed on or held by the collector until the stop, the packets of
    // those handed on are out with no further frame coming.
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::size_t handedOn = record.FrameCount();
            return computer.ScriptDone(0) && handedOn < frames.size() &&
                   handedOn + std::size_t(control.queueLength.Get()) == frames.size() && received() == handedOn;
        },
        std::chrono::seconds(60)))
        << received() << " packets, " << record.FrameCount() << " frames handed on";
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    // Those of the last frames too, once the stop lets them through.
    EXPECT_TRUE(WaitUntil([&] { return received() == frames.size(); }, std::chrono::seconds(10)));
    reading = false;
    reader.join();

    // One packet a frame, in the frames' order: each carries its frame's DPP.
    ASSERT_EQ(record.frames.size(), frames.size());
    ASSERT_EQ(packets.size(), frames.size());
    for (std::size_t i = 0; i < packets.size(); ++i)
    {
        ASSERT_EQ(packets[i].size(), 149u) << i;
        std::uint32_t dpp = 0;
        std::memcpy(&dpp, packets[i].data() + 144, sizeof dpp);
        ASSERT_EQ(dpp, record.frames[i].dpp) << i;
    }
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

// Each km the processing tells passed reaches the main frame with the frame that passed it, before
// the km records rated with the same frame.
TEST_F(LiveRideThreadTest, AKmPassedReachesTheWindowWithItsFrameBeforeTheRecordsRatedThen)
{
    const std::vector<VInmFrame> frames = Frames(1000);
    VMeasuringComputer computer({Held(frames)});
    record.passedKms = {{300, 12}, {700, 13}};
    record.ratedKms = {{700, MakeLiveKm(12, 500, INSTRUCTION_436, {})}};
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(WaitForFrames(frames.size() - 400));
    control.StopRide();
    std::vector<std::wstring> kms;
    for (const VLiveMessageData& message : control.TakeMessages())
        if (message.kind == VLiveMessageData::KIND_KM_PENDING)
            kms.push_back(L"passed " + std::to_wstring(message.wayCoord.km));
        else if (message.kind == VLiveMessageData::KIND_KM && message.kmData)
            kms.push_back(L"rated " + std::to_wstring(message.kmData->km));
    EXPECT_EQ(kms, (std::vector<std::wstring>{L"passed 12", L"passed 13", L"rated 12"}));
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

// The status bar's position follows the kilometre direction the ride found and the motion along
// it: a ride started towards increasing or decreasing kilometres, and one on the measuring
// computer's coordinate, which starts with no direction, over a coordinate that grows or falls;
// the car goes forward in each.
TEST_F(LiveRideThreadTest, ThePositionShowsTheKilometreDirectionTheRideFound)
{
    struct VCase
    {
        const char* name;
        bool sensorCoord;
        // The ride's kilometre direction at its start (0 on the measuring computer's coordinate).
        std::int32_t kmDirection;
        // The measuring computer's coordinate falls frame by frame.
        bool falling;
        std::int32_t shownKm;
        std::int32_t shownMove;
        std::wstring status;
    };
    const std::vector<VCase> cases = {
        {"from the dialog, increasing", false, 1, false, 1, 1, L"Положение: на нарастание / вперед"},
        {"from the dialog, decreasing", false, -1, false, -1, 1, L"Положение: на убывание / вперед"},
        {"on the computer's coordinate, growing", true, 0, false, 1, 1, L"Положение: на нарастание / вперед"},
        {"on the computer's coordinate, falling", true, 0, true, -1, 1, L"Положение: на убывание / вперед"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<VInmFrame> frames = Frames(300);
        if (c.falling)
        {
            // Mirrored about the first frame's coordinate; the path still grows.
            const double first = frames.front().Get<double>(VInmFrame::COORDINATE_OFFSET);
            for (VInmFrame& frame : frames)
                frame.Put<double>(VInmFrame::COORDINATE_OFFSET,
                                  2 * first - frame.Get<double>(VInmFrame::COORDINATE_OFFSET));
        }
        VMeasuringComputer computer({Held(frames)});
        settings.sensorCoord = c.sensorCoord;
        settings.confirmCoord = false;
        VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
        std::shared_ptr<VLiveRideDescr> ride =
            Ride({c.kmDirection < 0 ? FixtureFragment(aprinfo, VWayCoord(15, 500), VWayCoord(10, 1))
                                    : FixtureFragment(aprinfo)});
        ride->kmDirection = c.kmDirection;
        record.frames.clear();
        ASSERT_TRUE(control.StartRide(ride));
        ASSERT_TRUE(WaitForFrames(400));
        EXPECT_TRUE(WaitUntil([&] { return control.moveDirection.Get() != 0; }, std::chrono::seconds(20)));
        EXPECT_EQ(control.kmDirection.Get(), c.shownKm);
        EXPECT_EQ(control.moveDirection.Get(), c.shownMove);
        EXPECT_EQ(MakePositionStatus(control.kmDirection.Get(), control.moveDirection.Get()), c.status);
        control.RequestStop();
        ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
        control.StopRide();
    }
}

namespace
{

// Rides of a paced measuring computer, steered from the test while the frames come.
class LiveRideFragmentTest : public LiveRideThreadTest
{
protected:
    // Starts a ride over the route with the frames of the fixture way at 2000 frames a second.
    void Start(std::vector<VLiveRouteFragment> route) { Start(Ride(std::move(route)), Frames(5300)); }
    // Starts the ride with the frames at 2000 frames a second.
    void Start(std::shared_ptr<VLiveRideDescr> ride, const std::vector<VInmFrame>& frames)
    {
        computer = std::make_unique<VMeasuringComputer>(
            std::vector<VMeasuringScript>{Held(frames, 2000)});
        control = std::make_unique<VLiveRideControl>(folder.wstring(), Thread(computer->GetPort()), settings);
        mark = LogMark();
        ASSERT_TRUE(control->StartRide(std::move(ride)));
        ASSERT_TRUE(WaitForFrames(400));
    }
    // The ride's control form with the broadcasts going to a listener of the test.
    std::shared_ptr<VLiveRideDescr> ControlledRide(const std::wstring& form, const VUdpListener& listener)
    {
        settings.broadcastAddress = listener.GetAddress();
        settings.broadcastPort = listener.GetPort();
        std::shared_ptr<VLiveRideDescr> ride = Ride({FixtureFragment(aprinfo)});
        ride->controlForm = form;
        return ride;
    }
    // The fragment identifiers the processing ride was given, in order.
    std::vector<std::wstring> FragmentIds()
    {
        std::vector<std::wstring> ids;
        for (const std::wstring& call : record.Calls())
            if (call.starts_with(L"RewriteIds "))
                ids.push_back(call.substr(call.find(L'/') + 1));
        return ids;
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
    // Even when the restart comes within the second of the fragment's first frame.
    const std::vector<std::wstring> fragmentIds = FragmentIds();
    ASSERT_EQ(fragmentIds.size(), 2u);
    EXPECT_NE(fragmentIds[0], fragmentIds[1]);
    EXPECT_TRUE(Continuous(record.frames));
}

// The recording is closed once, after the last fragment: a fragment change leaves the older
// recording sections open, so that a curve cut by the change is recorded whole.
TEST_F(LiveRideFragmentTest, TheRecordingIsClosedOnceAfterTheLastFragment)
{
    Start({FixtureFragment(aprinfo)});
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(CallCount(L"CloseRecording"), 0u);
    Finish();
    std::vector<std::wstring> chainCalls;
    for (const std::wstring& call : record.Calls())
        if (!call.starts_with(L"RewriteIds "))
            chainCalls.push_back(call);
    EXPECT_EQ(chainCalls, (std::vector<std::wstring>{L"BuildChain 0", L"FinishFragment", L"BuildChain 1",
                                                     L"FinishFragment", L"CloseRecording"}));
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

// The sender falls silent with the connection open: the frames the collector holds for the path
// after them stay held while the ride's clock stands, and once it has moved on by the standstill
// span they are handed on, every one, and the processing is told to release what it holds; again
// at each further span of the silence, and the stop still ends the ride over all of them.
TEST_F(LiveRideThreadTest, FramesHeldWhileTheSenderIsSilentAreHandedOnAfterTheStandstillSpan)
{
    const std::vector<VInmFrame> frames = Frames(500);
    VMeasuringComputer computer({Held(frames)});
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    // Every frame taken in: those processed and those the collector holds.
    const auto held = [&] { return static_cast<std::size_t>(control.queueLength.Get()); };
    ASSERT_TRUE(WaitUntil([&] { return held() > 0 && record.FrameCount() + held() == frames.size(); },
                          std::chrono::seconds(60)))
        << record.FrameCount() << " processed, " << held() << " held";
    EXPECT_TRUE(record.Releases().empty());

    clockNow = clockNow.load() + VLiveRideThread::STANDSTILL_RELEASE;
    ASSERT_TRUE(WaitUntil([&] { return !record.Releases().empty(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(record.FrameCount(), frames.size());
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(record.Releases(), std::vector<std::size_t>{frames.size()});
    clockNow = clockNow.load() + VLiveRideThread::STANDSTILL_RELEASE;
    ASSERT_TRUE(WaitUntil([&] { return record.Releases().size() == 2; },
                          std::chrono::seconds(20)));

    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    EXPECT_EQ(record.frames.size(), frames.size());
    for (std::size_t i = 1; i < record.frames.size(); ++i)
        ASSERT_GT(record.frames[i].coord, record.frames[i - 1].coord) << i;
    EXPECT_EQ(record.Calls().back(), L"CloseRecording");
}

namespace
{

// The texts of the ride-control messages a listener heard (each sent three times), once each in
// order of arrival.
std::vector<std::string> Distinct(const std::vector<VDatagram>& datagrams)
{
    std::vector<std::string> texts;
    for (const VDatagram& datagram : datagrams)
        if (std::find(texts.begin(), texts.end(), datagram.bytes) == texts.end())
            texts.push_back(datagram.bytes);
    return texts;
}

std::wstring Member(const std::vector<std::pair<std::wstring, std::wstring>>& members, const std::wstring& key)
{
    for (const auto& member : members)
        if (member.first == key)
            return member.second;
    return L"<none>";
}

// The index of the first line holding the text at or after from; the line count when none does.
std::size_t LineOf(const std::vector<std::wstring>& lines, const std::wstring& text, std::size_t from = 0)
{
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::wstring::npos)
            return i;
    return lines.size();
}

// The frames with a field put into every one of them, or from an index on.
template <class T>
std::vector<VInmFrame> WithField(std::vector<VInmFrame> frames, std::size_t offset, const std::function<T(std::size_t)>& value)
{
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i].Put<T>(offset, value(i));
    return frames;
}

} // namespace

namespace
{

// The frame numbers of the recording's held frames, in the order they were kept, and whether
// they run from 0 up, each once.
std::vector<std::uint32_t> KeptHeld(VRecord& record)
{
    std::vector<std::uint32_t> numbers;
    for (const std::vector<std::uint32_t>& batch : record.Held())
        numbers.insert(numbers.end(), batch.begin(), batch.end());
    return numbers;
}
bool RunsFromZero(const std::vector<std::uint32_t>& numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != i)
            return false;
    return true;
}

} // namespace

// The frames held for a start point that never comes go into the recording's held frames while
// they come, one batch for each batch the collector releases (not a write a frame), and those the
// collector still held once the standstill releases them: each once, in order.
TEST_F(LiveRideThreadTest, FramesHeldForAStartPointAreKeptInBatchesAndAtAStandstill)
{
    const std::vector<VInmFrame> frames = Frames(300);
    VMeasuringComputer computer({Held(frames)});
    settings.startFromButton = true;
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(WaitUntil([&] { return computer.ScriptDone(0); }, std::chrono::seconds(20)));
    // The collector keeps its last 50 m for the path after them; the held frames before them are
    // kept a release of the collector at a time, all but the last batch's worth.
    const double length = frames.size() * 0.25;
    ASSERT_TRUE(WaitUntil([&] { return control.path.Get() >= length - 60; }, std::chrono::seconds(20)))
        << control.path.Get();
    EXPECT_GE(KeptHeld(record).size() + 60 * 4 + VMeasureCollector::RELEASE_BATCH, frames.size());
    const std::vector<std::vector<std::uint32_t>> batches = record.Held();
    EXPECT_GE(batches.size(), 2u);
    for (std::size_t i = 0; i < batches.size(); ++i)
        EXPECT_EQ(batches[i].size(), VMeasureCollector::RELEASE_BATCH) << i;
    EXPECT_LT(KeptHeld(record).size(), frames.size());

    clockNow = clockNow.load() + VLiveRideThread::STANDSTILL_RELEASE;
    ASSERT_TRUE(WaitUntil([&] { return KeptHeld(record).size() >= frames.size(); }, std::chrono::seconds(20)))
        << KeptHeld(record).size();
    EXPECT_EQ(KeptHeld(record).size(), frames.size());
    EXPECT_TRUE(RunsFromZero(KeptHeld(record)));
    EXPECT_EQ(record.FrameCount(), 0u);
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    EXPECT_EQ(record.frames.size(), frames.size());
}

// Before the operator is asked to confirm the start point (the question blocks the ride) every
// held frame up to the marker's is kept; once the start point is bound nothing more is.
TEST_F(LiveRideThreadTest, EveryHeldFrameIsKeptBeforeTheOperatorIsAsked)
{
    constexpr std::size_t post = 500;
    // 0x40: the km-post button's bit of the frame's low mark byte.
    const std::vector<VInmFrame> frames = WithField<std::uint8_t>(
        Frames(300), VInmFrame::MARK_LOW_OFFSET, [](std::size_t i) { return std::uint8_t(i == post ? 0x40 : 0); });
    VMeasuringComputer computer({Held(frames)});
    settings.startFromButton = true;
    settings.startKms = true;
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(WaitUntil([&] { return control.confirmationRequested.Get(); }, std::chrono::seconds(20)));
    const std::vector<std::uint32_t> kept = KeptHeld(record);
    EXPECT_EQ(kept.size(), post + 1);
    EXPECT_TRUE(RunsFromZero(kept));

    control.startPointConfirmed.Set();
    clockNow = clockNow.load() + VLiveRideThread::STANDSTILL_RELEASE;
    ASSERT_TRUE(WaitForFrames(frames.size()));
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    EXPECT_EQ(KeptHeld(record), kept);
    EXPECT_EQ(record.frames.size(), frames.size());
}

TEST_F(LiveRideThreadTest, TheStatesRunFromStoppedThroughTheStartPointAndDecodingToFinishingAndStopped)
{
    const std::vector<VInmFrame> frames = Frames(1000);
    // The first connection stays silent until the test lets it reset; the receiver then
    // reconnects and gets the frames.
    std::atomic<bool> release = false;
    VMeasuringScript silent;
    silent.end = VMeasuringScript::RESET;
    silent.endWhen = [&] { return release.load(); };
    VMeasuringComputer computer({silent, Held(frames)});
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(computer.WaitForConnections(1, std::chrono::seconds(10)));
    EXPECT_TRUE(WaitUntil([&] { return control.state.Get() == RIDE_WAITING_START_POINT; }, std::chrono::seconds(5)));
    SleepMs(100);
    EXPECT_EQ(control.state.Get(), RIDE_WAITING_START_POINT);
    EXPECT_EQ(record.FrameCount(), 0u);
    release = true;
    ASSERT_TRUE(WaitForFrames(frames.size() - 400));
    EXPECT_EQ(control.state.Get(), RIDE_DECODING);
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    EXPECT_EQ(control.state.Get(), RIDE_FINISHING);
    control.StopRide();
    EXPECT_EQ(control.state.Get(), RIDE_STOPPED);
    EXPECT_EQ(record.frames.size(), frames.size());

    // The set-up lines, then the fragment's identifiers at its first frame, then the end.
    const std::vector<std::wstring> lines = LogTextsSince(mark);
    const std::size_t sending = LineOf(lines, L"RideControl: Нет адресов для передачи координаты");
    const std::size_t way = LineOf(lines, L"RideControl: Поездка " + aprinfo.GetDirWayString(), sending);
    const std::size_t source = LineOf(lines, L"RideControl: Источник данных: ", way);
    const std::size_t ids = LineOf(lines, L"ID участка поездки: ", source);
    const std::size_t end = LineOf(lines, L"RideControl: Завершение расшифровки", ids);
    EXPECT_LT(end, lines.size()) << sending << " " << way << " " << source << " " << ids;
}

TEST_F(LiveRideThreadTest, FramesWithoutATimeStampTakeTheFragmentStartTime)
{
    struct VCase
    {
        const char* name;
        // The stamp of every frame; 0 for none.
        std::uint32_t stamp;
    };
    for (const VCase c : {VCase{"stamped", 1702000000}, VCase{"without a stamp", 0}})
    {
        SCOPED_TRACE(c.name);
        record.frames.clear();
        record.calls.clear();
        const std::vector<VInmFrame> frames = WithField<std::uint32_t>(
            Frames(500), VInmFrame::RIDE_TIME_OFFSET, [&](std::size_t) { return c.stamp; });
        VMeasuringComputer computer({Held(frames)});
        VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
        const std::time_t before = std::time(nullptr);
        ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
        const std::time_t after = std::time(nullptr);
        ASSERT_TRUE(WaitForFrames(frames.size() - 400));
        control.StopRide();
        ASSERT_EQ(record.frames.size(), frames.size());
        const std::uint32_t time = record.frames.front().frameTime;
        if (c.stamp != 0)
        {
            EXPECT_EQ(time, c.stamp);
        }
        else
        {
            EXPECT_GE(std::time_t(time), before);
            EXPECT_LE(std::time_t(time), after);
        }
        for (const VLiveParameter& frame : record.frames)
            ASSERT_EQ(frame.frameTime, time);
        // The registration identifier of a ride without one is the base-36 text of that time
        // (1702000000 s is "s5brls").
        const std::vector<std::wstring> calls = record.Calls();
        const auto ids = std::find_if(calls.begin(), calls.end(), [](const std::wstring& call) { return call.starts_with(L"RewriteIds "); });
        ASSERT_NE(ids, calls.end());
        const std::wstring registration = ids->substr(11, ids->find(L'/') - 11);
        EXPECT_EQ(registration, c.stamp != 0 ? L"s5brls" : UnsignedToBase36(time));
    }
}

TEST_F(LiveRideThreadTest, AFileRideEndsAtTheEndOfItsFileWithoutPackets)
{
    const std::vector<VInmFrame> frames = Frames(1000);
    const std::filesystem::path file = folder / "ride.inm";
    std::ofstream(file, std::ios::binary) << FrameBytes(frames);
    VUdpListener listener;
    settings.receivers = {listener.GetAddress(), L"", L"", L"", L"", L""};
    settings.receiverPort = listener.GetPort();
    std::shared_ptr<VLiveRideDescr> ride = Ride({FixtureFragment(aprinfo)});
    ride->dataSource = VLiveReceiverASIO::SOURCE_FAST_REPLAY;
    ride->inmFile.file = VFileName(file.wstring());
    ASSERT_TRUE(ReadInmInfo(ride->inmFile));
    VLiveRideControl control(folder.wstring(), Thread(1), settings);
    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(ride));
    // No stop asked: the file's end ends the ride.
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(30)));
    EXPECT_EQ(control.state.Get(), RIDE_FINISHING);
    EXPECT_FALSE(control.rideTimer.IsRunning());
    control.StopRide();
    EXPECT_EQ(record.frames.size(), frames.size());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"RideControl: Приемник сообщил о конце файла"));
    EXPECT_FALSE(listener.Receive(std::chrono::milliseconds(200)));
}

TEST_F(LiveRideFragmentTest, APauseHoldsTheFramesAndAStopDuringItEndsTheRide)
{
    Start({FixtureFragment(aprinfo)});
    const auto pause = [&] {
        control->pauseToggle.Set();
        EXPECT_TRUE(WaitUntil([&] { return control->state.Get() == RIDE_PAUSED; }, std::chrono::seconds(5)));
        const std::size_t held = record.FrameCount();
        SleepMs(200);
        EXPECT_EQ(record.FrameCount(), held);
        return held;
    };
    const std::size_t first = pause();
    control->pauseToggle.Set();
    ASSERT_TRUE(WaitForFrames(first + 200));
    EXPECT_EQ(control->state.Get(), RIDE_DECODING);
    pause();
    control->RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control->decodingFinished.Get(); }, std::chrono::seconds(20)));
    EXPECT_EQ(control->state.Get(), RIDE_FINISHING);
    control->StopRide();
    lines = LogTextsSince(mark);
    const std::size_t paused = LineOf(lines, L"RideControl: Пауза");
    const std::size_t resumed = LineOf(lines, L"RideControl: Продолжение поездки", paused);
    const std::size_t pausedAgain = LineOf(lines, L"RideControl: Пауза", resumed);
    EXPECT_LT(pausedAgain, lines.size());
    // The stop ends the second pause without resuming.
    EXPECT_EQ(LineOf(lines, L"RideControl: Продолжение поездки", pausedAgain), lines.size());
    EXPECT_TRUE(Logged(L"RideControl: Завершение расшифровки"));
}

TEST_F(LiveRideThreadTest, TheSideWayFlagIsLoggedWhereItStartsAndEnds)
{
    // The receiver marks the frames as it receives them. The measuring computer sends three
    // parts over three connections, each closed when the test lets it; the flag is set for the
    // second part only, once the first was received whole.
    const std::vector<VInmFrame> frames = Frames(1250);
    std::array<std::atomic<bool>, 2> release{};
    std::vector<VMeasuringScript> scripts;
    for (std::size_t part = 0; part < 3; ++part)
    {
        VMeasuringScript script = Held(std::vector<VInmFrame>(frames.begin() + std::ptrdiff_t(part * 2000),
                                                              frames.begin() + std::ptrdiff_t(std::min<std::size_t>(frames.size(), (part + 1) * 2000))));
        if (part < 2)
        {
            script.end = VMeasuringScript::CLOSE;
            script.endWhen = [&release, part] { return release[part].load(); };
        }
        scripts.push_back(script);
    }
    VMeasuringComputer computer(scripts);
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    const std::size_t mark = LogMark();
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    // The collector holds 50 m (200 frames) back: 1800 processed, 2000 received.
    ASSERT_TRUE(WaitForFrames(1800));
    SetSidewayFlag(1);
    release[0] = true;
    ASSERT_TRUE(WaitForFrames(3800));
    SetSidewayFlag(0);
    release[1] = true;
    ASSERT_TRUE(WaitForFrames(frames.size() - 400));
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    ASSERT_EQ(record.frames.size(), frames.size());
    // The parts' frames as marked, give or take the few the collector's hold-back may leave.
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < record.frames.size(); ++i)
        if (record.frames[i].onCrossover)
            marked.push_back(i);
    ASSERT_FALSE(marked.empty());
    EXPECT_NEAR(double(marked.front()), 2000, 10);
    EXPECT_NEAR(double(marked.back()), 3999, 10);
    EXPECT_EQ(marked.back() - marked.front() + 1, marked.size());

    const std::vector<std::wstring> lines = LogTextsSince(mark);
    const std::size_t start = LineOf(lines, L"RideControl: Начало бокового пути в точке ");
    const std::size_t end = LineOf(lines, L"RideControl: Конец бокового пути в точке ", start);
    EXPECT_LT(end, lines.size());
    EXPECT_EQ(LineOf(lines, L"RideControl: Начало бокового пути", start + 1), lines.size());
}

TEST_F(LiveRideThreadTest, OnlyACameraCoordinateFallBeyond45000RestartsTheRegistration)
{
    struct VCase
    {
        std::uint32_t fall;
        bool restarts;
    };
    for (const VCase c : {VCase{45000, false}, VCase{45001, true}})
    {
        SCOPED_TRACE(c.fall);
        record.frames.clear();
        record.calls.clear();
        // Rising by one a frame, falling once at frame 1000; frames of version 9, which carry it.
        const std::vector<VInmFrame> frames = WithField<std::uint32_t>(
            WithField<std::uint16_t>(Frames(1000), VInmFrame::VERSION_OFFSET, [](std::size_t) { return 9; }),
            InmOffsetAs<std::uint32_t>("raSysCoord"),
            [&](std::size_t i) { return std::uint32_t(100000 + i - (i >= 1000 ? c.fall + 1 : 0)); });
        VMeasuringComputer computer({Held(frames)});
        VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
        const std::size_t mark = LogMark();
        ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
        ASSERT_TRUE(WaitForFrames(frames.size() - 400));
        control.StopRide();
        ASSERT_EQ(record.frames.size(), frames.size());
        EXPECT_EQ(record.frames[999].raCoord - record.frames[1000].raCoord, c.fall);
        const std::vector<std::wstring> calls = record.Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), L"BuildChain 1"), c.restarts ? 1 : 0);
        EXPECT_EQ(LogContains(LogTextsSince(mark), L"RideControl: Перезапуск регистрации по сбросу системной координаты"),
                  c.restarts);
    }
}

namespace
{

// Rides over a route of two fragments, the first from km 10 m 1 to km 12 m 500 with its
// route-change mark 1000 m before its end, the second on to km 15 m 500.
class LiveRideChangeTest : public LiveRideThreadTest
{
protected:
    std::vector<VLiveRouteFragment> Route()
    {
        VLiveRouteFragment first = FixtureFragment(aprinfo, VWayCoord(10, 1), VWayCoord(12, 500));
        first.aprinfo->SetExitPoint(aprinfo.GetAbsCoord(VWayCoord(12, 500)) - 1000);
        return {first, FixtureFragment(aprinfo, VWayCoord(12, 500), VWayCoord(15, 500))};
    }
    // The frames of the way with a km-post button pressed at the one at km 12 m 100.
    std::vector<VInmFrame> WithKmPost()
    {
        const std::size_t post = std::size_t(
            (aprinfo.GetAbsCoord(VWayCoord(12, 100)) - aprinfo.GetAbsCoord(VWayCoord(10, 1))) * 4);
        // 0x40: the km-post button's bit of the frame's low mark byte.
        return WithField<std::uint8_t>(Frames(3500), VInmFrame::MARK_LOW_OFFSET,
                                       [&](std::size_t i) { return std::uint8_t(i == post ? 0x40 : 0); });
    }
    // Runs the ride over the route until every frame was sent and taken, then stops it.
    void RideOver(const std::vector<VInmFrame>& frames)
    {
        VMeasuringComputer computer({Held(frames)});
        control = std::make_unique<VLiveRideControl>(folder.wstring(), Thread(computer.GetPort()), settings);
        mark = LogMark();
        ASSERT_TRUE(control->StartRide(Ride(Route())));
        ASSERT_TRUE(WaitUntil([&] { return computer.ScriptDone(0); }, std::chrono::seconds(30)));
        // Every frame but those the collector holds back for its last 50 m reached the binder;
        // after a change they wait there for the next fragment's start point until the stop.
        const double length = frames.size() * 0.25;
        EXPECT_TRUE(WaitUntil([&] { return control->path.Get() >= length - 60; }, std::chrono::seconds(30)))
            << control->path.Get();
        exitPendingAtEnd = control->exitPending.Get();
        control->StopRide();
        lines = LogTextsSince(mark);
        for (const VLiveMessageData& message : control->TakeMessages())
            messages.push_back(message.text);
        const std::vector<std::wstring> calls = record.Calls();
        changes = std::count(calls.begin(), calls.end(), L"BuildChain 1");
    }

    std::unique_ptr<VLiveRideControl> control;
    std::size_t mark = 0;
    std::vector<std::wstring> lines;
    std::vector<std::wstring> messages;
    bool exitPendingAtEnd = false;
    std::ptrdiff_t changes = 0;
};

} // namespace

TEST_F(LiveRideChangeTest, TheWarningAt1000MetresWaitsForTheChosenButton)
{
    struct VCase
    {
        const char* name;
        std::int32_t button;
        bool immediate;
        bool changes;
    };
    const std::vector<VCase> cases = {
        {"the km-post button changes", 0, false, true},
        {"button 5 is none", 5, false, false},
        {"an immediate change needs no button", 5, true, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        record.frames.clear();
        record.calls.clear();
        messages.clear();
        settings.chrouteButton = c.button;
        settings.immediateChroute = c.immediate;
        const std::vector<VInmFrame> frames = WithKmPost();
        RideOver(frames);
        // Nothing lost, whatever the route did.
        EXPECT_EQ(record.frames.size(), frames.size());
        EXPECT_NE(std::find(messages.begin(), messages.end(), L"RideControl: 1000 м до смены направления"),
                  messages.end());
        EXPECT_EQ(changes, c.changes ? 1 : 0);
        EXPECT_EQ(LogContains(lines, L"RideControl: Выполняется смена направления-пути"), c.changes);
        // Without a change the exit stays pending.
        EXPECT_EQ(LogContains(lines, L"Съезд на точку: 12 км 500 м"), c.changes);
        EXPECT_EQ(exitPendingAtEnd, !c.changes);
        if (c.immediate)
        {
            // The change at the warning's frame: the first fragment's frames end before km 11 m 501.
            const VLiveParameter* last = nullptr;
            for (const VLiveParameter& frame : record.frames)
                if (frame.routeSection == 0)
                    last = &frame;
            ASSERT_NE(last, nullptr);
            EXPECT_LE(last->coord, aprinfo.GetAbsCoord(VWayCoord(12, 500)) - 999);
        }
    }
}

TEST_F(LiveRideFragmentTest, AnOptionChangedDuringARideHoldsFromTheNextFragment)
{
    VOption& instruction = process.GetOption(L"INSTRUCTION");
    const std::wstring was = instruction.GetValue();
    instruction.SetValue(L"УТН-436/р");
    Start({FixtureFragment(aprinfo)});
    {
        const std::lock_guard lock(ProcessOptionSetsMutex());
        instruction.SetValue(L"ГН-617");
    }
    const std::size_t changedAt = record.FrameCount();
    EXPECT_TRUE(WaitForFrames(changedAt + 400));
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    Finish();
    instruction.SetValue(was);
    EXPECT_EQ(record.chainInstructions, (std::vector<std::wstring>{L"УТН-436/р", L"ГН-617"}));
    // The frames of the first fragment, after the change too, saw the old value.
    ASSERT_EQ(record.frameInstructions.size(), 2u);
    EXPECT_EQ(record.frameInstructions[0], (std::pair<std::size_t, std::wstring>(0, L"УТН-436/р")));
    EXPECT_GE(record.frameInstructions[1].first, changedAt + 400);
    EXPECT_EQ(record.frameInstructions[1].second, L"ГН-617");
    EXPECT_TRUE(Logged(L"RideControl: Настройки, измененные во время поездки, действуют с участка 2: INSTRUCTION"));
}

TEST_F(LiveRideFragmentTest, AJsonRideAnnouncesEachFragmentWithItsIdentifier)
{
    VUdpListener listener("127.255.255.255");
    Start(ControlledRide(L"json", listener), Frames(5300));
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    Finish();
    const std::vector<std::string> texts = Distinct(listener.ReceiveSeveral(6, std::chrono::seconds(10)));
    ASSERT_EQ(texts.size(), 2u);
    const std::vector<std::wstring> fragmentIds = FragmentIds();
    ASSERT_EQ(fragmentIds.size(), 2u);
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto members = ReadJsonMembers(texts[i]);
        EXPECT_EQ(Member(members, L"common/code"), i == 0 ? L"1" : L"2");
        EXPECT_EQ(Member(members, L"common/lumora/fragid"), fragmentIds[i]);
        EXPECT_EQ(Member(members, L"common/lumora/upnom"), L"90001");
        EXPECT_EQ(Member(members, L"common/lumora/putnom"), L"1");
        EXPECT_NE(Member(members, L"common/lumora/t6f"), L"<none>");
        // The kilometre of the fragment's first frame.
        const auto start = std::find_if(record.frames.begin(), record.frames.end(),
                                        [&](const VLiveParameter& frame) { return frame.routeSection == std::int32_t(i); });
        ASSERT_NE(start, record.frames.end());
        EXPECT_EQ(Member(members, L"common/lumora/beg_km"), i == 0 ? L"10" : std::to_wstring(start->wayCoord.km));
    }
}

TEST_F(LiveRideFragmentTest, AnXmlRideSendsTheRegistrationAtTheStartAndAtEachChange)
{
    VUdpListener listener("127.255.255.255");
    Start(ControlledRide(L"xml", listener), Frames(5300));
    const std::vector<std::string> first = Distinct(listener.ReceiveSeveral(3, std::chrono::seconds(10)));
    control->actNow.Set();
    ASSERT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    Finish();
    const std::vector<std::string> second = Distinct(listener.ReceiveSeveral(3, std::chrono::seconds(10)));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    for (const std::string& text : {first[0], second[0]})
    {
        EXPECT_EQ(ReadXmlValue(text, "count(/registrationInfo/*)"), L"1");
        EXPECT_FALSE(ReadXmlValue(text, "string(/registrationInfo/t6f)").empty()) << text;
    }
}

TEST_F(LiveRideFragmentTest, RestrictingOverstepsGetTheirNoticesAndASaveRequestWritesTheCollectedOnes)
{
    // A geometry overstep at frame 500 (its notice at once) and a joint-gap one at frame 600
    // (collected until a reason to write).
    const double x = aprinfo.GetAbsCoord(VWayCoord(10, 126));
    record.oversteps[500] =
        VKmTestOverstep(1, 3, x).Way(VWayCoord(10, 126)).Value(12).Length(10).Restrict(VSpeeds(60, 60)).Share();
    record.oversteps[600] =
        VKmTestOverstep(21, 3, x + 25).Way(VWayCoord(10, 151)).Value(12).Length(10).Restrict(VSpeeds(60, 60)).Share();
    const std::filesystem::path notices = folder / "Уведомления";
    const auto files = [&] {
        std::vector<std::string> names;
        if (std::filesystem::exists(notices))
            for (const auto& entry : std::filesystem::directory_iterator(notices))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    Start({FixtureFragment(aprinfo)});
    ASSERT_TRUE(WaitForFrames(700));
    ASSERT_TRUE(WaitUntil([&] { return files().size() == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(files()[0].starts_with("fragment0 #1 10 км 126 м")) << files()[0];
    control->RequestSaveNotices();
    EXPECT_TRUE(WaitUntil([&] { return files().size() > 1; }, std::chrono::seconds(10)));
    EXPECT_FALSE(control->saveNotices.Get());
    Finish();
}

namespace
{

template <class T>
T At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

} // namespace

TEST_F(LiveRideFragmentTest, ACoordinateClientPollingDuringTheRideFollowsTheFrames)
{
    // The DPP counter at 20 pulses a metre.
    const std::vector<VInmFrame> frames = WithField<std::uint32_t>(
        Frames(5300), VInmFrame::DPP_OFFSET, [](std::size_t i) { return std::uint32_t(1000 + 5 * i); });
    Start(Ride({FixtureFragment(aprinfo)}), frames);
    VCoordClient client(server.GetPort());
    // (DPP, coordinate) of the "now" answers.
    std::vector<std::pair<std::uint32_t, double>> now;
    for (int i = 0; i < 10; ++i)
    {
        const auto answer = client.Ask(CoordRequestI(0), 313);
        ASSERT_TRUE(answer);
        now.emplace_back(At<std::uint32_t>(*answer, 8), At<double>(*answer, 13));
        SleepMs(20);
    }
    // While the ride is paused the pair holds still: an answer computed for a DPP ahead lies on
    // the line through the server's reference pair.
    control->pauseToggle.Set();
    ASSERT_TRUE(WaitUntil([&] { return control->state.Get() == RIDE_PAUSED; }, std::chrono::seconds(5)));
    const VDppPointPair pair = server.referencePair.Get();
    ASSERT_NE(pair.dpp1, pair.dpp2);
    for (const std::uint32_t ahead : {0u, 500u, 5000u})
    {
        const std::uint32_t dpp = now.back().first + ahead;
        const auto asked = client.Ask(CoordRequestI(dpp), 313);
        ASSERT_TRUE(asked);
        EXPECT_EQ(At<std::uint32_t>(*asked, 8), dpp);
        const double line = pair.abs1 + (dpp - pair.dpp1) * (pair.abs2 - pair.abs1) / (pair.dpp2 - pair.dpp1);
        EXPECT_NEAR(At<double>(*asked, 13), line, 1e-3) << dpp;
    }
    control->StopRide();
    // Each "now" answer is that of a frame of the ride, and they run on with the ride.
    for (std::size_t i = 0; i < now.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto frame = std::find_if(record.frames.begin(), record.frames.end(), [&](const VLiveParameter& f) {
            return f.dpp == now[i].first && f.coord == now[i].second;
        });
        EXPECT_NE(frame, record.frames.end());
        if (i > 0)
        {
            EXPECT_GE(now[i].second, now[i - 1].second);
        }
    }
    EXPECT_GT(now.back().second, now.front().second);
}

TEST_F(LiveRideThreadTest, GpsPointsReachTheMapInBatchesOfTen)
{
    std::vector<VInmFrame> frames = WithField<float>(Frames(1000), VInmFrame::GYRO_LATITUDE_OFFSET,
                                                     [](std::size_t i) { return 0.9f + float(i) * 1e-5f; });
    frames = WithField<float>(frames, VInmFrame::GYRO_LONGITUDE_OFFSET, [](std::size_t i) { return i < 2000 ? 0.5f : 0.0f; });
    VMeasuringComputer computer({Held(frames, 2000)});
    VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
    ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
    ASSERT_TRUE(WaitForFrames(400));
    control.pauseToggle.Set();
    ASSERT_TRUE(WaitUntil([&] { return control.state.Get() == RIDE_PAUSED; }, std::chrono::seconds(5)));
    // While the ride is paused: the whole metres of the frames so far in the order they came.
    // The map holds those of the batches merged, the ride thread the last batch, never ten.
    std::vector<int> metres;
    for (const VLiveParameter& frame : record.frames)
        if (metres.empty() || metres.back() != int(frame.coord))
            metres.push_back(int(frame.coord));
    std::size_t merged = 0;
    while (merged < metres.size() && control.GetGpsPoint(metres[merged]).hasLatitude)
        ++merged;
    EXPECT_GE(merged, 10u);
    EXPECT_LT(metres.size() - merged, 10u);
    for (std::size_t i = merged; i < metres.size(); ++i)
        EXPECT_FALSE(control.GetGpsPoint(metres[i]).hasLatitude) << i;
    control.RequestStop();
    ASSERT_TRUE(WaitUntil([&] { return control.decodingFinished.Get(); }, std::chrono::seconds(20)));
    control.StopRide();
    ASSERT_EQ(record.frames.size(), frames.size());
    // At the end the rest is merged too; frames without a longitude add nothing.
    const VGpsPoint first = control.GetGpsPoint(record.frames.front().coord);
    EXPECT_TRUE(first.hasLatitude && first.hasLongitude && first.hasAltitude);
    // The last frame of a metre is the one kept.
    const auto last = std::find_if(record.frames.rbegin(), record.frames.rend(), [&](const VLiveParameter& frame) {
        return int(frame.coord) == int(record.frames.front().coord);
    });
    EXPECT_FLOAT_EQ(float(first.latitude), last->latitude.GetValue());
    EXPECT_FLOAT_EQ(float(first.longitude), 0.5f);
    EXPECT_TRUE(control.GetGpsPoint(record.frames[1990].coord).hasLatitude);
    EXPECT_FALSE(control.GetGpsPoint(record.frames.back().coord).hasLatitude);
}

TEST_F(LiveRideFragmentTest, ANewFragmentTakesItsOptionCopiesUnderTheReloadLock)
{
    Start({FixtureFragment(aprinfo)});
    {
        // A reload in progress: the restart waits for it before it builds the next chain.
        const std::lock_guard lock(ProcessOptionSetsMutex());
        control->actNow.Set();
        EXPECT_FALSE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::milliseconds(300)));
    }
    EXPECT_TRUE(WaitUntil([&] { return CallCount(L"BuildChain 1") == 1; }, std::chrono::seconds(10)));
    Finish();
}

TEST_F(LiveRideThreadTest, TheRideReportsItsMarksAndTheSwitchMarksOnlyWhenAsked)
{
    // A left switch point (0x01) at frame 400 and a km post (0x40) at frame 800 of the low mark byte.
    const std::vector<VInmFrame> frames = WithField<std::uint8_t>(Frames(1000), VInmFrame::MARK_LOW_OFFSET, [](std::size_t i) {
        return std::uint8_t(i == 400 ? 0x01 : i == 800 ? 0x40 : 0);
    });
    for (const bool indicate : {true, false})
    {
        SCOPED_TRACE(indicate);
        record.frames.clear();
        settings.indicateOptSwitches = indicate;
        VMeasuringComputer computer({Held(frames)});
        VLiveRideControl control(folder.wstring(), Thread(computer.GetPort()), settings);
        ASSERT_TRUE(control.StartRide(Ride({FixtureFragment(aprinfo)})));
        ASSERT_TRUE(WaitForFrames(frames.size() - 400));
        control.StopRide();
        std::vector<std::wstring> marks;
        std::size_t directions = 0;
        for (const VLiveMessageData& message : control.TakeMessages())
        {
            if (message.kind == VLiveMessageData::KIND_OPERATOR_MARK)
                marks.push_back(message.text);
            directions += message.kind == VLiveMessageData::KIND_APRINFO_EVENT && message.text.starts_with(L"Направление: ");
        }
        const std::vector<std::wstring> expected =
            indicate ? std::vector<std::wstring>{L"Стрелка левая (остряк)", L"Км. столб"} : std::vector<std::wstring>{L"Км. столб"};
        EXPECT_EQ(marks, expected);
        EXPECT_EQ(directions, 1u);
    }
}
