/*
 * Checks how a kilometre's oversteps become sums, counts, points, a score and a grade under each
 * instruction, and how a grade becomes text. At and the chained setters build the oversteps, Count
 * hands them to a fresh counter, and the tests read its getters. The last test goes through a live
 * kilometre record instead, which is graded again after an overstep is added.
 */
#include "calclib/norms/kmscorecounter.h"

#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The second speed stays at 50, so cases differ only in the passenger speed and in what the
// chained calls add to the result, such as Amount, Penalty, Restrict or Excluded.
VKmTestOverstep At(std::uint32_t code, std::uint64_t degree, std::int32_t passengerSpeed)
{
    return VKmTestOverstep(code, degree, 500).Speeds(VSpeeds(passengerSpeed, 50));
}

// The counter is new for each call and comes back by value, so a case can read several getters of
// one tally.
VKmScoreCounter Count(int method, const std::vector<VKmTestOverstep>& oversteps)
{
    VKmScoreCounter counter(method);
    for (const VKmTestOverstep& o : oversteps)
        counter.AddOverstep(o.Share());
    return counter;
}

}  // namespace

TEST(KmScoreCounter, PointsOfTheAmountSums)
{
    struct VCase
    {
        const char* what;
        std::vector<VKmTestOverstep> oversteps;
        int points;
    };
    // These two differ only in speed, and speed moves the step to 500 points: at 80 six such pits
    // still give 150 and seven give 500, while at 60 four are enough.
    const VKmTestOverstep pit80 = At(5, 3, 80);
    const VKmTestOverstep pit60 = At(5, 3, 60);
    // With nothing to count the result is 10 points, and excluded oversteps leave it there even
    // when they restrict speed. Amounts stand on both sides of a step: at 80 km/h 25 distortions
    // give 40 points and 26 give 150. The comments t+ and ис keep a restricting degree-3 overstep
    // at 150 instead of 500.
    const std::vector<VCase> cases{
        {"nothing", {}, 10},
        {"all excluded", {At(5, 3, 80).Excluded(), At(1, 2, 80).Restrict(VSpeeds(40, 40)).Excluded()}, 10},
        {"one degree-3 pit at 80", {pit80}, 150},
        {"one degree-3 pit at 60", {pit60}, 150},
        {"two degree-3 pits", {pit80, pit80}, 150},
        {"seven degree-3 pits at 80", std::vector<VKmTestOverstep>(7, pit80), 500},
        {"six degree-3 pits at 80", std::vector<VKmTestOverstep>(6, pit80), 150},
        {"four degree-3 pits at 60", std::vector<VKmTestOverstep>(4, pit60), 500},
        {"distortions of 26 at 80", {At(11, 2, 80).Amount(26)}, 150},
        {"distortions of 25 at 80", {At(11, 2, 80).Amount(25)}, 40},
        {"distortions of 5 at 80", {At(11, 2, 80).Amount(5)}, 10},
        {"distortions of 13 at 60", {At(11, 2, 60).Amount(13)}, 150},
        {"restricting degree-2 gauge", {At(1, 2, 80).Restrict(VSpeeds(40, 40))}, 500},
        {"restricting degree-3 alignment t+", {At(13, 3, 80).Restrict(VSpeeds(40, 40)).Comment(L"t+")}, 150},
        {"restricting degree-3 alignment", {At(13, 3, 80).Restrict(VSpeeds(40, 40))}, 500},
        {"restricting degree-3 pit ис", {At(5, 3, 80).Restrict(VSpeeds(40, 40)).Comment(L"ис")}, 150},
        {"degree-3 gauge", {At(1, 3, 80)}, 150},
    };
    for (const VCase& c : cases)
    {
        const VKmScoreCounter counter = Count(INSTRUCTION_GN515, c.oversteps);
        EXPECT_EQ(counter.GetPoints(), c.points) << c.what;
        EXPECT_EQ(counter.GetScore(), c.points) << c.what;
    }
    // Under "ГН-617" a large degree-2 sum alone reaches 500.
    EXPECT_EQ(Count(INSTRUCTION_GN617, {At(11, 2, 80).Amount(61)}).GetPoints(), 500);
    EXPECT_EQ(Count(INSTRUCTION_GN515, {At(11, 2, 80).Amount(61)}).GetPoints(), 150);
}

TEST(KmScoreCounter, SumsAndCounts)
{
    // The penalties 30, 20 and 7 differ, so each sum shows which oversteps went into it; the
    // excluded 7 must appear in none.
    const VKmScoreCounter counter =
        Count(INSTRUCTION_GN617, {At(21, 0, 80).Restrict(VSpeeds(40, 40)), At(94, 2, 100).Penalty(30),
                                  At(90, 2, 80).Penalty(20).Restrict(VSpeeds(60, 50)),
                                  At(4, 2, 80).Restrict(VSpeeds(60, 50)), At(20100, 2, 80),
                                  At(5, 2, 140).Penalty(7).Excluded()});
    EXPECT_EQ(counter.GetGapCount(), 1);
    EXPECT_EQ(counter.GetWearCount(), 1);
    EXPECT_EQ(counter.GetDeviceCount(), 1);
    // The curve code counts in the main sum too; the profile code only in the extra one.
    EXPECT_EQ(counter.GetMainSum(), 30);
    EXPECT_EQ(counter.GetCurveSum(), 30);
    EXPECT_EQ(counter.GetExtraSum(), 20);
    // Codes 21, 90 and 4 restrict. The points stay at 10 all the same, so a restriction does not
    // raise them by itself.
    EXPECT_EQ(counter.GetRestrictionCount(), 3u);
    EXPECT_EQ(counter.GetPoints(), 10);
    // The excluded overstep still raises the highest passenger speed.
    EXPECT_EQ(counter.GetHighestPassengerSpeed(), 140);
}

TEST(KmScoreCounter, Grades)
{
    // Methods 1 and 3 grade the points; method 2 the main sum, with a restriction always 2 and
    // the strict thresholds from 60 km/h on.
    EXPECT_EQ(Count(INSTRUCTION_GN515, {}).GetGrade(), 5);
    EXPECT_EQ(Count(INSTRUCTION_GN617, {At(11, 2, 80).Amount(6)}).GetGrade(), 4);
    EXPECT_EQ(Count(INSTRUCTION_GN617, {At(5, 3, 80)}).GetGrade(), 3);
    EXPECT_EQ(Count(INSTRUCTION_GN515, {At(1, 2, 80).Restrict(VSpeeds(40, 40))}).GetGrade(), 2);

    // 60 and 59 km/h stand on either side of the strict thresholds: the main sum is 10 both times,
    // but only the faster kilometre loses a grade.
    EXPECT_EQ(Count(INSTRUCTION_436, {At(5, 2, 60).Penalty(10)}).GetGrade(), 4);
    EXPECT_EQ(Count(INSTRUCTION_436, {At(5, 2, 59).Penalty(10)}).GetGrade(), 5);
    EXPECT_EQ(Count(INSTRUCTION_436, {At(5, 2, 59).Penalty(10)}).GetScore(), 10);
    EXPECT_EQ(Count(INSTRUCTION_436, {At(5, 2, 80).Penalty(101)}).GetGrade(), 2);
    // The gap has no penalty, so the sum is 0 and the grade 2 comes from the restriction alone.
    EXPECT_EQ(Count(INSTRUCTION_436, {At(21, 0, 80).Restrict(VSpeeds(40, 40))}).GetGrade(), 2);
}

// A counter of no known instruction (the code of an unknown INSTRUCTION text) has no score and
// grades 5, whatever it was given.
TEST(KmScoreCounter, UnknownMethod)
{
    const VKmScoreCounter counter =
        Count(INSTRUCTION_UNKNOWN, {At(5, 3, 80), At(1, 2, 80).Restrict(VSpeeds(40, 40)).Penalty(100)});
    // The points are still worked out, 500 for the restricting gauge overstep, while the score and
    // the grade need a known method.
    EXPECT_EQ(counter.GetPoints(), 500);
    EXPECT_EQ(counter.GetScore(), 0);
    EXPECT_EQ(counter.GetGrade(), 5);
}

// One restricting gap overstep without penalty counts as a gap and a restriction only.
TEST(KmScoreCounter, RestrictingGapAlone)
{
    for (const int method : {INSTRUCTION_GN515, INSTRUCTION_436, INSTRUCTION_GN617})
    {
        const VKmScoreCounter counter = Count(method, {At(21, 0, 80).Restrict(VSpeeds(40, 40))});
        EXPECT_EQ(counter.GetGapCount(), 1) << method;
        EXPECT_EQ(counter.GetRestrictionCount(), 1u) << method;
        EXPECT_EQ(counter.GetPoints(), 10) << method;
        EXPECT_EQ(counter.GetMainSum(), 0) << method;
    }
}

TEST(KmScoreCounter, GradeTexts)
{
    // Grades with a text run from 2 to 5; 0 stands for a kilometre that is not rated, and the
    // numbers outside the range, the negative one too, get the same dash.
    const std::vector<std::pair<int, std::wstring>> cases{{2, L"Неуд."}, {3, L"Уд."}, {4, L"Хор."}, {5, L"Отл."},
                                                          {0, L"-"},     {7, L"-"},   {1, L"-"},   {-1, L"-"}};
    for (const auto& [grade, text] : cases)
        EXPECT_EQ(KmGradeText(grade), text) << grade;
    // The one-letter form of the statements stays.
    EXPECT_EQ(GradeMark(2), L"Н");
}

TEST(KmScoreCounter, GradeTextOfAKilometreRecord)
{
    // Under "ГН-515" a clean kilometre is 5, a degree-3 pit 3; under "УТН-436/р" a kilometre whose
    // measurement failed is not rated (0).
    const VSituation situation(VSituationTestWay::Make());
    VLiveKmData record(12, 500, situation, INSTRUCTION_GN515);
    EXPECT_EQ(GetKmGradeText(record), L"Отл.");
    record.AddOverstep(VKmTestOverstep(5, 3, 100).Penalty(40).Share());
    EXPECT_EQ(GetKmGradeText(record), L"Уд.");
    VLiveKmData failed(12, 500, situation, INSTRUCTION_436);
    failed.AddOverstep(VKmTestOverstep(10035, 0, 500).Share());
    EXPECT_EQ(GetKmGradeText(failed), L"-");
}
