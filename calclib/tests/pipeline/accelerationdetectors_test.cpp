#include "calclib/pipeline/accelerationdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/accelerationoverstep.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// Frames every centimetre over [from, to] (coordinates in whole centimetres, so that run lengths
// come out exact), each filled by `fill`.
std::vector<VFramePtr> Frames(double from, double to, const std::function<void(VLiveParameter&)>& fill)
{
    std::vector<VFramePtr> frames;
    for (std::int64_t cm = std::llround(from * 100); cm <= std::llround(to * 100); ++cm)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = frame->coord = static_cast<double>(cm) / 100;
        fill(*frame);
        frames.push_back(frame);
    }
    return frames;
}

// What the detector gives for the frames up to the end of the data, in order.
template <class Detector>
std::vector<VOverstepPtr> Detect(Detector& detector, const std::vector<VFramePtr>& frames)
{
    return TakeThroughEndOfData<VOverstepPtr>(detector, frames);
}

std::size_t CountOfType(const std::vector<VOverstepPtr>& oversteps, std::uint32_t type)
{
    return static_cast<std::size_t>(std::count_if(oversteps.begin(), oversteps.end(),
                                                  [type](const VOverstepPtr& o) { return o->GetType() == type; }));
}

// The horizontal acceleration `value` over [from, to], 0 elsewhere.
std::function<void(VLiveParameter&)> HorizontalRun(double from, double to, float value)
{
    return [=](VLiveParameter& frame) {
        const bool inside = frame.coord >= from && frame.coord <= to;
        frame.Derived(3).Set(inside ? value : 0.0f, false);
        frame.Derived(4).Set(inside ? value : 0.0f, false);
    };
}

// The test way, 160 km/h over [1000, 2000), with a working plan curve over [1300, 1350].
VSituation AccelerationWay()
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetWorkPlanZeroLine({{0, 0}, {1300, 0}, {1310, 50}, {1340, 50}, {1350, 0}, {3000, 0}});
    return situation;
}

} // namespace

TEST(AccelerationOverstepDetector, RunLengthSpeedAndValue)
{
    struct VCase
    {
        const char* what;
        std::int32_t speed; // the override of every set speed, 0 for the way's own 160 km/h
        double length;
        float value;
        std::size_t expected;
    };
    const VCase cases[] = {
        {"exactly the minimum length", 0, 10.0, 0.3f, 0},
        {"just above the minimum length", 0, 10.01, 0.3f, 1},
        {"at 140 km/h", 140, 30, 0.3f, 0},
        {"above 140 km/h", 145, 30, 0.3f, 1},
        {"below the limit value", 0, 30, 0.19f, 0},
        {"negative beyond the limit", 0, 30, -0.25f, 1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VSituation way = AccelerationWay();
        if (c.speed != 0)
            way.SetOverrideSpeeds(VSpeeds(c.speed));
        const VScopedCurrentSituation situation(way);
        VAccelerationOverstepDetector detector;
        const std::vector<VOverstepPtr> out =
            Detect(detector, Frames(1090, 1150, HorizontalRun(1100, 1100 + c.length, c.value)));
        ASSERT_EQ(out.size(), c.expected);
        if (c.expected == 1)
        {
            // Only the horizontal kind: the vertical finder is off by default.
            EXPECT_EQ(out[0]->GetType(), VAccelerationHorizontalOverstep::TYPE);
            EXPECT_EQ(out[0]->GetStart(), 1100);
        }
    }
}

TEST(AccelerationOverstepDetector, RunOpenBeforeCurveContinuesAfterIt)
{
    // Frames in the curve feed no samples, so their zero acceleration does not end the run: one
    // overstep spans the curve and joins the stretches on both sides (kept as designed).
    const VScopedCurrentSituation situation(AccelerationWay());
    VAccelerationOverstepDetector detector;
    const auto fill = [](VLiveParameter& frame) {
        const bool inCurve = frame.coord > 1300 && frame.coord < 1350;
        frame.Derived(3).Set(frame.coord >= 1295 && frame.coord <= 1356 && !inCurve ? 0.3f : 0.0f, false);
    };
    const std::vector<VOverstepPtr> out = Detect(detector, Frames(1280, 1380, fill));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetStart(), 1295);
    EXPECT_EQ(out[0]->GetEnd(), 1356);
}

namespace {

// The vertical acceleration `value` over [1100, 1100 + length] at 160 km/h, no horizontal one:
// the number of vertical oversteps and of all.
std::pair<std::size_t, std::size_t> DetectVerticalRun(double length, float value)
{
    const VScopedCurrentSituation situation(AccelerationWay());
    VAccelerationOverstepDetector detector;
    const std::vector<VOverstepPtr> out = Detect(detector, Frames(1090, 1150, [=](VLiveParameter& frame) {
        frame.Derived(3).Set(0.0f, false);
        frame.Derived(4).Set(frame.coord >= 1100 && frame.coord <= 1100 + length ? value : 0.0f, false);
    }));
    return {CountOfType(out, VAccelerationVerticalOverstep::TYPE), out.size()};
}

} // namespace

TEST(AccelerationOverstepDetector, NoVerticalRunsByDefault)
{
    EXPECT_EQ(DetectVerticalRun(30, 0.4f), std::make_pair(std::size_t{0}, std::size_t{0}));
}

TEST(AccelerationOverstepDetector, VerticalRunsWithTheirDebugOption)
{
    // ENABLE_ACCELERATIONS_VERTICAL_DETECTOR is read once per process: a child process with its
    // own ".debug" file; the vertical runs follow the same minimum length as the horizontal ones.
    ExpectWithDebugOptions("ACCELERATION_VERTICAL_TEST", "ENABLE_ACCELERATIONS_VERTICAL_DETECTOR = 1\n", [] {
        EXPECT_EQ(DetectVerticalRun(10.0, 0.4f), std::make_pair(std::size_t{0}, std::size_t{0}));
        EXPECT_EQ(DetectVerticalRun(10.01, 0.4f), std::make_pair(std::size_t{1}, std::size_t{1}));
        EXPECT_EQ(DetectVerticalRun(30, -0.25f), std::make_pair(std::size_t{1}, std::size_t{1}));
    });
}

TEST(AccelerationOverstepDetector, FlushEndsOpenRunAndNothingIsLogged)
{
    const VDebugLogCapture log;
    {
        const VScopedCurrentSituation situation(AccelerationWay());
        VAccelerationOverstepDetector detector;
        for (const VFramePtr& frame : Frames(1100, 1120, HorizontalRun(1100, 1120, 0.4f)))
            detector.Put(frame);
        EXPECT_TRUE(detector.Empty());
        detector.Flush();
        ASSERT_FALSE(detector.Empty());
        EXPECT_EQ(detector.Front()->GetEnd(), 1120);
        // Destroyed with the overstep still queued: this stage is silent.
    }
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST(AccelerationOverstepDetector, BothDetectorsNeedTheSituation)
{
    const VScopedCurrentSituation situation(AccelerationWay());
    const std::vector<VFramePtr> frames = Frames(1100, 1100, HorizontalRun(1100, 1100, 0.4f));
    CurrentSituation().SetLoaded(false);
    VAccelerationOverstepDetector acceleration;
    VAnpOverstepDetectorOld anp;
    for (VDataIn<VFramePtr>* detector : std::vector<VDataIn<VFramePtr>*>{&acceleration, &anp})
    {
        ExpectSituationNotInstalled([&] { detector->Put(frames.front()); });
    }
}

namespace {

// The test way with working zero lines where the level ramps from zero over [99.9, 99.9 + ramp]
// while the plan stays at a constant 200 mm from 80.1 m on: the frames of the ramp collect.
VSituation AnpWay(double ramp, const VSpeeds* speeds = nullptr)
{
    VAprinfo aprinfo = VSituationTestWay::Make();
    if (speeds)
    {
        EXPECT_TRUE(aprinfo.ReplaceSpeedList({VSituationTestWay::SpeedRecord(0, 3000, *speeds)}, 0, L""));
    }
    VSituation situation(aprinfo);
    situation.SetWorkPlanZeroLine({{0, 0}, {50, 0}, {80.1, 200}, {400, 200}, {430, 0}, {3000, 0}});
    situation.SetWorkLevelZeroLine({{0, 0}, {99.9, 0}, {99.9 + ramp, 100}, {400, 100}, {430, 0}, {3000, 0}});
    return situation;
}

// Frames every 0.25 m over [90, to] whose anp curvature grows from 0 at 100 m by `slope` per
// metre (constant beyond `flatFrom`), without level: anp and psi both grow with the slope.
std::vector<VFramePtr> RampFrames(double to, double slope, double flatFrom = 1e9)
{
    std::vector<VFramePtr> frames;
    for (double x = 90; x <= to; x += 0.25)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = frame->coord = x;
        const double curvature = slope * (std::min(std::max(x, 100.0), flatFrom) - 100) + 1;
        frame->curv.Set(static_cast<float>(curvature), false);
        frame->level.Set(0, false);
        for (const std::size_t derived : {17, 21})
            frame->Derived(derived).Set(static_cast<float>(curvature), false);
        for (const std::size_t derived : {18, 22})
            frame->Derived(derived).Set(0, false);
        frames.push_back(frame);
    }
    return frames;
}

class AnpOverstepDetectorOldTest : public testing::Test
{
protected:
    VScopedDetectOption curv{L"USE_CURV", L"Да"};
    VScopedDetectOption level{L"USE_LEVEL", L"Да"};
};

} // namespace

TEST_F(AnpOverstepDetectorOldTest, WindowLengthGate)
{
    // At 60 km/h the psi base is 20 m, so a window of 20.5 m has a psi far above its limit, as
    // its anp is: only the whole-metre length keeps the psi overstep out.
    struct VCase
    {
        const char* what;
        double ramp;
        std::size_t anp;
        std::size_t psi;
    };
    const VCase cases[] = {
        {"a window of exactly 20 m is discarded", 20.2, 0, 0},
        {"20.5 m: anp only, psi needs more than 20 whole metres", 20.7, 1, 0},
        {"30.5 m: both", 30.7, 1, 1},
    };
    const VNormOptions options(L"ГН-617");
    const VSpeeds slow(60, 60);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VScopedCurrentSituation situation(AnpWay(c.ramp, &slow));
        VAnpOverstepDetectorOld detector;
        const std::vector<VOverstepPtr> out = Detect(detector, RampFrames(200, 10));
        EXPECT_EQ(CountOfType(out, VAnpOverstepOldBase::TYPE), c.anp);
        EXPECT_EQ(CountOfType(out, VPsiOverstepOldBase::TYPE), c.psi);
        EXPECT_EQ(out.size(), c.anp + c.psi);
    }
}

TEST_F(AnpOverstepDetectorOldTest, TalgoOnlyUnderGn617WithTalgoSpeed)
{
    // A 45.5 m window spans the psi bases of both kinds (30 m at 120 km/h, 40 m at 200 km/h):
    // the passenger anp and psi come in every case, the Talgo pair only under "ГН-617" where the
    // way sets a Talgo speed.
    const VSpeeds talgo(120, 80, 80, 200);
    struct VCase
    {
        const char* what;
        const wchar_t* instruction;
        bool talgoSpeed;
        std::size_t talgoOversteps;
    };
    const VCase cases[] = {{"ГН-617 with a Talgo speed", L"ГН-617", true, 2},
                           {"ГН-617 without", L"ГН-617", false, 0},
                           {"ГН-515", L"ГН-515", true, 0},
                           {"УТН-436/р", L"УТН-436/р", true, 0}};
    const auto isTalgo = [](const VOverstepPtr& o) {
        return dynamic_cast<const VAnpOverstepTalgo*>(o.get()) || dynamic_cast<const VPsiOverstepTalgo*>(o.get());
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        const VScopedCurrentSituation situation(AnpWay(45.7, c.talgoSpeed ? &talgo : nullptr));
        VAnpOverstepDetectorOld detector;
        const std::vector<VOverstepPtr> out = Detect(detector, RampFrames(200, 5));
        EXPECT_EQ(out.size(), 2 + c.talgoOversteps);
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(out.begin(), out.end(), isTalgo)), c.talgoOversteps);
    }
}

TEST_F(AnpOverstepDetectorOldTest, WindowOpenAtEndOfDataIsRated)
{
    // The data ends on the ramp: Flush (called at every kilometre and division boundary) keeps
    // the window, End rates it, so the last ramp of a trip is not lost.
    const VNormOptions options(L"ГН-617");
    const VScopedCurrentSituation situation(AnpWay(60));
    VAnpOverstepDetectorOld detector;
    for (const VFramePtr& frame : RampFrames(125, 5))
        detector.Put(frame);
    EXPECT_TRUE(TakeAll<VOverstepPtr>(detector).empty());
    for (const VFramePtr& frame : RampFrames(135, 5))
        if (frame->absCoord > 125)
            detector.Put(frame);
    EXPECT_TRUE(TakeAll<VOverstepPtr>(detector).empty());
    detector.End();
    const std::vector<VOverstepPtr> out = TakeAll<VOverstepPtr>(detector);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->GetStart(), out[0]->GetEnd());
    EXPECT_GE(out[0]->GetStart(), 100);
    EXPECT_LE(out[0]->GetStart(), 135);
}

TEST_F(AnpOverstepDetectorOldTest, LostOverstepsAreLogged)
{
    const VNormOptions options(L"ГН-617");
    const VScopedCurrentSituation situation(AnpWay(30.7));
    const VDebugLogCapture log;
    {
        VAnpOverstepDetectorOld detector;
        for (const VFramePtr& frame : RampFrames(200, 5))
            detector.Put(frame);
        ASSERT_FALSE(detector.Empty());
    }
    EXPECT_TRUE(log.Contains(L"VAnpOverstepDetectorOld: Необработанные данные на выходе"));
}
