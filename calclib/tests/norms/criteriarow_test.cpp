#include "calclib/norms/criteriatables.h"

#include "baselib/math/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// The row number (from 1, as the norm documents count) of a found row; 0 for none.
template <class Table>
std::size_t RowNumber(const Table& table, const typename Table::value_type* row)
{
    return row == nullptr ? 0 : static_cast<std::size_t>(row - table.data()) + 1;
}

struct VSearchCase
{
    const char* what;
    std::int64_t degree;
    VSpeeds speeds;
    // 0: no row.
    std::size_t row;
};

// The narrowing rows of one norm gauge, as the narrowing lookup compares it.
struct VNormWidth
{
    double width;
    bool operator()(const VNarrowNormRow& row) const { return IsNearlyEqual(row.normWidth, width); }
};

} // namespace

// Sorted search: the binary search starts at the first band not above the highest set speed,
// and from there the first row of the degree matching by either band wins.
TEST(CriteriaRowTest, SortedSearchOfTheGeometryTables)
{
    const VSearchCase general[] = {
        {"220 km/h, degree 1", 1, VSpeeds(220, NoSpeed), 1},
        {"220 km/h, degree 4", 4, VSpeeds(220, NoSpeed), 4},
        {"10 km/h, degree 1", 1, VSpeeds(10, NoSpeed), 0},
        {"10 km/h, degree 2", 2, VSpeeds(10, NoSpeed), 0},
        {"10 km/h, degree 0", 0, VSpeeds(10, NoSpeed), 29},
        {"10 km/h, degree 3", 3, VSpeeds(10, NoSpeed), 30},
        {"100/85 km/h skips the faster bands", 2, VSpeeds(100, 85), 18},
        {"120 km/h", 1, VSpeeds(120, NoSpeed), 17},
        {"121 km/h", 1, VSpeeds(121, NoSpeed), 13},
        {"260/80 km/h by the freight band", 3, VSpeeds(260, 80), 19},
        {"260/95 km/h", 3, VSpeeds(260, 95), 0},
        {"no speeds", 4, VSpeeds(), 0},
    };
    for (const VSearchCase& c : general)
        EXPECT_EQ(RowNumber(GeometryNormTable, FindSortedNormRow(GeometryNormTable, c.degree, VNormSpeedKey(c.speeds))),
                  c.row)
            << c.what;

    const VSearchCase of617[] = {
        {"150/85 km/h", 2, VSpeeds(150, 85), 1},
        {"150/70 km/h", 2, VSpeeds(150, 70), 4},
        {"150/95 km/h", 2, VSpeeds(150, 95), 0},
        {"100/85 km/h skips [121, 140]", 3, VSpeeds(100, 85), 5},
        {"degree 1", 1, VSpeeds(130, 85), 0},
        {"no speeds", 2, VSpeeds(), 0},
    };
    for (const VSearchCase& c : of617)
        EXPECT_EQ(RowNumber(GeometryNormTable617,
                            FindSortedNormRow(GeometryNormTable617, c.degree, VNormSpeedKey(c.speeds))),
                  c.row)
            << c.what;
}

// A value on a bound belongs to the degree whose range includes it.
TEST(CriteriaRowTest, BoundsOfTheGeneralGeometryTableAt220)
{
    const VNormSpeedKey key(VSpeeds(220, NoSpeed));
    struct VValueCase
    {
        double pit;
        std::int64_t degree;
    };
    for (const VValueCase c : {VValueCase{8, 1}, {8.5, 2}, {13, 2}, {13.5, 3}, {18, 3}, {18.5, 4}})
        for (std::int64_t degree = 1; degree <= 4; ++degree)
            EXPECT_EQ(FindSortedNormRow(GeometryNormTable, degree, key)->pit.Contains(c.pit), degree == c.degree)
                << c.pit << " mm, degree " << degree;
    EXPECT_TRUE(FindSortedNormRow(GeometryNormTable, 1, key)->distortion.Contains(7));
    EXPECT_TRUE(FindSortedNormRow(GeometryNormTable, 1, key)->level.Contains(6));
}

// Linear search: the first row of the degree, from the first row on, matching by either band and
// by the extra key.
TEST(CriteriaRowTest, LinearSearchOfTheJointAndNarrowingTables)
{
    const VSearchCase joint[] = {
        {"130 km/h, degree 3", 3, VSpeeds(130, NoSpeed), 1},
        {"130 km/h, degree 4", 4, VSpeeds(130, NoSpeed), 2},
        {"130 km/h, degree 2", 2, VSpeeds(130, NoSpeed), 0},
        {"150/95 km/h", 3, VSpeeds(150, 95), 0},
        {"no speeds", 3, VSpeeds(), 0},
    };
    for (const VSearchCase& c : joint)
        EXPECT_EQ(RowNumber(JointPitNormTable, FindLinearNormRow(JointPitNormTable, c.degree, VNormSpeedKey(c.speeds))),
                  c.row)
            << c.what;

    struct VNarrowCase
    {
        const char* what;
        bool of617;
        double width;
        std::int64_t degree;
        VSpeeds speeds;
        std::size_t row;
    };
    const VNarrowCase narrow[] = {
        {"1520 mm, 210 km/h", false, 1520, 1, VSpeeds(210, NoSpeed), 1},
        {"1530 mm, 95/85 km/h: rows 29-32 by freight", false, 1530, 2, VSpeeds(95, 85), 30},
        {"1530 mm, 95/70 km/h", false, 1530, 2, VSpeeds(95, 70), 34},
        {"1520 mm, 260/80 km/h by freight", false, 1520, 4, VSpeeds(260, 80), 16},
        {"1522 mm", false, 1522, 2, VSpeeds(100, 80), 0},
        {"1520 mm and one step", false, std::nextafter(1520.0, 2000.0), 2, VSpeeds(100, 80), 14},
        {"1520.001 mm", false, 1520.001, 2, VSpeeds(100, 80), 0},
        {"no speeds", false, 1520, 2, VSpeeds(), 0},
        {"617: 1540 mm, 110/85 km/h", true, 1540, 2, VSpeeds(110, 85), 0},
        {"617: degree 1", true, 1520, 1, VSpeeds(100, 80), 0},
        {"617: 1530 mm, 120/85 km/h", true, 1530, 3, VSpeeds(120, 85), 8},
    };
    for (const VNarrowCase& c : narrow)
    {
        const VNormSpeedKey key(c.speeds);
        const VNormWidth width{c.width};
        const std::size_t row =
            c.of617 ? RowNumber(NarrowNormTable617, FindLinearNormRow(NarrowNormTable617, c.degree, key, width))
                    : RowNumber(NarrowNormTable, FindLinearNormRow(NarrowNormTable, c.degree, key, width));
        EXPECT_EQ(row, c.row) << c.what;
    }
}

// Rows that the norm document gives as they are, pinned so that a correction is deliberate.
TEST(CriteriaRowTest, QuestionableNarrowingRowsAsGiven)
{
    // 1520 mm above 200 km/h: degree 1 is (3, 3], which holds no narrowing; 4 mm is degree 2.
    const VNormSpeedKey fast(VSpeeds(210, NoSpeed));
    const VInterval& first = FindLinearNormRow(NarrowNormTable, 1, fast, VNormWidth{1520})->value;
    EXPECT_EQ(first, LeftOpenRange(3, 3));
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_TRUE(FindLinearNormRow(NarrowNormTable, 2, fast, VNormWidth{1520})->value.Contains(4));

    // 1530 mm at 101-120 km/h: 14.5 mm is degree 2 and degree 3; the next groups end degree 2 at 14.
    const VNormSpeedKey medium(VSpeeds(110, NoSpeed));
    EXPECT_TRUE(FindLinearNormRow(NarrowNormTable, 2, medium, VNormWidth{1530})->value.Contains(14.5));
    EXPECT_TRUE(FindLinearNormRow(NarrowNormTable, 3, medium, VNormWidth{1530})->value.Contains(14.5));
    const VNormSpeedKey slower(VSpeeds(90, NoSpeed));
    EXPECT_FALSE(FindLinearNormRow(NarrowNormTable, 2, slower, VNormWidth{1530})->value.Contains(14.5));
}
