/*
 * Writes synthetic trips, opens them as data sets and checks the providers that turn their
 * channels, lists and computed parameters into chart points. A test shapes the trip's
 * specification first, opens it, and then builds the provider on the shared data set. Several
 * tests change the data set after that, to show that the provider reads it at each call instead of
 * keeping a copy. What an empty provider answers for its bounds differs from one to another, and
 * the tests pin it down. The last test covers construction without a data set.
 */
#include "baselib/core/exception.h"
#include "baselib/math/trackformulas.h"
#include "calclib/curves/curvelist.h"
#include "calclib/derived/anpmodel.h"
#include "calclib/lists/line.h"
#include "calclib/lists/ugon.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/statistics/statistics.h"
#include "grlib/providers/abscoordstepdata.h"
#include "grlib/providers/anpdata.h"
#include "grlib/providers/currentspeeddata.h"
#include "grlib/providers/linesdata.h"
#include "grlib/providers/raildata.h"
#include "grlib/providers/statisticsdata.h"
#include "grlib/providers/zazordata.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TripDataTest : public VTripDataSetTest
{
};

// A trip from 900 m with a measured rail of 12.5 m ending at the joint at 1000 m (frame 400).
VSyntheticTripSpec RailLengthTrip(std::int8_t moveDirection)
{
    // Frames are 0.25 m apart, so frame 400 lies at 900 + 100 = 1000 m. The channel holds a value
    // for each of the 1200 frames, and those with -1 yield no item.
    VSyntheticTripSpec spec = TripDataTest::Spec();
    spec.startCoordinate = 900;
    spec.header.moveDirection = moveDirection;
    std::vector<float> lengths(1200, -1);
    lengths[400] = 12.5;
    spec.channelBlocks[233] = lengths;
    return spec;
}

TEST_F(TripDataTest, ARailLengthLiesOnTheRailBehindTheJoint)
{
    // The item starts at the rail's lower coordinate. In direction 1 the rail lies before the
    // joint, 1000 - 12.5 = 987.5; in direction -1 it begins at the joint and runs on to 1012.5.
    const std::pair<std::int8_t, double> cases[] = {{1, 987.5}, {-1, 1000}};
    for (const auto& [direction, x] : cases)
    {
        Open(RailLengthTrip(direction));
        const VRailLenLeftData data(dataSet);
        ASSERT_EQ(data.GetCount(), 1u) << int(direction);
        EXPECT_DOUBLE_EQ(data.GetX(0), x) << int(direction);
        EXPECT_EQ(data.GetY(0), 12.5);
        EXPECT_EQ(data.GetSizeX(0), 12.5);
        EXPECT_EQ(data.GetLabel(0), L"12.50");
        EXPECT_EQ(data.GetMinY(), 0);
        EXPECT_EQ(data.GetMaxY(), 12.5);
        dataSet.reset();
    }
}

TEST_F(TripDataTest, GapsAreLabelledWholeAndFlaggedWhenCorrupt)
{
    VSyntheticTripSpec spec = Spec();
    // Two gaps among 1200 frames; the frames left at -1 must not appear as items, so the count is
    // 2.
    std::vector<float> gaps(1200, -1);
    gaps[100] = 7.6f;
    gaps[500] = 12.4f;
    spec.channelBlocks[113] = gaps;
    Open(spec);
    const VZazorData data(dataSet, ZAZOR_LEFT);
    ASSERT_EQ(data.GetCount(), 2u);
    // Marked after the provider was built, so the flag below shows that it is read from the list
    // at the time of the call.
    dataSet->GetZazorList(ZAZOR_LEFT).SetCorrupt(1, true);
    EXPECT_EQ(data.GetX(0), trip.CoordinateOf(100));
    // Rounded to the nearest whole number, not cut: 7.6 gives 8 and 12.4 gives 12.
    EXPECT_EQ(data.GetLabel(0), L"8");
    EXPECT_EQ(data.GetLabel(1), L"12");
    EXPECT_EQ(data.GetFlags(0), 0u);
    EXPECT_EQ(data.GetFlags(1), 1u);
    EXPECT_EQ(data.GetMinY(), 0);
    EXPECT_FLOAT_EQ(data.GetMaxY(), 12.4f);
    EXPECT_EQ(data.GetMinX(), trip.CoordinateOf(100));
    EXPECT_EQ(data.GetMaxX(), trip.CoordinateOf(500));
}

// The items of the list hold their value as an integer, so the float travels as its bit pattern. A
// plain conversion would lose the fraction, and memcpy is the way to copy the bits that the
// aliasing rules allow.
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST_F(TripDataTest, CreepMarksAreLabelledToATenthAndOtherCodesFail)
{
    VSyntheticTripSpec spec = Spec();
    spec.listItems[19] = {{100000 + 50, FloatBits(-3.25f)}, {100000 + 150, FloatBits(4.5f)}};
    Open(spec);
    const VUgonData data(dataSet, UGON_LEFT);
    ASSERT_EQ(data.GetCount(), 2u);
    // -3.25 is exact in binary, so the tenth is a tie and goes to the even digit, -3.2.
    EXPECT_EQ(data.GetLabel(0), L"-3.2");
    EXPECT_EQ(data.GetLabel(1), L"4.5");
    EXPECT_EQ(data.GetMinY(), -3.25);
    EXPECT_EQ(data.GetMaxY(), 4.5);
    EXPECT_EQ(data.GetFlags(0), 0u);
    dataSet->GetUgonList(UGON_LEFT).GetItem(0).corrupt = true;
    EXPECT_EQ(data.GetFlags(0), 1u);
    // The level is no creep list, so the constructor itself must throw. ADD_FAILURE only records
    // the failure and throws nothing, so the handler below does not swallow it. Just the beginning
    // of the message is compared.
    try
    {
        VUgonData(dataSet, LEVEL);
        ADD_FAILURE() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("Bad parameter code ", 0), 0u) << e.what();
    }
}

// An empty list answers 0 for all four bounds, unlike the altitude, whose empty Y bounds are
// infinite.
TEST_F(TripDataTest, AnEmptyCreepListAnswersNoExtent)
{
    Open(Spec());
    const VUgonData data(dataSet, UGON_RIGHT);
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    EXPECT_EQ(data.GetMinY(), 0);
    EXPECT_EQ(data.GetMaxY(), 0);
}

TEST_F(TripDataTest, AltitudeIsScaledAndAnEmptyOneNeverWidensAnAutoscale)
{
    Open(Spec(300, VSyntheticTripSpec::ProfileCodes()));
    const VGPSAltitudeData data(dataSet);
    ASSERT_EQ(data.GetCount(), trip.frameCount);
    EXPECT_NEAR(data.GetY(0), 15000, 1e-6);
    // Ten metres before the first frame the value is that of the first frame: a coordinate outside
    // the trip is answered with the nearest end.
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(0) - 10), data.GetY(0));
    EXPECT_LE(data.GetMinY(), data.GetY(0));
    EXPECT_GE(data.GetMaxY(), data.GetY(0));
    dataSet.reset();
    Open(Spec());
    const VGPSAltitudeData empty(dataSet);
    EXPECT_EQ(empty.GetCount(), 0u);
    // The bounds are inverted on purpose: joined with another provider's bounds by minimum and
    // maximum they change nothing, as min(5, +inf) is still 5. Bounds of 0 would pull the scale to
    // zero.
    EXPECT_EQ(empty.GetMinY(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(empty.GetMaxY(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(empty.GetYAt(100000), 0);
}

// A step needs two frames, so 1200 frames give 1199 points and the last of them stands at frame
// 1198.
TEST_F(TripDataTest, CoordinateStepsHaveOnePointFewerThanFrames)
{
    Open(Spec());
    const VAbsCoordStepData data(dataSet);
    ASSERT_EQ(data.GetCount(), trip.frameCount - 1);
    EXPECT_DOUBLE_EQ(data.GetY(0), 0.25);
    EXPECT_EQ(data.GetMinX(), trip.CoordinateOf(0));
    EXPECT_EQ(data.GetMaxX(), trip.CoordinateOf(trip.frameCount - 2));
    // DBL_MAX stands for no value: this provider answers none by coordinate, even at the place of
    // a frame.
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(10)), DBL_MAX);
}

// The right tilt gets twice the values of the left pit, so that a provider reading the wrong
// member is noticed. Members not set here keep their defaults.
VStatData Kilometre(double start, double end, float mean, float sd)
{
    VStatData record;
    record.start = start;
    record.end = end;
    record.pitLeft = {mean, sd};
    record.tiltRight = {mean * 2, sd * 2};
    return record;
}

TEST_F(TripDataTest, StatisticsSelectTheMeanOrTheDeviation)
{
    Open(Spec());
    VStatistics& statistics = dataSet->GetStatistics();
    // Two kilometres but only one picket: the count of 2 below shows that the provider takes the
    // kilometres.
    statistics.GetKilometres().Assign({Kilometre(100000, 100150, 1.5f, 0.5f), Kilometre(100150, 100300, 2.5f, 0.25f)},
                                      trip.frameCount);
    statistics.GetPickets().Assign({Kilometre(100000, 100100, 1.5f, 0.5f)}, trip.frameCount);
    struct VCase
    {
        std::int32_t code;
        int selector;
        double y0, y1;
    };
    // Selector 1 takes the mean, while 2 and 0 both take the deviation. For the right tilt the
    // means are 2 * 1.5 = 3 and 2 * 2.5 = 5, and the level, which the helper leaves unset, gives
    // 0.
    const VCase cases[] = {{PIT_LEFT, 1, 1.5, 2.5}, {PIT_LEFT, 2, 0.5, 0.25}, {PIT_LEFT, 0, 0.5, 0.25},
                           {PPR_NAK_RIGHT, 1, 3, 5}, {LEVEL, 1, 0, 0}};
    for (const VCase& c : cases)
    {
        const VStatisticsData data(dataSet, c.code, c.selector);
        ASSERT_EQ(data.GetCount(), 2u);
        EXPECT_EQ(data.GetY(0), c.y0) << c.code << " " << c.selector;
        EXPECT_EQ(data.GetY(1), c.y1) << c.code << " " << c.selector;
        EXPECT_EQ(data.GetMinY(), std::min(c.y0, c.y1));
        EXPECT_EQ(data.GetMaxY(), std::max(c.y0, c.y1));
        EXPECT_EQ(data.GetX(1), 100150);
        // The size is the length of the record: 100300 - 100150 = 150.
        EXPECT_EQ(data.GetSizeX(1), 150);
        EXPECT_EQ(data.GetMinX(), 100000);
        EXPECT_EQ(data.GetMaxX(), 100300);
    }
}

TEST_F(TripDataTest, StatisticsWithoutRecordsAnswerNoExtent)
{
    // Statistics cannot be computed without the level and the pits.
    VSyntheticTripSpec spec = Spec();
    spec.codes = {ABS_COORD, SPEED};
    Open(spec);
    const VStatisticsData data(dataSet, PIT_LEFT, 1);
    ASSERT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    // The empty X bounds are 0, but the Y bounds are the start values of a search for minimum and
    // maximum, with the minimum above the maximum. Code that scales by them must allow for that.
    EXPECT_EQ(data.GetMinY(), DBL_MAX);
    EXPECT_EQ(data.GetMaxY(), -DBL_MAX);
}

// A curve of R 600 and level 100 mm over 100150 .. 100250 m with set speeds 120 and 80.
VSyntheticTripSpec CurveTrip()
{
    VSyntheticTripSpec spec = TripDataTest::Spec();
    // From 100050 there are 50 m of transition, 100 m of body and 50 m of transition, so the body
    // runs from 100100 to 100200 with 100150 at its middle. The speed zone reaches past both ends
    // of the trip, so the set speeds hold at each frame.
    spec.curves = {{100050, 50, 100, 50, 600, 100, 0}};
    spec.speedZones = {{99000, 101000, 120, 80, 0}};
    return spec;
}

TEST_F(TripDataTest, ExperimentalAnpIsThatOfThePermittedSpeed)
{
    Open(CurveTrip());
    VAnpExperimentData data(dataSet, SPEED_PASSENGER);
    EXPECT_EQ(data.GetName(), L"пасс");
    // Fixed bounds, not those of the values: they are the same after the change of category below.
    EXPECT_EQ(data.GetMinY(), -1);
    EXPECT_EQ(data.GetMaxY(), 1);
    ASSERT_EQ(data.GetCount(), trip.frameCount);
    // Mid-body, where the whole 10 m window holds equal values.
    const std::size_t frame = trip.FrameAt(100150);
    const double curvature = dataSet->GetParameter(CURV).GetItem(frame);
    const double level = dataSet->GetParameter(LEVEL).GetItem(frame);
    // On a straight the speed would not enter the result, and the two categories could not be told
    // apart.
    ASSERT_NE(curvature, 0);
    EXPECT_NEAR(data.GetY(frame), static_cast<float>(CalcAnp(120, curvature, level)), 1e-6);
    // The same provider switches category in place: the values follow the speed of 80 instead of
    // 120 with no new provider built.
    data.SetSpeedType(SPEED_FREIGHT);
    EXPECT_EQ(data.GetName(), L"груз");
    EXPECT_NEAR(data.GetY(frame), static_cast<float>(CalcAnp(80, curvature, level)), 1e-6);
    EXPECT_EQ(data.GetMinY(), -1);
}

TEST_F(TripDataTest, AModelAnpCategoryWithoutAListIsNamedInTheError)
{
    Open(Spec());
    // The message is the same for both categories, and only the details name the one that has no
    // list.
    for (const VSpeedCategory category : {SPEED_PASSENGER, SPEED_FREIGHT})
    {
        try
        {
            dataSet->GetAnpModel(category);
            ADD_FAILURE() << "no error";
        }
        catch (const VSimpleException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
            EXPECT_EQ(e.GetDetails(), L"Модельное Анп для скорости " + SpeedCategoryName(category));
        }
    }
    EXPECT_EQ(SpeedCategoryName(SPEED_FREIGHT), L"груз");
}

TEST_F(TripDataTest, CurveAnpHoldsTheCurvesModelValuesFromItsFirstFrame)
{
    VSyntheticTripSpec spec = CurveTrip();
    spec.curveMarkBlocks = {154};
    Open(spec);
    ASSERT_TRUE(dataSet->Load(MODEL_CURVES));
    ASSERT_EQ(dataSet->GetCurveList(MODEL_CURVES).GetCount(), 1u);
    const VCurve& curve = dataSet->GetCurveList(MODEL_CURVES).GetItem(0);
    const std::vector<double> expected = curve.GetModelAnpArray(*dataSet, SPEED_PASSENGER);
    // The checks below take a maximum from this array, which an empty one does not have.
    ASSERT_FALSE(expected.empty());
    const VCurveAnpData data(dataSet, 0, SPEED_PASSENGER, MODEL_CURVES);
    ASSERT_EQ(data.GetCount(), expected.size());
    // The points count from the curve's first frame, not from that of the trip: point i lies at
    // frame first + i, so the last is at first + size - 1.
    const auto first = static_cast<std::size_t>(curve.GetFirstFrame(*dataSet));
    EXPECT_EQ(data.GetX(0), trip.CoordinateOf(first));
    EXPECT_EQ(data.GetY(3), expected[3]);
    EXPECT_EQ(data.GetMinX(), trip.CoordinateOf(first));
    EXPECT_EQ(data.GetMaxX(), trip.CoordinateOf(first + expected.size() - 1));
    EXPECT_EQ(data.GetMaxY(), *std::max_element(expected.begin(), expected.end()));
    // The high-speed categories have no speed on this trip.
    const VCurveAnpData none(dataSet, 0, SPEED_TARVEL, MODEL_CURVES);
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(none.GetMinY(), 0);
    EXPECT_EQ(none.GetMaxY(), 0);
    EXPECT_EQ(none.GetMinX(), 0);
}

TEST_F(TripDataTest, SpeedIsTheFramesOwnWithoutInterpolation)
{
    Open(Spec());
    // Speeds run from 40 to 46 and start over at every seventh frame, so frame 9 has 40 + 9 % 7 =
    // 42. The bounds below are the ends of that cycle.
    Fill(SPEED, [](std::size_t i) { return 40 + i % 7; });
    const VCurrentSpeedData data(dataSet);
    ASSERT_EQ(data.GetCount(), trip.frameCount);
    EXPECT_EQ(data.GetY(9), 42);
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(9)), 42);
    EXPECT_EQ(data.GetMinY(), 40);
    EXPECT_EQ(data.GetMaxY(), 46);
    EXPECT_FALSE(data.CanSaveCSV());
}

TEST_F(TripDataTest, MeasuredAnpAndItsRateAreThoseOfTheirCategory)
{
    Open(CurveTrip());
    // The two providers are built for different categories on one data set, so each must keep its
    // own.
    VAnpRealData anp(dataSet, SPEED_PASSENGER);
    VPsiRealData psi(dataSet, SPEED_FREIGHT);
    EXPECT_EQ(anp.GetName(), L"пасс");
    EXPECT_EQ(psi.GetName(), L"груз");
    ASSERT_EQ(anp.GetCount(), trip.frameCount);
    // Frame 500 lies at 100125 m, inside the body of the curve, where the value is not just that
    // of a straight.
    EXPECT_EQ(anp.GetY(500), dataSet->GetParameter(ANP_REAL, SPEED_PASSENGER).GetItem(500));
    EXPECT_EQ(psi.GetCount(), trip.frameCount);
    anp.SetSpeedType(SPEED_FREIGHT);
    EXPECT_EQ(anp.GetName(), L"груз");
    EXPECT_EQ(anp.GetSpeedType(), SPEED_FREIGHT);
    EXPECT_EQ(anp.GetCount(), dataSet->GetParameter(ANP_REAL, SPEED_FREIGHT).GetCount());
}

TEST_F(TripDataTest, ModelAnpNamesItsCategory)
{
    Open(Spec());
    // At first the category has a model without values, which is no error: the count and both
    // bounds are 0. The provider looks the model up again at each call, so the same GetCount fails
    // once the model is gone.
    const VAnpModelData data(dataSet, SPEED_FREIGHT);
    EXPECT_EQ(data.GetName(), L"груз");
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinY(), 0);
    EXPECT_EQ(data.GetMaxY(), 0);
    // Once the category's model is dropped, the first call that needs it fails.
    dataSet->UnloadSpeedParameter(ANP_MODEL_PSP, SPEED_FREIGHT);
    try
    {
        data.GetCount();
        ADD_FAILURE() << "no error";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Некорректный код параметра");
        EXPECT_EQ(e.GetDetails(), L"Модельное Анп для скорости груз");
    }
}

// A trip, with a curve over 100125 .. 100225 m or without; once its provider has loaded the
// straights, two straights by hand meeting at frame 400, the curve inside the second.
class LinesDataTest : public TripDataTest
{
protected:
    // Hides the Open of the base class that takes a specification, so the call below has to name
    // that class.
    void Open(bool curve)
    {
        VSyntheticTripSpec spec = Spec();
        // 25 + 50 + 25 m from 100125 end at 100225, while frame 400, where the second straight
        // begins, lies at 100100.
        if (curve)
            spec.curves = {{100125, 25, 50, 25, 350, 0, 0}};
        TripDataTest::Open(spec);
    }
    // To be called after the provider is built, since building it loads the trip's own straights.
    // In the other order the pair set here would not be sure to be the one under test.
    void AssignLines() { dataSet->GetLines().Assign({{0, 400, 0}, {400, 1199, 1}}, trip.frameCount); }
};

TEST_F(LinesDataTest, StraightsAreLabelledWithTheirLength)
{
    Open(false);
    const VLinesData data(dataSet);
    AssignLines();
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.GetX(1), trip.CoordinateOf(400));
    EXPECT_EQ(data.GetY(1), 0);
    EXPECT_DOUBLE_EQ(data.GetSizeX(0), 100);
    EXPECT_EQ(data.GetLabel(0), L"100");
    // The second straight spans 1199 - 400 = 799 steps of 0.25 m, which is 199.75 m and rounds to
    // 200.
    EXPECT_EQ(data.GetLabel(1), L"200");
}

TEST_F(LinesDataTest, TheTurnBetweenStraightsIsLabelledExceptForTheFirstAndNone)
{
    Open(false);
    const VLineAngleData straight(dataSet);
    AssignLines();
    ASSERT_EQ(straight.GetCount(), 2u);
    // The first straight has none before it to turn from. The second has one, but without a curve
    // there is no turn between them, and the label stays empty instead of showing zero degrees.
    EXPECT_EQ(straight.GetLabel(0), L"");
    EXPECT_EQ(straight.GetLabel(1), L"");
    dataSet.reset();
    Open(true);
    const VLineAngleData turning(dataSet);
    AssignLines();
    EXPECT_EQ(turning.GetLabel(0), L"");
    // Only the degree sign is looked for, so the size of the angle is not checked here.
    EXPECT_NE(turning.GetLabel(1).find(L"°"), std::wstring::npos) << WStringToUtf8(turning.GetLabel(1));
}

TEST_F(TripDataTest, TheProvidersOfATripRefuseAnEmptyDataSet)
{
    // Each constructor has to throw by itself: nothing is called on the objects, so a provider
    // that put the check off until its first use would fail here.
    EXPECT_THROW(VZazorData(nullptr, ZAZOR_LEFT), std::runtime_error);
    EXPECT_THROW(VUgonData(nullptr, UGON_LEFT), std::runtime_error);
    EXPECT_THROW(VRailLenLeftData(nullptr), std::runtime_error);
    EXPECT_THROW(VRailsRightData(nullptr), std::runtime_error);
    EXPECT_THROW(VStatisticsData(nullptr, PIT_LEFT, 1), std::runtime_error);
    EXPECT_THROW(VAbsCoordStepData(nullptr), std::runtime_error);
    EXPECT_THROW(VAnpModelData(nullptr, SPEED_PASSENGER), std::runtime_error);
    EXPECT_THROW(VAnpExperimentData(nullptr, SPEED_PASSENGER), std::runtime_error);
    EXPECT_THROW(VCurrentSpeedData(nullptr), std::runtime_error);
    EXPECT_THROW(VLinesData(nullptr), std::runtime_error);
    EXPECT_THROW(VLineAngleData(nullptr), std::runtime_error);
}

} // namespace
