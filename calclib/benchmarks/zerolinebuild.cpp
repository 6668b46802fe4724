// The two steps of one curve's automatic zero line, as the situation's build of a plan or level
// curve runs them over the frames of an accepted run: the starting points from the measured
// samples, and the fit of those points to the samples (the pattern search, one evaluation over
// every sample per trial). The curve has 60 m transitions around a 400 m body, a sample every
// 0.25 m with noise: elevations in mm, alignment values.

#include "calclib/curves/initialzeroline.h"
#include "calclib/curves/marklinefit.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <random>

namespace {

constexpr double FRAME_STEP = 0.25;

// The samples of one curve with the body value and the noise's standard deviation.
VZeroLineTraits::VSamples CurveSamples(double body, double noise)
{
    const double start = 10000;
    const double corners[] = {0, 60, 460, 520};
    std::mt19937_64 random(7);
    std::normal_distribution<double> deviation(0, noise);
    VZeroLineTraits::VSamples samples;
    for (double s = 0; s <= corners[3]; s += FRAME_STEP)
    {
        double value = body;
        if (s < corners[1])
            value = body * s / corners[1];
        else if (s > corners[2])
            value = body * (corners[3] - s) / (corners[3] - corners[2]);
        samples.push_back({start + s, value + deviation(random)});
    }
    return samples;
}

void BM_InitialZeroLine(benchmark::State& state, double body, double noise)
{
    const VZeroLineTraits::VSamples samples = CurveSamples(body, noise);
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildInitialZeroLine(samples));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * samples.size()));
}

void BM_MarkLineFit(benchmark::State& state, double body, double noise)
{
    const VZeroLineTraits::VSamples samples = CurveSamples(body, noise);
    const VZeroLineTraits::VPoints start = BuildInitialZeroLine(samples);
    const VZeroLineFitBounds bounds(VInterval(samples.front().x, samples.back().x, true, true),
                                    VInterval(-DBL_MAX, DBL_MAX, true, true));
    const VZeroLineFitSettings settings(10, 10, 0.005, 50, 1);
    std::size_t trials = 0;
    for (auto _ : state)
    {
        VMarkLineFit fit(VZeroLineTraits::VPoints(samples.begin(), samples.end()), start, bounds, settings, false);
        fit.Minimize(10, 0.1);
        trials += fit.GetMemo().size();
        benchmark::DoNotOptimize(fit.FitError());
    }
    state.counters["trials"] = double(trials) / double(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(trials * samples.size()));
}

BENCHMARK_CAPTURE(BM_InitialZeroLine, level, 100.0, 1.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InitialZeroLine, plan, 40.0, 3.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkLineFit, level, 100.0, 1.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkLineFit, plan, 40.0, 3.0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
