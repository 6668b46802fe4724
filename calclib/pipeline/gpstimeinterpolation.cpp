#include "calclib/pipeline/gpstimeinterpolation.h"

#include "baselib/math/lineequation.h"
#include "calclib/frames/liveparameter.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <utility>

VGPSTimeInterpolation::VGPSTimeInterpolation()
    : maxPending(DebugOptionValue<debugtags::MAX_GPS_TIME_BUFFER_SIZE>())
{
}

VGPSTimeInterpolation::~VGPSTimeInterpolation() { ReportUnprocessedData(L"VGPSTimeInterpolation"); }

void VGPSTimeInterpolation::Put(const VFramePtr& frame)
{
    pending.push_back(frame);
    if (pending.front()->gpsTime.GetValue() == pending.back()->gpsTime.GetValue() &&
        static_cast<std::int64_t>(pending.size()) <= maxPending)
        return;
    Interpolate();
    while (pending.size() > 1)
    {
        outputQueue.push_back(std::move(pending.front()));
        pending.pop_front();
    }
}

void VGPSTimeInterpolation::Flush()
{
    for (const VFramePtr& frame : pending)
        outputQueue.push_back(frame);
    pending.clear();
}

void VGPSTimeInterpolation::Interpolate()
{
    const VLiveParameter& first = *pending.front();
    const VLiveParameter& last = *pending.back();
    const VLineEquation line =
        VLineEquation::FromTwoPoints(VPlanePoint{first.absCoord, first.gpsTime.GetValue()},
                                     VPlanePoint{last.absCoord, last.gpsTime.GetValue()});
    // A vertical line has no time at any coordinate.
    if (line.GetB() == 0)
        return;
    for (std::size_t i = 1; i + 1 < pending.size(); ++i)
        pending[i]->gpsTime.ReplaceValue(line.GetY(pending[i]->absCoord));
}
