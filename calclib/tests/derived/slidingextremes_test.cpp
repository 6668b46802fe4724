#include "calclib/derived/slidingextremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Every window of a slide gives the smallest and largest of its values, whatever the steps of
// its ends: ties, runs of equal values, a window of one value, ends that jump ahead.
TEST(SlidingExtremesTest, EachWindowHasTheExtremesOfItsValues)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> level(-3, 3);
    std::vector<double> ties;
    for (int i = 0; i < 400; ++i)
        ties.push_back(level(random));
    std::vector<double> falling;
    for (int i = 0; i < 60; ++i)
        falling.push_back(100 - i);
    struct VCase
    {
        std::string name;
        std::vector<double> values;
        // The windows [first, last), both ends never moving back.
        std::vector<std::pair<std::size_t, std::size_t>> windows;
    };
    std::vector<std::pair<std::size_t, std::size_t>> slide;
    for (std::size_t i = 0; i + 9 <= ties.size(); ++i)
        slide.emplace_back(i, i + 9);
    std::vector<std::pair<std::size_t, std::size_t>> growing;
    for (std::size_t i = 1; i <= falling.size(); ++i)
        growing.emplace_back(i / 3, i);
    const std::vector<VCase> cases{
        {"small integers with many ties", ties, slide},
        {"falling values in a window that grows and slides", falling, growing},
        {"single values and jumps", ties, {{0, 1}, {0, 1}, {5, 6}, {5, 40}, {39, 40}, {100, 300}, {299, 400}}},
    };
    for (const VCase& c : cases)
    {
        VSlidingExtremes extremes;
        std::size_t taken = 0;
        for (const auto& [first, last] : c.windows)
        {
            for (; taken < last; ++taken)
                extremes.Push(taken, c.values[taken]);
            extremes.DropBefore(first);
            const auto [lowest, highest] = std::minmax_element(c.values.begin() + first, c.values.begin() + last);
            ASSERT_EQ(extremes.Lowest(), *lowest) << c.name << " [" << first << ", " << last << ")";
            ASSERT_EQ(extremes.Highest(), *highest) << c.name << " [" << first << ", " << last << ")";
        }
    }
}
