/*
 * Feeds built frame streams through VJointCalculator and VJointValidator and checks when the
 * frames leave, where the joint measurements end up and what is logged. A table of joints drives
 * the main test: JointStream builds the frames, ExpectedLeft works out the release times from the
 * holds, and ExpectMeasurements and ExpectOffsets compare the frames and the accumulators. The
 * stages change frames in place, so the checks read the very objects that were fed. The other
 * tests cover the accumulator arithmetic, the log written at destruction, the limit on held frames
 * and the buffer-length setting.
 */
#include "live/processing/jointcalculator.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "live/tests/fixtures/jointstream.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;

// The value codes of the rows from row 3, in the order of the statistics.
const std::vector<std::int32_t> VALUE_ROWS{PPR_ZAZOR_LEFT,       PPR_ZAZOR_RIGHT,       STEP_VERTICAL_LEFT,
                                           STEP_VERTICAL_RIGHT,  STEP_HORIZONTAL_LEFT, STEP_HORIZONTAL_RIGHT,
                                           ZAZOR_LEFT,           ZAZOR_RIGHT,           MAG_ZAZOR_LEFT,
                                           MAG_ZAZOR_RIGHT};

// A joint held from the frame at `from` until the frame at `release` comes (beyond the stream:
// until the end of the data).
struct VHold
{
    // Coordinates in metres, read as a half-open range: with {2, 14} frames 2 to 13 wait and frame
    // 14 does not. The 12 m follow from a 10 m buffer: frame 13 is the first more than 10 m past
    // frame 2, and the joint is phased when the next frame comes.
    double from;
    double release;
};

// One scenario: what the sensors put on the stream and what must be found once all frames are out.
// Rows left out of `offsets` must have counted nothing, and slots left out of `expected` must hold
// a corrupt -1.
struct VJointCase
{
    const char* what;
    std::vector<VStreamJointValue> values;
    std::vector<VStreamMark> marks;
    std::vector<VStreamGap> gaps;
    std::vector<VHold> holds;
    // The same triples as `values`, but with the coordinate each value must have after phasing.
    std::vector<VStreamJointValue> expected;
    // Joint-bar flags afterwards: flag and coordinate.
    std::vector<std::pair<std::size_t, double>> expectedFlags;
    // Rows (1 to 12) and the offsets they took.
    std::map<std::size_t, std::vector<double>> offsets;
};

// With the default step of 1 a frame's index equals its coordinate, 0 to 19, which lets tests
// address a frame by its metre.
VFrameStream JointStream(const std::vector<VStreamJointValue>& values, const std::vector<VStreamMark>& marks,
                         const std::vector<VStreamGap>& gaps = {}, double length = 20, double step = 1)
{
    return MakeJointStream(values, marks, length, step, gaps);
}

// How many frames have left after each frame is put: a frame leaves when its joint is released,
// any other at once.
std::vector<std::size_t> ExpectedLeft(const std::vector<VFramePtr>& frames, const std::vector<VHold>& holds)
{
    // The holds of a case do not overlap, so the first match decides. With {2, 6} and {6, 18}
    // frame 6 belongs to the second hold, because the release end is excluded.
    const auto releasedAt = [&](double x) {
        for (const VHold& hold : holds)
            if (x >= hold.from && x < hold.release)
                return hold.release;
        return x;
    };
    // For the hold {2, 14} the counts are 1, 2, then 2 again for frames 2 to 13, and 15 at frame
    // 14, when the twelve held frames and frame 14 go together.
    std::vector<std::size_t> left;
    for (const VFramePtr& put : frames)
        left.push_back(std::size_t(std::count_if(frames.begin(), frames.end(), [&](const VFramePtr& f) {
            return releasedAt(f->coord) <= put->coord;
        })));
    return left;
}

void ExpectMeasurements(const std::vector<VFramePtr>& frames, const VJointCase& c)
{
    // Each code is checked on each frame, not just where a value is expected, so a measurement
    // that was copied instead of moved fails at its old frame.
    for (const std::int32_t code : VALUE_ROWS)
        for (const VFramePtr& frame : frames)
        {
            const auto found = std::find_if(c.expected.begin(), c.expected.end(), [&](const VStreamJointValue& v) {
                return v.code == code && v.coordinate == frame->coord;
            });
            const VLiveChannelValue& slot = frame->GetFloatChannel(code);
            EXPECT_EQ(slot.GetValue(), found == c.expected.end() ? -1.0f : found->value)
                << c.what << ", code " << code << " at " << frame->coord;
            // The flag moves with its value: set valid by the stream, a new record's -1 corrupt.
            EXPECT_EQ(slot.IsCorrupt(), found == c.expected.end()) << c.what << ", code " << code << " at "
                                                                   << frame->coord;
        }
    // Joint-bar flags are phased like values and fill rows 1 and 2, so a flag must also be cleared
    // where the stream set it.
    for (const std::size_t flag : {13u, 14u})
        for (const VFramePtr& frame : frames)
        {
            const bool set = std::find(c.expectedFlags.begin(), c.expectedFlags.end(),
                                       std::pair<std::size_t, double>(flag, frame->coord)) != c.expectedFlags.end();
            EXPECT_EQ(frame->marks.flags.Get(flag), set) << c.what << ", flag " << flag << " at " << frame->coord;
        }
}

void ExpectOffsets(const VJointCalculator& stage, const VJointCase& c)
{
    // Rows count from 1, accumulators from 0. An offset is the sensor's own coordinate minus that
    // of the chosen frame, and an offset of 0 is not counted: gaps at 2 and 5 brought to frame 2
    // give row 11 the offset 3 and leave row 9 empty.
    for (std::size_t row = 1; row <= VJointCalculator::MEASUREMENT_COUNT; ++row)
    {
        const auto found = c.offsets.find(row);
        const std::vector<double> offsets = found == c.offsets.end() ? std::vector<double>{} : found->second;
        const VJointPhaseAccumulator& accumulator = stage.GetAccumulators()[row - 1];
        EXPECT_EQ(accumulator.count, offsets.size()) << c.what << ", row " << row;
        double sum = 0;
        for (const double offset : offsets)
            sum += offset;
        EXPECT_DOUBLE_EQ(accumulator.sum, sum) << c.what << ", row " << row;
    }
}

// The chosen frame is the one nearest the mean coordinate of all values and flags of the joint. In
// the joint-bar case flags at 2 and 3 and values at 4 and 6 have the mean 3.75, so everything goes
// to frame 4 with the offsets -2, -1, 0 and 2, of which the 0 does not show in the table.
std::vector<VJointCase> JointCases()
{
    return {
        {"one sensor only: released unchanged, nothing counted", {{ZAZOR_LEFT, 2, 3}}, {}, {}, {{2, 14}},
         {{ZAZOR_LEFT, 2, 3}}, {}, {}},
        {"two sensors 3 m apart: the nearer frame to their mean, the oldest on ties",
         {{ZAZOR_LEFT, 2, 3}, {MAG_ZAZOR_LEFT, 5, 2}}, {}, {{3, 5}}, {{2, 14}},
         {{ZAZOR_LEFT, 2, 3}, {MAG_ZAZOR_LEFT, 2, 2}}, {}, {{11, {3}}}},
        {"the frame nearest the mean may have no joint data", {{ZAZOR_LEFT, 2, 3}, {MAG_ZAZOR_LEFT, 5, 2}}, {}, {},
         {{2, 14}}, {{ZAZOR_LEFT, 3, 3}, {MAG_ZAZOR_LEFT, 3, 2}}, {}, {{9, {-1}}, {11, {2}}}},
        {"a second optical gap starts a new joint", {{ZAZOR_LEFT, 2, 3}, {MAG_ZAZOR_LEFT, 3, 2}, {ZAZOR_LEFT, 6, 7}},
         {}, {}, {{2, 6}, {6, 18}}, {{ZAZOR_LEFT, 2, 3}, {MAG_ZAZOR_LEFT, 2, 2}, {ZAZOR_LEFT, 6, 7}}, {},
         {{11, {1}}}},
        {"a span above the buffer length phases at the next frame, whatever it carries",
         {{ZAZOR_LEFT, 2, 4}, {MAG_ZAZOR_RIGHT, 12, 1}, {ZAZOR_LEFT, 14, 9}}, {}, {}, {{2, 14}, {14, 100}},
         {{ZAZOR_LEFT, 7, 4}, {MAG_ZAZOR_RIGHT, 7, 1}, {ZAZOR_LEFT, 14, 9}}, {}, {{9, {-5}}, {12, {5}}}},
        {"joint-bar flags, steps and rail-profile gaps",
         {{STEP_VERTICAL_LEFT, 4, 1.5f}, {PPR_ZAZOR_RIGHT, 6, 8}}, {{2, {13}}, {3, {14}}}, {}, {{2, 14}},
         {{STEP_VERTICAL_LEFT, 4, 1.5f}, {PPR_ZAZOR_RIGHT, 4, 8}}, {{13, 4}, {14, 4}},
         {{1, {-2}}, {2, {-1}}, {4, {2}}}},
        {"a magnetic gap of 0 is joint data", {{MAG_ZAZOR_LEFT, 2, 0}, {STEP_HORIZONTAL_LEFT, 4, 2}}, {}, {},
         {{2, 14}}, {{MAG_ZAZOR_LEFT, 3, 0}, {STEP_HORIZONTAL_LEFT, 3, 2}}, {}, {{7, {1}}, {11, {-1}}}},
        {"the right rail's rows", {{PPR_ZAZOR_LEFT, 1, 2}, {STEP_VERTICAL_RIGHT, 2, 1}, {STEP_HORIZONTAL_RIGHT, 3, 1},
          {ZAZOR_RIGHT, 4, 5}, {PPR_ZAZOR_RIGHT, 5, 6}}, {}, {}, {{1, 13}},
         {{PPR_ZAZOR_LEFT, 3, 2}, {STEP_VERTICAL_RIGHT, 3, 1}, {STEP_HORIZONTAL_RIGHT, 3, 1}, {ZAZOR_RIGHT, 3, 5},
          {PPR_ZAZOR_RIGHT, 3, 6}},
         {}, {{3, {-2}}, {6, {-1}}, {10, {1}}, {4, {2}}}},
    };
}

// Rows 3 (rail-profile gap left) and 11 (magnetic gap left) take the offsets -1, -2, -4 and 1,
// 2, 4: three joints whose optical gap lies midway between the two.
VFrameStream PhasingStream()
{
    // The mean of x - d, x and x + d is x, so each joint is gathered on its optical gap and row 9
    // counts nothing. The joints lie far enough apart to stay separate, and 70 m leave room after
    // the last one, which ends at 54 m.
    std::vector<VStreamJointValue> values;
    for (const auto& [x, d] : std::vector<std::pair<double, double>>{{10, 1}, {30, 2}, {50, 4}})
    {
        values.push_back({PPR_ZAZOR_LEFT, x - d, 1});
        values.push_back({ZAZOR_LEFT, x, 2});
        values.push_back({MAG_ZAZOR_LEFT, x + d, 3});
    }
    return JointStream(values, {}, {}, 70);
}

} // namespace

TEST(JointCalculator, PhasesEachJoint)
{
    for (const VJointCase& c : JointCases())
    {
        const VFrameStream stream = JointStream(c.values, c.marks, c.gaps);
        // A new stage for each case, since the accumulators add up over all joints a stage has
        // seen.
        VJointCalculator stage;
        std::vector<VFramePtr> out;
        std::vector<std::size_t> left;
        for (const VFramePtr& frame : stream.frames)
        {
            stage.Put(frame);
            // Taking after every put is what shows the moment of release; the totals at the end
            // would be the same for a stage that held everything.
            const std::vector<VFramePtr> ready = TakeReady(stage);
            out.insert(out.end(), ready.begin(), ready.end());
            left.push_back(out.size());
        }
        // Brings out joints still held when the data end, such as the hold {14, 100}. They are not
        // added to `left`, which describes the feeding alone.
        const std::vector<VFramePtr> rest = TakeAll(stage);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(left, ExpectedLeft(stream.frames, c.holds)) << c.what;
        ASSERT_EQ(out, stream.frames) << c.what;
        ExpectMeasurements(out, c);
        ExpectOffsets(stage, c);
    }
}

TEST(JointCalculator, TheMeasurementMovesWithItsFlagsAndTheConstantCheckStays)
{
    VFrameStream stream = JointStream({}, {}, {}, 3);
    VLiveChannelValue& gap = stream.frames[0]->zazorLeft;
    // The second argument marks the value as corrupt, so the test can see this flag travel with
    // the 5.
    gap.Set(5, true);
    VLiveChannelValue& magnetic = stream.frames[2]->magZazorLeft;
    // Setting the same value twice leaves a repeat count of 1. That count belongs to the slot and
    // not to the measurement, so it must remain here while the slot that receives the 2 still has
    // 0.
    magnetic.Set(2, false);
    magnetic.Set(2, false);
    VJointCalculator stage;
    PassFrames(stage, stream.frames);
    // The mean 1 is frame 1's coordinate.
    const VLiveParameter& anchor = *stream.frames[1];
    EXPECT_EQ(anchor.zazorLeft.GetValue(), 5);
    EXPECT_TRUE(anchor.zazorLeft.IsCorrupt());
    EXPECT_EQ(anchor.zazorLeft.GetRepeatCount(), 0u);
    EXPECT_EQ(anchor.magZazorLeft.GetValue(), 2);
    EXPECT_FALSE(anchor.magZazorLeft.IsCorrupt());
    EXPECT_EQ(anchor.magZazorLeft.GetRepeatCount(), 0u);
    EXPECT_EQ(gap.GetValue(), -1);
    EXPECT_EQ(magnetic.GetValue(), -1);
    EXPECT_TRUE(magnetic.IsCorrupt());
    EXPECT_EQ(magnetic.GetRepeatCount(), 1u);
}

TEST(JointCalculator, AccumulatorKeepsThePopulationVariance)
{
    VJointPhaseAccumulator accumulator;
    // With nothing added, both results are 0 and not the outcome of 0 / 0.
    EXPECT_EQ(accumulator.GetMean(), 0);
    EXPECT_EQ(accumulator.GetDeviation(), 0);
    for (const double offset : {1.0, 2.0, 4.0})
        accumulator.Add(offset);
    EXPECT_EQ(accumulator.count, 3u);
    EXPECT_DOUBLE_EQ(accumulator.GetMean(), 7.0 / 3);
    // ((4/3)^2 + (1/3)^2 + (5/3)^2) / 3
    EXPECT_DOUBLE_EQ(accumulator.variance, 14.0 / 9);
    // The deviation divides the variance by the count once more before the root: (14/9) / 3 =
    // 14/27. It is thus the deviation of the mean, not of a single offset.
    EXPECT_DOUBLE_EQ(accumulator.GetDeviation(), std::sqrt(14.0 / 27));
}

TEST(JointCalculator, LogsThePhasingWhenItGoes)
{
    const VFrameStream stream = PhasingStream();
    const VDebugLogCapture log;
    {
        // The inner scope ends the stage before the log is read, because the phasing is written on
        // destruction.
        VJointCalculator stage;
        EXPECT_EQ(PassFrames(stage, stream.frames), stream.frames);
    }
    // A heading and twelve rows, so row r sits at index r. Each line gives count, mean and
    // deviation: the offsets -1, -2 and -4 give 3, -7/3 and the root of 14/27.
    std::vector<std::wstring> expected(13, L"0 0 0");
    expected[0] = L"Фазировка стыков:";
    expected[3] = L"3 -2.33333 0.720082";
    expected[11] = L"3 2.33333 0.720082";
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_DEBUG), expected);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

TEST(JointCalculator, UnprocessedDataAtDestruction)
{
    const VFrameStream stream = PhasingStream();
    EXPECT_EQ(DropAfterFeeding(std::make_unique<VJointCalculator>(), stream.frames).errors,
              std::vector<std::wstring>{L"VJointCalculator: Необработанные данные..."});
    const VDebugLogCapture log;
    {
        VJointCalculator stage;
        // Frame 10 carries an optical gap, so it opens a joint and the stage has to hold it.
        stage.Put(stream.frames[10]);
        EXPECT_EQ(stage.GetHeldCount(), 1u);
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), std::vector<std::wstring>{L"VJointCalculator: Необработанные данные..."});
    EXPECT_EQ(DropAfterFeeding(std::make_unique<VJointValidator>(), stream.frames).errors,
              std::vector<std::wstring>{L"VJointValidator: Необработанные данные..."});
}

TEST(JointCalculator, HoldsNoMoreThanTheBufferLength)
{
    std::vector<VStreamJointValue> values;
    std::vector<VStreamMark> marks;
    for (double x = 10; x < 2000; x += 25)
    {
        values.insert(values.end(), {{ZAZOR_LEFT, x, 4}, {ZAZOR_RIGHT, x + 0.5, 4}, {MAG_ZAZOR_LEFT, x + 2, 3},
                                     {PPR_ZAZOR_LEFT, x + 1, 2}, {STEP_VERTICAL_LEFT, x + 3, 1}});
        marks.push_back({x - 1, {13, 14}});
    }
    // A stretch of lone gaps closer than the buffer length.
    for (double x = 1000.25; x < 1200; x += 7)
        values.push_back({MAG_ZAZOR_RIGHT, x, 1});
    // At 0.25 m a stretch of 10 m takes 41 frames, and one more is needed to exceed it, hence the
    // limit of 42 below.
    const VFrameStream stream = JointStream(values, marks, {}, 2000, 0.25);
    VJointCalculator stage;
    std::size_t most = 0;
    std::size_t left = 0;
    for (const VFramePtr& frame : stream.frames)
    {
        stage.Put(frame);
        left += TakeReady(stage).size();
        // Measured after the ready frames are taken, so it counts what the stage still keeps back.
        most = std::max(most, stage.GetHeldCount());
    }
    left += TakeAll(stage).size();
    // 10 m of frames plus one.
    EXPECT_LE(most, 42u);
    // Guards the upper limit against passing merely because nothing was ever held.
    EXPECT_GT(most, 1u);
    EXPECT_EQ(left, stream.frames.size());
}

TEST(JointCalculator, BufferLengthIsAHiddenSetting)
{
    // With 2 m an optical and a magnetic gap 4 m apart are two joints.
    ExpectWithDebugOptions("JOINT_CALCULATOR_BUFFER_TEST", "JOINT_CALCULATOR_BUFFER_LENGTH = 2\n", [] {
        // With the 10 m buffer both gaps would move to frame 4, their mean. Here each stays where
        // it was, and row 11, at index 10, counts nothing.
        const VFrameStream stream = JointStream({{ZAZOR_LEFT, 2, 3}, {MAG_ZAZOR_LEFT, 6, 2}}, {});
        VJointCalculator stage;
        PassFrames(stage, stream.frames);
        EXPECT_EQ(stream.frames[2]->zazorLeft.GetValue(), 3);
        EXPECT_EQ(stream.frames[6]->magZazorLeft.GetValue(), 2);
        EXPECT_EQ(stage.GetAccumulators()[10].count, 0u);
    });
}

namespace {

// `flags` are set on the same single frame as `values`; `corrupt` tells whether the validator must
// reject that frame's gaps.
struct VValidatorCase
{
    const char* what;
    std::vector<VStreamJointValue> values;
    std::vector<std::size_t> flags;
    bool corrupt;
};

} // namespace

TEST(JointValidator, NeedsTwoIndicationsOfBothRails)
{
    // Indications are counted over both rails together, and two are enough. Optical and
    // rail-profile gaps count even at 0, a magnetic gap only above 0, each joint-bar mark counts
    // once, and steps do not count.
    const std::vector<VValidatorCase> cases{
        {"an optical gap alone", {{ZAZOR_LEFT, 0, 3}}, {}, true},
        {"an optical gap with the right joint-bar mark", {{ZAZOR_LEFT, 0, 3}}, {14}, false},
        {"a magnetic gap of 0 is no indication", {{ZAZOR_LEFT, 0, 3}, {MAG_ZAZOR_LEFT, 0, 0}}, {}, true},
        {"the magnetic gaps of both rails", {{MAG_ZAZOR_LEFT, 0, 2}, {MAG_ZAZOR_RIGHT, 0, 1}}, {}, false},
        {"the rail-profile gaps of both rails", {{PPR_ZAZOR_LEFT, 0, 0}, {PPR_ZAZOR_RIGHT, 0, 0}}, {}, false},
        {"an optical gap of 0 and a magnetic gap", {{ZAZOR_RIGHT, 0, 0}, {MAG_ZAZOR_RIGHT, 0, 1}}, {}, false},
        {"both joint-bar marks", {}, {13, 14}, false},
        {"a left joint-bar mark alone", {}, {13}, true},
        {"a step is no indication", {{ZAZOR_LEFT, 0, 3}, {STEP_VERTICAL_LEFT, 0, 1}}, {}, true},
        {"nothing", {}, {}, true},
    };
    // One validator serves all cases: each frame leaves before the next is put, so no case can
    // influence another.
    VJointValidator stage;
    for (const VValidatorCase& c : cases)
    {
        const VFrameStream stream = JointStream(c.values, {{0, c.flags}}, {}, 1);
        VLiveParameter& frame = *stream.frames.front();
        const std::vector<VLiveChannelValue*> gaps{&frame.zazorLeft, &frame.zazorRight,
                                                   &frame.GetFloatChannel(PPR_ZAZOR_LEFT),
                                                   &frame.GetFloatChannel(PPR_ZAZOR_RIGHT)};
        // Saved before the put, because the validator marks the frame in place.
        std::vector<bool> before;
        std::vector<float> values;
        for (const VLiveChannelValue* gap : gaps)
        {
            before.push_back(gap->IsCorrupt());
            values.push_back(gap->GetValue());
        }
        stage.Put(stream.frames.front());
        EXPECT_EQ(TakeReady(stage), stream.frames) << c.what;
        for (std::size_t k = 0; k < gaps.size(); ++k)
        {
            // The validator adds corrupt marks but never lifts one: with both joint-bar marks and
            // no gaps, the empty slots stay corrupt although the joint is accepted. The values
            // themselves are kept either way.
            EXPECT_EQ(gaps[k]->IsCorrupt(), c.corrupt || before[k]) << c.what << ", gap " << k;
            EXPECT_EQ(gaps[k]->GetValue(), values[k]) << c.what << ", gap " << k;
        }
    }
}
