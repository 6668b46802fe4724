/*
 * Tests the channels and the list that the data set derives from the gauge and sensor channels of
 * a trip. Each test enters the source channels by hand with constant values, loads the derived
 * code and compares single frames or the overstep count with numbers worked out beforehand. All
 * the cases of a test share one data set, and a derived result stays as computed until it is
 * unloaded, so results are unloaded before they are derived again. Curve marks and calculation
 * options have to be in place before the load that depends on them.
 */
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/dataset/trackchannelsfixture.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The 300 m trip of the processing tests (frames 0 to 1199) from 100 m on the hand-made way of the
// situation tests, inside its direction.
class DiffWidthTest : public VTrackChannelsTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the trip; the situation is marked as loaded last, on
        // the data set of the opened trip.
        VTrackChannelsTest::SetUp();
        OpenTripOnTestWay();
        dataSet->SetLoaded(SITUATION);
    }

    // The gauge difference: 0 but value over the frames [first, last] of each run; the list of
    // the weakened fastenings from it.
    const VOverstepList& Oversteps(const std::vector<std::tuple<std::size_t, std::size_t, float>>& runs,
                                   float background = 0)
    {
        // Every frame starts at the background, so with no runs the whole channel holds that
        // value. Both ends of a run are included: {400, 416, 6} writes 17 frames.
        VParameter& difference = Channel(DIFF_WIDTH, background);
        for (const auto& [first, last, value] : runs)
            for (std::size_t i = first; i <= last; ++i)
                difference.GetItem(i) = value;
        // The samples were written straight into the channel, so anything cached from the
        // background values has to be dropped before the list is computed.
        difference.ResetCaches();
        // Without this a second call in the same test would get the list of the previous runs. The
        // returned reference points into the data set, so read it before the next call.
        dataSet->Unload(DIFF_WIDTH_OVERSTEP);
        EXPECT_TRUE(dataSet->Load(DIFF_WIDTH_OVERSTEP)) << dataSet->GetLastError();
        return dataSet->GetOverstepList(DIFF_WIDTH_OVERSTEP);
    }

    // As a member it is constructed before SetUp and outlives the test body, so the norm holds for
    // every load.
    const VNormOptions options{L"УТН-436/р"};
};

TEST_F(DiffWidthTest, WithOneGaugeChannelEveryFrameIsFlagged)
{
    // With nothing to compare with, both channels still load at full length, holding zeros flagged
    // as corrupt.
    for (std::int32_t code : {DIFF_WIDTH, NSHAB_LIRS})
    {
        const VParameter& result = Derived(code);
        ASSERT_EQ(result.GetCount(), trip.frameCount);
        for (std::size_t i = 0; i < result.GetCount(); ++i)
        {
            ASSERT_EQ(result.GetItem(i), 0.0f) << code << " " << i;
            ASSERT_TRUE(result.IsCorrupt(i)) << code << " " << i;
        }
    }
}

// WIDTH 1520, WIDTH_FRONT 1526, WIDTH_BACK 1523 flagged at frame 600, PPR_WIDTH 1530 used only
// with DIFF_WIDTH_USE_PPR.
TEST_F(DiffWidthTest, SpreadOfTheWholeChannelsAroundTheFrame)
{
    struct Case
    {
        const char* name;
        std::size_t frame;
        const wchar_t* usePpr;
        bool withBack, withPpr;
        float difference, spread;
    };
    // The difference is the largest gauge minus the smallest, the spread the root of the mean
    // squared deviation. For 1520, 1526 and 1523 the mean is 1523 and the spread sqrt((9 + 9 + 0)
    // / 3) = sqrt(6). With 1530 instead of 1523 the mean is 1525.33 and the squares sum to 152 /
    // 3, which gives sqrt(152 / 9). At frame 610 the difference is 6 with or without WIDTH_BACK,
    // as 1523 lies between the others; only the spread of 3 shows that the channel was dropped.
    const Case cases[] = {
        {"two channels", 600, L"Нет", false, false, 6, 3},
        {"a corrupt frame drops the channel", 610, L"Нет", true, false, 6, 3},
        {"three channels", 700, L"Нет", true, false, 6, std::sqrt(6.0f)},
        {"rail-profile gauge off", 700, L"Нет", false, true, 6, 3},
        {"rail-profile gauge on", 700, L"Да", false, true, 10, std::sqrt(152.0f / 9)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VScopedCalcOption usePpr(L"DIFF_WIDTH_USE_PPR", c.usePpr);
        Channel(WIDTH, 1520);
        Channel(WIDTH_FRONT, 1526);
        // A channel left by the previous case would still take part in the difference.
        dataSet->Unload(WIDTH_BACK);
        dataSet->Unload(PPR_WIDTH);
        if (c.withBack)
            Channel(WIDTH_BACK, 1523, {600});
        if (c.withPpr)
            Channel(PPR_WIDTH, 1530);
        dataSet->Unload(DIFF_WIDTH);
        dataSet->Unload(NSHAB_LIRS);
        const VParameter& difference = Derived(DIFF_WIDTH);
        EXPECT_FLOAT_EQ(difference.GetItem(c.frame), c.difference);
        EXPECT_FALSE(difference.IsCorrupt(c.frame));
        const VParameter& spread = Derived(NSHAB_LIRS);
        EXPECT_NEAR(spread.GetItem(c.frame), c.spread, 1e-4);
        EXPECT_FALSE(spread.IsCorrupt(c.frame));
    }
}

TEST_F(DiffWidthTest, ACorruptFrameOfTheOnlyOtherChannelLeavesNoDifference)
{
    Channel(WIDTH, 1520);
    Channel(WIDTH_FRONT, 1526, {600});
    const VParameter& difference = Derived(DIFF_WIDTH);
    // ±5 m is 20 frames either way.
    for (std::size_t frame : {585, 600, 615})
    {
        // WIDTH_FRONT is dropped wherever the window reaches frame 600, not just at that frame.
        // WIDTH is then alone, which gives a flagged zero as with a single gauge channel.
        EXPECT_TRUE(difference.IsCorrupt(frame)) << frame;
        EXPECT_EQ(difference.GetItem(frame), 0.0f) << frame;
    }
    // 30 frames are 7.5 m, so the window no longer reaches the corrupt frame.
    EXPECT_FALSE(difference.IsCorrupt(630));
}

// Frames are 0.25 m apart: 17 frames make 4 m, 25 frames 6 m.
TEST_F(DiffWidthTest, RunsInSharpCurvesBecomeWeakenedFastenings)
{
    struct Case
    {
        const char* name;
        const wchar_t* maxDiffWidth;
        double radius;
        std::vector<std::tuple<std::size_t, std::size_t, float>> runs;
        std::size_t count;
    };
    // Under the norm the result depends on both the radius and the length of the run. A plain
    // number as the option is a limit for curves of any radius, and two samples in a row are
    // enough. The value is rounded before it is compared: 3.4 becomes 3, which is not over 3.
    const std::vector<Case> cases = {
        {"6 mm over 4 m at R 500", L"УТН-436/р", 500, {{400, 416, 6}}, 0},
        {"6 mm over 6 m at R 500", L"УТН-436/р", 500, {{400, 424, 6}}, 1},
        {"6 mm over 6 m at R 700", L"УТН-436/р", 700, {{400, 424, 6}}, 0},
        {"a rounded 3 under 3", L"3", 700, {{400, 424, 3.4f}}, 0},
        {"4 under 3 in any curve", L"3", 3000, {{400, 424, 4}}, 1},
        {"a single sample under 3", L"3", 500, {{400, 400, 4}}, 0},
        {"two samples under 3", L"3", 500, {{400, 401, 4}}, 1},
        {"a low frame closes a run", L"3", 500, {{400, 410, 4}, {412, 420, 4}}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VScopedCalcOption maxDiffWidth(L"MAX_DIFF_WIDTH", c.maxDiffWidth);
        // Only the radius of the current case may apply, so the curve of the previous one is
        // removed.
        dataSet->GetCurveList(CURVE_MARKS).ClearCurves();
        MarkCurves({{300, 900, 1, c.radius}});
        EXPECT_EQ(Oversteps(c.runs).GetCount(), c.count);
    }
}

TEST_F(DiffWidthTest, StraightFramesNeitherEndNorExtendARun)
{
    const VScopedCalcOption maxDiffWidth(L"MAX_DIFF_WIDTH", L"3");
    MarkCurves({{300, 420, 1, 500}, {430, 900, 1, 500}});
    // Frames 421 to 429 lie between the curves but hold 4 as well. Splitting the run there would
    // give two oversteps instead of one.
    const VOverstepList& list = Oversteps({{410, 440, 4}});
    ASSERT_EQ(list.GetCount(), 1u);
    // Each curve holds 2.5 m of the run.
    EXPECT_GT(list.GetItem(0)->GetLength(), 5);
}

TEST_F(DiffWidthTest, ARunOpenAtTheLastFrameIsKept)
{
    MarkCurves({{600, trip.frameCount - 1, 1, 500}});
    // No low frame follows to close this run, so the end of the trip has to. Its 40 frames span
    // 9.75 m, longer than the 6 m that is enough at this radius.
    EXPECT_EQ(Oversteps({{trip.frameCount - 40, trip.frameCount - 1, 6}}).GetCount(), 1u);
}

TEST_F(DiffWidthTest, TheStraightTrackMeanChecksTheEquipment)
{
    MarkCurves({{300, 900, 1, 500}});
    {
        // Each block captures its own log, so the message of the first load cannot satisfy the
        // check of the second.
        const VDebugLogCapture log;
        const std::wstring text = L"Средние отжатия на прямых участках больше порога. Требуется проверка аппаратуры. [2.5 мм]";
        EXPECT_EQ(Oversteps({}, 2.5f).GetStatus(), text);
        EXPECT_TRUE(log.Contains(text));
    }
    {
        const VDebugLogCapture log;
        // A mean of 2.0 is logged but sets no status, and the warning of the previous load is
        // gone.
        EXPECT_EQ(Oversteps({}, 2.0f).GetStatus(), L"");
        EXPECT_TRUE(log.Contains(L"Средние отжатия на прямых участках [2.0 мм]"));
    }
}

TEST_F(DiffWidthTest, WithoutStraightFramesThereIsNoMean)
{
    // One curve of radius 500 over the whole trip, its end marks included.
    VCurve curve;
    // The elements of a braced list must share one type, hence the casts beside the frame count.
    // The value 100 is the curvature 50000 / 500.
    for (std::size_t frame : {std::size_t(0), std::size_t(20), trip.frameCount - 21, trip.frameCount - 1})
        curve.AddPlanMark(frame, 100);
    dataSet->GetCurveList(CURVE_MARKS).Assign({curve}, trip.frameCount);
    dataSet->SetLoaded(CURVE_MARKS);
    const VDebugLogCapture log;
    // The background of 2.5 would raise the warning if any frame counted as straight.
    EXPECT_EQ(Oversteps({}, 2.5f).GetStatus(), L"");
    EXPECT_TRUE(log.Contains(L"Средние отжатия на прямых участках: нет кадров на прямых, среднее не вычислено"));
}

// The left alignment sensor steps from 10 to 14 mm at frame 600, the other sensors stay: half its
// deviation from the trip mean, -1 before the step and +1 after it.
TEST_F(DiffWidthTest, TrackPanelShiftFromTheSensors)
{
    VParameter& sensor = Channel(RKV_LEFT, 10);
    // Half of the 1200 frames hold 10 and half 14, so the mean is 12 and half the deviation is (10
    // - 12) / 2 = -1 or (14 - 12) / 2 = 1. The constant sensors add nothing.
    for (std::size_t i = 600; i < trip.frameCount; ++i)
        sensor.GetItem(i) = 14;
    sensor.ResetCaches();
    Channel(RKV_RIGHT, 20);
    Channel(BK_LEFT, 5);
    Channel(BK_RIGHT, 7);
    Channel(RICH_LEFT, 1);
    Channel(RICH_RIGHT, 1);
    Channel(PIT_LEFT, 1, {1000});
    Channel(PIT_RIGHT, 1);
    const VParameter& shift = Derived(ZSHP_LIRS);
    EXPECT_NEAR(shift.GetItem(300), -1, 0.01);
    EXPECT_NEAR(shift.GetItem(900), 1, 0.01);
    // The window around the step takes in about as many frames of either side, so they nearly
    // cancel out.
    EXPECT_NEAR(shift.GetItem(600), 0, 0.15);
    EXPECT_TRUE(shift.IsCorrupt(1000));
    // One corrupt frame of a single sensor also flags its neighbours: 15 frames away is still
    // inside the window, 30 frames is not.
    EXPECT_TRUE(shift.IsCorrupt(985));
    EXPECT_FALSE(shift.IsCorrupt(1030));
    EXPECT_FALSE(shift.IsCorrupt(300));

    // The finished result has to go first, or the load would succeed without looking at the
    // sensors. BK_LEFT is required even though its constant value did not affect the shift.
    dataSet->Unload(ZSHP_LIRS);
    dataSet->Unload(BK_LEFT);
    EXPECT_FALSE(dataSet->Load(ZSHP_LIRS));
}

} // namespace
