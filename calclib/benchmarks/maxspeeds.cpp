// The maximum-speed chain over a synthetic trip of a way with set speeds: the frame stages once,
// then the geometry detector and the kilometre assembly once per candidate set (eleven passes),
// against the read of the same trip in the same run (open, load the channels the chain loads,
// read every value once). It reports the frames, the time per frame of the chain and the peak
// resident memory of the chain's run, which keeps every frame of the trip.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/core/singleton.h"
#include "baselib/core/strhash.h"
#include "baselib/platform/fspath.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/maxspeedchain.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/mainfile.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/synthetictrip.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// 20 km: 80,000 frames; SLEDIX_MAXSPEED_KM asks for another length.
double TripLength()
{
    const char* km = std::getenv("SLEDIX_MAXSPEED_KM");
    return (km ? std::atof(km) : 20) * 1000;
}

constexpr double START = 100000;

// The trip, written once, with every channel the fixture makes.
const std::wstring& TripPath()
{
    static const std::wstring path = [] {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TripLength(), 1, START);
        for (std::int32_t code : VSyntheticTripSpec::ExtraCodes())
            spec.codes.push_back(code);
        spec.aprinfoBlocks = {VMainFile::APRINFO_BLOCK};
        return WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "maxspeeds.t6f"), spec).fileName;
    }();
    return path;
}

// Kilometres of 1000 m over the trip in one division and one distance, speed bands from 25 to 200 km/h.
VAprinfo WayAprinfo()
{
    VAprinfo aprinfo;
    aprinfo.SetWay(L"90001", L"1");
    std::vector<VAprinfoKmRecord> kms;
    const int count = static_cast<int>(TripLength() / 1000);
    for (int i = 0; i < count; ++i)
        kms.emplace_back(1 + i, START + 1000.0 * i, START + 1000.0 * (i + 1));
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    aprinfo.SetKmList(kms);
    VAprinfoDivisionRecord division;
    division.base = START;
    division.end = START + TripLength();
    division.isThere = 1;
    division.pchCode = L"5";
    aprinfo.divisionList.Add(division);
    VAprinfoDistRecord distance;
    distance.base = START;
    distance.end = START + TripLength();
    distance.distType = L"ПЧ";
    aprinfo.pchList.Add(distance);
    const std::vector<VSpeeds> bands = {VSpeeds(25, 25), VSpeeds(60, 60), VSpeeds(100, 80), VSpeeds(120, 80),
                                        VSpeeds(140, 90), VSpeeds(160, 90, 90, 200)};
    for (int i = 0; i < count; ++i)
        aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(START + 1000.0 * i, START + 1000.0 * (i + 1),
                                                             bands[std::size_t(i) % bands.size()]));
    aprinfo.SetLoadMode(VAprinfo::Manual);
    return aprinfo;
}

// The peak resident memory of the process since the last reset, MiB.
double PeakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// A digest of the result map, "<km> <speeds>" a line: equal maps give equal digests.
std::uint64_t MapDigest(const std::map<std::int32_t, VSpeeds>& result)
{
    std::wstring text;
    for (const auto& [km, speeds] : result)
        text += std::to_wstring(km) + L" " + speeds.ToString() + L"\n";
    return HashWString(text);
}

void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Baseline: open, load the coordinate, the corrupt flags and the fixture's channels, and read
// every value once.
void ReadTrip(benchmark::State& state)
{
    TripPath();
    double checksum = 0;
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        VDataSet dataSet;
        dataSet.Open(VFileName(TripPath()), 1);
        dataSet.Load(ABS_COORD);
        dataSet.Load(CORRUPT);
        frames = dataSet.GetFrameCount();
        for (std::int32_t code : VSyntheticTripSpec::SupportedCodes())
            if (code != ABS_COORD && code != CORRUPT_BLOCK && dataSet.Load(code))
            {
                const VParameter& values = dataSet.GetParameter(code);
                for (std::size_t i = 0; i < values.GetCount(); ++i)
                    checksum += values.GetItem(i);
            }
        for (std::size_t i = 0; i < frames; ++i)
            checksum += dataSet.GetAbsCoord().GetItem(i);
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["frames"] = double(frames);
}
BENCHMARK(ReadTrip)->Unit(benchmark::kMillisecond);

void MaxSpeedChain(benchmark::State& state)
{
    TripPath();
    const VAprinfo aprinfo = WayAprinfo();
    std::uint64_t frames = 0;
    std::size_t kms = 0;
    double peak = 0;
    std::uint64_t digest = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto dataSet = boost::make_shared<VDataSet>();
        dataSet->Open(VFileName(TripPath()), 1);
        ResetPeakResident();
        const double before = PeakResidentMiB();
        state.ResumeTiming();
        std::map<std::int32_t, VSpeeds> result;
        if (!CalculateMaxSpeeds(dataSet, aprinfo, nullptr, 0, UINT64_MAX, result))
            state.SkipWithError("the trip did not load");
        state.PauseTiming();
        peak = PeakResidentMiB() - before;
        frames = dataSet->GetFrameCount();
        kms = result.size();
        digest = MapDigest(result);
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames);
    state.counters["kms_rated_5"] = double(kms);
    state.counters["peak_MiB"] = peak;
    state.counters["frame_record_bytes"] = double(sizeof(VLiveParameter));
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    std::printf("\nResult map: %zu kilometres, digest %016llx\n", kms, static_cast<unsigned long long>(digest));
}
BENCHMARK(MaxSpeedChain)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The default options, as a program has them before its option files change any.
    VSingleton<VCalcOptions>::Instance().SetLoaded(true);
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
