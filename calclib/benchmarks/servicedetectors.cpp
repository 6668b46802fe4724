// The checks of the measuring system that run on every frame (the control sections, the gauge
// zero and correlation and the wheel diameter), over the test way with its control sections
// (2500 m at 0.25 m, noisy gauge and level), against the baseline of taking the same gauge and
// level samples from the frames alone. Frames per second and heap allocations per frame.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/controlsectiondetector.h"
#include "calclib/pipeline/servicedetectors.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VDetector = VDataProcessor<VFramePtr, boost::shared_ptr<VBasicOverstep>>;

const std::vector<VFramePtr>& Stream()
{
    static const std::vector<VFramePtr> frames = [] {
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        spec.noise = 1;
        spec.gaugeVariation = 3;
        return MakeFrameStream(spec).frames;
    }();
    return frames;
}

void BM_SamplesOnly(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeWithControlSections())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        double sum = 0;
        for (const VFramePtr& frame : Stream())
            sum += VWidthExtractor{}(*frame).value + GetWidthStandardSample(*frame).value +
                   GetPprWidthSample(*frame).value + GetWidthFrontSample(*frame).value +
                   GetWidthBackSample(*frame).value + VLevelExtractor{}(*frame).value;
        benchmark::DoNotOptimize(sum);
    });
}

void BM_ServiceDetectors(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeWithControlSections())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        std::vector<std::unique_ptr<VDetector>> detectors;
        detectors.push_back(std::make_unique<VControlSectionDetector>());
        detectors.push_back(std::make_unique<VWidthZeroDetector>());
        detectors.push_back(std::make_unique<VCorrelationVerificator>());
        detectors.push_back(std::make_unique<VWheelDiameterDetector>());
        state.counters["oversteps"] = static_cast<double>(DriveDetectors(detectors, Stream()));
    });
}

BENCHMARK(BM_SamplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceDetectors)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
