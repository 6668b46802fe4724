/*
 * Checks how a kilometre record turns the frames and oversteps put into it into lengths, speeds,
 * scores, grades and texts. A way description becomes a situation, the record is built from a
 * kilometre number, a coordinate, that situation and an instruction code, frames or oversteps are
 * added where the test needs them, and the getters are read. WayWith varies the kilometre lengths
 * and the line class, while Frame and VKmTestOverstep supply the contents. The order of adding
 * matters: frames give the direction and the side track runs, and a mark that takes the kilometre
 * out of the rating also excludes what is added after it.
 */
#include "calclib/oversteps/livekmdata.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/core/exception.h"
#include "baselib/tables/overstepgroups.h"
#include "baselib/time/timelib.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <vector>

namespace {

// The document name goes to VNormOptions, whereas the record takes a numeric instruction code. The
// two are set separately, so a test that needs both has to keep them in step, as the rated extent
// and header tests do.
constexpr const wchar_t* UTN436 = L"УТН-436/р";

// A frame at x; crossover and curve side as given.
boost::shared_ptr<VLiveParameter> Frame(double x, float speed = 60, bool crossover = false, int curveSide = 0)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->coord = x;
    frame->speed = speed;
    // The same flag serves two results: GetCheckedLength subtracts the flagged runs, and
    // GetSideTrackRuns returns them.
    frame->onCrossover = crossover ? 1 : 0;
    // Side 0 makes the frame count as straight in HasStraightFrames; any test that needs a
    // kilometre without straight frames has to pass another value, as Frames does with 1.
    frame->marks.curveSide = curveSide;
    return frame;
}

// The test way with its km 12 stretched to [0, length) and line class records of the class.
VAprinfo WayWith(double km12Length, std::int32_t lineClass = 0)
{
    // Km 13 starts where km 12 ends and keeps its end at 2000, so lengthening one shortens the
    // other: 1200 gives lengths of 1200, 800 and 1000 m. The argument has to stay below 2000, or
    // km 13 would have no length left.
    VAprinfo aprinfo = VSituationTestWay::MakeDetailed();
    std::vector<VAprinfoKmRecord> kms = {VAprinfoKmRecord(12, 0, km12Length),
                                         VAprinfoKmRecord(13, km12Length, 2000), VAprinfoKmRecord(14, 2000, 3000)};
    // Taken by reference, so that FillPk works on the very records that SetKmList receives below
    // and not on loop copies.
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    aprinfo.SetKmList(kms);
    // Class 0 adds no record at all instead of a record with the value 0; GetLineClass then
    // reports 0 for the kilometre.
    if (lineClass > 0)
    {
        VAprinfoLineClassRecord record;
        // The one record covers [0, 3000], thus all three kilometres, whatever length km 12 was
        // given.
        record.base = 0;
        record.end = 3000;
        record.value_line_class = lineClass;
        aprinfo.lineClassList.Add(record);
    }
    return aprinfo;
}

// Sets the passenger category alone and leaves the others undefined, which is not the same as a
// speed of 0. The restriction test relies on this to show what happens to a category that one side
// lacks.
VSpeeds Passenger(std::int32_t speed)
{
    VSpeeds speeds;
    speeds.SetSpeed(SPEED_PASSENGER, speed);
    return speeds;
}

}  // namespace

TEST(LiveKmData, TakesTheKilometreAndItsSituation)
{
    const VSituation situation(WayWith(1000, 5));
    // The coordinate 500 lies inside km 12, [0, 1000]; the speeds, the administrative index and
    // the line class are those found for it in the situation.
    const VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    EXPECT_EQ(record.GetAbsBegin(), 0);
    EXPECT_EQ(record.GetAbsEnd(), 1000);
    EXPECT_EQ(record.GetAbsLength(), 1000);
    EXPECT_EQ(record.GetInstruction(), INSTRUCTION_436);
    EXPECT_EQ(record.GetLineClass(), 5);
    EXPECT_FALSE(record.IsLineClass7());
    EXPECT_TRUE(record.IsFirstKm());
    EXPECT_FALSE(record.IsLastKm());
    // Km 14 ends the list made by WayWith and km 12 opens it, which is what the first and last
    // checks go by.
    EXPECT_TRUE(VLiveKmData(14, 2500, situation, INSTRUCTION_436).IsLastKm());
    EXPECT_EQ(record.GetSetSpeeds(), VSpeeds(120, 80));
    // The temporary speed of 40 stands beside the set speeds 120/80 and does not replace them.
    EXPECT_EQ(record.GetTempSpeeds().GetSpeed(SPEED_PASSENGER), 40);
    EXPECT_EQ(record.GetAdminIndex(), situation.GetAdminIndex(500));
    EXPECT_EQ(record.GetAdminSectionText(), L"Км: 12, ПЧ-5/ПЧУ-2/ПД-1");
    EXPECT_EQ(VLiveKmData(12, 500, VSituation(WayWith(1000)), INSTRUCTION_436).GetLineClass(), 0);
}

TEST(LiveKmData, WithoutFrames)
{
    const VSituation situation(VSituationTestWay::Make());
    const VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    // With no frames the direction is 0, yet the direction sign checked below is 1, so the sign
    // can be used as a factor without a test for 0.
    EXPECT_EQ(record.GetDirection(), 0);
    EXPECT_FALSE(record.GetVersionFlag());
    // The number text is empty although the record was built for km 12: it appears once there are
    // frames, as the next test shows with "12".
    EXPECT_EQ(record.GetKmNumberText(), L"");
    EXPECT_EQ(record.GetCheckedLength(situation), 0);
    EXPECT_EQ(record.GetAverageSpeed(), 0);
    EXPECT_EQ(record.GetDirectionSign(), 1);
    EXPECT_FALSE(record.HasStraightFrames());
    // An empty kilometre has no lowest coordinate and no start time: a defined error.
    EXPECT_THROW(record.GetLowestFrameCoord(), VSimpleException);
    EXPECT_THROW(record.GetStartTime(), VSimpleException);
    // Frames and oversteps are read by a checked index: in an empty record even index 0 throws.
    EXPECT_THROW(record.GetFrame(0), std::out_of_range);
    EXPECT_THROW(record.GetOverstep(0), std::out_of_range);
}

TEST(LiveKmData, Frames)
{
    const VSituation situation(VSituationTestWay::Make());
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    // Curve side 1 keeps this frame from being straight, so HasStraightFrames stays false until
    // the second frame, whose side is 0, comes in.
    auto first = Frame(600, -2, false, 1);
    first->versionFlag = 1;
    // The three times are equal, so the later check of GetStartTime does not tell which of them it
    // is read from.
    first->startTime = first->frameTime = first->receiveTime = 1700000000;
    record.AddFrame(first);
    EXPECT_FALSE(record.HasStraightFrames());
    record.AddFrame(Frame(400, -3));
    EXPECT_TRUE(record.HasStraightFrames());
    EXPECT_EQ(record.GetFrameCount(), 2u);
    // The coordinate falls from 600 to 400, hence -1. The lowest coordinate, 400, is accordingly
    // that of the last frame and not of the first.
    EXPECT_EQ(record.GetDirection(), -1);
    EXPECT_TRUE(record.GetVersionFlag());
    EXPECT_EQ(record.GetLowestFrameCoord(), 400);
    EXPECT_EQ(record.GetStartTime().ToSeconds(), 1700000000.0);
    EXPECT_EQ(record.GetKmNumberText(), L"12");
    // -2.5 rounds away from zero.
    EXPECT_EQ(record.GetAverageSpeed(), -3);
    EXPECT_EQ(record.GetDirectionSign(), -1);

    // Two frames at the same coordinate give no direction, whatever their speeds. The average (2 +
    // 3) / 2 = 2.5 becomes 3, the mirror image of the negative case above.
    VLiveKmData forward(12, 500, situation, INSTRUCTION_436);
    forward.AddFrame(Frame(100, 2));
    forward.AddFrame(Frame(100, 3));
    EXPECT_EQ(forward.GetDirection(), 0);
    EXPECT_EQ(forward.GetAverageSpeed(), 3);
}

TEST(LiveKmData, SideTrackRunsSpanTheirFirstAndLastFramesInFrameOrder)
{
    const VSituation situation(VSituationTestWay::Make());
    const struct
    {
        const char* name;
        // Pairs of a coordinate and the side track flag, in the order in which the frames are
        // added.
        std::vector<std::pair<double, bool>> frames;
        // The expected runs, lower coordinate first. A lone flagged frame is a run with equal
        // ends, such as 104 to 104, and a run travelled downwards from 300 to 298 is still written
        // 298 to 300.
        std::vector<std::pair<double, double>> runs;
    } cases[] = {
        {"none", {{100, false}, {101, false}}, {}},
        {"inside", {{100, false}, {101, true}, {102, true}, {103, false}, {104, true}, {105, false}},
         {{101, 102}, {104, 104}}},
        {"at both ends", {{100, true}, {101, false}, {102, true}}, {{100, 100}, {102, 102}}},
        {"descending", {{300, true}, {299, true}, {298, true}}, {{298, 300}}},
        {"no frames", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VLiveKmData record(12, 500, situation, INSTRUCTION_436);
        for (const auto& [x, onSideTrack] : c.frames)
            record.AddFrame(Frame(x, 60, onSideTrack));
        const std::vector<VInterval> runs = record.GetSideTrackRuns();
        // Stops here when the counts differ, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
        {
            // Both ends belong to the run, so the interval of a single frame is that one point and
            // not empty.
            EXPECT_EQ(runs[i], VInterval(c.runs[i].first, c.runs[i].second, true, true)) << i;
        }
    }
}

TEST(LiveKmData, CheckedLength)
{
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        const char* what;
        // Frames every 10 m from 100 to 500; these indexes are on a crossover.
        std::vector<int> crossover;
        // The span of the frames less last minus first of the crossover runs. Indexes 15 to 18 lie
        // at 250 to 280 m, so 400 - 30 = 370; a lone frame spans 0 m and takes nothing off; the
        // three runs together take 20 + 30 + 20 m, leaving 330.
        double expected;
    };
    const std::vector<VCase> cases{
        {"no crossover", {}, 400},
        {"run at the start", {0, 1, 2}, 380},
        {"run in the middle", {15, 16, 17, 18}, 370},
        {"run at the end", {38, 39, 40}, 380},
        {"one crossover frame", {20}, 400},
        {"three runs", {0, 1, 2, 15, 16, 17, 18, 38, 39, 40}, 330},
        // A halving search from frame 0 would meet frame 20 and take 0..20 for one run.
        {"a run and a later lone frame", {0, 1, 2, 20}, 380},
        {"all", std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
         0},
    };
    // A new record for each case, as frames accumulate and there would otherwise be several passes
    // over the same 400 m.
    for (const VCase& c : cases)
    {
        VLiveKmData record(12, 500, situation, INSTRUCTION_436);
        for (int i = 0; i <= 40; ++i)
            record.AddFrame(Frame(100 + 10 * i, 60,
                                  std::find(c.crossover.begin(), c.crossover.end(), i) != c.crossover.end()));
        EXPECT_EQ(record.GetCheckedLength(situation), c.expected) << c.what;
    }

    // Frames of another kilometre (another administrative index) around the own ones are left out.
    VLiveKmData mixed(12, 500, situation, INSTRUCTION_436);
    // The foreign frames come first and last, so taking the outer frames would go wrong. The own
    // ones span 600.5 - 100.3 = 500.2 m, rounded up to 501.
    for (double x : {1100.0, 100.3, 300.0, 600.5, 1200.0})
        mixed.AddFrame(Frame(x));
    EXPECT_EQ(mixed.GetCheckedLength(situation), 501);

    VLiveKmData foreign(12, 500, situation, INSTRUCTION_436);
    // Two frames 800 m apart count for nothing here, because neither lies in the record's
    // kilometre.
    foreign.AddFrame(Frame(1100));
    foreign.AddFrame(Frame(1900));
    EXPECT_EQ(foreign.GetCheckedLength(situation), 0);

    // The span rounded up never exceeds the kilometre.
    const VSituation shortKm(WayWith(999.5));
    // The span is 999.4 - 0.1 = 999.3 m, which rounds up to 1000 and is then cut to the
    // kilometre's 999.5.
    VLiveKmData capped(12, 500, shortKm, INSTRUCTION_436);
    capped.AddFrame(Frame(0.1));
    capped.AddFrame(Frame(999.4));
    EXPECT_EQ(capped.GetCheckedLength(shortKm), 999.5);
}

// The travelled length counts the kilometre's own frames, not those kept beyond its posts for
// the oversteps that cross them; the car may also stand or go back within the kilometre.
TEST(LiveKmData, TheTravelledLengthIsThatOfTheKilometresOwnFrames)
{
    const VSituation situation(WayWith(1000));
    // Sets the coordinate and the path apart from each other: the coordinate decides whether a
    // frame belongs to the kilometre, the path gives the length.
    const auto framed = [](double x, double path) {
        auto frame = Frame(x);
        frame->path = path;
        return frame;
    };
    // Km 12 is [0, 1000]: frames every 0.25 m from 25 m before it to 25 m after.
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    // The frames run from -25 to 1025 m. Those at 0 and at 1000 have the paths 7025 and 8025,
    // which makes 1000; frames exactly on the posts must therefore count as own, or the result
    // would fall short.
    for (int i = 0; i <= 4200; ++i)
        record.AddFrame(framed(-25 + 0.25 * i, 7000 + 0.25 * i));
    EXPECT_DOUBLE_EQ(record.GetTravelledLength(), 1000);

    // Against the kilometres, the path still growing.
    VLiveKmData falling(12, 500, situation, INSTRUCTION_436);
    // The frame at 1000 m has the path 110 and the one at 0 m the path 1110. The outer frames at
    // 1010 and -10 would add 20 m if they were counted.
    for (int i = 0; i <= 102; ++i)
        falling.AddFrame(framed(1010 - 10 * i, 100 + 10 * i));
    EXPECT_DOUBLE_EQ(falling.GetTravelledLength(), 1000);

    VLiveKmData outside(12, 500, situation, INSTRUCTION_436);
    // The two frames enclose the kilometre but neither lies in it, so the path of 1040 m between
    // them is ignored.
    outside.AddFrame(framed(-20, 0));
    outside.AddFrame(framed(1020, 1040));
    EXPECT_EQ(outside.GetTravelledLength(), 0);
    EXPECT_EQ(VLiveKmData(12, 500, situation, INSTRUCTION_436).GetTravelledLength(), 0);
}

TEST(LiveKmData, WeightLength)
{
    // Gives km 12 a length of 1200 m, km 13 of 800 m and km 14 of 1000 m, so a weight of 1000 can
    // be told from the real length in the first two.
    const VSituation situation(WayWith(1200));
    const VLiveKmData first(12, 500, situation, INSTRUCTION_436);
    const VLiveKmData middle(13, 1500, situation, INSTRUCTION_436);
    const VLiveKmData last(14, 2500, situation, INSTRUCTION_436);
    EXPECT_EQ(first.GetWeightLength(), 1200);
    {
        // The records already exist when the option is set and still answer differently, so the
        // option is read at the call and not on construction. The first kilometre goes from 1200
        // to 1000, while the middle one keeps its 800. The option holds for this block.
        const VScopedDetectOption rmnk(L"KM_WEIGHT_RMNK_STYLE", L"Да");
        EXPECT_EQ(first.GetWeightLength(), 1000);
        EXPECT_EQ(middle.GetWeightLength(), 800);
        EXPECT_EQ(last.GetWeightLength(), 1000);
    }
}

// The hidden policy is read once per process: each value is checked in a child process. A km
// of 1200 m first, 800 m in the middle, on a line or on a station way.
TEST(LiveKmData, WeightLengthPolicyStationWay)
{
    ExpectWithDebugOptions("KM_WEIGHT_POLICY_1", "KM_LENGTH_WEIGHT_POLICY = 1\n", [] {
        VAprinfo stationAprinfo = WayWith(1200);
        // This field alone makes the way a station way; the kilometres are the same as those of
        // the line situation below.
        stationAprinfo.dirType = 1;
        const VSituation station(stationAprinfo);
        const VSituation line(WayWith(1200));
        // The 800 m kilometre weighs 1000 on the station way and its real length on the line.
        // Under this policy the first kilometre of a line also keeps its 1200 m, unlike under
        // policy 2.
        EXPECT_EQ(VLiveKmData(13, 1500, station, INSTRUCTION_436).GetWeightLength(), 1000);
        EXPECT_EQ(VLiveKmData(13, 1500, line, INSTRUCTION_436).GetWeightLength(), 800);
        EXPECT_EQ(VLiveKmData(12, 500, line, INSTRUCTION_436).GetWeightLength(), 1200);
    });
}

TEST(LiveKmData, WeightLengthPolicyEdgeKilometres)
{
    ExpectWithDebugOptions("KM_WEIGHT_POLICY_2", "KM_LENGTH_WEIGHT_POLICY = 2\n", [] {
        const VSituation line(WayWith(1200));
        // The edge kilometres weigh 1000 whatever their length. Km 14 is 1000 m long anyway, so it
        // is km 12, with 1200 m, that shows the replacement.
        EXPECT_EQ(VLiveKmData(12, 500, line, INSTRUCTION_436).GetWeightLength(), 1000);
        EXPECT_EQ(VLiveKmData(13, 1500, line, INSTRUCTION_436).GetWeightLength(), 800);
        EXPECT_EQ(VLiveKmData(14, 2500, line, INSTRUCTION_436).GetWeightLength(), 1000);
    });
}

TEST(LiveKmData, AmountsAndCounts)
{
    const VSituation situation(VSituationTestWay::Make());
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    // The five oversteps differ in amount, degree, restriction and exclusion so that the counters
    // below give way to one condition at a time. The excluded one with the amount 4 is the
    // quickest to show up in a wrong sum.
    record.AddOverstep(VKmTestOverstep(5, 2, 100).Amount(2).Share());
    record.AddOverstep(VKmTestOverstep(5, 3, 150).Restrict(VSpeeds(60, 50)).Share());
    record.AddOverstep(VKmTestOverstep(5, 2, 200).Amount(4).Excluded().Share());
    record.AddOverstep(VKmTestOverstep(21, 2, 300).Restrict(VSpeeds(60, 50)).Excluded().Share());
    record.AddOverstep(VKmTestOverstep(4, 2, 400).Share());
    EXPECT_EQ(record.GetOverstepCount(), 5u);
    EXPECT_EQ(record.GetOversteps().size(), 5u);
    // The predicate decides alone, and excluded oversteps are not filtered out: 2 + 1 + 4 = 7.
    EXPECT_EQ(record.GetAmountIf([](const auto& o) { return o->IsOfCode(5); }), 7);
    // Here the excluded ones are left out: 2 from code 5 and 1 from code 4 make 3, without the 4
    // and without the excluded code 21.
    EXPECT_EQ(record.GetAmountOfDegree(2), 3);
    EXPECT_EQ(record.GetAmount(5, 2), 2);
    EXPECT_EQ(record.GetGroupAmount(1), 3);
    EXPECT_EQ(record.GetGroupAmount(2), 1);
    // Code 5 has one restricting overstep that counts. That of code 21 is excluded, so its amount
    // is 0, although GetRestrictionCount below still includes it and gives 2.
    EXPECT_EQ(record.GetRestrictingAmount(5), 1);
    EXPECT_EQ(record.GetRestrictingAmount(21), 0);
    EXPECT_EQ(record.CountOfGroupAndDegree(1, 2), 2);
    EXPECT_EQ(record.GetRestrictionCount(), 2);
    EXPECT_EQ(record.GetAmountByCodes(MAIN_CATEGORY_CODES, 2), 2);
    EXPECT_EQ(record.GetAmountByGroup(2, 2), 1);
}

TEST(LiveKmData, RestrictionSpeeds)
{
    const VSituation situation(VSituationTestWay::Make());
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    EXPECT_FALSE(record.GetRestriction().IsDefined());
    // Each overstep takes a different role: a full pair, a passenger speed alone, a lower but
    // excluded pair, and a pair outside the main category.
    record.AddOverstep(VKmTestOverstep(5, 3, 100).Restrict(VSpeeds(60, 80)).Share());
    record.AddOverstep(VKmTestOverstep(6, 3, 200).Restrict(Passenger(40)).Share());
    record.AddOverstep(VKmTestOverstep(1, 3, 300).Restrict(VSpeeds(15, 15)).Excluded().Share());
    record.AddOverstep(VKmTestOverstep(90, 2, 400).Restrict(VSpeeds(25, 25)).Share());

    // The lowest speed per category comes from code 90 at 25/25; the 15/15 would be lower but is
    // excluded.
    VSpeeds lowest = Passenger(25);
    lowest.SetSpeed(SPEED_FREIGHT, 25);
    EXPECT_EQ(record.GetRestriction(), lowest);
    // The category combination keeps what one side lacks: passenger is the lower of 60 and 40, and
    // freight stays at the 80 that only code 5 gives. The group result below loses that 80.
    VSpeeds main = Passenger(40);
    main.SetSpeed(SPEED_FREIGHT, 80);
    EXPECT_EQ(record.GetCategoryRestriction(MAIN_CATEGORY_CODES), main);
    // The group combines by MinSpeeds: a category one side lacks is dropped.
    EXPECT_EQ(record.GetGroupRestriction(1), Passenger(40));
    EXPECT_FALSE(record.GetGroupRestriction(0).IsDefined());
}

TEST(LiveKmData, CategoryGradeByTheHighestSetSpeed)
{
    // Main 10, curve 5, extra 15: total 30, nothing restricting. Above 60 km/h the strict limits
    // (5/25/100) give 3; at 60 km/h and on line class 7 the others (10/40/200) give 4.
    struct VCase
    {
        std::int32_t lineClass;
        std::int32_t speed;
        int grade;
    };
    for (const VCase& c : std::vector<VCase>{{5, 120, 3}, {5, 60, 4}, {5, 61, 3}, {7, 120, 4}})
    {
        VSituation situation(WayWith(1000, c.lineClass));
        // The freight speed is 50 throughout, so the passenger speed is the highest set speed and
        // decides between the two sets of limits.
        situation.SetOverrideSpeeds(VSpeeds(c.speed, 50));
        VLiveKmData record(12, 500, situation, INSTRUCTION_436);
        // The oversteps keep their own set speeds of 120/80 even when the kilometre's are 60/50.
        // Grade 4 in that case shows that the category grade goes by the kilometre's speeds and
        // not by those of the oversteps.
        record.AddOverstep(VKmTestOverstep(5, 2, 100).Penalty(10).Share());
        record.AddOverstep(VKmTestOverstep(56, 2, 200).Penalty(5).Share());
        record.AddOverstep(VKmTestOverstep(4, 2, 300).Penalty(15).Share());
        EXPECT_EQ(record.GetCategoryGrade(), c.grade) << c.lineClass << " " << c.speed;
        EXPECT_EQ(record.GetGrade(), c.grade) << c.lineClass << " " << c.speed;
        // The categories total 30, but the score takes in only the 10 points of the main one.
        EXPECT_EQ(record.GetScore(), 10);
    }
}

TEST(LiveKmData, NotRatedKilometre)
{
    const VSituation situation(VSituationTestWay::Make());
    for (std::uint32_t code : {10035u, 10080u})
        for (bool excluded : {false, true})
        {
            VLiveKmData record(12, 500, situation, INSTRUCTION_436);
            // With 150 points and a restriction, this overstep would give a score, a restriction
            // and a poor grade by itself; the zeros below therefore come from the mark alone.
            record.AddOverstep(VKmTestOverstep(5, 3, 100).Penalty(150).Restrict(VSpeeds(60, 50)).Share());
            VKmTestOverstep mark(code, 0, 500);
            if (excluded)
                mark.Excluded();
            record.AddOverstep(mark.Share());
            // An excluded mark takes the kilometre out of the rating just as a plain one does, so
            // code that skips excluded oversteps must not skip these two codes.
            EXPECT_TRUE(record.IsNotRated());
            EXPECT_EQ(record.IsKmCorrupt(), code == 10035);
            EXPECT_EQ(record.HasNoSpeeds(), code == 10080);
            EXPECT_EQ(record.GetCategoryGrade(), 0) << code;
            EXPECT_FALSE(record.GetCategoryRestriction(MAIN_CATEGORY_CODES).IsDefined()) << code;
            EXPECT_FALSE(record.HasRestriction(MAIN_CATEGORY_CODES)) << code;
            EXPECT_EQ(record.GetCategoryScore(MAIN_CATEGORY_CODES), 0) << code;
            // One sum covers three scores, as the penalties here are not negative and cannot
            // cancel each other out. The grades below are added up for the same reason.
            EXPECT_EQ(record.GetMainCurveScore() + record.GetCurveScore() + record.GetExtraScore(), 0) << code;
            EXPECT_EQ(record.GetMainGrade() + record.GetMainCurveGrade() + record.GetGrade(), 0) << code;
            EXPECT_EQ(record.GetAmountByCodes(MAIN_CATEGORY_CODES, 3), 0) << code;

            // Whatever comes later is excluded.
            const auto later = VKmTestOverstep(6, 2, 700).Share();
            record.AddOverstep(later);
            // Read through the pointer kept here: AddOverstep marks the shared overstep itself, so
            // whoever else holds it sees the exclusion.
            EXPECT_TRUE(later->IsExcluded());
            EXPECT_EQ(later->GetExclReason(), L"Км исключен из оценки");
        }
}

TEST(LiveKmData, InsertOverstepPlacesBeforeThePositionAndExcludesAsAddOverstepDoes)
{
    const VSituation situation(VSituationTestWay::Make());
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    const auto first = VKmTestOverstep(5, 2, 100).Share();
    const auto last = VKmTestOverstep(5, 2, 300).Share();
    const auto middle = VKmTestOverstep(5, 2, 200).Share();
    record.AddOverstep(first);
    record.AddOverstep(last);
    // Position 1 is that of the last overstep, which moves back by one.
    record.InsertOverstep(1, middle);
    // The pointers are compared, so this also holds the record to keeping the very objects it was
    // given.
    EXPECT_EQ(record.GetOversteps(), (std::deque<VLiveKmData::VOverstepPtr>{first, middle, last}));
    // With three oversteps, position 4 is beyond the end. The call throws and leaves the record as
    // it was, as the count confirms.
    EXPECT_THROW(record.InsertOverstep(4, VKmTestOverstep(5, 2, 400).Share()), std::out_of_range);
    EXPECT_EQ(record.GetOverstepCount(), 3u);

    // In a kilometre that is not rated the inserted overstep is excluded too.
    record.AddOverstep(VKmTestOverstep(10035, 0, 500).Share());
    const auto inserted = VKmTestOverstep(6, 2, 50).Share();
    record.InsertOverstep(0, inserted);
    EXPECT_EQ(record.GetOverstep(0), inserted);
    EXPECT_EQ(inserted->GetExclReason(), L"Км исключен из оценки");
}

TEST(LiveKmData, RatedExtent)
{
    const VNormOptions options(UTN436);
    const VSituation situation(VSituationTestWay::Make());
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    // None of these three opens an extent: the first is of degree 1, the second is excluded and
    // the third has a code that is not rated here. The result is then empty rather than an
    // interval of zeros.
    record.AddOverstep(VKmTestOverstep(5, 1, 50).Share());
    record.AddOverstep(VKmTestOverstep(5, 2, 900).Excluded().Share());
    record.AddOverstep(VKmTestOverstep(53, 2, 80).Share());
    EXPECT_FALSE(record.GetRatedExtent().has_value());

    // The two ends come from different codes and degrees. The overstep of code 4 at 500 lies
    // between them, so it does not change the result whether it is rated or not.
    VKmTestOverstep low(5, 2, 300);
    record.AddOverstep(low.Share());
    VKmTestOverstep high(13, 3, 700);
    record.AddOverstep(high.Share());
    record.AddOverstep(VKmTestOverstep(4, 2, 500).Share());
    const auto extent = record.GetRatedExtent();
    ASSERT_TRUE(extent.has_value());
    EXPECT_EQ(extent->first, 300);
    EXPECT_EQ(extent->second, 700);
}

TEST(LiveKmData, ScoreAndGradeOfTheCounter)
{
    // Under "ГН-515" and "ГН-617" the counter's points: a degree-3 pit at 120 km/h is 150 (grade 3).
    const VSituation situation(VSituationTestWay::Make());
    for (int instruction : {INSTRUCTION_GN515, INSTRUCTION_GN617})
    {
        VLiveKmData record(12, 500, situation, instruction);
        // A kilometre without oversteps starts at 10 points. These are not added to later ones:
        // the pit brings the score to 150, not 160.
        EXPECT_EQ(record.GetScore(), 10);
        EXPECT_EQ(record.GetGrade(), 5);
        // The penalty of 40 is not what the score counts; it reaches the category grade only,
        // which is why the two grades below differ.
        record.AddOverstep(VKmTestOverstep(5, 3, 100).Penalty(40).Share());
        EXPECT_EQ(record.GetScore(), 150) << instruction;
        EXPECT_EQ(record.GetGrade(), 3) << instruction;
        // The category grade takes the instruction's thresholds: 40 points <= 149.
        EXPECT_EQ(record.GetCategoryGrade(), 4) << instruction;
    }
}

TEST(LiveKmData, HeaderText)
{
    const VNormOptions options(UTN436);
    VAprinfo aprinfo = VSituationTestWay::MakeDetailed();
    aprinfo.dirName = L"Москва - Тверь";
    const VSituation situation(aprinfo);
    // Way class 2 and the temporary restriction on km 12, neither on km 13.
    EXPECT_EQ(VLiveKmData(12, 500, situation, INSTRUCTION_436).GetHeaderText(situation),
              L"Москва - Тверь(90001) Путь:1 класс: 2 Км: 12, ПЧ-5/ПЧУ-2/ПД-1 Уст: 120/80 Врем: 40/40");
    EXPECT_EQ(VLiveKmData(13, 1200, situation, INSTRUCTION_436).GetHeaderText(situation),
              L"Москва - Тверь(90001) Путь:1 Км: 13, ПЧ-5/ПЧУ-2/ПД-1 Уст: 160/90");

    // With this status and the repair project the header names the repair and its end date, labels
    // the speeds as planned and has no temporary part.
    aprinfo.speedStatus = 4;
    aprinfo.repairProject.repairTypeName = L"Капитальный";
    aprinfo.repairProject.endDate = VTime(std::uint32_t(1704412800));
    const VSituation repair(aprinfo);
    // The expected date goes through the same FormatDate, so the test does not depend on how dates
    // are written.
    EXPECT_EQ(VLiveKmData(13, 1200, repair, INSTRUCTION_436).GetHeaderText(repair),
              L"Москва - Тверь(90001) Путь:1 Ремонт: Капитальный " + VTime(std::uint32_t(1704412800)).FormatDate() +
                  L" Планир: 160/90");
}

TEST(LiveKmData, CategoryScoresAndAddOns)
{
    const VSituation situation(VSituationTestWay::Make());
    const VSpeeds restricted(60, 50);
    // This is 0x2000000 + 5: the pit code 5 in the low part under a high part. The table shows the
    // difference, as at degree 2 plain 5 earns no add-on and this code earns 50.
    const std::uint32_t pitVariant = 0x2000005;
    struct VCase
    {
        const char* what;
        std::vector<VKmTestOverstep> oversteps;
        int main;
        int curve;
        int extra;
    };
    // Add-ons come on top of the penalties and depend on conditions. Two gaps give 20 together, or
    // 50 when one of them restricts, not 20 apiece; the profile mark must match exactly, so a
    // trailing blank gives 0; a restricting pit variant has just its penalty of 100, with no 50
    // added. Code 29 belongs to none of the three categories, so its 7 points are lost.
    const std::vector<VCase> cases{
        {"penalties by category", {VKmTestOverstep(5, 2, 100).Penalty(10), VKmTestOverstep(56, 2, 200).Penalty(5),
                                   VKmTestOverstep(4, 2, 300).Penalty(15), VKmTestOverstep(29, 2, 300).Penalty(7)},
         10, 5, 15},
        {"two gaps, one restricting", {VKmTestOverstep(21, 0, 100), VKmTestOverstep(21, 0, 200).Restrict(restricted)},
         0, 0, 50},
        {"two gaps, none restricting", {VKmTestOverstep(21, 0, 100), VKmTestOverstep(22, 0, 200)}, 0, 0, 20},
        {"profile marked П", {VKmTestOverstep(90, 2, 100).Comment(L"П"), VKmTestOverstep(90, 2, 200).Comment(L"П")},
         0, 0, 50},
        {"profile marked with a blank", {VKmTestOverstep(90, 2, 100).Comment(L"П ")}, 0, 0, 0},
        {"pit variant of degree 2", {VKmTestOverstep(pitVariant, 2, 100), VKmTestOverstep(0x3000006, 2, 200)}, 50, 0,
         0},
        {"pit variant of degree 3", {VKmTestOverstep(pitVariant, 3, 100)}, 0, 0, 0},
        {"pit variant restricting", {VKmTestOverstep(pitVariant, 2, 100).Restrict(restricted).Penalty(100)}, 100, 0,
         0},
        {"plain pit of degree 2", {VKmTestOverstep(5, 2, 100)}, 0, 0, 0},
        {"device", {VKmTestOverstep(20100, 2, 100), VKmTestOverstep(20100, 2, 200)}, 0, 0, 50},
        {"added unbalanced acceleration", {VKmTestOverstep(10083, 2, 100), VKmTestOverstep(10083, 2, 150)}, 0, 50, 0},
        {"excluded", {VKmTestOverstep(21, 0, 100).Restrict(restricted).Excluded(),
                      VKmTestOverstep(pitVariant, 2, 100).Excluded(), VKmTestOverstep(5, 2, 100).Penalty(30).Excluded(),
                      VKmTestOverstep(10083, 2, 100).Excluded()},
         0, 0, 0},
    };
    for (const VCase& c : cases)
    {
        VLiveKmData record(12, 500, situation, INSTRUCTION_436);
        for (const VKmTestOverstep& o : c.oversteps)
            record.AddOverstep(o.Share());
        EXPECT_EQ(record.GetCategoryScore(MAIN_CATEGORY_CODES), c.main) << c.what;
        EXPECT_EQ(record.GetCurveScore(), c.curve) << c.what;
        EXPECT_EQ(record.GetExtraScore(), c.extra) << c.what;
        EXPECT_EQ(record.GetMainCurveScore(), c.main + c.curve) << c.what;
    }

    // The excluded restricting gap still counts as a restriction of the group and its category.
    VLiveKmData record(12, 500, situation, INSTRUCTION_436);
    record.AddOverstep(VKmTestOverstep(21, 0, 100).Restrict(restricted).Excluded().Share());
    // These counters include excluded oversteps, while HasExtraRestriction below does not. The
    // empty freight count is 0 because the restriction 60/50 does not lower that speed.
    EXPECT_EQ(record.GetGroupRestrictionCount(2), 1);
    EXPECT_TRUE(record.HasGroupRestriction(2));
    EXPECT_EQ(record.GetCategoryRestrictionCount(2, SPEED_PASSENGER), 1);
    EXPECT_EQ(record.GetCategoryRestrictionCount(2, SPEED_EMPTY_FREIGHT), 0);
    EXPECT_FALSE(record.HasExtraRestriction());

    // Only "УТН-436/р" rates the curve and extra categories.
    VLiveKmData other(12, 500, situation, INSTRUCTION_GN617);
    other.AddOverstep(VKmTestOverstep(21, 0, 100).Share());
    other.AddOverstep(VKmTestOverstep(56, 2, 100).Penalty(5).Share());
    EXPECT_EQ(other.GetCurveScore(), 0);
    EXPECT_EQ(other.GetExtraScore(), 0);
    // The score by codes is still 20 for the single gap, where GetExtraScore gives 0: the
    // instruction limits the rating getters, not the count underneath.
    EXPECT_EQ(other.GetCategoryScore(EXTRA_CATEGORY_CODES), 20);
}

TEST(LiveKmData, GradeBounds)
{
    // Main scores around each threshold: "ГН" documents 39/149/499, "УТН-436/р" 5/25/100 above
    // 60 km/h (km 12, 120 km/h) and 10/40/200 otherwise (km 14, 60 km/h), any other code 0.
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        int instruction;
        int km;
        int score;
        int grade;
    };
    // The pairs sit on both sides of the limits, which are inclusive: 39 is still grade 5 and 40
    // is 4. For an unlisted code the limits are 0, so no points give 5 and a single point falls
    // straight to 2.
    const std::vector<VCase> cases{
        {1, 12, 39, 5},  {1, 12, 40, 4},  {3, 12, 149, 4}, {3, 12, 150, 3}, {1, 12, 499, 3}, {3, 12, 500, 2},
        {2, 12, 5, 5},   {2, 12, 6, 4},   {2, 12, 25, 4},  {2, 12, 26, 3},  {2, 12, 100, 3}, {2, 12, 101, 2},
        {2, 14, 10, 5},  {2, 14, 11, 4},  {2, 14, 40, 4},  {2, 14, 41, 3},  {2, 14, 200, 3}, {2, 14, 201, 2},
        {0, 12, 0, 5},   {0, 12, 1, 2},
    };
    for (const VCase& c : cases)
    {
        // Puts the coordinate in the middle of the kilometre: 500 for km 12 and 2500 for km 14.
        const double x = c.km * 1000 - 11500;
        VLiveKmData record(c.km, x, situation, c.instruction);
        // The overstep takes over the kilometre's set speeds, which also become its restriction,
        // so it does not restrict and the score alone decides the grade.
        record.AddOverstep(VKmTestOverstep(5, 2, x).Speeds(record.GetSetSpeeds()).Penalty(c.score).Share());
        EXPECT_EQ(record.GetMainGrade(), c.grade) << c.instruction << " km " << c.km << " score " << c.score;
        EXPECT_EQ(record.GetMainCurveGrade(), c.grade) << c.instruction << " km " << c.km << " score " << c.score;
    }

    // A restriction in the main category gives 2; one in the curve category only the combined grade.
    VLiveKmData main(12, 500, situation, INSTRUCTION_436);
    // The penalty stays at 0 here, so the grade of 2 comes from the restriction alone.
    main.AddOverstep(VKmTestOverstep(5, 3, 100).Restrict(VSpeeds(60, 50)).Share());
    EXPECT_EQ(main.GetMainGrade(), 2);
    EXPECT_EQ(main.GetMainCurveGrade(), 2);
    VLiveKmData curve(12, 500, situation, INSTRUCTION_436);
    curve.AddOverstep(VKmTestOverstep(56, 3, 100).Restrict(VSpeeds(60, 50)).Share());
    curve.AddOverstep(VKmTestOverstep(5, 2, 100).Penalty(3).Share());
    // The 3 main points are within the limit of 5, so the main grade does not see the curve
    // restriction that pulls the combined grade down to 2.
    EXPECT_EQ(curve.GetMainGrade(), 5);
    EXPECT_EQ(curve.GetMainCurveGrade(), 2);
    // The combined grade sums main and curve scores: 3 + 4 > 5.
    VLiveKmData sum(12, 500, situation, INSTRUCTION_436);
    sum.AddOverstep(VKmTestOverstep(5, 2, 100).Penalty(3).Share());
    sum.AddOverstep(VKmTestOverstep(56, 2, 100).Penalty(4).Share());
    // Alone, 3 points earn a 5; the 7 points of both categories are above 5 and not above 25,
    // hence the 4 below.
    EXPECT_EQ(sum.GetMainGrade(), 5);
    EXPECT_EQ(sum.GetMainCurveGrade(), 4);
}

TEST(LiveKmData, MainGradeAtSixtyKilometresPerHour)
{
    // The record's grades are strict only above 60 km/h: a main score of 10 earns 5 at 60 and 4 at
    // 61; line class 7 never takes the strict thresholds.
    struct VCase
    {
        std::int32_t lineClass;
        std::int32_t speed;
        int grade;
    };
    for (const VCase& c : std::vector<VCase>{{0, 60, 5}, {0, 61, 4}, {7, 61, 5}, {7, 160, 5}})
    {
        VSituation situation(WayWith(1000, c.lineClass));
        situation.SetOverrideSpeeds(VSpeeds(c.speed, 50));
        VLiveKmData record(12, 500, situation, INSTRUCTION_436);
        // The speeds are set on the overstep as well as on the situation, so both grades are
        // checked with the same speeds whichever source they use.
        record.AddOverstep(VKmTestOverstep(5, 2, 100).Speeds(VSpeeds(c.speed, 50)).Penalty(10).Share());
        EXPECT_EQ(record.GetMainGrade(), c.grade) << c.lineClass << " " << c.speed;
        // No curve or extra points are present, so the category grade must agree with the main
        // one.
        EXPECT_EQ(record.GetCategoryGrade(), c.grade) << c.lineClass << " " << c.speed;
    }
}

// The category scores the ride's km list shows count under every instruction, unlike the curve
// and extra scores of the rating, which only "УТН-436/р" has.
TEST(LiveKmData, CategoryScoresWhateverTheInstruction)
{
    const VSituation situation(VSituationTestWay::Make());
    for (int instruction : {INSTRUCTION_GN515, INSTRUCTION_436, INSTRUCTION_GN617})
    {
        VLiveKmData record(12, 500, situation, instruction);
        record.AddOverstep(VKmTestOverstep(1, 2, 100).Penalty(7).Share());
        record.AddOverstep(VKmTestOverstep(56, 2, 200).Penalty(5).Share());
        record.AddOverstep(VKmTestOverstep(4, 2, 300).Penalty(3).Share());
        // Excluded, so its 40 points must not appear: the total stays at 7 + 5 + 3 = 15.
        record.AddOverstep(VKmTestOverstep(5, 2, 400).Penalty(40).Excluded().Share());
        EXPECT_EQ(record.GetMainCategoryScore(), 7) << instruction;
        EXPECT_EQ(record.GetCurveCategoryScore(), 5) << instruction;
        EXPECT_EQ(record.GetExtraCategoryScore(), 3) << instruction;
        EXPECT_EQ(record.GetTotalCategoryScore(), 15) << instruction;
        EXPECT_EQ(record.GetCurveScore(), instruction == INSTRUCTION_436 ? 5 : 0) << instruction;

        // A km that is not rated has no points in any category.
        record.AppendOverstep(VKmTestOverstep(10035, 0, 500).Share());
        // The 15 points counted just before are gone, so the rating is judged when the score is
        // asked for and not when an overstep is added.
        EXPECT_EQ(record.GetTotalCategoryScore(), 0) << instruction;
    }
}

TEST(LiveKmData, TravelledLengthIsThePathBetweenTheFirstAndLastFrame)
{
    const VSituation situation(VSituationTestWay::Make());
    const struct
    {
        const char* name;
        std::vector<double> paths;
        // The distance between the first and the last path, never negative: 120 after 900 gives
        // 780. The detour to 5000 in the last case leaves no trace, as 160 - 100 = 60.
        double length;
    } cases[] = {
        {"no frames", {}, 0},
        {"one frame", {250}, 0},
        {"forward", {100, 180, 340.5}, 240.5},
        {"backward", {900, 400, 120}, 780},
        {"only the ends count", {100, 5000, 160}, 60},
    };
    for (const auto& c : cases)
    {
        VLiveKmData record(12, 500, situation, INSTRUCTION_436);
        for (double path : c.paths)
        {
            // The frames all stand at 500, inside the kilometre, so none drops out and the path
            // alone makes the difference.
            auto frame = Frame(500);
            frame->path = path;
            record.AddFrame(frame);
        }
        EXPECT_DOUBLE_EQ(record.GetTravelledLength(), c.length) << c.name;
    }
}

// The km's restriction where it lies below the lowest set speed of the restricting oversteps,
// excluded ones among them; the short form of the speeds under "УТН-436/р".
TEST(LiveKmData, RestrictionTextShowsOnlyWhatLiesBelowTheSetSpeeds)
{
    const VSituation situation(VSituationTestWay::Make());
    struct VCase
    {
        const char* name;
        std::vector<VKmTestOverstep> oversteps;
        std::wstring text;      // ГН-515
        std::wstring shortText; // УТН-436/р
    };
    // A category is shown when its restriction is strictly below the lowest set speed, otherwise
    // as a dash. For two oversteps at set speeds 120/80 and 140/70 with restrictions 100/80 and
    // 140/40, the lowest set speeds are 120/70 and the lowest restrictions 100/40, so both appear.
    // A restriction of 80 at a set speed of 80 lowers nothing and gives the dash.
    const std::vector<VCase> cases{
        {"no overstep", {}, L"-/-", L"-/-"},
        {"no restricting overstep", {VKmTestOverstep(1, 2, 100)}, L"-/-", L"-/-"},
        {"the passenger speed only", {VKmTestOverstep(1, 3, 100).Restrict(VSpeeds(60, 80))}, L"60/-", L"60/-"},
        {"the empty freight speed in the long form only",
         {VKmTestOverstep(1, 3, 100).Speeds(VSpeeds(120, 80, 70)).Restrict(VSpeeds(60, 60, 50))}, L"60/60/50",
         L"60/60"},
        {"categories of different oversteps",
         {VKmTestOverstep(1, 3, 100).Restrict(VSpeeds(100, 80)),
          VKmTestOverstep(5, 3, 200).Speeds(VSpeeds(140, 70)).Restrict(VSpeeds(140, 40))},
         L"100/40", L"100/40"},
        // The excluded overstep lowers the set speeds to 60/50 but not the restriction 60/60.
        {"not below the set speed of an excluded overstep",
         {VKmTestOverstep(1, 3, 100).Restrict(VSpeeds(60, 60)),
          VKmTestOverstep(5, 4, 200).Speeds(VSpeeds(60, 50)).Restrict(VSpeeds(40, 40)).Excluded()},
         L"-/-", L"-/-"},
        {"only excluded restrictions", {VKmTestOverstep(1, 4, 100).Restrict(VSpeeds(40, 40)).Excluded()}, L"-/-",
         L"-/-"},
    };
    for (const VCase& c : cases)
        for (int instruction : {INSTRUCTION_GN515, INSTRUCTION_436})
        {
            VLiveKmData record(12, 500, situation, instruction);
            for (const VKmTestOverstep& o : c.oversteps)
                record.AddOverstep(o.Share());
            EXPECT_EQ(record.GetRestrictionText(), instruction == INSTRUCTION_436 ? c.shortText : c.text)
                << c.name << ", instruction " << instruction;
        }
}
