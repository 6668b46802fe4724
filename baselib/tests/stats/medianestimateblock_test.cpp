#include "baselib/stats/medianestimateblock.h"

#include <gtest/gtest.h>

#include <array>

TEST(MedianEstimateBlock, StartsAsAnEmptyMedianEstimate)
{
    const VMedianEstimateBlock block;
    EXPECT_EQ(block.count, 0u);
    const double p = block.probability;
    EXPECT_EQ(p, 0.5);
    EXPECT_EQ(block.heights, (std::array<double, 5>{0, 0, 0, 0, 0}));
    // The first five samples take the ranks 1 to 5.
    EXPECT_EQ(block.positions, (std::array<double, 5>{1, 2, 3, 4, 5}));
    // The desired marker ranks of a P-square estimate of quantile p, and their growth per sample.
    EXPECT_EQ(block.desiredPositions, (std::array<double, 5>{1, 1 + 2 * p, 1 + 4 * p, 3 + 2 * p, 5}));
    EXPECT_EQ(block.increments, (std::array<double, 5>{0, p / 2, p, (1 + p) / 2, 1}));
    EXPECT_EQ(block.increments, (std::array<double, 5>{0, 0.25, 0.5, 0.75, 1}));
}
