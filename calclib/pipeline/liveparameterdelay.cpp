/*
 * Moves frames from a holding buffer to the output queue in order of arrival, released by distance
 * in one stage and by the end of a curve in the other.
 */
#include "calclib/pipeline/liveparameterdelay.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"

#include <cmath>
#include <utility>

namespace {

// Moved, not copied: a copy would touch the reference count of every frame record.
void MoveAll(VStageQueue<VLiveParameterDelay::VFramePtr>& from, VStageQueue<VLiveParameterDelay::VFramePtr>& to)
{
    for (auto& frame : from)
        to.push_back(std::move(frame));
    // Drops the emptied pointers the moves left behind.
    from.clear();
}

} // namespace

VLiveParameterDelay::VLiveParameterDelay(double distance) : distance(distance) {}

void VLiveParameterDelay::Put(const VFramePtr& frame)
{
    buffer.push_back(frame);
    coordinates.push_back(frame->absCoord);
    // A frame exactly at the limit stays: with 250 m, one at 0 m waits through 250 and leaves at
    // 251.
    while (std::fabs(coordinates.back() - coordinates.front()) > distance)
    {
        outputQueue.push_back(std::move(buffer.front()));
        buffer.pop_front();
        coordinates.pop_front();
    }
}

void VLiveParameterDelay::Flush()
{
    MoveAll(buffer, outputQueue);
    coordinates.clear();
}

void VLiveParameterCurveDelay::Put(const VFramePtr& frame)
{
    buffer.push_back(frame);
    if (GetCurveSide(*frame) == 0)
        Flush();
}

void VLiveParameterCurveDelay::Flush() { MoveAll(buffer, outputQueue); }
