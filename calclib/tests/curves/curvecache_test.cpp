/*
 * Hand-marked curves on a synthetic trip drive the cache that belongs to a curve, and the arrays
 * it derives are compared with values worked out from the marks and the speed zones. A case first
 * opens a trip, then builds a curve, calls one or more calculations through GetCache and reads the
 * result. A calculation also fills what it depends on, so a single CalcSpeeds or CalcLevelRamp
 * call is enough on a fresh cache. The per-frame arrays start at the first frame of the cache's
 * range, not at frame 0 of the trip, hence the conversion through Offset. Results stay in the
 * cache until Clear or the deletion of a mark empties it.
 */
#include "calclib/curves/curvecache.h"

#include "baselib/math/trackformulas.h"
#include "calclib/curves/curve.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Curvature is 50000 divided by the radius in metres, so 600 m gives about 83.33, and the radius
// tests invert it with the same constant.
constexpr double CURVATURE = 50000.0 / 600;

// Speed zones of the a-priori information: 120/80 up to 1350 m, 100/70 from there on, so that the
// change lies on the circular part of the fixture curve (1260 m to 1460 m).
std::vector<VSyntheticSpeedZone> TwoSpeedZones()
{
    // Both zones must touch the circular part: its lowest speeds (100/70) then differ from the
    // speeds at its start (120/80), which tells the zone rules apart.
    return {{1000, 1350, 120, 80}, {1350, 1800, 100, 70}};
}

// Cases on the rising ride go through OpenCurveTrip, which sets the place that MarkedCurve reads.
// The cases against the kilometres call OpenTrip directly and take their curve from
// curvetrip::FixtureCurve, because place is not filled for them.
class CurveCacheTest : public VProcessingTest
{
protected:
    void OpenCurveTrip(const std::vector<VSyntheticSpeedZone>& zones, bool aprinfo = true)
    {
        // The description has to be complete before OpenTrip gets it, and place can be read only
        // afterwards, from the trip that was opened.
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.speedZones = zones;
        if (!aprinfo)
        {
            // A station trip opens without a stored a-priori block.
            spec.aprinfoBlocks.clear();
            spec.header.directionCode = 0;
            spec.header.stationCode = 77;
        }
        OpenTrip(spec);
        place = trip.curves.at(0);
    }

    // The fixture curve marked by hand, with plan marks of the given sign.
    VCurve MarkedCurve(bool isModel, double sign = 1, int instruction = INSTRUCTION_436) const
    {
        // Four marks form a trapezoid: zero at both outer ends, the full value at both ends of the
        // circular part. The sign applies to plan and level alike, so -1 gives about -83.33 and
        // -100 and describes a curve to the other side.
        VCurve curve;
        curve.isModel = isModel;
        curve.instruction = instruction;
        for (const auto& [frame, inner] : {std::pair{place.start, false}, std::pair{place.bodyFirst, true},
                                           std::pair{place.bodyLast, true}, std::pair{place.end, false}})
        {
            curve.AddPlanMark(frame, inner ? sign * CURVATURE : 0);
            curve.AddLevelMark(frame, inner ? sign * 100 : 0);
        }
        return curve;
    }

    // A computed parameter of the trip holding one value in every frame.
    void SetConstant(std::int32_t code, float value)
    {
        // The values cover the whole trip and not just the curve, so the parameter can be read by
        // trip frame. They are created before the parameter is marked as loaded.
        dataSet->GetParameter(code).Create(trip.frameCount, 1, value);
        dataSet->SetLoaded(code);
    }

    // Converts a trip frame to an index of the cache's arrays: with a range starting at frame 760,
    // frame 800 is index 40. The range must have been calculated, otherwise at(0) throws. A frame
    // before the range wraps to a huge unsigned index, so read the result with at() unless the
    // frame surely lies inside.
    std::size_t Offset(std::size_t frame, const VCurveCache& cache) const
    {
        return frame - static_cast<std::size_t>(cache.frameRange.at(0));
    }

    // Holds frame numbers, not coordinates: the outer ends of the transitions and the first and
    // last frame of the circular part.
    VSyntheticCurvePlace place;
};

std::vector<std::int32_t> Filled(std::size_t count, std::int32_t speed)
{
    return std::vector<std::int32_t>(count, speed);
}

TEST_F(CurveCacheTest, FrameRangeReachesTenMetresBeyondTheMarksWithinTheTrip)
{
    OpenCurveTrip({});
    // Without marks there is no range: the count is 0, and asking the curve for its first frame
    // throws instead of returning frame 0.
    VCurve empty;
    empty.GetCache().CalcFrameRange(*dataSet);
    EXPECT_TRUE(empty.GetCache().frameRange.empty());
    EXPECT_EQ(empty.GetCache().GetFrameCount(), 0u);
    EXPECT_THROW(empty.GetFirstFrame(*dataSet), std::runtime_error);

    // The level marks start before the plan marks and end after them.
    VCurve curve = MarkedCurve(false);
    // These marks are added last but lie outermost, so the range must go by their position and not
    // by the order of the calls. At four frames to the metre they lie 10 m before and 20 m after
    // the plan marks; the margin of 10 m comes on top.
    curve.AddLevelMark(place.start - 40, 0);
    curve.AddLevelMark(place.end + 80, 0);
    VCurveCache& cache = curve.GetCache();
    cache.CalcFrameRange(*dataSet);
    const std::vector<std::uint64_t> expected = {trip.FrameAt(trip.CoordinateOf(place.start - 40) - 10),
                                                 trip.FrameAt(trip.CoordinateOf(place.end + 80) + 10)};
    EXPECT_EQ(cache.frameRange, expected);
    // Both ends of the range belong to it, hence the 1 added to the difference.
    EXPECT_EQ(cache.GetFrameCount(), expected[1] - expected[0] + 1);
    EXPECT_EQ(curve.GetFirstFrame(*dataSet), expected[0]);

    // Marks 8 frames (2 m) from the ends of the trip leave no room for the 10 m margin, so the
    // range is cut to the first and last frame.
    VCurve atEnds;
    atEnds.AddPlanMark(8, 0);
    atEnds.AddPlanMark(trip.frameCount - 8, 0);
    atEnds.GetCache().CalcFrameRange(*dataSet);
    EXPECT_EQ(atEnds.GetCache().frameRange, (std::vector<std::uint64_t>{0, trip.frameCount - 1}));
}

TEST_F(CurveCacheTest, RideAgainstTheKilometresFindsTheSameRangeAndSpeedsAlongTheCoordinate)
{
    VSyntheticTripSpec spec = MakeFallingCurveTripSpec();
    spec.speedZones = TwoSpeedZones();
    OpenTrip(spec);
    using curvetrip::Mirrored;
    // The frames still rise along the ride while the coordinate falls, so the mirrored exit end
    // comes first in the range and the mirrored entry start last.
    VCurve curve = curvetrip::FixtureCurve(100, false, true);
    curve.instruction = INSTRUCTION_436;
    VCurveCache& cache = curve.GetCache();
    cache.CalcSpeeds(*dataSet, false);
    // 10 m (40 frames) beyond the marks at 1520 m and 1200 m, which come in this order.
    const std::vector<std::uint64_t> expected = {Mirrored(curvetrip::EXIT_END) - 40,
                                                 Mirrored(curvetrip::ENTRY_START) + 40};
    ASSERT_EQ(cache.frameRange, expected);
    // 100/70 from 1530 m down to 1350 m, then 120/80.
    const std::size_t change = Offset(trip.FrameAt(1350), cache);
    // The checks keep two frames (0.5 m) away from the change, so they do not depend on which zone
    // the frame nearest to 1350 m falls into.
    const std::vector<std::int32_t>& passenger = cache.speedsByCategory.at(SPEED_PASSENGER);
    const std::vector<std::int32_t>& freight = cache.speedsByCategory.at(SPEED_FREIGHT);
    ASSERT_EQ(passenger.size(), expected[1] - expected[0] + 1);
    EXPECT_EQ(passenger.front(), 100);
    EXPECT_EQ(passenger[change - 2], 100);
    EXPECT_EQ(passenger[change + 2], 120);
    EXPECT_EQ(passenger.back(), 120);
    EXPECT_EQ(freight.front(), 70);
    EXPECT_EQ(freight.back(), 80);

    // The elevation ramp of the 100 mm over the 60 m transitions, as on the rising ride.
    cache.CalcLevelArrays(*dataSet, true);
    cache.CalcLevelRamp(*dataSet, true);
    const std::size_t entry = Offset(trip.FrameAt(1230), cache);
    const std::size_t exit = Offset(trip.FrameAt(1490), cache);
    EXPECT_NEAR(cache.levelRamp.at(entry), 100.0 / 60, 0.01);
    EXPECT_NEAR(cache.levelRamp.at(exit), 100.0 / 60, 0.01);
}

TEST_F(CurveCacheTest, MeasuredCurveWithoutAprioriInformationTakesFixedSpeeds)
{
    // With neither speed zones nor an a-priori block there is nothing to read speeds from, which
    // leads to the fixed 140/90. The 70 for the average freight speed agrees with three quarters
    // of 90, 67.5, brought to a multiple of 5.
    OpenCurveTrip({}, false);
    VCurve curve = MarkedCurve(false);
    VCurveCache& cache = curve.GetCache();
    cache.CalcSpeeds(*dataSet, false);
    const std::size_t count = cache.GetFrameCount();
    ASSERT_GT(count, 0u);
    EXPECT_EQ(cache.categories, (VSpeedCategorySet{SPEED_PASSENGER, SPEED_FREIGHT, SPEED_AVERAGE_FREIGHT}));
    EXPECT_EQ(cache.speedsByCategory.at(SPEED_PASSENGER), Filled(count, 140));
    EXPECT_EQ(cache.speedsByCategory.at(SPEED_FREIGHT), Filled(count, 90));
    EXPECT_EQ(cache.speedsByCategory.at(SPEED_AVERAGE_FREIGHT), Filled(count, 70));
    EXPECT_EQ(cache.rampBase, 35);
}

TEST_F(CurveCacheTest, MeasuredCurveTakesTheAprioriSpeedsByInstruction)
{
    OpenCurveTrip(TwoSpeedZones());
    // The expected change of zone is looked up through the trip's own coordinates, so it names the
    // same frame that the coordinate 1350 m has in the data set.
    const std::size_t change = dataSet->GetAbsCoord().FindIndex(1350, true);
    // Other instructions follow the speed records; "ГН-617" takes the lowest speeds over the
    // circular part for the whole curve.
    for (int instruction : {INSTRUCTION_436, INSTRUCTION_GN617})
    {
        SCOPED_TRACE(instruction);
        VCurve curve = MarkedCurve(false, 1, instruction);
        VCurveCache& cache = curve.GetCache();
        cache.CalcSpeeds(*dataSet, false);
        const std::size_t count = cache.GetFrameCount();
        EXPECT_EQ(cache.rampBase, 30);
        EXPECT_EQ(cache.categories, (VSpeedCategorySet{SPEED_PASSENGER, SPEED_FREIGHT, SPEED_AVERAGE_FREIGHT}));
        std::vector<VCurveSpeedZone> expected;
        if (instruction == INSTRUCTION_GN617)
        {
            // A zone's end is exclusive, so a single zone from 0 to the frame count covers the
            // whole range, and neighbouring zones share their boundary index without a gap or an
            // overlap.
            expected = {{0, count, VSpeeds(100, 70)}};
        }
        else
        {
            expected = {{0, Offset(change, cache), VSpeeds(120, 80)}, {Offset(change, cache), count, VSpeeds(100, 70)}};
        }
        // Zones are compared with all their speeds, so the derived average freight speed has to be
        // added: 80 gives 60, and 70 gives 52.5, which becomes 55.
        for (VCurveSpeedZone& zone : expected)
            zone.speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, zone.speeds.GetSpeed(SPEED_FREIGHT) == 80 ? 60 : 55);
        EXPECT_EQ(cache.speedZones, expected);
        // The per-frame speeds are rebuilt from the expected zones, which checks that the two
        // forms of the same result in the cache agree.
        std::vector<std::int32_t> passenger(count, 0);
        for (const VCurveSpeedZone& zone : expected)
            std::fill(passenger.begin() + zone.start, passenger.begin() + zone.end,
                      zone.speeds.GetSpeed(SPEED_PASSENGER));
        EXPECT_EQ(cache.speedsByCategory.at(SPEED_PASSENGER), passenger);
    }
}

TEST_F(CurveCacheTest, SpeedZonesFollowThePlanElementsInTheirOwnProcess)
{
    // SPEED_CHANGE_ALGORITHM is read once per process: the check runs in a child whose ".debug"
    // sets it to 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The settings must be in place before the child starts. In the "threadsafe" style the child
    // runs the test anew from its beginning, so it reads the setting afresh; a plain fork would
    // inherit a value this process had already read.
    const VChildProcessHome home("CURVE_CACHE_SPEED_ZONES_HOME", {{".debug", "SPEED_CHANGE_ALGORITHM = 0\n"}});
    OpenCurveTrip(TwoSpeedZones());
    // This runs in the child, where a failed expectation would not reach the parent's results. The
    // outcome therefore travels as the exit code, and the zone count on the error stream is
    // matched by EXPECT_EXIT.
    const auto byElements = [&]() {
        VCurve curve = MarkedCurve(false);
        VCurveCache& cache = curve.GetCache();
        cache.CalcSpeeds(*dataSet, false);
        // The entry transition lies wholly before 1350 m; the circular part and the exit
        // transition both take 100/70 and join.
        const std::size_t arc = Offset(place.bodyFirst, cache);
        VSpeeds entry(120, 80);
        entry.SetSpeed(SPEED_AVERAGE_FREIGHT, 60);
        VSpeeds rest(100, 70);
        rest.SetSpeed(SPEED_AVERAGE_FREIGHT, 55);
        const std::vector<VCurveSpeedZone> expected = {{0, arc, entry}, {arc, cache.GetFrameCount(), rest}};
        std::cerr << "zones " << cache.speedZones.size() << "\n";
        return cache.speedZones == expected && cache.speedsByCategory.at(SPEED_PASSENGER).at(arc) == 100 &&
               cache.speedsByCategory.at(SPEED_PASSENGER).at(arc - 1) == 120;
    };
    EXPECT_EXIT(std::exit(byElements() ? 0 : 1), ::testing::ExitedWithCode(0), "zones 2");
}

// Against the kilometres the circular part runs from 1460 m down to 1260 m: "ГН-617" takes its
// lowest speeds, 100/70, for the whole curve as on the rising ride.
TEST_F(CurveCacheTest, RideAgainstTheKilometresTakesTheLowestSpeedsOfTheSameCircularPart)
{
    VSyntheticTripSpec spec = MakeFallingCurveTripSpec();
    spec.speedZones = TwoSpeedZones();
    OpenTrip(spec);
    VCurve curve = curvetrip::FixtureCurve(100, false, true);
    curve.instruction = INSTRUCTION_GN617;
    VCurveCache& cache = curve.GetCache();
    cache.CalcSpeeds(*dataSet, false);
    VSpeeds lowest(100, 70);
    lowest.SetSpeed(SPEED_AVERAGE_FREIGHT, 55);
    EXPECT_EQ(cache.speedZones, (std::vector<VCurveSpeedZone>{{0, cache.GetFrameCount(), lowest}}));
    EXPECT_EQ(cache.speedsByCategory.at(SPEED_PASSENGER), Filled(cache.GetFrameCount(), 100));
}

// By plan elements against the kilometres: the exit transition (1530 m down to 1460 m) and the
// circular part reach beyond 1350 m and take 100/70, the entry transition 120/80.
TEST_F(CurveCacheTest, SpeedZonesOfARideAgainstTheKilometresFollowThePlanElementsInTheirOwnProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const VChildProcessHome home("CURVE_CACHE_FALLING_SPEED_ZONES_HOME", {{".debug", "SPEED_CHANGE_ALGORITHM = 0\n"}});
    VSyntheticTripSpec spec = MakeFallingCurveTripSpec();
    spec.speedZones = TwoSpeedZones();
    OpenTrip(spec);
    const auto byElements = [&]() {
        VCurve curve = curvetrip::FixtureCurve(100, false, true);
        curve.instruction = INSTRUCTION_436;
        VCurveCache& cache = curve.GetCache();
        cache.CalcSpeeds(*dataSet, false);
        // Seen along the ride, the mirrored arc start is where the circular part ends and the
        // entry transition begins. The change of speeds thus falls on 1260 m, at the far end of
        // the circular part, instead of on 1350 m.
        const std::size_t entry = Offset(curvetrip::Mirrored(curvetrip::ARC_START), cache);
        VSpeeds exit(100, 70);
        exit.SetSpeed(SPEED_AVERAGE_FREIGHT, 55);
        VSpeeds rest(120, 80);
        rest.SetSpeed(SPEED_AVERAGE_FREIGHT, 60);
        const std::vector<VCurveSpeedZone> expected = {{0, entry, exit}, {entry, cache.GetFrameCount(), rest}};
        std::cerr << "zones " << cache.speedZones.size() << "\n";
        return cache.speedZones == expected && cache.speedsByCategory.at(SPEED_PASSENGER).at(entry - 1) == 100 &&
               cache.speedsByCategory.at(SPEED_PASSENGER).at(entry) == 120;
    };
    EXPECT_EXIT(std::exit(byElements() ? 0 : 1), ::testing::ExitedWithCode(0), "zones 2");
}

TEST_F(CurveCacheTest, ModelCurveTakesItsOwnSpeedsWithTheDerivedAverageFreightSpeed)
{
    OpenCurveTrip(TwoSpeedZones());
    VCurve curve = MarkedCurve(true);
    // The trip has its own zones, including 120/80 before 1350 m, but a model curve must ignore
    // them: 100 holds in every frame, and the average freight speed is 80 · 3/4 = 60.
    curve.speeds = VSpeeds(100, 80);
    VCurveCache& cache = curve.GetCache();
    cache.CalcSpeeds(*dataSet, true);
    const std::size_t count = cache.GetFrameCount();
    EXPECT_EQ(cache.speedsByCategory.at(SPEED_AVERAGE_FREIGHT), Filled(count, 60));
    EXPECT_EQ(cache.speedsByCategory.at(SPEED_PASSENGER), Filled(count, 100));
    EXPECT_EQ(cache.rampBase, 35);

    // A set "ср взв" speed stays.
    VCurve own = MarkedCurve(true);
    // No freight speed is set here, so the 50 can only come from the curve itself; deriving is
    // limited to curves that have no such speed.
    own.speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, 50);
    own.GetCache().CalcSpeeds(*dataSet, true);
    EXPECT_EQ(own.GetCache().speedsByCategory.at(SPEED_AVERAGE_FREIGHT), Filled(count, 50));
}

TEST(CurveCacheSpeeds, AverageFreightSpeedIsThreeQuartersOfTheHighestFreightSpeed)
{
    struct Case
    {
        VSpeeds speeds;
        std::int32_t expected;
    };
    // The highest freight speed sits in another freight category here: 100 gives 75, whereas the
    // ordinary 80 would give 60. In the table below, 90 gives 67.5, which becomes 70, and a
    // missing freight speed yields a missing average instead of a number.
    VSpeeds limits(100, 80);
    limits.SetSpeed(SPEED_FREIGHT_140, 100);
    const Case cases[] = {
        {VSpeeds(100, 90), 70}, {VSpeeds(100, 80), 60}, {VSpeeds(100, NoSpeed), NoSpeed}, {limits, 75}};
    for (const Case& c : cases)
        EXPECT_EQ(GetAverageFreightSpeed(c.speeds), c.expected) << c.speeds.ToLongString();
}

TEST(CurveCacheArrays, MeanOfAnIndexRange)
{
    // The end index is exclusive: indexes 1 to 3 give (2 + 3 + 6) / 3. An empty range, a reversed
    // one and one that passes the end of the array all give 0 instead of dividing by zero or
    // throwing.
    const std::vector<double> values = {1, 2, 3, 6};
    EXPECT_DOUBLE_EQ(GetArrayMean(values, 1, 4), 11.0 / 3);
    EXPECT_DOUBLE_EQ(GetArrayMean(values, 0, 1), 1);
    EXPECT_EQ(GetArrayMean(values, 2, 2), 0);
    EXPECT_EQ(GetArrayMean(values, 3, 1), 0);
    EXPECT_EQ(GetArrayMean(values, 1, 5), 0);
}

TEST_F(CurveCacheTest, MeasuredArraysReadTheSmoothedParametersOfTheInstruction)
{
    OpenCurveTrip({});
    // Each parameter gets a different value, so the number found in an array tells which parameter
    // it was read from.
    SetConstant(AWMA_CURV, 1000);
    SetConstant(AWMA_CURV_LOW, 500);
    SetConstant(MID_CURV_FROM_KURS, 700);
    SetConstant(AWMA_LEVEL, 100);
    SetConstant(AWMA_LEVEL_LOW, 50);
    SetConstant(MID_LEVEL, 70);
    struct Case
    {
        int instruction;
        double curvature, curvatureLow, level, levelLow;
    };
    // A curve to the other side reads its own direction positive.
    const Case cases[] = {{INSTRUCTION_436, -1000, -500, -100, -50}, {INSTRUCTION_GN617, -700, -700, -70, -70}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.instruction);
        VCurve curve = MarkedCurve(false, -1, c.instruction);
        VCurveCache& cache = curve.GetCache();
        cache.CalcCurvatureArrays(*dataSet, false);
        cache.CalcLevelArrays(*dataSet, false);
        const std::size_t count = cache.GetFrameCount();
        EXPECT_EQ(cache.curvature, std::vector<double>(count, c.curvature));
        EXPECT_EQ(cache.curvatureLow, std::vector<double>(count, c.curvatureLow));
        EXPECT_EQ(cache.level, std::vector<double>(count, c.level));
        EXPECT_EQ(cache.levelLow, std::vector<double>(count, c.levelLow));
    }
}

TEST_F(CurveCacheTest, ModelArraysFollowTheMarks)
{
    OpenCurveTrip({});
    // The marks are negative, yet the arrays are expected positive: a curve's own direction counts
    // as positive. CalcRadius also fills the curvature it divides by, so no separate call is
    // needed.
    VCurve curve = MarkedCurve(true, -1);
    VCurveCache& cache = curve.GetCache();
    cache.CalcRadius(*dataSet, true);
    cache.CalcLevelArrays(*dataSet, true);
    const std::size_t arc = Offset((place.bodyFirst + place.bodyLast) / 2, cache);
    EXPECT_NEAR(cache.curvature.at(arc), CURVATURE, 1e-9);
    EXPECT_EQ(cache.curvatureLow, cache.curvature);
    EXPECT_NEAR(cache.radius.at(arc), 600, 1e-9);
    EXPECT_NEAR(cache.level.at(arc), 100, 1e-9);
    // The first frame lies 10 m before the first mark, where the curvature is 0. The radius there
    // is held at 50000 instead of dividing by zero.
    EXPECT_EQ(cache.curvature.front(), 0);
    EXPECT_EQ(cache.radius.front(), 50000);
}

TEST_F(CurveCacheTest, UnbalancedAccelerationTakesTheArraysOfTheCategory)
{
    OpenCurveTrip({});
    VCurve curve = MarkedCurve(true);
    curve.speeds = VSpeeds();
    curve.speeds.SetSpeed(SPEED_PASSENGER, 100);
    curve.speeds.SetSpeed(SPEED_TARVEL, 200);
    curve.speeds.SetSpeed(SPEED_FREIGHT_120, 90);
    curve.speeds.SetSpeed(SPEED_FREIGHT_140, 100);
    VCurveCache& cache = curve.GetCache();
    // The speeds come first because they set the range and with it the length of the arrays
    // assigned below. Calculate then works from those arrays and the changed speed, since it keeps
    // what is already filled. The full and low arrays hold different values, so the results show
    // which pair a category uses.
    cache.CalcSpeeds(*dataSet, true);
    const std::size_t count = cache.GetFrameCount();
    cache.curvature.assign(count, 1000);
    cache.curvatureLow.assign(count, 500);
    cache.level.assign(count, 100);
    cache.levelLow.assign(count, 50);
    // A frame without a passenger speed.
    cache.speedsByCategory.at(SPEED_PASSENGER).at(0) = NoSpeed;
    cache.Calculate(*dataSet, true);

    // The average freight category appears although it was not set: it is derived from the higher
    // of 90 and 100, giving 75. Plain freight has no speed and gets no category.
    EXPECT_EQ(cache.categories, (VSpeedCategorySet{SPEED_PASSENGER, SPEED_AVERAGE_FREIGHT, SPEED_TARVEL,
                                                   SPEED_FREIGHT_120, SPEED_FREIGHT_140}));
    // Of these categories only SPEED_TARVEL is calculated from the full arrays; the others,
    // passenger at 100 included, use the low ones.
    EXPECT_EQ(cache.modelAnp.at(SPEED_TARVEL), std::vector<double>(count, CalcAnp(200, 1000, 100)));
    EXPECT_EQ(cache.modelAnp.at(SPEED_FREIGHT_120), std::vector<double>(count, CalcAnp(90, 500, 50)));
    EXPECT_EQ(cache.modelAnp.at(SPEED_FREIGHT_140), std::vector<double>(count, CalcAnp(100, 500, 50)));
    EXPECT_EQ(cache.modelAnp.at(SPEED_AVERAGE_FREIGHT), std::vector<double>(count, CalcAnp(75, 500, 50)));
    std::vector<double> passenger(count, CalcAnp(100, 500, 50));
    // A frame without a speed holds an acceleration of 0, not the formula's result for the missing
    // value.
    passenger[0] = 0;
    EXPECT_EQ(cache.modelAnp.at(SPEED_PASSENGER), passenger);

    EXPECT_EQ(curve.GetModelAnpArray(*dataSet, SPEED_TARVEL), cache.modelAnp.at(SPEED_TARVEL));
    // Asking for a category that is not there gives an empty array and must not leave an empty
    // entry behind in the map, which the count below checks.
    EXPECT_TRUE(curve.GetModelAnpArray(*dataSet, SPEED_FREIGHT).empty());
    EXPECT_EQ(cache.modelAnp.count(SPEED_FREIGHT), 0u);
}

TEST_F(CurveCacheTest, ClearAndANewRequestGiveTheSameSpeeds)
{
    OpenCurveTrip(TwoSpeedZones());
    VCurve curve = MarkedCurve(false);
    VCurveCache& cache = curve.GetCache();
    cache.Calculate(*dataSet, false);
    cache.CalcLevelRamp(*dataSet, false);
    // These are copies on purpose: references would be emptied together with the cache and the
    // comparison after Clear would prove nothing.
    const auto speeds = cache.speedsByCategory;
    const auto zones = cache.speedZones;
    ASSERT_FALSE(speeds.empty());

    cache.Clear();
    EXPECT_TRUE(cache.frameRange.empty());
    EXPECT_TRUE(cache.speedsByCategory.empty() && cache.speedZones.empty() && cache.categories.empty());
    EXPECT_TRUE(cache.modelAnp.empty() && cache.curvature.empty() && cache.levelRamp.empty());
    // These speed zones give a ramp base of 30, so the 35 shows that Clear also restores the
    // starting value and does not merely empty the arrays.
    EXPECT_EQ(cache.rampBase, 35);
    cache.CalcSpeeds(*dataSet, false);
    EXPECT_EQ(cache.speedsByCategory, speeds);
    EXPECT_EQ(cache.speedZones, zones);

    // Deleting a mark empties the cache; an index past the marks changes nothing.
    EXPECT_FALSE(curve.DeletePlanMark(4));
    EXPECT_FALSE(curve.DeleteLevelMark(4));
    EXPECT_FALSE(cache.speedsByCategory.empty());
    EXPECT_TRUE(curve.DeleteLevelMark(3));
    EXPECT_TRUE(cache.speedsByCategory.empty());
    EXPECT_EQ(curve.GetLevelMarkCount(), 3u);
    // The range has to be filled again, because deleting the level mark has already emptied it;
    // otherwise the check after the next deletion would hold without testing anything.
    cache.CalcFrameRange(*dataSet);
    EXPECT_TRUE(curve.DeletePlanMark(0));
    EXPECT_TRUE(cache.frameRange.empty());
    // The remaining marks move down by one, so an index taken before a deletion names a different
    // mark afterwards.
    EXPECT_EQ(curve.GetPlanMark(0).index, place.bodyFirst);
}

TEST_F(CurveCacheTest, RampsAreZeroWhereTheirWindowLeavesTheRange)
{
    OpenCurveTrip({});
    VCurve curve = MarkedCurve(true);
    VCurveCache& cache = curve.GetCache();
    cache.CalcLevelRamp(*dataSet, true);
    cache.CalcCurvatureRamp(*dataSet, true);
    // The 35 m window around the middle of the entry transition lies on it.
    const std::size_t entry = Offset((place.start + place.bodyFirst) / 2, cache);
    EXPECT_NEAR(cache.levelRamp.at(entry), 100.0 / 60, 1e-6);
    EXPECT_NEAR(cache.curvatureRamp.at(entry), CURVATURE / 60, 1e-6);
    EXPECT_NEAR(cache.levelRamp.at(Offset((place.bodyFirst + place.bodyLast) / 2, cache)), 0, 1e-9);
    // 10 m into a transition the window reaches 7.5 m beyond its end mark, within the range; 5 m
    // into it, 12.5 m beyond, past the range.
    const std::size_t steps10 = static_cast<std::size_t>(10 / syntheticFrameStep);
    // Of the 35 m window 27.5 m lie on the transition and 7.5 m on the level stretch before it:
    // 27.5 / 60 · 100 = 45.8 mm over 35 m is about 1.31 mm per metre. At the exit the elevation
    // falls, with the same positive result.
    EXPECT_NEAR(cache.levelRamp.at(Offset(place.start + steps10, cache)), 27.5 / 60 * 100 / 35, 1e-6);
    EXPECT_NEAR(cache.levelRamp.at(Offset(place.end - steps10, cache)), 27.5 / 60 * 100 / 35, 1e-6);
    for (std::size_t frame : {place.start + steps10 / 2, place.end - steps10 / 2})
    {
        EXPECT_EQ(cache.levelRamp.at(Offset(frame, cache)), 0) << frame;
        EXPECT_EQ(cache.curvatureRamp.at(Offset(frame, cache)), 0) << frame;
    }
}

TEST_F(CurveCacheTest, LevelDeviationIsTheDistanceOfTheMeasuredLevelFromTheMarks)
{
    OpenCurveTrip({});
    VCurve curve = MarkedCurve(false);
    // The marks of the circular part 10 mm below the measured 100 mm.
    for (std::size_t i : {std::size_t{1}, std::size_t{2}})
    {
        // The frame is read before the mark is deleted, since the index then refers to the next
        // mark. The new mark has to return to the same position by its frame; otherwise index 2
        // would no longer be the end of the circular part in the second pass.
        const std::uint64_t frame = curve.GetLevelMark(i).index;
        ASSERT_TRUE(curve.DeleteLevelMark(i));
        curve.AddLevelMark(frame, 90);
    }
    VCurveCache& cache = curve.GetCache();
    // No model flag is passed, since the result needs both sources: the measured 100 mm minus the
    // marked 90 mm gives 10. In the first frame, before the curve, both are about 0.
    cache.CalcLevelDeviation(*dataSet);
    ASSERT_EQ(cache.levelDeviation.size(), cache.GetFrameCount());
    EXPECT_NEAR(cache.levelDeviation.at(Offset((place.bodyFirst + place.bodyLast) / 2, cache)), 10, 1e-3);
    EXPECT_NEAR(cache.levelDeviation.front(), 0, 1e-3);
}

} // namespace
