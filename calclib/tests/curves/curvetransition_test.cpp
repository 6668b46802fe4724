#include "calclib/curves/curve.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/plan.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr double RADIUS = 600;
constexpr double CURVATURE = 50000 / RADIUS;
constexpr double ELEVATION = 100; // mm

// The fixture curve: 60 m transitions from 1200 m and to 1520 m, 200 m of radius 600 m with
// 100 mm elevation between; a frame every 0.25 m from 1000 m on.
class CurveTransitionTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        OpenTrip(MakeCurveTripSpec());
        place = trip.curves.at(0);
    }

    // The frames of the four marks of the fixture curve.
    std::vector<std::size_t> MarkFrames() const { return {place.start, place.bodyFirst, place.bodyLast, place.end}; }

    // A curve with the plan marks at the frames with the values, and level marks at their own
    // frames with their own values.
    static VCurve MakeCurve(const std::vector<std::size_t>& planFrames, const std::vector<double>& planValues,
                            const std::vector<std::size_t>& levelFrames, const std::vector<double>& levelValues)
    {
        VCurve curve;
        for (std::size_t i = 0; i < planFrames.size(); ++i)
            curve.AddPlanMark(planFrames[i], planValues[i]);
        for (std::size_t i = 0; i < levelFrames.size(); ++i)
            curve.AddLevelMark(levelFrames[i], levelValues[i]);
        return curve;
    }

    // The fixture curve marked as the trip has it, on the side of the sign.
    VCurve FixtureCurve(double sign = 1) const
    {
        return MakeCurve(MarkFrames(), {0, sign * CURVATURE, sign * CURVATURE, 0}, MarkFrames(),
                         {0, sign * ELEVATION, sign * ELEVATION, 0});
    }

    double X(std::size_t frame) const { return trip.CoordinateOf(frame); }

    VSyntheticCurvePlace place;
};

// Metres by the upper end of each whole-millimetre bin.
std::map<double, double> LengthsByUpperEnd(const VHistogramBins& bins)
{
    std::map<double, double> lengths;
    for (const auto& [bin, length] : bins)
    {
        EXPECT_FALSE(bin.lowerInclusive);
        EXPECT_TRUE(bin.upperInclusive);
        EXPECT_EQ(bin.upper - bin.lower, 1);
        lengths[bin.upper] = length;
    }
    return lengths;
}

} // namespace

TEST_F(CurveTransitionTest, MarksOnTheSameFramesDoNotMismatch)
{
    const VCurve curve = FixtureCurve();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetMarkMismatch(*dataSet, i), 0) << i;
    EXPECT_EQ(curve.GetMarkMismatchPair(*dataSet, 2), (std::pair<std::int64_t, std::int64_t>(0, 0)));
    for (std::size_t t = 0; t < 2; ++t)
    {
        EXPECT_EQ(curve.GetTransitionMismatch(*dataSet, t), 0) << t;
        EXPECT_DOUBLE_EQ(curve.GetTransitionLength(*dataSet, t), curve.GetElementLength(*dataSet, 2 * t)) << t;
    }
    EXPECT_DOUBLE_EQ(curve.GetTransitionLength(*dataSet, 0), 60);
    EXPECT_EQ(curve.GetTransitionMiddle(*dataSet, 1), dataSet->GetAprinfo().GetRealCoord(1490));
}

TEST_F(CurveTransitionTest, MismatchOfShiftedLevelMarks)
{
    // The level transition starts 2.5 m before the plan one and reaches the constant radius 1.5 m
    // after it; the exit level marks lie 1.25 m after the plan ones.
    const std::vector<std::size_t> plan = MarkFrames();
    const VCurve curve = MakeCurve(plan, {0, CURVATURE, CURVATURE, 0},
                                   {plan[0] - 10, plan[1] + 6, plan[2] + 5, plan[3] + 5}, {0, ELEVATION, ELEVATION, 0});
    // Whole metres, half up.
    EXPECT_EQ(curve.GetMarkMismatch(*dataSet, 0), 3);
    EXPECT_EQ(curve.GetMarkMismatch(*dataSet, 1), 2);
    EXPECT_EQ(curve.GetMarkMismatch(*dataSet, 3), 1);
    EXPECT_EQ(curve.GetMarkMismatchPair(*dataSet, 0), (std::pair<std::int64_t, std::int64_t>(3, 2)));
    // Not rounded.
    EXPECT_DOUBLE_EQ(curve.GetTransitionMismatch(*dataSet, 0), 2.5);
    EXPECT_DOUBLE_EQ(curve.GetTransitionMismatch(*dataSet, 1), 1.25);
    // From the earlier start to the later end of the two.
    EXPECT_DOUBLE_EQ(curve.GetTransitionLength(*dataSet, 0), 1261.5 - 1197.5);
    EXPECT_DOUBLE_EQ(curve.GetTransitionLength(*dataSet, 1), 1521.25 - 1460);
    EXPECT_EQ(curve.GetTransitionMiddle(*dataSet, 0), dataSet->GetAprinfo().GetRealCoord((1197.5 + 1261.5) / 2));

    // Marks and transitions past the lists.
    EXPECT_THROW(curve.GetMarkMismatch(*dataSet, 4), std::out_of_range);
    EXPECT_THROW(curve.GetMarkMismatchPair(*dataSet, 3), std::out_of_range);
    EXPECT_THROW(curve.GetTransitionMismatch(*dataSet, 2), std::out_of_range);
    EXPECT_THROW(curve.GetTransitionLength(*dataSet, 2), std::out_of_range);
    EXPECT_THROW(curve.GetTransitionMiddle(*dataSet, 2), std::out_of_range);
    EXPECT_THROW(curve.GetLevelChange(*dataSet, 2), std::out_of_range);
    EXPECT_THROW(VCurve().GetMarkMismatch(*dataSet, 0), std::out_of_range);
}

TEST_F(CurveTransitionTest, LevelChangeOfEachTransition)
{
    // A model curve takes its elevation from its level marks, signed by its side.
    for (double sign : {1.0, -1.0})
    {
        const std::vector<std::size_t> frames = MarkFrames();
        VCurve curve = MakeCurve(frames, {0, sign * CURVATURE, sign * CURVATURE, 0}, frames,
                                 {0, sign * ELEVATION, sign * ELEVATION, sign * 40});
        curve.isModel = true;
        EXPECT_NEAR(curve.GetLevelChange(*dataSet, 0), ELEVATION, 1e-9) << sign;
        EXPECT_NEAR(curve.GetLevelChange(*dataSet, 1), ELEVATION - 40, 1e-9) << sign;
    }
}

TEST_F(CurveTransitionTest, ModelLevelRampRoundsToHundredths)
{
    const struct
    {
        double level;
        std::size_t frames;
        double ramp;
    } cases[] = {
        {100, 240, 1.67}, // 1.666.. mm/m over 60 m
        {70, 240, 1.17},  // 1.1666..
        {25, 240, 0.42},  // 0.41666..
        {-40, 240, 0.67}, // either way
        {45, 240, 0.75},  // exactly
        {30, 40, 3},      // over 10 m
    };
    for (const auto& c : cases)
    {
        const std::size_t first = place.start;
        const std::vector<std::size_t> frames = {first, first + c.frames, first + c.frames + 400,
                                                 first + 2 * c.frames + 400};
        const VCurve curve = MakeCurve(frames, {0, CURVATURE, CURVATURE, 0}, frames, {0, c.level, c.level, 0});
        EXPECT_DOUBLE_EQ(curve.GetModelLevelOtvod(*dataSet, 0), c.ramp) << c.level << " over " << c.frames;
        EXPECT_DOUBLE_EQ(curve.GetModelLevelOtvod(*dataSet, 1), 0) << c.level;
        EXPECT_DOUBLE_EQ(curve.GetModelLevelOtvod(*dataSet, 2), c.ramp) << c.level;
        EXPECT_DOUBLE_EQ(curve.GetLevelElementLength(*dataSet, 0), double(c.frames) * syntheticFrameStep);
        EXPECT_DOUBLE_EQ(curve.GetLevelElementLength(*dataSet, 1), 100);
    }
    EXPECT_THROW(FixtureCurve().GetModelLevelOtvod(*dataSet, 3), std::out_of_range);
    EXPECT_THROW(FixtureCurve().GetLevelElementLength(*dataSet, 3), std::out_of_range);
}

TEST_F(CurveTransitionTest, LevelRampOfMarksOnOneCoordinateIsZero)
{
    // The car stood: two frames share a coordinate, and a level element lies between them.
    VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const std::size_t frame = place.start + 4;
    coordinates.GetItem(frame + 1) = coordinates.GetItem(frame);
    const VCurve curve = MakeCurve(MarkFrames(), {0, CURVATURE, CURVATURE, 0},
                                   {frame, frame + 1, place.bodyLast, place.end}, {0, ELEVATION, ELEVATION, 0});
    EXPECT_EQ(curve.GetLevelElementLength(*dataSet, 0), 0);
    EXPECT_EQ(curve.GetModelLevelOtvod(*dataSet, 0), 0);
}

TEST_F(CurveTransitionTest, LevelElementLengthAgainstTheKilometresIsStillADistance)
{
    // The frames meet the exit first: the coordinates fall from one level mark to the next.
    OpenTrip(MakeFallingCurveTripSpec());
    const VCurve curve = curvetrip::FixtureCurve(ELEVATION, true, true);
    EXPECT_DOUBLE_EQ(curve.GetLevelElementLength(*dataSet, 0), 60);
    EXPECT_DOUBLE_EQ(curve.GetLevelElementLength(*dataSet, 1), 200);
    EXPECT_DOUBLE_EQ(curve.GetLevelElementLength(*dataSet, 2), 60);
}

TEST_F(CurveTransitionTest, TangentsOfTheFixtureCurveMeetAtTheTangentLength)
{
    // The plan turned by 0.1 rad, so that it is placed from the first frame on (the plan puts
    // the frames before the first course that is not 0 at the origin).
    ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
    VParameter& course = dataSet->GetParameter(COURSE);
    for (std::size_t k = 0; k < course.GetCount(); ++k)
        course.GetItem(k) += 0.1f;
    course.ResetCaches();
    const VCurve curve = FixtureCurve();
    // A circular part between two clothoids of length L: T = (R + p) tan(θ/2) + m with the shift
    // p = L²/24R - L⁴/2688R³, m = L/2 - L³/240R² and the turn θ = (body + L) / R.
    const double L = place.curve.entry;
    const double p = L * L / (24 * RADIUS) - std::pow(L, 4) / (2688 * std::pow(RADIUS, 3));
    const double m = L / 2 - std::pow(L, 3) / (240 * RADIUS * RADIUS);
    const double turn = (place.curve.body + L) / RADIUS;
    const double tangent = (RADIUS + p) * std::tan(turn / 2) + m;
    EXPECT_NEAR(curve.GetTangent1(*dataSet), tangent, 0.02);
    EXPECT_NEAR(curve.GetTangent2(*dataSet), tangent, 0.02);

    // The point lies on both tangents, at those distances from the plan points of the ends.
    const VPlan& plan = dataSet->GetPlan();
    const VPlanePoint t = curve.GetTangentPoint(*dataSet);
    const VPlanePoint p1 = plan.GetItem(place.start);
    const VPlanePoint p2 = plan.GetItem(place.end);
    EXPECT_DOUBLE_EQ(std::hypot(t.x - p1.x, t.y - p1.y), curve.GetTangent1(*dataSet));
    EXPECT_DOUBLE_EQ(std::hypot(t.x - p2.x, t.y - p2.y), curve.GetTangent2(*dataSet));
}

TEST_F(CurveTransitionTest, ParallelTangentsMeetAtTheOrigin)
{
    // The course is the same at both ends: the plan is a straight line from the origin.
    const VParameter& course = Enter(COURSE, [](std::size_t) { return 0.3; });
    ASSERT_TRUE(dataSet->Load(PLAN));
    ASSERT_EQ(course.GetItem(place.start), course.GetItem(place.end));
    const VCurve curve = FixtureCurve();
    const VPlanePoint t = curve.GetTangentPoint(*dataSet);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    const VPlan& plan = dataSet->GetPlan();
    const VPlanePoint p1 = plan.GetItem(place.start);
    const VPlanePoint p2 = plan.GetItem(place.end);
    EXPECT_DOUBLE_EQ(curve.GetTangent1(*dataSet), std::hypot(p1.x, p1.y));
    EXPECT_DOUBLE_EQ(curve.GetTangent2(*dataSet), std::hypot(p2.x, p2.y));
    // The plan starts at the first frame: the distances are those along the track.
    EXPECT_NEAR(curve.GetTangent1(*dataSet), X(place.start) - X(0), 1e-6);
    EXPECT_NEAR(curve.GetTangent2(*dataSet), X(place.end) - X(0), 1e-6);
}

TEST_F(CurveTransitionTest, NoTangentsForMarksThatFailTheirCheck)
{
    ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
    const std::vector<std::size_t> frames = MarkFrames();
    const VCurve curves[] = {
        VCurve(),
        // Neighbouring marks of opposite signs.
        MakeCurve(frames, {0, CURVATURE, -CURVATURE, 0}, frames, {0, 0, 0, 0}),
        // An odd number of marks.
        MakeCurve({frames[0], frames[1], frames[3]}, {0, CURVATURE, 0}, {}, {}),
    };
    for (const VCurve& curve : curves)
    {
        const VPlanePoint t = curve.GetTangentPoint(*dataSet);
        EXPECT_EQ(t.x, 0);
        EXPECT_EQ(t.y, 0);
        EXPECT_EQ(curve.GetTangent1(*dataSet), 0);
        EXPECT_EQ(curve.GetTangent2(*dataSet), 0);
    }
}

TEST_F(CurveTransitionTest, NoTangentsWithoutTheCourse)
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    spec.codes = {ABS_COORD, SPEED, LEVEL, CURV, WIDTH, CORRUPT_BLOCK};
    OpenTrip(spec);
    ASSERT_FALSE(dataSet->Load(PLAN));
    const VCurve curve = FixtureCurve();
    const VPlanePoint t = curve.GetTangentPoint(*dataSet);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(curve.GetTangent1(*dataSet), 0);
    EXPECT_EQ(curve.GetTangent2(*dataSet), 0);
}

TEST_F(CurveTransitionTest, ComfortIndexOfKnownMaxima)
{
    // A transition of one frame step: the largest mean of the lateral acceleration, 0.4, lies at
    // either end (both count), its slope is 0.5 per metre.
    const std::size_t f = place.start;
    const double x0 = X(f);
    const double step = syntheticFrameStep;
    Enter(SPEED, [](std::size_t) { return 60; });
    const struct
    {
        const char* what;
        std::function<double(std::size_t)> lateral;
    } cases[] = {
        {"largest at the last frame", [&](std::size_t k) { return 0.4 - 0.5 * step + 0.5 * (X(k) - x0); }},
        {"largest at the first frame", [&](std::size_t k) { return 0.4 - 0.5 * (X(k) - x0); }},
    };
    const VCurve curve = MakeCurve({f, f + 1}, {0, CURVATURE}, {}, {});
    // 100 (0.2069 · 0.5 + 0.2854 · 0.4 - 0.111)
    const double withoutRoll = 10.661;
    for (const auto& c : cases)
    {
        Enter(USK_HOR, c.lateral);
        // Without the gyroscope's roll (KREN) the bogie's (TILT) counts in every frame.
        Enter(TILT, [&](std::size_t k) { return 0.01 + 0.05 * (X(k) - x0); });
        ASSERT_FALSE(dataSet->IsLoaded(KREN));
        EXPECT_NEAR(curve.GetComfortIndex(*dataSet, 0), withoutRoll + 100 * std::pow(3.64 * 0.05, 2.283), 1e-3)
            << c.what;
        EXPECT_FALSE(dataSet->IsLoaded(KREN));
        // A level gyroscope roll replaces the bogie's.
        Enter(KREN, [](std::size_t) { return 0.02; });
        EXPECT_NEAR(curve.GetComfortIndex(*dataSet, 0), withoutRoll, 1e-3) << c.what;
        dataSet->Unload(KREN);
    }
    EXPECT_THROW(curve.GetComfortIndex(*dataSet, 1), std::out_of_range);
}

TEST_F(CurveTransitionTest, ComfortIndexWithoutAccelerationOrRollIsZero)
{
    Enter(USK_HOR, [](std::size_t) { return 0; });
    Enter(TILT, [](std::size_t) { return 0; });
    const VCurve curve = FixtureCurve();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(curve.GetComfortIndex(*dataSet, i), 0) << i;
    // A small steady acceleration stays below the threshold of the bracket.
    Enter(USK_HOR, [](std::size_t) { return 0.3; });
    EXPECT_EQ(curve.GetComfortIndex(*dataSet, 0), 0);
}

TEST_F(CurveTransitionTest, ComfortIndexNeedsTheLateralAcceleration)
{
    ASSERT_FALSE(dataSet->Load(USK_HOR));
    const VCurve curve = FixtureCurve();
    EXPECT_EQ(ErrorText([&] { curve.GetComfortIndex(*dataSet, 0); }), WStringToUtf8(NotLoadedMessage(USK_HOR)));
}

TEST_F(CurveTransitionTest, WearHistogramCountsTheValidFramesAroundThePlanMarks)
{
    // 7.4 mm up to the middle of the curve, 7.6 mm from there, 20 mm outside the frames the
    // histogram takes (one before the first and one after the last plan mark); a corrupt run in
    // each half.
    const std::size_t middle = (place.start + place.end) / 2;
    VParameter& wear = Enter(UNI_WEAR, [&](std::size_t k) {
        if (k + 1 < place.start || k > place.end + 1)
            return 20.0;
        return k < middle ? 7.4 : 7.6;
    });
    const std::size_t corruptFirst[] = {place.start + 100, middle + 10};
    const std::size_t corruptCount = 30;
    for (std::size_t first : corruptFirst)
        for (std::size_t k = first; k < first + corruptCount; ++k)
            wear.GetCorrupt()->Set(k, true);

    const std::map<double, double> lengths = LengthsByUpperEnd(FixtureCurve().GetWearHistogram(*dataSet));
    const double step = syntheticFrameStep;
    const std::map<double, double> expected = {
        {7, step * double(middle - (place.start - 1) - corruptCount)},
        {8, step * double(place.end + 1 - middle + 1 - corruptCount)},
    };
    ASSERT_EQ(lengths.size(), expected.size());
    for (const auto& [upper, length] : expected)
        EXPECT_NEAR(lengths.at(upper), length, 1e-9) << upper;
}

TEST_F(CurveTransitionTest, WearHistogramStopsAtTheTripEnds)
{
    Enter(UNI_WEAR, [](std::size_t) { return 3; });
    // Marks on the first and the last frame: the range cannot reach beyond them.
    const std::size_t last = trip.frameCount - 1;
    const VCurve whole = MakeCurve({0, 400, last - 400, last}, {0, CURVATURE, CURVATURE, 0}, {}, {});
    // The first and the last frame count the mean step of the trip.
    const double meanStep = (X(last) - X(0)) / double(last);
    EXPECT_NEAR(LengthsByUpperEnd(whole.GetWearHistogram(*dataSet)).at(3),
                meanStep * 2 + syntheticFrameStep * double(last - 1), 1e-6);

    const VCurve inner = MakeCurve({10, 20, 80, 100}, {0, CURVATURE, CURVATURE, 0}, {}, {});
    EXPECT_NEAR(LengthsByUpperEnd(inner.GetWearHistogram(*dataSet)).at(3), syntheticFrameStep * 93, 1e-9);
}

TEST_F(CurveTransitionTest, WearHistogramIsEmptyWithoutValidWearOrPlanMarks)
{
    VParameter& wear = Enter(UNI_WEAR, [](std::size_t) { return 3; });
    EXPECT_TRUE(VCurve().GetWearHistogram(*dataSet).empty());
    EXPECT_FALSE(FixtureCurve().GetWearHistogram(*dataSet).empty());
    for (std::size_t k = 0; k < trip.frameCount; ++k)
        wear.GetCorrupt()->Set(k, true);
    EXPECT_TRUE(FixtureCurve().GetWearHistogram(*dataSet).empty());
}

TEST_F(CurveTransitionTest, RangeAndSpeedsOfTheCurve)
{
    VCurve curve = FixtureCurve();
    EXPECT_EQ(curve.GetMarkRange(*dataSet, CURVE_MARK_PLAN, WHOLE_CURVE), lix::interval<double>(1200, 1520));
    EXPECT_EQ(curve.GetMarkRange(*dataSet, CURVE_MARK_LEVEL, 0), lix::interval<double>(1200, 1520));
    EXPECT_THROW(VCurve().GetMarkRange(*dataSet, CURVE_MARK_PLAN, WHOLE_CURVE), std::out_of_range);
    EXPECT_EQ(curve.GetLevelMarks().size(), 4u);
    EXPECT_EQ(curve.GetLevelMarks()[1], (VCurveMark{place.bodyFirst, ELEVATION}));

    // A model curve runs at its own speeds.
    curve.isModel = true;
    curve.speeds = VSpeeds(120, 90);
    const VSpeedCategorySet categories = curve.GetSpeedCategories(*dataSet);
    EXPECT_EQ(categories.count(SPEED_PASSENGER), 1u);
    EXPECT_EQ(categories.count(SPEED_FREIGHT), 1u);
    for (VSpeedCategory category : categories)
        EXPECT_TRUE(curve.HasSpeedCategory(*dataSet, category)) << category;
}

TEST(CurveAttributes, ExtWearCodeStatusAndSetSpeeds)
{
    const struct
    {
        std::vector<double> plan;
        std::int32_t code;
    } sides[] = {
        {{}, PPR_IZN_EXT_LEFT},
        {{0, 80, 80, 0}, PPR_IZN_EXT_LEFT},
        {{0, -80, -80, 0}, PPR_IZN_EXT_RIGHT},
        {{0, 50, -50, 0}, PPR_IZN_EXT_LEFT},
        {{0, 50, -50.5, 0}, PPR_IZN_EXT_RIGHT},
    };
    for (const auto& side : sides)
    {
        VCurve curve;
        for (std::size_t i = 0; i < side.plan.size(); ++i)
            curve.AddPlanMark(i * 100, side.plan[i]);
        EXPECT_EQ(curve.GetExtWearCode(), side.code) << side.plan.size();
    }

    const std::pair<std::int32_t, std::int32_t> statuses[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 0}, {7, 0}, {-1, 0}};
    for (const auto& [status, expected] : statuses)
    {
        VCurve curve;
        curve.status = status;
        EXPECT_EQ(curve.GetStatus(), expected) << status;
    }

    // A new curve: 100, 80 and 60 km/h for passenger, freight and average freight trains.
    const VCurve curve;
    EXPECT_EQ(curve.GetSetSpeed(SPEED_PASSENGER), 100);
    EXPECT_EQ(curve.GetSetSpeed(SPEED_FREIGHT), 80);
    EXPECT_EQ(curve.GetSetSpeed(SPEED_AVERAGE_FREIGHT), 60);
    EXPECT_EQ(curve.GetSetSpeed(4), NoSpeed);
}
