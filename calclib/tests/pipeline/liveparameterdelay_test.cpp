/*
 * Drives two stages by hand: one holds frames by distance, the other holds them while a curve
 * lasts. During the data a frame is taken only when Ready() allows it; after Flush() the rest is
 * taken until Empty(). The two helpers return what each of these phases let go, so a test can tell
 * which input released which frame. Frames are compared by pointer, so a stage has to pass on the
 * same objects in the order they came.
 */
#include "calclib/pipeline/liveparameterdelay.h"

#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// Both coordinates get the same value, so a position means the same point whichever of them is
// read. Side 0 stands for a frame outside any curve.
VFramePtr MakeFrame(double coord, std::int32_t curveSide = 0)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = coord;
    frame->coord = coord;
    frame->marks.curveSide = curveSide;
    return frame;
}

// Puts one frame and returns what the stage lets go now.
template <class Stage>
std::vector<VFramePtr> PutAndTake(Stage& stage, const VFramePtr& frame)
{
    stage.Put(frame);
    std::vector<VFramePtr> out;
    for (; stage.Ready(); stage.Pop())
        out.push_back(stage.Front());
    return out;
}

// Flush() has to come first, and runs once as the start of the loop. Ready() is not asked here,
// since every remaining frame is due.
template <class Stage>
std::vector<VFramePtr> FlushAndTake(Stage& stage)
{
    std::vector<VFramePtr> out;
    for (stage.Flush(); !stage.Empty(); stage.Pop())
        out.push_back(stage.Front());
    return out;
}

} // namespace

TEST(LiveParameterDelay, ReleasesAFrameOnceAFrameBeyondTheDistanceArrives)
{
    // Both directions of travel: the distance is taken by its size.
    for (const double step : {1.0, -1.0})
    {
        VLiveParameterDelay stage(250.0);
        std::vector<VFramePtr> frames;
        std::vector<VFramePtr> out;
        for (int k = 0; k <= 260; ++k)
        {
            // Frame 0 leaves at k = 251, when the newest frame is 251 m away. By k = 260 the
            // frames 0 to 9 have left, and the other 251 come out at the flush.
            frames.push_back(MakeFrame(1000 + step * k));
            const std::vector<VFramePtr> now = PutAndTake(stage, frames.back());
            // 250 m exactly is not beyond the distance.
            if (k <= 250)
                EXPECT_TRUE(now.empty()) << k;
            else
                EXPECT_EQ(now, std::vector<VFramePtr>{frames[std::size_t(k - 251)]}) << k;
            out.insert(out.end(), now.begin(), now.end());
        }
        const std::vector<VFramePtr> rest = FlushAndTake(stage);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(out, frames) << step;
    }
}

TEST(LiveParameterDelay, AJumpReleasesEveryFrameItPasses)
{
    VLiveParameterDelay stage(250.0);
    const std::vector<VFramePtr> frames{MakeFrame(0), MakeFrame(100), MakeFrame(200), MakeFrame(400)};
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(PutAndTake(stage, frames[k]).empty());
    // The frame at 400 m lies 400 and 300 m from the first two, both beyond 250, but only 200 m
    // from the third, which stays. One Put can therefore make several frames ready.
    EXPECT_EQ(PutAndTake(stage, frames[3]), (std::vector<VFramePtr>{frames[0], frames[1]}));
    EXPECT_EQ(FlushAndTake(stage), (std::vector<VFramePtr>{frames[2], frames[3]}));
}

TEST(LiveParameterCurveDelay, HoldsACurveUntilTheFirstFrameOutsideIt)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VLiveParameterCurveDelay stage;
    const VFramePtr straight = MakeFrame(0);
    EXPECT_EQ(PutAndTake(stage, straight), std::vector<VFramePtr>{straight});
    // Curves of either side, back to back, wait together.
    std::vector<VFramePtr> curve;
    for (int k = 1; k <= 6; ++k)
    {
        // Frames 1 to 3 have side 1 and 4 to 6 side -1. The change of side releases nothing; only
        // side 0 ends the wait.
        curve.push_back(MakeFrame(k, k <= 3 ? 1 : -1));
        EXPECT_TRUE(PutAndTake(stage, curve.back()).empty()) << k;
    }
    // The first frame outside is not held itself: it leaves in the same step, behind the six of
    // the curve.
    curve.push_back(MakeFrame(7));
    EXPECT_EQ(PutAndTake(stage, curve.back()), curve);
    // A curve running to the end of the data leaves at Flush.
    const VFramePtr last = MakeFrame(8, 1);
    EXPECT_TRUE(PutAndTake(stage, last).empty());
    EXPECT_EQ(FlushAndTake(stage), std::vector<VFramePtr>{last});
}

TEST(LiveParameterCurveDelay, WithoutTheCurvatureChannelThePassportCurveHolds)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const VScopedDetectOption useCurv(L"USE_CURV", L"Нет");
    VLiveParameterCurveDelay stage;
    // The frames' own marks no longer count: the passport curve lies at [1200, 1400].
    const VFramePtr before = MakeFrame(1100, 1);
    EXPECT_EQ(PutAndTake(stage, before), std::vector<VFramePtr>{before});
    // The marks contradict the passport on purpose: 1300 and 1399 m carry no mark yet are held,
    // while 1450 m is marked yet lies outside and lets all three go.
    const std::vector<VFramePtr> frames{MakeFrame(1300), MakeFrame(1399), MakeFrame(1450, 1)};
    EXPECT_TRUE(PutAndTake(stage, frames[0]).empty());
    EXPECT_TRUE(PutAndTake(stage, frames[1]).empty());
    EXPECT_EQ(PutAndTake(stage, frames[2]), frames);
}

TEST(LiveParameterDelay, FramesLeftUnreadGoWithoutAMessage)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    const std::size_t records = VLog::Instance().GetRecordCount();
    {
        VLiveParameterDelay delay(10.0);
        VLiveParameterCurveDelay curveDelay;
        for (int k = 0; k < 30; ++k)
        {
            delay.Put(MakeFrame(k));
            // Sides alternate, and the last frame, k = 29, is inside a curve, so this stage surely
            // still holds something when it is destroyed.
            curveDelay.Put(MakeFrame(k, k % 2));
        }
        delay.Flush();
        curveDelay.Flush();
        ASSERT_FALSE(delay.Empty());
        ASSERT_FALSE(curveDelay.Empty());
    }
    EXPECT_EQ(VLog::Instance().GetRecordCount(), records);
}
