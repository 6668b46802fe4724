/*
 * Cuts a stream of frames into kilometre records and joins to them the oversteps that arrive on a
 * second input. Frames open and fill records at the back of the output queue, while oversteps wait
 * in the pending list under an administrative index until a record with that index can take them.
 * Both inputs end in the same assignment step, so either side may come first. Records leave at the
 * front, and their indices are remembered so that an overstep arriving too late is recognised.
 */
#include "calclib/assembly/kmprocessor.h"

#include "baselib/log/log.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/liveparameterdelay.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The look-ahead and the history of the processor of the recalculation chain.
constexpr double SPAN = 25.0;
// How far apart the creation coordinates of the oldest and the newest record must be before the
// oldest one is released.
constexpr double RELEASE_DISTANCE = 2000.0;
// The history of the legacy processor.
constexpr double LEGACY_HISTORY_SPAN = 15.0;
// A new record of the legacy processor shorter than this still lends its frames to the closing one.
constexpr double LEGACY_LEND_SPAN = 30.0;

double Distance(const VKmProcessor::VFramePtr& a, const VKmProcessor::VFramePtr& b)
{
    return std::fabs(b->absCoord - a->absCoord);
}

} // namespace

// The composites release an overstep only when its detector lets it go (a wave cluster some 300 m
// behind the car, a gauge overstep with the next one or at the kilometre's end, a gauge gradient
// at once), often later than their arrangers' lag, so the arrival order is not the order of travel.
void VKmProcessor::PlaceInOrderOfTravel(VLiveKmData& km, const VOverstepPtr& overstep)
{
    // The record must hold a frame. Multiplying by the direction makes keys grow along the travel:
    // with frames from 5000 down to 4000, centres 4700 and 4300 become -4700 and -4300.
    const double direction = km.GetFrame(km.GetFrameCount() - 1)->absCoord > km.GetFrame(0)->absCoord ? 1 : -1;
    const double key = direction * overstep->GetAbsCoord();
    std::size_t position = km.GetOverstepCount();
    // With held keys 100, 300, 500 and a new key 300, the walk passes 500 and stops behind the
    // held 300, at position 2.
    while (position > 0 && direction * km.GetOverstep(position - 1)->GetAbsCoord() > key)
        --position;
    km.InsertOverstep(position, overstep);
}

VKmProcessor::VKmProcessor(double historySpan) : historySpan(historySpan) {}

VKmProcessor::~VKmProcessor()
{
    for (const VPending& item : pending)
        VLogStream(LOG_LEVEL_ERROR) << L"Не обработано отступление: "
                                    << item.overstep->GetDescription();
}

bool VKmProcessor::ExpandVisibleRange()
{
    return DetectOptions().GetOption(L"EXPAND_VISIBLE_RANGE").IsYes();
}

void VKmProcessor::Put(const VOverstepPtr& overstep)
{
    pending.push_back(VPending{overstep, GetOverstepAdminIndex(*overstep, CheckedCurrentSituation())});
    AssignOversteps();
    DropLost();
}

void VKmProcessor::Pop()
{
    // The index is read before the record leaves the queue, and the lost oversteps are looked for
    // only afterwards, because a record still queued would keep them pending.
    released.insert(outputQueue.front()->GetAdminIndex());
    outputQueue.pop_front();
    DropLost();
}

void VKmProcessor::StartKmIfNeeded(const VFramePtr& frame, const VSituation& situation,
                                   const std::deque<VFramePtr>* lookAhead)
{
    const double x = frame->absCoord;
    // Only the newest record is compared, so a car that returns to an earlier kilometre opens a
    // second record with the same index.
    if (!outputQueue.empty() && outputQueue.back()->GetAdminIndex() == situation.GetAdminIndex(x))
        return;
    const bool expand = ExpandVisibleRange();
    // This has to run before the new record is pushed, while the back of the queue is still the
    // closing one.
    if (!outputQueue.empty() && expand && lookAhead != nullptr)
        for (const VFramePtr& ahead : *lookAhead)
            outputQueue.back()->AddFrame(ahead);
    outputQueue.push_back(boost::make_shared<VLiveKmData>(situation.GetKmNum(x), x, situation));
    if (expand)
        for (const VFramePtr& behind : history)
            outputQueue.back()->AddFrame(behind);
}

void VKmProcessor::AssignOversteps()
{
    // When two queued records share an index, the older one takes the overstep, provided it passes
    // the length check below.
    for (const VKmPtr& km : outputQueue)
    {
        if (pending.empty())
            return;
        const std::size_t frames = km->GetFrameCount();
        // Equal first and last coordinates give no direction to order by, so the oversteps stay
        // pending for more frames or a later record of the same index.
        if (frames == 0 || km->GetFrame(0)->absCoord == km->GetFrame(frames - 1)->absCoord)
            continue;
        for (auto it = pending.begin(); it != pending.end();)
        {
            if (it->adminIndex == km->GetAdminIndex())
            {
                PlaceInOrderOfTravel(*km, it->overstep);
                it = pending.erase(it);
            }
            else
                ++it;
        }
    }
}

void VKmProcessor::AddToHistory(const VFramePtr& frame)
{
    history.push_back(frame);
    // The newest frame is at distance 0 from itself, so the history never runs empty here. With a
    // span of 25 and frames at 100, 110 and 130, only 100 is dropped.
    while (Distance(history.front(), history.back()) > historySpan)
        history.pop_front();
}

bool VKmProcessor::HasSpanToRelease() const
{
    if (outputQueue.size() <= 2)
        return false;
    // Records created at 0, 1000 and 2000 span exactly 2000 and are held; one created at 3000 lets
    // the first go. The absolute value serves both directions of travel.
    const double span = outputQueue.back()->GetCoordinate() - outputQueue.front()->GetCoordinate();
    return std::fabs(span) > RELEASE_DISTANCE;
}

bool VKmProcessor::IsQueued(std::uint64_t adminIndex) const
{
    return std::any_of(outputQueue.begin(), outputQueue.end(),
                       [&](const VKmPtr& km) { return km->GetAdminIndex() == adminIndex; });
}

void VKmProcessor::DropLost()
{
    for (auto it = pending.begin(); it != pending.end();)
    {
        // A released index can be open again in a newer record, and then the overstep still has a
        // place to go.
        if (released.count(it->adminIndex) != 0 && !IsQueued(it->adminIndex))
        {
            // Abandoning silences only the log and the count. The overstep is erased either way,
            // so the destructor does not report it later.
            if (!abandoned)
            {
                VLogStream(LOG_LEVEL_ERROR) << L"Отступление пришло после выдачи своего километра: "
                                            << it->overstep->GetDescription();
                ++lostCount;
            }
            it = pending.erase(it);
        }
        else
            ++it;
    }
}

VLiveKmProcessor::VLiveKmProcessor() : VKmProcessor(SPAN) {}

void VLiveKmProcessor::Put(const VFramePtr& frame)
{
    lookAhead.push_back(frame);
    // After frames at 0, 10 and 25 nothing is assigned; a frame at 25.5 assigns the one at 0 and
    // leaves 10 waiting.
    while (!lookAhead.empty() && Distance(lookAhead.front(), lookAhead.back()) > SPAN)
        AssignOldest();
}

void VLiveKmProcessor::Flush()
{
    while (!lookAhead.empty())
        AssignOldest();
}

bool VLiveKmProcessor::Ready()
{
    // The span check comes first because it also guarantees that the queue has a back to ask.
    return HasSpanToRelease() && outputQueue.back()->HasStraightFrames();
}

std::uint64_t VLiveKmProcessor::GetOverstepAdminIndex(const VBasicOverstep& overstep,
                                                      const VSituation& situation) const
{
    return situation.GetAdminIndex(overstep.GetAbsCoord());
}

void VLiveKmProcessor::AssignOldest()
{
    // The frame stays in the look-ahead until the end, since a closing record takes the whole
    // look-ahead including it. It enters the history only after its own assignment, or a new
    // record would receive it twice.
    const VFramePtr frame = lookAhead.front();
    AssignFrame(frame);
    AssignOversteps();
    AddToHistory(frame);
    lookAhead.pop_front();
}

void VLiveKmProcessor::AssignFrame(const VFramePtr& frame)
{
    StartKmIfNeeded(frame, CheckedCurrentSituation(), &lookAhead);
    outputQueue.back()->AddFrame(frame);
}

VLiveKmProcessorLegacy::VLiveKmProcessorLegacy() : VKmProcessor(LEGACY_HISTORY_SPAN)
{
    frameChain.Add(boost::make_shared<VLiveParameterCurveDelay>());
}

void VLiveKmProcessorLegacy::Put(const VFramePtr& frame)
{
    frameChain.Put(frame);
    for (; frameChain.Ready(); frameChain.Pop())
    {
        AssignFrame(frameChain.Front());
        AssignOversteps();
    }
}

void VLiveKmProcessorLegacy::Flush()
{
    frameChain.Flush();
    // The loop runs until the chain is empty rather than while it is ready, because no further
    // frame will come to make the rest ready.
    for (; !frameChain.Empty(); frameChain.Pop())
    {
        AssignFrame(frameChain.Front());
        AssignOversteps();
    }
}

bool VLiveKmProcessorLegacy::Ready()
{
    return HasSpanToRelease();
}

std::uint64_t VLiveKmProcessorLegacy::GetOverstepAdminIndex(const VBasicOverstep& overstep,
                                                            const VSituation&) const
{
    return overstep.GetAdminIndex();
}

void VLiveKmProcessorLegacy::AssignFrame(const VFramePtr& frame)
{
    StartKmIfNeeded(frame, CheckedCurrentSituation(), nullptr);
    VLiveKmData& newest = *outputQueue.back();
    newest.AddFrame(frame);
    // The distance starts at the newest record's first frame, which may come from the history.
    // With a kilometre starting at 1000 and history from 985, frames are lent up to just before
    // 1015. The size check protects the index of the previous record.
    if (outputQueue.size() > 1 &&
        Distance(newest.GetFrame(0), newest.GetFrame(newest.GetFrameCount() - 1)) < LEGACY_LEND_SPAN &&
        ExpandVisibleRange())
        outputQueue[outputQueue.size() - 2]->AddFrame(frame);
    AddToHistory(frame);
}
