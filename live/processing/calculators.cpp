/*
 * Pairs joint marks with joint frames in a queue, then checks the gap of each frame against the
 * other signs of a joint. A calculator's Put compares just the oldest and the newest held frame; a
 * pairing, or a span longer than the distance, empties the queue through Flush. GetMark, IsJoint
 * and ExchangeMark hide which slot or flag is meant, so the pairing is written once for the three
 * kinds of mark. The validator holds nothing back and changes frames in place.
 */
#include "live/processing/calculators.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <cmath>
#include <utility>

namespace {

constexpr std::size_t LEFT_BUTTSTRAP_FLAG = 13;
constexpr std::size_t RIGHT_BUTTSTRAP_FLAG = 14;

VLiveChannelValue& Zazor(VLiveParameter& frame, std::int32_t side) { return side < 0 ? frame.zazorLeft : frame.zazorRight; }
const VLiveChannelValue& Zazor(const VLiveParameter& frame, std::int32_t side)
{
    return side < 0 ? frame.zazorLeft : frame.zazorRight;
}
VLiveChannelValue& MagZazor(VLiveParameter& frame, std::int32_t side)
{
    return side < 0 ? frame.magZazorLeft : frame.magZazorRight;
}
const VLiveChannelValue& MagZazor(const VLiveParameter& frame, std::int32_t side)
{
    return side < 0 ? frame.magZazorLeft : frame.magZazorRight;
}
VLiveChannelValue& RailLength(VLiveParameter& frame, std::int32_t side)
{
    return side < 0 ? frame.railLenLeft : frame.railLenRight;
}
const VLiveChannelValue& RailLength(const VLiveParameter& frame, std::int32_t side)
{
    return side < 0 ? frame.railLenLeft : frame.railLenRight;
}
std::size_t ButtstrapFlag(std::int32_t side) { return side < 0 ? LEFT_BUTTSTRAP_FLAG : RIGHT_BUTTSTRAP_FLAG; }

// Each kind reads its own hidden setting; the left and right calculator of a kind share it.
double CorrectionDistance(VJointMarkCalculator::VMark mark)
{
    switch (mark)
    {
    case VJointMarkCalculator::VMark::RAIL_LENGTH:
        return DebugOptionValue<debugtags::RAIL_LENGTH_CORRECTION_DISTANCE>();
    case VJointMarkCalculator::VMark::MAGNETIC_GAP:
        return DebugOptionValue<debugtags::ZAZOR_CORRECTION_DISTANCE>();
    case VJointMarkCalculator::VMark::BUTTSTRAP:
        break;
    }
    return DebugOptionValue<debugtags::BUTTSTRAP_CORRECTION_DISTANCE>();
}

} // namespace

// The distance is read once here, so a setting changed later reaches only calculators built after
// the change.
VJointMarkCalculator::VJointMarkCalculator(std::wstring className, VMark mark, std::int32_t side)
    : className(std::move(className)), mark(mark), side(side), distance(CorrectionDistance(mark))
{
}

VJointMarkCalculator::~VJointMarkCalculator()
{
    // Frames can still be held here only if no Flush followed the last Put.
    if (!frames.empty())
        VLogStream(LOG_LEVEL_ERROR) << className << L": Необработанные данные...";
    else
        ReportUnprocessedData(className);
}

void VJointMarkCalculator::Put(const VFramePtr& frame)
{
    frames.push_back(frame);
    // A frame with neither mark nor joint can start no pairing and leaves at once. What stays in
    // front opens a span: a joint, a mark, or a rail length of 0, which is not MISSING.
    while (!frames.empty() && GetMark(*frames.front()) == VMarkState::MISSING && !IsJoint(*frames.front()))
    {
        outputQueue.push_back(std::move(frames.front()));
        frames.pop_front();
    }
    if (frames.empty())
        return;
    // With one frame held, both names mean the same frame; a joint that has its own mark then
    // takes the first branch and is released without an exchange. For a distance of 3 m, a joint
    // at 100 and a mark at 102 are 2 m apart, so the mark moves to 100 and the frames from 100 to
    // 102 leave together.
    VLiveParameter& oldest = *frames.front();
    VLiveParameter& newest = *frames.back();
    // A mark reported after the joint goes back onto it, one reported before goes forward.
    if (GetMark(newest) == VMarkState::PRESENT && IsJoint(oldest))
        MoveAndFlush(newest, oldest);
    else if (GetMark(oldest) == VMarkState::PRESENT && IsJoint(newest))
        MoveAndFlush(oldest, newest);
    else if (std::fabs(oldest.coord - newest.coord) > distance)
        Flush();
}

void VJointMarkCalculator::MoveAndFlush(VLiveParameter& from, VLiveParameter& to)
{
    if (&from != &to && !IsJoint(from) && GetMark(to) == VMarkState::MISSING &&
        std::fabs(from.coord - to.coord) <= distance)
        ExchangeMark(from, to);
    Flush();
}

void VJointMarkCalculator::Flush()
{
    for (VFramePtr& frame : frames)
        outputQueue.push_back(std::move(frame));
    frames.clear();
}

VJointMarkCalculator::VMarkState VJointMarkCalculator::GetMark(const VLiveParameter& frame) const
{
    switch (mark)
    {
    case VMark::RAIL_LENGTH:
    {
        // A length of 0 is not carried to a joint, and a joint frame that has it takes no other
        // length, because MoveAndFlush asks for MISSING there.
        const float length = RailLength(frame, side).GetValue();
        return length < 0 ? VMarkState::MISSING : length > 0 ? VMarkState::PRESENT : VMarkState::NEITHER;
    }
    case VMark::MAGNETIC_GAP:
        return MagZazor(frame, side).GetValue() < 0 ? VMarkState::MISSING : VMarkState::PRESENT;
    case VMark::BUTTSTRAP:
        break;
    }
    return frame.marks.flags.Get(ButtstrapFlag(side)) ? VMarkState::PRESENT : VMarkState::MISSING;
}

bool VJointMarkCalculator::IsJoint(const VLiveParameter& frame) const
{
    // The magnetic gap is no proof of a joint for the calculator that carries it: each frame with
    // the mark would then be a joint itself, and MoveAndFlush would refuse to move it.
    return Zazor(frame, side).GetValue() >= 0 || (mark != VMark::MAGNETIC_GAP && MagZazor(frame, side).GetValue() >= 0);
}

// A swap, not a copy: the receiver's missing value goes back to the giver, so the mark is on one
// frame afterwards and is not counted twice.
void VJointMarkCalculator::ExchangeMark(VLiveParameter& one, VLiveParameter& other) const
{
    // The assignments of a slot never take its code, so the slots keep theirs.
    switch (mark)
    {
    case VMark::RAIL_LENGTH:
        std::swap(RailLength(one, side), RailLength(other, side));
        return;
    case VMark::MAGNETIC_GAP:
        std::swap(MagZazor(one, side), MagZazor(other, side));
        return;
    case VMark::BUTTSTRAP:
        break;
    }
    const std::size_t flag = ButtstrapFlag(side);
    const bool kept = one.marks.flags.Get(flag);
    one.marks.flags.Set(flag, other.marks.flags.Get(flag));
    other.marks.flags.Set(flag, kept);
}

VZazorValidator::VZazorValidator(std::int32_t side) : side(side) {}

VZazorValidator::~VZazorValidator() { ReportUnprocessedData(L"VZazorValidator"); }

void VZazorValidator::Put(const VFramePtr& frame)
{
    outputQueue.push_back(frame);
    VLiveChannelValue& zazor = Zazor(*frame, side);
    // Counted before the gap is replaced, so an inserted 0 does not confirm itself. Gap -1,
    // magnetic gap 5 and no flag count 1: the gap becomes 0 and, with the detection on, corrupt.
    // With the flag set the count is 2 and the 0 stays unmarked. A magnetic gap of exactly 0 does
    // not count here, though IsJoint accepts it.
    const int indications = int(zazor.GetValue() >= 0) + int(MagZazor(*frame, side).GetValue() > 0) +
                            int(frame->marks.flags.Get(ButtstrapFlag(side)));
    if (indications >= 1 && zazor.GetValue() < 0)
        zazor.ReplaceValue(0);
    if (indications < 2 && sampling::Options().zazorCorruptDetection)
        zazor.MarkCorrupt();
}
