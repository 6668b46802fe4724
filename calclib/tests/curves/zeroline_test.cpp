#include "calclib/curves/zeroline.h"

#include "baselib/core/exception.h"
#include "baselib/text/utf8stream.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/parameterregistry.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <deque>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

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

// The points with the end points around them.
VZeroLine WithEnds(std::deque<point_t> points)
{
    VZeroLine line(std::move(points));
    line.ResetEnds();
    return line;
}

// Points at x 10, 20, ... with the values.
std::deque<point_t> Values(const std::vector<double>& values)
{
    std::deque<point_t> points;
    for (double value : values)
        points.push_back({10.0 * double(points.size() + 1), value});
    return points;
}

std::vector<std::vector<double>> ElementValues(const VZeroLine& line)
{
    std::vector<std::vector<double>> elements;
    for (const VZeroLine::VElement& element : line.GetElements())
    {
        elements.emplace_back();
        for (const point_t& point : element)
            elements.back().push_back(point.value);
    }
    return elements;
}

// The stored bytes of points: x and value as little-endian doubles.
std::string RecordBytes(const std::vector<point_t>& points)
{
    std::string bytes;
    for (const point_t& point : points)
    {
        bytes.append(reinterpret_cast<const char*>(&point.x), sizeof(double));
        bytes.append(reinterpret_cast<const char*>(&point.value), sizeof(double));
    }
    return bytes;
}

std::vector<point_t> Points(const VZeroLine& line)
{
    std::vector<point_t> points;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        points.push_back(line.GetPoint(i));
    return points;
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
    EXPECT_EQ(VZeroLine({{0, -3}, {10, 2}}).GetSign(20), 0);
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

// Points every 10 m with the values 0, 5 and -5 in turn: a whole trip's curves.
VZeroLine ManyPointsLine(int count)
{
    std::deque<point_t> points;
    for (int i = 0; i < count; ++i)
        points.push_back({10.0 * i, i % 3 == 0 ? 0.0 : i % 3 == 1 ? 5.0 : -5.0});
    return VZeroLine(points);
}

// The count of the line's points in the range, one by one, and whether one of them has the sign.
std::pair<std::uint64_t, bool> PointsHeld(const VZeroLine& line, const VInterval& range, int sign)
{
    std::uint64_t count = 0;
    bool found = false;
    for (std::size_t i = 0; i < line.GetPointCount(); ++i)
    {
        const point_t& p = line.GetPoint(i);
        if (range.Contains(p.x))
        {
            ++count;
            found = found || (p.value > 0 ? 1 : p.value < 0 ? -1 : 0) == sign;
        }
    }
    return {count, found};
}

// A line of many points (a whole trip's curves): every range, whatever its ends and wherever it
// lies, counts the points it holds and finds the signs of those alone.
TEST(VZeroLineTest, RangeQueriesOverManyPoints)
{
    const VZeroLine line = ManyPointsLine(300);
    const auto holding = [&](const VInterval& range, int sign) { return PointsHeld(line, range, sign); };
    for (const double lower : {-15.0, 0.0, 5.0, 10.0, 1230.0, 1235.0, 2990.0, 2995.0, 3100.0})
        for (const double length : {0.0, 5.0, 10.0, 20.0, 400.0, 5000.0})
            for (const bool closed : {false, true})
            {
                const VInterval range(lower, lower + length, closed, closed);
                for (const int sign : {-1, 1})
                {
                    const auto [count, found] = holding(range, sign);
                    EXPECT_EQ(line.CountPointsInRange(range), count) << lower << " " << length << " " << closed;
                    EXPECT_EQ(line.HasPointOfSign(range, sign), found) << lower << " " << length << " " << sign;
                }
            }
}

// One cursor read along the line as the wave checks read it, in small steps forward, then back,
// far ahead, before the first point and past the last: every count is the points the range holds.
TEST(VZeroLineTest, ACursorCountsAsTheSearchWhereverTheNextRangeLies)
{
    const VZeroLine line = ManyPointsLine(300);
    std::vector<VInterval> ranges;
    for (double lower = -20; lower < 3020; lower += 3.5)
        ranges.emplace_back(lower, lower + 7, true, true);
    for (const double lower : {2000.0, 1990.0, 1500.0, 10.0, 10.0, 2500.0, 2505.0, -50.0, 4000.0, 3000.0, 2990.0})
        for (const double length : {0.0, 10.0, 35.0})
            for (const bool closed : {false, true})
                ranges.emplace_back(lower, lower + length, closed, closed);
    VZeroLine::VCursor cursor;
    for (const VInterval& range : ranges)
        EXPECT_EQ(line.CountPointsInRange(range, cursor), PointsHeld(line, range, 1).first)
            << range.lower << " " << range.upper << " " << range.lowerInclusive;
}

// A cursor left on a longer line, on a line of repeated points and on one whose points go back
// answers as the search without it.
TEST(VZeroLineTest, ACursorFromAnotherLineOrOverUnorderedPointsChangesNoCount)
{
    const VZeroLine longLine = ManyPointsLine(300);
    const VZeroLine shortLine = ManyPointsLine(4);
    const VZeroLine repeated({{0, 0}, {10, 1}, {10, 2}, {10, 3}, {20, 0}});
    const VZeroLine unordered({{0, 0}, {30, 1}, {10, 2}, {40, 3}, {20, 0}, {50, 1}});
    struct VCase
    {
        const VZeroLine& line;
        VInterval range;
        std::uint64_t count;
    };
    const std::vector<VCase> cases = {
        {longLine, VInterval(2900, 2950, true, true), 6},  {shortLine, VInterval(0, 15, true, true), 2},
        {shortLine, VInterval(25, 100, true, true), 1},    {repeated, VInterval(10, 10, true, true), 3},
        {repeated, VInterval(5, 10, true, false), 0},      {repeated, VInterval(10, 20, false, true), 1},
        {unordered, VInterval(15, 45, true, true), 3},     {unordered, VInterval(0, 0, true, true), 1},
        {longLine, VInterval(-5, 5, true, true), 1},       {unordered, VInterval(45, 60, true, true), 1},
    };
    VZeroLine::VCursor cursor;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.range.lower << " " << c.range.upper << " of " << c.line.GetPointCount());
        EXPECT_EQ(c.line.CountPointsInRange(c.range), c.count);
        EXPECT_EQ(c.line.CountPointsInRange(c.range, cursor), c.count);
    }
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

// Two zero values in a row end an element; the end points never belong to one.
TEST(VZeroLineTest, ElementsSplitAtConsecutiveZeros)
{
    struct
    {
        std::vector<double> values;
        std::vector<std::vector<double>> elements;
    } const cases[] = {
        {{0, 5, 5, 0, 0, -3, 0}, {{0, 5, 5, 0}, {0, -3, 0}}},
        {{0, 0, 0}, {{0, 0}, {0}}},
        {{0, 5, 0, 7, 0}, {{0, 5, 0, 7, 0}}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementValues(WithEnds(Values(c.values))), c.elements) << c.values.size();
    // The first and the last point are left out whatever they are.
    EXPECT_EQ(ElementValues(VZeroLine(Values({4, 0, 6, 0, 8}))), (std::vector<std::vector<double>>{{0, 6, 0}}));
}

TEST(VZeroLineTest, TextListsTheRealPointsWithTheirTags)
{
    VZeroLine line = WithEnds({{10, 0}, {25.5, -3.25}, {1e6 / 3, 1.0 / 3}});
    line.SetPointTag(25.5, 1234);
    VUtf8Stream stream;
    line.WriteText(stream, L";");
    EXPECT_EQ(stream.GetBuffer(), "10.000000;0.000000;0\n25.500000;-3.250000;1234\n333333.333333;0.333333;0\n");
}

// A line of points as the stored form has them, with the DPP counts as x.
class VZeroLineStorageTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    }

    // A zero-line block as a damaged or foreign writer may leave it.
    void WriteBlock(std::int32_t type, std::uint64_t count, std::uint64_t recordSize, const std::string& bytes)
    {
        VDataBlock block;
        ASSERT_TRUE(block.Create(type, ELEMENT_USER_DEFINED, bytes.size(), count, recordSize, 2, false, false));
        std::memcpy(block.GetData(), bytes.data(), bytes.size());
        ASSERT_TRUE(block.Save(file));
    }

    VBaseDataFile file;
};

// Each code has its block; the stored line is the points in order, 16 bytes each, version 2, not
// packed, and reads back and writes again byte for byte, its x = 0 ends as first and last point.
TEST_F(VZeroLineStorageTest, BlocksRoundTripByteForByte)
{
    const std::pair<std::int32_t, std::int32_t> codes[] = {
        {ZEROLINE_PLAN, 262}, {ZEROLINE_LEVEL, 263}, {ZEROLINE_RICH_LEFT, 264}, {ZEROLINE_RICH_RIGHT, 265}};
    for (const auto& [code, type] : codes)
    {
        VZeroLine line = WithEnds({{100.25, 0}, {130, 50.5 + code}, {160, -0.125}});
        line.SetPointTag(100.25, 4000);
        line.SetPointTag(130, 4120);
        line.SetPointTag(160, 4240);
        line.CoordinatesToDpp();
        const std::vector<point_t> stored = {{0, 0}, {4000, 0}, {4120, 50.5 + code}, {4240, -0.125}, {0, 0}};
        ASSERT_EQ(Points(line), stored);
        ASSERT_TRUE(line.Save(file, code)) << code;

        VDataBlock block;
        ASSERT_TRUE(block.Load(file, type, true)) << type;
        EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
        EXPECT_EQ(block.GetRecordSize(), 16u);
        EXPECT_EQ(block.GetRecordCount(), stored.size());
        EXPECT_EQ(block.GetParameterCode(), 2);
        EXPECT_FALSE(block.IsPacked());
        const std::string bytes = RecordBytes(stored);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()), bytes);

        VZeroLine loaded(std::deque<point_t>{});
        ASSERT_TRUE(loaded.Load(file, code)) << loaded.GetStatus();
        EXPECT_EQ(Points(loaded), stored);
        EXPECT_EQ(loaded.GetVersion(), 2u);
        ASSERT_TRUE(loaded.Save(file, code));
        ASSERT_TRUE(block.Load(file, type, true));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()), bytes);
    }
}

// A refused block leaves the line as it was, with the reason.
TEST_F(VZeroLineStorageTest, LoadRefusesBlocksItCannotRead)
{
    const std::string two = RecordBytes({{0, 0}, {5, 1}});
    struct
    {
        std::int32_t code;
        std::uint64_t count, recordSize;
        std::string bytes;
        std::wstring status;
    } const cases[] = {
        {ZEROLINE_PLAN, 4, 8, two, L"Некорректная версия или размер записи"},
        {ZEROLINE_LEVEL, 0, 16, two, L"Некорректная версия или размер записи"},
        // A count past the data.
        {ZEROLINE_RICH_LEFT, 3, 16, two, L"Некорректная запись в файле"},
        {ZEROLINE_RICH_RIGHT, 0x10000001, 16, two, L"Некорректная запись в файле"},
    };
    VZeroLine missing;
    EXPECT_FALSE(missing.Load(file, ZEROLINE_PLAN));
    EXPECT_EQ(missing.GetStatus(), L"Отсутствует блок данных в файле");
    for (const auto& c : cases)
    {
        WriteBlock(GetParameterBlockType(c.code), c.count, c.recordSize, c.bytes);
        VZeroLine line;
        EXPECT_FALSE(line.Load(file, c.code)) << c.code;
        EXPECT_EQ(line.GetStatus(), c.status) << c.code;
        EXPECT_EQ(Points(line), Points(VZeroLine())) << c.code;
    }
    VBaseDataFile closed;
    EXPECT_FALSE(missing.Load(closed, ZEROLINE_PLAN));
    EXPECT_EQ(missing.GetStatus(), L"Файл данных не загружен");
    // A line with real points keeps them without reading.
    VZeroLine held = WithEnds({{1, 2}});
    EXPECT_TRUE(held.Load(closed, ZEROLINE_PLAN));
    EXPECT_TRUE(held.Load(file, ZEROLINE_PLAN));
    EXPECT_EQ(Points(held), Points(WithEnds({{1, 2}})));
}

// Three points held, the count one fewer, exact or one more; and a part record past the three:
// only the exact count reads, and no point of the three is dropped.
TEST_F(VZeroLineStorageTest, CountMustMatchTheRecordsHeld)
{
    const std::vector<point_t> three = {{0, 0}, {4000, 1.5}, {0, 0}};
    const std::string bytes = RecordBytes(three);
    struct
    {
        std::uint64_t count;
        std::string bytes;
        bool reads;
    } const cases[] = {
        {2, bytes, false},
        {3, bytes, true},
        {4, bytes, false},
        {3, bytes + std::string(8, '\0'), false},
    };
    for (const auto& c : cases)
    {
        WriteBlock(GetParameterBlockType(ZEROLINE_LEVEL), c.count, 16, c.bytes);
        VZeroLine line;
        EXPECT_EQ(line.Load(file, ZEROLINE_LEVEL), c.reads) << c.count;
        if (c.reads)
        {
            EXPECT_EQ(Points(line), three);
            EXPECT_TRUE(line.GetStatus().empty());
        }
        else
        {
            EXPECT_EQ(line.GetStatus(), L"Некорректная запись в файле") << c.count;
            EXPECT_EQ(Points(line), Points(VZeroLine())) << c.count;
        }
    }
}

// Only points with a DPP tag are stored between the ends, so the stored inner points stay in
// frame order; the ends are stored as 0.
TEST_F(VZeroLineStorageTest, CoordinatesToDppStoresOnlyTaggedInnerPoints)
{
    VZeroLine untagged = WithEnds({{10, 0}, {20, 5}, {30, 0}});
    untagged.CoordinatesToDpp();
    EXPECT_EQ(Points(untagged), (std::vector<point_t>{{0, 0}, {0, 0}}));
    EXPECT_TRUE(Logged(L"x = 20.000, значение = 5.000"));

    VZeroLine mixed = WithEnds({{10, 0}, {20, 5}, {25, 6}, {30, 0}});
    for (const auto& [x, tag] : {std::pair{10.0, 40}, std::pair{20.0, 80}, std::pair{30.0, 120}})
        mixed.SetPointTag(x, tag);
    mixed.CoordinatesToDpp();
    EXPECT_EQ(Points(mixed), (std::vector<point_t>{{0, 0}, {40, 0}, {80, 5}, {120, 0}, {0, 0}}));

    // A line without end points keeps its first and last point, tagged or not.
    VZeroLine gauge({{0, 1530}, {100, 1520}, {300, 1520}});
    gauge.SetPointTag(300, 1200);
    gauge.CoordinatesToDpp();
    EXPECT_EQ(Points(gauge), (std::vector<point_t>{{0, 1530}, {1200, 1520}}));
}

// Whatever the other line was built with, only its points come along, end points included.
TEST(VZeroLineTest, AssignPointsTakesOnlyThePoints)
{
    const std::vector<VAprinfoLevelCurve> curves = {LevelCurve({{10, 0}, {20, 50}, {30, 0}})};
    VZeroLine merged(curves, true);
    merged.SetPointTag(20, 7);
    const VZeroLine elements(curves, std::vector<VAprinfoPlanCurve>{}, std::make_shared<VZeroLineTraitsLevel>());
    for (const VZeroLine* source : {static_cast<const VZeroLine*>(&merged), &elements})
    {
        VZeroLine line;
        line.AssignPoints(*source);
        EXPECT_EQ(Points(line), Points(*source));
        EXPECT_EQ(line.GetPoint(0).x, -DBL_MAX);
        EXPECT_EQ(line.GetTraits(), nullptr);
        EXPECT_TRUE(line.GetMainRepository().empty());
        for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
            EXPECT_EQ(line.GetPointTag(i), 0);
        EXPECT_EQ(line.GetVersion(), 2u);
    }
    EXPECT_EQ(merged.GetPointTag(2), 7);
}

// The data set holds one line per zero-line code, saves a changed one with the trip and reads
// it again after an unload.
TEST_F(VZeroLineStorageTest, DataSetStoresItsLines)
{
    VSyntheticTripSpec spec;
    spec.length = 100;
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    spec.aprinfoBlocks = {10};
    const VSyntheticTrip trip = WriteSyntheticTrip(Path("ride.t6f"), spec);
    VDataSet dataSet;
    ASSERT_TRUE(dataSet.Open(VFileName(trip.fileName), 2)) << dataSet.GetLastError();
    EXPECT_THROW(dataSet.GetZeroLine(LEVEL), VException);
    EXPECT_FALSE(dataSet.Load(ZEROLINE_LEVEL));

    const std::deque<point_t> stored = {{0, 0}, {40, 0}, {80, 5}, {120, 0}, {0, 0}};
    dataSet.GetZeroLine(ZEROLINE_LEVEL) = VZeroLine(stored);
    dataSet.SetLoaded(ZEROLINE_LEVEL);
    dataSet.MarkChanged(ZEROLINE_LEVEL);
    ASSERT_TRUE(dataSet.Save()) << dataSet.GetLastError();
    EXPECT_TRUE(dataSet.Unload(ZEROLINE_LEVEL).count(ZEROLINE_LEVEL));
    EXPECT_FALSE(dataSet.GetZeroLine(ZEROLINE_LEVEL).HasPoints());
    ASSERT_TRUE(dataSet.Load(ZEROLINE_LEVEL)) << dataSet.GetLastError();
    EXPECT_EQ(Points(dataSet.GetZeroLine(ZEROLINE_LEVEL)), Points(VZeroLine(stored)));
    EXPECT_FALSE(dataSet.GetZeroLine(ZEROLINE_PLAN).HasPoints());
}
