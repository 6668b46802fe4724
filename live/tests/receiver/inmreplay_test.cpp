#include "live/receiver/inmreplay.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "live/tests/fixtures/measuringcomputer.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>

namespace {

using namespace std::chrono_literals;

constexpr auto DEADLINE = 20s;

// Sets the ride time of a record (both halves).
void PutRideTime(VInmFrame& record, std::uint32_t time)
{
    record.Put<std::uint16_t>(VInmFrame::TIME_LOW_OFFSET, std::uint16_t(time & 0xFFFF));
    record.Put<std::uint16_t>(VInmFrame::TIME_HIGH_OFFSET, std::uint16_t(time >> 16));
}

// A block of frames whose path runs from start by step a frame at one speed.
std::string PathBlock(std::size_t count, double start, double step, float speed)
{
    VInmTestFile file;
    file.AddRun(count, 1000, 0.25, 9, [&](std::size_t i, VInmFrame& record) {
        record.Put<double>(VInmFrame::DISTANCE_OFFSET, start + step * double(i));
        record.Put<float>(VInmFrame::SPEED_OFFSET, speed);
    });
    return file.GetBytes();
}

class InmInfoTest : public VTestFolder
{
protected:
    VLiveInmFileInfo InfoOf(const std::filesystem::path& path)
    {
        VLiveInmFileInfo info;
        info.file = VFileName(FromFsPath(path));
        return info;
    }

    VDebugLogCapture log;
};

TEST_F(InmInfoTest, TheDecodableRangeAndItsSummary)
{
    VInmTestFile file;
    file.AddRun(2, 0, 0);
    file.AddRun(6, 1000, 2.5, 9, [](std::size_t i, VInmFrame& record) {
        record.Put<std::uint32_t>(VInmFrame::DPP_OFFSET, std::uint32_t(100 + 10 * i));
        PutRideTime(record, 1702000000);
    });
    file.AddRun(2, 2e7, 0);
    const std::filesystem::path path = file.Write(folder / "ten.inm");

    VLiveInmFileInfo info = InfoOf(path);
    std::wstring error;
    ASSERT_TRUE(ReadInmInfo(info, error)) << WStringToUtf8(error);
    EXPECT_EQ(info.firstFrame, 2u);
    EXPECT_EQ(info.lastFrame, 7u);
    EXPECT_EQ(info.firstCoord, 1000.0);
    EXPECT_EQ(info.lastCoord, 1012.5);
    EXPECT_EQ(info.replayStart, 1000.0);
    EXPECT_EQ(info.replayEnd, 1012.5);
    // (1012.5 - 1000) / 5 frames and (1012.5 - 1000) / (150 - 100) pulses.
    EXPECT_EQ(info.frameStep, 2.5);
    EXPECT_EQ(info.metresPerPulse, 0.25);
    EXPECT_EQ(info.version, 9);
    EXPECT_EQ(info.size, 5120);
    EXPECT_EQ(info.time.ToTimeT(), 1702000000);
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"ten.inm: INM; вер. 9, 10 кадров, расшифровка с #2 (1000 м) до #7 (1012.5 м)"));
}

// A ride time the measuring computer never set gives way to the file's last-write time; the whole
// version word is kept, the hardware flag with it.
TEST_F(InmInfoTest, AnUnsetRideTimeIsTheFilesTime)
{
    VInmTestFile file;
    file.AddRun(3, 500, 1, 0x8009);
    const std::filesystem::path path = file.Write(folder / "old.inm");
    VLiveInmFileInfo info = InfoOf(path);
    info.extendedFormat = 1;
    ASSERT_TRUE(ReadInmInfo(info));
    const auto written = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(path));
    EXPECT_EQ(info.time.ToTimeT(), std::chrono::system_clock::to_time_t(
                                       std::chrono::time_point_cast<std::chrono::system_clock::duration>(written)));
    EXPECT_EQ(info.version, 0x8009);
    // DPP 0 at both ends: no pulse length.
    EXPECT_EQ(info.metresPerPulse, 0.0);
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"old.inm: INMX; вер. 32777, 3 кадров, расшифровка с #0 (500 м) до #2 (502 м)"));
}

// One frame gives no step of the car: the summary counts the frame, and the file is refused.
TEST_F(InmInfoTest, AFileOf1000BytesHoldsOneFrameAndNoStep)
{
    VInmTestFile file;
    file.Add(InmRecord(750.5));
    file.AddTail(std::string(488, '\x01'));
    VLiveInmFileInfo info = InfoOf(file.Write(folder / "short.inm"));
    std::wstring error;
    EXPECT_FALSE(ReadInmInfo(info, error));
    EXPECT_EQ(error, L"Файл не опознан как INM: шаг координаты 0 м вне пределов от 0 до 10 м");
    EXPECT_EQ(info.firstFrame, VLiveInmFileInfo::UNKNOWN_FRAME);
    EXPECT_EQ(info.frameStep, 0.0);
    EXPECT_TRUE(log.Has(LOG_LEVEL_INFO, L"short.inm: INM; вер. 7, 1 кадров, расшифровка с #0 (750.5 м) до #0 (750.5 м)"));
}

// Bytes that only look like frames here and there are no recording: the version, the mean step
// between the decodable ends or the ride time gives them away, and the information stays as it
// was. A frame version with the hardware flag is a known version.
TEST_F(InmInfoTest, BytesThatAreNoRecordingAreNotRecognisedWithTheReason)
{
    // 300 kB of bytes from a fixed seed: some records fall into the decodable span by chance.
    std::mt19937 random(169);
    std::string noise(300 * 1024, '\0');
    for (char& byte : noise)
        byte = char(random() & 0xFF);
    VInmTestFile farApart;
    farApart.AddRun(2, 1000, 0, 9);
    farApart.AddRun(1, 0, 0);
    farApart.AddRun(1, 1100, 0, 9);
    VInmTestFile future;
    future.AddRun(4, 1000, 0.25, 9, [](std::size_t, VInmFrame& record) { PutRideTime(record, 4000000000u); });
    VInmTestFile known;
    known.AddRun(4, 1000, 0.25, 0x8009);
    const struct
    {
        const char* name;
        std::string bytes;
        std::wstring reason;
    } cases[] = {
        {"noise", noise, L""},
        {"version 10", VInmTestFile().AddRun(4, 1000, 0.25, 10).GetBytes(),
         L"версия кадров 10 не известна (известны 0-9)"},
        // 100 m between frames 0 and 3.
        {"far apart", farApart.GetBytes(), L"шаг координаты 33.3333 м вне пределов от 0 до 10 м"},
        {"standing", VInmTestFile().AddRun(4, 1000, 0, 9).GetBytes(),
         L"шаг координаты 0 м вне пределов от 0 до 10 м"},
        // The date as the dialog shows it, in local time.
        {"ride time in 2096", future.GetBytes(),
         L"дата поездки " + VTime(std::int64_t(4000000000)).ToWStringRu(2) + L" позже изменения файла"},
        {"hardware flag", known.GetBytes(), L"-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder / "bytes.inm";
        std::ofstream(path, std::ios::binary) << c.bytes;
        VLiveInmFileInfo info = InfoOf(path);
        info.version = 3;
        std::wstring error;
        const bool read = ReadInmInfo(info, error);
        if (c.reason == L"-")
        {
            EXPECT_TRUE(read) << WStringToUtf8(error);
            EXPECT_EQ(info.version, 0x8009);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.starts_with(L"Файл не опознан как INM: ")) << WStringToUtf8(error);
        if (!c.reason.empty())
            EXPECT_EQ(error, L"Файл не опознан как INM: " + c.reason);
        EXPECT_EQ(info.version, 3);
        EXPECT_EQ(info.firstFrame, VLiveInmFileInfo::UNKNOWN_FRAME);
    }
}

// A recording cut inside a frame, as a car's power cut leaves it: the whole frames are read, the
// piece of the last one is not.
TEST_F(InmInfoTest, AFileCutInsideAFrameIsReadUpToItsLastWholeFrame)
{
    VInmTestFile file;
    file.AddRun(40, 1000, 0.25, 9);
    std::string bytes = file.GetBytes();
    // Frame 40 began with coordinate 1010, and its bytes after the 200th are lost.
    bytes += VInmTestFile().AddRun(1, 1010, 0.25, 9).GetBytes().substr(0, 200);
    const std::filesystem::path path = folder / "cut.inm";
    std::ofstream(path, std::ios::binary) << bytes;
    VLiveInmFileInfo info = InfoOf(path);
    std::wstring error;
    ASSERT_TRUE(ReadInmInfo(info, error)) << WStringToUtf8(error);
    EXPECT_EQ(info.lastFrame, 39u);
    EXPECT_EQ(info.lastCoord, 1009.75);
    EXPECT_EQ(info.frameStep, 0.25);
    EXPECT_EQ(info.size, 40 * 512 + 200);
}

// A missing file and a file without a decodable frame are refused with the reason, and the
// information stays as it was.
TEST_F(InmInfoTest, AFileThatCannotBeReplayedIsRefusedAndLeavesTheInformation)
{
    VInmTestFile empty;
    empty.AddRun(4, 0, 0);
    empty.Add(InmFilledRecord(0xFF));
    const struct
    {
        std::filesystem::path path;
        std::wstring error;
    } cases[] = {
        {folder / "missing.inm", L"Файл " + FromFsPath(folder / "missing.inm") + L" не удаётся прочитать"},
        {empty.Write(folder / "empty.inm"),
         L"В файле " + FromFsPath(folder / "empty.inm") + L" нет ни одного кадра с координатой"},
    };
    for (const auto& c : cases)
    {
        VLiveInmFileInfo info = InfoOf(c.path);
        info.firstFrame = 4;
        info.lastCoord = 12;
        info.version = 3;
        std::wstring error;
        EXPECT_FALSE(ReadInmInfo(info, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(info.firstFrame, 4u);
        EXPECT_EQ(info.lastCoord, 12.0);
        EXPECT_EQ(info.version, 3);
    }
}

// The pause of a simulated ride after a block of 64 frames: the time of the path at the mean speed.
TEST(SimulatedRidePauseTest, ThePathAtTheMeanSpeed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* name;
        double start;
        double step;
        float speed;
        std::uint64_t pause;
        bool corrected;
    } cases[] = {
        // 15.75 m at 10 m/s.
        {"36 km/h", 100, 0.25, 36, 1575, false},
        // 0.56 m/s is timed at 1 m/s: 15.75 s.
        {"2 km/h", 100, 0.25, 2, 15750, false},
        // A reverse recording: the same 15.75 m backwards.
        {"backwards", 115.75, -0.25, -36, 1575, false},
        // 4032 m at 10 m/s is 403.2 s: one minute at most.
        {"long block", 100, 64, 36, 60000, true},
        {"no path", nan, 0.25, 36, 60000, true},
        {"no speed", 100, 0.25, float(nan), 15750, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VDebugLogCapture log;
        const std::string block = PathBlock(64, c.start, c.step, c.speed);
        EXPECT_EQ(SimulatedRidePause(reinterpret_cast<const std::uint8_t*>(block.data()), 64), c.pause);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), c.corrected ? 1u : 0u);
    }
}

class InmReplayTest : public InmInfoTest
{
protected:
    void SetUp() override
    {
        InmInfoTest::SetUp();
        settings.pause = [this](std::uint64_t milliseconds, const VGuardedFlag&) {
            std::lock_guard lock(mutex);
            pauses.push_back(milliseconds);
            if (onPause)
                onPause();
        };
        settings.clock = [] { return std::uint32_t(1700000000); };
    }

    bool Start(const VInmTestFile& file, std::int32_t source)
    {
        ride.dataSource = source;
        ride.inmFile = InfoOf(file.Write(folder / "ride.inm"));
        if (!ReadInmInfo(ride.inmFile))
            return false;
        return receiver.StartReceiving(ride, settings);
    }

    std::vector<std::uint64_t> Pauses()
    {
        std::lock_guard lock(mutex);
        return pauses;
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

    std::mutex mutex;
    std::vector<std::uint64_t> pauses;
    std::function<void()> onPause;
    VLiveReceiverSettings settings;
    VLiveRideDescr ride;
    VLiveReceiverASIO receiver;
};

// Fast replay of a range of 100 decodable frames: one block, in file order, then the end of the
// file; the frames' hardware flag is cleared, an unset ride time is the file's, the side-way flag
// is the process's.
TEST_F(InmReplayTest, AFastReplayQueuesTheRangeAndEndsTheFile)
{
    VInmTestFile file;
    file.AddRun(3, 0, 0);
    file.AddRun(100, 2000, 0.5, 0x8009);
    file.AddRun(2, 0, 0);
    SetSidewayFlag(1);
    ASSERT_TRUE(Start(file, VLiveReceiverASIO::SOURCE_FAST_REPLAY));
    ASSERT_TRUE(WaitUntil([&] { return receiver.endOfFile.Get(); }, DEADLINE));
    SetSidewayFlag(0);
    const std::deque<VLiveImportedParameter> samples = TakeAll();
    ASSERT_EQ(samples.size(), 100u);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        EXPECT_EQ(samples[i].absCoord, 2000 + 0.5 * double(i)) << i;
        EXPECT_EQ(samples[i].versionFlag, 0) << i;
        EXPECT_EQ(samples[i].onCrossover, 1) << i;
        EXPECT_EQ(samples[i].startTime, std::uint32_t(ride.inmFile.lastWriteTime)) << i;
        EXPECT_EQ(samples[i].receiveTime, 1700000000u) << i;
    }
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"FileReceiver: конец файла"));
    EXPECT_TRUE(Pauses().empty());
    ASSERT_TRUE(WaitUntil([&] { return log.Has(LOG_LEVEL_INFO, L"FileReceiver: завершение работы"); }, DEADLINE));
}

// A simulated ride pauses after each block of 64 frames but the last for the time the car took.
TEST_F(InmReplayTest, ASimulatedRidePausesAfterEachBlock)
{
    VInmTestFile file;
    file.AddRun(160, 5000, 0.25, 9, [](std::size_t i, VInmFrame& record) {
        record.Put<double>(VInmFrame::DISTANCE_OFFSET, 100 + 0.25 * double(i));
        record.Put<float>(VInmFrame::SPEED_OFFSET, 36);
    });
    ASSERT_TRUE(Start(file, VLiveReceiverASIO::SOURCE_SIMULATED_RIDE));
    ASSERT_TRUE(WaitUntil([&] { return receiver.endOfFile.Get(); }, DEADLINE));
    EXPECT_EQ(TakeAll().size(), 160u);
    EXPECT_EQ(Pauses(), (std::vector<std::uint64_t>{1575, 1575}));
}

// The pause toggle set once holds the replay before its next block; set again, the ride goes on;
// a stop while paused ends it there.
TEST_F(InmReplayTest, ThePauseToggleHoldsAndReleasesTheReplay)
{
    VInmTestFile file;
    file.AddRun(192, 5000, 0.25);
    for (bool goOn : {true, false})
    {
        SCOPED_TRACE(goOn);
        VDebugLogCapture run;
        bool asked = false;
        onPause = [&] {
            if (!asked)
                receiver.pauseToggle.Set();
            asked = true;
        };
        ASSERT_TRUE(Start(file, VLiveReceiverASIO::SOURCE_SIMULATED_RIDE));
        ASSERT_TRUE(WaitUntil([&] { return run.Has(LOG_LEVEL_DEBUG, L"FileReceiver: пауза"); }, DEADLINE));
        EXPECT_EQ(receiver.GetQueue().Size(), 64u);
        if (goOn)
        {
            receiver.pauseToggle.Set();
            ASSERT_TRUE(WaitUntil([&] { return receiver.endOfFile.Get(); }, DEADLINE));
            EXPECT_TRUE(run.Has(LOG_LEVEL_DEBUG, L"FileReceiver: продолжение поездки"));
            EXPECT_EQ(receiver.GetQueue().Size(), 192u);
        }
        else
        {
            receiver.StopReceiving();
            EXPECT_EQ(receiver.GetQueue().Size(), 64u);
            EXPECT_FALSE(run.Contains(L"FileReceiver: конец файла"));
        }
        receiver.StopReceiving();
        receiver.GetQueue().Clear();
    }
}

// More than the hold queued keeps the replay from reading on; once the queue drains it goes on,
// and every frame comes once, in order.
TEST_F(InmReplayTest, AFullQueueHoldsTheReading)
{
    VInmTestFile file;
    file.AddRun(3000, 1, 1);
    ASSERT_TRUE(Start(file, VLiveReceiverASIO::SOURCE_FAST_REPLAY));
    // The first block leaves 1024 queued, not more than the hold: the second is read too.
    ASSERT_TRUE(WaitForQueue(2048));
    EXPECT_FALSE(receiver.endOfFile.Get());
    EXPECT_EQ(receiver.GetQueue().Size(), 2048u);
    std::deque<VLiveImportedParameter> samples;
    receiver.GetQueue().Take(samples, 1500);
    ASSERT_TRUE(WaitUntil([&] { return receiver.endOfFile.Get(); }, DEADLINE));
    receiver.GetQueue().Take(samples);
    ASSERT_EQ(samples.size(), 3000u);
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i].absCoord, 1 + double(i)) << i;
}

// A file cut short after its information was read: the frames read are queued, the short read
// ends the replay with a log line, and no stale bytes become frames.
TEST_F(InmReplayTest, AShortReadEndsTheReplay)
{
    VInmTestFile file;
    file.AddRun(200, 1, 1);
    ride.dataSource = VLiveReceiverASIO::SOURCE_FAST_REPLAY;
    const std::filesystem::path path = file.Write(folder / "cut.inm");
    ride.inmFile = InfoOf(path);
    ASSERT_TRUE(ReadInmInfo(ride.inmFile));
    std::filesystem::resize_file(path, 150 * 512 + 100);
    ASSERT_TRUE(receiver.StartReceiving(ride, settings));
    ASSERT_TRUE(WaitUntil([&] { return receiver.endOfFile.Get(); }, DEADLINE));
    const std::deque<VLiveImportedParameter> samples = TakeAll();
    ASSERT_EQ(samples.size(), 150u);
    EXPECT_EQ(samples.back().absCoord, 150.0);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"FileReceiver: файл " + FromFsPath(path) +
                                             L" прочитан не полностью: кадр 150 не читается"));
    EXPECT_FALSE(log.Contains(L"FileReceiver: конец файла"));
}

// A file without a known decodable range, or gone, does not start.
TEST_F(InmReplayTest, AReplayWithoutARangeOrFileDoesNotStart)
{
    ride.dataSource = VLiveReceiverASIO::SOURCE_FAST_REPLAY;
    ride.inmFile = InfoOf(folder / "gone.inm");
    EXPECT_FALSE(receiver.StartReceiving(ride, settings));
    ride.inmFile.firstFrame = 0;
    ride.inmFile.lastFrame = 9;
    EXPECT_FALSE(receiver.StartReceiving(ride, settings));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 2u);
}

// The pause of a simulated ride ends at a stop request: the stop does not wait out the minute.
TEST_F(InmReplayTest, AStopEndsASimulatedPause)
{
    VInmTestFile file;
    file.AddRun(128, 5000, 0.25, 9, [](std::size_t i, VInmFrame& record) {
        record.Put<double>(VInmFrame::DISTANCE_OFFSET, 4000 * double(i));
        record.Put<float>(VInmFrame::SPEED_OFFSET, 36);
    });
    settings.pause = nullptr;
    ASSERT_TRUE(Start(file, VLiveReceiverASIO::SOURCE_SIMULATED_RIDE));
    ASSERT_TRUE(WaitUntil([&] { return log.Contains(L"Имитация поездки: коррекция таймера ожидания 25200000.00 -> 60000"); },
                          DEADLINE));
    // The pause is a minute: a stop that waited it out would take that long, however busy the
    // machine is, and one that ends it returns long before.
    const auto start = std::chrono::steady_clock::now();
    receiver.StopReceiving();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50s);
    EXPECT_EQ(receiver.GetQueue().Size(), 64u);
}

} // namespace
