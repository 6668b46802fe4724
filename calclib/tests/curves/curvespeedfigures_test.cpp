/*
 * Checks the speed figures a curve works out from the trip in dataSet: speeds at plus and minus
 * 0.3, maximum speed lists, initial speeds, FPO areas and limits from side wear. Most tests open a
 * synthetic trip with chosen speed zones, write the fixture curve's curvature and elevation into
 * its channels and then question a VCurve. The expected numbers mostly follow from V²/7800 - 0.61,
 * which holds for a radius of 600 m and an elevation of 100 mm. The trip has to be open, and its
 * channels filled, before the curve is asked, and the calculation options are shared state that
 * tests must put back.
 */
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curve.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace curvetrip;

class CurveSpeedFiguresTest : public VProcessingTest
{
protected:
    CurveSpeedFiguresTest() : options(L"ГН-515") {}

    // The fixture trip with the a-priori speed zones, its measured curvature and elevation those
    // of the fixture curve.
    // With falling, the same trip ridden against the kilometres.
    void OpenWithZones(const std::vector<VSyntheticSpeedZone>& zones, bool falling = false)
    {
        VSyntheticTripSpec spec = falling ? MakeFallingCurveTripSpec() : MakeCurveTripSpec();
        spec.speedZones = zones;
        OpenTrip(spec);
        // An ASSERT that fails inside OpenTrip leaves only that function, so this check is what
        // stops the code below from using a trip that did not open.
        ASSERT_FALSE(HasFatalFailure());
        const VCurve model = FixtureCurve(100, true, falling);
        const auto& coordinates = dataSet->GetAbsCoord();
        // Curvature and elevation come from the same model, frame by frame, so a measured curve
        // over this trip should reproduce the figures calculated by hand from the model.
        Enter(MID_CURV_FROM_KURS, [&](std::size_t f) { return model.GetModelCurvatureAt(f, coordinates); });
        Enter(MID_LEVEL, [&](std::size_t f) { return model.GetModelLevelAt(f, coordinates); });
    }

    // As a member it exists from before SetUp until after TearDown, so the norm lookups of a test
    // body run while it is alive.
    VNormOptions options;
};

} // namespace

TEST_F(CurveSpeedFiguresTest, SpeedsAtPlusAndMinus03)
{
    OpenTrip(MakeCurveTripSpec());
    // The speed solves V²/7800 - 0.0061 · level = ∓0.3, rounded to the nearest whole number: 68.7
    // gives 69 and 84.2 gives 84. When the root would be of a negative number, as for minus at 40
    // mm, the answer is -1.
    const struct
    {
        double level;
        std::int32_t minus;
        std::int32_t plus;
    } cases[] = {
        {50, 6, 69},   // x = 13 · 600 · (0.305 - 0.3) = 39, √39 = 6.24; √(7800 · 0.605) = √4719 = 68.7
        {40, -1, 65},  // 0.244 - 0.3 < 0; √(7800 · 0.544) = 65.1
        {100, 49, 84}, // √(7800 · 0.31) = 49.2; √(7800 · 0.91) = 84.2
    };
    for (const auto& c : cases)
    {
        const VCurve curve = FixtureCurve(c.level, true);
        EXPECT_EQ(curve.GetVMinus03(*dataSet, 0), c.minus) << c.level;
        EXPECT_EQ(curve.GetVPlus03(*dataSet, 0), c.plus) << c.level;
        // A curve of one circular part answers the same for the whole curve.
        EXPECT_EQ(curve.GetVMinus03(*dataSet, WHOLE_CURVE), c.minus) << c.level;
        EXPECT_EQ(curve.GetVPlus03(*dataSet, WHOLE_CURVE), c.plus) << c.level;
    }
}

TEST_F(CurveSpeedFiguresTest, MaxSpeedListTakesTheZonesOwnBounds)
{
    // Passenger 120 to 1400 m, then 100; the high-speed kinds 200 in the second zone.
    OpenWithZones({{1000, 1400, 120, 80, 0}, {1400, 1800, 100, 80, 200}});
    VCurve curve = FixtureCurve(100, false);
    const auto list = curve.GetMaxSpeedList(*dataSet, 0);
    const std::uint64_t first = curve.GetCache().frameRange.at(0);
    // The first zone starts 10 m before the marks, where the cache range starts: the segment
    // starts there and not at the range's first mark.
    ASSERT_LT(Coord(first), Coord(ENTRY_START));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (VCurveSpeedSegment{120, Coord(first), 1400}));
    // The segment takes the highest speed of its zone, whatever the category: 200 here beats the
    // passenger 100.
    EXPECT_EQ(list[1].speed, 200);
    EXPECT_EQ(list[1].start, 1400);
    EXPECT_GT(list[1].end, Coord(EXIT_END));
    EXPECT_EQ(curve.GetMaxSpeedList(*dataSet, WHOLE_CURVE), list);

    // The fastest passenger-like category: the lowest of the high-speed kinds at 200 km/h.
    EXPECT_EQ(curve.GetFastestPassengerCategory(*dataSet), SPEED_TARVEL);
    // Over the whole curve passenger reaches 120 in the first zone and freight 80 in both, so
    // passenger wins even though its speed drops to 100 later.
    EXPECT_EQ(curve.GetFastestCategory(*dataSet, {SPEED_PASSENGER, SPEED_FREIGHT}), SPEED_PASSENGER);
    EXPECT_EQ(curve.GetFastestCategory(*dataSet, {SPEED_FREIGHT, SPEED_FREIGHT_120}), SPEED_FREIGHT);
    // No category of the set with a speed: 0.
    EXPECT_EQ(curve.GetFastestCategory(*dataSet, {SPEED_EMPTY_FREIGHT}), 0);
}

TEST_F(CurveSpeedFiguresTest, FastestCategoryKeepsTheEarlierOnATie)
{
    // Passenger and freight both get 120, so only the tie rule decides between them.
    OpenWithZones({{1000, 1800, 120, 120, 0}});
    const VCurve curve = FixtureCurve(100, false);
    EXPECT_EQ(curve.GetFastestCategory(*dataSet, {SPEED_PASSENGER, SPEED_FREIGHT}), SPEED_PASSENGER);
    EXPECT_EQ(curve.GetFastestCategory(*dataSet, {SPEED_FREIGHT, SPEED_AVERAGE_FREIGHT}), SPEED_FREIGHT);
    EXPECT_EQ(curve.GetFastestPassengerCategory(*dataSet), SPEED_PASSENGER);
}

TEST_F(CurveSpeedFiguresTest, InitSpeedsByTheOption)
{
    // Over the circular part (1260-1460 m): passenger 120 and 100, freight 80 and 70.
    OpenWithZones({{1000, 1350, 120, 80, 0}, {1350, 1800, 100, 70, 0}});
    // The zone border at 1350 m lies inside the circular part, so both zones count: the minimum
    // option picks 100 and 70, the maximum option 120 and 80.
    const struct
    {
        const wchar_t* option;
        std::int32_t passenger;
        std::int32_t freight;
        std::int32_t average;
    } cases[] = {
        {L"минимальная на кривой", 100, 70, 55},  // 70 · 0.75 = 52.5 -> 55
        {L"максимальная на кривой", 120, 80, 60}, // 80 · 0.75 = 60
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop so that each pass calls InitSpeeds under its own option value.
        const VScopedCalcOption option(L"INITIAL_SPEEDS", c.option);
        VCurve curve = FixtureCurve(100, false);
        // Given a speed beforehand, so that its absence afterwards shows that InitSpeeds removed
        // it.
        curve.speeds.SetSpeed(SPEED_TALGO, 160);
        curve.InitSpeeds(*dataSet);
        EXPECT_EQ(curve.speeds.GetSpeed(SPEED_PASSENGER), c.passenger);
        EXPECT_EQ(curve.speeds.GetSpeed(SPEED_FREIGHT), c.freight);
        EXPECT_EQ(curve.speeds.GetSpeed(SPEED_AVERAGE_FREIGHT), c.average);
        // A category without an a-priori speed is removed.
        EXPECT_FALSE(curve.speeds.HasSpeed(SPEED_TALGO));
        EXPECT_FALSE(curve.speeds.HasSpeed(SPEED_EMPTY_FREIGHT));
    }
}

TEST_F(CurveSpeedFiguresTest, InitSpeedsNeedsTheCalculationOptions)
{
    OpenWithZones({{1000, 1800, 120, 80, 0}});
    // The loaded flag is shared by whatever uses the calculation options, so it is remembered and
    // put back. The check in between is an EXPECT and not an ASSERT, which would return early and
    // leave the flag off for later tests.
    const bool loaded = VNormOptions::Calc().IsLoaded();
    VNormOptions::Calc().SetLoaded(false);
    VCurve curve = FixtureCurve(100, false);
    EXPECT_ANY_THROW(curve.InitSpeeds(*dataSet));
    VNormOptions::Calc().SetLoaded(loaded);
    EXPECT_EQ(curve.speeds, VSpeeds(120, 80));
}

TEST_F(CurveSpeedFiguresTest, OneFpoAreaWithinOneKilometreAndOneZone)
{
    OpenWithZones({{1000, 1800, 120, 80, 0}});
    const VCurve curve = FixtureCurve(100, false);
    // The capture has to exist before GetFPOAreas runs, as the line looked for at the end is
    // written during that call.
    const VDebugLogCapture log;
    const auto areas = curve.GetFPOAreas(*dataSet);
    ASSERT_EQ(areas.size(), 1u);
    const FPOArea& area = areas[0];
    const auto list = curve.GetMaxSpeedList(*dataSet, WHOLE_CURVE);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(area.start, list[0].start);
    EXPECT_EQ(area.end, list[0].end);
    EXPECT_EQ(area.startWay.km, 2);
    EXPECT_EQ(area.endWay.km, 2);
    EXPECT_EQ(area.startWay, dataSet->GetAprinfo().GetRealCoord(area.start));
    EXPECT_EQ(area.startFrame, dataSet->GetAbsCoord().FindIndex(area.start, true));
    EXPECT_EQ(area.endFrame, dataSet->GetAbsCoord().FindIndex(area.end, true));
    EXPECT_EQ(area.category, SPEED_PASSENGER);
    EXPECT_EQ(area.Vprk, 120);
    // The averaged circular part permits 100 km/h, the ramp of 1.67 mm/m 95, psi 115.
    EXPECT_EQ(area.Vkr, 100);
    EXPECT_EQ(area.Vpr, 95);
    EXPECT_EQ(area.Viz, 115);
    EXPECT_EQ(area.maxAvgAnp, curve.GetAvgAnp(*dataSet, SPEED_PASSENGER, 0));
    // 120²/7800 is 1.846, less 0.61 gives 1.236. The line above compares with the curve's own
    // mean, this one with a value worked out independently.
    EXPECT_NEAR(area.maxAvgAnp, 120.0 * 120 / 7800 - 0.61, 0.01);
    // 100 mm over 60 m is 1.67 mm/m. The magnitude is compared because entry and exit ramps have
    // opposite signs.
    EXPECT_NEAR(std::fabs(area.maxRamp), 100.0 / 60, 0.01);
    EXPECT_GE(area.maxRampCoord, Coord(ENTRY_START));
    EXPECT_LE(area.maxRampCoord, Coord(EXIT_END));
    EXPECT_EQ(area.maxRampWay, dataSet->GetAprinfo().GetRealCoord(area.maxRampCoord));
    EXPECT_NEAR(area.maxAnp, 120.0 * 120 / 7800 - 0.61, 0.01);
    EXPECT_GE(area.maxAnpCoord, Coord(ARC_START));
    EXPECT_LE(area.maxAnpCoord, Coord(ARC_END));
    // The 1.236 builds up over 60 m, at 120 / 3.6 = 33.3 m/s: 1.236 / 60 · 33.3 = 0.69.
    EXPECT_NEAR(area.maxPsi, (120.0 * 120 / 7800 - 0.61) / 60 * 120 / 3.6, 0.01);
    EXPECT_GT(area.maxPsiCoord, Coord(ENTRY_START));
    EXPECT_EQ(area.avgAnpNorm, GetAnpAverageNorm(SPEED_PASSENGER, 600));
    EXPECT_EQ(area.anpNorm, curve.GetAnpNorm(SPEED_PASSENGER, WHOLE_CURVE));
    EXPECT_EQ(area.psiNorm, GetPsiNorm(SPEED_PASSENGER));

    // The bounds are formatted from the area itself with two decimals, while the speeds are
    // spelled out, so the line also pins 120, 100, 95 and 115.
    const std::wstring line = (boost::wformat(L"FPOArea %.2f-%.2f: пасс/Vprk120/Vkr100/Vpr95/Viz115") % area.start %
                               area.end)
                                  .str();
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(CurveSpeedFiguresTest, FpoAreasSplitAtKilometreStartsInTheWaysDirection)
{
    OpenWithZones({{1000, 1800, 120, 80, 0}});
    const VCurve curve = FixtureCurve(100, false);
    const auto list = curve.GetMaxSpeedList(*dataSet, WHOLE_CURVE);
    ASSERT_EQ(list.size(), 1u);

    // Km 2 ends at 1300 m, within the curve.
    dataSet->GetAprinfo().SetKmList({VAprinfoKmRecord(2, 0, 1300), VAprinfoKmRecord(3, 1300, 2300)});
    auto areas = curve.GetFPOAreas(*dataSet);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].start, list[0].start);
    EXPECT_EQ(areas[0].end, 1300);
    EXPECT_EQ(areas[1].start, 1300);
    EXPECT_EQ(areas[1].end, list[0].end);
    EXPECT_EQ(areas[0].startWay.km, 2);
    // The shared border belongs to the kilometre that starts there: 1300 m reads as km 3, metre 0,
    // and not as the end of km 2.
    EXPECT_EQ(areas[1].startWay, VWayCoord(3, 0));
    EXPECT_EQ(areas[1].endWay.km, 3);
    EXPECT_EQ(areas[1].startFrame, dataSet->GetAbsCoord().FindIndex(1300, true));
    // The entry transition lies in the first area only: the ramp and psi of the second are the
    // exit's, the permitted speeds the same.
    EXPECT_EQ(areas[0].Vpr, 95);
    EXPECT_EQ(areas[1].Vpr, 95);
    EXPECT_LT(areas[0].maxRampCoord, 1300);
    EXPECT_GT(areas[1].maxRampCoord, 1300);

    // A way whose kilometre numbers fall along the coordinate gives the same two areas.
    VAprinfoKmRecord km3(3, 0, 1300);
    km3.len = -1300;
    VAprinfoKmRecord km2(2, 1300, 2300);
    km2.len = -1000;
    dataSet->GetAprinfo().SetKmList({km3, km2});
    // Without a falling direction the rest would only repeat the case above, so the test stops
    // here if the list is not taken that way.
    ASSERT_EQ(dataSet->GetAprinfo().GetKmDirection(), -1);
    areas = curve.GetFPOAreas(*dataSet);
    ASSERT_EQ(areas.size(), 2u);
    // The areas still come in order of rising coordinate, so the first one now lies in km 3 and
    // the last one ends in km 2.
    EXPECT_EQ(areas[0].start, list[0].start);
    EXPECT_EQ(areas[0].end, 1300);
    EXPECT_EQ(areas[0].startWay.km, 3);
    EXPECT_EQ(areas[1].start, 1300);
    EXPECT_EQ(areas[1].end, list[0].end);
    EXPECT_EQ(areas[1].endWay.km, 2);
}

TEST_F(CurveSpeedFiguresTest, FpoAreasOfARideAgainstTheKilometresAreThoseOfTheRisingRide)
{
    OpenWithZones({{1000, 1800, 120, 80, 0}});
    // Kept by value, because the trip it was calculated from is closed before the second one
    // opens.
    const std::vector<FPOArea> rising = FixtureCurve(100, false).GetFPOAreas(*dataSet);
    ASSERT_EQ(rising.size(), 1u);

    dataSet.reset();
    OpenWithZones({{1000, 1800, 120, 80, 0}}, true);
    const VCurve curve = FixtureCurve(100, false, true);
    const auto areas = curve.GetFPOAreas(*dataSet);
    ASSERT_EQ(areas.size(), 1u);
    const FPOArea& area = areas[0];
    // Along the coordinate, 10 m beyond the curve's marks at 1200 m and 1520 m; the zone's end,
    // exclusive, is the frame after the range in the order of travel, so that the two rides
    // agree within a frame.
    constexpr double FRAME = syntheticFrameStep;
    EXPECT_NEAR(area.start, 1190, FRAME);
    EXPECT_NEAR(area.end, 1530, FRAME);
    EXPECT_NEAR(area.start, rising[0].start, FRAME);
    EXPECT_NEAR(area.end, rising[0].end, FRAME);
    // Start and end follow the coordinate and not the travel, so in this ride startFrame is the
    // later frame. Mirrored turns a frame of the rising ride into its counterpart here, and one
    // frame of difference is allowed.
    EXPECT_NEAR(double(area.startFrame), double(Mirrored(rising[0].startFrame)), 1);
    EXPECT_NEAR(double(area.endFrame), double(Mirrored(rising[0].endFrame)), 1);
    EXPECT_EQ(area.startWay.km, 2);
    EXPECT_EQ(area.Vprk, 120);
    EXPECT_EQ(area.Vkr, 100);
    EXPECT_EQ(area.Vpr, 95);
    EXPECT_EQ(area.Viz, 115);
    EXPECT_NEAR(area.maxAvgAnp, 120.0 * 120 / 7800 - 0.61, 0.01);
    EXPECT_NEAR(area.maxAnp, 120.0 * 120 / 7800 - 0.61, 0.01);
    EXPECT_NEAR(std::fabs(area.maxRamp), 100.0 / 60, 0.01);
    EXPECT_NEAR(area.maxPsi, (120.0 * 120 / 7800 - 0.61) / 60 * 120 / 3.6, 0.01);
    EXPECT_NEAR(area.maxPsi, rising[0].maxPsi, 0.01);
    EXPECT_NEAR(area.maxAvgAnp, rising[0].maxAvgAnp, 1e-9);
}

TEST_F(CurveSpeedFiguresTest, FpoAreaWithoutAnpSpeedAtItsFirstFrame)
{
    OpenWithZones({{1000, 1800, 120, 80, 0}});
    const VCurve curve = FixtureCurve(100, false);
    VCurveCache& cache = curve.GetCache();
    // The speeds must be calculated first, so that there is an array to alter. GetFPOAreas then
    // works with the altered array in the curve's cache.
    cache.CalcAnpSpeeds(*dataSet, false);
    cache.anpSpeeds.at(SPEED_PASSENGER).at(0) = NoSpeed;
    const auto areas = curve.GetFPOAreas(*dataSet);
    ASSERT_EQ(areas.size(), 1u);
    // One frame without a speed, the first of the area, leaves the whole area without Vkr; Vpr
    // comes from the ramp and stays at 95.
    EXPECT_EQ(areas[0].Vkr, NoSpeed);
    EXPECT_EQ(areas[0].Vpr, 95);
}

TEST_F(CurveSpeedFiguresTest, SpeedsAdmissibleForTheSideWear)
{
    // Under "ГН-617" a side wear of 18 mm restricts to 80 km/h, one above 20 mm to 40.
    const VNormOptions gn617(L"ГН-617");
    // The test way from 100 m on (120/80 km/h), a frame every 0.25 m; a curve of 1000 m, its
    // marks at 110, 150, 250 and 300 m.
    OpenTripOnTestWay(300);
    ASSERT_FALSE(HasFatalFailure());
    // Four frames a metre from 100 m on: the mark at 110 m is frame 40, the one at 300 m frame
    // 800.
    const auto frameAt = [](double x) { return static_cast<std::uint64_t>((x - 100) * 4); };
    VCurve curve;
    const double marks[] = {110, 150, 250, 300};
    // The same numbers serve both mark lists: as curvature 50 is 50000 / 1000 m, as level it is 50
    // mm.
    const double values[] = {0, 50, 50, 0};
    for (std::size_t i = 0; i < 4; ++i)
    {
        curve.AddPlanMark(frameAt(marks[i]), values[i]);
        curve.AddLevelMark(frameAt(marks[i]), values[i]);
    }
    const VCurve calm = curve;
    // Two wear runs, the second one deeper.
    Enter(UNI_WEAR_UNLOADED, [](std::size_t) { return 0.0; });
    Enter(UNI_WEAR, [](std::size_t) { return 0.0; });
    // Asked while the wear is still zero. The last expectation questions calm again after the wear
    // has been entered and still counts on no restriction, so this call must stay ahead of the
    // next Enter.
    const auto calmVizn = calm.GetVizn(*dataSet, SPEED_PASSENGER, WHOLE_CURVE);
    // Frames 240 to 268 get 18 mm and frames 400 to 428 get 25 mm, which lead to the limits of 80
    // and 40 km/h.
    Enter(UNI_WEAR, [](std::size_t f) {
        const double x = 100 + 0.25 * static_cast<double>(f);
        return x >= 160 && x <= 167 ? 18.0 : x >= 200 && x <= 207 ? 25.0 : 0.0;
    });
    const auto oversteps = curve.GetWearOversteps(*dataSet);
    std::vector<std::int32_t> restrictions;
    for (const auto& overstep : oversteps)
        if (overstep->HasRestriction())
            restrictions.push_back(overstep->GetRestriction().GetMaxSpeed());
    // Both wear runs must have given a restriction; this also keeps min_element and max_element
    // below from being dereferenced on an empty list.
    ASSERT_GE(restrictions.size(), 2u);
    const std::int32_t lowest = *std::min_element(restrictions.begin(), restrictions.end());
    ASSERT_EQ(lowest, 40);
    ASSERT_EQ(*std::max_element(restrictions.begin(), restrictions.end()), 80);

    const auto vpz = curve.GetVpz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE);
    ASSERT_EQ(vpz.size(), 1u);
    ASSERT_EQ(vpz[0].speed, 120);
    // The lowest restriction applies to the segment from end to end, not just where the wear is:
    // 40 replaces 120 while the bounds stay those of GetVpz.
    EXPECT_EQ(curve.GetVizn(*dataSet, SPEED_PASSENGER, WHOLE_CURVE),
              (std::vector<VCurveSpeedSegment>{{lowest, vpz[0].start, vpz[0].end}}));
    const auto maxList = curve.GetMaxSpeedList(*dataSet, WHOLE_CURVE);
    ASSERT_EQ(maxList.size(), 1u);
    EXPECT_EQ(curve.GetMaxVizn(*dataSet, WHOLE_CURVE),
              (std::vector<VCurveSpeedSegment>{{lowest, maxList[0].start, maxList[0].end}}));
    // Without restricting oversteps the set speeds stay.
    EXPECT_EQ(calmVizn, calm.GetVpz(*dataSet, SPEED_PASSENGER, WHOLE_CURVE));
    EXPECT_EQ(calm.GetMaxVizn(*dataSet, WHOLE_CURVE), calm.GetMaxSpeedList(*dataSet, WHOLE_CURVE));
}
