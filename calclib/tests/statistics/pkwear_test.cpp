#include "calclib/statistics/pkwear.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/dataset/trackchannelsfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 300 m trip of the processing tests from 1050 m (frames 0 to 1199) on the kms of the
// hand-made way: pickets [1000, 1100) to [1300, 1400), the first and last cut to the trip.
class PicketWearTest : public VTrackChannelsTest
{
protected:
    static constexpr double Start = 1050;

    void SetUp() override
    {
        VTrackChannelsTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = Start;
        OpenTrip(spec);
        dataSet->GetAprinfo() = VSituationTestWay::MakeKms();
    }

    std::vector<VPicketWear> Table()
    {
        std::vector<VPicketWear> table;
        EXPECT_EQ(GetPicketWearTable(dataSet, table), L"");
        return table;
    }

    // Plan elements of the kinds over [start, end] of coordinates, in order.
    void PlanElements(const std::vector<std::tuple<std::int32_t, double, double>>& elements)
    {
        std::vector<VPlanElement> list;
        for (const auto& [kind, start, end] : elements)
        {
            VPlanElement element;
            element.kind = kind;
            element.startCoord = start;
            element.endCoord = end;
            list.push_back(element);
        }
        dataSet->GetPlanElemList(PLAN_ELEM_LIST).Assign(list, trip.frameCount);
        dataSet->SetLoaded(PLAN_ELEM_LIST);
    }

    const VNormOptions options{L"УТН-436/р"};
};

TEST_F(PicketWearTest, WithoutRailProfileDataItsFieldsStayZero)
{
    const VDebugLogCapture log;
    const std::vector<VPicketWear> table = Table();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_DOUBLE_EQ(table.front().picket.base, Start);
    EXPECT_DOUBLE_EQ(table.front().picket.end, 1100);
    EXPECT_DOUBLE_EQ(table.back().picket.base, 1300);
    EXPECT_DOUBLE_EQ(table.back().picket.end, trip.CoordinateOf(trip.frameCount - 1));
    const std::int32_t missing[] = {PPR_WIDTH, PPR_IZN_LEFT, PPR_IZN_RIGHT, PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT,
                                    PPR_IZN_INT_LEFT, PPR_IZN_INT_RIGHT, PPR_IZN_VERT_LEFT, PPR_IZN_VERT_RIGHT,
                                    REDUCED_WEAR_LEFT, REDUCED_WEAR_RIGHT};
    for (std::int32_t code : missing)
    {
        EXPECT_FALSE(table.front().HasCode(code)) << code;
        EXPECT_TRUE(log.Contains(NotLoadedMessage(code))) << code;
    }
    for (const VPicketWear& record : table)
    {
        EXPECT_EQ(record.totalLeft.max, 0.0f);
        EXPECT_EQ(record.railProfileGauge.mean, 0.0f);
        EXPECT_TRUE(record.verticalHistogramLeft.empty());
        EXPECT_EQ(record.hasCurve, 0);
    }
}

// 2.4 mm everywhere but 3.7 mm at one frame of the picket [1100, 1200) and a corrupt frame.
TEST_F(PicketWearTest, WholeMeansFractionalMaximaAndTheVerticalWearHistogram)
{
    const std::size_t peak = trip.FrameAt(1150);
    VParameter& vertical = Channel(PPR_IZN_VERT_LEFT, 2.4f, {peak + 1});
    vertical.GetItem(peak) = 3.7f;
    vertical.ResetCaches();
    const std::vector<VPicketWear> table = Table();
    ASSERT_EQ(table.size(), 4u);
    const VPicketWear& record = table[1];
    EXPECT_TRUE(record.HasCode(PPR_IZN_VERT_LEFT));
    EXPECT_EQ(record.verticalLeft.mean, 2.0f);
    EXPECT_FLOAT_EQ(record.verticalLeft.max, 3.7f);
    EXPECT_FLOAT_EQ(table[2].verticalLeft.max, 2.4f);
    const VHistogramBins& bins = record.verticalHistogramLeft;
    ASSERT_EQ(bins.size(), 2u);
    // The frames of [1100, 1200] but the peak and the corrupt one, 0.25 m each.
    EXPECT_EQ(bins.begin()->first, VInterval(1, 2, false, true));
    EXPECT_NEAR(bins.begin()->second, 0.25 * (401 - 2), 1e-9);
    EXPECT_EQ(bins.rbegin()->first, VInterval(3, 4, false, true));
    EXPECT_DOUBLE_EQ(bins.rbegin()->second, 0.25);
}

// Reduced wear 6.4 mm on the left rail, flagged at one curved frame; half-curve sections and
// curves count as curved track, crossovers, straights and places without an element as straight.
TEST_F(PicketWearTest, ReducedWearSplitsByThePlanElementKind)
{
    Channel(REDUCED_WEAR_LEFT, 6.4f, {trip.FrameAt(1120)});
    PlanElements({{VPlanElement::HALF_CURVE, 1100, 1150},
                  {VPlanElement::SIDEWAY, 1150, 1200},
                  {VPlanElement::CURVE, 1200, 1250},
                  {VPlanElement::STRAIGHT, 1250, 1300},
                  {VPlanElement::COMPLEX_STRAIGHT, 1300, 1320}});
    struct Expected
    {
        std::uint64_t curve, straight;
        std::int32_t hasCurve;
    };
    // Frames [i0, i1) of each picket; an element boundary frame belongs to the element before.
    const Expected expected[] = {{0, 200, 0}, {200, 199, 1}, {200, 200, 1}, {0, 199, 0}};
    const std::vector<VPicketWear> table = Table();
    ASSERT_EQ(table.size(), 4u);
    for (std::size_t k = 0; k < table.size(); ++k)
    {
        SCOPED_TRACE(k);
        const VPicketWear& record = table[k];
        EXPECT_EQ(record.curveCountLeft, expected[k].curve);
        EXPECT_EQ(record.straightCountLeft, expected[k].straight);
        EXPECT_EQ(record.hasCurve, expected[k].hasCurve);
        EXPECT_EQ(record.curveCountRight + record.straightCountRight, 0u);
        EXPECT_EQ(record.reducedStraightLeft.mean, 6.0f);
        EXPECT_EQ(record.reducedStraightLeft.max, 6.0f);
        EXPECT_EQ(record.reducedCurveLeft.mean, expected[k].curve != 0 ? 6.0f : 0.0f);
    }
}

TEST_F(PicketWearTest, WithoutTheAprioriInformationOrCoordinateNothingIsListed)
{
    std::vector<VPicketWear> table;
    dataSet->Unload(APRINFO);
    EXPECT_EQ(GetPicketWearTable(dataSet, table), NotLoadedMessage(APRINFO));
    EXPECT_TRUE(table.empty());
}

} // namespace
