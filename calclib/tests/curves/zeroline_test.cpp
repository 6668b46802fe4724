#include "calclib/curves/zeroline.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

namespace {

VAprinfoLevelCurve LevelCurve(const std::vector<point_t>& marks, bool present = true)
{
    VAprinfoLevelCurve curve;
    curve.isThere = present ? 1 : 0;
    for (const point_t& point : marks)
    {
        VAprinfoCrvLabel mark;
        mark.coord = point.x;
        mark.value = static_cast<float>(point.value);
        curve.label.push_back(mark);
    }
    curve.base = marks.front().x;
    curve.end = marks.back().x;
    return curve;
}

VAprinfoWidthRecord Width(double base, double end, float begin, float finish)
{
    VAprinfoWidthRecord record;
    record.base = base;
    record.end = end;
    record.width_begin = begin;
    record.width_end = finish;
    return record;
}

} // namespace

TEST(VZeroLineTest, DefaultLine)
{
    const VZeroLine line;
    EXPECT_FALSE(line.HasPoints());
    EXPECT_EQ(line.GetPointCount(), 2u);
    EXPECT_EQ(line.GetPoint(0).x, -DBL_MAX);
    for (double x : {-1e9, 0.0, 1e9})
    {
        EXPECT_EQ(line.GetValue(x), 0);
        EXPECT_EQ(line.GetSign(x), 0);
        EXPECT_EQ(line.GetSegmentType(x), 1);
    }
    EXPECT_THROW(line.GetPoint(2), std::out_of_range);
    EXPECT_THROW(line.GetPointTag(2), std::out_of_range);
}

TEST(VZeroLineTest, SegmentKinds)
{
    struct
    {
        double left, right;
        std::int32_t type;
    } const cases[] = {{0, 0.5, 2}, {5, 5, 3}, {0.5, 0.5, 1}, {5, 8, 4}, {-3, 3, 4}, {-1, -1, 1}, {8, 5, 4}};
    for (const auto& c : cases)
    {
        const VZeroLine line({{0, c.left}, {10, c.right}});
        EXPECT_EQ(line.GetSegmentType(5), c.type) << c.left << " " << c.right;
    }
    EXPECT_EQ(VZeroLine({{0, 0}, {10, 0}}).GetSegmentType(20), 0);
}

TEST(VZeroLineTest, SegmentQueries)
{
    const VZeroLine line({{0, -3}, {10, 2}, {20, 2}, {30, -4}});
    EXPECT_EQ(line.GetSign(5), 1);
    EXPECT_EQ(line.GetValue(10), 2); // the segment left of an inner point
    EXPECT_EQ(line.GetMaxValue(5), 3);
    EXPECT_EQ(line.GetMinValue(5), 2);
    EXPECT_EQ(line.GetMaxPoint(25), (point_t{30, -4}));
    EXPECT_EQ(line.GetSegmentLength(25), 10);
    EXPECT_EQ(line.GetSegmentRange(25), VInterval(20, 30, true, true));
    EXPECT_EQ(line.GetSegmentRange(40), VInterval(0, 0, false, false));
    EXPECT_EQ(line.CountPointsInRange(VInterval(10, 30, false, true)), 2u);
    EXPECT_TRUE(line.HasPointOfSign(VInterval(0, 10, true, false), -1));
    EXPECT_FALSE(line.HasPointOfSign(VInterval(0, 10, false, false), -1));
}

TEST(VZeroLineTest, GaugeLineFromWidthRecords)
{
    const VZeroLine line({Width(0, 100, 1530, 0), Width(100, 300, 1520, 1520)}, 1520, &VAprinfoWidthRecord::width_begin,
                         &VAprinfoWidthRecord::width_end);
    ASSERT_EQ(line.GetPointCount(), 3u);
    EXPECT_EQ(line.GetPoint(0), (point_t{0, 1530}));
    EXPECT_EQ(line.GetPoint(1), (point_t{100, 1520}));
    EXPECT_EQ(line.GetPoint(2), (point_t{300, 1520}));
    EXPECT_EQ(line.GetValue(50), 1525);
    EXPECT_EQ(line.GetValue(400), 1520);
    EXPECT_EQ(line.GetValue(-5), 1520);
    EXPECT_EQ(line.GetValue(0), 1520);
    EXPECT_EQ(line.GetMaxValue(0), 1520);
}

TEST(VZeroLineTest, CurvesMergedOrAsElements)
{
    const std::vector<VAprinfoLevelCurve> curves = {
        LevelCurve({{10, 0}, {10, 0}, {20, 50}, {30, 50}, {40, 0}}),
        LevelCurve({{100, 0}, {110, 30}, {120, 0}}, false),
    };
    const VZeroLine elements(curves, false);
    EXPECT_FALSE(elements.HasPoints());
    ASSERT_EQ(elements.GetMainRepository().size(), 1u);
    EXPECT_EQ(elements.GetMainRepository()[0], (VZeroLine::VElement{{10, 0}, {20, 50}, {30, 50}, {40, 0}}));

    const VZeroLine merged(curves, true);
    EXPECT_EQ(merged.GetPointCount(), 7u);
    EXPECT_TRUE(merged.GetMainRepository().empty());
    EXPECT_EQ(merged.GetValue(25), 50);
    EXPECT_EQ(merged.GetValue(110), 0);
}

TEST(VZeroLineTest, CopiesShareTheTraitsPointListsHaveNone)
{
    const VZeroLine line(std::vector<VAprinfoPlanCurve>{}, std::make_shared<VZeroLineTraitsPlan>(true));
    VZeroLine copy;
    copy = line;
    EXPECT_EQ(copy.GetTraits(), line.GetTraits());
    EXPECT_EQ(VZeroLine(std::deque<point_t>{{0, 1}}).GetTraits(), nullptr);
    VZeroLine ends(std::deque<point_t>{{0, 1}});
    ends.ResetEnds();
    EXPECT_EQ(ends.GetPointCount(), 3u);
    EXPECT_EQ(ends.GetPoint(2).x, DBL_MAX);
}

// Lookups in any order (forward along the line, a jump backwards, exactly at points, across a
// vertical step) answer as a line that has seen no lookup before; so do lookups on points out
// of order, and on copies.
TEST(VZeroLineTest, LookupsInAnyOrderAnswerAsAFreshLine)
{
    const std::deque<point_t> ordered = {{0, 0}, {10, 0}, {10, 5}, {20, 5}, {30, -5}, {40, -5}};
    const std::deque<point_t> unordered = {{0, 0}, {20, 10}, {10, 0}, {30, 5}, {25, 2}};
    const double order[] = {5, 10, 15, 20, 25, 35, 2, 40, 39.5, 10, 30, 0, -1, 45, 12, 11, 0.5, 25};
    for (const std::deque<point_t>& points : {ordered, unordered})
    {
        const VZeroLine line(points);
        const VZeroLine copy = line;
        for (double x : order)
        {
            const VZeroLine fresh(points);
            EXPECT_EQ(line.GetValue(x), fresh.GetValue(x)) << x;
            EXPECT_EQ(line.GetSegmentRange(x), fresh.GetSegmentRange(x)) << x;
            EXPECT_EQ(line.GetSegmentType(x), fresh.GetSegmentType(x)) << x;
            EXPECT_EQ(copy.GetMaxPoint(x), fresh.GetMaxPoint(x)) << x;
        }
    }
    // The same answers as the segments give them.
    const VZeroLine line(ordered);
    struct
    {
        double x, value, length;
    } const cases[] = {{35, -5, 10}, {15, 5, 10}, {10, 0, 10}, {25, 0, 10}, {5, 0, 10}, {40, -5, 10}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(line.GetValue(c.x), c.value) << c.x;
        EXPECT_EQ(line.GetSegmentLength(c.x), c.length) << c.x;
    }
}
