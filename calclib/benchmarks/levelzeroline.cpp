// The level zero line and the level deviation from the marks over whole trips of 100 and 200 km
// (a frame every 0.25 m, a curve of four level marks every 500 m) in the same run: the time per
// trip of the longer one should stay within about twice that of the shorter one.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/curves/levelzeroline.h"
#include "calclib/parameters/parameter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr std::size_t FRAMES_PER_KM = 4000;

struct VBenchTrip
{
    VTemplateParameter<double> coordinates;
    VParameter level;
    VCurveList curves;
    VAprinfo aprinfo;
};

// A trip of `km` kilometres with two curves per kilometre (200 m of marks each) and a measured
// level that follows them with a small wave.
void MakeTrip(VBenchTrip& trip, std::int64_t km)
{
    const std::size_t frames = static_cast<std::size_t>(km) * FRAMES_PER_KM;
    trip.coordinates.Create(frames, 0, 0.0);
    trip.level.Create(frames, 1, 0.0f);
    for (std::size_t i = 0; i < frames; ++i)
    {
        trip.coordinates.GetItem(i) = 0.25 * static_cast<double>(i);
        trip.level.GetItem(i) = static_cast<float>(5 * std::sin(static_cast<double>(i) / 50));
    }
    for (std::size_t first = 1000; first + 800 < frames; first += 2000)
    {
        VCurve curve;
        const double marks[] = {0, 90, 90, 0};
        for (std::size_t j = 0; j < 4; ++j)
        {
            curve.AddPlanMark(first + 200 * j, marks[j] * 8);
            curve.AddLevelMark(first + 200 * j, marks[j]);
        }
        trip.curves.Add(curve);
    }
}

void BM_LevelZeroLine(benchmark::State& state)
{
    VBenchTrip trip;
    MakeTrip(trip, state.range(0));
    VParameter line;
    for (auto _ : state)
    {
        BuildLevelZeroLine(line, trip.coordinates, trip.curves, trip.aprinfo, 1);
        benchmark::DoNotOptimize(line.GetItem(0));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * trip.coordinates.GetCount()));
}

void BM_LevelDeviation(benchmark::State& state)
{
    VBenchTrip trip;
    MakeTrip(trip, state.range(0));
    VParameter deviation;
    for (auto _ : state)
    {
        BuildLevelDeviation(deviation, trip.curves, trip.level, trip.coordinates);
        benchmark::DoNotOptimize(deviation.GetItem(0));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * trip.coordinates.GetCount()));
}

BENCHMARK(BM_LevelZeroLine)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelDeviation)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
