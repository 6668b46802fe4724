/*
 * Checks how rails are built from reported lengths and matched with the joints at their ends. Each
 * report gives a frame and a length; the direction of the ride decides whether the rail lies
 * before or after that frame. The fixture's Rails helper reloads one shared list from the gaps,
 * the reports and the per-frame arrays, so a test changes those members first and then calls it.
 */
#include "calclib/joints/raillengths.h"

#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A thread over [480, 580] of the hand-made way (a frame every 0.25 m), with joints of 10 mm at
// 497 (near the insulated joint at 500), 522, 547 and 572.
class RailLengthTest : public ::testing::Test
{
protected:
    // 400 steps of 0.25 m between 401 frames cover the 100 m from 480 to 580.
    static constexpr std::size_t Frames = 401;
    static constexpr double First = 480;

    void SetUp() override
    {
        coordinate.Create(Frames, 1, 0);
        dpp.Create(Frames, 1, 0);
        temperature.Create(Frames, 1, 0);
        for (std::size_t i = 0; i < Frames; ++i)
        {
            coordinate.GetItem(i) = First + 0.25 * double(i);
            // DPP differs at every frame and temperature between neighbours, so a value read from
            // the wrong frame next to a joint shows up. The joint at 497 is frame 68, with DPP
            // 1068 and temperature 25.
            dpp.GetItem(i) = static_cast<unsigned int>(1000 + i);
            temperature.GetItem(i) = static_cast<float>(20 + i % 7);
        }
        std::vector<VZazor> joints;
        for (double x : {497.0, 522.0, 547.0, 572.0})
            joints.emplace_back(FrameAt(x), 10.0f, false);
        gaps.Assign(joints, Frames);
    }

    // Adding 0.5 rounds to the nearest frame, so 522 gives 168. The coordinate must not lie below
    // First, as the result is unsigned.
    static std::uint64_t FrameAt(double x) { return static_cast<std::uint64_t>((x - First) / 0.25 + 0.5); }

    // The rails of the reported lengths (frame coordinate, metres) on a ride of the direction.
    const VRailLengthList& Rails(const std::vector<std::pair<double, float>>& reports, int direction)
    {
        // A report uses the same type as a gap, with the rail length in metres in place of the gap
        // in millimetres. The returned reference is to the shared list, so the next call changes
        // what it shows. The load is checked with EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        std::vector<VZazor> items;
        for (const auto& [x, length] : reports)
            items.emplace_back(FrameAt(x), length, false);
        lengths.Assign(items, Frames);
        EXPECT_TRUE(list.Load(gaps, lengths, dpp, coordinate, aprinfo, temperature, wear, direction));
        return list;
    }

    VAprinfo aprinfo = VSituationTestWay::Make();
    VTemplateParameter<double> coordinate;
    VTemplateParameter<unsigned int> dpp;
    VParameter temperature;
    // Left without data by SetUp, so rails have no wear until a test creates it.
    VParameter wear;
    VZazorList gaps;
    VZazorList lengths;
    VRailLengthList list;
};

TEST_F(RailLengthTest, RailsReachingPastTheTripAreLeftOut)
{
    struct Case
    {
        const char* name;
        double at;
        float length;
        int direction;
        std::size_t count;
    };
    // With direction 1 a rail ends at its report, with -1 it starts there. The report at 497 would
    // thus start at 472, before 480, and the one at 572 would end at 597, past 580. The one at 555
    // ends at exactly 580 and is kept.
    const std::vector<Case> cases = {
        {"inside, reported at its end", 522, 25, 1, 1},
        {"inside, reported at its start", 547, 25, -1, 1},
        {"before the first frame", 497, 25, 1, 0},
        {"past the last frame", 572, 25, -1, 0},
        {"ending exactly at the last frame", 555, 25, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rails({{c.at, c.length}}, c.direction).GetCount(), c.count);
    }
    gaps.Assign({}, Frames);
    EXPECT_EQ(Rails({{522, 25}}, 1).GetCount(), 0u) << "no joints, no rails";
}

TEST_F(RailLengthTest, ARailBetweenTwoJointsDescribesBoth)
{
    const VRailLengthList& rails = Rails({{522, 24.987f}}, 1);
    ASSERT_EQ(rails.GetCount(), 1u);
    const VRailLength& rail = rails.GetItem(0);
    // The length is rounded to two decimals, but the start is taken from the unrounded one: 522 -
    // 24.987 = 497.013. The end coordinate below adds the rounded length to that start and so
    // comes to 522.003.
    EXPECT_DOUBLE_EQ(rail.GetLength(), 24.99);
    EXPECT_NEAR(rail.GetStartCoord(), 522 - 24.987, 1e-4);
    EXPECT_TRUE(rail.IsValid());

    const VRailEndJoint& start = rail.GetStartJoint();
    EXPECT_EQ(start.gap.frameIndex, FrameAt(497));
    EXPECT_DOUBLE_EQ(start.coordinate, 497);
    EXPECT_EQ(start.dpp, 1000 + FrameAt(497));
    EXPECT_TRUE(start.hasTemperature);
    EXPECT_DOUBLE_EQ(start.temperature, temperature.GetItem(FrameAt(497)));
    EXPECT_EQ(start.wayCoord.km, 12);
    EXPECT_FLOAT_EQ(start.wayCoord.m, 497);
    EXPECT_EQ(start.insulated, 1) << "the insulated joint at 500 lies within 6 m";

    const VRailEndJoint& end = rail.GetEndJoint();
    EXPECT_EQ(end.gap.frameIndex, FrameAt(522));
    EXPECT_EQ(end.insulated, -1);
    EXPECT_EQ(end.gapId, -1);
    EXPECT_EQ(end.kind, 3);
    EXPECT_FLOAT_EQ(rail.GetEndWayCoord().m, static_cast<float>(522 - 24.987 + 24.99));
}

TEST_F(RailLengthTest, ARailWhoseEndsShareAJointIsListedButNotValid)
{
    // The rail runs from 545 to 547, and the joint at 547 is the nearest one to both ends.
    const VRailLengthList& rails = Rails({{547, 2}}, 1);
    ASSERT_EQ(rails.GetCount(), 1u);
    EXPECT_EQ(rails.GetItem(0).GetStartJoint().gap.frameIndex, rails.GetItem(0).GetEndJoint().gap.frameIndex);
    EXPECT_FALSE(rails.GetItem(0).IsValid());
}

// An undetermined direction places a rail as a ride towards larger coordinates does: ending at
// its frame, so that the joints found agree with the start taken one length before it.
TEST_F(RailLengthTest, AnUndeterminedDirectionPlacesRailsAsAForwardRide)
{
    // Copied by value, since the next call to Rails reloads the list this rail is in.
    const VRailLength forward = Rails({{547, 25}}, 1).GetItem(0);
    const VRailLengthList& undetermined = Rails({{547, 25}}, 0);
    ASSERT_EQ(undetermined.GetCount(), 1u);
    const VRailLength& rail = undetermined.GetItem(0);
    EXPECT_EQ(rail.GetStartJoint().gap.frameIndex, forward.GetStartJoint().gap.frameIndex);
    EXPECT_EQ(rail.GetEndJoint().gap.frameIndex, FrameAt(547));
    EXPECT_DOUBLE_EQ(rail.GetStartCoord(), 522);
    EXPECT_TRUE(rail.IsValid());
}

TEST_F(RailLengthTest, WearAlongTheRail)
{
    EXPECT_FALSE(Rails({{522, 25}}, 1).GetItem(0).HasWear()) << "no wear measured";
    EXPECT_DOUBLE_EQ(list.GetItem(0).GetMeanWear(), 0);
    EXPECT_DOUBLE_EQ(list.GetItem(0).GetMaxWear(), 0);

    wear.Create(Frames, 1, 4.2f);
    wear.GetItem(FrameAt(510)) = 7.4f;
    wear.GetItem(FrameAt(511)) = 30;
    wear.GetCorrupt()->Set(FrameAt(511), true);
    wear.GetItem(FrameAt(540)) = 50;
    // The rail covers 497 to 522, so the 50 at 540 lies outside it. The 100 good frames average
    // about 4.23, and both results come out as whole numbers: 4, and 7 for the peak of 7.4.
    const VRailLength& rail = Rails({{522, 25}}, 1).GetItem(0);
    EXPECT_TRUE(rail.HasWear());
    EXPECT_DOUBLE_EQ(rail.GetMaxWear(), 7) << "the corrupt frame and frames past the rail do not count";
    EXPECT_DOUBLE_EQ(rail.GetMeanWear(), 4);
}

// The scale spreads the distance between the first and the last report over the rails inside
// the trip and the gaps, counted in metres (mm / 1000).
TEST_F(RailLengthTest, TheLengthScaleCountsGapsInMetres)
{
    ExpectWithDebugOptions("RAIL_LENGTH_SCALE_HOME", "RAIL_LENGTH_SCALE = 1\n", [this] {
        const VRailLengthList& rails = Rails({{522, 25}, {547, 25}, {572, 25}}, 1);
        ASSERT_EQ(rails.GetCount(), 3u);
        // Reports from 522 to 572 span 50 m; three rails give 75 m and four gaps of 10 mm give
        // 0.04 m. The scale is about 0.6663, so a rail of 25 m becomes 16.66 m. Gaps counted in
        // millimetres would add 40 instead.
        const double scale = 50 / (75 + 4 * 0.01);
        EXPECT_NEAR(rails.GetItem(0).GetScale(), scale, 1e-9);
        EXPECT_DOUBLE_EQ(rails.GetItem(1).GetLength(), RoundTo(25 * scale, 2));
    });
}

TEST(RailLengthList, TheLoadErrorTextBecomesTheStatus)
{
    VRailLengthList list;
    EXPECT_EQ(list.GetLoadErrorText(), L"Ошибка при загрузке длин рельсов");
    EXPECT_EQ(list.GetStatus(), L"Ошибка при загрузке длин рельсов");
}

} // namespace
