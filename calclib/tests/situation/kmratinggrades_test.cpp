#include "calclib/situation/kmrating.h"

#include "calclib/lists/sideway.h"
#include "calclib/norms/kmscorecounter.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/tests/situation/ratingway.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <vector>

using ratingway::Stored;

namespace {

// The grade of km 12 rated by the instruction with the set speed of km 12 and the oversteps.
int GradeOfKm12(int instruction, std::int32_t speed, const std::vector<VOverstepAnalysis>& oversteps)
{
    VAprinfo aprinfo = ratingway::Make();
    aprinfo.speedList.Clear();
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(0, 1000, VSpeeds(speed, 50)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(1000, VSituationTestWay::End, VSpeeds(120, 80)));
    VKmRating rating(aprinfo, instruction);
    rating.Build(ratingway::Ride(0, 3000), aprinfo, VSidewayList());
    for (VOverstepAnalysis overstep : oversteps)
    {
        overstep.SetSpeeds(VSpeeds(speed, 50));
        overstep.SetRestriction(VSpeeds(speed, 50));
        rating.AddOverstep(overstep);
    }
    return rating.GetKm(0).GetKmData().GetGrade();
}

VOverstepAnalysis Pit(std::uint64_t degree, int penalty, int amount = 1)
{
    VOverstepAnalysis pit = Stored(5, degree, 300);
    pit.SetPenalty(penalty);
    pit.SetAmount(amount);
    return pit;
}

}  // namespace

TEST(KmRatingGrades, PointsOfGn515)
{
    // The limits 39, 149 and 499: the counter's 10, 40, 150 and 500 points grade 5, 4, 3 and 2.
    for (bool fast : {false, true})
    {
        EXPECT_EQ(GetKmGradeThreshold(INSTRUCTION_GN515, 5, fast), 39);
        EXPECT_EQ(GetKmGradeThreshold(INSTRUCTION_GN515, 4, fast), 149);
        EXPECT_EQ(GetKmGradeThreshold(INSTRUCTION_GN515, 3, fast), 499);
    }
    struct VCase
    {
        const char* what;
        std::vector<VOverstepAnalysis> oversteps;
        int grade;
    };
    std::vector<VCase> cases;
    cases.push_back({"nothing: 10 points", {}, 5});
    cases.push_back({"six degree-2 pits: 40 points", {Pit(2, 0, 6)}, 4});
    cases.push_back({"a degree-3 pit: 150 points", {Pit(3, 0)}, 3});
    cases.push_back({"eight degree-3 pits: 500 points", {Pit(3, 0, 7), Pit(3, 0)}, 2});
    for (const VCase& c : cases)
        EXPECT_EQ(GradeOfKm12(INSTRUCTION_GN515, 120, c.oversteps), c.grade) << c.what;
}

TEST(KmRatingGrades, ScoreOf6Around60KmH)
{
    // A main score of 6 under "УТН-436/р". The kilometre record takes the strict limits (5, 25,
    // 100) above 60 km/h of its set speed; the counter from 60 km/h of its oversteps' passenger
    // speed on. The rating grades by the kilometre record.
    struct VCase
    {
        std::int32_t speed;
        int recordGrade;
        int counterGrade;
    };
    for (const VCase& c : std::vector<VCase>{{59, 5, 5}, {60, 5, 4}, {61, 4, 4}})
    {
        EXPECT_EQ(GradeOfKm12(INSTRUCTION_436, c.speed, {Pit(2, 6)}), c.recordGrade) << c.speed;
        VKmScoreCounter counter(INSTRUCTION_436);
        VOverstepAnalysis pit = Pit(2, 6);
        pit.SetSpeeds(VSpeeds(c.speed, 50));
        pit.SetRestriction(VSpeeds(c.speed, 50));
        counter.AddOverstep(boost::make_shared<VOverstepAnalysis>(pit));
        EXPECT_EQ(counter.GetScore(), 6) << c.speed;
        EXPECT_EQ(counter.GetGrade(), c.counterGrade) << c.speed;
    }
}
