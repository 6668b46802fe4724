#include "baselib/math/numeric.h"
#include "calclib/derived/gaussianwindow.h"

#include <gtest/gtest.h>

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
