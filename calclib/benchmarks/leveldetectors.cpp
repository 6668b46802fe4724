// The level detectors that run on every frame, frames in and oversteps out, over the test way's
// direction (2500 m at 0.25 m, its curve measured, with noise, level runs and distortions):
// the analyser of the other instructions, and under "УТН-436/р" the distortions with the
// level and 75 mm detectors. Against the baseline of taking the same samples from the frames
// alone. Frames per second and heap allocations per frame.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/leveldetectors.h"
#include "calclib/pipeline/wavedetectors.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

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
        for (double x = 100; x < 2400; x += 150)
        {
            spec.defects.push_back({VStreamChannel::LEVEL, x, 60, 18, VStreamDefect::VShape::HALF_WAVE});
            spec.defects.push_back({VStreamChannel::LEVEL, x + 90, 10, 10, VStreamDefect::VShape::HALF_WAVE});
        }
        std::vector<VFramePtr> out = MakeFrameStream(spec).frames;
        // The level over the unbalanced acceleration base as the mean stage gives it.
        for (const VFramePtr& frame : out)
            frame->Derived(16) = StreamChannel(*frame, VStreamChannel::LEVEL);
        return out;
    }();
    return frames;
}

// Frames through the stages, flushed every kilometre as the composite does; the oversteps counted.
template <class... Stages>
void RunStages(benchmark::State& state, Stages&... stages)
{
    std::size_t oversteps = 0;
    const auto drain = [&oversteps](auto& stage) {
        for (; stage.Ready(); stage.Pop())
            ++oversteps;
    };
    for (const VFramePtr& frame : Stream())
    {
        (stages.Put(frame), ...);
        if (static_cast<std::int64_t>(frame->absCoord) % 1000 == 0 && frame->absCoord > 0)
            (stages.Flush(), ...);
        (drain(stages), ...);
    }
    const auto finish = [&oversteps](auto& stage) {
        stage.Flush();
        stage.End();
        for (; !stage.Empty(); stage.Pop())
            ++oversteps;
    };
    (finish(stages), ...);
    state.counters["oversteps"] = static_cast<double>(oversteps);
}

void BM_SamplesOnly(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        double sum = 0;
        for (const VFramePtr& frame : Stream())
            sum += VLevelExtractor{}(*frame).value + GetSecondLevelSample(*frame).value;
        benchmark::DoNotOptimize(sum);
    });
}

void BM_LevelAnalyser(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        VLevelAnalyser analyser;
        RunStages(state, analyser);
    });
}

void BM_LevelDetectors436(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION").SetValue(L"УТН-436/р");
    MeasureFrames(state, Stream(), [&] {
        VDistortionOverstepDetector distortions;
        VLevelOverstepDetector436 level;
        VLevel75OverstepDetector level75;
        RunStages(state, distortions, level, level75);
    });
}

BENCHMARK(BM_SamplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelAnalyser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelDetectors436)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
