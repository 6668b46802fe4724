/*
 * Turns a recorded INM file into ride input. ReadInmInfo finds the decodable range and refuses
 * implausible contents, filling the file information that VInmReplay later works from. Open checks
 * that range and seeks to its start, so it has to succeed before Run. Run then moves block after
 * block from the file through DecodeInmFrame into the sample queue, on the calling thread. It
 * shares three flags with the ride thread: stop and pause are polled between blocks and while the
 * queue is too full, and endOfFile reports that no more samples will come.
 */
#include "live/receiver/inmreplay.h"

#include "baselib/log/log.h"
#include "calclib/frames/inmfields.h"
#include "calclib/inm/inmfileinfo.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

const std::wstring PREFIX = L"FileReceiver: ";

// The longest pause after a block of a simulated ride, ms.
constexpr std::uint64_t LONGEST_PAUSE = 60000;
// The newest frame format the decoder knows.
constexpr std::uint32_t NEWEST_VERSION = 9;
// The car sends a frame every few centimetres; a longer mean step between the decodable ends
// comes from bytes that only look like coordinates.
constexpr double LONGEST_FRAME_STEP = 10.0;
// A ride time may lead the file's last change by the clocks' difference at most.
constexpr std::int64_t CLOCK_SLACK = 24 * 3600;

// Why the information does not describe an INM file; empty when it does.
std::wstring InmRefusal(const VLiveInmFileInfo& info)
{
    // The top bit of the 16-bit version word is left out of the comparison: 0x8009 counts as 9 and
    // passes, 0x000A counts as 10 and is refused.
    const std::uint32_t version = std::uint32_t(info.version) & 0x7FFF;
    if (version > NEWEST_VERSION)
        return L"версия кадров " + std::to_wstring(version) + L" не известна (известны 0-9)";
    // Written as a negated range so that a NaN step is refused too. A file with a single decodable
    // frame has step 0 and ends here as well.
    if (!(info.frameStep > 0 && info.frameStep <= LONGEST_FRAME_STEP))
    {
        std::wostringstream text;
        text << L"шаг координаты " << info.frameStep << L" м вне пределов от 0 до " << LONGEST_FRAME_STEP << L" м";
        return text.str();
    }
    // A negative change time skips this check.
    if (info.lastWriteTime >= 0 && info.time.ToTimeT() > info.lastWriteTime + CLOCK_SLACK)
        return L"дата поездки " + info.time.ToWStringRu(2) + L" позже изменения файла";
    return {};
}

} // namespace

bool ReadInmInfo(VLiveInmFileInfo& info, std::wstring& error)
{
    VInmFileInfo reader;
    // This failure and the one for missing coordinates are only returned in error; a refusal
    // further down is also logged.
    if (!reader.Open(info.file) || !reader.FindBounds())
    {
        error = L"Файл " + info.file.GetPath() + L" не удаётся прочитать";
        return false;
    }
    const VInmBoundFrame& first = reader.GetFirst();
    const VInmBoundFrame& last = reader.GetLast();
    if (first.index == VInmBoundFrame::NONE || last.index == VInmBoundFrame::NONE)
    {
        error = L"В файле " + info.file.GetPath() + L" нет ни одного кадра с координатой";
        return false;
    }
    const VFileStamp& stamp = reader.GetFileStamp();
    // Work goes on in a copy, so that every failure below leaves info as the caller passed it. The
    // copy also carries over what is not read here, such as the file name and extendedFormat.
    VLiveInmFileInfo read = info;
    read.creationTime = stamp.creationTime;
    read.lastWriteTime = stamp.lastWriteTime;
    read.size = stamp.size;
    read.time = VTime(std::int64_t(reader.GetRideTime()));
    read.version = std::int32_t(reader.GetVersion());
    read.firstFrame = first.index;
    read.lastFrame = last.index;
    read.firstCoord = first.coordinate;
    read.lastCoord = last.coordinate;
    read.replayStart = first.coordinate;
    read.replayEnd = last.coordinate;
    // Frame 10 at 500 m and frame 1010 at 530 m give 30 / 1000 = 0.03 m. The absolute value lets a
    // recording with falling coordinates pass the step check.
    read.frameStep = last.index != first.index
                         ? std::fabs(last.coordinate - first.coordinate) / double(last.index - first.index)
                         : 0;
    // Stays signed, unlike the frame step: falling coordinates give a negative value. Without a
    // growing dpp there is nothing to divide by and it is 0.
    read.metresPerPulse = last.dpp > first.dpp ? (last.coordinate - first.coordinate) / double(last.dpp - first.dpp) : 0;

    // Logged before the refusal check, so that the log shows the values of a refused file too.
    std::wostringstream line;
    line << read.file.GetName() << L": " << (read.extendedFormat != 0 ? L"INMX; " : L"INM; ") << L"вер. "
         << read.version << L", " << reader.GetFrameCount() << L" кадров, " << L"расшифровка с #" << read.firstFrame
         << L" (" << read.firstCoord << L" м) " << L"до #" << read.lastFrame << L" (" << read.lastCoord << L" м)";
    VLog::Instance().Write(VLogRecord(line.str(), LOG_LEVEL_INFO));
    const std::wstring refusal = InmRefusal(read);
    if (!refusal.empty())
    {
        error = INM_NOT_RECOGNISED + (L": " + refusal);
        VLogStream(LOG_LEVEL_ERROR) << info.file.GetName() << L": " << error;
        return false;
    }
    info = read;
    return true;
}

bool ReadInmInfo(VLiveInmFileInfo& info)
{
    std::wstring error;
    return ReadInmInfo(info, error);
}

// The frames must lie one after the other in memory. For example, a path of 1.5 m at a mean of 72
// km/h is 20 m/s, so 1500 / 20 = 75 ms. A single frame has no path and gives 0.
std::uint64_t SimulatedRidePause(const std::uint8_t* frames, std::size_t count)
{
    if (count == 0)
        return 0;
    const std::uint8_t* last = frames + (count - 1) * MEASUREMENT_FRAME_SIZE;
    const double step = ReadInmField<double>(last, InmOffsetAs<double>("wayPassed")) -
                        ReadInmField<double>(frames, InmOffsetAs<double>("wayPassed"));
    double speed = 0;
    for (std::size_t i = 0; i < count; ++i)
        speed += ReadInmField<float>(frames + i * MEASUREMENT_FRAME_SIZE, InmOffsetAs<float>("speed"));
    speed = speed / double(count) / 3.6;
    // A reverse recording runs its path backwards: the time is that of its length.
    double duration = std::fabs(step) * 1000;
    if (std::fabs(speed) > 1)
        duration /= std::fabs(speed);
    const bool number = std::isfinite(duration);
    // The limit is applied before the conversion, because converting a NaN or an out-of-range
    // double to an integer is undefined.
    const std::uint64_t pause = number && duration < double(LONGEST_PAUSE) ? std::uint64_t(duration) : LONGEST_PAUSE;
    VLogStream(LOG_LEVEL_DEBUG) << L"Имитация поездки: step: " << step << L"; avgSpeed: " << speed
                                << L"; sleepTimer: " << pause;
    if (!number || duration > double(LONGEST_PAUSE))
        VLogStream(LOG_LEVEL_WARN) << L"Имитация поездки: коррекция таймера ожидания " << duration << L" -> "
                                   << LONGEST_PAUSE;
    return pause;
}

// file and settings are kept as references, so both must outlive the replay.
VInmReplay::VInmReplay(const VLiveInmFileInfo& file, std::int32_t source, const VLiveReceiverSettings& settings)
    : file(file), source(source), settings(settings)
{
}

bool VInmReplay::Open()
{
    // Run computes its frame count as last - first + 1 in unsigned arithmetic; a reversed range
    // would wrap to a huge count.
    if (file.firstFrame == VLiveInmFileInfo::UNKNOWN_FRAME || file.lastFrame == VLiveInmFileInfo::UNKNOWN_FRAME ||
        file.lastFrame < file.firstFrame)
    {
        VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"в файле " << file.file.GetPath() << L" нет кадров с координатой";
        return false;
    }
    input.open(file.file.GetFsPath(), std::ios::binary);
    if (!input.is_open())
    {
        VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"файл " << file.file.GetPath() << L" не открывается";
        return false;
    }
    input.seekg(std::streamoff(file.firstFrame * MEASUREMENT_FRAME_SIZE));
    return true;
}

bool VInmReplay::CheckPause(VReplayFlags& flags)
{
    // 0 means the pause flag was seen, 1 the stop flag; with any other result the replay simply
    // goes on.
    const int seen = flags.pause.TestEither(flags.stop);
    if (seen == 1)
        return false;
    if (seen == 0)
    {
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"пауза";
        // The toggle is cleared before waiting, otherwise the wait would end at once on the
        // request that started the pause.
        flags.pause.Reset();
        if (flags.pause.WaitEither(flags.stop) == 1)
            return false;
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"продолжение поездки";
        // Clears the toggle that ended the pause, so that the next check does not take it for a
        // new one.
        flags.pause.Reset();
    }
    return true;
}

void VInmReplay::Run(VLiveSampleQueue& queue, VFrameDecodeSettings decode, VReplayFlags flags,
                     const std::function<std::wstring()>& folder)
{
    const std::size_t blockFrames = source == VLiveReceiverASIO::SOURCE_SIMULATED_RIDE ? 64 : 1024;
    block.assign(blockFrames * MEASUREMENT_FRAME_SIZE, 0);
    // The level is capped at 1: a replay writes at most the text dump, never the raw one.
    VFrameDump dump(std::min(settings.dumpLevel, 1), settings.dumpBacklog, PREFIX);
    VLiveImportedParameter sample;
    // Both ends belong to the range: frames 100 to 2147 are 2048 frames, two full blocks of a fast
    // replay.
    std::uint64_t left = file.lastFrame - file.firstFrame + 1;
    std::uint64_t frame = file.firstFrame;
    for (;;)
    {
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(blockFrames, left));
        input.read(reinterpret_cast<char*>(block.data()), std::streamsize(wanted * MEASUREMENT_FRAME_SIZE));
        // Rounds down to whole frames, so a partial frame at the end of the file is not decoded.
        const std::size_t n = std::size_t(input.gcount()) / MEASUREMENT_FRAME_SIZE;
        // Checked between reading and queueing: during a pause the block waits in the buffer, and
        // on a stop it is dropped without setting endOfFile.
        if (!CheckPause(flags))
            break;
        const std::uint64_t pause =
            source == VLiveReceiverASIO::SOURCE_SIMULATED_RIDE ? SimulatedRidePause(block.data(), n) : 0;
        const std::uint8_t sideway = GetSidewayFlag();
        queue.Append([&](VLiveSampleQueue::VSamples& samples) {
            for (std::size_t i = 0; i < n; ++i)
            {
                decode.receiveTime = settings.clock();
                DecodeInmFrame(std::span<const std::uint8_t, MEASUREMENT_FRAME_SIZE>(
                                   block.data() + i * MEASUREMENT_FRAME_SIZE, MEASUREMENT_FRAME_SIZE),
                               sample, decode);
                // The network client takes a nonzero versionFlag for a hardware link; replayed
                // samples carry 0 whatever was recorded.
                sample.versionFlag = 0;
                sample.onCrossover = sideway;
                // Frames without a start time get the file's last change instead.
                if (sample.startTime == 0)
                    sample.startTime = std::uint32_t(file.lastWriteTime);
                samples.push_back(sample);
            }
        });
        // The folder is asked for at each block, since it may become known only while the replay
        // runs.
        if (dump.IsActive())
            dump.Add(block.data(), n, folder());
        left -= n;
        frame += n;
        // frame has already moved past what was read, so the message names the first unreadable
        // one: from 100, after blocks of 1024 and 10 frames, that is 1134.
        if (n < wanted)
        {
            VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"файл " << file.file.GetPath() << L" прочитан не полностью: "
                                        << L"кадр " << frame << L" не читается";
            flags.endOfFile.Set();
            break;
        }
        // endOfFile can be set while the queue still holds samples, so the reader has to empty the
        // queue before it ends the ride.
        if (left == 0)
        {
            VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"конец файла";
            flags.endOfFile.Set();
            break;
        }
        bool stopped = false;
        // Flags are polled here too, so that a stop gets through even when nobody takes samples.
        // With a hold of 1024 a fast replay may add its 1024 frames on top, reaching 2048.
        while (!stopped && queue.Size() > settings.replayHold)
        {
            stopped = !CheckPause(flags);
            SleepMs(1);
        }
        if (stopped)
            break;
        // Slept only after the block is queued; a fast replay passes 0. A stop that cuts the pause
        // short is acted on at the CheckPause after the next read.
        settings.pause(pause, flags.stop);
    }
    VLogStream(LOG_LEVEL_INFO) << PREFIX << L"завершение работы";
}
