/*
 * Writes rail-profile channels by hand into the dataset of a synthetic trip, runs the calculation
 * of an overstep list and checks the runs it finds. A case fills a background value, overlays a
 * run of frames, flags corrupt ones, computes the list and reads it back from the dataset. Frames
 * are 0.25 m apart, so a run's length is a quarter of the number of steps between its first and
 * last frame. The lists stay in the dataset, so cases that share one unload the list before
 * computing it again.
 */
#include "baselib/log/log.h"
#include "calclib/dataset/derivedloaders.h"
#include "calclib/lists/sideway.h"
#include "calclib/oversteps/conicityoverstep.h"
#include "calclib/oversteps/extwearoverstep.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Opens one trip on the test way for each test and supplies the helpers that fill a channel and
// compute the wear list from it.
class RailProfileOverstepTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        OpenTripOnTestWay();
    }

    // A rail-profile channel as the car would have measured it (the trips of the fixture carry
    // none): the background everywhere but at the given frames.
    void Channel(std::int32_t channel, float background, const std::vector<std::pair<std::size_t, float>>& values,
                 const std::set<std::size_t>& corrupt)
    {
        VParameter& parameter = dataSet->GetParameter(channel);
        // Lays the background over the whole trip first; the given frames are written over it
        // afterwards and would be lost in the other order.
        parameter.Create(trip.frameCount, 1, background);
        for (const auto& [frame, value] : values)
            parameter.GetItem(frame) = value;
        for (std::size_t frame : corrupt)
            parameter.GetCorrupt()->Set(frame, true);
        // Marked as loaded once the values and corrupt flags are in place, so the calculation
        // finds a finished channel.
        dataSet->SetLoaded(channel);
    }

    // The non-working-face wear list of the side from those values.
    const VOverstepList& Oversteps(std::int32_t side, const std::vector<std::pair<std::size_t, float>>& values,
                                   const std::set<std::size_t>& corrupt)
    {
        const std::int32_t code = side == -1 ? EXT_WEAR_LEFT_OVERSTEPS : EXT_WEAR_RIGHT_OVERSTEPS;
        Channel(side == -1 ? PPR_IZN_EXT_LEFT : PPR_IZN_EXT_RIGHT, 5.0f, values, corrupt);
        std::wstring reason;
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded here and the test goes on.
        EXPECT_TRUE(ComputeExtWearOversteps(*dataSet, code, 0, reason));
        return dataSet->GetOverstepList(code);
    }

    // value over frames [first, last].
    static std::vector<std::pair<std::size_t, float>> Run(std::size_t first, std::size_t last, float value)
    {
        std::vector<std::pair<std::size_t, float>> run;
        for (std::size_t i = first; i <= last; ++i)
            run.emplace_back(i, value);
        return run;
    }

    // A member, so the options are in force before SetUp opens the trip.
    const VNormOptions options{L"УТН-436/р"};
};

// A run of wear starts at 15 or more and has no minimum length: one frame is enough and gives a
// length of 0. The description joins the type, which differs by side, and the peak of the run.
TEST_F(RailProfileOverstepTest, RunsAtOrAboveTheThresholdBecomeOversteps)
{
    struct Case
    {
        const char* name;
        std::int32_t side;
        std::vector<std::pair<std::size_t, float>> values;
        std::set<std::size_t> corrupt;
        std::size_t count;
        std::wstring description;
        double length;
    };
    auto peaked = Run(400, 410, 15.0f);
    peaked[5].second = 16.3f;
    auto withCorrupt = Run(400, 410, 20.0f);
    // Frame 405 falls to 0. Flagged as corrupt it is passed over and the run stays whole at 2.5 m.
    // Unflagged it splits the run into 400 to 404 and 406 to 410, each 1 m long.
    withCorrupt[5].second = 0.0f;
    const std::vector<Case> cases = {
        {"exactly the threshold, peak 16.3", -1, peaked, {}, 1, L"10014 / 16.3", 2.5},
        {"right rail", 1, peaked, {}, 1, L"10015 / 16.3", 2.5},
        {"below the threshold", -1, Run(400, 410, 14.99f), {}, 0, L"", 0},
        {"a single sample", -1, Run(400, 400, 15.0f), {}, 1, L"10014 / 15.0", 0},
        {"a corrupt frame neither ends nor extends the run", -1, withCorrupt, {405}, 1, L"10014 / 20.0", 2.5},
        {"a low frame ends it", -1, withCorrupt, {}, 2, L"10014 / 20.0", 1.0},
        {"open at the last frame", -1, Run(trip.frameCount - 5, trip.frameCount - 1, 17.0f), {}, 1,
         L"10014 / 17.0", 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dataSet->Unload(c.side == -1 ? EXT_WEAR_LEFT_OVERSTEPS : EXT_WEAR_RIGHT_OVERSTEPS);
        const VOverstepList& list = Oversteps(c.side, c.values, c.corrupt);
        EXPECT_TRUE(list.IsLoaded());
        ASSERT_EQ(list.GetCount(), c.count);
        // There is no first item to look at in an empty list.
        if (c.count == 0)
            continue;
        EXPECT_EQ(list.GetItem(0)->GetDescription(), c.description);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetLength(), c.length);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetRightValue(), 15);
        EXPECT_EQ(list.GetItem(0)->GetSide(), c.side);
    }
}

// The value is the largest sample, 20, while the extra value averages the four: 76 / 4 = 19.
TEST_F(RailProfileOverstepTest, TheExtraValueIsTheMeanOfTheRun)
{
    auto values = Run(400, 403, 20.0f);
    values[1].second = 16.0f;
    const VOverstepList& list = Oversteps(-1, values, {});
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetExtraValue(), (20.0 + 16.0 + 20.0 + 20.0) / 4);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), 20.0);
}

TEST_F(RailProfileOverstepTest, WithoutCalculationOptionsTheLoadFails)
{
    // Switches off options that are shared, not owned by the dataset. The calculation then throws
    // instead of returning false with a reason, and the list must not be left marked as loaded.
    VNormOptions::Calc().SetLoaded(false);
    std::wstring reason;
    dataSet->GetParameter(PPR_IZN_EXT_LEFT).Create(trip.frameCount, 1, 20.0f);
    EXPECT_THROW(ComputeExtWearOversteps(*dataSet, EXT_WEAR_LEFT_OVERSTEPS, 0, reason), std::runtime_error);
    EXPECT_FALSE(dataSet->GetOverstepList(EXT_WEAR_LEFT_OVERSTEPS).IsLoaded());
}

// Over 0.4 after rounding to 0.01, longer than 5 m, without corrupt samples, inside the direction.
TEST_F(RailProfileOverstepTest, ConicityRunsAboveTheThresholdAndLongerThanFiveMetres)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::size_t, float>> values;
        std::set<std::size_t> corrupt;
        std::size_t count;
        double value;
    };
    const std::size_t last = trip.frameCount - 1;
    // From 400 to 420 is 20 steps, exactly 5 m and not enough; 421 makes it 5.25 m. A corrupt
    // frame at 420 is not passed over as it is for wear: the run would then be 10 m long and
    // counted. The pieces on either side of it are 4.75 m each, too short as well.
    const std::vector<Case> cases = {
        {"0.404 rounds to 0.40", Run(400, 440, 0.404f), {}, 0, 0},
        {"0.406 rounds to 0.41", Run(400, 440, 0.406f), {}, 1, 0.41},
        {"negative values count by magnitude", Run(400, 440, -0.45f), {}, 1, 0.45},
        {"exactly 5 m", Run(400, 420, 0.5f), {}, 0, 0},
        {"5.25 m", Run(400, 421, 0.5f), {}, 1, 0.5},
        {"a corrupt sample", Run(400, 440, 0.5f), {420}, 0, 0},
        {"open at the last frame", Run(last - 40, last, 0.5f), {}, 1, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dataSet->Unload(EQUIVALENT_CONICITY_OVERSTEP);
        Channel(EQUIVALENT_CONICITY, 0.1f, c.values, c.corrupt);
        std::wstring reason;
        ASSERT_TRUE(ComputeConicityOversteps(*dataSet, EQUIVALENT_CONICITY_OVERSTEP, 0, reason));
        const VOverstepList& list = dataSet->GetOverstepList(EQUIVALENT_CONICITY_OVERSTEP);
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), c.value);
        EXPECT_EQ(list.GetItem(0)->GetType(), VEquivalentConicityOverstep::TYPE);
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetNorma(), 0.4);
        EXPECT_EQ(list.GetItem(0)->GetSpeeds().GetMaxSpeed(), 120);
    }
}

// The underslope lists on the whole hand-made way: its curve (level 120, the left rail outer) from
// 1200 to 1400, its switch at 2300 and a crossover over [850, 860].
class UnderslopeOverstepTest : public RailProfileOverstepTest
{
protected:
    void SetUp() override
    {
        // Calls the grandparent and skips the parent's SetUp, which would open a different trip.
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.startCoordinate = 100;
        spec.length = 2400;
        OpenTrip(spec);
        dataSet->GetAprinfo() = VSituationTestWay::Make();
        VAprinfo& aprinfo = dataSet->GetAprinfo();
        aprinfo.crvPassport.curvePlanList.GetItem(0).orientation = 1;
        aprinfo.crvPassport.CheckLevelZeroLineOverlaps(100, 2500, aprinfo);
        // Comes after the edits to the way data, because the situation is brought up to date from
        // them.
        dataSet->GetSituation().Update(dataSet->GetAprinfo());
        dataSet->DeclareSideway(850, 860, VSideway::CROSSOVER);
        // The message that a switch is within the norm is logged at debug level, and the tests
        // read it from the log.
        VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    }

    void TearDown() override
    {
        // The log is shared by the whole process, so the level has to be put back for the tests
        // that follow.
        VLog::Instance().SetLevel(logLevel);
        RailProfileOverstepTest::TearDown();
    }

    // Set when the fixture is constructed, before SetUp changes the level, so it holds the earlier
    // one.
    const int logLevel = VLog::Instance().GetLevel();

    // The trip starts at 100 with four frames to the metre: 600 is frame 2000 and 604.25 is frame
    // 2017.
    static std::size_t Frame(double x) { return static_cast<std::size_t>((x - 100) * 4); }

    // The underslope list of the side over a background of 1/20, and the last log line it wrote.
    const VOverstepList& Oversteps(std::int32_t side, const std::vector<std::pair<std::size_t, float>>& values,
                                   const std::set<std::size_t>& corrupt, VLogRecord& logLine)
    {
        const std::int32_t code = side == -1 ? CANTING_LEFT_OVERSTEPS : CANTING_RIGHT_OVERSTEPS;
        dataSet->Unload(code);
        // The channel holds 100 / n for an underslope of 1/n: 5.0 is 1/20, 2.0 is 1/50 and 10.0 is
        // 1/10.
        Channel(side == -1 ? PPR_POD_LEFT : PPR_POD_RIGHT, 5.0f, values, corrupt);
        std::wstring reason;
        EXPECT_TRUE(ComputeCantingOversteps(*dataSet, code, 0, reason));
        const VLog& log = VLog::Instance();
        EXPECT_GT(log.GetRecordCount(), 0u);
        // The last record is taken, so the calculation has to write its line about the switches
        // after any others.
        logLine = log.GetRecord(log.GetRecordCount() - 1);
        return dataSet->GetOverstepList(code);
    }
};

// Runs must be longer than 4 m and are judged by where they lie: 1/50 is outside the norm on the
// inner rail of the curve but within it on the outer rail and on a straight. A run touching the
// switch gives no overstep; its median decides between a debug line and a warning instead.
TEST_F(UnderslopeOverstepTest, RunsOutsideTheNormAndTheSwitchMedian)
{
    struct Case
    {
        const char* name;
        std::int32_t side;
        std::vector<std::pair<std::size_t, float>> values;
        std::set<std::size_t> corrupt;
        std::size_t count;
        double value;
        std::wstring logText;
        int logLevel;
    };
    const std::wstring inNormLeft = L"Подуклонка на стрелках [левая0] в норме";
    const std::wstring inNormRight = L"Подуклонка на стрелках [правая0] в норме";
    const std::size_t last = trip.frameCount - 1;
    // If frame 602 ended the run, the pieces would be 1.75 m and 3.75 m, both too short. One
    // overstep therefore proves that the run goes on across it.
    auto withCorrupt = Run(Frame(600), Frame(606), 10.0f);
    // 81 frames, five of them at 100 and the rest at 0.5. The mean would be about 6.6, but the
    // median stays at 0.5, so a few extreme frames do not sway the verdict.
    auto nearZeroAtSwitch = Run(Frame(2290), Frame(2310), 0.5f);
    for (std::size_t k = 0; k < 5; ++k)
        nearZeroAtSwitch[k].second = 100.0f;
    // In the crossover case the run of 13 m keeps just the 3 m from 847 to 850, which is under the
    // minimum.
    const std::vector<Case> cases = {
        {"1/50 on the inner rail of the curve", 1, Run(Frame(1270), Frame(1290), 2.0f), {}, 1, 2.0, inNormRight,
         LOG_LEVEL_DEBUG},
        {"1/50 on the outer rail", -1, Run(Frame(1270), Frame(1290), 2.0f), {}, 0, 0, inNormLeft, LOG_LEVEL_DEBUG},
        {"1/50 on a straight", 1, Run(Frame(600), Frame(620), 2.0f), {}, 0, 0, inNormRight, LOG_LEVEL_DEBUG},
        {"1/10 on a straight", -1, Run(Frame(600), Frame(620), 10.0f), {}, 1, 10.0, inNormLeft, LOG_LEVEL_DEBUG},
        {"1/70 on the outer rail", -1, Run(Frame(1270), Frame(1290), 1.43f), {}, 1, 1.43, inNormLeft,
         LOG_LEVEL_DEBUG},
        {"exactly 4 m", -1, Run(Frame(600), Frame(604), 10.0f), {}, 0, 0, inNormLeft, LOG_LEVEL_DEBUG},
        {"4.25 m", -1, Run(Frame(600), Frame(604.25), 10.0f), {}, 1, 10.0, inNormLeft, LOG_LEVEL_DEBUG},
        {"a corrupt frame neither ends nor extends the run", -1, withCorrupt, {Frame(602)}, 1, 10.0, inNormLeft,
         LOG_LEVEL_DEBUG},
        {"cut short by the crossover", -1, Run(Frame(847), Frame(860), 10.0f), {}, 0, 0, inNormLeft,
         LOG_LEVEL_DEBUG},
        {"open at the last frame", -1, Run(last - 40, last, 10.0f), {}, 1, 10.0, inNormLeft, LOG_LEVEL_DEBUG},
        {"1/10 touching the switch", 1, Run(Frame(2290), Frame(2310), 10.0f), {}, 0, 0,
         L"Подуклонка на стрелках [правая1/10] требуется проверка", LOG_LEVEL_WARN},
        {"mostly 1/200 touching the switch: the median, not the mean", -1, nearZeroAtSwitch, {}, 0, 0, inNormLeft,
         LOG_LEVEL_DEBUG},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A placeholder that Oversteps overwrites with the line logged last.
        VLogRecord logLine(L"", 0);
        const VOverstepList& list = Oversteps(c.side, c.values, c.corrupt, logLine);
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_EQ(logLine.GetText(), c.logText);
        EXPECT_EQ(logLine.GetLevel(), c.logLevel);
        ASSERT_EQ(list.GetCount(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_DOUBLE_EQ(list.GetItem(0)->GetValue(), c.value);
        EXPECT_EQ(list.GetItem(0)->GetSide(), c.side);
        EXPECT_NE(dynamic_cast<const VCantingOverstep*>(list.GetItem(0).get()), nullptr);
    }
}

} // namespace
