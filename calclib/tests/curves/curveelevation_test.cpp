#include "calclib/curves/curveelevation.h"

#include "baselib/math/trackformulas.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/curve.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/curvetripfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double RADIUS = 600;
constexpr double CURVATURE = 50000 / RADIUS;
constexpr double ELEVATION = 100; // mm, measured on the fixture curve

// Speeds of a curve: passenger and freight, and "ср взв" when given.
VSpeeds Speeds(std::int32_t passenger, std::int32_t freight, std::int32_t average = NoSpeed)
{
    VSpeeds speeds(passenger, freight);
    speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, average);
    return speeds;
}

VSpeeds AverageOnly(std::int32_t average)
{
    VSpeeds speeds;
    speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, average);
    return speeds;
}

// A curve whose plan and level marks lie on the same frames, the level marks with their own
// values.
VCurve MakeCurve(const std::vector<std::size_t>& frames, const std::vector<double>& plan,
                 const std::vector<double>& level)
{
    VCurve curve;
    for (std::size_t i = 0; i < frames.size(); ++i)
    {
        curve.AddPlanMark(frames[i], plan[i]);
        curve.AddLevelMark(frames[i], level[i]);
    }
    return curve;
}

std::vector<double> LevelValues(const VCurve& curve)
{
    std::vector<double> values;
    for (const VCurveMark& mark : curve.GetLevelMarks())
        values.push_back(mark.value);
    return values;
}

// The curve trip (radius 600 m, 100 mm elevation from 1260 m to 1460 m, transitions of 60 m)
// under "УТН-436/р".
class CurveElevationTest : public VProcessingTest
{
protected:
    CurveElevationTest() : options(L"УТН-436/р") {}

    void SetUp() override
    {
        OpenTrip(MakeCurveTripSpec());
        place = trip.curves.at(0);
    }

    std::vector<std::size_t> MarkFrames() const { return {place.start, place.bodyFirst, place.bodyLast, place.end}; }

    // The fixture curve as a model curve on its side, with the level of its circular part.
    VCurve FixtureCurve(double sign, double level) const
    {
        VCurve curve = MakeCurve(MarkFrames(), {0, sign * CURVATURE, sign * CURVATURE, 0}, {0, level, level, 0});
        curve.isModel = true;
        return curve;
    }

    // "km:m" of the frame.
    std::string ShortWayCoord(std::size_t frame)
    {
        return WStringToUtf8(WayCoordToShortString(dataSet->GetAprinfo().GetRealCoord(trip.CoordinateOf(frame))));
    }

    VNormOptions options;
    VSyntheticCurvePlace place;
};

} // namespace

TEST(CurveElevation, DesignRadiusRoundsDownBySignedCurvature)
{
    const struct
    {
        double curvature;
        double radius;
    } cases[] = {
        {400, 120},       // 125 m, above 350: to 10 m
        {100, 500},       // to 5 m, already a multiple
        {-400, 125},      // the signed value is not above 350: to 5 m
        {360, 130},       // 138.9 m
        {-360, 135},      // 138.9 m
        {350, 140},       // 142.9 m, not above 350
        {CURVATURE, 600}, // no rounding loss for the fixture radius
        {-CURVATURE, 600},
        {1, 50000},       // no curvature: the straight radius
        {-0.5, 50000},
        {0, 50000},
        {70, 710},        // 714.3 m
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetDesignRadius(c.curvature), c.radius) << c.curvature;
}

TEST(CurveElevation, StandardElevationsLeaveOutFiveAndTen)
{
    const std::vector<double>& levels = VCurve::GetStandardLevels();
    EXPECT_EQ(levels.size(), 57u);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    for (const double level : {-10.0, -5.0, 5.0, 10.0})
        EXPECT_EQ(std::count(levels.begin(), levels.end(), level), 0) << level;
    EXPECT_EQ(levels.front(), -150);
    EXPECT_EQ(levels.back(), 150);
}

TEST(CurveElevation, OptimalElevationBalancesTheAverageFreightSpeed)
{
    const VNormOptions options(L"УТН-436/р");
    // At 60 km/h on 600 m the acceleration 3600 K / 650000 - 0.0061 h is 0 at h = 75.7 mm.
    EXPECT_EQ(FindOptimalElevation(600, AverageOnly(60), false), 75.0);
    // On 2000 m the balance lies at 7.7 mm for 35 km/h and at 5.7 mm for 30 km/h: 5 and 10 are
    // no candidates, so 15 and 0 are nearest.
    EXPECT_EQ(FindOptimalElevation(2000, AverageOnly(35), false), 15.0);
    EXPECT_EQ(FindOptimalElevation(2000, AverageOnly(30), false), 0.0);
    // A set without "ср взв" is balanced for V = -1: the least elevation.
    EXPECT_EQ(FindOptimalElevation(600, VSpeeds(100, 80), false), 0.0);
}

TEST(CurveElevation, OptimalElevationKeepsPassengerAndHighSpeedTrainsWithinTheirNorms)
{
    const VNormOptions options(L"УТН-436/р");
    // Without passenger or high-speed speeds every candidate is acceptable.
    EXPECT_EQ(FindOptimalElevation(600, Speeds(NoSpeed, 80, 60), true), 75.0);
    // 100 km/h on 600 m keeps within 0.7 only from 95.4 mm on; the nearest to balance is 100.
    EXPECT_EQ(FindOptimalElevation(600, Speeds(100, 80, 60), true), 100.0);
    EXPECT_EQ(FindOptimalElevation(600, Speeds(100, 80, 60), false), 75.0);

    VSpeeds highSpeed = AverageOnly(60);
    highSpeed.SetSpeed(SPEED_TARVEL, 120);
    // 120 km/h of Tarvel needs 188 mm at least (norm 0.7 up to 1600 m): none is left.
    EXPECT_EQ(FindOptimalElevation(600, highSpeed, true), std::nullopt);
    EXPECT_EQ(FindOptimalElevation(600, highSpeed, false), 75.0);
    // Freight limits 11 and 12 are not checked.
    VSpeeds freightLimits = AverageOnly(60);
    freightLimits.SetSpeed(SPEED_FREIGHT_140, 140);
    EXPECT_EQ(FindOptimalElevation(600, freightLimits, true), 75.0);
}

TEST_F(CurveElevationTest, OptimalElevationOfEachSide)
{
    // The default speeds 100/80/60: 100 mm, signed like the curve; the end marks keep theirs.
    for (const double sign : {1.0, -1.0})
    {
        VCurve curve = FixtureCurve(sign, sign * 40);
        EXPECT_EQ(curve.CreateLevelOptimal(*dataSet), sign * 100) << sign;
        EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, sign * 100, sign * 100, 0})) << sign;
    }
}

TEST_F(CurveElevationTest, OptimalElevationPutsLevelMarksOnThePlanMarks)
{
    const std::vector<std::size_t> frames = MarkFrames();
    VCurve curve = FixtureCurve(1, 40);
    curve.DeleteLevelMark(1);
    curve.AddLevelMark(frames[1] + 20, 40);
    EXPECT_EQ(curve.CreateLevelOptimal(*dataSet), 100);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(curve.GetLevelMark(i).index, frames[i]) << i;
}

TEST_F(CurveElevationTest, InvalidMarksGetNoElevation)
{
    const std::vector<std::size_t> frames = MarkFrames();
    const struct
    {
        const char* name;
        VCurve curve;
    } cases[] = {
        {"no marks", VCurve()},
        {"plan marks of opposite signs", MakeCurve(frames, {0, CURVATURE, -CURVATURE, 0}, {0, 40, 40, 0})},
        {"level marks of opposite signs", MakeCurve(frames, {0, CURVATURE, CURVATURE, 0}, {0, 40, -40, 0})},
        {"three level marks", [&] {
             VCurve curve = MakeCurve(frames, {0, CURVATURE, CURVATURE, 0}, {0, 40, 40, 0});
             curve.DeleteLevelMark(3);
             return curve;
         }()},
        {"level marks without plan marks", [&] {
             VCurve curve;
             for (const std::size_t frame : frames)
                 curve.AddLevelMark(frame, 40);
             return curve;
         }()},
        {"more level marks than plan marks", [&] {
             VCurve curve = MakeCurve(frames, {0, CURVATURE, CURVATURE, 0}, {0, 40, 40, 0});
             curve.AddLevelMark(frames[3] + 40, 0);
             curve.AddLevelMark(frames[3] + 80, 0);
             return curve;
         }()},
    };
    for (const auto& c : cases)
    {
        VCurve optimal = c.curve;
        EXPECT_EQ(optimal.CreateLevelOptimal(*dataSet), 0) << c.name;
        EXPECT_EQ(optimal.GetLevelMarks(), c.curve.GetLevelMarks()) << c.name;
        VCurve rational = c.curve;
        rational.CreateLevelRational(*dataSet);
        EXPECT_EQ(rational.GetLevelMarks(), c.curve.GetLevelMarks()) << c.name;
    }
}

TEST_F(CurveElevationTest, OptimalElevationOfACompoundCurveStopsAtThePartWithoutOne)
{
    // 1000 m and then 300 m; at 120 km/h the first part needs 66.9 mm at least, the second more
    // than 150 mm.
    const std::size_t first = place.start;
    const std::vector<std::size_t> frames = {first, first + 200, first + 400, first + 600, first + 800, first + 1000};
    VCurve curve = MakeCurve(frames, {0, 50, 50, 50000.0 / 300, 50000.0 / 300, 0}, {0, 20, 20, 30, 30, 0});
    curve.isModel = true;
    curve.speeds = Speeds(120, 80, 60);
    ASSERT_EQ(FindOptimalElevation(1000, curve.speeds, true), 70.0);
    ASSERT_EQ(FindOptimalElevation(300, curve.speeds, true), std::nullopt);

    EXPECT_EQ(ErrorText([&] { curve.CreateLevelOptimal(*dataSet); }),
              "Невозможно подобрать оптимальное возвышение. Кривая с координатами " + ShortWayCoord(frames[3]) +
                  " - " + ShortWayCoord(frames[4]));
    // The part before keeps its new elevation, the failing one its old.
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 70, 70, 30, 30, 0}));

    // At 70 km/h both parts get theirs: "ср взв" balances at 45.4 mm on 1000 m, and on 300 m at
    // 151 mm, beyond the largest elevation. The result is the last part's.
    curve.speeds = Speeds(70, 80, 60);
    EXPECT_EQ(curve.CreateLevelOptimal(*dataSet), 150);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 45, 45, 150, 150, 0}));
}

TEST_F(CurveElevationTest, FewerLevelPartsThanPlanPartsTakeTheRadiiOfTheFirstPlanParts)
{
    // A compound curve of 600 m and 1000 m under one elevation: the level part takes the
    // design radius of plan mark 1, as a curve of that one radius on the level marks does.
    const std::size_t first = place.start;
    const std::vector<std::size_t> levelFrames = {first, first + 200, first + 800, first + 1000};
    VCurve compound;
    for (const std::size_t frame : {first, first + 200, first + 400, first + 600, first + 800, first + 1000})
        compound.AddPlanMark(frame, frame == first || frame == first + 1000 ? 0 : frame < first + 500 ? CURVATURE : 50);
    for (std::size_t i = 0; i < levelFrames.size(); ++i)
        compound.AddLevelMark(levelFrames[i], i == 0 || i == 3 ? 0 : 40);
    compound.speeds = Speeds(110, 95, 70);
    VCurve single = MakeCurve(levelFrames, {0, CURVATURE, CURVATURE, 0}, {0, 40, 40, 0});
    single.speeds = compound.speeds;

    VCurve optimal = compound;
    const double expected = *FindOptimalElevation(GetDesignRadius(CURVATURE), compound.speeds, true);
    EXPECT_EQ(optimal.CreateLevelOptimal(*dataSet), expected);
    EXPECT_EQ(LevelValues(optimal), (std::vector<double>{0, expected, expected, 0}));

    VCurve rational = compound;
    rational.CreateLevelRational(*dataSet);
    single.CreateLevelRational(*dataSet);
    EXPECT_NE(LevelValues(single), LevelValues(compound));
    EXPECT_EQ(LevelValues(rational), LevelValues(single));
}

TEST_F(CurveElevationTest, ErrorTextNamesTheWayCoordinatesOfTheMarks)
{
    VCurve curve = FixtureCurve(1, 40);
    curve.speeds = Speeds(250, 80, 60);
    // The fixture's kilometres are 1000 m long from 1000 m on: 1260 m and 1460 m lie on the
    // second one.
    EXPECT_EQ(ShortWayCoord(place.bodyFirst), "2:260");
    EXPECT_EQ(ErrorText([&] { curve.CreateLevelOptimal(*dataSet); }),
              "Невозможно подобрать оптимальное возвышение. Кривая с координатами 2:260 - 2:460");
    EXPECT_EQ(ErrorText([&] { curve.CreateLevelRational(*dataSet); }),
              "Невозможно подобрать рациональное возвышение. Кривая с координатами 2:260 - 2:460");
}

TEST_F(CurveElevationTest, RationalElevationIsTheNearestAcceptableOne)
{
    // The measured 100 mm first; at 110 km/h the passenger trains need 139.5 mm at least, and
    // "ср взв" 70 km/h keeps within 0.3 up to 152 mm: 140 is the nearest.
    for (const double sign : {1.0, -1.0})
    {
        VCurve curve = FixtureCurve(sign, sign * 40);
        curve.speeds = Speeds(110, 95, 70);
        curve.CreateLevelRational(*dataSet);
        EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, sign * 140, sign * 140, 0})) << sign;
    }

    // The default speeds accept the measured elevation: it stays.
    VCurve curve = FixtureCurve(1, 40);
    curve.CreateLevelRational(*dataSet);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, ELEVATION, ELEVATION, 0}));
}

TEST_F(CurveElevationTest, RationalElevationNeedsBothNorms)
{
    // 120 km/h would need 188 mm.
    VCurve curve = FixtureCurve(1, 40);
    curve.speeds = Speeds(120, 95, 70);
    EXPECT_EQ(ErrorText([&] { curve.CreateLevelRational(*dataSet); }),
              "Невозможно подобрать рациональное возвышение. Кривая с координатами 2:260 - 2:460");
    // "ср взв" 90 km/h keeps within 0.3 only from 121 mm on: 125 is the nearest.
    curve = FixtureCurve(1, 40);
    curve.speeds = Speeds(100, 120, 90);
    curve.CreateLevelRational(*dataSet);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 125, 125, 0}));
}

TEST_F(CurveElevationTest, EqualizedElevationIsTheStandardOneNearestToTheMeasuredMean)
{
    const struct
    {
        double sign;
        double measured;
        double level;
    } cases[] = {
        {1, 62.4, 60},
        {1, 62.5, 60},   // a tie: the first in order
        {1, 63, 65},
        {1, 7.5, 0},     // 5 and 10 are no standard elevations
        {1, 7.6, 15},
        {-1, -62.5, -65}, // the first in order is the lower one
        {-1, -62.4, -60},
        {1, 170, 150},
    };
    for (const auto& c : cases)
    {
        Enter(LEVEL, [&](std::size_t) { return c.measured; });
        VCurve curve = FixtureCurve(c.sign, c.sign * 40);
        curve.DeleteLevelMark(3);
        curve.AddLevelMark(place.end, c.sign * 5);
        curve.EqualizeLevel(*dataSet);
        EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, c.level, c.level, c.sign * 5})) << c.measured;
    }
}

TEST_F(CurveElevationTest, EqualizedElevationOfTheFixtureCurve)
{
    VCurve curve = FixtureCurve(1, 0);
    curve.isModel = false;
    curve.EqualizeLevel(*dataSet);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, ELEVATION, ELEVATION, 0}));
}

namespace {

// The curve trip without a measured level, so that the rational elevation starts from the
// level marks as they are.
class CurveRationalWithoutLevelTest : public CurveElevationTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = MakeCurveTripSpec();
        spec.codes.erase(std::remove(spec.codes.begin(), spec.codes.end(), LEVEL), spec.codes.end());
        OpenTrip(spec);
        place = trip.curves.at(0);
    }
};

} // namespace

TEST_F(CurveRationalWithoutLevelTest, EqualDistancesKeepTheLowerElevation)
{
    ASSERT_FALSE(dataSet->Load(LEVEL));
    // 60 km/h of passenger and "ср взв" trains accept 30 to 120 mm on 600 m; 37.5 lies as far
    // from 35 as from 40.
    for (const double sign : {1.0, -1.0})
    {
        VCurve curve = FixtureCurve(sign, sign * 37.5);
        curve.speeds = Speeds(60, 80, 60);
        curve.CreateLevelRational(*dataSet);
        EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, sign * 35, sign * 35, 0})) << sign;
    }
    // 22.5 lies as far from 15 as from 30, but 15 is not acceptable.
    VCurve curve = FixtureCurve(1, 22.5);
    curve.speeds = Speeds(60, 80, 60);
    curve.CreateLevelRational(*dataSet);
    EXPECT_EQ(LevelValues(curve), (std::vector<double>{0, 30, 30, 0}));
}

namespace {

// Two model curves of one circular part each on the curve trip, the second some distance after
// the first.
class InsertionSpeedTest : public CurveElevationTest
{
protected:
    void SetUp() override
    {
        CurveElevationTest::SetUp();
        // No turn of the course: both curves count as turning the same way.
        Enter(COURSE, [](std::size_t) { return 0.0; });
    }

    // Transitions of `transition` frames rising to the level and 100 frames (25 m) of circular
    // part of the radius from the frame on.
    VCurve ModelCurve(std::size_t first, std::size_t transition, double radius, double level) const
    {
        const std::vector<std::size_t> frames = {first, first + transition, first + transition + 100,
                                                 first + 2 * transition + 100};
        EXPECT_LT(frames.back(), trip.frameCount);
        VCurve curve = MakeCurve(frames, {0, 50000 / radius, 50000 / radius, 0}, {0, level, level, 0});
        curve.isModel = true;
        return curve;
    }

    std::size_t Frame(double x) const { return trip.FrameAt(x); }
};

} // namespace

TEST_F(InsertionSpeedTest, InsertionUpTo25MetresIsEvaluated)
{
    // 60 m transitions rising to 100 mm (1.67 mm/m), radius 600 m.
    const VCurve previous = ModelCurve(Frame(1300), 240, 600, 100);
    const double previousEnd = 1300 + 60 + 25 + 60;
    ASSERT_EQ(previous.GetElementEndCoord(*dataSet, 2), previousEnd);
    const VCurveEndInfo end{1, 60, 600, 1.67};

    const VCurve next = ModelCurve(Frame(previousEnd + 25), 240, 600, 100);
    const std::int32_t expected = CalcInsertionSpeed(end, end, 25);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, next), expected);

    // 26 m: too long for tolerance 0, evaluated with 1 m of tolerance.
    const VCurve farther = ModelCurve(Frame(previousEnd + 26), 240, 600, 100);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, farther), NoSpeed);
    {
        const VScopedCalcOption tolerance(L"INSERTION_LENGTH_TOLERANCE", L"1");
        EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, farther), CalcInsertionSpeed(end, end, 26));
    }
    EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, farther), NoSpeed);
}

TEST_F(InsertionSpeedTest, EachCurveGivesTheSideFacingTheInsertion)
{
    // The first curve enters over 20 m and leaves over 60 m towards the insertion; the second
    // enters over 40 m with another radius and elevation, 10 m later.
    const std::vector<std::size_t> frames = {Frame(1300), Frame(1320), Frame(1345), Frame(1405)};
    VCurve previous = MakeCurve(frames, {0, 50000.0 / 600, 50000.0 / 600, 0}, {0, 120, 120, 0});
    previous.isModel = true;
    const VCurve next = ModelCurve(Frame(1415), 160, 800, 60);
    const std::int32_t expected = CalcInsertionSpeed({1, 60, 600, 2}, {1, 40, 800, 1.5}, 10);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, next), expected);
}

TEST_F(InsertionSpeedTest, CourseGivesTheDirectionOfEachCurve)
{
    // 4 m apart, the second curve turning the other way (its course falls): the factor of
    // opposite turns applies.
    const VCurve previous = ModelCurve(Frame(1300), 240, 600, 100);
    const std::size_t nextFirst = Frame(1449);
    const VCurve next = ModelCurve(nextFirst, 240, 600, 100);
    Enter(COURSE, [&](std::size_t k) { return k < nextFirst ? 0.0 : -0.001 * double(k - nextFirst); });
    const VCurveEndInfo end{1, 60, 600, 1.67};
    const std::int32_t expected = CalcInsertionSpeed(end, {-1, 60, 600, 1.67}, 4);
    ASSERT_GT(expected, 0);
    ASSERT_NE(expected, CalcInsertionSpeed(end, end, 4));
    EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, next), expected);
}

TEST_F(InsertionSpeedTest, NoSpeedFromTheFormulaOrWithoutMarks)
{
    // Short transitions with steep ramps (6 mm/m) leave the formula without a speed.
    const VCurve previous = ModelCurve(Frame(1300), 80, 600, 120);
    const VCurve next = ModelCurve(Frame(1300 + 20 + 25 + 20 + 10), 80, 600, 120);
    ASSERT_LT(CalcInsertionSpeed({1, 20, 600, 6}, {1, 20, 600, 6}, 10), 0);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, previous, next), NoSpeed);

    const VCurve fine = ModelCurve(Frame(1500), 240, 600, 100);
    VCurve twoMarks;
    twoMarks.AddPlanMark(Frame(1460), 0);
    twoMarks.AddPlanMark(Frame(1480), 0);
    twoMarks.AddLevelMark(Frame(1460), 0);
    twoMarks.AddLevelMark(Frame(1480), 0);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, twoMarks, fine), NoSpeed);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, fine, twoMarks), NoSpeed);
    EXPECT_EQ(GetInsertionSpeed(*dataSet, VCurve(), fine), NoSpeed);
}
