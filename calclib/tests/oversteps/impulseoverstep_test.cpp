/*
 * Follows the detection of impulse irregularities from its parts to its results: speed bands,
 * thresholds, the condition built on them, the rounding of lengths, the overstep made from a run
 * of samples, and the lists a data set computes. The earlier tests call functions and constructors
 * directly. The list tests share a fixture that writes channels, joints and sideways stretches
 * into the data set and then unloads and reloads a list, so that it is computed from them. Inputs
 * have to be in place, and options still in scope, when that reload happens.
 */
#include "calclib/oversteps/impulseoverstep.h"

#include "baselib/text/strlib.h"
#include "calclib/aprinfo/switchrecord.h"
#include "calclib/joints/complexjoint.h"
#include "calclib/oversteps/overstepcodetable.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

TEST(SpeedInterval, BoundsHonourTheirFlags)
{
    const VSpeedInterval inclusive(61, true, 100, true);
    const VSpeedInterval exclusive(61, false, 100, false);
    struct Case
    {
        std::int32_t speed;
        bool inInclusive;
        bool inExclusive;
    };
    // The two bands differ at 61 and 100 alone: 60 and 101 are outside both, 62 and 99 inside
    // both.
    const std::vector<Case> cases = {
        {60, false, false}, {61, true, false},  {62, true, true},
        {99, true, true},   {100, true, false}, {101, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(inclusive.Contains(c.speed), c.inInclusive);
        EXPECT_EQ(exclusive.Contains(c.speed), c.inExclusive);
    }
    EXPECT_EQ(VSpeedInterval(61, 100), inclusive) << "two speeds make a band with both ends";
}

TEST(ImpulseThresholds, TableByBaseAndSpeed)
{
    struct Case
    {
        std::int32_t base;
        std::int32_t speed;
        double lower;
        double upper;
    };
    // The speeds sit on the edges between rows: 60/61, 100/101, 140/141, 200/201 and 250/251. For
    // base 7 the upper threshold drops from 0.8 at 140 to 0.7 at 141.
    const std::vector<Case> cases = {
        {2, 0, 0.05, 0.6},     {7, 60, 0.2, 1.0},     {15, 30, 0.3, 1.3},    {2, 61, 0.04, 0.5},
        {7, 100, 0.15, 0.9},   {15, 80, 0.2, 1.2},    {2, 101, 0.03, 0.4},   {7, 140, 0.1, 0.8},
        {15, 120, 0.15, 1.1},  {2, 200, 0.02, 0.3},   {7, 141, 0.08, 0.7},   {15, 160, 0.1, 1.0},
        {2, 201, 0.01, 0.2},   {7, 250, 0.06, 0.6},   {15, 220, 0.07, 0.9},
        // No row: a speed above 250 or below 0 (none set), a base of no row.
        {7, 251, 0, 0},        {2, -1, 0, 0},         {10, 100, 0, 0},       {3, 100, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " at " << c.speed);
        // Without a row the result is 0 to 0 with both ends excluded, an interval that contains no
        // value; no exception or flag reports the miss.
        const VInterval band = GetImpulseThresholds(c.base, c.speed);
        EXPECT_DOUBLE_EQ(band.lower, c.lower);
        EXPECT_DOUBLE_EQ(band.upper, c.upper);
        EXPECT_FALSE(band.lowerInclusive);
        EXPECT_FALSE(band.upperInclusive);
    }
}

TEST(ImpulseCondition, StrictlyAboveTheThresholdOfTheBase)
{
    struct Case
    {
        std::int32_t base;
        std::int32_t speed;
        double value;
        bool over;
    };
    // Base 10 keeps its threshold of 2 whatever the speed here: 2.1 is over even at -1, 1.9 is not
    // at 300. The other bases use the upper value of the table, so for base 7 a value of 0.91 is
    // over at 100 (0.9) but not at 60 (1.0). Base 2 at 251 has no row, which makes the threshold 0
    // and lets 0.01 count as over.
    const std::vector<Case> cases = {
        {10, 100, 2.0, false}, {10, 100, 2.1, true}, {10, 300, 1.9, false}, {10, -1, 2.1, true},
        {7, 100, 0.9, false},  {7, 100, 0.91, true}, {7, 60, 0.91, false},  {15, 250, 0.9, false},
        {2, 251, 0.01, true},  {2, 251, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "base " << c.base << " at " << c.speed << ": " << c.value);
        EXPECT_EQ(VImpulseCondition(c.base, c.speed).Test(c.value, 100), c.over);
    }
    // The option takes the place of the default 2, and the comparison stays strict: 2.5 is not
    // over 2.5.
    const VScopedCalcOption threshold(L"IMPULSE_THRESHOLD10", L"2.5");
    EXPECT_FALSE(VImpulseCondition(10, 100).Test(2.5, 0));
    EXPECT_TRUE(VImpulseCondition(10, 100).Test(2.6, 0));
}

TEST(OverstepLength, WholeMetresAtLeastOne)
{
    struct Case
    {
        double start;
        double end;
        double length;
    };
    // The distance is rounded to the nearest metre and then raised to at least 1: 0.4 gives 0 and
    // so 1, 1.49 gives 1, 1.5 gives 2. Reversed ends work too, as 103 to 100.5 is 2.5 m and gives
    // 3.
    const std::vector<Case> cases = {
        {100, 100, 1}, {100, 100.4, 1}, {100, 101.49, 1}, {100, 101.5, 2}, {103, 100.5, 3}, {-5, 5, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        EXPECT_DOUBLE_EQ(GetOverstepLength(c.start, c.end), c.length);
    }
}

TEST(ImpulseOverstep, BuiltFromARun)
{
    const VAprinfo aprinfo = VSituationTestWay::Make();
    VExcess run;
    // 1000.25 to 1003.75: 3.5 m, the centre at 1002.0 in km 13 (160/90).
    const std::vector<std::pair<double, double>> samples = {
        {1000.25, 2.5}, {1001.0, 3.14159}, {1002.0, 2.2}, {1003.0, 2.6}, {1003.75, 2.1}};
    // The samples get 700 to 704 in order, so the dpp values checked below show which sample they
    // came from: 700 the first, 702 the one at the centre, 704 the last.
    int dpp = 700;
    for (const auto& [x, value] : samples)
        run.points.emplace_back(x, value, false, false, dpp++, 0, 0, 0, 0, 0, 0);

    const VImpulseOverstep overstep(run, 1, false, 10, aprinfo);
    // The ends are reported in whole metres, 1000.25 as 1000 and 1003.75 as 1004, and the length
    // of 4 agrees with them although the samples span 3.5 m.
    EXPECT_DOUBLE_EQ(overstep.GetStart(), 1000);
    EXPECT_DOUBLE_EQ(overstep.GetEnd(), 1004);
    EXPECT_DOUBLE_EQ(overstep.GetAbsCoordExact(), 1002);
    EXPECT_EQ(overstep.GetWayCoord(), VWayCoord(13, 2));
    EXPECT_EQ(overstep.GetDpp(), 702u);
    EXPECT_EQ(overstep.GetStartDpp(), 700u);
    EXPECT_EQ(overstep.GetEndDpp(), 704u);
    // The left value keeps the peak unrounded, while `GetValue()` rounds it to two decimals,
    // 3.14159 to 3.14. The right value, 2.1, is both the smallest and the last sample.
    EXPECT_DOUBLE_EQ(overstep.GetLeftValue(), 3.14159);
    EXPECT_DOUBLE_EQ(overstep.GetRightValue(), 2.1);
    EXPECT_DOUBLE_EQ(overstep.GetValue(), 3.14);
    EXPECT_DOUBLE_EQ(overstep.GetLength(), 4);
    EXPECT_EQ(overstep.GetSide(), 1);
    EXPECT_EQ(overstep.GetBase(), 10);
    EXPECT_EQ(overstep.GetDegree(), 0u);
    EXPECT_EQ(overstep.GetGroup(), 2);
    EXPECT_EQ(overstep.GetSpeeds(), VSpeeds(160, 90));
    // The restriction repeats the speeds of the way, so the overstep is recorded without lowering
    // anything.
    EXPECT_EQ(overstep.GetRestriction(), overstep.GetSpeeds());
    EXPECT_FALSE(overstep.HasRestriction());
    EXPECT_DOUBLE_EQ(overstep.GetNorma(), 2);
    EXPECT_TRUE(overstep.GetComment().empty());
    // A kind of its own in the type table, so that readers do not take it for no overstep.
    EXPECT_EQ(overstep.GetType(), VImpulseOverstep::TYPE);
    EXPECT_NE(overstep.GetType(), 0u);
    EXPECT_EQ(GetOverstepShortName(overstep.GetType()), L"неровности");

    // The same run with other arguments: the welded flag adds the comment, and base 7 takes its
    // norm from the upper threshold of the 141-200 km/h row instead of the fixed 2 of base 10.
    const VImpulseOverstep welded(run, -1, true, 7, aprinfo);
    EXPECT_TRUE(welded.HasComment(L"свар.ст.", false));
    EXPECT_EQ(welded.GetSide(), -1);
    EXPECT_DOUBLE_EQ(welded.GetNorma(), 0.7) << "base 7 at 160 km/h";
}

TEST(ImpulseSource, ChannelOfBaseAndSide)
{
    struct Case
    {
        const wchar_t* source;
        std::int32_t base;
        std::int32_t side;
        std::int32_t code;
    };
    // The option selects the family of channels; base and side select the channel within it. Base
    // 10 is absent because its list borrows the channel of another base.
    const std::vector<Case> cases = {
        {L"ППР", 2, -1, NER_SHORT_LEFT}, {L"ППР", 2, 1, NER_SHORT_RIGHT}, {L"ППР", 7, -1, NER_MID_LEFT},
        {L"ППР", 7, 1, NER_MID_RIGHT},   {L"ППР", 15, -1, NER_LONG_LEFT}, {L"ППР", 15, 1, NER_LONG_RIGHT},
        {L"БК", 2, -1, SHNL02},          {L"БК", 2, 1, SHNR02},           {L"БК", 7, -1, SHNL07},
        {L"БК", 7, 1, SHNR07},           {L"БК", 15, -1, SHNL15},         {L"БК", 15, 1, SHNR15},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.side);
        // Lives for one pass, so the lookup below has to stay inside the loop body.
        const VScopedCalcOption source(L"IMPULSE_SOURCE", c.source);
        EXPECT_EQ(GetImpulseSourceCode(c.base, c.side), c.code);
    }
    EXPECT_EQ(GetRange10SourceBase(), 15) << "the 1.5 m channel unless the debug option says otherwise";

    // Both are output arguments that `GetImpulseListKind` fills when it returns true.
    std::int32_t side = 0;
    std::int32_t base = 0;
    const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> lists = {
        {IMPULSE_LEFT_OVERSTEP02, {-1, 2}},  {IMPULSE_RIGHT_OVERSTEP02, {1, 2}},  {IMPULSE_LEFT_OVERSTEP07, {-1, 7}},
        {IMPULSE_RIGHT_OVERSTEP07, {1, 7}},  {IMPULSE_LEFT_OVERSTEP10, {-1, 10}}, {IMPULSE_RIGHT_OVERSTEP10, {1, 10}},
        {IMPULSE_LEFT_OVERSTEP15, {-1, 15}}, {IMPULSE_RIGHT_OVERSTEP15, {1, 15}},
    };
    for (const auto& [code, kind] : lists)
    {
        ASSERT_TRUE(GetImpulseListKind(code, side, base)) << code;
        EXPECT_EQ(side, kind.first);
        EXPECT_EQ(base, kind.second);
    }
    // A code that belongs to no impulse list is answered with false.
    EXPECT_FALSE(GetImpulseListKind(208, side, base));
}

// The impulse lists of a way trip over [100, 400) of the hand-made way (frame i at 100 + i / 4,
// 120/80 km/h), whose only switch has its point at 300 m.
class ImpulseListTest : public VProcessingTest
{
protected:
    // The switch cases below derive their places from this constant, so they move along with it.
    static constexpr double SwitchPoint = 300;

    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTripOnTestWay();
        // The list is replaced after the trip is opened, so no other switch of the way can drop a
        // run that a case expects to be kept.
        dataSet->GetAprinfo().switchList.Clear();
        dataSet->GetAprinfo().switchList.Add(VAprinfoSwitchRecord(1, 1, SwitchPoint, L"7", L"1/11", 2));
    }

    // The inverse of 100 + i / 4: 150.25 gives frame 201. Rounding guards against a product that
    // falls just short of a whole number. The coordinate must be at least 100, as a negative
    // result would wrap around in `size_t`.
    static std::size_t FrameAt(double x) { return static_cast<std::size_t>(std::lround((x - 100) * 4)); }

    // The channel with the values at the frames of the coordinates, 0 elsewhere, and the frames of
    // the corrupt coordinates flagged.
    void Channel(std::int32_t code, const std::map<double, double>& values, const std::set<double>& corrupt = {})
    {
        std::map<std::size_t, double> byFrame;
        for (const auto& [x, value] : values)
            byFrame[FrameAt(x)] = value;
        // The lambda refers to the local `byFrame`, so it may be called during `Enter` but not
        // kept beyond this method.
        VParameter& channel = Enter(code, [&byFrame](std::size_t i) {
            const auto found = byFrame.find(i);
            return found == byFrame.end() ? 0.0 : found->second;
        });
        // Flagging leaves the value in place, so a corrupt frame can still hold a number over the
        // threshold, which one of the run cases relies on.
        for (double x : corrupt)
            channel.GetCorrupt()->Set(FrameAt(x), true);
    }

    // A joint at x with gaps on both rails of the kinds given, in the list the data set holds as
    // loaded (the trip has no gaps to build joints from).
    void Joint(double x, std::int32_t leftKind, std::int32_t rightKind)
    {
        dataSet->SetLoaded(COMPLEX_JOINTS);
        const VTemplateParameter<unsigned int> noDpp;
        // One gap serves both rails: the two observations of the joint differ in their kind alone.
        const VZazor gap(FrameAt(x), 5, false);
        const VAprinfo& aprinfo = dataSet->GetAprinfo();
        const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
        dataSet->GetComplexJoints().Add(
            VComplexJoint(VJointObservation(gap, noDpp, coordinates, aprinfo, VParameter(), false, leftKind, 2, 3),
                          VJointObservation(gap, noDpp, coordinates, aprinfo, VParameter(), false, rightKind, 2, 3),
                          aprinfo));
    }

    // The list of the code computed anew.
    const VOverstepList& Oversteps(std::int32_t code)
    {
        // Tests change channels, joints or options between calls, and without the unload a list
        // from an earlier call could be returned. The reference leads to the data set's own list,
        // so it should be read before the same code is computed again.
        dataSet->Unload(code);
        // `EXPECT_TRUE` and not `ASSERT_TRUE`, since the latter cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        return dataSet->GetOverstepList(code);
    }

    // The centres of the oversteps of the code.
    std::vector<double> Centres(std::int32_t code)
    {
        std::vector<double> centres;
        const VOverstepList& list = Oversteps(code);
        // The tests compare these centres exactly. That works because quarters of a metre, and the
        // halves between them, are exact in a double.
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            centres.push_back(list.GetItem(i)->GetAbsCoordExact());
        return centres;
    }
};

TEST_F(ImpulseListTest, ListsOfUncomputedBasesDoNotLoad)
{
    // A value of 5 is far over the thresholds of bases 2 and 7, so for these two lists the refusal
    // does not come from a lack of data to find.
    Channel(NER_SHORT_LEFT, {{200, 5}});
    Channel(NER_MID_RIGHT, {{200, 5}});
    for (std::int32_t code : {IMPULSE_LEFT_OVERSTEP02, IMPULSE_RIGHT_OVERSTEP02, IMPULSE_LEFT_OVERSTEP07,
                              IMPULSE_RIGHT_OVERSTEP07, IMPULSE_LEFT_OVERSTEP15, IMPULSE_RIGHT_OVERSTEP15})
    {
        SCOPED_TRACE(code);
        EXPECT_FALSE(dataSet->Load(code)) << "no reader may take the list for one without defects";
        EXPECT_FALSE(dataSet->IsLoaded(code));
        EXPECT_FALSE(dataSet->GetOverstepList(code).IsLoaded());
        EXPECT_EQ(dataSet->GetOverstepList(code).GetCount(), 0u);
        // The failure must explain itself: the text searched for says that such oversteps are not
        // calculated.
        const std::wstring& error = dataSet->GetLastError();
        EXPECT_NE(error.find(L"не рассчитываются"), std::wstring::npos) << WStringToUtf8(error);
    }
}

TEST_F(ImpulseListTest, ListWithoutItsChannelDoesNotLoad)
{
    EXPECT_FALSE(dataSet->Load(IMPULSE_RIGHT_OVERSTEP10)) << "the trip has no short-irregularity channel";
    EXPECT_FALSE(dataSet->IsLoaded(IMPULSE_RIGHT_OVERSTEP10));
    EXPECT_FALSE(dataSet->GetOverstepList(IMPULSE_RIGHT_OVERSTEP10).IsLoaded());
    EXPECT_FALSE(dataSet->GetLastError().empty());

    Channel(NER_LONG_RIGHT, {{200, 3}});
    // The earlier failure does not stick: the same code loads as soon as its channel has been
    // entered.
    EXPECT_EQ(Oversteps(IMPULSE_RIGHT_OVERSTEP10).GetCount(), 1u) << "found once the channel is there";
    EXPECT_TRUE(dataSet->GetOverstepList(IMPULSE_RIGHT_OVERSTEP10).IsLoaded());
}

TEST_F(ImpulseListTest, OneFrameRun)
{
    Channel(NER_LONG_RIGHT, {{200, 3.04}});
    const VOverstepList& list = Oversteps(IMPULSE_RIGHT_OVERSTEP10);
    ASSERT_EQ(list.GetCount(), 1u);
    // The list holds base pointers, and side and base number belong to the derived class. The
    // assertion after the cast ends the test before a null pointer could be used.
    const auto* overstep = dynamic_cast<const VImpulseOverstep*>(list.GetItem(0).get());
    ASSERT_NE(overstep, nullptr);
    EXPECT_DOUBLE_EQ(overstep->GetStart(), 200);
    EXPECT_DOUBLE_EQ(overstep->GetEnd(), 200);
    EXPECT_DOUBLE_EQ(overstep->GetAbsCoordExact(), 200);
    EXPECT_DOUBLE_EQ(overstep->GetLength(), 1);
    EXPECT_DOUBLE_EQ(overstep->GetValue(), 3) << "the channel rounded to 0.1 mm";
    EXPECT_EQ(overstep->GetSide(), 1);
    EXPECT_EQ(overstep->GetBase(), 10);
    EXPECT_EQ(overstep->GetWayCoord(), VWayCoord(12, 200));
    EXPECT_EQ(overstep->GetSpeeds(), VSpeeds(120, 80));
    EXPECT_DOUBLE_EQ(overstep->GetNorma(), 2);
    EXPECT_FALSE(dataSet->Load(IMPULSE_LEFT_OVERSTEP10)) << "the left channel is not there";
}

TEST_F(ImpulseListTest, RunsOverTheThreshold)
{
    struct Case
    {
        const char* name;
        std::map<double, double> values;
        std::set<double> corrupt;
        std::vector<double> centres;
    };
    // A corrupt frame is passed over: in the first case 150 and 150.5 form one run centred at
    // 150.25 despite the 0 between them. In the second its 9 does not lengthen the run, whose
    // centre stays at 150 and not 150.125. A valid frame at 2, or rounded to it, splits the run.
    // Rounding to 0.1 mm precedes the comparison, so 2.04 becomes 2.0 and is not over, while 2.06
    // becomes 2.1 and is.
    const std::vector<Case> cases = {
        {"a corrupt frame between", {{150, 3}, {150.25, 0}, {150.5, 3}}, {150.25}, {150.25}},
        {"a corrupt frame over the threshold ends nothing", {{150, 3}, {150.25, 9}, {150.5, 0}}, {150.25}, {150}},
        {"a frame at the threshold between", {{150, 3}, {150.25, 2}, {150.5, 3}}, {}, {150, 150.5}},
        {"a frame rounded to the threshold between", {{150, 3}, {150.25, 2.04}, {150.5, 3}}, {}, {150, 150.5}},
        {"rounded to the threshold", {{150, 2.04}}, {}, {}},
        {"rounded above the threshold", {{150, 2.06}}, {}, {150}},
        {"two runs", {{150, 3}, {150.25, 3}, {150.5, 3}, {250, 2.5}}, {}, {150.25, 250}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Enters the whole channel again, with 0 wherever the case lists nothing. The third case
        // expects a split at 150.25, which earlier cases flagged as corrupt, so it also needs the
        // flags to start unset.
        Channel(NER_LONG_LEFT, c.values, c.corrupt);
        EXPECT_EQ(Centres(IMPULSE_LEFT_OVERSTEP10), c.centres);
    }
}

TEST_F(ImpulseListTest, CrossoverFramesAreSkipped)
{
    // The zeros at 150.25 and 150.5 lie on a crossover and do not end the run, so its centre is
    // (150 + 150.75) / 2 = 150.375. The 3 at 160 lies inside the crossover from 155 to 165 and
    // yields nothing.
    Channel(NER_LONG_LEFT, {{150, 3}, {150.25, 0}, {150.5, 0}, {150.75, 3}, {151, 0}, {160, 3}});
    dataSet->GetSideways().Assign({{FrameAt(150.25), FrameAt(150.5), VSideway::CROSSOVER},
                                   {FrameAt(151), FrameAt(151), VSideway::WAY},
                                   {FrameAt(155), FrameAt(165), VSideway::CROSSOVER}},
                                  trip.frameCount);
    // Marks the assigned stretches as present, just as `Joint` does for the joints it adds.
    dataSet->SetLoaded(SIDEWAYS);
    EXPECT_EQ(Centres(IMPULSE_LEFT_OVERSTEP10), std::vector<double>{150.375})
        << "one run over the crossover, none on a crossover";
}

TEST_F(ImpulseListTest, RunsAtJointsAndSwitches)
{
    // Checks the ground the cases stand on: the switch reaches 10 m past its point, and the place
    // of the ordinary runs is free of it.
    ASSERT_TRUE(dataSet->GetAprinfo().HasSwitch(SwitchPoint + 10));
    ASSERT_FALSE(dataSet->GetAprinfo().HasSwitch(200));
    struct Case
    {
        const char* name;
        double run;
        std::vector<std::tuple<double, std::int32_t, std::int32_t>> joints; // place, left and right kind
        bool kept;
        bool welded;
    };
    // The list is that of the right rail, so the right kind of a joint decides. A bolted joint
    // 5.75 m away drops the run, one at 6 m no longer does. A welded joint on that rail keeps the
    // run and adds the comment, even with a bolted joint equally near, 3 m to the other side. A
    // switch outweighs this: a run on it is dropped with or without a welded joint.
    const std::vector<Case> cases = {
        {"away from joints", 200, {}, true, false},
        {"at a bolted joint", 200, {{205.75, JOINT_KIND_BOLTED, JOINT_KIND_BOLTED}}, false, false},
        {"6 m from a bolted joint", 200, {{206, JOINT_KIND_BOLTED, JOINT_KIND_BOLTED}}, true, false},
        {"at an insulated joint", 200, {{195, JOINT_KIND_INSULATED, JOINT_KIND_INSULATED}}, false, false},
        {"at a welded joint of its side", 200, {{197, JOINT_KIND_BOLTED, JOINT_KIND_WELDED}}, true, true},
        {"at a welded joint of the other side", 200, {{197, JOINT_KIND_WELDED, JOINT_KIND_BOLTED}}, false, false},
        {"a welded joint beside a bolted one",
         200,
         {{197, JOINT_KIND_BOLTED, JOINT_KIND_BOLTED}, {203, JOINT_KIND_BOLTED, JOINT_KIND_WELDED}},
         true,
         true},
        {"on a switch", SwitchPoint + 10, {}, false, false},
        {"on a switch at a welded joint", SwitchPoint + 10, {{SwitchPoint + 10, JOINT_KIND_WELDED, JOINT_KIND_WELDED}},
         false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // `Joint` adds to the list, so joints of the previous case would otherwise still act on
        // this one.
        dataSet->GetComplexJoints().Clear();
        for (const auto& [x, left, right] : c.joints)
            Joint(x, left, right);
        Channel(NER_LONG_RIGHT, {{c.run, 3}});
        const VOverstepList& list = Oversteps(IMPULSE_RIGHT_OVERSTEP10);
        // Asserted first because the item is read below, and a list without it must end the test
        // here.
        ASSERT_EQ(list.GetCount(), c.kept ? 1u : 0u);
        if (c.kept)
        {
            EXPECT_EQ(list.GetItem(0)->HasComment(L"свар.ст.", false), c.welded);
        }
    }
    dataSet->GetComplexJoints().Clear();
}

TEST_F(ImpulseListTest, ThresholdAndSourceFromTheOptions)
{
    // With the threshold at 2.5 the run at 150 merely equals it and disappears, while 2.6 at 200
    // stays. With the default of 2 both are found.
    Channel(NER_LONG_RIGHT, {{150, 2.5}, {200, 2.6}});
    // Its run stands at a place of its own, so the centre alone shows which source was read.
    Channel(SHNR15, {{250, 3}});
    {
        // The braces end the option's life before the next block, so threshold and source are
        // tested one at a time.
        const VScopedCalcOption threshold(L"IMPULSE_THRESHOLD10", L"2.5");
        const VOverstepList& list = Oversteps(IMPULSE_RIGHT_OVERSTEP10);
        ASSERT_EQ(list.GetCount(), 1u);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetAbsCoordExact(), 200);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetNorma(), 2.5);
    }
    {
        const VScopedCalcOption source(L"IMPULSE_SOURCE", L"БК");
        EXPECT_EQ(Centres(IMPULSE_RIGHT_OVERSTEP10), std::vector<double>{250});
    }
    // With both options out of scope the default threshold and source apply again, which also
    // shows that the options restore what they changed.
    EXPECT_EQ(Centres(IMPULSE_RIGHT_OVERSTEP10), (std::vector<double>{150, 200}));
}

TEST_F(ImpulseListTest, Range10SourceChoosesTheMeasuredBase)
{
    // The three channels have their runs at different places, so the centre found identifies the
    // channel: 150 for base 15, 250 for base 7, 350 for base 2. Each value of 3 is over the
    // threshold of 2 that the base 10 list uses whatever channel feeds it.
    Channel(NER_LONG_RIGHT, {{150, 3}});
    Channel(NER_MID_RIGHT, {{250, 3}});
    Channel(NER_SHORT_RIGHT, {{350, 3}});
    // The option holds a selector, not a base: 2 stands for base 7 and 1 for base 2. The checks
    // run inside the callback, while the debug options are in force.
    ExpectWithDebugOptions("IMPULSE_RANGE10_SOURCE_TEST", "IMPULSE_RANGE10_SOURCE = 2\n", [&] {
        EXPECT_EQ(GetRange10SourceBase(), 7);
        EXPECT_EQ(Centres(IMPULSE_RIGHT_OVERSTEP10), std::vector<double>{250});
    });
    ExpectWithDebugOptions("IMPULSE_RANGE10_SOURCE_SHORT_TEST", "IMPULSE_RANGE10_SOURCE = 1\n", [&] {
        EXPECT_EQ(GetRange10SourceBase(), 2);
        EXPECT_EQ(Centres(IMPULSE_RIGHT_OVERSTEP10), std::vector<double>{350});
    });
    // Outside the callbacks the list is fed by the base 15 channel again.
    EXPECT_EQ(Centres(IMPULSE_RIGHT_OVERSTEP10), std::vector<double>{150});
}

} // namespace
