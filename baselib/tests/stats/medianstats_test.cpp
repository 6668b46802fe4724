#include "baselib/stats/medianstats.h"

#include "baselib/stats/medianaccumulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

VMedianStats Observe(const std::vector<std::uint64_t>& values)
{
    VMedianStats stats;
    for (const std::uint64_t value : values)
        AddMedianObservation(stats, value);
    return stats;
}

// 1 ... 1001 in the order asked for.
std::vector<std::uint64_t> OneToThousandAndOne(bool shuffled)
{
    std::vector<std::uint64_t> values(1001);
    std::iota(values.begin(), values.end(), 1);
    if (shuffled)
        std::shuffle(values.begin(), values.end(), std::mt19937(2024));
    return values;
}

} // namespace

TEST(MedianStats, StartsEmptyAndInitStartsItAgain)
{
    VMedianStats stats = Observe({9, 3, 7, 1, 5, 8, 2});
    InitMedianStats(stats);
    const VMedianEstimateBlock fresh;
    EXPECT_EQ(stats.count, 0u);
    EXPECT_EQ(stats.probability, 0.5);
    EXPECT_EQ(stats.heights, fresh.heights);
    EXPECT_EQ(stats.positions, (std::array<double, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stats.desiredPositions, (std::array<double, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stats.increments, (std::array<double, 5>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(stats.minimum, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(stats.maximum, 0u);
}

TEST(MedianStats, FirstFiveObservationsAreKeptInArrivalOrderAndSortedWithTheFifth)
{
    VMedianStats stats;
    for (const std::uint64_t value : {5, 1, 4, 2})
        AddMedianObservation(stats, value);
    EXPECT_EQ(stats.heights, (std::array<double, 5>{5, 1, 4, 2, 0}));
    AddMedianObservation(stats, 3);
    EXPECT_EQ(stats.heights, (std::array<double, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(GetMedianEstimate(stats), 3);
    EXPECT_EQ(stats.positions, (std::array<double, 5>{1, 2, 3, 4, 5}));
}

// Only the top marker moves up: the observation lies in the last cell, not below the top.
TEST(MedianStats, ObservationEqualToTheLargestGoesIntoTheTopCell)
{
    VMedianStats stats = Observe({1, 2, 3, 4, 5});
    AddMedianObservation(stats, 5);
    EXPECT_EQ(stats.positions, (std::array<double, 5>{1, 2, 3, 4, 6}));
    EXPECT_EQ(stats.heights, (std::array<double, 5>{1, 2, 3, 4, 5}));
    AddMedianObservation(stats, 9);
    EXPECT_EQ(stats.heights[4], 9);
}

TEST(MedianStats, ASampleThatWasNotCountedChangesNothing)
{
    VMedianStats stats;
    AddMedianSample(stats, 7);
    EXPECT_EQ(stats.heights, VMedianEstimateBlock().heights);
    EXPECT_EQ(stats.count, 0u);
}

TEST(MedianStats, CountAndExtremesFollowTheObservationsBeyondTheDoublePrecision)
{
    constexpr std::uint64_t above53 = (std::uint64_t{1} << 53) + 1;
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const VMedianStats stats = Observe({above53 + 2, above53, largest - 1, 17, above53 + 1});
    EXPECT_EQ(stats.count, 5u);
    EXPECT_EQ(stats.minimum, 17u);
    EXPECT_EQ(stats.maximum, largest - 1);
    const VMedianStats high = Observe({above53 + 2, above53});
    EXPECT_EQ(high.minimum, above53);
    EXPECT_EQ(high.maximum, above53 + 2);
}

struct VStreamCase
{
    const char* name;
    std::vector<std::uint64_t> values;
};

// The exact median of 1 ... 1001 is 501; the same algorithm in Boost gives the same estimate.
TEST(MedianStats, LongStreamsEstimateTheMedianAsBoostsPSquareDoes)
{
    std::vector<std::uint64_t> descending = OneToThousandAndOne(false);
    std::reverse(descending.begin(), descending.end());
    const std::vector<VStreamCase> cases = {
        {"shuffled", OneToThousandAndOne(true)},
        {"ascending", OneToThousandAndOne(false)},
        {"descending", descending},
    };
    for (const VStreamCase& stream : cases)
    {
        SCOPED_TRACE(stream.name);
        const VMedianStats stats = Observe(stream.values);
        VMedianAccumulator boost;
        for (const std::uint64_t value : stream.values)
            boost.Put(static_cast<double>(value));
        EXPECT_NEAR(GetMedianEstimate(stats), 501, 5.01);
        EXPECT_NEAR(GetMedianEstimate(stats), boost.GetMedian(), 1e-9 * 501);
        EXPECT_EQ(stats.count, 1001u);
        EXPECT_EQ(stats.minimum, 1u);
        EXPECT_EQ(stats.maximum, 1001u);
    }
}
