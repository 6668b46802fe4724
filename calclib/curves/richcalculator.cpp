/*
 * Buffers the frames of a ride and replaces the alignment of both rails with the versine on a
 * chord of 10 m + 10 m. Put appends a record per frame and, once the buffer is long enough, runs
 * Compute and releases the oldest records to outputQueue; Flush does the same with the rest.
 * Compute relies on the order of its steps: IntegrateGeometry lays out a plan, CorrectGeometry
 * adjusts it against the input versines, ComputeSymmetricRich measures the new chord on it. The
 * steps share the records in buffer, and consecutive blocks overlap, so a record can take part in
 * several computations before it is released.
 */
#include "calclib/curves/richcalculator.h"

#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/text/classicformat.h"
#include "calclib/frames/liveparameter.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// Half-lengths of the symmetric chord, m.
constexpr double SYMMETRIC_BACK = 10.0;
constexpr double SYMMETRIC_FRONT = 10.0;
// What stays in the buffer beyond 4 lags after a block, m.
constexpr double KEPT_MARGIN = 8.0;

// The input of a rail: the measured versine, or the one the curvature gives when it is corrupt.
double RailInput(const VLiveChannelValue& rich, const VLiveChannelValue& curvature, double front, double back)
{
    return rich.IsCorrupt() ? CurvatureToRichByChord(curvature.GetValue(), front, back) : rich.GetValue();
}

// The result goes into the frame; without one the frame keeps its measured value, flagged.
void WriteResult(VLiveChannelValue& rich, bool done, double result)
{
    rich.Set(done ? static_cast<float>(result) : rich.GetValue(), !done);
}

} // namespace

// The precision setting is divided by 1000 because CorrectGeometry compares differences in metres:
// 0.1 mm becomes 0.0001. The lag takes the longer arm, so the swap in Put leaves it valid; arms of
// 17.4 m and 4.1 m give 17.4 + 10 = 27.4 m.
VRichCalculator::VRichCalculator()
    : frontArm(DebugOptionValue<debugtags::FRONT_ARM_REAL>()),
      backArm(DebugOptionValue<debugtags::BACK_ARM_REAL>()),
      bufferLength(DebugOptionValue<debugtags::RICH_CALC_BUFFER>()),
      maxIterations(DebugOptionValue<debugtags::RICH_CALC_MAX_ITERATIONS>()),
      precision(DebugOptionValue<debugtags::RICH_CALC_PRECISION>() / 1000),
      step(DebugOptionValue<debugtags::RICH_CALC_STEP>()),
      lag(std::max(frontArm, backArm) + std::max(SYMMETRIC_BACK, SYMMETRIC_FRONT))
{
}

VRichCalculator::~VRichCalculator()
{
    // Nothing is computed or handed on here, so Flush has to run before destruction.
    if (!buffer.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VRichCalculator: Необработанные данные на входе...";
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VRichCalculator: Необработанные данные на выходе...";
    VLogStream(LOG_LEVEL_DEBUG) << GetStatisticsText();
}

std::wstring VRichCalculator::GetStatisticsText() const
{
    return (ClassicFormat(L"Статистика числа итераций при пересчете рихтовок: макс. %1%,  мин. %2%, мед. %3%") %
            statistics.maximum % statistics.minimum % GetMedianEstimate(statistics))
        .str();
}

void VRichCalculator::Put(const VFramePtr& frame)
{
    if (!firstSeen)
    {
        // Decided once and before the first input is derived; a later change of the speed's sign
        // leaves the arms alone.
        if (frame->speed < 0)
            std::swap(frontArm, backArm);
        firstSeen = true;
    }
    VRichRecord record;
    record.x = frame->absCoord;
    record.left.input = RailInput(frame->richLeft, frame->curv, frontArm, backArm);
    record.right.input = RailInput(frame->richRight, frame->curv, frontArm, backArm);
    record.frame = frame;
    buffer.push_back(std::move(record));

    // With a lag of 27.4 m a block is computed once the span exceeds 109.6 m plus bufferLength.
    if (BufferSpan() > 4 * lag + bufferLength)
    {
        Compute();
        // This block has results up to 2 * lag + 1 m before the end, the next one starts 2 * lag +
        // 1 m after the new front. Together that is 4 * lag + 2 m, less than what is kept here, so
        // the two blocks overlap. The loop cannot empty the buffer, as a single frame spans 0.
        while (BufferSpan() > 4 * lag + KEPT_MARGIN)
            Release();
    }
}

void VRichCalculator::Flush()
{
    // BufferSpan reads both ends of the buffer, so the test for empty comes first. Below 2 * lag
    // no record is lag metres away from both ends, and CorrectGeometry would have nothing to move.
    if (!buffer.empty() && BufferSpan() > 2 * lag)
        Compute();
    while (!buffer.empty())
        Release();
}

double VRichCalculator::BufferSpan() const
{
    // The absolute value covers rides whose coordinates fall.
    return std::fabs(buffer.front().frame->absCoord - buffer.back().frame->absCoord);
}

void VRichCalculator::Compute()
{
    IntegrateGeometry();
    CorrectGeometry();
    ComputeSymmetricRich();
}

// The front record is the starting point and is not reset: its plan position and angle are zero at
// first and later those left by the previous block, so the plan runs on from block to block.
void VRichCalculator::IntegrateGeometry()
{
    const std::size_t n = buffer.size();
    if (n < 2)
        return;
    // Even spacing replaces the frames' own coordinates: 101 frames over 50 m give h = 0.5 m.
    const double h = BufferSpan() / double(n - 1);
    const auto integrate = [&](const VRailPoint& from, VRailPoint& to) {
        const double curvatures = RichToCurvatureByChord(from.input, frontArm, backArm) +
                                  RichToCurvatureByChord(to.input, frontArm, backArm);
        to.angle = from.angle + curvatures * h / 100000;
        to.x = from.x + std::cos(from.angle) * h;
        to.y = from.y - std::sin(from.angle) * h;
    };
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        // Grows even when the frames' coordinates fall; the later steps look at absolute distances
        // between records, so the direction does not matter.
        buffer[i + 1].x = buffer[i].x + h;
        integrate(buffer[i].left, buffer[i + 1].left);
        integrate(buffer[i].right, buffer[i + 1].right);
    }
}

// Walks outwards from i until the arm is reached or the buffer ends. With records 1 m apart and
// 4.1 m ahead it stops at i + 5 with a weight of (4.1 - 4) / (5 - 4) = 0.1, a tenth of the way
// from i + 4 to i + 5.
VRichCalculator::VChordEnds VRichCalculator::FindChordEnds(std::size_t i, double behind, double ahead) const
{
    VChordEnds ends{i, i};
    while (behind > std::fabs(buffer[ends.back].x - buffer[i].x) && ends.back > 0)
        --ends.back;
    while (ahead > std::fabs(buffer[i].x - buffer[ends.front].x) && ends.front + 1 < buffer.size())
        ++ends.front;
    // The end frame lies up to a frame beyond the arm: the chord ends where the arm does, between
    // that frame and its inner neighbour.
    const auto weight = [&](std::size_t end, std::size_t inner, double arm) {
        const double beyond = std::fabs(buffer[end].x - buffer[i].x);
        const double within = std::fabs(buffer[inner].x - buffer[i].x);
        // The weight stays 1 when the buffer ended before the arm did; the second comparison keeps
        // the divisor above zero.
        return beyond > arm && beyond > within ? (arm - within) / (beyond - within) : 1.0;
    };
    if (ends.back < i)
        ends.backWeight = weight(ends.back, ends.back + 1, behind);
    if (ends.front > i)
        ends.frontWeight = weight(ends.front, ends.front - 1, ahead);
    return ends;
}

double VRichCalculator::Versine(VRailPoint VRichRecord::*rail, std::size_t i, const VChordEnds& ends) const
{
    const auto at = [&](std::size_t end, std::size_t inner, double weight) {
        const VRailPoint& e = buffer[end].*rail;
        const VRailPoint& n = buffer[inner].*rail;
        return std::pair{n.x + weight * (e.x - n.x), n.y + weight * (e.y - n.y)};
    };
    const auto [kx, ky] = at(ends.back, ends.back < i ? ends.back + 1 : i, ends.backWeight);
    const auto [lx, ly] = at(ends.front, ends.front > i ? ends.front - 1 : i, ends.frontWeight);
    const VRailPoint& p = buffer[i].*rail;
    // The chord as the line a * x + b * y + c = 0, divided by the length of its normal. Ends (0,
    // 0) and (20, 0) with the point (10, 0.05) give a = 0, b = 20, c = 0 and 1000 * 1 / 20 = 50
    // mm.
    const double a = ky - ly;
    const double b = lx - kx;
    const double c = kx * ly - ky * lx;
    return 1000 * (a * p.x + b * p.y + c) / std::sqrt(a * a + b * b);
}

void VRichCalculator::CorrectGeometry()
{
    const std::size_t n = buffer.size();
    const double first = buffer.front().x;
    const double last = buffer.back().x;
    // Records nearer than lag to either end stay as integrated, because their chords could run
    // past the buffer; they still serve as chord ends for others.
    std::size_t from = 0;
    while (from < n && std::fabs(buffer[from].x - first) < lag)
        ++from;
    std::size_t to = n;
    while (to > 0 && std::fabs(last - buffer[to - 1].x) < lag)
        --to;
    // Pass 2 leaves x alone: the chords reach the same records in every iteration.
    chordEnds.clear();
    for (std::size_t i = from; i < to; ++i)
        chordEnds.push_back(FindChordEnds(i, frontArm, backArm));

    double deviation = DBL_MAX;
    std::uint64_t iterations = 0;
    // Ends when the largest difference is within the precision, at the iteration limit, or when
    // the difference no longer shrinks. Starting from DBL_MAX keeps the first pass from counting
    // as a lack of progress.
    while (deviation > precision)
    {
        if (iterations >= maxIterations)
            break;
        ++iterations;
        double largest = 0;
        // The versines of both rails are taken before any point moves; moving inside this loop
        // would measure later records against neighbours that are already shifted.
        for (std::size_t i = from; i < to; ++i)
        {
            for (VRailPoint VRichRecord::*rail : {&VRichRecord::left, &VRichRecord::right})
            {
                VRailPoint& point = buffer[i].*rail;
                point.chord = Versine(rail, i, chordEnds[i - from]);
                const double difference = (point.input - point.chord) / 1000;
                largest = std::max({largest, std::fabs(std::cos(point.angle) * difference),
                                    std::fabs(std::sin(point.angle) * difference)});
            }
        }
        for (std::size_t i = from; i < to; ++i)
        {
            for (VRailPoint VRichRecord::*rail : {&VRichRecord::left, &VRichRecord::right})
            {
                VRailPoint& point = buffer[i].*rail;
                const double difference = (point.input - point.chord) / 1000 * step;
                point.x += std::cos(point.angle) * difference;
                point.y += std::sin(point.angle) * difference;
            }
        }
        if (largest >= deviation)
        {
            VLogStream(LOG_LEVEL_ERROR) << (ClassicFormat(L"%1$.10f / %2$.10f") % largest % deviation).str();
            break;
        }
        deviation = largest;
    }
    AddMedianObservation(statistics, iterations);
}

void VRichCalculator::ComputeSymmetricRich()
{
    const std::size_t n = buffer.size();
    const double margin = 2 * lag + 1;
    const double first = buffer.front().x;
    const double last = buffer.back().x;
    for (std::size_t i = 0; i < n; ++i)
    {
        // A skipped record keeps the result and the done flag of an earlier block. The margin also
        // puts the ends of the 10 m halves inside the part that CorrectGeometry works on.
        if (std::fabs(buffer[i].x - first) < margin || std::fabs(last - buffer[i].x) < margin)
            continue;
        const VChordEnds ends = FindChordEnds(i, SYMMETRIC_BACK, SYMMETRIC_FRONT);
        for (VRailPoint VRichRecord::*rail : {&VRichRecord::left, &VRichRecord::right})
        {
            VRailPoint& point = buffer[i].*rail;
            point.result = Versine(rail, i, ends);
            point.done = true;
        }
    }
}

// Needs a buffer that is not empty. The results are written before the frame pointer is moved out,
// and record refers to the front element, so it is popped last.
void VRichCalculator::Release()
{
    VRichRecord& record = buffer.front();
    WriteResult(record.frame->richLeft, record.left.done, record.left.result);
    WriteResult(record.frame->richRight, record.right.done, record.right.result);
    outputQueue.push_back(std::move(record.frame));
    buffer.pop_front();
}
