#include "calclib/pipeline/zerolinecreators.h"

#include "baselib/dataflow/datachain.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// A frame at x with its curve mark, its level (measured and mean) and the level weight 1 of its
// side, 0 of the other.
VFramePtr MakeFrame(double x, std::int32_t curveSide = 0, double meanLevel = 0, std::int32_t levelSide = 1)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = x;
    frame->coord = x;
    frame->marks.curveSide = curveSide;
    frame->level.Set(float(meanLevel), false);
    frame->Derived(8).Set(float(meanLevel), false);
    frame->LevelWeight(levelSide).Set(1, false);
    frame->LevelWeight(-levelSide).Set(0, false);
    return frame;
}

bool ContainsLine(const VDebugLogCapture& log, const std::wstring& text)
{
    for (const std::wstring& line : log.Lines())
        if (line.find(text) != std::wstring::npos)
            return true;
    return false;
}

// The frames of a stream through the frame stages of the recalculation chain, curve detectors
// included: marked and averaged as the zero-line creators receive them.
std::vector<VFramePtr> DetectedFrames(const VFrameStreamSpec& spec)
{
    return PassRecalculationStages(MakeFrameStream(spec).frames);
}

std::vector<VFramePtr> PassBothCreators(const std::vector<VFramePtr>& frames)
{
    VDataChain<VFramePtr> chain;
    chain.Add(boost::make_shared<VZeroLineCreatorPlan>());
    chain.Add(boost::make_shared<VZeroLineCreatorLevel>());
    return PassFrames(chain, frames);
}

// Straight track over [0, length) of the test way.
VFrameStreamSpec StraightSpec(double length)
{
    VFrameStreamSpec spec;
    spec.start = 0;
    spec.length = length;
    return spec;
}

class ZeroLineCreatorTest : public ::testing::Test
{
protected:
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

} // namespace

TEST_F(ZeroLineCreatorTest, PlanRunOfOneFrameIsDroppedWithoutHoldingLaterFrames)
{
    std::vector<VFramePtr> frames;
    for (int k = 0; k <= 10; ++k)
        frames.push_back(MakeFrame(100 + k, k == 5 ? 1 : k == 8 ? -1 : 0));
    VZeroLineCreatorPlan creator;
    std::vector<VFramePtr> out;
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        creator.Put(frames[k]);
        const std::vector<VFramePtr> ready = TakeReady(creator);
        out.insert(out.end(), ready.begin(), ready.end());
        // Only the marked frame waits, and only until the next one.
        EXPECT_EQ(out.size(), k == 5 || k == 8 ? k : k + 1) << k;
    }
    EXPECT_EQ(out, frames);
    EXPECT_TRUE(TakeAll(creator).empty());
    EXPECT_FALSE(CurrentSituation().GetWorkPlanZeroLine().HasPoints());
    EXPECT_EQ(frames[5]->marks.curveSide, 1);
    EXPECT_EQ(frames[8]->marks.curveSide, -1);
}

TEST_F(ZeroLineCreatorTest, FramesOfAnOpenRunWaitAndNoFrameOvertakesAnother)
{
    // A short right run (rejected), a left run closed by a right one, and a run open at Flush,
    // in a ride that turns back: the frames leave in arrival order whatever their coordinates.
    const std::vector<std::pair<double, std::int32_t>> ride = {
        {10, 0}, {11, 1}, {12, 1}, {13, 1}, {14, 0}, {15, -1}, {16, -1}, {17, 1}, {18, 1}, {17.5, 0},
        {17, 0}, {16, -1}, {15, -1}, {14, -1}};
    std::vector<VFramePtr> frames;
    for (const auto& [x, side] : ride)
        frames.push_back(MakeFrame(x, side));
    VZeroLineCreatorPlan creator;
    const std::vector<std::size_t> releasedAfter = {1, 1, 1, 1, 5, 5, 5, 7, 7, 10, 11, 11, 11, 11};
    std::vector<VFramePtr> out;
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        creator.Put(frames[k]);
        const std::vector<VFramePtr> ready = TakeReady(creator);
        out.insert(out.end(), ready.begin(), ready.end());
        EXPECT_EQ(out.size(), releasedAfter[k]) << k;
    }
    const std::vector<VFramePtr> rest = TakeAll(creator);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, frames);
}

TEST_F(ZeroLineCreatorTest, AcceptedRunsAreHandedOverWithTheirPositionCode)
{
    // The situation completes a run cut by the ride at the end its position code names, and
    // says so; a run cut at both ends counts as cut by the start.
    struct VCase
    {
        const char* name;
        VSyntheticCurve curve;
        bool atStart;
        bool atEnd;
    };
    const VCase cases[] = {
        {"cut by the start", VSyntheticCurve{-50, 30, 100, 30, -800, 80, 0}, true, false},
        {"cut by the end", VSyntheticCurve{300, 30, 200, 30, 800, 80, 0}, false, true},
        {"cut by both", VSyntheticCurve{-100, 30, 600, 30, -800, 80, 0}, true, false},
        {"whole", VSyntheticCurve{100, 30, 100, 30, 800, 80, 0}, false, false},
    };
    for (const VCase& c : cases)
    {
        const VScopedCurrentSituation fresh{VSituation(VSituationTestWay::Make())};
        VFrameStreamSpec spec = StraightSpec(400);
        spec.curves = {c.curve};
        const std::vector<VFramePtr> frames = DetectedFrames(spec);
        const VDebugLogCapture log;
        EXPECT_EQ(PassBothCreators(frames), frames) << c.name;
        for (const wchar_t* kind : {L"(план)", L"(уровень)"})
        {
            EXPECT_EQ(ContainsLine(log, std::wstring(L"Разметка кривой в начале проезда ") + kind), c.atStart)
                << c.name;
            EXPECT_EQ(ContainsLine(log, std::wstring(L"Разметка кривой в конце проезда ") + kind), c.atEnd)
                << c.name;
        }
        EXPECT_EQ(CurrentSituation().GetCurveSign(c.curve.start + c.curve.entry + c.curve.body / 2),
                  c.curve.radius > 0 ? 1 : -1)
            << c.name;
    }
}

TEST_F(ZeroLineCreatorTest, LevelRunNeedsMoreThanFiftyCurveFramesAndAVoteForItsSide)
{
    struct VCase
    {
        const char* name;
        std::int32_t side;
        std::size_t curveFrames; // of the run's 140 frames, the first ones
        double meanLevel;
        bool handedOver;
    };
    const VCase cases[] = {
        {"50 curve frames", 1, 50, 20, false},
        {"51 curve frames", 1, 51, 20, true},
        {"51 curve frames on the left", -1, 51, -20, true},
        {"levels below MIN_LEVEL vote 0", 1, 140, 4.9, false},
        {"levels of MIN_LEVEL vote", 1, 140, 5, true},
    };
    for (const VCase& c : cases)
    {
        const VScopedCurrentSituation fresh{VSituation(VSituationTestWay::Make())};
        std::vector<VFramePtr> frames;
        for (std::size_t k = 0; k < 140; ++k)
            frames.push_back(MakeFrame(100 + 0.25 * double(k), k < c.curveFrames ? c.side : 0, c.meanLevel, c.side));
        frames.push_back(MakeFrame(135, 0, 0, c.side));
        const VDebugLogCapture log;
        VZeroLineCreatorLevel creator;
        // The run is held until the frame that closes it.
        EXPECT_TRUE(TakeWhileFeeding<VFramePtr>(creator, std::vector<VFramePtr>(frames.begin(), frames.end() - 1))
                        .empty())
            << c.name;
        creator.Put(frames.back());
        EXPECT_EQ(TakeReady(creator), frames) << c.name;
        EXPECT_EQ(ContainsLine(log, L"Построение нулевых линий для кривой (уровень)"), c.handedOver) << c.name;
    }
}

TEST_F(ZeroLineCreatorTest, WithoutLevelEveryFramePassesAtOnce)
{
    const VScopedDetectOption noLevel(L"USE_LEVEL", L"Нет");
    VZeroLineCreatorLevel creator;
    for (std::size_t k = 0; k < 140; ++k)
    {
        const VFramePtr frame = MakeFrame(100 + 0.25 * double(k), 1, 20);
        creator.Put(frame);
        EXPECT_EQ(TakeReady(creator), std::vector<VFramePtr>{frame}) << k;
    }
    EXPECT_TRUE(TakeAll(creator).empty());
    EXPECT_FALSE(CurrentSituation().GetWorkLevelZeroLine().HasPoints());
}

TEST_F(ZeroLineCreatorTest, DestroyedWithUnreadFramesSaysSo)
{
    using VMake = std::function<std::unique_ptr<VZeroLineCreator>()>;
    const std::pair<VMake, std::wstring> cases[] = {
        {[] { return std::make_unique<VZeroLineCreatorPlan>(); }, L"VZeroLineCreatorPlan: Необработанные данные..."},
        {[] { return std::make_unique<VZeroLineCreatorLevel>(); }, L"VZeroLineCreatorLevel: Необработанные данные..."},
    };
    for (const auto& [make, text] : cases)
    {
        {
            const VDebugLogCapture log;
            make()->Put(MakeFrame(100));
            EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{text});
        }
        const VDebugLogCapture drained;
        {
            const auto creator = make();
            creator->Put(MakeFrame(100));
            TakeAll(*creator);
        }
        EXPECT_TRUE(drained.LinesOf(LOG_LEVEL_ERROR).empty()) << text;
    }
}

TEST_F(ZeroLineCreatorTest, TripBuildsTheZeroLinesOfThePlantedCurves)
{
    // A curve cut by the start of the ride, the test way's passport curve and one to the left.
    VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
    spec.markCurves = false;
    spec.noise = 0.5;
    spec.curves.insert(spec.curves.begin(), VSyntheticCurve{-50, 30, 100, 30, -800, 80, 0});
    spec.curves.push_back(VSyntheticCurve{2000, 40, 120, 40, -600, 100, 0});
    const std::vector<VFramePtr> frames = DetectedFrames(spec);
    std::vector<std::int32_t> detected;
    for (const VFramePtr& frame : frames)
        detected.push_back(frame->marks.curveSide);

    EXPECT_EQ(PassBothCreators(frames), frames);

    const VSituation& s = CurrentSituation();
    const VZeroLine& plan = s.GetWorkPlanZeroLine();
    const VZeroLine& level = s.GetWorkLevelZeroLine();
    for (const VSyntheticCurve& curve : spec.curves)
    {
        const double side = curve.radius > 0 ? 1 : -1;
        const double bodyStart = std::max(curve.start + curve.entry, 0.0);
        const double bodyEnd = curve.start + curve.entry + curve.body;
        for (const double x : {bodyStart + 2, (bodyStart + bodyEnd) / 2, bodyEnd - 2})
        {
            EXPECT_NEAR(plan.GetValue(x), CurvatureToRich(RadiusToCurvature(curve.radius)),
                        0.02 * CurvatureToRich(RadiusToCurvature(std::fabs(curve.radius))))
                << x;
            EXPECT_NEAR(level.GetValue(x), side * curve.level, 2) << x;
        }
        // The transitions end where they were planted; a cut curve has its own end only.
        for (const double x : {curve.start - 3, curve.End() + 3})
            if (x > 0)
            {
                EXPECT_EQ(plan.GetValue(x), 0) << x;
                EXPECT_EQ(level.GetValue(x), 0) << x;
            }
    }

    // The frames of the detected curves carry the sign of the new line: on the transitions'
    // outer ends some frames the detectors marked end unmarked.
    std::size_t unmarked = 0;
    for (std::size_t k = 0; k < frames.size(); ++k)
        if (detected[k] != 0)
        {
            EXPECT_EQ(frames[k]->marks.curveSide, s.GetCurveSign(frames[k]->absCoord)) << k;
            unmarked += frames[k]->marks.curveSide == 0 ? 1 : 0;
        }
    EXPECT_GT(unmarked, 0u);
}
