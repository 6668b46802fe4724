#include "calclib/situation/kmrating.h"

#include "calclib/lists/sideway.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/situation/ratingway.h"

#include "baselib/log/log.h"
#include "baselib/tables/overstepgroups.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <limits>
#include <stdexcept>
#include <vector>

using ratingway::Ride;
using ratingway::Stored;

namespace {

// A crossover to a side way over the frames [first, last] of a ride of a frame a metre from 0.
VSidewayList Crossovers(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& frames)
{
    std::vector<VSideway> sections;
    for (const auto& [first, last] : frames)
        sections.push_back(VSideway{first, last, VSideway::CROSSOVER});
    VSidewayList list;
    list.Assign(sections, 3001);
    return list;
}

// A rating of the whole way [0, 3000] built by the instruction with the crossovers.
VKmRating WholeWay(int instruction, const VSidewayList& sideways = VSidewayList(),
                   const VAprinfo& aprinfo = ratingway::Make())
{
    VKmRating rating(aprinfo, instruction);
    rating.Build(Ride(0, 3000), aprinfo, sideways);
    return rating;
}

using VRange = lix::interval<double>;

}  // namespace

TEST(KmRating, SectionsByKilometreDistanceAndDivision)
{
    const VKmRating rating = WholeWay(INSTRUCTION_GN515);
    struct VExpected
    {
        std::int32_t km;
        VRange range;
        VRange relative;
        const wchar_t* pch;
        const wchar_t* pchu;
        const wchar_t* pd;
        const wchar_t* admin;
        double weight;
    };
    const std::vector<VExpected> expected{
        {12, {0, 1000}, {0, VRatedKm::OPEN_END}, L"5", L"2", L"1", L"ПЧ-5 ПЧУ-2 ПД-1", 1.0},
        {13, {1000, 1400}, {0, 400}, L"5", L"2", L"1", L"ПЧ-5 ПЧУ-2 ПД-1", 0.4},
        {13, {1400, 2000}, {400, VRatedKm::OPEN_END}, L"6", L"0", L"0", L"ПЧ-6", 0.6},
        {14, {2000, 3000}, {0, VRatedKm::OPEN_END}, L"6", L"0", L"0", L"ПЧ-6", 1.0},
    };
    ASSERT_EQ(rating.GetKmCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VRatedKm& km = rating.GetKm(i);
        const VExpected& e = expected[i];
        EXPECT_EQ(km.GetKmNumber(), e.km) << i;
        EXPECT_EQ(km.GetRange(), e.range) << i;
        EXPECT_EQ(km.GetRatedRange(), e.range) << i;
        EXPECT_EQ(km.GetRelativeRange(), e.relative) << i;
        EXPECT_EQ(km.GetRoadCode(), L"17") << i;
        EXPECT_EQ(km.GetRoadName(), L"Октябрьская") << i;
        EXPECT_EQ(km.GetPchCode(), e.pch) << i;
        EXPECT_EQ(km.GetPchuCode(), e.pchu) << i;
        EXPECT_EQ(km.GetPdCode(), e.pd) << i;
        EXPECT_EQ(km.GetPdbCode(), i < 2 ? L"" : L"0") << i;
        EXPECT_EQ(km.GetAdminText(), e.admin) << i;
        EXPECT_EQ(km.GetWeight(), e.weight) << i;
        EXPECT_EQ(km.GetKmData().GetInstruction(), INSTRUCTION_GN515) << i;
        EXPECT_EQ(km.GetRestrictionText(), L"") << i;
    }
    EXPECT_DOUBLE_EQ(rating.GetTotalWeight(), 3.0);
    EXPECT_DOUBLE_EQ(rating.GetGradeWeight(5), 3.0);
    // 3.4028234663852886e38 is the largest single-precision value.
    EXPECT_EQ(VRatedKm::OPEN_END, static_cast<double>(std::numeric_limits<float>::max()));
}

TEST(KmRating, PartlyCoveredKilometresAndARideAgainstTheCoordinate)
{
    // A ride from 2700 back to 500 covers half of km 12 and 70 % of km 14; each weighs its share
    // of its a-priori length, and the sections are those of a forward ride.
    const VAprinfo aprinfo = ratingway::Make();
    VKmRating rating(aprinfo, INSTRUCTION_GN515);
    rating.Build(Ride(2700, 500), aprinfo, VSidewayList());
    ASSERT_EQ(rating.GetKmCount(), 4u);
    EXPECT_EQ(rating.GetKm(0).GetRange(), VRange(500, 1000));
    EXPECT_EQ(rating.GetKm(0).GetRelativeRange(), VRange(500, VRatedKm::OPEN_END));
    EXPECT_EQ(rating.GetKm(0).GetWeight(), 0.5);
    EXPECT_EQ(rating.GetKm(3).GetRange(), VRange(2000, 2700));
    EXPECT_EQ(rating.GetKm(3).GetWeight(), 0.7);
    EXPECT_DOUBLE_EQ(rating.GetTotalWeight(), 2.2);
}

TEST(KmRating, CrossoversAreNotRated)
{
    // 200 m of crossover inside km 12.
    const VKmRating one = WholeWay(INSTRUCTION_GN515, Crossovers({{300, 500}}));
    const VRatedKm& km = one.GetKm(0);
    EXPECT_EQ(km.GetExcluded(), (std::vector<VRange>{{300, 500}}));
    EXPECT_EQ(km.GetRatedLength(), 800);
    EXPECT_EQ(km.GetWeight(), 0.8);
    EXPECT_EQ(km.GetRestrictionText(), L"искл. участок 200 м");
    EXPECT_TRUE(one.GetKm(1).GetExcluded().empty());

    struct VCase
    {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> crossovers;
        std::vector<VRange> excluded;
        double weight;
    };
    const std::vector<VCase> cases{
        {"two overlapping", {{100, 300}, {200, 400}}, {{100, 400}}, 0.7},
        {"one inside another", {{100, 400}, {200, 300}}, {{100, 400}}, 0.7},
        // The third joins the two separate ones: every overlap is merged, none counted twice.
        {"one over two separate", {{100, 200}, {300, 400}, {150, 350}}, {{100, 400}}, 0.7},
        {"apart", {{100, 200}, {300, 400}}, {{100, 200}, {300, 400}}, 0.8},
        {"over the whole kilometre", {{0, 1000}, {100, 200}}, {{0, 1000}}, 0.0},
        // A crossover over a section boundary is cut to each section.
        {"over the kilometre's end", {{900, 1100}}, {{900, 1000}}, 0.9},
    };
    for (const VCase& c : cases)
    {
        const VKmRating rating = WholeWay(INSTRUCTION_GN515, Crossovers(c.crossovers));
        EXPECT_EQ(rating.GetKm(0).GetExcluded(), c.excluded) << c.what;
        EXPECT_EQ(rating.GetKm(0).GetWeight(), c.weight) << c.what;
        EXPECT_GE(rating.GetKm(0).GetRatedLength(), 0) << c.what;
    }
    const VKmRating crossing = WholeWay(INSTRUCTION_GN515, Crossovers({{900, 1100}}));
    EXPECT_EQ(crossing.GetKm(1).GetExcluded(), (std::vector<VRange>{{1000, 1100}}));
    EXPECT_EQ(crossing.GetKm(1).GetWeight(), 0.3);
}

TEST(KmRating, TemporaryRestrictionsNotRatedUnderGn617)
{
    struct VCase
    {
        int instruction;
        std::int32_t reason;
        bool excluded;
    };
    const std::vector<VCase> cases{
        {INSTRUCTION_GN617, 3, true},   {INSTRUCTION_GN617, 5, true},   {INSTRUCTION_GN617, 7, true},
        {INSTRUCTION_GN617, 2, false},  {INSTRUCTION_GN617, 8, false},  {INSTRUCTION_GN515, 5, false},
        {INSTRUCTION_436, 5, false},
    };
    for (const VCase& c : cases)
    {
        const VKmRating rating =
            WholeWay(c.instruction, VSidewayList(), ratingway::WithTempRestriction(2100, 2350, c.reason));
        const VRatedKm& km = rating.GetKm(3);
        EXPECT_EQ(km.GetExcluded().size(), c.excluded ? 1u : 0u) << c.instruction << " " << c.reason;
        EXPECT_EQ(km.GetWeight(), c.excluded ? 0.75 : 1.0) << c.instruction << " " << c.reason;
    }
}

TEST(KmRating, OverstepsGoToTheSectionHoldingThem)
{
    VKmRating rating = WholeWay(INSTRUCTION_GN515, Crossovers({{1500, 1600}}));
    // Metre 400 of km 13 opens its second section; 1550 lies in the crossover of that section,
    // and a stored overstep excluded before counts as excluded there.
    rating.AddOverstep(Stored(1, 2, 1399));
    rating.AddOverstep(Stored(1, 2, 1400));
    rating.AddOverstep(Stored(1, 2, 1450));
    rating.AddOverstep(Stored(1, 2, 1550));
    VOverstepAnalysis excluded = Stored(1, 2, 1700);
    excluded.Exclude(L"Близкое к предельному");
    rating.AddOverstep(excluded);

    const VRatedKm& first = rating.GetKm(1);
    const VRatedKm& second = rating.GetKm(2);
    EXPECT_EQ(first.GetAmount(1, 2), 1);
    EXPECT_EQ(second.GetAmount(1, 2), 2);
    EXPECT_EQ(second.GetKmData().GetOverstepCount(), 2u);
    EXPECT_EQ(second.GetExcludedPartCount(), 1);
    // The excluded one is not handed to the section at all.
    EXPECT_EQ(second.GetExcludedCount(), 0);
    EXPECT_EQ(rating.GetAmount({1}, 2), 3);
    EXPECT_FALSE(second.HasCorrections());
}

TEST(KmRating, ExclusionsOfALaterSectionUseItsOwnCoordinates)
{
    // The crossover [1500, 1600) lies in the second section of km 13 (metres 500 to 600 of the
    // kilometre, 100 to 200 of the section). Only the oversteps inside it are skipped.
    VKmRating rating = WholeWay(INSTRUCTION_GN515, Crossovers({{1500, 1600}}));
    for (double x : {1150.0, 1450.0, 1520.0, 1599.0, 1600.0, 1650.0})
        rating.AddOverstep(Stored(11, 2, x));
    EXPECT_EQ(rating.GetKm(1).GetAmount(11, 2), 1);
    EXPECT_EQ(rating.GetKm(1).GetExcludedPartCount(), 0);
    EXPECT_EQ(rating.GetKm(2).GetAmount(11, 2), 3);
    EXPECT_EQ(rating.GetKm(2).GetExcludedPartCount(), 2);
}

TEST(KmRating, CorrectedOversteps)
{
    VKmRating rating = WholeWay(INSTRUCTION_GN515);
    VOverstepAnalysis corrected = Stored(1, 2, 100);
    corrected.SetCorrection(CORRECTION_CHANGE, 1, 1);
    rating.AddOverstep(corrected);
    EXPECT_TRUE(rating.GetKm(0).HasCorrections());
    EXPECT_EQ(rating.GetKm(0).GetAmount(1, 2), 1);

    // A corrected overstep that was deleted marks its section, which does not rate it.
    VOverstepAnalysis deleted = Stored(1, 2, 1100);
    deleted.SetCorrection(CORRECTION_DELETE, 1, 1);
    deleted.Exclude(L"Удаление");
    rating.AddOverstep(deleted);
    EXPECT_TRUE(rating.GetKm(1).HasCorrections());
    EXPECT_EQ(rating.GetKm(1).GetKmData().GetOverstepCount(), 0u);

    // The shared form never looks at corrections, holds the overstep itself and ignores
    // excluded oversteps.
    VOverstepAnalysis correctedLater = Stored(1, 2, 1500);
    correctedLater.SetCorrection(CORRECTION_CHANGE, 1, 1);
    auto shared = boost::make_shared<VOverstepAnalysis>(correctedLater);
    rating.AddOverstep(boost::shared_ptr<VBasicOverstep>(shared));
    auto sharedExcluded = boost::make_shared<VOverstepAnalysis>(Stored(1, 2, 1600));
    sharedExcluded->Exclude(L"Удаление");
    rating.AddOverstep(boost::shared_ptr<VBasicOverstep>(sharedExcluded));
    const VRatedKm& later = rating.GetKm(2);
    EXPECT_FALSE(later.HasCorrections());
    ASSERT_EQ(later.GetKmData().GetOverstepCount(), 1u);
    EXPECT_EQ(later.GetKmData().GetOverstep(0).get(), shared.get());
    EXPECT_EQ(later.GetExcludedCount(), 0);
}

TEST(KmRating, StoredOverstepsAreKeptThemselvesUnlessTheKilometreExcludesThem)
{
    VKmRating rating = WholeWay(INSTRUCTION_GN515);
    // The rated kilometre keeps the caller's overstep, and both forms rate alike.
    const auto rated = boost::make_shared<VOverstepAnalysis>(Stored(1, 2, 100));
    rating.AddStoredOverstep(rated);
    rating.AddOverstep(Stored(1, 2, 200));
    EXPECT_EQ(rating.GetKm(0).GetKmData().GetOverstep(0).get(), rated.get());
    EXPECT_EQ(rating.GetKm(0).GetAmount(1, 2), 2);

    // A kilometre without speeds (its stored code 10080) excludes what it gets, the mark itself
    // included: copies, so the caller's oversteps, which are written to the database as they
    // are, stay in force.
    const auto mark = boost::make_shared<VOverstepAnalysis>(Stored(10080, 0, 1100));
    rating.AddStoredOverstep(mark);
    const auto unrated = boost::make_shared<VOverstepAnalysis>(Stored(1, 2, 1200));
    rating.AddStoredOverstep(unrated);
    const VLiveKmData& record = rating.GetKm(1).GetKmData();
    ASSERT_EQ(record.GetOverstepCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto& given = i == 0 ? mark : unrated;
        EXPECT_NE(record.GetOverstep(i).get(), given.get());
        EXPECT_TRUE(record.GetOverstep(i)->IsExcluded());
        EXPECT_FALSE(given->IsExcluded());
    }

    // Corrections count as in the copying form.
    auto corrected = boost::make_shared<VOverstepAnalysis>(Stored(1, 2, 1500));
    corrected->SetCorrection(CORRECTION_DELETE, 1, 1);
    corrected->Exclude(L"Удаление");
    rating.AddStoredOverstep(corrected);
    EXPECT_TRUE(rating.GetKm(2).HasCorrections());
    EXPECT_EQ(rating.GetKm(2).GetKmData().GetOverstepCount(), 0u);
}

TEST(KmRating, OverstepOutsideEverySection)
{
    const VAprinfo aprinfo = ratingway::Make();
    VKmRating rating(aprinfo, INSTRUCTION_GN515);
    rating.Build(Ride(0, 1500), aprinfo, VSidewayList());
    const VOverstepAnalysis outside = Stored(1, 2, 2500);
    VDebugLogCapture log;
    rating.AddOverstep(outside);
    rating.AddOverstep(boost::shared_ptr<VBasicOverstep>(boost::make_shared<VOverstepAnalysis>(outside)));
    const std::wstring warning = outside.GetDescription() + L": Отступление вне границ участков балльной оценки";
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), (std::vector<std::wstring>{warning, warning}));
    EXPECT_EQ(rating.GetAmount({1}, 2), 0);
    for (std::size_t i = 0; i < rating.GetKmCount(); ++i)
        EXPECT_EQ(rating.GetKm(i).GetKmData().GetOverstepCount(), 0u);
}

TEST(KmRating, RideThatMeetsNoKilometre)
{
    const VAprinfo aprinfo = ratingway::Make();
    for (const VTemplateParameter<double>& ride : {Ride(5000, 6000), VTemplateParameter<double>()})
    {
        VKmRating rating(aprinfo, INSTRUCTION_436);
        rating.Build(ride, aprinfo, VSidewayList());
        EXPECT_EQ(rating.GetKmCount(), 0u);
        EXPECT_EQ(rating.GetTotalWeight(), 0);
        for (int grade : {5, 4, 3, 2})
            EXPECT_EQ(rating.GetGradeWeight(grade), 0);
        EXPECT_EQ(rating.GetRestrictedWeight(true, true), 0);
        EXPECT_EQ(rating.GetAmount(TableMainCodes, 4), 0);
        // No weight: no score rather than a division by zero.
        EXPECT_EQ(rating.GetAverageScore(INSTRUCTION_436), 0);
        EXPECT_THROW(rating.GetKm(0), std::out_of_range);
    }
}

TEST(KmRating, FilterAndResetIndex)
{
    VKmRating rating = WholeWay(INSTRUCTION_GN515);
    rating.Filter(L"", L"6", L"", L"", L"");
    ASSERT_EQ(rating.GetKmCount(), 2u);
    EXPECT_EQ(rating.GetKm(0).GetRange(), VRange(1400, 2000));
    EXPECT_EQ(rating.GetKm(1).GetRange(), VRange(2000, 3000));
    EXPECT_DOUBLE_EQ(rating.GetTotalWeight(), 1.6);
    EXPECT_THROW(rating.GetKm(2), std::out_of_range);

    rating.Filter(L"17", L"5", L"2", L"1", L"");
    EXPECT_EQ(rating.GetKmCount(), 2u);
    rating.Filter(L"18", L"", L"", L"", L"");
    EXPECT_EQ(rating.GetKmCount(), 0u);
    EXPECT_EQ(rating.GetTotalWeight(), 0);
    rating.Filter(L"", L"", L"0", L"", L"");
    EXPECT_EQ(rating.GetKmCount(), 2u);

    rating.ResetIndex();
    ASSERT_EQ(rating.GetKmCount(), 4u);
    for (std::size_t i = 0; i + 1 < rating.GetKmCount(); ++i)
        EXPECT_LT(rating.GetKm(i).GetRange().begin, rating.GetKm(i + 1).GetRange().begin);

    // Build starts anew.
    rating.Build(Ride(0, 900), ratingway::Make(), VSidewayList());
    EXPECT_EQ(rating.GetKmCount(), 1u);
}

TEST(KmRating, SumsOverTheSelection)
{
    VKmRating rating = WholeWay(INSTRUCTION_436);
    // km 12: a restricting gauge narrowing with 30 points (main); km 14: a curve overstep with 20
    // points and an extra one with 15 that restricts.
    VOverstepAnalysis narrowing = Stored(2, 3, 300);
    narrowing.SetRestriction(VSpeeds(60, 60));
    narrowing.SetPenalty(30);
    rating.AddOverstep(narrowing);
    VOverstepAnalysis curve = Stored(94, 2, 2100);
    curve.SetPenalty(20);
    rating.AddOverstep(curve);
    VOverstepAnalysis extra = Stored(90, 2, 2200);
    extra.SetPenalty(15);
    extra.SetRestriction(VSpeeds(100, 80));
    rating.AddOverstep(extra);

    EXPECT_EQ(rating.GetKm(0).GetKmData().GetScore(), 30);
    EXPECT_EQ(rating.GetKm(3).GetKmData().GetCurveScore() + rating.GetKm(3).GetKmData().GetExtraScore(), 35);
    EXPECT_DOUBLE_EQ(rating.GetRestrictedWeight(false, false), 1.0);
    EXPECT_DOUBLE_EQ(rating.GetRestrictedWeight(true, false), 1.0);
    EXPECT_DOUBLE_EQ(rating.GetRestrictedWeight(true, true), 2.0);
    EXPECT_DOUBLE_EQ(rating.GetGradeWeight(2), 2.0);
    EXPECT_DOUBLE_EQ(rating.GetGradeWeight(5), 1.0);
    // Per weight 3: 30 of the main score; with the curve and extra scores 65.
    EXPECT_EQ(rating.GetAverageScore(1), 10);
    EXPECT_EQ(rating.GetAverageScore(INSTRUCTION_436), 21);
    EXPECT_EQ(rating.GetAmount({2}, 3), 1);

    // Under another instruction any restricting overstep counts.
    VKmRating other = WholeWay(INSTRUCTION_GN515);
    other.AddOverstep(extra);
    EXPECT_DOUBLE_EQ(other.GetRestrictedWeight(false, false), 1.0);
}

TEST(KmRating, KeepsItsOwnSituation)
{
    // Another way is the process-wide situation, as during a ride: the rating neither reads nor
    // replaces it.
    VAprinfo other = ratingway::Make();
    other.speedList.Clear();
    other.speedList.Add(VSituationTestWay::SpeedRecord(0, VSituationTestWay::End, VSpeeds(60, 50)));
    VScopedCurrentSituation scoped{VSituation(other)};

    const VKmRating rating = WholeWay(INSTRUCTION_GN515);
    EXPECT_EQ(rating.GetKm(0).GetKmData().GetSetSpeeds(), VSpeeds(120, 80));
    EXPECT_EQ(rating.GetSituation().GetSpeeds(500), VSpeeds(120, 80));
    EXPECT_EQ(CurrentSituation().GetSpeeds(500), VSpeeds(60, 50));
    EXPECT_TRUE(CurrentSituation().IsLoaded());
}
