/*
 * Builds rail wear, gap, ramp and wheel oversteps from small hand-made sections and checks the
 * speeds, comments and exclusions they work out. A test first picks the instruction through
 * VNormOptions where norms matter, then makes a situation from the test way, and passes both the
 * section and the situation to the constructor under test, which does the whole calculation. The
 * options object is not passed on: it acts through shared state, so it has to exist before the
 * overstep is built. Restrictions are compared with the set speeds, and an overstep whose
 * restriction equals them restricts nothing.
 */
#include "calclib/oversteps/railoversteps.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/norms/additionalconditions.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/curvesectionfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The instruction decides both the norms and the ladder of lower speeds, so a test's expected
// numbers hold just for the one it names.
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// A run of side wear samples every metre over [from, to] of one value.
VExcess MakeWearRun(double from, double to, double wear)
{
    // Both ends are included: a run from 100 to 106 has seven samples and a length of 6 m.
    std::deque<VPoint> samples;
    for (double x = from; x <= to; x += 1)
        samples.emplace_back(x, wear);
    return VExcess(samples, {});
}

// An overstep at x whose restriction is set directly.
class VRestrictedOverstep : public VBasicOverstep
{
public:
    // The set speeds are fixed at 120/80, so passing 120/80 as the allowed speeds makes a member
    // without a restriction. Start, end and position coincide, and the DPP is the same number as
    // the coordinate, which lets a summary's bounds be read straight from its members.
    VRestrictedOverstep(double x, const VSpeeds& allowed)
    {
        start = end = absCoord = x;
        speeds = VSpeeds(120, 80);
        restriction = allowed;
        dpp = static_cast<std::uint32_t>(x);
    }
};

// The samples of a section every metre over [from, to] whose raw curvature is corrupt for the
// first `corrupt` of them.
VCurveCalc MakeSectionWithFaults(double from, double to, std::size_t corrupt)
{
    VCurveCalc section;
    for (double x = from; x <= to; x += 1)
    {
        VCurveSample sample = MakeCurveSample(x, 0.5, 0);
        // The size is read before the sample is pushed, so it equals the index of this sample.
        // With 51 asked for, the samples 0 to 50 become corrupt; pushing first would leave one
        // fewer.
        sample.EditPoint(7, [&](VPoint& curvature) { curvature.corrupt = section.Size() < corrupt; });
        section.PushPoint(sample);
    }
    return section;
}

} // namespace

// The wear is far above the norm in every case, so the outcome depends on the length and the place
// of the run alone. A run that may not restrict is still built, but it is excluded, marked with a
// question mark and left with a restriction equal to its set speeds.
TEST(WearOverstep, ShortRunsSwitchesAndExpansionDevicesKeepTheSetSpeeds)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        const char* what;
        double from;
        double to;
        bool restricted;
        bool switchComment;
    };
    // The same wear of 30 mm everywhere; 2700 lies on the 60/60 stretch as the switch does.
    for (const VCase& c : std::vector<VCase>{{"6 m run", 100, 106, true, false},
                                             {"4 m run", 100, 104, false, false},
                                             {"near the expansion device", 800, 806, false, false},
                                             {"6 m away from the switch", 2700, 2706, true, false},
                                             {"on the switch", 2300, 2306, false, true}})
    {
        // The side is -1 for the left rail and 1 for the right one, and it selects the type of the
        // overstep.
        const VWearOverstep wear(MakeWearRun(c.from, c.to, 30), -1, situation);
        EXPECT_EQ(wear.GetType(), VWearOverstep::LEFT_TYPE) << c.what;
        EXPECT_EQ(wear.HasRestriction(), c.restricted) << c.what;
        EXPECT_EQ(wear.IsExcluded(), !c.restricted) << c.what;
        EXPECT_EQ(wear.HasComment(L"?", false), !c.restricted) << c.what;
        if (!c.restricted)
        {
            EXPECT_EQ(wear.GetExclReason(), L"Близкое к предельному") << c.what;
            EXPECT_EQ(wear.GetRestriction(), wear.GetSpeeds()) << c.what;
        }
        // The switch leaves its own comment, which tells this exclusion apart from the one for a
        // short run or an expansion device.
        EXPECT_EQ(wear.HasComment(L"стр.", false), c.switchComment) << c.what;
    }
}

TEST(WearOverstep, RestrictionStepsDownUntilTheRunIsWithinTheNorm)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    // Set 120/80 off the curves, where the radius is above 350 m: the wear norms are 15 mm up to
    // 140 km/h, 18 mm up to 100 and 20 mm up to 80, none at 50 and below. The steps from 120/80
    // are 100/80, 80/80, 60/60 and the floor 50/50; the restriction is the first within the norm.
    const struct
    {
        double wear;
        // A wear equal to the norm is within it. For 20 mm the loop leaves 120/80 (norm 15) and
        // 100/80 (norm 18) and stops at 80/80 (norm 20). For 21 mm 80/80 and 60/60 fail too, and
        // 50/50 ends the search because no norm applies there.
        VSpeeds restriction;
    } cases[] = {{16, VSpeeds(100, 80)}, {19, VSpeeds(80, 80)}, {20, VSpeeds(80, 80)}, {21, VSpeeds(50, 50)},
                 {30, VSpeeds(50, 50)}};
    for (const auto& c : cases)
    {
        const VWearOverstep wear(MakeWearRun(100, 106, c.wear), 1, situation);
        EXPECT_EQ(wear.GetType(), VWearOverstep::RIGHT_TYPE) << c.wear;
        EXPECT_EQ(wear.GetSpeeds(), VSpeeds(120, 80)) << c.wear;
        EXPECT_EQ(wear.GetRestriction(), c.restriction) << c.wear << " mm";
        EXPECT_EQ(wear.GetValue(), c.wear) << c.wear;
        EXPECT_EQ(wear.GetLength(), 6);
        EXPECT_EQ(wear.GetAbsCoord(), 100) << "the first of the largest samples";
    }
}

// The step-down loop has two ways to end: the wear is within the norm, or the next step returns
// the same speeds. Without the second one this input would keep the loop running for ever.
TEST(WearOverstep, AStepThatChangesNothingEndsTheLoop)
{
    // Category 3 alone is above 50 km/h: no ladder row holds it, so stepping down changes nothing.
    const VNormOptions options(GN617);
    VSituation situation(VSituationTestWay::Make());
    VSpeeds averageFreight;
    averageFreight.SetSpeed(SPEED_AVERAGE_FREIGHT, 100);
    situation.SetOverrideSpeeds(averageFreight);
    // Makes sure that 30 mm really breaks the norm at this speed. Otherwise an unchanged
    // restriction could simply mean that the wear was allowed, and the test would prove nothing
    // about the loop.
    ASSERT_TRUE(VWearCondition(4, averageFreight, 50000, situation.GetRailsType(103)).Test(30, 0));
    const VWearOverstep wear(MakeWearRun(100, 106, 30), -1, situation);
    // The restriction ends up equal to the set speeds, so the overstep counts as not restricting
    // and is excluded.
    EXPECT_EQ(wear.GetRestriction(), averageFreight);
    EXPECT_TRUE(wear.IsExcluded());
}

// The passport radius has three sources here: 50000 on a straight, the radius of the passport
// curve, and the radius of the working zero line where there is one but no passport curve. The
// radius comment is absent for the straight and present in the other two cases.
TEST(WearOverstep, RadiusOutsideCurvesIsTheZeroLineRadius)
{
    const VNormOptions options(UTN436);
    VSituation situation(VSituationTestWay::Make());
    const VWearOverstep straight(MakeWearRun(100, 104, 30), -1, situation);
    EXPECT_EQ(straight.GetPassportRadius(), 50000);
    EXPECT_EQ(straight.FindComment(L"R=.*"), L"");
    const VWearOverstep curve(MakeWearRun(1300, 1304, 30), -1, situation);
    EXPECT_TRUE(curve.HasComment(L"R=500 ", false));

    // A working zero line without a passport curve: its radius takes the place of 50000.
    situation.SetWorkPlanZeroLine({{0, 0}, {50, 40}, {150, 40}, {200, 0}});
    const double radius = situation.GetZeroLineRadius(100);
    // Guards the comparison below: with a radius of 50000 it could not tell the zero line from the
    // default for a straight.
    ASSERT_LT(radius, 50000);
    const VWearOverstep planned(MakeWearRun(100, 104, 30), -1, situation);
    EXPECT_EQ(planned.GetPassportRadius(), radius);
    EXPECT_TRUE(planned.HasComment((boost::wformat(L"R=%.0f ") % radius).str(), false));
}

// One step down from the given speeds. The rows that return their input are the floors of the
// ladders, and the loop in the wear overstep relies on them to finish.
TEST(WearStepDownSpeeds, Ladders)
{
    VSpeeds fast(120, 80, 80);
    fast.SetSpeed(SPEED_TARVEL, 200);
    struct VCase
    {
        const wchar_t* instruction;
        VSpeeds speeds;
        VSpeeds expected;
    };
    // Under the second instruction the fastest category goes first: 140/90/90/250 drops to 200 in
    // its last place and keeps the rest. The floors differ as well: 40/40/40 and 30/20/20 stay as
    // they are under the first instruction, 50/50/50 under the second.
    for (const VCase& c : std::vector<VCase>{{GN515, fast, VSpeeds(80, 70, 70)},
                                             {GN515, VSpeeds(70, 70, 70), VSpeeds(70, 60, 60)},
                                             {GN515, VSpeeds(40, 40, 40), VSpeeds(40, 40, 40)},
                                             {GN515, VSpeeds(30, 20, 20), VSpeeds(30, 20, 20)},
                                             {UTN436, VSpeeds(140, 90, 90, 250), VSpeeds(140, 90, 90, 200)},
                                             {UTN436, VSpeeds(120, 80, 80), VSpeeds(100, 80, 80)},
                                             {UTN436, VSpeeds(60, 60, 60), VSpeeds(50, 50, 50)},
                                             {UTN436, VSpeeds(50, 50, 50), VSpeeds(50, 50, 50)}})
    {
        const VNormOptions options(c.instruction);
        EXPECT_EQ(WearStepDownSpeeds(c.speeds), c.expected) << c.speeds.ToString();
    }
}

// The summary takes its position from the member with the lowest restriction, but its extent from
// the first and last members. Here that is position 20 within 10 to 30, hence a length of 20.
TEST(SummaryWearOverstep, TheMostSevereMemberRepresentsTheCurve)
{
    const VNormOptions options(UTN436);
    const VOverstepSeries members{boost::make_shared<VRestrictedOverstep>(10, VSpeeds(120, 80)),
                                  boost::make_shared<VRestrictedOverstep>(20, VSpeeds(100, 80)),
                                  boost::make_shared<VRestrictedOverstep>(30, VSpeeds(120, 80))};
    VSummaryWearOverstep summary(members);
    // Compares pointers: the function hands back the list's own element, not an equal copy.
    EXPECT_EQ(GetWorstOverstep(members), members[1]);
    EXPECT_EQ(summary.GetAbsCoord(), 20);
    EXPECT_EQ(summary.GetDpp(), 20u);
    EXPECT_EQ(summary.GetStartDpp(), 10u);
    EXPECT_EQ(summary.GetEndDpp(), 30u);
    EXPECT_EQ(summary.GetLength(), 20);
    EXPECT_EQ(summary.GetType(), VSummaryWearOverstep::TYPE);
    // Read before Exclude is called, since excluding the summary brings the penalty down to 0.
    EXPECT_EQ(summary.GetPenalty(), 50);
    summary.Exclude(L"Близкое к предельному");
    EXPECT_EQ(summary.GetPenalty(), 0);
}

TEST(SummaryWearOverstep, NoMemberRestrictsNoPoints)
{
    const VNormOptions options(UTN436);
    // The allowed speeds equal the set 120/80, so the curve has no restricting member to be
    // penalised for.
    const VSummaryWearOverstep summary({boost::make_shared<VRestrictedOverstep>(10, VSpeeds(120, 80))});
    EXPECT_EQ(summary.GetPenalty(), 0);
}

TEST(GetWorstOverstep, EmptyListIsAnError)
{
    try
    {
        GetWorstOverstep(VOverstepSeries());
        FAIL() << "no error";
    }
    catch (const std::runtime_error& error)
    {
        // A search from the back that starts at position 0 can match nowhere else, so this tests
        // the beginning of the message. The number after the colon is left out of the comparison,
        // so it may change freely.
        EXPECT_EQ(std::string(error.what()).rfind("Item not found [railoversteps.cpp:", 0), 0u) << error.what();
    }
}

TEST(ZazorOverstep, GapsRestrictInStepsOf5)
{
    const VNormOptions options(GN515);
    VAprinfo aprinfo = VSituationTestWay::Make();
    // Holes of 40 mm between 150 and 160; elsewhere in this test they measure 36 mm. The record is
    // added before the situation is built from this data.
    aprinfo.holeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(150, 160, 40));
    const VSituation situation(aprinfo);

    // The point holds the coordinate and the gap in mm, followed by the temperature and the side.
    const VZazorOverstep closed(VPoint(100, 36), 20, 1, situation);
    EXPECT_EQ(closed.GetType(), VZazorOverstep::RIGHT_TYPE);
    EXPECT_EQ(closed.GetHoleDiameter(), 36);
    EXPECT_EQ(closed.GetRestriction().GetMaxSpeed(), 0) << "over the limit at any speed";
    EXPECT_FALSE(closed.IsExcluded());

    const VZazorOverstep wide(VPoint(155, 36), 20, 1, situation);
    EXPECT_EQ(wide.GetHoleDiameter(), 40);
    EXPECT_TRUE(wide.HasComment(L"[40мм]", false));
    // 2 mm off for the wide holes leaves 34: only the band above 30 still restricts.
    EXPECT_GT(wide.GetRestriction().GetMaxSpeed(), 0);

    // A gap of 20 mm restricts nothing. Unlike wear without a restriction, it gets the question
    // mark but stays in force.
    const VZazorOverstep narrow(VPoint(100, 20), 20, 1, situation);
    EXPECT_FALSE(narrow.HasRestriction());
    EXPECT_TRUE(narrow.HasComment(L"?", false));
    EXPECT_FALSE(narrow.IsExcluded()) << "marked, not excluded";
}

// The temperature is written as a comment when the option of that side is on. It can be found by
// HasComment, yet GetCommentText drops it and keeps the question mark and the hole diameter.
TEST(ZazorOverstep, TemperatureCommentIsLeftOutOfTheText)
{
    const VNormOptions options(GN515);
    // The two sides get opposite settings, so a mix-up of the sides would fail one of the checks
    // below.
    const VScopedDetectOption left(L"USE_TEMP_LEFT", L"Да");
    const VScopedDetectOption right(L"USE_TEMP_RIGHT", L"Нет");
    VAprinfo aprinfo = VSituationTestWay::Make();
    aprinfo.holeList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(150, 160, 40));
    const VSituation situation(aprinfo);

    const VZazorOverstep leftGap(VPoint(155, 20), 12.4, -1, situation);
    EXPECT_EQ(leftGap.GetType(), VZazorOverstep::LEFT_TYPE);
    // 12.4 is shown as 12, and -3.2 further down as -3.
    EXPECT_TRUE(leftGap.HasComment(L"12°C", false));
    EXPECT_EQ(leftGap.GetCommentText(), L" ? [40мм]");
    const VZazorOverstep rightGap(VPoint(155, 20), 12.4, 1, situation);
    EXPECT_FALSE(rightGap.HasComment(L"12°C", false));

    const VZeroZazorOverstep zero(100, 104.2, 0, -3.2, -1, situation);
    EXPECT_TRUE(zero.HasComment(L"-3°C", false));
    // The span from 100 to 104.2 is 4.2 m long and counts as 5, so the length goes up to a whole
    // metre.
    EXPECT_EQ(zero.GetLength(), 5);
    EXPECT_EQ(zero.GetType(), VZeroZazorOverstep::LEFT_TYPE);
    EXPECT_FALSE(zero.HasRestriction());
}

TEST(TapPoint, BaseIsTheShorterOfTheSectionAnd30m)
{
    // A ramp of 0.5 mm/m over 20 m: a 30 m base would find no window.
    const VCurveCalc shortSection = MakeCurveSection([] {
        std::vector<VCurveSample> samples;
        for (double x = 0; x <= 20; x += 1)
            samples.push_back(MakeCurveSample(x, 1, 0.5 * x));
        return samples;
    }());
    const VPoint shortRamp = GetTapPoint(shortSection, SPEED_PASSENGER);
    // The level rises by 10 mm over the 20 m of the section, and the point lies in its middle.
    EXPECT_DOUBLE_EQ(shortRamp.value, 0.5);
    EXPECT_DOUBLE_EQ(shortRamp.coordinate, 10);

    // Over 40 m every 30 m window has the same ramp: the first one is kept.
    std::vector<VCurveSample> samples;
    for (double x = 0; x <= 40; x += 1)
    {
        VCurveSample sample = MakeCurveSample(x, 1, 0.4 * x);
        // Gives the speed-base level twice the slope of the other one, so the result shows which
        // of the two was read: 24 mm over 30 m is 0.8, 12 mm over 30 m is 0.4.
        sample.EditPoint(2, [&](VPoint& level) { level.value = 0.8 * x; });
        samples.push_back(sample);
    }
    const VCurveCalc longSection = MakeCurveSection(samples);
    const VPoint third = GetTapPoint(longSection, SPEED_PASSENGER);
    EXPECT_DOUBLE_EQ(third.value, 0.4);
    // The middle of the first window, from 0 to 30. A later window that replaced an equal one
    // would move this up to 25.
    EXPECT_DOUBLE_EQ(third.coordinate, 15);
    EXPECT_DOUBLE_EQ(GetTapPoint(longSection, SPEED_TARVEL).value, 0.8) << "the speed-base level";
}

// A slope equal to the permitted one passes, so 1.5 stays at 110. A slope of 2.0 is too steep for
// 110 and is taken down in steps of 5 as far as 80, where 2.1 is permitted.
TEST(TapOverstep, SteepRampLowersTheCategorySpeed)
{
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    // The speed is lowered by 5 km/h until the slope is within the slope permitted at it: the
    // passenger trains may run 110 km/h up to 1.5 per mille, 80 up to 2.1 and 50 up to 3.0; the
    // freight trains 75 km/h up to 2.1 and 50 up to 3.0.
    const struct
    {
        double slope;
        VSpeedCategory category;
        const wchar_t* value;
        std::int32_t allowed;
    } cases[] = {{1.5, SPEED_PASSENGER, L"1.50", 110}, {2.0, SPEED_PASSENGER, L"2.00", 80},
                 {3.0, SPEED_PASSENGER, L"3.00", 50},  {2.0, SPEED_FREIGHT, L"2.00", 75},
                 {3.0, SPEED_FREIGHT, L"3.00", 50}};
    for (const auto& c : cases)
    {
        std::vector<VCurveSample> samples;
        for (double x = 1200; x <= 1240; x += 1)
            samples.push_back(MakeCurveSample(x, 1, c.slope * (x - 1200)));
        const VTapOverstep tap(MakeCurveSection(samples), c.category, situation);
        EXPECT_EQ(tap.GetType(), VTapOverstep::TYPE);
        EXPECT_EQ(tap.GetValueText(), c.value);
        EXPECT_EQ(tap.GetLength(), 40);
        EXPECT_EQ(tap.GetAbsCoord(), 1220);
        const std::int32_t allowed = tap.GetRestriction().GetSpeed(c.category);
        // Shows that the set speed was higher to begin with; without this, an expected value equal
        // to the set speed would pass with no lowering at all.
        EXPECT_LT(allowed, tap.GetSpeeds().GetSpeed(c.category)) << c.slope << ", category " << c.category;
        EXPECT_EQ(allowed, c.allowed) << c.slope << ", category " << c.category;
        // The name of the category is not among the comments of this overstep, whereas the
        // mismatch overstep puts it first.
        EXPECT_FALSE(tap.HasComment(SpeedCategoryName(c.category), false)) << c.slope;
    }
}

// The coordinates and the DPP come from different points of a sample. Taken from the speed-base
// curvature, the start would be 1197; the DPP does come from there, as 1200 + 5000 = 6200.
TEST(TapOverstep, EndsAreTheRawCurvatureCoordinates)
{
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    // The speed-base curvature lags 3 m behind the raw one and carries its own DPP count.
    std::vector<VCurveSample> samples;
    for (double x = 1200; x <= 1240; x += 1)
    {
        VCurveSample sample = MakeCurveSample(x, 1, 0);
        sample.EditPoint(1, [x](VPoint& curvature) {
            curvature.coordinate = x - 3;
            curvature.dpp = static_cast<int>(x) + 5000;
        });
        samples.push_back(sample);
    }
    const VCurveCalc section = MakeCurveSection(samples);
    const VTapOverstep tap(section, SPEED_PASSENGER, situation);
    const VTapMismatchOverstep mismatch(section, SPEED_PASSENGER, situation);
    // Both kinds go through the same checks by way of their base class, so they have to agree on
    // their ends.
    for (const VBasicOverstep* overstep : {static_cast<const VBasicOverstep*>(&tap),
                                           static_cast<const VBasicOverstep*>(&mismatch)})
    {
        EXPECT_EQ(overstep->GetStart(), 1200);
        EXPECT_EQ(overstep->GetEnd(), 1240);
        EXPECT_EQ(overstep->GetAbsCoord(), 1220);
        EXPECT_EQ(overstep->GetLength(), 40);
        EXPECT_EQ(overstep->GetStartDpp(), 6200u);
        EXPECT_EQ(overstep->GetDpp(), 6220u);
        EXPECT_EQ(overstep->GetEndDpp(), 6240u);
    }
}

TEST(TapOverstep, HalfTheSamplesMustBeGood)
{
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    // 100 samples over [1200, 1299].
    for (const std::size_t corrupt : {51u, 50u})
    {
        const VCurveCalc section = MakeSectionWithFaults(1200, 1299, corrupt);
        // With 51 corrupt samples 49 percent are good and the section is refused; with 50 exactly
        // half are good, which is enough.
        EXPECT_EQ(CountGoodSamples(section), 100 - corrupt);
        EXPECT_EQ(IsSectionValid(CountGoodSamples(section), section.Size(), 50), corrupt == 50) << corrupt;
        const VTapOverstep tap(section, SPEED_PASSENGER, situation);
        EXPECT_EQ(tap.IsExcluded(), corrupt == 51) << corrupt;
        EXPECT_EQ(tap.HasComment(L"сбой", false), corrupt == 51) << corrupt;
        EXPECT_EQ(tap.GetExclReason(), corrupt == 51 ? L"Сбой аппаратуры" : L"") << corrupt;
    }
}

// Without samples there is no position and no share of good ones to work out, so an error is
// raised instead of a default. The bare counts 0 of 0 are refused too, which keeps the percentage
// from dividing by zero.
TEST(TapOverstep, EmptySectionIsRefused)
{
    const VSituation situation(VSituationTestWay::Make());
    const VCurveCalc empty;
    EXPECT_THROW(VTapOverstep(empty, SPEED_PASSENGER, situation), std::runtime_error);
    EXPECT_THROW(VTapMismatchOverstep(empty, SPEED_PASSENGER, situation), std::runtime_error);
    EXPECT_THROW(GetTapPoint(empty, SPEED_PASSENGER), std::runtime_error);
    EXPECT_THROW(IsSectionValid(empty, 50), std::runtime_error);
    EXPECT_THROW(IsSectionValid(0, 0, 50), std::runtime_error);
}

TEST(TapMismatchOverstep, SwitchReasonComesLast)
{
    const VNormOptions options(GN515);
    const VSituation situation(VSituationTestWay::Make());
    // 21 samples around the switch at 2300, 15 of them corrupt. The 6 good ones are under half, so
    // the fault and the switch both apply to this section.
    const VTapMismatchOverstep mismatch(MakeSectionWithFaults(2290, 2310, 15), SPEED_FREIGHT, situation);
    ASSERT_TRUE(mismatch.IsOnSwitch());
    EXPECT_EQ(mismatch.GetExclReason(), L"Стрелка или уравнительный прибор");
    // Comments pile up in the order in which they are added, separated by tabs, while the
    // exclusion reason keeps just the last one set.
    EXPECT_EQ(mismatch.GetComment(), SpeedCategoryName(SPEED_FREIGHT) + L"\tсбой\tстр.");
    EXPECT_EQ(mismatch.GetRestriction(), mismatch.GetSpeeds());
}

TEST(TapMismatchOverstep, SpreadOfThePassportAnp)
{
    const VNormOptions options(GN515);
    VSituation situation(VSituationTestWay::Make());
    // Along the entry ramp of the curve the passport anp grows from 0.
    situation.SetWorkPlanZeroLine({{1100, 0}, {1200, 0}, {1250, 50}, {1350, 50}, {1400, 0}, {1500, 0}});
    const VCurveCalc section = MakeCurveSection(1190, 1260, 1, 1, 0);
    // The section covers the whole ramp from 1200 to 1250, so the passport value changes along it.
    // Between 1280 and 1320 the zero line is level and the spread is 0.
    const double mismatch = section.GetModelAnpRange(SPEED_PASSENGER, situation);
    EXPECT_GT(mismatch, 0);
    EXPECT_EQ(MakeCurveSection(1280, 1320, 1, 1, 0).GetModelAnpRange(SPEED_PASSENGER, situation), 0) << "on the arc";
    VCurveCalc unusable;
    // Samples are taken by value, so the section itself stays unspoiled for the overstep built
    // from it further down.
    for (VCurveSample sample : section)
    {
        sample.EditPoint(3, [](VPoint& curvature) { curvature.corrupt = true; });
        unusable.PushPoint(sample);
    }
    EXPECT_EQ(unusable.GetModelAnpRange(SPEED_PASSENGER, situation), 0);
    EXPECT_EQ(unusable.GetModelAnpRange(SPEED_TARVEL, situation), 0) << "no speed of the category";
    VAprinfo fastWay = VSituationTestWay::MakeKms();
    fastWay.speedList.Add(VSituationTestWay::SpeedRecord(0, 3000, VSpeeds(120, 80, 80, 200)));
    VSituation fast(fastWay);
    fast.SetWorkPlanZeroLine({{1100, 0}, {1200, 0}, {1250, 50}, {1350, 50}, {1400, 0}, {1500, 0}});
    // The samples made corrupt above are corrupt in one curvature only. This category reads the
    // other pair, so it still finds a spread once the way has a speed for it.
    EXPECT_GT(unusable.GetModelAnpRange(SPEED_TARVEL, fast), 0) << "the speed-base pair";
    const VTapMismatchOverstep overstep(section, SPEED_PASSENGER, situation);
    EXPECT_EQ(overstep.GetValue(), mismatch);
    EXPECT_EQ(overstep.GetLength(), 70);
    // Both limits are strict: the size has to exceed 0.2 and the length 20 m. At 70 m the length
    // is met, so the size alone decides.
    EXPECT_EQ(VTapMismatchCondition().Test(overstep.GetValue(), overstep.GetLength()), mismatch > 0.2);
    EXPECT_FALSE(VTapMismatchCondition().Test(0.5, 20));
    EXPECT_FALSE(VTapMismatchCondition().Test(0.2, 21));
    // The mismatch counts by its size, whichever way it goes.
    EXPECT_TRUE(VTapMismatchCondition().Test(-0.3, 21));
    EXPECT_FALSE(VTapMismatchCondition().Test(-0.2, 21));
    EXPECT_FALSE(VTapMismatchCondition().Test(-0.3, 20));
}

// The rounded value is the one that is judged: -4.96 becomes -5.0 and is out of the norm although
// its own size is below 5, while -4.94 becomes -4.9 and is within it. The overstep is invisible
// and carries no speeds.
TEST(WheelDiameterOverstep, RoundedToTenthsAndJudged)
{
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        double value;
        double rounded;
        const wchar_t* comment;
    };
    for (const VCase& c : std::vector<VCase>{{-4.96, -5.0, L"не в норме"}, {-4.94, -4.9, L"в норме"},
                                             {5.04, 5.0, L"не в норме"}})
    {
        const VWheelDiameterOverstep wheel(100, c.value, situation);
        EXPECT_DOUBLE_EQ(wheel.GetValue(), c.rounded) << c.value;
        EXPECT_TRUE(wheel.HasComment(c.comment, false)) << c.value;
        EXPECT_EQ(wheel.GetLength(), 1);
        EXPECT_FALSE(wheel.IsVisible());
        EXPECT_FALSE(wheel.GetSpeeds().IsDefined());
    }
}
