// The trip folder lists over folders of 1,000 and 10,000 synthetic trip files of 500 m each: the
// first update reads every file, an update of a new directory takes the descriptions from the
// cache, and a second update of the same directory only looks at the files' stamps. The first
// update runs over both folders, so that the growth with the folder shows: it is linear when the
// 10,000 files take ten times as long as the 1,000 ("cpuPerFileUs", the processor time per file
// in microseconds, stays the same). The baselines of the same run are a plain loop of
// GetFileInfo over the files followed by loading the cache, and the loop alone. The filter over
// 10,000 descriptions with its re-sort runs against std::sort of the same shared pointers by the
// same key. "opened" counts the trip files read.

#include "baselib/log/log.h"
#include "calclib/trips/tripprogress.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/multidata/multidata.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/tripfilters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

constexpr int FILES = 1000;
constexpr int MANY_FILES = 10000;
// Trips of their own seed; a bigger folder holds copies of them under names of their own.
constexpr int DISTINCT_TRIPS = 1000;

const std::filesystem::path& Root()
{
    static const std::filesystem::path root = [] {
        auto path = std::filesystem::temp_directory_path() / ("uilib_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("uilib_bench_" + std::to_string(::getpid())), ignored);
        });
        return path;
    }();
    return root;
}

// A folder of the number of trip files, read once so that it has its cache.
const std::filesystem::path& Folder(int files = FILES)
{
    static std::map<int, std::filesystem::path> folders;
    const auto known = folders.find(files);
    if (known != folders.end())
        return known->second;
    const std::filesystem::path path = Root() / ("trips" + std::to_string(files));
    std::filesystem::create_directories(path);
    VSyntheticTripSpec spec;
    spec.length = 500;
    spec.aprinfoBlocks = {10};
    for (int i = 0; i < files; ++i)
    {
        const std::filesystem::path file = path / ("trip" + std::to_string(i) + ".t6f");
        if (i < DISTINCT_TRIPS)
        {
            spec.seed = static_cast<std::uint64_t>(i + 1);
            WriteSyntheticTrip(file.wstring(), spec);
        }
        else
            std::filesystem::copy_file(path / ("trip" + std::to_string(i % DISTINCT_TRIPS) + ".t6f"), file);
    }
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    VDirectory directory(path.wstring(), QuietProgressFactory());
    directory.UpdateFiles(path.wstring(), VListTrails(), false);
    return folders.emplace(files, path).first->second;
}

// Processor time of the process, s.
double ProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::wstring FolderText() { return Folder().wstring(); }

// Trip files read since the mark: each reading logs one line at the debug level.
std::size_t ReadingsSince(std::size_t mark)
{
    const VLog& log = VLog::Instance();
    std::size_t count = 0;
    for (std::size_t i = mark; i < log.GetRecordCount(); ++i)
        if (log.GetRecord(i).GetText().starts_with(L"Перечитывается файл"))
            ++count;
    return count;
}

std::vector<VFileName> TripFiles()
{
    std::vector<VFileName> files;
    for (int i = 0; i < FILES; ++i)
        files.emplace_back(FolderText(), L"trip" + std::to_wstring(i) + L".t6f");
    return files;
}

void BM_StampLoop(benchmark::State& state)
{
    const auto files = TripFiles();
    for (auto _ : state)
        for (const auto& file : files)
        {
            VFileStamp stamp;
            benchmark::DoNotOptimize(GetFileInfo(&stamp, file));
        }
}
BENCHMARK(BM_StampLoop)->Unit(benchmark::kMillisecond);

void BM_StampLoopAndCacheLoad(benchmark::State& state)
{
    const auto files = TripFiles();
    const VFileName cache(FolderText(), L"_cache_magistrals.tmp");
    for (auto _ : state)
    {
        for (const auto& file : files)
        {
            VFileStamp stamp;
            benchmark::DoNotOptimize(GetFileInfo(&stamp, file));
        }
        VMultiData store;
        benchmark::DoNotOptimize(store.LoadFile(cache));
    }
}
BENCHMARK(BM_StampLoopAndCacheLoad)->Unit(benchmark::kMillisecond);

void BM_FirstUpdate(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const std::filesystem::path& path = Folder(files);
    const std::wstring folder = path.wstring();
    std::size_t opened = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(path / "_cache_magistrals.tmp");
        const std::size_t mark = VLog::Instance().GetRecordCount();
        const double start = ProcessorSeconds();
        state.ResumeTiming();
        {
            VDirectory directory(folder, QuietProgressFactory());
            directory.UpdateFiles(folder, VListTrails(), false);
        }
        state.PauseTiming();
        seconds += ProcessorSeconds() - start;
        opened = ReadingsSince(mark);
        state.ResumeTiming();
    }
    state.counters["opened"] = static_cast<double>(opened);
    state.counters["cpuPerFileUs"] =
        benchmark::Counter(seconds / static_cast<double>(state.iterations()) / files * 1e6, benchmark::Counter::kDefaults);
}
BENCHMARK(BM_FirstUpdate)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(FILES)->Arg(MANY_FILES);

void BM_UpdateFromCache(benchmark::State& state)
{
    const std::wstring folder = FolderText();
    const std::size_t mark = VLog::Instance().GetRecordCount();
    for (auto _ : state)
    {
        VDirectory directory(folder, QuietProgressFactory());
        benchmark::DoNotOptimize(directory.UpdateFiles(folder, VListTrails(), false));
    }
    state.counters["opened"] = static_cast<double>(ReadingsSince(mark));
}
BENCHMARK(BM_UpdateFromCache)->Unit(benchmark::kMillisecond);

void BM_SecondUpdate(benchmark::State& state)
{
    const std::wstring folder = FolderText();
    VDirectory directory(folder, QuietProgressFactory());
    directory.UpdateFiles(folder, VListTrails(), false);
    const std::size_t mark = VLog::Instance().GetRecordCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(directory.UpdateFiles(folder, VListTrails(), false));
    state.counters["opened"] = static_cast<double>(ReadingsSince(mark));
}
BENCHMARK(BM_SecondUpdate)->Unit(benchmark::kMillisecond);

VListFiles Descriptions()
{
    VListFiles list(L"/trips");
    for (int i = 0; i < 10000; ++i)
    {
        auto d = std::make_shared<VFileDescription>(VFileName(L"/trips", L"f" + std::to_wstring(i) + L".t6f"), false);
        d->oversteps = static_cast<std::int32_t>((i * 7919) % 10007);
        list.Add(d);
    }
    return list;
}

void BM_FilterWithSort(benchmark::State& state)
{
    const VListFiles all = Descriptions();
    VListFiles shown;
    shown.SetSortState(11);
    const VWaySelection selection;
    for (auto _ : state)
    {
        FilterFiles(all, shown, selection, VDateFilter{}, 0);
        benchmark::DoNotOptimize(shown.Count());
    }
}
BENCHMARK(BM_FilterWithSort)->Unit(benchmark::kMicrosecond);

void BM_SortBaseline(benchmark::State& state)
{
    const VListFiles all = Descriptions();
    for (auto _ : state)
    {
        auto items = all.Items();
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->oversteps < b->oversteps; });
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_SortBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
