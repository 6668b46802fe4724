#include "calclib/curves/curve.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Marks as {frame, value}.
using VMarks = std::vector<std::pair<std::uint64_t, double>>;

VCurve MakeCurve(const VMarks& plan, const VMarks& level, bool model)
{
    VCurve curve;
    for (const auto& [frame, value] : plan)
        curve.AddPlanMark(frame, value);
    for (const auto& [frame, value] : level)
        curve.AddLevelMark(frame, value);
    curve.isModel = model;
    return curve;
}

constexpr double K600 = 50000.0 / 600;

// The simple curve: 60 m transitions, 200 m of radius 600 m with 100 mm elevation. Frames are
// 0.25 m apart from 1000 m on, so the marks lie at 1100, 1160, 1360 and 1420 m.
const VMarks SIMPLE_PLAN{{400, 0}, {640, K600}, {1440, K600}, {1680, 0}};
const VMarks SIMPLE_LEVEL{{400, 0}, {640, 100}, {1440, 100}, {1680, 0}};
// Circular range [640, 1440), element range [400, 1680).
constexpr std::size_t ARC_FROM = 640;
constexpr std::size_t ARC_TO = 1440;
constexpr std::size_t ELEMENT_FROM = 400;
constexpr std::size_t ELEMENT_TO = 1680;

VMarks Mirrored(const VMarks& marks)
{
    VMarks mirrored = marks;
    for (auto& mark : mirrored)
        mark.second = -mark.second;
    return mirrored;
}

// The compound curve: circular parts of 500 m and 1000 m, 100 m each, joined by a 40 m
// transition, with 60 m end transitions.
const VMarks COMPOUND_PLAN{{400, 0}, {640, 100}, {1040, 100}, {1200, 50}, {1600, 50}, {1840, 0}};
const VMarks COMPOUND_LEVEL{{400, 0}, {640, 100}, {1040, 100}, {1200, 50}, {1600, 50}, {1840, 0}};

bool InArc(std::size_t f)
{
    return f >= ARC_FROM && f <= ARC_TO;
}

bool InElement(std::size_t f)
{
    return f >= ELEMENT_FROM && f < ELEMENT_TO;
}

// Wear of known statistics: 6 and 8 alternating over the closed circular range, 3 over the rest
// of the element range with 9.6 at frame 1500; frames 700..709 and 1440 hold 30 and are corrupt.
double Wear(std::size_t f)
{
    if ((f >= 700 && f <= 709) || f == ARC_TO)
        return 30;
    if (InArc(f))
        return f % 2 == 0 ? 6 : 8;
    if (f == 1500)
        return 9.6;
    return InElement(f) ? 3 : 0;
}

// The active gauge: 1524 and 1526 alternating over the circular range, 1520 elsewhere; frames
// 700..709 hold 1600.4 and are corrupt.
double Gauge(std::size_t f)
{
    if (f >= 700 && f <= 709)
        return 1600.4;
    if (f >= ARC_FROM && f < ARC_TO)
        return f % 2 == 0 ? 1524 : 1526;
    return 1520;
}

void Flag(VParameter& parameter, std::size_t from, std::size_t to)
{
    for (std::size_t f = from; f <= to; ++f)
        parameter.GetCorrupt()->Set(f, true);
}

class CurveStatisticsTest : public VProcessingTest
{
protected:
    // 600 m from 1000 m on, without noise: coordinates and speed only; the channels the
    // statistics read are entered by the tests.
    static VSyntheticTripSpec Spec()
    {
        VSyntheticTripSpec spec;
        spec.startCoordinate = 1000;
        spec.length = 600;
        spec.noiseScale = 0;
        spec.codes = {ABS_COORD, SPEED, CORRUPT_BLOCK};
        spec.aprinfoBlocks = {10};
        return spec;
    }

    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTrip(Spec());
    }

    // Wear, gauge and gauge differences of known values; with flags, the trip's corrupt flags
    // are loaded first.
    void EnterChannels(bool withCorruptFlags)
    {
        if (withCorruptFlags)
        {
            ASSERT_TRUE(dataSet->Load(CORRUPT));
        }
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
        ASSERT_EQ(dataSet->GetWidthSourceCode(), WIDTH);
        for (std::int32_t code : {UNI_WEAR, UNI_WEAR_UNLOADED, WIDTH_CORRECTION_WEAR})
        {
            VParameter& wear = Enter(code, Wear);
            Flag(wear, 700, 709);
            Flag(wear, ARC_TO, ARC_TO);
        }
        Flag(Enter(WIDTH, Gauge), 700, 709);
        // The front gauge is 2 mm wider, with a spike where the active gauge is corrupt; the
        // back gauge 3 mm narrower, corrupt at 900..904.
        Enter(WIDTH_FRONT, [](std::size_t f) { return Gauge(f) + (f == 705 ? 50 : 2); });
        Flag(Enter(WIDTH_BACK, [](std::size_t f) { return Gauge(f) - 3; }), 900, 904);
        Flag(Enter(DIFF_WIDTH, [](std::size_t f) { return f >= 1100 && f <= 1104 ? 20 : f == 1000 ? 2.6 : 2.4; }), 1100,
             1104);
        Flag(Enter(PPR_IZN_EXT_LEFT, [](std::size_t f) { return f == 1200 ? 40 : 2.6; }), 1200, 1200);
        Enter(PPR_IZN_EXT_RIGHT, [](std::size_t) { return 4.4; });
        Enter(PLAN_OFFSET, [](std::size_t f) { return f == 1000 ? 3 : f == 1001 ? 1 : -2; });
        Enter(MODEL_PLAN_OFFSET, [](std::size_t) { return 7; });
        Enter(LEVEL, [](std::size_t f) { return InArc(f) ? 100 : 0; });
    }

    // Curvature and elevation entered as measured for marked curves: every source of the cache.
    void EnterCurvature(const std::function<double(std::size_t)>& value)
    {
        for (std::int32_t code : {CURV, AWMA_CURV, AWMA_CURV_LOW, MID_CURV_FROM_KURS})
            Enter(code, value);
    }
    void EnterLevel(const std::function<double(std::size_t)>& value)
    {
        for (std::int32_t code : {LEVEL, AWMA_LEVEL, AWMA_LEVEL_LOW, MID_LEVEL})
            Enter(code, value);
    }

    // The side-wear oversteps behind the largest wear read the detection options.
    const VNormOptions options{L"ГН-617"};
};

using VRadiusQuery = std::function<double(const VCurve&, VDataSet&, int)>;

// Every statistic by radius number, by name.
std::vector<std::pair<std::string, VRadiusQuery>> RadiusQueries()
{
    return {
        {"GetAvgWear", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgWear(d, r); }},
        {"GetMinWear", [](const VCurve& c, VDataSet& d, int r) { return c.GetMinWear(d, r); }},
        {"GetMaxWear", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxWear(d, r); }},
        {"GetSKOWear", [](const VCurve& c, VDataSet& d, int r) { return c.GetSKOWear(d, r); }},
        {"GetAvgWearUnloaded", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgWearUnloaded(d, r); }},
        {"GetMinWearUnloaded", [](const VCurve& c, VDataSet& d, int r) { return c.GetMinWearUnloaded(d, r); }},
        {"GetMaxWearUnloaded", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxWearUnloaded(d, r); }},
        {"GetSKOWearUnloaded", [](const VCurve& c, VDataSet& d, int r) { return c.GetSKOWearUnloaded(d, r); }},
        {"GetCorrWear", [](const VCurve& c, VDataSet& d, int r) { return c.GetCorrWear(d, r); }},
        {"GetCorrWearCorruptPercent",
         [](const VCurve& c, VDataSet& d, int r) { return c.GetCorrWearCorruptPercent(d, r); }},
        {"GetWearCorruptPercent", [](const VCurve& c, VDataSet& d, int r) { return c.GetWearCorruptPercent(d, r); }},
        {"GetWearUnloadedCorruptPercent",
         [](const VCurve& c, VDataSet& d, int r) { return c.GetWearUnloadedCorruptPercent(d, r); }},
        {"GetMaxExtWear", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxExtWear(d, r); }},
        {"GetMaxWearFrame",
         [](const VCurve& c, VDataSet& d, int r) { return static_cast<double>(c.GetMaxWearFrame(d, r)); }},
        {"GetAvgWidth", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgWidth(d, r); }},
        {"GetMinWidth", [](const VCurve& c, VDataSet& d, int r) { return c.GetMinWidth(d, r); }},
        {"GetMaxWidth", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxWidth(d, r); }},
        {"GetWidthSKO", [](const VCurve& c, VDataSet& d, int r) { return c.GetWidthSKO(d, r); }},
        {"GetWidthCorruptPercent", [](const VCurve& c, VDataSet& d, int r) { return c.GetWidthCorruptPercent(d, r); }},
        {"GetAvgWidthIncrease", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgWidthIncrease(d, r); }},
        {"GetMaxWidthIncrease", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxWidthIncrease(d, r); }},
        {"GetAvgWidthDecrease", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgWidthDecrease(d, r); }},
        {"GetMaxWidthDecrease", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxWidthDecrease(d, r); }},
        {"GetWidthFrontCorruptPercent",
         [](const VCurve& c, VDataSet& d, int r) { return c.GetWidthFrontCorruptPercent(d, r); }},
        {"GetWidthBackCorruptPercent",
         [](const VCurve& c, VDataSet& d, int r) { return c.GetWidthBackCorruptPercent(d, r); }},
        {"GetAvgDiffWidth", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgDiffWidth(d, r); }},
        {"GetMaxDiffWidth", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxDiffWidth(d, r); }},
        {"GetAvgPlanOffset", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgPlanOffset(d, r); }},
        {"GetMaxPlanOffset", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxPlanOffset(d, r); }},
        {"GetAvgMeasuredLevel", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgMeasuredLevel(d, r); }},
        {"GetAvgRadius", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgRadius(d, r); }},
        {"GetMaxRadius", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxRadius(d, r); }},
        {"GetMinRadius", [](const VCurve& c, VDataSet& d, int r) { return c.GetMinRadius(d, r); }},
        {"GetRadiusSKO", [](const VCurve& c, VDataSet& d, int r) { return c.GetRadiusSKO(d, r); }},
        {"GetAvgLevel", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgLevel(d, r); }},
        {"GetMaxLevel", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxLevel(d, r); }},
        {"GetMinLevel", [](const VCurve& c, VDataSet& d, int r) { return c.GetMinLevel(d, r); }},
        {"GetLevelSKO", [](const VCurve& c, VDataSet& d, int r) { return c.GetLevelSKO(d, r); }},
        {"GetAvgLevelOffset", [](const VCurve& c, VDataSet& d, int r) { return c.GetAvgLevelOffset(d, r); }},
        {"GetMaxLevelOffset", [](const VCurve& c, VDataSet& d, int r) { return c.GetMaxLevelOffset(d, r); }},
    };
}

} // namespace

TEST_F(CurveStatisticsTest, FourMarksAnswerTheSameForEveryRadiusNumber)
{
    EnterChannels(true);
    for (bool model : {false, true})
    {
        const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, model);
        for (const auto& [name, query] : RadiusQueries())
        {
            const double whole = query(curve, *dataSet, WHOLE_CURVE);
            EXPECT_FALSE(std::isnan(whole)) << name;
            EXPECT_EQ(query(curve, *dataSet, 0), whole) << name << (model ? " model" : " marked");
            EXPECT_EQ(query(curve, *dataSet, 1), whole) << name << (model ? " model" : " marked");
        }
    }
}

TEST_F(CurveStatisticsTest, WearOfTheThrustAndTheInnerRail)
{
    EnterChannels(true);
    const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, false);
    VDataSet& data = *dataSet;
    // Valid circular frames alternate 6 and 8; the corrupt 30 mm take no part.
    EXPECT_EQ(curve.GetAvgWear(data, WHOLE_CURVE), 7);
    EXPECT_EQ(curve.GetMinWear(data, WHOLE_CURVE), 6);
    // Population deviation over the closed circular range, whose last frame is corrupt.
    EXPECT_NEAR(curve.GetSKOWear(data, WHOLE_CURVE), 1, 1e-12);
    EXPECT_EQ(curve.GetAvgWearUnloaded(data, WHOLE_CURVE), 7);
    EXPECT_EQ(curve.GetMinWearUnloaded(data, WHOLE_CURVE), 6);
    // The element range's 9.6 rounds to 10 before the comparison.
    EXPECT_EQ(curve.GetMaxWearUnloaded(data, WHOLE_CURVE), 10);
    EXPECT_EQ(curve.GetMaxWear(data, WHOLE_CURVE), 10);
    // The sample deviation of 790 valid values about 7 rounds to 1.
    EXPECT_EQ(curve.GetSKOWearUnloaded(data, WHOLE_CURVE), 1);
    EXPECT_DOUBLE_EQ(curve.GetCorrWear(data, WHOLE_CURVE), 7 + 1.5 * 1);
    EXPECT_DOUBLE_EQ(curve.GetCorrWearCorruptPercent(data, WHOLE_CURVE), 100.0 * 10 / 800);
    EXPECT_DOUBLE_EQ(curve.GetWearCorruptPercent(data, WHOLE_CURVE), 100.0 * 11 / 1280);
    EXPECT_DOUBLE_EQ(curve.GetWearUnloadedCorruptPercent(data, WHOLE_CURVE), 100.0 * 11 / 1280);
    // The largest |wear| of the element range counts corrupt frames: the first 30 mm.
    EXPECT_EQ(curve.GetMaxWearFrame(data, WHOLE_CURVE), 700);
}

TEST_F(CurveStatisticsTest, NonWorkingFaceWearOfTheOuterRail)
{
    EnterChannels(true);
    // The corrupt 40 mm of the left rail stay out; a curve to the other side reads the right rail.
    EXPECT_EQ(MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, false).GetMaxExtWear(*dataSet, WHOLE_CURVE), 3);
    EXPECT_EQ(MakeCurve(Mirrored(SIMPLE_PLAN), Mirrored(SIMPLE_LEVEL), false).GetMaxExtWear(*dataSet, WHOLE_CURVE), 4);
}

TEST_F(CurveStatisticsTest, GaugeAndGaugeDifferences)
{
    EnterChannels(true);
    const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, false);
    VDataSet& data = *dataSet;
    EXPECT_DOUBLE_EQ(curve.GetAvgWidth(data, WHOLE_CURVE), 1525);
    EXPECT_EQ(curve.GetMinWidth(data, WHOLE_CURVE), 1524);
    // The largest gauge is read from every frame, corrupt ones too, and rounded.
    EXPECT_EQ(curve.GetMaxWidth(data, WHOLE_CURVE), 1600);
    EXPECT_NEAR(curve.GetWidthSKO(data, WHOLE_CURVE), std::sqrt(790.0 / 789), 1e-9);
    EXPECT_DOUBLE_EQ(curve.GetWidthCorruptPercent(data, WHOLE_CURVE), 100.0 * 10 / 800);
    // The front spike lies where the active gauge is corrupt: it does not count.
    EXPECT_DOUBLE_EQ(curve.GetAvgWidthIncrease(data, WHOLE_CURVE), 2);
    EXPECT_EQ(curve.GetMaxWidthIncrease(data, WHOLE_CURVE), 2);
    EXPECT_DOUBLE_EQ(curve.GetAvgWidthDecrease(data, WHOLE_CURVE), 3);
    EXPECT_EQ(curve.GetMaxWidthDecrease(data, WHOLE_CURVE), 3);
    EXPECT_DOUBLE_EQ(curve.GetWidthFrontCorruptPercent(data, WHOLE_CURVE), 100.0 * 10 / 1280);
    EXPECT_DOUBLE_EQ(curve.GetWidthBackCorruptPercent(data, WHOLE_CURVE), 100.0 * 15 / 1280);
    EXPECT_EQ(curve.GetAvgDiffWidth(data, WHOLE_CURVE), 2);
    EXPECT_EQ(curve.GetMaxDiffWidth(data, WHOLE_CURVE), 3);
}

TEST_F(CurveStatisticsTest, GaugeDifferenceSharesWithoutTheTripsCorruptFlagsAreAllCorrupt)
{
    EnterChannels(false);
    ASSERT_FALSE(dataSet->IsLoaded(CORRUPT));
    const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, false);
    // Flags never checked are no evidence of sound data: both shares are 100 %.
    EXPECT_EQ(curve.GetWidthFrontCorruptPercent(*dataSet, WHOLE_CURVE), 100);
    EXPECT_EQ(curve.GetWidthBackCorruptPercent(*dataSet, WHOLE_CURVE), 100);
    EXPECT_FALSE(dataSet->IsLoaded(CORRUPT));
}

TEST_F(CurveStatisticsTest, PlanOffsetAndMeasuredLevel)
{
    EnterChannels(true);
    const VCurve marked = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, false);
    const VCurve model = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    VDataSet& data = *dataSet;
    // |-2| everywhere but 3 and 1 on two frames: mean 2 over the closed range, largest 3.
    EXPECT_DOUBLE_EQ(marked.GetAvgPlanOffset(data, WHOLE_CURVE), 2);
    EXPECT_EQ(marked.GetMaxPlanOffset(data, WHOLE_CURVE), 3);
    EXPECT_DOUBLE_EQ(model.GetAvgPlanOffset(data, WHOLE_CURVE), 7);
    EXPECT_EQ(model.GetMaxPlanOffset(data, WHOLE_CURVE), 7);
    // The measured level times the orientation; a curve whose plan values sum to 0 gives 0.
    EXPECT_DOUBLE_EQ(marked.GetAvgMeasuredLevel(data, WHOLE_CURVE), 100);
    const VCurve mirrored = MakeCurve(Mirrored(SIMPLE_PLAN), Mirrored(SIMPLE_LEVEL), false);
    EXPECT_DOUBLE_EQ(mirrored.GetAvgMeasuredLevel(data, 0), -100);
    const VCurve flat = MakeCurve({{400, 0}, {640, 10}, {1440, -10}, {1680, 0}}, SIMPLE_LEVEL, false);
    EXPECT_EQ(flat.GetAvgMeasuredLevel(data, WHOLE_CURVE), 0);
}

TEST_F(CurveStatisticsTest, EmptyAndAllCorruptRanges)
{
    EnterChannels(true);
    VDataSet& data = *dataSet;
    // One plan mark: an empty element range.
    const VCurve single = MakeCurve({{400, 0}}, {{400, 0}}, false);
    EXPECT_EQ(single.GetMaxPlanOffset(data, WHOLE_CURVE), 1.1754943508222875e-38);
    EXPECT_EQ(single.GetMaxWearFrame(data, WHOLE_CURVE), 400);
    EXPECT_EQ(single.GetWearCorruptPercent(data, WHOLE_CURVE), 100);
    EXPECT_EQ(single.GetWidthBackCorruptPercent(data, WHOLE_CURVE), 100);
    EXPECT_EQ(single.GetAvgDiffWidth(data, WHOLE_CURVE), 0);
    EXPECT_EQ(single.GetMaxWearUnloaded(data, WHOLE_CURVE), 0);
    // Two plan marks: the circular range runs backwards, so it is empty.
    const VCurve pair = MakeCurve({{400, 0}, {1680, 0}}, {{400, 0}, {1680, 0}}, false);
    EXPECT_EQ(pair.GetAvgWidth(data, WHOLE_CURVE), 1520);
    EXPECT_EQ(pair.GetMinWidth(data, WHOLE_CURVE), 1520);
    EXPECT_EQ(pair.GetMaxWidth(data, WHOLE_CURVE), 0);
    EXPECT_EQ(pair.GetWidthCorruptPercent(data, WHOLE_CURVE), 100);
    EXPECT_EQ(pair.GetAvgWear(data, WHOLE_CURVE), 0);
    EXPECT_EQ(pair.GetSKOWearUnloaded(data, WHOLE_CURVE), 0);

    // A circular range whose gauge and wear frames are all corrupt.
    Flag(dataSet->GetParameter(WIDTH), 1900, 2200);
    Flag(dataSet->GetParameter(UNI_WEAR), 1900, 2200);
    dataSet->GetParameter(WIDTH).GetItem(2050) = 1530.6f;
    const VCurve corrupt = MakeCurve({{1990, 0}, {2000, K600}, {2100, K600}, {2110, 0}},
                                     {{1990, 0}, {2000, 100}, {2100, 100}, {2110, 0}}, false);
    EXPECT_EQ(corrupt.GetAvgWidth(data, WHOLE_CURVE), 1520);
    EXPECT_EQ(corrupt.GetMinWidth(data, WHOLE_CURVE), 1520);
    EXPECT_EQ(corrupt.GetAvgWear(data, WHOLE_CURVE), 0);
    EXPECT_EQ(corrupt.GetWidthCorruptPercent(data, WHOLE_CURVE), 100);
    // The largest gauge comes from a corrupt frame.
    EXPECT_EQ(corrupt.GetMaxWidth(data, WHOLE_CURVE), 1531);
}

// A trip of coordinates and speed only, without the corrupt flags that the computed wear and gauge
// channels need: nothing the statistics read loads.
class CurveStatisticsBareTripTest : public CurveStatisticsTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = Spec();
        spec.codes = {ABS_COORD, SPEED};
        OpenTrip(spec);
    }
};

TEST_F(CurveStatisticsBareTripTest, MissingParametersGiveTheirFixedValues)
{
    const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, false);
    VDataSet& data = *dataSet;
    const std::vector<std::pair<std::string, double>> missing{
        {"GetAvgWear", 0},           {"GetMinWear", 0},
        {"GetMaxWear", 0},           {"GetSKOWear", 0},
        {"GetAvgWearUnloaded", 0},   {"GetMinWearUnloaded", 0},
        {"GetMaxWearUnloaded", 0},   {"GetSKOWearUnloaded", 0},
        {"GetCorrWear", 0},          {"GetCorrWearCorruptPercent", 100},
        {"GetWearCorruptPercent", 100}, {"GetWearUnloadedCorruptPercent", 100},
        {"GetMaxExtWear", 0},        {"GetMaxWearFrame", -1},
        {"GetAvgWidth", 0},          {"GetMinWidth", 0},
        {"GetMaxWidth", 0},          {"GetWidthSKO", 0},
        {"GetWidthCorruptPercent", 100}, {"GetAvgWidthIncrease", 0},
        {"GetMaxWidthIncrease", 0},  {"GetAvgWidthDecrease", 0},
        {"GetMaxWidthDecrease", 0},  {"GetWidthFrontCorruptPercent", 100},
        {"GetWidthBackCorruptPercent", 100}, {"GetAvgDiffWidth", 0},
        {"GetMaxDiffWidth", 0},      {"GetAvgPlanOffset", 0},
        {"GetMaxPlanOffset", 0},     {"GetAvgMeasuredLevel", 0},
        {"GetAvgLevelOffset", 0},    {"GetMaxLevelOffset", 0},
    };
    const auto queries = RadiusQueries();
    for (const auto& [name, expected] : missing)
    {
        const auto query = std::find_if(queries.begin(), queries.end(), [&](const auto& q) { return q.first == name; });
        ASSERT_NE(query, queries.end()) << name;
        EXPECT_EQ(query->second(curve, data, WHOLE_CURVE), expected) << name;
    }
}

TEST_F(CurveStatisticsTest, MeanRadiusOfSimpleAndCompoundCurves)
{
    const VCurve simple = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    const VCurve flat = MakeCurve({{400, 0}, {640, 0}, {1440, 0}, {1680, 0}}, SIMPLE_LEVEL, true);
    const VCurve compound = MakeCurve(COMPOUND_PLAN, COMPOUND_LEVEL, true);
    VDataSet& data = *dataSet;
    struct Case
    {
        const VCurve& curve;
        int r;
        double radius;
    };
    const Case cases[] = {
        {simple, WHOLE_CURVE, 600},
        {simple, 0, 600},
        {flat, WHOLE_CURVE, 50000},
        // The extent of 240 m over its turn: 100 / 500 + 100 / 1000 + (100 + 50) * 40 / 100000.
        {compound, WHOLE_CURVE, 240 / (100.0 / 500 + 100.0 / 1000 + (100.0 + 50) * 40 / 100000)},
        {compound, 0, 500},
        {compound, 1, 1000},
        // A number that is no circular part answers for the whole curve.
        {compound, 2, 240 / (100.0 / 500 + 100.0 / 1000 + (100.0 + 50) * 40 / 100000)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.GetAvgRadius(data, c.r), c.radius, 1e-9) << c.r;
    EXPECT_NEAR(compound.GetAvgRadius(data, WHOLE_CURVE), 666.67, 0.005);
}

TEST_F(CurveStatisticsTest, PerFrameRadiusOfAModelCurve)
{
    const VCurve simple = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    const VCurve compound = MakeCurve(COMPOUND_PLAN, COMPOUND_LEVEL, true);
    VDataSet& data = *dataSet;
    for (int r : {WHOLE_CURVE, 0})
    {
        EXPECT_NEAR(simple.GetMaxRadius(data, r), 600, 1e-6) << r;
        EXPECT_NEAR(simple.GetMinRadius(data, r), 600, 1e-6) << r;
        EXPECT_NEAR(simple.GetRadiusSKO(data, r), 0, 1e-9) << r;
    }
    EXPECT_NEAR(compound.GetMaxRadius(data, 0), 500, 1e-6);
    EXPECT_NEAR(compound.GetMinRadius(data, 1), 1000, 1e-6);
    // The whole curve's circular range takes in the inner transition.
    EXPECT_GT(compound.GetMaxRadius(data, WHOLE_CURVE), compound.GetMinRadius(data, WHOLE_CURVE));
}

TEST_F(CurveStatisticsTest, RadiusExtremesOutsideTheCacheAreZeroNotNaN)
{
    const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    // A cache whose frames end before the circular range.
    curve.GetCache().frameRange = {ELEMENT_FROM, ELEMENT_FROM + 100};
    EXPECT_EQ(curve.GetMaxRadius(*dataSet, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetMinRadius(*dataSet, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetRadiusSKO(*dataSet, WHOLE_CURVE), 0);
    EXPECT_EQ(curve.GetMaxLevel(*dataSet, WHOLE_CURVE), 0);
    // A data set without a trip has no cache range at all.
    VDataSet empty;
    const VCurve other = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    EXPECT_EQ(other.GetMaxRadius(empty, WHOLE_CURVE), 0);
    EXPECT_EQ(other.GetMinRadius(empty, WHOLE_CURVE), 0);
}

TEST_F(CurveStatisticsTest, SuspectRadiusIsLoggedAndReturned)
{
    // Marked as 50000 m; the measured curvature is that of 50 m but for one straight frame.
    const VCurve curve = MakeCurve({{400, 0}, {640, 1}, {1440, 1}, {1680, 0}}, SIMPLE_LEVEL, false);
    EnterCurvature([](std::size_t f) { return f == 1000 ? 0 : 1000; });
    const VDebugLogCapture log;
    const double largest = curve.GetMaxRadius(*dataSet, WHOLE_CURVE);
    const double mean = (799 * 50.0 + 50000) / 800;
    EXPECT_NEAR(largest, 50000 / mean * 50000, 1e-3);
    std::vector<std::wstring> records;
    for (const std::wstring& line : log.Lines())
        if (line.starts_with(L"AvgR="))
            records.push_back(line);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].starts_with(L"AvgR=50000.00:MaxRC=50000.00:AvgRC112.44:Result=")) << records[0];
    // The smallest radius stays below the limit: no further record.
    EXPECT_LT(curve.GetMinRadius(*dataSet, WHOLE_CURVE), 1000000);
    std::size_t count = 0;
    for (const std::wstring& line : log.Lines())
        count += line.starts_with(L"AvgR=") ? 1 : 0;
    EXPECT_EQ(count, 1u);
}

TEST_F(CurveStatisticsTest, DeviationsDivideByTheNumberOfValues)
{
    // A circular range of two frames with radius 1 m and 3 m and elevation 1 and 3 mm: the
    // population deviation about the mean 2 is 1.
    const VCurve curve = MakeCurve({{600, 0}, {640, 25000}, {642, 25000}, {700, 0}},
                                   {{600, 0}, {640, 2}, {642, 2}, {700, 0}}, false);
    EnterCurvature([](std::size_t f) { return f == 641 ? 50000.0 / 3 : 50000; });
    EnterLevel([](std::size_t f) { return f == 641 ? 3 : 1; });
    EXPECT_NEAR(curve.GetRadiusSKO(*dataSet, WHOLE_CURVE), 1, 1e-5);
    EXPECT_DOUBLE_EQ(curve.GetAvgLevel(*dataSet, WHOLE_CURVE), 2);
    EXPECT_DOUBLE_EQ(curve.GetLevelSKO(*dataSet, WHOLE_CURVE), 1);
    EXPECT_EQ(curve.GetMaxLevel(*dataSet, WHOLE_CURVE), 3);
    EXPECT_EQ(curve.GetMinLevel(*dataSet, WHOLE_CURVE), 1);
}

TEST_F(CurveStatisticsTest, ElevationOfModelCurves)
{
    const VCurve simple = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    VDataSet& data = *dataSet;
    EXPECT_DOUBLE_EQ(simple.GetAvgLevel(data, WHOLE_CURVE), 100);
    EXPECT_DOUBLE_EQ(simple.GetMaxLevel(data, WHOLE_CURVE), 100);
    EXPECT_DOUBLE_EQ(simple.GetMinLevel(data, WHOLE_CURVE), 100);
    EXPECT_NEAR(simple.GetLevelSKO(data, WHOLE_CURVE), 0, 1e-9);
    // A circular part of a compound model curve takes its level marks; the whole curve the
    // cache's mean over all its circular extent.
    const VCurve compound = MakeCurve(COMPOUND_PLAN, COMPOUND_LEVEL, true);
    EXPECT_DOUBLE_EQ(compound.GetAvgLevel(data, 0), 100);
    EXPECT_DOUBLE_EQ(compound.GetAvgLevel(data, 1), 50);
    const double whole = compound.GetAvgLevel(data, WHOLE_CURVE);
    EXPECT_GT(whole, 50);
    EXPECT_LT(whole, 100);
    EXPECT_EQ(compound.GetMaxLevel(data, WHOLE_CURVE), 100);
    EXPECT_EQ(compound.GetMinLevel(data, WHOLE_CURVE), 50);
}

TEST_F(CurveStatisticsTest, DeviationFromTheLevelMarks)
{
    const VCurve curve = MakeCurve(SIMPLE_PLAN, SIMPLE_LEVEL, true);
    const VCoordinateParameter& coordinates = Coordinate();
    // 3 mm above the marks everywhere, and a spike inside the cache's margin before the marks.
    Enter(LEVEL, [&](std::size_t f) { return curve.GetModelLevelAt(f, coordinates) + (f == 390 ? 50 : 3); });
    EXPECT_NEAR(curve.GetAvgLevelOffset(*dataSet, WHOLE_CURVE), 3, 1e-4);
    EXPECT_NEAR(curve.GetMaxLevelOffset(*dataSet, WHOLE_CURVE), 3, 1e-4);
}

TEST_F(CurveStatisticsTest, RampsOfTheTransitions)
{
    VDataSet& data = *dataSet;
    // Entry transitions of 20 m and 40 m from 0 to 100 mm; the ramp base is 35 m.
    struct Case
    {
        std::uint64_t arcStart;
        double maxRamp;
    };
    for (const Case& c : {Case{480, 5}, Case{560, 2.5}})
    {
        const VMarks plan{{400, 0}, {c.arcStart, K600}, {1440, K600}, {1680, 0}};
        const VMarks level{{400, 0}, {c.arcStart, 100}, {1440, 100}, {1680, 0}};
        const VCurve model = MakeCurve(plan, level, true);
        // A transition shorter than the base takes its mean ramp; a longer one only its
        // per-frame ramps.
        EXPECT_EQ(model.GetMaxLevelOtvod(data, 0), c.maxRamp) << c.arcStart;
        EXPECT_GE(model.GetMaxLevelOtvod(data, 0), model.GetAvgLevelOtvod(data, 0)) << c.arcStart;
        EXPECT_EQ(model.GetAvgLevelOtvod(data, 0), c.maxRamp) << c.arcStart;
        // The exit: 100 mm over 60 m.
        EXPECT_EQ(model.GetAvgLevelOtvod(data, 1), 1.67) << c.arcStart;
        EXPECT_EQ(model.GetMaxLevelOtvod(data, 1), 1.67) << c.arcStart;
        EXPECT_EQ(model.GetAvgCurvatureOtvod(data, 1), 1.39) << c.arcStart;
        EXPECT_EQ(model.GetMaxCurvatureOtvod(data, 1), 1.39) << c.arcStart;
    }
    // A marked curve reads the cache's elevation at its level marks.
    const VCurve model = MakeCurve(SIMPLE_PLAN, {{400, 0}, {480, 100}, {1440, 100}, {1680, 0}}, true);
    const VCurve marked = MakeCurve(SIMPLE_PLAN, {{400, 0}, {480, 100}, {1440, 100}, {1680, 0}}, false);
    const VCoordinateParameter& coordinates = Coordinate();
    EnterLevel([&](std::size_t f) { return model.GetModelLevelAt(f, coordinates); });
    EXPECT_EQ(marked.GetAvgLevelOtvod(data, 0), 5);
    EXPECT_EQ(marked.GetMaxLevelOtvod(data, 0), 5);
}

TEST_F(CurveStatisticsTest, RampsOfATransitionWhoseMarksShareACoordinate)
{
    // The car stood: the two level marks of the entry transition lie on frames of one coordinate.
    // Both ramps take the bare change of elevation instead of dividing it by a length of 0.
    VCoordinateParameter& coordinates = dataSet->GetAbsCoord();
    coordinates.GetItem(481) = coordinates.GetItem(480);
    EnterLevel([](std::size_t f) { return f <= 480 ? 0 : 100; });
    const VCurve marked = MakeCurve(SIMPLE_PLAN, {{480, 0}, {481, 100}, {1440, 100}, {1680, 0}}, false);
    EXPECT_EQ(marked.GetAvgLevelOtvod(*dataSet, 0), 100);
    EXPECT_EQ(marked.GetMaxLevelOtvod(*dataSet, 0), 100);
}
