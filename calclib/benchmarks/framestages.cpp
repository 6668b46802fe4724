// The frame stages from the input filters to the delay, in the order of the recalculation chain,
// and every frame stage of that chain with the curve, switch and joint detectors,
// over the test way's direction (2500 m at 0.25 m, its curve measured, with noise), against a
// plain copy of the same frames: each pass of either copies the stream, since the stages change
// the frames in place. Frames per second and heap allocations per frame, the copy's included.
// The zero-line creators take the frames those stages put out: over the curve (a copy each pass,
// their marks change) and over straight track (the same frames each pass, nothing to copy).

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/dataflow/datachain.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/zerolinecreators.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

const std::vector<VFramePtr>& Stream()
{
    static const std::vector<VFramePtr> frames = [] {
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        spec.noise = 1;
        spec.gradient = 2;
        return MakeFrameStream(spec).frames;
    }();
    return frames;
}

std::vector<VFramePtr> Copy(const std::vector<VFramePtr>& frames)
{
    std::vector<VFramePtr> copies;
    copies.reserve(frames.size());
    for (const VFramePtr& frame : frames)
        copies.push_back(boost::make_shared<VLiveParameter>(*frame));
    return copies;
}

void BM_CopyFrames(benchmark::State& state)
{
    MeasureFrames(state, Stream(), [] { benchmark::DoNotOptimize(Copy(Stream())); });
}

void BM_FrameStages(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    MeasureFrames(state, Stream(), [&] {
        const std::vector<VFramePtr> frames = Copy(Stream());
        benchmark::DoNotOptimize(PassFrameStages(frames));
    });
}

// Every frame stage of the recalculation chain but the alignment recalculation, detectors included.
void BM_RecalculationStages(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    MeasureFrames(state, Stream(), [&] {
        const std::vector<VFramePtr> frames = Copy(Stream());
        benchmark::DoNotOptimize(PassRecalculationStages(frames));
    });
}

// The frames of the stream as the zero-line creators receive them.
const std::vector<VFramePtr>& DetectedStream(bool straight)
{
    const auto detect = [](bool withCurve) {
        const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        spec.noise = 1;
        spec.markCurves = false;
        if (!withCurve)
            spec.curves.clear();
        return PassRecalculationStages(MakeFrameStream(spec).frames);
    };
    static const std::vector<VFramePtr> curved = detect(true);
    static const std::vector<VFramePtr> plain = detect(false);
    return straight ? plain : curved;
}

// Both creators in a chain, driven as the recalculation drives it.
void PassZeroLineCreators(const std::vector<VFramePtr>& frames)
{
    VDataChain<VFramePtr> chain;
    chain.Add(boost::make_shared<VZeroLineCreatorPlan>());
    chain.Add(boost::make_shared<VZeroLineCreatorLevel>());
    for (const VFramePtr& frame : frames)
        for (chain.Put(frame); chain.Ready(); chain.Pop())
            benchmark::DoNotOptimize(chain.Front());
    for (chain.Flush(); !chain.Empty(); chain.Pop())
        benchmark::DoNotOptimize(chain.Front());
}

void BM_ZeroLineCreators(benchmark::State& state)
{
    const bool straight = state.range(0) != 0;
    const std::vector<VFramePtr>& stream = DetectedStream(straight);
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    MeasureFrames(state, stream, [&] {
        if (straight)
            PassZeroLineCreators(stream);
        else
            PassZeroLineCreators(Copy(stream));
    });
}

BENCHMARK(BM_CopyFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculationStages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZeroLineCreators)->ArgName("straight")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
