/*
 * Checks the functions that compute a result parameter from source parameters, mostly frame by
 * frame or over a short window. Most tests take a parameter of the synthetic trip, overwrite it
 * with a formula whose answer is known, run one function into a zero-filled result and compare
 * chosen frames or all of them. Because the results start as zeros, a zero also shows that nothing
 * was written to a frame. Filling the same code again overwrites the same parameter, so a result
 * has to be computed before its source is refilled.
 */
#include "calclib/processing/pointfunctions.h"

#include "baselib/filters/firfilter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/processing/processingchecks.h"
#include "calclib/processing/windowfunctions.h"
#include "calclib/tests/processing/processingfixture.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class PointFunctionsTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(WIDTH_FRONT);
        // The zones leave a gap from 100 to 200 m after the start, and the second one runs past
        // the end of the 300 m trip. The speed test needs both the covered stretches and the gap.
        spec.speedZones = {{spec.startCoordinate, spec.startCoordinate + 100, 80, 60},
                           {spec.startCoordinate + 200, spec.startCoordinate + 400, 120, 90}};
        OpenTrip(spec);
    }
};

TEST_F(PointFunctionsTest, SumCoversTheOverlapOfTheDataSpansWithoutItsLastFrame)
{
    VParameter& a = Fill(LEVEL, [](std::size_t i) { return i < 100 || i > 1000 ? 0.0 : 2.0; });
    const VParameter& b = Fill(WIDTH, [](std::size_t i) { return i < 50 || i > 1100 ? 0.0 : 1520.0; });
    // The flag sits inside the overlap and in one operand only, which shows that a single flagged
    // operand is enough to flag the sum.
    a.GetCorrupt()->Set(500, true);
    VParameter r = MakeResult();
    CalcSum(a, b, r);
    for (std::size_t i = 0; i < r.GetCount(); ++i)
    {
        // The data of a span frames 100 to 1000 and those of b frames 50 to 1100, so the overlap
        // is 100 to 1000. Frame 1000 has data in both operands and still gets 0, because the last
        // frame of the overlap is left out.
        const bool inside = i >= 100 && i < 1000;
        ASSERT_FLOAT_EQ(r.GetItem(i), inside ? 1522 : 0) << i;
        ASSERT_EQ(r.IsCorrupt(i), i == 500) << i;
    }
    // A missing operand leaves the result as it is.
    VParameter unloaded;
    VParameter untouched = MakeResult();
    CalcSum(a, unloaded, untouched);
    CalcGeoSum(unloaded, b, untouched);
    // GetFirstNonZero gives -1 when every value is zero, so this shows that neither call wrote a
    // value.
    EXPECT_EQ(untouched.GetFirstNonZero(), -1);
}

TEST_F(PointFunctionsTest, PointwiseFunctionsKeepTheSourceFlags)
{
    // Every third frame is zero. Frames 7 and 8, checked below, both hold -1.5, and only frame 7
    // is flagged.
    VParameter& s = Fill(LEVEL, [](std::size_t i) { return i % 3 == 0 ? 0.0 : -1.5; });
    s.GetCorrupt()->Set(7, true);
    const struct
    {
        const char* name;
        std::function<void(VParameter&)> call;
        double atNonZero;
    } cases[] = {
        {"SCALE", [&](VParameter& r) { CalcScale(s, r, 2); }, -3},
        {"ABS", [&](VParameter& r) { CalcAbs(s, r); }, 1.5},
        {"SHIFT", [&](VParameter& r) { CalcShift(s, r, 1); }, -0.5},
        {"POW", [&](VParameter& r) { CalcPow(s, r, 2); }, 2.25},
    };
    for (const auto& c : cases)
    {
        VParameter r = MakeResult();
        c.call(r);
        EXPECT_FLOAT_EQ(r.GetItem(7), c.atNonZero) << c.name;
        EXPECT_TRUE(r.IsCorrupt(7)) << c.name;
        EXPECT_FALSE(r.IsCorrupt(8)) << c.name;
    }

    // A source of zeros alone has no data span to work on, and the result stays zero without an
    // error.
    const VParameter& zeros = Fill(WIDTH, [](std::size_t) { return 0.0; });
    VParameter r = MakeResult();
    CalcAbs(zeros, r);
    EXPECT_EQ(r.GetFirstNonZero(), -1);
}

TEST_F(PointFunctionsTest, CoalesceTakesTheFirstLoadedOperandWithoutFlags)
{
    VParameter& front = Fill(WIDTH_FRONT, [](std::size_t) { return 1524.0; });
    const VParameter& width = Fill(WIDTH, [](std::size_t) { return 1520.0; });
    front.GetCorrupt()->Set(3, true);
    VParameter r = MakeResult();
    // The whole parameter is chosen, not frame by frame: the flagged frame 3 still comes from the
    // first operand, and its flag is not carried over.
    CalcCoalesce(front, width, r);
    EXPECT_FLOAT_EQ(r.GetItem(3), 1524);
    EXPECT_FALSE(r.IsCorrupt(3));

    VParameter missing;
    VParameter fallback = MakeResult();
    CalcCoalesce(missing, width, fallback);
    EXPECT_FLOAT_EQ(fallback.GetItem(3), 1520);
}

TEST_F(PointFunctionsTest, DeflectionMeasuresFromTheChord)
{
    // L = 2 m: the chord runs from frame i - 4 to frame i + 4.
    const std::size_t i = 600;
    const VCoordinateParameter& c = Coordinate();
    // The lambdas can read i without capturing it because it is a const integer initialised with a
    // constant. The sign depends on the chord: a point 2 above a level chord gives 5 - 7 = -2,
    // while a point 1 above the rising chord gives the positive perpendicular distance 1 / sqrt(1
    // + 4 * 4), about 0.243.
    const struct
    {
        const char* name;
        std::function<double(std::size_t)> value;
        double expected;
    } cases[] = {
        // A level chord gives S_a - S_i: positive below it.
        {"level chord, point above", [](std::size_t j) { return j == i ? 7.0 : 5.0; }, -2},
        {"level chord, point below", [](std::size_t j) { return j == i ? 3.0 : 5.0; }, 2},
        // A rising chord (slope 1 per frame, 4 per metre) gives a positive value above it.
        {"rising chord, point above", [](std::size_t j) { return static_cast<double>(j) + (j == i ? 1.0 : 0.0); },
         1 / std::sqrt(1 + 16.0)},
    };
    for (const auto& k : cases)
    {
        const VParameter& s = Fill(LEVEL, k.value);
        VParameter r = MakeResult();
        CalcDeflection(s, r, c, 2);
        EXPECT_NEAR(r.GetItem(i), k.expected, 1e-4) << k.name;
    }
}

TEST_F(PointFunctionsTest, AlignmentTurnsIntoRadiusAndCurvature)
{
    // Curvature is the reciprocal of the radius and keeps the sign of the alignment, except near
    // zero: 0.5 and -0.5 both give the radius 50000 and the curvature 1 / 50000 = 2e-5, positive
    // in both cases.
    const struct
    {
        float rich;
        double radius;
        double curvature;
    } cases[] = {{100, 356.812, 1 / 356.812}, {-100, -356.812, -1 / 356.812}, {0.5, 50000, 2e-5}, {-0.5, 50000, 2e-5}};
    for (const auto& k : cases)
    {
        const VParameter& s = Fill(RICH_LEFT, [&](std::size_t) { return k.rich; });
        VParameter radius = MakeResult();
        VParameter curvature = MakeResult();
        RichToRadiusLirs(s, radius);
        RichToCurvLirs(s, curvature);
        EXPECT_NEAR(radius.GetItem(10), k.radius, 1e-3) << k.rich;
        EXPECT_NEAR(curvature.GetItem(10), k.curvature, 1e-8) << k.rich;
    }
}

TEST_F(PointFunctionsTest, SpeedGivesTheCategorySpeedAndMinusOneWhereNone)
{
    VParameter r = MakeResult();
    CalcSpeed(dataSet->GetAprinfo(), r, Coordinate(), 0);
    // The three frames lie in the first zone, in the gap and in the second zone. Category 0 takes
    // the first speed of a zone.
    EXPECT_EQ(r.GetItem(trip.FrameAt(trip.startCoordinate + 50)), 80);
    EXPECT_EQ(r.GetItem(trip.FrameAt(trip.startCoordinate + 150)), -1);
    EXPECT_EQ(r.GetItem(trip.FrameAt(trip.startCoordinate + 250)), 120);
    // The category is cut to its integer part: 1.7 means 1 and takes the second speed, 90, where
    // rounding would have asked for category 2. The result is reused, so the call must overwrite
    // the 120 from before.
    CalcSpeed(dataSet->GetAprinfo(), r, Coordinate(), 1.7);
    EXPECT_EQ(r.GetItem(trip.FrameAt(trip.startCoordinate + 250)), 90);
}

TEST_F(PointFunctionsTest, CurvatureOfAnArcAndOfStraightLines)
{
    // An arc of radius 500 m over the whole trip, its apex in the middle.
    const VCoordinateParameter& c = Coordinate();
    const double middle = c.GetItem(trip.frameCount / 2);
    // The trip reaches about 150 m to either side of the middle, well inside the radius, so the
    // root stays real. The values run from 100 at the apex to about 123 at the ends and are never
    // zero.
    const VParameter& arc = Fill(LEVEL, [&](std::size_t j) {
        const double x = c.GetItem(j) - middle;
        return 600 - std::sqrt(500.0 * 500.0 - x * x);
    });
    VParameter r = MakeResult();
    CalcCurvature(arc, r, c, 20);
    // At a step of 0.25 m, 80 frames are the 20 m given to CalcCurvature. Frames closer to an end
    // are left out of the comparison.
    for (std::size_t i = 80; i + 80 < trip.frameCount; ++i)
        ASSERT_NEAR(r.GetItem(i), 1 / 500.0, 1 / 500.0 * 1e-3) << i;

    // Three points on one line are straight track: 0, never an error.
    for (const auto& line : std::vector<std::function<double(std::size_t)>>{
             [](std::size_t) { return 5.0; }, [](std::size_t j) { return 1 + 0.5 * static_cast<double>(j); }})
    {
        const VParameter& straight = Fill(LEVEL, line);
        VParameter flat = MakeResult();
        CalcCurvature(straight, flat, c, 20);
        // Unlike the arc, straight lines are checked in every frame, the ends included.
        for (std::size_t i = 0; i < flat.GetCount(); ++i)
            ASSERT_LT(std::fabs(flat.GetItem(i)), 1e-6) << i;
    }
}

TEST_F(PointFunctionsTest, BaseGeometryFunctionsOnAParabola)
{
    // y = x² / 1000 (x in metres from frame 0): slope x / 500, second difference 1 / 500.
    const VCoordinateParameter& c = Coordinate();
    const double origin = c.GetItem(0);
    // The added 10 m keeps the parabola away from zero: frame 0 holds 10 * 10 / 1000 = 0.1 instead
    // of 0, which could be taken as lying outside the data. The expected slope must use the same
    // shifted x; at frame 600 that is 150 + 10 = 160, giving 160 / 500 = 0.32.
    const VParameter& s = Fill(LEVEL, [&](std::size_t j) {
        const double x = c.GetItem(j) - origin + 10;
        return x * x / 1000;
    });
    const std::size_t i = 600;
    const double x = c.GetItem(i) - origin + 10;
    const struct
    {
        const char* name;
        std::function<void(VParameter&)> call;
        double expected;
    } cases[] = {
        {"DERIVATE", [&](VParameter& r) { CalcDerivate(s, r, c, 10); }, x / 500},
        {"OTVOD", [&](VParameter& r) { CalcOtvod(s, r, c, 10); }, x / 500},
        {"DERIVATE2", [&](VParameter& r) { CalcDerivate2(s, r, c, 10); }, 1 / 500.0},
    };
    for (const auto& k : cases)
    {
        VParameter r = MakeResult();
        k.call(r);
        EXPECT_NEAR(r.GetItem(i), k.expected, std::fabs(k.expected) * 1e-3) << k.name;
    }

    // The integral of the constant 2 grows by 0.5 a frame from frame 2 on: frame 1's window
    // reaches before the trip and adds nothing.
    const VParameter& constant = Fill(WIDTH, [](std::size_t) { return 2.0; });
    VParameter integral = MakeResult();
    CalcIntegrate(constant, integral, c, 1);
    // Frames 2 to 100 are 99 frames, each adding 2 * 0.25 = 0.5, which makes 49.5.
    EXPECT_NEAR(integral.GetItem(100), 99 * 0.5, 1e-4);
}

TEST_F(PointFunctionsTest, LowPassSincMatchesADirectConvolution)
{
    VSyntheticTripSpec spec = DefaultSpec();
    // The longer trip replaces the one opened by SetUp, together with its data set, so parameters
    // must be taken after this call.
    spec.length = 2000;
    OpenTrip(spec);
    const VParameter& s = Loaded(RICH_LEFT);
    const VCoordinateParameter& c = Coordinate();
    const auto filter = boost::make_shared<VLowPassSinc>(c.GetAverageStep() / 40);
    VParameter r = MakeResult();
    ApplyFirFilter(s, r, c, filter);
    const VFIRKernel& kernel = filter->GetKernel();
    const std::size_t half = kernel.size() / 2;
    std::size_t delivered = 0;
    for (std::size_t i = 0; i < r.GetCount(); ++i)
    {
        // A frame whose window does not fit into the trip stays 0. Passing this check also
        // guarantees that i - half below cannot wrap around, since the indexes are unsigned.
        if (i < half || i + half >= r.GetCount())
        {
            ASSERT_EQ(r.GetItem(i), 0) << i;
            continue;
        }
        double direct = 0;
        for (std::size_t j = 0; j < kernel.size(); ++j)
            direct += kernel[j] * s.GetItem(i - half + j);
        // A zero in the second half is taken as not delivered and skipped; a zero in the first
        // half is still compared with the direct sum.
        if (r.GetItem(i) == 0 && i > r.GetCount() / 2)
            continue; // the undelivered tail
        ASSERT_NEAR(r.GetItem(i), direct, 1e-6 * std::max(1.0, std::fabs(direct))) << i;
        ++delivered;
    }
    // Without this count the loop would also pass if the filter had delivered almost nothing in
    // the second half.
    EXPECT_GT(delivered, r.GetCount() / 2);
    // The undelivered tail stays 0 up to the end.
    EXPECT_EQ(r.GetItem(r.GetCount() - half - 1), 0);
}

TEST_F(PointFunctionsTest, FirFilterChecksItsInput)
{
    const auto filter = boost::make_shared<VLowPassSinc>(0.25 / 10);
    VParameter unloaded;
    VParameter r = MakeResult();
    EXPECT_EQ(ErrorText([&] { ApplyFirFilter(unloaded, r, Coordinate(), filter); }),
              "Не удалось выполнить расчет параметра. Исходные данные не загружены.");
    VParameter shorter;
    shorter.Create(trip.frameCount - 1, 0, 1.0f);
    EXPECT_EQ(ErrorText([&] { ApplyFirFilter(shorter, r, Coordinate(), filter); }),
              "Не удалось выполнить расчет параметра. Не совпадают размеры входного и выходного массивов.");
    // The cutoff 0.25 / 400 gives a kernel of 6401 points against the 1200 frames of the default
    // trip. Source and result are valid here, so the kernel length is the only reason to refuse.
    const auto longKernel = boost::make_shared<VLowPassSinc>(0.25 / 400);
    EXPECT_EQ(ErrorText([&] { ApplyFirFilter(Loaded(LEVEL), r, Coordinate(), longKernel); }),
              "Ядро фильтра (6401 точка) длиннее поездки (1200 кадров)");
}

TEST(DerivateTest, SlopeOfARampHoldsOverAHundredKilometres)
{
    // 400000 frames at 0.25 m make 100 km. The ramp climbs from 1 to about 101, where neighbouring
    // float values lie about 7.6e-6 apart, and the slope must still hold to 1e-7 in every frame.
    // An error that builds up from frame to frame would show towards the end.
    const std::size_t count = 400000;
    VCoordinateParameter c;
    c.Create(count, 0, 0);
    VParameter s;
    s.Create(count, 0, 0);
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        c.GetItem(i) = 100000 + 0.25 * static_cast<double>(i);
        values[i] = static_cast<float>(1 + 0.001 * 0.25 * static_cast<double>(i));
    }
    s.SetValues(values);
    VParameter r;
    r.Create(count, 0, 0);
    CalcDerivate(s, r, c, 100);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_NEAR(r.GetItem(i), 0.001, 1e-7) << i;
}

} // namespace
