#include "calclib/plan/course.h"

#include "baselib/math/trackformulas.h"
#include "calclib/plan/planelement.h"
#include "calclib/tests/fixtures/plainparameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double DEGREE = std::numbers::pi / 180;

VParameter MakeParameter(const std::vector<float>& values)
{
    VParameter parameter;
    parameter.Create(values.size(), 1, 0.0f);
    parameter.SetValues(values);
    return parameter;
}

VCoordinateParameter MakeStepCoordinates(std::size_t count, double step)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = 1000 + step * double(i);
    return MakeCoordinates(values);
}

VPlanElement MakeElement(std::uint32_t first, std::uint32_t last, const VCoordinateParameter& coordinates)
{
    VPlanElement element;
    element.startFrame = first;
    element.endFrame = last;
    element.startCoord = coordinates.GetItem(first);
    element.endCoord = coordinates.GetItem(last);
    return element;
}

TEST(CourseTest, ConvergenceIsMeasuredFromTheTripStartOrTheMiddleOfTheSixDegreeZone)
{
    const struct
    {
        double startLongitude;
        double longitude;
        double meridian;
    } cases[] = {
        {0, 37.6, 39},  // zone 36°..42°
        {0, 36.0, 39},  // a zone's first meridian belongs to it
        {0, 42.5, 45},  // the next zone
        {0, 3.0, 3},
        {30.5, 37.6, 30.5}, // the header's start meridian wins
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR(GetCentralMeridian(c.startLongitude * DEGREE, c.longitude * DEGREE), c.meridian * DEGREE, 1e-12)
            << c.longitude;
    }
    const double latitude = 55.75 * DEGREE;
    EXPECT_NEAR(GetMeridianConvergence(latitude, 37.6 * DEGREE, 0), std::sin(latitude) * (-1.4 * DEGREE), 1e-12);
    EXPECT_NEAR(GetMeridianConvergence(latitude, 37.6 * DEGREE, 37.0 * DEGREE), std::sin(latitude) * 0.6 * DEGREE,
                1e-12);
}

TEST(CourseTest, SingleFrameJumpsTakeTheMeanOfTheirNeighboursAndTheSpanGetsTheConvergence)
{
    // Frame 4 jumps off both neighbours; frames 7 and 8 jump together and stay; frames 0, 1 and
    // the last lie outside the measured course.
    const std::vector<float> measured = {0, 0, 1.0f, 1.1f, 4.0f, 1.2f, 1.3f, 4.5f, 4.6f, 1.5f, 0};
    for (const double convergence : {0.0, 0.01})
    {
        VParameter course;
        CorrectCourse(MakeParameter(measured), [convergence](std::size_t) { return convergence; }, course);
        ASSERT_EQ(course.GetCount(), measured.size());
        for (std::size_t i = 0; i < measured.size(); ++i)
        {
            float expected = measured[i] == 0 ? 0.0f : static_cast<float>(measured[i] + convergence);
            if (i == 4)
                expected = (static_cast<float>(1.1f + convergence) + static_cast<float>(1.2f + convergence)) / 2;
            EXPECT_FLOAT_EQ(course.GetItem(i), expected) << "frame " << i << ", convergence " << convergence;
        }
    }
}

TEST(CourseTest, CorrectedJumpIsTheLeftNeighbourOfTheNextFrame)
{
    // Frame 1 is mended to 1.2; frame 2 then lies close to its left neighbour and stays, though it
    // jumps from both neighbours as measured.
    VParameter course;
    CorrectCourse(MakeParameter({0.5f, 3.5f, 1.9f, 3.5f, 3.5f}), [](std::size_t) { return 0.0; }, course);
    const std::vector<float> expected = {0.5f, (0.5f + 1.9f) / 2, 1.9f, 3.5f, 3.5f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(course.GetItem(i), expected[i]) << i;
}

TEST(CourseTest, AlignmentOfAConstantRadiusTurnsTheCourseByLengthOverRadius)
{
    // 100 km of a 2000 m radius: the course turns by 50 radians, without drift.
    constexpr std::size_t FRAMES = 400000;
    constexpr double RADIUS = 2000;
    const float rich = static_cast<float>(CurvatureToRich(50000 / RADIUS));
    const VCoordinateParameter coordinates = MakeStepCoordinates(FRAMES, 0.25);
    VParameter course;
    IntegrateRichCourse(MakeParameter(std::vector<float>(FRAMES, rich)), coordinates, 0.5f, course);
    ASSERT_EQ(course.GetCount(), FRAMES);
    EXPECT_FLOAT_EQ(course.GetItem(0), 0.5f);
    const double turn = 2 * RichToCurvature(rich) * 0.25 / 100000;
    for (const std::size_t i : {std::size_t(1), std::size_t(1000), FRAMES / 2, FRAMES - 1})
        EXPECT_NEAR(course.GetItem(i), 0.5 + turn * double(i), 1e-5) << i;
    EXPECT_NEAR(course.GetItem(FRAMES - 1), 0.5 + (coordinates.GetLastValue() - 1000) / RADIUS, 1e-3);
}

TEST(CourseTest, IdealCourseIsLinearInTheCoordinateWithinEachElement)
{
    // Uneven steps, so that a line in the frame index would differ.
    const VCoordinateParameter coordinates = MakeCoordinates({0, 1, 3, 6, 10, 11, 13, 16, 20});
    const VParameter course = MakeParameter({0.1f, 0.3f, 0.2f, 0.5f, 0.6f, 0.9f, 0.4f, 0.7f, 0.8f});
    VPlanElemList elements;
    elements.Add(MakeElement(0, 4, coordinates));
    elements.Add(MakeElement(4, 8, coordinates));
    VParameter ideal;
    BuildIdealCourse(course, coordinates, elements, ideal);
    ASSERT_EQ(ideal.GetCount(), 9u);
    for (std::size_t k = 0; k <= 4; ++k)
        EXPECT_NEAR(ideal.GetItem(k), 0.1 + 0.5 * coordinates.GetItem(k) / 10, 1e-6) << k;
    for (std::size_t k = 4; k <= 8; ++k)
        EXPECT_NEAR(ideal.GetItem(k), 0.6 + 0.2 * (coordinates.GetItem(k) - 10) / 10, 1e-6) << k;
}

TEST(CourseTest, IdealCourseOfAnElementWithoutLengthStaysFinite)
{
    // A one-frame element holds the course there; a car standing over frames 2..5 is linear in
    // the frame index between the course at its ends.
    const VCoordinateParameter coordinates = MakeCoordinates({0, 1, 2, 2, 2, 2, 3});
    const VParameter course = MakeParameter({0.1f, 0.2f, 0.3f, 0.9f, 0.1f, 0.6f, 0.7f});
    const struct
    {
        std::uint32_t first;
        std::uint32_t last;
        std::vector<float> ideal;
    } cases[] = {
        {1, 1, {0, 0.2f, 0, 0, 0, 0, 0}},
        {2, 5, {0, 0, 0.3f, 0.4f, 0.5f, 0.6f, 0}},
    };
    for (const auto& c : cases)
    {
        VPlanElemList elements;
        elements.Add(MakeElement(c.first, c.last, coordinates));
        VParameter ideal;
        BuildIdealCourse(course, coordinates, elements, ideal);
        for (std::size_t k = 0; k < c.ideal.size(); ++k)
            EXPECT_NEAR(ideal.GetItem(k), c.ideal[k], 1e-6) << c.first << ".." << c.last << " frame " << k;
    }
}

TEST(CourseTest, CurvatureBandPassesWavesBetweenTwelveAndEighteenMetres)
{
    constexpr std::size_t FRAMES = 8000;
    const VCoordinateParameter coordinates = MakeStepCoordinates(FRAMES, 0.25);
    const auto amplitudeOf = [&](double wavelength) {
        std::vector<float> wave(FRAMES);
        for (std::size_t i = 0; i < FRAMES; ++i)
            wave[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 0.25 * double(i) / wavelength));
        VParameter filtered;
        FilterCurvatureLirs(MakeParameter(wave), coordinates, filtered);
        return filtered.GetMaxAbs(FRAMES / 4, FRAMES / 2);
    };
    // The cut-offs step/9 and step/6 are fractions of the Nyquist frequency: the gain halves at
    // 18 m and 12 m, and peaks near 0.4 between them.
    EXPECT_GT(amplitudeOf(15), 0.35);
    EXPECT_LT(amplitudeOf(7.5), 0.05);
    EXPECT_LT(amplitudeOf(60), 0.05);
}

} // namespace
