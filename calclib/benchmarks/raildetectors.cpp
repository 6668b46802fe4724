// The side-wear detector and the cant, rolling-surface inclination, gap and closed-joint detectors
// of both rails, which run on every frame, frames in and oversteps out, over the test way's
// direction (2500 m at 0.25 m, its curve measured, with stretches of wear and of steep cant and
// joints every 12.5 m, some closed, some wide), against the baseline of taking the same samples
// from the frames alone. Frames per second and heap allocations per frame.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/norms/detecttables.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/cantingdetectors.h"
#include "calclib/pipeline/gapdetectors.h"
#include "calclib/pipeline/weardetector.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VDetector = VDataProcessor<VFramePtr, VOverstepPtr>;

const std::vector<VFramePtr>& Stream()
{
    static const std::vector<VFramePtr> frames = [] {
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        spec.noise = 1;
        std::vector<VFramePtr> made = MakeFrameStream(spec).frames;
        // Every 40 m: 10 m of wear of 18 mm and of cant and inclination of 1/10, else 5 mm and 1/20.
        for (const VFramePtr& frame : made)
        {
            const bool stretch = std::fmod(frame->absCoord, 40) < 10;
            for (std::size_t channel : {8, 9})
                frame->ppr.Channel(channel).Set(stretch ? 18 : 5, false);
            for (std::size_t channel : {4, 5, 6, 7})
                frame->ppr.Channel(channel).Set(stretch ? 10 : 5, false);
            // A joint every 12.5 m: closed over the first 60 m of every 200 m, 30 mm at every
            // 100 m, else 8 mm; -1 between joints.
            const double joint = std::fmod(frame->absCoord, 12.5) == 0 ? std::fmod(frame->absCoord, 200) : -1;
            const float gap = joint < 0 ? -1.0f : joint < 60 ? 0.0f : std::fmod(joint, 100) == 0 ? 30.0f : 8.0f;
            for (VLiveChannelValue* channel : {&frame->zazorLeft, &frame->zazorRight})
                channel->Set(gap, false);
            for (VLiveChannelValue* channel : {&frame->tempLeft, &frame->tempRight})
                channel->Set(20, false);
        }
        return made;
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
        {
            sum += GetWearSample(*frame, 0).value + GetPprCantingSample(*frame, -1).value +
                   GetPprCantingSample(*frame, 1).value + GetPprNpkSample(*frame, -1).value +
                   GetPprNpkSample(*frame, 1).value;
            for (std::int32_t side : {-1, 1})
                sum += GetZazorSample(*frame, side).value + GetTemperatureSample(*frame, side).value;
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_RailDetectors(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        std::vector<std::unique_ptr<VDetector>> detectors;
        detectors.push_back(std::make_unique<VWearOverstepDetector>());
        for (std::int32_t side : {-1, 1})
        {
            detectors.push_back(std::make_unique<VCantingOverstepDetector>(side));
            detectors.push_back(std::make_unique<VNPKOverstepDetector>(side));
            detectors.push_back(std::make_unique<VZazorOverstepDetector>(side));
            detectors.push_back(std::make_unique<VZeroZazorOverstepDetector>(side));
        }
        state.counters["oversteps"] = static_cast<double>(DriveDetectors(detectors, Stream()));
    });
}

BENCHMARK(BM_SamplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RailDetectors)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
