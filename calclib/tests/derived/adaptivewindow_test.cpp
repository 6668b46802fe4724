/*
 * Builds windows from samples and a table of width against spread, then checks what they report.
 * The centre is the midpoint of the first and last x, the spread is the largest y minus the
 * smallest, and the width is looked up in the table by that spread.
 */
#include "baselib/math/piecewise.h"
#include "calclib/derived/adaptivewindow.h"

#include <gtest/gtest.h>

#include <vector>

TEST(AdaptiveWindowTest, WidthFollowsTheSpreadOfTheValues)
{
    // The width falls from 40 m at a spread of 0 to 10 m at a spread of 30.
    const VPiecewiseLinear widths(std::vector<VPlanePoint>{{0, 40}, {30, 10}}, true);
    struct VCase
    {
        std::vector<VPlanePoint> samples;
        double centre, spread, width;
    };
    // In the second case the centre is (100 + 130) / 2 = 115, not the mean x. A spread of 15 lies
    // halfway along the table and gives 25.
    const VCase cases[] = {
        {{{100, 5}, {110, 5}, {120, 5}}, 110, 0, 40},
        {{{100, -5}, {110, 25}, {130, 5}}, 115, 30, 10},
        {{{100, 0}, {110, 15}}, 105, 15, 25},
        // A spread the table does not cover gives the default 20 m.
        {{{100, 0}, {110, 31}, {120, 0}}, 110, 31, VAdaptiveWindow::defaultWidth},
        {{}, 0, 0, 40},
    };
    for (const VCase& c : cases)
    {
        const VAdaptiveWindow window(c.samples, widths);
        EXPECT_EQ(window.GetCentre(), c.centre);
        EXPECT_EQ(window.GetSpread(), c.spread);
        EXPECT_DOUBLE_EQ(window.GetWidth(), c.width);
    }
}

TEST(AdaptiveWindowTest, WeightIsOneWithinHalfTheWidth)
{
    const VPiecewiseLinear widths(std::vector<VPlanePoint>{{0, 10}, {100, 10}}, true);
    // Centre 10 and width 10 put both edges, 5 and 15, inside.
    const VAdaptiveWindow window({{0, 1}, {10, 3}, {20, 2}}, widths);
    EXPECT_EQ(window.GetWeight(10), 1);
    EXPECT_EQ(window.GetWeight(5), 1);
    EXPECT_EQ(window.GetWeight(15), 1);
    EXPECT_EQ(window.GetWeight(4.999), 0);
    EXPECT_EQ(window.GetWeight(15.001), 0);
}
