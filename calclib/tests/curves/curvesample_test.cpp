/*
 * Checks that a VCurveSample hands back its points exactly as they went in, field by field and,
 * for doubles, bit by bit. Points builds an array of nine points that differ in value and may
 * alter the frame data of one of them. The tests pass such points to the sample's constructors, to
 * a copy or through SetPoint and EditPoint, then compare what GetPoint returns. The coordinate of
 * the sample as a whole is expected to be that of point 7.
 */
#include "calclib/curves/curvesample.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Apart from value and corrupt, points start with the same frame data, so a point altered later is
// the odd one out. An alteration must differ from these numbers to test anything.
VPoint FramePoint(double value, bool corrupt)
{
    return VPoint(1234.25, value, corrupt, true, 77, 5, 6, 55.5, 37.25, 140.0, 3600.5);
}

// Plain == would take -0.0 for 0.0 and would find a NaN unequal to itself; both values occur among
// the changes below.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void ExpectSamePoint(const VPoint& read, const VPoint& set)
{
    EXPECT_TRUE(SameBits(read.coordinate, set.coordinate));
    EXPECT_TRUE(SameBits(read.value, set.value));
    EXPECT_EQ(read.corrupt, set.corrupt);
    EXPECT_EQ(read.onCrossover, set.onCrossover);
    EXPECT_EQ(read.dpp, set.dpp);
    EXPECT_EQ(read.pprFrameCode, set.pprFrameCode);
    EXPECT_EQ(read.pprFileCode, set.pprFileCode);
    EXPECT_TRUE(SameBits(read.latitude, set.latitude));
    EXPECT_TRUE(SameBits(read.longitude, set.longitude));
    EXPECT_TRUE(SameBits(read.altitude, set.altitude));
    EXPECT_TRUE(SameBits(read.time, set.time));
}

// Nine points of one frame; the point `odd` (SIZE for none) gets the frame data `change` makes.
template <class Change>
VCurveSample::VPoints Points(std::size_t odd, Change change)
{
    VCurveSample::VPoints points;
    for (std::size_t k = 0; k < VCurveSample::SIZE; ++k)
    {
        // The values run from -4.5 to 3.5 without repeats, so swapped points show up; points 0, 3
        // and 6 are corrupt.
        points[k] = FramePoint(static_cast<double>(k) - 4.5, k % 3 == 0);
        if (k == odd)
            change(points[k]);
    }
    return points;
}

} // namespace

TEST(CurveSampleTest, ConstructorKeepsTheOrderOfTheCodes)
{
    // Only the eighth point, index 7, has a nonzero coordinate, so the 5 expected below can come
    // from nowhere else.
    const VCurveSample sample(VPoint(0, 1), VPoint(0, 2), VPoint(0, 3), VPoint(0, 4), VPoint(0, 5), VPoint(0, 6),
                              VPoint(0, 7), VPoint(5, 8), VPoint(0, 9));
    EXPECT_EQ(sample.GetCourse().value, 1);
    EXPECT_EQ(sample.GetSpeedLevel().value, 3);
    EXPECT_EQ(sample.GetThirdLevel().value, 5);
    EXPECT_EQ(sample.GetProfileWear().value, 7);
    EXPECT_EQ(sample.GetRawLevel().value, 9);
    EXPECT_EQ(sample.GetCoordinate(), 5);
}

TEST(CurveSampleTest, EveryPointReadsBackAsSet)
{
    using VChange = void (*)(VPoint&);
    // The first entry changes nothing and is the case where the points share their frame data;
    // each other entry alters one field.
    const VChange changes[] = {
        [](VPoint&) {},
        [](VPoint& p) { p.coordinate = 1234.5; },
        [](VPoint& p) { p.coordinate = -0.0; },
        [](VPoint& p) { p.onCrossover = false; },
        [](VPoint& p) { p.dpp = 78; },
        [](VPoint& p) { p.pprFrameCode = -1; },
        [](VPoint& p) { p.pprFileCode = -1; },
        [](VPoint& p) { p.latitude = std::numeric_limits<double>::quiet_NaN(); },
        [](VPoint& p) { p.longitude = 0; },
        [](VPoint& p) { p.altitude = 0; },
        [](VPoint& p) { p.time = 3601; },
    };
    for (std::size_t c = 0; c < std::size(changes); ++c)
        for (std::size_t odd : {std::size_t{0}, std::size_t{7}, std::size_t{8}})
        {
            SCOPED_TRACE(testing::Message() << "change " << c << ", point " << odd);
            const VCurveSample::VPoints points = Points(odd, changes[c]);
            const VCurveSample sample(points);
            // Copies and points set one at a time over a sample of other points read the same.
            const VCurveSample copy = sample;
            // No index equals SIZE, so this sample starts with unaltered points, and SetPoint has
            // to replace the odd one's frame data too.
            VCurveSample set(Points(VCurveSample::SIZE, changes[0]));
            for (std::size_t k = VCurveSample::SIZE; k-- > 0;)
                set.SetPoint(k, points[k]);
            for (std::size_t k = 0; k < VCurveSample::SIZE; ++k)
            {
                SCOPED_TRACE(k);
                ExpectSamePoint(sample.GetPoint(k), points[k]);
                ExpectSamePoint(copy.GetPoint(k), points[k]);
                ExpectSamePoint(set.GetPoint(k), points[k]);
            }
            EXPECT_TRUE(SameBits(sample.GetCoordinate(), points[7].coordinate));
        }
}

TEST(CurveSampleTest, EditChangesOnePoint)
{
    VCurveSample sample(Points(VCurveSample::SIZE, [](VPoint&) {}));
    // Point 3 starts corrupt because 3 % 3 == 0, so the flip must give false.
    sample.EditPoint(3, [](VPoint& p) { p.corrupt = !p.corrupt; });
    sample.EditPoint(5, [](VPoint& p) { p.onCrossover = false; });
    EXPECT_FALSE(sample.GetPoint(3).corrupt);
    EXPECT_FALSE(sample.GetPoint(5).onCrossover);
    for (std::size_t k : {0, 1, 2, 4, 6, 7, 8})
    {
        SCOPED_TRACE(k);
        ExpectSamePoint(sample.GetPoint(k), FramePoint(static_cast<double>(k) - 4.5, k % 3 == 0));
    }
}
