#pragma once

// The processing chain of a trip recalculation, from the frame stages to the kilometre rater:
// the frame chain, the geometry, extra and service composites fed through one fan-out, the
// kilometre processor and the rater. The stages are chosen from the detection options once,
// while the chain is built; a change of the option files later does not alter it. The consumers
// of the rated records are the driver's.

#include "baselib/dataflow/datachain.h"
#include "baselib/dataflow/multiplein.h"
#include "calclib/assembly/compositedetectors.h"
#include "calclib/assembly/kmprocessor.h"
#include "calclib/assembly/kmrater.h"
#include "calclib/pipeline/trashfilter.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class VAprinfo;
class VBasicOverstep;
class VDataSet;
class VLiveParameter;
class VRecalculationPipeline;

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VFrameStage = VDataProcessor<VFramePtr, VFramePtr>;
using VFrameChain = VDataChain<VFramePtr>;

// Which chain the frame stages are for.
enum class VFrameChainKind
{
    // The recalculation: the plan zero-line creator after the curve detectors, then the level
    // weights and the level zero-line creator.
    RECALCULATION,
    // The maximum-speed chain: no plan zero-line creator; the level zero-line creator follows the
    // level weights whenever any of the alignment, curvature or level channels is in use.
    MAX_SPEED
};

// A program's own frame stages, each list placed at its point among the frame stages.
struct VFrameStageInserts
{
    // Before the filters.
    std::vector<boost::shared_ptr<VFrameStage>> first;
    // After the measurement filter, before the satellite time interpolation.
    std::vector<boost::shared_ptr<VFrameStage>> afterFilter;
    // After the mean calculator, before the curve detectors.
    std::vector<boost::shared_ptr<VFrameStage>> afterMean;
    // After the two curve detectors, before the passport curve detector.
    std::vector<boost::shared_ptr<VFrameStage>> afterCurves;
    // After the joint detector, before the invalid-coordinate filter.
    std::vector<boost::shared_ptr<VFrameStage>> afterJoints;
    // Told of the frames the measurement filter drops.
    VTrashWatch trashWatch;
};

// The frame stages of the kind, in the order of the chain, as the detection options choose them
// now, with the inserts at their points. Needs the current situation.
std::vector<boost::shared_ptr<VFrameStage>> MakeFrameStages(VFrameChainKind kind,
                                                            const VFrameStageInserts& inserts = {});

// A frame chain holding those stages.
boost::shared_ptr<VFrameChain> MakeFrameChain(VFrameChainKind kind);

// Makes the trip's situation of the a-priori information the process-wide one, with the car (its
// number, vendor, model and side factor) and the ride kind of the trip.
void InstallTripSituation(const VDataSet& dataSet, const VAprinfo& aprinfo);

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFrameOverstepStage = VDataProcessor<VFramePtr, VOverstepPtr>;

// The stages a recalculation chain links, each owned by it.
struct VRecalculationStages
{
    boost::shared_ptr<VFrameChain> frameChain;
    std::unique_ptr<VFrameOverstepStage> geometry;
    std::unique_ptr<VFrameOverstepStage> extra;
    std::unique_ptr<VFrameOverstepStage> service;
    std::unique_ptr<VKmProcessor> kmProcessor;
};

// The stages of the recalculation, built in the order: frame chain, geometry, extra and service
// composites, kilometre processor. Needs the current situation.
VRecalculationStages MakeRecalculationStages();

// Where a chain hands, besides its kilometre processor, what passes between its stages; the
// targets are not owned and outlive the chain. Each gets its items on the caller's thread, in the
// order of one thread, right before the processor gets them.
struct VRecalculationSinks
{
    // Every frame leaving the frame chain, once the composites have it.
    VDataIn<VFramePtr>* frames = nullptr;
    // The composites' oversteps: geometry, extra, then service.
    VDataIn<VOverstepPtr>* oversteps = nullptr;
    // With it, on workers a failure of a stage or a sink on one frame costs that frame only: the
    // failure comes here, on the caller's thread in the order of the frames, and the next frames
    // go on, as the caller of one thread goes on after a Put that threw. Without it, or when the
    // threads start or the data ends, a failure ends the section's pipeline.
    std::function<void(const std::exception_ptr&)> frameFailures;
};

// The recalculation chain from the frame stages to the rater; the fan-out feeds the three
// composites and then the kilometre processor. Needs the current situation, initialised, for its
// whole life. Each chain is one ride: it starts the ride of the current situation when it is
// built (VSituation::StartRide), so that its oversteps depend only on its trip, the a-priori
// information of the situation and the options, whatever ran over the situation before.
//
// With more than one worker the frame chain and the composites run on worker threads of their
// own (VRecalculationPipeline), and so does the kilometre processor unless sinks take the frames
// or the oversteps; the rater stays on the caller's; the rated records are the same, in the same
// order, only later. The chain is then used from one thread, the one that puts the first frame,
// and the lost overstep count is read after Flush.
//
// A ride of several route sections keeps one chain: after the Flush of a section, StartSection
// hands it the frame chain and the composites of the next one, while the kilometre processor,
// the rater and the sinks go on.
class VRecalculationChain
{
public:
    // The stages of MakeRecalculationStages, then the rater and the fan-out; then the ride starts.
    // 0 or 1 worker: everything on the calling thread.
    explicit VRecalculationChain(std::size_t workers = 1);
    explicit VRecalculationChain(VRecalculationStages stages, std::size_t workers = 1,
                                 VRecalculationSinks sinks = {});
    VRecalculationChain(const VRecalculationChain&) = delete;
    VRecalculationChain& operator=(const VRecalculationChain&) = delete;
    // The worker threads stopped and joined.
    ~VRecalculationChain();

    // One frame of the loop: into the frame chain; what it releases to the three composites and
    // the processor's frame input; the composites' ready oversteps to the processor, geometry
    // first, then extra and service; the processor's ready records into the rater. The rated
    // records wait in the rater for the caller. On workers a stage's failure is thrown by a
    // later Put or by Flush.
    void Put(const VFramePtr& frame);
    // The data stands still: on workers the frames that wait for a whole block go to the frame
    // chain's thread now, as a block of their own (nothing of the results changes); then the frame
    // chain hands on what its stages hold (VDataChain::HandHeld) and what it gave goes on as after
    // a Put.
    void HandHeld();
    // The end of the data: the frame chain flushed into the fan-out; the geometry composite ended
    // and flushed into the processor, then the extra and the service composites the same way; the
    // processor flushed into the rater. The caller then drains the rater until it is empty.
    void Flush();
    // A stopped run: the processor told to drop late oversteps silently (VKmProcessor::Abandon),
    // then Flush, so that no stage is torn down holding data. The caller drops what the rater
    // holds.
    void Abandon();
    // After Flush: the frame chain and the composites of the section replace the previous ones
    // (released); the kilometre processor is kept (the section's must be empty) and starts a
    // section (VKmProcessor::StartSection); the ride of the current situation starts again as at
    // construction. std::logic_error for a section without every stage or with a processor of
    // its own.
    void StartSection(VRecalculationStages section);

    // The rated records, oldest first: take them while Ready during the data, until Empty after
    // Flush.
    VKmRater& Rater() { return rater; }
    // Oversteps that came for a kilometre already released.
    std::size_t GetLostOverstepCount() const { return stages.kmProcessor->GetLostOverstepCount(); }

private:
    // The fan-outs and the pipeline over the stages now held.
    void Link();
    // On the calling thread: what the frame chain gave through the composites and the processor
    // into the rater.
    void TransferFromFrameChain();

    VRecalculationStages stages;
    const std::size_t workers;
    const VRecalculationSinks sinks;
    VKmRater rater;
    std::unique_ptr<VMultipleIn<VFramePtr>> fanOut;
    std::unique_ptr<VMultipleIn<VOverstepPtr>> overstepOut;
    std::unique_ptr<VRecalculationPipeline> pipeline;
};
