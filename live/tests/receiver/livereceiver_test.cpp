#include "live/receiver/livereceiver.h"

#include "calclib/inm/inmrecorddump.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "calclib/tests/fixtures/testpeer.h"
#include "live/receiver/inmreplay.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "baselib/text/strlib.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace {

using namespace std::chrono_literals;

// Long enough for any wait of these cases on a loaded machine.
constexpr auto DEADLINE = 20s;

// Frames at 1000 m, 1000.25 m, ... of one version.
std::vector<VInmFrame> CountedFrames(std::size_t count, std::uint16_t version = 7)
{
    std::vector<VInmFrame> frames;
    for (std::size_t i = 0; i < count; ++i)
        frames.push_back(InmRecord(1000 + 0.25 * double(i), version));
    return frames;
}

class LiveReceiverTest : public VTestFolder
{
protected:
    static VLiveReceiverSettings Settings(unsigned short port)
    {
        VLiveReceiverSettings settings;
        settings.host = L"127.0.0.1";
        settings.port = port;
        settings.reconnectFirst = 20ms;
        settings.reconnectLast = 80ms;
        return settings;
    }

    bool Start(const VLiveReceiverSettings& settings)
    {
        return receiver.StartReceiving(VLiveRideDescr(), settings);
    }

    bool WaitForQueue(std::size_t size)
    {
        return WaitUntil([&] { return receiver.GetQueue().Size() >= size; }, DEADLINE);
    }

    std::deque<VLiveImportedParameter> TakeAll()
    {
        std::deque<VLiveImportedParameter> samples;
        receiver.GetQueue().Take(samples);
        return samples;
    }

    static std::vector<double> Coordinates(const std::deque<VLiveImportedParameter>& samples)
    {
        std::vector<double> coordinates;
        for (const VLiveImportedParameter& sample : samples)
            coordinates.push_back(sample.absCoord);
        return coordinates;
    }
    static std::vector<double> Coordinates(const std::vector<VInmFrame>& frames)
    {
        std::vector<double> coordinates;
        for (const VInmFrame& frame : frames)
            coordinates.push_back(frame.Get<double>(VInmFrame::COORDINATE_OFFSET));
        return coordinates;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    VDebugLogCapture log;
    VLiveReceiverASIO receiver;
};

// However the stream is cut into writes, every frame of the trip arrives whole, in order, with the
// values the measuring computer wrote.
TEST_F(LiveReceiverTest, FramesOfATripArriveWholeHoweverTheStreamIsCut)
{
    const std::vector<VInmFrame> frames = SyntheticTripFrames(FromFsPath(folder), 2500, 5, 60);
    ASSERT_EQ(frames.size(), 60u);
    const std::string bytes = FrameBytes(frames);
    const struct
    {
        const char* name;
        std::vector<std::size_t> writes;
    } cases[] = {
        {"one write", {}},
        {"a frame a write", {512}},
        {"three frames a write", {1536}},
        {"random pieces", RandomWrites(bytes.size(), 700, 11)},
        {"single bytes and a frame less one", {1, 1, 511, 3, 509}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VMeasuringComputer computer({{bytes, c.writes, 0, VMeasuringScript::HOLD}});
        ASSERT_TRUE(Start(Settings(computer.GetPort())));
        ASSERT_TRUE(WaitForQueue(frames.size()));
        const std::deque<VLiveImportedParameter> samples = TakeAll();
        receiver.StopReceiving();
        ASSERT_EQ(samples.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            EXPECT_EQ(samples[i].absCoord, frames[i].Get<double>(VInmFrame::COORDINATE_OFFSET)) << i;
            EXPECT_EQ(samples[i].path, frames[i].Get<double>(VInmFrame::DISTANCE_OFFSET)) << i;
            EXPECT_EQ(samples[i].width.GetValue(), frames[i].Get<float>(VInmFrame::WIDTH_OFFSET)) << i;
            EXPECT_EQ(samples[i].level.GetValue(), frames[i].Get<float>(VInmFrame::LEVEL_OFFSET)) << i;
            EXPECT_EQ(samples[i].filled, 1) << i;
        }
        // Frame 0 of the trip is at its start, 100000 m, and the path of frame 40 is 40 steps.
        EXPECT_EQ(samples[0].absCoord, 100000.0);
        EXPECT_EQ(samples[40].path, 10.0);
    }
}

// Doubled, swapped and left-out frames and frames no collector would take are queued exactly as
// they came: judging them is the ride's work.
TEST_F(LiveReceiverTest, DamagedAndMalformedFramesAreQueuedAsSent)
{
    std::vector<VInmFrame> frames = DamageStream(CountedFrames(20), {{3, 7}, {10}, {15, 16}});
    // 20 frames, two doubled, two left out: 20.
    ASSERT_EQ(frames.size(), 20u);
    VInmFrame noNumbers = InmFilledRecord(0xFF);
    frames.push_back(noNumbers);
    frames.push_back(InmRecord(0, 7));
    for (std::uint16_t version = 0; version <= 12; ++version)
        frames.push_back(InmRecord(2000 + version, version));
    VMeasuringComputer computer({{FrameBytes(frames), RandomWrites(frames.size() * 512, 300, 3), 0,
                                  VMeasuringScript::HOLD}});
    ASSERT_TRUE(Start(Settings(computer.GetPort())));
    ASSERT_TRUE(WaitForQueue(frames.size()));
    const std::deque<VLiveImportedParameter> samples = TakeAll();
    ASSERT_EQ(samples.size(), 35u);
    // Frames 0 to 19 sent as 0, 1, 2, 3, 3, 4, 5, 6, 7, 7, 8, 9, 11, 10, 12, 13, 14, 17, 18, 19.
    const std::vector<double> expected = {1000,    1000.25, 1000.5, 1000.75, 1000.75, 1001,    1001.25,
                                          1001.5,  1001.75, 1001.75, 1002,   1002.25, 1002.75, 1002.5,
                                          1003,    1003.25, 1003.5,  1004.25, 1004.5, 1004.75};
    std::vector<double> got = Coordinates(samples);
    // The all-0xFF frame's coordinate is NaN, which compares unequal to itself.
    EXPECT_TRUE(std::isnan(got[20]));
    EXPECT_EQ(got[21], 0.0);
    for (std::uint16_t version = 0; version <= 12; ++version)
        EXPECT_EQ(got[22 + version], 2000.0 + version);
    got.resize(20);
    EXPECT_EQ(got, expected);
}

// 1000 bytes and a close: the whole frame is queued, the 488 bytes after it are dropped, the end
// is logged, and the receiver connects again at once.
TEST_F(LiveReceiverTest, AStreamThatEndsInsideAFrameKeepsTheWholeFramesAndReconnects)
{
    const std::vector<VInmFrame> first = CountedFrames(2);
    const std::string bytes = FrameBytes(first).substr(0, 1000);
    const std::vector<VInmFrame> second = {InmRecord(3000)};
    VMeasuringComputer computer({{bytes, {}, 0, VMeasuringScript::CLOSE},
                                 {FrameBytes(second), {}, 0, VMeasuringScript::HOLD}});
    ASSERT_TRUE(Start(Settings(computer.GetPort())));
    ASSERT_TRUE(computer.WaitForConnections(2, DEADLINE));
    ASSERT_TRUE(WaitForQueue(2));
    EXPECT_EQ(Coordinates(TakeAll()), (std::vector<double>{1000, 3000}));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"NetworkReceiver: соединение прекращено"));
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"NetworkReceiver: соединение установлено"));
}

// A connection reset in the middle of a frame loses that part only; the next connection's frames
// follow the whole ones.
TEST_F(LiveReceiverTest, AResetInsideAFrameDropsThePart)
{
    const std::string bytes = FrameBytes(CountedFrames(3)).substr(0, 2 * 512 + 200);
    // The reset follows once the receiver has the whole frames: data still unread when a reset
    // arrives is lost by TCP itself.
    VMeasuringComputer computer({{bytes, {700, 700}, 0, VMeasuringScript::RESET,
                                  [this] { return receiver.GetQueue().Size() >= 2; }},
                                 {FrameBytes({InmRecord(3000), InmRecord(3000.25)}), {}, 0, VMeasuringScript::HOLD}});
    ASSERT_TRUE(Start(Settings(computer.GetPort())));
    ASSERT_TRUE(WaitForQueue(4));
    EXPECT_EQ(Coordinates(TakeAll()), (std::vector<double>{1000, 1000.25, 3000, 3000.25}));
    // The reset is an error of its own, logged with the system's words.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
}

// Each lost connection that gave frames is marked after its last whole frame, so that the ride
// can end what it holds before it takes the next connection's frames; a connection that gave
// none marks nothing, and a stream taken past the mark with Take passes over it.
TEST_F(LiveReceiverTest, ALostConnectionIsMarkedAfterItsLastWholeFrame)
{
    const std::string three = FrameBytes(CountedFrames(3));
    const std::string two = FrameBytes({InmRecord(3000), InmRecord(3000.25)});
    const std::vector<double> before{1000, 1000.25, 1000.5};
    const std::vector<double> after{3000, 3000.25};
    const auto held = [this](std::size_t size) {
        return [this, size] { return receiver.GetQueue().Size() >= size; };
    };
    const struct
    {
        const char* name;
        std::vector<VMeasuringScript> scripts;
        std::vector<std::vector<double>> stretches;
    } cases[] = {
        {"closed", {{three, {}, 0, VMeasuringScript::CLOSE}, {two, {}, 0, VMeasuringScript::HOLD}}, {before, after}},
        {"reset", {{three, {}, 0, VMeasuringScript::RESET, held(3)}, {two, {}, 0, VMeasuringScript::HOLD}},
         {before, after}},
        {"closed inside a frame",
         {{three.substr(0, 2 * 512 + 100), {}, 0, VMeasuringScript::CLOSE}, {two, {}, 0, VMeasuringScript::HOLD}},
         {{1000, 1000.25}, after}},
        {"a connection without frames between",
         {{three, {}, 0, VMeasuringScript::CLOSE}, {"", {}, 0, VMeasuringScript::CLOSE},
          {two, {}, 0, VMeasuringScript::HOLD}},
         {before, after}},
        {"two losses",
         {{three, {}, 0, VMeasuringScript::CLOSE}, {two, {}, 0, VMeasuringScript::CLOSE},
          {FrameBytes({InmRecord(5000)}), {}, 0, VMeasuringScript::HOLD}},
         {before, after, {5000}}},
        {"nothing lost", {{three, {}, 0, VMeasuringScript::HOLD}}, {before}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::size_t total = 0;
        for (const std::vector<double>& stretch : c.stretches)
            total += stretch.size();
        VMeasuringComputer computer(c.scripts);
        ASSERT_TRUE(Start(Settings(computer.GetPort())));
        ASSERT_TRUE(computer.WaitForConnections(c.scripts.size(), DEADLINE));
        ASSERT_TRUE(WaitForQueue(total));
        // The last connection holds: every mark is made by now.
        std::vector<std::vector<double>> stretches(1);
        while (receiver.GetQueue().Transfer([&](const VLiveImportedParameter& sample) {
            stretches.back().push_back(sample.absCoord);
            return true;
        }))
            stretches.emplace_back();
        EXPECT_EQ(stretches, c.stretches);
        receiver.StopReceiving();
    }
}

// A loss marked inside a stream that is taken with Take, or cleared, is gone with its frames.
TEST(LiveSampleQueueTest, TakeAndClearPassOverTheLosses)
{
    const auto append = [](VLiveSampleQueue& queue, std::initializer_list<double> coordinates) {
        queue.Append([&](VLiveSampleQueue::VSamples& samples) {
            for (const double coordinate : coordinates)
            {
                VLiveImportedParameter sample;
                sample.absCoord = coordinate;
                samples.push_back(sample);
            }
        });
    };
    const auto transfer = [](VLiveSampleQueue& queue, std::vector<double>& taken) {
        return queue.Transfer([&](const VLiveImportedParameter& sample) {
            taken.push_back(sample.absCoord);
            return true;
        });
    };
    for (const bool clear : {false, true})
    {
        SCOPED_TRACE(clear);
        VLiveSampleQueue queue;
        append(queue, {1, 2});
        queue.MarkLoss();
        // A second loss with no frame between marks nothing.
        queue.MarkLoss();
        append(queue, {3});
        if (clear)
            queue.Clear();
        else
        {
            std::deque<VLiveImportedParameter> samples;
            EXPECT_EQ(queue.Take(samples), 3u);
        }
        append(queue, {4});
        std::vector<double> taken;
        EXPECT_FALSE(transfer(queue, taken));
        EXPECT_EQ(taken, (std::vector<double>{4}));
    }
    // A collector that stops taking just before a loss meets it at its next transfer.
    VLiveSampleQueue queue;
    append(queue, {1, 2});
    queue.MarkLoss();
    append(queue, {3});
    std::vector<double> taken;
    EXPECT_FALSE(queue.Transfer([&](const VLiveImportedParameter& sample) {
        taken.push_back(sample.absCoord);
        return taken.size() < 2;
    }));
    EXPECT_TRUE(transfer(queue, taken));
    EXPECT_FALSE(transfer(queue, taken));
    EXPECT_EQ(taken, (std::vector<double>{1, 2, 3}));
}

// A measuring computer that is off, or a host name that does not resolve, is tried again after
// pauses that grow to the last: no busy loop, and one log line for the state, not one per attempt.
TEST_F(LiveReceiverTest, FailedConnectionsAreRetriedWithGrowingPausesAndLoggedOnce)
{
    const struct
    {
        std::wstring host;
        unsigned short port;
        std::wstring logged;
    } cases[] = {
        {L"127.0.0.1", VTestPeer::ClosedPort(), L"NetworkReceiver: нет соединения с 127.0.0.1:"},
        {L"nosuchhost.invalid", 12345, L"NetworkReceiver: адрес nosuchhost.invalid не найден"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.host));
        VLiveReceiverSettings settings = Settings(c.port);
        settings.host = c.host;
        settings.reconnectFirst = 100ms;
        settings.reconnectLast = 400ms;
        const std::uint64_t before = receiver.GetConnectAttempts();
        const std::size_t warnings = log.LinesOf(LOG_LEVEL_WARN).size();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Start(settings));
        // Attempts at 0, 100, 300 and 700 ms at the earliest, then every 400 ms.
        ASSERT_TRUE(WaitUntil([&] { return receiver.GetConnectAttempts() - before >= 5; }, DEADLINE));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        receiver.StopReceiving();
        EXPECT_GE(elapsed, 1100ms);
        // The failure of the case once, whatever else the system's resolver gave on the way (a
        // loaded resolver may time out or answer differently between attempts).
        const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_WARN);
        std::string added;
        std::size_t matching = 0;
        for (std::size_t i = warnings; i < lines.size(); ++i)
        {
            added += WStringToUtf8(lines[i]) + "\n";
            matching += lines[i].rfind(c.logged, 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(matching, 1u) << added;
        EXPECT_EQ(receiver.GetLinkState(), VLiveReceiverASIO::LINK_NONE);
    }
}

// The hardware flag of each frame sets the link state; a queue of one lets the test see each.
TEST_F(LiveReceiverTest, TheHardwareFlagSetsTheLinkState)
{
    VInmFrame hardware = InmRecord(1000, 0x8009);
    VInmFrame simulator = InmRecord(1000.25, 9);
    VMeasuringComputer computer({{FrameBytes({hardware, simulator}), {}, 0, VMeasuringScript::HOLD}});
    VLiveReceiverSettings settings = Settings(computer.GetPort());
    settings.queueLimit = 1;
    ASSERT_TRUE(Start(settings));
    ASSERT_TRUE(WaitForQueue(1));
    EXPECT_EQ(receiver.GetLinkState(), VLiveReceiverASIO::LINK_HARDWARE);
    std::deque<VLiveImportedParameter> samples = TakeAll();
    ASSERT_TRUE(WaitForQueue(1));
    EXPECT_EQ(receiver.GetLinkState(), VLiveReceiverASIO::LINK_SIMULATOR);
    receiver.GetQueue().Take(samples);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].versionFlag, 1);
    EXPECT_EQ(samples[0].frameVersion, 9);
    EXPECT_EQ(samples[1].versionFlag, 0);
}

// At its bound the queue is not read into: TCP holds the sender back, and once the queue drains
// every frame is there, once, in order.
TEST_F(LiveReceiverTest, TheQueueBoundHoldsAndNoFrameIsLost)
{
    // 10 MB: more than the loopback's socket buffers take.
    const std::size_t count = 20000;
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
    {
        VInmFrame frame;
        frame.Put<double>(VInmFrame::COORDINATE_OFFSET, 1 + double(i));
        frame.Put<std::uint16_t>(VInmFrame::VERSION_OFFSET, 9);
        bytes.append(reinterpret_cast<const char*>(frame.GetBytes()), 512);
    }
    VMeasuringComputer computer({{bytes, {65536}, 0, VMeasuringScript::HOLD}});
    VLiveReceiverSettings settings = Settings(computer.GetPort());
    settings.queueLimit = 500;
    ASSERT_TRUE(Start(settings));
    ASSERT_TRUE(WaitForQueue(500));
    // The sender is held back: not everything could be written while the queue was full.
    EXPECT_FALSE(computer.ScriptDone(0));
    // The receiver says so just after the queue reached its bound.
    EXPECT_TRUE(WaitUntil(
        [&] { return log.Has(LOG_LEVEL_WARN, L"NetworkReceiver: очередь кадров заполнена (500), приём приостановлен"); },
        DEADLINE));
    std::deque<VLiveImportedParameter> samples;
    std::size_t largest = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            largest = std::max(largest, receiver.GetQueue().Size());
            receiver.GetQueue().Take(samples, 97);
            return samples.size() == count;
        },
        DEADLINE));
    EXPECT_LE(largest, 500u);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(samples[i].absCoord, 1 + double(i)) << i;
    // The default bound, 100000 samples, in memory.
    RecordProperty("default_queue_bytes", std::to_string(100000 * sizeof(VLiveImportedParameter)));
}

// A reader that lags the sender fills the queue again with every take: the pause and its end are
// logged the first time, and the pauses after it, within the interval, as one count at the end.
TEST_F(LiveReceiverTest, AQueueThatFillsAgainAndAgainIsLoggedOnceWithTheCount)
{
    const std::size_t count = 4000;
    VMeasuringComputer computer({{FrameBytes(CountedFrames(count)), {}, 0, VMeasuringScript::HOLD}});
    VLiveReceiverSettings settings = Settings(computer.GetPort());
    settings.queueLimit = 100;
    settings.queueFullLogInterval = std::chrono::hours(1);
    ASSERT_TRUE(Start(settings));
    std::deque<VLiveImportedParameter> samples;
    std::size_t fills = 0;
    while (samples.size() + receiver.GetQueue().Size() < count)
    {
        ASSERT_TRUE(WaitUntil(
            [&] { return receiver.GetQueue().Size() == 100 || samples.size() + receiver.GetQueue().Size() == count; },
            DEADLINE));
        ++fills;
        receiver.GetQueue().Take(samples, 10);
    }
    receiver.GetQueue().Take(samples);
    receiver.StopReceiving();
    ASSERT_EQ(samples.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(samples[i].absCoord, 1000 + 0.25 * double(i)) << i;

    // The receiver's own lines: the constant check of these frames warns too.
    const auto own = [&](int level) {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : log.LinesOf(level))
            if (line.starts_with(L"NetworkReceiver: очеред") || line.starts_with(L"NetworkReceiver: приём"))
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::wstring> warnings = own(LOG_LEVEL_WARN);
    const std::wstring told =
        L"NetworkReceiver: очередь кадров заполнялась, приём приостанавливался; приостановок после прошлого сообщения: ";
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], L"NetworkReceiver: очередь кадров заполнена (100), приём приостановлен");
    ASSERT_EQ(warnings[1].rfind(told, 0), 0u) << WStringToUtf8(warnings[1]);
    EXPECT_EQ(own(LOG_LEVEL_INFO), std::vector<std::wstring>{L"NetworkReceiver: приём кадров продолжен"});
    // A pause ends once the receiver's read fits the room, which takes of 10 give now and then;
    // every pause after the first needs a take to end the one before.
    const std::size_t pausesAfter = std::stoull(warnings[1].substr(told.size()));
    EXPECT_GE(pausesAfter, 1u);
    EXPECT_LT(pausesAfter, fills);
}

// The stop returns within a bounded time while the worker connects (the listener's queue is full,
// so the connection hangs), reads from a silent peer, or waits for room in a full queue.
TEST_F(LiveReceiverTest, StopReturnsPromptlyWhateverTheWorkerWaitsFor)
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor stalled(io, boost::asio::ip::tcp::endpoint(
                                                   boost::asio::ip::address_v4::loopback(), 0));
    stalled.listen(0);
    const unsigned short stalledPort = stalled.local_endpoint().port();
    // Fills the listener's one place: a later connection waits for an accept that never comes.
    boost::asio::ip::tcp::socket filler(io);
    filler.connect(stalled.local_endpoint());

    VMeasuringComputer silent({{"", {}, 0, VMeasuringScript::HOLD}});
    VMeasuringComputer flooding({{FrameBytes(CountedFrames(200)), {}, 0, VMeasuringScript::HOLD}});
    const struct
    {
        const char* name;
        unsigned short port;
        std::size_t queueLimit;
    } cases[] = {
        {"connecting", stalledPort, 100},
        {"reading", silent.GetPort(), 100},
        {"queue full", flooding.GetPort(), 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VLiveReceiverSettings settings = Settings(c.port);
        settings.queueLimit = c.queueLimit;
        const std::uint64_t attempts = receiver.GetConnectAttempts();
        ASSERT_TRUE(Start(settings));
        ASSERT_TRUE(WaitUntil([&] { return receiver.GetConnectAttempts() > attempts; }, DEADLINE));
        if (c.queueLimit == 10)
            ASSERT_TRUE(WaitForQueue(10));
        // Each wait lasts as long as the peer keeps still (an unaccepted connect, until the system
        // gives up after about two minutes): a stop that did not end it would outlast the bound.
        const auto start = std::chrono::steady_clock::now();
        receiver.StopReceiving();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
        EXPECT_FALSE(receiver.HasThread());
        receiver.GetQueue().Clear();
    }
}

// A stop aborts what the run waits for (here a connect that is never accepted); the next run
// starts clean: nothing of the run before acts in it, so it logs no failure and takes every frame.
TEST_F(LiveReceiverTest, ARestartedReceiverLeavesTheAbortedWorkOfTheRunBeforeBehind)
{
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor stalled(io, boost::asio::ip::tcp::endpoint(
                                                   boost::asio::ip::address_v4::loopback(), 0));
    stalled.listen(0);
    boost::asio::ip::tcp::socket filler(io);
    filler.connect(stalled.local_endpoint());
    const VMeasuringScript script{FrameBytes(CountedFrames(3)), {}, 0, VMeasuringScript::HOLD};
    VMeasuringComputer computer({script, script, script});

    for (int restart = 0; restart < 3; ++restart)
    {
        SCOPED_TRACE(restart);
        const std::uint64_t attempts = receiver.GetConnectAttempts();
        ASSERT_TRUE(Start(Settings(stalled.local_endpoint().port())));
        ASSERT_TRUE(WaitUntil([&] { return receiver.GetConnectAttempts() > attempts; }, DEADLINE));
        receiver.StopReceiving();

        const std::size_t warnings = log.LinesOf(LOG_LEVEL_WARN).size();
        const std::size_t connections = computer.ConnectionCount();
        ASSERT_TRUE(Start(Settings(computer.GetPort())));
        ASSERT_TRUE(WaitForQueue(3));
        EXPECT_EQ(TakeAll().size(), 3u);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), warnings);
        EXPECT_EQ(computer.ConnectionCount(), connections + 1);
        receiver.StopReceiving();
    }
}

// A receiver destroyed while it runs stops its worker first.
TEST_F(LiveReceiverTest, DestroyingARunningReceiverStopsIt)
{
    VMeasuringComputer computer({{FrameBytes(CountedFrames(3)), {}, 0, VMeasuringScript::HOLD}});
    auto running = std::make_unique<VLiveReceiverASIO>();
    ASSERT_TRUE(running->StartReceiving(VLiveRideDescr(), Settings(computer.GetPort())));
    ASSERT_TRUE(WaitUntil([&] { return running->GetQueue().Size() == 3; }, DEADLINE));
    running.reset();
    SUCCEED() << "the destructor returned";
}

// Dumps, level 1: the frames before the folder wait, and the text dump begins with the byte order
// mark and the header of the version of the frame that found the folder.
TEST_F(LiveReceiverTest, TheTextDumpOpensOnceTheFolderIsKnown)
{
    std::vector<VInmFrame> frames = CountedFrames(5, 7);
    frames.push_back(InmRecord(1001.25, 9));
    VMeasuringComputer computer({{FrameBytes(frames), {}, 0, VMeasuringScript::HOLD}});
    VLiveReceiverSettings settings = Settings(computer.GetPort());
    settings.dumpLevel = 1;
    settings.queueLimit = 5;
    ASSERT_TRUE(Start(settings));
    ASSERT_TRUE(WaitForQueue(5));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    receiver.SetDumpFolder(FromFsPath(folder));
    TakeAll();
    ASSERT_TRUE(WaitForQueue(1));
    receiver.StopReceiving();
    const std::string text = ReadFile(folder / "inm.csv");
    const std::string header = WStringToUtf8(InmCsvHeader(9));
    ASSERT_NE(header, WStringToUtf8(InmCsvHeader(7)));
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3, header.size()), header);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_FALSE(std::filesystem::exists(folder / "inmdump.inm"));
}

// Level 2: the raw dump grows by one frame's bytes with every frame and reads back as an INM file.
TEST_F(LiveReceiverTest, TheRawDumpGrowsByAFrameAndReadsBackAsAnInmFile)
{
    const std::vector<VInmFrame> frames = CountedFrames(4, 9);
    VMeasuringComputer computer({{FrameBytes(frames), {}, 0, VMeasuringScript::HOLD}});
    VLiveReceiverSettings settings = Settings(computer.GetPort());
    settings.dumpLevel = 2;
    settings.queueLimit = 1;
    receiver.SetDumpFolder(FromFsPath(folder));
    ASSERT_TRUE(Start(settings));
    const std::filesystem::path raw = folder / "inmdump.inm";
    for (std::size_t k = 1; k <= frames.size(); ++k)
    {
        ASSERT_TRUE(WaitForQueue(1));
        EXPECT_EQ(std::filesystem::file_size(raw), 512 * k);
        TakeAll();
    }
    receiver.StopReceiving();
    EXPECT_EQ(ReadFile(raw), FrameBytes(frames));
    VLiveInmFileInfo info;
    info.Reset();
    info.file = VFileName(FromFsPath(raw));
    ASSERT_TRUE(ReadInmInfo(info));
    EXPECT_EQ(info.firstFrame, 0u);
    EXPECT_EQ(info.lastFrame, 3u);
    EXPECT_EQ(info.lastCoord, 1000.75);
}

// Level 0 writes nothing; a backlog bound leaves later frames out of the dump with one warning; a
// folder where no file can be made is logged once, not at every frame.
TEST_F(LiveReceiverTest, DumpsAreBoundedAndAFailureIsLoggedOnce)
{
    {
        VMeasuringComputer computer({{FrameBytes(CountedFrames(3)), {}, 0, VMeasuringScript::HOLD}});
        receiver.SetDumpFolder(FromFsPath(folder));
        ASSERT_TRUE(Start(Settings(computer.GetPort())));
        ASSERT_TRUE(WaitForQueue(3));
        receiver.StopReceiving();
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        TakeAll();
    }
    {
        VMeasuringComputer computer({{FrameBytes(CountedFrames(6)), {}, 0, VMeasuringScript::HOLD}});
        VLiveReceiverSettings settings = Settings(computer.GetPort());
        settings.dumpLevel = 2;
        settings.dumpBacklog = 2;
        settings.queueLimit = 5;
        receiver.SetDumpFolder(L"");
        ASSERT_TRUE(Start(settings));
        ASSERT_TRUE(WaitForQueue(5));
        receiver.SetDumpFolder(FromFsPath(folder));
        TakeAll();
        ASSERT_TRUE(WaitForQueue(1));
        receiver.StopReceiving();
        TakeAll();
        // Two waiting frames and the sixth.
        EXPECT_EQ(std::filesystem::file_size(folder / "inmdump.inm"), 3 * 512u);
        const std::string raw = ReadFile(folder / "inmdump.inm");
        EXPECT_EQ(raw, FrameBytes({InmRecord(1000), InmRecord(1000.25), InmRecord(1001.25)}));
        const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                             L"NetworkReceiver: папка дампа кадров не задана, кадры сверх 2 не попадут в дамп"),
                  1);
    }
    {
        std::ofstream(folder / "plain").put('x');
        VMeasuringComputer computer({{FrameBytes(CountedFrames(8)), {512}, 0, VMeasuringScript::HOLD}});
        VLiveReceiverSettings settings = Settings(computer.GetPort());
        settings.dumpLevel = 1;
        receiver.SetDumpFolder(FromFsPath(folder / "plain" / "sub"));
        ASSERT_TRUE(Start(settings));
        ASSERT_TRUE(WaitForQueue(8));
        receiver.StopReceiving();
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    }
}

// One stream is decoded into one sample, so that a sensor frozen at one value is flagged constant
// once the repeat limit is passed.
TEST_F(LiveReceiverTest, AFrozenSensorIsFlaggedConstant)
{
    const std::int32_t saved = VConstParamLimit::Get();
    VConstParamLimit::Set(3);
    std::vector<VInmFrame> frames = CountedFrames(8, 9);
    for (VInmFrame& frame : frames)
        frame.Put<float>(VInmFrame::WIDTH_OFFSET, 1521.5f);
    VMeasuringComputer computer({{FrameBytes(frames), {512}, 0, VMeasuringScript::HOLD}});
    ASSERT_TRUE(Start(Settings(computer.GetPort())));
    ASSERT_TRUE(WaitForQueue(8));
    const std::deque<VLiveImportedParameter> samples = TakeAll();
    VConstParamLimit::Set(saved);
    ASSERT_EQ(samples.size(), 8u);
    // The fifth frame is the fourth repetition, the first beyond the limit.
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        EXPECT_FALSE(samples[i].width.IsRawCorrupt()) << i;
        EXPECT_EQ(samples[i].width.IsCorrupt(), i >= 4) << i;
    }
    // One warning for the gauge, at the first repetition beyond the limit.
    const std::wstring gauge = L"Параметр " + GetParameterTitle(WIDTH) + L" помечен как сбойный: константа";
    const std::vector<std::wstring> warnings = log.LinesOf(LOG_LEVEL_WARN);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), gauge), 1);
}

} // namespace
