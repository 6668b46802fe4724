/*
 * Checks the speed restriction, type, side, length and position that alignment oversteps receive
 * when joined into a group, or paired with a pit or a distortion. Each test first constructs a
 * VNormOptions for one instruction, then a situation, then the member oversteps, and passes those
 * shared pointers with the same situation to the group or combination under test. The helpers
 * place members by centre, because expected lengths, coordinates and "[from-to]" comments are
 * worked out from centres. Speeds come from the test way unless WithSpeeds overrides them, which
 * gives the tables a known starting speed to step down from.
 */
#include "calclib/oversteps/richgroupoversteps.h"

#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/pitoversteps.h"
#include "calclib/oversteps/richoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstdint>
#include <vector>

namespace {

// Handed to VNormOptions, which the tests hold as a local that nothing reads afterwards:
// constructing it is what matters, and it stays in scope while members and groups are built and
// queried.
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

// The samples are flat at 0 because the oversteps receive their value as a separate argument. The
// loop reaches the end point when the span is a whole number of metres: 153.5 to 156.5 gives four
// samples.
VWave MakeWave(double from, double to)
{
    std::deque<VPoint> samples;
    for (double x = from; x <= to; x += 1)
        samples.emplace_back(x, 0);
    return VWave(VPoint(from, 0), VPoint(to, 0), samples);
}

// Members of the length centred at x.
boost::shared_ptr<VBasicOverstep> Rich(double x, double value, double length, std::int32_t side,
                                       const VSituation& situation)
{
    // The degree passed is 2 whatever the value, even for 40 mm. A step-down expected for degree 3
    // or 4 therefore has to come from testing value and length against the norms, not from this
    // argument.
    return boost::make_shared<VRichOverstep>(MakeWave(x - length / 2, x + length / 2), value, length, side, 2,
                                             situation);
}

boost::shared_ptr<VBasicOverstep> Pit(double x, double value, const VSituation& situation)
{
    // Length 3 and side -1 are fixed, so a table row cannot vary them for a pit.
    return boost::make_shared<VPitOverstep>(MakeWave(x - 1.5, x + 1.5), value, 3, -1, 2, situation);
}

boost::shared_ptr<VBasicOverstep> Distortion(double x, double value, double length, const VSituation& situation)
{
    return boost::make_shared<VDistortionOverstep>(MakeWave(x - length / 2, x + length / 2), value, length, 2,
                                                   situation);
}

VSituation WithSpeeds(const VSpeeds& speeds)
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetOverrideSpeeds(speeds);
    return situation;
}

}  // namespace

// The limit lowers each speed but never raises one: 140/90 becomes 60/60, while 50/50 stays as it
// is.
TEST(RichGroupOverstep, LimitedTo60OutsideGn617)
{
    const VNormOptions options(GN515);
    struct VCase
    {
        VSpeeds speeds;
        VSpeeds restriction;
    };
    for (const VCase& c : std::vector<VCase>{{VSpeeds(140, 90), VSpeeds(60, 60)}, {VSpeeds(50, 50), VSpeeds(50, 50)}})
    {
        SCOPED_TRACE(c.speeds.ToString());
        const VSituation situation = WithSpeeds(c.speeds);
        const VRichGroupOverstep group({Rich(150, 20, 10, 1, situation), Rich(170, 20, 10, 1, situation)}, situation);
        EXPECT_EQ(group.GetRestriction(), c.restriction);
    }
    // On the straight the right rail is the alignment thread.
    const VSituation situation(VSituationTestWay::Make());
    // One member on the thread is enough for type 37 and side 1. Length is the distance between
    // centres, 170 - 150 = 20, and the coordinate their midpoint, 160; the members' own 10 m
    // lengths add nothing.
    const VRichGroupOverstep onThread({Rich(150, 20, 10, 1, situation), Rich(170, 20, 10, -1, situation)}, situation);
    EXPECT_EQ(onThread.GetType(), 37u);
    EXPECT_EQ(onThread.GetSide(), 1);
    EXPECT_EQ(onThread.GetLength(), 20);
    EXPECT_EQ(onThread.GetAbsCoord(), 160);
    EXPECT_TRUE(onThread.HasComment(L"[150-170]", false));
    EXPECT_EQ(onThread.GetValueText(), L"");
    EXPECT_EQ(onThread.GetGroup(), 1);
    // A single member is accepted as a group, while an empty list throws.
    const VRichGroupOverstep otherThread({Rich(150, 20, 10, -1, situation)}, situation);
    EXPECT_EQ(otherThread.GetType(), 38u);
    EXPECT_THROW(VRichGroupOverstep({}, situation), VException);
}

TEST(RichGroupOverstep, StepsDownUnder617WhileAMemberIsOfDegree3Or4)
{
    const VNormOptions options(GN617);
    const VSituation situation(VSituationTestWay::Make());
    // At the test way's 120/80, degree 3 over 10 m is (25, 35], so the 40 mm member starts the
    // step-down and the 20 mm one does not.
    const VOverstepSeries members{Rich(150, 20, 10, 1, situation), Rich(170, 40, 10, 1, situation)};
    const VRichGroupOverstep group(members, situation);
    const VSpeeds& restriction = group.GetRestriction();
    EXPECT_LT(restriction.GetMaxSpeed(), group.GetSpeeds().GetMaxSpeed());
    // The step-down may end in two ways: no member is of degree 3 or 4 at the restricted speeds,
    // or the speed is already down to 15 or less.
    for (const auto& member : members)
        EXPECT_TRUE(restriction.GetMaxSpeed() <= 15 ||
                    (!VRichCondition(3, restriction, 50000, 0).Test(member->GetValue(), member->GetLength()) &&
                     !VRichCondition(4, restriction, 50000, 0).Test(member->GetValue(), member->GetLength())));
}

// Two conditions must meet: a speed above 140 and a third member. With either missing the speed
// stays, and with both it stops at 140 although the members are still of degree 4 there.
TEST(RichOrDistortionGroupOverstep, StepsDownOnlyAbove140)
{
    const VNormOptions options(GN515);
    struct VCase
    {
        VSpeeds speeds;
        int members;
        std::int32_t highest;
    };
    // 40 mm of alignment and 30 mm of distortion are of degree 4 at every speed.
    const std::vector<VCase> cases{{VSpeeds(140, 90), 3, 140}, {VSpeeds(160, 90), 3, 140}, {VSpeeds(160, 90), 2, 160}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.speeds.ToString() << " " << c.members);
        const VSituation situation = WithSpeeds(c.speeds);
        VOverstepSeries members{Rich(150, 40, 10, 1, situation), Distortion(160, 30, 5, situation)};
        // The third member lies on the opposite side from the first, so the count is taken across
        // both rails.
        if (c.members == 3)
            members.push_back(Rich(170, 40, 10, -1, situation));
        const VRichOrDistortionGroupOverstep group(members, situation);
        EXPECT_EQ(group.GetType(), 86u);
        EXPECT_EQ(group.GetRestriction().GetMaxSpeed(), c.highest);
    }
}

TEST(RichCombination, LimitTablesRowByRow)
{
    const VNormOptions options(GN515);
    const VSituation situation = WithSpeeds(VSpeeds(160, 90));
    struct VCase
    {
        double other;
        double rich;
        double otherLength;
        double richLength;
        std::int32_t highest;
    };
    // A row applies when both members exceed its bounds, otherwise a milder one is taken: 31 with
    // 41 gives 15, but 31 with 40 falls back to 40. A highest of 160 means no restriction, as that
    // is the starting speed. The otherLength column is not used here, since Pit fixes its own
    // length.
    const std::vector<VCase> pitCases{
        {16, 16, 3, 10, 120}, {15, 16, 3, 10, 160}, {16, 15, 3, 10, 160}, {21, 26, 3, 10, 60},
        {21, 25, 3, 10, 120}, {26, 36, 3, 10, 40},  {31, 41, 3, 10, 15},  {31, 40, 3, 10, 40},
        {31, 41, 3, 20, 160},
    };
    for (const VCase& c : pitCases)
    {
        SCOPED_TRACE(testing::Message() << "pit " << c.other << " " << c.rich << " " << c.richLength);
        const auto rich = Rich(150, c.rich, c.richLength, 1, situation);
        const VRichAndPitCombination combination(Pit(155, c.other, situation), rich, situation);
        EXPECT_EQ(combination.GetRestriction().GetMaxSpeed(), c.highest);
    }
    // Both lengths count here: 26 with 41 gives 15 at 5 m and 10 m, but nothing once the
    // distortion is 10 m long or the alignment 20 m.
    const std::vector<VCase> distortionCases{
        {13, 16, 5, 10, 120}, {12, 16, 5, 10, 160}, {17, 26, 5, 10, 60}, {17, 25, 5, 10, 120},
        {21, 36, 5, 10, 40},  {26, 41, 5, 10, 15},  {26, 41, 10, 10, 160}, {26, 41, 5, 20, 160},
    };
    for (const VCase& c : distortionCases)
    {
        SCOPED_TRACE(testing::Message() << "distortion " << c.other << " " << c.rich << " " << c.otherLength << " "
                                        << c.richLength);
        const VRichAndDistortionCombination combination(Rich(150, c.rich, c.richLength, 1, situation),
                                                        Distortion(155, c.other, c.otherLength, situation),
                                                        situation);
        EXPECT_EQ(combination.GetRestriction().GetMaxSpeed(), c.highest);
    }
}

TEST(RichCombination, MembersTypesAndLengths)
{
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    const auto onThread = Rich(150, 20, 10, 1, situation);
    const auto otherThread = Rich(150, 20, 10, -1, situation);
    const auto pit = Pit(157, 10, situation);
    const auto distortion = Distortion(160, 10, 5, situation);

    // The pit comes first on purpose: the combination must find the alignment member by kind, not
    // by position. Comparing addresses also shows that it refers to the very objects passed in.
    const VRichAndPitCombination pitFirst(pit, onThread, situation);
    EXPECT_EQ(pitFirst.GetType(), 17u);
    EXPECT_EQ(&pitFirst.GetRichMember(), onThread.get());
    EXPECT_EQ(&pitFirst.GetOtherMember(), pit.get());
    EXPECT_EQ(pitFirst.GetLength(), 7);
    // The midpoint of 150 and 157 is 153.5, reported as 154.
    EXPECT_EQ(pitFirst.GetAbsCoord(), 154);
    EXPECT_TRUE(pitFirst.HasComment(L"[150-157]", false));
    EXPECT_EQ(pitFirst.GetGroup(), 1);
    EXPECT_EQ(VRichAndPitCombination(otherThread, pit, situation).GetType(), 10012u);

    const VRichAndDistortionCombination withDistortion(onThread, distortion, situation);
    EXPECT_EQ(withDistortion.GetType(), 18u);
    // Unlike the pit combination, this one reports length 0 although the centres are 10 m apart.
    EXPECT_EQ(withDistortion.GetLength(), 0);
    EXPECT_EQ(&withDistortion.GetOtherMember(), distortion.get());
    EXPECT_EQ(VRichAndDistortionCombination(distortion, otherThread, situation).GetType(), 10011u);
}

TEST(RichCombination, Gn617StepDownEndsAtZeroSpeeds)
{
    const VNormOptions options(GN617);
    const VSituation situation = WithSpeeds(VSpeeds(0, 0, 0));
    // A pit this deep is of degree 4 even at 0 km/h, so the criterion never stops holding.
    ASSERT_TRUE(VPitCondition(4, VSpeeds(0, 0, 0)).Test(60, 3));
    const VRichAndPitCombination combination(Rich(150, 40, 10, 1, situation), Pit(155, 60, situation), situation);
    EXPECT_EQ(combination.GetRestriction(), VSpeeds(0, 0, 0));

    // From set speeds the pit steps the combination down to the bottom row.
    const VSituation moving(VSituationTestWay::Make());
    // The 10 mm alignment is shallow, so here the pit alone drives the speed down.
    const VRichAndPitCombination stepped(Rich(150, 10, 10, 1, moving), Pit(155, 60, moving), moving);
    EXPECT_EQ(stepped.GetRestriction().GetMaxSpeed(), 0);
    // With a distortion both members must still be of degree 3 or 4.
    const VRichAndDistortionCombination shallow(Rich(150, 10, 10, 1, moving), Distortion(155, 40, 5, moving), moving);
    EXPECT_EQ(shallow.GetRestriction(), shallow.GetSpeeds());
    // With both members deep the speed drops, but it stops above 0, once they are no longer both
    // of degree 3 or 4.
    const VRichAndDistortionCombination deep(Rich(150, 40, 10, 1, moving), Distortion(155, 40, 5, moving), moving);
    EXPECT_LT(deep.GetRestriction().GetMaxSpeed(), deep.GetSpeeds().GetMaxSpeed());
    EXPECT_GT(deep.GetRestriction().GetMaxSpeed(), 0);
}

TEST(RichGroupOverstep, StartAndEndPositionsAreTheMembersCentres)
{
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    // Every sample carries its metre as DPP count and its kilometre as latitude, so a member's
    // start, centre and end readings all differ.
    const auto traced = [&](double x) {
        std::deque<VPoint> samples;
        for (double at = x - 5; at <= x + 5; at += 1)
            samples.emplace_back(at, 0, false, false, static_cast<int>(at), 0, 0, at / 1000, 0, 0, 0);
        const VWave wave(samples.front(), samples.back(), samples);
        return boost::make_shared<VRichOverstep>(wave, 20, 10, 1, 2, situation);
    };
    const auto first = traced(150);
    const auto last = traced(170);
    // Were these readings equal, the checks below would pass whichever one the group had taken.
    ASSERT_NE(first->GetStartDpp(), first->GetDpp());
    ASSERT_NE(last->GetEndDpp(), last->GetDpp());

    const VRichGroupOverstep group({first, last}, situation);
    const VRichAndPitCombination combination(first, Pit(157, 10, situation), situation);
    // Both objects begin with the same member, so their start must be its centre reading, 150
    // rather than 145. The end is checked for the group alone, because the pit's samples are given
    // no such readings.
    for (const VBasicOverstep* o : std::vector<const VBasicOverstep*>{&group, &combination})
    {
        EXPECT_EQ(o->GetDpp(), first->GetDpp());
        EXPECT_EQ(o->GetStartDpp(), first->GetDpp());
        EXPECT_DOUBLE_EQ(o->GetStartLatitude(), first->GetLatitude());
    }
    EXPECT_EQ(group.GetEndDpp(), last->GetDpp());
    EXPECT_DOUBLE_EQ(group.GetEndLatitude(), last->GetLatitude());
}
