/*
 * Builds gauge overstep records from short artificial runs of samples and checks the values,
 * texts, restrictions, penalties and exclusions they report under three norm documents. A typical
 * test puts a document in force with a scoped VNormOptions, makes a run with MakeRun, passes it
 * with a situation to an overstep constructor and reads the getters. Penalties of narrowings and
 * widenings also depend on the shared VDetectTables singleton being marked loaded. The two tests
 * that switch loaded flags or options by hand put the old state back at their end, because other
 * tests in the process use the same objects.
 */
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/norms/detecttables.h"
#include "calclib/norms/overstepconditions.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr const wchar_t* UTN436 = L"УТН-436/р";
// The tests tell documents apart with expressions such as `instruction == GN617`, which compare
// pointers and not text. That works because this list holds the named constants themselves; an
// equal literal written out here could have another address and take the wrong branch.
const std::vector<const wchar_t*> ALL_INSTRUCTIONS = {GN515, UTN436, GN617};

// Samples of one value every metre over [from, to].
boost::shared_ptr<VExcess> MakeRun(double from, double to, double value)
{
    std::deque<VPoint> points;
    // Both ends are included when they lie a whole number of metres apart: 100 to 110 gives 11
    // samples and a length of 10. Otherwise the last sample falls short of `to`, so 100 to 110.4
    // also ends at 110.
    for (double x = from; x <= to; x += 1)
        points.emplace_back(x, value);
    return boost::make_shared<VExcess>(points, std::deque<VPoint>());
}

// Takes the samples as given, for runs with uneven spacing or changing values. They are expected
// in order of rising coordinate, as in the calls below.
boost::shared_ptr<VExcess> MakeRun(const std::vector<VPoint>& samples)
{
    return boost::make_shared<VExcess>(std::deque<VPoint>(samples.begin(), samples.end()), std::deque<VPoint>());
}

class GaugeOversteps : public ::testing::Test
{
protected:
    // Built before the test body runs, so before any document is put in force there. It is const,
    // so a test that needs another travel direction has to work on a copy.
    const VSituation situation{VSituationTestWay::Make()};
};

} // namespace

// The expected amounts agree with length / 4 rounded to nearest, halves up: 10 m is 2.5 and gives
// 3, 9 m is 2.25 and gives 2, 1 m gives 0. Narrowing under "ГН-617" agrees with rounding up
// instead, so 9 m gives 3 and 1 m still gives 1. At degree 4 a run of 30 m counts as a single
// overstep.
TEST_F(GaugeOversteps, AmountsByDocument)
{
    struct VCase
    {
        const wchar_t* instruction;
        std::uint64_t degree;
        double length;
        int narrow;
        int widen;
    };
    const std::vector<VCase> cases = {
        {GN515, 3, 10, 3, 3}, {UTN436, 3, 10, 3, 3}, {GN617, 3, 10, 3, 3},
        {GN515, 3, 9, 2, 2},  {UTN436, 3, 9, 2, 2},  {GN617, 3, 9, 3, 2},
        {GN515, 4, 30, 1, 1}, {GN617, 4, 30, 1, 1},  {GN617, 2, 1, 1, 0},
    };
    for (const VCase& c : cases)
    {
        const VNormOptions options(c.instruction);
        const VNarrowOverstep narrow(MakeRun(100, 100 + c.length, 1515), c.degree, situation);
        const VWidenOverstep widen(MakeRun(100, 100 + c.length, 1528), c.degree, situation);
        EXPECT_EQ(narrow.GetLength(), c.length);
        EXPECT_EQ(narrow.GetAmount(), c.narrow) << c.length << " " << c.degree;
        EXPECT_EQ(narrow.GetExtraText(), std::to_wstring(c.narrow));
        EXPECT_EQ(widen.GetAmount(), c.widen) << c.length << " " << c.degree;
        // A widening with amount 0 shows an empty text, not "0". The narrowing cases contain no
        // zero amount, so the line for them needs no such branch.
        EXPECT_EQ(widen.GetExtraText(), c.widen == 0 ? std::wstring() : std::to_wstring(c.widen));
    }
}

// The middle sample is the narrowest, so it supplies the centre 101 and, rounded from 1512.4, the
// value 1512. The end 102.6 is rounded to 103, which gives the length 3. The right value is the
// unrounded minimum 1512.4 and not the last sample 1514.
TEST_F(GaugeOversteps, NarrowingFromItsRun)
{
    const VNormOptions options(GN515);
    const VNarrowOverstep narrow(MakeRun({{100, 1516}, {101, 1512.4}, {102.6, 1514}}), 2, situation);
    EXPECT_EQ(narrow.GetCode(), 2u);
    EXPECT_EQ(narrow.GetStart(), 100);
    EXPECT_EQ(narrow.GetEnd(), 103);
    EXPECT_EQ(narrow.GetAbsCoord(), 101);
    EXPECT_EQ(narrow.GetLeftValue(), 1516);
    EXPECT_EQ(narrow.GetRightValue(), 1512.4);
    EXPECT_EQ(narrow.GetValue(), 1512);
    EXPECT_EQ(narrow.GetLength(), 3);
    EXPECT_EQ(narrow.GetSpeeds(), VSpeeds(120, 80));
    EXPECT_EQ(narrow.GetRestriction(), narrow.GetSpeeds());
    // The norm is compared with the one looked up at the centre, 101, and not at the start of the
    // run.
    EXPECT_EQ(narrow.GetNormWidth(), situation.GetNormWidthMin(101));
    EXPECT_EQ(narrow.GetGroup(), 1);
}

TEST_F(GaugeOversteps, AmountAtSpeedsUnder617CountsTheSamplesOfDegree3And4)
{
    const VNormOptions options(GN617);
    // Narrowing of 1 mm at both ends, 12 mm over [104, 110]: only the middle samples count.
    std::vector<VPoint> samples = {{100, 1519}, {101, 1519}};
    for (double x = 104; x <= 110; x += 1)
        samples.emplace_back(x, 1508);
    // The lone sample at 115 stretches the run to 15 m, for which the plain amount is 4. The 12 mm
    // part spans only 6 m and gives 2, so the two getters cannot be confused.
    samples.emplace_back(115, 1519);
    const VNarrowOverstep narrow(MakeRun(samples), 3, situation);
    EXPECT_EQ(narrow.GetAmountAt(VSpeeds(120, 80)), 2u);
    EXPECT_EQ(narrow.GetAmount(), 4);
    const VNarrowOverstep slight(MakeRun(100, 110, 1519), 3, situation);
    EXPECT_EQ(slight.GetAmountAt(VSpeeds(120, 80)), 0u);
    const VNarrowOverstep degree4(MakeRun(samples), 4, situation);
    // For degree 4 the amount stays 1 however long the counted part is, as in the 30 m cases of
    // AmountsByDocument.
    EXPECT_EQ(degree4.GetAmountAt(VSpeeds(120, 80)), 1u);
}

TEST_F(GaugeOversteps, WideningOfDegree0ScoresNothing)
{
    InstallDetectTables();
    for (const wchar_t* instruction : ALL_INSTRUCTIONS)
    {
        const VNormOptions options(instruction);
        VWidenOverstep widen(MakeRun(100, 101, 1535), 0, situation);
        EXPECT_TRUE(widen.IsExcluded());
        EXPECT_EQ(widen.GetExclReason(), L"Близкое к предельному");
        // The exclusion is lifted first, so that the zeros below are owed to degree 0 and not to
        // the record being excluded.
        widen.Unexclude();
        EXPECT_EQ(widen.GetPenalty(), 0);
        EXPECT_EQ(widen.GetAmount(), 0);
        EXPECT_EQ(widen.GetExtraText(), L"");
    }
}

// Only the loaded flag is switched here. Both oversteps are built before it is cleared, so the
// error is tied to GetPenalty and not to construction.
TEST_F(GaugeOversteps, PenaltyNeedsTheInstalledTables)
{
    const VNormOptions options(GN515);
    const VNarrowOverstep narrow(MakeRun(100, 110, 1505), 3, situation);
    const VWidenOverstep widen(MakeRun(100, 110, 1540), 3, situation);
    VDetectTables& tables = VSingleton<VDetectTables>::Instance();
    const bool loaded = tables.IsLoaded();
    tables.SetLoaded(false);
    for (const VBasicOverstep* overstep : std::vector<const VBasicOverstep*>{&narrow, &widen})
    {
        ExpectNotInitialised("VDetectTables", [overstep] { overstep->GetPenalty(); });
    }
    tables.SetLoaded(true);
    EXPECT_GT(narrow.GetPenalty(), 0);
    EXPECT_GT(widen.GetPenalty(), 0);
    // The tables are a singleton, so the flag found at the start goes back for the tests that
    // follow. A failed EXPECT does not leave the test, so this line is still reached after one.
    tables.SetLoaded(loaded);
}

// The sample values here are the ramp's own measure, 0.3 or 5, and not gauge widths in
// millimetres. The same steep value is tried off and on the switch, so the difference in outcome
// comes from the place alone.
TEST_F(GaugeOversteps, GaugeRamp)
{
    for (const wchar_t* instruction : ALL_INSTRUCTIONS)
    {
        const VNormOptions options(instruction);
        // A gentle ramp restricts nothing: close to the limit, excluded.
        const VOtvodWidthOverstep gentle(MakeRun(100, 110, 0.3), situation);
        EXPECT_EQ(gentle.GetCode(), 3u);
        EXPECT_EQ(gentle.GetRestriction(), gentle.GetSpeeds());
        EXPECT_TRUE(gentle.IsExcluded());
        EXPECT_EQ(gentle.GetExclReason(), L"Близкое к предельному");
        EXPECT_TRUE(gentle.HasComment(L"?", false));
        EXPECT_EQ(gentle.GetPenalty(), 0);
        EXPECT_TRUE(gentle.IsVisible());

        // A steep one off switches is stepped down and scores 100.
        const VOtvodWidthOverstep steep(MakeRun(100, 110, 5), situation);
        EXPECT_TRUE(steep.HasRestriction());
        EXPECT_FALSE(steep.IsExcluded());
        EXPECT_EQ(steep.GetPenalty(), 100);
        // The one steep run of 10 m is reported as 12 under "УТН-436/р" and keeps its sampled
        // length under the other two documents.
        EXPECT_EQ(steep.GetLength(), instruction == UTN436 ? 12 : 10);
        // Under "ГН-617" the 5 km/h steps stop at 25 km/h.
        EXPECT_EQ(steep.GetRestriction().GetMaxSpeed(), instruction == GN617 ? 25 : 0);

        // On the switch the same ramp is never stepped down.
        const double point = VSituationTestWay::SwitchPoint;
        const VOtvodWidthOverstep onSwitch(MakeRun(point - 5, point + 5, 5), situation);
        EXPECT_EQ(onSwitch.GetRestriction(), onSwitch.GetSpeeds());
        EXPECT_TRUE(onSwitch.IsExcluded());
        EXPECT_EQ(onSwitch.GetExclReason(), L"Стрелка или уравнительный прибор");
        EXPECT_TRUE(onSwitch.HasComment(L"стр.", false));
        EXPECT_EQ(onSwitch.GetPenalty(), 0);
    }
}

// The sign is dropped and one decimal kept, so -3.26 becomes 3.3. The difference record takes its
// centre from the largest sample, 6.2 at 104, and its description shows that value as 6.0; the
// trailing space belongs to the expected text.
TEST_F(GaugeOversteps, TransitionAndDifference)
{
    const VNormOptions options(GN515);
    const VTransitionWidthOverstep transition(MakeRun(100, 110.4, -3.26), situation);
    EXPECT_EQ(transition.GetCode(), 93u);
    EXPECT_DOUBLE_EQ(transition.GetValue(), 3.3);
    EXPECT_EQ(transition.GetLength(), 10);
    EXPECT_EQ(transition.GetPenalty(), 20);

    const VDiffWidthOverstep diff(MakeRun({{100, 2}, {104, 6.2}, {108, 3}}), situation);
    EXPECT_EQ(diff.GetAbsCoord(), 104);
    EXPECT_EQ(diff.GetGroup(), 2);
    EXPECT_EQ(diff.GetDescription(), L"НШ 6.0 ");
}

TEST_F(GaugeOversteps, ValuesAreTheDecimalRoundingOfTheirMeasures)
{
    // floor(v * 10^d + 0.5) / 10^d: the very doubles 0.35 and 0.3, not the step multiples
    // 0.35000000000000003 and 0.30000000000000004.
    const VNormOptions options(GN515);
    // EXPECT_EQ is deliberate in these checks: EXPECT_DOUBLE_EQ accepts neighbouring doubles and
    // would let 0.35000000000000003 pass for 0.35. With d = 2 the rounding gives floor(35.5) / 100
    // = 35 / 100, the double nearest to 0.35.
    EXPECT_EQ(VOtvodWidthOverstep(MakeRun(100, 110, 0.35), situation).GetValue(), 0.35);
    EXPECT_EQ(VTransitionWidthOverstep(MakeRun(100, 110, 0.3), situation).GetValue(), 0.3);
    const VWidthZeroOverstep zero(100, 0.3, 0, 10027, situation);
    EXPECT_EQ(zero.GetValue(), 0.3);
    EXPECT_EQ(zero.GetZeroValue(), 0.3);
    EXPECT_EQ(VWidthCorrelationOverstep(200, 200, 0.7, 10031, situation).GetValue(), 0.7);
}

// The value is rounded to one decimal but printed with two, so 1.26 is stored as 1.3 and shown as
// "1.30", and 0.87 appears as "0.90". The second measure of the zero record, 0.5, is carried as
// its comment "0.50".
TEST_F(GaugeOversteps, ServiceRecordsAreNeverShown)
{
    const VNormOptions options(GN515);
    const VWidthZeroOverstep zero(100, 1.26, 0.5, 10027, situation);
    const VWidthCorrelationOverstep correlation(200, 200, 0.87, 10031, situation);
    for (const VBasicOverstep* overstep : std::vector<const VBasicOverstep*>{&zero, &correlation})
    {
        EXPECT_FALSE(overstep->IsVisible());
        EXPECT_FALSE(overstep->IsVisibleSecondary());
        EXPECT_EQ(overstep->GetLengthText(), L"");
        EXPECT_EQ(overstep->GetRestrictionText(), L"");
        EXPECT_EQ(overstep->GetGroup(), 3);
    }
    EXPECT_EQ(zero.GetValueText(), L"1.30");
    EXPECT_EQ(zero.GetComment(), L"0.50");
    EXPECT_DOUBLE_EQ(zero.GetZeroValue(), 1.3);
    EXPECT_DOUBLE_EQ(zero.GetZeroExtraValue(), 0.5);
    EXPECT_EQ(correlation.GetValueText(), L"0.90");
    EXPECT_EQ(correlation.GetAbsCoord(), 199);
}

// The correlation record lies a metre back from the last frame along the travel: on a ride
// against the kilometres a metre ahead of it would lie beyond the data and reach no kilometre.
TEST_F(GaugeOversteps, TheCorrelationRecordLiesBehindTheLastFrameInEitherDirection)
{
    const VNormOptions options(GN515);
    // A copy, because the fixture's situation is const and the direction must change. The expected
    // centre is 200 - direction: 199 along the kilometres, 201 against them.
    VSituation backwards(situation);
    for (const auto& [direction, centre] : {std::pair{1, 199.0}, std::pair{-1, 201.0}})
    {
        backwards.SetMoveDirection(direction);
        EXPECT_EQ(VWidthCorrelationOverstep(200, 200, 0.87, 10031, backwards).GetAbsCoord(), centre) << direction;
    }
}

// At the switch the outcome depends on the document only for the degree 2 narrowing, which is
// excluded and marked under "ГН-617" alone. The widening limit is strict: 1547 carries the
// "ШК>1546" comment, 1546 does not.
TEST_F(GaugeOversteps, OnSwitchAndOfDegree4)
{
    InstallDetectTables();
    const double point = VSituationTestWay::SwitchPoint;
    for (const wchar_t* instruction : ALL_INSTRUCTIONS)
    {
        const VNormOptions options(instruction);
        const bool gn617 = instruction == GN617;
        const VNarrowOverstep narrow(MakeRun(point - 2, point + 2, 1514), 2, situation);
        EXPECT_EQ(narrow.IsExcluded(), gn617) << narrow.GetDescription();
        EXPECT_EQ(narrow.HasComment(L"стр.", false), gn617);
        if (gn617)
        {
            EXPECT_EQ(narrow.GetExclReason(), L"Стрелка или уравнительный прибор");
        }

        const VWidenOverstep wide(MakeRun(point - 2, point + 2, 1547), 3, situation);
        EXPECT_EQ(wide.GetRestriction(), VSpeeds(0, 0)) << wide.GetDescription();
        EXPECT_TRUE(wide.HasComment(L"ШК>1546", false));
        const VWidenOverstep limit(MakeRun(point - 2, point + 2, 1546), 3, situation);
        EXPECT_FALSE(limit.HasComment(L"ШК>1546", false));

        // Degree 4 away from switches: the restriction steps down until the narrowing is no
        // longer of degree 4, and the penalty is at least 100.
        const VNarrowOverstep degree4(MakeRun(100, 104, 1500), 4, situation);
        EXPECT_TRUE(degree4.HasRestriction()) << degree4.GetDescription();
        EXPECT_TRUE(degree4.GetRestriction().GetMaxSpeed() < 120);
        EXPECT_GE(degree4.GetPenalty(), 100);
    }
}

// Checks which penalty table a narrowing on concrete sleepers is scored from. Passenger speed 200
// still belongs to the concrete table, 201 goes to the ordinary one. The way is assembled here
// because the speed differs from one pass to the next.
TEST(GaugeOverstepPenalty, ConcreteSleeperTableUpTo200)
{
    InstallDetectTables();
    const VNormOptions options(GN515);
    const VDetectTables& tables = VSingleton<VDetectTables>::Instance();
    for (std::int32_t passenger : {200, 201})
    {
        // Concrete sleepers (type 1) on a 1520 mm line.
        VAprinfo aprinfo = VSituationTestWay::MakeKms();
        VAprinfoSpeedRecord speeds;
        speeds.base = VSituationTestWay::Begin;
        speeds.end = VSituationTestWay::End;
        speeds.spd = VSpeeds(passenger, 80);
        aprinfo.speedList.Add(speeds);
        VAprinfoSpalaRecord sleepers;
        sleepers.base = VSituationTestWay::Begin;
        sleepers.end = VSituationTestWay::End;
        sleepers.value = 1;
        aprinfo.spalaList.Add(sleepers);
        const VSituation situation(aprinfo);

        const VNarrowOverstep narrow(MakeRun(100, 106, 1512), 3, situation);
        ASSERT_TRUE(narrow.IsConcreteSleeper());
        ASSERT_EQ(narrow.GetNorma(), 1520);
        // Repeats the scoring by hand for a given table: the points for norm 1520, the passenger
        // speed, gauge 1512 and length 6, then the adjustment for the same length. These numbers
        // must stay in step with the run built above, which spans 100 to 106 at 1512.
        const auto points = [&](const VPenaltyTable& table) {
            const double radius = narrow.GetPassportRadius();
            return AdjustGaugePenaltyByLength(6, FindPenalty(table, 1520, passenger, 1512, 6, radius));
        };
        const int concrete = points(tables.GetNarrowConcreteTable());
        const int ordinary = points(tables.GetNarrowTable());
        // If both tables gave the same points, the check below would pass whichever one was used,
        // so equal results stop the test.
        ASSERT_NE(concrete, ordinary) << passenger;
        EXPECT_EQ(narrow.GetPenalty(), passenger <= 200 ? concrete : ordinary) << passenger;
    }
}

TEST_F(GaugeOversteps, CloseToUpperUnder617)
{
    const VNormOptions options(GN617);
    const VSpeeds speeds(120, 80);
    const double radius = VNarrowOverstep(MakeRun(100, 104, 1515), 3, situation).GetPassportRadius();
    // The narrowest degree-3 gauge: one millimetre less is of degree 4.
    double narrowest = 1500;
    // Searches for the boundary instead of fixing a number: starting at 1500, it widens by 1 mm
    // until the gauge is no longer of degree 4. If 1511 were the last such gauge, the result would
    // be 1512. The speeds and radius passed to the condition have to match those of the oversteps,
    // or the two would disagree about the boundary.
    while (VNarrowCondition(4, speeds, 1520, 1520, radius, false).Test(narrowest, 4))
        narrowest += 1;
    ASSERT_LT(narrowest, 1520);
    EXPECT_TRUE(VNarrowOverstep(MakeRun(100, 104, narrowest), 3, situation).IsCloseToUpper());
    EXPECT_FALSE(VNarrowOverstep(MakeRun(100, 104, narrowest + 1), 3, situation).IsCloseToUpper());
    for (const wchar_t* other : {GN515, UTN436})
    {
        // Another document is in force only within this loop body. The widening half below relies
        // on "ГН-617" applying again afterwards.
        const VNormOptions document(other);
        EXPECT_FALSE(VNarrowOverstep(MakeRun(100, 104, narrowest), 3, situation).IsCloseToUpper()) << other;
    }

    // The widest degree-3 gauge: one millimetre more is of degree 4.
    double widest = 1560;
    // The mirror search, downwards from 1560. The assertion after it makes sure that a real
    // widening above 1520 was found before it is used.
    while (VWidenCondition(4, speeds, 1520, 1520, radius, 0).Test(widest, 4))
        widest -= 1;
    ASSERT_GT(widest, 1520);
    const VWidenOverstep wide(MakeRun(100, 104, widest), 3, situation);
    EXPECT_TRUE(wide.IsCloseToUpper());
    EXPECT_FALSE(wide.IsCloseToUnsafe());
    EXPECT_FALSE(VWidenOverstep(MakeRun(100, 104, widest - 1), 3, situation).IsCloseToUpper());
}

TEST_F(GaugeOversteps, RunWithoutSamplesIsRefused)
{
    const VNormOptions options(GN515);
    // A default VExcess has no samples, yet the pointer is not null, so it is the emptiness of the
    // run that the constructors reject.
    const auto empty = boost::make_shared<VExcess>();
    EXPECT_THROW(VNarrowOverstep(empty, 3, situation), std::runtime_error);
    EXPECT_THROW(VWidenOverstep(empty, 3, situation), std::runtime_error);
    EXPECT_THROW(VOtvodWidthOverstep(empty, situation), std::runtime_error);
    EXPECT_THROW(VDiffWidthOverstep(empty, situation), std::runtime_error);
}

TEST(GaugeOverstepComments, SubgradeAndExpansionJoint)
{
    const VSituation situation(VSituationTestWay::MakeDetailed());
    const double subgrade = VSituationTestWay::SubgradeStart + 10;
    const double joint = VSituationTestWay::ExpansionJoint + 2;
    for (const wchar_t* instruction : ALL_INSTRUCTIONS)
    {
        const VNormOptions options(instruction);
        const bool gn617 = instruction == GN617;
        const bool utn436 = instruction == UTN436;
        // The "дз" comment follows the document: narrowing and widening carry it under "ГН-515"
        // and "УТН-436/р", while transition and ramp carry it under "УТН-436/р" alone.
        EXPECT_EQ(VNarrowOverstep(MakeRun(subgrade, subgrade + 4, 1514), 2, situation).HasComment(L"дз", false),
                  !gn617);
        EXPECT_EQ(VWidenOverstep(MakeRun(subgrade, subgrade + 4, 1530), 2, situation).HasComment(L"дз", false),
                  !gn617);
        EXPECT_EQ(VTransitionWidthOverstep(MakeRun(subgrade, subgrade + 4, 2), situation).HasComment(L"дз", false),
                  utn436);
        EXPECT_EQ(VOtvodWidthOverstep(MakeRun(subgrade, subgrade + 4, 5), situation).HasComment(L"дз", false),
                  utn436);

        // The "ур.пр." comment is expected under each document although the run starts 2 m past
        // the joint's coordinate. The exclusion is checked only for the transition and the ramp.
        EXPECT_TRUE(VNarrowOverstep(MakeRun(joint, joint + 4, 1514), 2, situation).HasComment(L"ур.пр.", false));
        const VTransitionWidthOverstep transition(MakeRun(joint, joint + 4, 2), situation);
        const VOtvodWidthOverstep ramp(MakeRun(joint, joint + 4, 5), situation);
        for (const VBasicOverstep* excluded : std::vector<const VBasicOverstep*>{&transition, &ramp})
        {
            EXPECT_TRUE(excluded->HasComment(L"ур.пр.", false));
            EXPECT_EQ(excluded->GetExclReason(), L"Стрелка или уравнительный прибор");
        }
    }
}

// The two ramps are alike in length and steepness and differ only in place, so the comment on one
// and not the other comes from the way class.
TEST(GaugeOverstepComments, WayClassAboveThree)
{
    // Way class 5 over [1000, 2000) beside the class 2 of [0, 1000).
    VAprinfo aprinfo = VSituationTestWay::Make();
    aprinfo.wayClassList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(1000, 2000, 5));
    const VSituation situation(aprinfo);
    for (const wchar_t* instruction : ALL_INSTRUCTIONS)
    {
        SCOPED_TRACE(testing::Message() << instruction);
        const VNormOptions options(instruction);
        const VOtvodWidthOverstep high(MakeRun(1100, 1110, 5), situation);
        EXPECT_TRUE(high.HasComment(L"класс 5", false));
        // Under "УТН-436/р" the 5 km/h steps stop at 25 km/h on such a way, as under "ГН-617".
        EXPECT_EQ(high.GetRestriction().GetMaxSpeed(), instruction == GN515 ? 0 : 25);
        const VOtvodWidthOverstep low(MakeRun(100, 110, 5), situation);
        EXPECT_FALSE(low.HasComment(L"класс 2", false));
    }
}

// The threshold is read from the option on each call, so a new value takes effect at once. The
// option accepts a document's name as well as a number: "УТН-436/р" gives 5, "8" gives 8, and "0"
// is a real threshold of 0.
TEST(GaugeOverstepThresholds, DiffWidthThresholdOfTheCalculationOptions)
{
    VCalcOptions& calc = VNormOptions::Calc();
    const bool loaded = calc.IsLoaded();
    VOption& option = calc.GetOption(L"MAX_DIFF_WIDTH");
    const std::wstring old = option.GetValue();
    calc.SetLoaded(false);
    ExpectNotInitialised("VCalcOptions", [] { GetDiffWidthThreshold(); });
    calc.SetLoaded(true);
    struct VCase
    {
        const wchar_t* value;
        double threshold;
    };
    for (const VCase& c : std::vector<VCase>{{L"УТН-436/р", 5}, {L"8", 8}, {L"0", 0}})
    {
        option.SetValue(c.value);
        EXPECT_EQ(GetDiffWidthThreshold(), c.threshold) << c.value;
    }
    // Both the option's text and the loaded flag go back, since VNormOptions::Calc() hands out a
    // shared object.
    option.SetValue(old);
    calc.SetLoaded(loaded);
}
