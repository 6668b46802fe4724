#include "calclib/curves/initialzeroline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using VSamples = VZeroLineTraits::VSamples;

// A sample every `step` metres from 0 to `length` of a line that starts at 0 and runs through the
// corners (x, value), ending flat at the last corner's value.
VSamples Polyline(const std::vector<point_t>& corners, double length, double step = 1)
{
    VSamples samples;
    for (double x = 0; x <= length; x += step)
    {
        double v = corners.back().value;
        point_t previous{0, 0};
        for (const point_t& corner : corners)
        {
            if (x < corner.x)
            {
                v = previous.value + (corner.value - previous.value) * (x - previous.x) / (corner.x - previous.x);
                break;
            }
            previous = corner;
        }
        samples.push_back({x, v});
    }
    return samples;
}

double ValueAt(const VSamples& samples, double x)
{
    for (const point_t& s : samples)
        if (s.x == x)
            return s.value;
    ADD_FAILURE() << "no sample at " << x;
    return 0;
}

} // namespace

TEST(BuildInitialZeroLineTest, TooFewOrTooDenseSamplesGiveNothing)
{
    const VSamples curve = Polyline({{100, 0}, {130, 100}, {230, 100}, {260, 0}}, 400);
    EXPECT_TRUE(BuildInitialZeroLine(VSamples(curve.begin(), curve.begin() + 9)).empty());
    EXPECT_TRUE(BuildInitialZeroLine(VSamples(10, point_t{5, 3})).empty());
    // Four hundred samples within a micrometre would need billions of zeros.
    VSamples dense;
    for (int i = 0; i < 400; ++i)
        dense.push_back({i * 2.5e-9, 0});
    EXPECT_TRUE(BuildInitialZeroLine(dense).empty());
}

TEST(BuildInitialZeroLineTest, SimpleCurveGivesFourPoints)
{
    // A 30 m rise to 100, 100 m flat, a 30 m fall; also with a sample every 0.25 m over a longer
    // stretch, as a ride gives them, whose smoothing is shared among threads.
    struct
    {
        double length;
        double step;
    } const cases[] = {{400, 1}, {1200, 0.25}};
    for (const auto& c : cases)
    {
        const VSamples samples = Polyline({{100, 0}, {130, 100}, {230, 100}, {260, 0}}, c.length, c.step);
        const VZeroLineTraits::VPoints line = BuildInitialZeroLine(samples);
        ASSERT_EQ(line.size(), 4u) << c.step;
        EXPECT_EQ(line[0].value, 0);
        EXPECT_EQ(line[3].value, 0);
        EXPECT_EQ(line[1].value, line[2].value);
        EXPECT_EQ(line[1].value, (ValueAt(samples, line[1].x) + ValueAt(samples, line[2].x)) / 2);
        const double corners[] = {100, 130, 230, 260};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(line[i].x, corners[i], 10) << i << " " << c.step;
        EXPECT_GT(line[1].value, 50);
    }
}

TEST(BuildInitialZeroLineTest, AThirdLobeCountsAboveFifteen)
{
    // Up by 100, down by 100 - step, down by step: the third lobe sums to about the step.
    struct
    {
        double step;
        std::size_t points;
    } const cases[] = {{8, 4}, {40, 6}};
    for (const auto& c : cases)
    {
        const VSamples samples = Polyline(
            {{100, 0}, {130, 100}, {230, 100}, {260, c.step}, {360, c.step}, {390, 0}}, 500);
        const VZeroLineTraits::VPoints line = BuildInitialZeroLine(samples);
        EXPECT_EQ(line.size(), c.points) << c.step;
        if (line.size() == 6)
        {
            EXPECT_NEAR(line[4].x, 360, 10);
            EXPECT_EQ(line[3].value, line[4].value);
        }
        if (!line.empty())
        {
            EXPECT_NEAR(line.back().x, c.points == 6 ? 390 : 260, 10) << c.step;
        }
    }
}

TEST(FindBreakpointsTest, LobesOfTheSlopes)
{
    // Slope runs: +1 over x 0..4 (sum 5), 0 over 5..99, -0.5 over 100..103 (sum -2), 0 again,
    // +0.2 over 200..203 (sum 0.8: too small to be a lobe).
    VSamples slopes;
    for (double x = 0; x < 300; ++x)
    {
        double s = 0;
        if (x < 5)
            s = 1;
        else if (x >= 100 && x < 104)
            s = -0.5;
        else if (x >= 200 && x < 204)
            s = 0.2;
        slopes.push_back({x, s});
    }
    EXPECT_EQ(FindBreakpoints(slopes), (std::vector<double>{0, 4, 100, 103}));

    // One lobe alone, or none, gives nothing.
    VSamples single(slopes.begin(), slopes.begin() + 60);
    EXPECT_TRUE(FindBreakpoints(single).empty());
    EXPECT_TRUE(FindBreakpoints({}).empty());
}

TEST(FindBreakpointsTest, ALobeEndsWhereItsSlopesFallBelowTheSpreadAroundThem)
{
    // +2 over x 50..59, then +0.5 over 60..64: within 40 m of the steep slopes the spread is 2,
    // and 0.5 stays below 30 % of it, so the lobe ends at 59. It begins at the level slope of 49,
    // which counts as rising; the falling lobe lies at 200..204.
    VSamples slopes;
    for (double x = 0; x < 300; ++x)
    {
        double s = 0;
        if (x >= 50 && x < 60)
            s = 2;
        else if (x >= 60 && x < 65)
            s = 0.5;
        else if (x >= 200 && x < 205)
            s = -1;
        slopes.push_back({x, s});
    }
    EXPECT_EQ(FindBreakpoints(slopes), (std::vector<double>{49, 59, 200, 204}));
}

TEST(GetRangeSignTest, SignsOfTheRange)
{
    const auto points = [](const std::vector<double>& values) {
        VZeroLineTraits::VPoints p;
        for (double v : values)
            p.push_back({static_cast<double>(p.size()), v});
        return p;
    };
    struct
    {
        std::vector<double> values;
        std::size_t first;
        std::size_t last;
        int sign;
    } const cases[] = {
        {{0, 5, 5, 0}, 0, 3, 1},   {{0, 5, -5, 0}, 0, 3, 0}, {{0, 0}, 0, 1, 0},   {{0, -3, -3, 0}, 0, 3, -1},
        {{0, 5, -5, 0}, 2, 3, -1}, {{0, 5, -5, 0}, 1, 1, 1}, {{0, 5, 5, 0}, 3, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetRangeSign(points(c.values), c.first, c.last), c.sign) << c.first << ".." << c.last;
    EXPECT_THROW(GetRangeSign(points({0, 5, 5, 0}), 1, 4), std::runtime_error);
}
