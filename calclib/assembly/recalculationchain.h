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

#include <boost/shared_ptr.hpp>

#include <cstddef>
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

// The frame stages of the kind, in the order of the chain, as the detection options choose them
// now. Needs the current situation.
std::vector<boost::shared_ptr<VFrameStage>> MakeFrameStages(VFrameChainKind kind);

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

// The recalculation chain from the frame stages to the rater; the fan-out feeds the three
// composites and then the kilometre processor. Needs the current situation, initialised, for its
// whole life. Each chain is one ride: it starts the ride of the current situation when it is
// built (VSituation::StartRide), so that its oversteps depend only on its trip, the a-priori
// information of the situation and the options, whatever ran over the situation before.
//
// With more than one worker the frame chain and the composites run on worker threads of their
// own (VRecalculationPipeline), the kilometre processor and the rater stay on the caller's; the
// rated records are the same, in the same order, only later. The chain is then used from one
// thread, the one that puts the first frame.
class VRecalculationChain
{
public:
    // The stages of MakeRecalculationStages, then the rater and the fan-out; then the ride starts.
    // 0 or 1 worker: everything on the calling thread.
    explicit VRecalculationChain(std::size_t workers = 1);
    explicit VRecalculationChain(VRecalculationStages stages, std::size_t workers = 1);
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
    // The end of the data: the frame chain flushed into the fan-out; the geometry composite ended
    // and flushed into the processor, then the extra and the service composites the same way; the
    // processor flushed into the rater. The caller then drains the rater until it is empty.
    void Flush();

    // The rated records, oldest first: take them while Ready during the data, until Empty after
    // Flush.
    VKmRater& Rater() { return rater; }
    // Oversteps that came for a kilometre already released.
    std::size_t GetLostOverstepCount() const { return stages.kmProcessor->GetLostOverstepCount(); }

private:
    VRecalculationStages stages;
    VKmRater rater;
    VMultipleIn<VFramePtr> fanOut;
    std::unique_ptr<VRecalculationPipeline> pipeline;
};
