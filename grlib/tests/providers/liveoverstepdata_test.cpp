/*
 * Adds oversteps to the bar provider and checks the position, width, height, flags and label of
 * each bar. Unlike a sorted provider, this one keeps the order of adding, and its bounds and
 * visible range follow from that order. A null overstep must raise an error and leave the provider
 * empty.
 */
#include "grlib/providers/liveoverstepdata.h"

#include "grlib/tests/providers/testoverstep.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>
#include <vector>

TEST(LiveOverstepData, BarOfEachOverstepInTheOrderAdded)
{
    VLiveOverstepData data;
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    EXPECT_TRUE(data.GetVisibleRanges(0, 1, 1000, 0).empty());

    // Start after end.
    data.AddOverstep(VTestOverstep(1).Extent(1250, 1210).Degree(2).Share());
    data.AddOverstep(VTestOverstep(1).Extent(1100, 1130).Restricted().Share());
    data.AddOverstep(VTestOverstep(1).Extent(1300, 1305).Degree(3).Excluded().Share());
    data.AddOverstep(VTestOverstep(1).Extent(1400, 1401).Share());
    ASSERT_EQ(data.GetCount(), 4u);

    // The ends 1250 and 1210 are put in order: x is the smaller one and the width is 1250 - 1210 =
    // 40, never negative.
    EXPECT_EQ(data.GetX(0), 1210);
    EXPECT_EQ(data.GetSizeX(0), 40);
    EXPECT_EQ(data.GetX(1), 1100);
    EXPECT_EQ(data.GetSizeX(1), 30);

    struct VCase
    {
        const char* what;
        std::size_t i;
        double sizeY;
        std::uint64_t flags;
    };
    // The height is the degree, except that a restriction lifts degree 0 to 4. Exclusion sets the
    // flag to 1 and leaves the height at 3.
    const std::vector<VCase> cases{
        {"degree 2", 0, 2, 0},
        {"degree 0 with a restriction", 1, 4, 0},
        {"excluded degree 3", 2, 3, 1},
        {"degree 0 without a restriction", 3, 0, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(data.GetY(c.i), 0);
        EXPECT_EQ(data.GetSizeY(c.i), c.sizeY);
        EXPECT_EQ(data.GetFlags(c.i), c.flags);
        EXPECT_EQ(data.GetLabel(c.i), L"description");
    }

    // The bounds are the first and the last X, not the smallest and the largest.
    EXPECT_EQ(data.GetMinX(), 1210);
    EXPECT_EQ(data.GetMaxX(), 1400);
    EXPECT_EQ(data.GetMinY(), 0);
    EXPECT_EQ(data.GetMaxY(), 0);
    EXPECT_EQ(data.GetYAt(1220), DBL_MAX);
    // No bar lies between x 0 and 10, yet the range runs from the first bar to the last, so the
    // window is not used to narrow it.
    EXPECT_EQ(data.GetVisibleRanges(0, 1, 10, 0), (std::vector<std::size_t>{0, 3}));

    EXPECT_THROW(data.GetX(4), std::out_of_range);
    EXPECT_THROW(data.GetSizeY(4), std::out_of_range);
    EXPECT_THROW(data.GetFlags(4), std::out_of_range);
    EXPECT_THROW(data.GetLabel(4), std::out_of_range);
}

TEST(LiveOverstepData, NoOverstepIsRefused)
{
    VLiveOverstepData data;
    try
    {
        data.AddOverstep(boost::shared_ptr<VBasicOverstep>());
        ADD_FAILURE() << "added";
    }
    catch (const std::runtime_error& e)
    {
        const std::string message = e.what();
        // Only the start of the message is compared.
        EXPECT_EQ(message.rfind("Null pointer [", 0), 0u) << message;
    }
    EXPECT_EQ(data.GetCount(), 0u);
}
