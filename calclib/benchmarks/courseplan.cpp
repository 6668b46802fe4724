// The course and plan of a 100 km trip (400,000 frames a quarter metre apart, a curve of 600 m
// every 2.5 km): COURSE, COURSE_LEFT, PLAN, IDEAL_PLAN and PLAN_OFFSET each computed from scratch
// on inputs in memory, beside the baseline of one pass that reads the course and the coordinate.
// LEVEL_WEIGHT and WEIGHTED_LEVEL (curve sections on the curves, level and its mean of 60 mm there,
// every 500th level frame flagged) are measured the same way.
// Each of these is one pass over the frames: its time stays within a few baselines.
// JAGGY_PLAN (set speeds changing every 5 km) is measured beside a second baseline, a pass that
// makes 21 set-speed lookups per frame: its window mean must not cost in proportion to the
// window, so it stays within twice that pass plus the reading pass.

#include "baselib/math/trackformulas.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/derived/accelerations.h"
#include "calclib/derived/levelweight.h"
#include "calclib/plan/course.h"
#include "calclib/plan/idealplan.h"
#include "calclib/plan/jaggyplan.h"
#include "calclib/plan/planelement.h"
#include "calclib/plan/planoffset.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 400000;
constexpr double STEP = 0.25;
constexpr std::uint32_t CURVE_EVERY = 10000; // frames
constexpr std::uint32_t CURVE_FRAMES = 2400;

// The trip's coordinates, alignment, course, plan, curves and plan elements.
struct VTrip
{
    VCoordinateParameter coordinates;
    VParameter rich;
    VParameter course;
    VPlan plan;
    VCurveList curves;
    VPlanElemList elements;
    VParameter sections;
    VParameter level;

    VTrip()
    {
        coordinates.Create(FRAMES, 1, 0.0);
        std::vector<float> curvature(FRAMES, 0.0f);
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            coordinates.GetItem(i) = 100000 + STEP * double(i);
            const std::size_t inCurve = i % CURVE_EVERY;
            if (inCurve > 1000 && inCurve < 1000 + CURVE_FRAMES)
                curvature[i] = 50000.0f / 600;
        }
        std::vector<float> alignment(FRAMES);
        std::vector<float> angle(FRAMES);
        double turned = 0.3;
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            alignment[i] = static_cast<float>(CurvatureToRich(curvature[i]));
            if (i > 0)
                turned += (curvature[i] + curvature[i - 1]) * STEP / 100000;
            angle[i] = static_cast<float>(turned);
        }
        rich.Create(FRAMES, 1, 0.0f);
        rich.SetValues(alignment);
        course.Create(FRAMES, 1, 0.0f);
        course.SetValues(angle);
        plan.Build(course, coordinates);
        std::vector<float> marks(FRAMES);
        std::vector<float> levels(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            marks[i] = curvature[i] != 0 ? 1.0f : 0.0f;
            levels[i] = 60 * marks[i];
        }
        sections.Create(FRAMES, 1, 0.0f);
        sections.SetValues(marks);
        level.Create(FRAMES, 1, 0.0f);
        level.SetValues(levels);
        for (std::size_t i = 0; i < FRAMES; i += 500)
            level.GetCorrupt()->Set(i, true);

        std::vector<VCurve> marked;
        std::vector<VPlanElement> parts;
        std::uint32_t from = 0;
        for (std::uint32_t start = 1000; start + CURVE_FRAMES < FRAMES; start += CURVE_EVERY)
        {
            VCurve& curve = marked.emplace_back();
            curve.AddPlanMark(start, 0);
            curve.AddPlanMark(start + 1, 50000.0 / 600);
            curve.AddPlanMark(start + CURVE_FRAMES - 1, 50000.0 / 600);
            curve.AddPlanMark(start + CURVE_FRAMES, 0);
            parts.push_back(Element(VPlanElement::STRAIGHT, from, start, -1));
            parts.push_back(Element(VPlanElement::CURVE, start, start + CURVE_FRAMES, std::int64_t(marked.size() - 1)));
            from = start + CURVE_FRAMES;
        }
        parts.push_back(Element(VPlanElement::STRAIGHT, from, FRAMES - 1, -1));
        curves.Assign(std::move(marked), FRAMES);
        elements.Assign(std::move(parts), FRAMES);
    }

    VPlanElement Element(std::int32_t kind, std::uint32_t first, std::uint32_t last, std::int64_t curve) const
    {
        VPlanElement element;
        element.kind = kind;
        element.startFrame = first;
        element.endFrame = last;
        element.startCoord = coordinates.GetItem(first);
        element.endCoord = coordinates.GetItem(last);
        element.curveIndex = curve;
        return element;
    }

    VIdealPlan::VSource Source() const { return {course, plan, coordinates, elements, curves}; }
};

const VTrip& Trip()
{
    static const VTrip trip;
    return trip;
}

void BM_ReadCourseAndCoordinate(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        double sum = 0;
        for (std::size_t i = 0; i < FRAMES; ++i)
            sum += trip.course.GetItem(i) + trip.coordinates.GetItem(i);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Course(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        VParameter course;
        CorrectCourse(trip.course, [](std::size_t) { return 0.001; }, course);
        benchmark::DoNotOptimize(course.GetItem(FRAMES - 1));
    }
}

void BM_CourseLeft(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        VParameter course;
        IntegrateRichCourse(trip.rich, trip.coordinates, 0.3f, course);
        benchmark::DoNotOptimize(course.GetItem(FRAMES - 1));
    }
}

void BM_Plan(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        VPlan plan;
        plan.Build(trip.course, trip.coordinates);
        benchmark::DoNotOptimize(plan.GetItem(FRAMES - 1));
    }
}

void BM_IdealPlan(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        VIdealPlan ideal;
        ideal.Build(trip.Source(), 50);
        benchmark::DoNotOptimize(ideal.GetItem(FRAMES - 1));
    }
}

void BM_PlanOffset(benchmark::State& state)
{
    const VTrip& trip = Trip();
    VIdealPlan ideal;
    ideal.Build(trip.Source(), 50);
    for (auto _ : state)
    {
        VParameter offsets;
        VPlanOffset(offsets).Build(trip.plan, ideal);
        benchmark::DoNotOptimize(offsets.GetItem(FRAMES / 2));
    }
}

// The level stands for its own mean and the alignment for the mean curvature: the wrong-side
// rule reads both at every frame.
void BM_LevelWeight(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        VParameter weight;
        weight.Create(FRAMES, 1, 0.0f);
        BuildLevelWeight(trip.sections, trip.coordinates, trip.rich, &trip.level, VLevelWeightSettings(), weight);
        benchmark::DoNotOptimize(weight.GetItem(FRAMES / 2));
    }
}

void BM_WeightedLevel(benchmark::State& state)
{
    const VTrip& trip = Trip();
    VParameter weight;
    weight.Create(FRAMES, 1, 0.0f);
    BuildLevelWeight(trip.sections, trip.coordinates, trip.rich, &trip.level, VLevelWeightSettings(), weight);
    for (auto _ : state)
    {
        VParameter weighted;
        weighted.Create(FRAMES, 1, 0.0f);
        BuildWeightedLevel(trip.level, weight, weighted);
        benchmark::DoNotOptimize(weighted.GetItem(FRAMES / 2));
    }
}

// Set speeds over the trip: 120, 160, 200 and 250 km/h in turn, 5 km each.
const VAprinfo& Speeds()
{
    static const VAprinfo aprinfo = [] {
        VAprinfo result;
        const std::int32_t speeds[] = {120, 160, 200, 250};
        for (int k = 0; k < 20; ++k)
        {
            VAprinfoSpeedRecord record;
            record.base = 100000 + 5000.0 * k;
            record.end = record.base + 5000;
            record.spd = VSpeeds(speeds[k % 4], 80);
            result.speedList.Add(record);
        }
        return result;
    }();
    return aprinfo;
}

void BM_SpeedLookups(benchmark::State& state)
{
    const VTrip& trip = Trip();
    const VAprinfo& aprinfo = Speeds();
    for (auto _ : state)
    {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < FRAMES; ++i)
            for (int d = -10; d <= 10; ++d)
                sum += aprinfo.GetSpeeds(trip.coordinates.GetItem(i) + d).GetMaxSpeed();
        benchmark::DoNotOptimize(sum);
    }
}

void BM_JaggyPlan(benchmark::State& state)
{
    const VTrip& trip = Trip();
    VIdealPlan ideal;
    ideal.Build(trip.Source(), 50);
    VParameter offsets;
    VPlanOffset(offsets).Build(trip.plan, ideal);
    for (auto _ : state)
    {
        VParameter jaggy;
        BuildJaggyPlan(offsets, trip.coordinates, trip.elements, Speeds(), false, jaggy);
        benchmark::DoNotOptimize(jaggy.GetItem(FRAMES / 2));
    }
}

// ANP_REAL of one category: one set-speed lookup per frame over a pair of means (here any two
// channels of the trip).
void BM_AnpReal(benchmark::State& state)
{
    const VTrip& trip = Trip();
    for (auto _ : state)
    {
        VParameter anp;
        anp.Create(FRAMES, 1, 0.0f);
        CalcAnpReal({trip.rich, trip.course, trip.coordinates, trip.elements, Speeds(), SPEED_PASSENGER}, anp);
        benchmark::DoNotOptimize(anp.GetItem(FRAMES / 2));
    }
}

} // namespace

BENCHMARK(BM_ReadCourseAndCoordinate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Course)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CourseLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdealPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOffset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelWeight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeightedLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeedLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JaggyPlan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnpReal)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
