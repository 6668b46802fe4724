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

} // namespace

bool ReadInmInfo(VLiveInmFileInfo& info, std::wstring& error)
{
    VInmFileInfo reader;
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
    info.creationTime = stamp.creationTime;
    info.lastWriteTime = stamp.lastWriteTime;
    info.size = stamp.size;
    info.time = VTime(std::int64_t(reader.GetRideTime()));
    info.version = std::int32_t(reader.GetVersion());
    info.firstFrame = first.index;
    info.lastFrame = last.index;
    info.firstCoord = first.coordinate;
    info.lastCoord = last.coordinate;
    info.replayStart = first.coordinate;
    info.replayEnd = last.coordinate;
    info.frameStep = last.index != first.index
                         ? std::fabs(last.coordinate - first.coordinate) / double(last.index - first.index)
                         : 0;
    info.metresPerPulse = last.dpp > first.dpp ? (last.coordinate - first.coordinate) / double(last.dpp - first.dpp) : 0;

    std::wostringstream line;
    line << info.file.GetName() << L": " << (info.extendedFormat != 0 ? L"INMX; " : L"INM; ") << L"вер. "
         << info.version << L", " << reader.GetFrameCount() << L" кадров, " << L"расшифровка с #" << info.firstFrame
         << L" (" << info.firstCoord << L" м) " << L"до #" << info.lastFrame << L" (" << info.lastCoord << L" м)";
    VLog::Instance().Write(VLogRecord(line.str(), LOG_LEVEL_INFO));
    return true;
}

bool ReadInmInfo(VLiveInmFileInfo& info)
{
    std::wstring error;
    return ReadInmInfo(info, error);
}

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
    const std::uint64_t pause = number && duration < double(LONGEST_PAUSE) ? std::uint64_t(duration) : LONGEST_PAUSE;
    VLogStream(LOG_LEVEL_DEBUG) << L"Имитация поездки: step: " << step << L"; avgSpeed: " << speed
                                << L"; sleepTimer: " << pause;
    if (!number || duration > double(LONGEST_PAUSE))
        VLogStream(LOG_LEVEL_WARN) << L"Имитация поездки: коррекция таймера ожидания " << duration << L" -> "
                                   << LONGEST_PAUSE;
    return pause;
}

VInmReplay::VInmReplay(const VLiveInmFileInfo& file, std::int32_t source, const VLiveReceiverSettings& settings)
    : file(file), source(source), settings(settings)
{
}

bool VInmReplay::Open()
{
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
    const int seen = flags.pause.TestEither(flags.stop);
    if (seen == 1)
        return false;
    if (seen == 0)
    {
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"пауза";
        flags.pause.Reset();
        if (flags.pause.WaitEither(flags.stop) == 1)
            return false;
        VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"продолжение поездки";
        flags.pause.Reset();
    }
    return true;
}

void VInmReplay::Run(VLiveSampleQueue& queue, VFrameDecodeSettings decode, VReplayFlags flags,
                     const std::function<std::wstring()>& folder)
{
    const std::size_t blockFrames = source == VLiveReceiverASIO::SOURCE_SIMULATED_RIDE ? 64 : 1024;
    block.assign(blockFrames * MEASUREMENT_FRAME_SIZE, 0);
    VFrameDump dump(std::min(settings.dumpLevel, 1), settings.dumpBacklog, PREFIX);
    VLiveImportedParameter sample;
    std::uint64_t left = file.lastFrame - file.firstFrame + 1;
    std::uint64_t frame = file.firstFrame;
    for (;;)
    {
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(blockFrames, left));
        input.read(reinterpret_cast<char*>(block.data()), std::streamsize(wanted * MEASUREMENT_FRAME_SIZE));
        const std::size_t n = std::size_t(input.gcount()) / MEASUREMENT_FRAME_SIZE;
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
                sample.versionFlag = 0;
                sample.onCrossover = sideway;
                if (sample.startTime == 0)
                    sample.startTime = std::uint32_t(file.lastWriteTime);
                samples.push_back(sample);
            }
        });
        if (dump.IsActive())
            dump.Add(block.data(), n, folder());
        left -= n;
        frame += n;
        if (n < wanted)
        {
            VLogStream(LOG_LEVEL_ERROR) << PREFIX << L"файл " << file.file.GetPath() << L" прочитан не полностью: "
                                        << L"кадр " << frame << L" не читается";
            flags.endOfFile.Set();
            break;
        }
        if (left == 0)
        {
            VLogStream(LOG_LEVEL_DEBUG) << PREFIX << L"конец файла";
            flags.endOfFile.Set();
            break;
        }
        bool stopped = false;
        while (!stopped && queue.Size() > settings.replayHold)
        {
            stopped = !CheckPause(flags);
            SleepMs(1);
        }
        if (stopped)
            break;
        settings.pause(pause, flags.stop);
    }
    VLogStream(LOG_LEVEL_INFO) << PREFIX << L"завершение работы";
}
