#include "baselib/stats/correlationaccumulator.h"
#include "baselib/stats/meanwindow.h"
#include "baselib/stats/runningstat.h"
#include "baselib/stats/runningvariance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct VarianceCase
{
    std::vector<double> values;
    double mean;
    double variance;
};

// Population mean and variance computed the plain way, to check the recurrence against.
VarianceCase Direct(const std::vector<double>& values)
{
    double mean = 0.0;
    for (double v : values)
        mean += v;
    mean /= static_cast<double>(values.size());
    double variance = 0.0;
    for (double v : values)
        variance += (v - mean) * (v - mean);
    return {values, mean, variance / static_cast<double>(values.size())};
}

// Streams of values with their population mean and variance.
std::vector<VarianceCase> VarianceCases()
{
    return {
        {{1, 2, 3, 4}, 2.5, 1.25},
        {{7}, 7.0, 0.0},
        {{3, 3, 3}, 3.0, 0.0},
        {{-1, 1}, 0.0, 1.0},
        Direct({0.5, 12.25, -3.0, 8.0, 8.0, 1e3, -42.5}),
    };
}

} // namespace

TEST(RunningVariance, MatchesPopulationStatistics)
{
    for (const auto& c : VarianceCases())
    {
        VRunningVariance rv;
        for (double v : c.values)
            rv.Put(v);
        EXPECT_EQ(rv.GetCount(), c.values.size());
        EXPECT_NEAR(rv.GetMean(), c.mean, 1e-9 * (1 + std::abs(c.mean)));
        EXPECT_NEAR(rv.GetVariance(), c.variance, 1e-9 * (1 + c.variance));
    }
    VRunningVariance empty;
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.GetMean(), 0.0);
    EXPECT_EQ(empty.GetVariance(), 0.0);
}

TEST(RunningStat, MatchesPopulationStatisticsAndResets)
{
    VRunningStat stat;
    EXPECT_TRUE(std::isnan(stat.GetMean()));
    for (const auto& c : VarianceCases())
    {
        // One object for every case: each starts from a reset.
        stat.Reset();
        EXPECT_EQ(stat.GetCount(), 0u);
        EXPECT_EQ(stat.GetSum(), 0.0);
        EXPECT_EQ(stat.GetVariance(), 0.0);
        EXPECT_TRUE(std::isnan(stat.GetMean()));
        double sum = 0.0;
        for (double v : c.values)
        {
            stat.Add(v);
            sum += v;
        }
        EXPECT_EQ(stat.GetCount(), c.values.size());
        EXPECT_EQ(stat.GetSum(), sum);
        EXPECT_NEAR(stat.GetMean(), c.mean, 1e-9 * (1 + std::abs(c.mean)));
        EXPECT_NEAR(stat.GetVariance(), c.variance, 1e-9 * (1 + c.variance));
    }
}

TEST(MeanWindow, TotalsAndMean)
{
    VMeanWindow window;
    EXPECT_EQ(window.GetMean(), 0.0);
    EXPECT_EQ(window.Put(2.0), 2.0);
    EXPECT_EQ(window.Put(4.0), 6.0);
    EXPECT_EQ(window.Put(-3.0), 3.0);
    EXPECT_EQ(window.GetMean(), 1.0);
    window.Clear();
    EXPECT_EQ(window.GetCount(), 0u);
    EXPECT_EQ(window.GetMean(), 0.0);
    EXPECT_EQ(window.Put(5.0), 5.0);
}

TEST(CorrelationAccumulator, Coefficients)
{
    struct Case
    {
        std::vector<std::pair<double, double>> pairs;
        double coefficient;
        double covariance;
    };
    const std::vector<Case> cases = {
        {{{1, 2}, {2, 4}, {3, 6}}, 1.0, 4.0 / 3.0},
        {{{1, 6}, {2, 4}, {3, 2}}, -1.0, -4.0 / 3.0},
        // x = 1, 2, 3, 4 and y = 1, 3, 2, 4: covariance 1, both variances 1.25.
        {{{1, 1}, {2, 3}, {3, 2}, {4, 4}}, 0.8, 1.0},
    };
    for (const auto& c : cases)
    {
        VCorrelationAccumulator acc;
        for (const auto& [x, y] : c.pairs)
            acc.Put(x, y);
        EXPECT_NEAR(acc.GetCoefficient(), c.coefficient, 1e-12);
        EXPECT_NEAR(acc.GetCovariance(), c.covariance, 1e-12);
    }
}

TEST(CorrelationAccumulator, ConstantSeriesHasNoCoefficient)
{
    VCorrelationAccumulator acc;
    acc.Put(1, 5);
    acc.Put(2, 5);
    EXPECT_FALSE(std::isfinite(acc.GetCoefficient()));
}
