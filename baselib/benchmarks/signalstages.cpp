// Throughput of the signal stages that run on every frame of every trip: 10 million samples
// streamed through the finders, the slope windows and the running windows, reported as samples
// per second, with the heap allocations per sample.

#include "baselib/benchmarks/allocationcount.h"
#include "baselib/dataflow/datachain.h"
#include "baselib/dataflow/dataflow.h"
#include "baselib/math/interval.h"
#include "baselib/signal/constantfilter.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/findextremum.h"
#include "baselib/signal/findwave.h"
#include "baselib/signal/rangecondition.h"
#include "baselib/signal/slopewindow.h"
#include "baselib/signal/symmetricbasecalculator.h"
#include "baselib/signal/wavefilter.h"
#include "baselib/stats/leastsquareswindow.h"
#include "baselib/stats/pointwindow.h"
#include "baselib/stats/runningvariance.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr std::size_t SampleCount = 10'000'000;
constexpr double Step = 0.25; // m between frames
// A power of two, so that Sample can wrap an index with the mask TableSize - 1. At 0.25 m a frame
// the table covers 262144 m, and a run of 10 million samples passes over it about nine and a half
// times.
constexpr std::size_t TableSize = 1 << 20;

// A track-like signal: long waves of 30 m and 7 m with measurement noise, repeated every
// 2^20 samples (coordinates keep growing).
const std::vector<double>& Values()
{
    static const std::vector<double> values = [] {
        std::vector<double> v(TableSize);
        unsigned state = 12345;
        for (std::size_t i = 0; i < TableSize; ++i)
        {
            // The unsigned arithmetic wraps on overflow, and the fixed seed gives the same noise
            // in each run, which keeps the counters comparable between runs.
            state = state * 1664525u + 1013904223u;
            const double x = static_cast<double>(i) * Step;
            // The upper 24 of the 32 state bits divided by 2^24 lie in [0, 1), so the noise lies
            // in [-0.5, 0.5) and adds at most 0.15 to the waves.
            const double noise = static_cast<double>(state >> 8) / static_cast<double>(1 << 24) - 0.5;
            v[i] = 6 * std::sin(x * 2 * M_PI / 30) + 2 * std::sin(x * 2 * M_PI / 7) + 0.3 * noise;
        }
        return v;
    }();
    return values;
}

inline VPoint Sample(std::size_t i)
{
    // Just the table index wraps: sample 1048576 takes the value of entry 0 but the coordinate
    // 262144, so the stages see coordinates that keep rising. The table ends 4 m into a 30 m wave
    // and 1 m into a 7 m one, which makes the value drop by about 6 at each seam.
    return VPoint(static_cast<double>(i) * Step, Values()[i & (TableSize - 1)]);
}

// The end of a chain: it counts what arrives and stores nothing, so the sink adds no allocations
// of its own to the measured ones.
template <class T>
class Counter : public VDataIn<T>
{
public:
    void Put(const T&) override { ++count; }
    std::size_t count = 0;
};

// Runs body(i) for every sample and reports samples per second and allocations per sample.
template <class Body, class Finish>
void Stream(benchmark::State& state, Body body, Finish finish)
{
    // Builds the table before the timed loop; otherwise the first Sample call would do it inside,
    // and its time and allocation would be charged to the stage.
    Values();
    std::size_t allocated = 0;
    for (auto _ : state)
    {
        const std::size_t before = allocationcount::Count();
        for (std::size_t i = 0; i < SampleCount; ++i)
            body(i);
        // Emptying the stages belongs to the measured work, so its time and allocations are
        // included. What the stages allocate in their constructors is not, as the callers build
        // them before this function.
        finish();
        allocated += allocationcount::Count() - before;
    }
    const double samples = static_cast<double>(SampleCount) * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(samples));
    // kIsRate makes the library divide the total by the measured time. The allocations are divided
    // by the samples here: 10000 allocations in one pass show as 0.001.
    state.counters["samples/s"] = benchmark::Counter(samples, benchmark::Counter::kIsRate);
    state.counters["allocs/sample"] = static_cast<double>(allocated) / samples;
}

void PitChain(benchmark::State& state)
{
    // The pit detector's inner chain: plateau filter, extrema, half-waves, wave filter.
    VConstantFilter plateau(5, true);
    VFindExtremum extrema(1, 10);
    VFindWave waves(10, 0, 1);
    VWaveFilter filter(1, 1, 3);
    Counter<VHalfWave> sink;
    Stream(
        state,
        [&](std::size_t i) {
            // Each sample is followed by a transfer at every link, front to back, so a result can
            // travel the whole chain in one step and finished items do not pile up between the
            // stages.
            plateau.Put(Sample(i));
            TransferReady(plateau, extrema);
            TransferReady(extrema, waves);
            TransferReady(waves, filter);
            TransferReady(filter, sink);
        },
        [&] {
            // The chain is closed front to back: a stage receives the rest of its predecessor
            // before its own End, and then hands on its own rest. In another order the last items
            // would reach a stage that had already ended.
            FlushTransfer(plateau, extrema);
            extrema.End();
            FlushTransfer(extrema, waves);
            waves.End();
            FlushTransfer(waves, filter);
            filter.End();
            FlushTransfer(filter, sink);
        });
    // The half-waves that came through the last filter; as the input is fixed, a changed count
    // means changed results and not just changed speed.
    state.counters["waves"] = static_cast<double>(sink.count);
}

void ConstantFilter(benchmark::State& state)
{
    VConstantFilter plateau(5, true);
    Counter<VPoint> sink;
    Stream(
        state,
        [&](std::size_t i) {
            plateau.Put(Sample(i));
            TransferReady(plateau, sink);
        },
        [&] { FlushTransfer(plateau, sink); });
}

void FindExtremum(benchmark::State& state)
{
    VFindExtremum extrema(1, static_cast<double>(state.range(0)));
    Counter<boost::shared_ptr<VExtremum>> sink;
    Stream(
        state,
        [&](std::size_t i) {
            extrema.Put(Sample(i));
            TransferReady(extrema, sink);
        },
        [&] {
            extrema.End();
            FlushTransfer(extrema, sink);
        });
    state.counters["extrema"] = static_cast<double>(sink.count);
}

void FindExcess(benchmark::State& state)
{
    // The largest double serves as an upper end that no sample reaches. The signal stays within
    // 8.15, so values beyond 5 come as separate runs around the crests of the 30 m wave.
    const VRangeCondition above(VInterval(5, std::numeric_limits<double>::max(), false, true),
                                VInterval(0, std::numeric_limits<double>::max(), true, true));
    VFindExcess runs;
    Counter<boost::shared_ptr<VExcess>> sink;
    Stream(
        state,
        [&](std::size_t i) {
            runs.Put(Sample(i), above);
            TransferReady(runs, sink);
        },
        [&] { FlushTransfer(runs, sink); });
    state.counters["runs"] = static_cast<double>(sink.count);
}

// Slope is a stage built from one number that takes and gives VPoint; both slope stages get the
// same samples and arguments, so their rates can be compared directly.
template <class Slope>
void SlopeWindow(benchmark::State& state)
{
    Slope slope(static_cast<double>(state.range(0)));
    Counter<VPoint> sink;
    Stream(
        state,
        [&](std::size_t i) {
            slope.Put(Sample(i));
            TransferReady(slope, sink);
        },
        [&] { FlushTransfer(slope, sink); });
}

// The gauge ramp chain of the 436 norms: ramp and smallest magnitude over symmetric 2 m bases.
void SymmetricBaseChain(benchmark::State& state)
{
    VSymmetricBaseCalculator<VPoint, VPoint, VOtvodCalculator> ramp(2, 2);
    VSymmetricBaseCalculator<VPoint, VPoint, VAbsMinCalculator> absMin(2, 2);
    Counter<VPoint> sink;
    Stream(
        state,
        [&](std::size_t i) {
            ramp.Put(Sample(i));
            TransferReady(ramp, absMin);
            TransferReady(absMin, sink);
        },
        [&] {
            // absMin works on the output of ramp, so it has to receive the last ramps before it is
            // flushed itself.
            FlushTransfer(ramp, absMin);
            FlushTransfer(absMin, sink);
        });
}

void ChainOfSampleStages(benchmark::State& state)
{
    // The first stage has the same arguments as in ConstantFilter, but here the samples go through
    // the chain's single Put and the links between the stages are the chain's own work.
    VDataChain<VPoint> chain;
    chain.Add(boost::make_shared<VConstantFilter>(5, true));
    chain.Add(boost::make_shared<VFindOtvod>(4));
    Counter<VPoint> sink;
    Stream(
        state,
        [&](std::size_t i) {
            chain.Put(Sample(i));
            TransferReady(chain, sink);
        },
        [&] { FlushTransfer(chain, sink); });
}

void LeastSquaresWindow(benchmark::State& state)
{
    // A 10 m sliding fit: the newest sample enters, the oldest leaves, the line is read.
    VLeastSquaresWindow window;
    double sink = 0;
    Stream(
        state,
        [&](std::size_t i) {
            const VPoint p = Sample(i);
            window.PutXY(p.coordinate, p.value);
            // One removal per sample is enough: the span grows by 0.25 m, so at 10.25 m dropping
            // the oldest point brings it back to 10 m. From then on the window holds 41 points.
            if (p.coordinate - window.GetFrontX() > 10)
                window.PopFront();
            // Summing the slopes uses every reading, and DoNotOptimize after the loop keeps the
            // compiler from discarding the work.
            sink += window.GetLine().GetSlope();
        },
        [] {});
    benchmark::DoNotOptimize(sink);
}

void PointWindow(benchmark::State& state)
{
    VPointWindow window;
    double sink = 0;
    std::size_t held = 0;
    Stream(
        state,
        [&](std::size_t i) {
            window.Put(Sample(i).ToXY());
            // The count is kept here beside the window. The 41st point pushes out the first, so
            // GetRange sees at most 40 points, which span 9.75 m.
            if (++held > 40)
            {
                window.PopFront();
                --held;
            }
            sink += window.GetRange();
        },
        [] {});
    benchmark::DoNotOptimize(sink);
}

void RunningVariance(benchmark::State& state)
{
    // Nothing is removed here, unlike in the two windows above: the variance covers all samples of
    // the run and is read once, after the loop.
    VRunningVariance variance;
    Stream(state, [&](std::size_t i) { variance.Put(Sample(i).value); }, [] {});
    benchmark::DoNotOptimize(variance.GetVariance());
}

} // namespace

// One iteration is a whole pass of 10 million samples. The stages are built outside the timed
// loop, so a second iteration would feed coordinates from 0 again to stages that have already been
// flushed.
BENCHMARK(PitChain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ConstantFilter)->Iterations(1)->Unit(benchmark::kMillisecond);
// Each Arg is a run of its own, and its number reaches the function as state.range(0).
BENCHMARK(FindExtremum)->Arg(10)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FindExcess)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SlopeWindow<VFindLSQ>)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SlopeWindow<VFindOtvod>)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SymmetricBaseChain)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ChainOfSampleStages)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LeastSquaresWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PointWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RunningVariance)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
