#include "calclib/pipeline/liveparameterdelay.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"

#include <cmath>

namespace {

void MoveAll(VStageQueue<VLiveParameterDelay::VFramePtr>& from, VStageQueue<VLiveParameterDelay::VFramePtr>& to)
{
    for (const auto& frame : from)
        to.push_back(frame);
    from.clear();
}

} // namespace

VLiveParameterDelay::VLiveParameterDelay(double distance) : distance(distance) {}

void VLiveParameterDelay::Put(const VFramePtr& frame)
{
    buffer.push_back(frame);
    while (std::fabs(buffer.back()->absCoord - buffer.front()->absCoord) > distance)
    {
        outputQueue.push_back(buffer.front());
        buffer.pop_front();
    }
}

void VLiveParameterDelay::Flush() { MoveAll(buffer, outputQueue); }

void VLiveParameterCurveDelay::Put(const VFramePtr& frame)
{
    buffer.push_back(frame);
    if (GetCurveSide(*frame) == 0)
        Flush();
}

void VLiveParameterCurveDelay::Flush() { MoveAll(buffer, outputQueue); }
