
/*
 * Sends one synthetic measured way through the recalculation stages and checks the results of that
 * single pass. The frames are shared objects that the stages mark in place, so curve marks are
 * read back from the input stream. Switch marks and measured joints are read from the current
 * situation, which therefore has to be set before the pass and stay in scope until the last check.
 */
#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <deque>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

} // namespace

TEST(DetectorChain, FramesLeaveInOrderWithMeansMarksAndReports)
{
    // The test way measured: its passport curve, a left curve cut by the start of the data, the
    // switch point flagged, gaps on both rails at 500 m and on the left one at 2600 m, where the
    // direction has ended; every geometry channel corrupt over [100, 101].
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
    spec.markCurves = false;
    spec.curves.insert(spec.curves.begin(), VSyntheticCurve{-60, 30, 100, 30, -600, 80, 0});
    for (VStreamChannel channel :
         {VStreamChannel::PIT_LEFT, VStreamChannel::PIT_RIGHT, VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT,
          VStreamChannel::WIDTH_BACK, VStreamChannel::RICH_LEFT, VStreamChannel::RICH_RIGHT, VStreamChannel::LEVEL})
        spec.corrupt.push_back(VStreamCorrupt{channel, 100, 101});
    const VFrameStream stream = MakeFrameStream(spec);
    // A reference into the stream, so the frame's own coordinate can serve as the expected value
    // below. The right gap of 0 is a closed joint and must still be recorded as measured.
    VLiveParameter& joint = *stream.frames[stream.IndexAt(500)];
    joint.zazorLeft.Set(4, false);
    joint.zazorRight.Set(0, false);
    stream.frames[stream.IndexAt(2600)]->zazorLeft.Set(6, false);

    const std::vector<VFramePtr> out = PassRecalculationStages(stream.frames);

    std::vector<VFramePtr> kept;
    for (const VFramePtr& frame : stream.frames)
        if (!(frame->absCoord >= 100 && frame->absCoord <= 101) && frame->absCoord < 2500)
            kept.push_back(frame);
    // Pointers are compared, so the very same frames must leave in input order. At 0.25 m a frame,
    // the corrupt stretch removes five: 100, 100.25, 100.5, 100.75 and 101 m.
    ASSERT_EQ(out, kept);
    for (const VFramePtr& frame : out)
        ASSERT_EQ(frame->meansWritten, 1) << frame->absCoord;

    const auto side = [&](double x) { return stream.frames[stream.IndexAt(x)]->marks.curveSide; };
    for (double x : {0.0, 30.0, 60.0})
        EXPECT_EQ(side(x), -1) << x;
    for (double x : {VSituationTestWay::CurveArcStart, VSituationTestWay::CurveArcEnd})
        EXPECT_EQ(side(x), 1) << x;
    for (double x : {150.0, 700.0, 2000.0, 2499.0})
        EXPECT_EQ(side(x), 0) << x;

    const std::vector<VSituationSwitch> switches =
        CurrentSituation().GetSwitches(VInterval(VSituationTestWay::Begin, VSituationTestWay::End, true, true));
    ASSERT_EQ(switches.size(), 1u);
    ASSERT_EQ(switches[0].marks.size(), 1u);
    EXPECT_EQ(switches[0].marks[0].kind, 1);
    EXPECT_EQ(switches[0].marks[0].side, -1);
    EXPECT_NEAR(switches[0].marks[0].coord, VSituationTestWay::SwitchPoint, frameStreamStep);
    // The frame at 2600 m does not leave the stages, yet its left joint is expected here, after
    // the one near 500 m.
    EXPECT_EQ(CurrentSituation().GetMeasuredJoints(-1), (std::deque<double>{joint.absCoord, 2600}));
    EXPECT_EQ(CurrentSituation().GetMeasuredJoints(1), std::deque<double>{joint.absCoord});
}
