#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double ANGULAR_MINUTE = std::numbers::pi / 180 / 60;
// The curvature of radius 600 m.
constexpr double CURVATURE_600 = 50000.0 / 600;
// AWMA_CURV between curves: small but not 0, as on a measured trip.
constexpr double BACKGROUND_CURVATURE = 0.5;

class DerivedLevelWeightTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(DefaultSpec());
    }

    // AWMA_CURV with the curvature over frames [first, last] and the course turned by it.
    void EnterCurve(std::size_t first, std::size_t last, double curvature)
    {
        auto at = [=](std::size_t i) { return i >= first && i <= last ? curvature : BACKGROUND_CURVATURE; };
        Enter(AWMA_CURV, at);
        std::vector<double> course(trip.frameCount, 0.0);
        for (std::size_t i = 1; i < trip.frameCount; ++i)
            course[i] = course[i - 1] + at(i - 1) * syntheticFrameStep / 50000;
        Enter(COURSE, [&](std::size_t i) { return course[i]; });
    }

    // The frames [first, last] marked with side, every other frame 0.
    void ExpectSections(std::size_t first, std::size_t last, float side, const std::string& label)
    {
        const VParameter& sections = dataSet->GetParameter(CURVE_SECTIONS);
        ASSERT_EQ(sections.GetCount(), trip.frameCount) << label;
        for (std::size_t i = 0; i < trip.frameCount; ++i)
            ASSERT_EQ(sections.GetItem(i), i >= first && i <= last ? side : 0.0f) << label << ", frame " << i;
    }

    // The level weight of frame j after entering the inputs anew.
    float WeightAt(std::size_t j)
    {
        dataSet->Unload(LEVEL_WEIGHT);
        EXPECT_TRUE(dataSet->Load(LEVEL_WEIGHT)) << dataSet->GetLastError();
        return dataSet->GetParameter(LEVEL_WEIGHT).GetItem(j);
    }
};

TEST_F(DerivedLevelWeightTest, CurveSectionsMarkClosedLongTurningCurvesWithTheirSide)
{
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    const struct
    {
        const char* label;
        std::size_t first;
        std::size_t last;
        double curvature;
        bool marked;
    } cases[] = {
        {"right curve", 400, 600, CURVATURE_600, true},
        {"left curve", 400, 600, -CURVATURE_600, true},
        {"under way at the first frame", 0, 200, CURVATURE_600, false},
        {"under way at the last frame", 1000, 1199, CURVATURE_600, false},
        {"exactly the minimal length", 400, 500, CURVATURE_600, false},
        {"a frame longer", 400, 501, CURVATURE_600, true},
    };
    for (const auto& c : cases)
    {
        EnterCurve(c.first, c.last, c.curvature);
        dataSet->Unload(CURVE_SECTIONS);
        ASSERT_TRUE(dataSet->Load(CURVE_SECTIONS)) << c.label;
        if (c.marked)
            ExpectSections(c.first, c.last, c.curvature > 0 ? 1.0f : -1.0f, c.label);
        else
            ExpectSections(1, 0, 0.0f, c.label);
    }
}

TEST_F(DerivedLevelWeightTest, CurveAngleBoundIsLowerOnHighSpeedLines)
{
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    // 50 m turning by 30 angular minutes: between the bounds of 20 and 40 minutes.
    const double curvature = 30 * ANGULAR_MINUTE * 50000 / 50;
    EnterCurve(400, 600, curvature);
    ASSERT_TRUE(dataSet->Load(CURVE_SECTIONS));
    ExpectSections(1, 0, 0.0f, "ordinary line");

    VSpeeds speeds(120, 80);
    speeds.SetSpeed(SPEED_TARVEL, 200);
    dataSet->GetAprinfo().speedList.Add(
        VSituationTestWay::SpeedRecord(Coordinate().GetItem(0), Coordinate().GetItem(trip.frameCount - 1), speeds));
    dataSet->Unload(CURVE_SECTIONS);
    ASSERT_TRUE(dataSet->Load(CURVE_SECTIONS));
    ExpectSections(400, 600, 1.0f, "high-speed line");
}

TEST_F(DerivedLevelWeightTest, CurveSectionsNeedTheCurvatureAndTheCourse)
{
    EXPECT_FALSE(dataSet->Load(CURVE_SECTIONS));
    EXPECT_FALSE(dataSet->IsLoaded(CURVE_SECTIONS));
    EXPECT_EQ(dataSet->GetParameter(CURVE_SECTIONS).GetCount(), trip.frameCount);
}

TEST_F(DerivedLevelWeightTest, LevelWeightIsTheScaledShareOfCurveFramesWithin50Metres)
{
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    Enter(MID_CURV, [](std::size_t) { return 0.0; });
    Enter(MID_LEVEL, [](std::size_t) { return 0.0; });
    // Curve frames [400, 600); a window of ±50 m holds 400 frames, so 134 of them reach 1.
    const struct
    {
        std::size_t frame;
        float weight;
    } cases[] = {{300, 0.75f}, {333, 0.9975f}, {334, 1.0f}, {500, 1.0f}, {700, 0.75f}, {1100, 0.0f}};
    for (const double side : {1.0, -1.0})
    {
        Enter(CURVE_SECTIONS, [side](std::size_t i) { return i >= 400 && i < 600 ? side : 0.0; });
        for (const auto& c : cases)
            EXPECT_FLOAT_EQ(WeightAt(c.frame), c.weight) << "side " << side << ", frame " << c.frame;
    }
}

TEST_F(DerivedLevelWeightTest, WeightIsDividedWhereTheCurvatureLeansAgainstTheLevel)
{
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    Enter(CURVE_SECTIONS, [](std::size_t i) { return i >= 400 && i < 600 ? 1.0 : 0.0; });
    const struct
    {
        double level;
        double curvature;
        float weight;
    } cases[] = {{40, -15, 1.0f / 15}, {40, -5, 1.0f}, {-40, 15, 1.0f / 15}, {40, 15, 1.0f}, {0, -15, 1.0f / 15}};
    for (const auto& c : cases)
    {
        Enter(MID_LEVEL, [&](std::size_t) { return c.level; });
        Enter(MID_CURV, [&](std::size_t) { return c.curvature; });
        EXPECT_FLOAT_EQ(WeightAt(500), c.weight) << c.level << " mm, " << c.curvature;
    }
}

TEST_F(DerivedLevelWeightTest, WithoutTheMeanLevelTheWrongSideRuleIsSkipped)
{
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    Enter(CURVE_SECTIONS, [](std::size_t i) { return i >= 400 && i < 600 ? 1.0 : 0.0; });
    Enter(MID_CURV, [](std::size_t) { return -15.0; });
    ASSERT_FALSE(dataSet->IsLoaded(MID_LEVEL));
    EXPECT_FLOAT_EQ(WeightAt(500), 1.0f);
}

TEST_F(DerivedLevelWeightTest, LevelWeightNeedsTheMeanCurvature)
{
    ASSERT_TRUE(dataSet->Load(ABS_COORD));
    EXPECT_FALSE(dataSet->Load(LEVEL_WEIGHT));
    EXPECT_FALSE(dataSet->Load(WEIGHTED_LEVEL));
}

TEST_F(DerivedLevelWeightTest, WeightedLevelIsTheWeightedLevelWithTheFlagsOfTheLevel)
{
    VParameter& level = Fill(LEVEL, [](std::size_t i) { return 10.0 + i % 7; });
    for (const std::size_t i : {std::size_t(5), std::size_t(600), trip.frameCount - 1})
        level.GetCorrupt()->Set(i, true);
    Enter(LEVEL_WEIGHT, [&](std::size_t i) { return double(i) / trip.frameCount; });
    ASSERT_TRUE(dataSet->Load(WEIGHTED_LEVEL)) << dataSet->GetLastError();
    const VParameter& weighted = dataSet->GetParameter(WEIGHTED_LEVEL);
    const VParameter& weight = dataSet->GetParameter(LEVEL_WEIGHT);
    ASSERT_EQ(weighted.GetCount(), trip.frameCount);
    for (std::size_t i = 0; i < trip.frameCount; ++i)
    {
        ASSERT_FLOAT_EQ(weighted.GetItem(i), weight.GetItem(i) * level.GetItem(i)) << i;
        ASSERT_EQ(weighted.IsCorrupt(i), level.IsCorrupt(i)) << i;
    }
}

class CurveTripLevelWeightTest : public VProcessingTest
{
};

// The curve of the curve-trip fixture through the chain from its own curvature and course. Under
// "ГН-617" the curvature is averaged over 48 m at every frame (the averages over the speed bases
// of "УТН-436/р" leave out the frames whose window reaches beyond the non-zero values, which on
// this noise-free trip begin inside the curve). On the entry transition, 83.3 (t - 1200) / 60,
// the mean is 83.3 (x + 24 - 1200)^2 / (2 * 60 * 48) and rises above the range of 2 where
// (x - 1176)^2 = 138.24, at 1187.76 m; on the exit, by symmetry, it falls below it at 1532.24 m.
// The whole turn, 0.43 rad, lies between, well above 40 angular minutes, over far more than 25 m.
// The weight is min(1, 3 m / 100) with m the metres of curve frames within 50 m either side.
TEST_F(CurveTripLevelWeightTest, TheFixtureCurveIsMarkedAndWeightsTheLevelAroundIt)
{
    const VNormOptions options(L"ГН-617");
    OpenTrip(MakeCurveTripSpec());
    ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
    ASSERT_TRUE(dataSet->Load(CURVE_SECTIONS)) << dataSet->GetLastError();
    const VParameter& sections = dataSet->GetParameter(CURVE_SECTIONS);
    ASSERT_EQ(sections.GetCount(), trip.frameCount);
    std::size_t first = trip.frameCount;
    std::size_t last = 0;
    for (std::size_t i = 0; i < trip.frameCount; ++i)
        if (sections.GetItem(i) != 0)
        {
            first = std::min(first, i);
            last = i;
        }
    ASSERT_LT(first, trip.frameCount) << "no curve marked";
    for (std::size_t i = first; i <= last; ++i)
        ASSERT_EQ(sections.GetItem(i), 1.0f) << "frame " << i;
    EXPECT_NEAR(Coordinate().GetItem(first), 1187.76, 0.5);
    EXPECT_NEAR(Coordinate().GetItem(last), 1532.24, 0.5);

    ASSERT_TRUE(dataSet->Load(LEVEL_WEIGHT)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->Load(WEIGHTED_LEVEL)) << dataSet->GetLastError();
    const VParameter& weight = dataSet->GetParameter(LEVEL_WEIGHT);
    // Half a metre off the ends of the marked frames moves the weight by 0.015.
    const struct
    {
        double x;
        double weight;
        double tolerance;
    } cases[] = {{1100, 0, 0}, {1130, 0, 0}, {1150, 0.367, 0.015}, {1160, 0.667, 0.015}, {1175, 1, 0},
                 {1360, 1, 0}, {1545, 1, 0}, {1560, 0.667, 0.015}, {1570, 0.367, 0.015}, {1590, 0, 0}, {1700, 0, 0}};
    for (const auto& c : cases)
    {
        const std::size_t frame = Coordinate().FindIndex(c.x, true);
        ASSERT_DOUBLE_EQ(Coordinate().GetItem(frame), c.x);
        EXPECT_NEAR(weight.GetItem(frame), c.weight, c.tolerance) << c.x << " m";
    }
    // The level of the circular part, 100 mm, counts whole.
    EXPECT_FLOAT_EQ(dataSet->GetParameter(WEIGHTED_LEVEL).GetItem(Coordinate().FindIndex(1360, true)), 100);
}

} // namespace
