/*
 * Checks the reading of INM files and their replay against a simple model: 512-byte records that
 * start with a coordinate. ReadChecked compares what ReadInmInfo reports with a plain scan of the
 * same bytes, and the replay target goes on only if that comparison passes. RunReplay then drives
 * the whole replay on one thread, with clock and pauses replaced, and matches every sample with
 * its record. The seeds are built as files, with a leading control byte for the replay target.
 */
#include "live/fuzz/inmreplayfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/tests/fixtures/inmfile.h"
#include "live/receiver/inmreplay.h"
#include "t6flib/fuzz/scratchfile.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t FRAME = 512;

double CoordinateAt(const std::string& bytes, std::size_t frame)
{
    // Copied with memcpy because the bytes of a string need not be aligned for a double. The
    // caller must make sure that the record lies inside the bytes.
    double coordinate;
    std::memcpy(&coordinate, bytes.data() + frame * FRAME, sizeof coordinate);
    return coordinate;
}

// The first and the last record whose coordinate is inside (0, 2e7), by a plain scan.
bool ScanRange(const std::string& bytes, std::uint64_t& first, std::uint64_t& last)
{
    first = last = VLiveInmFileInfo::UNKNOWN_FRAME;
    // The division drops an incomplete record at the end: 1000 bytes hold one record and a tail of
    // 488.
    for (std::size_t i = 0; i < bytes.size() / FRAME; ++i)
    {
        const double coordinate = CoordinateAt(bytes, i);
        // Both bounds are excluded, and a NaN fails both comparisons, so it counts as undecodable.
        if (coordinate > 0 && coordinate < 2e7)
        {
            if (first == VLiveInmFileInfo::UNKNOWN_FRAME)
                first = i;
            // Moves on with every decodable record, so the range may still enclose undecodable
            // ones.
            last = i;
        }
    }
    return first != VLiveInmFileInfo::UNKNOWN_FRAME;
}

// Reads the information of the file; false when refused (which the outcome checks).
bool ReadChecked(const std::wstring& path, const std::string& bytes, VLiveInmFileInfo& info, VFuzzOutcome& outcome)
{
    info.file = VFileName(path);
    std::wstring error;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    const bool decodable = ScanRange(bytes, first, last);
    if (!ReadInmInfo(info, error))
    {
        // Which refusal is right depends on the scan. A file with decodable frames may be refused
        // only with the INM_NOT_RECOGNISED prefix, and one without them only with some other,
        // non-empty reason. Either way the information must keep its unknown first frame and
        // version -1.
        const bool recognised = !error.starts_with(INM_NOT_RECOGNISED);
        outcome.reached.insert(recognised ? "refused" : "not recognised");
        if (decodable && recognised)
            outcome.failure = "a file with decodable frames refused";
        else if (!decodable && !recognised)
            outcome.failure = "a file without decodable frames judged by their values";
        else if (error.empty())
            outcome.failure = "a refusal without a reason";
        else if (info.firstFrame != VLiveInmFileInfo::UNKNOWN_FRAME || info.version != -1)
            outcome.failure = "a refusal changed the information";
        return false;
    }
    outcome.reached.insert("read");
    // The first broken rule in the chain is the one reported. The range tests are written as
    // negated conditions so that a NaN coordinate or step fails too. The version is compared
    // without its top bit: 0x8009 counts as 9 and passes.
    if (!decodable)
        outcome.failure = "a file without decodable frames taken";
    else if (info.firstFrame != first || info.lastFrame != last)
        outcome.failure = "the decodable range differs from the records'";
    else if (!(info.firstCoord > 0 && info.firstCoord < 2e7 && info.lastCoord > 0 && info.lastCoord < 2e7))
        outcome.failure = "a bound coordinate outside the decodable span";
    else if (!(info.frameStep > 0 && info.frameStep <= 10))
        outcome.failure = "a frame step that is no step of a car";
    else if ((info.version & 0x7FFF) > 9)
        outcome.failure = "a frame version the decoder does not know";
    else if (info.time.ToTimeT() > info.lastWriteTime + 24 * 3600)
        outcome.failure = "a ride time after the file was written";
    else if (info.replayStart != info.firstCoord || info.replayEnd != info.lastCoord)
        outcome.failure = "the replay span is not the decodable one";
    else if (info.size != std::int64_t(bytes.size()))
        outcome.failure = "the size is not the file's";
    // False also when the file was read but a check failed, which keeps RunReplay from going on
    // with wrong bounds.
    return outcome.failure.empty();
}

void RunInfo(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const VScratchFile file(".inm", data, size);
    VLiveInmFileInfo info;
    ReadChecked(file.GetPath(), bytes, info, outcome);
}

void RunReplay(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    if (size == 0)
        return;
    // Bit 0 of the first byte picks the simulated ride or the fast replay; the file begins at the
    // second byte, and the copy used for comparison must begin there too.
    const bool simulated = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const VScratchFile file(".inm", data + 1, size - 1);
    VLiveInmFileInfo info;
    if (!ReadChecked(file.GetPath(), bytes, info, outcome))
        return;

    VLiveReceiverSettings settings;
    // The queue is emptied only after Run has returned, on this same thread, so the hold gets the
    // largest possible value.
    settings.replayHold = std::numeric_limits<std::size_t>::max();
    // A fixed time keeps a run repeatable for the same input.
    settings.clock = [] { return std::uint32_t(1700000000); };
    std::uint64_t longest = 0;
    std::size_t pauses = 0;
    // Records the requested length and returns at once, so a simulated ride takes no real time.
    // The counters are captured by reference and are declared before the replay that uses them.
    settings.pause = [&](std::uint64_t milliseconds, const VGuardedFlag&) {
        longest = std::max(longest, milliseconds);
        ++pauses;
    };
    const std::int32_t source =
        simulated ? VLiveReceiverASIO::SOURCE_SIMULATED_RIDE : VLiveReceiverASIO::SOURCE_FAST_REPLAY;
    VInmReplay replay(info, source, settings);
    if (!replay.Open())
    {
        outcome.failure = "a file the information took does not open for the replay";
        return;
    }
    VLiveSampleQueue queue;
    VGuardedFlag stop;
    VGuardedFlag pause;
    VGuardedFlag endOfFile;
    replay.Run(queue, VFrameDecodeSettings{}, {stop, pause, endOfFile}, [] { return std::wstring(); });
    outcome.reached.insert(simulated ? "simulated" : "fast");
    if (pauses > 0)
        outcome.reached.insert("paused");
    std::deque<VLiveImportedParameter> samples;
    queue.Take(samples);
    // Both ends of the range count: frames 2 to 41 must give 40 samples, undecodable frames
    // between them included.
    if (!endOfFile.Get())
        outcome.failure = "the end of the file is not flagged";
    else if (samples.size() != info.lastFrame - info.firstFrame + 1)
        outcome.failure = "not one sample for every frame of the range";
    else if (longest > 60000)
        outcome.failure = "a pause of more than a minute";
    // Stops at the first mismatch. Sample i belongs to record firstFrame + i. A NaN never equals
    // itself, so a NaN record inside the range is matched by std::isnan on both sides.
    for (std::size_t i = 0; outcome.failure.empty() && i < samples.size(); ++i)
    {
        const double coordinate = CoordinateAt(bytes, std::size_t(info.firstFrame) + i);
        const bool same = std::isnan(coordinate) ? std::isnan(samples[i].absCoord) : samples[i].absCoord == coordinate;
        if (samples[i].filled != 1 || !same)
            outcome.failure = "a sample is not its frame";
    }
}

VFuzzSeed Seed(const std::string& name, const std::string& prefix, const VInmTestFile& file)
{
    return {name, prefix + file.GetBytes()};
}

// A ride whose path runs by the step from 100 m at the speed, between undecodable records.
VInmTestFile Ride(std::size_t count, double step, float speed)
{
    // The coordinates 0 and 2e7 lie just outside the decodable span, so for 40 records the range
    // is frames 2 to 41. The distance is separate from the coordinate: with a step of 0.25 record
    // 3 lies at 100.75.
    VInmTestFile file;
    file.AddRun(2, 0, 0);
    file.AddRun(count, 1000, 0.25, 9, [=](std::size_t i, VInmFrame& record) {
        record.Put<double>(VInmFrame::DISTANCE_OFFSET, 100 + step * double(i));
        record.Put<float>(VInmFrame::SPEED_OFFSET, speed);
    });
    file.AddRun(1, 2e7, 0);
    return file;
}

std::vector<VFuzzSeed> InfoFiles(const std::string& prefix)
{
    // The tails of 488 and 300 bytes are shorter than a record and must not count as frames. Eight
    // bytes of 0xFF read as a NaN, so that record is undecodable, while eight of 0x41 give about
    // 2261634.5, which is inside the span.
    VInmTestFile tail;
    tail.Add(InmRecord(750.5));
    tail.AddTail(std::string(488, '\x01'));
    VInmTestFile hardware;
    hardware.AddRun(5, 10, 1, 0x8009);
    VInmTestFile none;
    none.AddRun(3, 0, 0);
    none.Add(InmFilledRecord(0xFF));
    VInmTestFile ones;
    ones.Add(InmFilledRecord(0x41));
    ones.Add(InmRecord(5));
    ones.Add(InmFilledRecord(0x41));
    VInmTestFile unknown;
    unknown.AddRun(5, 10, 0.25, 13605);
    VInmTestFile cut = Ride(40, 0.25, 60);
    cut.AddTail(std::string(300, '\x7F'));
    return {Seed("ride", prefix, Ride(40, 0.25, 60)), Seed("one-frame-and-a-tail", prefix, tail),
            Seed("unknown-version", prefix, unknown), Seed("cut-in-a-frame", prefix, cut),
            Seed("hardware-flag", prefix, hardware), Seed("no-decodable-frame", prefix, none),
            Seed("one-byte-records", prefix, ones)};
}

} // namespace

VFuzzOutcome FuzzInmInfo(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(RunInfo, "INM information", data, size);
}

VFuzzOutcome FuzzInmReplay(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(RunReplay, "INM replay", data, size);
}

std::vector<VFuzzSeed> MakeInmInfoSeeds()
{
    return InfoFiles("");
}

std::vector<VFuzzSeed> MakeInmReplaySeeds()
{
    // A single zero byte selects the fast replay for all the information files; the constructor
    // with a count is needed because a "\0" literal would give an empty prefix.
    std::vector<VFuzzSeed> seeds = InfoFiles(std::string(1, '\0'));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The prefix 1 sets bit 0 for the simulated ride. The backward run goes from 100 down to 67.75
    // over 130 records and so stays positive; the others try very long steps and a speed that is
    // not a number.
    seeds.push_back(Seed("simulated-ride", std::string(1, '\1'), Ride(130, 0.25, 36)));
    seeds.push_back(Seed("simulated-backwards", std::string(1, '\1'), Ride(130, -0.25, -36)));
    seeds.push_back(Seed("simulated-long-blocks", std::string(1, '\1'), Ride(130, 4000, 36)));
    seeds.push_back(Seed("simulated-no-speed", std::string(1, '\1'), Ride(130, 0.25, nan)));
    return seeds;
}
