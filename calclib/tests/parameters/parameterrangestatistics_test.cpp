#include "calclib/parameters/parameter.h"
#include "calclib/tests/parameters/testarrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::size_t NONE = parameterNoIndex;

} // namespace

TEST(ParameterRangeStatisticsTest, MeanAndMinimumOfValidFrames)
{
    // Frames 1 and 4 are corrupt; the range is half-open.
    const VParameter parameter = MakeParameter({4, 100, 6, 2, -50, 8}, {1, 4});
    struct Case
    {
        std::size_t from, to;
        double mean, min;
    };
    const Case cases[] = {
        {0, 6, 5, 2},         // valid 4, 6, 2, 8
        {0, 3, 5, 4},         // the last frame stays out
        {1, 2, -1, -1},       // only a corrupt frame: the fallback
        {4, 5, -1, -1},       // the same
        {3, 3, -1, -1},       // empty
        {5, 3, -1, -1},       // reversed
        {2, 100, 16.0 / 3, 2} // the end stops at the count
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(parameter.GetMeanValid(c.from, c.to, -1), c.mean) << c.from << ".." << c.to;
        EXPECT_EQ(parameter.GetMinValid(c.from, c.to, -1), c.min) << c.from << ".." << c.to;
    }
    // Without corrupt flags every frame counts.
    EXPECT_EQ(MakeParameter({1, 2, 6}).GetMeanValid(0, 3, 1520), 3);
    EXPECT_EQ(MakeParameter({1, 2, 6}).GetMinValid(0, 3, 1520), 1);
    EXPECT_EQ(VParameter().GetMeanValid(0, 3, 1520), 1520);
}

TEST(ParameterRangeStatisticsTest, MaximumOfValidFramesRoundedFirst)
{
    const VParameter parameter = MakeParameter({7.4f, 30, 7.6f, 8.4f, -3}, {1});
    std::size_t index = NONE;
    EXPECT_EQ(parameter.GetMaxValid(0, 5, 0, 0, &index), 8);
    // 7.6 and 8.4 both round to 8: the first of them is the frame.
    EXPECT_EQ(index, 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(parameter.GetMaxValid(0, 5, 0, -1, &index)), 8.4f);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(parameter.GetMaxValid(0, 5, 0, -2), 8.4f);
    EXPECT_EQ(parameter.GetMaxValid(0, 2, 0, 0), 7);
    EXPECT_EQ(parameter.GetMaxValid(4, 5, 0, 0), -3);
    // The last frame of the range stays out.
    EXPECT_EQ(parameter.GetMaxValid(0, 3, 0, 0), 8);
    EXPECT_EQ(parameter.GetMaxValid(0, 2, 0, 1), 7.4);
    // No valid frame: the fallback, and the index stays.
    index = NONE;
    EXPECT_EQ(parameter.GetMaxValid(1, 2, -7, 0, &index), -7);
    EXPECT_EQ(parameter.GetMaxValid(2, 2, -7, 0, &index), -7);
    EXPECT_EQ(parameter.GetMaxValid(3, 100, -7, 0, &index), 8);
    EXPECT_EQ(index, 3u);
    index = NONE;
    EXPECT_EQ(VParameter().GetMaxValid(0, 10, 0, 0, &index), 0);
    EXPECT_EQ(index, NONE);
}

TEST(ParameterRangeStatisticsTest, SampleDeviationOfValidFrames)
{
    // 1 and 3 about 2: sqrt((1 + 1) / (2 - 1)).
    const VParameter parameter = MakeParameter({1, 99, 3, 5}, {1});
    EXPECT_DOUBLE_EQ(parameter.GetSKOValid(2, 0, 3), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(parameter.GetSKOValid(3, 0, 4), 2);
    // One valid value, none, an empty range: 0.
    EXPECT_EQ(parameter.GetSKOValid(2, 0, 2), 0);
    EXPECT_EQ(parameter.GetSKOValid(2, 1, 2), 0);
    EXPECT_EQ(parameter.GetSKOValid(2, 3, 3), 0);
    EXPECT_EQ(MakeParameter({5, 5, 5}).GetSKOValid(5, 0, 3), 0);
}

TEST(ParameterRangeStatisticsTest, CorruptPercentOfAHalfOpenRange)
{
    const VParameter parameter = MakeParameter({1, 2, 3, 4}, {0, 3});
    EXPECT_EQ(parameter.GetCorruptPercentBetween(0, 4), 50);
    EXPECT_EQ(parameter.GetCorruptPercentBetween(0, 3), 100.0 / 3);
    EXPECT_EQ(parameter.GetCorruptPercentBetween(1, 3), 0);
    EXPECT_EQ(parameter.GetCorruptPercentBetween(2, 2), 100);
    EXPECT_EQ(parameter.GetCorruptPercentBetween(3, 1), 100);
    EXPECT_EQ(parameter.GetCorruptPercentBetween(2, 100), 50);
    EXPECT_EQ(MakeParameter({1, 2}).GetCorruptPercentBetween(0, 2), 0);
}

TEST(ParameterRangeStatisticsTest, DifferencesOfTwoParameters)
{
    // The active gauge a is corrupt at frame 2; b is corrupt at frame 3.
    const VParameter a = MakeParameter({1520, 1530, 1600, 1524, 1521}, {2});
    const VParameter b = MakeParameter({1522, 1524, 1520, 1520, 1521}, {3});
    EXPECT_DOUBLE_EQ(GetMeanAbsDiff(a, b, 0, 5), (2.0 + 6 + 4 + 0) / 4);
    EXPECT_EQ(GetMaxAbsDiff(a, b, 0, 5), 6);
    // The corrupt frame of a is skipped, a corrupt frame of b is not.
    EXPECT_EQ(GetMaxAbsDiff(a, b, 2, 4), 4);
    EXPECT_EQ(GetMeanAbsDiff(a, b, 2, 3), 0);
    EXPECT_EQ(GetMaxAbsDiff(a, b, 2, 3), 0);
    EXPECT_EQ(GetMeanAbsDiff(a, b, 3, 3), 0);
    EXPECT_EQ(GetMaxAbsDiff(a, b, 4, 1), 0);
    EXPECT_EQ(GetEitherCorruptPercent(a, b, 0, 5), 40);
    EXPECT_EQ(GetEitherCorruptPercent(a, b, 0, 2), 0);
    EXPECT_EQ(GetEitherCorruptPercent(a, b, 2, 4), 100);
    EXPECT_EQ(GetEitherCorruptPercent(a, b, 3, 3), 100);
    // The range stops at the shorter parameter.
    const VParameter shorter = MakeParameter({1520, 1520});
    EXPECT_EQ(GetMaxAbsDiff(a, shorter, 0, 5), 10);
    EXPECT_EQ(GetEitherCorruptPercent(a, shorter, 0, 5), 0);
    EXPECT_EQ(GetEitherCorruptPercent(a, VParameter(), 0, 5), 100);
}
