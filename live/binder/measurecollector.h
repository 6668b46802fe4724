#pragma once

// The first stage of a ride after the receiver: drops the samples whose coordinate is no finite
// number, steps back or repeats, replaces implausible distance-counter (DPP) values, numbers the accepted samples and
// releases them in batches once the direction of the coordinate is known and enough path is
// queued, so that the binder sees an ordered stream. Used by the ride thread only:
//   each turn: TakeFromReceiver; Release(false), handing every released sample (Front, Pop) to
//   VCoordBinder::Put; the bound frames with VCoordBinder::PopFrame while it is not Empty;
//   at a new route fragment: VCoordBinder::StartSection;
//   at the end: VCoordBinder::Force; Release(true) until GetInputSize is 0, handing on as above;
//   VCoordBinder::Finish; the last bound frames; LogStatistics.

#include "baselib/dataflow/dataflow.h"
#include "calclib/frames/liveparameter.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>

class VLiveReceiverASIO;

class VMeasureCollector : public VDataIn<VLiveImportedParameter>, public VDataOut<VLiveImportedParameter>
{
public:
    // Samples released per call of Release at most.
    static constexpr std::size_t RELEASE_BATCH = 100;
    // In file mode the intake stops once more samples than this are queued.
    static constexpr std::size_t FILE_BACKLOG = 500;
    // From the network the intake stops once this many are queued: the rest wait in the
    // receiver's queue, whose limit holds the link, so that a ride that falls behind keeps its
    // backlog bounded instead of growing along the ride.
    static constexpr std::size_t NETWORK_BACKLOG = 10000;
    // Path queued before a release, m.
    static constexpr double RELEASE_PATH = 50.0;

    // fileMode: the samples come from an INM file, whose reading the intake throttles.
    // rollbackIgnore: ROLLBACK_IGNORE as the caller read it; off, a sample against the direction
    // is removed. clock: seconds since 1970 for the ride time; the default is the system's.
    VMeasureCollector(bool fileMode, bool rollbackIgnore, std::function<std::time_t()> clock = {});
    // Reports the drops counted since the last accepted sample.
    ~VMeasureCollector() override;
    VMeasureCollector(const VMeasureCollector&) = delete;
    VMeasureCollector& operator=(const VMeasureCollector&) = delete;

    // Under the receiver's queue mutex, puts the queued samples one by one until the queue is
    // empty, the input queue holds more than FILE_BACKLOG samples (file mode) or
    // NETWORK_BACKLOG samples (network), or the connection was lost after the last sample put.
    // True in the last case: the samples after the loss wait for the next call.
    bool TakeFromReceiver(VLiveReceiverASIO& receiver);
    // Filters, numbers and queues one sample.
    void Put(const VLiveImportedParameter& sample) override;
    // Moves up to RELEASE_BATCH samples to the output queue and gives true, or holds them back
    // and gives false; stopping, it always moves and gives true. Samples are held until the
    // direction is known and RELEASE_PATH is queued; in file mode a full backlog is released
    // whatever its path.
    bool Release(bool stopping);
    // The end-of-ride statistics at level 3.
    void LogStatistics() const;

    // The released samples are the output: they stay where they were queued, at the front of the
    // input, so that a release copies nothing.
    bool Ready() override { return released != 0; }
    bool Empty() override { return released == 0; }
    VLiveImportedParameter& Front() override { return input.front(); }
    void Pop() override;

    std::size_t GetInputSize() const { return input.size() - released; }
    // +1 or -1 once decided, 0 before.
    std::int32_t GetCoordDirection() const { return coordDirection; }
    // +1 when the last sample offered moved forward, -1 otherwise.
    std::int32_t GetMovementSign() const { return movementSign; }
    std::uint64_t GetAcceptedCount() const { return acceptedCount; }
    // DPP values replaced so far.
    std::uint64_t GetCorrectedCount() const { return correctedCount; }

    static constexpr double NO_COORD = -10000000.0;

private:
    void LogRollbacks() const;
    void LogDuplicates() const;
    void LogNonFinite() const;
    // The direction from the steps of the queued samples; false when it is still open.
    bool DecideDirection();
    // Removes the earlier sample of each pair that steps against the direction (unless
    // ROLLBACK_IGNORE); false when fewer than two samples remain.
    bool CheckOrder();

    const bool fileMode;
    const bool rollbackIgnore;
    const std::function<std::time_t()> clock;
    // A sample fills a block of the deque by itself: the queue reuses the block it freed.
    VStageQueue<VLiveImportedParameter> input;
    // The leading samples of input released and not taken yet.
    std::size_t released = 0;
    // The leading samples of input, released ones included, whose order CheckOrder has checked.
    std::size_t orderedCount = 0;
    std::uint64_t acceptedCount = 0;
    std::uint64_t correctedCount = 0;
    std::uint32_t previousDpp = 0;
    double previousCoord = NO_COORD;
    double startCoord = NO_COORD;
    std::int32_t coordDirection = 0;
    std::int32_t movementSign = 0;
    std::uint64_t duplicateCount = 0;
    std::uint64_t rollbackCount = 0;
    // Samples dropped since the last accepted one for a coordinate that is no finite number.
    std::uint64_t nonFiniteCount = 0;
    std::time_t startTime = 0;
    double firstPath = 0;
    double lastPath = 0;
};
