#include "calclib/assembly/recalculationpipeline.h"

#include "baselib/core/singleton.h"
#include "baselib/dataflow/blockqueue.h"
#include "baselib/dataflow/dummyprocessor.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/pipeline/zerolinecreators.h"
#include "calclib/situation/situation.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The frames one Put hands on together.
constexpr std::size_t BLOCK_FRAMES = 1024;
// The blocks that wait between two threads at most.
constexpr std::size_t LINK_BLOCKS = 4;
// The work of the extra and service composites beside the split geometry composite's, in the
// units of GeometryChildWork: about 0.4 s over the 100 km benchmark trip on one core.
constexpr double OTHER_COMPOSITES_WORK = 4;
// The workers from which the frame chain runs in two parts, when it can be cut: with four the
// geometry composite's three threads beside one frame thread ran faster than two and two.
constexpr std::size_t FRAME_SPLIT_WORKERS = 5;

// The end of one step of the frame chain: the composites hand their ready oversteps on, the
// kilometre processor its ready records.
struct VStepEnd
{
};

// The data stands still: after the frames before it, the frame chain's parts hand on what their
// stages hold, each as a step of its own.
struct VStandstill
{
};

// The end of the data.
struct VDataEnd
{
};

// A stage's failure on one frame, which cost that frame only.
struct VFrameFailure
{
    std::exception_ptr error;
};

// What the geometry composite sets of the ride and the others read.
struct VRideState
{
    std::int32_t moveDirection = 0;
    std::int32_t carOrientation = 0;
    double timeBase = 0;
    std::uint32_t startTime = 0;

    bool operator==(const VRideState&) const = default;
};

VRideState RideStateOf(const VSituation& situation)
{
    return {situation.GetMoveDirection(), situation.GetCarOrientation(), situation.GetRideTimeBase(),
            situation.GetRideStartTime()};
}

void ApplyRideState(VSituation& situation, const VRideState& state)
{
    situation.SetMoveDirection(state.moveDirection);
    situation.SetCarOrientation(state.carOrientation);
    situation.SetRideTimeBase(state.timeBase);
    situation.SetRideStartTime(state.startTime);
}

// A failure travels down the threads after everything that came before it; one that ends the
// pipeline as an exception_ptr.
// What the parts of the geometry composite recorded goes just before the frame (or the end) that
// made it.
// The kilometre records the processor released, when it has a thread of its own, go to the rater
// before the end of the step that released them.
using VKmPtr = boost::shared_ptr<VLiveKmData>;
using VChainItem = std::variant<VFramePtr, VOverstepPtr, VSituationMarkChange, VRideState, VChildRecording,
                                VKmPtr, VStepEnd, VStandstill, VDataEnd, VFrameFailure, std::exception_ptr>;
using VChainBlock = std::vector<VChainItem>;
using VChainLink = VBlockQueue<VChainBlock>;

template <class... Ts>
struct VOverloaded : Ts...
{
    using Ts::operator()...;
};
// Spelt out for compilers without the deduction of aggregates (clang before 17).
template <class... Ts>
VOverloaded(Ts...) -> VOverloaded<Ts...>;

// The changes of the situation that travel between the frames: made in the stage's own
// situation and handed on.
struct VSituationChanges
{
    VSituation& situation;
    VChainBlock& out;

    void operator()(const VSituationMarkChange& change) const
    {
        situation.ApplyMarkChange(change);
        out.emplace_back(change);
    }
    void operator()(const VRideState& state) const
    {
        ApplyRideState(situation, state);
        out.emplace_back(state);
    }
};

// The work of one thread on the items of its input, in their order, into its output.
class VPipelineStage
{
public:
    virtual ~VPipelineStage() = default;
    // On the stage's thread, before its first item.
    virtual void Start() {}
    virtual void Work(VChainItem& item, VChainBlock& out) = 0;
};

// The frame chain, or its part before the plan zero-line creator: each frame is one step; the
// changes the step made to the marks go before the frames it released, so that the stages after
// it read the marks as they were when those frames came. The part that releases the frames to
// the composites sets the ride's times as the geometry composite sets them.
class VFrameChainStage : public VPipelineStage
{
public:
    VFrameChainStage(VFrameChain& chain, VSituation& situation, bool setsTimes)
        : chain(chain), situation(situation), setsTimes(setsTimes)
    {
    }
    ~VFrameChainStage() override { situation.RecordMarkChanges(nullptr); }

    void Start() override { situation.RecordMarkChanges(&changes); }

    void Work(VChainItem& item, VChainBlock& out) override
    {
        if (const VFramePtr* frame = std::get_if<VFramePtr>(&item))
        {
            chain.Put(*frame);
            EndStep(out);
        }
        else if (std::holds_alternative<VStandstill>(item))
            HandHeld(out);
        else if (std::holds_alternative<VDataEnd>(item))
            EndData(out);
    }

protected:
    // What the step released, and its end.
    void EndStep(VChainBlock& out)
    {
        Release(out, [this] { return chain.Ready(); });
        out.emplace_back(VStepEnd{});
    }

    // The stages' held frames as a step, and the standstill on to the part after this one.
    void HandHeld(VChainBlock& out)
    {
        chain.HandHeld();
        EndStep(out);
        out.emplace_back(VStandstill{});
    }

    void EndData(VChainBlock& out)
    {
        chain.Flush();
        Release(out, [this] { return !chain.Empty(); });
        out.emplace_back(VDataEnd{});
    }

    VFrameChain& chain;
    VSituation& situation;

private:
    template <class More>
    void Release(VChainBlock& out, More more)
    {
        for (VSituationMarkChange& change : changes)
            out.emplace_back(std::move(change));
        changes.clear();
        const bool first = setsTimes && !timesSet && more();
        if (first)
        {
            // The geometry composite sets the ride's times from the first frame it gets, after
            // the frame stages of that step; they read them from the next step on.
            const VLiveParameter& frame = *chain.Front();
            times = {frame.gpsTime.GetValue(), frame.startTime};
            timesSet = true;
        }
        for (; more(); chain.Pop())
            out.emplace_back(chain.Front());
        if (first)
        {
            situation.SetRideTimeBase(times.first);
            situation.SetRideStartTime(times.second);
        }
    }

    const bool setsTimes;
    std::vector<VSituationMarkChange> changes;
    bool timesSet = false;
    std::pair<double, std::uint32_t> times;
};

// The frame chain cut before its plan zero-line creator, each part on a thread of its own.
//
// The stages before the creator (the trash filter, the satellite time interpolation and check,
// the alignment on the symmetric chord, the profile, the mean calculator, the two curve detectors
// and the passport curve detector, and a program's stages inserted among them) read of the
// situation only what the a-priori information and the trip's car give: the speeds and the
// unbalanced-acceleration bases, the kilometres and real coordinates, the passport plan line and
// its curve sign, the car's side factor. What the ride changes is written after them: the marks
// (switch and joint marks, the working zero lines) by the creator and the stages after it, the
// direction and orientation by the geometry composite, the ride's times by the geometry composite
// from the first frame the whole chain releases, which only the part after the cut knows. The
// stages before the cut reach those times only through the sample time a parameter source works
// out for a frame not yet stamped, and they take the values and flags of their samples, never the
// times; so their part runs with the times a ride starts with, and the part after the cut sets
// them as the whole chain did. No stage before the cut touches a frame it has released: what it
// still reads of the frames it keeps in copies (the mean calculator's windows). A change of the
// marks a stage before the cut might make goes on with its step and is made after the cut before
// the frames of that step, so that the situation there is the one of the whole chain.
struct VFrameChainParts
{
    VFrameChain head;
    // The tail's first stage: the frames the head released wait here until the tail's step
    // carries them.
    boost::shared_ptr<VDummyProcessor<VFramePtr>> input = boost::make_shared<VDummyProcessor<VFramePtr>>();
    VFrameChain tail;
};

// The parts of the chain, or none when it has no stage before a plan zero-line creator.
std::unique_ptr<VFrameChainParts> SplitFrameChain(const VFrameChain& chain)
{
    const std::vector<boost::shared_ptr<VFrameStage>>& all = chain.GetStages();
    const auto creator = std::find_if(all.begin(), all.end(), [](const boost::shared_ptr<VFrameStage>& stage) {
        return dynamic_cast<const VZeroLineCreatorPlan*>(stage.get()) != nullptr;
    });
    if (creator == all.begin() || creator == all.end())
        return nullptr;
    auto parts = std::make_unique<VFrameChainParts>();
    for (auto stage = all.begin(); stage != creator; ++stage)
        parts->head.Add(*stage);
    parts->tail.Add(parts->input);
    for (auto stage = creator; stage != all.end(); ++stage)
        parts->tail.Add(*stage);
    return parts;
}

// The frame chain's part from the plan zero-line creator on. The frames the head released in a
// step wait at its input, and at the step's end they are carried on together, each stage drained
// whole into the next, as the whole chain carried them in that step; a step the head failed in
// has no end here, as the whole chain's stages after the failing one did not run in it. The
// marks the head changed are made here first, and recorded, go on with this part's own.
class VFrameChainTailStage : public VFrameChainStage
{
public:
    VFrameChainTailStage(VFrameChainParts& parts, VSituation& situation)
        : VFrameChainStage(parts.tail, situation, true), input(*parts.input)
    {
    }

    void Work(VChainItem& item, VChainBlock& out) override
    {
        std::visit(VOverloaded{[&](const VFramePtr& frame) { input.Put(frame); },
                               [&](const VSituationMarkChange& change) { situation.ApplyMarkChange(change); },
                               [&](const VStepEnd&) {
                                   chain.Carry();
                                   EndStep(out);
                               },
                               [&](const VStandstill&) { HandHeld(out); },
                               [&](const VDataEnd&) { EndData(out); },
                               [&](const auto& other) { out.emplace_back(other); }},
                   item);
    }

private:
    VDummyProcessor<VFramePtr>& input;
};

// A part of the split geometry composite: its copy of the composite takes every frame and the
// end, and what its children recorded goes on just before them. It sets the ride state in its own
// situation only, since the composite sets the same at the same frame. A failure here is the
// composite's to throw, in the same call, from what the part recorded, or from the same steps.
class VGeometryPartStage : public VPipelineStage
{
public:
    VGeometryPartStage(VGeometryPart& part, VSituation& situation) : part(part), situation(situation) {}

    void Work(VChainItem& item, VChainBlock& out) override
    {
        std::visit(VOverloaded{[&](const VFramePtr& frame) {
                                   Call([&] { part.composite->Put(frame); }, out);
                                   out.emplace_back(frame);
                               },
                               VSituationChanges{situation, out},
                               [&](VChildRecording& recording) {
                                   part.replay.Receive(recording);
                                   out.emplace_back(std::move(recording));
                               },
                               [&](const VDataEnd& end) {
                                   Call(
                                       [&] {
                                           part.composite->End();
                                           part.composite->Flush();
                                       },
                                       out);
                                   out.emplace_back(end);
                               },
                               [&](const auto& other) { out.emplace_back(other); }},
                   item);
    }

private:
    template <class Calls>
    void Call(Calls calls, VChainBlock& out)
    {
        try
        {
            calls();
        }
        catch (...)
        {
            // Thrown again by the composite, where one thread throws it.
        }
        if (!part.recording->empty())
        {
            out.emplace_back(std::move(*part.recording));
            part.recording->clear();
        }
    }

    VGeometryPart& part;
    VSituation& situation;
};

// Composites, each frame through them in their order; the oversteps of the composites before
// them pass through, theirs follow at the end of each step, and the ride state a composite sets
// goes before the frame that set it. The split geometry composite, when it is among them, takes
// what its parts recorded.
class VCompositeStage : public VPipelineStage
{
public:
    VCompositeStage(std::vector<VFrameOverstepStage*> composites, VSituation& situation,
                    VGeometryOverstepDetector* split = nullptr)
        : composites(std::move(composites)), situation(situation), split(split)
    {
    }

    void Work(VChainItem& item, VChainBlock& out) override
    {
        if (const VChildRecording* recording = std::get_if<VChildRecording>(&item))
            return split->Receive(*recording);
        std::visit(VOverloaded{[&](const VFramePtr& frame) {
                                   const VRideState before = RideStateOf(situation);
                                   try
                                   {
                                       for (VFrameOverstepStage* composite : composites)
                                           composite->Put(frame);
                                   }
                                   catch (...)
                                   {
                                       // The threads after this one keep the ride as it now is.
                                       AddRideChange(before, out);
                                       throw;
                                   }
                                   AddRideChange(before, out);
                                   out.emplace_back(frame);
                               },
                               VSituationChanges{situation, out},
                               [&](const VStepEnd& end) {
                                   for (VFrameOverstepStage* composite : composites)
                                       for (; composite->Ready(); composite->Pop())
                                           out.emplace_back(composite->Front());
                                   out.emplace_back(end);
                               },
                               [&](const VDataEnd& end) {
                                   for (VFrameOverstepStage* composite : composites)
                                   {
                                       const VRideState before = RideStateOf(situation);
                                       composite->End();
                                       composite->Flush();
                                       AddRideChange(before, out);
                                       for (; !composite->Empty(); composite->Pop())
                                           out.emplace_back(composite->Front());
                                   }
                                   out.emplace_back(end);
                               },
                               [&](const auto& other) { out.emplace_back(other); }},
                   item);
    }

private:
    void AddRideChange(const VRideState& before, VChainBlock& out)
    {
        const VRideState after = RideStateOf(situation);
        if (after != before)
            out.emplace_back(after);
    }

    std::vector<VFrameOverstepStage*> composites;
    VSituation& situation;
    VGeometryOverstepDetector* const split;
};

// The kilometre processor on a thread of its own, when nothing but the rater takes what it is
// given: the frames and oversteps go into it in their order, the records it releases at the end
// of a step go on before that end, and at the end of the data the processor is flushed. The
// situation's changes apply here before the frames after them, as on the caller's thread.
class VKmProcessorStage : public VPipelineStage
{
public:
    VKmProcessorStage(VKmProcessor& processor, VSituation& situation) : processor(processor), situation(situation) {}

    void Work(VChainItem& item, VChainBlock& out) override
    {
        VDataIn<VFramePtr>& frameInput = processor;
        VDataIn<VOverstepPtr>& overstepInput = processor;
        VRecordsInto records{out};
        std::visit(VOverloaded{[&](const VFramePtr& frame) { frameInput.Put(frame); },
                               [&](const VOverstepPtr& overstep) { overstepInput.Put(overstep); },
                               VSituationChanges{situation, out},
                               [&](const VStepEnd& end) {
                                   TransferReady(processor, records);
                                   out.emplace_back(end);
                               },
                               [&](const VDataEnd& end) {
                                   FlushTransfer(processor, records);
                                   out.emplace_back(end);
                               },
                               [&](const auto& other) { out.emplace_back(other); }},
                   item);
    }

private:
    // The records into the block the stage hands on.
    struct VRecordsInto : VDataIn<VKmPtr>
    {
        explicit VRecordsInto(VChainBlock& out) : out(out) {}
        void Put(const VKmPtr& record) override { out.emplace_back(record); }
        VChainBlock& out;
    };

    VKmProcessor& processor;
    VSituation& situation;
};

// The composites on `threads` threads, in their order: geometry, the largest, alone first.
std::vector<std::vector<VFrameOverstepStage*>> CompositeGroups(VRecalculationStages& stages, std::size_t threads)
{
    VFrameOverstepStage* const geometry = stages.geometry.get();
    VFrameOverstepStage* const extra = stages.extra.get();
    VFrameOverstepStage* const service = stages.service.get();
    if (threads <= 1)
        return {{geometry, extra, service}};
    if (threads == 2)
        return {{geometry}, {extra, service}};
    return {{geometry}, {extra}, {service}};
}

// The kilometre processor takes a thread of its own unless a sink gets the frames or the
// oversteps, which it must on the caller's thread right before the processor.
bool KmProcessorThread(const VRecalculationSinks& sinks)
{
    return !sinks.frames && !sinks.oversteps;
}

// The threads the geometry composite's children are split over, of the composites' threads: all
// of them, three at most; none below two.
std::size_t SplitThreads(std::size_t compositeThreads)
{
    return compositeThreads < 2 ? 0 : std::min<std::size_t>(compositeThreads, 3);
}

} // namespace

class VRecalculationPipeline::VImpl
{
public:
    VImpl(VRecalculationStages& stages, VKmRater& rater, std::size_t workers, VRecalculationSinks sinks)
        : stages(stages), rater(rater), workers(std::max<std::size_t>(workers, 2)), sinks(sinks),
          kmThread(KmProcessorThread(sinks))
    {
    }

    ~VImpl() { Stop(); }

    void Put(const VFramePtr& frame)
    {
        Start();
        pending.emplace_back(frame);
        if (pending.size() >= BLOCK_FRAMES)
            Hand(false);
        WorkOutput(false, true);
    }

    void HandHeld()
    {
        // Before the first frame no thread runs and nothing is held.
        if (threads.empty() || finished)
            return;
        Hand(false, true);
        WorkOutput(false, true);
    }

    void Flush()
    {
        Start();
        Hand(true);
        WorkOutput(true, false);
        Stop();
    }

private:
    // The threads, each with the run's objects and its own copy of the situation.
    void Start()
    {
        if (!threads.empty() || finished)
            return;
        runSituation = &CheckedCurrentSituation();
        const VThreadInstances instances = VThreadInstances::Capture();
        if (workers >= FRAME_SPLIT_WORKERS)
            frameParts = SplitFrameChain(*stages.frameChain);
        const std::size_t compositeThreads = workers - (frameParts ? 2 : 1);
        // The geometry composite of the chain's stages may be another (a test's, a benchmark's).
        // Split, its parts take the threads before its own, which runs the three composites: the
        // geometry's children are most of their work.
        auto* const geometry = dynamic_cast<VGeometryOverstepDetector*>(stages.geometry.get());
        if (geometry && SplitThreads(compositeThreads) > 1)
            geometryParts = geometry->Split(SplitThreads(compositeThreads), OTHER_COMPOSITES_WORK);
        const std::vector<std::vector<VFrameOverstepStage*>> groups =
            CompositeGroups(stages, geometryParts.empty() ? compositeThreads : 1);
        // The situation of the next stage's thread, and the link into it.
        const auto nextSituation = [this]() -> VSituation& {
            situations.push_back(std::make_unique<VSituation>(*runSituation));
            situations.back()->SetLoaded(runSituation->IsLoaded());
            links.push_back(std::make_unique<VChainLink>(LINK_BLOCKS));
            return *situations.back();
        };
        AddFrameChainStages(nextSituation);
        for (VGeometryPart& part : geometryParts)
            pipelineStages.push_back(std::make_unique<VGeometryPartStage>(part, nextSituation()));
        for (std::size_t i = 0; i < groups.size(); ++i)
            pipelineStages.push_back(std::make_unique<VCompositeStage>(
                groups[i], nextSituation(), i == 0 && !geometryParts.empty() ? geometry : nullptr));
        if (kmThread)
            pipelineStages.push_back(std::make_unique<VKmProcessorStage>(*stages.kmProcessor, nextSituation()));
        // The caller's output: without a bound, so that no worker waits for the caller while the
        // caller waits for room at the first link.
        links.push_back(std::make_unique<VChainLink>(0));
        const bool tolerant = static_cast<bool>(sinks.frameFailures);
        for (std::size_t i = 0; i < pipelineStages.size(); ++i)
            threads.emplace_back([this, i, instances, tolerant] {
                const VThreadInstances::VScope scope(instances);
                const VThreadInstance<VSituation> own(*situations[i]);
                Run(*pipelineStages[i], *links[i], *links[i + 1], tolerant);
            });
    }

    // The frame chain on one thread, or its two parts on one each.
    template <class NextSituation>
    void AddFrameChainStages(NextSituation nextSituation)
    {
        if (!frameParts)
            return pipelineStages.push_back(
                std::make_unique<VFrameChainStage>(*stages.frameChain, nextSituation(), true));
        pipelineStages.push_back(std::make_unique<VFrameChainStage>(frameParts->head, nextSituation(), false));
        pipelineStages.push_back(std::make_unique<VFrameChainTailStage>(*frameParts, nextSituation()));
    }

    // With `tolerant` a failure on a frame, or at the end of its step, goes down as that frame's
    // and the stage goes on.
    static void Run(VPipelineStage& stage, VChainLink& in, VChainLink& out, bool tolerant)
    {
        bool last = false;
        try
        {
            stage.Start();
        }
        catch (...)
        {
            last = true;
            out.Put({std::current_exception()});
        }
        while (!last)
        {
            std::optional<VChainBlock> block = in.Take();
            if (!block)
                break;
            VChainBlock result;
            result.reserve(block->size() * 2);
            try
            {
                for (VChainItem& item : *block)
                {
                    if (std::holds_alternative<std::exception_ptr>(item))
                    {
                        result.push_back(std::move(item));
                        last = true;
                        break;
                    }
                    last = std::holds_alternative<VDataEnd>(item);
                    if (tolerant && (std::holds_alternative<VFramePtr>(item) || std::holds_alternative<VStepEnd>(item) ||
                                     std::holds_alternative<VStandstill>(item)))
                        WorkFrame(stage, item, result);
                    else
                        stage.Work(item, result);
                }
            }
            catch (...)
            {
                result.emplace_back(std::current_exception());
                last = true;
            }
            if (!out.Put(std::move(result)))
                break;
        }
        // Nothing more is taken: a thread before this one that still puts is let go.
        in.Stop();
    }

    static void WorkFrame(VPipelineStage& stage, VChainItem& item, VChainBlock& out)
    {
        try
        {
            stage.Work(item, out);
        }
        catch (...)
        {
            out.emplace_back(VFrameFailure{std::current_exception()});
        }
    }

    // The frames waiting here to the frame chain's thread; a failure found there comes back with
    // the output.
    void Hand(bool last, bool standstill = false)
    {
        VChainBlock block;
        block.reserve(pending.size() + 1);
        for (VFramePtr& frame : pending)
            block.emplace_back(std::move(frame));
        pending.clear();
        if (standstill)
            block.emplace_back(VStandstill{});
        if (last)
            block.emplace_back(VDataEnd{});
        if (!links.front()->Put(std::move(block)))
            // The frame chain's thread has ended: its failure, or one after it, is on the way.
            WorkOutput(true, !last);
    }

    // The output of the last thread into the kilometre processor (or what the processor released
    // on its own thread) and the rater, taking what is there or waiting for more. With `pause` it
    // stops after a step that rated a kilometre, and before a failure while a rated record waits,
    // so that the caller takes the record while the situation is as one thread had it then, and
    // before the failure as from one thread.
    void WorkOutput(bool wait, bool pause)
    {
        VChainLink& output = *links.back();
        while (!finished)
        {
            if (outputBlock.empty() || next == outputBlock.size())
            {
                std::optional<VChainBlock> block = wait ? output.Take() : output.TryTake();
                if (!block)
                    return;
                outputBlock = std::move(*block);
                next = 0;
                continue;
            }
            VChainItem& item = outputBlock[next];
            if (std::exception_ptr* failure = std::get_if<std::exception_ptr>(&item))
            {
                if (pause && rater.Ready())
                    return;
                const std::exception_ptr thrown = *failure;
                Stop();
                std::rethrow_exception(thrown);
            }
            ++next;
            try
            {
                if (WorkItem(item) && pause)
                    return;
            }
            catch (...)
            {
                Stop();
                throw;
            }
        }
    }

    // True at the end of a step that left a rated record.
    bool WorkItem(VChainItem& item)
    {
        VKmProcessor& processor = *stages.kmProcessor;
        VDataIn<VFramePtr>& frameInput = processor;
        VDataIn<VOverstepPtr>& overstepInput = processor;
        return std::visit(VOverloaded{[&](const VFramePtr& frame) {
                                          try
                                          {
                                              if (sinks.frames)
                                                  sinks.frames->Put(frame);
                                              frameInput.Put(frame);
                                          }
                                          catch (...)
                                          {
                                              if (!sinks.frameFailures)
                                                  throw;
                                              sinks.frameFailures(std::current_exception());
                                          }
                                          return false;
                                      },
                                      [&](const VFrameFailure& failure) {
                                          sinks.frameFailures(failure.error);
                                          return false;
                                      },
                                      [&](const VOverstepPtr& overstep) {
                                          if (sinks.oversteps)
                                              sinks.oversteps->Put(overstep);
                                          overstepInput.Put(overstep);
                                          return false;
                                      },
                                      [&](const VSituationMarkChange& change) {
                                          runSituation->ApplyMarkChange(change);
                                          return false;
                                      },
                                      [&](const VRideState& state) {
                                          ApplyRideState(*runSituation, state);
                                          return false;
                                      },
                                      [&](const VChildRecording&) { return false; },
                                      [&](const VKmPtr& record) {
                                          rater.Put(record);
                                          return false;
                                      },
                                      [&](const VStepEnd&) {
                                          if (!kmThread)
                                              TransferReady(processor, rater);
                                          return rater.Ready();
                                      },
                                      [&](const VStandstill&) { return false; },
                                      [&](const VDataEnd&) {
                                          if (!kmThread)
                                              FlushTransfer(processor, rater);
                                          finished = true;
                                          return false;
                                      },
                                      [&](const std::exception_ptr&) { return false; }},
                          item);
    }

    // Every link stopped and every thread joined; the pipeline takes nothing more.
    void Stop()
    {
        finished = true;
        for (const std::unique_ptr<VChainLink>& link : links)
            link->Stop();
        threads.clear();
    }

    VRecalculationStages& stages;
    VKmRater& rater;
    const std::size_t workers;
    const VRecalculationSinks sinks;
    // The kilometre processor runs on the last thread, not the caller's.
    const bool kmThread;
    VSituation* runSituation = nullptr;
    std::vector<std::unique_ptr<VSituation>> situations;
    // Before the stages that run them.
    std::unique_ptr<VFrameChainParts> frameParts;
    std::vector<VGeometryPart> geometryParts;
    std::vector<std::unique_ptr<VChainLink>> links;
    std::vector<std::unique_ptr<VPipelineStage>> pipelineStages;
    std::vector<VFramePtr> pending;
    VChainBlock outputBlock;
    std::size_t next = 0;
    bool finished = false;
    // Last, so that they are joined before anything they use goes.
    std::vector<std::jthread> threads;
};

VRecalculationPipeline::VRecalculationPipeline(VRecalculationStages& stages, VKmRater& rater, std::size_t workers,
                                               VRecalculationSinks sinks)
    : impl(std::make_unique<VImpl>(stages, rater, workers, sinks))
{
}

VRecalculationPipeline::~VRecalculationPipeline() = default;

void VRecalculationPipeline::Put(const VFramePtr& frame)
{
    impl->Put(frame);
}

void VRecalculationPipeline::HandHeld()
{
    impl->HandHeld();
}

void VRecalculationPipeline::Flush()
{
    impl->Flush();
}
