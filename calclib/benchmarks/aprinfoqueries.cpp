// The point queries every frame of a trip asks the a-priori information, one call at a time over
// the 400,000 frames of a trip spread along the way. The container is laid out as a real way is:
// kms with pickets, speed zones, stations with their switches between stages, a passport curve
// with zero lines and norms every km or so. Each query runs over ways of 10, 100 and 1000 km: a
// halving search costs a few steps more per tenfold, a walk ten times more. The baseline is the
// plain halving search of the km list in the same run; for contrast, the walk of the switch list
// that HasSwitch would be without its search.

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/benchmarks/benchmarkway.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;

const VAprinfo& Way(std::int64_t kms)
{
    static std::map<std::int64_t, std::unique_ptr<VAprinfo>> ways;
    std::unique_ptr<VAprinfo>& way = ways[kms];
    if (!way)
        way = std::make_unique<VAprinfo>(MakeBenchmarkWay(static_cast<std::int32_t>(kms)));
    return *way;
}

// Frame coordinates spread over the whole way, so a longer way is searched over its whole length.
std::vector<double> Frames(const VAprinfo& aprinfo)
{
    std::vector<double> frames(FRAMES);
    const double span = aprinfo.absCoordEnd - aprinfo.absCoordBase;
    for (std::size_t frame = 0; frame < FRAMES; ++frame)
        frames[frame] = aprinfo.absCoordBase + static_cast<double>(frame) * span / FRAMES;
    return frames;
}

template <class Query>
void BM_Query(benchmark::State& state, Query query)
{
    const VAprinfo& aprinfo = Way(state.range(0));
    const std::vector<double> frames = Frames(aprinfo);
    std::size_t frame = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(query(aprinfo, frames[frame]));
        frame = frame + 1 == FRAMES ? 0 : frame + 1;
    }
    state.SetComplexityN(state.range(0));
}

#define QUERY(name, ...)                                                                                    \
    BENCHMARK_CAPTURE(BM_Query, name, [](const VAprinfo& a, double x) { return __VA_ARGS__; })               \
        ->RangeMultiplier(10)                                                                                \
        ->Range(10, 1000)                                                                                    \
        ->Complexity(benchmark::oLogN)

QUERY(Baseline_KmFindIndex, a.kmList.FindIndex(x));
QUERY(Reference_WalkOfSwitchList, std::any_of(a.switchList.GetItems().begin(), a.switchList.GetItems().end(),
                                              [x](const VAprinfoSwitchRecord& r) { return r.base <= x && x < r.end; }));
QUERY(GetSpeed, a.GetSpeed(SPEED_PASSENGER, x));
QUERY(GetSpeedWithTransitions, a.GetSpeedWithTransitions(SPEED_PASSENGER, x));
QUERY(GetNormWidth, a.GetNormWidth(x));
QUERY(GetThread, a.GetThread(x));
QUERY(HasSwitch, a.HasSwitch(x));
QUERY(GetPchShortName, a.GetPchShortName(x));
QUERY(GetPntName, a.GetPntName(x, 1, false));
QUERY(GetPassportRadius, a.GetPassportRadius(x));
QUERY(GetPassportPlanZeroLine, a.GetPassportPlanZeroLine(x));
QUERY(GetPassportWidthNorm, a.GetPassportWidthNorm(x));
QUERY(GetMaxSpeed25m, a.GetMaxSpeed(SPEED_PASSENGER, x - 25, x + 25));
QUERY(GetWayCategory25m, a.GetWayCategory(x - 25, x + 25));

} // namespace

BENCHMARK_MAIN();
