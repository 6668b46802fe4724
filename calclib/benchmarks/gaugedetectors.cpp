// The gauge narrowing and widening detectors over the test way's direction (2500 m at 0.25 m, its
// curve measured, with noise and gauge runs of every degree): the general pair under "ГН-515"
// and "ГН-617", and the "УТН-436/р" pair. Against the baseline of taking the gauge samples and
// the norm gauges of their places alone. Frames per second and heap allocations per frame.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/gaugedetectors.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <benchmark/benchmark.h>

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
        // Narrowings and widenings of 3 to 24 mm, 1 to 6 m long.
        int step = 0;
        for (double x = 50; x < 2450; x += 40, ++step)
        {
            const double amplitude = (step % 2 == 0 ? -1 : 1) * (3 + 3 * (step % 8));
            const double length = 1 + step % 6;
            for (VStreamChannel channel :
                 {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
                spec.defects.push_back({channel, x, length, amplitude, VStreamDefect::VShape::RUN});
        }
        return MakeFrameStream(spec).frames;
    }();
    return frames;
}

void SetInstruction(const wchar_t* instruction)
{
    VOption& option = VSingleton<VDetectOptions>::Instance().GetOption(L"INSTRUCTION");
    option.AddAllowedValue(instruction).SetValue(instruction);
}

void BM_SamplesOnly(benchmark::State& state)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    MeasureFrames(state, Stream(), [&] {
        double sum = 0;
        for (const VFramePtr& frame : Stream())
        {
            const VPoint sample = VWidthExtractor{}(*frame);
            sum += sample.value - CurrentSituation().GetNormWidthMin(sample.coordinate) -
                   CurrentSituation().GetNormWidthMax(sample.coordinate);
        }
        benchmark::DoNotOptimize(sum);
    });
}

using VDetectors = std::vector<std::unique_ptr<VGaugeOverstepDetector>>;

template <class Narrow, class Widen>
VDetectors MakePair()
{
    VDetectors detectors;
    detectors.push_back(std::make_unique<Narrow>());
    detectors.push_back(std::make_unique<Widen>());
    return detectors;
}

void BM_GaugeDetectors(benchmark::State& state, const wchar_t* instruction, VDetectors (*makePair)())
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    PrepareDetection();
    SetInstruction(instruction);
    std::size_t oversteps = 0;
    MeasureFrames(state, Stream(), [&] { oversteps = DriveDetectors(makePair(), Stream()); });
    state.counters["oversteps"] = static_cast<double>(oversteps);
}

BENCHMARK(BM_SamplesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaugeDetectors, gn515, L"ГН-515", MakePair<VNarrowOverstepDetector, VWidenOverstepDetector>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaugeDetectors, gn617, L"ГН-617", MakePair<VNarrowOverstepDetector, VWidenOverstepDetector>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GaugeDetectors, utn436, L"УТН-436/р",
                  MakePair<VNarrowOverstepDetector436, VWidenOverstepDetector436>)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
