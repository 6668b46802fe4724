// Automatic curve marking of a synthetic 100 km trip (a curve every 2.5 km, radii 350 to 2000 m,
// 100 m transitions, without noise): the trip opened into a data set and AutomarkCurves run over
// it, which derives its inputs (curve sections, curvature from the course, weighted level) and
// then marks, fits, recalculates the plan and the level difference; the mean curvatures it reads
// are computed from the measured curvature. The baseline, measured in the same run, is loading
// the trip's measured channels into a fresh data set. The operation is interactive: it must take
// seconds, not minutes; the ratio to the baseline is reported.

#include "calclib/benchmarks/benchmarkfolder.h"

#include "baselib/platform/fspath.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr double TRIP_LENGTH = 100000;

const VSyntheticTripSpec& TripSpec()
{
    static const VSyntheticTripSpec spec = [] {
        VSyntheticTripSpec result = VSyntheticTripSpec::Typical(TRIP_LENGTH, 1);
        result.aprinfoBlocks = {10};
        result.noiseScale = 0;
        return result;
    }();
    return spec;
}

const std::wstring& TripPath()
{
    static const std::wstring path =
        WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "curvemarking100km.t6f"), TripSpec()).fileName;
    return path;
}

boost::shared_ptr<VDataSet> OpenTrip()
{
    auto dataSet = boost::make_shared<VDataSet>();
    dataSet->Open(VFileName(TripPath()), 1);
    if (!dataSet->IsOpen())
        throw std::runtime_error("trip does not open");
    return dataSet;
}

// Seconds of loading the trip's channels into a fresh data set.
double LoadChannels()
{
    const auto start = std::chrono::steady_clock::now();
    const boost::shared_ptr<VDataSet> dataSet = OpenTrip();
    for (const std::int32_t code : TripSpec().codes)
        if (!dataSet->Load(code))
            throw std::runtime_error("channel does not load");
    benchmark::DoNotOptimize(dataSet->GetFrameCount());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoadChannels(benchmark::State& state)
{
    for (auto _ : state)
        LoadChannels();
    state.counters["channels"] = double(TripSpec().codes.size());
}
BENCHMARK(BM_LoadChannels)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration opens the trip anew, so that every input is derived again, and marks its curves;
// the baseline of the same iteration loads the channels.
void BM_AutomarkCurves(benchmark::State& state)
{
    double marking = 0;
    double loading = 0;
    std::size_t curves = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        loading += LoadChannels();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const boost::shared_ptr<VDataSet> dataSet = OpenTrip();
        dataSet->AutomarkCurves(nullptr, CURVE_MARKS);
        marking += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        curves = dataSet->GetCurveList(CURVE_MARKS).GetCount();
    }
    const double n = double(state.iterations());
    state.counters["curves"] = double(curves);
    state.counters["trip_curves"] = double(TripSpec().curves.size());
    state.counters["marking_s"] = marking / n;
    state.counters["load_s"] = loading / n;
    state.counters["ratio"] = loading > 0 ? marking / loading : 0;
}
BENCHMARK(BM_AutomarkCurves)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The trip is written before any timing.
    TripPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
