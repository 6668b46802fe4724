/*
 * Checks the position, extent, type, group, texts, penalty and severity that the service records
 * take from their input. Each test first sets up a situation, then builds records from hand-made
 * sections, member lists, profile runs or frames, and compares the getters with numbers worked out
 * by hand. Norm and detection options are scoped objects, so the order and lifetime of these
 * locals decide which rules an assertion sees. The last test also feeds a detector frame by frame
 * and drains it between kilometres.
 */
#include "calclib/oversteps/serviceoversteps.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/curvesectionfixture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A member of a curve for the summary: code, extent [x - 2, x + 2], the DPP count x and the
// rail-profile frame code the code, set speeds 120/80 and a restriction of 60/60 when asked.
class VCurveMember : public VBasicOverstep
{
public:
    // Fills the inherited fields directly, so a summary can be tested without running a detector.
    // A member at 1210 spans 1208 to 1212 and has latitude 1.21. Code and position leave traces in
    // several fields, which lets a test tell which member a summary value came from.
    VCurveMember(std::uint32_t code, double x, bool restricted)
    {
        type = code;
        start = x - 2;
        end = x + 2;
        absCoord = x;
        dpp = static_cast<std::uint32_t>(x);
        pprKadrCode = static_cast<std::int32_t>(code);
        latitude = x / 1000;
        speeds = VSpeeds(120, 80);
        restriction = restricted ? VSpeeds(60, 60) : speeds;
    }
};

// Returns the base pointer type, so members with different codes can stand in one braced series.
boost::shared_ptr<VBasicOverstep> Member(std::uint32_t code, double x, bool restricted)
{
    return boost::make_shared<VCurveMember>(code, x, restricted);
}

// A profile run over [x - 5, x + 5] whose largest value is `high` and smallest `low`.
VExcess ProfileRun(double x, double high, double low)
{
    // The high point lies one metre before x and the low one at x, while both ends return to 0.
    // The record's position can therefore be told apart from the place of its largest value.
    return VExcess({VPoint(x - 5, 0), VPoint(x - 1, high), VPoint(x, low), VPoint(x + 5, 0)}, {});
}

} // namespace

// With two sections the record is a point in the part they share, so its length is 0. With the
// plan section alone it keeps the section's whole extent.
TEST(CurveInfoOverstep, PlacedByTheSections)
{
    const VNormOptions options(L"УТН-436/р");
    const VScopedDetectOption course(L"USE_COURSE", L"Нет");
    const VSituation situation(VSituationTestWay::Make());
    const VCurveCalc plan = MakeCurveSection(1200, 1300, 10, 0.002, 100);
    struct VCase
    {
        double levelFrom;
        double levelTo;
        // Expected start, end and position at once. For the plan section 1200 to 1300 and a level
        // section 1250 to 1350, the shared part is 1250 to 1300 and its middle 1275.
        double centre;
    };
    // Disjoint sections: the middle of the plan section; touching ones share a point; else the
    // middle of the shared part.
    for (const VCase& c : std::vector<VCase>{{1400, 1450, 1250}, {1300, 1350, 1300}, {1250, 1350, 1275},
                                             {1100, 1400, 1250}})
    {
        SCOPED_TRACE(c.levelFrom);
        // The plan section goes first and the level section second. The order matters: in the
        // disjoint case 1400 to 1450 the result is 1250, the middle of the first argument.
        const VCurveInfoOverstep info(plan, MakeCurveSection(c.levelFrom, c.levelTo, 10, 0.002, 100), situation);
        EXPECT_EQ(info.GetStart(), c.centre);
        EXPECT_EQ(info.GetEnd(), c.centre);
        EXPECT_EQ(info.GetAbsCoord(), c.centre);
        EXPECT_EQ(info.GetLength(), 0);
        EXPECT_EQ(info.GetWayCoord(), situation.GetRealCoord(c.centre));
    }

    // The plan section alone: its ends, centred on the middle sample (index 5 of 10, at 1250,
    // not the middle 1245 of the ends).
    const VCurveInfoOverstep alone(MakeCurveSection(1200, 1290, 10, 0.002, 100), situation);
    EXPECT_EQ(alone.GetStart(), 1200);
    EXPECT_EQ(alone.GetEnd(), 1290);
    EXPECT_EQ(alone.GetAbsCoord(), 1250);
    EXPECT_EQ(alone.GetLength(), 90);
    EXPECT_EQ(alone.GetType(), 95u);
    EXPECT_EQ(alone.GetGroup(), 1);
    EXPECT_EQ(alone.GetSpeeds(), situation.GetSpeedsInRange(1200, 1290));
    // A curve record imposes no limit of its own, so the restriction equals the set speeds.
    EXPECT_EQ(alone.GetRestriction(), alone.GetSpeeds());

    // An empty section is refused in either place. Leaving the level section out is allowed, but
    // passing an empty one is not the same thing and throws.
    EXPECT_THROW(VCurveInfoOverstep(VCurveCalc(), situation), std::runtime_error);
    EXPECT_THROW(VCurveInfoOverstep(plan, VCurveCalc(), situation), std::runtime_error);
}

TEST(CurveInfoOverstep, RadiusLevelAndWear)
{
    const VNormOptions options(L"УТН-436/р");
    // Not const, unlike in the test above, because the level line has to be set before the records
    // that read it are built.
    VSituation situation(VSituationTestWay::Make());
    // The working level line rises from 0 at 1000 through 110 at 1220 to 200 at 1400. The level of
    // a curve is the larger end of the segment, not the line's value in between.
    situation.SetWorkLevelZeroLine({{1000, 0}, {1220, 110}, {1400, 200}});
    // Side wear 10 and 12 with a corrupt 100: mean 11, deviation 1, so 11 + 1.5 = 12.5 → 13.
    std::vector<VCurveSample> samples{MakeCurveSample(1200, 0.002, 100, 0, 10),
                                      MakeCurveSample(1212, 0.002, 100, 0.01, 100),
                                      MakeCurveSample(1225, 0.002, 100, 0.05, 12)};
    // Shared by the three samples. The middle one is marked now, and the outer two only at the end
    // of the test, once the cases that need valid wear are done.
    const auto corruptWear = [](VPoint& wear) { wear.corrupt = true; };
    samples[1].EditPoint(5, corruptWear);
    const VCurveCalc plan = MakeCurveSection(samples);
    {
        // 25 m over a course change of 0.05: R = 500. The middle 1225 of the level section lies on
        // the segment [1220, 1400], level 200 (the line itself is at 112.5 there); the record lies
        // in the middle 1222.5 of the shared part.
        const VScopedDetectOption course(L"USE_COURSE", L"Да");
        // The radius takes only the plan section, so a level section can't change it. The course
        // goes from 0 at 1200 to 0.05 at 1225, and 25 / 0.05 = 500.
        EXPECT_EQ(GetCurveSectionRadius(plan, situation), 500);
        const VCurveInfoOverstep info(plan, MakeCurveSection(1220, 1230, 5, 0.002, 100), situation);
        EXPECT_EQ(info.GetRadius(), 500);
        EXPECT_EQ(info.GetLevel(), 200);
        EXPECT_EQ(info.GetWear(), 13);
        EXPECT_TRUE(info.HasComment(L"R:500 H:200 И:13", false));
        // The three figures appear in the text for the sheet, while the full type text and the
        // comment text stay empty. A change to one of these texts must not leak into the others.
        EXPECT_EQ(info.GetMText(), L"223 кривая факт. R:500 H:200 И:13");
        EXPECT_EQ(info.GetFullTypeText(), L"");
        EXPECT_EQ(info.GetCommentText(), L"");
    }
    // Without the course, and for a section of 20 m or less, the zero line gives the radius.
    const VScopedDetectOption course(L"USE_COURSE", L"Нет");
    // The same plan section as above, now read at its own middle, (1200 + 1225) / 2 = 1212.5, and
    // not at the middle of a part shared with a level section.
    EXPECT_EQ(GetCurveSectionRadius(plan, situation), situation.GetZeroLineRadius(1212.5));
    const VScopedDetectOption withCourse(L"USE_COURSE", L"Да");
    // This section is 15 m long, from 1200 to 1215. By the course it would give 15 / 0.05 = 300,
    // so the check shows that the length limit wins even with the option on.
    const VCurveCalc shortPlan = MakeCurveSection({samples[0], MakeCurveSample(1215, 0.002, 100, 0.05)});
    EXPECT_EQ(GetCurveSectionRadius(shortPlan, situation), situation.GetZeroLineRadius(1207.5));
    // No valid wear sample: wear 0; the level of the plan section's middle 1212.5 (segment
    // [1000, 1220]) without a level section.
    samples[0].EditPoint(5, corruptWear);
    // The middle sample is still corrupt from the start of the test, so now none of the three has
    // valid wear. The section has to be built again from the edited samples for the next record.
    samples[2].EditPoint(5, corruptWear);
    const VCurveInfoOverstep alone(MakeCurveSection(samples), situation);
    EXPECT_EQ(alone.GetWear(), 0);
    EXPECT_EQ(alone.GetLevel(), 110);
}

// The penalty depends on the members' codes and restrictions, the ends on the order of the list,
// and the representative values on the largest coordinate.
TEST(SummaryCurveOverstep, PenaltyAndPosition)
{
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        VOverstepSeries members;
        int penalty;
    };
    // The penalty is no flat sum per member: 59 with two of 105 gives 150, but two of 57 with one
    // of 58 gives only 100, although all are restricted. Without restrictions 59 and 105 give 0.
    // Code 76 goes the other way: two unrestricted members give 50 together, and a restricted one
    // adds nothing.
    const std::vector<VCase> cases{
        {{Member(59, 1210, true), Member(105, 1220, true), Member(105, 1230, true)}, 150},
        {{Member(59, 1210, false), Member(105, 1220, false)}, 0},
        {{Member(57, 1210, true), Member(57, 1220, true), Member(58, 1230, true)}, 100},
        {{Member(76, 1210, false), Member(76, 1220, false)}, 50},
        {{Member(76, 1210, true), Member(5, 1220, true)}, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.penalty);
        // Not const, because the same summary is excluded below and must then lose its penalty.
        VSummaryCurveOverstep summary(c.members, situation);
        EXPECT_EQ(summary.GetPenalty(), c.penalty);
        summary.Exclude(L"Км исключен из оценки");
        EXPECT_EQ(summary.GetPenalty(), 0);
    }

    // The representative is the member furthest along, the first of equals.
    const VSummaryCurveOverstep summary(
        {Member(59, 1210, true), Member(105, 1260, false), Member(76, 1260, false), Member(57, 1240, false)},
        situation);
    // The ends follow the list and not the coordinates: 1210 - 2 from the first member and 1240 +
    // 2 from the last, although the two members at 1260 reach 1262. Reordering the members would
    // change the extent, here 1242 - 1208 = 34.
    EXPECT_EQ(summary.GetStart(), 1208);
    EXPECT_EQ(summary.GetEnd(), 1242);
    EXPECT_EQ(summary.GetLength(), 34);
    EXPECT_EQ(summary.GetAbsCoord(), 1260);
    EXPECT_EQ(summary.GetDpp(), 1260u);
    // Members 105 and 76 both lie at 1260. The frame code tells them apart and shows that the
    // earlier in the list is taken.
    EXPECT_EQ(summary.GetPprKadrCode(), 105);
    EXPECT_EQ(summary.GetStartDpp(), 1210u);
    EXPECT_EQ(summary.GetEndDpp(), 1240u);
    EXPECT_DOUBLE_EQ(summary.GetLatitude(), 1.26);
    EXPECT_DOUBLE_EQ(summary.GetStartLatitude(), 1.21);
    EXPECT_DOUBLE_EQ(summary.GetEndLatitude(), 1.24);
    // Speeds come from the situation over the summary's extent and not from the members' own
    // 120/80.
    EXPECT_EQ(summary.GetSpeeds(), situation.GetMinSpeedsInRange(1208, 1242));
    EXPECT_EQ(summary.GetType(), 94u);
    EXPECT_EQ(summary.GetOversteps().size(), 4u);
    EXPECT_EQ(summary.GetValueText(), L"");

    // Without members there is no first, last or furthest one to take values from, so an empty
    // series throws.
    EXPECT_THROW(VSummaryCurveOverstep(VOverstepSeries(), situation), std::runtime_error);
}

// The value is the larger magnitude of the two extremes, rounded. The degree found for it decides
// the mark, the severity and whether the record is excluded.
TEST(ProfileOverstep, DegreeBySetSpeeds)
{
    // Set speeds 120/80 over [0, 1000): degree 2 above 50 mm, degree 1 above 40 mm.
    const VNormOptions options(L"ГН-617");
    const VSituation situation(VSituationTestWay::MakeDetailed());
    VSituation slow = situation;
    // Works on a copy, so the rows that point to the first situation keep its set speeds.
    slow.SetOverrideSpeeds(VSpeeds(50, 50));
    struct VCase
    {
        const VSituation* situation;
        double high;
        double low;
        double value;
        const wchar_t* comment;
        int severity;
    };
    // 55.4 rounds to 55, above 50, so severity is 4; 45 is above 40 only, so it is 3. The mark is
    // "П" when the high side wins and "В" when the low side does. A value of 35 reaches no degree,
    // and at 50/50 even 80 reaches none, so "?" comes from the missing degree and not from equal
    // sides.
    const std::vector<VCase> cases{
        {&situation, 55.4, -3, 55, L"П", 4},
        {&situation, 10, -45, 45, L"В", 3},
        {&situation, 35, -35, 35, L"?", 0},
        {&slow, 80, 0, 80, L"?", 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        const VProfileOverstep profile(ProfileRun(500, c.high, c.low), VPoint(494.6, 0), VPoint(505, 0),
                                       *c.situation);
        EXPECT_EQ(profile.GetValue(), c.value);
        EXPECT_EQ(profile.GetLeftValue(), c.high);
        EXPECT_EQ(profile.GetRightValue(), c.low);
        EXPECT_TRUE(profile.HasComment(c.comment, false));
        EXPECT_EQ(profile.GetSeverity(), c.severity);
        EXPECT_EQ(profile.IsExcluded(), c.severity == 0);
        if (profile.IsExcluded())
        {
            EXPECT_EQ(profile.GetExclReason(), L"Близкое к предельному");
        }
        // The ends 494.6 and 505 are 10.4 apart, which counts as 11 where rounding to nearest
        // would give 10.
        EXPECT_EQ(profile.GetLength(), 11);
        // The middle of the ends is 499.8. In the first row the largest value lies at 499, so the
        // position does not follow the peak.
        EXPECT_EQ(profile.GetAbsCoord(), 500);
        EXPECT_TRUE(profile.IsVisible());
        EXPECT_TRUE(profile.IsVisibleSecondary());
        EXPECT_EQ(profile.GetGroup(), 2);
        EXPECT_EQ(profile.GetDegreeText(), L"");
    }

    // The subgrade mark over [900, 950) under "УТН-436/р" only.
    EXPECT_FALSE(VProfileOverstep(ProfileRun(920, 55, 0), VPoint(915, 0), VPoint(925, 0), situation)
                     .HasComment(L"дз", false));
    // Declared only here because the check above needs "ГН-617" in force. The same run at 920
    // gains the mark under the new norms, and the run at 500 lies outside the marked stretch.
    const VNormOptions utn(L"УТН-436/р");
    EXPECT_TRUE(VProfileOverstep(ProfileRun(920, 55, 0), VPoint(915, 0), VPoint(925, 0), situation)
                    .HasComment(L"дз", false));
    EXPECT_FALSE(VProfileOverstep(ProfileRun(500, 55, 0), VPoint(495, 0), VPoint(505, 0), situation)
                     .HasComment(L"дз", false));
}

TEST(KmServiceOverstep, PlacedBeforeTheLargerEnd)
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetRideStartTime(1700000000);
    situation.SetMoveDirection(-1);
    situation.SetCarOrientation(1);
    struct VCase
    {
        bool noSpeeds;
        double start;
        double end;
        double centre;
    };
    // The corrupt record lies one metre before the larger end at any length tried, even 4 m. The
    // record without speeds does so only above 10 m: 1000 to 1011 gives 1010, but 1000 to 1010
    // gives the middle, 1005. Swapped ends give the same place.
    const std::vector<VCase> cases{
        {false, 1000, 2000, 1999}, {false, 2000, 1000, 1999}, {false, 1000, 1004, 1003},
        {true, 1000, 2000, 1999},  {true, 1000, 1011, 1010},  {true, 1000, 1010, 1005},
        {true, 1008, 1000, 1004},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.noSpeeds << " " << c.start << " " << c.end);
        // Both branches of the conditional need a common type. Naming the base pointer in one lets
        // the other convert to it.
        const auto record = c.noSpeeds ? boost::shared_ptr<VBasicOverstep>(
                                             boost::make_shared<VKmNoSpeedsOverstep>(c.start, c.end, situation))
                                       : boost::make_shared<VKmCorruptOverstep>(c.start, c.end, situation);
        EXPECT_EQ(record->GetAbsCoordExact(), c.centre);
        EXPECT_EQ(record->GetWayCoord(), situation.GetRealCoord(c.centre));
        EXPECT_EQ(record->GetLength(), std::fabs(c.start - c.end));
        EXPECT_EQ(record->GetType(), c.noSpeeds ? 10080u : 10035u);
        EXPECT_EQ(record->GetTime(), 1700000000);
        EXPECT_EQ(record->GetGroup(), 3);
        EXPECT_EQ(record->GetMText(), L"");
        EXPECT_EQ(record->GetValueText(), L"");
        EXPECT_EQ(record->GetLengthText(), L"");
        EXPECT_EQ(record->GetRoadName(), L"");
    }
}

TEST(FallbackOverstep, OnePerKilometreAndShownOnRequest)
{
    const VNormOptions options(L"УТН-436/р");
    // Kms 12 [0, 1000), 13 [1000, 2000), 14 [2000, 3000).
    const VScopedCurrentSituation scoped{VSituation(VSituationTestWay::Make())};
    const VSituation& situation = CurrentSituation();
    // Group first, then type, as the checks on the second record show.
    VFallbackOverstepDetector detector(3, 62);
    // Makes a new frame for each call, so a frame already handed over is not changed by the next
    // one.
    const auto put = [&detector](double x) {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = x;
        detector.Put(frame);
    };
    // The kilometre the data begin in gives no record.
    for (double x : {100.0, 200.0, 999.0})
        put(x);
    EXPECT_FALSE(detector.Ready());
    for (double x : {1000.0, 1500.0})
        put(x);
    // The frame at 1000 opened a new kilometre and the one at 1500 did not. Draining doesn't reset
    // the detector: 1600 is still in the kilometre already reported, so the next record comes from
    // 2100.
    const std::vector<boost::shared_ptr<VBasicOverstep>> first = TakeReady(detector);
    put(1600);
    put(2100);
    // Nothing is held back for the end of the data.
    const std::vector<boost::shared_ptr<VBasicOverstep>> second = TakeAll(detector);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->GetAbsCoord(), 1000);
    // The record lies at the first frame seen in the kilometre, 2100, and not at the kilometre's
    // start, 2000.
    EXPECT_EQ(second[0]->GetAbsCoord(), 2100);
    EXPECT_EQ(second[0]->GetStart(), 2100);
    EXPECT_EQ(second[0]->GetEnd(), 2100);
    EXPECT_EQ(second[0]->GetWayCoord(), situation.GetRealCoord(2100));
    EXPECT_EQ(second[0]->GetType(), 62u);
    EXPECT_EQ(second[0]->GetGroup(), 3);
    EXPECT_EQ(second[0]->GetLength(), 0);
    EXPECT_TRUE(detector.Empty());

    // Built before either option below, so the two opposite answers show that visibility is looked
    // up at the call and not stored in the record.
    const VFallbackOverstep record(500, 68, 4, situation);
    EXPECT_EQ(record.GetGroup(), 4);
    EXPECT_EQ(record.GetText(), L"");
    {
        const VScopedDetectOption show(L"SHOW_FALLBACK_OVERSTEPS", L"Да");
        EXPECT_TRUE(record.IsVisible());
    }
    const VScopedDetectOption hide(L"SHOW_FALLBACK_OVERSTEPS", L"Нет");
    EXPECT_FALSE(record.IsVisible());
}
