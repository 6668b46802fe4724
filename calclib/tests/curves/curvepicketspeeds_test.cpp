#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curve.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using namespace curvetrip;

using VPair = std::pair<std::int32_t, std::int32_t>;
using VPairs = VPicketSpeedRecord::VSpeedPairs;

// The trip starts at 1000 m, 4 frames a metre; the curve's marks lie at 1200, 1260, 1460 and
// 1520 m.
std::uint64_t FrameAt(double x)
{
    return static_cast<std::uint64_t>((x - 1000) * 4);
}

class CurvePicketSpeedsTest : public VProcessingTest
{
protected:
    CurvePicketSpeedsTest() : options(L"ГН-515") {}

    // The fixture trip whose km 2 (1000-2000 m) has the default pickets: 1000-1100 m (number 1),
    // 1100-1200 m and so on.
    void OpenWithPickets(const std::vector<VSyntheticSpeedZone>& zones)
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.speedZones = zones;
        OpenTrip(spec);
        ASSERT_FALSE(HasFatalFailure());
        VAprinfoKmRecord km(2, 1000, 2000);
        km.FillPk();
        dataSet->GetAprinfo().SetKmList({km});
    }

    // A cache made by hand over the curve's frame range: the zones and, per category, every
    // permitted speed `permitted` except the given frames, so that nothing is computed.
    void SetCache(const VCurve& curve, const std::vector<VCurveSpeedZone>& zones, const VSpeedCategorySet& categories,
                  std::int32_t permitted)
    {
        VCurveCache& cache = curve.GetCache();
        cache.CalcFrameRange(*dataSet);
        const std::size_t count = cache.GetFrameCount();
        cache.speedZones = zones;
        cache.categories = categories;
        for (VSpeedCategory category : categories)
        {
            cache.anpSpeeds[category].assign(count, permitted);
            cache.rampSpeeds[category].assign(count, permitted);
            cache.psiSpeeds[category].assign(count, permitted);
            cache.modelPsi[category].assign(count, 0);
        }
    }

    std::size_t Offset(const VCurve& curve, double x) const
    {
        return static_cast<std::size_t>(FrameAt(x) - curve.GetCache().frameRange.at(0));
    }

    VNormOptions options;
};

} // namespace

TEST(PicketSpeedRecord, AnUnknownPermittedSpeedLimitsNothing)
{
    VPicketSpeedRecord record;
    record.vkr[SPEED_PASSENGER] = {120, NoSpeed};
    record.vpr[SPEED_PASSENGER] = {120, 100};
    record.viz[SPEED_FREIGHT] = {80, NoSpeed};
    EXPECT_FALSE(record.IsVkrLimited(SPEED_PASSENGER));
    EXPECT_TRUE(record.IsVprLimited(SPEED_PASSENGER));
    EXPECT_FALSE(record.IsVizLimited(SPEED_FREIGHT));
    EXPECT_FALSE(record.IsLimited(SPEED_FREIGHT));
}

TEST_F(CurvePicketSpeedsTest, PairsPerPicketAndZone)
{
    OpenWithPickets({});
    const VCurve curve = FixtureCurve(ELEVATION, true);
    curve.GetCache().CalcFrameRange(*dataSet);
    const std::size_t count = curve.GetCache().GetFrameCount();
    // Zones change at 1250 m (inside picket 1200-1300) and at 1350 m (inside 1300-1400).
    VSpeeds third(120, 80);
    third.SetSpeed(SPEED_TALGO, 200);
    const std::size_t z1 = Offset(curve, 1250);
    const std::size_t z2 = Offset(curve, 1350);
    SetCache(curve, {{0, z1, VSpeeds(120, 80)}, {z1, z2, VSpeeds(100, NoSpeed)}, {z2, count, third}},
             {SPEED_PASSENGER, SPEED_FREIGHT, SPEED_TALGO}, 110);
    VCurveCache& cache = curve.GetCache();
    // Vkr: 90 over 1230-1240 m (first zone), 95 over 1260-1270 m (second zone), 50 past the
    // last mark (1522-1525 m).
    auto& vkr = cache.anpSpeeds.at(SPEED_PASSENGER);
    std::fill(vkr.begin() + Offset(curve, 1230), vkr.begin() + Offset(curve, 1240), 90);
    std::fill(vkr.begin() + Offset(curve, 1260), vkr.begin() + Offset(curve, 1270), 95);
    std::fill(vkr.begin() + Offset(curve, 1522), vkr.begin() + Offset(curve, 1525), 50);
    // Vpr: 100 over 1230-1240 m and 80 over 1260-1270 m: margins 20 and 20.
    auto& vpr = cache.rampSpeeds.at(SPEED_PASSENGER);
    std::fill(vpr.begin() + Offset(curve, 1230), vpr.begin() + Offset(curve, 1240), 100);
    std::fill(vpr.begin() + Offset(curve, 1260), vpr.begin() + Offset(curve, 1270), 80);
    // Viz of the freight trains: negative values count as unknown.
    auto& viz = cache.psiSpeeds.at(SPEED_FREIGHT);
    std::fill(viz.begin() + Offset(curve, 1420), viz.begin() + Offset(curve, 1430), -5);

    const auto records = curve.GetPicketSpeedRecords(*dataSet);
    // The pickets over the marks 1200-1520 m in list order, the last one clipped.
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].picket.km, 2) << i;
        EXPECT_EQ(records[i].picket.pk, static_cast<std::int32_t>(i) + 3) << i;
        EXPECT_EQ(records[i].picket.base, 1200 + 100.0 * static_cast<double>(i)) << i;
    }
    EXPECT_EQ(records[3].picket.end, 1520);

    // 1200-1300 m: the passenger pair of the larger margin (120 over 90), the ramp pairs of equal
    // margins the first zone's; freight only from the first zone (none set in the second).
    EXPECT_EQ(records[0].vkr, (VPairs{{SPEED_PASSENGER, {120, 90}}, {SPEED_FREIGHT, {80, 110}}}));
    EXPECT_EQ(records[0].vpr, (VPairs{{SPEED_PASSENGER, {120, 100}}, {SPEED_FREIGHT, {80, 110}}}));
    EXPECT_TRUE(records[0].IsVkrLimited(SPEED_PASSENGER));
    EXPECT_FALSE(records[0].IsLimited(SPEED_FREIGHT));
    // 1300-1400 m: the second zone has no freight speed, the third adds Talgo; its passenger pair
    // (120 over 110) has the larger margin than the second zone's (100 under 110).
    EXPECT_EQ(records[1].vkr, (VPairs{{SPEED_PASSENGER, {120, 110}},
                                       {SPEED_FREIGHT, {80, 110}},
                                       {SPEED_TALGO, {200, 110}}}));
    EXPECT_TRUE(records[1].IsLimited(SPEED_TALGO));
    // 1400-1500 m: the freight Viz is unknown.
    EXPECT_EQ(records[2].viz.at(SPEED_FREIGHT), (VPair{80, NoSpeed}));
    EXPECT_FALSE(records[2].IsVizLimited(SPEED_FREIGHT));
    // 1500-1520 m: the frames past the last mark are not the picket's.
    EXPECT_EQ(records[3].vkr.at(SPEED_PASSENGER), (VPair{120, 110}));
}

TEST_F(CurvePicketSpeedsTest, ArraysNotReachingAPicketGiveNoLimit)
{
    OpenWithPickets({});
    const VCurve curve = FixtureCurve(ELEVATION, true);
    curve.GetCache().CalcFrameRange(*dataSet);
    const std::size_t count = curve.GetCache().GetFrameCount();
    const std::size_t z1 = Offset(curve, 1350);
    SetCache(curve, {{0, z1, VSpeeds(120, 80)}, {z1, count, VSpeeds(100, 80)}}, {SPEED_PASSENGER, SPEED_FREIGHT}, 90);
    // The arrays end at 1380 m: from the picket 1300-1400 on nothing is known past 1350 m.
    for (auto* map : {&curve.GetCache().anpSpeeds, &curve.GetCache().rampSpeeds, &curve.GetCache().psiSpeeds})
        for (auto& [category, speeds] : *map)
            speeds.resize(Offset(curve, 1380));
    const auto records = curve.GetPicketSpeedRecords(*dataSet);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[0].IsVkrLimited(SPEED_PASSENGER));
    EXPECT_TRUE(records[0].IsLimited(SPEED_PASSENGER));
    // 1300-1400 m: the first zone's part (to 1350 m) is known and limited; the second zone's
    // unknown pair does not hide it.
    EXPECT_EQ(records[1].vkr.at(SPEED_PASSENGER), (VPair{120, 90}));
    EXPECT_TRUE(records[1].IsVkrLimited(SPEED_PASSENGER));
    // Beyond the arrays: unknown, which limits nothing.
    for (std::size_t i = 2; i < records.size(); ++i)
    {
        EXPECT_EQ(records[i].vkr.at(SPEED_PASSENGER), (VPair{100, NoSpeed})) << i;
        EXPECT_FALSE(records[i].IsLimited(SPEED_PASSENGER)) << i;
        EXPECT_FALSE(records[i].IsLimited(SPEED_FREIGHT)) << i;
    }
}

TEST_F(CurvePicketSpeedsTest, MeasuredCurveOverTheAprioriPickets)
{
    OpenWithPickets({{1000, 1350, 120, 80, 0}, {1350, 1800, 100, 80, 0}});
    const VCurve model = FixtureCurve(ELEVATION, true);
    const auto& coordinates = dataSet->GetAbsCoord();
    Enter(MID_CURV_FROM_KURS, [&](std::size_t f) { return model.GetModelCurvatureAt(f, coordinates); });
    Enter(MID_LEVEL, [&](std::size_t f) { return model.GetModelLevelAt(f, coordinates); });
    const VCurve curve = FixtureCurve(ELEVATION, false);
    const auto records = curve.GetPicketSpeedRecords(*dataSet);
    ASSERT_EQ(records.size(), 4u);
    const VCurveCache& cache = curve.GetCache();
    // Each pair is the zone speed and the lowest permitted speed over the picket's frames.
    const auto lowest = [&](const std::vector<std::int32_t>& speeds, double a, double b) {
        return *std::min_element(speeds.begin() + Offset(curve, a), speeds.begin() + Offset(curve, b));
    };
    // 1200-1300 m: one zone; 120 km/h over the entry and the averaged circular part (100).
    EXPECT_EQ(records[0].vkr.at(SPEED_PASSENGER),
              (VPair{120, lowest(cache.anpSpeeds.at(SPEED_PASSENGER), 1200, 1300)}));
    EXPECT_EQ(records[0].vkr.at(SPEED_PASSENGER), (VPair{120, 100}));
    EXPECT_EQ(records[0].vpr.at(SPEED_PASSENGER), (VPair{120, 95}));
    EXPECT_EQ(records[0].vpr.at(SPEED_FREIGHT), (VPair{80, 90}));
    EXPECT_TRUE(records[0].IsLimited(SPEED_PASSENGER));
    EXPECT_FALSE(records[0].IsLimited(SPEED_FREIGHT));
    // 1300-1400 m: split at 1350 m; the 120 km/h zone keeps the larger margin over 100.
    EXPECT_EQ(records[1].vkr.at(SPEED_PASSENGER), (VPair{120, 100}));
    // 1400-1500 m: only the 100 km/h zone, which the circular part permits.
    EXPECT_EQ(records[2].vkr.at(SPEED_PASSENGER), (VPair{100, 100}));
    EXPECT_FALSE(records[2].IsVkrLimited(SPEED_PASSENGER));
    // The high-speed kinds have no set speed: no pair.
    EXPECT_EQ(records[2].vkr.count(SPEED_TALGO), 0u);
}

TEST_F(CurvePicketSpeedsTest, NoPicketsNoRecords)
{
    OpenWithPickets({{1000, 1800, 120, 80, 0}});
    dataSet->GetAprinfo().SetKmList({VAprinfoKmRecord(2, 1000, 2000)});
    EXPECT_TRUE(FixtureCurve(ELEVATION, true).GetPicketSpeedRecords(*dataSet).empty());
}
