/*
 * Checks a Haar transform that repeatedly replaces neighbouring pairs by half their difference and
 * their average. The half differences of each level are stored in order, finest level first, and
 * the last average ends the list. The inverse starts from that final value and rebuilds the levels
 * backwards, so it depends on this layout.
 */
#include "baselib/filters/haar.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

TEST(HaarTest, ForwardGivesTheDetailsLevelByLevelAndTheMeanLast)
{
    // (4 - 2) / 2 and (6 - 6) / 2, then the averages 3 and 6 give (3 - 6) / 2 and the mean 4.5.
    EXPECT_EQ(HaarForward({4, 2, 6, 6}), (std::vector<double>{1, 0, -1.5, 4.5}));
    // Going back, 4.5 with detail -1.5 gives 3 and 6; then 3 with detail 1 gives 4 and 2, and 6
    // with detail 0 gives 6 twice.
    EXPECT_EQ(HaarInverse({1, 0, -1.5, 4.5}), (std::vector<double>{4, 2, 6, 6}));
}

TEST(HaarTest, SingleValueAndEmptyInputAreReturnedAsTheyAre)
{
    EXPECT_EQ(HaarForward({7.25}), std::vector<double>{7.25});
    EXPECT_EQ(HaarInverse({7.25}), std::vector<double>{7.25});
    EXPECT_TRUE(HaarForward({}).empty());
    EXPECT_TRUE(HaarInverse({}).empty());
}

TEST(HaarTest, ForwardThenInverseIsTheIdentityOnRandomBlocks)
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> value(-500, 500);
    for (int block = 0; block < 5; ++block)
    {
        // 1024 is a power of two, so all ten levels pair up fully and no value is dropped.
        std::vector<double> values(1024);
        for (double& v : values)
            v = value(random);
        const std::vector<double> coefficients = HaarForward(values);
        ASSERT_EQ(coefficients.size(), values.size());
        const std::vector<double> back = HaarInverse(coefficients);
        ASSERT_EQ(back.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(back[i], values[i], 1e-9) << "block " << block << " value " << i;
    }
}

TEST(HaarTest, OnlyTheMeanLeftGivesAConstantBlockAtTheMean)
{
    std::vector<double> values(1024);
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        values[i] = static_cast<double>((i * 37) % 101) - 20;
        sum += values[i];
    }
    std::vector<double> coefficients = HaarForward(values);
    const double mean = sum / static_cast<double>(values.size());
    EXPECT_NEAR(coefficients.back(), mean, 1e-9);
    // The bound stops before the last element, which holds the mean and must survive.
    for (std::size_t i = 0; i + 1 < coefficients.size(); ++i)
        coefficients[i] = 0;
    for (double v : HaarInverse(coefficients))
        EXPECT_NEAR(v, mean, 1e-9);
}

TEST(HaarTest, BlockOfOneValueIsReturnedUnchanged)
{
    const std::vector<double> values(1024, 3.5);
    const std::vector<double> coefficients = HaarForward(values);
    // Exact comparison works because 3.5 + 3.5 and its half are represented without rounding.
    for (std::size_t i = 0; i + 1 < coefficients.size(); ++i)
        EXPECT_EQ(coefficients[i], 0) << i;
    EXPECT_EQ(coefficients.back(), 3.5);
    EXPECT_EQ(HaarInverse(coefficients), values);
}

// The result has four elements for five inputs, so the inverse cannot restore such a block.
TEST(HaarTest, OddCountLeavesTheLastValueOfALevelOut)
{
    // 5 values: two details, then the averages 2 and 6 give one detail and the mean; the fifth
    // value takes no part.
    EXPECT_EQ(HaarForward({1, 3, 5, 7, 100}), (std::vector<double>{-1, -1, -2, 4}));
}

} // namespace
