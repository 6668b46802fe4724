/*
 * Carries a live ride through its processing, one route section after another. BuildChain opens
 * the recording, installs the situation and gives fresh stages to the recalculation chain.
 * PutFrame then sends a bound frame through the input chain into the main chain and the express
 * detector, and RouteResults spreads the rated kilometres over tape, statement, recording and the
 * buffer behind GetNewKmData. FinishFragment drains all of this and must run before the next
 * BuildChain. The recorder is shared with stages that write to it, so it is used under
 * recorderLock; the runs of dropped frames have dropLock.
 */
#include "live/processing/ridecontext.h"

#include "baselib/core/exception.h"
#include "baselib/core/sourcelocation.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/assembly/runinstances.h"
#include "calclib/dataset/framerecords.h"
#include "calclib/dataset/trailproperties.h"
#include "calclib/oversteps/overstepreportxlsx.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/options/detectoptions.h"
#include "calclib/situation/situation.h"
#include "live/processing/calculators.h"
#include "live/processing/correction.h"
#include "live/processing/jointcalculator.h"
#include "live/processing/markers.h"
#include "live/processing/parameterwriter.h"
#include "live/processing/sidewaydetector.h"
#include "live/processing/tailkeeper.h"
#include "live/ride/ridedescr.h"
#include "live/threads/noticequeue.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waycoord.h"
#include "t6flib/files/filename.h"

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

bool IsYes(const VDetectOptions& options, const wchar_t* key)
{
    return options.GetOption(key).IsYes();
}

std::wstring InFolder(const std::wstring& folder, const std::wstring& name)
{
    return FromFsPath(ToFsPath(folder) / ToFsPath(name));
}

// "<pattern with %s>" formatted with the base name, in the folder.
std::wstring SectionFile(const std::wstring& folder, const wchar_t* pattern, const std::wstring& baseName)
{
    return InFolder(folder, (boost::wformat(pattern) % baseName).str());
}

// The braces fill VRideIds by position, so the order of the three values matters.
VRideIds RideIdsOf(const VHostInfo& ids)
{
    return {ids.adapterId, ids.secondText, ids.thirdText};
}

} // namespace

// The stages stand in the order a frame meets them, chosen by the options as they are at the call.
// With USE_ZAZOR_LEFT and USE_BUTT_STRAP_LEFT as the only ones set to yes, the list is
// VButtstrapCalculatorLeft followed by VZazorValidator(-1).
std::vector<boost::shared_ptr<VFrameStage>> MakeLiveInputStages(const VLiveRideLinks& links)
{
    const VDetectOptions& options = DetectOptions();
    std::vector<boost::shared_ptr<VFrameStage>> stages;
    if (IsYes(options, L"REQUEST_PPR_DATA"))
    {
        // The source can come only from the caller, so a missing factory ends the building of the
        // section with an exception instead of a ride without the requested data.
        if (!links.makeRailProfileSource)
            throw std::runtime_error("the ride has no rail-profile source");
        stages.push_back(links.makeRailProfileSource());
    }
    // This branch excludes the calculators per rail: it returns before their options are read.
    if (IsYes(options, L"JOINT_CALCULATOR"))
    {
        stages.push_back(boost::make_shared<VJointCalculator>());
        if (IsYes(options, L"ZAZOR_CORRUPT_DETECTION"))
            stages.push_back(boost::make_shared<VJointValidator>());
        return stages;
    }
    // These two act as master switches: with one off, none of the other options of that rail has
    // an effect.
    const bool left = IsYes(options, L"USE_ZAZOR_LEFT");
    const bool right = IsYes(options, L"USE_ZAZOR_RIGHT");
    if (left && IsYes(options, L"USE_MAG_ZAZOR_LEFT"))
        stages.push_back(boost::make_shared<VZazorCalculatorLeft>());
    if (right && IsYes(options, L"USE_MAG_ZAZOR_RIGHT"))
        stages.push_back(boost::make_shared<VZazorCalculatorRight>());
    if (left && IsYes(options, L"USE_RAIL_LENGTH_LEFT"))
        stages.push_back(boost::make_shared<VRailCalculatorLeft>());
    if (right && IsYes(options, L"USE_RAIL_LENGTH_RIGHT"))
        stages.push_back(boost::make_shared<VRailCalculatorRight>());
    if (left && IsYes(options, L"USE_BUTT_STRAP_LEFT"))
        stages.push_back(boost::make_shared<VButtstrapCalculatorLeft>());
    if (right && IsYes(options, L"USE_BUTT_STRAP_RIGHT"))
        stages.push_back(boost::make_shared<VButtstrapCalculatorRight>());
    // One validator serves both gap sources of a rail and so follows both calculators; -1 is the
    // left rail and 1 the right. A rail with only its USE_RAIL_LENGTH option gets none.
    if (left && (IsYes(options, L"USE_MAG_ZAZOR_LEFT") || IsYes(options, L"USE_BUTT_STRAP_LEFT")))
        stages.push_back(boost::make_shared<VZazorValidator>(-1));
    if (right && (IsYes(options, L"USE_MAG_ZAZOR_RIGHT") || IsYes(options, L"USE_BUTT_STRAP_RIGHT")))
        stages.push_back(boost::make_shared<VZazorValidator>(1));
    return stages;
}

// Decides where in the main chain a frame is recorded. With SAVE_CORRECTED_COORDINATE at no, the
// writer stands at the start and stores frames before the correction stages; at yes, it stands
// after the joints and stores what those stages made of them.
VFrameStageInserts MakeLiveMainInserts(const boost::shared_ptr<VFrameStage>& writer,
                                       const boost::shared_ptr<VFrameStage>& tailKeeper)
{
    const VDetectOptions& options = DetectOptions();
    const VOption& saveCorrected = options.GetOption(L"SAVE_CORRECTED_COORDINATE");
    VFrameStageInserts inserts;
    inserts.first = MakeSidewayStages();
    if (saveCorrected.IsNo())
        inserts.first.push_back(writer);
    inserts.afterMean.push_back(boost::make_shared<VMarkerDetector>());
    if (IsYes(options, L"ENABLE_COORDINATES_CORRECTION"))
    {
        // The verificator follows the corrector because it has to see frames the corrector has
        // already handled.
        inserts.afterCurves.push_back(boost::make_shared<VCoordCorrector>());
        inserts.afterCurves.push_back(boost::make_shared<VCorrectionVerificator>());
    }
    if (saveCorrected.IsYes())
    {
        // The tail keeper is added only along with the late writer, at the earlier filter
        // position; a null one is simply left out.
        if (tailKeeper)
            inserts.afterFilter.push_back(tailKeeper);
        inserts.afterJoints.push_back(writer);
    }
    return inserts;
}

// The main chain keeps a pointer to this input across sections, while gapExtractor is replaced for
// each. Looking it up at every frame leads to the extractor of the current section; without one
// the frame is ignored.
void VLiveRideContext::VGapInput::Put(const VFramePtr& frame)
{
    if (context.gapExtractor.frames)
        context.gapExtractor.frames->Put(frame);
}

// The parameters are moved from in the initialiser list, so later uses need this-> to reach the
// members. For the same reason baseFolder has to be declared ahead of fragmentFolder in the class.
VLiveRideContext::VLiveRideContext(std::wstring baseFolder, std::wstring sourceName, VLiveRideLinks links,
                                   const VProgramFolders& folders)
    : baseFolder(std::move(baseFolder)),
      sourceName(std::move(sourceName)),
      links(std::move(links)),
      fragmentFolder(this->baseFolder),
      recorder(folders),
      inputChain(boost::make_shared<VFrameChain>())
{
    if (!this->links.makeTapeStage)
        throw std::invalid_argument("a ride without a tape stage factory");
}

VLiveRideContext::~VLiveRideContext() = default;

// Opens the section that the route holds at the given position and returns the opening time the
// recorder reports. The previous section must have been finished: its input chain, tape stage and
// statement are replaced here without being drained. The recording comes first because the base
// name of the result files is derived from its start time.
VTime VLiveRideContext::BuildChain(const VAprinfo& given, const VLiveRideDescr& ride, std::size_t fragment)
{
    // An option file reloaded during the ride reaches it here, never in the middle of a section.
    if (RefreshRunOptions() && fragmentIndex >= 0)
        VLogStream(LOG_LEVEL_WARN) << L"Изменённые настройки обработки действуют с участка " << fragment;
    // GetFragmentBaseName looks up the start time in the recorder by this index, so it has to
    // advance in step with AddSection below.
    ++fragmentIndex;
    if (!CreateFolderPath(baseFolder))
        throw VSimpleException(L"Не удалось создать папку", baseFolder, V_SOURCE);
    fragmentFolder = MakeTimestampFolder(baseFolder, given.GetDirCode(), given.GetWayName());
    // A position beyond the route throws std::out_of_range here, before a recording is opened.
    const VLiveRouteFragment& section = ride.route.at(fragment);
    aprinfo = given;

    VSectionDescription description;
    description.source = sourceName;
    description.chief = ride.shiftChief;
    description.road = section.way ? section.way->roadNumber : std::wstring();
    description.dfxName = ride.outputFile;
    description.rideTime = ride.stamp.ToTimeT();
    description.trailType = ride.rideKind;
    description.outputFolder = fragmentFolder;
    std::unique_lock held(recorderLock);
    const VTime opened = recorder.AddSection(aprinfo, description, RideIdsOf(section.ids));
    const std::wstring recording = recorder.GetLastSectionFolder();
    // Released before the base name is made: GetFragmentStartTime locks recorderLock itself, and a
    // second lock on the same thread would block on a plain mutex.
    held.unlock();
    VLogStream(LOG_LEVEL_DEBUG) << L"Для временных файлов используется папка " << recording;

    InstallSituation(aprinfo);
    VSituation& situation = CurrentSituation();
    const VDetectOptions& options = DetectOptions();
    const std::wstring baseName = GetFragmentBaseName(static_cast<std::size_t>(fragmentIndex));
    situation.SetCarNumber(options.GetOption(L"VPS").GetValue());
    situation.SetVpsVendor(options.GetOption(L"VPS_VENDOR").GetValue());
    situation.SetVpsModel(options.GetOption(L"VPS_MODEL").GetValue());
    situation.SetTrailType(ride.rideKind);
    situation.SetTripFolder(fragmentFolder);
    situation.SetLogName(baseName);

    // Kept as a member besides its place in the chain, because RouteResults also hands it the
    // rated kilometres. It works on the recorder through pointers into this object and shares its
    // lock.
    parameterWriter = boost::make_shared<VParameterWriter>(&recorder, &recorderLock);
    // Records still in the old buffer go with it, so the last ones of a section must be fetched
    // with GetNewKmData between FinishFragment and this call.
    kmBuffer = std::make_unique<VKmDataAggregator>();
    VTapeStageSettings tapes;
    tapes.outputFolder = fragmentFolder;
    tapes.tempFolder = recording;
    tapes.stem = baseName;
    tapes.tripTime = ride.stamp;
    tapes.title = ride.GetSourceText(true);
    tapes.aprinfoDateText = aprinfo.GetRideDate().FormatDate();
    tapes.rideKindText = RideKindShortName(ride.rideKind);
    tapes.carNumber = situation.GetCarNumber();
    tapes.vehicleVendor = situation.GetVpsVendor();
    tapes.vehicleModel = situation.GetVpsModel();
    tapeStage = links.makeTapeStage(tapes);
    if (!tapeStage)
        throw std::runtime_error("the tape stage factory made no stage");
    statement = std::make_unique<VOverstepReportXLSX>(fragmentFolder, baseName);
    // Without a factory the link stays empty; VGapInput::Put and GetNewGaps both test its members
    // before they use them.
    gapExtractor = links.makeGapExtractor ? links.makeGapExtractor() : VGapExtractorLink{};

    // The marker log is for the reader's convenience: one that cannot be written costs nothing.
    try
    {
        situation.WriteMarkerLog(SectionFile(fragmentFolder, L"%s_apr_markers.log", baseName));
    }
    catch (const std::exception&)
    {
    }
    options.Save(SectionFile(fragmentFolder, L"%s_options.log", baseName));

    inputChain = boost::make_shared<VFrameChain>();
    for (const boost::shared_ptr<VFrameStage>& stage : MakeLiveInputStages(links))
        inputChain->Add(stage);

    VFrameStageInserts inserts =
        MakeLiveMainInserts(parameterWriter, boost::make_shared<VTailKeeper>(recorder, recorderLock));
    // The first callback opens a dropped run and the second ends it; HandUnratedKms later turns
    // the runs into records for kilometres that got no rating.
    inserts.trashWatch = {[this](const VLiveParameter& frame) { NotifyDropping(frame); },
                          [this](const VLiveParameter& frame, std::uint64_t dropped) { NotifyPassing(frame, dropped); }};
    {
        // Runs are stretches of the old section's coordinates and would be matched against the new
        // aprinfo.
        const std::lock_guard held(dropLock);
        droppedRuns.clear();
    }
    // Stages of the caller go behind the built-in ones at the same position. Only the five stage
    // lists are taken over; the trashWatch set above stays in force.
    if (links.makeMainInserts)
    {
        const VFrameStageInserts more = links.makeMainInserts();
        const auto append = [](std::vector<boost::shared_ptr<VFrameStage>>& to,
                               const std::vector<boost::shared_ptr<VFrameStage>>& added) {
            to.insert(to.end(), added.begin(), added.end());
        };
        append(inserts.first, more.first);
        append(inserts.afterFilter, more.afterFilter);
        append(inserts.afterMean, more.afterMean);
        append(inserts.afterCurves, more.afterCurves);
        append(inserts.afterJoints, more.afterJoints);
    }
    VRecalculationStages stages;
    stages.frameChain = boost::make_shared<VFrameChain>();
    for (const boost::shared_ptr<VFrameStage>& stage : MakeFrameStages(VFrameChainKind::RECALCULATION, inserts))
        stages.frameChain->Add(stage);
    stages.geometry = std::make_unique<VGeometryOverstepDetector>();
    stages.extra = std::make_unique<VExtraOverstepDetector>();
    stages.service = std::make_unique<VServiceOverstepDetector>();
    // The chain outlives the section. Later sections only exchange its stages, while the kilometre
    // processor and the sinks are given once, when the first section creates it.
    if (chain)
        chain->StartSection(std::move(stages));
    else
    {
        stages.kmProcessor = std::make_unique<VLiveKmProcessor>();
        // The sinks point at members of this context, which stay in place from section to section.
        VRecalculationSinks sinks{&gapInput, &overstepBuffer};
        // A failure met inside the chain takes the same way to the log and the operator as one
        // caught in PutFrame.
        sinks.frameFailures = [this](const std::exception_ptr& failure) { Report(failure); };
        chain = std::make_unique<VRecalculationChain>(std::move(stages), links.workers, sinks);
    }
    // A kilometre number announced in the last section may be announced again in this one. Numbers
    // still waiting in passedUntaken are kept for the next GetNewPendingKms.
    frameKm.reset();
    passedKms.clear();
    // Set last, so that a section whose building threw an exception is not taken as open by this
    // call.
    sectionOpen = true;
    return opened;
}

// Results handed out by the GetNew methods last until the next call of this method or ReleaseHeld,
// which clear them first. A failure becomes a log line and a notice, and later frames can still be
// put.
void VLiveRideContext::PutFrame(const VLiveParameter& frame)
{
    ClearNew();
    try
    {
        ProcessFrame(frame);
    }
    catch (...)
    {
        Report(std::current_exception());
    }
}

// Pushes on what the stages hold back without ending the section: the input chain is flushed, yet
// only kilometres that are ready get routed. Between sections it returns before ClearNew, so the
// results of the finished section stay available.
void VLiveRideContext::ReleaseHeld()
{
    if (!sectionOpen)
        return;
    ClearNew();
    try
    {
        // What the workers wrote since the last release reaches the files first: the frames
        // handed now are written on a worker a moment later, and reach them at the next release
        // or the next 100th frame.
        {
            // The lock ends with this block, because the writer needs it for the frames handed on
            // below.
            const std::lock_guard held(recorderLock);
            recorder.Flush();
        }
        HandInput(true);
        chain->HandHeld();
        RouteResults(false);
    }
    catch (...)
    {
        Report(std::current_exception());
    }
}

bool VLiveRideContext::KeepHeld(const VSectionTail& held)
{
    const std::lock_guard lock(recorderLock);
    return recorder.KeepHeld(held);
}

// Rethrowing recovers the type of the stored exception. The log gets the full description, the
// operator the text without the source location.
void VLiveRideContext::Report(const std::exception_ptr& failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const VException& error)
    {
        Notify(error.GetFullDescription(), error.GetDescription());
    }
    catch (const std::exception& error)
    {
        Notify(Utf8ToWString(error.what()), Utf8ToWString(WithoutSourceLocation(error.what())));
    }
}

void VLiveRideContext::ProcessFrame(const VLiveParameter& frame)
{
    // Between sections there are no composites to take the frame.
    if (!sectionOpen)
        throw NULL_POINTER_ERROR;
    // The stages share and may hold the frame beyond this call, and its coordinate is changed
    // below, so they get a copy and the caller's frame stays as it was.
    const VFramePtr copy = boost::make_shared<VLiveParameter>(frame);
    // The binder leaves the measuring computer's coordinate in absCoord and puts the bound one
    // into coord; the stages of the calculation library and the recording locate a frame by
    // absCoord, so the chain works on the bound coordinate.
    copy->absCoord = copy->coord;
    // HandUnratedKms takes this as the end of a dropped run that is still open when the section
    // finishes.
    lastCoord = copy->absCoord;
    // The crew sees a kilometre passed at once; its record follows once its frames and their
    // oversteps are through the chain.
    const std::int32_t km = CheckedCurrentSituation().GetKmNum(copy->absCoord);
    // The set lets each number through once per section, even when the coordinate wavers at a
    // border. For frames in kilometres 12, 13, 12, 13 the second frame announces 12, the third 13,
    // and the fourth nothing, as 12 is already in the set.
    if (frameKm && *frameKm != km && passedKms.insert(*frameKm).second)
        passedUntaken.push_back(*frameKm);
    frameKm = km;
    inputChain->Put(copy);
    HandInput(false);
    RouteResults(false);
}

// With all set, the input chain is flushed and emptied; otherwise only frames it reports as ready
// are moved on, and the rest wait for later input.
void VLiveRideContext::HandInput(bool all)
{
    if (all)
        inputChain->Flush();
    // Taken off before it goes on: a frame the main chain fails on is not put again.
    while (all ? !inputChain->Empty() : inputChain->Ready())
    {
        const VFramePtr frame = inputChain->Front();
        inputChain->Pop();
        chain->Put(frame);
        // Comes after the main chain, so a frame on which that Put throws does not reach the
        // express detector.
        expressDetector.Put(frame);
    }
}

// With final set, the chain is flushed first and the rater emptied; otherwise only its ready
// kilometres are taken.
void VLiveRideContext::RouteResults(bool final)
{
    // The express detector is never flushed: what it holds goes on into the next section.
    TransferReady(expressDetector, expressBuffer);
    if (final)
        chain->Flush();
    VKmRater& rater = chain->Rater();
    for (; final ? !rater.Empty() : rater.Ready(); rater.Pop())
    {
        const boost::shared_ptr<VLiveKmData> km = rater.Front();
        // Called ahead of the rated kilometre, so that lost kilometres lying before it enter
        // kmBuffer before it.
        HandUnratedKms(km.get());
        tapeStage->Put(km);
        statement->Put(km);
        kmBuffer->Put(km);
        // The writer has one input for frames and one for kilometres; the cast selects the latter.
        static_cast<VDataIn<boost::shared_ptr<VLiveKmData>>&>(*parameterWriter).Put(km);
    }
    // No rated kilometre follows, so null tells the method to settle the runs that were still
    // waiting.
    if (final)
        HandUnratedKms(nullptr);
}

// Makes a corrupt-kilometre record for each kilometre lost to a run of dropped frames. Normally a
// kilometre must lie wholly inside the run: for a run from 1500 to 4200, the records 2000 to 3000
// and 3000 to 4000 count, 1000 to 2000 and 4000 to 5000 do not. If that run lasts to the end of
// the section, 4000 to 5000 counts too, since it was entered at 4000.
void VLiveRideContext::HandUnratedKms(const VLiveKmData* next)
{
    std::vector<VDroppedRun> runs;
    {
        // The work is done on a copy, so that dropLock is not held while records are built and
        // put.
        const std::lock_guard held(dropLock);
        runs = droppedRuns;
    }
    std::vector<VDroppedRun> kept;
    const VSituation& situation = CheckedCurrentSituation();
    for (VDroppedRun& run : runs)
    {
        // A run that lasts to the end of the section loses every kilometre it enters.
        const bool toTheEnd = !run.end && next == nullptr;
        if (toTheEnd)
            run.end = lastCoord;
        const double end = run.end.value_or(run.first);
        // Coordinates may fall along the ride; the factor makes a negative product mean "before
        // the end of the run" in either direction. For a forward run ending at 4200, a next
        // kilometre from 1000 to 2000 gives -3200 and -2200, so the run waits; one from 4000 to
        // 5000 gives -200 and 800, so it is settled now.
        const double forward = end >= run.first ? 1 : -1;
        // A run still open, or reaching beyond the next rated kilometre, waits for a later call.
        if (!run.end || (next != nullptr && forward * (next->GetAbsBegin() - end) < 0 &&
                         forward * (next->GetAbsEnd() - end) < 0))
        {
            kept.push_back(run);
            continue;
        }
        // The bounds are passed in ascending order whatever the direction; the reversal below
        // restores the order of travel.
        std::vector<VAprinfoKmRecord> kms = aprinfo.GetKmList(std::min(run.first, end), std::max(run.first, end), false);
        if (forward < 0)
            std::reverse(kms.begin(), kms.end());
        for (const VAprinfoKmRecord& record : kms)
        {
            const double low = std::min(run.first, end);
            const double high = std::max(run.first, end);
            // The border at which the ride enters the kilometre: its base when coordinates rise,
            // its end when they fall.
            const double entry = forward > 0 ? record.base : record.end;
            const bool whole = record.base >= low && record.end <= high;
            if (!whole && !(toTheEnd && entry >= low && entry <= high))
                continue;
            // The middle lies clear of the borders shared with the neighbouring kilometres. The
            // record goes to kmBuffer alone, not to the tape, the statement or the recording.
            const auto km = boost::make_shared<VLiveKmData>(record.km, (record.base + record.end) / 2, situation);
            km->AppendOverstep(boost::make_shared<VKmCorruptOverstep>(record.base, record.end, situation));
            km->SetFinished();
            kmBuffer->Put(km);
        }
    }
    // The first runs.size() entries are those copied above, because NotifyDropping adds only at
    // the back.
    const std::lock_guard held(dropLock);
    // Runs told meanwhile stay after those kept.
    droppedRuns.erase(droppedRuns.begin(), droppedRuns.begin() + std::ptrdiff_t(runs.size()));
    droppedRuns.insert(droppedRuns.begin(), kept.begin(), kept.end());
}

void VLiveRideContext::Notify(const std::wstring& logged, const std::wstring& shown)
{
    VLogStream(LOG_LEVEL_ERROR) << logged;
    VNoticeQueue& queue = links.notices ? *links.notices : LiveNotices();
    queue.Push(VNotice{L"Ошибка", shown, VNoticeIcon::ERROR});
}

void VLiveRideContext::NotifyDropping(const VLiveParameter& frame)
{
    const std::wstring text = (boost::wformat(L"С %1% кадры отбрасываются как сбойные, километры не оцениваются (%2%)") %
                               WayCoordToString(CurrentSituation().GetRealCoord(frame.absCoord)) %
                               TrashChannelsText(frame))
                                  .str();
    VLogStream(LOG_LEVEL_WARN) << text;
    {
        // The run starts without an end, which marks it as open until NotifyPassing fills it in.
        const std::lock_guard held(dropLock);
        droppedRuns.push_back({frame.absCoord, std::nullopt});
    }
    VNoticeQueue& queue = links.notices ? *links.notices : LiveNotices();
    queue.Push(VNotice{L"Сбойные кадры", text, VNoticeIcon::WARNING});
}

void VLiveRideContext::NotifyPassing(const VLiveParameter& frame, std::uint64_t dropped)
{
    const std::wstring text = (boost::wformat(L"С %1% кадры снова принимаются, отброшено кадров: %2%") %
                               WayCoordToString(CurrentSituation().GetRealCoord(frame.absCoord)) % dropped)
                                  .str();
    VLogStream(LOG_LEVEL_WARN) << text;
    {
        const std::lock_guard held(dropLock);
        // Only the latest run can be open here; with none open, the notice is still given and the
        // list stays as it is.
        if (!droppedRuns.empty() && !droppedRuns.back().end)
            droppedRuns.back().end = frame.absCoord;
    }
    VNoticeQueue& queue = links.notices ? *links.notices : LiveNotices();
    queue.Push(VNotice{L"Сбойные кадры", text, VNoticeIcon::INFORMATION});
}

// Ends the section in a fixed order: input chain, main chain, then the statement, which must have
// received its last kilometre. Failures are not caught here but reach the caller. New results are
// not cleared, so the last ones can still be fetched. The recording stays open until
// CloseRecording.
void VLiveRideContext::FinishFragment()
{
    if (!sectionOpen)
        return;
    // Cleared before the draining, so that a second call does nothing even if this one fails
    // halfway.
    sectionOpen = false;
    HandInput(true);
    RouteResults(true);
    TransferReady(expressDetector, expressBuffer);
    statement->Finish();
    tapeStage.reset();
    inputChain = boost::make_shared<VFrameChain>();

    const VSituation& situation = CheckedCurrentSituation();
    std::unique_lock held(recorderLock);
    const std::wstring recording = recorder.GetLastSectionFolder();
    held.unlock();
    situation.SavePlanZeroLine(VFileName(InFolder(recording, L"zeroLinePlan.tmp")));
    situation.SaveLevelZeroLine(VFileName(InFolder(recording, L"zeroLineLevel.tmp")));
    situation.WriteSwitchCorrectionCsv(SectionFile(
        fragmentFolder, L"%s_switches.csv", GetFragmentBaseName(static_cast<std::size_t>(fragmentIndex))));
}

// A closed section refuses records, so frames still in the chains must have been drained by
// FinishFragment before this.
void VLiveRideContext::CloseRecording()
{
    const std::lock_guard held(recorderLock);
    recorder.CloseAll();
}

// Joins the start time of the given fragment with the aprinfo of the section begun last.
std::wstring VLiveRideContext::GetFragmentBaseName(std::size_t fragment) const
{
    return MakeResultFilePrefix(DetectOptions(), aprinfo, GetFragmentStartTime(fragment));
}

// Takes recorderLock itself; a caller must not hold it already.
std::int64_t VLiveRideContext::GetFragmentStartTime(std::size_t fragment) const
{
    const std::lock_guard held(recorderLock);
    return recorder.GetSectionStartTime(fragment);
}

void VLiveRideContext::RewriteIds(const VHostInfo& ids)
{
    const std::lock_guard held(recorderLock);
    recorder.RewriteIds(RideIdsOf(ids));
}

// Moves what has arrived into a list that lives until ClearNew, so a repeated call returns the
// same oversteps again, followed by newer ones.
std::vector<boost::shared_ptr<VBasicOverstep>> VLiveRideContext::GetNewOversteps()
{
    for (; !overstepBuffer.Empty(); overstepBuffer.Pop())
        newOversteps.push_back(overstepBuffer.Front());
    return newOversteps;
}

std::vector<boost::shared_ptr<VBasicOverstep>> VLiveRideContext::GetNewExpressOversteps()
{
    for (; !expressBuffer.Empty(); expressBuffer.Pop())
        newExpressOversteps.push_back(expressBuffer.Front());
    return newExpressOversteps;
}

std::vector<boost::shared_ptr<VLiveKmData>> VLiveRideContext::GetNewKmData()
{
    // There is no buffer before the first section has been built.
    if (kmBuffer)
        for (; !kmBuffer->Empty(); kmBuffer->Pop())
            newKmData.push_back(kmBuffer->Front());
    return newKmData;
}

std::vector<VLiveZazor> VLiveRideContext::GetNewGaps()
{
    if (gapExtractor.takeGaps)
        for (const VLiveZazor& gap : gapExtractor.takeGaps())
            newGaps.push_back(gap);
    return newGaps;
}

std::vector<std::int32_t> VLiveRideContext::GetNewPendingKms()
{
    newPendingKms.insert(newPendingKms.end(), passedUntaken.begin(), passedUntaken.end());
    passedUntaken.clear();
    return newPendingKms;
}

// Empties only the lists already handed out. Results nobody has fetched yet remain in their
// buffers and appear at the next GetNew call.
void VLiveRideContext::ClearNew()
{
    newPendingKms.clear();
    newOversteps.clear();
    newExpressOversteps.clear();
    newKmData.clear();
    newGaps.clear();
}

VLiveRideFactory MakeLiveRideFactory(VLiveRideLinks links)
{
    // The captured links are copied into every context made, so one factory can serve several
    // rides.
    return [links = std::move(links)](const std::wstring& spoolerFolder, const std::wstring& inmFileName) {
        return std::make_unique<VLiveRideContext>(spoolerFolder, inmFileName, links);
    };
}
