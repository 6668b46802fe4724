#include "baselib/math/numeric.h"
#include "calclib/derived/gaussianwindow.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

VGaussianWindow MakeWindow(double widthFactor, const std::vector<VPlanePoint>& samples)
{
    VGaussianWindow window(widthFactor);
    for (const VPlanePoint& sample : samples)
        window.Add(sample);
    return window;
}

// The mean as the density weights give it, for windows where no weight underflows.
double DensityMean(double widthFactor, const std::vector<VPlanePoint>& samples, double centre, double spread)
{
    double weightedSum = 0;
    double weights = 0;
    for (const VPlanePoint& s : samples)
    {
        const double weight = GaussianDensity(s.x, centre, widthFactor / spread);
        weightedSum += weight * s.y;
        weights += weight;
    }
    return weightedSum / weights;
}

// Samples at x = first + step·i with the values given.
std::vector<VPlanePoint> Evenly(double first, double step, const std::vector<double>& values)
{
    std::vector<VPlanePoint> samples;
    for (std::size_t i = 0; i < values.size(); ++i)
        samples.push_back({first + step * double(i), values[i]});
    return samples;
}

// The windows of ±halfWidth about every sample of a series that lies more than halfWidth from
// both ends, as the zero line's smoothing takes them.
std::vector<std::vector<VPlanePoint>> SlidingWindows(const std::vector<VPlanePoint>& series, double halfWidth)
{
    std::vector<std::vector<VPlanePoint>> windows;
    for (const VPlanePoint& point : series)
    {
        if (point.x - series.front().x <= halfWidth || series.back().x - point.x <= halfWidth)
            continue;
        std::vector<VPlanePoint>& window = windows.emplace_back();
        for (const VPlanePoint& sample : series)
            if (std::fabs(sample.x - point.x) <= halfWidth)
                window.push_back(sample);
    }
    return windows;
}

// A curve's transition seen by the smoothing: 0 mm, a ramp to 40 mm over 5 m, 40 mm, with a
// sawtooth of ±1 mm on top and a one-sample spike, at 0.25 m steps.
std::vector<VPlanePoint> TransitionSeries()
{
    std::vector<double> values;
    for (int i = 0; i < 160; ++i)
    {
        const double ramp = i < 60 ? 0 : i < 80 ? 2.0 * (i - 60) : 40;
        values.push_back(ramp + double(i % 3) - 1 + (i == 100 ? 15 : 0));
    }
    return Evenly(1000, 0.25, values);
}

// The stretches of ±halfWidth about every sample of a series, as the zero line's smoothing takes them.
std::vector<VSampleStretch> SlidingStretches(const std::vector<VPlanePoint>& series, double halfWidth)
{
    std::vector<VSampleStretch> stretches;
    std::size_t first = 0;
    std::size_t next = 0;
    for (const VPlanePoint& point : series)
    {
        while (next < series.size() && std::fabs(series[next].x - point.x) <= halfWidth)
            ++next;
        while (first < next && std::fabs(series[first].x - point.x) > halfWidth)
            ++first;
        stretches.push_back({first, next});
    }
    return stretches;
}

} // namespace

TEST(GaussianWindowTest, MeanWeighsByTheDensityAboutTheCentre)
{
    EXPECT_EQ(VGaussianWindow(50).GetMean(), 0);
    EXPECT_DOUBLE_EQ(MakeWindow(50, {{0, 4}, {1, 4}, {30, 4}}).GetMean(), 4);

    // The centre is the middle of the first and last x (10), not the mean of all x; the
    // deviation is 50 / spread 10 = 5 m.
    const std::vector<VPlanePoint> skewed{{0, 0}, {1, 0}, {20, 10}};
    EXPECT_NEAR(MakeWindow(50, skewed).GetMean(), DensityMean(50, skewed, 10, 10), 1e-12);
    const std::vector<VPlanePoint> peak{{0, 0}, {10, 10}, {20, 0}};
    EXPECT_NEAR(MakeWindow(50, peak).GetMean(), DensityMean(50, peak, 10, 10), 1e-12);
    EXPECT_GT(MakeWindow(50, peak).GetMean(), 7.8);
}

TEST(GaussianWindowTest, NarrowDensityFallsOnTheSamplesNearestTheCentre)
{
    // A deviation of 0.5 m over samples 10 m and more from the centre: every density underflows.
    EXPECT_DOUBLE_EQ(MakeWindow(500, {{0, 0}, {100, 1000}}).GetMean(), 500);
    EXPECT_DOUBLE_EQ(MakeWindow(500, {{0, 0}, {60, 7}, {100, 1000}}).GetMean(), 7);
}

TEST(GaussianWindowTest, MeanOfSamplesInPlaceIsTheWindowMean)
{
    const std::vector<std::vector<VPlanePoint>> cases{
        {}, {{0, 4}, {1, 4}, {30, 4}}, {{0, 0}, {1, 0}, {20, 10}}, {{0, 0}, {60, 7}, {100, 1000}}};
    for (const std::vector<VPlanePoint>& samples : cases)
        EXPECT_EQ(GetGaussianMean(samples, 50), MakeWindow(50, samples).GetMean()) << samples.size();
}

TEST(GaussianWindowTest, SlidesByAddAndPopFront)
{
    VGaussianWindow window = MakeWindow(50, {{0, 100}, {10, 2}, {20, 2}});
    window.PopFront();
    EXPECT_EQ(window.GetCount(), 2u);
    EXPECT_EQ(window.GetFront().x, 10);
    EXPECT_DOUBLE_EQ(window.GetMean(), 2);
    window.PopFront();
    window.PopFront();
    EXPECT_TRUE(window.IsEmpty());
    EXPECT_EQ(window.GetMean(), 0);
}

// A series of windows through one set of kept weights gives, window for window, exactly the
// mean of the direct formula: where the shape and the spread repeat and where either changes.
TEST(GaussianWeightsTest, MeansOfWindowSeriesAreTheDirectMeans)
{
    struct VCase
    {
        std::string name;
        double widthFactor;
        std::vector<std::vector<VPlanePoint>> windows;
    };
    const std::vector<VCase> cases{
        {"one shape moved along, one spread",
         50,
         {Evenly(0, 0.25, {0, 5, 2, 1}), Evenly(10, 0.25, {1, 6, 3, 2}), Evenly(-7.5, 0.25, {3, 8, 5, 4})}},
        {"one shape, a new spread",
         50,
         {Evenly(0, 0.25, {0, 5, 2, 1}), Evenly(0.25, 0.25, {0, 9, 2, 1}), Evenly(0.5, 0.25, {0, 5, 2, 1})}},
        {"one shape, more spreads than are kept, the first again",
         500,
         {Evenly(0, 1, {0, 1, 0}), Evenly(1, 1, {0, 2, 0}), Evenly(2, 1, {0, 3, 0}), Evenly(3, 1, {0, 4, 0}),
          Evenly(4, 1, {0, 5, 0}), Evenly(5, 1, {0, 1, 0}), Evenly(6, 1, {0, 5, 0})}},
        {"as many samples at other offsets",
         50,
         {{{0, 0}, {1, 5}, {2, 2}, {3, 1}}, {{0, 0}, {1, 5}, {2.5, 2}, {3, 1}}, {{0, 0}, {0.5, 5}, {2.5, 2}, {3, 1}}}},
        {"one sample more and one less",
         50,
         {Evenly(0, 0.25, {0, 5, 2, 1}), Evenly(0, 0.25, {0, 5, 2, 1, 3}), Evenly(0, 0.25, {0, 5, 2})}},
        {"equal values between spread ones, and an empty window",
         50,
         {Evenly(0, 0.25, {0, 5, 2, 1}), Evenly(0.25, 0.25, {4, 4, 4, 4}), {}, Evenly(0.5, 0.25, {1, 6, 3, 2})}},
        {"a density narrow enough to underflow at every sample",
         500,
         {{{0, 0}, {60, 7}, {100, 1000}}, {{10, 0}, {70, 8}, {110, 1000}}}},
        {"a window sliding over a transition", 500, SlidingWindows(TransitionSeries(), 10)},
        {"one shape symmetric about its centre but for one pair, under three spreads",
         20,
         {{{0, 0}, {1.001, 5}, {2, 2}, {3, 7}, {4, 1}},
          {{0, 0}, {1.001, 5}, {2, 2}, {3, 7}, {4, 1}},
          {{0, 0}, {1.001, 9}, {2, 2}, {3, 7}, {4, 1}},
          {{0, 3}, {1.001, 5}, {2, 4}, {3, 7}, {4, 1}},
          {{0, 0}, {1.001, 5}, {2, 2}, {3, 7}, {4, 1}}}},
        {"one evenly spaced shape of an even count, under two spreads",
         20,
         {Evenly(0, 0.5, {0, 5, 2, 7, 1, 4}), Evenly(0, 0.5, {0, 5, 2, 7, 1, 4}), Evenly(0, 0.5, {0, 9, 2, 7, 1, 4})}},
    };
    for (const VCase& c : cases)
    {
        VGaussianWeights weights(c.widthFactor);
        for (std::size_t i = 0; i < c.windows.size(); ++i)
            EXPECT_EQ(weights.GetMean(c.windows[i]), GetGaussianMean(c.windows[i], c.widthFactor))
                << c.name << ", window " << i;
    }
}

// The means of sliding windows, with the smallest and largest values kept as they slide, are
// bit for bit those of the direct formula, the sign of a zero and a NaN included.
TEST(GaussianWeightsTest, SlidingMeansAreTheDirectMeans)
{
    std::vector<VPlanePoint> uneven = TransitionSeries();
    for (std::size_t i = 0; i < uneven.size(); ++i)
        uneven[i].x += 0.001 * std::sin(double(i));
    std::vector<double> zeros;
    for (int i = 0; i < 80; ++i)
        zeros.push_back(i % 3 == 0 ? -0.0 : i < 40 ? 0.0 : 5.0 * (i % 2));
    std::vector<VPlanePoint> withNan = TransitionSeries();
    withNan[70].y = std::numeric_limits<double>::quiet_NaN();
    const std::vector<VPlanePoint> plateaus = Evenly(0, 0.25, {3, 3, 1, 1, 1, 7, 7, 7, 1, 1, 3, 3, 7, 7, 1, 3});
    struct VCase
    {
        std::string name;
        std::vector<VPlanePoint> samples;
        std::vector<VSampleStretch> windows;
    };
    const std::vector<VCase> cases{
        {"evenly spaced transition", TransitionSeries(), SlidingStretches(TransitionSeries(), 10)},
        {"unevenly spaced transition", uneven, SlidingStretches(uneven, 10)},
        {"zeros of either sign, then a square wave", Evenly(0, 0.25, zeros), SlidingStretches(Evenly(0, 0.25, zeros), 2)},
        {"a NaN value", withNan, SlidingStretches(withNan, 10)},
        {"plateaus of equal smallest and largest values", plateaus, SlidingStretches(plateaus, 0.5)},
        {"a window twice, an empty one and a jump ahead",
         plateaus,
         {{0, 4}, {0, 4}, {2, 2}, {3, 9}, {8, 16}, {16, 16}}},
    };
    for (const VCase& c : cases)
    {
        const std::vector<double> means = GetSlidingGaussianMeans(c.samples, c.windows, 500);
        ASSERT_EQ(means.size(), c.windows.size()) << c.name;
        for (std::size_t i = 0; i < c.windows.size(); ++i)
        {
            const std::span<const VPlanePoint> window(c.samples.data() + c.windows[i].first,
                                                      c.windows[i].last - c.windows[i].first);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(means[i]), std::bit_cast<std::uint64_t>(GetGaussianMean(window, 500)))
                << c.name << ", window " << i << ": " << means[i];
        }
    }
}
