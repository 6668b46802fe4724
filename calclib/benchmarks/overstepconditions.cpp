// The geometry conditions as the detectors use them: a fresh condition for every sample of every
// frame, built with a copy of the place's speed set and tested once against the norm tables.
// Ten million constructions and tests per condition kind at realistic speed sets, reported as
// nanoseconds and heap allocations per test. The baseline is the same loop over a range condition,
// which copies no speed set and reads no table.
//
// BM_AllDegrees* test each sample against degrees 4 to 1 at one place, as the wave and level
// detectors do, two ways in the same iteration: every degree's condition built from the speed
// set (the baseline) and every one built from the speeds taken from the set once. Reported: the
// nanoseconds per sample of both and their ratio; both must find the same degrees.

#include "baselib/benchmarks/allocationcount.h"
#include "baselib/core/singleton.h"
#include "baselib/math/interval.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/options/detectoptions.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr std::size_t TestCount = 10'000'000;
constexpr std::size_t TableSize = 1 << 16;

// Speed sets of main lines: passenger/freight/empty freight, with freight limits and special kinds.
const std::array<VSpeeds, 6>& SpeedSets()
{
    static const std::array<VSpeeds, 6> sets = {VSpeeds(140, 90, 90),      VSpeeds(120, 80, 80),
                                                VSpeeds(160, 90, 90, 200), VSpeeds(100, 70),
                                                VSpeeds(250, 90, 90, 250), VSpeeds(60, 60, 60)};
    return sets;
}

// Sample values around a mean with deviations of up to ±amplitude mm, and lengths up to 8 m.
struct VSamples
{
    std::vector<double> values;
    std::vector<double> lengths;
};

VSamples MakeSamples(double mean, double amplitude)
{
    VSamples samples{std::vector<double>(TableSize), std::vector<double>(TableSize)};
    unsigned state = 12345;
    for (std::size_t i = 0; i < TableSize; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const double unit = static_cast<double>(state >> 8) / static_cast<double>(1 << 24);
        samples.values[i] = mean + amplitude * std::sin(static_cast<double>(i) * 0.05) + unit - 0.5;
        samples.lengths[i] = 8 * unit;
    }
    return samples;
}

// Builds and tests make(speeds, i) for every sample; reports ns and allocations per test. One test
// before the run reads the options and debug options that a process reads once.
template <class Make>
void Run(benchmark::State& state, const VSamples& samples, Make make)
{
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    const auto& sets = SpeedSets();
    std::size_t holds = make(sets[0], 0).Test(samples.values[0], samples.lengths[0]);
    std::size_t allocated = 0;
    std::chrono::steady_clock::duration elapsed{};
    for (auto _ : state)
    {
        const std::size_t before = allocationcount::Count();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < TestCount; ++i)
        {
            const std::size_t sample = i & (TableSize - 1);
            const auto condition = make(sets[(i >> 10) % sets.size()], i);
            holds += condition.Test(samples.values[sample], samples.lengths[sample]);
        }
        elapsed += std::chrono::steady_clock::now() - start;
        allocated += allocationcount::Count() - before;
    }
    benchmark::DoNotOptimize(holds);
    const double tests = static_cast<double>(TestCount) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(tests));
    state.counters["ns/test"] = static_cast<double>(std::chrono::nanoseconds(elapsed).count()) / tests;
    state.counters["allocs/test"] = static_cast<double>(allocated) / tests;
}

std::int64_t Degree(std::size_t i)
{
    return static_cast<std::int64_t>(i % 4) + 1;
}

void BM_Baseline(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 20);
    Run(state, samples, [](const VSpeeds& speeds, std::size_t i) {
        return VRangeCondition(VInterval(static_cast<double>(speeds.GetMaxSpeed() / 20 + Degree(i)), DBL_MAX, false, true),
                               VInterval(0, 6, true, true));
    });
}

void BM_Pit(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 20);
    Run(state, samples, [](const VSpeeds& speeds, std::size_t i) { return VPitCondition(Degree(i), speeds); });
}

void BM_Rich(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 25);
    Run(state, samples, [](const VSpeeds& speeds, std::size_t i) { return VRichCondition(Degree(i), speeds, 0, 0); });
}

void BM_Level(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 25);
    Run(state, samples, [](const VSpeeds& speeds, std::size_t i) { return VLevelCondition(Degree(i), speeds); });
}

void BM_Narrow(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(1514, 8);
    Run(state, samples, [](const VSpeeds& speeds, std::size_t i) {
        return VNarrowCondition(Degree(i), speeds, 1520, 1520, 2000, false);
    });
}

void BM_Widen(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(1528, 12);
    Run(state, samples, [](const VSpeeds& speeds, std::size_t i) {
        return VWidenCondition(Degree(i), speeds, 1520, 1520, 2000, 0);
    });
}

// The first degree from 4 down whose condition holds, 0 for none.
template <class Make, class Speeds>
std::size_t FirstDegree(Make make, const Speeds& speeds, double value, double length)
{
    for (std::int64_t degree = 4; degree >= 1; --degree)
        if (make(degree, speeds).Test(value, length))
            return static_cast<std::size_t>(degree);
    return 0;
}

template <class Make>
void RunAllDegrees(benchmark::State& state, const VSamples& samples, Make make)
{
    VSingleton<VDetectOptions>::Instance().SetLoaded(true);
    const auto& sets = SpeedSets();
    constexpr std::size_t SampleCount = TestCount / 4;
    std::size_t bySet = 0;
    std::size_t byTaken = 0;
    std::chrono::steady_clock::duration setTime{};
    std::chrono::steady_clock::duration takenTime{};
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < SampleCount; ++i)
        {
            const std::size_t sample = i & (TableSize - 1);
            bySet += FirstDegree(make, sets[(i >> 10) % sets.size()], samples.values[sample], samples.lengths[sample]);
        }
        setTime += std::chrono::steady_clock::now() - start;
        start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < SampleCount; ++i)
        {
            const std::size_t sample = i & (TableSize - 1);
            const VConditionSpeeds taken(sets[(i >> 10) % sets.size()]);
            byTaken += FirstDegree(make, taken, samples.values[sample], samples.lengths[sample]);
        }
        takenTime += std::chrono::steady_clock::now() - start;
    }
    if (bySet != byTaken)
        state.SkipWithError("the speeds taken once find other degrees");
    const double count = static_cast<double>(SampleCount) * static_cast<double>(state.iterations());
    const double setNs = static_cast<double>(std::chrono::nanoseconds(setTime).count()) / count;
    const double takenNs = static_cast<double>(std::chrono::nanoseconds(takenTime).count()) / count;
    state.counters["set_ns/sample"] = setNs;
    state.counters["taken_ns/sample"] = takenNs;
    state.counters["speed-up"] = setNs / takenNs;
}

void BM_AllDegreesPit(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 20);
    RunAllDegrees(state, samples, [](std::int64_t degree, const auto& speeds) { return VPitCondition(degree, speeds); });
}

void BM_AllDegreesRich(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 25);
    RunAllDegrees(state, samples,
                  [](std::int64_t degree, const auto& speeds) { return VRichCondition(degree, speeds, 0, 0); });
}

void BM_AllDegreesLevel(benchmark::State& state)
{
    static const VSamples samples = MakeSamples(0, 25);
    RunAllDegrees(state, samples, [](std::int64_t degree, const auto& speeds) { return VLevelCondition(degree, speeds); });
}

BENCHMARK(BM_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rich)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Narrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllDegreesPit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllDegreesRich)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllDegreesLevel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
