/*
 * Compares two ways of asking the same interval questions: with a place carried over from the
 * previous query, and without one. One set of spans is asked with points going up, going down and
 * scattered, under windows from zero width to infinite, and the answers must agree at each point.
 * A few answers are then checked against fixed values.
 */
#include "calclib/profile/coordinatespans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

TEST(CoordinateSpansTest, APlaceKeptFromQueryToQueryAnswersAsTheSearch)
{
    // Spans given out of order, one of them reversed, overlapping, nested and touching.
    VCoordinateSpans spans;
    for (const auto& [a, b] : std::vector<std::pair<double, double>>{
             {500, 560}, {100, 120}, {130, 125}, {118, 140}, {300, 400}, {320, 330}, {400, 410}, {900, 900}})
        spans.Add(a, b);
    spans.Prepare();
    std::vector<double> forward;
    for (double x = 0; x < 1000; x += 0.5)
        forward.push_back(x);
    std::vector<double> backward(forward.rbegin(), forward.rend());
    std::mt19937 random(7);
    std::vector<double> scattered;
    for (int k = 0; k < 2000; ++k)
        scattered.push_back(std::uniform_real_distribution<double>(-50, 1050)(random));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const std::vector<double>* points : {&forward, &backward, &scattered})
        for (double half : {0.0, 2.5, 30.0, infinity})
        {
            // Meets and Holds keep a place each, reset per half width; falling and scattered
            // points make them look behind the remembered place.
            std::size_t place = 0;
            std::size_t point = 0;
            for (double x : *points)
            {
                ASSERT_EQ(spans.Meets(x - half, x + half, place), spans.Meets(x - half, x + half)) << x << " " << half;
                ASSERT_EQ(spans.Holds(x, point), spans.Holds(x)) << x;
            }
            EXPECT_EQ(spans.Meets(nan, nan, place), spans.Meets(nan, nan));
            EXPECT_EQ(spans.Meets(-infinity, nan, place), spans.Meets(-infinity, nan));
        }
    // The span from 900 to 900 still holds its single point, while 450 lies between 410 and 500.
    EXPECT_TRUE(spans.Holds(900));
    EXPECT_FALSE(spans.Holds(450));
    std::size_t place = 0;
    EXPECT_FALSE(VCoordinateSpans().Meets(0, 1, place));
}
