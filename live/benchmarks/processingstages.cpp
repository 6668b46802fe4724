// The ride's real-time stages over a 100 km frame stream (400,000 frames at 0.25 m, every
// channel, gauge, wear and gap defects, joints every 25 m with their magnetic gaps, rail lengths,
// rail-profile gaps and steps, joint-bar marks, switch marks and crossovers, a satellite position
// at every frame, km posts and RFID tags), each alone and all of them together against passing
// the same frames through a stage that hands them on unchanged. The frames come from a ring of
// records over 500 m (3,000 m for the coordinate corrector, which may hold 2,000 m) whose
// coordinates are moved on as they are put, so that the stream needs no 1.2 GB of records; the
// values a stage moves between frames or adds to them are put back from a copy of the ring before
// each frame, by the baseline the same way. Nanoseconds per frame (the time per iteration over
// the frames), heap allocations per frame after the first kilometre, and the most frames a stage
// held.

#include "calclib/benchmarks/detectorbenchmark.h"
#include "baselib/dataflow/dummyprocessor.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "live/processing/calculators.h"
#include "live/processing/correction.h"
#include "live/processing/expressdetector.h"
#include "live/processing/jointcalculator.h"
#include "live/processing/markers.h"
#include "live/processing/resultbuffers.h"
#include "live/processing/sidewaydetector.h"
#include "live/threads/noticequeue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

constexpr std::size_t STREAM_FRAMES = 400000;
constexpr std::size_t WARM_FRAMES = 4000;
constexpr double RING_LENGTH = 500;
constexpr double LONG_RING_LENGTH = 3000;

VStreamDefect Run(VStreamChannel channel, double centre, double length, double amplitude)
{
    return VStreamDefect{channel, centre, length, amplitude, VStreamDefect::VShape::RUN};
}

// The frames of the ring and, untouched, the values the stages move between frames or add.
struct VRing
{
    std::vector<VFramePtr> frames;
    std::vector<VLiveParameter> pristine;
};

VRing MakeRing(double length)
{
    VFrameStreamSpec spec;
    spec.length = length;
    spec.noise = 0.5;
    spec.gaugeVariation = 3;
    spec.channels = VFrameStreamSpec::AllChannels();
    for (const VStreamChannel c : {VStreamChannel::KURS, VStreamChannel::ZAZOR_LEFT, VStreamChannel::ZAZOR_RIGHT,
                                   VStreamChannel::PPR_WEAR_INT_LEFT, VStreamChannel::PPR_WEAR_INT_RIGHT})
        spec.channels.push_back(c);
    spec.gnss = VStreamGnss{0.96, 0.65, 1.0 / 6371000, 0.5 / 6371000};
    for (double base = 0; base < length; base += RING_LENGTH)
    {
        // A crossover: the course out and back by 6.5°, both bends, a switch mark.
        const std::vector<VStreamDefect> defects = {
            Run(VStreamChannel::KURS, base + 260, 40, 6.5 * std::numbers::pi / 180),
            Run(VStreamChannel::CURV, base + 230, 1, 70),
            Run(VStreamChannel::CURV, base + 290, 1, -70),
            Run(VStreamChannel::WIDTH, base + 100, 5, 30),
            Run(VStreamChannel::WIDTH, base + 400, 5, -15),
            Run(VStreamChannel::PPR_WEAR_INT_LEFT, base + 150, 6, 20)};
        spec.defects.insert(spec.defects.end(), defects.begin(), defects.end());
        for (const VStreamMark& mark : {VStreamMark{base + 250, {4}}, VStreamMark{base + 255, {11}},
                                        VStreamMark{base + 265, {9}}, VStreamMark{base + 50, {6}}})
            spec.marks.push_back(mark);
        spec.rfidTags.push_back(VStreamRfid{base + 350, 77});
    }
    for (double x = 12.5; x < length; x += 25)
    {
        spec.defects.push_back(Run(VStreamChannel::ZAZOR_LEFT, x, 0.3, 10 + (int(x) % 7) * 3));
        spec.defects.push_back(Run(VStreamChannel::ZAZOR_RIGHT, x, 0.3, 12 + (int(x) % 5) * 4));
        // The other sensors see the joint a little apart, as the car's sensors do.
        for (const VStreamJointValue& value :
             {VStreamJointValue{MAG_ZAZOR_LEFT, x + 0.5, 8}, VStreamJointValue{MAG_ZAZOR_RIGHT, x - 0.5, 9},
              VStreamJointValue{RAIL_LEN_LEFT, x + 1, 25}, VStreamJointValue{RAIL_LEN_RIGHT, x + 1, 25},
              VStreamJointValue{PPR_ZAZOR_LEFT, x - 0.25, 11}, VStreamJointValue{PPR_ZAZOR_RIGHT, x + 0.25, 12},
              VStreamJointValue{STEP_VERTICAL_LEFT, x, 1}, VStreamJointValue{STEP_HORIZONTAL_RIGHT, x, 2}})
            spec.jointValues.push_back(value);
        // A joint bar at every fourth joint.
        if (int(x) % 100 == 12)
            spec.marks.push_back(VStreamMark{x + 0.75, {13, 14}});
    }
    VRing ring;
    ring.frames = MakeFrameStream(spec).frames;
    for (const VFramePtr& frame : ring.frames)
        ring.pristine.push_back(*frame);
    return ring;
}

const VRing& Ring(double length = RING_LENGTH)
{
    static const VRing shortRing = MakeRing(RING_LENGTH);
    static const VRing longRing = MakeRing(LONG_RING_LENGTH);
    return length > RING_LENGTH ? longRing : shortRing;
}

// Puts back what the stages change in a frame of the ring.
void Restore(VLiveParameter& frame, const VLiveParameter& pristine)
{
    frame.zazorLeft = pristine.zazorLeft;
    frame.zazorRight = pristine.zazorRight;
    frame.magZazorLeft = pristine.magZazorLeft;
    frame.magZazorRight = pristine.magZazorRight;
    frame.railLenLeft = pristine.railLenLeft;
    frame.railLenRight = pristine.railLenRight;
    for (const std::size_t channel : {14, 15, 16, 17, 26, 27})
        frame.ppr.Channel(channel) = pristine.ppr.Channel(channel);
    frame.marks.flags = pristine.marks.flags;
    frame.marks.events.clear();
    frame.onCrossover = 0;
}

// Puts the stream into the stage, taking what is ready after each frame; the most frames held.
template <class Stage, class Out>
std::size_t Pass(Stage& stage, std::size_t& allocationsAfterWarm, double ringLength)
{
    const std::vector<VFramePtr>& ring = Ring(ringLength).frames;
    const std::vector<VLiveParameter>& pristine = Ring(ringLength).pristine;
    std::size_t put = 0;
    std::size_t taken = 0;
    std::size_t held = 0;
    for (std::size_t k = 0; k < STREAM_FRAMES; ++k)
    {
        if (k == WARM_FRAMES)
            allocationsAfterWarm = allocationcount::Count();
        VLiveParameter& frame = *ring[k % ring.size()];
        Restore(frame, pristine[k % ring.size()]);
        frame.coord = frame.absCoord = frameStreamStep * double(k);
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
void Measure(benchmark::State& state, Make make, double ringLength = RING_LENGTH)
{
    PrepareDetection();
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VScopedDetectOption width{L"WIDTH_SOURCE", L"стандарт"};
    // Every kind of mark the marker detector makes reaches the corrector.
    const VScopedDetectOption rfid{L"COORDINATES_CORRECTION_RFID", L"Да"};
    const VScopedDetectOption gnss{L"COORDINATES_CORRECTION_GPS", L"Да"};
    Ring(ringLength);
    std::size_t held = 0;
    std::size_t allocations = 0;
    for (auto _ : state)
    {
        auto stage = make();
        held = std::max(held, Pass<Stage, Out>(*stage, allocations, ringLength));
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

template <class Stage>
void BM_FrameStage(benchmark::State& state)
{
    Measure<Stage, VFramePtr>(state, [] { return std::make_unique<Stage>(); });
}

template <std::int32_t Side>
class VZazorValidatorOf : public VZazorValidator
{
public:
    VZazorValidatorOf() : VZazorValidator(Side) {}
};

// The corrector over the longer ring: without a bindable mark it holds its 2,000 m.
void BM_CoordCorrector(benchmark::State& state)
{
    Measure<VCoordCorrector, VFramePtr>(
        state, [] { return std::make_unique<VCoordCorrector>(); }, LONG_RING_LENGTH);
}

// The stages one after the other, each stage's ready frames put into the next at once, as the
// ride's frame chain runs them on one thread; the express assessment takes the frames the joint
// stages let go, and its records are taken as they come.
class VAllStages : public VDataProcessor<VFramePtr, VFramePtr>
{
public:
    VAllStages()
    {
        stages.push_back(std::make_unique<VSidewayDetector>());
        stages.push_back(std::make_unique<VSidewayHandler<VDefaultSidewayHandler>>());
        stages.push_back(std::make_unique<VRailCalculatorLeft>());
        stages.push_back(std::make_unique<VRailCalculatorRight>());
        stages.push_back(std::make_unique<VZazorCalculatorLeft>());
        stages.push_back(std::make_unique<VZazorCalculatorRight>());
        stages.push_back(std::make_unique<VButtstrapCalculatorLeft>());
        stages.push_back(std::make_unique<VButtstrapCalculatorRight>());
        stages.push_back(std::make_unique<VZazorValidator>(-1));
        stages.push_back(std::make_unique<VZazorValidator>(1));
        stages.push_back(std::make_unique<VJointCalculator>());
        stages.push_back(std::make_unique<VJointValidator>());
        expressAt = stages.size();
        stages.push_back(std::make_unique<VMarkerDetector>());
        stages.push_back(std::make_unique<VCoordCorrector>());
        stages.push_back(std::make_unique<VCorrectionVerificator>());
    }

    void Put(const VFramePtr& frame) override { PutInto(0, frame); }

    void Flush() override
    {
        for (std::size_t i = 0; i < stages.size(); ++i)
        {
            if (i == expressAt)
            {
                express.Flush();
                TakeRecords();
            }
            stages[i]->Flush();
            Drain(i);
        }
    }

private:
    void PutInto(std::size_t i, const VFramePtr& frame)
    {
        if (i == stages.size())
        {
            outputQueue.push_back(frame);
            return;
        }
        if (i == expressAt)
        {
            express.Put(frame);
            TakeRecords();
        }
        stages[i]->Put(frame);
        Drain(i);
    }

    void Drain(std::size_t i)
    {
        for (; stages[i]->Ready(); stages[i]->Pop())
            PutInto(i + 1, stages[i]->Front());
    }

    void TakeRecords()
    {
        for (; express.Ready(); express.Pop())
            benchmark::DoNotOptimize(express.Front());
    }

    std::vector<std::unique_ptr<VDataProcessor<VFramePtr, VFramePtr>>> stages;
    VLiveExpressDetector express;
    std::size_t expressAt = 0;
};

// Every stage together over the longer ring (target: under 5 µs a frame above the baseline).
void BM_AllStages(benchmark::State& state)
{
    Measure<VAllStages, VFramePtr>(
        state, [] { return std::make_unique<VAllStages>(); }, LONG_RING_LENGTH);
}

void BM_DummyProcessorLongRing(benchmark::State& state)
{
    Measure<VDummyProcessor<VFramePtr>, VFramePtr>(
        state, [] { return std::make_unique<VDummyProcessor<VFramePtr>>(); }, LONG_RING_LENGTH);
}

BENCHMARK(BM_DummyProcessor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidewayDetector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SidewayHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveExpressDetector)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VRailCalculatorLeft)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VRailCalculatorRight)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VZazorCalculatorLeft)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VZazorCalculatorRight)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VButtstrapCalculatorLeft)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VButtstrapCalculatorRight)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VZazorValidatorOf<-1>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VZazorValidatorOf<1>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VJointCalculator)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VJointValidator)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VMarkerDetector)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameStage, VCorrectionVerificator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DummyProcessorLongRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoordCorrector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllStages)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
