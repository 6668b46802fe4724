#include "baselib/math/trackformulas.h"
#include "calclib/curves/curve.h"
#include "calclib/curves/curvecache.h"
#include "calclib/norms/normlookups.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace curvetrip;

// A model curve whose plan and level marks share the frames.
VCurve ModelCurve(const std::vector<std::uint64_t>& frames, const std::vector<double>& plan,
                  const std::vector<double>& level, const VSpeeds& speeds)
{
    VCurve curve;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        curve.AddPlanMark(frames[i], plan[i]);
        curve.AddLevelMark(frames[i], level[i]);
    }
    curve.isModel = true;
    curve.speeds = speeds;
    return curve;
}

// The fixture curve (radius 600 m, 100 mm) as a model curve with passenger 120 and freight
// 80 km/h.
VCurve FixtureCurve(double level = ELEVATION)
{
    return ModelCurve({ENTRY_START, ARC_START, ARC_END, EXIT_END}, {0, CURVATURE, CURVATURE, 0}, {0, level, level, 0},
                      VSpeeds(120, 80));
}

class CurveSpeedsTest : public VProcessingTest
{
protected:
    CurveSpeedsTest() : options(L"ГН-515") {}

    void SetUp() override
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        // A switch covering 1302.5-1332.5 m.
        spec.switchPoints = {1305};
        OpenTrip(spec);
    }

    std::size_t Offset(const VCurve& curve, std::uint64_t frame) const
    {
        return static_cast<std::size_t>(frame - curve.GetCache().frameRange.at(0));
    }

    VNormOptions options;
};

} // namespace

TEST(CurveSpeeds, TapSpeedStepsDownFromMaxSpeedBy5)
{
    const struct
    {
        VSpeedCategory category;
        double ramp;
        std::int32_t speed;
    } cases[] = {
        {SPEED_PASSENGER, 0, 250},     // no ramp limits nothing
        {SPEED_PASSENGER, 0.7, 250},   // the norm at 250 km/h
        {SPEED_PASSENGER, -0.7, 250},  // by magnitude
        {SPEED_PASSENGER, 0.75, 220},  // 0.8 up to 220 km/h
        {SPEED_PASSENGER, 1.6, 100},   // 1.6 up to 100 km/h
        {SPEED_PASSENGER, 1.67, 95},   // 1.7 up to 95 km/h
        {SPEED_PASSENGER, 3.3, 0},     // above every row: never negative
        {SPEED_FREIGHT, 1.6, 90},      // 1.7 up to 90 km/h, no row above
        {SPEED_FREIGHT, 0.1, 90},
        {SPEED_FREIGHT_140, 1.0, 140},
        {SPEED_FREIGHT_120, 1.0, 120},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GetTapSpeed(c.category, c.ramp), c.speed) << c.category << " " << c.ramp;
        EXPECT_EQ(GetTapRprSpeed(c.category, c.ramp), c.speed) << c.category << " " << c.ramp;
    }
}

TEST_F(CurveSpeedsTest, SegmentsFollowTheZonesOfTheCategoryAndItsCompanion)
{
    VCurveCache cache;
    const std::uint64_t b = 400;
    cache.frameRange = {b, b + 39};
    VSpeeds special(120, 80);
    special.SetSpeed(SPEED_TARVEL, 200);
    cache.speedZones = {{0, 10, VSpeeds(120, 80)},
                        {10, 20, special},
                        {20, 30, VSpeeds(120, 70)},
                        {30, 40, VSpeeds(100, 70)}};
    std::vector<std::int32_t> values(40);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = 200 - static_cast<std::int32_t>(i);
    const auto& coordinates = dataSet->GetAbsCoord();
    const auto segments = [&](VSpeedCategory category, std::uint64_t from, std::uint64_t to) {
        return cache.GetSpeedSegments(values, category, from, to, coordinates);
    };

    // Zones 0 and 1 differ in category 4 only: one passenger segment; the freight change of
    // zone 2 splits it.
    EXPECT_EQ(segments(SPEED_PASSENGER, b, b + 39),
              (std::vector<VCurveSpeedSegment>{{181, Coord(b), Coord(b + 20)},
                                               {171, Coord(b + 20), Coord(b + 30)},
                                               {162, Coord(b + 30), Coord(b + 39)}}));
    // The freight list: the passenger change of zone 3 splits it as well.
    EXPECT_EQ(segments(SPEED_FREIGHT, b, b + 39),
              (std::vector<VCurveSpeedSegment>{{181, Coord(b), Coord(b + 20)},
                                               {171, Coord(b + 20), Coord(b + 30)},
                                               {162, Coord(b + 30), Coord(b + 39)}}));
    // A range starting inside a zone starts the segment there; a zone that starts at the end of
    // the range adds nothing.
    EXPECT_EQ(segments(SPEED_PASSENGER, b + 15, b + 30),
              (std::vector<VCurveSpeedSegment>{{181, Coord(b + 15), Coord(b + 20)},
                                               {171, Coord(b + 20), Coord(b + 30)}}));
    // A zone ending at the start of the range adds nothing.
    EXPECT_EQ(segments(SPEED_PASSENGER, b + 20, b + 25),
              (std::vector<VCurveSpeedSegment>{{176, Coord(b + 20), Coord(b + 25)}}));

    // Frames without a speed: a segment of only such frames has none.
    std::fill(values.begin() + 20, values.begin() + 30, NoSpeed);
    EXPECT_EQ(segments(SPEED_PASSENGER, b, b + 39).at(1), (VCurveSpeedSegment{NoSpeed, Coord(b + 20), Coord(b + 30)}));
    // An array that does not reach the end of a segment gives no speed for it.
    EXPECT_EQ(segments(SPEED_PASSENGER, b, b + 39).at(0).speed, 181);
    values.resize(15);
    EXPECT_EQ(segments(SPEED_PASSENGER, b, b + 39).at(0).speed, NoSpeed);
}

TEST_F(CurveSpeedsTest, AnpSpeedsPerFrameWithTheAveragedCircularPart)
{
    const VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.CalcAnpSpeeds(*dataSet, true);
    ASSERT_EQ(cache.anpSpeeds.size(), AllSpeedCategories().size());
    const auto& passenger = cache.anpSpeeds.at(SPEED_PASSENGER);
    ASSERT_EQ(passenger.size(), cache.GetFrameCount());
    // Straight before the curve: nothing limits.
    EXPECT_EQ(passenger.at(0), MaxSpeed);
    // On the circular part V²/7800 - 0.61 stays within 0.9 up to 105 km/h (0.80; 0.94 at 110),
    // and its mean within 0.7 up to 100 km/h (0.67; 0.80 at 105).
    ASSERT_TRUE(curve.IsAnpAveraged(*dataSet, 0));
    EXPECT_EQ(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.7f, 0), 100);
    EXPECT_EQ(passenger.at(Offset(curve, ARC_START)), 100);
    EXPECT_EQ(passenger.at(Offset(curve, ARC_END - 1)), 100);
    // The exit transition is not averaged: 105 where it still has the full curvature.
    EXPECT_EQ(passenger.at(Offset(curve, ARC_END)), 105);
    // A category the curve has no speed for: none in any frame.
    const auto& talgo = cache.anpSpeeds.at(SPEED_TALGO);
    EXPECT_TRUE(std::all_of(talgo.begin(), talgo.end(), [](std::int32_t v) { return v == NoSpeed; }));
}

TEST_F(CurveSpeedsTest, AnpAboveTheNormAt5KmhGivesZero)
{
    // Elevation against the curve: 0.92 even at 5 km/h.
    const VCurve curve = FixtureCurve(-150);
    VCurveCache& cache = curve.GetCache();
    cache.CalcAnpSpeeds(*dataSet, true);
    const auto& passenger = cache.anpSpeeds.at(SPEED_PASSENGER);
    EXPECT_EQ(passenger.at(Offset(curve, ARC_START)), 0);
    EXPECT_EQ(passenger.at(Offset(curve, ARC_END)), 0);
    EXPECT_TRUE(std::all_of(passenger.begin(), passenger.end(), [](std::int32_t v) { return v >= 0; }));
}

TEST_F(CurveSpeedsTest, AverageSpeedComparesInSinglePrecision)
{
    VCurve curve = FixtureCurve();
    curve.speeds = VSpeeds(250, 80);
    VCurveCache& cache = curve.GetCache();
    cache.Calculate(*dataSet, true);
    // anp(250) = 62500 * 7.28 / 650000 = 0.7 on every frame.
    std::fill(cache.curvature.begin(), cache.curvature.end(), 7.28);
    std::fill(cache.level.begin(), cache.level.end(), 0.0);
    ASSERT_EQ(CalcAnp(250, 7.28, 0), 0.7);
    // A mean of 0.7 lies above 0.7 held in single precision.
    EXPECT_EQ(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.7f, 0), 245);
    EXPECT_EQ(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.71f, 0), 250);
    EXPECT_EQ(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.71f, WHOLE_CURVE), 250);
    // A curve of one circular part answers for it whatever the number.
    EXPECT_EQ(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.7f, 1), 245);
}

TEST_F(CurveSpeedsTest, ShortSharpCircularPartOnASwitchIsNotAveraged)
{
    // Circular parts of 20 or 40 m from 1300 m (the switch covers 1302.5-1332.5 m) or from 1500 m.
    const auto curveAt = [](double start, double length, double radius) {
        const auto frame = [](double x) { return static_cast<std::uint64_t>((x - 1000) * 4); };
        return ModelCurve({frame(start - 20), frame(start), frame(start + length), frame(start + length + 20)},
                          {0, 50000 / radius, 50000 / radius, 0}, {0, 0, 0, 0}, VSpeeds(120, 80));
    };
    const struct
    {
        double start;
        double length;
        double radius;
        bool averaged;
    } cases[] = {
        {1300, 20, 300, false}, // short, sharp and on the switch
        {1300, 20, 400, true},  // not sharp
        {1300, 40, 300, true},  // not short
        {1500, 20, 300, true},  // no switch
    };
    for (const auto& c : cases)
        EXPECT_EQ(curveAt(c.start, c.length, c.radius).IsAnpAveraged(*dataSet, 0), c.averaged) << c.start;

    // The part that is not averaged keeps its per-frame speed; the same part off the switch is
    // lowered to its average speed.
    const VCurve onSwitch = curveAt(1300, 20, 300);
    const VCurve offSwitch = curveAt(1500, 20, 300);
    onSwitch.GetCache().CalcAnpSpeeds(*dataSet, true);
    offSwitch.GetCache().CalcAnpSpeeds(*dataSet, true);
    const std::int32_t kept = onSwitch.GetCache().anpSpeeds.at(SPEED_PASSENGER).at(Offset(onSwitch, 1200));
    const std::int32_t lowered = offSwitch.GetCache().anpSpeeds.at(SPEED_PASSENGER).at(Offset(offSwitch, 2000));
    const std::int32_t average = offSwitch.GetCache().GetAnpAverageSpeed(
        *dataSet, true, SPEED_PASSENGER, static_cast<float>(offSwitch.GetAnpAverageNorm(SPEED_PASSENGER, 1)), 0);
    EXPECT_EQ(lowered, std::min(kept, average));
    EXPECT_LT(lowered, kept);
}

TEST_F(CurveSpeedsTest, PsiSpeedsCountOnlyWindowsWithinThePlanMarks)
{
    const VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.CalcPsiSpeeds(*dataSet, true);
    const auto& speeds = cache.psiSpeeds.at(SPEED_PASSENGER);
    const auto& psi = cache.modelPsi.at(SPEED_PASSENGER);
    // Within 15 m after the first mark the 30 m window of 120 km/h reaches before it.
    for (std::uint64_t frame : {ENTRY_START - 4, ENTRY_START + 4, EXIT_END - 4})
    {
        EXPECT_EQ(speeds.at(Offset(curve, frame)), MaxSpeed) << frame;
        EXPECT_EQ(psi.at(Offset(curve, frame)), 0) << frame;
    }
    // Mid entry (1230 m) the anp grows by (V²/7800 - 0.61) / 60 a metre: |psi| stays within 0.6
    // up to 115 km/h (0.58; 0.69 at 120).
    const std::size_t middle = Offset(curve, 920);
    EXPECT_EQ(speeds.at(middle), 115);
    EXPECT_NEAR(psi.at(middle), (120.0 * 120 / 7800 - 0.61) / 60 * 120 / 3.6, 1e-9);
    // On the circular part the anp does not change.
    EXPECT_EQ(speeds.at(Offset(curve, 1400)), MaxSpeed);
    EXPECT_NEAR(psi.at(Offset(curve, 1400)), 0, 1e-12);
}

TEST_F(CurveSpeedsTest, RampSpeedsPerFrameAndOverTransitions)
{
    const VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.CalcRampSpeeds(*dataSet, true);
    // 100 mm over 60 m: 1.67 mm/m, 95 km/h for passenger trains and 90 for freight.
    EXPECT_EQ(cache.rampSpeeds.at(SPEED_PASSENGER).at(Offset(curve, 920)), 95);
    EXPECT_EQ(cache.rampSpeedsRpr.at(SPEED_PASSENGER).at(Offset(curve, 920)), 95);
    EXPECT_EQ(cache.rampSpeeds.at(SPEED_FREIGHT).at(Offset(curve, 920)), 90);
    EXPECT_EQ(cache.rampSpeeds.at(SPEED_PASSENGER).at(Offset(curve, 1400)), MaxSpeed);
    // Where the ramp window only partly covers the transition the speed is not below that of
    // the largest ramp of the transition.
    EXPECT_GE(cache.rampSpeeds.at(SPEED_PASSENGER).at(Offset(curve, ENTRY_START)), 95);
    EXPECT_TRUE(curve.IsTapLimited(*dataSet, false, 0));
    EXPECT_TRUE(curve.IsTapLimited(*dataSet, true, 1));
}

TEST_F(CurveSpeedsTest, FramesWithoutSetSpeedHaveNoneInEveryMember)
{
    const VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.CalcSpeeds(*dataSet, true);
    // No passenger speed over the entry transition.
    auto& passenger = cache.speedsByCategory.at(SPEED_PASSENGER);
    const std::size_t from = Offset(curve, ENTRY_START);
    const std::size_t to = Offset(curve, ARC_START);
    std::fill(passenger.begin() + from, passenger.begin() + to, NoSpeed);
    cache.CalcAnpSpeeds(*dataSet, true);
    cache.CalcPsiSpeeds(*dataSet, true);
    cache.CalcRampSpeeds(*dataSet, true);
    for (std::size_t i = from; i < to; ++i)
    {
        ASSERT_EQ(cache.anpSpeeds.at(SPEED_PASSENGER).at(i), NoSpeed) << i;
        ASSERT_EQ(cache.psiSpeeds.at(SPEED_PASSENGER).at(i), NoSpeed) << i;
        ASSERT_EQ(cache.rampSpeeds.at(SPEED_PASSENGER).at(i), NoSpeed) << i;
        ASSERT_EQ(cache.rampSpeedsRpr.at(SPEED_PASSENGER).at(i), NoSpeed) << i;
        ASSERT_EQ(cache.modelPsi.at(SPEED_PASSENGER).at(i), 0) << i;
    }
    EXPECT_EQ(cache.GetSpeedSegments(cache.anpSpeeds.at(SPEED_PASSENGER), SPEED_PASSENGER, ENTRY_START, ARC_START - 1,
                                     dataSet->GetAbsCoord()),
              (std::vector<VCurveSpeedSegment>{{NoSpeed, Coord(ENTRY_START), Coord(ARC_START - 1)}}));
    // The freight speeds are still there.
    EXPECT_EQ(cache.rampSpeeds.at(SPEED_FREIGHT).at(Offset(curve, 920)), 90);

    // Clear forgets them all.
    cache.Clear();
    EXPECT_TRUE(cache.anpSpeeds.empty());
    EXPECT_TRUE(cache.modelPsi.empty());
    EXPECT_TRUE(cache.psiSpeeds.empty());
    EXPECT_TRUE(cache.rampSpeeds.empty());
    EXPECT_TRUE(cache.rampSpeedsRpr.empty());
}

TEST_F(CurveSpeedsTest, TapLimitWithoutSetSpeedsAndWithShortArrays)
{
    const VCurve curve = FixtureCurve();
    VCurveCache& cache = curve.GetCache();
    cache.CalcSpeeds(*dataSet, true);
    const auto saved = cache.speedsByCategory;
    // A transition whose set speeds are missing in every frame is not limited.
    for (auto& [category, speeds] : cache.speedsByCategory)
        std::fill(speeds.begin(), speeds.end(), NoSpeed);
    EXPECT_FALSE(curve.IsTapLimited(*dataSet, false, 0));
    EXPECT_FALSE(curve.IsTapLimited(*dataSet, true, 0));
    // Arrays ending inside the entry transition (at 1225 m, past its steepest ramp from 1217.5 m)
    // still show the frames they hold: 120 km/h exceeds the 95 km/h of 1.67 mm/m.
    cache.speedsByCategory = saved;
    for (auto& [category, speeds] : cache.speedsByCategory)
        speeds.resize(Offset(curve, 900));
    EXPECT_TRUE(curve.IsTapLimited(*dataSet, false, 0));
    // Nothing over the exit transition, which lies past the arrays.
    EXPECT_FALSE(curve.IsTapLimited(*dataSet, false, 1));
}

TEST_F(CurveSpeedsTest, ModelCurveGivesOneSegmentFromItsMarks)
{
    const VCurve curve = FixtureCurve();
    const double start = Coord(ENTRY_START);
    const double end = Coord(EXIT_END);
    // Vkr of the circular part (element 1): the mean norm 0.7 holds up to 100 km/h.
    EXPECT_EQ(curve.GetVkr(*dataSet, SPEED_PASSENGER, WHOLE_CURVE),
              (std::vector<VCurveSpeedSegment>{{100, start, end}}));
    EXPECT_EQ(curve.GetVkr(*dataSet, SPEED_PASSENGER, 0), curve.GetVkr(*dataSet, SPEED_PASSENGER, WHOLE_CURVE));
    // Viz: the transitions (elements 0 and 2) limit to 115 km/h, the circular part not at all.
    EXPECT_EQ(curve.GetViz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE),
              (std::vector<VCurveSpeedSegment>{{115, start, end}}));
    // Vpr: the ramp of 1.67 mm/m of the transitions, whatever rpr says.
    EXPECT_EQ(curve.GetVpr(*dataSet, SPEED_PASSENGER, false, WHOLE_CURVE),
              (std::vector<VCurveSpeedSegment>{{95, start, end}}));
    EXPECT_EQ(curve.GetVpr(*dataSet, SPEED_PASSENGER, true, 0), (std::vector<VCurveSpeedSegment>{{95, start, end}}));
    EXPECT_EQ(curve.GetVpr(*dataSet, SPEED_FREIGHT, false, WHOLE_CURVE),
              (std::vector<VCurveSpeedSegment>{{90, start, end}}));
    // Vpz: the curve's own speeds.
    EXPECT_EQ(curve.GetVpz(*dataSet, SPEED_FREIGHT, WHOLE_CURVE), (std::vector<VCurveSpeedSegment>{{80, start, end}}));
    EXPECT_TRUE(curve.HasVpz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE));
    EXPECT_FALSE(curve.HasVpz(*dataSet, SPEED_TALGO, WHOLE_CURVE));
}

TEST_F(CurveSpeedsTest, ModelAccelerationsOfAnElement)
{
    const VCurve curve = FixtureCurve();
    // At the marks of the circular part: 100²/7800 - 0.61 = 0.672 -> 0.67.
    EXPECT_DOUBLE_EQ(curve.GetModelAnp(*dataSet, 1, 100), 0.67);
    EXPECT_DOUBLE_EQ(curve.GetModelAnp(*dataSet, 1, NoSpeed), 0);
    EXPECT_EQ(curve.GetModelAnpPoints(*dataSet, 0, 100).size(), 4u);
    // Over the entry: 0.672 over 60 m at 100 km/h.
    EXPECT_DOUBLE_EQ(curve.GetModelPsi(*dataSet, 0, 100), 0.31);
    EXPECT_DOUBLE_EQ(curve.GetModelPsi(*dataSet, 1, 100), 0);
    EXPECT_EQ(curve.GetAnpNorm(SPEED_PASSENGER, 1), GetAnpNorm(SPEED_PASSENGER, 600));
    EXPECT_EQ(curve.GetAnpAverageNorm(SPEED_PASSENGER, WHOLE_CURVE), GetAnpAverageNorm(SPEED_PASSENGER, 600));
}

TEST_F(CurveSpeedsTest, PermittedSpeedsOfEachPlanElement)
{
    // The compound curve: 1200-1260 m entry to R 500 m with 120 mm up to 1360 m, a 40 m inner
    // transition to R 1000 m with 60 mm up to 1500 m, a 60 m exit.
    const VCurve compound =
        ModelCurve({800, 1040, 1440, 1600, 2000, 2240}, {0, 100, 100, 50, 50, 0}, {0, 120, 120, 60, 60, 0},
                   VSpeeds(120, 80));
    const VCurve fixture = FixtureCurve();
    // Curvature 1 (R 50000 m) under 150 mm: |V²/650000 - 0.915| > 0.7 even at 250 km/h.
    const VCurve flat = ModelCurve({ENTRY_START, ARC_START, ARC_END, EXIT_END}, {0, 1, 1, 0}, {0, 150, 150, 0},
                                   VSpeeds(120, 80));
    const struct
    {
        const VCurve* curve;
        std::size_t element;
        VSpeedCategory category;
        std::int32_t vkr;
    } vkrCases[] = {
        // V²/7800 - 0.61 within the mean norm 0.7 up to 100 km/h (0.67; 0.80 at 105).
        {&fixture, 1, SPEED_PASSENGER, 100},
        // Within 1.2 up to 115 (1.09; 1.24 at 120), within 1.0 up to 110 (0.94; 1.09 at 115).
        {&fixture, 1, SPEED_VELTON, 115},
        {&fixture, 1, SPEED_NORIDA, 110},
        // Within 0.3 up to 80 (0.21; 0.32 at 85).
        {&fixture, 1, SPEED_AVERAGE_FREIGHT, 80},
        // V²/6500 - 0.732 within 0.7 up to 95; V²/13000 - 0.366 within 0.7 up to 115.
        {&compound, 1, SPEED_PASSENGER, 95},
        {&compound, 3, SPEED_PASSENGER, 115},
        // No speed keeps the element within its norm.
        {&flat, 1, SPEED_PASSENGER, 0},
    };
    for (const auto& c : vkrCases)
        EXPECT_EQ(c.curve->GetElementVkr(*dataSet, c.category, c.element), c.vkr)
            << c.element << " " << c.category << " " << c.vkr;

    const struct
    {
        std::size_t element;
        VSpeedCategory category;
        std::int32_t vpr;
    } vprCases[] = {
        // Ramps of 2.0, 0, 1.5, 0 and 1.0 mm/m.
        {0, SPEED_PASSENGER, 80},  {1, SPEED_PASSENGER, 250}, {2, SPEED_PASSENGER, 110},
        {4, SPEED_PASSENGER, 180}, {0, SPEED_FREIGHT, 75},    {4, SPEED_FREIGHT, 90},
        {4, SPEED_FREIGHT_140, 140}, {2, SPEED_FREIGHT_140, 90}, {4, SPEED_EXPERIMENTAL, 180},
    };
    for (const auto& c : vprCases)
        EXPECT_EQ(compound.GetElementVpr(*dataSet, c.category, c.element), c.vpr) << c.element << " " << c.category;

    const struct
    {
        const VCurve* curve;
        std::size_t element;
        std::int32_t viz;
    } vizCases[] = {
        // psi = V/3.6 |anp| / length: the entry 0.57 at 110 km/h, 0.69 at 115; the inner
        // transition 0.52 at 115, 0.62 at 120; the exit 0.56 at 130, 0.65 at 135.
        {&compound, 0, 110},
        {&compound, 2, 115},
        {&compound, 4, 130},
        // A circular part does not change its anp.
        {&compound, 1, 250},
        // The fixture's transitions: 0.58 at 115, 0.69 at 120.
        {&fixture, 0, 115},
        {&fixture, 2, 115},
    };
    for (const auto& c : vizCases)
        EXPECT_EQ(c.curve->GetElementViz(*dataSet, c.element), c.viz) << c.element << " " << c.viz;

    // An element past the marks.
    EXPECT_THROW(fixture.GetElementVkr(*dataSet, SPEED_PASSENGER, 3), std::out_of_range);
    EXPECT_THROW(fixture.GetElementVpr(*dataSet, SPEED_PASSENGER, 3), std::out_of_range);
    EXPECT_THROW(fixture.GetElementViz(*dataSet, 3), std::out_of_range);
}

TEST_F(CurveSpeedsTest, MeasuredCurveCutsItsSpeedsAlongTheSpeedZones)
{
    VSyntheticTripSpec spec = MakeCurveTripSpec();
    // Passenger 120 over the entry and the circular part, 100 from 1400 m on; freight 80.
    spec.speedZones = {{1000, 1400, 120, 80, 0}, {1400, 1800, 100, 80, 0}};
    OpenTrip(spec);
    const VCurve model = FixtureCurve();
    const auto& coordinates = dataSet->GetAbsCoord();
    Enter(MID_CURV_FROM_KURS, [&](std::size_t f) { return model.GetModelCurvatureAt(f, coordinates); });
    Enter(MID_LEVEL, [&](std::size_t f) { return model.GetModelLevelAt(f, coordinates); });
    VCurve curve = model;
    curve.isModel = false;
    curve.instruction = 0;
    const double start = Coord(ENTRY_START);
    const double end = Coord(EXIT_END);
    const auto vpz = curve.GetVpz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE);
    ASSERT_EQ(vpz.size(), 2u);
    EXPECT_EQ(vpz[0].speed, 120);
    EXPECT_EQ(vpz[1].speed, 100);
    EXPECT_EQ(vpz[0].start, start);
    EXPECT_EQ(vpz[0].end, 1400);
    EXPECT_EQ(vpz[1].start, 1400);
    EXPECT_EQ(vpz[1].end, end);
    // The freight list follows the passenger change.
    EXPECT_EQ(curve.GetVpz(*dataSet, SPEED_FREIGHT, WHOLE_CURVE).size(), 2u);
    // Vkr: 100 on the averaged circular part, in both segments.
    const auto vkr = curve.GetVkr(*dataSet, SPEED_PASSENGER, WHOLE_CURVE);
    ASSERT_EQ(vkr.size(), 2u);
    EXPECT_EQ(vkr[0].speed, 100);
    EXPECT_EQ(vkr[1].speed, 100);
    // Vpr: the transitions' ramps, 95 km/h.
    const auto vpr = curve.GetVpr(*dataSet, SPEED_PASSENGER, false, WHOLE_CURVE);
    ASSERT_EQ(vpr.size(), 2u);
    EXPECT_EQ(vpr[0].speed, 95);
    EXPECT_EQ(vpr[1].speed, 95);
    // Viz: the entry at 120 km/h, the exit at 100 (which its psi permits up to 115).
    const auto viz = curve.GetViz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE);
    ASSERT_EQ(viz.size(), 2u);
    EXPECT_EQ(viz[0].speed, 115);
    EXPECT_EQ(viz[1].speed, 115);
    EXPECT_TRUE(curve.IsTapLimited(*dataSet, false, 0));
}

TEST_F(CurveSpeedsTest, CompoundModelCurveTakesEachCircularPart)
{
    // 1200-1260 m entry, 500 m with 120 mm to 1360 m, a 40 m inner transition, 1000 m with
    // 60 mm to 1500 m, a 60 m exit.
    const std::vector<std::uint64_t> frames = {800, 1040, 1440, 1600, 2000, 2240};
    const VCurve curve = ModelCurve(frames, {0, 100, 100, 50, 50, 0}, {0, 120, 120, 60, 60, 0}, VSpeeds(120, 80));
    VCurveCache& cache = curve.GetCache();
    cache.CalcAnpSpeeds(*dataSet, true);
    const auto& passenger = cache.anpSpeeds.at(SPEED_PASSENGER);
    // 500 m, 120 mm: V²/6500 - 0.732 within 0.9 up to 100 km/h, its mean within 0.7 up to 95.
    EXPECT_EQ(passenger.at(Offset(curve, 1200)), 95);
    // 1000 m, 60 mm: V²/13000 - 0.366 within 0.9 up to 125 km/h, its mean within 0.7 up to 115.
    EXPECT_EQ(passenger.at(Offset(curve, 1800)), 115);
    EXPECT_EQ(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.7f, 1), 115);
    EXPECT_THROW(cache.GetAnpAverageSpeed(*dataSet, true, SPEED_PASSENGER, 0.7f, 2), std::out_of_range);

    // Model Vkr: the sharper part for the whole curve.
    EXPECT_EQ(curve.GetVkr(*dataSet, SPEED_PASSENGER, WHOLE_CURVE).at(0).speed, 95);
    EXPECT_EQ(curve.GetVkr(*dataSet, SPEED_PASSENGER, 0).at(0).speed, 95);
    const double secondStart = Coord(curve.GetPlanMark(curve.GetMarkIndex(1, CURVE_ENTRY_START)).index);
    EXPECT_EQ(curve.GetVkr(*dataSet, SPEED_PASSENGER, 1),
              (std::vector<VCurveSpeedSegment>{{115, secondStart, Coord(2240)}}));
    // Viz: the entry limits to 110 km/h, the inner transition to 115, the exit to 130.
    EXPECT_EQ(curve.GetViz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE).at(0).speed, 110);
    // Vpr: ramps of 2.0, 1.5 and 1.0 mm/m permit 80, 110 and 180 km/h.
    EXPECT_EQ(curve.GetVpr(*dataSet, SPEED_PASSENGER, false, WHOLE_CURVE).at(0).speed, 80);
}
