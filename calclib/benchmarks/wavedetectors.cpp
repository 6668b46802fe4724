// The five wave chains that run on every frame (the pits and alignments of both rails and the
// distortions), frames in and oversteps out, over the test way's direction (2500 m at 0.25 m,
// its curve measured, with noise and planted pits, alignment deviations and distortions),
// against the baseline of taking the same samples from the frames alone. Frames per second and
// heap allocations per frame.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/wavedetectors.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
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
            spec.defects.push_back({VStreamChannel::PIT_LEFT, x, 8, -16, VStreamDefect::VShape::HALF_WAVE});
            spec.defects.push_back({VStreamChannel::PIT_RIGHT, x + 50, 8, -22, VStreamDefect::VShape::HALF_WAVE});
            spec.defects.push_back({VStreamChannel::RICH_LEFT, x + 20, 10, 12, VStreamDefect::VShape::HALF_WAVE});
            spec.defects.push_back({VStreamChannel::LEVEL, x + 90, 10, 10, VStreamDefect::VShape::HALF_WAVE});
        }
        return MakeFrameStream(spec).frames;
    }();
    return frames;
}

void BM_SamplesOnly(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        double sum = 0;
        for (const VFramePtr& frame : Stream())
            sum += VPitExtractor{-1}(*frame).value + VPitExtractor{1}(*frame).value +
                   VRichExtractor{-1}(*frame).value + VRichExtractor{1}(*frame).value +
                   VLevelExtractor{}(*frame).value;
        benchmark::DoNotOptimize(sum);
    });
}

void BM_WaveDetectors(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        std::vector<std::unique_ptr<VWaveOverstepDetector>> detectors;
        detectors.push_back(std::make_unique<VPitOverstepDetector>(-1));
        detectors.push_back(std::make_unique<VPitOverstepDetector>(1));
        detectors.push_back(std::make_unique<VRichOverstepDetector>(-1));
        detectors.push_back(std::make_unique<VRichOverstepDetector>(1));
        detectors.push_back(std::make_unique<VDistortionOverstepDetector>());
        state.counters["oversteps"] = static_cast<double>(DriveDetectors(detectors, Stream()));
    });
}

BENCHMARK(BM_SamplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveDetectors)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
