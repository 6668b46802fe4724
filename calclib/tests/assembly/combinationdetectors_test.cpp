/*
 * Checks how combination detectors join an alignment overstep with a pit or a distortion into one
 * overstep. The rules are tested at two levels: the static Test of a condition judges a single
 * pair, while a detector fed through Put decides which waiting candidate is taken, kept or
 * dropped. Instruction and set speeds come from scoped global state, so the detector tests set
 * both up before they create a detector. Feed drains the detector after each Put, and the tests
 * then look at the members of the result and at the number of candidates left.
 */
#include "calclib/assembly/combinationdetectors.h"

#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VRichAndPitDetector = VOverstepCombinationDetector<VRichAndPitCombination, VRichAndPitCondition>;
using VRichAndDistortionDetector =
    VOverstepCombinationDetector<VRichAndDistortionCombination, VRichAndDistortionCondition>;

constexpr std::uint32_t RICH = 13;
constexpr std::uint32_t LEFT_PIT = 5;
constexpr std::uint32_t DISTORTION = 11;

// An overstep of the kind, 2 m long around x, at the set speeds 120/80.
VOverstepPtr Make(std::uint32_t code, double x, double value, std::uint64_t degree = 2)
{
    // The extent reaches 1 m to each side of x, so Rich(100) covers 99 to 101. The "ГН-617" rows
    // use this to place pairs that touch or stand apart.
    return VKmTestOverstep(code, degree, x).Value(value).Length(2).Extent(x - 1, x + 1).Share();
}

VOverstepPtr Rich(double x, std::uint64_t degree = 2)
{
    return Make(RICH, x, 40, degree);
}

VOverstepPtr Pit(double x, std::uint64_t degree = 2)
{
    return Make(LEFT_PIT, x, 30, degree);
}

// The situation fixture's way with these set speeds everywhere, for the object's life.
struct VWayAtSpeeds
{
    // The member is initialised before the body runs, so the override goes to the situation just
    // installed and not to the one it replaced.
    explicit VWayAtSpeeds(const VSpeeds& speeds) : scoped(VSituation(VSituationTestWay::Make()))
    {
        CurrentSituation().SetOverrideSpeeds(speeds);
    }
    VScopedCurrentSituation scoped;
};

// The detector belongs to the caller and keeps its candidates between calls, so a test can feed
// one sequence in several parts.
template <class Detector>
std::vector<VOverstepPtr> Feed(Detector& detector, const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<VOverstepPtr> out;
    for (const VOverstepPtr& overstep : oversteps)
    {
        detector.Put(overstep);
        while (detector.Ready())
        {
            out.push_back(detector.Front());
            detector.Pop();
        }
    }
    return out;
}

const VOverstepSeries& Members(const VOverstepPtr& combination)
{
    // A cast to a reference throws std::bad_cast if the overstep is not a group, so a wrong result
    // type fails the test instead of being read as a group.
    return dynamic_cast<const VGroupOverstep&>(*combination).GetMembers();
}

} // namespace

TEST(CombinationDistance, ByTheHighestSetSpeed)
{
    // The pairs 141/140 and 81/80 pin the borders: 140 still gives 20 m and 80 still gives 12 m,
    // and the 12 m holds down to a speed of 0.
    const std::vector<std::pair<std::int32_t, double>> cases{{200, 40}, {141, 40}, {140, 20}, {81, 20},
                                                             {80, 12},  {60, 12},  {0, 12}};
    for (const auto& [speed, distance] : cases)
        EXPECT_EQ(GetCombinationDistance(speed), distance) << speed;
}

TEST(CombinationConditions, PairRules)
{
    struct VCase
    {
        const char* what;
        const wchar_t* instruction;
        std::int32_t speed;
        bool distortion;
        VOverstepPtr a;
        VOverstepPtr b;
        bool pairs;
    };
    // The distance has to be below the limit, not equal to it: at 80 km/h 11 m pairs and 12 m does
    // not. Under "ГН-617" being near is not enough. At 150 km/h the limit would be 40 m, yet
    // Rich(100, 3) ends at 101 and Pit(103, 3) begins at 102, so they do not pair, while Pit(102,
    // 4) begins at 101 and does.
    const std::vector<VCase> cases{
        {"centres 25 m apart at 100 km/h", L"ГН-515", 100, false, Rich(100), Pit(125), false},
        {"centres 25 m apart at 150 km/h", L"ГН-515", 150, false, Rich(100), Pit(125), true},
        {"19 m at 100 km/h", L"ГН-515", 100, true, Rich(100), Make(DISTORTION, 119, 25), true},
        {"21 m at 100 km/h", L"ГН-515", 100, true, Rich(100), Make(DISTORTION, 121, 25), false},
        {"11 m at exactly 80 km/h", L"УТН-436/р", 80, false, Pit(100), Rich(111), true},
        {"12 m at exactly 80 km/h", L"УТН-436/р", 80, false, Pit(100), Rich(112), false},
        {"degree 1 never pairs", L"ГН-515", 150, false, Rich(100, 1), Pit(105), false},
        {"two alignment oversteps", L"ГН-515", 150, false, Rich(100), Rich(105), false},
        {"a pit and a distortion", L"ГН-515", 150, true, Pit(100), Make(DISTORTION, 105, 25), false},
        {"\"ГН-617\": degree 3 apart", L"ГН-617", 150, false, Rich(100, 3), Pit(103, 3), false},
        {"\"ГН-617\": degree 3 touching", L"ГН-617", 150, false, Rich(100, 3), Pit(102, 4), true},
        {"\"ГН-617\": degree 2 touching", L"ГН-617", 150, false, Rich(100, 2), Pit(102, 3), false},
        {"\"ГН-617\": distortion of degree exactly 3", L"ГН-617", 150, true, Rich(100, 3),
         Make(DISTORTION, 101, 25, 3), true},
        {"\"ГН-617\": distortion of degree 4", L"ГН-617", 150, true, Rich(100, 3), Make(DISTORTION, 101, 25, 4),
         false},
    };
    for (const VCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        // No case has a first speed below 80, so c.speed is the highest set speed in every row.
        const VWayAtSpeeds way(VSpeeds(c.speed, 80));
        const auto test = c.distortion ? VRichAndDistortionCondition::Test : VRichAndPitCondition::Test;
        EXPECT_EQ(test(c.a, c.b), c.pairs) << c.what;
        // A detector may meet the two partners in either order, so the condition has to be
        // symmetric.
        EXPECT_EQ(test(c.b, c.a), c.pairs) << c.what << " (swapped)";
    }
}

TEST(OverstepCombinationDetector, PairsWithTheNewestPartnerOnce)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(100, 80));
    VRichAndPitDetector detector;
    // At 100 km/h the limit is 20 m, and the pit at 110 is 10 m from one alignment overstep and 5
    // m from the other. Both are in reach, so the choice between them is what is tested.
    const VOverstepPtr older = Rich(100);
    const VOverstepPtr newer = Rich(105);
    const VOverstepPtr pit = Pit(110);
    std::vector<VOverstepPtr> out = Feed(detector, {older, newer, pit});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetCode(), 17u);
    EXPECT_EQ(Members(out[0]), (VOverstepSeries{newer, pit}));
    // The newer partner is used up and the pit was not kept: a second pit pairs with the older one.
    const VOverstepPtr second = Pit(112);
    out = Feed(detector, {second});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Members(out[0]), (VOverstepSeries{older, second}));
    // Four oversteps have made two pairs, so nothing may be left waiting.
    EXPECT_EQ(detector.GetCandidateCount(), 0u);
}

TEST(OverstepCombinationDetector, WhatTakesNoPart)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(100, 80));
    struct VCase
    {
        const char* what;
        std::vector<VOverstepPtr> fed;
        std::size_t candidates;
    };
    // The candidate count tells a refused overstep from one that waits: 1 after two were fed means
    // that one of them was not kept. In the first row the overstep carries its own speeds of 60/60
    // while the way stays at 100/80.
    const std::vector<VCase> cases{
        {"set speeds of 60 km/h", {VKmTestOverstep(RICH, 2, 100).Value(40).Length(2).Speeds(VSpeeds(60, 60)).Share(),
                                   Pit(105)},
         1},
        {"excluded", {VKmTestOverstep(RICH, 2, 100).Value(40).Length(2).Excluded().Share(), Pit(105)}, 1},
        {"degree 1", {Rich(100, 1), Pit(105)}, 1},
        {"another kind", {Make(12, 100, 40), Pit(105)}, 1},
        // The newest alignment overstep, of value 10, makes a combination that restricts nothing:
        // the pit waits instead, and the older one, which would restrict, is not tried.
        {"a combination that restricts nothing", {Rich(90), Make(RICH, 100, 10), Pit(105)}, 3},
    };
    for (const VCase& c : cases)
    {
        VRichAndPitDetector detector;
        EXPECT_TRUE(Feed(detector, c.fed).empty()) << c.what;
        EXPECT_EQ(detector.GetCandidateCount(), c.candidates) << c.what;
    }
}

TEST(OverstepCombinationDetector, DroppedCandidatesChangeNoCombinationOfALongRide)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(150, 80));
    // 2.9 km of alignment oversteps and distortions, most of them unpaired, some pairs of them
    // within 40 m, in the order a wave detector may release them: up to 300 m late.
    std::vector<VOverstepPtr> ride;
    for (int i = 0; i < 290; ++i)
    {
        // Every seventh overstep is moved back by 300 m, so i = 31 lands at 10 and arrives after
        // the one at 300. The four that would fall before 0 (i = 3, 10, 17 and 24) are left out.
        const double x = 10.0 * i + (i % 7 == 3 ? -300 : 0);
        if (x < 0)
            continue;
        ride.push_back(i % 5 == 0 ? Make(DISTORTION, x, 25 + i % 3) : Make(RICH, x, 36 + i % 11));
    }
    VRichAndDistortionDetector trimmed;
    // An infinite distance keeps this detector from dropping candidates, which makes it the
    // reference for the trimmed one.
    VRichAndDistortionDetector kept(std::numeric_limits<double>::infinity());
    std::vector<std::wstring> trimmedOut;
    std::vector<std::wstring> keptOut;
    std::size_t mostCandidates = 0;
    for (const VOverstepPtr& overstep : ride)
    {
        // Oversteps are fed one at a time so that the candidate count can be read after each.
        // Descriptions are compared because each detector makes its own combination objects.
        for (const VOverstepPtr& made : Feed(trimmed, {overstep}))
            trimmedOut.push_back(made->GetDescription());
        for (const VOverstepPtr& made : Feed(kept, {overstep}))
            keptOut.push_back(made->GetDescription());
        mostCandidates = std::max(mostCandidates, trimmed.GetCandidateCount());
    }
    // Without a lower bound two empty lists would also compare equal.
    EXPECT_GT(trimmedOut.size(), 20u);
    EXPECT_EQ(trimmedOut, keptOut);
    // The ride has 229 alignment oversteps but only 57 distortions, so at least 172 alignment
    // oversteps find no partner and pile up here.
    EXPECT_GT(kept.GetCandidateCount(), 150u);
    EXPECT_LE(mostCandidates, 110u);
}

TEST(OverstepCombinationDetector, DestructionWithCombinationsLeftSaysSo)
{
    const VNormOptions options(L"ГН-515");
    const VWayAtSpeeds way(VSpeeds(100, 80));
    for (const bool left : {false, true})
    {
        // The log capture is declared outside the inner block, so it is still listening when the
        // detector is destroyed at the end of that block.
        const VDebugLogCapture log;
        {
            VRichAndPitDetector detector;
            detector.Put(Rich(100));
            detector.Put(Pit(105));
            // Put has already made the one combination, as 5 m is within the 20 m limit, so a
            // single Pop empties the detector.
            if (!left)
                detector.Pop();
        }
        const std::vector<std::wstring> expected =
            left ? std::vector<std::wstring>{L"VOverstepCombinationDetector: Необработанные данные..."}
                 : std::vector<std::wstring>{};
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), expected);
    }
}
