/*
 * Pins down the searches, interpolation, visible windows, selection and export indices of the data
 * provider base classes. Two small providers feed the tests: one over a list of points ordered by
 * X, which exercises the searches and what is built on them, and one with the bare overrides,
 * which shows the inherited defaults. The searches for the points before and after an X are
 * checked first, since the expected values of the later range and interpolation cases follow from
 * the indices they give. Empty series are covered along the way, because they answer with a marker
 * index, DBL_MAX or an empty list.
 */
#include "grlib/providers/dataprovider.h"

#include "grlib/drawing/event.h"
#include "grlib/providers/datapoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {
// An X-ordered series over a plain list; reading a point that is not there throws.
class VPointList : public VXOrderedDataProvider
{
public:
    VPointList() = default;
    // Points beyond the end of ys get a Y of 0, so tests that look at X alone can leave the second
    // list out.
    explicit VPointList(const std::vector<double>& xs, const std::vector<double>& ys = {})
    {
        for (std::size_t i = 0; i < xs.size(); ++i)
            points.push_back({xs[i], i < ys.size() ? ys[i] : 0, 0, 0, {}, 0});
    }

    std::size_t GetCount() const override { return points.size(); }
    // The checked at() turns a read past the end into std::out_of_range, so a base method that
    // touches a missing point fails its test instead of reading stray memory.
    double GetX(std::size_t i) const override { return points.at(i).x; }
    double GetY(std::size_t i) const override { return points.at(i).y; }
    double GetSizeX(std::size_t i) const override { return points.at(i).sizeX; }

    // Public so that a test can alter a point after construction, as the extent test does with
    // sizeX.
    std::vector<VDataPoint> points;
};

// A series that overrides only what a provider must.
class VBarePoints : public VDataProvider
{
public:
    std::size_t GetCount() const override { return count; }
    double GetX(std::size_t i) const override { return static_cast<double>(i); }
    double GetY(std::size_t) const override { return 1; }
    // Both bounds are 0 although X runs from 0 to 2 here, so a default that relied on the bounds
    // would show it.
    double GetMinX() const override { return 0; }
    double GetMaxX() const override { return 0; }

    std::size_t count = 3;
};

using Indices = std::vector<std::size_t>;
constexpr std::size_t none = VDataProvider::noIndex;
} // namespace

TEST(XOrderedDataProviderTest, SearchesFindThePointsAroundX)
{
    const VPointList points({0, 10, 20, 30});
    struct Case
    {
        double x;
        std::size_t before;
        std::size_t after;
    };
    // Between the ends the searches are strict: X 10 is point 1, yet the answers are its
    // neighbours 0 and 2. At or beyond an end both give that end's index, so X 0 yields 0 and 0,
    // and X 30 yields 3 and 3.
    const Case cases[] = {
        {10, 0, 2}, {15, 1, 2}, {-5, 0, 0}, {35, 3, 3}, {0, 0, 0}, {30, 3, 3}, {20, 1, 3}, {29.9, 2, 3}, {0.1, 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(points.FindIndexBefore(c.x), c.before) << c.x;
        EXPECT_EQ(points.FindIndexAfter(c.x), c.after) << c.x;
    }
}

TEST(XOrderedDataProviderTest, SearchesStepOverEqualNeighbours)
{
    // The value 10 fills indices 1 to 3, so the strict searches must pass the whole run and stop
    // at 0 and 4.
    const VPointList points({0, 10, 10, 10, 20});
    EXPECT_EQ(points.FindIndexBefore(10), 0u);
    EXPECT_EQ(points.FindIndexAfter(10), 4u);
    // Eleven points put the target at many positions of the series, both on a point and halfway
    // between two.
    const VPointList many({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    for (std::size_t k = 1; k < 10; ++k)
    {
        EXPECT_EQ(many.FindIndexBefore(static_cast<double>(k)), k - 1) << k;
        EXPECT_EQ(many.FindIndexAfter(static_cast<double>(k)), k + 1) << k;
        EXPECT_EQ(many.FindIndexBefore(k + 0.5), k) << k;
        EXPECT_EQ(many.FindIndexAfter(k + 0.5), k + 1) << k;
    }
}

TEST(XOrderedDataProviderTest, SearchesOfShortSeries)
{
    const VPointList empty;
    EXPECT_EQ(empty.FindIndexBefore(0), none);
    EXPECT_EQ(empty.FindIndexAfter(0), none);
    const VPointList one({5});
    // With a single point there is nothing to choose between, so even NaN, which compares false
    // with everything, must give index 0.
    for (double x : {0.0, 5.0, 10.0, std::nan("")})
    {
        EXPECT_EQ(one.FindIndexBefore(x), 0u) << x;
        EXPECT_EQ(one.FindIndexAfter(x), 0u) << x;
    }
    const VPointList two({0, 10});
    EXPECT_EQ(two.FindIndexBefore(5), 0u);
    EXPECT_EQ(two.FindIndexAfter(5), 1u);
}

TEST(XOrderedDataProviderTest, VisibleRangesHoldOnePointBeyondEachEdge)
{
    VPointList points({0, 10, 20, 30});
    struct Case
    {
        double xMin;
        double xMax;
        Indices pair;
    };
    // The pair is the index before xMin and the index after xMax: 5 to 25 gives 0 and 3, while 12
    // to 18 gives 1 and 2. A window wholly past the data collapses to the end point twice. The
    // huge Y values must not influence the result.
    const Case cases[] = {
        {40, 50, {3, 3}}, {-20, -10, {0, 0}}, {5, 25, {0, 3}}, {12, 18, {1, 2}}, {-100, 100, {0, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(points.GetVisibleRanges(c.xMin, 1e9, c.xMax, -1e9), c.pair) << c.xMin << ".." << c.xMax;

    // The X range narrows the window. For -100 to 5 the expected pair fits a lower edge raised to
    // 12, with point 1 before it, and an upper edge left at 5, with point 1 after it.
    points.SetXRange(VInterval(12, 18, true, true));
    EXPECT_EQ(points.GetVisibleRanges(-100, 0, 100, 0), (Indices{1, 2}));
    EXPECT_EQ(points.GetVisibleRanges(15, 0, 100, 0), (Indices{1, 2}));
    EXPECT_EQ(points.GetVisibleRanges(-100, 0, 5, 0), (Indices{1, 1}));

    EXPECT_TRUE(VPointList().GetVisibleRanges(-100, 0, 100, 0).empty());
}

TEST(XOrderedDataProviderTest, BoundsOfTheSeries)
{
    EXPECT_EQ(VPointList({3, 5, 8}).GetMinX(), 3);
    EXPECT_EQ(VPointList({3, 5, 8}).GetMaxX(), 8);
    EXPECT_EQ(VPointList().GetMinX(), 0);
    EXPECT_EQ(VPointList().GetMaxX(), 0);
}

TEST(XOrderedDataProviderTest, ValueAtXLiesOnTheLineThroughTheNeighbours)
{
    const VPointList points({0, 10, 20}, {1, 5, 3});
    struct Case
    {
        double x;
        double y;
    };
    // At the middle point's own X the line through its neighbours, not its own 5; outside the
    // data the end values.
    const Case cases[] = {{10, 2}, {5, 3}, {15, 4}, {0, 1}, {20, 3}, {-5, 1}, {25, 3}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(points.GetYAt(c.x), c.y) << c.x;
    // The peak of 5 lies exactly at X 10 and is skipped: the line from (0, 0) to (20, 0) gives 0.
    EXPECT_EQ(VPointList({0, 10, 20}, {0, 5, 0}).GetYAt(10), 0);
    // Compared exactly, so interpolating between equal values must add no rounding error.
    EXPECT_EQ(VPointList({0, 10}, {0.1, 0.1}).GetYAt(3), 0.1);
}

TEST(XOrderedDataProviderTest, PointWithAnExtentHoldsItsValue)
{
    // An extent other than zero, even negative or NaN, makes the point hold its Y up to the next
    // point; the size itself is not used as a reach, as 2.0 still covers X 9.9. At X 15 the point
    // before has no extent, so the value is interpolated again: (5 + 3) / 2 = 4.
    for (double size : {2.0, -1.0, std::nan("")})
    {
        VPointList points({0, 10, 20}, {1, 5, 3});
        points.points[0].sizeX = size;
        EXPECT_EQ(points.GetYAt(5), 1) << size;
        EXPECT_EQ(points.GetYAt(9.9), 1) << size;
        EXPECT_DOUBLE_EQ(points.GetYAt(15), 4) << size;
    }
}

TEST(XOrderedDataProviderTest, EmptySeriesHasNoValueAndReadsNoPoint)
{
    const VPointList empty;
    EXPECT_EQ(empty.GetYAt(0), DBL_MAX);
    EXPECT_EQ(empty.GetYAt(-5), DBL_MAX);
    // Confirms that reading a missing point throws, which is what gives the two checks above their
    // force.
    EXPECT_THROW(empty.GetX(0), std::out_of_range);
}

TEST(DataProviderTest, DefaultsOfAProviderThatOverridesLittle)
{
    VBarePoints points;
    VMouseEvent event(EVENT_LEFT_DOWN, 1, 1);
    EXPECT_FALSE(points.ProcessEvent(event));
    EXPECT_FALSE(event.IsHandled());
    EXPECT_EQ(points.GetYAt(0), DBL_MAX);
    // GetY gives 1 for this very X, but the base class does no lookup by X and reports DBL_MAX for
    // no value.
    EXPECT_EQ(points.GetYAt(1), DBL_MAX);
    // Without an order in X the whole series counts as visible, first to last index, although the
    // window 100 to 200 holds no point.
    EXPECT_EQ(points.GetVisibleRanges(100, 0, 200, 0), (Indices{0, 2}));
    points.count = 0;
    EXPECT_TRUE(points.GetVisibleRanges(100, 0, 200, 0).empty());
    EXPECT_EQ(points.GetSizeX(0), 0);
    EXPECT_EQ(points.GetSizeY(0), 0);
    EXPECT_EQ(points.GetFlags(0), 0u);
    EXPECT_EQ(points.GetLabel(0), L"");
    EXPECT_EQ(points.GetShortLabel(0), L"");
    EXPECT_EQ(points.GetLabelX(0), L"");
    EXPECT_EQ(points.GetLabelY(0), L"");
    EXPECT_EQ(points.GetMinY(), 0);
    EXPECT_EQ(points.GetMaxY(), 0);
    EXPECT_TRUE(points.IsEditable(0));
    EXPECT_FALSE(points.CanSaveCSV());
    EXPECT_FALSE(points.CanSaveSpectrum());
    EXPECT_FALSE(points.CanSaveStatistics());
    EXPECT_TRUE(points.IsActive());
    EXPECT_EQ(points.GetName(), L"");
    points.SetName(L"Уровень");
    EXPECT_EQ(points.GetName(), L"Уровень");
    EXPECT_EQ(points.GetXRange(), VInterval(-DBL_MAX, DBL_MAX, true, true));
    EXPECT_EQ(points.GetYRange(), VInterval(-DBL_MAX, DBL_MAX, true, true));
    EXPECT_EQ(points.GetChangeAction(), nullptr);
}

TEST(DataProviderTest, CurrentIndex)
{
    VBarePoints points;
    EXPECT_EQ(points.GetCurrentIndex(), none);
    points.SetCurrentIndex(2);
    EXPECT_EQ(points.GetCurrentIndex(), 2u);
    points.ClearCurrentIndex();
    EXPECT_EQ(points.GetCurrentIndex(), none);
}

TEST(DataProviderTest, SelectRangeReplacesTheSelection)
{
    VBarePoints points;
    EXPECT_TRUE(points.GetSelection().empty());
    points.SelectRange(0, 10);
    // Both ends are included, and the range is not cut to the three points the provider has.
    EXPECT_EQ(points.GetSelection().size(), 11u);
    points.SelectRange(3, 5);
    EXPECT_EQ(points.GetSelection(), (Indices{3, 4, 5}));
    points.SelectRange(4, 4);
    EXPECT_EQ(points.GetSelection(), (Indices{4}));
    // A reversed range selects nothing, and it still drops the previous selection.
    points.SelectRange(5, 3);
    EXPECT_TRUE(points.GetSelection().empty());
    // Selects something again, so that ClearSelection has a selection to remove.
    points.SelectRange(3, 5);
    points.ClearSelection();
    EXPECT_TRUE(points.GetSelection().empty());
}

TEST(DataProviderTest, SelectRangeUpToNoPointSelectsNothing)
{
    // The search of an empty series answers no index; a range up to it would otherwise hold
    // every index there is.
    VBarePoints points;
    points.SelectRange(0, VPointList().FindIndexBefore(10));
    EXPECT_TRUE(points.GetSelection().empty());
    // Equal ends normally select one index, as 4 to 4 does above, so the marker index needs to be
    // refused as a start too.
    points.SelectRange(none, none);
    EXPECT_TRUE(points.GetSelection().empty());
}

TEST(DataProviderTest, ExportsTakeThePointsInTheIntervalWithItsInclusiveFlags)
{
    const VPointList points({0, 10, 20, 30});
    struct Case
    {
        bool lowerInclusive;
        bool upperInclusive;
        Indices indices;
    };
    // Points 1 and 2 sit exactly on the bounds 10 and 20, so the flags decide whether they belong.
    // With 5 to 25 the bounds fall between points, and the flags must make no difference.
    const Case cases[] = {
        {true, true, {1, 2}},
        {true, false, {1}},
        {false, true, {2}},
        {false, false, {}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(points.GetIndicesIn(VInterval(10, 20, c.lowerInclusive, c.upperInclusive)), c.indices)
            << c.lowerInclusive << c.upperInclusive;
        EXPECT_EQ(points.GetIndicesIn(VInterval(5, 25, c.lowerInclusive, c.upperInclusive)), (Indices{1, 2}))
            << c.lowerInclusive << c.upperInclusive;
    }
    EXPECT_EQ(points.GetIndicesIn(VInterval(-DBL_MAX, DBL_MAX, true, true)), (Indices{0, 1, 2, 3}));
    EXPECT_TRUE(VPointList().GetIndicesIn(VInterval(-DBL_MAX, DBL_MAX, true, true)).empty());
}
