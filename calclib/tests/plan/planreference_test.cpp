// The plan and the plan offset over a long noisy trip against the straightforward loops they
// speed up, value by value to the last bit.

#include "baselib/math/lineequation.h"
#include "calclib/curves/curvelist.h"
#include "calclib/plan/idealplan.h"
#include "calclib/plan/planelement.h"
#include "calclib/plan/planoffset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace {

constexpr std::size_t FRAMES = 60001;
constexpr std::size_t LEADING_ZEROS = 37;
constexpr std::size_t TRAILING_ZEROS = 50;

// Same bits, so that -0.0 and 0.0 or two NaN payloads count apart.
template <class T>
bool SameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The plan as the plain loop steps it: every point 0 first, then each step along the mean course
// of its ends, the direction rotated on by the series of the turn with one division a term and
// taken from the library at every large turn and after 32 rotations.
std::vector<VPlanePoint> ReferencePlan(std::span<const float> angles, std::span<const double> x)
{
    std::vector<VPlanePoint> points(x.size());
    std::size_t first = 0;
    while (first < angles.size() && angles[first] == 0)
        ++first;
    std::size_t last = angles.size();
    while (last > first && angles[last - 1] == 0)
        --last;
    if (first == angles.size())
        return points;
    double course = 0;
    double sine = 0;
    double cosine = 1;
    int rotations = 0;
    VPlanePoint point;
    for (std::size_t i = first + 1; i < last; ++i)
    {
        const double angle = (double(angles[i - 1]) + double(angles[i])) / 2;
        const double turn = angle - course;
        if (turn != 0)
        {
            if (rotations < 32 && std::fabs(turn) < 1.0 / 32)
            {
                const double t2 = turn * turn;
                const double sinTurn = turn * (1 - t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42)));
                const double cosTurn = 1 - t2 / 2 * (1 - t2 / 12 * (1 - t2 / 30 * (1 - t2 / 56)));
                const double rotated = sine * cosTurn + cosine * sinTurn;
                cosine = cosine * cosTurn - sine * sinTurn;
                sine = rotated;
                ++rotations;
            }
            else
            {
                sine = std::sin(angle);
                cosine = std::cos(angle);
                rotations = 0;
            }
            course = angle;
        }
        const double step = x[i] - x[i - 1];
        point = {point.x + step * sine, point.y + step * cosine};
        points[i] = point;
    }
    return points;
}

// A trip of FRAMES frames with irregular steps (a standing car now and then) and a course that
// turns by noise, curves and glitches: runs of an unchanged course, small turns, long runs of
// rotations, turns of 0.1 and 1 rad; 0 before the first and after the last frames.
class PlanReferenceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<float> angles(FRAMES, 0.0f);
        coordinates.Create(FRAMES, 1, 0.0);
        double angle = 0.7;
        double position = 2000;
        for (std::size_t i = 0; i < FRAMES; ++i)
        {
            const double noise = Noise();
            position += i % 997 == 500 ? 0.0 : 0.2 + 0.1 * noise;
            coordinates.GetItem(i) = position;
            const std::size_t inPeriod = i % 3000;
            if (inPeriod < 1200)
                angle += (i / 3000 % 2 == 0 ? 1.0 : -1.0) / 600 * 0.25;
            const double jitter = inPeriod % 400 < 200 ? 0.0 : (noise - 0.5) * 4e-4;
            const double glitch = i % 7001 == 3000 ? 0.1 : i % 19003 == 9000 ? 1.0 : 0.0;
            if (i >= LEADING_ZEROS && i + TRAILING_ZEROS < FRAMES)
                angles[i] = static_cast<float>(angle + jitter + glitch);
        }
        course.Create(FRAMES, 1, 0.0f);
        course.SetValues(angles);
        ASSERT_TRUE(plan.Build(course, coordinates));
        // An ideal plan over straights and curves of the trip, so that the offsets are small.
        std::vector<VPlanElement> parts;
        for (std::uint32_t from = 0; from + 1 < FRAMES; from += 1500)
        {
            VPlanElement& element = parts.emplace_back();
            element.kind = VPlanElement::STRAIGHT;
            element.startFrame = from;
            element.endFrame = std::min<std::uint32_t>(from + 1500, FRAMES - 1);
            element.startCoord = coordinates.GetItem(element.startFrame);
            element.endCoord = coordinates.GetItem(element.endFrame);
        }
        elements.Assign(std::move(parts), FRAMES);
        curves.Assign({}, FRAMES);
        ASSERT_TRUE(ideal.Build({course, plan, coordinates, elements, curves}, 50));
    }

    double Noise()
    {
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 24);
    }

    std::uint32_t noise = 20240607;
    VCoordinateParameter coordinates;
    VParameter course;
    VPlan plan;
    VPlanElemList elements;
    VCurveList curves;
    VIdealPlan ideal;
};

// The offset of a frame as the chord of VLineEquation gives it.
float ReferenceOffset(const VPlanePoint& p, const VPlanePoint& before, const VPlanePoint& after)
{
    const VLineEquation chord = VLineEquation::FromTwoPoints(before, after);
    const double a = chord.GetA();
    const double b = chord.GetB();
    return static_cast<float>(100 * (a * p.x + b * p.y + chord.GetC()) / std::sqrt(a * a + b * b));
}

TEST_F(PlanReferenceTest, PlanEqualsThePlainLoopToTheLastBit)
{
    const std::vector<VPlanePoint> expected = ReferencePlan(course.GetValues(), coordinates.GetValues());
    const std::span<const VPlanePoint> actual = plan.GetPoints();
    ASSERT_EQ(actual.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < FRAMES && differing <= 10; ++i)
    {
        if (!SameBits(actual[i].x, expected[i].x) || !SameBits(actual[i].y, expected[i].y))
        {
            ++differing;
            ADD_FAILURE() << "frame " << i << ": " << actual[i].x << ", " << actual[i].y << " against "
                          << expected[i].x << ", " << expected[i].y;
        }
    }
    // The trip did what it should: points placed from the first frame of course to its last,
    // the origin around them.
    EXPECT_EQ(plan.GetFirstPlaced(), std::int64_t(LEADING_ZEROS) + 1);
    EXPECT_EQ(plan.GetLastPlaced(), std::int64_t(FRAMES - TRAILING_ZEROS - 1));
    EXPECT_EQ(actual.back(), VPlanePoint());
}

// A course that is one frame long, or 0 everywhere, gives the origin everywhere, the count of
// the coordinates; a rebuilt plan gives the same points again.
TEST_F(PlanReferenceTest, ShortAndEmptyCoursesAndARebuild)
{
    for (const std::size_t placed : {std::size_t(0), std::size_t(1), std::size_t(2)})
    {
        VParameter shortCourse;
        shortCourse.Create(100, 1, 0.0f);
        for (std::size_t i = 0; i < placed; ++i)
            shortCourse.GetItem(40 + i) = 0.5f;
        shortCourse.ResetCaches();
        VCoordinateParameter x;
        x.Create(100, 1, 0.0);
        for (std::size_t i = 0; i < 100; ++i)
            x.GetItem(i) = double(i);
        VPlan built;
        ASSERT_TRUE(built.Build(shortCourse, x));
        const std::vector<VPlanePoint> expected = ReferencePlan(shortCourse.GetValues(), x.GetValues());
        ASSERT_EQ(built.GetCount(), 100u) << placed;
        for (std::size_t i = 0; i < 100; ++i)
            ASSERT_EQ(built.GetItem(i), expected[i]) << placed << " " << i;
    }
    VPlan again;
    ASSERT_TRUE(again.Build(course, coordinates));
    again.Reset();
    ASSERT_TRUE(again.Build(course, coordinates));
    EXPECT_TRUE(std::equal(again.GetPoints().begin(), again.GetPoints().end(), plan.GetPoints().begin(),
                           plan.GetPoints().end()));
}

// The offsets against the chord of VLineEquation, also where the ideal chord is horizontal (the
// y of both ends equal, one of them -0.0), over an odd and an even number of offset frames, and
// the range form over the whole trip.
TEST_F(PlanReferenceTest, OffsetEqualsTheChordOfTheLineEquationToTheLastBit)
{
    for (const std::size_t end : {FRAMES - TRAILING_ZEROS, FRAMES - TRAILING_ZEROS - 1})
    {
        // One course frame fewer for the other parity of the offset frames.
        std::vector<float> angles(course.GetValues().begin(), course.GetValues().end());
        std::fill(angles.begin() + std::ptrdiff_t(end), angles.end(), 0.0f);
        VParameter shorter;
        shorter.Create(FRAMES, 1, 0.0f);
        shorter.SetValues(angles);
        VPlan measured;
        ASSERT_TRUE(measured.Build(shorter, coordinates));
        VIdealPlan designed = ideal;
        for (const std::size_t i : {std::size_t(5000), std::size_t(5001), std::size_t(30000)})
            designed.GetItem(i + 1).y = designed.GetItem(i - 1).y;
        designed.GetItem(40001).y = 0.0;
        designed.GetItem(39999).y = -0.0;
        designed.GetItem(40000).y = 0.0;
        measured.GetItem(40000).y = 0.0;
        VParameter offsets;
        ASSERT_TRUE(VPlanOffset(offsets).Build(measured, designed));
        ASSERT_EQ(offsets.GetCount(), FRAMES);
        const std::int64_t first = measured.GetFirstPlaced();
        const std::int64_t last = measured.GetLastPlaced();
        ASSERT_GT(last, first);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < FRAMES && differing <= 10; ++i)
        {
            const bool computed = std::int64_t(i) >= first && std::int64_t(i) < last && i > 0;
            const float expected = computed ? ReferenceOffset(measured.GetItem(i), designed.GetItem(i - 1),
                                                              designed.GetItem(i + 1))
                                            : 0.0f;
            if (!SameBits(offsets.GetItem(i), expected))
            {
                ++differing;
                ADD_FAILURE() << "frame " << i << ": " << offsets.GetItem(i) << " against " << expected;
            }
        }
        // The offsets are real ones: a few centimetres of jitter and the glitches.
        EXPECT_GT(offsets.GetMaxAbs(0, FRAMES), 1.0);
        EXPECT_FALSE(offsets.IsCorrupt(FRAMES / 2));

        VParameter ranged;
        VPlanOffset(ranged).LoadRange(measured, designed, 0, FRAMES - 1);
        for (std::size_t i = std::size_t(first); i < std::size_t(last); ++i)
            ASSERT_TRUE(SameBits(ranged.GetItem(i), offsets.GetItem(i))) << i;
    }
}

} // namespace
