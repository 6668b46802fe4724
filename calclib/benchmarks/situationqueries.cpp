// The situation queries that every frame and every overstep asks, over a way of 100 km: the km
// number, the set speeds and the queries of the passport plan zero line, at the 400,000 frames of a ride along the way
// (each query near the one before) and at the same coordinates in a random order. The baseline,
// in the same run and the same orders, is the halving search (std::upper_bound) of the starts of
// the records that query looks up: the km starts, the speed record starts, the zero-line points.
// Along a ride a query should cost no more than three such searches.

#include "calclib/benchmarks/benchmarkway.h"
#include "calclib/situation/situation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;
constexpr std::int32_t KMS = 100;

const VSituation& Situation()
{
    static const VSituation situation(MakeBenchmarkWay(KMS));
    return situation;
}

// The frame coordinates of a ride over the whole way, or the same coordinates shuffled.
const std::vector<double>& Frames(bool random)
{
    static const std::vector<double> ride = [] {
        const VAprinfo& aprinfo = Situation().GetAprinfo();
        const double span = aprinfo.absCoordEnd - aprinfo.absCoordBase;
        std::vector<double> frames(FRAMES);
        for (std::size_t frame = 0; frame < FRAMES; ++frame)
            frames[frame] = aprinfo.absCoordBase + static_cast<double>(frame) * span / FRAMES;
        return frames;
    }();
    static const std::vector<double> shuffled = [] {
        std::vector<double> frames = ride;
        std::shuffle(frames.begin(), frames.end(), std::mt19937(1));
        return frames;
    }();
    return random ? shuffled : ride;
}

template <class Query>
void Run(benchmark::State& state, Query query)
{
    const std::vector<double>& frames = Frames(state.range(0) != 0);
    std::size_t frame = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(query(frames[frame]));
        frame = frame + 1 == FRAMES ? 0 : frame + 1;
    }
}

template <class Starts>
void BM_UpperBound(benchmark::State& state, Starts starts)
{
    const std::vector<double> bases = starts(Situation());
    Run(state, [&bases](double x) { return std::upper_bound(bases.begin(), bases.end(), x) - bases.begin(); });
}

template <class Query>
void BM_Situation(benchmark::State& state, Query query)
{
    const VSituation& situation = Situation();
    Run(state, [&](double x) { return query(situation, x); });
}

template <class Record>
std::vector<double> Bases(const std::vector<Record>& records)
{
    std::vector<double> bases;
    for (const Record& record : records)
        bases.push_back(record.base);
    return bases;
}

std::vector<double> PointsOf(const VZeroLine& line)
{
    std::vector<double> points;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        points.push_back(line.GetPoint(i).x);
    return points;
}

#define ORDERS ->Arg(0)->Arg(1)->ArgName("random")

BENCHMARK_CAPTURE(BM_UpperBound, Baseline_KmStarts,
                  [](const VSituation& s) { return Bases(s.GetAprinfo().GetSectionKmList()); }) ORDERS;
BENCHMARK_CAPTURE(BM_UpperBound, Baseline_SpeedStarts,
                  [](const VSituation& s) { return Bases(s.GetAprinfo().GetSectionSpeedList()); }) ORDERS;
BENCHMARK_CAPTURE(BM_UpperBound, Baseline_ZeroLinePoints,
                  [](const VSituation& s) { return PointsOf(s.GetPassportPlanZeroLine()); }) ORDERS;

BENCHMARK_CAPTURE(BM_Situation, GetKmNum, [](const VSituation& s, double x) { return s.GetKmNum(x); }) ORDERS;
BENCHMARK_CAPTURE(BM_Situation, GetSpeeds, [](const VSituation& s, double x) { return s.GetSpeeds(x); }) ORDERS;
BENCHMARK_CAPTURE(BM_Situation, GetPassportPlanValue,
                  [](const VSituation& s, double x) { return s.GetPassportPlanValue(x); }) ORDERS;
BENCHMARK_CAPTURE(BM_Situation, GetPassportCurveSign,
                  [](const VSituation& s, double x) { return s.GetPassportCurveSign(x); }) ORDERS;
BENCHMARK_CAPTURE(BM_Situation, GetPassportRadius,
                  [](const VSituation& s, double x) { return s.GetPassportRadius(x); }) ORDERS;

#undef ORDERS

} // namespace

BENCHMARK_MAIN();
