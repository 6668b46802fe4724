// The two body-dynamics detectors on every frame, frames in and oversteps out, over the test way's
// direction (2500 m at 0.25 m, its curve measured, with noise), whose working zero lines ramp
// apart at the curve ends so that the anp window collects there; against the baseline of the
// situation lookups and samples the detectors read from the frames alone. The profile detector
// over the same frames, whose profile deviates from its mean in waves of 40 m, some beyond the
// limits, against the baseline of its samples and speed lookups. Frames per second and heap
// allocations per frame.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/accelerationdetectors.h"
#include "calclib/pipeline/profiledetector.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

const std::vector<VFramePtr>& Stream()
{
    static const std::vector<VFramePtr> frames = [] {
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        spec.noise = 1;
        std::vector<VFramePtr> stream = MakeFrameStream(spec).frames;
        // Profile height (cm) in waves of 40 m whose amplitude grows from 0 to 6 cm every 500 m.
        for (const VFramePtr& frame : stream)
        {
            const double x = frame->absCoord;
            const double height = 0.012 * std::fmod(x, 500) * std::sin(x * std::numbers::pi / 20);
            frame->Derived(13).Set(static_cast<float>(height), false);
            frame->Derived(14).Set(0, false);
        }
        return stream;
    }();
    return frames;
}

// The test way whose level ramps 20 m later than the plan at both ends of the curve.
VSituation Way()
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetWorkPlanZeroLine({{0, 0}, {1200, 0}, {1250, -200}, {1350, -200}, {1400, 0}, {3000, 0}});
    situation.SetWorkLevelZeroLine({{0, 0}, {1220, 0}, {1270, -120}, {1330, -120}, {1380, 0}, {3000, 0}});
    return situation;
}

void BM_LookupsOnly(benchmark::State& state)
{
    const VScopedCurrentSituation situation{Way()};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        double sum = 0;
        for (const VFramePtr& frame : Stream())
        {
            const VSituation& way = CurrentSituation();
            const double x = frame->absCoord;
            sum += way.GetSpeeds(x).GetMaxSpeed() + way.IsOnPlanCurve(x) + way.GetLevelSegmentType(x) +
                   way.GetPlanSegmentType(x) + GetJaggyAccelerationHorizontalSample(*frame).value +
                   GetJaggyPlanSample(*frame).value;
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_AccelerationDetectors(benchmark::State& state)
{
    const VScopedCurrentSituation situation{Way()};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        VAccelerationOverstepDetector acceleration;
        VAnpOverstepDetectorOld anp;
        std::size_t oversteps = 0;
        for (const VFramePtr& frame : Stream())
        {
            acceleration.Put(frame);
            for (; acceleration.Ready(); acceleration.Pop())
                ++oversteps;
            anp.Put(frame);
            for (; anp.Ready(); anp.Pop())
                ++oversteps;
        }
        for (acceleration.Flush(); !acceleration.Empty(); acceleration.Pop())
            ++oversteps;
        for (anp.End(); !anp.Empty(); anp.Pop())
            ++oversteps;
        state.counters["oversteps"] = static_cast<double>(oversteps);
    });
}

void BM_ProfileSamplesOnly(benchmark::State& state)
{
    const VScopedCurrentSituation situation{Way()};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        double sum = 0;
        for (const VFramePtr& frame : Stream())
        {
            const VPoint sample = GetProfileDeviationSample(*frame);
            sum += sample.value + CurrentSituation().GetSpeeds(sample.coordinate).GetMaxSpeed();
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_ProfileDetector(benchmark::State& state)
{
    const VScopedCurrentSituation situation{Way()};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        std::vector<std::unique_ptr<VProfileOverstepDetector>> detectors;
        detectors.push_back(std::make_unique<VProfileOverstepDetector>());
        state.counters["oversteps"] = static_cast<double>(DriveDetectors(detectors, Stream()));
    });
}

BENCHMARK(BM_LookupsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccelerationDetectors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileSamplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileDetector)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
