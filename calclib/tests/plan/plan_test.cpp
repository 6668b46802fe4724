#include "calclib/curves/curvelist.h"
#include "calclib/plan/idealplan.h"
#include "calclib/plan/planelement.h"
#include "calclib/plan/planoffset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <span>
#include <vector>

namespace {

// A plan of frames 1 m apart from a course given per frame, with elements and curves added by
// the test and an ideal plan built over them.
class PlanTest : public testing::Test
{
protected:
    // With falling, the coordinates fall from the highest frame by frame (a ride against the
    // kilometres over the same metres).
    void MakeTrip(std::size_t count, const std::function<double(std::size_t)>& angle, bool falling = false)
    {
        coordinates.Create(count, 1, 0.0);
        std::vector<float> values(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            coordinates.GetItem(i) = 500 + double(falling ? count - 1 - i : i);
            values[i] = static_cast<float>(angle(i));
        }
        course.Create(count, 1, 0.0f);
        course.SetValues(values);
        plan.Reset();
        ASSERT_TRUE(plan.Build(course, coordinates));
        elements.Assign({}, count);
        curves.Assign({}, count);
    }

    void AddElement(std::int32_t kind, std::uint32_t first, std::uint32_t last, std::int64_t curve = -1)
    {
        VPlanElement element;
        element.kind = kind;
        element.startFrame = first;
        element.endFrame = last;
        element.startCoord = coordinates.GetItem(first);
        element.endCoord = coordinates.GetItem(last);
        element.curveIndex = curve;
        elements.Add(element);
    }

    VIdealPlan::VSource Source() const { return {course, plan, coordinates, elements, curves, carSide}; }

    VIdealPlan BuildIdeal(std::size_t smoothing) const
    {
        VIdealPlan ideal;
        EXPECT_TRUE(ideal.Build(Source(), smoothing));
        return ideal;
    }

    VCoordinateParameter coordinates;
    VParameter course;
    VPlan plan;
    VPlanElemList elements;
    VCurveList curves;
    int carSide = 1;
};

void ExpectNear(const VPlanePoint& actual, const VPlanePoint& expected, double tolerance, std::size_t frame)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "frame " << frame;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "frame " << frame;
}

TEST_F(PlanTest, CourseOfZeroGivesAPlanAtTheOriginAndNoOffset)
{
    MakeTrip(200, [](std::size_t) { return 0.0; });
    AddElement(VPlanElement::STRAIGHT, 0, 199);
    for (std::size_t i = 0; i < plan.GetCount(); ++i)
        ASSERT_EQ(plan.GetItem(i), VPlanePoint()) << i;
    EXPECT_EQ(plan.GetFirstPlaced(), -1);
    const VIdealPlan ideal = BuildIdeal(50);
    VParameter offsets;
    ASSERT_TRUE(VPlanOffset(offsets).Build(plan, ideal));
    ASSERT_EQ(offsets.GetCount(), 200u);
    EXPECT_EQ(offsets.GetMaxAbs(0, 199), 0);
}

TEST_F(PlanTest, CourseTurningAtAConstantRateGivesACircleOfThatRadius)
{
    constexpr double RADIUS = 600;
    MakeTrip(1001, [](std::size_t i) { return 0.1 + double(i) / RADIUS; });
    // The centre lies to the right of the first step, at the radius.
    const VPlanePoint start = plan.GetItem(0);
    const double heading = 0.1;
    const VPlanePoint centre = {start.x + RADIUS * std::cos(heading), start.y - RADIUS * std::sin(heading)};
    for (std::size_t i = 0; i < plan.GetCount(); i += 100)
        EXPECT_NEAR(std::hypot(plan.GetItem(i).x - centre.x, plan.GetItem(i).y - centre.y), RADIUS, 0.01) << i;
    // 1000 m of a 600 m circle: the chord from the first point.
    EXPECT_NEAR(std::hypot(plan.GetItem(1000).x - start.x, plan.GetItem(1000).y - start.y),
                2 * RADIUS * std::sin(1000 / RADIUS / 2), 0.01);
}

// 100 km of a measured course: straights, curves of both signs and radii from 300 m to 2000 m
// with 60 m transitions, a float jitter of a few tenths of a milliradian on every frame and a
// glitch of 0.1 rad every 7 km. The plan stays on the one stepped with a library sine and cosine
// per frame to far below the millimetre the offsets are read in.
TEST_F(PlanTest, PlanFollowsTheStepsTakenWithTheLibrarySineAndCosine)
{
    constexpr std::size_t FRAMES = 100000;
    constexpr double RADII[] = {300, -650, 2000, -1200};
    std::vector<double> angles(FRAMES, 0.3);
    double curvature = 0;
    for (std::size_t i = 1; i < FRAMES; ++i)
    {
        // A curve of 900 m in every 2500 m: 60 m of rising curvature, 780 m of body, 60 m falling.
        const std::size_t inPeriod = i % 2500;
        const double full = 1 / RADII[(i / 2500) % std::size(RADII)];
        if (inPeriod < 900)
            curvature = full * std::min({1.0, double(inPeriod) / 60, double(900 - inPeriod) / 60});
        else
            curvature = 0;
        angles[i] = angles[i - 1] + curvature;
    }
    std::uint32_t noise = 12345;
    MakeTrip(FRAMES, [&](std::size_t i) {
        noise = noise * 1664525u + 1013904223u;
        const double jitter = (double(noise >> 8) / double(1u << 24) - 0.5) * 6e-4;
        return angles[i] + (i % 2500 < 1200 ? jitter : 0.0) + (i % 7000 == 3500 ? 0.1 : 0.0);
    });
    const std::span<const float> course = this->course.GetValues();
    VPlanePoint expected;
    double largest = 0;
    for (std::size_t i = 1; i < FRAMES; ++i)
    {
        const double angle = (double(course[i - 1]) + double(course[i])) / 2;
        expected = {expected.x + std::sin(angle), expected.y + std::cos(angle)};
        const VPlanePoint& actual = plan.GetItem(i);
        largest = std::max({largest, std::abs(actual.x - expected.x), std::abs(actual.y - expected.y)});
    }
    EXPECT_LT(largest, 1e-7);
    // The trip really went far and turned: the plan is not a short or straight one.
    EXPECT_GT(std::hypot(expected.x, expected.y), 1000);
    EXPECT_GT(std::fabs(angles.back() - angles.front()), 10);
}

TEST_F(PlanTest, OffsetIsTheSignedDistanceFromTheIdealChordInCentimetres)
{
    MakeTrip(100, [](std::size_t) { return 0.3; });
    AddElement(VPlanElement::STRAIGHT, 0, 99);
    const VIdealPlan ideal = BuildIdeal(50);
    // 10 mm to the left of the way (+1 cm) or to its right (-1 cm) at frame 50.
    for (const double side : {1.0, -1.0})
    {
        VPlan moved = plan;
        moved.GetItem(50).x -= side * 0.01 * std::cos(0.3);
        moved.GetItem(50).y += side * 0.01 * std::sin(0.3);
        VParameter offsets;
        ASSERT_TRUE(VPlanOffset(offsets).Build(moved, ideal));
        EXPECT_NEAR(offsets.GetItem(50), side * 1.0, 1e-4);
        EXPECT_NEAR(offsets.GetItem(49), 0, 1e-4);
        EXPECT_NEAR(offsets.GetItem(51), 0, 1e-4);
        // The first placed point is frame 1 (frame 0 stays at the origin), the last one keeps 0.
        EXPECT_EQ(offsets.GetItem(0), 0);
        EXPECT_EQ(offsets.GetItem(99), 0);
    }
}

TEST_F(PlanTest, OffsetNeedsBothPlansAndItsRangeFormComputesOnlyAProperRange)
{
    MakeTrip(100, [](std::size_t) { return 0.3; });
    AddElement(VPlanElement::STRAIGHT, 0, 99);
    VParameter offsets;
    EXPECT_FALSE(VPlanOffset(offsets).Build(plan, VIdealPlan()));

    VIdealPlan ideal = BuildIdeal(50);
    // An ideal plan moved 1 cm to the right of the way: every computed frame reads +1 cm.
    for (std::size_t i = 0; i < ideal.GetCount(); ++i)
    {
        ideal.GetItem(i).x += 0.01 * std::cos(0.3);
        ideal.GetItem(i).y -= 0.01 * std::sin(0.3);
    }
    const struct
    {
        std::size_t first;
        std::size_t last;
        std::size_t computedFirst;
        std::size_t computedLast;
    } cases[] = {
        {40, 40, 1, 0},   // first not below last: nothing
        {41, 40, 1, 0},
        {40, 100, 1, 0},  // last past the frames
        {40, 60, 40, 60},
        {0, 99, 1, 98},   // the trip's ends stay 0
    };
    for (const auto& c : cases)
    {
        VParameter range;
        range.Create(100, 1, -7.0f);
        VPlanOffset(range).LoadRange(plan, ideal, c.first, c.last);
        for (std::size_t i = 0; i < 100; ++i)
        {
            const bool computed = i >= c.computedFirst && i <= c.computedLast;
            const bool edge = (i == 0 || i == 99) && i >= c.first && i <= c.last && c.first < c.last && c.last < 100;
            const float expected = computed ? 1.0f : edge ? 0.0f : -7.0f;
            ASSERT_NEAR(range.GetItem(i), expected, 1e-4) << c.first << ".." << c.last << " frame " << i;
        }
    }
}

TEST_F(PlanTest, ShortElementsAreShiftedOntoThePlanWithoutTheEndCorrection)
{
    // The element after the straight is a curve without valid marks, so its inner points keep
    // what the build had there (the origin) before the ends are fitted: two steps get only the
    // shift of the start (0 here), three steps also the share of the end's miss.
    const struct
    {
        std::uint32_t last;
        double share;
    } cases[] = {{12, 0.0}, {13, 1.0 / 3}};
    for (const auto& c : cases)
    {
        MakeTrip(40, [](std::size_t) { return 0.5; });
        VCurve unmarked;
        unmarked.AddPlanMark(10, 80);
        unmarked.AddPlanMark(c.last, 80);
        curves.Add(unmarked);
        AddElement(VPlanElement::STRAIGHT, 0, 10);
        AddElement(VPlanElement::CURVE, 10, c.last, 0);
        AddElement(VPlanElement::STRAIGHT, c.last, 39);
        const VIdealPlan ideal = BuildIdeal(0);
        const VPlanePoint end = plan.GetItem(c.last);
        ExpectNear(ideal.GetItem(11), {end.x * c.share, end.y * c.share}, 1e-9, 11);
        ExpectNear(ideal.GetItem(10), plan.GetItem(10), 1e-9, 10);
        ExpectNear(ideal.GetItem(c.last), end, 1e-9, c.last);
    }
}

TEST_F(PlanTest, JunctionsAreSmoothedWithinTheHalvesOfTheirElements)
{
    // Two straights meeting at frame 100 at an angle.
    const auto makeBend = [this] {
        MakeTrip(201, [](std::size_t i) { return i <= 100 ? 0.2 : 0.4; });
        AddElement(VPlanElement::STRAIGHT, 0, 100);
        AddElement(VPlanElement::STRAIGHT, 100, 200);
    };
    makeBend();
    const VIdealPlan sharp = BuildIdeal(0);
    ExpectNear(sharp.GetItem(100), plan.GetItem(100), 1e-12, 100);
    const struct
    {
        std::size_t smoothing;
        std::size_t from;
        std::size_t to;
    } cases[] = {
        {0, 100, 100},  // nothing
        {30, 70, 130},
        {80, 50, 150},  // the middles of the elements bound it
        {500, 50, 150},
    };
    for (const auto& c : cases)
    {
        makeBend();
        const VIdealPlan smooth = BuildIdeal(c.smoothing);
        for (std::size_t i = 0; i <= 200; ++i)
        {
            if (i <= c.from || i >= c.to)
                ExpectNear(smooth.GetItem(i), sharp.GetItem(i), 1e-9, i);
        }
        if (c.from < c.to)
        {
            // The middle of the arc is a quarter of each end and half the junction.
            const std::size_t middle = (c.from + c.to) / 2;
            const VPlanePoint& p0 = sharp.GetItem(c.from);
            const VPlanePoint& p1 = sharp.GetItem(100);
            const VPlanePoint& p2 = sharp.GetItem(c.to);
            const VPlanePoint arc = {0.25 * p0.x + 0.5 * p1.x + 0.25 * p2.x, 0.25 * p0.y + 0.5 * p1.y + 0.25 * p2.y};
            ExpectNear(smooth.GetItem(middle), arc, 1e-9, middle);
        }
    }
}

// One track with a curve of 500 m (curvature 100) between 60 m transitions, ridden both ways. The
// car measures the course of its travel, half a turn off the track's against the kilometres, and
// marks the curve by its own turn, the other way there: the ideal curve follows the measured
// plan on both rides.
TEST_F(PlanTest, IdealCurveFollowsTheMeasuredPlanAlongTheKilometresAndAgainstThem)
{
    constexpr std::size_t FRAMES = 500;
    // The track's curvature and course at a coordinate, from 500 m on, 1 m a frame.
    const auto curvature = [](double x) {
        const double s = x - 500;
        return 100 * std::clamp(std::min((s - 100) / 60, (400 - s) / 60), 0.0, 1.0);
    };
    std::vector<double> heading(FRAMES, 0.2);
    for (std::size_t k = 1; k < FRAMES; ++k)
        heading[k] = heading[k - 1] + (curvature(499.0 + double(k)) + curvature(500.0 + double(k))) / 100000;
    for (const bool falling : {false, true})
    {
        SCOPED_TRACE(falling ? "against" : "along");
        MakeTrip(
            FRAMES,
            [&](std::size_t i) {
                return falling ? heading[FRAMES - 1 - i] + std::numbers::pi : heading[i];
            },
            falling);
        carSide = falling ? -1 : 1;
        const auto frame = [&](std::uint32_t metre) { return falling ? std::uint32_t(FRAMES - 1 - metre) : metre; };
        VCurve curve;
        for (const std::uint32_t metre : falling ? std::vector<std::uint32_t>{400, 340, 160, 100}
                                                 : std::vector<std::uint32_t>{100, 160, 340, 400})
            curve.AddPlanMark(frame(metre), metre == 100 || metre == 400 ? 0 : carSide * 100.0);
        curves.Add(curve);
        AddElement(VPlanElement::STRAIGHT, 0, frame(falling ? 400 : 100));
        AddElement(VPlanElement::CURVE, frame(falling ? 400 : 100), frame(falling ? 100 : 400), 0);
        AddElement(VPlanElement::STRAIGHT, frame(falling ? 100 : 400), FRAMES - 1);
        const VIdealPlan ideal = BuildIdeal(0);
        VParameter offsets;
        ASSERT_TRUE(VPlanOffset(offsets).Build(plan, ideal));
        // Centimetres.
        EXPECT_LT(offsets.GetMaxAbs(1, FRAMES - 2), 0.2);
    }
}

TEST_F(PlanTest, IdealPlanNeedsItsInputsAndRebuildsARangeAsTheWholeBuild)
{
    MakeTrip(400, [](std::size_t i) { return i < 100 ? 0.2 : i < 300 ? 0.2 + double(i - 100) / 1000 : 0.4; });
    VIdealPlan missing;
    EXPECT_FALSE(missing.Build({course, VPlan(), coordinates, elements, curves}, 50));
    EXPECT_EQ(missing.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_FALSE(missing.IsLoaded());

    VCurve curve;
    curve.AddPlanMark(100, 0);
    curve.AddPlanMark(150, 100);
    curve.AddPlanMark(250, 100);
    curve.AddPlanMark(300, 0);
    curves.Add(curve);
    AddElement(VPlanElement::STRAIGHT, 0, 100);
    AddElement(VPlanElement::CURVE, 100, 300, 0);
    AddElement(VPlanElement::STRAIGHT, 300, 340);
    AddElement(VPlanElement::STRAIGHT, 340, 399);
    const VIdealPlan whole = BuildIdeal(30);
    VIdealPlan edited = whole;
    for (std::size_t i = 100; i <= 340; ++i)
        edited.GetItem(i) = {1e6, -1e6};
    edited.LoadRange(Source(), 1, 2, 30);
    // The junctions at 100 and 340 lie outside the range and are not smoothed again: the range's
    // own frames beyond their 30-frame reach equal the whole build, the frames outside stay. The
    // curve starts from wherever the earlier state left its first point, and still fits the same.
    for (std::size_t i = 0; i < 400; ++i)
    {
        if (i < 100 || (i > 130 && i < 310) || i > 340)
            ExpectNear(edited.GetItem(i), whole.GetItem(i), 1e-9, i);
    }
    ExpectNear(edited.GetItem(340), plan.GetItem(340), 1e-9, 340);
}

} // namespace
