#include "calclib/pipeline/levelweightcalculator.h"

#include "baselib/core/exception.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

struct VCurveRun
{
    int first;
    int last;
    std::int32_t side;
};

// Frames 1 m apart from `first` on (downwards for a negative step), marked as the runs say, with
// the mean cross level given.
std::vector<VFramePtr> MakeFrames(int count, const std::vector<VCurveRun>& curves, float meanLevel = 0,
                                  double first = 0, double step = 1)
{
    std::vector<VFramePtr> frames;
    for (int k = 0; k < count; ++k)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = first + step * k;
        frame->Derived(8).Set(meanLevel, false);
        for (const VCurveRun& run : curves)
            if (k >= run.first && k <= run.last)
                frame->marks.curveSide = run.side;
        frames.push_back(frame);
    }
    return frames;
}

std::vector<VFramePtr> PassThrough(const std::vector<VFramePtr>& frames)
{
    VLevelWeightCalculator stage;
    return PassFrames(stage, frames);
}

// The expected weight of the side +1 at frames; the side -1 has no curve and weighs 0 throughout.
using VExpected = std::vector<std::pair<int, double>>;

void ExpectWeights(const std::vector<VFramePtr>& out, const VExpected& expected)
{
    for (const auto& [k, weight] : expected)
    {
        const VLiveParameter& frame = *out.at(std::size_t(k));
        EXPECT_NEAR(frame.LevelWeight(1).GetValue(), weight, 1e-6) << k;
        EXPECT_EQ(frame.LevelWeight(-1).GetValue(), 0) << k;
        EXPECT_FALSE(frame.LevelWeight(1).IsCorrupt()) << k;
        EXPECT_FALSE(frame.LevelWeight(-1).IsCorrupt()) << k;
    }
}

} // namespace

TEST(LevelWeightCalculator, WeighsByTheDistancesToTheCurvesOfTheSide)
{
    // Reach 50 m at 1 m: the history holds 51 frames; during the data the look-ahead holds the
    // frame and 51 more, the last being the one that pushed it out.
    struct VCase
    {
        const char* name;
        std::vector<VCurveRun> curves;
        float meanLevel;
        VExpected expected;
    };
    const std::vector<VCase> cases{
        // Inside the curve 1; ahead only, 2(A - D) / A; nothing within the reach 0.
        {"one curve",
         {{100, 120, 1}},
         0,
         {{100, 1}, {120, 1}, {48, 0}, {49, 2.0 / 52}, {60, 2.0 * 12 / 52}, {90, 1}, {200, 0}}},
        // Between two curves of the side: 0 where B = D, 1 from one distance three times the other.
        {"two curves", {{100, 110, 1}, {149, 160, 1}}, 0, {{130, 0}, {125, 2.0 * 10 / 38}, {140, 1}, {115, 1}}},
        // From a mean level of 15 mm on, either sign, the frame between them counts as in the curve.
        {"two curves, level", {{100, 110, 1}, {149, 160, 1}}, -15, {{130, 1}, {125, 1}}},
        {"two curves, level below", {{100, 110, 1}, {149, 160, 1}}, 14.9f, {{130, 0}}},
        // At the start the history is short: behind only, 2(H - B) / H.
        {"curve at the start",
         {{0, 10, 1}},
         0,
         {{30, 2.0 * 11 / 30}, {50, 2.0 * 11 / 50}, {60, 2.0 * 2 / 51}, {62, 0}}},
        // At the end the look-ahead shrinks at Flush.
        {"curve at the end", {{210, 219, 1}}, 0, {{168, 2.0 * 10 / 52}, {190, 2.0 * 10 / 30}, {200, 1}, {219, 1}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<VFramePtr> frames = MakeFrames(220, c.curves, c.meanLevel);
        const std::vector<VFramePtr> out = PassThrough(frames);
        ASSERT_EQ(out, frames);
        ExpectWeights(out, c.expected);
    }
}

TEST(LevelWeightCalculator, DecreasingCoordinatesWeighTheSame)
{
    const std::vector<VCurveRun> curves{{0, 10, 1}, {100, 110, 1}, {149, 160, 1}, {190, 199, 1}};
    const std::vector<VFramePtr> up = PassThrough(MakeFrames(200, curves));
    const std::vector<VFramePtr> down = PassThrough(MakeFrames(200, curves, 0, 5000, -1));
    for (std::size_t k = 0; k < up.size(); ++k)
        EXPECT_EQ(up[k]->LevelWeight(1).GetValue(), down[k]->LevelWeight(1).GetValue()) << k;
}

TEST(LevelWeightCalculator, HoldsTheReachAndItsNewestOutput)
{
    const std::vector<VFramePtr> frames = MakeFrames(60, {});
    const VDebugLogCapture log;
    {
        VLevelWeightCalculator stage;
        for (std::size_t k = 0; k <= 51; ++k)
        {
            stage.Put(frames[k]);
            // Frame 0 is weighed when the frame 51 m on arrives, and leaves behind the next.
            EXPECT_FALSE(stage.Ready()) << k;
        }
        EXPECT_FALSE(stage.Empty());
        stage.Put(frames[52]);
        ASSERT_TRUE(stage.Ready());
        EXPECT_EQ(stage.Front(), frames[0]);
        stage.Pop();
        EXPECT_FALSE(stage.Ready());
        stage.Flush();
    }
    // Frames left unread go without a message.
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST(LevelWeightCalculator, TheReachComesFromTheDebugOptions)
{
    ExpectWithDebugOptions("LEVEL_WEIGHT_BASE_TEST", "LEVEL_WEIGHT_BASE = 10\n", [] {
        // Within 10 m: ahead only 2(A - D) / A with A = 12, behind only 2(H - B) / H with H = 11.
        const std::vector<VFramePtr> out = PassThrough(MakeFrames(60, {{30, 40, 1}}));
        ExpectWeights(out,
                      {{15, 0}, {18, 0}, {19, 2.0 / 12}, {21, 2.0 * 3 / 12}, {48, 2.0 * 4 / 11}, {51, 2.0 / 11}, {52, 0}});
    });
    ExpectWithDebugOptions("LEVEL_WEIGHT_BASE_NEGATIVE_TEST", "LEVEL_WEIGHT_BASE = -1\n", [] {
        try
        {
            VLevelWeightCalculator stage;
            ADD_FAILURE() << "no exception";
        }
        catch (const VException& error)
        {
            EXPECT_EQ(error.GetMessage(), L"Недопустимая отладочная настройка");
            EXPECT_NE(error.GetDetails().find(L"LEVEL_WEIGHT_BASE = -1"), std::wstring::npos);
        }
    });
}
