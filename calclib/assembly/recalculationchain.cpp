/*
 * Chooses and orders the stages that recalculate a trip, links them and drives frames through them
 * until rated records wait in the rater. The factory functions read the detection options and the
 * current situation, so InstallTripSituation has to run before a chain is built. A chain owns its
 * stages, while its two fan-outs and its optional pipeline only refer to them, so Link rebuilds
 * all three whenever the stages are replaced. Put, HandHeld and Flush have two paths: with a
 * pipeline the call goes there whole, otherwise the stages are drained into one another on the
 * calling thread.
 */
#include "calclib/assembly/recalculationchain.h"

#include "calclib/assembly/recalculationpipeline.h"
#include "calclib/curves/richcalculator.h"
#include "calclib/dataset/dataset.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/curvedetector.h"
#include "calclib/pipeline/gpstimeinterpolation.h"
#include "calclib/pipeline/invalidcoordfilter.h"
#include "calclib/pipeline/jointdetector.h"
#include "calclib/pipeline/levelweightcalculator.h"
#include "calclib/pipeline/meancalculator.h"
#include "calclib/pipeline/profilecalculator.h"
#include "calclib/pipeline/switchdetector.h"
#include "calclib/pipeline/verifytime.h"
#include "calclib/pipeline/zerolinecreators.h"
#include "calclib/situation/situation.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <memory>
#include <stdexcept>
#include <utility>

namespace
{
bool IsYes(const VDetectOptions& options, const wchar_t* key) { return options.GetOption(key).IsYes(); }
} // namespace

void InstallTripSituation(const VDataSet& dataSet, const VAprinfo& aprinfo)
{
    InstallSituation(aprinfo);
    // Fetched only after the installation: the setters below write into whichever situation is
    // current, and earlier they would have changed the one being replaced.
    VSituation& situation = CurrentSituation();
    situation.SetCarNumber(dataSet.GetCarNumber());
    situation.SetVpsVendor(dataSet.GetVpsVendor());
    situation.SetVpsModel(dataSet.GetVpsModel());
    situation.SetTrailType(dataSet.GetTrailType());
    situation.SetCarSideFactor(dataSet.GetCarSideFactor());
}

std::vector<boost::shared_ptr<VFrameStage>> MakeFrameStages(VFrameChainKind kind, const VFrameStageInserts& inserts)
{
    const VDetectOptions& options = DetectOptions();
    const bool maxSpeed = kind == VFrameChainKind::MAX_SPEED;
    std::vector<boost::shared_ptr<VFrameStage>> stages;
    // Copies shared pointers, not stages: two lists made from the same inserts would hold the same
    // stage objects, with whatever state those keep.
    const auto insert = [&stages](const std::vector<boost::shared_ptr<VFrameStage>>& more) {
        stages.insert(stages.end(), more.begin(), more.end());
    };
    insert(inserts.first);
    if (IsYes(options, L"USE_TRASH_FILTER"))
        stages.push_back(boost::make_shared<VTrashFilter>(inserts.trashWatch));
    insert(inserts.afterFilter);
    if (IsYes(options, L"GPS_TIME_INTERPOLATION"))
        stages.push_back(boost::make_shared<VGPSTimeInterpolation>());
    if (IsYes(options, L"VERIFY_TIME"))
        stages.push_back(boost::make_shared<VVerifyTime>());
    // The alignment on the symmetric chord replaces the measured one before anything reads it.
    if (DebugOptionValue<debugtags::SYMMETRIC_RICH>())
        stages.push_back(boost::make_shared<VRichCalculator>());
    if (IsYes(options, L"USE_GRADIENT"))
        stages.push_back(boost::make_shared<VProfileCalculator>());
    stages.push_back(boost::make_shared<VMeanCalculator>());
    insert(inserts.afterMean);
    stages.push_back(boost::make_shared<VCurveDetector>(-1));
    stages.push_back(boost::make_shared<VCurveDetector>(1));
    insert(inserts.afterCurves);
    stages.push_back(boost::make_shared<VCurveDetectorPassport>());
    const bool usePlan = options.UseRichLeft() || options.UseRichRight() || options.UseCurv();
    // With curvature alone in use, RECALCULATION gets this creator and no level one, while
    // MAX_SPEED skips it and gets the level creator below. Its place matters to the pipeline too:
    // with enough workers the frame chain is cut right before this stage, and everything pushed
    // earlier runs on another thread.
    if (!maxSpeed && usePlan)
        stages.push_back(boost::make_shared<VZeroLineCreatorPlan>());
    stages.push_back(boost::make_shared<VLevelWeightCalculator>());
    // The maximum-speed chain builds the level zero line whenever the plan would be built too,
    // since it has no plan zero-line creator of its own.
    if (maxSpeed ? usePlan || options.UseLevel() : options.UseLevel())
        stages.push_back(boost::make_shared<VZeroLineCreatorLevel>());
    stages.push_back(boost::make_shared<VSwitchDetector>());
    stages.push_back(boost::make_shared<VJointDetector>());
    insert(inserts.afterJoints);
    // The test is for No: the filter joins the chain only when invalid coordinates are not to be
    // shown.
    if (options.GetOption(L"SHOW_INVALID_COORD").IsNo())
        stages.push_back(boost::make_shared<VInvalidCoordFilter>());
    return stages;
}

boost::shared_ptr<VFrameChain> MakeFrameChain(VFrameChainKind kind)
{
    auto chain = boost::make_shared<VFrameChain>();
    for (const boost::shared_ptr<VFrameStage>& stage : MakeFrameStages(kind))
        chain->Add(stage);
    return chain;
}

VRecalculationStages MakeRecalculationStages()
{
    VRecalculationStages stages;
    stages.frameChain = MakeFrameChain(VFrameChainKind::RECALCULATION);
    stages.geometry = std::make_unique<VGeometryOverstepDetector>();
    stages.extra = std::make_unique<VExtraOverstepDetector>();
    stages.service = std::make_unique<VServiceOverstepDetector>();
    stages.kmProcessor = std::make_unique<VLiveKmProcessor>();
    return stages;
}

VRecalculationChain::VRecalculationChain(std::size_t workers)
    : VRecalculationChain(MakeRecalculationStages(), workers)
{
}

VRecalculationChain::VRecalculationChain(VRecalculationStages built, std::size_t workers, VRecalculationSinks sinks)
    : stages(std::move(built)), workers(workers), sinks(sinks)
{
    // Called from the body, when every member exists, because the pipeline keeps references to
    // both the stages and the rater.
    Link();
}

void VRecalculationChain::Link()
{
    if (!stages.frameChain || !stages.geometry || !stages.extra || !stages.service || !stages.kmProcessor)
        throw std::logic_error("a recalculation chain without one of its stages");
    // The processor takes frames and oversteps through two different bases; the pointer type picks
    // the input meant here, and the same is done for the oversteps below.
    VDataIn<VFramePtr>* const processorFrames = stages.kmProcessor.get();
    std::vector<VDataIn<VFramePtr>*> frameTargets{stages.geometry.get(), stages.extra.get(), stages.service.get()};
    if (sinks.frames)
        frameTargets.push_back(sinks.frames);
    frameTargets.push_back(processorFrames);
    fanOut = std::make_unique<VMultipleIn<VFramePtr>>(frameTargets.begin(), frameTargets.end());
    VDataIn<VOverstepPtr>* const processorOversteps = stages.kmProcessor.get();
    std::vector<VDataIn<VOverstepPtr>*> overstepTargets;
    if (sinks.oversteps)
        overstepTargets.push_back(sinks.oversteps);
    overstepTargets.push_back(processorOversteps);
    overstepOut = std::make_unique<VMultipleIn<VOverstepPtr>>(overstepTargets.begin(), overstepTargets.end());
    // Built, the stages hold only what the a-priori information gives; what an earlier ride left
    // in the situation goes before the first frame.
    CheckedCurrentSituation().StartRide();
    // Comes after StartRide, since the pipeline's threads work on copies of the situation. Those
    // are taken at its first Put or Flush, not here. A flushed pipeline accepts nothing more, so
    // each section needs a new one.
    if (workers > 1)
        pipeline = std::make_unique<VRecalculationPipeline>(stages, rater, workers, sinks);
}

void VRecalculationChain::StartSection(VRecalculationStages section)
{
    // Checked before anything is moved, so a section refused here leaves the chain as it was.
    if (section.kmProcessor)
        throw std::logic_error("a route section with a kilometre processor of its own");
    // Only the owning pointer moves. The processor object stays where it is and keeps its state,
    // and it returns to the chain with the section's other stages.
    section.kmProcessor = std::move(stages.kmProcessor);
    section.kmProcessor->StartSection();
    // The pipeline goes before the stages it worked on.
    pipeline.reset();
    // Releases the previous frame chain and composites. The fan-outs still point at them until
    // Link replaces both, so no frame may pass between these two lines.
    stages = std::move(section);
    Link();
}

// Defined here, where the pipeline's type is complete. The pipeline is the last member and so is
// destroyed first, which joins its threads while the stages and the rater still exist.
VRecalculationChain::~VRecalculationChain() = default;

void VRecalculationChain::Put(const VFramePtr& frame)
{
    if (pipeline)
        return pipeline->Put(frame);
    stages.frameChain->Put(frame);
    TransferFromFrameChain();
}

void VRecalculationChain::HandHeld()
{
    if (pipeline)
        return pipeline->HandHeld();
    stages.frameChain->HandHeld();
    TransferFromFrameChain();
}

// Each stage is emptied of its ready items before the next is asked. If one Put releases three
// frames, all three reach the composites and the processor before any overstep they caused is
// passed on. The processor is asked last, so it has the step's oversteps before its ready records
// are taken.
void VRecalculationChain::TransferFromFrameChain()
{
    VDataIn<VOverstepPtr>& overstepInput = *overstepOut;
    TransferReady(*stages.frameChain, *fanOut);
    TransferReady(*stages.geometry, overstepInput);
    TransferReady(*stages.extra, overstepInput);
    TransferReady(*stages.service, overstepInput);
    TransferReady(*stages.kmProcessor, rater);
}

void VRecalculationChain::Abandon()
{
    stages.kmProcessor->Abandon();
    Flush();
}

void VRecalculationChain::Flush()
{
    if (pipeline)
        return pipeline->Flush();
    VDataIn<VOverstepPtr>& overstepInput = *overstepOut;
    // The composites may be ended only after this, because the frames the chain still held are
    // their last input.
    FlushTransfer(*stages.frameChain, *fanOut);
    // End comes before the transfer, so that oversteps completed only by the end of the data are
    // carried along with the rest.
    stages.geometry->End();
    FlushTransfer(*stages.geometry, overstepInput);
    // The extra composite ends what its groups still hold open, so that the last defect of the
    // data is not lost.
    stages.extra->End();
    FlushTransfer(*stages.extra, overstepInput);
    stages.service->End();
    FlushTransfer(*stages.service, overstepInput);
    // Last, once all three composites have delivered: a kilometre released earlier would miss
    // their final oversteps.
    FlushTransfer(*stages.kmProcessor, rater);
}
