/*
 * Each height is built on the one before, so a frame is held in waiting until its successor has
 * read it, and only then queued. The lowering to the lower rail happens on that release, which
 * keeps the integration running on unlowered heights. Flush must follow the last frame to let it
 * out.
 */
#include "calclib/pipeline/profilecalculator.h"

#include "baselib/core/singleton.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/calcoptions.h"

#include <cmath>

namespace {

constexpr std::size_t PROFILE_HEIGHT = 13;

} // namespace

VProfileCalculator::VProfileCalculator()
    : lowerRail(VSingleton<VCalcOptions>::Instance().GetOption(L"PROFILE_TYPE").IsValue(L"по нижней нити"))
{
}

VProfileCalculator::~VProfileCalculator() { ReportUnprocessedData(L"VProfileCalculator"); }

void VProfileCalculator::Put(const VFramePtr& frame)
{
    VLiveChannelValue& height = frame->Derived(PROFILE_HEIGHT);
    if (!started)
    {
        // Metres to centimetres; the flag stays as it was.
        height.Set(static_cast<float>(frame->gpsAltitude.GetValue() * 100), height.IsCorrupt());
        started = true;
    }
    if (waiting)
    {
        const VLiveParameter& before = *waiting;
        // The gradients are in thousandths, the rise in centimetres.
        const double slope = std::tan((before.gradient.GetValue() + frame->gradient.GetValue()) / 2000.0);
        // Gradients of 4 and 6 give tan(0.005), so 0.5 m (50 cm) adds about 0.25 cm, whichever way
        // the coordinate runs.
        const double rise = slope * (std::fabs(frame->absCoord - before.absCoord) * 100);
        height.Set(static_cast<float>(rise + before.Derived(PROFILE_HEIGHT).GetValue()),
                   frame->gradient.IsCorrupt() || before.gradient.IsCorrupt());
        // Must come after the older height is read above, since it may lower that height.
        Release();
    }
    waiting = frame;
}

void VProfileCalculator::Flush()
{
    if (waiting)
        Release();
}

void VProfileCalculator::Release()
{
    VLiveParameter& frame = *waiting;
    if (lowerRail)
    {
        // Half the cross level (mm) in centimetres.
        VLiveChannelValue& height = frame.Derived(PROFILE_HEIGHT);
        // A level of 20 mm or -20 mm lowers the height by 1 cm alike.
        height.Set(static_cast<float>(height.GetValue() - std::fabs(frame.level.GetValue() * 0.5) / 10),
                   height.IsCorrupt() || frame.level.IsCorrupt());
    }
    outputQueue.push_back(waiting);
    waiting.reset();
}
