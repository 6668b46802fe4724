/*
 * Checks the channels of the car body's motion that a data set derives from others: tilt, summed
 * accelerations, the comfort indicator and the curvature taken from the course. Most tests write
 * known values into the input channels, have the derived channel computed and compare it with a
 * value worked out from the formula. The inputs have to be in place before that, because the
 * computation takes what the data set holds at that moment. The curvature is also checked on
 * synthetic trips written in both directions, against their own curvature channel.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class DerivedBodyTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.codes.push_back(USK_VERT);
        spec.codes.push_back(USK_HOR);
        OpenTrip(spec);
    }

    // The longitudinal acceleration, which the trips of the fixture do not carry: zeros.
    void AddLinearAcceleration()
    {
        dataSet->GetParameter(USK_LINEAR).Create(trip.frameCount, 1, 0.0f);
        // The mark makes the zeros count as an input: without it USK_INTEGRAL fails to load, as
        // MissingInputsFailWithTheNotLoadedStatus expects.
        dataSet->SetLoaded(USK_LINEAR);
    }
};

TEST_F(DerivedBodyTest, TiltIsTheAngleOfLevelOverGaugeAndZeroWhereTheGaugeCannotGiveOne)
{
    struct Case
    {
        float level;
        float width;
        bool widthCorrupt;
        float tilt;
        bool corrupt;
    };
    // The sine of the tilt is level / width: 100 / 1520 gives about 0.0658 rad, while 2000 / 1520
    // = 1.32 has no arcsine. A frame without an angle must hold 0 and the corrupt flag, not a NaN.
    const std::vector<Case> cases = {
        {100, 1520, false, std::asin(100.0f / 1520.0f), false},
        {-100, 1520, false, -std::asin(100.0f / 1520.0f), false},
        {100, 1520, true, 0, true},  // corrupt gauge
        {100, 0, false, 0, true},    // no gauge
        {0, 0, false, 0, true},      // 0/0
        {2000, 1520, false, 0, true} // level beyond the gauge
    };
    // The six cases repeat along the trip: frames 0, 6, 12 and so on take the first, so good and
    // corrupt frames alternate over its whole length.
    Fill(LEVEL, [&](std::size_t i) { return cases[i % cases.size()].level; });
    VParameter& width = Fill(WIDTH, [&](std::size_t i) { return cases[i % cases.size()].width; });
    for (std::size_t i = 0; i < trip.frameCount; ++i)
        width.GetCorrupt()->Set(i, cases[i % cases.size()].widthCorrupt);

    ASSERT_TRUE(dataSet->Load(TILT)) << dataSet->GetLastError();
    const VParameter& tilt = dataSet->GetParameter(TILT);
    ASSERT_EQ(tilt.GetCount(), trip.frameCount);
    for (std::size_t i = 0; i < trip.frameCount; ++i)
    {
        const Case& expected = cases[i % cases.size()];
        ASSERT_FLOAT_EQ(tilt.GetItem(i), expected.tilt) << "frame " << i;
        ASSERT_EQ(tilt.IsCorrupt(i), expected.corrupt) << "frame " << i;
    }
}

TEST_F(DerivedBodyTest, AccelerationSumsAreTheLengthsOfTheVectors)
{
    // With 4 across, even frames give sqrt(9 + 16) = 5 and odd ones sqrt(0.25 + 16), the minus
    // sign dropping out in the square. The 12 along the track turns the 5 into sqrt(25 + 144) =
    // 13.
    Fill(USK_VERT, [](std::size_t i) { return i % 2 == 0 ? 3.0 : -0.5; });
    Fill(USK_HOR, [](std::size_t) { return 4.0; });
    AddLinearAcceleration();
    Fill(USK_LINEAR, [](std::size_t) { return 12.0; });
    ASSERT_TRUE(dataSet->Load(USK_SUMMARY));
    ASSERT_TRUE(dataSet->Load(USK_INTEGRAL));
    const VParameter& summary = dataSet->GetParameter(USK_SUMMARY);
    const VParameter& integral = dataSet->GetParameter(USK_INTEGRAL);
    EXPECT_FLOAT_EQ(summary.GetItem(0), 5.0f);
    EXPECT_FLOAT_EQ(integral.GetItem(0), 13.0f);
    EXPECT_FLOAT_EQ(summary.GetItem(1), std::sqrt(16.25f));
}

TEST_F(DerivedBodyTest, MissingInputsFailWithTheNotLoadedStatus)
{
    // No USK_LINEAR in the trip: neither the full acceleration nor the comfort indicator.
    for (std::int32_t code : {USK_INTEGRAL, COMFORT_INDICATOR_DISCRETE})
    {
        EXPECT_FALSE(dataSet->Load(code));
        EXPECT_EQ(dataSet->GetLastError(), VDataSet::FormatLoadError(code, L"Необходимый параметр не загружен"));
    }
}

// Pde = 100 · max(0, 0.0846 R + 0.1305 |M|) over the 2 s window at the frame's speed: 36 km/h gives
// 20 m. A ramp of 0.1 per metre has R = 2 over the window and M = the value at the frame.
TEST_F(DerivedBodyTest, ComfortIndicatorWeighsRangeAndMeanOverTwoSeconds)
{
    Fill(SPEED, [](std::size_t) { return 36.0; });
    AddLinearAcceleration();
    // Loaded first so that the channel exists and counts as loaded: the ramp then replaces its
    // values, and the comfort load reads the ramp instead of computing the vector's length again.
    ASSERT_TRUE(dataSet->Load(USK_INTEGRAL));
    const VCoordinateParameter& x = Coordinate();
    const double x0 = x.GetItem(0);
    std::vector<float> ramp(trip.frameCount);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(0.1 * (x.GetItem(i) - x0));
    dataSet->GetParameter(USK_INTEGRAL).SetValues(ramp);

    ASSERT_TRUE(dataSet->Load(COMFORT_INDICATOR_DISCRETE)) << dataSet->GetLastError();
    const VParameter& comfort = dataSet->GetParameter(COMFORT_INDICATOR_DISCRETE);
    ASSERT_EQ(comfort.GetCount(), trip.frameCount);
    std::size_t inside = 0;
    for (std::size_t i = 0; i < trip.frameCount; ++i)
    {
        // The 20 m window reaches 10 m to either side, so the distance to the nearer end decides.
        // Frames between 9.5 m and 10.5 m go unchecked, since there the outcome depends on how the
        // window's edge falls on the frames.
        const double distance = std::min(x.GetItem(i) - x0, x.GetItem(trip.frameCount - 1) - x.GetItem(i));
        if (distance < 9.5)
            EXPECT_EQ(comfort.GetItem(i), 0.0f) << "frame " << i << ": the window leaves the trip";
        else if (distance > 10.5)
        {
            ++inside;
            // At 50 m from the start the ramp is 5, which gives 100 · (0.1692 + 0.6525) = 82.17.
            const double expected = 100 * (0.0846 * 2 + 0.1305 * ramp[i]);
            ASSERT_NEAR(comfort.GetItem(i), expected, 0.5) << "frame " << i;
        }
    }
    EXPECT_GT(inside, trip.frameCount / 2);
}

// A course turning 0.001 rad per metre is a curvature of 50 (radius 1000 m) wherever the 20 m
// window lies inside the trip.
TEST_F(DerivedBodyTest, CurvatureFromCourseIsItsSlopeTimesFiftyThousand)
{
    const VCoordinateParameter& x = Coordinate();
    VParameter& course = dataSet->GetParameter(COURSE);
    course.Create(trip.frameCount, 1, 0.0f);
    for (std::size_t i = 0; i < trip.frameCount; ++i)
        course.GetItem(i) = static_cast<float>(0.001 * (x.GetItem(i) - x.GetItem(0)));
    // The items were written in place through references, so anything cached from the earlier
    // zeros has to go before the channel is used.
    course.ResetCaches();
    dataSet->SetLoaded(COURSE);
    std::wstring reason;
    ASSERT_TRUE(ComputeCurvFromKurs(*dataSet, CURV_FROM_KURS, 0, reason));
    const VParameter& curvature = dataSet->GetParameter(CURV_FROM_KURS);
    ASSERT_EQ(curvature.GetCount(), trip.frameCount);
    // Frames near the ends are skipped because their window would leave the trip. The bound is a
    // sum, as trip.frameCount - 80 would wrap around on a shorter trip.
    for (std::size_t i = 80; i + 80 < trip.frameCount; ++i)
        ASSERT_NEAR(curvature.GetItem(i), 50.0, 0.05) << "frame " << i;
}

// The curvature from the course turns with the car, as its curvature channel does: on the ride
// against the kilometres the car turns the other way, though the course's slope along the
// coordinate keeps the track's turn.
class CurvatureFromCourseTest : public VTestFolder
{
};

TEST_F(CurvatureFromCourseTest, TurnsWithTheCarAlongTheKilometresAndAgainstThem)
{
    VSyntheticTripSpec spec;
    spec.length = 300;
    spec.noiseScale = 0;
    spec.codes = {ABS_COORD, SPEED, KURS, CURV, CORRUPT_BLOCK};
    spec.aprinfoBlocks = {10};
    // Its circular part of 1000 m (curvature 50) from 100090 m to 100240 m.
    spec.curves = {{100050, 40, 150, 40, 1000, 0, 0}};
    for (const bool against : {false, true})
    {
        SCOPED_TRACE(against ? "against" : "along");
        const VSyntheticTrip trip =
            WriteSyntheticTrip(Path(against ? "against.t6f" : "along.t6f"), against ? spec.Reversed() : spec);
        VDataSet dataSet;
        ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 1)) << WStringToUtf8(dataSet.GetLastError());
        ASSERT_TRUE(dataSet.Load(CURV_FROM_KURS)) << WStringToUtf8(dataSet.GetLastError());
        ASSERT_TRUE(dataSet.Load(CURV));
        const VParameter& fromCourse = dataSet.GetParameter(CURV_FROM_KURS);
        const VParameter& measured = dataSet.GetParameter(CURV);
        const VCoordinateParameter& x = dataSet.GetAbsCoord();
        std::size_t inside = 0;
        for (std::size_t i = 0; i < trip.frameCount; ++i)
        {
            // The range stays 10 m inside the circular part, half the window, so that the window
            // takes in no transition, where the curvature is still changing.
            if (x.GetItem(i) < 100100 || x.GetItem(i) > 100230)
                continue;
            ++inside;
            ASSERT_NEAR(measured.GetItem(i), against ? -50 : 50, 1e-3) << "frame " << i;
            ASSERT_NEAR(fromCourse.GetItem(i), measured.GetItem(i), 0.05) << "frame " << i;
        }
        // 130 m at 0.25 m a frame with both ends counted: 520 + 1 frames, in either direction.
        EXPECT_EQ(inside, 521u);
    }
}

TEST_F(DerivedBodyTest, CurvatureFromCourseFailsWithTheCoursesError)
{
    // The fixture's trip has no measured course, so the input fails first, and its text is
    // reported rather than one about the curvature.
    EXPECT_FALSE(dataSet->Load(CURV_FROM_KURS));
    EXPECT_EQ(dataSet->GetLastError(), L"Не удалось загрузить скорректированный курс");
}

} // namespace
