#include "calclib/aprinfo/aprinfo.h"

#include <gtest/gtest.h>

namespace {

TEST(Aprinfo, RealCoordCountsFromTheStartOfItsKilometre)
{
    VAprinfo aprinfo;
    EXPECT_EQ(aprinfo.GetRealCoord(1234), VWayCoord(0, 0)) << "without kilometres";

    // A short kilometre in the middle, as a way has after a re-marking.
    aprinfo.SetKmList({{5, 1000, 2000}, {6, 2000, 2600}, {7, 2600, 3600}});
    struct Case
    {
        double x;
        VWayCoord way;
    };
    const Case cases[] = {
        {1000, {5, 0}},    {1999.5, {5, 999.5}}, {2000, {6, 0}},  {2599, {6, 599}},
        {2600, {7, 0}},    {900, {5, -100}},     {3700, {7, 1100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aprinfo.GetRealCoord(c.x), c.way) << c.x;
}

} // namespace
