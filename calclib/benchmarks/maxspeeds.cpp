// The maximum-speed chain over a synthetic trip of a way with set speeds, 100 km and 1,000 km
// (each trip written once per run): the frame stages, then the geometry detector and the
// kilometre assembly once per candidate set (eleven passes), against the reads of the same trip
// in the same run (open, load the fixture's channels or those the command loads, read every value
// once). Each case
// runs in a child process of its own, so that its peak resident memory (the child's maximum
// resident set) is its own; it reports the time, the processor time over all threads, the frames,
// that peak and a digest of the result map (equal maps, equal digests). The second argument is the number of pass threads (0: one per
// core).

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/maxspeedchain.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/maxspeedway.h"
#include "calclib/synthetic/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr double START = 100000;

std::wstring TripPath(int km)
{
    return FromFsPath(BenchmarkFolder() / ("maxspeeds_" + std::to_string(km) + ".t6f"));
}

// The answer of a child process, written whole into a pipe.
struct VChildReport
{
    bool ok = false;
    double seconds = 0;
    std::uint64_t frames = 0;
    std::size_t kms = 0;
    std::uint64_t digest = 0;
    double checksum = 0;
};

// What the child process used: its peak resident set, MiB, and its processor time, s.
struct VChildUsage
{
    double peakMiB = 0;
    double processorSeconds = 0;
};

// Runs `work` in a child process; its report and what the child used.
template <class Work>
std::pair<VChildReport, VChildUsage> InChild(Work work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        VChildReport report = work();
        const ssize_t written = ::write(channel[1], &report, sizeof report);
        ::_exit(written == sizeof report ? 0 : 1);
    }
    ::close(channel[1]);
    VChildReport report;
    const bool read = child > 0 && ::read(channel[0], &report, sizeof report) == sizeof report;
    ::close(channel[0]);
    int status = 0;
    rusage usage{};
    if (child > 0)
        ::wait4(child, &status, 0, &usage);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report.ok = false;
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return {report, {double(usage.ru_maxrss) / 1024, seconds(usage.ru_utime) + seconds(usage.ru_stime)}};
}

// The trip of the length, with every channel the fixture makes, written once in a child process
// (so that this process stays small and its children start small).
const std::wstring& WrittenTrip(int km)
{
    static std::map<int, std::wstring> written;
    if (!written.count(km))
    {
        InChild([km] {
            WriteSyntheticTrip(TripPath(km), MaxSpeedTripSpec(km, START));
            return VChildReport{true};
        });
        written[km] = TripPath(km);
    }
    return written[km];
}

// A digest of the result map, "<km> <speeds>" a line: equal maps give equal digests.
std::uint64_t MapDigest(const std::map<std::int32_t, VSpeeds>& result)
{
    std::wstring text;
    for (const auto& [km, speeds] : result)
        text += std::to_wstring(km) + L" " + speeds.ToString() + L"\n";
    return HashWString(text);
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The time is the measured part of the child's work; the processor time is all of the child's
// (opening the trip included), over every thread.
void Report(benchmark::State& state, const VChildReport& report, const VChildUsage& usage)
{
    if (!report.ok)
        state.SkipWithError("the trip did not load or the child failed");
    state.SetIterationTime(report.seconds);
    state.counters["frames"] = double(report.frames);
    state.counters["peak_MiB"] = usage.peakMiB;
    state.counters["cpu_s"] = usage.processorSeconds;
}

// Opens the trip of the case's length, loads the coordinate, the corrupt flags and those of the
// codes the trip holds, and reads every value once.
void ReadChannels(benchmark::State& state, const std::vector<std::int32_t>& codes)
{
    const int km = int(state.range(0));
    const std::wstring& path = WrittenTrip(km);
    for (auto _ : state)
    {
        const auto [report, usage] = InChild([&path, &codes] {
            const auto start = std::chrono::steady_clock::now();
            VChildReport result;
            VDataSet dataSet;
            result.ok = dataSet.Open(VFileName(path), 1) && dataSet.Load(ABS_COORD) && dataSet.Load(CORRUPT);
            result.frames = dataSet.GetFrameCount();
            for (std::int32_t code : codes)
                if (code != ABS_COORD && code != CORRUPT_BLOCK && dataSet.Load(code))
                {
                    const VParameter& values = dataSet.GetParameter(code);
                    for (std::size_t i = 0; i < values.GetCount(); ++i)
                        result.checksum += values.GetItem(i);
                }
            for (std::size_t i = 0; i < result.frames; ++i)
                result.checksum += dataSet.GetAbsCoord().GetItem(i);
            result.seconds = Seconds(start);
            return result;
        });
        Report(state, report, usage);
    }
}

// Baseline: the fixture's channels.
void ReadTrip(benchmark::State& state)
{
    ReadChannels(state, VSyntheticTripSpec::SupportedCodes());
}
BENCHMARK(ReadTrip)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Baseline of the memory: the channels the command loads, whole, as it loads them.
void ReadChainChannels(benchmark::State& state)
{
    const std::span<const std::int32_t> codes = MaxSpeedFrameCodes();
    ReadChannels(state, std::vector<std::int32_t>(codes.begin(), codes.end()));
}
BENCHMARK(ReadChainChannels)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void MaxSpeedChain(benchmark::State& state)
{
    const int km = int(state.range(0));
    const unsigned threads = unsigned(state.range(1));
    const std::wstring& path = WrittenTrip(km);
    VChildReport last;
    for (auto _ : state)
    {
        const auto [report, usage] = InChild([&path, km, threads] {
            VChildReport result;
            const VAprinfo aprinfo = MaxSpeedWayAprinfo(km, START);
            auto dataSet = boost::make_shared<VDataSet>();
            if (!dataSet->Open(VFileName(path), 1))
                return result;
            const auto start = std::chrono::steady_clock::now();
            std::map<std::int32_t, VSpeeds> speeds;
            result.ok = CalculateMaxSpeeds(dataSet, aprinfo, nullptr, 0, UINT64_MAX, speeds, threads);
            result.seconds = Seconds(start);
            result.frames = dataSet->GetFrameCount();
            result.kms = speeds.size();
            result.digest = MapDigest(speeds);
            return result;
        });
        Report(state, report, usage);
        last = report;
    }
    state.counters["kms_rated_5"] = double(last.kms);
    state.counters["frames_per_s"] = last.seconds > 0 ? double(last.frames) / last.seconds : 0;
    std::printf("\nResult map of %d km: %zu kilometres, digest %016llx\n", km, last.kms,
                static_cast<unsigned long long>(last.digest));
}
BENCHMARK(MaxSpeedChain)
    ->Args({100, 0})
    ->Args({100, 4})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The default options, as a program has them before its option files change any.
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    // Made here, not in a child: every case writes and reads the same folder.
    BenchmarkFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
