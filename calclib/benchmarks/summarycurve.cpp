// The summary curve detector under "УТН-436/р".
//
// BM_PrimaryGroup: the primary geometry detectors of the composite (all channels in use) over the
// test way's stretch [1000, 2200) with its two curves of both signs measured and found where the
// passport has them, without the summary curve detector (the baseline) and with it, in the same
// run: frames per second of each. The detector should add at most 20 % to the group's time.
//
// BM_CurveEvaluation: one curve of 500 m, 1 km and 2 km (50 m transitions, radius 800 m, 80 mm,
// one set speed over the whole way) fed to a fresh detector and ended; the time per frame should
// grow no faster than the logarithm of the curve's frames. Each frame is copied into a fresh
// record just before it is put, as the chain hands the detector a record it has just made: put
// straight from frames made long before, the detector would read every frame back from memory,
// and the longer curves would time the memory rather than the evaluation.
// BM_CurveGrowth: the three curves in turn in each round, so that the machine's drift over the
// run falls alike on all three. Each pass times the detector over the whole pass and, within it,
// the evaluation: what the detector does from the first frame past the curve, where the car
// leaves it, to the end of the data. The summary lines give the growth of each from one curve to
// the next of each round, their medians and the growth allowed: the curve's own frames (those
// between its first and last mark) times their logarithm.
//
// BM_RecalculationChain: the 100 km trip of the whole-trip recalculation benchmark opened and
// loaded, then every frame pushed through the recalculation chain whose geometry composite has
// the default children without the summary curve detector (the baseline) and with it, both in
// the same iteration and each on a situation installed for the trip alone, as a recalculation
// has it: frames per second of each, the oversteps of each and the share the detector adds to the
// chain's time (the target is at most 0.2). Only the chain runs are timed.

#include "calclib/benchmarks/benchmarkfolder.h"
#include "calclib/benchmarks/detectorbenchmark.h"

#include "baselib/platform/fspath.h"
#include "calclib/assembly/compositechildren.h"
#include "calclib/assembly/compositedetectors.h"
#include "calclib/assembly/recalculationchain.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/pipeline/summarycurvedetector.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/files/filename.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iostream>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using W = VSituationTestWay;
using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VFrames = std::vector<VFramePtr>;

// The plan zero-line value of a radius, as the passport lines of the test way have it.
double PlanValue(double radius)
{
    const VSituation way(W::Make());
    return way.GetPassportPlanZeroLine().GetValue((W::CurveArcStart + W::CurveArcEnd) / 2) * W::CurveRadius /
           radius;
}

std::deque<point_t> Points(const VZeroLine& line)
{
    std::deque<point_t> points;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        points.push_back(line.GetPoint(i));
    return points;
}

// The way with curves of both signs, its working lines its passport ones.
VSituation MeasuredWay()
{
    VSituation way(W::MakeWithCurvesOfBothSigns());
    way.SetWorkPlanZeroLine(Points(way.GetPassportPlanZeroLine()));
    way.SetWorkLevelZeroLine(Points(way.GetPassportLevelZeroLine()));
    return way;
}

VSyntheticCurve Curve(double start, double body, double radius, double level)
{
    VSyntheticCurve curve;
    curve.start = start;
    curve.entry = 50;
    curve.body = body;
    curve.exit = 50;
    curve.radius = radius;
    curve.level = level;
    return curve;
}

// The frames with what their sources share worked out, as the composites do before their
// detectors read a frame; a copy of a frame keeps it.
VFrames Stamped(VFrames frames)
{
    for (const VFramePtr& frame : frames)
        StampSourceContext(*frame);
    return frames;
}

const VFrames& TwoCurveFrames()
{
    static const VFrames frames = [] {
        const VScopedCurrentSituation situation{MeasuredWay()};
        VFrameStreamSpec spec;
        spec.start = 1000;
        spec.length = 1200;
        spec.noise = 0.5;
        spec.curves = {Curve(W::CurveStart, 100, W::CurveRadius, W::CurveLevel),
                       Curve(W::CurveStart + W::OppositeCurveShift, 100, -W::CurveRadius, W::CurveLevel)};
        spec.markCurves = true;
        return Stamped(PassFrameStages(MakeFrameStream(spec).frames));
    }();
    return frames;
}

constexpr double CURVE_START = 300;
constexpr double CURVE_RADIUS = 800;
constexpr double CURVE_LEVEL = 80;

// The test way with one set speed over its whole length and neither passport curve nor switch,
// so that curves of every length meet the same speeds and elevation norms.
VAprinfo UniformWay()
{
    VAprinfo aprinfo = W::Make();
    aprinfo.speedList.Clear();
    aprinfo.speedList.Add(W::SpeedRecord(W::Begin, W::End, VSpeeds(120, 80)));
    aprinfo.crvPassport.curvePlanList.Clear();
    aprinfo.crvPassport.curveLevelList.Clear();
    aprinfo.switchList.Clear();
    return aprinfo;
}

VSituation WayWithCurve(double length)
{
    VSituation way(UniformWay());
    const double plan = PlanValue(CURVE_RADIUS);
    const double end = CURVE_START + length;
    way.SetWorkPlanZeroLine(
        {{W::Begin, 0}, {CURVE_START, 0}, {CURVE_START + 50, plan}, {end - 50, plan}, {end, 0}, {W::End, 0}});
    way.SetWorkLevelZeroLine({{W::Begin, 0},
                              {CURVE_START, 0},
                              {CURVE_START + 50, CURVE_LEVEL},
                              {end - 50, CURVE_LEVEL},
                              {end, 0},
                              {W::End, 0}});
    return way;
}

// The curve's frames and 50 m of straight on either side.
const VFrames& CurveFrames(double length)
{
    static std::map<double, VFrames> made;
    auto found = made.find(length);
    if (found == made.end())
    {
        const VScopedCurrentSituation situation{WayWithCurve(length)};
        VFrameStreamSpec spec;
        spec.start = CURVE_START - 50;
        spec.length = length + 100;
        spec.noise = 0.5;
        spec.curves = {Curve(CURVE_START, length - 100, CURVE_RADIUS, CURVE_LEVEL)};
        spec.markCurves = true;
        found = made.emplace(length, Stamped(PassFrameStages(MakeFrameStream(spec).frames))).first;
    }
    return found->second;
}

void BM_PrimaryGroup(benchmark::State& state)
{
    const bool withSummary = state.range(0) != 0;
    PrepareDetection();
    const VNormOptions options(L"УТН-436/р");
    const VScopedCurrentSituation situation{MeasuredWay()};
    const VFrames& frames = TwoCurveFrames();
    std::size_t oversteps = 0;
    MeasureFrames(state, frames, [&] {
        VFrameDetectorGroup channelState;
        VFrameDetectorGroup built;
        VOverstepStageGroup stages;
        AddGeometryChildren(channelState, built, stages);
        std::vector<boost::shared_ptr<VFrameDetectorGroup::Stage>> detectors;
        for (const auto& child : built.GetChildren())
            if (withSummary || !dynamic_cast<const VSummaryCurveOverstepDetector*>(child.get()))
                detectors.push_back(child);
        oversteps = DriveDetectors(detectors, frames);
    });
    state.counters["oversteps"] = static_cast<double>(oversteps);
}

// One curve through a fresh detector, each frame a fresh record; the number of oversteps.
std::size_t EvaluateCurve(const VFrames& frames)
{
    const std::vector<boost::shared_ptr<VSummaryCurveOverstepDetector>> detector{
        boost::make_shared<VSummaryCurveOverstepDetector>()};
    return DriveDetectors(detector, frames,
                          [](const VFramePtr& frame) { return boost::make_shared<VLiveParameter>(*frame); });
}

constexpr std::array<double, 3> CURVE_LENGTHS = {500, 1000, 2000};

void BM_CurveEvaluation(benchmark::State& state)
{
    const double length = static_cast<double>(state.range(0));
    PrepareDetection();
    const VNormOptions options(L"УТН-436/р");
    const VScopedCurrentSituation situation{WayWithCurve(length)};
    const VFrames& frames = CurveFrames(length);
    std::size_t oversteps = 0;
    MeasureFrames(state, frames, [&] { oversteps = EvaluateCurve(frames); });
    state.counters["oversteps"] = static_cast<double>(oversteps);
    state.counters["frames"] = static_cast<double>(frames.size());
}

// The frames of the curve itself, between its first and its last mark: those its section gathers.
std::size_t CurveFrameCount(const VFrames& frames, double length)
{
    const double end = CURVE_START + length;
    return static_cast<std::size_t>(std::count_if(frames.begin(), frames.end(), [end](const VFramePtr& frame) {
        return frame->absCoord >= CURVE_START && frame->absCoord < end;
    }));
}

// One pass of the curve through a fresh detector, every frame a fresh record: the detector's time
// over the whole pass (each record made before its Put is timed, as in the chain another stage
// makes it), and of it the evaluation, from the first frame past the curve, where the car leaves
// it, to the end of the data (the records of those frames made before the clock starts); the
// oversteps that came out of the evaluation.
struct VCurvePass
{
    double whole = 0;
    double evaluation = 0;
    std::size_t evaluated = 0;
};

VCurvePass TimeCurvePass(const VFrames& frames, double length)
{
    using VClock = std::chrono::steady_clock;
    const double end = CURVE_START + length;
    const auto leaving =
        std::find_if(frames.begin(), frames.end(), [end](const VFramePtr& frame) { return frame->absCoord >= end; });
    VSummaryCurveOverstepDetector detector;
    VCurvePass pass;
    VClock::duration along{};
    for (auto frame = frames.begin(); frame != leaving; ++frame)
    {
        const VFramePtr record = boost::make_shared<VLiveParameter>(**frame);
        const auto start = VClock::now();
        for (detector.Put(record); detector.Ready(); detector.Pop())
            benchmark::DoNotOptimize(detector.Front());
        along += VClock::now() - start;
    }
    VFrames after;
    for (auto frame = leaving; frame != frames.end(); ++frame)
        after.push_back(boost::make_shared<VLiveParameter>(**frame));
    const auto evaluating = VClock::now();
    for (const VFramePtr& frame : after)
        for (detector.Put(frame); detector.Ready(); detector.Pop())
            ++pass.evaluated;
    detector.Flush();
    for (detector.End(); !detector.Empty(); detector.Pop())
        ++pass.evaluated;
    const auto done = VClock::now();
    pass.evaluation = std::chrono::duration<double>(done - evaluating).count();
    pass.whole = std::chrono::duration<double>(along).count() + pass.evaluation;
    return pass;
}

// The growth of each round from one curve length to the next: of the whole pass, then of the
// evaluation.
struct VGrowth
{
    std::vector<std::array<double, 4>> rounds;
    std::array<double, 2> allowed{};
};

VGrowth& Growth()
{
    static VGrowth growth;
    return growth;
}

// The least times of the curve's passes, at least ten that last at least 100 ms together; an
// empty pass (nothing evaluated) when the car leaving the curve brought out no overstep.
VCurvePass BestCurvePass(double length)
{
    const VScopedCurrentSituation situation{WayWithCurve(length)};
    const VFrames& frames = CurveFrames(length);
    VCurvePass best;
    double total = 0;
    for (int passes = 0; passes < 10 || total < 0.1; ++passes)
    {
        const VCurvePass pass = TimeCurvePass(frames, length);
        if (pass.evaluated == 0)
            return VCurvePass();
        best.whole = passes == 0 ? pass.whole : std::min(best.whole, pass.whole);
        best.evaluation = passes == 0 ? pass.evaluation : std::min(best.evaluation, pass.evaluation);
        best.evaluated = pass.evaluated;
        total += pass.whole;
    }
    return best;
}

void BM_CurveGrowth(benchmark::State& state)
{
    PrepareDetection();
    const VNormOptions options(L"УТН-436/р");
    std::array<double, 3> frames{};
    for (std::size_t i = 0; i < CURVE_LENGTHS.size(); ++i)
    {
        const VScopedCurrentSituation situation{WayWithCurve(CURVE_LENGTHS[i])};
        frames[i] = static_cast<double>(CurveFrameCount(CurveFrames(CURVE_LENGTHS[i]), CURVE_LENGTHS[i]));
    }
    for (std::size_t i = 0; i < 2; ++i)
        Growth().allowed[i] = frames[i + 1] * std::log(frames[i + 1]) / (frames[i] * std::log(frames[i]));
    for (auto _ : state)
    {
        std::array<VCurvePass, 3> passes;
        for (std::size_t i = 0; i < CURVE_LENGTHS.size(); ++i)
        {
            passes[i] = BestCurvePass(CURVE_LENGTHS[i]);
            if (passes[i].evaluated == 0)
            {
                state.SkipWithError("the curve was not evaluated when the car left it");
                return;
            }
        }
        Growth().rounds.push_back({passes[1].whole / passes[0].whole, passes[2].whole / passes[1].whole,
                                   passes[1].evaluation / passes[0].evaluation,
                                   passes[2].evaluation / passes[1].evaluation});
        state.SetIterationTime(passes[0].whole + passes[1].whole + passes[2].whole);
    }
}

constexpr double TRIP_LENGTH = 100000;

const VSyntheticTripSpec& TripSpec()
{
    static const VSyntheticTripSpec spec = RecalculationTripSpec(TRIP_LENGTH);
    return spec;
}

// Written on first use, before any timing.
const std::wstring& TripPath()
{
    static const std::wstring path =
        WriteSyntheticTrip(FromFsPath(BenchmarkFolder() / "summarycurve100km.t6f"), TripSpec()).fileName;
    return path;
}


// The default recalculation stages; the geometry composite's default children, the summary curve
// detector left out unless asked for.
VRecalculationStages Stages(bool withSummary)
{
    VRecalculationStages stages = MakeRecalculationStages();
    stages.geometry = std::make_unique<VGeometryOverstepDetector>(
        [withSummary](VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary,
                      VOverstepStageGroup& overstepGroup) {
            VFrameDetectorGroup allPrimary;
            AddGeometryChildren(channelState, allPrimary, overstepGroup);
            for (const auto& child : allPrimary.GetChildren())
                if (withSummary || !dynamic_cast<const VSummaryCurveOverstepDetector*>(child.get()))
                    primary.Add(child);
        });
    return stages;
}

struct VChainRun
{
    double seconds = 0;
    std::size_t oversteps = 0;
};

// Every frame of the data set through the chain in the trip's order, on a situation installed
// for the trip, the rated records drained.
VChainRun RunChain(VDataSet& dataSet, bool withSummary)
{
    const VScopedCurrentSituation situation{RecalculationSituation(dataSet)};
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const auto start = std::chrono::steady_clock::now();
    VChainRun run;
    {
        VRecalculationChain chain(Stages(withSummary));
        VKmRater& rater = chain.Rater();
        const auto take = [&] {
            run.oversteps += rater.Front()->GetOverstepCount();
            rater.Pop();
        };
        const std::size_t count = dataSet.GetFrameCount();
        const bool forward = dataSet.GetMoveDirection() > 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            chain.Put(dataSet.MakeFrame(aprinfo, forward ? i : count - 1 - i));
            while (rater.Ready())
                take();
        }
        chain.Flush();
        while (!rater.Empty())
            take();
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

void BM_RecalculationChain(benchmark::State& state)
{
    PrepareDetection();
    const VNormOptions options(L"УТН-436/р");
    double without = 0;
    double with = 0;
    std::size_t frames = 0;
    VChainRun baseline;
    VChainRun summary;
    for (auto _ : state)
    {
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(TripPath(), TripSpec());
        baseline = RunChain(*dataSet, false);
        summary = RunChain(*dataSet, true);
        without += baseline.seconds;
        with += summary.seconds;
        frames += dataSet->GetFrameCount();
        state.SetIterationTime(summary.seconds);
    }
    state.counters["frames_per_s_without"] = double(frames) / without;
    state.counters["frames_per_s_with"] = double(frames) / with;
    state.counters["added"] = with / without - 1;
    state.counters["oversteps_without"] = double(baseline.oversteps);
    state.counters["oversteps_with"] = double(summary.oversteps);
}

BENCHMARK(BM_PrimaryGroup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveEvaluation)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_RecalculationChain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const VGrowth& growth = Growth();
    if (!growth.rounds.empty())
    {
        const char* const parts[] = {"the whole pass of a curve", "a curve's evaluation"};
        for (std::size_t part = 0; part < 2; ++part)
        {
            std::cout << "growth of " << parts[part] << ", 500 m to 1 km and 1 km to 2 km, per round:";
            std::array<std::vector<double>, 2> steps;
            for (const auto& round : growth.rounds)
            {
                std::cout << ' ' << round[2 * part] << '/' << round[2 * part + 1];
                for (std::size_t i = 0; i < 2; ++i)
                    steps[i].push_back(round[2 * part + i]);
            }
            for (auto& step : steps)
                std::sort(step.begin(), step.end());
            std::cout << "; medians " << steps[0][steps[0].size() / 2] << " and " << steps[1][steps[1].size() / 2]
                      << " (allowed " << growth.allowed[0] << " and " << growth.allowed[1] << ")\n";
        }
    }
    std::filesystem::remove_all(BenchmarkFolder());
    return 0;
}
