#include "calclib/curves/curve.h"
#include "calclib/dataset/derivedloaders.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A curve with marks at frames first, first + step, ...; the level list is left empty when it
// has no values.
VCurve MakeCurve(const std::vector<double>& plan, const std::vector<double>& level, std::uint64_t first = 100,
                 std::uint64_t step = 100)
{
    VCurve curve;
    for (std::size_t i = 0; i < plan.size(); ++i)
        curve.AddPlanMark(first + step * i, plan[i]);
    for (std::size_t i = 0; i < level.size(); ++i)
        curve.AddLevelMark(first + step * i, level[i]);
    return curve;
}

std::vector<double> PlanValues(const VCurve& curve)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < curve.GetPlanMarkCount(); ++i)
        values.push_back(curve.GetPlanMark(i).value);
    return values;
}

std::vector<double> LevelValues(const VCurve& curve)
{
    std::vector<double> values;
    for (std::size_t i = 0; i < curve.GetLevelMarkCount(); ++i)
        values.push_back(curve.GetLevelMark(i).value);
    return values;
}

std::vector<std::uint64_t> LevelFrames(const VCurve& curve)
{
    std::vector<std::uint64_t> frames;
    for (std::size_t i = 0; i < curve.GetLevelMarkCount(); ++i)
        frames.push_back(curve.GetLevelMark(i).index);
    return frames;
}

// The 300 m trip of the processing tests (1200 frames of 0.25 m) with the computed parameters the
// editing reads set by hand.
class CurveEditTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(Spec());
    }

    virtual VSyntheticTripSpec Spec() const { return DefaultSpec(); }

    // The course of a curve of the curvature (50000 / R) over the frames [from, to], ramping
    // linearly in and out over the given frames: the integral of curvature / 50000 over metres.
    void PutCourseOfCurve(std::size_t from, std::size_t to, std::size_t ramp, double curvature)
    {
        const auto at = [&](std::size_t i) {
            if (i <= from || i >= to)
                return 0.0;
            return curvature * std::min({1.0, double(i - from) / double(ramp), double(to - i) / double(ramp)});
        };
        std::vector<double> course(trip.frameCount, 0.0);
        for (std::size_t i = 1; i < trip.frameCount; ++i)
            course[i] = course[i - 1] + (at(i - 1) + at(i)) / 2 * syntheticFrameStep / 50000;
        Enter(COURSE, [&](std::size_t i) { return course[i]; });
    }

    // Another curve of the marked list whose level marks cover the frames [from, to].
    void AddNeighbour(std::uint64_t from, std::uint64_t to)
    {
        VCurve other;
        for (const std::uint64_t frame : {from, from + 1, to - 1, to})
        {
            other.AddPlanMark(frame, 0);
            other.AddLevelMark(frame, 0);
        }
        dataSet->GetCurveList(CURVE_MARKS).Add(other);
    }
};

TEST(CurveMarkChecks, ListsOfEveryRule)
{
    VCurve unordered = MakeCurve({0, 100, 100, 0}, {0, 10, 10, 0});
    VMultiData store;
    unordered.Save(store, 0, L"");
    store.SetInt(MakeMultiDataKey(MakeMultiDataKey(L"", 0, L"planMark"), 2, L"index"), 200);
    ASSERT_TRUE(unordered.Load(store, 0, L""));

    const struct
    {
        const char* name;
        VCurve curve;
        bool planSigned;
        bool levelSigned;
        bool levelPlain;
        bool marks;
    } cases[] = {
        {"empty", VCurve(), true, true, true, false},
        {"two marks", MakeCurve({0, 0}, {0, 0}), false, false, false, false},
        {"five marks", MakeCurve({0, 50, 50, 50, 0}, {0, 5, 5, 5, 0}), false, false, false, false},
        {"six marks", MakeCurve({0, 50, 50, 80, 80, 0}, {0, 5, 5, 20, 20, 0}), true, true, true, true},
        {"frame repeated", unordered, false, true, true, false},
        {"zero is neutral", MakeCurve({0, 100, 100, 0, -50, -50, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}), true, true, true,
         true},
        {"plan signs change", MakeCurve({0, 100, -100, 0}, {0, 0, 0, 0}), false, true, true, false},
        {"level against the plan", MakeCurve({0, 120, 120, 0}, {0, -40, -40, 0}), true, true, true, false},
        {"level over 150", MakeCurve({0, 120, 120, 0}, {0, 160, 160, 0}), true, true, true, false},
        {"level zero", MakeCurve({0, 120, 120, 0}, {0, 0, 0, 0}), true, true, true, true},
        {"level signs change", MakeCurve({0, 120, 120, 0}, {0, 30, -30, 0}), true, false, true, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.curve.CheckPlanMarks(true), c.planSigned) << c.name;
        EXPECT_EQ(c.curve.CheckLevelMarks(true), c.levelSigned) << c.name;
        EXPECT_EQ(c.curve.CheckLevelMarks(false), c.levelPlain) << c.name;
        EXPECT_EQ(c.curve.CheckMarks(true), c.marks) << c.name;
    }
}

TEST(CurveMarkHistory, LevelEditsAreUndoneOneActionAtATime)
{
    VCurve curve = MakeCurve({0, 100, 100, 0}, {0, 3, 3, 0});
    curve.DecreaseLevel(5);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, -2, -2, 0}));
    curve.IncreaseLevel(10);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 8, 8, 0}));
    curve.RestoreMarks();
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, -2, -2, 0}));
    curve.RestoreMarks();
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 3, 3, 0}));
    // Nothing left to undo.
    curve.RestoreMarks();
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 3, 3, 0}));
    EXPECT_EQ(PlanValues(curve), (std::vector<double>{0, 100, 100, 0}));
}

TEST(CurveMarkHistory, AnEditWhoseResultFailsLeavesMarksAndHistory)
{
    // 2 and 8 less 5 change sign between neighbours.
    VCurve curve = MakeCurve({0, 100, 100, 100, 100, 0}, {0, 2, 2, 8, 8, 0});
    curve.IncreaseLevel(1);
    curve.DecreaseLevel(5);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 3, 3, 9, 9, 0}));
    curve.RestoreMarks();
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 2, 2, 8, 8, 0}));

    // Level marks that fail the check are not edited at all.
    VCurve broken = MakeCurve({0, 120, 120, 0}, {0, 30, -30, 0});
    broken.IncreaseLevel(5);
    EXPECT_EQ(LevelValues(broken), (std::vector<double>{0, 30, -30, 0}));
}

TEST(CurveMarkHistory, StoringUnchangedMarksTwicePushesOneState)
{
    VCurve curve = MakeCurve({0, 100, 100, 0}, {0, 20, 30, 0});
    curve.StoreMarks();
    curve.StoreMarks();
    curve.NormalizeLevelMarks(); // changes the marks without storing them
    curve.RestoreMarks();
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 20, 30, 0}));
    curve.NormalizeLevelMarks();
    curve.RestoreMarks(); // nothing is stored any more
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 25, 25, 0}));
}

TEST(CurveMarkHistory, ACopyStartsWithoutHistory)
{
    VCurve curve = MakeCurve({0, 100, 100, 0}, {0, 20, 20, 0});
    curve.IncreaseLevel(5);
    VCurve copy = curve;
    copy.RestoreMarks();
    EXPECT_EQ(LevelValues(copy), (std::vector<double>{0, 25, 25, 0}));
    curve.RestoreMarks();
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 20, 20, 0}));
}

TEST(CurveStandardLevels, NearestStandardElevationLowerOnATie)
{
    const std::vector<double>& levels = VCurve::GetStandardLevels();
    ASSERT_EQ(levels.size(), 57u);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    for (const double missing : {-10.0, -5.0, 5.0, 10.0})
        EXPECT_EQ(std::count(levels.begin(), levels.end(), missing), 0) << missing;

    const struct
    {
        double mean;
        double standard;
    } cases[] = {{7.4, 0}, {7.5, 0}, {8, 15}, {-7.5, -15}, {152, 150}, {-200, -150}, {17.5, 15}, {63, 65}};
    for (const auto& c : cases)
        EXPECT_EQ(VCurve::RoundToStandardLevel(c.mean), c.standard) << c.mean;
}

TEST_F(CurveEditTest, CircularPartsTakeTheStandardLevelOfTheirMeasuredMean)
{
    // Measured 7.4 over the first circular part, 8 over the second.
    Fill(LEVEL, [](std::size_t i) { return i < 350 ? 7.4 : 8.0; });
    VCurve curve = MakeCurve({0, 100, 100, 50, 50, 0}, {0, 1, 2, 3, 4, 0});
    curve.RoundLevelToStandard(*dataSet);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 0, 0, 15, 15, 0}));
}

// The level values after normalising a circular part of values a and b.
std::vector<double> NormalizedLevels(double a, double b)
{
    VCurve curve = MakeCurve({0, 100, 100, 0}, {3, a, b, -4});
    curve.NormalizeLevelMarks();
    return LevelValues(curve);
}

TEST(CurveNormalizeLevel, MeansNotAboveTheDefaultMinimumBecomeZero)
{
    ExpectWithDebugOptions("CURVE_MIN_LEVEL_DEFAULT_HOME", "MIN_LENGTH_CIRC = 7\n", [] {
        EXPECT_EQ(NormalizedLevels(4, 8), (std::vector<double>{0, 6, 6, 0}));
        EXPECT_EQ(NormalizedLevels(4, 6), (std::vector<double>{0, 0, 0, 0}));
        EXPECT_EQ(NormalizedLevels(-4, -7), (std::vector<double>{0, -5.5, -5.5, 0}));
    });
}

TEST(CurveNormalizeLevel, MinimumFromTheDebugFile)
{
    ExpectWithDebugOptions("CURVE_MIN_LEVEL_THREE_HOME", "MIN_LEVEL = 3\n", [] {
        EXPECT_EQ(NormalizedLevels(4, 6), (std::vector<double>{0, 5, 5, 0}));
        EXPECT_EQ(NormalizedLevels(2, 4), (std::vector<double>{0, 0, 0, 0}));
    });
}

TEST_F(CurveEditTest, NormalizedPlanMarksTurnByTheCourse)
{
    // The course of a curve of 125 between frames 100 and 900 with 200-frame ramps; marks of 100
    // over the same place are scaled to it.
    PutCourseOfCurve(100, 900, 200, 125);
    VCurve curve;
    for (const auto& [frame, value] : {std::pair{100, 4.0}, {300, 90.0}, {700, 110.0}, {900, -3.0}})
        curve.AddPlanMark(frame, value);
    curve.NormalizePlanMarks(*dataSet);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    EXPECT_EQ(curve.GetPlanMark(0).value, 0);
    EXPECT_EQ(curve.GetPlanMark(3).value, 0);
    EXPECT_NEAR(curve.GetPlanMark(1).value, 125, 0.01);
    EXPECT_EQ(curve.GetPlanMark(1).value, curve.GetPlanMark(2).value);

    // A course that does not turn leaves the marks.
    Enter(COURSE, [](std::size_t) { return 0.25; });
    VCurve straight = MakeCurve({0, 90, 110, 0}, {}, 100, 200);
    straight.NormalizePlanMarks(*dataSet);
    EXPECT_EQ(PlanValues(straight), (std::vector<double>{0, 100, 100, 0}));

    // Marks that cannot be normalised are left as they are.
    VCurve odd = MakeCurve({5, 90, 110, 30, -3}, {}, 100, 200);
    odd.NormalizePlanMarks(*dataSet);
    EXPECT_EQ(PlanValues(odd), (std::vector<double>{5, 90, 110, 30, -3}));
}

TEST_F(CurveEditTest, BigRadiusFromTheTwoEndMarks)
{
    Enter(CURV_FROM_KURS, [](std::size_t i) { return i < 300 ? 10.0 : 40.0; });
    VCurve four = MakeCurve({0, 20, 20, 0}, {0, 0, 0, 0});
    four.MarkAsBigRadius(*dataSet);
    EXPECT_EQ(PlanValues(four), (std::vector<double>{0, 20, 20, 0}));

    // 20 m is 80 frames: the mean of CURV_FROM_KURS over frames 180 .. 820.
    VCurve two = MakeCurve({5, 7}, {}, 100, 800);
    two.MarkAsBigRadius(*dataSet);
    const double mean = dataSet->GetParameter(CURV_FROM_KURS).GetMean(180, 820);
    ASSERT_GT(mean, 30);
    ASSERT_EQ(two.GetPlanMarkCount(), 4u);
    EXPECT_EQ(two.GetPlanMark(1), (VCurveMark{180, mean}));
    EXPECT_EQ(two.GetPlanMark(2), (VCurveMark{820, mean}));
    EXPECT_EQ(PlanValues(two), (std::vector<double>{0, mean, mean, 0}));
    EXPECT_EQ(LevelFrames(two), (std::vector<std::uint64_t>{100, 180, 820, 900}));
    EXPECT_EQ(LevelValues(two), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_TRUE(two.CheckMarks(true));

    // 20 m inside the marks lies beyond the trip: the ends become 0 and nothing else happens.
    VCurve edge = MakeCurve({5, 7}, {}, 1150, 40);
    edge.MarkAsBigRadius(*dataSet);
    EXPECT_EQ(PlanValues(edge), (std::vector<double>{0, 0}));
}

TEST_F(CurveEditTest, LevelFramesFollowThePlanWhereALevelMarkMayLie)
{
    const VCurve four = MakeCurve({0, 100, 100, 0}, {0, 50, 50, 0});
    VCurve shifted;
    for (std::size_t i = 0; i < 4; ++i)
    {
        shifted.AddPlanMark(four.GetPlanMark(i).index, four.GetPlanMark(i).value);
        shifted.AddLevelMark(four.GetLevelMark(i).index + 10, four.GetLevelMark(i).value);
    }
    VCurve inner = shifted;
    inner.SyncLevelMarkFrames(*dataSet, false);
    EXPECT_EQ(LevelFrames(inner), (std::vector<std::uint64_t>{110, 210, 310, 410}));
    inner.SyncLevelMarkFrames(*dataSet, true);
    EXPECT_EQ(LevelFrames(inner), (std::vector<std::uint64_t>{100, 200, 300, 400}));

    // Six marks: the inner marks 2 and 3 only; a frame taken by another curve stays.
    VCurve six;
    for (std::size_t i = 0; i < 6; ++i)
    {
        const double value = i == 0 || i == 5 ? 0 : 100;
        six.AddPlanMark(300 + 100 * i, value);
        six.AddLevelMark(305 + 100 * i, value / 2);
    }
    six.SyncLevelMarkFrames(*dataSet, false);
    EXPECT_EQ(LevelFrames(six), (std::vector<std::uint64_t>{305, 405, 500, 600, 705, 805}));
    AddNeighbour(0, 300);
    six.SyncLevelMarkFrames(*dataSet, true);
    EXPECT_EQ(LevelFrames(six), (std::vector<std::uint64_t>{305, 400, 500, 600, 700, 800}));
}

TEST_F(CurveEditTest, LevelMarksFromThePlanAvoidRefusedFrames)
{
    AddNeighbour(0, 110);
    Enter(WEIGHTED_LEVEL, [](std::size_t i) { return i < 500 ? 50.0 : -30.0; });
    VCurve curve = MakeCurve({0, -100, -100, 0}, {1, 2, 3, 4, 5, 6});
    curve.BuildLevelMarksFromPlan(*dataSet);
    // Frame 100 lies on the other curve: the mark moves to 111, towards the middle (250).
    EXPECT_EQ(LevelFrames(curve), (std::vector<std::uint64_t>{111, 200, 300, 400}));
    // 0 counts positive: a weighted level of another sign than the plan mark gives 0.
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{50, 0, 0, 50}));

    // Inner marks from the measured level at the inner plan marks.
    Fill(LEVEL, [](std::size_t i) { return i < 500 ? 40.0 : -40.0; });
    VCurve six = MakeCurve({0, 60, 60, -80, -80, 0}, {0, 20, 20, 0, 0}, 200, 100);
    six.AddLevelMark(700, 0);
    six.RebuildLevelMarks(*dataSet);
    EXPECT_EQ(LevelFrames(six), (std::vector<std::uint64_t>{200, 300, 400, 500, 600, 700}));
    EXPECT_EQ(LevelValues(six), (std::vector<double>{0, 20, 40, -40, 0, 0}));
}

TEST_F(CurveEditTest, LevelOfAnotherSignThanThePlanBecomesZero)
{
    VCurve curve = MakeCurve({0, 120, 120, 0}, {});
    for (const std::uint64_t frame : {110, 210, 310, 410})
        curve.AddLevelMark(frame, frame == 110 || frame == 410 ? 0 : -40);
    curve.FixLevelMarkSigns(*dataSet);
    // Every level value is 0 afterwards: the level frames follow the plan.
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(LevelFrames(curve), (std::vector<std::uint64_t>{100, 200, 300, 400}));
}

// The curve of the curve trip: straight, 60 m transition, 200 m of radius 600 m with 100 mm
// elevation, transition, straight. The course is the measured one, and so is the weighted level.
class CurveEditOnCurveTripTest : public CurveEditTest
{
protected:
    void SetUp() override
    {
        CurveEditTest::SetUp();
        ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
        std::wstring reason;
        ASSERT_TRUE(ComputeCurvFromKurs(*dataSet, CURV_FROM_KURS, 0, reason));
        dataSet->SetLoaded(CURV_FROM_KURS);
        const VParameter& level = Loaded(LEVEL);
        Enter(WEIGHTED_LEVEL, [&level](std::size_t i) { return level.GetItem(i); });
        place = trip.curves.at(0);
    }

    VSyntheticTripSpec Spec() const override { return MakeCurveTripSpec(); }

    // The distance (m) of plan mark i from the true end of its element.
    double Miss(const VCurve& curve, std::size_t i)
    {
        const std::size_t frames[] = {place.start, place.bodyFirst, place.bodyLast, place.end};
        return std::abs(Coordinate().GetItem(curve.GetPlanMark(i).index) - Coordinate().GetItem(frames[i]));
    }

    VSyntheticCurvePlace place;
    const VNormOptions options{L"УТН-436/р"};
};

TEST_F(CurveEditOnCurveTripTest, InnerMarksTurnByTheMeasuredCourse)
{
    VCurve curve;
    for (const std::size_t frame : {place.start, place.bodyFirst, place.bodyLast, place.end})
        curve.AddPlanMark(frame, frame == place.start || frame == place.end ? 0 : 70);
    curve.FitPlanMarksToTurnAngle(*dataSet);
    EXPECT_NEAR(curve.GetPlanMark(1).value, 50000.0 / 600, 0.5);
    EXPECT_EQ(curve.GetPlanMark(1).value, curve.GetPlanMark(2).value);
    EXPECT_EQ(curve.GetPlanMark(0).value, 0);
    // The scale factor is a single-precision number: the marks are 70 times a float.
    const double factor = curve.GetPlanMark(1).value / 70;
    EXPECT_EQ(factor, static_cast<double>(static_cast<float>(factor)));
}

TEST_F(CurveEditOnCurveTripTest, AutomaticMarksFindTheCurve)
{
    VCurve curve;
    curve.AutoMark(*dataSet, 0, trip.frameCount - 1, false);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    EXPECT_EQ(curve.GetLevelMarkCount(), 4u);
    EXPECT_EQ(curve.GetPlanMark(0).value, 0);
    EXPECT_EQ(curve.GetPlanMark(3).value, 0);
    EXPECT_GT(curve.GetPlanMark(1).value, 0);
    EXPECT_EQ(curve.GetPlanMark(1).value, curve.GetPlanMark(2).value);
    EXPECT_LT(curve.GetPlanMark(0).index, place.bodyFirst);
    EXPECT_GT(curve.GetPlanMark(3).index, place.bodyLast);
    EXPECT_FALSE(curve.isModel);

    // The data set's automatic marking goes on with these.
    curve.NormalizePlanMarks(*dataSet);
    curve.FitPlanMarks(*dataSet, true);
    ASSERT_EQ(curve.GetPlanMarkCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_LT(Miss(curve, i), 5) << i;
    EXPECT_NEAR(curve.GetPlanMark(1).value, 50000.0 / 600, 50000.0 / 600 * 0.05);
    EXPECT_TRUE(curve.CheckPlanMarks(true));

    // Normalised as a whole, the elevation takes the standard value of the measured one.
    curve.Normalize(*dataSet);
    EXPECT_TRUE(curve.CheckMarks(true));
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 100, 100, 0}));
}

} // namespace
