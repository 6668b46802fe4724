#include "baselib/stats/medianaccumulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(MedianAccumulator, WithoutValuesEverythingIsZero)
{
    const VMedianAccumulator accumulator;
    EXPECT_EQ(accumulator.GetCount(), 0u);
    EXPECT_EQ(accumulator.GetMean(), 0.0);
    EXPECT_EQ(accumulator.GetMedian(), 0.0);
}

// Five values are sorted into the markers: the middle one is the exact median.
TEST(MedianAccumulator, FiveValuesGiveTheExactMedian)
{
    VMedianAccumulator accumulator;
    for (double value : {4.0, -1.0, 9.0, 3.0, 2.0})
        accumulator.Put(value);
    EXPECT_EQ(accumulator.GetCount(), 5u);
    EXPECT_DOUBLE_EQ(accumulator.GetMean(), 17.0 / 5);
    EXPECT_DOUBLE_EQ(accumulator.GetMedian(), 3.0);
}

// On a long skewed stream the estimate stays near the true median, far from the mean.
TEST(MedianAccumulator, EstimatesTheMedianOfALongSkewedStream)
{
    std::mt19937 generator(7);
    std::exponential_distribution<double> distribution(1.0);
    std::vector<double> values(20001);
    VMedianAccumulator accumulator;
    for (double& value : values)
    {
        value = distribution(generator);
        accumulator.Put(value);
    }
    std::nth_element(values.begin(), values.begin() + 10000, values.end());
    EXPECT_NEAR(accumulator.GetMedian(), values[10000], 0.02);
    EXPECT_NEAR(accumulator.GetMean(), 1.0, 0.05);
    EXPECT_EQ(accumulator.GetCount(), values.size());
}
