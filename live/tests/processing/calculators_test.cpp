/*
 * Feeds made-up streams of frames through the joint mark calculators of both rails and through
 * VZazorValidator. The calculators move a rail length, a magnetic gap or a joint-bar mark onto the
 * frame of a nearby joint; the validator judges a gap by the other signs of a joint. Frames are
 * shared pointers changed in place, so a test can look at its stream after the pass. Frames are
 * put one by one, ready ones are taken, and the rest is drained at the end, because a stage
 * destroyed with frames left logs an error. The table cases also pin how long frames are held
 * back.
 */
#include "live/processing/calculators.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "live/tests/fixtures/jointstream.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VMaker = std::function<std::unique_ptr<VJointMarkCalculator>()>;

// Returns a factory rather than a stage, so that each call gives a fresh stage with nothing held
// from an earlier run. The unique_ptr to the concrete stage converts to one to the base class
// inside std::function.
template <class Stage>
VMaker Make()
{
    return [] { return std::make_unique<Stage>(); };
}

// Frames 1 m apart over [0, length) with only the joint channels and marks of the case.
VFrameStream JointStream(const std::vector<VStreamJointValue>& values, const std::vector<VStreamMark>& marks,
                         double length = 10, double step = 1)
{
    return MakeJointStream(values, marks, length, step);
}

// How many frames have left after each frame was put.
std::vector<std::size_t> LeftAfterEachFrame(VDataProcessor<VFramePtr, VFramePtr>& stage,
                                            const std::vector<VFramePtr>& frames, std::vector<VFramePtr>& out)
{
    // The counts are running totals, not the number released by one frame. What TakeAll drains
    // after the last frame goes to out but not to the counts, so a last count below 10 means that
    // frames were still held.
    std::vector<std::size_t> left;
    for (const VFramePtr& frame : frames)
    {
        const std::vector<VFramePtr> ready = TakeWhileFeeding<VFramePtr>(stage, std::vector<VFramePtr>{frame});
        out.insert(out.end(), ready.begin(), ready.end());
        left.push_back(out.size());
    }
    const std::vector<VFramePtr> rest = TakeAll<VFramePtr>(stage);
    out.insert(out.end(), rest.begin(), rest.end());
    return left;
}

// The value of every frame's channel: the case's values where it puts them, -1 elsewhere.
void ExpectValues(const std::vector<VFramePtr>& frames, std::int32_t code,
                  const std::vector<VStreamJointValue>& expected, const char* what)
{
    // Looks coordinates up by exact double equality, which works because the case coordinates are
    // whole metres on a 1 m grid. If a coordinate is listed twice for one code, the later value
    // counts.
    std::map<double, float> at;
    for (const VStreamJointValue& v : expected)
        if (v.code == code)
            at[v.coordinate] = v.value;
    for (const VFramePtr& frame : frames)
    {
        const auto found = at.find(frame->coord);
        const float value = found == at.end() ? -1.0f : found->second;
        EXPECT_EQ(frame->GetFloatChannel(code).GetValue(), value) << what << ", code " << code << " at "
                                                                  << frame->coord;
        // The slot moves whole: a value set by the stream is valid, a new record's -1 corrupt.
        EXPECT_EQ(frame->GetFloatChannel(code).IsCorrupt(), found == at.end())
            << what << ", code " << code << " at " << frame->coord;
    }
}

// Checks both directions: the flag must be set at the listed coordinates and clear on the other
// frames, so a mark copied instead of moved fails.
void ExpectFlags(const std::vector<VFramePtr>& frames, std::size_t flag, const std::vector<double>& expected,
                 const char* what)
{
    for (const VFramePtr& frame : frames)
    {
        const bool set = std::find(expected.begin(), expected.end(), frame->coord) != expected.end();
        EXPECT_EQ(frame->marks.flags.Get(flag), set) << what << ", flag " << flag << " at " << frame->coord;
    }
}

// One row of the table: the input, the pace of the output and the state afterwards. The expected
// values describe the final state, so a value that should stay in place has to be listed again.
struct VCalculatorCase
{
    const char* what;
    VMaker make;
    std::vector<VStreamJointValue> values;
    std::vector<VStreamMark> marks;
    // Frames out after each of the ten frames was put.
    std::vector<std::size_t> leftAfter;
    // Covers all six joint codes. A code or coordinate that is not listed is expected to be -1 and
    // corrupt.
    std::vector<VStreamJointValue> expected;
    // The joint-bar flags expected afterwards: flag and coordinates.
    std::vector<std::pair<std::size_t, std::vector<double>>> expectedFlags;
};

const std::vector<std::int32_t> JOINT_CODES{ZAZOR_LEFT,    ZAZOR_RIGHT,   MAG_ZAZOR_LEFT,
                                            MAG_ZAZOR_RIGHT, RAIL_LEN_LEFT, RAIL_LEN_RIGHT};

void RunCalculatorCase(const VCalculatorCase& c)
{
    const VFrameStream stream = JointStream(c.values, c.marks);
    const std::unique_ptr<VJointMarkCalculator> stage = c.make();
    std::vector<VFramePtr> out;
    EXPECT_EQ(LeftAfterEachFrame(*stage, stream.frames, out), c.leftAfter) << c.what;
    // Compares pointers, so the same frame objects must come out in the order they went in, with
    // none dropped, doubled or replaced by a copy.
    ASSERT_EQ(out, stream.frames) << c.what;
    // Checks the channels the stage should not touch as well, so a change to the other rail would
    // show.
    for (const std::int32_t code : JOINT_CODES)
        ExpectValues(out, code, c.expected, c.what);
    // Flag 13 is the joint-bar mark of the left rail and 14 that of the right. A flag missing from
    // the case leaves the list empty and must then be clear on all frames.
    for (const std::size_t flag : {13u, 14u})
    {
        std::vector<double> at;
        for (const auto& [f, coordinates] : c.expectedFlags)
            if (f == flag)
                at = coordinates;
        ExpectFlags(out, flag, at, c.what);
    }
}

// The pace when nothing is held: after frame n has been put, n frames are out.
const std::vector<std::size_t> AT_ONCE{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// In the first row the joint is at 2 m and the rail length at 5 m. Frames 0 and 1 leave at once,
// giving 1, 2. Frame 2 is held in case a mark follows, so the count stays at 2 until frame 5
// brings the length. It moves to frame 2, and the four held frames leave together: 6. A mark that
// comes before its joint is held in the same way.
std::vector<VCalculatorCase> CalculatorCases()
{
    // The limit is inclusive. With a lone rail length at 2 m, frame 7 makes a span of 5 m and
    // nothing leaves; frame 8 makes 6 m and the whole run goes, the newest frame included, so the
    // count jumps from 2 to 9.
    const VMaker railLeft = Make<VRailCalculatorLeft>();
    // Its row ends with frames still held: the length at 7 m has no right joint, the left gap at 6
    // m does not count, and frame 9 is just 2 m away. The count stays at 7 and the last three
    // frames come out through the final drain.
    const VMaker railRight = Make<VRailCalculatorRight>();
    // Only optical gaps are joints here, since the magnetic gap is the mark being moved. Zero
    // counts as a present magnetic gap and moves, unlike a rail length of 0, which stays where it
    // is.
    const VMaker zazorLeft = Make<VZazorCalculatorLeft>();
    // Shows the limit from the inside: the mark at 8 m is exactly 5 m from the gap at 3 m and
    // still moves.
    const VMaker zazorRight = Make<VZazorCalculatorRight>();
    const VMaker strapLeft = Make<VButtstrapCalculatorLeft>();
    // Its row carries flag 13 too, which stays at 3 m while flag 14 moves from 2 m to 5 m: a stage
    // must leave the mark of the other rail alone.
    const VMaker strapRight = Make<VButtstrapCalculatorRight>();
    return {
        {"a rail length 3 m after the joint goes back onto it", railLeft,
         {{ZAZOR_LEFT, 2, 3}, {RAIL_LEN_LEFT, 5, 25}}, {}, {1, 2, 2, 2, 2, 6, 7, 8, 9, 10},
         {{ZAZOR_LEFT, 2, 3}, {RAIL_LEN_LEFT, 2, 25}}, {}},
        {"a rail length 4 m before an optical gap goes forward", railLeft,
         {{RAIL_LEN_LEFT, 2, 25}, {ZAZOR_LEFT, 6, 3}}, {}, {1, 2, 2, 2, 2, 2, 7, 8, 9, 10},
         {{ZAZOR_LEFT, 6, 3}, {RAIL_LEN_LEFT, 6, 25}}, {}},
        {"a magnetic gap is a joint of the rail calculator", railLeft,
         {{MAG_ZAZOR_LEFT, 1, 2}, {RAIL_LEN_LEFT, 4, 25}}, {}, {1, 1, 1, 1, 5, 6, 7, 8, 9, 10},
         {{MAG_ZAZOR_LEFT, 1, 2}, {RAIL_LEN_LEFT, 1, 25}}, {}},
        {"no joint within 5 m: the frames leave unchanged once the span exceeds 5 m", railLeft,
         {{RAIL_LEN_LEFT, 2, 25}}, {}, {1, 2, 2, 2, 2, 2, 2, 2, 9, 10}, {{RAIL_LEN_LEFT, 2, 25}}, {}},
        {"a joint 6 m before the rail length is too far", railLeft,
         {{ZAZOR_LEFT, 1, 3}, {RAIL_LEN_LEFT, 7, 25}}, {}, {1, 1, 1, 1, 1, 1, 1, 8, 9, 10},
         {{ZAZOR_LEFT, 1, 3}, {RAIL_LEN_LEFT, 7, 25}}, {}},
        {"a rail length of 0 is neither present nor missing", railLeft,
         {{RAIL_LEN_LEFT, 2, 0}, {ZAZOR_LEFT, 4, 3}}, {}, {1, 2, 2, 2, 2, 2, 2, 2, 9, 10},
         {{RAIL_LEN_LEFT, 2, 0}, {ZAZOR_LEFT, 4, 3}}, {}},
        {"a frame with the mark that is a joint frame leaves at once", railLeft,
         {{RAIL_LEN_LEFT, 2, 25}, {ZAZOR_LEFT, 2, 3}}, {}, AT_ONCE, {{RAIL_LEN_LEFT, 2, 25}, {ZAZOR_LEFT, 2, 3}},
         {}},
        {"a rail length on a joint frame stays on its joint", railLeft,
         {{ZAZOR_LEFT, 2, 3}, {ZAZOR_LEFT, 4, 3}, {RAIL_LEN_LEFT, 4, 20}}, {}, {1, 2, 2, 2, 5, 6, 7, 8, 9, 10},
         {{ZAZOR_LEFT, 2, 3}, {ZAZOR_LEFT, 4, 3}, {RAIL_LEN_LEFT, 4, 20}}, {}},
        {"a joint frame with its own rail length keeps it", railLeft,
         {{RAIL_LEN_LEFT, 1, 25}, {ZAZOR_LEFT, 3, 3}, {RAIL_LEN_LEFT, 3, 20}}, {}, {1, 1, 1, 4, 5, 6, 7, 8, 9, 10},
         {{RAIL_LEN_LEFT, 1, 25}, {ZAZOR_LEFT, 3, 3}, {RAIL_LEN_LEFT, 3, 20}}, {}},
        {"the right rail calculator takes the right joints", railRight,
         {{MAG_ZAZOR_RIGHT, 1, 2}, {RAIL_LEN_RIGHT, 3, 25}, {ZAZOR_LEFT, 6, 1}, {RAIL_LEN_RIGHT, 7, 12}}, {},
         {1, 1, 1, 4, 5, 6, 7, 7, 7, 7},
         {{MAG_ZAZOR_RIGHT, 1, 2}, {RAIL_LEN_RIGHT, 1, 25}, {ZAZOR_LEFT, 6, 1}, {RAIL_LEN_RIGHT, 7, 12}}, {}},
        {"a magnetic gap of 0 is present", zazorLeft, {{MAG_ZAZOR_LEFT, 2, 0}, {ZAZOR_LEFT, 4, 5}}, {},
         {1, 2, 2, 2, 5, 6, 7, 8, 9, 10}, {{MAG_ZAZOR_LEFT, 4, 0}, {ZAZOR_LEFT, 4, 5}}, {}},
        {"a magnetic gap is no joint of the gap calculator", zazorLeft,
         {{MAG_ZAZOR_LEFT, 2, 1}, {MAG_ZAZOR_LEFT, 4, 1}}, {}, {1, 2, 2, 2, 2, 2, 2, 2, 9, 10},
         {{MAG_ZAZOR_LEFT, 2, 1}, {MAG_ZAZOR_LEFT, 4, 1}}, {}},
        {"the right gap calculator", zazorRight, {{ZAZOR_RIGHT, 3, 5}, {MAG_ZAZOR_RIGHT, 8, 2}}, {},
         {1, 2, 3, 3, 3, 3, 3, 3, 9, 10}, {{ZAZOR_RIGHT, 3, 5}, {MAG_ZAZOR_RIGHT, 3, 2}}, {}},
        {"a joint-bar mark moves back onto the gap", strapLeft, {{ZAZOR_LEFT, 3, 5}}, {{6, {13}}},
         {1, 2, 3, 3, 3, 3, 7, 8, 9, 10}, {{ZAZOR_LEFT, 3, 5}}, {{13, {3}}}},
        {"the right joint-bar mark moves forward onto the magnetic gap", strapRight, {{MAG_ZAZOR_RIGHT, 5, 1}},
         {{2, {14}}, {3, {13}}}, {1, 2, 2, 2, 2, 6, 7, 8, 9, 10}, {{MAG_ZAZOR_RIGHT, 5, 1}},
         {{14, {5}}, {13, {3}}}},
    };
}

} // namespace

TEST(JointMarkCalculators, MoveTheMarkOntoTheJointFrame)
{
    for (const VCalculatorCase& c : CalculatorCases())
        RunCalculatorCase(c);
}

// A move takes the whole channel record, with its validity, repeat count and previous value, not
// just the number. The frame it came from gets a blank record, but the channel code must remain on
// both frames.
TEST(JointMarkCalculators, TheWholeSlotMovesButItsCode)
{
    // Records as the frame decoder makes them: the rail lengths carry their code.
    std::vector<VFramePtr> frames;
    for (double x : {0.0, 1.0, 2.0})
    {
        auto frame = boost::make_shared<VLiveParameter>(VLiveParameter::FromFrame{});
        frame->coord = x;
        frames.push_back(frame);
    }
    frames[0]->zazorLeft.Set(3, false);
    // Set twice with the same value to build up a history: repeat count 1 and previous value 30. A
    // move that merely set the value on the target would not carry these over.
    frames[2]->railLenLeft.Set(30, false);
    frames[2]->railLenLeft.Set(30, false);
    VRailCalculatorLeft stage;
    EXPECT_EQ(PassFrames(stage, frames), frames);
    const VLiveChannelValue& moved = frames[0]->railLenLeft;
    EXPECT_EQ(moved.GetValue(), 30);
    EXPECT_FALSE(moved.IsCorrupt());
    EXPECT_EQ(moved.GetRepeatCount(), 1u);
    EXPECT_EQ(moved.GetPrevious(), 30);
    EXPECT_EQ(moved.GetCode(), RAIL_LEN_LEFT);
    const VLiveChannelValue& former = frames[2]->railLenLeft;
    // The vacated slot reads as a channel that was never set: -1, corrupt and without repeats.
    EXPECT_EQ(former.GetValue(), -1);
    EXPECT_TRUE(former.IsCorrupt());
    EXPECT_EQ(former.GetRepeatCount(), 0u);
    EXPECT_EQ(former.GetCode(), RAIL_LEN_LEFT);
}

// Bounds the memory and delay of a stage on a long run with many marks. At 0.25 m per frame, 5 m
// is 20 steps, so at most 21 frames may be held.
TEST(JointMarkCalculators, HoldNoMoreThanTheirDistance)
{
    // 2 km at 0.25 m: joints every 25 m with a rail length 3 m after, a magnetic gap 2 m before
    // and a joint-bar mark 1 m before; every 100 m a rail length without a joint.
    std::vector<VStreamJointValue> values;
    std::vector<VStreamMark> marks;
    for (double x = 10; x < 2000; x += 25)
    {
        values.push_back({ZAZOR_LEFT, x, 4});
        // The half metre puts the right gap on another frame than the left one; it is a multiple
        // of the 0.25 m step, so it still falls on a frame.
        values.push_back({ZAZOR_RIGHT, x + 0.5, 4});
        values.push_back({RAIL_LEN_LEFT, x + 3, 25});
        values.push_back({RAIL_LEN_RIGHT, x + 3, 25});
        values.push_back({MAG_ZAZOR_LEFT, x - 2, 3});
        values.push_back({MAG_ZAZOR_RIGHT, x - 2, 3});
        marks.push_back({x - 1, {13, 14}});
    }
    for (double x = 60; x < 2000; x += 100)
        values.push_back({RAIL_LEN_LEFT, x, 12.5});
    const VFrameStream stream = JointStream(values, marks, 2000, 0.25);
    // The six stages run over the same frames one after another, so a later stage sees marks
    // already moved by the earlier ones.
    for (const VMaker& make : {Make<VRailCalculatorLeft>(), Make<VRailCalculatorRight>(),
                               Make<VZazorCalculatorLeft>(), Make<VZazorCalculatorRight>(),
                               Make<VButtstrapCalculatorLeft>(), Make<VButtstrapCalculatorRight>()})
    {
        const std::unique_ptr<VJointMarkCalculator> stage = make();
        std::size_t most = 0;
        std::size_t left = 0;
        for (const VFramePtr& frame : stream.frames)
        {
            stage->Put(frame);
            left += TakeReady(*stage).size();
            // Measured after the ready frames were taken, so it counts what the stage holds back
            // by itself.
            most = std::max(most, stage->GetHeldCount());
        }
        left += TakeAll(*stage).size();
        // 5 m of frames plus one.
        EXPECT_LE(most, 21u);
        // Guards the upper bound against passing for nothing: a stage that let each frame straight
        // through would fail here.
        EXPECT_GT(most, 1u);
        // Ready frames and the final drain together must give back all frames put.
        EXPECT_EQ(left, stream.frames.size());
    }
}

// The distances chosen give the opposite of the 5 m results: at 5 m the rail length 3 m away would
// move and the marks 7 m away would not. The three settings are therefore seen to act, one per
// stage kind.
TEST(JointMarkCalculators, DistancesAreHiddenSettings)
{
    // With 2 m the rail length 3 m after its joint stays; with 8 m the gap and the joint-bar mark
    // 7 m away move.
    const auto checks = [] {
        const VFrameStream rail = JointStream({{ZAZOR_LEFT, 2, 3}, {RAIL_LEN_LEFT, 5, 25}}, {});
        VRailCalculatorLeft railStage;
        // The returned frames are not needed, since the stage changes the frames of the stream
        // itself.
        PassFrames(railStage, rail.frames);
        // With frames 1 m apart from 0, the index equals the coordinate: frame 5 is the one at 5
        // m.
        EXPECT_EQ(rail.frames[5]->railLenLeft.GetValue(), 25);
        const VFrameStream gap = JointStream({{ZAZOR_LEFT, 1, 3}, {MAG_ZAZOR_LEFT, 8, 2}}, {{8, {13}}});
        VZazorCalculatorLeft gapStage;
        PassFrames(gapStage, gap.frames);
        EXPECT_EQ(gap.frames[1]->magZazorLeft.GetValue(), 2);
        VButtstrapCalculatorLeft strapStage;
        // Takes the same frames again. The first pass moved the magnetic gap to frame 1, but flag
        // 13 is still on frame 8, 7 m from the joint.
        PassFrames(strapStage, gap.frames);
        EXPECT_TRUE(gap.frames[1]->marks.flags.Get(13));
    };
    ExpectWithDebugOptions("JOINT_MARK_DISTANCES_TEST",
                           "RAIL_LENGTH_CORRECTION_DISTANCE = 2\nZAZOR_CORRECTION_DISTANCE = 8\n"
                           "BUTTSTRAP_CORRECTION_DISTANCE = 8\n",
                           checks);
}

// Destroying a stage before it is drained must log one error under the name of its class, whether
// the frames were still held or already waiting in the output. A drained stage must stay silent.
TEST(JointMarkCalculators, UnprocessedDataAtDestruction)
{
    // For the rail calculators, frame 1 is both mark and joint, so the three frames go straight to
    // the output. For the gap calculators a magnetic gap is no joint, so frames 1 and 2 are held.
    // No value moves either way, so the stream can be used again for the next stage.
    const VFrameStream stream = JointStream({{RAIL_LEN_LEFT, 1, 25}, {RAIL_LEN_RIGHT, 1, 25}, {MAG_ZAZOR_LEFT, 1, 1},
                                             {MAG_ZAZOR_RIGHT, 1, 1}},
                                            {{1, {13, 14}}}, 3);
    // Every calculator holds a joint frame while a mark may still come.
    const VFrameStream joint = JointStream({{ZAZOR_LEFT, 0, 3}, {ZAZOR_RIGHT, 0, 3}}, {}, 1);
    const std::vector<std::pair<VMaker, std::wstring>> stages{
        {Make<VRailCalculatorLeft>(), L"VRailCalculatorLeft"},
        {Make<VRailCalculatorRight>(), L"VRailCalculatorRight"},
        {Make<VZazorCalculatorLeft>(), L"VZazorCalculatorLeft"},
        {Make<VZazorCalculatorRight>(), L"VZazorCalculatorRight"},
        {Make<VButtstrapCalculatorLeft>(), L"VButtstrapCalculatorLeft"},
        {Make<VButtstrapCalculatorRight>(), L"VButtstrapCalculatorRight"}};
    for (const auto& [make, name] : stages)
    {
        // Frames left in the output, and frames still held.
        EXPECT_EQ(DropAfterFeeding(make(), stream.frames).errors,
                  std::vector<std::wstring>{name + L": Необработанные данные..."});
        // Created before the inner block, so that it is already capturing when the stage is
        // destroyed at the end of that block.
        const VDebugLogCapture log;
        {
            const std::unique_ptr<VJointMarkCalculator> stage = make();
            stage->Put(joint.frames.front());
            EXPECT_EQ(stage->GetHeldCount(), 1u);
            // Makes sure the frame is in the held part and not in the output, otherwise this would
            // repeat the check above.
            EXPECT_FALSE(stage->Ready());
        }
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{name + L": Необработанные данные..."});
        const VDebugLogCapture quiet;
        {
            const std::unique_ptr<VJointMarkCalculator> stage = make();
            PassFrames(*stage, stream.frames);
        }
        EXPECT_TRUE(quiet.LinesOf(LOG_LEVEL_ERROR).empty());
    }
    // The validator holds nothing back, so here the error comes from frames that were ready but
    // not taken. It has one class for both rails, chosen by the sign of its argument.
    EXPECT_EQ(DropAfterFeeding(std::make_unique<VZazorValidator>(-1), stream.frames).errors,
              std::vector<std::wstring>{L"VZazorValidator: Необработанные данные..."});
}

namespace {

// One frame and the verdict on it. The expected value and flag belong to the rail under test; the
// other rail is the same in all cases and is set up in the test itself.
struct VValidatorCase
{
    const char* what;
    // Negative is the left rail, otherwise the right, as for the argument of the validator.
    std::int32_t side;
    // Text of the detection option: "Да" switches it on, "Нет" off.
    const wchar_t* detection;
    // The frame: gap value (below 0 none) and whether the sensor flagged it, magnetic gap, mark.
    float zazor;
    bool zazorCorrupt;
    float magZazor;
    bool buttstrap;
    float expectedValue;
    bool expectedCorrupt;
};

} // namespace

// Three signs count: the gap, a magnetic gap above 0 and the joint-bar mark. With detection on,
// fewer than two of them make the gap corrupt: a gap of 5 alone does, a gap of 5 with a magnetic
// gap of 3 does not. If the gap is missing but another sign is there, it becomes 0, even with
// detection off. A flag set by the sensor is not cleared.
TEST(ZazorValidator, JudgesTheGapByASecondIndication)
{
    const std::vector<VValidatorCase> cases{
        {"a joint-bar mark alone gives a gap of 0, corrupt", -1, L"Да", -1, false, -1, true, 0, true},
        {"the same with the detection off keeps the flag", -1, L"Нет", -1, false, -1, true, 0, false},
        {"a gap confirmed by a magnetic gap keeps value and flag", -1, L"Да", 5, false, 3, false, 5, false},
        {"a flagged gap confirmed stays flagged", -1, L"Да", 5, true, 3, false, 5, true},
        {"a magnetic gap of 0 is no indication", -1, L"Да", 5, false, 0, false, 5, true},
        {"a gap alone is corrupt", -1, L"Да", 5, false, -1, false, 5, true},
        {"with the detection off a gap alone stays valid", -1, L"Нет", 5, false, -1, false, 5, false},
        {"with the detection off a flagged gap stays flagged", -1, L"Нет", 5, true, -1, false, 5, true},
        {"a magnetic gap alone gives a gap of 0, corrupt", -1, L"Да", -1, false, 3, false, 0, true},
        {"a magnetic gap and a joint-bar mark confirm each other", -1, L"Да", -1, false, 3, true, 0, false},
        {"all three", -1, L"Да", 7, false, 3, true, 7, false},
        {"no joint: the gap stays at -1, corrupt", -1, L"Да", -1, false, -1, false, -1, true},
        {"the right rail", 1, L"Да", 5, false, -1, true, 5, false},
        {"the right rail alone", 1, L"Да", 5, false, -1, false, 5, true},
    };
    // The option is read at every frame: the cases change it between frames of one stage.
    VZazorValidator left(-1);
    VZazorValidator right(1);
    for (const VValidatorCase& c : cases)
    {
        VZazorValidator& stage = c.side < 0 ? left : right;
        // Has to exist before the frame is put, because the stage reads the option while it
        // handles the frame. It lives for one turn of the loop.
        const VScopedDetectOption detection(L"ZAZOR_CORRUPT_DETECTION", c.detection);
        const VFrameStream stream = JointStream({}, {}, 1);
        VLiveParameter& frame = *stream.frames.front();
        // References into the frame, so after the pass they show what the validator wrote there.
        VLiveChannelValue& zazor = c.side < 0 ? frame.zazorLeft : frame.zazorRight;
        VLiveChannelValue& other = c.side < 0 ? frame.zazorRight : frame.zazorLeft;
        // A missing gap goes in as -1 with the flag clear, so a corrupt result in those cases must
        // come from the validator.
        zazor.Set(c.zazor, c.zazorCorrupt);
        (c.side < 0 ? frame.magZazorLeft : frame.magZazorRight).Set(c.magZazor, false);
        frame.marks.flags.Set(c.side < 0 ? 13 : 14, c.buttstrap);
        // The other rail's marks do not count.
        (c.side < 0 ? frame.magZazorRight : frame.magZazorLeft).Set(4, false);
        // Gives the other rail two signs of a joint. If the rails were mixed up, a lone gap would
        // count as confirmed and the cases expecting corrupt would fail.
        frame.marks.flags.Set(c.side < 0 ? 14 : 13, true);
        stage.Put(stream.frames.front());
        // The frame comes out right after it was put, with no drain: the verdict needs no later
        // frames.
        EXPECT_EQ(TakeReady(stage), stream.frames) << c.what;
        EXPECT_EQ(zazor.GetValue(), c.expectedValue) << c.what;
        EXPECT_EQ(zazor.IsCorrupt(), c.expectedCorrupt) << c.what;
        // The other rail has two signs, which would turn its missing gap into 0 if it were judged.
        // It must stay at -1.
        EXPECT_EQ(other.GetValue(), -1) << c.what;
    }
}
