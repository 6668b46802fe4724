#include "baselib/stats/histogram.h"
#include "baselib/stats/leastsquareswindow.h"
#include "baselib/stats/pointwindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

TEST(LeastSquaresWindow, FitsTheRegressionLine)
{
    VLeastSquaresWindow window;
    window.PutXY(0, 1);
    window.Put({1, 3});
    EXPECT_EQ(window.PutXY(2, 5), 0 * 1 + 1 * 3 + 2 * 5);
    EXPECT_EQ(window.GetCount(), 3u);
    EXPECT_DOUBLE_EQ(window.GetLine().GetSlope(), 2.0);
    EXPECT_DOUBLE_EQ(window.GetLine().GetY(0), 1.0);

    // Sliding on: the oldest point leaves, a point off the line enters.
    window.PopFront();
    window.PutXY(3, 9);
    EXPECT_EQ(window.GetFrontX(), 1.0);
    EXPECT_DOUBLE_EQ(window.GetLine().GetSlope(), 3.0);
    EXPECT_NEAR(window.GetLine().GetY(2), 17.0 / 3.0, 1e-12);
}

TEST(LeastSquaresWindow, EqualAbscissasGiveTheZeroLine)
{
    for (const std::vector<VPlanePoint>& points : {std::vector<VPlanePoint>{{4, 7}},
                                                   std::vector<VPlanePoint>{{2, 1}, {2, 5}, {2, -3}}})
    {
        VLeastSquaresWindow window;
        for (const auto& p : points)
            window.Put(p);
        const VLineEquation line = window.GetLine();
        EXPECT_EQ(line.GetY(-10), 0.0);
        EXPECT_EQ(line.GetY(2), 0.0);
        EXPECT_EQ(line.GetSlope(), 0.0);
    }
}

TEST(LeastSquaresSums, SumsOfAListEqualThePointsAddedOneByOne)
{
    // Values whose sums round: the order of the additions decides every bit.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 101; ++i)
        points.emplace_back(1000.1 + 0.25 * i, 0.1 * ((i * 7919) % 13) - 0.37);
    VLeastSquaresSums added;
    for (const auto& [x, y] : points)
        added.Add(x, y);
    const VLeastSquaresSums listed = VLeastSquaresSums::Of(points, [](const auto& p) { return p; });
    EXPECT_EQ(listed.count, added.count);
    for (const auto member : {&VLeastSquaresSums::sumY, &VLeastSquaresSums::sumYY, &VLeastSquaresSums::sumX,
                              &VLeastSquaresSums::sumXX, &VLeastSquaresSums::sumXY})
        EXPECT_EQ(listed.*member, added.*member);
    EXPECT_EQ(VLeastSquaresSums::Of(std::vector<std::pair<double, double>>{}, [](const auto& p) { return p; }).count,
              0u);
}

TEST(PointWindow, TracksTheValueRange)
{
    VPointWindow window;
    EXPECT_EQ(window.GetRange(), 0.0);
    for (double y : {5.0, 1.0, 3.0})
        window.Put({0, y});
    EXPECT_EQ(window.GetValueRange().lower, 1.0);
    EXPECT_EQ(window.GetValueRange().upper, 5.0);
    EXPECT_FALSE(window.GetValueRange().lowerInclusive);
    EXPECT_FALSE(window.GetValueRange().upperInclusive);
    EXPECT_EQ(window.GetRange(), 4.0);

    window.PopFront(); // drops 5
    EXPECT_EQ(window.GetRange(), 2.0);
    window.PopFront(); // drops 1
    EXPECT_EQ(window.GetRange(), 0.0);

    // Push and Pop leave the range alone until it is rescanned.
    window.Push({0, 10});
    EXPECT_EQ(window.GetRange(), 0.0);
    window.UpdateRange();
    EXPECT_EQ(window.GetRange(), 7.0);
    window.Clear();
    EXPECT_EQ(window.GetRange(), 0.0);
    EXPECT_FALSE(window.IsLargeEnough());
}

TEST(PointWindow, ResistantLine)
{
    // Three points: the least-squares line through them.
    VPointWindow three;
    for (VPlanePoint p : {VPlanePoint{2, 5}, VPlanePoint{0, 1}, VPlanePoint{1, 2}})
        three.Put(p);
    EXPECT_NEAR(three.FitResistantLine().GetSlope(), 2.0, 1e-12);
    EXPECT_NEAR(three.FitResistantLine().GetY(0), 2.0 / 3.0, 1e-12);

    // Nine points of y = 2x + 1, one of them an outlier that the medians ignore.
    VPointWindow nine;
    for (int x = 0; x < 9; ++x)
        nine.Put({static_cast<double>(8 - x), 2.0 * (8 - x) + 1 + (x == 1 ? 100.0 : 0.0)});
    EXPECT_TRUE(nine.IsLargeEnough());
    const VLineEquation line = nine.FitResistantLine();
    EXPECT_NEAR(line.GetSlope(), 2.0, 1e-12);
    EXPECT_NEAR(line.GetY(0), 1.0, 1e-12);

    for (int n : {0, 1, 2, 4})
    {
        VPointWindow window;
        for (int x = 0; x < n; ++x)
            window.Put({static_cast<double>(x), 0});
        try
        {
            window.FitResistantLine();
            ADD_FAILURE() << n << " points fitted";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Exception raised at pointwindow.cpp:", 0), 0u) << e.what();
        }
    }
}

TEST(Histogram, BinsAndTailSums)
{
    VHistogram histogram(1.0);
    EXPECT_EQ(HistogramTailSum(histogram.GetBins(), 0), 0.0);
    histogram.Add(2.0, 1.0);  // (1, 2]
    histogram.Add(2.5, 2.0);  // (2, 3]
    histogram.Add(3.0, 4.0);  // (2, 3]
    histogram.Add(-0.5, 8.0); // (-1, 0]
    histogram.Add(0.0, 16.0); // (-1, 0]

    const VHistogramBins bins = histogram.GetBins();
    std::vector<std::pair<VInterval, double>> expected = {
        {VInterval(-1, 0, false, true), 24.0},
        {VInterval(1, 2, false, true), 1.0},
        {VInterval(2, 3, false, true), 6.0},
    };
    ASSERT_EQ(bins.size(), expected.size());
    std::size_t i = 0;
    for (const auto& [bin, weight] : bins)
    {
        EXPECT_EQ(bin, expected[i].first);
        EXPECT_EQ(weight, expected[i].second);
        ++i;
    }

    struct Case
    {
        double x;
        double sum;
    };
    for (const Case& c : {Case{2.0, 6.0}, Case{1.0, 7.0}, Case{1.5, 6.0}, Case{-5.0, 31.0}, Case{2.5, 0.0}})
        EXPECT_EQ(HistogramTailSum(bins, c.x), c.sum) << c.x;
}

TEST(Histogram, NeighbouringBinsStayApartForFractionalWidths)
{
    // For width 0.1, k·0.1 − 0.1 and (k − 1)·0.1 differ in the last bit for many k; bins whose
    // bounds overlapped by that bit would merge. A value in the middle of each bin fills its own bin.
    for (double width : {0.1, 0.3, 0.7, 2.5})
    {
        VHistogram histogram(width);
        for (int k = -700; k <= 700; ++k)
            histogram.Add((k - 0.5) * width, 1.0);
        const VHistogramBins bins = histogram.GetBins();
        EXPECT_EQ(bins.size(), 1401u) << width;
        const VInterval* previous = nullptr;
        for (const auto& [bin, weight] : bins)
        {
            EXPECT_EQ(weight, 1.0) << width << " " << bin.upper;
            if (previous != nullptr)
            {
                EXPECT_EQ(bin.lower, previous->upper) << width;
            }
            previous = &bin;
        }
    }
}

// Repeats of a value, also after a skipped value and for a zero of the other sign, fill its bin.
TEST(Histogram, RepeatedValuesFillTheBinOfTheirValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    VHistogram histogram(1.0);
    const std::pair<double, double> added[] = {{2.5, 1},   {2.5, 2},   {nan, 4},   {2.5, 8},
                                               {2.7, 16},  {2.7, 32},  {0.0, 64},  {-0.0, 128},
                                               {3.5, 256}, {3.0, 512}, {2.5, 1024}};
    for (const auto& [value, weight] : added)
        histogram.Add(value, weight);
    const VHistogramBins expected = {{VInterval(-1, 0, false, true), 192},
                                     {VInterval(2, 3, false, true), 1595},
                                     {VInterval(3, 4, false, true), 256}};
    EXPECT_EQ(histogram.GetBins(), expected);
}

TEST(Histogram, ValuesWithoutABinAreSkipped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double width : {1.0, 0.0, -1.0, nan})
    {
        VHistogram histogram(width);
        histogram.Add(nan, 1.0);
        if (width > 0)
        {
            histogram.Add(3.0, 2.0);
        }
        else
        {
            for (double value : {0.0, 3.0, -3.0})
                histogram.Add(value, 2.0);
        }
        EXPECT_EQ(HistogramTailSum(histogram.GetBins(), -1e300), width > 0 ? 2.0 : 0.0) << width;
    }
}

TEST(Windows, DroppingFromAnEmptyWindowIsAnInternalError)
{
    VLeastSquaresWindow leastSquares;
    leastSquares.PutXY(1, 2);
    leastSquares.PopFront();
    VPointWindow points;
    points.Put({1, 2});
    points.PopFront();
    const std::vector<std::pair<const char*, std::function<void()>>> drops = {
        {"least squares PopFront", [&] { leastSquares.PopFront(); }},
        {"least squares GetFrontX", [&] { leastSquares.GetFrontX(); }},
        {"point window PopFront", [&] { points.PopFront(); }},
        {"point window Pop", [&] { points.Pop(); }},
    };
    for (const auto& [name, drop] : drops)
    {
        try
        {
            drop();
            ADD_FAILURE() << name << ": no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Out of bounds [", 0), 0u) << name << ": " << e.what();
        }
    }
    // The windows stay usable and their sums untouched.
    leastSquares.PutXY(0, 1);
    leastSquares.PutXY(1, 3);
    EXPECT_DOUBLE_EQ(leastSquares.GetLine().GetSlope(), 2.0);
    EXPECT_EQ(leastSquares.GetCount(), 2u);
    EXPECT_EQ(points.GetRange(), 0.0);
}
