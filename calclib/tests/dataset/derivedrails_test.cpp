/*
 * Feeds hand-made channels, marks and a-priori records into a data set and checks what it derives
 * from them: rails between joints, the filling of sleeper boxes, overstep lists, sleeper rows and
 * control section records. The base fixture opens a synthetic trip; a test then writes its inputs,
 * flags them as loaded, requests a derived code and compares the outcome with values worked out by
 * hand. Overstep lists are unloaded before they are requested, so a loop over cases sees its
 * newest input. The control section fixture builds on this with areas of its own and reduces a
 * list to its type numbers.
 */
#include "calclib/dataset/derivedloaders.h"
#include "calclib/oversteps/ballastoversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

// A way trip of 300 m over [100, 400) of the hand-made way (frame i at 100 + i / 4), with the
// rail type 4 and sleeper type 2 throughout.
class DerivedRailsTest : public VProcessingTest
{
protected:
    // The order matters: the trip must be open before its coordinates can be loaded, and the
    // a-priori information is replaced as a whole before the rail and sleeper records are added,
    // since the assignment would drop them. Both records run from 0 to 3000 and so cover the whole
    // trip.
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = 100;
        OpenTrip(spec);
        ASSERT_TRUE(dataSet->Load(ABS_COORD));
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        aprinfo = VSituationTestWay::Make();
        aprinfo.railsType.Add(VSituationTestWay::IndexRecord<VAprinfoRailRecord>(0, 3000, 4));
        aprinfo.spalaList.Add(VSituationTestWay::IndexRecord<VAprinfoSpalaRecord>(0, 3000, 2));
    }

    // Inverse of the fixture's frame-to-coordinate rule, rounded to the nearest frame: 225 gives
    // (225 - 100) * 4 = 500. A coordinate below 100 has no frame and must not be passed.
    static std::size_t FrameAt(double x) { return static_cast<std::size_t>(std::lround((x - 100) * 4)); }

    // A channel as the car would have measured it: value(frame) everywhere, the frames given
    // flagged corrupt.
    VParameter& Channel(std::int32_t code, const std::function<double(std::size_t)>& value,
                        const std::set<std::size_t>& corrupt = {})
    {
        VParameter& parameter = dataSet->GetParameter(code);
        parameter.Create(trip.frameCount, 1, 0.0f);
        for (std::size_t i = 0; i < trip.frameCount; ++i)
            parameter.GetItem(i) = static_cast<float>(value(i));
        for (std::size_t frame : corrupt)
            parameter.GetCorrupt()->Set(frame, true);
        // The values were written by hand, so the code has to be flagged as loaded for
        // calculations that ask for this channel. Calling Channel again for the same code replaces
        // both the values and the corrupt flags.
        dataSet->SetLoaded(code);
        return parameter;
    }

    // value over the frames [first, last], the background elsewhere.
    static std::function<double(std::size_t)> Run(std::size_t first, std::size_t last, double value,
                                                  double background)
    {
        // Captured by copy, because the function is used after Run has returned. Both ends belong
        // to the run: 400 to 404 is five samples but spans only 1 m.
        return [=](std::size_t i) { return i >= first && i <= last ? value : background; };
    }

    // The derived list of the code computed anew.
    const VOverstepList& Oversteps(std::int32_t code)
    {
        // Without unloading, a list from an earlier case could answer for the new input. The
        // reference returned is to the data set's own list, so a later call for the same code
        // changes what it shows.
        dataSet->Unload(code);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(dataSet->Load(code)) << dataSet->GetLastError();
        return dataSet->GetOverstepList(code);
    }

    const VNormOptions options{L"УТН-436/р"};
};

// The two sources disagree on purpose. The chosen one has joints at 200 and 225, which bound one
// rail starting at 200; the other has a single joint at 225 and could not give that start.
TEST_F(DerivedRailsTest, RailsTakeTheJointsOfTheChosenGapSource)
{
    dataSet->GetDetectOptions().GetOption(L"ZAZOR_SOURCE").SetValue(L"ППР");
    const std::uint64_t frames = trip.frameCount;
    dataSet->GetZazorList(PPR_ZAZOR_LEFT).Assign({{FrameAt(200), 8, false}, {FrameAt(225), 8, false}}, frames);
    dataSet->SetLoaded(PPR_ZAZOR_LEFT);
    dataSet->GetZazorList(RAIL_LEN_LEFT).Assign({{FrameAt(225), 25, false}}, frames);
    dataSet->SetLoaded(RAIL_LEN_LEFT);
    ASSERT_TRUE(dataSet->Load(RAILS_LEFT)) << dataSet->GetLastError();
    const VRailLengthList& rails = dataSet->GetRailLengths(RAILS_LEFT);
    ASSERT_EQ(rails.GetCount(), 1u);
    EXPECT_TRUE(rails.GetItem(0).IsValid());
    EXPECT_DOUBLE_EQ(rails.GetItem(0).GetStartJoint().coordinate, 200);

    // The reference taken above stays valid: unloading empties the same list object.
    dataSet->Unload(RAILS_LEFT);
    EXPECT_EQ(rails.GetCount(), 0u);
}

TEST_F(DerivedRailsTest, FillingOfTheSleeperBoxes)
{
    EXPECT_FALSE(dataSet->Load(BALLAST_DEPTH_PERCENT)) << "no box depth measured";
    // Rail height 152 and fastening allowance 30 over a mean depth of 91: 200 %.
    Channel(SLEEPER_BOX_DEPTH_LEFT, [](std::size_t i) { return i == 10 ? 0 : i == 30 ? 50 : 90; }, {20, 30});
    // Frame 10 has zero on both sides and frame 20 is corrupt on both, so neither leaves a usable
    // depth and the result is 0 flagged corrupt. At frame 30 only the left side is corrupt, so the
    // right one counts alone: 182 * 100 / 92 rounds to 198. Averaging in the left 50 would give
    // about 256.
    Channel(SLEEPER_BOX_DEPTH_RIGHT, [](std::size_t i) { return i == 10 ? 0 : 92; }, {20});
    ASSERT_TRUE(dataSet->Load(BALLAST_DEPTH_PERCENT)) << dataSet->GetLastError();
    const VParameter& percent = dataSet->GetParameter(BALLAST_DEPTH_PERCENT);
    ASSERT_EQ(percent.GetCount(), trip.frameCount);
    EXPECT_FLOAT_EQ(percent.GetItem(0), 200);
    EXPECT_FALSE(percent.IsCorrupt(0));
    EXPECT_FLOAT_EQ(percent.GetItem(30), std::round(182 * 100 / 92.0)) << "the corrupt side left out";
    EXPECT_FALSE(percent.IsCorrupt(30));
    for (std::size_t frame : {10, 20})
    {
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(percent.GetItem(frame), 0);
        EXPECT_TRUE(percent.IsCorrupt(frame));
    }
}

// A shoulder is narrow only below 400, and a run is reported only when longer than 1 m, measured
// from its first to its last sample. The corrupt sample at 420 splits 400 to 440 into two runs of
// 4.75 m, each long enough to count. A run still open at the last frame is closed there.
TEST_F(DerivedRailsTest, NarrowBallastShoulders)
{
    struct Case
    {
        const char* name;
        std::function<double(std::size_t)> arm;
        std::set<std::size_t> corrupt;
        std::size_t count;
    };
    const std::size_t last = trip.frameCount - 1;
    const std::vector<Case> cases = {
        {"exactly the threshold", Run(400, 420, 400, 500), {}, 0},
        {"a run of exactly 1 m", Run(400, 404, 100, 500), {}, 0},
        {"a run of 1.25 m", Run(400, 405, 100, 500), {}, 1},
        {"a corrupt sample ends the run", Run(400, 440, 100, 500), {420}, 2},
        {"open at the last frame", Run(last - 20, last, 100, 500), {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Channel(BALLAST_ARM_RIGHT, c.arm, c.corrupt);
        EXPECT_EQ(Oversteps(BALLAST_ARM_RIGHT_OVERSTEPS).GetCount(), c.count);
    }

    // The zero at frame 410 is not flagged corrupt, so it counts as a measured width: it becomes
    // the value of the overstep and does not split the run. Frames 400 to 420 lie at 200 to 205,
    // which gives the length of 5 and the middle 202.5, reported as 203.
    Channel(BALLAST_ARM_LEFT, [](std::size_t i) { return i >= 400 && i <= 420 ? (i == 410 ? 0 : 350.4) : 500; });
    const VOverstepList& list = Oversteps(BALLAST_ARM_LEFT_OVERSTEPS);
    ASSERT_EQ(list.GetCount(), 1u);
    const auto* arm = dynamic_cast<const VBallastArmOverstep*>(list.GetItem(0).get());
    // The list holds its items by their base type; a failed cast must stop the test here, before
    // the pointer is used.
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->GetType(), VBallastArmOverstep::TYPE_LEFT);
    EXPECT_EQ(arm->GetSide(), -1);
    EXPECT_DOUBLE_EQ(arm->GetValue(), 0) << "the narrowest shoulder";
    EXPECT_FLOAT_EQ(static_cast<float>(arm->GetLeftValue()), 350.4f);
    EXPECT_DOUBLE_EQ(arm->GetLength(), 5);
    EXPECT_DOUBLE_EQ(arm->GetAbsCoord(), 202.5 + 0.5) << "whole metres, halves upwards";
    EXPECT_EQ(arm->GetSleeperType(), 2);
    EXPECT_EQ(arm->GetThread(), dataSet->GetAprinfo().GetThread(203));
    EXPECT_DOUBLE_EQ(arm->GetPassportRadius(), 50000);
}

// The percentages are written directly, without going through the box depths. The norm itself, 75,
// is still accepted; 74 is the first whole value below it.
TEST_F(DerivedRailsTest, UnderfilledSleeperBoxes)
{
    struct Case
    {
        double filling;
        std::size_t count;
    };
    for (const Case& c : std::vector<Case>{{75, 0}, {74, 1}})
    {
        SCOPED_TRACE(c.filling);
        Channel(BALLAST_DEPTH_PERCENT, Run(400, 420, c.filling, 150));
        const VOverstepList& list = Oversteps(BALLAST_DEPTH_OVERSTEP);
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(list.GetItem(0)->GetType(), VBallastDepthOverstep::TYPE);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), 74);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetNorma(), 75);
    }
}

TEST_F(DerivedRailsTest, SleeperRows)
{
    VUgonList& marks = dataSet->GetUgonList(SLEEPERS);
    auto mark = [](std::size_t frame) { return VUgon{frame, 0, false}; };
    dataSet->SetLoaded(SLEEPERS);
    dataSet->GetUlongParameter(DPP).Create(trip.frameCount, 1, 7);
    dataSet->SetLoaded(DPP);
    std::wstring reason;

    // A row needs a neighbouring mark on either side, so the first and the last mark give none.
    marks.Assign({mark(100), mark(300)}, trip.frameCount);
    ASSERT_TRUE(ComputeSleeperList(*dataSet, SLEEPER_LIST, 0, reason));
    EXPECT_EQ(dataSet->GetSleeperStates().GetCount(), 0u) << "two marks give no row";

    // Marks are given out of order but rows follow the frames: 100, 200, 300, 500. The inner marks
    // 200 and 300 give the rows at 100 + 200 / 4 = 150 and 100 + 300 / 4 = 175.
    marks.Assign({mark(100), mark(300), mark(200), mark(500)}, trip.frameCount);
    // The second request would show four rows if they were appended instead of rebuilt.
    for (int request = 0; request < 2; ++request)
    {
        SCOPED_TRACE(request);
        ASSERT_TRUE(ComputeSleeperList(*dataSet, SLEEPER_LIST, 0, reason));
        const VSleeperStateList& rows = dataSet->GetSleeperStates();
        ASSERT_EQ(rows.GetCount(), 2u) << "every request rebuilds the rows";
        EXPECT_DOUBLE_EQ(rows.GetItem(0).coordinate, 150);
        EXPECT_DOUBLE_EQ(rows.GetItem(1).coordinate, 175);
        const VSleeperState& row = rows.GetItem(0);
        EXPECT_EQ(row.dpp, 7u);
        EXPECT_EQ(row.sleeperType, 2);
        EXPECT_EQ(row.railType, 4);
        // With no ballast channel set, the row carries defaults: 250 for the filling, 600 for
        // either arm and 0 for GetZshp.
        EXPECT_DOUBLE_EQ(row.GetFillBefore(), 250);
        EXPECT_DOUBLE_EQ(row.fillAfter, 250);
        EXPECT_DOUBLE_EQ(row.GetArm(-1), 600);
        EXPECT_DOUBLE_EQ(row.GetArm(1), 600);
        EXPECT_DOUBLE_EQ(row.GetZshp(), 0);
    }

    // Only the left arm gets a channel, so the right one keeps its default of 600. The -3.4 comes
    // out as 3, its size rounded to a whole number. The filling of 80 is taken from the percentage
    // channel; the depths of 91 alone would give 200.
    Channel(BALLAST_ARM_LEFT, [](std::size_t) { return 350; });
    Channel(ZSHP_LIRS, [](std::size_t) { return -3.4; });
    Channel(SLEEPER_BOX_DEPTH_LEFT, [](std::size_t) { return 91; });
    Channel(SLEEPER_BOX_DEPTH_RIGHT, [](std::size_t) { return 91; });
    Channel(BALLAST_DEPTH_PERCENT, [](std::size_t) { return 80; });
    ASSERT_TRUE(ComputeSleeperList(*dataSet, SLEEPER_LIST, 0, reason));
    const VSleeperState& row = dataSet->GetSleeperStates().GetItem(0);
    EXPECT_DOUBLE_EQ(row.GetArm(-1), 350);
    EXPECT_DOUBLE_EQ(row.GetArm(1), 600);
    EXPECT_DOUBLE_EQ(row.GetZshp(), 3);
    EXPECT_DOUBLE_EQ(row.GetFillBefore(), 80);
    EXPECT_DOUBLE_EQ(row.fillAfter, 80);
    EXPECT_EQ(row.GetKm(), 12);
    EXPECT_DOUBLE_EQ(row.GetMetre(), 150);
    EXPECT_DOUBLE_EQ(row.GetCentimetre(), 0);

    VSleeperStateList& rows = dataSet->GetSleeperStates();
    EXPECT_FALSE(rows.Build(VSleeperInputs{})) << "no sleeper marks";
    EXPECT_FALSE(rows.GetStatus().empty());
    EXPECT_EQ(rows.GetCount(), 2u) << "a failed build keeps the rows";
}

// Control sections of the gauge (kind 1) and the level (kind 0) over the trip; WIDTH is the
// chosen gauge.
class ControlSectionTest : public DerivedRailsTest
{
protected:
    // The base SetUp must run first, as it opens the data set whose options are changed here.
    void SetUp() override
    {
        DerivedRailsTest::SetUp();
        dataSet->GetDetectOptions().GetOption(L"WIDTH_SOURCE").SetValue(L"стандарт");
    }

    // Adds to the areas already there, so a test that loops over cases has to clear them itself.
    // Passing 0 for sko gives the area a deviation norm of zero.
    void Area(std::int32_t kind, double base, double end, float sko = 1)
    {
        VAprinfoControlAreaRecord area;
        area.base = base;
        area.end = end;
        area.isThere = 1;
        area.mo = kind == 1 ? 1520 : 0;
        area.sko = sko;
        dataSet->GetAprinfo().checkSections[kind].Add(area);
    }

    // Types are kept in list order, so the comparisons in the tests also fix the order in which
    // sections are reported.
    std::vector<std::uint32_t> Types()
    {
        std::vector<std::uint32_t> types;
        const VOverstepList& list = Oversteps(CONTROL_SECTION_OVERSTEP);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            types.push_back(list.GetItem(i)->GetType());
        return types;
    }
};

TEST_F(ControlSectionTest, NoAreasNoRecords)
{
    EXPECT_TRUE(Types().empty());
}

TEST_F(ControlSectionTest, MoreThanTenSoundSamplesMakeASection)
{
    struct Case
    {
        const char* name;
        double end;
        std::set<std::size_t> corrupt;
        std::vector<std::uint32_t> types;
    };
    const std::vector<Case> cases = {
        {"10 samples", 202.5, {}, {}},
        {"11 samples", 202.75, {}, {29, 44, 10036, 10037}},
        {"11 samples, one corrupt", 202.75, {FrameAt(201)}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dataSet->GetAprinfo().checkSections.clear();
        Area(1, 200, c.end);
        Channel(WIDTH, [](std::size_t) { return 1521; }, c.corrupt);
        EXPECT_EQ(Types(), c.types);
    }
}

// The chosen gauge gives its four records first; the front gauge, once loaded, adds a pair of its
// own for the same area.
TEST_F(ControlSectionTest, EveryLoadedGaugeHasItsPair)
{
    Area(1, 200, 210);
    Channel(WIDTH_FRONT, [](std::size_t) { return 1522; });
    EXPECT_EQ(Types(), (std::vector<std::uint32_t>{29, 44, 10036, 10037, 10017, 10020}));
}

// The level area ends at 205 while the gauge runs on to 210, so the level records come first with
// length 5. The gauge section is not cut at 205 and keeps its full length of 10.
TEST_F(ControlSectionTest, AChannelLeavingItsAreaClosesOnlyItsOwnSection)
{
    Area(0, 200, 205);
    Area(1, 200, 210);
    const std::vector<std::uint32_t> types = Types();
    EXPECT_EQ(types, (std::vector<std::uint32_t>{30, 45, 29, 44, 10036, 10037}));
    const VOverstepList& list = dataSet->GetOverstepList(CONTROL_SECTION_OVERSTEP);
    ASSERT_EQ(list.GetCount(), 6u);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetLength(), 5);
    EXPECT_DOUBLE_EQ(list.GetItem(2)->GetLength(), 10);
}

// The area reaches to 500 but the trip stops short of 400, so no sample beyond the area ever
// closes the section; the end of the data has to.
TEST_F(ControlSectionTest, ASectionOpenAtTheLastFrameIsReported)
{
    Area(1, 390, 500);
    EXPECT_EQ(Types(), (std::vector<std::uint32_t>{29, 44, 10036, 10037}));
}

// Each pair consists of a mean and a deviation record. A zero norm drops only the deviations, 44
// and 10037, and leaves the means, 29 and 10036.
TEST_F(ControlSectionTest, ADeviationOfNormZeroIsLeftOut)
{
    Area(1, 200, 210, 0);
    EXPECT_EQ(Types(), (std::vector<std::uint32_t>{29, 10036}));
}

TEST_F(ControlSectionTest, ADeviationOfNormZeroWhenForced)
{
    Area(1, 200, 210, 0);
    ExpectWithDebugOptions("FORCE_CONTROL_SECTION_SKO_HOME", "FORCE_CONTROL_SECTION_SKO = 1\n", [this] {
        EXPECT_EQ(Types(), (std::vector<std::uint32_t>{29, 44, 10036, 10037}));
    });
}

} // namespace
