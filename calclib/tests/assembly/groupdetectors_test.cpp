/*
 * Feeds hand-built oversteps into the detectors that join several of them into one group overstep,
 * and checks which inputs group, with which members, and when the group appears. The detector
 * tests set the instruction through VNormOptions and the speeds through VWayAtSpeeds, and both
 * must be alive while a detector works. Two behaviours are pinned. The window detector
 * VOverstepGroupDetector emits on the Put that completes its count and keeps its window through
 * Flush. VPitGroupDetector and VDistortionGroupDetector collect runs of open length, which end at
 * a Flush or when the car is far enough away.
 */
#include "calclib/assembly/groupdetectors.h"

#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VOverstepFilter = VDataProcessor<VOverstepPtr, VOverstepPtr>;
using VSidePitGroups = VOverstepGroupDetector<VPitGroupOverstep, VPitGroupCondition>;

// The two pit codes differ by rail, and the detectors depend on that: a window built for side 1
// takes code 6 and passes over code 5.
constexpr std::uint32_t LEFT_PIT = 5;
constexpr std::uint32_t RIGHT_PIT = 6;
constexpr std::uint32_t DISTORTION = 11;

// Length 3 stays under the 10 m bound for distortions, so Make also serves for them. Degree 2 is
// the default because the pit groups below are built from it; pass 1 for a pit that must not
// count.
VOverstepPtr Make(std::uint32_t code, double x, double value, std::uint64_t degree = 2)
{
    return VKmTestOverstep(code, degree, x).Value(value).Length(3).Share();
}

// Puts the oversteps and returns what the stage offers after each, flushing at the end when asked.
std::vector<VOverstepPtr> Feed(VOverstepFilter& stage, const std::vector<VOverstepPtr>& oversteps, bool flush)
{
    // Nothing is taken out until the last Put and the optional Flush are done, so the result does
    // not tell which Put made a group. A test that needs to know that drains the stage inside its
    // own loop.
    for (const VOverstepPtr& overstep : oversteps)
        stage.Put(overstep);
    if (flush)
        stage.Flush();
    std::vector<VOverstepPtr> out;
    while (!stage.Empty())
    {
        out.push_back(stage.Front());
        stage.Pop();
    }
    return out;
}

const VOverstepSeries& Members(const VOverstepPtr& group)
{
    // The cast is to a reference, so an overstep that is not a group throws std::bad_cast instead
    // of giving a null pointer to read through. The caller must keep the group alive while it
    // reads the series.
    return dynamic_cast<const VGroupOverstep&>(*group).GetMembers();
}

// The way of the situation fixture with the given set speeds everywhere, for the test's life.
struct VWayAtSpeeds
{
    // The member is initialised before the body runs, so the speeds go to the situation that
    // scoped has just made current and not to the one before it.
    explicit VWayAtSpeeds(const VSpeeds& speeds) : scoped(VSituation(VSituationTestWay::Make()))
    {
        CurrentSituation().SetOverrideSpeeds(speeds);
    }
    VScopedCurrentSituation scoped;
};

} // namespace

TEST(OverstepKindTests, ByCodeWithoutVariantBits)
{
    struct VCase
    {
        std::uint32_t type;
        bool pit;
        bool left;
        bool right;
        bool rich;
        bool distortion;
    };
    // Bits 24 and 25 of the type must not change its kind: (1 << 24) | 6 is still a right pit and
    // (1 << 25) | 13 is still rich. Code 12, which the distortion run test gets for a finished
    // group, does not count as a distortion itself, so a group is not taken for a single overstep.
    const std::vector<VCase> cases{
        {5, true, true, false, false, false},         {6, true, false, true, false, false},
        {13, false, false, false, true, false},       {14, false, false, false, true, false},
        {92, false, false, false, true, false},       {11, false, false, false, false, true},
        {12, false, false, false, false, false},      {(1u << 24) | 6, true, false, true, false, false},
        {(1u << 25) | 13, false, false, false, true, false},
    };
    for (const VCase& c : cases)
    {
        const VOverstepPtr overstep = VKmTestOverstep(c.type, 2, 0).Share();
        EXPECT_EQ(IsPitOverstep(overstep), c.pit) << c.type;
        EXPECT_EQ(IsPitOverstepOfSide(overstep, -1), c.left) << c.type;
        EXPECT_EQ(IsPitOverstepOfSide(overstep, 1), c.right) << c.type;
        // Side 0 stands for either rail, so the answer must match the plain pit check for each
        // code. Detectors built with side 0 below likewise take members from both rails.
        EXPECT_EQ(IsPitOverstepOfSide(overstep, 0), c.pit) << c.type;
        EXPECT_EQ(IsRichOverstep(overstep), c.rich) << c.type;
        EXPECT_EQ(IsDistortionOverstep(overstep), c.distortion) << c.type;
    }
}

TEST(OverstepGroupDetector, PitWindowsUnder436)
{
    const VNormOptions options(L"УТН-436/р");
    const VWayAtSpeeds way(VSpeeds(120, 80));
    const auto excluded = [](double x) {
        return VKmTestOverstep(RIGHT_PIT, 2, x).Value(20).Length(3).Excluded().Share();
    };
    // The oldest and the newest of the third case lie 28 m apart by their centres, 31 m by their ends.
    const VOverstepPtr wideFirst = VKmTestOverstep(RIGHT_PIT, 2, 99).Value(20).Extent(97, 101).Share();
    // The span runs from the start of the oldest to the end of the newest: 128 - 97 = 31 exceeds
    // the 30 m window, although the centres, 127 - 99 = 28, would fit.
    const VOverstepPtr wideLast = VKmTestOverstep(RIGHT_PIT, 2, 127).Value(20).Extent(125, 128).Share();
    struct VCase
    {
        const char* what;
        std::vector<VOverstepPtr> fed;
        std::vector<std::size_t> members;
    };
    const std::vector<VOverstepPtr> run{Make(RIGHT_PIT, 100, 20), Make(RIGHT_PIT, 110, 20), Make(RIGHT_PIT, 120, 20),
                                        Make(RIGHT_PIT, 130, 20)};
    // The members column holds indices into fed, and an empty list means no group. In the second
    // case five oversteps go in, but only run[0] and run[1] qualify, one short of the three
    // needed. Value 15 fails while 20 passes.
    const std::vector<VCase> cases{
        {"three right pits 10 m apart: one group on the third; the fourth starts anew", run, {0, 1, 2}},
        {"left pits, degree 1 and value 15 do not qualify",
         {Make(LEFT_PIT, 100, 20), Make(RIGHT_PIT, 105, 20, 1), Make(RIGHT_PIT, 110, 15), run[0], run[1]},
         {}},
        {"31 m between the oldest's and the newest's ends", {wideFirst, Make(RIGHT_PIT, 110, 20), wideLast}, {}},
        {"an excluded pit never counts", {run[0], excluded(105), run[1]}, {}},
    };
    for (const VCase& c : cases)
    {
        // The arguments are the window of 30 m, the count of three and the side, 1 for the right
        // rail. Each case gets its own detector, because a window left half full would count
        // towards the next case.
        VSidePitGroups right(30, 3, 1);
        std::vector<VOverstepPtr> out;
        for (const VOverstepPtr& overstep : c.fed)
        {
            right.Put(overstep);
            if (right.Ready())
            {
                // Emitted by the Put of the last member.
                EXPECT_EQ(Members(right.Front()).back(), overstep) << c.what;
                out.push_back(right.Front());
                right.Pop();
            }
        }
        right.Flush();
        // Four pits at 100, 110, 120 and 130 give one group of the first three. The fourth stays
        // alone in the window, and Flush must not turn such a remainder into a group.
        EXPECT_TRUE(right.Empty()) << c.what;
        ASSERT_EQ(out.size(), c.members.empty() ? 0u : 1u) << c.what;
        if (c.members.empty())
            continue;
        EXPECT_EQ(out[0]->GetCode(), 74u) << c.what;
        VOverstepSeries expected;
        for (const std::size_t i : c.members)
            expected.push_back(c.fed[i]);
        // Shared pointers compare by address, so this demands the very oversteps that were fed, in
        // feeding order, not just equal ones.
        EXPECT_EQ(Members(out[0]), expected) << c.what;
    }

    // A kilometre boundary's Flush between the second and the third pit keeps the window.
    VSidePitGroups right(30, 3, 1);
    // Two pits go in before the Flush and one after it, and the group still forms.
    // VPitGroupDetector behaves the other way round: its runs end at a Flush.
    EXPECT_TRUE(Feed(right, {run[0], run[1]}, true).empty());
    EXPECT_EQ(Feed(right, {run[2]}, false).size(), 1u);
}

TEST(OverstepGroupDetector, GroupThatDoesNotRestrictIsDroppedWithItsMembers)
{
    // Completing the count uses up the three pits even when the resulting group is thrown away.
    // Otherwise the next pit would find older ones still in the window and form a group too early.
    const VNormOptions options(L"УТН-436/р");
    const VWayAtSpeeds way(VSpeeds(60, 60));
    VSidePitGroups left(30, 3, -1);
    const std::vector<VOverstepPtr> pits{Make(LEFT_PIT, 100, 20), Make(LEFT_PIT, 105, 20), Make(LEFT_PIT, 110, 20),
                                         Make(LEFT_PIT, 115, 20), Make(LEFT_PIT, 120, 20), Make(LEFT_PIT, 125, 20)};
    // At 60 km/h the limit of 60 restricts nothing.
    EXPECT_TRUE(Feed(left, {pits[0], pits[1], pits[2]}, false).empty());
    // With the speeds raised a group does restrict, so silence after pits[3] and pits[4] can only
    // mean that the window holds just these two. If 105 and 110 were still there, the pit at 115
    // would complete three at once.
    CurrentSituation().SetOverrideSpeeds(VSpeeds(120, 80));
    EXPECT_TRUE(Feed(left, {pits[3], pits[4]}, false).empty()) << "the dropped group's members left the window";
    const std::vector<VOverstepPtr> out = Feed(left, {pits[5]}, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Members(out[0]), (VOverstepSeries{pits[3], pits[4], pits[5]}));
}

TEST(OverstepGroupDetector, OtherWindowRules)
{
    const VWayAtSpeeds way(VSpeeds(160, 90));
    // The oversteps carry their own set speeds here, since the mixed rule looks at them: in the
    // last case one member at 140 km/h is enough to prevent the group, although the way itself is
    // set to 160.
    const auto rich = [](std::int32_t side, double x, double value, double length, std::uint64_t degree) {
        return VKmTestOverstep(13, degree, x).Value(value).Length(length).Side(side).Speeds(VSpeeds(160, 90)).Share();
    };
    struct VCase
    {
        const char* what;
        const wchar_t* instruction;
        std::function<std::unique_ptr<VOverstepFilter>()> make;
        std::vector<VOverstepPtr> fed;
        bool grouped;
    };
    using VRichGroups = VOverstepGroupDetector<VRichGroupOverstep, VRichGroupCondition>;
    using VDistortionGroups = VOverstepGroupDetector<VDistortionGroupOverstep, VDistortionGroupCondition>;
    using VMixedGroups = VOverstepGroupDetector<VRichOrDistortionGroupOverstep, VRichOrDistortionGroupCondition>;
    // The factories hide three different template types behind one base pointer, so a single table
    // can drive them all. Window and side differ: 100 m on the left rail, 30 m on both, 200 m on
    // both.
    const auto richLeft = [] { return std::make_unique<VRichGroups>(100, 3, -1); };
    const auto distortions = [] { return std::make_unique<VDistortionGroups>(30, 3, 0); };
    const auto mixed = [] { return std::make_unique<VMixedGroups>(200, 3, 0); };
    const auto distortion = [](double x, double value, double length) {
        return VKmTestOverstep(DISTORTION, 2, x).Value(value).Length(length).Speeds(VSpeeds(160, 90)).Share();
    };
    // Most refusals spoil one member of three, leaving two, so each shows a single rule. The
    // bounds are strict: a length of 19 passes and 20 fails for alignment, 9 passes and 10 fails
    // for distortion. The mixed case spans 190 m, from 100 to 290, takes both sides and counts a
    // distortion together with alignments.
    const std::vector<VCase> cases{
        {"alignment of the side above 25 and under 20 m", L"УТН-436/р", richLeft,
         {rich(-1, 100, 26, 19, 2), rich(-1, 150, 26, 19, 2), rich(-1, 190, 26, 19, 2)}, true},
        {"alignment of the other side", L"УТН-436/р", richLeft,
         {rich(-1, 100, 26, 19, 2), rich(1, 150, 26, 19, 2), rich(-1, 190, 26, 19, 2)}, false},
        {"alignment of 20 m", L"УТН-436/р", richLeft,
         {rich(-1, 100, 26, 19, 2), rich(-1, 150, 26, 20, 2), rich(-1, 190, 26, 19, 2)}, false},
        {"\"ГН-617\": only degree 3", L"ГН-617", richLeft,
         {rich(-1, 100, 10, 30, 3), rich(-1, 150, 10, 30, 4), rich(-1, 190, 10, 30, 3)}, false},
        {"distortions above 16 and under 10 m", L"УТН-436/р", distortions,
         {distortion(100, 17, 9), distortion(110, 17, 9), distortion(120, 17, 9)}, true},
        {"a distortion of 10 m", L"УТН-436/р", distortions,
         {distortion(100, 17, 9), distortion(110, 17, 10), distortion(120, 17, 9)}, false},
        {"distortion windows only under \"УТН-436/р\"", L"ГН-515", distortions,
         {distortion(100, 17, 9), distortion(110, 17, 9), distortion(120, 17, 9)}, false},
        {"alignment or distortion of degree 3 above 140 km/h", L"УТН-436/р", mixed,
         {rich(1, 100, 40, 10, 3),
          VKmTestOverstep(DISTORTION, 3, 150).Value(30).Length(5).Speeds(VSpeeds(160, 90)).Share(),
          rich(-1, 290, 40, 10, 3)},
         true},
        {"not at 140 km/h", L"УТН-436/р", mixed,
         {rich(1, 100, 40, 10, 3), rich(1, 150, 40, 10, 3),
          VKmTestOverstep(13, 3, 200).Value(40).Length(10).Speeds(VSpeeds(140, 90)).Share()},
         false},
    };
    for (const VCase& c : cases)
    {
        // The instruction is set before the stage is made and, as locals are destroyed in reverse
        // order, outlasts it. The stage therefore sees the case's norms for its whole life.
        const VNormOptions options(c.instruction);
        const std::unique_ptr<VOverstepFilter> stage = c.make();
        const std::vector<VOverstepPtr> out = Feed(*stage, c.fed, true);
        ASSERT_EQ(out.size(), c.grouped ? 1u : 0u) << c.what;
        if (c.grouped)
        {
            EXPECT_EQ(Members(out[0]).size(), 3u) << c.what;
        }
    }
}

TEST(OverstepGroupDetector, EightPitsWhereTheEmptyFreightRestrictionApplies)
{
    const VWayAtSpeeds way(VSpeeds(120, 80, 80));
    const VScopedDetectOption prj(L"ENABLE_PRJ", L"Да");
    // Eight pits 10 m apart run from 1260 to 1330, within the 100 m window. Their value of 10 is
    // below the 15 that is refused in the windows of three pits, so this rule has to accept
    // smaller pits.
    const auto pits = [](std::size_t count, std::uint64_t degree) {
        std::vector<VOverstepPtr> out;
        // Both rails, on the arc of radius 500.
        for (std::size_t i = 0; i < count; ++i)
            out.push_back(Make(i % 2 == 0 ? LEFT_PIT : RIGHT_PIT, 1260 + 10.0 * i, 10, degree));
        return out;
    };
    struct VCase
    {
        const char* what;
        const wchar_t* instruction;
        std::vector<VOverstepPtr> fed;
        bool grouped;
    };
    const std::vector<VCase> cases{
        {"eight pits within 100 m", L"ГН-515", pits(8, 2), true},
        {"seven pits", L"ГН-515", pits(7, 2), false},
        {"degree 1", L"ГН-515", pits(8, 1), false},
        {"no such restriction under \"УТН-436/р\"", L"УТН-436/р", pits(8, 2), false},
    };
    for (const VCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        // Side 0 is needed because the pits alternate between the rails: a detector for one side
        // would count four of the eight and never reach its number.
        VOverstepGroupDetector<V8PitGroupOverstep, V8PitGroupCondition> detector(100, 8, 0);
        const std::vector<VOverstepPtr> out = Feed(detector, c.fed, true);
        ASSERT_EQ(out.size(), c.grouped ? 1u : 0u) << c.what;
        if (c.grouped)
        {
            EXPECT_EQ(Members(out[0]).size(), 8u) << c.what;
            EXPECT_TRUE(out[0]->HasComment(L"прж", false)) << c.what;
        }
    }
}

TEST(PitGroupDetector, RunsOnBothRails)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(120, 80));
    const auto pits = [](std::uint32_t code, std::vector<double> at) {
        std::vector<VOverstepPtr> out;
        for (const double x : at)
            out.push_back(Make(code, x, 20));
        return out;
    };
    // The first list is taken by value and extended as a copy, so left and right stay unchanged
    // for the cases that use them again.
    const auto both = [](std::vector<VOverstepPtr> a, const std::vector<VOverstepPtr>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto left = pits(LEFT_PIT, {100, 118, 136});
    const auto right = pits(RIGHT_PIT, {101, 110, 119});
    struct VCase
    {
        const char* what;
        std::vector<VOverstepPtr> fed;
        std::size_t groups;
        std::size_t membersOfFirst;
    };
    // A group needs three pits on each rail, and a step may be 18 m at most. In the third case the
    // left step from 110 to 129 is 19 m; it also discards the three right pits already collected,
    // leaving a single left pit. A longer run is not cut at three: four left and three right pits
    // make one group of seven.
    const std::vector<VCase> cases{
        {"three on each rail, steps of 18 m at most", both(left, right), 1, 6},
        {"three left pits alone", left, 0, 0},
        {"a left step of 19 m ends the runs of both rails",
         both(both(pits(LEFT_PIT, {100, 110}), right), pits(LEFT_PIT, {129})), 0, 0},
        {"a run of four on one rail", both(pits(LEFT_PIT, {100, 110, 120, 130}), right), 1, 7},
        {"value 15 does not qualify", both(left, {Make(RIGHT_PIT, 101, 20), Make(RIGHT_PIT, 110, 15),
                                                  Make(RIGHT_PIT, 119, 20)}),
         0, 0},
    };
    for (const VCase& c : cases)
    {
        VPitGroupDetector detector;
        const std::vector<VOverstepPtr> out = Feed(detector, c.fed, true);
        ASSERT_EQ(out.size(), c.groups) << c.what;
        if (c.groups == 0)
            continue;
        EXPECT_EQ(out[0]->GetCode(), 74u) << c.what;
        EXPECT_EQ(Members(out[0]).size(), c.membersOfFirst) << c.what;
    }

    // A kilometre boundary's Flush ends the runs.
    VPitGroupDetector broken;
    // Five pits are in when the Flush comes, one short on the right rail. Were the runs kept, the
    // pit at 119 would complete the group in the next call.
    EXPECT_TRUE(Feed(broken, both(left, {right[0], right[1]}), true).empty());
    EXPECT_TRUE(Feed(broken, {right[2]}, true).empty());

    // The car 50 m from the newest pit of either rail does not close the runs; 51 m does.
    VPitGroupDetector detector;
    // No Flush here, so the runs stay open. The rail whose newest pit is farther from the car
    // decides: the right one ends at 119, so 169 is 50 m away and 170 is 51 m, while the left one
    // at 136 is still only 34 m behind.
    Feed(detector, both(left, right), false);
    detector.Put(169.0);
    EXPECT_TRUE(detector.Empty());
    detector.Put(170.0);
    EXPECT_FALSE(detector.Empty());
    // Takes the group out before the detector goes out of scope, since one destroyed with output
    // left logs an error.
    Feed(detector, {}, false);
}

TEST(DistortionGroupDetector, RunsOfTwoOrUnder617OfThree)
{
    const VWayAtSpeeds way(VSpeeds(120, 80, 80));
    const auto distortion = [](double x, double value = 18, double length = 3) {
        return VKmTestOverstep(DISTORTION, 2, x).Value(value).Length(length).Share();
    };
    struct VCase
    {
        const wchar_t* instruction;
        std::vector<VOverstepPtr> fed;
        std::size_t groups;
    };
    // A step must stay under 30 m: 100 to 129 joins, 100 to 130 does not. In the third case value
    // 16 and length 10 both just miss their bounds, which leaves one distortion alone. Under
    // "ГН-617" two are too few and three are enough.
    const std::vector<VCase> cases{
        {L"ГН-515", {distortion(100), distortion(129)}, 1},
        {L"ГН-515", {distortion(100), distortion(130)}, 0},
        {L"ГН-515", {distortion(100), distortion(110, 16), distortion(120, 18, 10)}, 0},
        {L"ГН-617", {distortion(100), distortion(129)}, 0},
        {L"ГН-617", {distortion(100), distortion(110), distortion(120)}, 1},
    };
    for (const VCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        VDistortionGroupDetector detector;
        EXPECT_EQ(Feed(detector, c.fed, true).size(), c.groups) << c.fed.size();
    }

    // The car 100 m past the newest member does not close the run; 101 m does.
    const VNormOptions options(L"ГН-515");
    VDistortionGroupDetector detector;
    Feed(detector, {distortion(100), distortion(110)}, false);
    // The car stands at a lower coordinate than the members, so the distance counts in this
    // direction too: 110 - 10 = 100 keeps the run open and 110 - 9 = 101 closes it.
    detector.Put(10.0);
    EXPECT_TRUE(detector.Empty());
    detector.Put(9.0);
    const std::vector<VOverstepPtr> out = Feed(detector, {}, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetCode(), 12u);
    EXPECT_TRUE(out[0]->HasComment(L"прж", false));
    EXPECT_TRUE(out[0]->HasComment(L"[100-110]", false));
}

TEST(GroupDetectors, DestructionWithGroupsLeftSaysSo)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(120, 80, 80));
    struct VCase
    {
        std::function<std::unique_ptr<VOverstepFilter>()> make;
        std::vector<VOverstepPtr> fed;
        const wchar_t* message;
    };
    // Each list is the smallest that leaves a finished group: three pits of one side, three on
    // each rail, or two distortions under "ГН-515". The window detector reports itself as
    // VGroupDetector, whatever group type it is built with.
    const std::vector<VCase> cases{
        {[] { return std::make_unique<VSidePitGroups>(30, 3, 1); },
         {Make(RIGHT_PIT, 100, 20), Make(RIGHT_PIT, 110, 20), Make(RIGHT_PIT, 120, 20)},
         L"VGroupDetector: Необработанные данные..."},
        {[] { return std::make_unique<VPitGroupDetector>(); },
         {Make(RIGHT_PIT, 100, 20), Make(RIGHT_PIT, 110, 20), Make(RIGHT_PIT, 120, 20), Make(LEFT_PIT, 100, 20),
          Make(LEFT_PIT, 110, 20), Make(LEFT_PIT, 120, 20)},
         L"VPitGroupDetector: Необработанные данные..."},
        {[] { return std::make_unique<VDistortionGroupDetector>(); },
         {Make(DISTORTION, 100, 18), Make(DISTORTION, 110, 18)},
         L"VDistortionGroupDetector: Необработанные данные..."},
    };
    for (const VCase& c : cases)
    {
        const VDroppedStage dropped = DropAfterFeeding(c.make(), c.fed);
        // Checked first, because a detector that held nothing has nothing to report and the
        // comparison of messages would then fail for a misleading reason. The comparison itself
        // demands exactly one error.
        ASSERT_TRUE(dropped.heldOutput) << c.message;
        EXPECT_EQ(dropped.errors, std::vector<std::wstring>{c.message});
    }
}
