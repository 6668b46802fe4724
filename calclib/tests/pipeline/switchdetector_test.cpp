/*
 * Feeds hand-made frames to VSwitchDetector and VJointDetector and checks what they hand on and
 * what they record. The frames themselves come out as the same objects in the same order, while
 * the findings go to the current situation as switch marks and measured joints. Each test
 * therefore installs a scoped situation before it feeds a detector and reads the results back
 * through CurrentSituation(). The switch detector holds frames back over a distance, so its tests
 * drain it in two steps, first what is ready and then the rest, whereas the joint detector
 * releases a frame at once.
 */
#include "calclib/pipeline/jointdetector.h"
#include "calclib/pipeline/switchdetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// Both coordinates get the same value, so a test can compare a recorded position with x directly.
// Without flags the frame carries no mark set here.
VFramePtr MakeFrame(double x, std::initializer_list<std::size_t> flags = {})
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = x;
    frame->coord = x;
    for (std::size_t flag : flags)
        frame->marks.flags.Set(flag, true);
    return frame;
}

// The end is inclusive: Stream(0, 150, 1) gives 151 frames. The steps used here, 1 and 0.25, are
// exact in binary, so the running sum meets `last` exactly; a step such as 0.1 could lose or gain
// the last frame.
std::vector<VFramePtr> Stream(double first, double last, double step)
{
    std::vector<VFramePtr> frames;
    for (double x = first; x <= last; x += step)
        frames.push_back(MakeFrame(x));
    return frames;
}

const wchar_t* YesNo(bool on) { return on ? L"Да" : L"Нет"; }

} // namespace

TEST(SwitchDetector, OneReportPerFrameByTheFirstRuleThatHolds)
{
    // One frame's flags and the four switch options on one side, the single mark they must lead to
    // on the other.
    struct VCase
    {
        const char* name;
        std::initializer_list<std::size_t> flags;
        bool left, right, leftPpr, rightPpr;
        // Expected kind (0: no report) and side.
        std::int32_t kind;
        std::int32_t side;
    };
    // The rows pin down both precedence and gating. Flags 7 and 8 depend on the left and right
    // options, 11 and 12 on the PPR ones, and flag 9 on the left PPR one. A rule that is switched
    // off lets the next one decide: {7, 4} without the left option falls through to flag 4 and
    // gives kind 1, side 0, and {9, 12} without the right PPR option falls back to the frog, kind
    // 2, side -1.
    const VCase cases[] = {
        {"left and right points", {7, 8}, true, true, true, true, 1, -1},
        {"left point switched off, switch flag", {7, 4}, false, true, true, true, 1, 0},
        {"right point", {8}, true, true, true, true, 1, 1},
        {"right point switched off", {8}, true, false, true, true, 0, 0},
        {"left frog", {9}, true, true, true, false, 2, -1},
        {"left frog switched off", {9}, true, true, false, true, 0, 0},
        {"switch flag before the frog", {9, 4}, true, true, true, true, 1, 0},
        {"left profile point before the frog", {9, 11}, true, true, true, true, 1, -1},
        {"right profile point before the frog", {9, 12}, true, true, true, true, 1, 1},
        {"right profile point switched off", {9, 12}, true, true, true, false, 2, -1},
        {"right frog", {10}, true, true, true, true, 2, 1},
        {"no flag", {}, true, true, true, true, 0, 0},
    };
    for (const VCase& c : cases)
    {
        // A new situation for each row, since marks left by an earlier row would spoil the count
        // of exactly one.
        const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
        const VScopedDetectOption left(L"USE_SWITCHES_LEFT", YesNo(c.left));
        const VScopedDetectOption right(L"USE_SWITCHES_RIGHT", YesNo(c.right));
        const VScopedDetectOption leftPpr(L"USE_SWITCHES_LEFT_PPR", YesNo(c.leftPpr));
        const VScopedDetectOption rightPpr(L"USE_SWITCHES_RIGHT_PPR", YesNo(c.rightPpr));
        const VInterval all(VSituationTestWay::Begin, VSituationTestWay::End, true, true);
        // The frame lies where the situation matches a mark of the expected kind.
        const double x = CurrentSituation().GetSwitches(all).at(0).GetAprinfoCoord(c.kind == 2 ? 2 : 1) + 0.5;
        const VFramePtr frame = MakeFrame(x, c.flags);
        frame->kurs.Set(0.0123f, false);
        VSwitchDetector detector;
        EXPECT_EQ(PassFrames(detector, std::vector<VFramePtr>{frame}), std::vector<VFramePtr>{frame});
        // Fetched again after the frame has passed, because the detector adds its marks to the
        // situation. The vector must stay a named local, as `marks` refers into its first element.
        const std::vector<VSituationSwitch> switches = CurrentSituation().GetSwitches(all);
        const std::deque<VSituationSwitchMark>& marks = switches.at(0).marks;
        if (c.kind == 0)
        {
            EXPECT_TRUE(marks.empty()) << c.name;
            EXPECT_FALSE(CurrentSituation().FindSwitchMarkNear(x).has_value()) << c.name;
            continue;
        }
        ASSERT_EQ(marks.size(), 1u) << c.name;
        EXPECT_EQ(marks[0].kind, c.kind) << c.name;
        EXPECT_EQ(marks[0].side, c.side) << c.name;
        // The mark keeps the frame's own position, half a metre past the coordinate taken from the
        // situation.
        EXPECT_EQ(marks[0].coord, x) << c.name;
        // The value is the frame's kurs times 10000 as an integer: 0.0123 gives 123.
        EXPECT_EQ(marks[0].value, 123) << c.name;
    }
}

TEST(SwitchDetector, HoldsSixtyMetresAndReportsAtBothEnds)
{
    // A switch flag on the first and on the last frame, far from the way's switch.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    // 151 frames, one per metre, so an index equals its coordinate.
    const std::vector<VFramePtr> frames = Stream(0, 150, 1);
    frames.front()->marks.flags.Set(4, true);
    frames.back()->marks.flags.Set(4, true);
    VSwitchDetector detector;
    std::vector<VFramePtr> out;
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        detector.Put(frames[k]);
        const std::vector<VFramePtr> ready = TakeReady(detector);
        // One frame leaves per frame once the data reach 61 m past the first.
        ASSERT_EQ(ready.size(), k >= 61 ? 1u : 0u) << k;
        out.insert(out.end(), ready.begin(), ready.end());
    }
    EXPECT_EQ(out.front(), frames.front());
    // The last Put, at 150 m, releases the frame 61 m behind it: 151 - 62 = 89.
    EXPECT_EQ(out.back(), frames[frames.size() - 62]);
    // Both marks are looked up before the held frames are drained. The frame at 150 m is still
    // inside the detector, so its mark must have been made without waiting for it to leave.
    EXPECT_EQ(CurrentSituation().FindSwitchMarkNear(0), std::optional<double>(0));
    EXPECT_EQ(CurrentSituation().FindSwitchMarkNear(150), std::optional<double>(150));
    const std::vector<VFramePtr> rest = TakeAll(detector);
    // The frames from 90 to 150 m.
    EXPECT_EQ(rest.size(), 61u);
    out.insert(out.end(), rest.begin(), rest.end());
    // Compares pointers, so this proves that no frame was copied, lost, repeated or reordered.
    EXPECT_EQ(out, frames);
}

TEST(SwitchDetector, UnevenFramesLeaveOneAtATime)
{
    // Frames 0.25 m apart and then one 100 m on: only the first leaves, the rest wait for Flush.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    std::vector<VFramePtr> frames = Stream(0, 10, 0.25);
    // With the 41 dense frames this makes 42. The jump puts all the dense ones at least 100 m
    // behind the newest, yet a single Put releases just one, leaving 41 for the drain.
    frames.push_back(MakeFrame(110));
    VSwitchDetector detector;
    for (const VFramePtr& frame : frames)
        detector.Put(frame);
    EXPECT_EQ(TakeReady(detector), std::vector<VFramePtr>{frames.front()});
    EXPECT_EQ(TakeAll(detector), std::vector<VFramePtr>(frames.begin() + 1, frames.end()));
}

TEST(JointDetector, ValidGapsAreJoints)
{
    // A gap counts as a joint when it is not corrupt and not negative, each rail being judged by
    // itself.
    struct VCase
    {
        float left;
        bool leftCorrupt;
        float right;
        bool rightCorrupt;
        bool leftJoint;
        bool rightJoint;
    };
    // Zero is the boundary and counts, while -0.5 does not; a corrupt 8 is rejected though the
    // same valid value on the other rail is accepted.
    const VCase cases[] = {
        {0.0f, false, -1.0f, false, true, false},
        {-0.5f, false, 12.0f, false, false, true},
        {8.0f, true, 8.0f, false, false, true},
        {-1.0f, true, -1.0f, true, false, false},
        {3.0f, false, 0.0f, false, true, true},
    };
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    std::vector<double> left;
    std::vector<double> right;
    VJointDetector detector;
    for (std::size_t k = 0; k < std::size(cases); ++k)
    {
        // Distinct positions, 100 to 140 m, tell the cases apart in the result: the left joints
        // must be 100 and 140, the right ones 110, 120 and 140.
        const VFramePtr frame = MakeFrame(100.0 + 10.0 * double(k));
        frame->zazorLeft.Set(cases[k].left, cases[k].leftCorrupt);
        frame->zazorRight.Set(cases[k].right, cases[k].rightCorrupt);
        if (cases[k].leftJoint)
            left.push_back(frame->absCoord);
        if (cases[k].rightJoint)
            right.push_back(frame->absCoord);
        detector.Put(frame);
        EXPECT_EQ(TakeReady(detector), std::vector<VFramePtr>{frame}) << k;
    }
    // Side -1 is the left rail and 1 the right one, as with the side of a switch mark.
    const std::deque<double>& measuredLeft = CurrentSituation().GetMeasuredJoints(-1);
    const std::deque<double>& measuredRight = CurrentSituation().GetMeasuredJoints(1);
    EXPECT_EQ(std::vector<double>(measuredLeft.begin(), measuredLeft.end()), left);
    EXPECT_EQ(std::vector<double>(measuredRight.begin(), measuredRight.end()), right);
}

// The warning comes when a detector is destroyed, so each detector lives in an inner scope that
// ends while the log capture is still active.
TEST(SwitchDetector, UnreadOutputIsReported)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    {
        const VDebugLogCapture log;
        {
            VSwitchDetector detector;
            detector.Put(MakeFrame(0));
            // 100 m further on, this frame pushes the first one out to the ready side, where it is
            // left unread.
            detector.Put(MakeFrame(100));
            EXPECT_TRUE(detector.Ready());
        }
        EXPECT_TRUE(log.Contains(L"VSwitchDetector: Необработанные данные..."));
    }
    {
        const VDebugLogCapture log;
        {
            VJointDetector detector;
            // One frame is enough here, since this detector has it ready straight after Put.
            detector.Put(MakeFrame(0));
        }
        EXPECT_TRUE(log.Contains(L"VJointDetector: Необработанные данные..."));
    }
    {
        // Frames only held back are no unread output.
        const VDebugLogCapture log;
        {
            VSwitchDetector detector;
            detector.Put(MakeFrame(0));
        }
        EXPECT_FALSE(log.Contains(L"VSwitchDetector: Необработанные данные..."));
    }
}
