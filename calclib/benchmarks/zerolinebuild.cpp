// The two steps of one curve's automatic zero line, as the situation's build of a plan or level
// curve runs them over the frames of an accepted run: the starting points from the measured
// samples, and the fit of those points to the samples (the pattern search, one evaluation over
// every sample per trial). The curve has 60 m transitions around a 400 m body, a sample every
// 0.25 m with noise: elevations in mm, alignment values.
//
// BM_GaussianSmoothing times the smoothing of the starting points alone, the Gaussian mean of the
// ±40 m window about every sample, two ways in the same iteration: the density evaluated for
// every sample of every window (the baseline), and the sliding means that keep the smallest and
// largest values as the window slides and the weights of a window shape and spread met shortly
// before. Both must give the same means; reported are both times, their ratio and the
// share of windows whose weights were kept. The "uneven" curve has its coordinates shifted by
// up to a millimetre, so that no two windows share a shape: what the kept weights cost where they
// never serve.

#include "calclib/curves/initialzeroline.h"
#include "calclib/curves/marklinefit.h"
#include "calclib/derived/gaussianwindow.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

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

// The ±halfWidth windows about the samples farther than halfWidth from both ends, as the
// smoothing of the starting points takes them: first and last sample of each.
std::vector<VSampleStretch> Windows(const std::vector<VPlanePoint>& points, double halfWidth)
{
    std::vector<VSampleStretch> windows;
    std::size_t first = 0;
    std::size_t next = 0;
    for (const VPlanePoint& point : points)
    {
        while (next < points.size() && std::fabs(points[next].x - point.x) < halfWidth)
            ++next;
        while (std::fabs(points[first].x - point.x) > halfWidth)
            ++first;
        if (point.x - points.front().x > halfWidth && points.back().x - point.x > halfWidth)
            windows.push_back({first, next});
    }
    return windows;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GaussianSmoothing(benchmark::State& state, double body, double noise, bool uneven)
{
    constexpr double HalfWidth = 40;
    constexpr double WidthFactor = 500;
    std::vector<VPlanePoint> points;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> shift(-0.001, 0.001);
    for (const point_t& sample : CurveSamples(body, noise))
        points.push_back({sample.x + (uneven ? shift(random) : 0), sample.value});
    const auto windows = Windows(points, HalfWidth);
    const auto window = [&](std::size_t i) {
        return std::span<const VPlanePoint>(points.data() + windows[i].first, windows[i].last - windows[i].first);
    };
    std::vector<double> direct(windows.size());
    std::vector<double> kept;
    double directTime = 0;
    double keptTime = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < windows.size(); ++i)
            direct[i] = GetGaussianMean(window(i), WidthFactor);
        directTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        kept = GetSlidingGaussianMeans(points, windows, WidthFactor);
        keptTime += Seconds(start);
        if (kept != direct)
            throw std::logic_error("the sliding means differ from the direct ones");
    }
    // Windows whose shape and spread equal those of one of the four windows before.
    std::size_t repeated = 0;
    for (std::size_t i = 1; i < windows.size(); ++i)
    {
        const auto spread = [&](std::size_t k) {
            double low = DBL_MAX;
            double high = -DBL_MAX;
            for (const VPlanePoint& p : window(k))
            {
                low = std::min(low, p.y);
                high = std::max(high, p.y);
            }
            return high - low;
        };
        const auto sameShape = [&](std::size_t k) {
            if (window(k).size() != window(i).size())
                return false;
            const double ci = (window(i).front().x + window(i).back().x) / 2;
            const double ck = (window(k).front().x + window(k).back().x) / 2;
            for (std::size_t j = 0; j < window(i).size(); ++j)
                if (window(i)[j].x - ci != window(k)[j].x - ck)
                    return false;
            return true;
        };
        for (std::size_t k = i - 1; k + 5 > i && k < i; --k)
        {
            if (!sameShape(k))
                break;
            if (spread(k) == spread(i))
            {
                ++repeated;
                break;
            }
        }
    }
    const double rounds = double(state.iterations());
    state.counters["direct_ms"] = 1e3 * directTime / rounds;
    state.counters["kept_ms"] = 1e3 * keptTime / rounds;
    state.counters["speed-up"] = directTime / keptTime;
    state.counters["repeated_share"] = double(repeated) / double(windows.size());
}

BENCHMARK_CAPTURE(BM_GaussianSmoothing, level, 100.0, 1.5, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaussianSmoothing, plan, 40.0, 3.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaussianSmoothing, plan_uneven, 40.0, 3.0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InitialZeroLine, level, 100.0, 1.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InitialZeroLine, plan, 40.0, 3.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkLineFit, level, 100.0, 1.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MarkLineFit, plan, 40.0, 3.0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
