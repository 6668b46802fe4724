/*
 * Checks how a list of slope elements is built from a profile, marks and the way description, and
 * how it is queried afterwards. The code passed to Build selects the division: by pairs of marks,
 * by marks with straights merged, or by kms, pickets and half pickets of the way. Most tests place
 * marks through the fixture's helpers, build a list and compare element ends, slopes, radii and
 * heights with figures worked by hand. Coordinates are in metres and heights in centimetres, so a
 * slope in per mille is ten times the height difference over the length. A loaded list ignores
 * further calls of Build until Rebuild is used.
 */
#include "calclib/profile/slope.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/parameters/parameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// A frame every 0.25 m from 1000 m on, with a flat profile of 0 unless a test gives one.
class SlopeTest : public ::testing::Test
{
protected:
    // 8001 frames reach from 1000 to 3000 m.
    void SetUp() override { Make(8001); }

    // Creates both parameters anew with the same number of frames, so a test can call it again for
    // another length; the profile is then flat at 0.
    void Make(std::size_t frames)
    {
        coordinates.Create(frames, 0, 0.0);
        profile.Create(frames, 0, 0.0f);
        for (std::size_t i = 0; i < frames; ++i)
            coordinates.GetItem(i) = 1000 + 0.25 * static_cast<double>(i);
    }
    // Inverse of the coordinates set in Make: 1500 m gives frame 2000. Rounding keeps a quotient
    // just below a whole number from falling to the frame before.
    std::size_t FrameAt(double x) const { return static_cast<std::size_t>(std::llround((x - 1000) / 0.25)); }
    VProfileMark Mark(double x, double height, bool curve = false) const
    {
        return {FrameAt(x), x, height, curve};
    }
    VProfileMarkList Marks(const std::vector<VProfileMark>& marks) const
    {
        VProfileMarkList list;
        list.Assign(marks, coordinates.GetCount());
        return list;
    }
    VSlopeList Build(const VProfileMarkList& marks, std::int32_t code, const VAprinfo& aprinfo = VAprinfo())
    {
        VSlopeList list;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a list.
        EXPECT_TRUE(list.Build(profile, marks, coordinates, aprinfo, code));
        return list;
    }

    VTemplateParameter<double> coordinates;
    VParameter profile;
};

TEST_F(SlopeTest, StraightBetweenTwoMarks)
{
    const VSlopeList list = Build(Marks({Mark(1000, 150), Mark(1500, 400)}), PROFILE_SLOPE_ELEMENT);
    ASSERT_TRUE(list.IsLoaded());
    ASSERT_EQ(list.GetCount(), 1u);
    const VSlope& slope = list.GetItem(0);
    // 400 - 150 = 250 cm over 500 m is 2.5 m in 500 m, or 5 per mille. The profile itself is 0
    // throughout, so the heights come from the marks.
    EXPECT_DOUBLE_EQ(slope.GetSlope(), 5.0);
    EXPECT_DOUBLE_EQ(slope.GetLength(), 500);
    EXPECT_EQ(slope.GetRadius(), 0);
    EXPECT_FALSE(slope.IsCurve());
    // Halfway along, the height is 150 + 250 / 2 = 275 cm.
    EXPECT_DOUBLE_EQ(list.GetHeight(1250), 275);
    // outside the elements
    EXPECT_EQ(list.GetHeight(999.5), 0);
    EXPECT_EQ(list.GetHeight(1500.5), 0);
    EXPECT_FALSE(list.Contains(1501));
    // The end of the last element still belongs to it.
    EXPECT_TRUE(list.Contains(1500));
}

TEST_F(SlopeTest, SlopeIsRoundedAndZeroWithoutLength)
{
    const struct
    {
        VProfilePoint start;
        VProfilePoint end;
        // Slope in per mille rounded to tenths: 12 cm over 700 m is 0.171 and gives 0.2, and 5 cm
        // over 200 m is 0.25 and gives 0.3. Two points at one coordinate give 0 instead of a
        // division by zero.
        double slope;
    } cases[] = {
        {{0, 0}, {1000, 100}, 1.0}, {{100, 5}, {100, 9}, 0.0}, {{0, 0}, {300, -10}, -0.3}, {{0, 0}, {700, 12}, 0.2},
        // half a tenth rounds up
        {{0, 0}, {200, 5}, 0.3},
    };
    for (const auto& c : cases)
    {
        VSlope slope;
        slope.start = c.start;
        slope.end = c.end;
        EXPECT_DOUBLE_EQ(slope.GetSlope(), c.slope);
    }
}

TEST_F(SlopeTest, HalfPicketsCutFiftyMetrePieces)
{
    // one km of pickets of 100, 120, 125, 130 and 75 m from 1000 m
    VAprinfo aprinfo;
    VAprinfoKmRecord km(1, 1000, 1550);
    km.SetPkLengths({{1, 100}, {2, 120}, {3, 125}, {4, 130}, {5, 75}}, 1, true);
    aprinfo.SetKmList({km});
    const VSlopeList list = Build(VProfileMarkList(), PROFILE_SLOPE_HPK, aprinfo);
    std::vector<double> lengths;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        lengths.push_back(list.GetItem(i).GetLength());
    // Pieces of 50 m are cut off while enough is left. The picket of 120 m gives 50 and 70, that
    // of 130 m gives 50, then 50 of the remaining 80, then 30. A rest of 75 m stays whole, as the
    // third and fifth pickets show.
    EXPECT_EQ(lengths, (std::vector<double>{50, 50, 50, 70, 50, 75, 50, 50, 30, 75}));
    // The first picket gives two pieces, so the third one begins with the second picket at 1100 m.
    EXPECT_EQ(list.GetItem(2).startIndex, FrameAt(1100));

    // kms and pickets, clipped to the trip
    const VSlopeList kms = Build(VProfileMarkList(), PROFILE_SLOPE_KM, aprinfo);
    ASSERT_EQ(kms.GetCount(), 1u);
    EXPECT_EQ(kms.GetItem(0).endIndex, FrameAt(1550));
    EXPECT_EQ(Build(VProfileMarkList(), PROFILE_SLOPE_PK, aprinfo).GetCount(), 5u);
}

TEST_F(SlopeTest, ZeroLengthElementOfAKmWithinOneFrame)
{
    // two frames, 1000 m and 1000.25 m; the km boundary at 1000.1 m lies between them, so one of
    // the clipped kms starts and ends at the same frame
    Make(2);
    profile.GetItem(1) = 10;
    VAprinfo aprinfo;
    aprinfo.SetKmList({VAprinfoKmRecord(1, 0, 1000.1), VAprinfoKmRecord(2, 1000.1, 2000)});
    const VSlopeList list = Build(VProfileMarkList(), PROFILE_SLOPE_KM, aprinfo);
    ASSERT_EQ(list.GetCount(), 2u);
    std::size_t zeroLength = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VSlope& slope = list.GetItem(i);
        if (slope.startIndex != slope.endIndex)
        {
            // 10 cm over the single step of 0.25 m is 400 per mille.
            EXPECT_DOUBLE_EQ(slope.GetSlope(), 400) << i;
            continue;
        }
        // Either km may be the one that shrinks to a single frame; the test only asks that there
        // is exactly one.
        ++zeroLength;
        EXPECT_EQ(slope.GetLength(), 0);
        EXPECT_EQ(slope.GetSlope(), 0);
    }
    EXPECT_EQ(zeroLength, 1u);
}

TEST_F(SlopeTest, CurveChainKeepsCurvesAndMergesStraights)
{
    const struct
    {
        std::vector<bool> curves;
        // Indices of the marks at which elements begin or end. A curve flag belongs to the element
        // that starts at the mark, so in the first case the elements 1 to 2 and 4 to 5 are curves,
        // while the straights 2 to 3 and 3 to 4 become one.
        std::vector<std::size_t> points;
    } cases[] = {
        {{false, true, false, false, true, false, false}, {0, 1, 2, 4, 5, 6}},
        {{false, true, false}, {0, 1, 2}},
        {{false, false, false}, {0, 2}},
        {{true, false}, {0, 1}},
    };
    for (const auto& c : cases)
    {
        // marks every 100 m on a profile with a bump, so that curve elements have a circle
        for (std::size_t i = 0; i < profile.GetCount(); ++i)
            profile.GetItem(i) = static_cast<float>(10 * std::sin(0.01 * static_cast<double>(i)));
        std::vector<VProfileMark> marks;
        for (std::size_t i = 0; i < c.curves.size(); ++i)
            marks.push_back(Mark(1000 + 100.0 * static_cast<double>(i), profile.GetItem(FrameAt(1000 + 100.0 * i)),
                                 c.curves[i]));
        const VSlopeList list = Build(Marks(marks), PROFILE_SLOPE_FICTION);
        ASSERT_EQ(list.GetCount(), c.points.size() - 1);
        for (std::size_t j = 0; j + 1 < c.points.size(); ++j)
        {
            EXPECT_EQ(list.GetItem(j).startIndex, marks[c.points[j]].frameIndex) << j;
            EXPECT_EQ(list.GetItem(j).endIndex, marks[c.points[j + 1]].frameIndex) << j;
            EXPECT_EQ(list.GetItem(j).IsCurve(), marks[c.points[j]].curve) << j;
        }
    }
}

TEST_F(SlopeTest, VerticalCurveThroughAKnownCircle)
{
    // a summit of radius 10000 m centred at 1500 m, its top 2 m (200 cm) above the ends at 1000 m
    // and 2000 m less the sagitta
    const double radius = 10000;
    const double centreX = 1500;
    const double centreY = 5 - radius; // m
    // Height of the circle's upper arc in centimetres. The top is at 5 m, or 500 cm, and at 1200 m
    // the arc has dropped by about 300² / (2 · 10000) = 4.5 m to some 50 cm.
    auto height = [&](double x) { return (centreY + std::sqrt(radius * radius - (x - centreX) * (x - centreX))) * 100; };
    for (std::size_t i = 0; i < profile.GetCount(); ++i)
        profile.GetItem(i) = static_cast<float>(height(coordinates.GetItem(i)));
    // The flag on the first mark makes the element between the two marks a curve; the second mark
    // only ends it.
    const VProfileMarkList marks = Marks({Mark(1200, height(1200), true), Mark(1800, height(1800))});
    const VSlopeList list = Build(marks, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(list.GetCount(), 1u);
    const VSlope& curve = list.GetItem(0);
    ASSERT_TRUE(curve.IsCurve());
    // The circle is found from float heights, so the radius is only held to 0.3 percent.
    EXPECT_NEAR(curve.GetRadius(), radius, 30);
    EXPECT_NEAR(curve.centre.coordinate, centreX, 0.5);
    EXPECT_EQ(curve.GetConvexity(), 1.0);
    // tangent: R tan(half the angle between the radii to the ends)
    EXPECT_NEAR(curve.tangent, radius * std::tan(std::asin(300 / radius)), 1);
    EXPECT_NEAR(list.GetHeight(1500), height(1500), 1.5);

    // a sag is concave
    for (std::size_t i = 0; i < profile.GetCount(); ++i)
        profile.GetItem(i) = -profile.GetItem(i);
    const VSlopeList sag = Build(Marks({Mark(1200, -height(1200), true), Mark(1800, -height(1800))}),
                                 PROFILE_SLOPE_ELEMENT);
    EXPECT_EQ(sag.GetItem(0).GetConvexity(), -1.0);
    EXPECT_NEAR(sag.GetHeight(1500), -height(1500), 1.5);
}

TEST_F(SlopeTest, FlatCurveIsAStraightSlope)
{
    // the curve mark lies on a straight profile: no circle, one straight element, the list whole
    for (std::size_t i = 0; i < profile.GetCount(); ++i)
        profile.GetItem(i) = static_cast<float>(0.25 * static_cast<double>(i));
    const VProfileMarkList marks =
        Marks({Mark(1000, 0), Mark(1200, 200, true), Mark(1400, 400), Mark(1600, 600)});
    VSlopeList list;
    ASSERT_TRUE(list.Build(profile, marks, coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    ASSERT_EQ(list.GetCount(), 3u);
    // The flag asked for a curve, yet without a circle the element turns into a straight one and
    // stays in the list, so the number of elements still matches the marks.
    EXPECT_FALSE(list.GetItem(1).IsCurve());
    EXPECT_DOUBLE_EQ(list.GetItem(1).GetSlope(), 10);
    EXPECT_DOUBLE_EQ(list.GetHeight(1300), 300);
}

TEST_F(SlopeTest, LookupAtSharedPointsAndAffectedRanges)
{
    const VSlopeList list =
        Build(Marks({Mark(1000, 0), Mark(1100, 100), Mark(1200, 0), Mark(1300, 50), Mark(1400, 0)}),
              PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(list.GetCount(), 4u);
    // At a point shared by two elements FindElement returns the earlier one.
    EXPECT_EQ(list.FindElement(1100), 0);
    EXPECT_EQ(list.FindElement(1150), 1);
    EXPECT_EQ(list.FindElement(1450), -1);
    EXPECT_EQ(list.FindElement(999), -1);
    // walking forward, the later element answers at the shared point
    EXPECT_DOUBLE_EQ(list.GetHeight(1050), 50);
    EXPECT_DOUBLE_EQ(list.GetHeight(1100), 100);
    EXPECT_DOUBLE_EQ(list.GetHeight(1250), 25);

    using Range = std::pair<std::size_t, std::size_t>;
    // Moving mark i touches elements i - 2 to i + 1, cut to those that exist. For mark 2 that is 0
    // to 3, and for mark 4 it is 2 to 5, cut to 2 to 3.
    EXPECT_EQ(list.GetAffectedElements(0), Range(0, 1));
    EXPECT_EQ(list.GetAffectedElements(2), Range(0, 3));
    EXPECT_EQ(list.GetAffectedElements(4), Range(2, 3));
    using Frames = std::pair<std::uint64_t, std::uint64_t>;
    // The frames span the affected elements: for mark 1 up to the end of element 2 at 1300 m.
    // Where the last element is affected, as for mark 3, the range runs on to the given last frame
    // instead of stopping at 1400 m.
    EXPECT_EQ(list.GetAffectedFrames(8000, 1), Frames(0, FrameAt(1300)));
    EXPECT_EQ(list.GetAffectedFrames(8000, 3), Frames(FrameAt(1100), 8000));
}

// Marks read out of frame order give elements out of order: the first element holding x answers.
TEST_F(SlopeTest, LookupOnMarksOutOfOrderTakesTheFirstElementHoldingX)
{
    const VSlopeList list =
        Build(Marks({Mark(1000, 0), Mark(1100, 100), Mark(1050, 0), Mark(1200, 150)}), PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(list.GetCount(), 3u);
    // 1075 m lies within all three elements, whose heights there are 75, 50 and 25 cm, so the 75
    // below shows that the first one answers.
    EXPECT_EQ(list.FindElement(1075), 0);
    EXPECT_DOUBLE_EQ(list.GetHeight(1075), 75);
    EXPECT_EQ(list.FindElement(1150), 2);
}

TEST_F(SlopeTest, MissingInputsAndRebuild)
{
    const VProfileMarkList marks = Marks({Mark(1000, 0), Mark(1100, 100)});
    VSlopeList list;
    EXPECT_FALSE(list.Build(VParameter(), marks, coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    EXPECT_EQ(list.GetStatus(), L"Необходимый параметр не загружен");
    EXPECT_FALSE(list.IsLoaded());
    // a single mark gives no element: success, not loaded
    EXPECT_TRUE(list.Build(profile, Marks({Mark(1000, 0)}), coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    EXPECT_FALSE(list.IsLoaded());
    // The attempt with a single mark left the list not loaded, so this call does build.
    ASSERT_TRUE(list.Build(profile, marks, coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    ASSERT_EQ(list.GetCount(), 1u);
    // loaded: not built again until rebuilt
    const VProfileMarkList three = Marks({Mark(1000, 0), Mark(1100, 100), Mark(1200, 0)});
    // Returns true but disregards the third mark; two elements appear only after Rebuild.
    ASSERT_TRUE(list.Build(profile, three, coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    EXPECT_EQ(list.GetCount(), 1u);
    ASSERT_TRUE(list.Rebuild(profile, three, coordinates, VAprinfo(), PROFILE_SLOPE_ELEMENT));
    EXPECT_EQ(list.GetCount(), 2u);

    VProfileMarkList design;
    // Design marks have no trip behind them, so their frame indices and the frame count are 0.
    design.Assign({{0, 1000.4, 10.6, true}, {0, 1500, 260, false}}, 0);
    VSlopeList repair;
    ASSERT_TRUE(repair.BuildFromMarks(design));
    ASSERT_EQ(repair.GetCount(), 1u);
    // There is no profile to find a circle in, so the element is straight in spite of the curve
    // flag.
    EXPECT_FALSE(repair.GetItem(0).IsCurve());
    EXPECT_DOUBLE_EQ(repair.GetItem(0).start.coordinate, 1000);
    EXPECT_DOUBLE_EQ(repair.GetItem(0).start.height, 11);
    // BuildFromMarks rounds the start to 1000 m and 11 cm. The slope is then 249 cm over 500 m, or
    // 4.98, which rounds to 5.
    EXPECT_DOUBLE_EQ(repair.GetItem(0).GetSlope(), 5);
}

} // namespace
