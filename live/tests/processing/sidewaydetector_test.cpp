#include "live/processing/sidewaydetector.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "live/processing/resultbuffers.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

constexpr double DEGREE = std::numbers::pi / 180;
// A course change above the 5° the detector asks for.
constexpr double TURN = 6.5 * DEGREE;

// A one-frame curvature spike of the value at x (the stream's frames lie on a grid of 5 or 10 m).
VStreamDefect Bend(double x, double value)
{
    return VStreamDefect{VStreamChannel::CURV, x, 0.5, value, VStreamDefect::VShape::RUN};
}

VStreamDefect Course(double centre, double length, double radians)
{
    return VStreamDefect{VStreamChannel::KURS, centre, length, radians, VStreamDefect::VShape::RUN};
}

// Frames every 10 m from 0: the course turns by 6.5° over [40, 80] and back, a bend of 70 at 30
// and of -70 at 90, the switch flag 4 at 50. The window first spans more than 100 m at 110 (its
// middle by count at 60) and still sees the crossover at 120 and 130; at 140 its middle (90) has
// turned back.
VFrameStreamSpec Crossover(double length)
{
    VFrameStreamSpec spec;
    spec.length = length;
    spec.step = 10;
    spec.channels = {VStreamChannel::CURV, VStreamChannel::KURS};
    spec.defects = {Course(60, 40, TURN), Bend(30, 70), Bend(90, -70)};
    spec.marks = {VStreamMark{50, {4}}};
    return spec;
}

// The side-track flags of the frames that left, in order, as 0 and 1.
std::vector<int> Flags(const std::vector<VFramePtr>& frames)
{
    std::vector<int> flags;
    for (const VFramePtr& frame : frames)
        flags.push_back(frame->onCrossover);
    return flags;
}

std::vector<int> Repeat(std::size_t count, int flag)
{
    return std::vector<int>(count, flag);
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(SidewayDetectorTest, FlagsTheFramesOfACrossover)
{
    struct VCase
    {
        const char* name;
        VFrameStreamSpec spec;
        std::vector<int> flags;
    };
    VFrameStreamSpec withoutSwitch = Crossover(140);
    withoutSwitch.marks.clear();
    VFrameStreamSpec oneWay = Crossover(140);
    oneWay.defects[0] = Course(100, 80, TURN);
    VFrameStreamSpec sameSign = Crossover(140);
    sameSign.defects.push_back(Course(120, 40, TURN));
    sameSign.defects.push_back(Course(120, 40, TURN));
    VFrameStreamSpec noRightBend = Crossover(140);
    noRightBend.defects.pop_back();
    VFrameStreamSpec frogOnly = Crossover(140);
    frogOnly.marks = {VStreamMark{50, {9}}};
    VFrameStreamSpec operatorPoint = Crossover(140);
    operatorPoint.marks = {VStreamMark{50, {8}}};
    VFrameStreamSpec otherMark = Crossover(140);
    otherMark.marks = {VStreamMark{50, {3, 5, 6, 13, 14}}};
    // Every 5 m, none over [60, 105): 0 … 55, 105, 110. At 105 the middle by count is 30 (by
    // coordinate it would be about 52); there the course has turned, over [25, 40] only.
    VFrameStreamSpec uneven;
    uneven.length = 115;
    uneven.step = 5;
    uneven.channels = {VStreamChannel::CURV, VStreamChannel::KURS};
    uneven.defects = {Course(32.5, 15, TURN), Bend(10, 70), Bend(50, -70)};
    uneven.marks = {VStreamMark{20, {4}}};
    uneven.gaps = {VStreamGap{60, 105}};
    const VCase cases[] = {
        {"the crossover window flags its every frame", Crossover(140), Repeat(14, 1)},
        {"later windows without it leave the flags set, flag no more", Crossover(200),
         Join(Repeat(14, 1), Repeat(6, 0))},
        {"no switch mark", withoutSwitch, Repeat(14, 0)},
        {"the course turns one way only", oneWay, Repeat(14, 0)},
        {"the course turns on the same way (e and f of one sign)", sameSign, Repeat(14, 0)},
        {"no bend to the right", noRightBend, Repeat(14, 0)},
        {"a frog of the rail profile is a switch mark", frogOnly, Repeat(14, 1)},
        {"a switch point marked by the operator is one", operatorPoint, Repeat(14, 1)},
        {"other marks are not", otherMark, Repeat(14, 0)},
        {"the middle frame is taken by count", uneven, Repeat(14, 1)},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VFrameStream stream = MakeFrameStream(c.spec);
        VSidewayDetector detector;
        const std::vector<VFramePtr> out = PassFrames(detector, stream.frames);
        EXPECT_EQ(out, stream.frames);
        EXPECT_EQ(Flags(out), c.flags);
    }
}

TEST(SidewayDetectorTest, HoldsTheLast100Metres)
{
    // Over the first 100 m nothing leaves and no flag is set, crossover or not; afterwards a frame
    // leaves as soon as it lies more than 100 m behind the newest, and the held frames never span
    // more than that.
    const VFrameStream first = MakeFrameStream(Crossover(110));
    VSidewayDetector detector;
    for (const VFramePtr& frame : first.frames)
    {
        detector.Put(frame);
        EXPECT_TRUE(TakeReady<VFramePtr>(detector).empty()) << frame->coord;
    }
    EXPECT_EQ(Flags(TakeAll<VFramePtr>(detector)), Repeat(11, 0));

    VFrameStreamSpec longer = Crossover(1000);
    longer.step = 0.25;
    const VFrameStream stream = MakeFrameStream(longer);
    VSidewayDetector sliding;
    std::size_t left = 0;
    for (const VFramePtr& frame : stream.frames)
    {
        sliding.Put(frame);
        for (const VFramePtr& out : TakeReady<VFramePtr>(sliding))
        {
            EXPECT_EQ(out, stream.frames[left]);
            EXPECT_GT(frame->coord - out->coord, 100);
            ++left;
        }
        EXPECT_LE(sliding.GetHeldCount(), 401u);
    }
    EXPECT_EQ(left + 401, stream.frames.size());
}

// A standstill hands on every held frame at once with the flag it has so far; the window keeps
// them, so that the frames after them are flagged as without the standstill. A crossing recognised
// later flags only the frames not handed on yet.
TEST(SidewayDetectorTest, AStandstillHandsTheHeldFramesOnWithTheFlagsSoFar)
{
    struct Case
    {
        const char* name;
        std::vector<std::size_t> standstills; // after how many frames
        std::vector<int> flags;
    };
    // Crossover(200): frames at 0 … 190; the window at 110 flags frames 0 … 11, those at 120 and
    // 130 frames 12 and 13.
    const std::vector<int> whole = Join(Repeat(14, 1), Repeat(6, 0));
    const Case cases[] = {
        {"before the crossing is seen", {5}, Join(Repeat(5, 0), Join(Repeat(9, 1), Repeat(6, 0)))},
        {"twice before it", {3, 8}, Join(Repeat(8, 0), Join(Repeat(6, 1), Repeat(6, 0)))},
        {"after it is seen: the flags as without", {12}, whole},
        {"again while standing", {12, 12}, whole},
        {"after the last frame", {20}, whole},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VFrameStream stream = MakeFrameStream(Crossover(200));
        VSidewayDetector detector;
        std::vector<VFramePtr> out;
        for (std::size_t k = 0; k < stream.frames.size(); ++k)
        {
            detector.Put(stream.frames[k]);
            const std::vector<VFramePtr> ready = TakeReady<VFramePtr>(detector);
            out.insert(out.end(), ready.begin(), ready.end());
            for (std::size_t at : c.standstills)
                if (at == k + 1)
                {
                    detector.HandHeld();
                    const std::vector<VFramePtr> handed = TakeReady<VFramePtr>(detector);
                    out.insert(out.end(), handed.begin(), handed.end());
                    EXPECT_EQ(detector.GetHeldCount(), 0u);
                    EXPECT_EQ(out.size(), k + 1);
                }
        }
        const std::vector<VFramePtr> rest = TakeAll<VFramePtr>(detector);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(out, stream.frames);
        EXPECT_EQ(Flags(out), c.flags);
    }
}

TEST(SidewayDetectorTest, KeepsAFlagThatCameSet)
{
    VFrameStreamSpec spec = Crossover(140);
    spec.marks.clear();
    const VFrameStream stream = MakeFrameStream(spec);
    stream.frames[3]->onCrossover = 1;
    VSidewayDetector detector;
    std::vector<int> expected = Repeat(14, 0);
    expected[3] = 1;
    EXPECT_EQ(Flags(PassFrames(detector, stream.frames)), expected);
}

TEST(SidewayDetectorTest, LogsTheRailProfileSwitchMarksWhenDestroyed)
{
    struct VCase
    {
        const wchar_t* useCurv;
        std::vector<std::wstring> lines;
    };
    const VCase cases[] = {
        {L"Да", {L"o_left, 20, 70.5", L"x_left, 30, -12.25", L"o_right, 30, -12.25", L"x_right, 40, 0"}},
        {L"Нет", {L"o_left, 20, 0", L"x_left, 30, 0", L"o_right, 30, 0", L"x_right, 40, 0"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.useCurv)));
        const VScopedDetectOption useCurv(L"USE_CURV", c.useCurv);
        VFrameStreamSpec spec;
        spec.length = 60;
        spec.step = 10;
        spec.channels = {VStreamChannel::CURV, VStreamChannel::KURS};
        spec.defects = {Bend(20, 70.5), Bend(30, -12.25)};
        // At 30 the frog before the right switch point: the kinds' order, not the flags'.
        spec.marks = {VStreamMark{20, {11}}, VStreamMark{30, {12, 9}}, VStreamMark{40, {10}}};
        const VFrameStream stream = MakeFrameStream(spec);
        const VDebugLogCapture log;
        {
            VSidewayDetector detector;
            PassFrames(detector, stream.frames);
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_DEBUG), c.lines);
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    }
    EXPECT_EQ(std::wstring(SidewayEventName(7)), L"unknown");
}

TEST(SidewayDetectorTest, SaysSoWhenDroppedWithFramesLeft)
{
    const VFrameStream stream = MakeFrameStream(Crossover(60));
    const VDroppedStage dropped = DropAfterFeeding(std::make_unique<VSidewayDetector>(), stream.frames);
    EXPECT_TRUE(dropped.heldOutput);
    EXPECT_EQ(dropped.errors, std::vector<std::wstring>{L"VSidewayDetector: Необработанные данные..."});
}

TEST(SidewayDetectorTest, LeadsTheMainChainOnlyWhenTheHiddenSettingIsOn)
{
    // The parent's ".debug" has no DETECT_SIDEWAYS: off.
    if (!VChildProcessHome::IsChild("SIDEWAY_STAGES_HOME"))
    {
        EXPECT_TRUE(MakeSidewayStages().empty());
    }
    ExpectWithDebugOptions("SIDEWAY_STAGES_HOME", "DETECT_SIDEWAYS = 1\n", [] {
        const auto stages = MakeSidewayStages();
        ASSERT_EQ(stages.size(), 2u);
        EXPECT_NE(dynamic_cast<VSidewayDetector*>(stages[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<VSidewayHandler<VDefaultSidewayHandler>*>(stages[1].get()), nullptr);
    });
}
