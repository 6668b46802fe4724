// The processing functions over a whole 100 km trip (400,000 frames), as a chart or a derived
// parameter runs them: CalcMean, CalcRange and CalcDerivate at 10 m and 1000 m (one pass each,
// so both lengths should cost the same), ApplyFirFilter with a low-pass sinc against the bare
// FFT filter fed the same samples, and as the baseline of the run a plain loop summing the
// same float array. Items are frames: the frames per second and the ratios show in one run.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "baselib/filters/fftfilter.h"
#include "baselib/filters/firfilter.h"
#include "baselib/platform/fspath.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/pointfunctions.h"
#include "calclib/processing/windowfunctions.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr double TRIP_LENGTH = 100000;

// The trip, written and opened once, with its level, gauge and alignment loaded.
VDataSet& Trip()
{
    static const std::unique_ptr<VDataSet> dataSet = [] {
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(TRIP_LENGTH, 1);
        spec.codes = {ABS_COORD, LEVEL, WIDTH, RICH_LEFT, CORRUPT_BLOCK};
        spec.corrupt.clear();
        spec.defects.clear();
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        const VSyntheticTrip trip = WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "trip100km.t6f"), spec);
        auto opened = std::make_unique<VDataSet>();
        opened->Open(VFileName(trip.fileName), 1);
        if (!opened->IsOpen() || !opened->Load(ABS_COORD) || !opened->Load(LEVEL) ||
            !opened->Load(WIDTH) || !opened->Load(RICH_LEFT))
            throw std::runtime_error("the synthetic trip does not open");
        return opened;
    }();
    return *dataSet;
}

void CountFrames(benchmark::State& state, std::size_t frames)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}

// The baseline: a plain loop summing the level's float array.
void BM_PlainSum(benchmark::State& state)
{
    const VParameter& level = Trip().GetParameter(LEVEL);
    const float* values = &level.GetItem(0);
    for (auto _ : state)
    {
        float sum = 0;
        for (std::size_t i = 0; i < level.GetCount(); ++i)
            sum += values[i];
        benchmark::DoNotOptimize(sum);
    }
    CountFrames(state, level.GetCount());
}

// A window function of the level at the length of the argument (m).
void RunWindowFunction(benchmark::State& state,
                       const std::function<void(const VParameter&, VParameter&, const VCoordinateParameter&, double)>& function)
{
    VDataSet& trip = Trip();
    const VParameter& level = trip.GetParameter(LEVEL);
    VParameter result;
    result.Create(level.GetCount(), 0, 0.0f);
    for (auto _ : state)
        function(level, result, trip.GetAbsCoord(), static_cast<double>(state.range(0)));
    CountFrames(state, level.GetCount());
}

void BM_CalcMean(benchmark::State& state)
{
    RunWindowFunction(state, CalcMean);
}

void BM_CalcRange(benchmark::State& state)
{
    RunWindowFunction(state, CalcRange);
}

void BM_CalcDerivate(benchmark::State& state)
{
    RunWindowFunction(state, CalcDerivate);
}

// A 40 m low-pass sinc of the alignment through ApplyFirFilter.
boost::shared_ptr<VFIRFilter> LowPass()
{
    return boost::make_shared<VLowPassSinc>(Trip().GetAbsCoord().GetAverageStep() / 40);
}

void BM_ApplyFirFilter(benchmark::State& state)
{
    VDataSet& trip = Trip();
    const VParameter& rich = trip.GetParameter(RICH_LEFT);
    const auto filter = LowPass();
    VParameter result;
    result.Create(rich.GetCount(), 0, 0.0f);
    for (auto _ : state)
        ApplyFirFilter(rich, result, trip.GetAbsCoord(), filter);
    CountFrames(state, rich.GetCount());
}

// The same filter fed the same samples directly, its output only counted.
void BM_BareFftFilter(benchmark::State& state)
{
    VDataSet& trip = Trip();
    const VParameter& rich = trip.GetParameter(RICH_LEFT);
    const VCoordinateParameter& coordinate = trip.GetAbsCoord();
    const auto filter = LowPass();
    for (auto _ : state)
    {
        VFFTFilter fft(filter);
        double sum = 0;
        for (std::size_t j = 0; j < rich.GetCount(); ++j)
        {
            fft.Put(VPoint(coordinate.GetItem(j), rich.GetItem(j), rich.IsCorrupt(j)));
            for (; fft.Ready(); fft.Pop())
                sum += fft.Front().value;
        }
        benchmark::DoNotOptimize(sum);
    }
    CountFrames(state, rich.GetCount());
}

BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcMean)->Arg(10)->Arg(1000)->ArgName("L")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcRange)->Arg(10)->Arg(1000)->ArgName("L")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcDerivate)->Arg(10)->Arg(1000)->ArgName("L")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyFirFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFftFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The trip is written before any timing.
    Trip();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
