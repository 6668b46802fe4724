#include "baselib/signal/excess.h"
#include "baselib/signal/extremum.h"
#include "baselib/signal/point.h"
#include "baselib/signal/wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

std::deque<VPoint> Samples(double from, double to, double step, double (*value)(double) = [](double) { return 0.0; })
{
    std::deque<VPoint> samples;
    const double count = std::round((to - from) / step);
    for (int i = 0; i <= static_cast<int>(std::fabs(count)); ++i)
    {
        const double x = from + (count >= 0 ? i : -i) * step;
        samples.emplace_back(x, value(x));
    }
    return samples;
}

template <class Samples>
std::vector<double> Coordinates(const Samples& samples)
{
    std::vector<double> result;
    for (const VPoint& p : samples)
        result.push_back(p.coordinate);
    return result;
}

} // namespace

TEST(Point, ConstructorsAndValidity)
{
    const VPoint plain(12.5, -3);
    EXPECT_EQ(plain.coordinate, 12.5);
    EXPECT_EQ(plain.value, -3);
    EXPECT_TRUE(plain.IsValid());
    EXPECT_EQ(plain.GetDpp(), 0);

    VPoint full(1, 2, false, true, 3, 4, 5, 6.5, 7.5, 8.5, 9.5);
    EXPECT_FALSE(full.IsValid());
    EXPECT_EQ(full.GetPprFrameCode(), 4);
    EXPECT_EQ(full.GetPprFileCode(), 5);
    EXPECT_EQ(full.GetLatitude(), 6.5);
    EXPECT_EQ(full.GetTime(), 9.5);
    full.GetOnCrossover() = false;
    EXPECT_TRUE(full.IsValid());
    EXPECT_FALSE(VPoint(0, 0, true).IsValid());

    EXPECT_EQ(full.ToXY(), (VPlanePoint{1, 2}));
    EXPECT_EQ(CoordinateDistance(VPoint(3, 0), VPoint(-1.5, 9)), 4.5);
}

TEST(Point, SampleOrder)
{
    const double nan = std::nan("");
    struct Case
    {
        std::vector<double> coordinates;
        VSampleOrder order;
    };
    const std::vector<Case> cases = {
        {{}, VSampleOrder::RISING},
        {{5}, VSampleOrder::RISING},
        {{5, 5, 5}, VSampleOrder::RISING},
        {{1, 2, 2, 3}, VSampleOrder::RISING},
        {{3, 3, 2, 1}, VSampleOrder::FALLING},
        {{1, 2, 1}, VSampleOrder::UNORDERED},
        {{2, 1, 1, 2}, VSampleOrder::UNORDERED},
        {{1, nan, 2}, VSampleOrder::UNORDERED},
        {{nan}, VSampleOrder::UNORDERED},
    };
    for (const Case& c : cases)
    {
        std::deque<VPoint> samples;
        for (const double x : c.coordinates)
            samples.emplace_back(x, 0);
        EXPECT_EQ(FindSampleOrder(samples), c.order) << ::testing::PrintToString(c.coordinates);
        EXPECT_EQ(VExtremum(VPoint(0, 0), samples, 1).GetOrder(), c.order);
    }
}

TEST(Excess, Measurements)
{
    VExcess run;
    run.points = {VPoint(0, 1), VPoint(1, 4), VPoint(2, -6, true), VPoint(3, 4)};
    EXPECT_EQ(run.GetLength(), 3.0);
    EXPECT_EQ(run.GetMiddleCoordinate(), 1.5);
    // 1 m and 2 m are equally near the middle: the first wins.
    EXPECT_EQ(run.GetCentrePoint().coordinate, 1.0);
    EXPECT_EQ(run.GetCoordinateInterval(), VInterval(0, 3, true, true));
    EXPECT_EQ(run.GetMaxSample().coordinate, 1.0);
    EXPECT_EQ(run.GetMaxCoordinate(), 1.0);
    EXPECT_EQ(run.GetMinValue(), -6.0);
    EXPECT_EQ(run.GetMaxAbsValue(), 6.0);
    EXPECT_EQ(run.GetMeanValue(), 3.0); // the corrupt sample does not count
    EXPECT_NEAR(run.GetStdDev(), std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(run.HasCorrupt());
    EXPECT_FALSE(run.IsAllValid());

    VExcess allCorrupt;
    allCorrupt.points = {VPoint(0, 1, true), VPoint(1, 2, true)};
    EXPECT_TRUE(std::isnan(allCorrupt.GetMeanValue()));
    EXPECT_EQ(allCorrupt.GetStdDev(), 0.0);

    VExcess empty;
    EXPECT_TRUE(empty.IsAllValid());
    EXPECT_THROW(empty.GetCentrePoint(), std::runtime_error);
    EXPECT_THROW(empty.GetLength(), std::runtime_error);
}

TEST(Excess, AppendRunFollowsTheOtherRunsDirection)
{
    VExcess run;
    run.points = {VPoint(10, 0), VPoint(11, 0)};
    VExcess forward;
    forward.points = {VPoint(12, 0), VPoint(13, 0)};
    VExcess backward;
    backward.points = {VPoint(20, 0), VPoint(15, 0)};
    run.AppendRun(forward);
    run.AppendRun(backward);
    EXPECT_EQ(Coordinates(run.points), (std::vector<double>{20, 15, 10, 11, 12, 13}));
}

TEST(Wave, FromTwoExtrema)
{
    const VExtremum first(VPoint(10, 5), {}, +1);
    const VExtremum second(VPoint(4, 1), Samples(0, 14, 1), -1);
    const VWave wave(first, second);
    EXPECT_EQ(wave.GetLength(), 6.0);
    EXPECT_EQ(wave.GetAmplitude(), 4.0);
    EXPECT_DOUBLE_EQ(wave.GetSlope(), 4.0 / 6.0);
    EXPECT_EQ(wave.GetMiddleCoordinate(), 7.0);
    EXPECT_EQ(wave.GetCoordinateInterval(), VInterval(4, 10, true, true));
    EXPECT_EQ(Coordinates(wave.GetSamples()), (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(wave.GetCentreSample().coordinate, 7.0);
    EXPECT_TRUE(wave.IsCoveredBySamples());
    EXPECT_TRUE(wave.IsAllValid());

    const VWave flat(VPoint(3, 1), VPoint(3, 2), {});
    EXPECT_EQ(flat.GetSlope(), 0.0);
    EXPECT_FALSE(flat.IsCoveredBySamples());
    EXPECT_THROW(flat.GetCentreSample(), std::runtime_error);
}

TEST(Wave, Coverage)
{
    struct Case
    {
        double start, end;
        bool covered;
    };
    // Samples from 0 m to 10 m.
    for (const Case& c : {Case{0, 10, true}, Case{10, 0, true}, Case{2, 8, true}, Case{0, 10.5, false},
                          Case{-0.5, 5, false}})
    {
        const VWave wave(VPoint(c.start, 0), VPoint(c.end, 1), Samples(0, 10, 0.5));
        EXPECT_EQ(wave.IsCoveredBySamples(), c.covered) << c.start << " " << c.end;
    }
}

TEST(Wave, AmplitudeAndSlopeToLines)
{
    const VWave wave(VPoint(0, 3), VPoint(4, 11), {});
    const VLineEquation trend = VLineEquation::FromTwoPoints({0, 1}, {4, 5}); // y = x + 1
    const VLineEquation level = VLineEquation::Horizontal(2);
    EXPECT_DOUBLE_EQ(wave.GetAmplitudeToLine(trend), std::fabs((3 - 1) - (11 - 5)));
    EXPECT_DOUBLE_EQ(wave.GetAmplitudeToLines(level, trend), std::fabs((3 - 2) - (11 - 5)));
    // The first line is taken at the end, the second at the start.
    EXPECT_DOUBLE_EQ(wave.GetSlopeToLines(trend, level), ((11 - 5) - (3 - 2)) / 4.0);
    EXPECT_EQ(VWave(VPoint(2, 3), VPoint(2, 11), {}).GetSlopeToLines(trend, level), 0.0);
}

TEST(Wave, SplitTakesBothEnds)
{
    struct Case
    {
        double start, end;
        double firstEnd, secondStart;
    };
    for (const Case& c : {Case{0, 10, 1, 9}, Case{10, 0, 9, 1}})
    {
        const VWave wave(VPoint(c.start, 0), VPoint(c.end, 1), Samples(0, 10, 0.25));
        const VWavePair parts = wave.Split(1);
        EXPECT_EQ(parts.first.GetStart().coordinate, c.start);
        EXPECT_EQ(parts.first.GetEnd().coordinate, c.firstEnd);
        EXPECT_EQ(parts.second.GetStart().coordinate, c.secondStart);
        EXPECT_EQ(parts.second.GetEnd().coordinate, c.end);
        // Each part keeps the samples within 1 m of its own range.
        EXPECT_EQ(parts.first.GetSamples().size(), 9u);
    }
    EXPECT_THROW(VWave(VPoint(0, 0), VPoint(1, 1), {}).Split(1), std::runtime_error);
}

TEST(Wave, FlatnessAroundTheMiddle)
{
    // A bump of height 0.4 between 4.5 m and 5.5 m of a wave from 0 m to 10 m.
    const auto bump = [](double x) { return std::fabs(x - 5) < 0.5 ? 0.4 : 0.0; };
    // The samples rising, falling, and out and back again.
    std::deque<VPoint> outAndBack = Samples(0, 10, 0.25, bump);
    for (const VPoint& p : Samples(9.75, 0, 0.25, bump))
        outAndBack.push_back(p);
    for (const std::deque<VPoint>& samples : {Samples(0, 10, 0.25, bump), Samples(10, 0, 0.25, bump), outAndBack})
    {
        const VWave wave(VPoint(0, 0), VPoint(10, 0), samples);
        struct Case
        {
            double width, maxRange;
            bool flat;
        };
        for (const Case& c : {Case{2, 0.5, true}, Case{2, 0.4, false}, Case{0.1, 0.01, true}, Case{20, 0.3, false},
                              Case{0.9, 0.3, true}, Case{1, 0.3, false}, Case{1.1, 0.3, false}})
            EXPECT_EQ(wave.IsFlatAroundMiddle(c.width, c.maxRange), c.flat)
                << c.width << " " << c.maxRange << " " << samples.front().coordinate << " " << samples.size();
    }
    EXPECT_FALSE(VWave(VPoint(0, 0), VPoint(10, 0), {}).IsFlatAroundMiddle(2, 1));
}
