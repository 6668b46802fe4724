#pragma once

// The stages that cut the frames of a ride into kilometre records and give every overstep of the
// composite detectors to the record of its kilometre. Oversteps come later than their frames (those
// of a curve only after the curve), so the records are held back until they are complete.

#include "baselib/dataflow/datachain.h"
#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <set>

class VBasicOverstep;
class VLiveKmData;
class VLiveParameter;
class VSituation;

// What both kilometre processors share: the kilometre queue (the output), the pending oversteps
// and their placing, the frame history and the release of records. Frames and oversteps come on
// two inputs; records leave oldest first.
class VKmProcessor
    : public VDataIn<boost::shared_ptr<VLiveParameter>>,
      public VDataIn<boost::shared_ptr<VBasicOverstep>>,
      public VDataOut<boost::shared_ptr<VLiveKmData>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
    using VKmPtr = boost::shared_ptr<VLiveKmData>;

    VKmProcessor(const VKmProcessor&) = delete;
    VKmProcessor& operator=(const VKmProcessor&) = delete;
    // Logs every overstep still pending as an error "Не обработано отступление: <description>", in
    // the order of arrival.
    ~VKmProcessor() override;

    // The overstep waits until a record of its kilometre holds two frames at different coordinates.
    void Put(const VOverstepPtr& overstep) override;

    // Releases the oldest record. Pending oversteps of its kilometre can no longer be placed: each
    // is logged as an error at once and counted.
    void Pop() override;

    // A new route section follows the flush of the last one: its kilometres are its own records,
    // even where their administrative indices repeat those released before (another way, or the
    // rest of the kilometre the last section ended in), so those are forgotten.
    void StartSection() { released.clear(); }

    // Oversteps that came for a kilometre already released, over the processor's life.
    std::size_t GetLostOverstepCount() const { return lostCount; }
    // The run is given up and flushed only to empty its stages: from now on the oversteps of
    // released kilometres are dropped without being logged or counted.
    void Abandon() { abandoned = true; }

    // Gives the record the overstep behind every overstep it holds whose rounded centre the car
    // passes no later. The direction is that of the record's frames, which lie at two coordinates
    // at least.
    static void PlaceInOrderOfTravel(VLiveKmData& km, const VOverstepPtr& overstep);

protected:
    explicit VKmProcessor(double historySpan);

    // The administrative index an overstep belongs to; asked once, when it arrives.
    virtual std::uint64_t GetOverstepAdminIndex(const VBasicOverstep& overstep,
                                                const VSituation& situation) const = 0;

    // Starts a new record when the queue is empty or the frame lies in another administrative
    // unit than the newest record. With EXPAND_VISIBLE_RANGE "Да" the look-ahead frames (the
    // frame first), when given, go to the closing record and the history to the new one.
    void StartKmIfNeeded(const VFramePtr& frame, const VSituation& situation, const std::deque<VFramePtr>* lookAhead);
    // Gives the pending oversteps to the records of their kilometres, oldest record first; a record
    // keeps its oversteps in the order of travel by rounded centre, equal centres in arrival order.
    void AssignOversteps();
    // Keeps the frame and drops the oldest history frames beyond the span from the newest.
    void AddToHistory(const VFramePtr& frame);
    // More than two records whose creation coordinates lie more than 2000 m apart.
    bool HasSpanToRelease() const;

    static bool ExpandVisibleRange();

    std::deque<VFramePtr> history;

private:
    struct VPending
    {
        VOverstepPtr overstep;
        std::uint64_t adminIndex;
    };

    // Logs, counts and drops the pending oversteps of released kilometres.
    void DropLost();
    bool IsQueued(std::uint64_t adminIndex) const;

    double historySpan;
    std::list<VPending> pending;
    std::set<std::uint64_t> released;
    std::size_t lostCount = 0;
    // Set by the caller's thread while a worker may run the processor.
    std::atomic<bool> abandoned{false};
};

// The processor of the recalculation and real-time chains. A frame is assigned once more than
// 25 m of track beyond it have been seen; with EXPAND_VISIBLE_RANGE "Да" a closing record also
// takes the 25 m of frames ahead and a new one the 25 m behind. Ready holds everything back while
// the newest record has only frames inside a curve.
class VLiveKmProcessor : public VKmProcessor
{
public:
    VLiveKmProcessor();

    using VKmProcessor::Put;
    void Put(const VFramePtr& frame) override;

    bool Ready() override;
    // Assigns every frame still looked ahead; the records stay for the caller's drain.
    void Flush() override;

protected:
    std::uint64_t GetOverstepAdminIndex(const VBasicOverstep& overstep, const VSituation& situation) const override;

private:
    void AssignOldest();
    void AssignFrame(const VFramePtr& frame);

    std::deque<VFramePtr> lookAhead;
};

// The processor of the maximum-speed chain: frames inside a curve are held until the first frame
// after it; an overstep belongs to the kilometre it names itself; with EXPAND_VISIBLE_RANGE "Да"
// a new record takes the last 15 m before it, and the closing one the frames of the new one's
// first 30 m.
class VLiveKmProcessorLegacy : public VKmProcessor
{
public:
    VLiveKmProcessorLegacy();

    using VKmProcessor::Put;
    void Put(const VFramePtr& frame) override;

    bool Ready() override;
    // Lets the held frames go and assigns them; the records stay for the caller's drain.
    void Flush() override;

protected:
    std::uint64_t GetOverstepAdminIndex(const VBasicOverstep& overstep, const VSituation& situation) const override;

private:
    void AssignFrame(const VFramePtr& frame);

    VDataChain<VFramePtr> frameChain;
};
