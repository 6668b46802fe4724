// The ride recorder under a 100 km ride: 400,000 frames of every recorded channel, an overstep
// every 250 frames, written by VRideRecorder::WriteFrame into one section. The baseline, in the
// same run, writes the same records with one fwrite per buffer per frame into files of its own.
// The counter gives frames per second (target: 500,000 on one core, within 1.5 times the
// baseline's time).
//
// The conversion of a finished section of 100 km and 1,000 km (every per-frame buffer varying,
// gaps every 25 m, an overstep every 250 frames) by WriteTripFile, against mapping and copying
// the same section files and saving a data set filled from memory with the same parameters, in
// the same run. Each runs in a child process, so that its peak resident set is its own: the
// counters give both times, their ratio (target: within 2), the conversion's peak above the
// resident set it started with and that peak over the bytes of the data set's own arrays
// (target: within 1.2), also for a conversion without the automatic curve marks, whose derived
// arrays the marking builds after the save; and the curves the marking found.

#include "live/processing/riderecorder.h"
#include "live/processing/sectionfolders.h"
#include "live/processing/sectionlayout.h"
#include "live/processing/tripfilewriter.h"

#include "baselib/core/singleton.h"
#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/overstepanalysis.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/mappedfile.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr std::uint32_t FRAMES = 400000;

VLiveParameter Frame(std::uint32_t k)
{
    VLiveParameter frame;
    frame.absCoord = 0.25 * k;
    frame.path = 0.25 * k;
    frame.frameNumber = k;
    frame.dpp = k;
    frame.level.Set(float(k % 97), false);
    frame.width.Set(1520 + float(k % 13), false);
    return frame;
}

void BM_RecorderWriteFrame(benchmark::State& state)
{
    const VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    const VAprinfo aprinfo = VSituationTestWay::Make();
    const VLiveParameter frame = Frame(1);
    const auto overstep = boost::make_shared<VOverstepAnalysis>();
    for (auto _ : state)
    {
        VRideRecorder recorder(folders);
        recorder.AddSection(aprinfo, VSectionDescription{}, VRideIds{});
        for (std::uint32_t k = 0; k < FRAMES; ++k)
        {
            recorder.WriteFrame(frame);
            if (k % 250 == 0)
                recorder.WriteOverstep(overstep);
        }
        recorder.CloseAll();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(FRAMES) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same records, one fwrite per buffer per frame.
void BM_FwriteBaseline(benchmark::State& state)
{
    const VScratchFolder home;
    const std::array<std::uint8_t, 2048> record{};
    for (auto _ : state)
    {
        std::vector<std::FILE*> files;
        for (const VSectionBuffer& buffer : SECTION_BUFFERS)
            files.push_back(std::fopen((home / (std::wstring(buffer.name) + L".tmp")).c_str(), "wb"));
        for (std::uint32_t k = 0; k < FRAMES; ++k)
        {
            for (std::size_t i = 0; i < SECTION_BUFFER_COUNT; ++i)
                if (SECTION_BUFFERS[i].IsPerFrame())
                    std::fwrite(record.data(), SECTION_BUFFERS[i].RecordSize(), 1, files[i]);
            if (k % 250 == 0)
                std::fwrite(record.data(), record.size(), 1, files[FindSectionBuffer(L"oversteps")]);
        }
        for (std::FILE* file : files)
            std::fclose(file);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(double(FRAMES) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The gap lists of the trip file; their buffers hold -1 but at a joint.
bool IsGapCode(std::int32_t code)
{
    switch (code)
    {
    case ZAZOR_LEFT:
    case ZAZOR_RIGHT:
    case MAG_ZAZOR_LEFT:
    case MAG_ZAZOR_RIGHT:
    case RAIL_LEN_LEFT:
    case RAIL_LEN_RIGHT:
    case PPR_ZAZOR_LEFT:
    case PPR_ZAZOR_RIGHT: return true;
    default: return false;
    }
}

constexpr std::uint32_t OVERSTEP_EVERY = 250;
constexpr std::uint32_t RIDE_START = 1700000000;

// The plan of the ride at a coordinate: a curve every 2.5 km from 1 km on, alternating sides,
// 100 m transitions and a 400 m body, the level following the curvature, the course its integral
// (a turn of curvature times metres over 50000), so that the curve marking finds its curves.
struct VTrackPlan
{
    double curvature = 0;
    double level = 0;
    double course = 0;
};

VTrackPlan PlanAt(double x)
{
    struct VCurveKind
    {
        double radius;
        double level;
    };
    constexpr VCurveKind KINDS[] = {{600, 100}, {-1000, 70}, {350, 120}, {-2000, 35}};
    constexpr double FIRST = 1000;
    constexpr double SPACING = 2500;
    constexpr double TRANSITION = 100;
    constexpr double BODY = 400;
    constexpr double TURN = 50000;
    const auto turnOf = [](double curvature) { return curvature * (TRANSITION + BODY) / TURN; };
    double fullTurns = 0;
    for (const VCurveKind& kind : KINDS)
        fullTurns += turnOf(50000 / kind.radius);
    VTrackPlan plan;
    if (x < FIRST)
        return plan;
    const auto index = static_cast<std::uint64_t>((x - FIRST) / SPACING);
    const std::uint64_t cycle = index / std::size(KINDS);
    plan.course = double(cycle) * fullTurns;
    for (std::uint64_t j = 0; j < index % std::size(KINDS); ++j)
        plan.course += turnOf(50000 / KINDS[j].radius);
    const VCurveKind& kind = KINDS[index % std::size(KINDS)];
    const double c = 50000 / kind.radius;
    const double side = kind.radius > 0 ? 1 : -1;
    const double u = x - FIRST - SPACING * double(index);
    if (u < TRANSITION)
    {
        plan.curvature = c * u / TRANSITION;
        plan.course += c * u * u / (2 * TRANSITION) / TURN;
    }
    else if (u < TRANSITION + BODY)
    {
        plan.curvature = c;
        plan.course += (c * TRANSITION / 2 + c * (u - TRANSITION)) / TURN;
    }
    else if (u < 2 * TRANSITION + BODY)
    {
        const double v = u - TRANSITION - BODY;
        plan.curvature = c * (1 - v / TRANSITION);
        plan.course += (c * TRANSITION / 2 + c * BODY + c * v - c * v * v / (2 * TRANSITION)) / TURN;
    }
    else
        plan.course += turnOf(c);
    plan.level = side * kind.level * plan.curvature / c;
    return plan;
}

// The value of buffer b at frame k: every buffer varies but the side tracks and operator marks,
// which stay 0, and the ride time, which is the start; curvature, course and level draw the
// curves of PlanAt.
double GeneratedValue(std::size_t b, std::uint64_t k)
{
    const VSectionBuffer& buffer = SECTION_BUFFERS[b];
    const std::wstring_view name = buffer.name;
    if (name == L"absCoord" || name == L"wayPassed")
        return 0.25 * double(k);
    if (name == L"curv")
        return PlanAt(0.25 * double(k)).curvature;
    if (name == L"kurs")
        return PlanAt(0.25 * double(k)).course;
    if (name == L"level")
        return PlanAt(0.25 * double(k)).level;
    if (name == L"sideway" || name == L"buttons")
        return 0;
    if (name == L"rideTime")
        return RIDE_START;
    switch (buffer.record)
    {
    case VSectionRecord::F64: return 56.0 + 1e-6 * double(k) + double(b);
    case VSectionRecord::F32:
        if (IsGapCode(buffer.tripCode))
            return k % 100 == 0 ? 5.0 + double((k / 100) % 7) : -1.0;
        return double(b) + double(k % 1000) * 0.01;
    case VSectionRecord::U16: return double(k % 3);
    case VSectionRecord::U8: return 1;
    default: return double(k % 100000);
    }
}

template <class T>
void AppendRecord(std::vector<char>& bytes, double value)
{
    const T record = static_cast<T>(value);
    const auto* raw = reinterpret_cast<const char*>(&record);
    bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// A finished section of the frames, its header written by the recorder.
std::wstring WriteSection(const VProgramFolders& folders, std::uint64_t frames)
{
    {
        VRideRecorder recorder(folders);
        recorder.AddSection(VSituationTestWay::Make(), VSectionDescription{}, VRideIds{});
        recorder.CloseAll();
    }
    const std::wstring folder = GetSectionFolder(0, folders);
    constexpr std::uint64_t CHUNK = 65536;
    for (std::size_t b = 0; b < SECTION_BUFFER_COUNT; ++b)
    {
        const VSectionBuffer& buffer = SECTION_BUFFERS[b];
        std::ofstream out(GetSectionFilePath(folder, buffer.name).GetFsPath(), std::ios::binary | std::ios::trunc);
        if (buffer.record == VSectionRecord::OVERSTEP)
        {
            std::array<std::uint8_t, VOverstepAnalysis::RECORD_SIZE> record{};
            VOverstepAnalysis().ToRecord(record.data());
            for (std::uint64_t k = 0; k < frames; k += OVERSTEP_EVERY)
                out.write(reinterpret_cast<const char*>(record.data()), record.size());
            continue;
        }
        if (!buffer.IsPerFrame())
            continue;
        std::vector<char> bytes;
        for (std::uint64_t first = 0; first < frames; first += CHUNK)
        {
            bytes.clear();
            for (std::uint64_t k = first; k < std::min(frames, first + CHUNK); ++k)
            {
                const double value = GeneratedValue(b, k);
                switch (buffer.record)
                {
                case VSectionRecord::F64: AppendRecord<double>(bytes, value); break;
                case VSectionRecord::F32: AppendRecord<float>(bytes, value); break;
                case VSectionRecord::U16: AppendRecord<std::uint16_t>(bytes, value); break;
                case VSectionRecord::U32: AppendRecord<std::uint32_t>(bytes, value); break;
                case VSectionRecord::U8: AppendRecord<std::uint8_t>(bytes, value); break;
                default: break;
                }
            }
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    return folder;
}

template <class T>
void FillArray(VTemplateParameter<T>& parameter, std::size_t b, std::uint64_t frames)
{
    parameter.Create(frames, 1, T{});
    std::span<T> values = parameter.Rewrite(1);
    for (std::uint64_t k = 0; k < frames; ++k)
        values[k] = static_cast<T>(GeneratedValue(b, k));
}

// The data set the conversion makes, filled from memory; the bytes of its arrays.
std::uint64_t FillDataSet(VDataSet& dataSet, std::uint64_t frames)
{
    std::uint64_t arrays = 0;
    const auto stored = [&](std::int32_t code, std::uint64_t bytes) {
        dataSet.SetLoaded(code);
        dataSet.MarkChanged(code);
        arrays += bytes;
    };
    for (std::size_t b = 0; b < SECTION_BUFFER_COUNT; ++b)
    {
        const VSectionBuffer& buffer = SECTION_BUFFERS[b];
        const std::wstring_view name = buffer.name;
        const std::int32_t code = buffer.tripCode;
        if (!buffer.IsPerFrame() || code == NO_TRIP_PARAMETER || name == L"sideway" || name == L"buttons")
            continue;
        if (name == L"absCoord")
        {
            FillArray(dataSet.GetAbsCoord(), b, frames);
            stored(code, frames * 8);
        }
        else if (buffer.record == VSectionRecord::F64)
        {
            FillArray(dataSet.GetDoubleParameter(code), b, frames);
            stored(code, frames * 8);
        }
        else if (buffer.record == VSectionRecord::F32 && IsGapCode(code))
        {
            std::vector<float> values(frames);
            for (std::uint64_t k = 0; k < frames; ++k)
                values[k] = static_cast<float>(GeneratedValue(b, k));
            dataSet.GetZazorList(code).FromChannel(values, nullptr);
            dataSet.MarkChanged(code);
        }
        else if (buffer.record == VSectionRecord::F32)
        {
            FillArray(dataSet.GetParameter(code), b, frames);
            stored(code, frames * 4);
        }
        else if (buffer.record == VSectionRecord::U16)
        {
            FillArray(dataSet.GetUshortParameter(code), b, frames);
            stored(code, frames * 2);
        }
        else if (code == CORRUPT_BLOCK || code == CORRUPT_EXT_BLOCK || code == HAND_CORRUPT_BLOCK ||
                 code == HAND_CORRUPT_EXT_BLOCK)
        {
            FillArray(dataSet.GetCorruptBlock(code), b, frames);
            stored(code, frames * 4);
        }
        else
        {
            FillArray(dataSet.GetUlongParameter(code), b, frames);
            stored(code, frames * 4);
        }
    }
    for (std::uint64_t k = 0; k < frames; k += OVERSTEP_EVERY)
        dataSet.GetOverstepAnalysis().Add(boost::make_shared<VOverstepAnalysis>());
    dataSet.MarkChanged(OVRS3);
    return arrays;
}

// The baseline: every section file mapped and copied, then the data set filled from memory saved.
bool CopyAndSave(const std::wstring& section, const std::wstring& output, std::uint64_t frames)
{
    std::vector<std::uint8_t> copy;
    for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(section)))
    {
        if (!entry.is_regular_file() || entry.file_size() == 0)
            continue;
        VMappedFile file;
        if (!file.Open(FromFsPath(entry.path()), VMappedFile::MODE_READ))
            return false;
        const std::size_t size = entry.file_size();
        void* view = file.MapView(0, size);
        if (view == nullptr)
            return false;
        copy.resize(size);
        std::memcpy(copy.data(), view, size);
        benchmark::DoNotOptimize(copy.data());
        file.UnmapView(view);
    }
    copy = {};
    const boost::shared_ptr<VDataSet> dataSet = MakeDataSet();
    FillDataSet(*dataSet, frames);
    return dataSet->CreateFile(VFileName(output)) && dataSet->Save();
}

// The curves marked in the converted trip file of the folder, which the baseline's file is not.
double MarkedCurves(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().filename() == "baseline.t6f" || entry.path().extension() != ".t6f")
            continue;
        const boost::shared_ptr<VDataSet> trip = MakeDataSet();
        if (trip->Open(VFileName(FromFsPath(entry.path())), 1) && trip->Load(CURVE_MARKS))
            return double(trip->GetCurveList(CURVE_MARKS).GetCount());
    }
    return 0;
}

// Bytes resident in this process now.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

struct VChildRun
{
    bool succeeded = false;
    double seconds = 0;
    double peakBytes = 0;
};

// The work in a child process: its wall time and its peak resident set.
VChildRun RunInChild(const std::function<bool()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    const pid_t waited = wait4(child, &status, 0, &usage);
    VChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.succeeded = waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakBytes = double(usage.ru_maxrss) * 1024;
    return run;
}

void BM_TripFileConversion(benchmark::State& state)
{
    const std::uint64_t frames = std::uint64_t(state.range(0)) * 4000;
    const VScratchFolder home;
    const VProgramFolders folders{VFileName(FromFsPath(home / "user")), GetProgramFileName()};
    const std::wstring section = WriteSection(folders, frames);
    const std::wstring output = FromFsPath(home / "out");
    std::filesystem::create_directories(home / "out");
    std::uint64_t arrays = 0;
    {
        VDataSet counted;
        arrays = FillDataSet(counted, frames);
    }
    // The marking reads the calculation options, loaded as the program has them.
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    const VDetectOptions options;
    // Without the automatic curve marks after the save, which add the derived arrays it needs.
    VDetectOptions withoutCurveMarks;
    withoutCurveMarks.GetOption(L"SAVE_CURVE_MARKS").SetValue(L"Нет");
    const auto convert = [&](const VDetectOptions& set) {
        return [&] {
            VFileName name;
            std::size_t converted = 0;
            std::wstring message;
            return WriteTripFile(VFileName(section), set, output, output, name, converted, message) &&
                   converted == frames;
        };
    };
    for (auto _ : state)
    {
        const double before = ResidentBytes();
        const VChildRun conversion = RunInChild(convert(options));
        state.counters["curves"] = MarkedCurves(home / "out");
        const VChildRun measurementsOnly = RunInChild(convert(withoutCurveMarks));
        const VChildRun baseline = RunInChild([&] { return CopyAndSave(section, output + L"/baseline.t6f", frames); });
        if (!conversion.succeeded || !measurementsOnly.succeeded || !baseline.succeeded)
            state.SkipWithError("the conversion or its baseline failed");
        state.SetIterationTime(conversion.seconds);
        state.counters["baseline_s"] = baseline.seconds;
        state.counters["ratio"] = conversion.seconds / baseline.seconds;
        state.counters["peak_mb"] = (conversion.peakBytes - before) / 1e6;
        state.counters["baseline_peak_mb"] = (baseline.peakBytes - before) / 1e6;
        state.counters["arrays_mb"] = double(arrays) / 1e6;
        state.counters["peak_over_arrays"] = (conversion.peakBytes - before) / double(arrays);
        state.counters["no_curve_marks_s"] = measurementsOnly.seconds;
        state.counters["no_curve_marks_peak_over_arrays"] = (measurementsOnly.peakBytes - before) / double(arrays);
        for (const auto& entry : std::filesystem::directory_iterator(home / "out"))
            std::filesystem::remove(entry.path());
    }
}

} // namespace

BENCHMARK(BM_RecorderWriteFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FwriteBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TripFileConversion)->Arg(100)->Arg(1000)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
