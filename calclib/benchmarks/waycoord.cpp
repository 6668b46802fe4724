// Way coordinates of every frame: GetRealCoord and GetAbsCoord over a km list with pickets, as a
// trip converts its 400,000 frames of 100 km. The list length runs from 10 to 10,000 kms over
// the same frames, so the cost per call shows how it grows with the list (logarithmically).

#include "calclib/aprinfo/aprinfo.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;

// `count` kms from km 100 up; every tenth is a short one, as a re-marked way has.
VAprinfo MakeAprinfo(std::int64_t count)
{
    std::vector<VAprinfoKmRecord> kms;
    double base = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const double length = i % 10 == 7 ? 850 : 1000;
        VAprinfoKmRecord& km = kms.emplace_back(100 + i, base, base + length);
        km.FillPk();
        base += length;
    }
    VAprinfo aprinfo;
    aprinfo.SetKmList(std::move(kms));
    return aprinfo;
}

// The frames spread over the whole list, so a longer list is searched over its whole length.
double FrameCoord(const VAprinfo& aprinfo, std::size_t frame)
{
    const double span = aprinfo.absCoordEnd - aprinfo.absCoordBase;
    return aprinfo.absCoordBase + static_cast<double>(frame) * span / FRAMES;
}

void BM_GetRealCoord(benchmark::State& state)
{
    const VAprinfo aprinfo = MakeAprinfo(state.range(0));
    std::size_t frame = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(aprinfo.GetRealCoord(FrameCoord(aprinfo, frame)));
        frame = (frame + 1) % FRAMES;
    }
    state.SetComplexityN(state.range(0));
}

void BM_GetAbsCoord(benchmark::State& state)
{
    const VAprinfo aprinfo = MakeAprinfo(state.range(0));
    std::vector<VWayCoord> way;
    way.reserve(FRAMES);
    for (std::size_t frame = 0; frame < FRAMES; ++frame)
        way.push_back(aprinfo.GetRealCoord(FrameCoord(aprinfo, frame)));
    std::size_t frame = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(aprinfo.GetAbsCoord(way[frame]));
        frame = (frame + 1) % FRAMES;
    }
    state.SetComplexityN(state.range(0));
}

// A 100 km trip's frames converted in one go: the cost per trip the detectors pay.
void BM_TripOf100Km(benchmark::State& state)
{
    const VAprinfo aprinfo = MakeAprinfo(100);
    for (auto _ : state)
    {
        double sum = 0;
        for (std::size_t frame = 0; frame < FRAMES; ++frame)
            sum += aprinfo.GetAbsCoord(aprinfo.GetRealCoord(FrameCoord(aprinfo, frame)));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
}

BENCHMARK(BM_GetRealCoord)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_GetAbsCoord)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_TripOf100Km)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
