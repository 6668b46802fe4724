#include "calclib/curves/curve.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr double RADIUS = 600;
constexpr double CURVATURE = 50000 / RADIUS;
constexpr std::int32_t PASSENGER = 120;
constexpr std::int32_t FREIGHT = 80;
constexpr std::int32_t RAIL_TYPE = 3;

// The curve trip with set speeds 120/80 and one rail type over the whole trip, wear, the other
// rail's wear and the active gauge entered by hand.
class CurveWearSpansTest : public VProcessingTest
{
protected:
    CurveWearSpansTest() : options(L"УТН-436/р") {}

    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.speedZones = {VSyntheticSpeedZone{1000, 1800, PASSENGER, FREIGHT, 0}};
        spec.railTypes = {VSyntheticAprinfoRecord{1000, 1800, RAIL_TYPE, L"Р65"}};
        return spec;
    }

    void SetUp() override { Open(Spec()); }

    void Open(const VSyntheticTripSpec& spec)
    {
        dataSet.reset();
        OpenTrip(spec);
        EnterMeasurements();
    }

    void EnterMeasurements()
    {
        Enter(UNI_WEAR, [](std::size_t) { return 4.0; });
        Enter(UNI_WEAR_UNLOADED, [](std::size_t) { return 2.0; });
        Enter(dataSet->GetWidthSourceCode(), [](std::size_t) { return 1524.0; });
    }

    std::size_t Frame(double x) const { return trip.FrameAt(x); }

    // A curve of one circular part of the fixture radius from the coordinate a to b (20 % of the
    // length each transition), on the side of the sign; its wear range is 10 m wider each way.
    VCurve MakeCurve(double a, double b, double sign = 1) const
    {
        const double transition = (b - a) / 5;
        std::vector<std::size_t> frames = {Frame(a), Frame(a + transition), Frame(b - transition), Frame(b)};
        // A ride against the kilometres meets them in the reverse order.
        std::sort(frames.begin(), frames.end());
        VCurve curve;
        const double values[] = {0, sign * CURVATURE, sign * CURVATURE, 0};
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            curve.AddPlanMark(frames[i], values[i]);
            curve.AddLevelMark(frames[i], 0);
        }
        return curve;
    }

    // The joints of one rail by the data set's joint source (side -1 left, +1 right).
    void SetJoints(int side, const std::vector<double>& coordinates)
    {
        std::vector<VZazor> joints;
        for (const double x : coordinates)
            joints.emplace_back(Frame(x), 5.0f, false);
        const std::int32_t code = dataSet->GetZazorSourceCode(side);
        dataSet->GetZazorList(code).Assign(joints, trip.frameCount);
        dataSet->SetLoaded(code);
    }

    // The spans as (start, end) pairs.
    std::vector<std::pair<double, double>> Bounds(const VCurve& curve)
    {
        std::vector<std::pair<double, double>> bounds;
        for (const VCurveWearSpan& span : curve.GetWearSpans(*dataSet))
            bounds.emplace_back(span.start, span.end);
        return bounds;
    }

    VNormOptions options;
};

using VBounds = std::vector<std::pair<double, double>>;

} // namespace

TEST(CurveWearSpan, NewSpanHasTheHighestSpeeds)
{
    const VCurveWearSpan span;
    EXPECT_EQ(span.setSpeeds, VSpeeds(350, 350));
    EXPECT_EQ(span.wearSpeeds, VSpeeds(350, 350));
    EXPECT_EQ(span.radius, 0);
    EXPECT_EQ(span.railType, 2);
    EXPECT_EQ(span.wearMax, 0);
}

TEST_F(CurveWearSpansTest, RangeWithoutJointsIsCutInto25MetrePiecesFromItsStart)
{
    const struct
    {
        double first;
        double last;
        VBounds bounds;
    } cases[] = {
        // 120 m: 25, 25, 25 and 45 m.
        {1300, 1400, {{1290, 1315}, {1315, 1340}, {1340, 1365}, {1365, 1410}}},
        // 50 m: one span.
        {1310, 1340, {{1300, 1350}}},
        // 51 m: 25 and 26 m.
        {1310, 1341, {{1300, 1325}, {1325, 1351}}},
        // 75 m: 25 and 50 m.
        {1310, 1365, {{1300, 1325}, {1325, 1375}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bounds(MakeCurve(c.first, c.last)), c.bounds) << c.first << " - " << c.last;
}

TEST_F(CurveWearSpansTest, ARideAgainstTheKilometresCutsTheSameSpans)
{
    VSyntheticTripSpec spec = Spec();
    spec.descending = true;
    spec.startCoordinate = 1799.75;
    spec.curves.clear();
    spec.curveMarkBlocks.clear();
    Open(spec);
    // 120 m: 25, 25, 25 and 45 m along the coordinate, as on the rising ride.
    EXPECT_EQ(Bounds(MakeCurve(1300, 1400)), (VBounds{{1290, 1315}, {1315, 1340}, {1340, 1365}, {1365, 1410}}));
    EXPECT_EQ(Bounds(MakeCurve(1310, 1341)), (VBounds{{1300, 1325}, {1325, 1351}}));
    // Of two joints 3 m apart the lower one cuts, as the rising ride meets it first.
    SetJoints(1, {1320, 1323});
    EXPECT_EQ(Bounds(MakeCurve(1300, 1400)), (VBounds{{1290, 1320}, {1320, 1345}, {1345, 1370}, {1370, 1410}}));
    const auto spans = MakeCurve(1300, 1400).GetWearSpans(*dataSet);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].wearMax, 4);
    EXPECT_EQ(spans[0].wearUnloadedAvg, 2);
    EXPECT_EQ(spans[0].setSpeeds.GetSpeed(SPEED_PASSENGER), PASSENGER);
    EXPECT_EQ(spans[0].setSpeeds.GetSpeed(SPEED_FREIGHT), FREIGHT);
    EXPECT_EQ(spans[0].railType, RAIL_TYPE);
    // The lengths of wear above a value run along the track: 401 frames of 4 mm (above 3) from
    // 1300 m to 1400 m, and the 399 steps between the marks' frames of the other rail's 2 mm.
    const VCurve curve = MakeCurve(1300, 1400);
    EXPECT_DOUBLE_EQ(curve.GetWearLenOver(*dataSet, 3, WHOLE_CURVE), 401 * 0.25);
    EXPECT_DOUBLE_EQ(curve.GetWearUnloadedLenOver(*dataSet, 2, WHOLE_CURVE), 399 * 0.25);
}

TEST_F(CurveWearSpansTest, JointsOfTheTurningSideCutTheRange)
{
    // Of two joints 3 m apart only the first cuts; the 90 m after it is cut from its start.
    SetJoints(1, {1320, 1323});
    EXPECT_EQ(Bounds(MakeCurve(1300, 1400)), (VBounds{{1290, 1320}, {1320, 1345}, {1345, 1370}, {1370, 1410}}));
    // A joint within 5 m of the range start cuts nothing; one 5 m after it does.
    SetJoints(1, {1294, 1330});
    EXPECT_EQ(Bounds(MakeCurve(1310, 1340)), (VBounds{{1300, 1330}, {1330, 1350}}));
    SetJoints(1, {1305});
    EXPECT_EQ(Bounds(MakeCurve(1310, 1340)), (VBounds{{1300, 1305}, {1305, 1350}}));
    // Joints on the range's ends or outside it cut nothing.
    SetJoints(1, {1280, 1300, 1350, 1360});
    EXPECT_EQ(Bounds(MakeCurve(1310, 1340)), (VBounds{{1300, 1350}}));
}

TEST_F(CurveWearSpansTest, JointShortlyBeforeTheEndDropsTheLastSpan)
{
    SetJoints(1, {1348});
    EXPECT_EQ(Bounds(MakeCurve(1310, 1340)), (VBounds{{1300, 1348}}));
}

TEST_F(CurveWearSpansTest, CurveOfNegativeOrientationTakesTheLeftJoints)
{
    SetJoints(-1, {1320});
    SetJoints(1, {1330});
    EXPECT_EQ(Bounds(MakeCurve(1310, 1340, -1)), (VBounds{{1300, 1320}, {1320, 1350}}));
    EXPECT_EQ(Bounds(MakeCurve(1310, 1340, 1)), (VBounds{{1300, 1330}, {1330, 1350}}));
}

TEST_F(CurveWearSpansTest, MissingMeasurementGivesNoSpans)
{
    ASSERT_EQ(MakeCurve(1310, 1340).GetWearSpans(*dataSet).size(), 1u);
    // The active gauge is not on the trip.
    const std::int32_t width = dataSet->GetWidthSourceCode();
    dataSet->Unload(width);
    ASSERT_FALSE(dataSet->Load(width));
    EXPECT_TRUE(MakeCurve(1310, 1340).GetWearSpans(*dataSet).empty());

    // A trip without the corrupt flags, the wear and the gauge entered by hand; the wear of
    // either rail is computed whenever the flags load, and fails without them.
    VSyntheticTripSpec spec = Spec();
    spec.codes.erase(std::remove(spec.codes.begin(), spec.codes.end(), CORRUPT_BLOCK), spec.codes.end());
    Open(spec);
    ASSERT_FALSE(dataSet->Load(CORRUPT));
    EXPECT_TRUE(MakeCurve(1310, 1340).GetWearSpans(*dataSet).empty());
    for (const std::int32_t code : {UNI_WEAR, UNI_WEAR_UNLOADED})
    {
        dataSet->Unload(code);
        EXPECT_FALSE(dataSet->Load(code)) << code;
    }
    EXPECT_TRUE(MakeCurve(1310, 1340).GetWearSpans(*dataSet).empty());

    // A curve without marks has no range.
    Open(Spec());
    EXPECT_TRUE(VCurve().GetWearSpans(*dataSet).empty());
}

TEST_F(CurveWearSpansTest, SpansComputeTheCurveSpeedsFirst)
{
    // The speeds of the cache are computed with the range, even when no span can be built: the
    // a-priori speeds of the trip also set the ramp base of a measured curve.
    const VCurve curve = MakeCurve(1310, 1340);
    ASSERT_FALSE(curve.GetWearSpans(*dataSet).empty());
    EXPECT_EQ(curve.GetCache().speedsByCategory.at(SPEED_PASSENGER).front(), PASSENGER);
    EXPECT_EQ(curve.GetCache().rampBase, 30);

    const std::int32_t width = dataSet->GetWidthSourceCode();
    dataSet->Unload(width);
    ASSERT_FALSE(dataSet->Load(width));
    const VCurve unmeasured = MakeCurve(1310, 1340);
    EXPECT_TRUE(unmeasured.GetWearSpans(*dataSet).empty());
    EXPECT_EQ(unmeasured.GetCache().speedsByCategory.at(SPEED_FREIGHT).front(), FREIGHT);
    EXPECT_EQ(unmeasured.GetCache().rampBase, 30);
}

TEST_F(CurveWearSpansTest, WearAndGaugeOfEachSpan)
{
    // The range 1300 - 1350 m, one span of 201 frames. Wear 6 and 7 mm alternately (mean 6.5,
    // rounded 7) with 7.6 mm at one frame (rounded 8); five corrupt frames of 30 mm. The other
    // rail 2.4 mm; the gauge 1524.3 mm and 1526.7 mm at one frame, not rounded.
    const std::size_t first = Frame(1300);
    const std::size_t last = Frame(1350);
    VParameter& wear = Enter(UNI_WEAR, [&](std::size_t k) {
        if (k == first + 50)
            return 7.6;
        return k % 2 == 0 ? 6.0 : 7.0;
    });
    for (std::size_t k = first + 100; k < first + 105; ++k)
    {
        wear.GetItem(k) = 30;
        wear.GetCorrupt()->Set(k, true);
    }
    Enter(UNI_WEAR_UNLOADED, [](std::size_t) { return 2.4; });
    VParameter& width =
        Enter(dataSet->GetWidthSourceCode(), [&](std::size_t k) { return k == last ? 1526.7 : 1524.3; });
    width.GetCorrupt()->Set(first, true);

    const std::vector<VCurveWearSpan> spans = MakeCurve(1310, 1340).GetWearSpans(*dataSet);
    ASSERT_EQ(spans.size(), 1u);
    const VCurveWearSpan& span = spans.front();
    EXPECT_EQ(span.start, 1300);
    EXPECT_EQ(span.end, 1350);
    EXPECT_EQ(span.startWay, dataSet->GetAprinfo().GetRealCoord(1300));
    EXPECT_EQ(span.endWay, dataSet->GetAprinfo().GetRealCoord(1350));
    EXPECT_EQ(span.wearMax, 8);
    EXPECT_EQ(span.wearAvg, 7);
    // 5 of 201 frames, in single precision.
    EXPECT_EQ(span.wearCorruptPercent, static_cast<double>(5 * 100.0f / 201.0f));
    EXPECT_NE(span.wearCorruptPercent, 5 * 100.0 / 201.0);
    EXPECT_EQ(span.wearUnloadedMax, 2);
    EXPECT_EQ(span.wearUnloadedAvg, 2);
    EXPECT_EQ(span.wearUnloadedCorruptPercent, 0);
    EXPECT_EQ(span.widthMax, 1526.7f);
    EXPECT_NEAR(span.widthAvg, (1524.3f * 199 + 1526.7f) / 200, 1e-3);
    EXPECT_EQ(span.widthCorruptPercent, static_cast<double>(100.0f / 201.0f));
    EXPECT_EQ(span.setSpeeds.GetSpeed(SPEED_PASSENGER), PASSENGER);
    EXPECT_EQ(span.setSpeeds.GetSpeed(SPEED_FREIGHT), FREIGHT);
    EXPECT_EQ(span.setSpeeds, dataSet->GetAprinfo().GetMaxSpeeds(1300, 1350));
    EXPECT_EQ(span.railType, RAIL_TYPE);
}

TEST_F(CurveWearSpansTest, RadiusOfTheCircularPartHoldingTheLargestWear)
{
    // The curve's element range is 1310 - 1340 m, its range 1300 - 1350 m.
    const VCurve curve = MakeCurve(1310, 1340);
    const struct
    {
        double at;
        double radius;
    } cases[] = {
        {1325, RADIUS},
        {1310, RADIUS}, // the range is closed
        {1340, RADIUS},
        {1305, 50000},  // before the entry transition
        {1345, 50000},
    };
    for (const auto& c : cases)
    {
        const std::size_t peak = Frame(c.at);
        Enter(UNI_WEAR, [&](std::size_t k) { return k == peak ? 9.0 : 4.0; });
        const std::vector<VCurveWearSpan> spans = curve.GetWearSpans(*dataSet);
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_DOUBLE_EQ(spans.front().radius, c.radius) << c.at;
    }
}

TEST_F(CurveWearSpansTest, AllCorruptSpanHasNoRadiusEvenAtTheTripStart)
{
    // A curve from the trip's first frame: a span without a valid wear frame has no frame of its
    // largest wear, so it is not put on the first circular part.
    const VCurve curve = MakeCurve(trip.CoordinateOf(0), 1100);
    VParameter& wear = Enter(UNI_WEAR, [](std::size_t) { return 9.0; });
    for (std::size_t k = 0; k < trip.frameCount; ++k)
        wear.GetCorrupt()->Set(k, true);
    const std::vector<VCurveWearSpan> spans = curve.GetWearSpans(*dataSet);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().start, trip.CoordinateOf(0));
    for (const VCurveWearSpan& span : spans)
    {
        EXPECT_EQ(span.wearMax, 0) << span.start;
        EXPECT_EQ(span.wearAvg, 0) << span.start;
        EXPECT_EQ(span.wearCorruptPercent, 100) << span.start;
        EXPECT_EQ(span.radius, 50000) << span.start;
    }
}

TEST_F(CurveWearSpansTest, WearLowersTheSpeedsUntilItIsAdmissible)
{
    // 16 mm on 600 m: the norm is 15 mm from 101 to 140 km/h and 18 mm from 81 to 100 km/h.
    Enter(UNI_WEAR, [](std::size_t) { return 16.0; });
    const std::vector<VCurveWearSpan> spans = MakeCurve(1310, 1340).GetWearSpans(*dataSet);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans.front().setSpeeds, VSpeeds(PASSENGER, FREIGHT));
    EXPECT_EQ(spans.front().wearSpeeds, VSpeeds(100, FREIGHT));
}

TEST_F(CurveWearSpansTest, WearSpeedsEqualTheSetSpeedsWithoutAWearRule)
{
    const VNormOptions otherDocument(L"ГН-515");
    Enter(UNI_WEAR, [](std::size_t) { return 40.0; });
    const std::vector<VCurveWearSpan> spans = MakeCurve(1310, 1340).GetWearSpans(*dataSet);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans.front().wearSpeeds, spans.front().setSpeeds);
    EXPECT_EQ(spans.front().wearSpeeds, VSpeeds(PASSENGER, FREIGHT));
}

TEST_F(CurveWearSpansTest, WearNoSpeedAdmitsEndsAtZero)
{
    // No norm admits an unbounded wear, not even the one up to 50 km/h.
    Enter(UNI_WEAR, [](std::size_t) { return std::numeric_limits<double>::infinity(); });
    const std::vector<VCurveWearSpan> spans = MakeCurve(1310, 1340).GetWearSpans(*dataSet);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans.front().wearSpeeds, VSpeeds(0, 0));
}
