#pragma once

// The processing context of one ride of the live program: for every route section the input
// chain (rail-profile source, joint or gap calculators), the main chain (the recalculation's frame
// stages with the live stages and the recording among them), the geometry, extra and service
// composites, the kilometre processor and rater, the express detector, the buffers the ride thread
// takes the results from, the graph tapes, the statement workbooks and the recording of the ride.
//
// Frames go: input chain -> main chain and express detector; main chain -> composites, gap
// extractor, kilometre processor; the composites' oversteps -> overstep buffer and kilometre
// processor; rated kilometres -> tapes, statement, kilometre buffer, recording. The frame chains,
// composites and per-section stages are built anew for each route section, the kilometre
// processor, rater, express detector, overstep buffers and recorder live for the whole ride:
// one VRecalculationChain carries the ride from section to section.
//
// Everything runs on the ride thread that owns the context; it takes no lock. The detection and
// calculation options are the ride's copies (VRunInstances on the ride thread), taken again from
// the process-wide sets at every route section.

#include "baselib/dataflow/datachain.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/recalculationchain.h"
#include "calclib/assembly/recalculator.h"
#include "live/processing/expressdetector.h"
#include "live/processing/resultbuffers.h"
#include "live/processing/riderecorder.h"
#include "live/ridethread/liveride.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class VNoticeQueue;
class VOverstepReportXLSX;
class VParameterWriter;

// The gap extractor of a route section (VLiveZazorExtractor in the program): the input every frame
// leaving the main chain goes to, and the taking of the gap records it made since the last take.
struct VGapExtractorLink
{
    std::shared_ptr<VDataIn<VFramePtr>> frames;
    std::function<std::vector<VLiveZazor>()> takeGaps;
};

// The worker threads of the live program's chain: one thread alone falls behind the measuring
// computer at 150 times real time. A stage failing on a frame costs that frame only on workers too.
inline constexpr std::size_t LIVE_CHAIN_WORKERS = 3;

// What the program hands a ride's context besides its folders.
struct VLiveRideLinks
{
    // The graph-tape stage of each route section (MakeLiveTapeFactory over the print switches and
    // the print queue in the program; a collecting stage in tests). Required.
    VTapeStageFactory makeTapeStage;
    // The rail-profile source that leads the input chain when REQUEST_PPR_DATA is "Да".
    std::function<boost::shared_ptr<VFrameStage>()> makeRailProfileSource;
    // The gap extractor of each route section; none leaves the gap records out.
    std::function<VGapExtractorLink()> makeGapExtractor;
    // The program's own stages of each section's main chain, each after the live ones at its
    // point; none adds nothing.
    std::function<VFrameStageInserts()> makeMainInserts;
    // The worker threads of the main chain and the composites, as VRecalculationChain takes them.
    std::size_t workers = LIVE_CHAIN_WORKERS;
    // Where the error boxes of PutFrame go; null for the program's queue (LiveNotices).
    VNoticeQueue* notices = nullptr;
};

// The stages of the input chain as the detection options choose them now, in their order; the
// rail-profile source from the links when REQUEST_PPR_DATA is "Да" (std::runtime_error when the
// links make none).
std::vector<boost::shared_ptr<VFrameStage>> MakeLiveInputStages(const VLiveRideLinks& links);

// The live stages of the main chain around the recalculation's frame stages: the side-track
// stages (DETECT_SIDEWAYS) and, with SAVE_CORRECTED_COORDINATE "Нет", the writer first; the marker
// detector after the mean calculator; with ENABLE_COORDINATES_CORRECTION "Да" the corrector and
// its verificator after the curve detectors; with SAVE_CORRECTED_COORDINATE "Да" the tail keeper
// (when given) after the measurement filter, before the stages that hold frames, and the writer
// after the joint detector. Any other value of SAVE_CORRECTED_COORDINATE records no frame.
VFrameStageInserts MakeLiveMainInserts(const boost::shared_ptr<VFrameStage>& writer,
                                       const boost::shared_ptr<VFrameStage>& tailKeeper = nullptr);

class VLiveRideContext final : public VLiveRide
{
public:
    // The sections' output folders go into the base folder (the program's spooler folder); the
    // source text names the ride's INM file in every recording section. Needs the ride's options
    // on the calling thread: the express detector takes its detectors from them now.
    VLiveRideContext(std::wstring baseFolder, std::wstring sourceName, VLiveRideLinks links,
                     const VProgramFolders& folders = VProgramFolders::Instance());
    ~VLiveRideContext() override;
    VLiveRideContext(const VLiveRideContext&) = delete;
    VLiveRideContext& operator=(const VLiveRideContext&) = delete;

    // Route section `fragment` of the ride with its a-priori information: a new output folder, a
    // recording section, the ride's situation, the section's stages, the marker and options logs.
    // Every failure propagates (an index beyond the route: std::out_of_range); the chains are then
    // left as far as they were built.
    VTime BuildChain(const VAprinfo& aprinfo, const VLiveRideDescr& ride, std::size_t fragment) override;
    // One frame through the chains and its results into the buffers. A failure abandons the rest
    // of the frame: it is logged and its message queued as an error box; the ride goes on. On
    // workers a stage's failure comes so with a later frame or with FinishFragment.
    void PutFrame(const VLiveParameter& frame) override;
    // The input chain flushed into the main chain (a joint or mark it holds is ended there), the
    // main chain's frames waiting for a whole block handed to its worker, its stages' held frames
    // handed on (VRecalculationChain::HandHeld: the side-track detector's without a flag yet, the
    // coordinate corrector's uncorrected), and the recording's buffers written; with the writer
    // after the stages that keep their look-ahead (SAVE_CORRECTED_COORDINATE "Да") the frames not
    // yet written go into the section's tail (VTailKeeper); failures as PutFrame's.
    void ReleaseHeld() override;
    // VRideRecorder::KeepHeld, the recorder's lock held.
    bool KeepHeld(const VSectionTail& held) override;
    // The frames the chains still hold, the last kilometre, the statement workbooks, the tapes,
    // the zero lines and the switch report of the section. Failures propagate.
    void FinishFragment() override;
    // Closes every recording section.
    void CloseRecording() override;

    std::wstring GetFragmentFolder() const override { return fragmentFolder; }
    // MakeResultFilePrefix of the current a-priori information and the section's opening time.
    std::wstring GetFragmentBaseName(std::size_t fragment) const override;
    std::int64_t GetFragmentStartTime(std::size_t fragment) const override;
    void RewriteIds(const VHostInfo& ids) override;

    // Each call moves what arrived since into its list and returns the list; ClearNew empties them.
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewOversteps() override;
    std::vector<boost::shared_ptr<VBasicOverstep>> GetNewExpressOversteps() override;
    std::vector<boost::shared_ptr<VLiveKmData>> GetNewKmData() override;
    std::vector<VLiveZazor> GetNewGaps() override;
    // A kilometre counts as passed when a frame of another kilometre comes in, by the coordinate
    // the frame has before any stage holds it back.
    std::vector<std::int32_t> GetNewPendingKms() override;
    void ClearNew() override;

    // Only while no section is open (between FinishFragment and the next BuildChain).
    const VRideRecorder& GetRecorder() const { return recorder; }

private:
    void ProcessFrame(const VLiveParameter& frame);
    // The input chain's frames to the main chain and the express detector.
    void HandInput(bool all);
    // The rated kilometres to their consumers and the express oversteps to their buffer.
    void RouteResults(bool final);
    // A failure of the chains on a frame, logged and queued as an error box; other than an
    // exception of ours or of the standard library it is thrown on.
    void Report(const std::exception_ptr& failure);
    void Notify(const std::wstring& logged, const std::wstring& shown);
    // The operator's notices of the frames the measurement filter drops: where the dropping
    // begins and of which channels, and where frames pass again.
    void NotifyDropping(const VLiveParameter& frame);
    void NotifyPassing(const VLiveParameter& frame, std::uint64_t dropped);
    // The kilometres that lie whole in a run of dropped frames, which the kilometre stage never
    // sees: rows of their own, not rated for the failed measurement, handed to the kilometre list
    // before the rated kilometre that follows them in the travel (all that are left when final).
    void HandUnratedKms(const VLiveKmData* next);

    // The runs of dropped frames, first and last coordinate in the travel order, told by the
    // filter on the thread of the main chain; the open run has no end yet.
    struct VDroppedRun
    {
        double first = 0;
        std::optional<double> end;
    };
    std::mutex dropLock;
    std::vector<VDroppedRun> droppedRuns;
    // The coordinate of the last frame put into the chains: where an open run ends at the finish.
    double lastCoord = 0;

    VAprinfo aprinfo{1};
    const std::wstring baseFolder;
    const std::wstring sourceName;
    const VLiveRideLinks links;
    std::int64_t fragmentIndex = -1;
    std::wstring fragmentFolder;
    // Between a build and the next finish.
    bool sectionOpen = false;
    VRideRecorder recorder;
    // Held by every use of the recorder: the writer of the main chain may run on a worker.
    mutable std::mutex recorderLock;
    VOverstepAggregator overstepBuffer;
    VOverstepAggregator expressBuffer;
    VLiveExpressDetector expressDetector;
    boost::shared_ptr<VFrameChain> inputChain;
    boost::shared_ptr<VParameterWriter> parameterWriter;
    std::unique_ptr<VKmDataAggregator> kmBuffer;
    VGapExtractorLink gapExtractor;
    std::unique_ptr<VOverstepReportXLSX> statement;
    std::unique_ptr<VKmStage> tapeStage;
    // The frames leaving the main chain to the gap extractor of the section.
    class VGapInput : public VDataIn<VFramePtr>
    {
    public:
        explicit VGapInput(VLiveRideContext& context) : context(context) {}
        void Put(const VFramePtr& frame) override;

    private:
        VLiveRideContext& context;
    };
    VGapInput gapInput{*this};
    // The main chain, the composites, the kilometre processor and the rater; made at the first
    // build, before everything it hands on to is released.
    std::unique_ptr<VRecalculationChain> chain;
    std::vector<boost::shared_ptr<VBasicOverstep>> newOversteps;
    std::vector<boost::shared_ptr<VBasicOverstep>> newExpressOversteps;
    std::vector<boost::shared_ptr<VLiveKmData>> newKmData;
    std::vector<VLiveZazor> newGaps;
    // The kilometre of the last frame put into the section, and the kilometres of the section
    // passed so far; the passed ones not yet taken by GetNewPendingKms.
    std::optional<std::int32_t> frameKm;
    std::set<std::int32_t> passedKms;
    std::vector<std::int32_t> passedUntaken;
    std::vector<std::int32_t> newPendingKms;
};

// The live program's ride factory: a VLiveRideContext over the spooler folder and the INM file
// name with the links.
VLiveRideFactory MakeLiveRideFactory(VLiveRideLinks links);
