#include "calclib/curves/curvelist.h"
#include "calclib/curves/curveplanfit.h"
#include "calclib/dataset/dataset.h"
#include "calclib/dataset/derivedloaders.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

VCurve PlanCurve(const std::vector<std::uint64_t>& frames, const std::vector<double>& values)
{
    VCurve curve;
    for (std::size_t i = 0; i < frames.size(); ++i)
        curve.AddPlanMark(frames[i], values[i]);
    return curve;
}

std::vector<VCurveMark> PlanMarks(const VCurve& curve)
{
    std::vector<VCurveMark> marks;
    for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
        marks.push_back(curve.GetPlanMark(i));
    return marks;
}

std::vector<VCurveMark> Marks(const std::vector<double>& values)
{
    std::vector<VCurveMark> marks;
    for (std::size_t i = 0; i < values.size(); ++i)
        marks.push_back(VCurveMark{i, values[i]});
    return marks;
}

TEST(CurvePlanFitCost, ShapeTermsOfTheMarks)
{
    const struct
    {
        const char* name;
        std::vector<double> values;
        std::vector<double> coordinates;
        std::vector<double> radii;
        double cost;
    } cases[] = {
        {"plausible", {0, 100, 100, 0}, {0, 60, 260, 320}, {}, 0},
        {"element of 2.4 m", {0, 100, 100, 0}, {0, 60, 62.4, 122.4}, {}, 5.0 / 3},
        {"element of 5 m", {0, 100, 100, 0}, {0, 60, 65, 125}, {}, 0},
        {"steep transition", {0, 600, 600, 0}, {0, 10, 100, 200}, {}, 60.0 / 50},
        {"flat transition", {0, 0.04, 0.04, 0}, {0, 10, 100, 110}, {}, 2 * 0.005 / 0.004},
        {"wanted radius", {0, 100, 100, 50, 50, 0}, {0, 60, 260, 300, 400, 460}, {600}, 10},
        {"both radii", {0, 100, 100, 50, 50, 0}, {0, 60, 260, 300, 400, 460}, {600, 900}, 20},
        {"radii beyond the parts", {0, 100, 100, 0}, {0, 60, 260, 320}, {600, 900}, 10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VCurvePlanFit::GetShapeCost(Marks(c.values), c.coordinates, c.radii), c.cost, 1e-9) << c.name;
}

TEST(CurvePlanFitCost, MarksThatMakeNoShapeCostALargeFiniteValue)
{
    const struct
    {
        const char* name;
        std::vector<double> values;
        std::vector<double> coordinates;
    } cases[] = {
        {"equal values on a transition", {0, 0, 0, 0}, {0, 60, 260, 320}},
        {"element of length 0", {0, 100, 100, 0}, {0, 60, 60, 120}},
        {"transition of length 0", {0, 100, 100, 0}, {0, 0, 200, 260}},
    };
    for (const auto& c : cases)
    {
        const double cost = VCurvePlanFit::GetShapeCost(Marks(c.values), c.coordinates, {});
        EXPECT_TRUE(std::isfinite(cost)) << c.name;
        EXPECT_GE(cost, MARK_LINE_PENALTY) << c.name;
    }
}

// The 300 m trip of the processing tests with the calculation options loaded; its plan offsets
// stand in for a function of the marks' distances from chosen frames.
class CurvePlanFitTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(DefaultSpec());
    }

    // The offset of marks that lie the metres given from the target frames: their sum, so that
    // the best marks are the targets.
    VCurvePlanFit::VOffsetSource DistanceFrom(std::vector<std::uint64_t> targets)
    {
        return [this, targets](const VCurve& curve) {
            ++evaluations;
            const VCoordinateParameter& x = Coordinate();
            double sum = 0;
            for (std::size_t i = 0; i < targets.size(); ++i)
                sum += std::abs(x.GetItem(curve.GetPlanMark(i).index) - x.GetItem(targets[i]));
            return sum;
        };
    }

    const VNormOptions options{L"УТН-436/р"};
    int evaluations = 0;
};

TEST_F(CurvePlanFitTest, FewerThanFourMarksCannotBeOptimised)
{
    VCurve curve = PlanCurve({100, 200, 300}, {0, 100, 0});
    EXPECT_EQ(ErrorText([&] { curve.Optimize(*dataSet); }), "Оптимизация невозможна. Меток на кривой меньше 4-х");
    EXPECT_EQ(PlanMarks(curve), PlanMarks(PlanCurve({100, 200, 300}, {0, 100, 0})));
    EXPECT_TRUE(curve.IsHistoryEmpty());
}

TEST_F(CurvePlanFitTest, DisplacedMarksComeBackAndOneUndoRestoresThem)
{
    // Marks displaced by 15 m (60 frames) from 200, 400, 700, 900.
    VCurve curve = PlanCurve({260, 460, 640, 840}, {0, 100, 100, 0});
    const std::vector<VCurveMark> before = PlanMarks(curve);
    VCurvePlanFit::Optimize(curve, *dataSet, {}, DistanceFrom({200, 400, 700, 900}));
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    const std::uint64_t targets[] = {200, 400, 700, 900};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(double(curve.GetPlanMark(i).index), double(targets[i]), 4) << i;
    // With four marks only the frames vary: the curvature stays.
    EXPECT_EQ(curve.GetPlanMark(1).value, 100);
    EXPECT_EQ(curve.GetPlanMark(2).value, 100);
    EXPECT_GT(evaluations, 4);

    // The optimisation is one step of the history, whatever number of trials it made.
    curve.RestoreMarks();
    EXPECT_EQ(PlanMarks(curve), before);
    EXPECT_TRUE(curve.IsHistoryEmpty());
}

TEST_F(CurvePlanFitTest, WantedRadiusMovesTheFirstCircularPartOnly)
{
    VCurve curve = PlanCurve({200, 400, 500, 600, 700, 900}, {0, 80, 80, 50, 50, 0});
    VCurvePlanFit::Optimize(curve, *dataSet, {500}, DistanceFrom({200, 400, 500, 600, 700, 900}));
    // 50000 / 500.
    EXPECT_NEAR(curve.GetPlanMark(1).value, 100, 1);
    EXPECT_EQ(curve.GetPlanMark(1).value, curve.GetPlanMark(2).value);
    EXPECT_EQ(curve.GetPlanMark(3).value, 50);
    EXPECT_EQ(curve.GetPlanMark(4).value, 50);
}

TEST_F(CurvePlanFitTest, RefusedTrialsLeaveMarksAndCostAndKnownPointsAreNotEvaluated)
{
    VCurve curve = PlanCurve({200, 400, 700, 900}, {0, 100, 100, 0});
    VCurvePlanFit fit(curve, *dataSet, {}, DistanceFrom({200, 400, 700, 900}));
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(fit.FitError(), 0);
    const std::vector<VCurveMark> start = PlanMarks(curve);

    fit.SetPoint({200, 410, 700, 900});
    EXPECT_EQ(evaluations, 2);
    EXPECT_NEAR(fit.FitError(), 2.5 / 15, 1e-9); // 2.5 m over MAX_PLAN_OFFSET 15
    // Less than half a frame away: the same point, taken from the memo.
    fit.SetPoint({200.3, 409.6, 700, 900});
    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(curve.GetPlanMark(1).index, 410u);

    const double cost = fit.FitError();
    const std::vector<VCurveMark> marks = PlanMarks(curve);
    for (const VSearchPoint& refused : {VSearchPoint{200, 750, 700, 900}, VSearchPoint{200, 400, 700, 1200},
                                        VSearchPoint{-5, 400, 700, 900}})
    {
        fit.SetPoint(refused);
        EXPECT_EQ(PlanMarks(curve), marks);
        EXPECT_EQ(fit.FitError(), cost);
    }
    EXPECT_EQ(evaluations, 2);
    EXPECT_THROW(fit.SetPoint({200, 400, 700}), std::runtime_error);
    EXPECT_TRUE(curve.IsHistoryEmpty());
    EXPECT_NE(PlanMarks(curve), start);
}

TEST_F(CurvePlanFitTest, AFailingObjectiveLeavesMarksAndHistory)
{
    VCurve curve = PlanCurve({260, 460, 640, 840}, {0, 100, 100, 0});
    const std::vector<VCurveMark> before = PlanMarks(curve);
    const VCurvePlanFit::VOffsetSource distance = DistanceFrom({200, 400, 700, 900});
    const auto failing = [&](const VCurve& trial) {
        if (evaluations == 5)
            throw VSimpleException(L"Оптимизация невозможна", L"нет отклонений", V_SOURCE);
        return distance(trial);
    };
    EXPECT_THROW(VCurvePlanFit::Optimize(curve, *dataSet, {}, failing), VSimpleException);
    EXPECT_EQ(PlanMarks(curve), before);
    EXPECT_TRUE(curve.IsHistoryEmpty());

    // The trip has no plan offsets to compute: the optimisation says so and changes nothing.
    dataSet->GetCurveList(CURVE_MARKS).Assign({curve}, trip.frameCount);
    VCurve& listed = dataSet->GetCurveList(CURVE_MARKS).GetItem(0);
    EXPECT_THROW(listed.Optimize(*dataSet), VSimpleException);
    EXPECT_EQ(PlanMarks(listed), before);
    EXPECT_TRUE(listed.IsHistoryEmpty());
}

TEST_F(CurvePlanFitTest, MarksKeepTheShortestElementsFromTheirNeighbours)
{
    // MIN_LENGTH_TRANS 3 m (12 frames), MIN_LENGTH_CIRC 7 m (28 frames).
    ExpectWithDebugOptions("CURVE_MARK_LIMITS_HOME", "MIN_LENGTH_TRANS = 3\nMIN_LENGTH_CIRC = 7\n", [this] {
        VCurve curve = PlanCurve({400, 600, 800, 1000}, {0, 100, 100, 0});
        curve.AddLevelMark(410, 0);
        curve.AddLevelMark(600, 50);
        curve.AddLevelMark(800, 50);
        curve.AddLevelMark(990, 0);
        const std::uint64_t lowest[] = {0, 412, 628, 812};
        const std::uint64_t highest[] = {588, 772, 988, 1199};
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(curve.GetPlanMarkMinFrame(*dataSet, i), lowest[i]) << i;
            EXPECT_EQ(curve.GetPlanMarkMaxFrame(*dataSet, i), highest[i]) << i;
        }
        EXPECT_EQ(curve.GetLevelMarkMinFrame(*dataSet, 1), 422u);
        EXPECT_EQ(curve.GetLevelMarkMaxFrame(*dataSet, 2), 978u);

        // The end marks stop at the frames of the neighbouring curves.
        VCurve before = PlanCurve({100, 120, 280, 300}, {0, 50, 50, 0});
        VCurve after = PlanCurve({1100, 1120, 1150, 1170}, {0, 50, 50, 0});
        for (VCurve* neighbour : {&before, &after})
        {
            for (std::size_t i = 0; i < 4; ++i)
                neighbour->AddLevelMark(neighbour->GetPlanMark(i).index + 20, 0);
            dataSet->GetCurveList(CURVE_MARKS).Add(*neighbour);
        }
        EXPECT_EQ(curve.GetPlanMarkMinFrame(*dataSet, 0), 301u);
        EXPECT_EQ(curve.GetPlanMarkMaxFrame(*dataSet, 3), 1099u);
        EXPECT_EQ(curve.GetLevelMarkMinFrame(*dataSet, 0), 321u);
        EXPECT_EQ(curve.GetLevelMarkMaxFrame(*dataSet, 3), 1119u);
    });
}

TEST_F(CurvePlanFitTest, LevelMarksOfZeroAreRoundedWithoutAFit)
{
    Fill(LEVEL, [](std::size_t) { return 52.0; });
    // All level values 0: no fit (the trip has no weighted level), still rounded and signed.
    VCurve zero = PlanCurve({200, 400, 700, 900}, {0, 100, 100, 0});
    for (const std::uint64_t frame : {200, 400, 700, 900})
        zero.AddLevelMark(frame, 0);
    zero.FitLevelMarks(*dataSet);
    EXPECT_EQ(zero.GetLevelMark(1).value, 50);
    EXPECT_EQ(zero.GetLevelMark(2).value, 50);

    VCurve against = PlanCurve({200, 400, 700, 900}, {0, -100, -100, 0});
    for (const std::uint64_t frame : {200, 400, 700, 900})
        against.AddLevelMark(frame, 0);
    against.FitLevelMarks(*dataSet);
    EXPECT_EQ(against.GetLevelMark(1).value, 0);

    // Level marks to fit need the weighted level: without it nothing changes.
    VCurve marked = PlanCurve({200, 400, 700, 900}, {0, 100, 100, 0});
    for (const std::uint64_t frame : {200, 400, 700, 900})
        marked.AddLevelMark(frame, frame == 200 || frame == 900 ? 0 : 20);
    marked.FitLevelMarks(*dataSet);
    EXPECT_EQ(marked.GetLevelMark(1).value, 20);
    EXPECT_EQ(marked.GetLevelMark(2).value, 20);
}

// Traits that answer the refining protocol as scripted and record what they were given: the
// pass test moves the second mark 20 m on its first call, the final test puts two zero marks
// before the line.
class VScriptedTraits : public VZeroLineTraits
{
public:
    bool Simplify(VPoints& points, const VSamples&, const VSpeeds&, const VPoints& passport, bool) const override
    {
        passed.push_back(points);
        EXPECT_TRUE(passport.empty());
        if (passed.size() > passes)
            return false;
        points[1].x += 20;
        return true;
    }
    bool ClearInsignificant(VPoints& points, const VSamples& directions, const VSpeeds&, bool largeRadii) const override
    {
        directionCount = directions.size();
        EXPECT_FALSE(largeRadii);
        ++finalTests;
        if (!clear)
            return false;
        points.push_front(point_t{points.front().x - 20, 0});
        points.push_front(point_t{points.front().x - 20, 0});
        return true;
    }

    std::size_t passes = 1;
    bool clear = true;
    mutable std::vector<VPoints> passed;
    mutable std::size_t directionCount = 0;
    mutable int finalTests = 0;
};

// A curvature of 100 from 160 m to 360 m with 60 m ramps, a sample a metre from 0 to 520 m.
VZeroLineTraits::VPoints TrapezoidSamples()
{
    VZeroLineTraits::VPoints samples;
    for (int x = 0; x <= 520; ++x)
        samples.push_back(point_t{double(x), 100 * std::clamp(std::min(x - 100, 420 - x) / 60.0, 0.0, 1.0)});
    return samples;
}

TEST(CurvePlanRefine, PassesRefitUntilTheTestAnswersFalseThenTheFinalTestTrimsAndRefits)
{
    const VZeroLineTraits::VPoints samples = TrapezoidSamples();
    const VZeroLineTraits::VPoints marks = {{100, 0}, {160, 100}, {360, 100}, {420, 0}};
    const VZeroLineTraits::VSamples directions(samples.size(), point_t{0, 1});
    const VZeroLineFitBounds bounds(VInterval(0, 520, true, true), VInterval(-DBL_MAX, DBL_MAX, true, true));
    int speedRequests = 0;
    const auto speeds = [&speedRequests] {
        ++speedRequests;
        return VSpeeds();
    };

    VScriptedTraits traits;
    const VZeroLineTraits::VPoints refined = RefinePlanFit(traits, marks, samples, directions, bounds, speeds);
    // The second pass sees the moved mark fitted back to the ramp's end.
    ASSERT_EQ(traits.passed.size(), 2u);
    EXPECT_NEAR(traits.passed[1][1].x, 160, 3);
    EXPECT_EQ(traits.finalTests, 1);
    EXPECT_EQ(traits.directionCount, samples.size());
    EXPECT_EQ(speedRequests, 3);
    // The zero marks the final test added are trimmed before the last fit.
    ASSERT_EQ(refined.size(), 4u);
    EXPECT_NEAR(refined[0].x, 100, 3);
    EXPECT_NEAR(refined[1].x, 160, 3);

    // Tests that change nothing leave the marks as they came.
    VScriptedTraits quiet;
    quiet.passes = 0;
    quiet.clear = false;
    EXPECT_EQ(RefinePlanFit(quiet, marks, samples, directions, bounds, speeds), marks);
    EXPECT_EQ(quiet.passed.size(), 1u);
    EXPECT_EQ(quiet.finalTests, 1);
}

// The curve trip, its curvature from the measured course.
class CurvePlanFitOnCurveTripTest : public CurvePlanFitTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(MakeCurveTripSpec());
        ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
        std::wstring reason;
        ASSERT_TRUE(ComputeCurvFromKurs(*dataSet, CURV_FROM_KURS, 0, reason));
        dataSet->SetLoaded(CURV_FROM_KURS);
        place = trip.curves.at(0);
    }

    VSyntheticCurvePlace place;
};

TEST_F(CurvePlanFitOnCurveTripTest, PlanMarksFitTheMeasuredCurvature)
{
    // Marks 10 m (40 frames) off the transitions' ends.
    VCurve curve = PlanCurve({place.start + 40, place.bodyFirst - 40, place.bodyLast + 40, place.end - 40},
                             {0, 70, 70, 0});
    curve.FitPlanMarks(*dataSet, false);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    const std::size_t truth[] = {place.start, place.bodyFirst, place.bodyLast, place.end};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Coordinate().GetItem(curve.GetPlanMark(i).index), Coordinate().GetItem(truth[i]), 5) << i;
    EXPECT_NEAR(curve.GetPlanMark(1).value, 50000.0 / 600, 50000.0 / 600 * 0.05);

    // Three marks or fewer are left as they are.
    VCurve three = PlanCurve({place.start, place.bodyFirst, place.end}, {0, 70, 0});
    three.FitPlanMarks(*dataSet, true);
    EXPECT_EQ(PlanMarks(three), PlanMarks(PlanCurve({place.start, place.bodyFirst, place.end}, {0, 70, 0})));
}

TEST_F(CurvePlanFitOnCurveTripTest, OptimizeBringsDisplacedMarksBackAndOneUndoRestoresThem)
{
    // The trip heads due north, where the course is 0 and the plan would not start before the
    // curve: the whole trip is turned a little.
    VParameter& course = dataSet->GetParameter(COURSE);
    for (std::size_t i = 0; i < course.GetCount(); ++i)
        course.GetItem(i) += 0.3f;
    course.ResetCaches();
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    VCurveList& list = dataSet->GetCurveList(CURVE_MARKS);
    ASSERT_EQ(list.GetCount(), 1u);
    // Every mark displaced by 15 m (60 frames), the inner ones towards the middle of the curve.
    const std::uint64_t truth[] = {place.start, place.bodyFirst, place.bodyLast, place.end};
    const std::uint64_t displaced[] = {place.start + 60, place.bodyFirst + 60, place.bodyLast - 60, place.end - 60};
    VCurve moved;
    ASSERT_TRUE(list.GetItem(0).TranslateMarks(moved, [&](std::uint64_t& frame) {
        const auto found = std::find(std::begin(truth), std::end(truth), frame);
        if (found == std::end(truth))
            return false;
        frame = displaced[found - std::begin(truth)];
        return true;
    }));
    list.Assign({moved}, trip.frameCount);
    VCurve& curve = list.GetItem(0);
    const std::vector<VCurveMark> before = PlanMarks(curve);

    curve.Optimize(*dataSet);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Coordinate().GetItem(curve.GetPlanMark(i).index), Coordinate().GetItem(truth[i]), 3) << i;
    EXPECT_NEAR(curve.GetPlanMark(1).value, 50000.0 / 600, 50000.0 / 600 * 0.05);

    // The optimisation is one step of the history.
    curve.RestoreMarks();
    EXPECT_EQ(PlanMarks(curve), before);
    EXPECT_TRUE(curve.IsHistoryEmpty());
}

TEST_F(CurvePlanFitOnCurveTripTest, AFitToRadiiIsKeptOnlyWhenTheMarksThenPassTheirChecks)
{
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS));
    VCurveList& list = dataSet->GetCurveList(CURVE_MARKS);
    const std::uint64_t frames[] = {place.start + 40, place.bodyFirst - 40, place.bodyLast + 40, place.end - 40};
    const auto marked = [&](double first, double firstLevel) {
        VCurve curve;
        const double plan[] = {0, first, first, 0};
        const double level[] = {0, firstLevel, firstLevel, 0};
        for (std::size_t i = 0; i < 4; ++i)
        {
            curve.AddPlanMark(frames[i], plan[i]);
            curve.AddLevelMark(frames[i], level[i]);
        }
        return curve;
    };

    list.Assign({marked(70, 80)}, trip.frameCount);
    VCurve& curve = list.GetItem(0);
    ASSERT_TRUE(curve.TryOptimizeWithRadii(*dataSet, {600}));
    EXPECT_NE(PlanMarks(curve), PlanMarks(marked(70, 80)));
    curve.RestoreMarks();
    EXPECT_EQ(PlanMarks(curve), PlanMarks(marked(70, 80)));
    EXPECT_TRUE(curve.IsHistoryEmpty());

    // Marks of opposite signs side by side fail the checks with signs whatever the fit, and are
    // not stored first: the state stored before them must stay the next undo step.
    list.Assign({marked(70, 80)}, trip.frameCount);
    VCurve& turning = list.GetItem(0);
    turning.StoreMarks();
    turning.DeletePlanMark(2);
    turning.AddPlanMark(frames[2], -70);
    turning.DeleteLevelMark(2);
    turning.AddLevelMark(frames[2], -80);
    ASSERT_FALSE(turning.CheckPlanMarks(true));
    const std::vector<VCurveMark> plan = PlanMarks(turning);
    const std::vector<VCurveMark> level = turning.GetLevelMarks();
    EXPECT_FALSE(turning.TryOptimizeWithRadii(*dataSet, {600}));
    EXPECT_EQ(PlanMarks(turning), plan);
    EXPECT_EQ(turning.GetLevelMarks(), level);
    turning.RestoreMarks();
    EXPECT_EQ(PlanMarks(turning), PlanMarks(marked(70, 80)));
    EXPECT_TRUE(turning.IsHistoryEmpty());
}

} // namespace
