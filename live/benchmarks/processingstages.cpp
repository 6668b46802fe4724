// The ride's real-time stages of the side track and the express assessment over a 100 km frame
// stream (400,000 frames at 0.25 m, every channel, gauge, wear and gap defects, joints every 25 m,
// switch marks and crossovers), each against passing the same frames through a stage that hands
// them on unchanged. The frames come from a ring of 2,000 records over 500 m whose coordinates are
// moved on as they are put, so that the stream needs no 1.2 GB of records; the baseline moves them
// the same way. Nanoseconds per frame (the time per iteration over the frames), heap allocations
// per frame after the first kilometre, and the most frames a stage held.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/dataflow/dummyprocessor.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "live/processing/expressdetector.h"
#include "live/processing/resultbuffers.h"
#include "live/processing/sidewaydetector.h"
#include "live/threads/noticequeue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <numbers>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

constexpr std::size_t STREAM_FRAMES = 400000;
constexpr std::size_t WARM_FRAMES = 4000;
constexpr double RING_LENGTH = 500;

VStreamDefect Run(VStreamChannel channel, double centre, double length, double amplitude)
{
    return VStreamDefect{channel, centre, length, amplitude, VStreamDefect::VShape::RUN};
}

const std::vector<VFramePtr>& Ring()
{
    static const std::vector<VFramePtr> frames = [] {
        VFrameStreamSpec spec;
        spec.length = RING_LENGTH;
        spec.noise = 0.5;
        spec.gaugeVariation = 3;
        spec.channels = VFrameStreamSpec::AllChannels();
        for (const VStreamChannel c : {VStreamChannel::KURS, VStreamChannel::ZAZOR_LEFT, VStreamChannel::ZAZOR_RIGHT,
                                       VStreamChannel::PPR_WEAR_INT_LEFT, VStreamChannel::PPR_WEAR_INT_RIGHT})
            spec.channels.push_back(c);
        // A crossover: the course out and back by 6.5°, both bends, a switch mark.
        spec.defects = {Run(VStreamChannel::KURS, 260, 40, 6.5 * std::numbers::pi / 180),
                        Run(VStreamChannel::CURV, 230, 1, 70), Run(VStreamChannel::CURV, 290, 1, -70),
                        Run(VStreamChannel::WIDTH, 100, 5, 30), Run(VStreamChannel::WIDTH, 400, 5, -15),
                        Run(VStreamChannel::PPR_WEAR_INT_LEFT, 150, 6, 20)};
        spec.marks = {VStreamMark{250, {4}}, VStreamMark{255, {11}}, VStreamMark{265, {9}}};
        for (double x = 12.5; x < RING_LENGTH; x += 25)
        {
            spec.defects.push_back(Run(VStreamChannel::ZAZOR_LEFT, x, 0.3, 10 + (int(x) % 7) * 3));
            spec.defects.push_back(Run(VStreamChannel::ZAZOR_RIGHT, x, 0.3, 12 + (int(x) % 5) * 4));
        }
        return MakeFrameStream(spec).frames;
    }();
    return frames;
}

// Puts the stream into the stage, taking what is ready after each frame; the most frames held.
template <class Stage, class Out>
std::size_t Pass(Stage& stage, std::size_t& allocationsAfterWarm)
{
    const std::vector<VFramePtr>& ring = Ring();
    std::size_t put = 0;
    std::size_t taken = 0;
    std::size_t held = 0;
    for (std::size_t k = 0; k < STREAM_FRAMES; ++k)
    {
        if (k == WARM_FRAMES)
            allocationsAfterWarm = allocationcount::Count();
        VLiveParameter& frame = *ring[k % ring.size()];
        frame.coord = frame.absCoord = frameStreamStep * double(k);
        frame.onCrossover = 0;
        stage.Put(ring[k % ring.size()]);
        ++put;
        for (; stage.Ready(); stage.Pop())
        {
            benchmark::DoNotOptimize(stage.Front());
            if constexpr (std::is_same_v<Out, VFramePtr>)
                ++taken;
        }
        if constexpr (std::is_same_v<Out, VFramePtr>)
            held = std::max(held, put - taken);
    }
    allocationsAfterWarm = allocationcount::Count() - allocationsAfterWarm;
    for (stage.Flush(); !stage.Empty(); stage.Pop())
        benchmark::DoNotOptimize(stage.Front());
    return held;
}

template <class Stage, class Out, class Make>
void Measure(benchmark::State& state, Make make)
{
    PrepareDetection();
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VScopedDetectOption width{L"WIDTH_SOURCE", L"стандарт"};
    Ring();
    std::size_t held = 0;
    std::size_t allocations = 0;
    for (auto _ : state)
    {
        auto stage = make();
        held = std::max(held, Pass<Stage, Out>(*stage, allocations));
    }
    LiveNotices().TakeAll();
    state.counters["ns_per_frame"] =
        benchmark::Counter(double(STREAM_FRAMES) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_frame"] = double(allocations) / double(STREAM_FRAMES - WARM_FRAMES);
    state.counters["most_held"] = double(held);
}

void BM_DummyProcessor(benchmark::State& state)
{
    Measure<VDummyProcessor<VFramePtr>, VFramePtr>(state, [] { return std::make_unique<VDummyProcessor<VFramePtr>>(); });
}

void BM_SidewayDetector(benchmark::State& state)
{
    Measure<VSidewayDetector, VFramePtr>(state, [] { return std::make_unique<VSidewayDetector>(); });
}

void BM_SidewayHandler(benchmark::State& state)
{
    using VHandler = VSidewayHandler<VDefaultSidewayHandler>;
    Measure<VHandler, VFramePtr>(state, [] { return std::make_unique<VHandler>(); });
}

void BM_LiveExpressDetector(benchmark::State& state)
{
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
    Measure<VLiveExpressDetector, VOverstepPtr>(state, [] { return std::make_unique<VLiveExpressDetector>(); });
}

BENCHMARK(BM_DummyProcessor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidewayDetector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidewayHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveExpressDetector)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
