/*
 * Checks that a locator kept across many queries gives the same index as a fresh search of the
 * coordinates by FindIndex or FindIndexWindow. The expected index comes from the coordinates
 * object itself, so no index is written down here. Queries run in forward, backward and scattered
 * order, because an answer that leaned wrongly on the preceding query would differ from the
 * search.
 */
#include "calclib/profile/framelocator.h"

#include "calclib/tests/fixtures/plainparameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// Every query of the list through one locator, against the search.
void ExpectAsTheSearch(const VCoordinateParameter& coordinates, const std::vector<double>& queries)
{
    for (bool clamp : {false, true})
    {
        // One locator serves the whole list, while each clamp mode starts with a new one.
        VFrameLocator locator(coordinates);
        for (double x : queries)
            ASSERT_EQ(locator.Find(x, clamp), coordinates.FindIndex(x, clamp)) << x << (clamp ? " clamped" : "");
    }
}

} // namespace

TEST(FrameLocatorTest, AnswersAsTheSearchOnEveryKindOfCoordinates)
{
    std::mt19937 random(3);
    std::vector<double> uniform;
    std::vector<double> uneven;
    double x = 1000;
    for (int i = 0; i < 4000; ++i)
    {
        uniform.push_back(1000 + 0.25 * i);
        uneven.push_back(x);
        x += std::uniform_real_distribution<double>(0.01, 2)(random);
    }
    std::vector<double> descending(uniform.rbegin(), uniform.rend());
    std::vector<double> repeated = uniform;
    // Frames 100 and 101 now both stand at 1025.25, so the search has to choose between equal
    // neighbours.
    repeated[100] = repeated[101];

    std::vector<double> forward;
    // The uneven list grows by less than 2 m a frame and so stays below 9000 m; the queries pass
    // both ends of every list.
    for (double q = 990; q < 9100; q += 0.37)
        forward.push_back(q);
    std::vector<double> backward(forward.rbegin(), forward.rend());
    std::vector<double> scattered;
    for (int k = 0; k < 3000; ++k)
        scattered.push_back(std::uniform_real_distribution<double>(900, 9200)(random));
    std::vector<double> special = {1000, 1999.75, 1000.25, 1500, std::numeric_limits<double>::quiet_NaN(), -1e300, 1e300};

    for (const std::vector<double>* values : {&uniform, &uneven, &descending, &repeated})
    {
        const VCoordinateParameter coordinates = MakeCoordinates(*values);
        for (const std::vector<double>* queries : {&forward, &backward, &scattered, &special})
            ExpectAsTheSearch(coordinates, *queries);
        // The coordinates themselves and the points halfway between them.
        std::vector<double> own = *values;
        for (std::size_t i = 0; i + 1 < values->size(); ++i)
            own.push_back(((*values)[i] + (*values)[i + 1]) / 2);
        ExpectAsTheSearch(coordinates, own);
    }
    ExpectAsTheSearch(MakeCoordinates({5}), {4, 5, 6});
}

TEST(FrameLocatorTest, WindowsAnswerAsTheSearch)
{
    std::vector<double> values;
    // The extra 0.01 makes steps of 0.24, 0.25 and 0.26 m, still strictly rising.
    for (int i = 0; i < 4000; ++i)
        values.push_back(100 + 0.25 * i + (i % 7 == 0 ? 0.01 : 0));
    const VCoordinateParameter coordinates = MakeCoordinates(values);
    for (bool clamp : {false, true})
    {
        VFrameLocator locator(coordinates);
        for (double x : values)
            ASSERT_EQ(locator.FindWindow(x, 60, clamp), coordinates.FindIndexWindow(x, 60, clamp)) << x;
    }
}
