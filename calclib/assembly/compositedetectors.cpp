/*
 * Drives frames through groups of child detectors and gathers their oversteps in an arranger that
 * orders them by centre. Advance does the work common to the three composites, and each Put then
 * moves the ready oversteps on if the car has moved. The geometry composite also feeds its primary
 * oversteps to a second row of stages, whose results join the same arranger. Before its first
 * frame it can be split, so that parts on other threads run some of its children and it replays
 * what they recorded. Until an arranger exists, oversteps stay in the groups, even on a flush.
 */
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

// Both pointers refer to one object: arranger owns it, and coordinate is a plain pointer to its
// coordinate input, taken while the concrete type is still known. Going from 1000 to 999 gives
// step 1 and the falling order.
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
    // Only the arranger is looked at; oversteps still waiting in the groups do not count, nor does
    // a composite that never moved.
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
    // Flushing on a frame outside the direction closes what the groups hold open, so no detector
    // carries it across the gap.
    const bool inside = situation.IsInsideDirection(x);
    for (VFrameDetectorGroup* group : groups)
    {
        if (inside)
            group->Put(frame);
        else
            group->Flush();
    }

    // The step is taken after the frame has entered the groups and for outside frames as well, so
    // a standing car still feeds its detectors.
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
    // The arranger needs the new coordinate before the caller moves oversteps into it, since what
    // it releases depends on where the car is.
    arranger.MoveTo(x);
    return VFrameStep::MOVED;
}

VGeometryOverstepDetector::VGeometryOverstepDetector(const VFillChildren& fill)
{
    // The tables themselves are built once per process and never written again.
    InstallDetectTables();
    fill(channelState, primary, overstepGroup);
}

VGeometryOverstepDetector::VGeometryOverstepDetector(VPartTag, const VFillChildren& fill)
    : VGeometryOverstepDetector(fill)
{
    // Every part sees the first moving frame too; without this the ride line would be logged once
    // for each thread.
    logsRide = false;
}

std::vector<VGeometryPart> VGeometryOverstepDetector::Split(std::size_t parts, double besides)
{
    // This copy of the pointers keeps the children alive when the groups are emptied below, and
    // gives each child one place number across both groups.
    std::vector<boost::shared_ptr<VSplitChild>> children = channelState.GetChildren();
    const std::size_t stateCount = children.size();
    children.insert(children.end(), primary.GetChildren().begin(), primary.GetChildren().end());
    std::vector<double> work;
    for (const boost::shared_ptr<VSplitChild>& child : children)
        work.push_back(GeometryChildWork(*child));
    // What each thread does besides its children, in the work units of GeometryChildWork: a
    // part takes the composite's steps with each frame; the composite moves the oversteps into
    // its arranger and runs the overstep stages as well.
    constexpr double PART_WORK = 1;
    constexpr double OWN_WORK = 4;
    const std::vector<std::size_t> starts = SplitChildren(work, parts, PART_WORK, OWN_WORK + besides);
    // With a single range there is nothing to hand out, and the groups are still untouched.
    if (starts.size() < 2)
        return {};
    // Gives the last range that starts at or before the place. For starts 0, 4 and 7, place 5 has
    // two starts not above it and so lies in range 1. The first start must be 0, or the
    // subtraction would wrap round.
    const auto rangeOf = [&starts](std::size_t place) {
        return std::size_t(std::upper_bound(starts.begin(), starts.end(), place) - starts.begin()) - 1;
    };
    // The last range stays in this composite, so there is one part fewer than ranges. The vector
    // gets its full size at once, and each recording sits on the heap, so its address survives a
    // move of the part.
    std::vector<VGeometryPart> split(starts.size() - 1);
    // The groups of the thread of range `own`: the children before it replayed, its own run
    // (recorded in a part), the later ones left to the threads after it.
    const auto fill = [&](std::size_t own, VFrameDetectorGroup& state, VFrameDetectorGroup& frames,
                          VChildReplay& replaying, VChildRecording* recording) {
        // With starts 0, 4, 7 and nine children, part 1 replays places 0 to 3, records 4 to 6 and
        // skips 7 and 8; this composite replays 0 to 6 and runs 7 and 8 itself. The place number
        // ties a recording to its replay.
        for (std::size_t place = 0; place < children.size(); ++place)
        {
            VFrameDetectorGroup& group = place < stateCount ? state : frames;
            const std::size_t range = rangeOf(place);
            if (range < own)
                group.Add(replaying.Add(place, recording == nullptr));
            else if (range == own && recording)
                group.Add(boost::make_shared<VRecordingChild>(children[place], place, *recording));
            else if (range == own)
                group.Add(children[place]);
        }
    };
    for (std::size_t own = 0; own < split.size(); ++own)
    {
        VGeometryPart& part = split[own];
        // The private constructor rules out make_unique. The overstep group of a part stays empty,
        // so the group and combination stages run only in the composite that was split.
        part.composite.reset(new VGeometryOverstepDetector(
            VPartTag{}, [&](VFrameDetectorGroup& state, VFrameDetectorGroup& frames, VOverstepStageGroup&) {
                fill(own, state, frames, part.replay, part.recording.get());
            }));
    }
    channelState = VFrameDetectorGroup();
    primary = VFrameDetectorGroup();
    fill(split.size(), channelState, primary, replay, nullptr);
    return split;
}

VGeometryOverstepDetector::~VGeometryOverstepDetector()
{
    arranger.ReportUnprocessed(L"VGeometryOverstepDetector");
}

void VGeometryOverstepDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    VSituation& situation = CheckedCurrentSituation();
    // The flag belongs to the composite, so later frames leave the ride's time base and start time
    // alone.
    std::call_once(rideSetUp, [&] {
        situation.SetRideTimeBase(frame->gpsTime.GetValue());
        situation.SetRideStartTime(frame->startTime);
    });
    switch (Advance(situation, frame, watch, {&channelState, &primary}))
    {
    case VFrameStep::STILL: break;
    case VFrameStep::ARRANGER_MADE:
        situation.SetMoveDirection(watch.travel.GetDelta() < 0 ? 1 : -1);
        // A speed of exactly zero counts as negative here.
        situation.SetCarOrientation(frame->speed > 0 ? 1 : -1);
        if (logsRide)
            VLogStream(LOG_LEVEL_DEBUG) << (boost::wformat(L"Ориентация вагона: %1% // Направление движения: %2%") %
                                            MoveDirectionName(situation.GetCarOrientation()) %
                                            DirectionName(situation.GetMoveDirection()))
                                               .str();
        break;
    case VFrameStep::MOVED:
        // The order matters: primary oversteps enter the overstep group before its ready output is
        // taken, so a group or combination they complete can leave with the same frame.
        TransferReady(channelState, arranger.Input());
        MovePrimary(false);
        TransferReady(overstepGroup, arranger.Input());
        break;
    }
    // This runs for standing frames too, and after any flush made by Advance, so the current frame
    // opens the new span.
    lastCoord = frame->absCoord;
    spanLow = std::min(spanLow, lastCoord);
    spanHigh = std::max(spanHigh, lastCoord);
}

double VGeometryOverstepDetector::GetReleaseDistance() const
{
    // With a span of 1000 to 1400 and the car at 1400 the result is at least 400. Just after a
    // flush both differences are minus infinity and the arranger's lag remains.
    return std::max({OVERSTEP_ARRANGER_LAG, lastCoord - spanLow, spanHigh - lastCoord});
}

void VGeometryOverstepDetector::MovePrimary(bool all)
{
    // Ready holds back what the children have not yet released in order; a flush has to take
    // everything, so it asks for Empty instead.
    const auto more = [&] { return all ? !primary.Empty() : primary.Ready(); };
    if (!more())
        return;
    VMultipleIn<VOverstepPtr> fanOut{&arranger.Input(), &overstepGroup};
    while (more())
    {
        // Front is a reference into the group, so the overstep must reach both receivers before
        // Pop removes it.
        fanOut.Put(primary.Front());
        primary.Pop();
    }
}

void VGeometryOverstepDetector::Flush()
{
    if (!arranger.Exists())
        return;
    FlushTransfer(channelState, arranger.Input());
    // The primary group is flushed and emptied before the overstep group is, so the stages there
    // receive the last oversteps before they have to close.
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
    // On the frame that makes the arranger the oversteps wait as well; the next moving frame or a
    // flush takes them.
    if (Advance(CheckedCurrentSituation(), frame, watch, {&markers, &detectors}) != VFrameStep::MOVED)
        return;
    TransferReady(markers, arranger.Input());
    TransferReady(detectors, arranger.Input());
}

void VExtraOverstepDetector::Flush()
{
    if (!arranger.Exists())
        return;
    // No child here feeds another group, so each group can be flushed straight into the arranger.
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
    // Advance also calls this on a change of kilometre or division, possibly before the first
    // move, hence the test for an arranger.
    if (arranger.Exists())
        FlushTransfer(detectors, arranger.Input());
}

void VServiceOverstepDetector::End()
{
    detectors.End();
}
