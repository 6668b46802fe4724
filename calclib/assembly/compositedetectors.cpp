#include "calclib/assembly/compositedetectors.h"

#include "calclib/frames/parametersources.h"
#include "calclib/norms/detecttables.h"
#include "calclib/situation/situation.h"

#include "baselib/dataflow/multiplein.h"
#include "baselib/log/log.h"
#include "t6flib/coords/tracktexts.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>


namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

} // namespace

void VCompositeArranger::Create(double step)
{
    if (step > 0)
    {
        auto falling = boost::make_shared<VOverstepArrangerImpl<std::less<VOverstepPtr>>>();
        coordinate = falling.get();
        arranger = falling;
    }
    else
    {
        auto growing = boost::make_shared<VOverstepArrangerImpl<std::greater<VOverstepPtr>>>();
        coordinate = growing.get();
        arranger = growing;
    }
}

void VCompositeArranger::ReportUnprocessed(const std::wstring& className) const
{
    if (!Empty())
        VLogStream(LOG_LEVEL_ERROR) << className << L": Необработанные данные...";
}

VCompositeOverstepDetector::VFrameStep VCompositeOverstepDetector::Advance(
    const VSituation& situation, const boost::shared_ptr<VLiveParameter>& frame, VCompositeWatch& watch,
    std::initializer_list<VFrameDetectorGroup*> groups)
{
    // What the sources of this frame share is worked out once here, for every detector of the
    // composites that the frame passes, after the geometry composite has set the ride's time base.
    if (!frame->sourceContext)
        StampSourceContext(*frame);
    const double x = frame->absCoord;
    // The division watch takes only frames whose kilometre did not change.
    if (watch.kmWatch.Put(situation.GetKmIndex(x)) || watch.divisionWatch.Put(situation.GetDivisionIndex(x)))
        Flush();
    const bool inside = situation.IsInsideDirection(x);
    for (VFrameDetectorGroup* group : groups)
    {
        if (inside)
            group->Put(frame);
        else
            group->Flush();
    }

    const double step = watch.travel.Update(x);
    if (step == 0)
        return VFrameStep::STILL;
    VCompositeArranger& arranger = Arranger();
    if (!arranger.Exists())
    {
        // The oversteps wait in the groups until the next frame that moves.
        arranger.Create(step);
        return VFrameStep::ARRANGER_MADE;
    }
    arranger.MoveTo(x);
    return VFrameStep::MOVED;
}

VGeometryOverstepDetector::VGeometryOverstepDetector(const VFillChildren& fill)
{
    // The tables themselves are built once per process and never written again.
    InstallDetectTables();
    fill(channelState, primary, overstepGroup);
}

VGeometryOverstepDetector::~VGeometryOverstepDetector()
{
    arranger.ReportUnprocessed(L"VGeometryOverstepDetector");
}

void VGeometryOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    VSituation& situation = CheckedCurrentSituation();
    std::call_once(rideSetUp, [&] {
        situation.SetRideTimeBase(frame->gpsTime.GetValue());
        situation.SetRideStartTime(frame->startTime);
    });
    switch (Advance(situation, frame, watch, {&channelState, &primary}))
    {
    case VFrameStep::STILL: break;
    case VFrameStep::ARRANGER_MADE:
        situation.SetMoveDirection(watch.travel.GetDelta() < 0 ? 1 : -1);
        situation.SetCarOrientation(frame->speed > 0 ? 1 : -1);
        VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Ориентация вагона: %1% // Направление движения: %2%") %
                                        MoveDirectionName(situation.GetCarOrientation()) %
                                        DirectionName(situation.GetMoveDirection()))
                                           .str();
        break;
    case VFrameStep::MOVED:
        TransferReady(channelState, arranger.Input());
        MovePrimary(false);
        TransferReady(overstepGroup, arranger.Input());
        break;
    }
    lastCoord = frame->absCoord;
    spanLow = std::min(spanLow, lastCoord);
    spanHigh = std::max(spanHigh, lastCoord);
}

double VGeometryOverstepDetector::GetReleaseDistance() const
{
    return std::max({OVERSTEP_ARRANGER_LAG, lastCoord - spanLow, spanHigh - lastCoord});
}

void VGeometryOverstepDetector::MovePrimary(bool all)
{
    const auto more = [&] { return all ? !primary.Empty() : primary.Ready(); };
    if (!more())
        return;
    VMultipleIn<VOverstepPtr> fanOut{&arranger.Input(), &overstepGroup};
    while (more())
    {
        fanOut.Put(primary.Front());
        primary.Pop();
    }
}

void VGeometryOverstepDetector::Flush()
{
    if (!arranger.Exists())
        return;
    FlushTransfer(channelState, arranger.Input());
    primary.Flush();
    MovePrimary(true);
    FlushTransfer(overstepGroup, arranger.Input());
    spanLow = std::numeric_limits<double>::infinity();
    spanHigh = -std::numeric_limits<double>::infinity();
}

void VGeometryOverstepDetector::End()
{
    channelState.End();
    primary.End();
    overstepGroup.End();
}

VExtraOverstepDetector::VExtraOverstepDetector(const VFillChildren& fill)
{
    fill(markers, detectors);
}

VExtraOverstepDetector::~VExtraOverstepDetector()
{
    arranger.ReportUnprocessed(L"VExtraOverstepDetector");
}

void VExtraOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    if (Advance(CheckedCurrentSituation(), frame, watch, {&markers, &detectors}) != VFrameStep::MOVED)
        return;
    TransferReady(markers, arranger.Input());
    TransferReady(detectors, arranger.Input());
}

void VExtraOverstepDetector::Flush()
{
    if (!arranger.Exists())
        return;
    FlushTransfer(markers, arranger.Input());
    FlushTransfer(detectors, arranger.Input());
}

void VExtraOverstepDetector::End()
{
    markers.End();
    detectors.End();
}

VServiceOverstepDetector::VServiceOverstepDetector(const VFillChildren& fill)
{
    fill(detectors);
}

VServiceOverstepDetector::~VServiceOverstepDetector()
{
    arranger.ReportUnprocessed(L"VServiceOverstepDetector");
}

void VServiceOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    if (Advance(CheckedCurrentSituation(), frame, watch, {&detectors}) == VFrameStep::MOVED)
        TransferReady(detectors, arranger.Input());
}

void VServiceOverstepDetector::Flush()
{
    if (arranger.Exists())
        FlushTransfer(detectors, arranger.Input());
}

void VServiceOverstepDetector::End()
{
    detectors.End();
}
