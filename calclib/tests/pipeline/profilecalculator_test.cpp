#include "calclib/pipeline/profilecalculator.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

VFramePtr MakeFrame(double x, float gradient, float level, bool levelCorrupt = false)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = x;
    frame->gradient.Set(gradient, false);
    frame->level.Set(level, levelCorrupt);
    frame->gpsAltitude.Set(0, false);
    return frame;
}

// Feeds the frames as a chain does and returns what left after each Put, and after Flush.
std::vector<std::vector<VFramePtr>> Steps(const std::vector<VFramePtr>& frames)
{
    VProfileCalculator stage;
    std::vector<std::vector<VFramePtr>> steps;
    for (const VFramePtr& frame : frames)
    {
        stage.Put(frame);
        steps.emplace_back();
        for (; stage.Ready(); stage.Pop())
            steps.back().push_back(stage.Front());
    }
    steps.emplace_back();
    for (stage.Flush(); !stage.Empty(); stage.Pop())
        steps.back().push_back(stage.Front());
    return steps;
}

const VLiveChannelValue& Height(const VFramePtr& frame) { return frame->Derived(13); }

} // namespace

TEST(ProfileCalculator, IntegratesTheMeanGradientOverTheDistance)
{
    // Both directions of travel: the distance counts by its size.
    for (const double step : {10.0, -10.0})
    {
        const std::vector<VFramePtr> frames{MakeFrame(500, 2, 40), MakeFrame(500 + step, 4, -60),
                                            MakeFrame(500 + 2 * step, 0, 0)};
        frames[0]->gpsAltitude.Set(1.5, false);
        const std::vector<std::vector<VFramePtr>> steps = Steps(frames);
        const std::vector<std::vector<VFramePtr>> expected{{}, {frames[0]}, {frames[1]}, {frames[2]}};
        ASSERT_EQ(steps, expected);
        // The first frame starts at its altitude in cm and keeps the corrupt flag it came with.
        EXPECT_FLOAT_EQ(Height(frames[0]).GetValue(), 150);
        EXPECT_TRUE(Height(frames[0]).IsCorrupt());
        // 1000 tan(0.003) = 3.0000090, then 1000 tan(0.002) = 2.0000027.
        EXPECT_NEAR(Height(frames[1]).GetValue(), 153.0000090, 1e-4);
        EXPECT_NEAR(Height(frames[2]).GetValue(), 155.0000117, 1e-4);
        EXPECT_FALSE(Height(frames[1]).IsCorrupt());
    }
}

TEST(ProfileCalculator, OnTheLowerRailEachFrameSinksByHalfItsCrossLevel)
{
    const VScopedCalcOption lowerRail(L"PROFILE_TYPE", L"по нижней нити");
    // The last frame, released by Flush, sinks too; a corrupt cross level makes the height corrupt.
    const std::vector<VFramePtr> frames{MakeFrame(0, 2, 40), MakeFrame(10, 4, -60, true)};
    Steps(frames);
    EXPECT_FLOAT_EQ(Height(frames[0]).GetValue(), -2);
    // The next height is summed on the first before it sank.
    EXPECT_NEAR(Height(frames[1]).GetValue(), 3.0000090 - 3, 1e-6);
    EXPECT_TRUE(Height(frames[1]).IsCorrupt());
}

TEST(ProfileCalculator, AGradientCorruptOnEitherFrameMakesTheStepCorrupt)
{
    for (const int corrupt : {0, 1})
    {
        const std::vector<VFramePtr> frames{MakeFrame(0, 2, 0), MakeFrame(10, 4, 0), MakeFrame(20, 4, 0)};
        frames[std::size_t(corrupt)]->gradient.Set(3, true);
        Steps(frames);
        EXPECT_TRUE(Height(frames[1]).IsCorrupt()) << corrupt;
        EXPECT_EQ(Height(frames[2]).IsCorrupt(), corrupt == 1) << corrupt;
    }
}

TEST(ProfileCalculator, OutputLeftUnreadIsLogged)
{
    const VDebugLogCapture log;
    {
        VProfileCalculator stage;
        stage.Put(MakeFrame(0, 0, 0));
        EXPECT_FALSE(stage.Ready());
    }
    // A frame still waiting is no output.
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    {
        VProfileCalculator stage;
        stage.Put(MakeFrame(0, 0, 0));
        stage.Flush();
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"VProfileCalculator: Необработанные данные..."});
}
