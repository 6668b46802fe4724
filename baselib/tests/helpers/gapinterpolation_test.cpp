/*
 * Checks linear interpolation between neighbouring gap frames, which are put in order first. Each
 * pair fills from its start up to, but not including, its end, and optional callbacks tell which
 * frames are corrupt and mark filled ones as sound.
 */
#include "baselib/helpers/gapinterpolation.h"

#include <gtest/gtest.h>

TEST(GapInterpolation, FillsBetweenGapsInAnyOrder)
{
    for (const std::vector<std::uint64_t>& frames : {std::vector<std::uint64_t>{10, 20}, {20, 10}})
    {
        std::vector<float> values(30, -5.0f);
        values[10] = 1.0f;
        values[20] = 3.0f;
        // The step is (3 - 1) / 10 = 0.2, so frame 19 gets 1 + 9 * 0.2 = 2.8.
        InterpolateBetweenGaps(frames, values);
        EXPECT_FLOAT_EQ(values[10], 1.0f);
        EXPECT_FLOAT_EQ(values[15], 2.0f);
        EXPECT_FLOAT_EQ(values[19], 2.8f);
        EXPECT_EQ(values[20], 3.0f);
        EXPECT_EQ(values[9], -5.0f);
        EXPECT_EQ(values[21], -5.0f);
    }
}

TEST(GapInterpolation, SinglePrecisionStepAsStored)
{
    std::vector<float> values(8, 0.0f);
    values[0] = 0.1f;
    values[7] = 1.3f;
    InterpolateBetweenGaps({0, 7}, values);
    // The step is rounded to float before the double product; exact equality below depends on
    // that.
    const float step = (1.3f - 0.1f) / 7.0f;
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(values[j], static_cast<float>(0.1f + static_cast<double>(j) * step)) << j;
}

TEST(GapInterpolation, FewerThanTwoGapsChangeNothing)
{
    std::vector<float> values = {1, 2, 3};
    InterpolateBetweenGaps({}, values);
    InterpolateBetweenGaps({1}, values);
    EXPECT_EQ(values, (std::vector<float>{1, 2, 3}));
}

TEST(GapInterpolation, CorruptStartSkipsThePairAndFilledFramesBecomeSound)
{
    std::vector<float> values(12, 0.0f);
    values[0] = 0;
    values[4] = 4;
    values[8] = 0;
    values[11] = 3;
    std::vector<bool> corrupt(12, true);
    corrupt[0] = false;
    corrupt[8] = false;
    InterpolateBetweenGaps(
        {8, 0, 4, 11}, values, [&](std::uint64_t frame) { return corrupt.at(frame); },
        [&](std::uint64_t frame) { corrupt.at(frame) = false; });
    EXPECT_EQ(values[2], 2.0f);
    EXPECT_EQ(values[6], 0.0f);  // pair 4-8 skipped: frame 4 is corrupt
    EXPECT_EQ(values[10], 2.0f);
    // Frame 4 stays corrupt because a pair does not mark its end, and so the next pair, which
    // starts there, is skipped.
    EXPECT_EQ(corrupt, (std::vector<bool>{false, false, false, false, true, true, true, true, false, false, false,
                                          true}));
}

TEST(GapInterpolation, GapsBeyondTheValuesAndRepeatedGapsAreSafe)
{
    std::vector<float> values = {0, 0, 0, 0, 8};
    // The repeated 0 forms a pair of zero length, and 9 lies outside the five values.
    InterpolateBetweenGaps({0, 0, 4, 9}, values);
    EXPECT_EQ(values, (std::vector<float>{0, 2, 4, 6, 8}));
}
