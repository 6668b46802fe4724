/*
 * Checks how groups of oversteps turn their members into a speed restriction, amount sums and
 * report texts. A test builds members by hand, places them in a situation on the test way, holds a
 * norm instruction in a local `VNormOptions` object and compares what the group reports with fixed
 * numbers. The options object is passed to no call: it works by existing, so it is declared before
 * the group is built. Override speeds likewise go into the situation before the group is
 * constructed from it.
 */
#include "calclib/oversteps/groupoversteps.h"

#include "calclib/oversteps/gaugeoversteps.h"

#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

// A member with its code, centre, value, length and own amount set directly; of no gauge kind,
// so a gauge code on it stands for a stored overstep.
class VMember : public VBasicOverstep
{
public:
    VMember(std::uint32_t code, double x, double amplitude, double metres = 3, int amount = 1) : amount(amount)
    {
        type = code;
        // The three coordinates coincide, so a member has no extent of its own; `length` is set
        // separately and does not equal `end - start`.
        start = end = absCoord = x;
        value = amplitude;
        length = metres;
    }
    // The same at any speed, so a test can tell a member's own amount from one recalculated at a
    // restriction.
    int GetAmount() const override { return amount; }

private:
    int amount;
};

// Fixes the length at 3 m and returns the base pointer type, so the result goes straight into a
// series.
boost::shared_ptr<VBasicOverstep> Member(std::uint32_t code, double x, double amplitude, int amount = 1)
{
    return boost::make_shared<VMember>(code, x, amplitude, 3, amount);
}

// The other categories keep whatever the default constructor gives them.
VSpeeds OnlyCategory3(std::int32_t speed)
{
    VSpeeds speeds;
    speeds.SetSpeed(SPEED_AVERAGE_FREIGHT, speed);
    return speeds;
}

}  // namespace

TEST(GroupOverstep, RestrictionLoops)
{
    using VMake = std::function<VSpeeds(const VOverstepSeries&, const VSituation&)>;
    // The group is built inside the lambda, which puts construction off until the case's speeds
    // are in the situation.
    const VMake k100 = [](const VOverstepSeries& s, const VSituation& w) {
        return VK100Overstep(s, w).GetRestriction();
    };
    const VMake k60 = [](const VOverstepSeries& s, const VSituation& w) { return VK60Overstep(s, w).GetRestriction(); };
    const VMake w10 = [](const VOverstepSeries& s, const VSituation& w) { return VW10Overstep(s, w).GetRestriction(); };
    const VMake d3 = [](const VOverstepSeries& s, const VSituation& w) { return VD3Overstep(s, w).GetRestriction(); };
    // Widening beyond 1548 mm is degree 4 at any speed; a pit of 26 mm is degree 3 at 41-60 km/h
    // and degree 2 at 16-40 km/h.
    const VOverstepSeries pits{Member(5, 100, 26), Member(6, 102, 26), Member(5, 104, 26)};
    // With the degree limits above, three pits sum to 3 at 60 km/h and two to 2, one on either
    // side of the limit in the 3Ст cases.
    const VOverstepSeries twoPits{Member(5, 100, 26), Member(6, 102, 26)};
    // 5 + 5 = 10 leaves 120/80 alone and 5 + 6 = 11 lowers it. As 1550 mm is beyond 1548 mm, going
    // slower does not reduce the sum, and the expected end is 25/25.
    const VOverstepSeries gaugeSum10{Member(1, 100, 1550, 5), Member(1, 104, 1550, 5)};
    const VOverstepSeries gaugeSum11{Member(1, 100, 1550, 5), Member(1, 104, 1550, 6)};
    struct VCase
    {
        const char* what;
        VMake make;
        VOverstepSeries members;
        VSpeeds set;
        VSpeeds expected;
    };
    // Traced for "3Ст at 60 with a sum of 3": at 60/60 the three 26 mm pits are of degree 3 and
    // reach the limit; at 40/40 they are of degree 2, so the criterion no longer holds and 40/40
    // stands.
    const std::vector<VCase> cases{
        {"К100 over 140/90", k100, pits, VSpeeds(140, 90), VSpeeds(60, 60)},
        {"К100 over 60/40", k100, pits, VSpeeds(60, 40), VSpeeds(60, 40)},
        {"К60 over 120/80", k60, pits, VSpeeds(120, 80), VSpeeds(60, 60)},
        {"Ш10 with a sum of 10", w10, gaugeSum10, VSpeeds(120, 80), VSpeeds(120, 80)},
        {"Ш10 with a sum of 11", w10, gaugeSum11, VSpeeds(120, 80), VSpeeds(25, 25)},
        {"3Ст at 60 with a sum of 3", d3, pits, VSpeeds(60, 60), VSpeeds(40, 40)},
        {"3Ст at 60 with a sum of 2", d3, twoPits, VSpeeds(60, 60), VSpeeds(60, 60)},
        // No ladder row lowers a set of category 3 alone: the loops end there.
        {"К100 over category 3", k100, pits, OnlyCategory3(100), OnlyCategory3(100)},
        {"3Ст over category 3", d3, pits, OnlyCategory3(50), OnlyCategory3(50)},
        {"Ш10 over category 3", w10, gaugeSum11, OnlyCategory3(100), OnlyCategory3(100)},
    };
    const VNormOptions options(GN515);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh situation per case keeps the override speeds of one case out of the next.
        VSituation situation(VSituationTestWay::Make());
        situation.SetOverrideSpeeds(c.set);
        EXPECT_EQ(c.make(c.members, situation).ToString(), c.expected.ToString());
    }
    // The category-3 cases hold their criteria at the set, so only the ended loop lets them return.
    const VSituation situation(VSituationTestWay::Make());
    // The class serves here as a carrier of members for the sum functions; its own restriction is
    // not read.
    const VK60Overstep gauge(gaugeSum11, situation);
    const VK60Overstep geometry(pits, situation);
    EXPECT_GT(OnlyCategory3(100).GetMaxSpeed(), 60);
    // The limits match the table: more than 10 for gauge amounts, at least 3 for geometry amounts.
    // At 50 km/h the 26 mm pits are in the 41-60 band, hence still of degree 3.
    EXPECT_GT(SumGaugeAmountsAt(gauge, OnlyCategory3(100), situation), 10);
    EXPECT_GE(SumGeometryAmountsAt(geometry, OnlyCategory3(50), situation), 3);
}

TEST(GroupOverstep, ClusterTexts)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    // The extra text sums the members' own amounts, whatever the loop summed.
    const VW10Overstep group({Member(1, 100, 1550, 4), Member(2, 110, 1500, 3), Member(9, 120, 40, 2)}, situation);
    EXPECT_EQ(group.GetExtraText(), L"9");
    EXPECT_EQ(group.GetCode(), 53u);
    EXPECT_EQ(group.GetGroup(), 1);
    // The members stand at 100, 110 and 120. The length is 120 - 100 = 20, without the members'
    // own 3 m, while the position is 119, a metre short of the last member and not the midpoint
    // 110.
    EXPECT_DOUBLE_EQ(group.GetAbsCoordExact(), 119);
    EXPECT_EQ(group.GetLength(), 20);
    EXPECT_EQ(group.GetValueText(), L"");
    EXPECT_EQ(group.GetLengthText(), L"");
    EXPECT_EQ(group.GetDegreeText(), L"");
    // The constructor itself refuses an empty series: no method is called on the group here.
    EXPECT_THROW(VK100Overstep(VOverstepSeries(), situation), VException);
}

TEST(GroupOverstep, SumGaugeAmountsOfStoredMembers)
{
    // Members of the gauge codes that are no gauge kind add their own amounts; other codes nothing.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    const VK60Overstep group({Member(1, 100, 1550, 4), Member(2, 110, 1500, 3), Member(5, 120, 40, 2),
                              Member(1, 130, 1520, 7)},
                             situation);
    // 4 + 3 = 7: the code 1 member at 1520 mm carries an amount of 7 but adds nothing, otherwise
    // the sum would be 14. The code 5 member gives its 2 to the geometry sum instead.
    EXPECT_EQ(SumGaugeAmountsAt(group, VSpeeds(120, 80), situation), 7);
    EXPECT_EQ(SumGeometryAmountsAt(group, VSpeeds(120, 80), situation), 2);
}

TEST(GroupOverstep, GaugeKindsAddTheirAmountAtTheRestriction)
{
    // Under "ГН-617" a narrowing of 12 mm over [104, 110] counts 2 at 120/80 but 4 on its own.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN617);
    std::deque<VPoint> samples{{100, 1519}, {101, 1519}};
    // Whole numbers are exact in a double, so the loop does reach 110 and yields seven samples
    // spanning 6 m.
    for (double x = 104; x <= 110; x += 1)
        samples.emplace_back(x, 1508);
    samples.emplace_back(115, 1519);
    const auto narrow = boost::make_shared<VNarrowOverstep>(boost::make_shared<VExcess>(samples, std::deque<VPoint>()),
                                                            3, situation);
    const VW10Overstep group({narrow}, situation);
    // This check ties the sum to the member's own calculation at the same speeds; the next one
    // pins the number, so the two cannot drift together unnoticed.
    EXPECT_EQ(SumGaugeAmountsAt(group, VSpeeds(120, 80), situation), narrow->GetAmountAt(VSpeeds(120, 80)));
    EXPECT_EQ(SumGaugeAmountsAt(group, VSpeeds(120, 80), situation), 2);
    EXPECT_EQ(group.GetExtraText(), L"4");
}

TEST(PitGroupOverstep, SeriesRule)
{
    struct VCase
    {
        const wchar_t* instruction;
        std::vector<double> values;
        VSpeeds expected;
        bool prj;
        // The marks of the rule come before the members' metres.
        const wchar_t* comments;
    };
    // Under "ГН-515" two pits of 16 mm lower just the third speed, 80 to 60, and bring the прж
    // mark; a third one lowers all three to 60 and the mark is absent. The metres in brackets are
    // the places of the first and last member.
    const std::vector<VCase> cases{
        {GN515, {16, 16, 10}, VSpeeds(120, 80, 60), true, L"прж [100-120]"},
        {GN515, {16, 16, 16}, VSpeeds(60, 60, 60), false, L"[100-120]"},
        {GN617, {10, 10, 10}, VSpeeds(120, 80, 80), false, L"[100-120]"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.values.size() << " " << c.values.back());
        const VNormOptions options(c.instruction);
        VSituation situation(VSituationTestWay::Make());
        situation.SetOverrideSpeeds(VSpeeds(120, 80, 80));
        VOverstepSeries series;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            series.push_back(Member(5, 100 + 10.0 * i, c.values[i]));
        const VPitGroupOverstep group(series, situation);
        EXPECT_EQ(group.GetRestriction().ToString(), c.expected.ToString());
        EXPECT_EQ(group.HasComment(L"прж", false), c.prj);
        EXPECT_TRUE(group.HasComment(L"[100-120]", false));
        EXPECT_EQ(group.WriteComments(), c.comments);
        // Compared with the group's own flag, so this checks that penalty and restriction agree,
        // not which cases are restricted.
        EXPECT_EQ(group.GetPenalty(), group.HasRestriction() ? 100 : 0);
    }
    // Under "ГН-617" a member of degree 3 or 4 steps the series down.
    const VNormOptions options(GN617);
    VSituation situation(VSituationTestWay::Make());
    situation.SetOverrideSpeeds(VSpeeds(120, 80, 80));
    // Asserts a drop below 120 without fixing the step at which the 40 mm pit stops the descent.
    const VPitGroupOverstep deep({Member(5, 100, 40), Member(6, 110, 10)}, situation);
    EXPECT_LT(deep.GetRestriction().GetMaxSpeed(), 120);
    // Under this instruction the pit group above keeps 120/80/80 for pits of 10 mm, whereas this
    // class still lowers the third speed to 60 and adds the mark.
    const V8PitGroupOverstep eight({Member(5, 100, 10), Member(6, 110, 10)}, situation);
    EXPECT_EQ(eight.GetRestriction().ToString(), VSpeeds(120, 80, 60).ToString());
    EXPECT_TRUE(eight.HasComment(L"прж", false));
    EXPECT_EQ(eight.WriteComments(), L"прж [100-110]");
    EXPECT_EQ(eight.GetCode(), 87u);
}

TEST(DistortionGroupOverstep, SeriesRule)
{
    // Members of 3 m at set speeds 120/80/80, outside curves: degree 3 is (16, 20] there.
    struct VCase
    {
        const wchar_t* instruction;
        std::vector<double> values;
        VSpeeds expected;
        bool prj;
        const wchar_t* comments;
    };
    // The limit of 16 is strict: 17, 17, 16 has two members above it, 17, 17, 17 has three. Under
    // "ГН-617" the count does not matter in the same way, as the single 18 in the last case is
    // enough to lower the speeds.
    const std::vector<VCase> cases{
        // Other documents: more than two members above 16 limit every speed to 60, else only the
        // empty freight.
        {GN515, {17, 17, 16}, VSpeeds(120, 80, 60), true, L"прж [100-120]"},
        {GN515, {17, 17, 17}, VSpeeds(60, 60, 60), false, L"[100-120]"},
        // "ГН-617": members below degree 3 keep the set speeds; one of degree 3 steps down until
        // it is no longer of degree 3 or 4 there.
        {GN617, {10, 10, 10}, VSpeeds(120, 80, 80), false, L"[100-120]"},
        {GN617, {18, 10}, VSpeeds(60, 60, 60), false, L"[100-110]"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.values.size() << " " << c.values.back());
        const VNormOptions options(c.instruction);
        VSituation situation(VSituationTestWay::Make());
        situation.SetOverrideSpeeds(VSpeeds(120, 80, 80));
        VOverstepSeries series;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            series.push_back(Member(11, 100 + 10.0 * i, c.values[i]));
        const VDistortionGroupOverstep group(series, situation);
        EXPECT_EQ(group.GetCode(), 12u);
        EXPECT_EQ(group.GetRestriction().ToString(), c.expected.ToString());
        EXPECT_EQ(group.HasComment(L"прж", false), c.prj);
        EXPECT_EQ(group.WriteComments(), c.comments);
        EXPECT_EQ(group.GetPenalty(), group.HasRestriction() ? 100 : 0);
        EXPECT_EQ(group.GetValueText(), L"");
        EXPECT_EQ(group.GetLengthText(), L"");
    }
}

TEST(PitGroupOverstep, MergesTwoSeries)
{
    const auto a100 = Member(5, 100, 10);
    const auto a120 = Member(5, 120, 10);
    const auto b100 = Member(6, 100, 10);
    const auto b110 = Member(6, 110, 10);
    // Merging runs before any situation or norm options exist here, so it depends on neither. The
    // order is by coordinate, and at the tie on 100 the member of the first series comes first.
    const VOverstepSeries merged = VPitGroupOverstep::Merge({a100, a120}, {b100, b110});
    // Shared pointers compare by identity, so the merged series has to hold the same objects, not
    // equal copies.
    EXPECT_EQ(merged, (VOverstepSeries{a100, b100, b110, a120}));
    EXPECT_EQ(VPitGroupOverstep::Merge({}, {b100, b110}), (VOverstepSeries{b100, b110}));

    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    // The constructor taking two series must end up with what `Merge` returns. Its position is the
    // midpoint, (100 + 120) / 2 = 110, unlike that of the Ш10 group.
    const VPitGroupOverstep group({a100, a120}, {b100, b110}, situation);
    EXPECT_EQ(group.GetMembers(), merged);
    EXPECT_EQ(group.GetLength(), 20);
    EXPECT_DOUBLE_EQ(group.GetAbsCoordExact(), 110);
    EXPECT_EQ(group.GetCode(), 74u);
}
