#include "baselib/core/exception.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/derivedloaders.h"
#include "calclib/derived/accelerations.h"
#include "calclib/derived/anpmodel.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr wchar_t INPUT_MISSING[] = L"Необходимый параметр не загружен";
// The frame of a coordinate of the curve trip (from 1000 m, 0.25 m a frame).
constexpr std::size_t FrameAt(double x)
{
    return static_cast<std::size_t>((x - 1000) * 4);
}
// Inside the circular part of the curve (R 600, 100 mm), in its entry transition, and past the
// set speeds.
constexpr std::size_t MID_CURVE = FrameAt(1360);
constexpr std::size_t ENTRY = FrameAt(1230);
constexpr std::size_t NO_SPEED = FrameAt(1750);

// The curve trip with set speeds up to 1700 m: passenger 120, freight 90, high-speed 200.
VSyntheticTripSpec SpeedCurveTripSpec()
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    spec.speedZones = {{1000, 1700, 120, 90, 200}};
    return spec;
}

class DerivedAccelerationTest : public VProcessingTest
{
protected:
    void Open(const VSyntheticTripSpec& spec)
    {
        OpenTrip(spec);
        ASSERT_TRUE(LoadCourseFromKurs(*dataSet));
    }

    // The means by hand: the _LOW pair the measured curvature and level, the high-speed pair the
    // double curvature and the half level, so that the two pairs give different values.
    void EnterMeans()
    {
        const VParameter& curvature = dataSet->GetParameter(CURV_FROM_KURS);
        const VParameter& level = Loaded(LEVEL);
        Enter(AWMA_CURV_LOW, [&](std::size_t i) { return curvature.GetItem(i); });
        Enter(AWMA_LEVEL_LOW, [&](std::size_t i) { return level.GetItem(i); });
        Enter(AWMA_CURV, [&](std::size_t i) { return 2 * curvature.GetItem(i); });
        Enter(AWMA_LEVEL, [&](std::size_t i) { return level.GetItem(i) / 2; });
    }

    // CalcAnp at the frame over the pair of means.
    float AnpAt(double speed, std::size_t frame, std::int32_t curvature, std::int32_t level)
    {
        return static_cast<float>(CalcAnp(speed, dataSet->GetParameter(curvature).GetItem(frame),
                                          dataSet->GetParameter(level).GetItem(frame)));
    }

    // A plan element list by hand: a side track over [from, to] metres, straights around it.
    void EnterSideTrack(double from, double to)
    {
        const VCoordinateParameter& x = Coordinate();
        auto element = [&](std::int32_t kind, std::size_t first, std::size_t last) {
            VPlanElement result;
            result.kind = kind;
            result.startFrame = static_cast<std::uint32_t>(first);
            result.endFrame = static_cast<std::uint32_t>(last);
            result.startCoord = x.GetItem(first);
            result.endCoord = x.GetItem(last);
            return result;
        };
        dataSet->GetPlanElemList(PLAN_ELEM_LIST)
            .Assign({element(VPlanElement::STRAIGHT, 0, FrameAt(from)),
                     element(VPlanElement::SIDEWAY, FrameAt(from), FrameAt(to)),
                     element(VPlanElement::STRAIGHT, FrameAt(to), trip.frameCount - 1)},
                    trip.frameCount);
        dataSet->SetLoaded(PLAN_ELEM_LIST);
    }
};

TEST_F(DerivedAccelerationTest, AnpRealTakesTheSpeedAndTheMeansOfItsCategory)
{
    Open(SpeedCurveTripSpec());
    EnterMeans();
    const struct
    {
        VSpeedCategory category;
        double speed;
        std::int32_t curvature;
        std::int32_t level;
    } cases[] = {
        {SPEED_PASSENGER, 120, AWMA_CURV_LOW, AWMA_LEVEL_LOW},
        // 0.75 · 90 = 67.5 rounds to the even 68.
        {SPEED_AVERAGE_FREIGHT, 68, AWMA_CURV_LOW, AWMA_LEVEL_LOW},
        {SPEED_TARVEL, 200, AWMA_CURV, AWMA_LEVEL},
        {SPEED_EXPERIMENTAL, 200, AWMA_CURV, AWMA_LEVEL},
        {SPEED_FREIGHT_120, -1, AWMA_CURV_LOW, AWMA_LEVEL_LOW},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "category " << c.category);
        ASSERT_TRUE(dataSet->Load(ANP_REAL, c.category)) << dataSet->GetLastError();
        const VParameter& anp = dataSet->GetParameter(ANP_REAL, c.category);
        ASSERT_EQ(anp.GetCount(), trip.frameCount);
        for (std::size_t frame : {MID_CURVE, ENTRY})
            EXPECT_EQ(anp.GetItem(frame), c.speed < 0 ? 0.0f : AnpAt(c.speed, frame, c.curvature, c.level));
        // Without a set speed: 0, not flagged; frame 0 is never computed.
        EXPECT_EQ(anp.GetItem(NO_SPEED), 0.0f);
        EXPECT_FALSE(anp.IsCorrupt(NO_SPEED));
        EXPECT_EQ(anp.GetItem(0), 0.0f);
    }
    // The known value of R 600 m and 100 mm at 120 km/h: 120² · 83.3 / 650000 - 0.61.
    EXPECT_NEAR(dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).GetItem(MID_CURVE), 1.236, 0.01);
    EXPECT_NE(dataSet->GetParameter(ANP_REAL, SPEED_AVERAGE_FREIGHT).GetItem(MID_CURVE),
              AnpAt(67, MID_CURVE, AWMA_CURV_LOW, AWMA_LEVEL_LOW));
}

TEST_F(DerivedAccelerationTest, AnpRealTakesTheSmoothedSpeedInItsOwnProcess)
{
    // SPEED_CHANGE_ALGORITHM is read once per process: the check runs in a child whose ".debug"
    // sets it to 2. 10 m before a slower zone the smoothed speed is already lower.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("ANP_REAL_SMOOTHED_SPEED_HOME", {{".debug", "SPEED_CHANGE_ALGORITHM = 2\n"}});
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    spec.speedZones = {{1000, 1300, 120, 90}, {1300, 1800, 60, 40}};
    Open(spec);
    EnterMeans();
    const std::size_t frame = FrameAt(1290);
    const auto check = [&]() {
        const std::int32_t smoothed = dataSet->GetAprinfo().GetSpeedWithTransitions(SPEED_PASSENGER, 1290);
        return smoothed < 120 && dataSet->Load(ANP_REAL, SPEED_PASSENGER) &&
               dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).GetItem(frame) ==
                   AnpAt(smoothed, frame, AWMA_CURV_LOW, AWMA_LEVEL_LOW);
    };
    EXPECT_EXIT(std::exit(check() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(DerivedAccelerationTest, AnpRealOnASideTrackIsFlagged)
{
    Open(SpeedCurveTripSpec());
    EnterMeans();
    EnterSideTrack(1300, 1400);
    ASSERT_TRUE(dataSet->Load(ANP_REAL, SPEED_PASSENGER)) << dataSet->GetLastError();
    const VParameter& anp = dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER);
    EXPECT_EQ(anp.GetItem(MID_CURVE), 0.0f);
    EXPECT_TRUE(anp.IsCorrupt(MID_CURVE));
    EXPECT_FALSE(anp.IsCorrupt(ENTRY));
    EXPECT_NE(anp.GetItem(ENTRY), 0.0f);
}

TEST_F(DerivedAccelerationTest, EachCategoryIsAnObjectComputedOnce)
{
    Open(SpeedCurveTripSpec());
    EnterMeans();
    ASSERT_TRUE(dataSet->Load(ANP_REAL, SPEED_PASSENGER));
    ASSERT_TRUE(dataSet->Load(ANP_REAL, SPEED_FREIGHT));
    const float passenger = dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).GetItem(MID_CURVE);
    EXPECT_NE(passenger, dataSet->GetParameter(ANP_REAL, SPEED_FREIGHT).GetItem(MID_CURVE));

    // A second request keeps the values even after an input changed.
    Enter(AWMA_CURV_LOW, [](std::size_t) { return 0.0; });
    ASSERT_TRUE(dataSet->Load(ANP_REAL, SPEED_PASSENGER));
    EXPECT_EQ(dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).GetItem(MID_CURVE), passenger);

    // Dropping one category leaves the other loaded; the dropped one is computed anew.
    dataSet->UnloadSpeedParameter(ANP_REAL, SPEED_PASSENGER);
    EXPECT_THROW(dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER), VSimpleException);
    EXPECT_TRUE(dataSet->GetParameter(ANP_REAL, SPEED_FREIGHT).IsLoaded());
    ASSERT_TRUE(dataSet->Load(ANP_REAL, SPEED_PASSENGER));
    EXPECT_NEAR(dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).GetItem(MID_CURVE), -0.0061 * 100, 0.01);

    // Unloading the code drops every category at once.
    EXPECT_EQ(dataSet->Unload(ANP_REAL), std::set<std::int32_t>{ANP_REAL});
    EXPECT_FALSE(dataSet->IsLoaded(ANP_REAL));
    EXPECT_THROW(dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER), VSimpleException);
    EXPECT_THROW(dataSet->GetParameter(ANP_REAL, SPEED_FREIGHT), VSimpleException);
}

TEST_F(DerivedAccelerationTest, MissingMeansFailWithTheDataSetText)
{
    // Without the measured curvature its means cannot be computed.
    VSyntheticTripSpec spec = SpeedCurveTripSpec();
    spec.codes.erase(std::remove(spec.codes.begin(), spec.codes.end(), CURV), spec.codes.end());
    Open(spec);
    EXPECT_FALSE(dataSet->Load(ANP_REAL, SPEED_PASSENGER));
    EXPECT_EQ(dataSet->GetLastError(), VDataSet::FormatLoadError(ANP_REAL, INPUT_MISSING));
    EXPECT_FALSE(dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).IsLoaded());
    EXPECT_FALSE(dataSet->Load(PSI_REAL, SPEED_PASSENGER));
    EXPECT_FALSE(dataSet->GetParameter(PSI_REAL, SPEED_PASSENGER).IsLoaded());
}

TEST_F(DerivedAccelerationTest, PsiRealIsTheChangeOfTheAnpOver35Metres)
{
    Open(SpeedCurveTripSpec());
    EnterMeans();
    ASSERT_TRUE(dataSet->Load(PSI_REAL, SPEED_PASSENGER)) << dataSet->GetLastError();
    const VParameter& psi = dataSet->GetParameter(PSI_REAL, SPEED_PASSENGER);
    const std::size_t e = FrameAt(1230 - 17.5);
    const std::size_t f = FrameAt(1230 + 17.5);
    const VCoordinateParameter& x = Coordinate();
    EXPECT_FLOAT_EQ(psi.GetItem(ENTRY),
                    static_cast<float>(CalcPsi(120, AnpAt(120, e, AWMA_CURV_LOW, AWMA_LEVEL_LOW),
                                               AnpAt(120, f, AWMA_CURV_LOW, AWMA_LEVEL_LOW), x.GetItem(e),
                                               x.GetItem(f))));
    // The anp of 1.236 m/s² grows over the 60 m transition at 33.3 m/s.
    EXPECT_NEAR(psi.GetItem(ENTRY), 1.236 / 60 * 120 / 3.6, 0.03);
    EXPECT_NEAR(psi.GetItem(MID_CURVE), 0, 0.01);
    // The stretch leaves the trip, or no speed is set: 0, not flagged.
    for (std::size_t frame : {FrameAt(1010), NO_SPEED})
    {
        EXPECT_EQ(psi.GetItem(frame), 0.0f) << frame;
        EXPECT_FALSE(psi.IsCorrupt(frame)) << frame;
    }
}

TEST_F(DerivedAccelerationTest, ClimbingSpeedIsTheLevelSlopeAtTheHighestSpeed)
{
    Open(SpeedCurveTripSpec());
    // The working a-priori information is loaded by the request itself.
    dataSet->Unload(APRINFO);
    ASSERT_TRUE(dataSet->Load(CLIMBING_SPEED)) << dataSet->GetLastError();
    const VParameter& climbing = dataSet->GetParameter(CLIMBING_SPEED);
    // 100 mm over 60 m at 200 km/h.
    EXPECT_NEAR(climbing.GetItem(ENTRY), 100.0 / 60 * 200 / 3.6, 0.5);
    EXPECT_NEAR(climbing.GetItem(MID_CURVE), 0, 0.01);
    EXPECT_EQ(climbing.GetItem(FrameAt(1760)), 0.0f);
    EXPECT_FALSE(climbing.IsCorrupt(FrameAt(1760)));
}

TEST_F(DerivedAccelerationTest, AnpModelLoadsTheModelCurvesItself)
{
    VSyntheticTripSpec spec = SpeedCurveTripSpec();
    spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK, VCurveList::MODEL_CURVES_BLOCK};
    Open(spec);
    ASSERT_FALSE(dataSet->IsLoaded(MODEL_CURVES));
    ASSERT_TRUE(dataSet->Load(ANP_MODEL_PSP, SPEED_PASSENGER)) << dataSet->GetLastError();
    const VAnpModel& model = dataSet->GetAnpModel(SPEED_PASSENGER);
    // A value at each of the four plan and four level marks, in frame order, at the curve's own
    // passenger speed of 100 km/h.
    ASSERT_EQ(model.GetCount(), 8u);
    for (std::size_t i = 1; i < model.GetCount(); ++i)
        EXPECT_LE(model.GetItem(i - 1).index, model.GetItem(i).index);
    EXPECT_NEAR(model.GetMaxItem().value, CalcAnp(100, 50000.0 / 600, 100), 1e-9);

    // Dropping the category resets its model; the next request computes it again.
    dataSet->UnloadSpeedParameter(ANP_MODEL_PSP, SPEED_PASSENGER);
    EXPECT_THROW(dataSet->GetAnpModel(SPEED_PASSENGER), VSimpleException);
    ASSERT_TRUE(dataSet->Load(ANP_MODEL_PSP, SPEED_PASSENGER));
    EXPECT_EQ(dataSet->GetAnpModel(SPEED_PASSENGER).GetCount(), 8u);
}

TEST_F(DerivedAccelerationTest, ModelAnpOfEverySpeedFollowsTheModelCurves)
{
    VSyntheticTripSpec spec = SpeedCurveTripSpec();
    spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK, VCurveList::MODEL_CURVES_BLOCK};
    Open(spec);
    ASSERT_TRUE(dataSet->Load(MODEL_CURVES));
    dataSet->LoadModelAnpForAllSpeeds();
    for (VSpeedCategory category : AllSpeedCategories())
        EXPECT_TRUE(dataSet->GetAnpModel(category).IsLoaded()) << static_cast<int>(category);
    // 100 km/h on 600 m with 100 mm: 100² / (13 · 600) - 0.0061 · 100.
    EXPECT_NEAR(dataSet->GetAnpModel(SPEED_PASSENGER).GetMaxItem().value, 0.672051, 1e-6);

    // New model curves: every category is dropped and computed again from them. 120 km/h on
    // 600 m with 150 mm: 120² / 7800 - 0.0061 · 150; 80 km/h: 80² / 7800 - 0.915.
    dataSet->GetCurveList(MODEL_CURVES).Assign({curvetrip::FixtureCurve(150, true)}, trip.frameCount);
    dataSet->LoadModelAnpForAllSpeeds();
    EXPECT_NEAR(dataSet->GetAnpModel(SPEED_PASSENGER).GetMaxItem().value, 0.931154, 1e-6);
    EXPECT_NEAR(dataSet->GetAnpModel(SPEED_FREIGHT).GetMinItem().value, -0.094487, 1e-6);
    EXPECT_FALSE(dataSet->IsChanged(ANP_MODEL_PSP));
}

TEST_F(DerivedAccelerationTest, AnpModelWithoutModelCurvesFails)
{
    Open(SpeedCurveTripSpec());
    EXPECT_FALSE(dataSet->Load(ANP_MODEL_PSP, SPEED_PASSENGER));
    EXPECT_EQ(dataSet->GetLastError(), VDataSet::FormatLoadError(ANP_MODEL_PSP, INPUT_MISSING));
    EXPECT_FALSE(dataSet->GetAnpModel(SPEED_PASSENGER).IsLoaded());
}

TEST(AnpModelTest, ExtremesAreTheFirstOfEqualRecords)
{
    VAnpModel model;
    EXPECT_THROW(model.GetMinItem(), std::out_of_range);
    EXPECT_THROW(model.GetMaxItem(), std::out_of_range);
    model.Assign({{10, 0.3}, {20, -0.2}, {30, -0.2}, {40, 0.3}});
    EXPECT_EQ(model.GetMinItem(), (VAnp{20, -0.2}));
    EXPECT_EQ(model.GetMaxItem(), (VAnp{10, 0.3}));
    model.Reset();
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_EQ(model.GetCount(), 0u);
    EXPECT_EQ(model.GetStatus(), L"Загрузка не производилась");
}

TEST_F(DerivedAccelerationTest, HorizontalAccelerationIsTheSecondDifferenceAtTheSpeed)
{
    Open(SpeedCurveTripSpec());
    const VCoordinateParameter& x = Coordinate();
    // 5 mm + 0.01 mm/m² · (x - 1400)² over [1300, 1500] and a bump past the set speeds.
    VParameter jaggy = MakeResult();
    for (std::size_t i = FrameAt(1300); i <= FrameAt(1500); ++i)
        jaggy.GetItem(i) = static_cast<float>(5 + 0.01 * (x.GetItem(i) - 1400) * (x.GetItem(i) - 1400));
    for (std::size_t i = FrameAt(1740); i <= FrameAt(1760); ++i)
        jaggy.GetItem(i) = 5;
    jaggy.GetCorrupt()->Set(FrameAt(1450), true);
    VParameter result = MakeResult();
    CalcAccelerationHorizontal(jaggy, x, dataSet->GetAprinfo(), 20, result);

    const double v = 200 / 3.6;
    EXPECT_NEAR(result.GetItem(FrameAt(1400)), 0.02 * v * v / 1000, 1e-4);
    // A corrupt frame within the window: 0, flagged.
    for (double at : {1445.0, 1450.0, 1455.0})
    {
        EXPECT_EQ(result.GetItem(FrameAt(at)), 0.0f) << at;
        EXPECT_TRUE(result.IsCorrupt(FrameAt(at))) << at;
    }
    EXPECT_FALSE(result.IsCorrupt(FrameAt(1435)));
    // Before the first non-zero jaggy frame and without a set speed: 0, not flagged.
    for (double at : {1200.0, 1750.0})
    {
        EXPECT_EQ(result.GetItem(FrameAt(at)), 0.0f) << at;
        EXPECT_FALSE(result.IsCorrupt(FrameAt(at))) << at;
    }
}

TEST_F(DerivedAccelerationTest, HorizontalAccelerationOfTheDataSetIsComputedOnce)
{
    Open(SpeedCurveTripSpec());
    Enter(PLAN_OFFSET, [](std::size_t) { return 0.0; });
    const VParameter& jaggy =
        Enter(JAGGY_PLAN, [](std::size_t i) { return i > 400 && i < 2800 ? 3 * std::sin(double(i) / 100) : 0.0; });
    ASSERT_TRUE(dataSet->Load(JAGGY_ACCELERATION_HORIZONTAL)) << dataSet->GetLastError();
    VParameter expected = MakeResult();
    CalcAccelerationHorizontal(jaggy, Coordinate(), dataSet->GetAprinfo(), 20, expected);
    const VParameter& acceleration = dataSet->GetParameter(JAGGY_ACCELERATION_HORIZONTAL);
    ASSERT_EQ(acceleration.GetCount(), trip.frameCount);
    EXPECT_NE(acceleration.GetItem(MID_CURVE), 0.0f);
    for (std::size_t i = 0; i < trip.frameCount; ++i)
        ASSERT_EQ(acceleration.GetItem(i), expected.GetItem(i)) << i;

    // Loaded once: a changed jaggy plan shows only after an unload.
    Enter(JAGGY_PLAN, [](std::size_t) { return 0.0; });
    ASSERT_TRUE(dataSet->Load(JAGGY_ACCELERATION_HORIZONTAL));
    EXPECT_EQ(acceleration.GetItem(MID_CURVE), expected.GetItem(MID_CURVE));
    dataSet->Unload(JAGGY_ACCELERATION_HORIZONTAL);
    ASSERT_TRUE(dataSet->Load(JAGGY_ACCELERATION_HORIZONTAL));
    EXPECT_EQ(dataSet->GetParameter(JAGGY_ACCELERATION_HORIZONTAL).GetItem(MID_CURVE), 0.0f);
}

TEST_F(DerivedAccelerationTest, HorizontalAccelerationRunsLongerThan10MetresOnStraights)
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK, VCurveList::MODEL_CURVES_BLOCK};
    spec.speedZones = {{1000, 1800, 160, 90}};
    Open(spec);
    const struct
    {
        const char* label;
        double from;
        double length;
        std::size_t oversteps;
        // The end of the overstep, whole metres.
        double end;
    } cases[] = {
        {"exactly 10 m", 1050, 10, 0, 0},
        {"10.5 m", 1050, 10.5, 1, 1061},
        // The curve begins at 1200 m: the run ends at its first frame.
        {"reaches the curve", 1185, 30, 1, 1200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        Enter(JAGGY_ACCELERATION_HORIZONTAL,
              [&](std::size_t i) { return i >= FrameAt(c.from) && i <= FrameAt(c.from + c.length) ? 0.3 : 0.0; });
        dataSet->GetOverstepList(ACCELERATION_HORIZONTAL_OVERSTEP).Unload();
        std::wstring reason;
        ASSERT_TRUE(ComputeAccelerationHorizontalOversteps(*dataSet, ACCELERATION_HORIZONTAL_OVERSTEP, 0, reason));
        const VOverstepList& list = dataSet->GetOverstepList(ACCELERATION_HORIZONTAL_OVERSTEP);
        EXPECT_TRUE(list.IsLoaded());
        ASSERT_EQ(list.GetCount(), c.oversteps);
        if (c.oversteps == 1)
        {
            EXPECT_DOUBLE_EQ(list.GetItem(0)->GetStart(), c.from);
            EXPECT_DOUBLE_EQ(list.GetItem(0)->GetEnd(), c.end);
        }
    }
}

TEST_F(DerivedAccelerationTest, VariantAccessorsRefuseOtherCodes)
{
    Open(SpeedCurveTripSpec());
    const struct
    {
        const char* label;
        std::function<void()> call;
        const wchar_t* details;
    } cases[] = {
        {"ideal plan", [&] { dataSet->GetIdealPlan(PLAN_ELEM_LIST); }, L"(94)"},
        {"unsplit ideal plan", [&] { dataSet->GetUnsplitIdealPlan(PLAN_OFFSET); }, L"(97)"},
        {"plan elements", [&] { dataSet->GetPlanElemList(IDEAL_PLAN); }, L"(93)"},
        {"unsplit plan elements", [&] { dataSet->GetUnsplitPlanElemList(MODEL_IDEAL_PLAN); }, L"(96)"},
        {"plan offset", [&] { dataSet->GetPlanOffset(MODEL_PLAN_ELEM_LIST); }, L"(98)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        try
        {
            c.call();
            ADD_FAILURE() << "no exception";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
            EXPECT_EQ(e.GetDetails(), c.details);
        }
    }
    // The two codes of each give distinct objects.
    EXPECT_NE(&dataSet->GetUnsplitIdealPlan(IDEAL_PLAN), &dataSet->GetIdealPlan(IDEAL_PLAN));
    EXPECT_NE(&dataSet->GetUnsplitPlanElemList(MODEL_PLAN_ELEM_LIST), &dataSet->GetPlanElemList(MODEL_PLAN_ELEM_LIST));
    EXPECT_EQ(&dataSet->GetPlanOffset(MODEL_PLAN_OFFSET), &dataSet->GetParameter(MODEL_PLAN_OFFSET));
}

} // namespace
