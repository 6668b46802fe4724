#include "baselib/math/trackformulas.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvecache.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace curvetrip;

double Round2(double x)
{
    return std::floor(x * 100 + 0.5) / 100;
}

// A model curve with its own plan and level mark frames.
VCurve ModelCurve(const std::vector<std::uint64_t>& planFrames, const std::vector<double>& plan,
                  const std::vector<std::uint64_t>& levelFrames, const std::vector<double>& level,
                  const VSpeeds& speeds)
{
    VCurve curve;
    for (std::size_t i = 0; i < planFrames.size(); ++i)
        curve.AddPlanMark(planFrames[i], plan[i]);
    for (std::size_t i = 0; i < levelFrames.size(); ++i)
        curve.AddLevelMark(levelFrames[i], level[i]);
    curve.isModel = true;
    curve.speeds = speeds;
    return curve;
}

// The fixture curve (radius 600 m, 100 mm) as a model curve, by default with passenger 120 and
// freight 80 km/h ("ср взв" 60).
VCurve FixtureCurve(const VSpeeds& speeds = VSpeeds(120, 80))
{
    const std::vector<std::uint64_t> frames = {ENTRY_START, ARC_START, ARC_END, EXIT_END};
    return ModelCurve(frames, {0, CURVATURE, CURVATURE, 0}, frames, {0, ELEVATION, ELEVATION, 0}, speeds);
}

// Two circular parts: 500 m with 120 mm over 1260-1360 m, 1000 m with 60 mm over 1400-1500 m.
VCurve CompoundCurve()
{
    const std::vector<std::uint64_t> frames = {800, 1040, 1440, 1600, 2000, 2240};
    return ModelCurve(frames, {0, 100, 100, 50, 50, 0}, frames, {0, 120, 120, 60, 60, 0}, VSpeeds(120, 80));
}

class CurveAccelerationTest : public VProcessingTest
{
protected:
    CurveAccelerationTest() : options(L"ГН-515") {}

    void SetUp() override
    {
        OpenTrip(MakeCurveTripSpec());
    }

    // The fixture curve as a marked curve: the trip's mean curvature and level follow the model
    // curve, the a-priori speeds are passenger 120 and freight 80 km/h.
    VCurve MarkedCurve()
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.speedZones = {{1000, 1800, 120, 80, 0}};
        OpenTrip(spec);
        const VCurve model = FixtureCurve();
        const auto& coordinates = dataSet->GetAbsCoord();
        Enter(MID_CURV_FROM_KURS, [&](std::size_t f) { return model.GetModelCurvatureAt(f, coordinates); });
        Enter(MID_LEVEL, [&](std::size_t f) { return model.GetModelLevelAt(f, coordinates); });
        VCurve curve = model;
        curve.isModel = false;
        curve.instruction = 0;
        return curve;
    }

    static std::size_t Offset(const VCurve& curve, std::uint64_t frame)
    {
        return static_cast<std::size_t>(frame - curve.GetCache().frameRange.at(0));
    }

    VNormOptions options;
};

} // namespace

TEST_F(CurveAccelerationTest, ModelCurveTakesMeanAnpAndPsiFromItsMarks)
{
    const VCurve curve = FixtureCurve();
    // 120²·K/650000 - 0.61 = 1.236 on the circular part; over the 60 m entry at 120 km/h that is
    // 1.236 · 120 / (60 · 3.6) = 0.687 m/s³.
    const double anp = CalcAnp(120, CURVATURE, ELEVATION);
    EXPECT_DOUBLE_EQ(curve.GetAvgAnp(*dataSet, SPEED_PASSENGER, WHOLE_CURVE), 1.24);
    EXPECT_DOUBLE_EQ(curve.GetAvgAnp(*dataSet, SPEED_PASSENGER, 0), 1.24);
    EXPECT_DOUBLE_EQ(curve.GetModelAnpForCategory(*dataSet, 1, SPEED_PASSENGER), Round2(anp));
    EXPECT_DOUBLE_EQ(curve.GetModelPsiForCategory(*dataSet, 0, SPEED_PASSENGER), Round2(anp * 120 / (60 * 3.6)));
    double coordinate = -1;
    EXPECT_DOUBLE_EQ(curve.GetMaxPsi(*dataSet, &coordinate, SPEED_PASSENGER, WHOLE_CURVE), 0.69);
    EXPECT_DOUBLE_EQ(curve.GetMaxPsi(*dataSet, nullptr, SPEED_PASSENGER, 0), 0.69);
    // The model psi does not write the coordinate.
    EXPECT_EQ(coordinate, -1);
    // A category without an own speed.
    EXPECT_EQ(curve.GetAvgAnp(*dataSet, SPEED_TALGO, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetModelAnpForCategory(*dataSet, 1, SPEED_TALGO), 0);
    EXPECT_EQ(curve.GetModelPsiForCategory(*dataSet, 0, SPEED_TALGO), 0);
    EXPECT_EQ(curve.GetMaxPsi(*dataSet, nullptr, SPEED_TALGO, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetPsiNorm(SPEED_PASSENGER), GetPsiNorm(SPEED_PASSENGER));

    // A compound curve: each circular part from its own marks.
    const VCurve compound = CompoundCurve();
    EXPECT_DOUBLE_EQ(compound.GetAvgAnp(*dataSet, SPEED_PASSENGER, 0), Round2(CalcAnp(120, 100, 120)));
    EXPECT_DOUBLE_EQ(compound.GetAvgAnp(*dataSet, SPEED_PASSENGER, 1), Round2(CalcAnp(120, 50, 60)));
    EXPECT_THROW(compound.GetMaxPsi(*dataSet, nullptr, SPEED_PASSENGER, 2), std::out_of_range);
}

TEST_F(CurveAccelerationTest, MarkedCurveStatisticsCountOnlyFramesWithASetSpeed)
{
    const VCurve curve = MarkedCurve();
    VCurveCache& cache = curve.GetCache();
    cache.Calculate(*dataSet, false);
    EXPECT_NEAR(curve.GetAvgAnp(*dataSet, SPEED_PASSENGER, WHOLE_CURVE), 1.24, 0.0101);
    EXPECT_NEAR(curve.GetMaxAnp(*dataSet, nullptr, SPEED_PASSENGER, WHOLE_CURVE), 1.24, 0.0101);
    EXPECT_NEAR(curve.GetMaxPsi(*dataSet, nullptr, SPEED_PASSENGER, WHOLE_CURVE), 0.69, 0.0101);

    // No passenger speed anywhere: the accelerations the cache holds do not count.
    auto& passenger = cache.speedsByCategory.at(SPEED_PASSENGER);
    std::fill(passenger.begin(), passenger.end(), NoSpeed);
    ASSERT_GT(cache.modelAnp.at(SPEED_PASSENGER).at(Offset(curve, 1400)), 1);
    EXPECT_EQ(curve.GetAvgAnp(*dataSet, SPEED_PASSENGER, WHOLE_CURVE), 0);
    double coordinate = -1;
    EXPECT_EQ(curve.GetMaxAnp(*dataSet, &coordinate, SPEED_PASSENGER, WHOLE_CURVE), 0);
    // No frame counted: the coordinate of the cache's first frame.
    EXPECT_EQ(coordinate, Coord(cache.frameRange.at(0)));
    EXPECT_EQ(curve.GetMaxPsi(*dataSet, nullptr, SPEED_PASSENGER, WHOLE_CURVE), 0);
    // The freight category is still there.
    EXPECT_NEAR(curve.GetAvgAnp(*dataSet, SPEED_FREIGHT, WHOLE_CURVE), Round2(CalcAnp(80, CURVATURE, ELEVATION)),
                0.0101);
    // A category the cache does not hold.
    EXPECT_EQ(curve.GetAvgAnp(*dataSet, SPEED_EXPERIMENTAL, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetMaxAnp(*dataSet, nullptr, SPEED_EXPERIMENTAL, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetAnpDiff(*dataSet, SPEED_EXPERIMENTAL, 1), 0);
}

TEST_F(CurveAccelerationTest, MaxAnpKeepsTheSignOfTheLargestMagnitude)
{
    const VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.Calculate(*dataSet, true);
    auto& anp = cache.modelAnp.at(SPEED_PASSENGER);
    std::fill(anp.begin(), anp.end(), 0.0);
    const std::uint64_t first = 900;
    const std::uint64_t second = 1500;
    anp.at(Offset(curve, first)) = 0.40;
    anp.at(Offset(curve, second)) = -0.45;
    double coordinate = 0;
    EXPECT_DOUBLE_EQ(curve.GetMaxAnp(*dataSet, &coordinate, SPEED_PASSENGER, WHOLE_CURVE), -0.45);
    EXPECT_EQ(coordinate, Coord(second));
    // On equal magnitudes the earlier frame.
    anp.at(Offset(curve, first)) = 0.45;
    EXPECT_DOUBLE_EQ(curve.GetMaxAnp(*dataSet, &coordinate, SPEED_PASSENGER, WHOLE_CURVE), 0.45);
    EXPECT_EQ(coordinate, Coord(first));
    // A frame without a set speed does not count.
    cache.speedsByCategory.at(SPEED_PASSENGER).at(Offset(curve, first)) = NoSpeed;
    EXPECT_DOUBLE_EQ(curve.GetMaxAnp(*dataSet, &coordinate, SPEED_PASSENGER, WHOLE_CURVE), -0.45);
    // Ranges that are empty or leave the array: 0, the coordinate untouched.
    coordinate = -7;
    EXPECT_EQ(curve.GetMaxAnpInRange(*dataSet, &coordinate, SPEED_PASSENGER, 10, 10), 0);
    EXPECT_EQ(curve.GetMaxAnpInRange(*dataSet, &coordinate, SPEED_PASSENGER, 0, anp.size() + 1), 0);
    EXPECT_EQ(curve.GetMaxPsiInRange(*dataSet, &coordinate, SPEED_PASSENGER, 0, anp.size() + 1), 0);
    EXPECT_EQ(coordinate, -7);

    // The difference at a mark: plan mark minus level mark, with its sign.
    const std::uint64_t levelFrame = ARC_START + 40;
    const VCurve shifted = ModelCurve({ENTRY_START, ARC_START, ARC_END, EXIT_END}, {0, CURVATURE, CURVATURE, 0},
                                      {ENTRY_START, levelFrame, ARC_END, EXIT_END}, {0, ELEVATION, ELEVATION, 0},
                                      VSpeeds(120, 80));
    shifted.GetCache().Calculate(*dataSet, true);
    const auto& shiftedAnp = shifted.GetCache().modelAnp.at(SPEED_PASSENGER);
    EXPECT_DOUBLE_EQ(shifted.GetAnpDiff(*dataSet, SPEED_PASSENGER, 1),
                     Round2(shiftedAnp.at(Offset(shifted, ARC_START)) - shiftedAnp.at(Offset(shifted, levelFrame))));
    EXPECT_GT(shifted.GetAnpDiff(*dataSet, SPEED_PASSENGER, 1), 0);
    EXPECT_EQ(shifted.GetAnpDiff(*dataSet, SPEED_PASSENGER, 2), 0);
    EXPECT_THROW(shifted.GetAnpDiff(*dataSet, SPEED_PASSENGER, 4), std::out_of_range);
}

TEST_F(CurveAccelerationTest, SpeedForAnpStepsDownFrom300)
{
    const VCurve curve = FixtureCurve();
    // The mean over the circular part is V²/7800 - 0.61.
    const struct
    {
        float value;
        std::int32_t speed;
    } cases[] = {
        {10.93f, 300}, // 10.93 at 300 km/h: equal is within
        {11.0f, 300},
        {10.92f, 295},
        {0.7f, 100}, // 0.67 at 100 km/h, 0.80 at 105
        {-0.6f, 5},  // -0.607 at 5 km/h, -0.61 to 0.01
        {-0.61f, 0}, // -0.61 in single precision lies below -0.61: not even 5 km/h
        {-0.7f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(curve.GetSpeedForAnp(*dataSet, c.value, WHOLE_CURVE), c.speed) << c.value;
    EXPECT_EQ(curve.GetSpeedForAnp(*dataSet, 0.7f, 0), 100);

    // A mean of exactly 0.7 at 250 km/h lies above 0.7 held in single precision.
    VCurveCache& cache = curve.GetCache();
    std::fill(cache.curvature.begin(), cache.curvature.end(), 7.28);
    std::fill(cache.level.begin(), cache.level.end(), 0.0);
    ASSERT_EQ(CalcAnp(250, 7.28, 0), 0.7);
    EXPECT_EQ(curve.GetSpeedForAnp(*dataSet, 0.7f, WHOLE_CURVE), 245);
    EXPECT_EQ(curve.GetSpeedForAnp(*dataSet, 0.71f, WHOLE_CURVE), 250);
}

TEST_F(CurveAccelerationTest, AnpAtLevelLeavesFramesWithoutSpeedOut)
{
    const VCurve curve = FixtureCurve();
    // 120²/(13 · 600) = 1.846 at no elevation; 60²/7800 - 0.0061 · 75 = 0.004 for "ср взв".
    EXPECT_DOUBLE_EQ(curve.GetAvgAnpAtLevel(*dataSet, 0, SPEED_PASSENGER, 0), 1.85);
    EXPECT_DOUBLE_EQ(curve.GetAvgAnpAtLevel(*dataSet, 0, SPEED_AVERAGE_FREIGHT, 75), 0);
    // Half the circular part without a passenger speed: the other half's mean, not a mean that
    // takes the missing speed as 1 km/h.
    VCurveCache& cache = curve.GetCache();
    auto& passenger = cache.speedsByCategory.at(SPEED_PASSENGER);
    std::fill(passenger.begin() + static_cast<std::ptrdiff_t>(Offset(curve, ARC_START)),
              passenger.begin() + static_cast<std::ptrdiff_t>(Offset(curve, 1440)), NoSpeed);
    EXPECT_DOUBLE_EQ(curve.GetAvgAnpAtLevel(*dataSet, 0, SPEED_PASSENGER, 0), 1.85);
    std::fill(passenger.begin(), passenger.end(), NoSpeed);
    EXPECT_EQ(curve.GetAvgAnpAtLevel(*dataSet, 0, SPEED_PASSENGER, 0), 0);
    EXPECT_THROW(curve.GetAvgAnpAtLevel(*dataSet, WHOLE_CURVE, SPEED_PASSENGER, 0), std::out_of_range);

    // The second part of a compound curve takes its own radius, 1000 m.
    const VCurve compound = CompoundCurve();
    EXPECT_DOUBLE_EQ(compound.GetAvgAnpAtLevel(*dataSet, 1, SPEED_PASSENGER, 0), Round2(120.0 * 120 / 13000));
    EXPECT_DOUBLE_EQ(compound.GetAvgAnpAtLevel(*dataSet, 0, SPEED_PASSENGER, 0), Round2(120.0 * 120 / 6500));
}

TEST_F(CurveAccelerationTest, BalancedLevelOfACircularPart)
{
    // Unchecked: 60²/7800 - 0.0061 h is nearest to 0 at 75 mm.
    const VCurveBalancedLevel unchecked = FixtureCurve().GetBalancedLevel(*dataSet, 0, false);
    EXPECT_TRUE(unchecked.found);
    EXPECT_EQ(unchecked.level, 75);
    EXPECT_EQ(unchecked.anp, 0);
    // Checked at 120 km/h: 1.846 - 0.0061 h stays above 0.7 up to 150 mm.
    EXPECT_FALSE(FixtureCurve().GetBalancedLevel(*dataSet, 0, true).found);
    // Checked at 100 km/h: 1.282 - 0.0061 h is within 0.7 from 95 mm on, where "ср взв" has
    // 0.4615 - 0.5795 = -0.118.
    const VCurveBalancedLevel checked = FixtureCurve(VSpeeds(100, 80)).GetBalancedLevel(*dataSet, 0, true);
    EXPECT_TRUE(checked.found);
    EXPECT_EQ(checked.level, 95);
    EXPECT_DOUBLE_EQ(checked.anp, 0.12);
    // On a radius of 626.2 m "ср взв" has 0.0152 at 70 mm and -0.0153 at 75 mm, both 0.02 by
    // magnitude: the lower elevation.
    const std::vector<std::uint64_t> frames = {ENTRY_START, ARC_START, ARC_END, EXIT_END};
    const VCurve tie =
        ModelCurve(frames, {0, 50000 / 626.2, 50000 / 626.2, 0}, frames, {0, 0, 0, 0}, VSpeeds(120, 80));
    ASSERT_EQ(tie.GetAvgAnpAtLevel(*dataSet, 0, SPEED_AVERAGE_FREIGHT, 70), 0.02);
    ASSERT_EQ(tie.GetAvgAnpAtLevel(*dataSet, 0, SPEED_AVERAGE_FREIGHT, 75), -0.02);
    EXPECT_EQ(tie.GetBalancedLevel(*dataSet, 0, false).level, 70);
    EXPECT_EQ(tie.GetBalancedLevel(*dataSet, 0, false).anp, 0.02);
    // Without "ср взв" speeds every elevation balances as well: the lowest.
    const VCurveBalancedLevel noAverage = FixtureCurve(VSpeeds(120, NoSpeed)).GetBalancedLevel(*dataSet, 0, false);
    EXPECT_TRUE(noAverage.found);
    EXPECT_EQ(noAverage.level, -150);
    EXPECT_EQ(noAverage.anp, 0);
    EXPECT_THROW(FixtureCurve().GetBalancedLevel(*dataSet, WHOLE_CURVE, false), std::out_of_range);
    EXPECT_THROW(FixtureCurve().GetBalancedLevel(*dataSet, 1, false), std::out_of_range);
    // The second part of a compound curve balances for its own 1000 m: 60²/13000 = 0.277 is
    // nearest to 0 at 45 mm (0.0025).
    EXPECT_EQ(CompoundCurve().GetBalancedLevel(*dataSet, 1, false).level, 45);
}

TEST_F(CurveAccelerationTest, ModelAnpMismatchOfPlanAndLevelMarks)
{
    // Level mark 1 lies 10 m after plan mark 1: there the modelled elevation is 100 · 240 / 280.
    const std::uint64_t levelFrame = ARC_START + 40;
    const VCurve curve = ModelCurve({ENTRY_START, ARC_START, ARC_END, EXIT_END}, {0, CURVATURE, CURVATURE, 0},
                                    {ENTRY_START, levelFrame, ARC_END, EXIT_END}, {0, ELEVATION, ELEVATION, 0},
                                    VSpeeds(120, 80));
    const double expected =
        Round2(std::fabs(CalcAnp(100, CURVATURE, ELEVATION * 240 / 280) - CalcAnp(100, CURVATURE, ELEVATION)));
    EXPECT_DOUBLE_EQ(curve.GetModelAnpMismatch(*dataSet, 1, 100), expected);
    EXPECT_DOUBLE_EQ(expected, 0.09);
    EXPECT_EQ(curve.GetModelAnpMismatch(*dataSet, 2, 100), 0);
    EXPECT_EQ(curve.GetModelAnpMismatch(*dataSet, 1, NoSpeed), 0);
    const auto pair = curve.GetModelAnpMismatchPair(*dataSet, 1, SPEED_PASSENGER);
    EXPECT_DOUBLE_EQ(pair.first, curve.GetModelAnpMismatch(*dataSet, 1, 120));
    EXPECT_EQ(pair.second, 0);
    EXPECT_EQ(curve.GetModelAnpMismatchPair(*dataSet, 1, SPEED_TALGO), std::make_pair(0.0, 0.0));
    EXPECT_THROW(curve.GetModelAnpMismatch(*dataSet, 4, 100), std::out_of_range);
}

TEST(CurveAcceleration, DegreesCompareStrictlyInSinglePrecision)
{
    ASSERT_EQ(static_cast<double>(0.3f), 0.30000001192092896);
    ASSERT_EQ(static_cast<double>(0.4f), 0.4000000059604645);
    ASSERT_EQ(static_cast<double>(0.6f), 0.6000000238418579);
    ASSERT_EQ(static_cast<double>(0.2f), 0.20000000298023224);
    const struct
    {
        float index;
        float t1, t2, t3;
        std::int32_t gn617;
        std::int32_t other;
    } cases[] = {
        // Spl
        {0.5f, 0.2f, 0.3f, 0.5f, 2, 1},
        {0.51f, 0.2f, 0.3f, 0.5f, 3, 2},
        {0.2f, 0.2f, 0.3f, 0.5f, 0, 0},
        {0.21f, 0.2f, 0.3f, 0.5f, 1, 0},
        {0.3f, 0.2f, 0.3f, 0.5f, 1, 0},
        // Sdlt
        {1.5f, 1, 1.5f, 3, 1, 0},
        {1.6f, 1, 1.5f, 3, 2, 1},
        {3.0f, 1, 1.5f, 3, 2, 1},
        {3.01f, 1, 1.5f, 3, 3, 2},
        // Sanp: an index equal to a threshold stays below it
        {0.6f, 0.3f, 0.4f, 0.6f, 2, 1},
        {0.4f, 0.3f, 0.4f, 0.6f, 1, 0},
        {0.0f, 0.3f, 0.4f, 0.6f, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(VCurve::GetIndexDegree(c.index, c.t1, c.t2, c.t3, INSTRUCTION_GN617), c.gn617) << c.index;
        EXPECT_EQ(VCurve::GetIndexDegree(c.index, c.t1, c.t2, c.t3, 0), c.other) << c.index;
    }
}

TEST_F(CurveAccelerationTest, MarkMismatchIndexAndDegree)
{
    const std::vector<std::uint64_t> plan = {ENTRY_START, ARC_START, ARC_END, EXIT_END};
    const auto curveWithShift = [&](std::uint64_t shift, std::int32_t instruction) {
        VCurve curve = ModelCurve(plan, {0, CURVATURE, CURVATURE, 0},
                                  {ENTRY_START, ARC_START + shift, ARC_END, EXIT_END}, {0, ELEVATION, ELEVATION, 0},
                                  VSpeeds(120, 80));
        curve.instruction = instruction;
        return curve;
    };
    // 30 m and 32 m between plan and level mark 1.
    EXPECT_EQ(curveWithShift(120, 0).GetPdlt(*dataSet), 1.5f);
    EXPECT_EQ(curveWithShift(120, INSTRUCTION_GN617).GetSdlt(*dataSet), 1);
    EXPECT_EQ(curveWithShift(120, 0).GetSdlt(*dataSet), 0);
    EXPECT_EQ(curveWithShift(128, 0).GetPdlt(*dataSet), 1.6f);
    EXPECT_EQ(curveWithShift(128, INSTRUCTION_GN617).GetSdlt(*dataSet), 2);
    EXPECT_EQ(curveWithShift(128, 0).GetSdlt(*dataSet), 1);
    EXPECT_EQ(FixtureCurve().GetPdlt(*dataSet), 0);

    // Fewer level marks than plan marks.
    VCurve missing;
    for (std::uint64_t frame : plan)
        missing.AddPlanMark(frame, 0);
    missing.AddLevelMark(ENTRY_START, 0);
    EXPECT_THROW(missing.GetPdlt(*dataSet), std::out_of_range);
}

TEST_F(CurveAccelerationTest, AnpIndexAndIntegralIndex)
{
    VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.Calculate(*dataSet, true);
    auto& anp = cache.modelAnp.at(SPEED_PASSENGER);
    std::fill(anp.begin(), anp.end(), 0.0);
    // One peak of 0.7 among the 800 frames of the circular part.
    anp.at(Offset(curve, 1400)) = 0.7;
    const float panp = static_cast<float>((0.7 - 0.7 / 800) / static_cast<double>(0.7f));
    EXPECT_EQ(curve.GetPanp(*dataSet), panp);
    // More speed zones do not lower the index; without a zone it is 0.
    const std::vector<VCurveSpeedZone> zones = cache.speedZones;
    ASSERT_EQ(zones.size(), 1u);
    cache.speedZones.push_back(zones.front());
    EXPECT_EQ(curve.GetPanp(*dataSet), panp);
    cache.speedZones.clear();
    EXPECT_EQ(curve.GetPanp(*dataSet), 0);
    cache.speedZones = zones;

    curve.instruction = INSTRUCTION_GN617;
    EXPECT_EQ(curve.GetSanp(*dataSet), 3);
    curve.instruction = 0;
    EXPECT_EQ(curve.GetSanp(*dataSet), 2);

    // Level mark 1 30 m off: Pdlt 1.5. The constant circular part gives no plan or elevation index.
    VCurve shifted = ModelCurve({ENTRY_START, ARC_START, ARC_END, EXIT_END}, {0, CURVATURE, CURVATURE, 0},
                                {ENTRY_START, ARC_START + 120, ARC_END, EXIT_END}, {0, ELEVATION, ELEVATION, 0},
                                VSpeeds(120, 80));
    VCurveCache& shiftedCache = shifted.GetCache();
    shiftedCache.Calculate(*dataSet, true);
    auto& shiftedAnp = shiftedCache.modelAnp.at(SPEED_PASSENGER);
    std::fill(shiftedAnp.begin(), shiftedAnp.end(), 0.0);
    shiftedAnp.at(Offset(shifted, 1400)) = 0.7;
    ASSERT_EQ(shifted.GetPdlt(*dataSet), 1.5f);
    ASSERT_EQ(shifted.GetPpl(*dataSet), 0);
    ASSERT_EQ(shifted.GetPlev(*dataSet), 0);
    // Instruction 0 leaves Panp out: 0.3 · 1.5 in single precision.
    shifted.instruction = 0;
    EXPECT_EQ(shifted.GetPint(*dataSet), static_cast<double>(0.3f * 1.5f));
    EXPECT_NE(shifted.GetPint(*dataSet), 0.3 * 1.5);
    // "ГН-617": Panp + 0.2 · 1.5, with the single-precision factors.
    shifted.instruction = INSTRUCTION_GN617;
    EXPECT_EQ(shifted.GetPint(*dataSet), static_cast<double>(panp + 0.2f * 1.5f));
    EXPECT_NE(shifted.GetPint(*dataSet), static_cast<double>(panp) + 0.2 * 1.5);

    // Fewer than two plan marks.
    VCurve bare;
    bare.AddPlanMark(ENTRY_START, 0);
    bare.AddLevelMark(ENTRY_START, 0);
    EXPECT_THROW(bare.GetPanp(*dataSet), std::out_of_range);
}

TEST_F(CurveAccelerationTest, PlanIndexByMeanRadiusAndSpeed)
{
    // The per-frame radius of the circular part: 3/4 of it at the mean radius, a quarter 4/3 of
    // it; the scaled extremes keep that ratio.
    const auto ppl = [&](double radius, std::int32_t passenger) {
        const std::vector<std::uint64_t> frames = {ENTRY_START, ARC_START, ARC_END, EXIT_END};
        const VCurve curve = ModelCurve(frames, {0, 50000 / radius, 50000 / radius, 0}, frames, {0, 0, 0, 0},
                                        VSpeeds(passenger, 80));
        VCurveCache& cache = curve.GetCache();
        cache.CalcRadius(*dataSet, true);
        std::fill(cache.radius.begin() + static_cast<std::ptrdiff_t>(Offset(curve, 1640)),
                  cache.radius.begin() + static_cast<std::ptrdiff_t>(Offset(curve, ARC_END)), radius * 4 / 3);
        const double ratio = curve.GetMaxRadius(*dataSet, 0) / curve.GetMinRadius(*dataSet, 0) - 1;
        EXPECT_NEAR(ratio, 1.0 / 3, 1e-9);
        return std::make_pair(curve.GetPpl(*dataSet), ratio);
    };
    const struct
    {
        double radius;
        std::int32_t passenger;
        double k;
    } cases[] = {
        {3500, 160, 0},   {3500, 140, 0.2}, {3000, 160, 0.5}, {1200.5, 160, 0.5},
        {1200, 160, 1},   {600, 200, 1},
    };
    for (const auto& c : cases)
    {
        const auto [index, ratio] = ppl(c.radius, c.passenger);
        EXPECT_EQ(index, static_cast<float>(ratio * c.k)) << c.radius << " " << c.passenger;
    }
    // A constant radius gives no plan index.
    EXPECT_EQ(FixtureCurve().GetPpl(*dataSet), 0);
}

TEST_F(CurveAccelerationTest, ElevationIndexSkipsPartsWithoutElevation)
{
    VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.CalcLevelArrays(*dataSet, true);
    // One frame of the circular part 30 mm higher: Plev 3, degree 2 under "ГН-617", 1 otherwise.
    cache.level.at(Offset(curve, 1400)) = ELEVATION + 30;
    EXPECT_EQ(curve.GetPlev(*dataSet), 3.0f);
    curve.instruction = INSTRUCTION_GN617;
    EXPECT_EQ(curve.GetSlev(*dataSet), 2);
    curve.instruction = 0;
    EXPECT_EQ(curve.GetSlev(*dataSet), 1);
    // A smallest elevation below 1 mm: the part is skipped.
    cache.level.at(Offset(curve, 1500)) = 0.5;
    EXPECT_EQ(curve.GetPlev(*dataSet), 0);
    EXPECT_EQ(curve.GetSlev(*dataSet), 0);
}
