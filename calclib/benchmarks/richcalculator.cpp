// The alignment recalculation over the 400,000 frames of a 100 km trip with curves, against a
// stage that only passes the same frames on, in the same run: frames per second of both and the
// share of the pass-through speed the recalculation keeps. The target is 100 times real time at
// 300 km/h on one core: 33,300 frames per second.

#include "baselib/dataflow/dummyprocessor.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/richcalculator.h"
#include "calclib/frames/liveparameter.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;
constexpr double FRAME_STEP = 0.25;
// Frames are filled anew in a ring far longer than any stage holds them.
constexpr std::size_t RING = 4096;

using VFrame = boost::shared_ptr<VLiveParameter>;
using VStage = VDataProcessor<VFrame, VFrame>;

// The measured alignment of both rails: a curve every 2.5 km (alternating sides, radii 600,
// 1000, 350 and 2000 m, 100 m transitions and 400 m bodies) and a small wave of irregularities.
struct VTripAlignment
{
    std::vector<float> left;
    std::vector<float> right;

    VTripAlignment() : left(FRAMES), right(FRAMES)
    {
        const double radii[] = {600, 1000, 350, 2000};
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            const double s = FRAME_STEP * double(i);
            const auto curve = static_cast<std::size_t>(s / 2500);
            const double inCurve = s - 2500 * double(curve) - 1000;
            const double share = std::clamp(std::min(inCurve, 600 - inCurve) / 100, 0.0, 1.0);
            const double curvature = (curve % 2 == 0 ? 1 : -1) * share * 50000 / radii[curve % 4];
            const double rich = CurvatureToRichByChord(curvature, 17.4, 4.1);
            left[i] = static_cast<float>(rich + 2 * std::sin(s / 7));
            right[i] = static_cast<float>(rich + 2 * std::cos(s / 11));
        }
    }
};

const VTripAlignment& Alignment()
{
    static const VTripAlignment alignment;
    return alignment;
}

std::vector<VFrame> MakeRing()
{
    std::vector<VFrame> ring;
    for (std::size_t i = 0; i < RING; ++i)
    {
        ring.push_back(boost::make_shared<VLiveParameter>());
        ring.back()->speed = 80;
        ring.back()->curv.Set(0, false);
    }
    return ring;
}

// Puts the trip through the stage and takes every frame out; the number of frames taken.
std::size_t RunTrip(VStage& stage, const std::vector<VFrame>& ring)
{
    const VTripAlignment& alignment = Alignment();
    std::size_t taken = 0;
    for (std::size_t i = 0; i < FRAMES; ++i)
    {
        VLiveParameter& frame = *ring[i % RING];
        frame.absCoord = FRAME_STEP * double(i);
        frame.richLeft.Set(alignment.left[i], false);
        frame.richRight.Set(alignment.right[i], false);
        stage.Put(ring[i % RING]);
        for (; stage.Ready(); ++taken)
            stage.Pop();
    }
    stage.Flush();
    for (; !stage.Empty(); ++taken)
        stage.Pop();
    return taken;
}

// Frames per second of one trip through the stage.
template <class Stage>
double FramesPerSecond(const std::vector<VFrame>& ring)
{
    Stage stage;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RunTrip(stage, ring));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return double(FRAMES) / seconds.count();
}

void BM_PassThrough(benchmark::State& state)
{
    const std::vector<VFrame> ring = MakeRing();
    Alignment();
    for (auto _ : state)
    {
        VDummyProcessor<VFrame> stage;
        benchmark::DoNotOptimize(RunTrip(stage, ring));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
}

// The recalculation, with the pass-through measured in the same run for the ratio.
void BM_RichCalculator(benchmark::State& state)
{
    const std::vector<VFrame> ring = MakeRing();
    Alignment();
    const double passThrough = FramesPerSecond<VDummyProcessor<VFrame>>(ring);
    for (auto _ : state)
    {
        VRichCalculator stage;
        benchmark::DoNotOptimize(RunTrip(stage, ring));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * FRAMES));
    const double recalculation = FramesPerSecond<VRichCalculator>(ring);
    state.counters["frames_per_s"] = recalculation;
    state.counters["pass_through_frames_per_s"] = passThrough;
    state.counters["share_of_pass_through"] = recalculation / passThrough;
    // 300 km/h is 333 frames a second.
    state.counters["times_real_time_at_300"] = recalculation / (300 / 3.6 / FRAME_STEP);
}

BENCHMARK(BM_PassThrough)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RichCalculator)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
