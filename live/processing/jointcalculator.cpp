/*
 * Brings the measurements that several sensors took of one rail joint onto one frame, and marks
 * gaps corrupt that too few other indications support. VJointCalculator::Put turns a frame's
 * measurements into a bit mask and either passes the frame straight on or holds it; Flush picks
 * the anchor frame, swaps the measurements onto it, records the offsets and releases the held
 * frames in their order of arrival. The mask, the value slots and the accumulators share one row
 * numbering, so the tables below must keep their order. The validator judges each frame alone and
 * holds none back.
 */
#include "live/processing/jointcalculator.h"

#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <cmath>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Rows 0 and 1 are the joint-bar flags, the rest value slots.
constexpr std::size_t FLAG_ROWS = 2;
constexpr std::array<std::size_t, FLAG_ROWS> BUTTSTRAP_FLAGS{13, 14};
// The row is the index here plus FLAG_ROWS: PPR_ZAZOR_LEFT at index 0 is row 2, MAG_ZAZOR_RIGHT at
// index 9 is row 11.
constexpr std::array<std::int32_t, VJointCalculator::MEASUREMENT_COUNT - FLAG_ROWS> VALUE_CODES{
    PPR_ZAZOR_LEFT,       PPR_ZAZOR_RIGHT,       STEP_VERTICAL_LEFT, STEP_VERTICAL_RIGHT,
    STEP_HORIZONTAL_LEFT, STEP_HORIZONTAL_RIGHT, ZAZOR_LEFT,         ZAZOR_RIGHT,
    MAG_ZAZOR_LEFT,       MAG_ZAZOR_RIGHT};

// The value slots of the rows from row 2.
template <class Frame>
auto ValueSlots(Frame& f)
{
    // The pointer type follows the constness of Frame: GetMeasurements gets read-only slots, Flush
    // writable ones.
    std::array<decltype(&f.zazorLeft), VALUE_CODES.size()> slots;
    for (std::size_t k = 0; k < VALUE_CODES.size(); ++k)
        slots[k] = &f.GetFloatChannel(VALUE_CODES[k]);
    return slots;
}

} // namespace

// Updates the population variance without keeping the offsets, from the deviation to the new mean.
// Offsets 1 and 3: at the second the mean is 2, the deviation 1 and the variance 0 * 1/2 + 1/1 =
// 1. The first offset skips the step, which would divide by n - 1 = 0.
void VJointPhaseAccumulator::Add(double offset)
{
    ++count;
    sum += offset;
    if (count > 1)
    {
        const double n = double(count);
        const double deviation = offset - sum / n;
        variance = variance * (n - 1) / n + deviation * deviation / (n - 1);
    }
}

double VJointPhaseAccumulator::GetMean() const { return count == 0 ? 0 : sum / double(count); }

// Dividing by the count once more gives the spread of the mean, not of single offsets: 1 and 3
// give about 0.71, not 1.
double VJointPhaseAccumulator::GetDeviation() const { return count == 0 ? 0 : std::sqrt(variance / double(count)); }

VJointCalculator::VJointCalculator() : bufferLength(DebugOptionValue<debugtags::JOINT_CALCULATOR_BUFFER_LENGTH>()) {}

VJointCalculator::~VJointCalculator()
{
    // Frames still held here were never flushed, so their offsets are missing from the statistics
    // logged below.
    if (!frames.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VJointCalculator: Необработанные данные...";
    else
        ReportUnprocessedData(L"VJointCalculator");
    VLogStream(LOG_LEVEL_DEBUG) << L"Фазировка стыков:";
    for (const VJointPhaseAccumulator& accumulator : accumulators)
    {
        // The log stream fixes two decimals; the statistics keep the default form.
        std::wostringstream line;
        line << accumulator.count << L' ' << accumulator.GetMean() << L' ' << accumulator.GetDeviation();
        VLogStream(LOG_LEVEL_DEBUG) << line.str();
    }
}

// A negative value means no measurement, while 0 counts as one. Mark 13 together with a
// ZAZOR_RIGHT of 0 sets bits 0 and 9, so the result is 0x201.
std::uint16_t VJointCalculator::GetMeasurements(const VLiveParameter& frame)
{
    std::uint16_t rows = 0;
    for (std::size_t row = 0; row < FLAG_ROWS; ++row)
        rows |= std::uint16_t(frame.marks.flags.Get(BUTTSTRAP_FLAGS[row]) << row);
    const auto slots = ValueSlots(frame);
    for (std::size_t k = 0; k < slots.size(); ++k)
        rows |= std::uint16_t((slots[k]->GetValue() >= 0) << (k + FLAG_ROWS));
    return rows;
}

void VJointCalculator::Put(const VFramePtr& frame)
{
    // The span is tested between frames already held, so the frame that first exceeds bufferLength
    // still joins the joint and the next Put closes it.
    const std::uint16_t measurements = GetMeasurements(*frame);
    // A measurement the joint has already belongs to the next joint.
    if (!frames.empty() && (std::fabs(frames.front()->coord - frames.back()->coord) > bufferLength ||
                            (heldMeasurements & measurements) != 0))
        Flush();
    // Once a joint is open, frames without measurements are held too; sent straight on, they would
    // overtake the earlier ones.
    if (!frames.empty() || measurements != 0)
    {
        frames.push_back(frame);
        heldMeasurements |= measurements;
    }
    else
    {
        outputQueue.push_back(frame);
    }
}

void VJointCalculator::Flush()
{
    std::size_t withData = 0;
    double sum = 0;
    for (const VFramePtr& frame : frames)
        if (GetMeasurements(*frame) != 0)
        {
            ++withData;
            sum += frame->coord;
        }
    // With a single measuring frame there is nothing to align, and the frames leave unchanged.
    if (withData >= 2)
    {
        const double mean = sum / double(withData);
        std::size_t anchor = 0;
        // The anchor may be a frame without data, and on a tie the earlier one stays. Frames at
        // 100, 101, 102 and 103 with data at 100 and 103 have the mean 101.5; the anchor is 101
        // and the offsets are -1 and 2.
        for (std::size_t i = 1; i < frames.size(); ++i)
            if (std::fabs(frames[i]->coord - mean) < std::fabs(frames[anchor]->coord - mean))
                anchor = i;
        VLiveParameter& a = *frames[anchor];
        const auto anchorSlots = ValueSlots(a);
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            VLiveParameter& f = *frames[i];
            const std::uint16_t rows = GetMeasurements(f);
            // The anchor's own measurements stay in place and add no offset, not even 0, to the
            // statistics.
            if (i == anchor || rows == 0)
                continue;
            const double offset = f.coord - a.coord;
            for (std::size_t row = 0; row < FLAG_ROWS; ++row)
                if ((rows >> row) & 1u)
                {
                    // Put lets no row occur twice in a joint, so the anchor lacks this mark and
                    // the swap clears it on the source frame.
                    const std::size_t flag = BUTTSTRAP_FLAGS[row];
                    const bool kept = a.marks.flags.Get(flag);
                    a.marks.flags.Set(flag, f.marks.flags.Get(flag));
                    f.marks.flags.Set(flag, kept);
                    accumulators[row].Add(offset);
                }
            const auto slots = ValueSlots(f);
            for (std::size_t k = 0; k < slots.size(); ++k)
                if ((rows >> (k + FLAG_ROWS)) & 1u)
                {
                    slots[k]->ExchangeMeasurement(*anchorSlots[k]);
                    accumulators[k + FLAG_ROWS].Add(offset);
                }
        }
    }
    for (VFramePtr& frame : frames)
        outputQueue.push_back(std::move(frame));
    frames.clear();
    // The mask has to empty with the frames, or old rows would cut the next joint short.
    heldMeasurements = 0;
}

VJointValidator::~VJointValidator() { ReportUnprocessedData(L"VJointValidator"); }

void VJointValidator::Put(const VFramePtr& frame)
{
    // The queue shares the frame by pointer, so the corrupt marks set below still reach it.
    outputQueue.push_back(frame);
    VLiveParameter& f = *frame;
    VLiveChannelValue& pprLeft = f.GetFloatChannel(PPR_ZAZOR_LEFT);
    VLiveChannelValue& pprRight = f.GetFloatChannel(PPR_ZAZOR_RIGHT);
    const int indications = int(f.zazorLeft.GetValue() >= 0) + int(f.magZazorLeft.GetValue() > 0) +
                            int(f.marks.flags.Get(BUTTSTRAP_FLAGS[0])) + int(f.zazorRight.GetValue() >= 0) +
                            int(f.magZazorRight.GetValue() > 0) + int(f.marks.flags.Get(BUTTSTRAP_FLAGS[1])) +
                            int(pprLeft.GetValue() >= 0) + int(pprRight.GetValue() >= 0);
    // A left optical gap alone counts 1 and is marked; with mark 14 of the other rail the count is
    // 2 and it stays.
    if (indications < 2)
    {
        f.zazorLeft.MarkCorrupt();
        f.zazorRight.MarkCorrupt();
        pprLeft.MarkCorrupt();
        pprRight.MarkCorrupt();
    }
}
