/*
 * Checks values, places, lengths, comments and speed restrictions of the anp and psi oversteps
 * against numbers worked out by hand. Most tests start from the anp they want, turn it into a
 * curvature for a given speed, build a section of samples and construct the overstep with the
 * situation of the test way. The norm instruction is not an argument: a local VNormOptions object
 * puts it in force, so it has to exist before the overstep is built. Restrictions are found by
 * lowering the speed in steps of 5 until the recalculated anp or psi meets its norm, which is why
 * many cases are chosen around such a step.
 */
#include "calclib/oversteps/anpoversteps.h"

#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/curvesectionfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/core/exception.h"
#include "baselib/math/numeric.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/medianaccumulator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* GN515 = L"ГН-515";

// The curvature whose anp (without elevation) is `anp` at the speed.
double CurvatureFor(double anp, double speed)
{
    // Inverts anp = curvature * speed^2 / 650000. For 0.6 at 120 km/h that is 0.6 * 650000 /
    // 14400, about 27.08. The speed must not be zero.
    return anp * 650000 / (speed * speed);
}

// A section of one anp at the speed over [from, to], a sample every metre.
VCurveCalc AnpSection(double from, double to, double anp, double speed)
{
    // The last argument is the level; zero leaves the anp to the curvature alone.
    return MakeCurveSection(from, to, 1, CurvatureFor(anp, speed), 0);
}

// A run of the signal over [from, to] peaking at `peak` in its middle.
boost::shared_ptr<VExcess> MakeRun(double from, double to, double peak)
{
    std::deque<VPoint> points;
    // The peak is set where x equals the whole metre at or below the middle, such as 182 for [160,
    // 205]. `from` must be a whole number, otherwise no sample hits that metre and the run has no
    // peak.
    for (double x = from; x <= to; x += 1)
        points.emplace_back(x, x == std::floor((from + to) / 2) ? peak : peak / 2);
    return boost::make_shared<VExcess>(points, std::deque<VPoint>());
}

} // namespace

// The high-speed kinds of train take the curvature and level on the speed base; the ordinary
// kinds, the freight variants and any other number those on the third base.
TEST(AnpSampleBase, HighSpeedTrainsUseTheSpeedBase)
{
    // Runs past the named categories on purpose, so that numbers without a meaning are checked as
    // well.
    for (VSpeedCategory category = 0; category < 40; ++category)
    {
        const bool high = category >= SPEED_TARVEL && category <= SPEED_TALGO;
        EXPECT_EQ(UsesSpeedBase(category), high || category == SPEED_EXPERIMENTAL) << category;
    }
}

TEST(AnpAverageOverstep, AverageOfUsableSamples)
{
    // Set speeds 120/80 before 1000 m; the passenger category reads the third base.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    struct VCase
    {
        std::vector<bool> corrupt;
        double value;
    };
    // With the third sample corrupt the average is (0.6 + 0.8) / 2 = 0.70; counting its 3.0 would
    // give 1.47. When no sample is usable the value is 0 and nothing is thrown.
    for (const VCase& c : std::vector<VCase>{{{false, false, true}, 0.70}, {{true, true, true}, 0.0}})
    {
        SCOPED_TRACE(testing::Message() << c.value);
        std::vector<VCurveSample> samples{MakeCurveSample(100, CurvatureFor(0.6, 120), 0),
                                          MakeCurveSample(101, CurvatureFor(0.8, 120), 0),
                                          MakeCurveSample(102, CurvatureFor(3.0, 120), 0)};
        // Point 3 is the curvature that the passenger average reads, so its corrupt flag decides
        // whether the sample counts.
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i].EditPoint(3, [&](VPoint& curvature) { curvature.corrupt = c.corrupt[i]; });
        const VAnpAverageOverstep overstep(MakeCurveSection(samples), SPEED_PASSENGER, situation);
        EXPECT_DOUBLE_EQ(overstep.GetValue(), c.value);
        EXPECT_EQ(overstep.GetType(), 56u);
        // Corrupt samples drop out of the average but still count for the extent, from 100 to 102.
        EXPECT_EQ(overstep.GetLength(), 2);
    }
    // A section without samples is an error, unlike one whose samples are all corrupt.
    EXPECT_THROW(VAnpAverageOverstep(VCurveCalc(), SPEED_PASSENGER, situation), std::runtime_error);
}

TEST(AnpAverageOverstep, NegativeCurveKeepsSign)
{
    // A curve to the other side with an elevation too high for it: the anp is negative, and its
    // magnitude still restricts.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    const double curvature = -10;
    // Taken by magnitude, the curvature gives 14400 * 10 / 650000 = 0.22 of anp and the level
    // takes 1.02 away, which leaves -0.80.
    const double level = -(0.8 + 120.0 * 120.0 * 10 / 650000) / 0.0061;
    const VAnpAverageOverstep overstep(MakeCurveSection(100, 120, 1, curvature, level), SPEED_PASSENGER, situation);
    EXPECT_DOUBLE_EQ(overstep.GetValue(), -0.80);
    EXPECT_EQ(overstep.GetValueText(), L"-0.80");
    EXPECT_TRUE(overstep.RestrictsSpeed(SPEED_PASSENGER));
}

TEST(AnpAverageOverstep, SwitchExemptionAndCourseRadius)
{
    // A switch at 2300 m, set speeds 60/60; no working plan line, so the zero-line radius is
    // that of a straight. The course turns so that the course radius is 300 m.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    struct VCase
    {
        const wchar_t* useCourse;
        double length;
        bool evaluated;
    };
    // The course radius exempts the 25 m section from evaluation, but neither the 15 m nor the 30
    // m one, so the exemption depends on the length too. With the option off, the 25 m section is
    // evaluated as well.
    const std::vector<VCase> cases{
        {L"Да", 25, false}, {L"Да", 15, true}, {L"Да", 30, true}, {L"Нет", 25, true}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << (c.useCourse[0] == L'Д' ? " course" : " zero line"));
        // Declared inside the loop so that every case sets its own value before its overstep is
        // built.
        const VScopedDetectOption useCourse(L"USE_COURSE", c.useCourse);
        const double from = VSituationTestWay::SwitchPoint - c.length / 2;
        std::vector<VCurveSample> samples;
        // The last argument is the course angle in radians. It grows by 1/300 a metre, which is a
        // radius of 300 m; over 25 m the course turns by about 0.083.
        for (double x = from; x <= from + c.length; x += 1)
            samples.push_back(MakeCurveSample(x, CurvatureFor(0.8, 60), 0, (x - from) / 300));
        const VAnpAverageOverstep overstep(MakeCurveSection(samples), SPEED_PASSENGER, situation);
        // Asserted first, because off a switch the checks below would say nothing about the
        // exemption.
        ASSERT_TRUE(overstep.IsOnSwitch());
        EXPECT_EQ(overstep.RestrictsSpeed(SPEED_PASSENGER), c.evaluated);
        EXPECT_FALSE(overstep.IsCloseToUnsafe());
    }
}

TEST(AnpAverageOverstep, CloseToUnsafeAndCategoryName)
{
    // Passenger norms: average 0.7, close to unsafe above 0.65.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    struct VCase
    {
        double anp;
        bool restricted;
        bool closeToUnsafe;
    };
    // 0.68 lies between 0.65 and the norm of 0.7, so it is close to unsafe; 0.8 is over the norm
    // and restricts instead; 0.6 is neither. Being close excludes the overstep and supplies the
    // reason.
    for (const VCase& c : std::vector<VCase>{{0.68, false, true}, {0.8, true, false}, {0.6, false, false}})
    {
        SCOPED_TRACE(testing::Message() << c.anp);
        const VAnpAverageOverstep overstep(AnpSection(100, 120, c.anp, 120), SPEED_PASSENGER, situation);
        EXPECT_EQ(overstep.RestrictsSpeed(SPEED_PASSENGER), c.restricted);
        EXPECT_EQ(overstep.IsExcluded(), c.closeToUnsafe);
        EXPECT_EQ(overstep.HasComment(L"?", false), c.closeToUnsafe);
        EXPECT_EQ(overstep.GetExclReason(), c.closeToUnsafe ? L"Близкое к предельному" : L"");
        // The category name appears in the comment exactly when the overstep does not restrict
        // that category.
        EXPECT_EQ(overstep.HasComment(SpeedCategoryName(SPEED_PASSENGER), false), !c.restricted);
    }
    // 0.8 at 120 km/h is 0.73 at 115 and 0.67 at 110.
    const VAnpAverageOverstep restricted(AnpSection(100, 120, 0.8, 120), SPEED_PASSENGER, situation);
    // 115 still gives 0.73, over the norm of 0.7, so the search goes on to 110. Freight keeps its
    // set speed of 80, since the overstep was built for the passenger category.
    EXPECT_EQ(restricted.GetRestriction().GetSpeed(SPEED_PASSENGER), 110);
    EXPECT_EQ(restricted.GetRestriction().GetSpeed(SPEED_FREIGHT), 80);
}

TEST(AnpAverageOverstep, SubgradeMarkUnder436)
{
    // A subgrade record over [900, 950).
    const VSituation situation(VSituationTestWay::MakeDetailed());
    for (const wchar_t* instruction : {L"УТН-436/р", GN515})
    {
        // Created inside the loop so that one instruction is in force per pass.
        const VNormOptions options(instruction);
        // Compared as a wstring, because comparing the pointers would compare addresses instead of
        // text.
        const bool marked = std::wstring(instruction) != GN515;
        // The section and the run both lie inside the subgrade record, and an anp of 0.3 is far
        // below the norm, so the mark cannot come from a restriction.
        const VCurveCalc section = AnpSection(910, 930, 0.3, 120);
        EXPECT_EQ(VAnpAverageOverstep(section, SPEED_PASSENGER, situation).HasComment(L"дз", false), marked);
        EXPECT_EQ(VAnpHorizontalOverstep(MakeRun(915, 925, 0.3), section, SPEED_PASSENGER, situation)
                      .HasComment(L"дз", false),
                  marked);
    }
}

TEST(AnpAverageOverstep, FailedEquipment)
{
    // Good samples have neither raw value corrupt and the raw curvature off a crossover.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    struct VCase
    {
        std::size_t count;
        std::vector<std::size_t> badCurvature;
        std::vector<std::size_t> badLevel;
        std::vector<std::size_t> onCrossover;
        bool failed;
    };
    // Equipment has failed when fewer than half of the samples are good: 2 of 5 and 4 of 10 fail,
    // while exactly half, 2 of 4 or 5 of 10, passes. The index lists of a case do not overlap, so
    // their sizes add up to the number of bad samples.
    const std::vector<VCase> cases{
        {5, {0}, {1}, {2}, true},
        {4, {0}, {1}, {}, false},
        {10, {0, 1}, {2, 3}, {4}, false},
        {10, {0, 1}, {2, 3}, {4, 5}, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.failed);
        std::vector<VCurveSample> samples;
        for (std::size_t i = 0; i < c.count; ++i)
            samples.push_back(MakeCurveSample(100 + static_cast<double>(i), CurvatureFor(0.3, 120), 0));
        // Points 7 and 8 are the raw curvature and the raw level. The anp of 0.3 keeps the section
        // clear of the close-to-unsafe exclusion, so any exclusion seen here comes from the
        // failure.
        for (std::size_t i : c.badCurvature)
            samples[i].EditPoint(7, [](VPoint& curvature) { curvature.corrupt = true; });
        for (std::size_t i : c.badLevel)
            samples[i].EditPoint(8, [](VPoint& level) { level.corrupt = true; });
        for (std::size_t i : c.onCrossover)
            samples[i].EditPoint(7, [](VPoint& curvature) { curvature.onCrossover = true; });
        const VAnpAverageOverstep overstep(MakeCurveSection(samples), SPEED_PASSENGER, situation);
        EXPECT_EQ(overstep.IsExcluded(), c.failed);
        EXPECT_EQ(overstep.GetExclReason(), c.failed ? L"Сбой аппаратуры" : L"");
        EXPECT_EQ(overstep.HasComment(L"сбой", false), c.failed);
    }
}

TEST(AnpAverageOverstep, CentreMovesToMedianOfFasterSamples)
{
    // 120 km/h before 1000 m, 160 after; the set speeds of the section are the highest, 160.
    // The anp steps the restriction down to 125, so only the samples at 160 km/h remain above it.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    // Twenty samples lie on either side of 1000. Curvature 30 gives 0.66 at 120 km/h and 1.18 at
    // 160, on average 0.92. Lowering the speed affects just the samples above it: at 130 the
    // average is (0.66 + 0.78) / 2 = 0.72, at 125 it is 0.69 and meets the norm of 0.7.
    const VCurveCalc section = MakeCurveSection(980.5, 1019.5, 1, 30, 0);
    const VAnpAverageOverstep overstep(section, SPEED_PASSENGER, situation);
    EXPECT_DOUBLE_EQ(overstep.GetValue(), 0.92);
    EXPECT_EQ(overstep.GetRestriction().GetSpeed(SPEED_PASSENGER), 125);
    // Twenty coordinates have no single middle one, so the expectation uses the same accumulator
    // instead of assuming how it settles an even count.
    VMedianAccumulator expected;
    for (double x = 1000.5; x <= 1019.5; x += 1)
        expected.Put(x);
    EXPECT_EQ(overstep.GetAbsCoordExact(), expected.GetMedian());
    EXPECT_NE(overstep.GetAbsCoord(), section.At(section.Size() / 2).GetCoordinate());
    // The way coordinate has to follow the moved centre and not the middle sample.
    EXPECT_EQ(overstep.GetWayCoord().m, situation.GetRealCoord(overstep.GetAbsCoord()).m);
}

TEST(AnpAverageOverstep, ExtentFromSampleCoordinates)
{
    // Samples whose speed-base curvature lies further on the further the sample: the ends are the
    // samples' own (raw curvature) coordinates, the odometer readings those of the speed base.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    std::vector<VCurveSample> samples;
    for (double x = 100; x <= 110.5; x += 1)
    {
        samples.push_back(MakeCurveSample(x, CurvatureFor(0.3, 120), 0));
        samples.back().EditPoint(1, [x](VPoint& curvature) {
            // The shift grows to 6 m at the last sample, so an extent taken from this point would
            // run from 100 to 116 instead of 100 to 110. The odometer reading is ten times the
            // sample's coordinate, which makes 1050 the reading at the centre, 105.
            curvature.coordinate = x + 0.6 * (x - 100);
            curvature.dpp = static_cast<int>(x) * 10;
        });
    }
    const VCurveCalc section = MakeCurveSection(samples);
    const VAnpAverageOverstep average(section, SPEED_PASSENGER, situation);
    const VPsiOverstepOld psi(section, situation);
    // Both kinds must agree on place, length and odometer readings, so they are checked through
    // their common base.
    for (const VBasicOverstep* overstep : std::vector<const VBasicOverstep*>{&average, &psi})
    {
        EXPECT_DOUBLE_EQ(overstep->GetAbsCoordExact(), 105);
        EXPECT_DOUBLE_EQ(overstep->GetLength(), 10);
        EXPECT_EQ(overstep->GetStartDpp(), 1000u);
        EXPECT_EQ(overstep->GetDpp(), 1050u);
        EXPECT_EQ(overstep->GetEndDpp(), 1100u);
    }
    EXPECT_EQ(average.GetStart(), 100);
    EXPECT_EQ(average.GetEnd(), 110);
}

TEST(AnpAverageOverstep, FreightCapsEmptyFreight)
{
    VSituation situation(VSituationTestWay::Make());
    // The speeds are passenger, freight and empty freight. Empty freight starts higher than
    // freight, at 90, so its drop to 70 can be told apart from a speed that was low already.
    situation.SetOverrideSpeeds(VSpeeds(120, 80, 90));
    const VNormOptions options(GN515);
    // 0.85 at 80 km/h is 0.75 at 75 and 0.65 at 70.
    const VAnpAverageOverstep overstep(AnpSection(100, 120, 0.85, 80), SPEED_FREIGHT, situation);
    EXPECT_EQ(overstep.GetRestriction().GetSpeed(SPEED_FREIGHT), 70);
    EXPECT_EQ(overstep.GetRestriction().GetSpeed(SPEED_EMPTY_FREIGHT), 70);
    EXPECT_EQ(overstep.GetRestriction().GetSpeed(SPEED_PASSENGER), 120);
}

TEST(AnpAverageGroupOverstep, RestrictingMemberScores)
{
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    const auto restricting =
        boost::make_shared<VAnpAverageOverstep>(AnpSection(100, 120, 0.8, 120), SPEED_PASSENGER, situation);
    // Placed further along the way than the restricting member, with centres at 300 and 110, so
    // that the member standing for the group differs from the one that earns the penalty.
    const auto calm =
        boost::make_shared<VAnpAverageOverstep>(AnpSection(290, 310, 0.3, 120), SPEED_PASSENGER, situation);
    ASSERT_TRUE(restricting->HasRestriction());
    ASSERT_FALSE(calm->HasRestriction());

    VAnpAverageGroupOverstep group({restricting, calm}, situation);
    EXPECT_EQ(group.GetType(), 105u);
    EXPECT_TRUE(group.HasRestriction());
    // One restricting member is enough for the penalty, even though the place and value come from
    // the calm one.
    EXPECT_EQ(group.GetPenalty(), 50);
    // The member of the greatest coordinate stands for the group.
    EXPECT_EQ(group.GetAbsCoord(), calm->GetAbsCoord());
    EXPECT_DOUBLE_EQ(group.GetValue(), calm->GetValue());
    EXPECT_DOUBLE_EQ(group.GetLength(), calm->GetAbsCoord() - restricting->GetAbsCoord());
    EXPECT_EQ(group.GetValueText(), L"");
    // Exclusion removes the penalty from a group that had one, which is why `group` is not const.
    group.Exclude(L"Сбой аппаратуры");
    EXPECT_EQ(group.GetPenalty(), 0);

    const VAnpAverageGroupOverstep unrestricted({calm}, situation);
    EXPECT_FALSE(unrestricted.HasRestriction());
    EXPECT_EQ(unrestricted.GetPenalty(), 0);
    // A group needs at least one member, as there would be nothing to take its place from.
    EXPECT_THROW(VAnpAverageGroupOverstep({}, situation), VException);
}

TEST(AnpHorizontalOverstep, StepsDownByPeakInsideRun)
{
    // Passenger norm 0.9: an anp of 1.0 at 120 km/h is 0.92 at 115 and 0.84 at 110.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    std::vector<VCurveSample> samples;
    // The anp is 1.0 up to 120 m and 0.5 beyond it, so the two runs below lie on different levels
    // of one section.
    for (double x = 100; x <= 140; x += 1)
        samples.push_back(MakeCurveSample(x, CurvatureFor(x <= 120 ? 1.0 : 0.5, 120), 0));
    const VCurveCalc section = MakeCurveSection(samples);
    struct VCase
    {
        double from;
        double to;
        std::int32_t restriction;
    };
    // Both runs peak at 1.004, over the norm of 0.9, yet the second keeps 120: the restriction is
    // worked out from the section's samples inside the run, which are at 0.5 there. The first run
    // steps to 110, where 1.0 has become 0.84.
    for (const VCase& c : std::vector<VCase>{{105, 115, 110}, {125, 135, 120}})
    {
        SCOPED_TRACE(testing::Message() << c.from);
        const VAnpHorizontalOverstep overstep(MakeRun(c.from, c.to, 1.004), section, SPEED_PASSENGER, situation);
        EXPECT_EQ(overstep.GetType(), 57u);
        // The text shows the peak of the run, 1.004 rounded, and not a value from the section.
        EXPECT_EQ(overstep.GetValueText(), L"1.00");
        EXPECT_DOUBLE_EQ(overstep.GetLength(), c.to - c.from);
        EXPECT_EQ(overstep.GetPprKadrCode(), 0);
        EXPECT_EQ(overstep.GetRestriction().GetSpeed(SPEED_PASSENGER), c.restriction);
    }
}

TEST(PsiOverstep, StepsDownUntilWindowsMeetNorm)
{
    // The anp rises steeply up to 140 m, then half as fast: within the run every window of a
    // speed has the gentle rise's psi, which grows with the cube of the speed.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    const double slope = 2.0;
    std::vector<VCurveSample> samples;
    // The two branches meet at 140 m, both giving 160, so the curvature has a bend there but no
    // jump.
    for (double x = 100; x <= 220; x += 1)
        samples.push_back(MakeCurveSample(x, x <= 140 ? 2 * slope * (x - 100) : slope * (x - 60), 0));
    const VCurveCalc section = MakeCurveSection(samples);
    // The rise is linear, so the anp gained over one metre with a base of one metre gives the same
    // psi as a whole window.
    const auto psiAt = [&](std::int32_t speed) {
        return RoundTo(std::fabs(CalcPsi(speed, 0, speed * speed * slope / 650000.0, 0, 1)), 2);
    };
    // Were the norm already met at the set speed, there would be no step down to check.
    ASSERT_GT(psiAt(120), 0.6);
    // At 120 km/h a window is 30 m long. Centred anywhere in the run it covers at most 145 to 220
    // m, which stays beyond the bend at 140 and just within the section.
    const VPsiOverstep overstep(MakeRun(160, 205, 0.8), section, SPEED_PASSENGER, situation);
    EXPECT_EQ(overstep.GetType(), 58u);
    EXPECT_EQ(overstep.GetCommentText(), L"");
    const std::int32_t speed = overstep.GetRestriction().GetSpeed(SPEED_PASSENGER);
    EXPECT_LT(speed, 120);
    // Together these pin the highest step that meets the norm: the speed found passes and the one
    // 5 km/h higher does not.
    EXPECT_LE(psiAt(speed), 0.6);
    EXPECT_GT(psiAt(speed + 5), 0.6);
}

TEST(AnpOverstepOld, LengthAndThresholdOfKind)
{
    // Talgo trains run at the special speed 200.
    VSituation situation(VSituationTestWay::Make());
    // The fourth speed is the special one; the talgo cases start from it.
    situation.SetOverrideSpeeds(VSpeeds(120, 80, 80, 200));
    const VNormOptions options(GN515);
    struct VCase
    {
        bool talgo;
        double length;
        double anp;
        std::int32_t restriction;
    };
    // The ordinary kind restricts when longer than 20 m: at 21 m, 0.8 falls to 0.73 at 115 and
    // 0.67 at 110. The talgo kind tolerates a higher anp: 0.9 passes, while 1.1 is 1.05 at 195 and
    // 0.99 at 190, where it stops.
    const std::vector<VCase> cases{
        {false, 20, 0.8, 120}, {false, 21, 0.8, 110}, {true, 30, 0.9, 200}, {true, 30, 1.1, 190}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.talgo << " " << c.length << " " << c.anp);
        const VSpeedCategory category = c.talgo ? SPEED_TALGO : SPEED_PASSENGER;
        const double speed = c.talgo ? 200 : 120;
        const VCurveCalc section = AnpSection(100, 100 + c.length, c.anp, speed);
        // The first branch names the base pointer type because pointers to two different derived
        // classes have no common type for the conditional operator.
        const std::unique_ptr<VAnpOverstepOldBase> made =
            c.talgo ? std::unique_ptr<VAnpOverstepOldBase>(std::make_unique<VAnpOverstepTalgo>(section, situation))
                    : std::make_unique<VAnpOverstepOld>(section, situation);
        const VAnpOverstepOldBase& overstep = *made;
        EXPECT_EQ(overstep.GetType(), 19u);
        EXPECT_DOUBLE_EQ(overstep.GetValue(), c.anp);
        EXPECT_DOUBLE_EQ(overstep.GetLength(), c.length);
        // The first sample of the largest anp is the overstep's place.
        EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), 100);
        EXPECT_EQ(overstep.GetRestriction().GetSpeed(category), c.restriction);
        EXPECT_EQ(overstep.HasComment(L"?", false), c.restriction == speed);
    }
}

TEST(PsiWindows, RecordedOnceSpanningBase)
{
    // A linear rise of the curvature: one psi for every window of a speed.
    const double slope = 2.0;
    std::vector<VCurveSample> samples;
    for (double x = 0; x <= 60; x += 1)
        samples.push_back(MakeCurveSample(x, slope * x, 0));
    const VCurveCalc section = MakeCurveSection(samples);
    struct VCase
    {
        std::int32_t speed;
        double base;
    };
    // The window length depends on the speed: 40 m above 140 km/h, 30 m above 60 and 20 m
    // otherwise. That includes -1, the value GetAnpSpeed gives for a category without a set speed.
    for (const VCase& c : std::vector<VCase>{{150, 40}, {141, 40}, {140, 30}, {61, 30}, {60, 20}, {-1, 20}})
    {
        SCOPED_TRACE(c.speed);
        const std::vector<VPsiRecord> records =
            GetPsiWindows(section, SPEED_PASSENGER, [&](double) { return c.speed; });
        // A window starts at each sample that still has a full base ahead: with 61 samples and a
        // base of 40 the starts are 0 to 20, which is 21 records. Their coordinates are the window
        // centres, 20 to 40.
        ASSERT_EQ(records.size(), static_cast<std::size_t>(61 - c.base));
        EXPECT_DOUBLE_EQ(records.front().coordinate, c.base / 2);
        EXPECT_DOUBLE_EQ(records.back().coordinate, 60 - c.base / 2);
        const double anpRise = CalcAnp(c.speed, slope * c.base, 0);
        EXPECT_DOUBLE_EQ(records.front().psi, RoundTo(std::fabs(CalcPsi(c.speed, 0, anpRise, 0, c.base)), 2));
    }
}

TEST(PsiOverstepOld, SectionShorterThanBase)
{
    // 120 km/h: a base of 30 m.
    const VSituation situation(VSituationTestWay::Make());
    const VNormOptions options(GN515);
    // At 29 m no window fits and the value stays 0; at 30 m exactly one does, across a curvature
    // rise of 60.
    for (double length : {29.0, 30.0})
    {
        SCOPED_TRACE(length);
        std::vector<VCurveSample> samples;
        for (double x = 100; x <= 100 + length; x += 1)
            samples.push_back(MakeCurveSample(x, 2 * (x - 100), 0));
        const VPsiOverstepOld overstep(MakeCurveSection(samples), situation);
        const double expected =
            length < 30 ? 0.0 : RoundTo(std::fabs(CalcPsi(120, 0, CalcAnp(120, 60, 0), 0, 30)), 2);
        EXPECT_DOUBLE_EQ(overstep.GetValue(), expected);
        EXPECT_EQ(overstep.GetType(), 58u);
        EXPECT_DOUBLE_EQ(overstep.GetLength(), length);
        EXPECT_FALSE(overstep.HasRestriction());
    }
    EXPECT_THROW(VPsiOverstepTalgo(VCurveCalc(), situation), std::runtime_error);
    EXPECT_THROW(VAnpOverstepOld(VCurveCalc(), situation), std::runtime_error);
}

TEST(AnpSpeed, ChosenByAlgorithm)
{
    // 120/80 before 1000 m, 160/90 after; no working plan line.
    const VSituation situation(VSituationTestWay::Make());
    // A copy, so that the override leaves the plain situation with the speeds of the way.
    VSituation overridden(situation);
    overridden.SetOverrideSpeeds(VSpeeds(70, 50));
    // These expectations hold for the default algorithm. In a child process run with other options
    // they would fail, for example at 1000.5, where algorithm 2 gives less than 160.
    if (!VChildProcessHome::IsChild("ANP_SPEED_RAMPED_TEST") && !VChildProcessHome::IsChild("ANP_SPEED_SEGMENT_TEST"))
    {
        EXPECT_EQ(GetAnpSpeed(1000.5, SPEED_PASSENGER, situation), 160);
        // No empty freight speed is set on the way, which is reported as -1.
        EXPECT_EQ(GetAnpSpeed(500, SPEED_EMPTY_FREIGHT, situation), -1);
        EXPECT_EQ(GetAnpSpeed(500, SPEED_PASSENGER, overridden), 70);
    }
    ExpectWithDebugOptions("ANP_SPEED_RAMPED_TEST", "SPEED_CHANGE_ALGORITHM = 2\n", [&] {
        EXPECT_EQ(GetAnpSpeed(1000.5, SPEED_PASSENGER, situation),
                  situation.GetAprinfo().GetSpeedWithTransitions(SPEED_PASSENGER, 1000.5));
        // Half a metre past the change the speed is still on its way up to 160, and it has arrived
        // by 1500. An override is not ramped.
        EXPECT_LT(GetAnpSpeed(1000.5, SPEED_PASSENGER, situation), 160);
        EXPECT_EQ(GetAnpSpeed(1500, SPEED_PASSENGER, situation), 160);
        EXPECT_EQ(GetAnpSpeed(1000.5, SPEED_PASSENGER, overridden), 70);
    });
    ExpectWithDebugOptions("ANP_SPEED_SEGMENT_TEST", "SPEED_CHANGE_ALGORITHM = 3\n", [&] {
        VSituation planned(situation);
        // The zero line spans 900 to 1100 and so crosses the change at 1000. Inside it the lower
        // speed of 120 applies even at 1050, where the way itself has 160; at 1500, outside the
        // line, the way's speed is used.
        planned.SetWorkPlanZeroLine({{900, 0}, {1100, 0}});
        EXPECT_EQ(GetAnpSpeed(1050, SPEED_PASSENGER, planned), 120);
        EXPECT_EQ(GetAnpSpeed(1500, SPEED_PASSENGER, planned), 160);
    });
}
