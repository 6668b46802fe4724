/*
 * Checks one rated kilometre section: which oversteps it notes and in what words, its grade,
 * restriction, amounts and penalty sums. Most tests take the section of km 12 from a built rating
 * and add oversteps straight to it, so nothing passes through the rating's own distribution. The
 * last tests construct sections directly, one without length and one from a finished kilometre
 * record. Excluded oversteps are treated differently on these two ways in: adding one leaves it
 * out of the data, while a record brings it along.
 */
#include "calclib/situation/ratedkm.h"

#include "calclib/lists/sideway.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/kmrating.h"
#include "calclib/tests/situation/ratingway.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <optional>
#include <string>
#include <vector>

using ratingway::Stored;

namespace {

// The section of km 12 of the rating way, whole, rated by the instruction.
VRatedKm Km12(int instruction)
{
    // The way and the rating end with this function, and the section is returned by value, so it
    // must not depend on either of them staying alive.
    const VAprinfo aprinfo = ratingway::Make();
    VKmRating rating(aprinfo, instruction);
    rating.Build(ratingway::Ride(0, 3000), aprinfo, VSidewayList());
    return rating.GetKm(0);
}

// A stored overstep of the code at metre m of km 12 with value 3 and length 12.
VOverstepAnalysis Noted(std::uint32_t code, double m)
{
    // Degree 2 and not restricting until passed through Restricting. The value and length are
    // fixed so that the note texts can be predicted.
    VOverstepAnalysis overstep = Stored(code, 2, m);
    overstep.SetValue(3);
    overstep.SetLength(12);
    return overstep;
}

// Works on its own copy, so the caller's overstep stays unrestricted.
VOverstepAnalysis Restricting(VOverstepAnalysis overstep)
{
    overstep.SetRestriction(VSpeeds(60, 60));
    return overstep;
}

// A stored overstep under temporary speeds.
class VTemporaryOverstep : public VOverstepAnalysis
{
public:
    // The temporary speeds are a member inherited from the base class, so they are kept even where
    // only the base part of this object is copied.
    VTemporaryOverstep(const VOverstepAnalysis& overstep, const VSpeeds& temporary) : VOverstepAnalysis(overstep)
    {
        tempSpeeds = temporary;
    }
};

}  // namespace

TEST(RatedKm, PicketOfTheNote)
{
    struct VCase
    {
        double metre;
        const wchar_t* picket;
    };
    // Pickets are 100 m long and numbered from 1: 99.9 is still in the first, 100.0 opens the
    // second, and 999.5 is in the tenth. The blank after the number keeps "пк1 " from matching
    // "пк10 ".
    for (const VCase& c : std::vector<VCase>{{0, L"пк1 "}, {99.9, L"пк1 "}, {100.0, L"пк2 "}, {999.5, L"пк10 "}})
    {
        VRatedKm km = Km12(INSTRUCTION_GN515);
        km.AddOverstep(Restricting(Noted(13, c.metre)));
        ASSERT_EQ(km.GetNotes().size(), 1u) << c.metre;
        // Searching backwards from position 0 can match only there, so this tests how the note
        // begins.
        EXPECT_EQ(km.GetNotes()[0].rfind(c.picket, 0), 0u) << c.metre << " " << km.GetNotes()[0];
    }
}

TEST(RatedKm, NoteTexts)
{
    VRatedKm km = Km12(INSTRUCTION_436);
    // Metre 150 lies in the second picket. The note has no "V=" part because the gap does not
    // restrict, and it ends with the comment.
    VOverstepAnalysis gap = Noted(22, 150);
    gap.SetComment(L"t+");
    km.AddOverstep(gap);
    const VOverstepAnalysis narrowing = Restricting(Noted(13, 250));
    km.AddOverstep(narrowing);
    ASSERT_EQ(km.GetNotes().size(), 2u);
    // A gap is noted under "УТН-436/р" though it does not restrict, with its value alone.
    EXPECT_EQ(km.GetNotes()[0], L"пк2 " + gap.GetFullTypeText() + L" " + gap.GetValueText() + L" t+");
    // The gap does have a length text, so its absence from the note above is a choice by code and
    // not a missing value.
    EXPECT_EQ(gap.GetLengthText(), L"12");
    // A restricting overstep puts the speed first and adds the length after the value. The blank
    // at the end stands before the comment, which is empty here.
    EXPECT_EQ(km.GetNotes()[1], L"пк3 V=" + narrowing.GetRestrictionText() + L" " + narrowing.GetFullTypeText() +
                                    L" " + narrowing.GetValueText() + L"/12 ");
    // The restriction text joins the notes with line breaks, in the order in which they are held.
    EXPECT_EQ(km.GetRestrictionText(), km.GetNotes()[0] + L"\n" + km.GetNotes()[1]);
}

TEST(RatedKm, WhatIsNoted)
{
    struct VCase
    {
        const char* what;
        int instruction;
        VOverstepAnalysis overstep;
        bool noted;
    };
    // Differs from the case without points only in its penalty, so the 5 points alone decide that
    // it is noted.
    VOverstepAnalysis jaggyWithPoints = Noted(90, 300);
    jaggyWithPoints.SetPenalty(5);
    // Neighbouring cases differ in one condition at a time. Under "ГН-515" an overstep needs both
    // a restriction and a code of the right group, while under "УТН-436/р" some codes are noted
    // without restricting.
    const std::vector<VCase> cases{
        {"restricting of the restricting group", INSTRUCTION_GN515, Restricting(Noted(1, 300)), true},
        {"not restricting", INSTRUCTION_GN515, Noted(1, 300), false},
        {"restricting out of the group", INSTRUCTION_GN515, Restricting(Noted(4, 300)), false},
        {"code 76 never", INSTRUCTION_GN515, Restricting(Noted(76, 300)), false},
        {"wear under 436", INSTRUCTION_436, Noted(4, 300), true},
        {"wear otherwise", INSTRUCTION_GN617, Noted(4, 300), false},
        {"rough profile without points", INSTRUCTION_436, Noted(90, 300), false},
        {"rough profile with points", INSTRUCTION_436, jaggyWithPoints, true},
        {"long irregularity under 436", INSTRUCTION_436, Noted(20101, 300), true},
    };
    for (const VCase& c : cases)
    {
        // A new section for each case, so that a note left from the case before cannot be counted.
        VRatedKm km = Km12(c.instruction);
        km.AddOverstep(c.overstep);
        EXPECT_EQ(km.GetNotes().size(), c.noted ? 1u : 0u) << c.what;
    }
}

TEST(RatedKm, TemporaryCoverUnderGn617)
{
    // A restriction to 60/60 under a temporary one of 40/40 is covered by it; under one of 80/80
    // it restricts further, and without temporary speeds there is nothing to cover it.
    struct VCase
    {
        int instruction;
        std::optional<VSpeeds> temporary;
        bool cover;
    };
    // The last two cases repeat the covered speeds under other instructions, where the cover must
    // not be reported.
    const std::vector<VCase> cases{
        {INSTRUCTION_GN617, VSpeeds(40, 40), true},
        {INSTRUCTION_GN617, VSpeeds(80, 80), false},
        {INSTRUCTION_GN617, std::nullopt, false},
        {INSTRUCTION_GN515, VSpeeds(40, 40), false},
        {INSTRUCTION_436, VSpeeds(40, 40), false},
    };
    for (const VCase& c : cases)
    {
        VRatedKm km = Km12(c.instruction);
        // A missing temporary speed is passed as default speeds, which must not count as a cover.
        km.AddOverstep(VTemporaryOverstep(Restricting(Noted(1, 300)), c.temporary.value_or(VSpeeds())));
        EXPECT_EQ(km.HasTempCover(), c.cover) << c.instruction << " " << c.temporary.has_value();
        // The cover only sets a flag; the overstep is noted in each case.
        EXPECT_EQ(km.GetNotes().size(), 1u);
    }
}

TEST(RatedKm, RestrictionTextAndGrade)
{
    // A pit of 150 points, not restricting and not noted, grades km 12 2 under "УТН-436/р".
    VRatedKm km = Km12(INSTRUCTION_436);
    // The 150 points exceed 100, the last of the strict limits for a set speed above 60 km/h,
    // hence grade 2.
    VOverstepAnalysis pit = Noted(5, 300);
    pit.SetPenalty(150);
    km.AddOverstep(pit);
    EXPECT_TRUE(km.GetNotes().empty());
    EXPECT_EQ(km.GetKmData().GetGrade(), 2);
    EXPECT_EQ(km.GetGradeText(), L"Н");
    // There is no note to explain the bad grade, so the text names the sum of points as its cause.
    EXPECT_EQ(km.GetRestrictionText(), L"сумм");
    // The excluded length, 150 - 100 = 50 m, follows on a line of its own.
    km.AddExcludedInterval({100, 150});
    EXPECT_EQ(km.GetRestrictionText(), L"сумм\nискл. участок 50 м");

    // The grade letters.
    VRatedKm clean = Km12(INSTRUCTION_436);
    EXPECT_EQ(clean.GetGradeText(), L"О");
    EXPECT_EQ(clean.GetRestrictionText(), L"");
}

TEST(RatedKm, AmountsAndPenalties)
{
    VRatedKm km = Km12(INSTRUCTION_GN515);
    // Two oversteps of one code that differ in degree, amount and penalty, so that each query
    // below gives a number that shows what it selected.
    VOverstepAnalysis first = Restricting(Noted(1, 100));
    first.SetPenalty(10);
    first.SetAmount(2);
    km.AddOverstep(first);
    VOverstepAnalysis second = Noted(1, 200);
    second.SetDegree(3);
    second.SetPenalty(5);
    km.AddOverstep(second);
    EXPECT_EQ(km.GetAmount(1, 2), 2);
    EXPECT_EQ(km.GetAmount(1, 3), 1);
    EXPECT_EQ(km.GetAmountByDegree(2), 2);
    // Only the first one restricts, and it counts with its amount of 2.
    EXPECT_EQ(km.GetRestrictingAmount(1), 2);
    EXPECT_EQ(km.GetAmountIf([](const VRatedKm::VOverstepPtr& o) { return o->GetDegree() == 3; }), 1);
    // Degree 0 selects all degrees: 10 + 5 = 15. A penalty is not multiplied by the amount, or the
    // first alone would give 20.
    EXPECT_EQ(km.GetPenaltySum(1, 0), 15);
    EXPECT_EQ(km.GetPenaltySum(1, 3), 5);
    EXPECT_EQ(km.GetRestriction(), VSpeeds(60, 60));
    EXPECT_EQ(km.GetMainCurveRestriction(), VSpeeds(60, 60));
    // Without restricting oversteps the speed is -1 and not 0, so test for it before comparing or
    // printing the restriction.
    EXPECT_EQ(Km12(INSTRUCTION_GN515).GetRestriction().GetMaxSpeed(), -1);

    // An excluded overstep is counted and skipped.
    VOverstepAnalysis excluded = Noted(1, 300);
    // The exclusion is set before the overstep is added, since the section looks at it while
    // adding: the count of excluded ones rises, but the data keep their two oversteps.
    excluded.Exclude(L"Близкое к предельному");
    km.AddOverstep(excluded);
    EXPECT_EQ(km.GetExcludedCount(), 1);
    EXPECT_EQ(km.GetKmData().GetOverstepCount(), 2u);
}

TEST(RatedKm, ZeroLengthSection)
{
    const VAprinfo aprinfo = ratingway::Make();
    const VSituation situation(aprinfo);
    // The distance covers the whole kilometre, but the division is a single point, so nothing is
    // left to rate and the weight is 0 as well.
    VAprinfoDivisionRecord division = ratingway::Division(500, 500, L"5", L"2", L"1");
    const VRatedKm km(aprinfo.GetKmRecord(12), ratingway::Distance(0, 1000, L"5"), division, situation,
                      INSTRUCTION_GN515);
    EXPECT_EQ(km.GetLength(), 0);
    EXPECT_EQ(km.GetWeight(), 0);
    EXPECT_EQ(km.GetRestrictionText(), L"");
}

TEST(RatedKm, FromAPipelineRecord)
{
    const VSituation situation(ratingway::Make());
    VLiveKmData record(13, 1500, situation, INSTRUCTION_GN515);
    // The oversteps of a record are placed by the metre of the way, so 1300 is metre 300 of km 13.
    auto restricting = boost::make_shared<VOverstepAnalysis>(Restricting(Noted(1, 1300)));
    record.AddOverstep(restricting);
    auto excluded = boost::make_shared<VOverstepAnalysis>(Restricting(Noted(1, 1400)));
    excluded->Exclude(L"Близкое к предельному");
    record.AddOverstep(excluded);

    // The constructor takes over the oversteps the record already holds. The excluded one stays
    // among them and is counted as excluded, but it gives no note although it restricts.
    const VRatedKm km(record);
    EXPECT_EQ(km.GetKmNumber(), 13);
    EXPECT_EQ(km.GetRange(), lix::interval<double>(1000, 2000));
    EXPECT_EQ(km.GetRatedRange(), km.GetRange());
    // The same range counted from the start of the kilometre: 1000 to 2000 becomes 0 to 1000.
    EXPECT_EQ(km.GetRelativeRange(), lix::interval<double>(0, 1000));
    EXPECT_EQ(km.GetAdminText(), record.GetAdminSectionText());
    EXPECT_EQ(km.GetKmData().GetOverstepCount(), 2u);
    EXPECT_EQ(km.GetExcludedCount(), 1);
    EXPECT_EQ(km.GetNotes().size(), 1u);
    EXPECT_EQ(km.GetWeight(), 1.0);

    // Copies keep every field.
    const VRatedKm copy = km;
    EXPECT_EQ(copy.GetNotes(), km.GetNotes());
    // Copies share the overstep objects with each other and with the record, so a change to an
    // overstep made through one of them is seen by the others.
    EXPECT_EQ(copy.GetKmData().GetOverstep(0).get(), restricting.get());
}
