/*
 * Runs one set of cases over both point containers, VDequeData and VVectorData, so that they keep
 * answering alike. The typed cases fill a container with AddPoint and check its bounds, its fields
 * and its behaviour when empty or read past the end. Two plain cases follow, for the long AddPoint
 * form of the deque and for Reserve of the vector.
 */
#include "grlib/providers/dequedata.h"
#include "grlib/providers/vectordata.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

// What the two point containers share.
template <class T>
class ContainerDataTest : public testing::Test
{
};

using ContainerTypes = testing::Types<VDequeData, VVectorData>;
// Each TYPED_TEST below is instantiated once for every type in the list.
TYPED_TEST_SUITE(ContainerDataTest, ContainerTypes);

// The extremes are updated as points arrive and start inverted, so that the first value replaces
// both. After 2, -1 and 4 they are -1 and 4; NaN changes neither, and Clear removes the points but
// not the extremes.
TYPED_TEST(ContainerDataTest, RunningYExtremesSurviveClear)
{
    TypeParam data;
    EXPECT_EQ(data.GetMinY(), DBL_MAX);
    EXPECT_EQ(data.GetMaxY(), -DBL_MAX);
    data.AddPoint(0, 2, 0);
    data.AddPoint(1, -1, 0);
    data.AddPoint(2, 4, 0);
    data.AddPoint(3, std::nan(""), 0);
    EXPECT_EQ(data.GetMinY(), -1);
    EXPECT_EQ(data.GetMaxY(), 4);
    data.Clear();
    EXPECT_EQ(data.GetCount(), 0u);
    EXPECT_EQ(data.GetMinY(), -1);
    EXPECT_EQ(data.GetMaxY(), 4);
    data.AddPoint(0, 1, 0);
    EXPECT_EQ(data.GetMinY(), -1);
    EXPECT_EQ(data.GetMaxY(), 4);
}

TYPED_TEST(ContainerDataTest, PointsKeepTheirFieldsInOrder)
{
    TypeParam data;
    data.AddPoint(5, 2, 7);
    data.AddPoint(VFlaggedPoint{8, -3, 1});
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_EQ(data.GetX(0), 5);
    EXPECT_EQ(data.GetY(0), 2);
    EXPECT_EQ(data.GetFlags(0), 7u);
    EXPECT_EQ(data.GetSizeX(0), 0);
    EXPECT_EQ(data.GetSizeY(0), 0);
    EXPECT_EQ(data.GetLabel(0), L"");
    EXPECT_EQ(data.GetX(1), 8);
    EXPECT_EQ(data.GetY(1), -3);
    EXPECT_EQ(data.GetFlags(1), 1u);
    EXPECT_EQ(data.GetMinY(), -3);
    EXPECT_EQ(data.GetMaxY(), 2);
    EXPECT_EQ(data.GetMinX(), 5);
    EXPECT_EQ(data.GetMaxX(), 8);
}

// The bounds are read from the ends of the container without a search: 30, 10, 20 answers minimum
// 30 and maximum 20. They are the true bounds only when points are added in ascending x.
TYPED_TEST(ContainerDataTest, XBoundsAreTheFirstAndLastPoints)
{
    TypeParam data;
    data.AddPoint(30, 0, 0);
    data.AddPoint(10, 0, 0);
    data.AddPoint(20, 0, 0);
    EXPECT_EQ(data.GetMinX(), 30);
    EXPECT_EQ(data.GetMaxX(), 20);
}

TYPED_TEST(ContainerDataTest, EmptyContainerAnswersWithoutReadingAPoint)
{
    TypeParam data;
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    data.AddPoint(4, 1, 0);
    data.Clear();
    EXPECT_EQ(data.GetMinX(), 0);
    EXPECT_EQ(data.GetMaxX(), 0);
    EXPECT_EQ(data.GetYAt(4), DBL_MAX);
    EXPECT_TRUE(data.GetVisibleRanges(-1e9, 0, 1e9, 0).empty());
}

TYPED_TEST(ContainerDataTest, ReadingBeyondTheEndIsAnOutOfRangeError)
{
    TypeParam data;
    data.AddPoint(0, 0, 0);
    EXPECT_THROW(data.GetX(1), std::out_of_range);
    EXPECT_THROW(data.GetY(1), std::out_of_range);
    EXPECT_THROW(data.GetFlags(1), std::out_of_range);
}

// The range 100-200 holds none of the points, yet the answer is the first and last index, 0 and 2.
// GetYAt gives DBL_MAX even at x 10, where a point lies.
TYPED_TEST(ContainerDataTest, AllPointsAreDrawnAndNoneHasAValueAtX)
{
    TypeParam data;
    for (double x : {0.0, 10.0, 20.0})
        data.AddPoint(x, 1, 0);
    EXPECT_EQ(data.GetVisibleRanges(100, 0, 200, 0), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(data.GetYAt(10), DBL_MAX);
}

// The five numbers differ, so swapped arguments would show. SizeY 4 does not widen the Y extremes,
// which both stay at 3.
TEST(DequeDataTest, FullFormTakesXAndItsExtentBeforeY)
{
    VDequeData data;
    data.AddPoint(1, 2, 3, 4, L"Мост", 5);
    ASSERT_EQ(data.GetCount(), 1u);
    EXPECT_EQ(data.GetX(0), 1);
    EXPECT_EQ(data.GetSizeX(0), 2);
    EXPECT_EQ(data.GetY(0), 3);
    EXPECT_EQ(data.GetSizeY(0), 4);
    EXPECT_EQ(data.GetLabel(0), L"Мост");
    EXPECT_EQ(data.GetFlags(0), 5u);
    EXPECT_EQ(data.GetMinY(), 3);
    EXPECT_EQ(data.GetMaxY(), 3);
    EXPECT_THROW(data.GetSizeX(1), std::out_of_range);
    EXPECT_THROW(data.GetLabel(1), std::out_of_range);
}

TEST(VectorDataTest, ReserveAndClearKeepNoPoints)
{
    VVectorData data;
    data.Reserve(100);
    EXPECT_EQ(data.GetCount(), 0u);
    data.AddPoint(1, 2, 0);
    EXPECT_EQ(data.GetCount(), 1u);
    data.Clear();
    EXPECT_EQ(data.GetCount(), 0u);
}
