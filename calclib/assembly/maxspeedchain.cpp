#include "calclib/assembly/maxspeedchain.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/assembly/kmprocessor.h"
#include "calclib/assembly/recalculationchain.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/situation/situation.h"
#include "calclib/situation/situationcache.h"

#include <boost/format.hpp>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VFrameQueue = std::deque<VFramePtr>;
using VOverstepPtr = VKmProcessor::VOverstepPtr;
using VFrameBlock = std::vector<VFramePtr>;
using VBlockPtr = std::shared_ptr<const VFrameBlock>;
using VFrameSink = std::function<void(const VFramePtr&)>;
// Hands the frames of the passes to the sink in order.
using VFrameReplay = std::function<void(const VFrameSink&)>;
using VFillChildren = VGeometryOverstepDetector::VFillChildren;

// The frames handed to the pass threads at a time, and the blocks a thread may have waiting: what
// is in memory at once is about these frames and those of the records the passes still hold.
constexpr std::size_t BLOCK_FRAMES = 1024;
constexpr std::size_t WAITING_BLOCKS = 4;

// Where the frames still to come lie: the lowest and highest coordinate of the frames from each
// block of BLOCK_FRAMES on to the end, gathered from one run of the frames in their order. While
// the car goes one way, the frames to come lie ahead of the last one; a ride that turns back comes
// again to kilometres it has passed, which stay open until the car has left them for good.
class VFramesToCome
{
public:
    void Put(double coordinate)
    {
        if (count % BLOCK_FRAMES == 0)
            spans.push_back({coordinate, coordinate});
        spans.back().low = std::min(spans.back().low, coordinate);
        spans.back().high = std::max(spans.back().high, coordinate);
        ++count;
    }
    // Once every frame is in.
    void Finish()
    {
        for (std::size_t k = spans.size(); k-- > 1;)
        {
            spans[k - 1].low = std::min(spans[k - 1].low, spans[k].low);
            spans[k - 1].high = std::max(spans[k - 1].high, spans[k].high);
        }
    }
    // The span of the frames from `taken` on (of the block it falls in, so a little wider), or
    // false when none is left.
    bool Span(std::uint64_t taken, double& low, double& high) const
    {
        const std::uint64_t block = taken / BLOCK_FRAMES;
        if (taken >= count || block >= spans.size())
            return false;
        low = spans[block].low;
        high = spans[block].high;
        return true;
    }

private:
    struct VSpan
    {
        double low;
        double high;
    };
    std::vector<VSpan> spans;
    std::uint64_t count = 0;
};

// One candidate: its own copy of the situation with the candidate as the override speeds, and the
// ratings of its kilometre records in order.
struct VPass
{
    VPass(const VSituation& from, const VSpeeds& candidate) : situation(from)
    {
        situation.SetLoaded(from.IsLoaded());
        situation.SetOverrideSpeeds(candidate);
    }

    VSituation situation;
    std::vector<VKmMaxSpeedCalculator::VRating> ratings;
    std::size_t lostOversteps = 0;
    // The most oversteps released by the detector and not yet given to a record at once.
    std::size_t heldPeak = 0;
};

// The work of one thread over the blocks of frames: made on the thread, given every block in
// order, ended once at the end of the data, destroyed on the thread.
class VBlockTask
{
public:
    virtual ~VBlockTask() = default;
    virtual void Take(const VFrameBlock& block) = 0;
    virtual void End() = 0;
};

using VTaskFactory = std::function<std::unique_ptr<VBlockTask>(std::size_t thread)>;

// Threads that each give every block handed on, in order, to a task of their own, with the
// objects the starting thread had installed in place of the process-wide ones. A failure on a
// thread stops the others and passes on to the producer at its next hand-over or at the end;
// however the producer ends, no thread outlives the object.
class VBlockThreads
{
public:
    VBlockThreads(std::size_t count, const VTaskFactory& factory) : queues(count)
    {
        const VThreadInstances instances = VThreadInstances::Capture();
        try
        {
            for (std::size_t i = 0; i < count; ++i)
                threads.emplace_back([this, i, factory, instances] { Run(i, factory, instances); });
        }
        catch (...)
        {
            Stop();
            throw;
        }
    }
    VBlockThreads(const VBlockThreads&) = delete;
    VBlockThreads& operator=(const VBlockThreads&) = delete;
    ~VBlockThreads() { Stop(); }

    // Waits while a thread has enough blocks waiting.
    void Push(const VBlockPtr& block)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            return failure || std::all_of(queues.begin(), queues.end(),
                                          [](const auto& queue) { return queue.size() < WAITING_BLOCKS; });
        });
        if (failure)
            std::rethrow_exception(failure);
        for (auto& queue : queues)
            queue.push_back(block);
        changed.notify_all();
    }

    // Ends the data on every thread and waits for them.
    void Finish()
    {
        {
            const std::lock_guard lock(mutex);
            ended = true;
        }
        changed.notify_all();
        Join();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    void Run(std::size_t i, const VTaskFactory& factory, const VThreadInstances& instances)
    {
        const VThreadInstances::VScope scope(instances);
        try
        {
            const std::unique_ptr<VBlockTask> task = factory(i);
            for (;;)
            {
                VBlockPtr block;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return stopped || failure || ended || !queues[i].empty(); });
                    if (stopped || failure)
                        return;
                    if (queues[i].empty())
                        break;
                    block = std::move(queues[i].front());
                    queues[i].pop_front();
                }
                changed.notify_all();
                task->Take(*block);
            }
            task->End();
        }
        catch (...)
        {
            {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
            }
            changed.notify_all();
        }
    }

    void Stop()
    {
        {
            const std::lock_guard lock(mutex);
            stopped = true;
        }
        changed.notify_all();
        Join();
    }

    void Join()
    {
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::deque<VBlockPtr>> queues;
    bool ended = false;
    bool stopped = false;
    std::exception_ptr failure;
    std::vector<std::thread> threads;
};

// The geometry detectors and the legacy kilometre processors of some passes, each pass under its
// own situation, over the same frames. A record is rated and let go once the processor offers it
// (its frames are then complete) and no overstep of its kilometre can come any more, neither from
// what the detector holds nor from the frames to come; its kilometre's oversteps are given to it just before, in the order the detector
// released them. So it holds what it would hold had every overstep come after the last frame,
// while only the oversteps within the detector's release distance wait between the two.
class VPassTask : public VBlockTask
{
public:
    VPassTask(const std::vector<VPass*>& passes, const VFillChildren& fill, const VFramesToCome& toCome)
        : toCome(toCome)
    {
        for (VPass* pass : passes)
        {
            const VThreadInstance<VSituation> scope(pass->situation);
            VEntry& entry = entries.emplace_back();
            entry.pass = pass;
            entry.detector = fill ? std::make_unique<VGeometryOverstepDetector>(fill)
                                  : std::make_unique<VGeometryOverstepDetector>();
        }
    }
    ~VPassTask() override
    {
        for (VEntry& entry : entries)
        {
            const VThreadInstance<VSituation> scope(entry.pass->situation);
            entry = VEntry();
        }
    }

    // Takes over the passes of `other`, whose detectors have had the first `taken` blocks.
    void Adopt(VPassTask& other, std::size_t taken)
    {
        for (VEntry& entry : other.entries)
        {
            entry.skip = taken;
            entries.push_back(std::move(entry));
        }
        other.entries.clear();
    }

    // The block to the detectors alone.
    void Detect(const VFrameBlock& block)
    {
        for (VEntry& entry : entries)
        {
            const VThreadInstance<VSituation> scope(entry.pass->situation);
            Detect(entry, block);
        }
    }

    void Take(const VFrameBlock& block) override
    {
        for (VEntry& entry : entries)
        {
            const VThreadInstance<VSituation> scope(entry.pass->situation);
            if (entry.skip != 0)
                --entry.skip;
            else
                Detect(entry, block);
            Assemble(entry, block);
        }
    }

    // The end of the data in the order of the recalculation: the detector's End, then its Flush and
    // every overstep; every record offered is rated, the oversteps not given yet go to the
    // processor in their order, then the end of its data.
    void End() override
    {
        for (VEntry& entry : entries)
        {
            const VThreadInstance<VSituation> scope(entry.pass->situation);
            VGeometryOverstepDetector& detector = *entry.detector;
            detector.End();
            detector.Flush();
            for (; !detector.Empty(); detector.Pop())
                Receive(entry, detector.Front());
            VLiveKmProcessorLegacy& processor = Processor(entry);
            Settle(entry, true);
            VDataIn<VOverstepPtr>& overstepInput = processor;
            for (const VOverstepPtr& overstep : entry.window)
                overstepInput.Put(overstep);
            entry.window.clear();
            processor.Flush();
            for (; !processor.Empty(); processor.Pop())
                entry.pass->ratings.push_back(VKmMaxSpeedCalculator::Rate(*processor.Front()));
            entry.pass->lostOversteps = processor.GetLostOverstepCount();
        }
    }

private:
    using VKmPtr = VKmProcessor::VKmPtr;

    struct VEntry
    {
        VPass* pass = nullptr;
        std::unique_ptr<VGeometryOverstepDetector> detector;
        // Blocks the detector had before it came to this task.
        std::size_t skip = 0;
        // The coordinate of the detector's last frame.
        double detectedCoord = 0;
        // The frames the detector took.
        std::uint64_t detectedFrames = 0;
        // Made with the first frame it takes.
        std::unique_ptr<VLiveKmProcessorLegacy> processor;
        // What the detector released and no record took yet, in its order.
        std::deque<VOverstepPtr> window;
        // Records the processor let go, waiting for the last oversteps of their kilometre.
        std::deque<VKmPtr> offered;
        // The administrative indices of the records rated.
        std::unordered_set<std::uint64_t> rated;
        bool offering = true;
    };

    static VLiveKmProcessorLegacy& Processor(VEntry& entry)
    {
        if (!entry.processor)
            entry.processor = std::make_unique<VLiveKmProcessorLegacy>();
        return *entry.processor;
    }

    // The oversteps leave the detector as soon as they are ready, so that its release distance
    // holds.
    static void Detect(VEntry& entry, const VFrameBlock& block)
    {
        VGeometryOverstepDetector& detector = *entry.detector;
        for (const VFramePtr& frame : block)
        {
            detector.Put(frame);
            entry.detectedCoord = frame->absCoord;
            ++entry.detectedFrames;
            for (; detector.Ready(); detector.Pop())
                Receive(entry, detector.Front());
        }
    }

    // An overstep of a kilometre rated already came later than the release distance and the frames
    // to come said: the processor counts it lost, as one that came for a kilometre released.
    static void Receive(VEntry& entry, const VOverstepPtr& overstep)
    {
        if (entry.rated.count(overstep->GetAdminIndex()) != 0)
        {
            VDataIn<VOverstepPtr>& overstepInput = Processor(entry);
            overstepInput.Put(overstep);
            return;
        }
        entry.window.push_back(overstep);
        entry.pass->heldPeak = std::max(entry.pass->heldPeak, entry.window.size());
    }

    void Assemble(VEntry& entry, const VFrameBlock& block) const
    {
        VLiveKmProcessorLegacy& processor = Processor(entry);
        VDataIn<VFramePtr>& frameInput = processor;
        for (const VFramePtr& frame : block)
        {
            frameInput.Put(frame);
            Offer(entry);
        }
        Settle(entry, false);
    }

    // The records the processor offers leave it at once: more frames change nothing in them.
    static void Offer(VEntry& entry)
    {
        VLiveKmProcessorLegacy& processor = *entry.processor;
        while (entry.offering && processor.Ready())
        {
            const VKmPtr record = processor.Front();
            const std::size_t frames = record->GetFrameCount();
            // A record without two coordinates takes no overstep; a later record of its kilometre
            // may: from here on everything waits for the end of the data.
            if (frames == 0 || record->GetFrame(0)->absCoord == record->GetFrame(frames - 1)->absCoord)
            {
                entry.offering = false;
                return;
            }
            entry.offered.push_back(record);
            processor.Pop();
        }
    }

    // Rates the records offered, oldest first, while the detector can release no more overstep of
    // the oldest one's kilometre (`all`: at the end of the data).
    void Settle(VEntry& entry, bool all) const
    {
        while (!entry.offered.empty() && (all || Closed(entry, *entry.offered.front())))
        {
            VLiveKmData& record = *entry.offered.front();
            const std::uint64_t adminIndex = record.GetAdminIndex();
            std::deque<VOverstepPtr> rest;
            for (const VOverstepPtr& overstep : entry.window)
                if (overstep->GetAdminIndex() == adminIndex)
                    VKmProcessor::PlaceInOrderOfTravel(record, overstep);
                else
                    rest.push_back(overstep);
            entry.window.swap(rest);
            entry.pass->ratings.push_back(VKmMaxSpeedCalculator::Rate(record));
            entry.rated.insert(adminIndex);
            entry.offered.pop_front();
        }
    }

    // No point within the release distance of the detector's last frame lies in the record's
    // kilometre. The points of one administrative index form one stretch (a kilometre, or its
    // part in one division), those without one do not: either both ends of the span lie in one
    // other kilometre, or the record's coordinate lies beyond one end that is outside its own.
    bool Closed(const VEntry& entry, const VLiveKmData& record) const
    {
        constexpr std::uint64_t none = VSituationCache<VAprinfoKmRecord>::NotFound;
        const VSituation& situation = entry.pass->situation;
        const double distance = entry.detector->GetReleaseDistance();
        double low = entry.detectedCoord - distance;
        double high = entry.detectedCoord + distance;
        double comingLow = 0;
        double comingHigh = 0;
        if (toCome.Span(entry.detectedFrames, comingLow, comingHigh))
        {
            low = std::min(low, comingLow - OVERSTEP_ARRANGER_LAG);
            high = std::max(high, comingHigh + OVERSTEP_ARRANGER_LAG);
        }
        const std::uint64_t own = record.GetAdminIndex();
        const std::uint64_t atLow = situation.GetAdminIndex(low);
        const std::uint64_t atHigh = situation.GetAdminIndex(high);
        if (atLow == atHigh && atLow != none && atLow != own)
            return true;
        if (own == none)
            return false;
        const double coordinate = record.GetCoordinate();
        return (coordinate < low && atLow != own) || (coordinate > high && atHigh != own);
    }

    const VFramesToCome& toCome;
    std::vector<VEntry> entries;
};

// Counts the passes on progress line 1 as the frames go through them, all passes at once: the
// message of pass k when the frames handed on reach (k-1)/n of the work, its step at k/n.
class VPassProgress
{
public:
    VPassProgress(VProgressBox& progress, std::size_t count, std::uint64_t work)
        : progress(progress), count(count), work(work)
    {
        progress.SetRange(1, static_cast<int>(count));
        progress.SetPosition(1, 0);
    }

    void Advance(std::uint64_t frames)
    {
        done = std::min(done + frames, work);
        Show();
    }

    void Complete()
    {
        done = work;
        Show();
    }

private:
    void Show()
    {
        while (next <= count)
        {
            if (!shown)
            {
                if (done * count < (next - 1) * work)
                    return;
                progress.SetMessage(
                    1, (boost::wformat(L"Вычисление максимальных скоростей [шаг %1% из %2%]") % next % count).str());
                shown = true;
            }
            if (done * count < next * work || (done < work && next == count))
                return;
            progress.Step(1);
            ++next;
            shown = false;
        }
    }

    VProgressBox& progress;
    std::size_t count;
    std::uint64_t work;
    std::uint64_t done = 0;
    std::size_t next = 1;
    bool shown = false;
};

// Gathers the frames of a replay into blocks and hands each full block on.
class VBlockMaker
{
public:
    explicit VBlockMaker(std::function<void(const VBlockPtr&)> handOn) : handOn(std::move(handOn)) { Renew(); }

    void Put(const VFramePtr& frame)
    {
        block->push_back(frame);
        if (block->size() == BLOCK_FRAMES)
            HandOn();
    }

    void Flush()
    {
        if (!block->empty())
            HandOn();
    }

private:
    void Renew()
    {
        block = std::make_shared<VFrameBlock>();
        block->reserve(BLOCK_FRAMES);
    }

    void HandOn()
    {
        const VBlockPtr full = std::move(block);
        Renew();
        handOn(full);
    }

    std::function<void(const VBlockPtr&)> handOn;
    std::shared_ptr<VFrameBlock> block;
};

// The passes of `passes` (those from `from` on) dealt out to `threads` threads in turn.
std::vector<VPass*> PassesOfThread(const std::vector<std::unique_ptr<VPass>>& passes, std::size_t from,
                                   std::size_t threads, std::size_t thread)
{
    std::vector<VPass*> own;
    for (std::size_t p = from + thread; p < passes.size(); p += threads)
        own.push_back(passes[p].get());
    return own;
}

// Every pass over the frames of the replay. The slowest candidate's detector takes the first
// frames on this thread, as the first of passes run one after another did, until it has set the
// ride's state (the time base, the direction and the car orientation); the others start from that
// state, as each later pass started from the state the pass before left, and all go on on the
// threads, each kilometre assembly from the first frame. From then on this thread works out each
// frame's source context first, from that state, as the first pass did for the passes after it.
void RunPassFrames(const VFrameReplay& replay, const std::vector<VSpeeds>& slowestFirst,
                   std::vector<std::unique_ptr<VPass>>& passes, const VFillChildren& fill,
                   const VFramesToCome& toCome, std::size_t threadCount, VPassProgress& progress)
{
    VPass& first = *passes.front();
    const std::int32_t direction = first.situation.GetMoveDirection();
    const std::int32_t orientation = first.situation.GetCarOrientation();
    VPassTask firstTask({&first}, fill, toCome);
    std::unique_ptr<VSituation> stamping;
    std::unique_ptr<VBlockThreads> threads;
    std::vector<VBlockPtr> taken;
    const auto start = [&] {
        stamping = std::make_unique<VSituation>(first.situation);
        stamping->SetLoaded(true);
        stamping->ClearOverrideSpeeds();
        for (std::size_t p = 1; p < slowestFirst.size(); ++p)
            passes.push_back(std::make_unique<VPass>(first.situation, slowestFirst[p]));
        const std::size_t count = std::min(threadCount, passes.size());
        const std::size_t skip = taken.size();
        threads = std::make_unique<VBlockThreads>(count, [&, count, skip](std::size_t thread) {
            std::vector<VPass*> own = PassesOfThread(passes, 0, count, thread);
            if (thread != 0)
                return std::make_unique<VPassTask>(own, fill, toCome);
            own.erase(own.begin());
            auto task = std::make_unique<VPassTask>(own, fill, toCome);
            task->Adopt(firstTask, skip);
            return task;
        });
        for (const VBlockPtr& block : taken)
            threads->Push(block);
        taken.clear();
    };
    VBlockMaker blocks([&](const VBlockPtr& block) {
        if (threads)
        {
            const VThreadInstance<VSituation> scope(*stamping);
            for (const VFramePtr& frame : *block)
                if (!frame->sourceContext)
                    StampSourceContext(*frame);
            threads->Push(block);
        }
        else
        {
            firstTask.Detect(*block);
            taken.push_back(block);
            if (first.situation.GetMoveDirection() != direction || first.situation.GetCarOrientation() != orientation)
                start();
        }
        progress.Advance(block->size());
    });
    replay([&blocks](const VFramePtr& frame) { blocks.Put(frame); });
    blocks.Flush();
    if (!threads)
        start();
    threads->Finish();
}

VMaxSpeedPassResult RunPasses(const VFrameReplay& replay, const VFramesToCome& toCome, std::uint64_t frameCount,
                              const std::vector<VSpeeds>& candidates, VProgressBox& progress,
                              const VFillChildren& fill, unsigned threads)
{
    VPassProgress passProgress(progress, candidates.size(), frameCount);
    const std::vector<VSpeeds> slowestFirst(candidates.rbegin(), candidates.rend());
    VSituation& current = CurrentSituation();
    std::vector<std::unique_ptr<VPass>> passes;
    if (!slowestFirst.empty())
    {
        const std::size_t threadCount = std::max<std::size_t>(1, threads ? threads : std::thread::hardware_concurrency());
        passes.push_back(std::make_unique<VPass>(current, slowestFirst.front()));
        RunPassFrames(replay, slowestFirst, passes, fill, toCome, threadCount, passProgress);
    }
    passProgress.Complete();

    // The records go to the calculator pass after pass, the slowest candidate first.
    VKmMaxSpeedCalculator calculator;
    VMaxSpeedPassResult result;
    for (const auto& pass : passes)
    {
        for (const VKmMaxSpeedCalculator::VRating& rating : pass->ratings)
            calculator.Put(rating);
        result.lostOversteps += pass->lostOversteps;
        result.heldOversteps = std::max(result.heldOversteps, pass->heldPeak);
    }
    // Oversteps lost here are missing from the kilometres rated: the run says so once.
    if (result.lostOversteps != 0)
        VLogStream(LOG_LEVEL_ERROR) << L"Отступлений, не попавших в километры: " << result.lostOversteps;
    result.speeds = calculator.GetResult();
    // The ride's state the detectors set stays in the current situation; no candidate does.
    if (!passes.empty())
    {
        const bool loaded = current.IsLoaded();
        current = passes.front()->situation;
        current.ClearOverrideSpeeds();
        current.SetLoaded(loaded);
    }
    return result;
}

// The frames first ... end-1 (end lowered to the frame count) through new frame stages of the
// maximum-speed chain, in the order of travel; what the stages release goes to the sink as it is.
// With a progress box, line 1 steps once a frame.
void RunFrameStages(VDataSet& dataSet, const VAprinfo& aprinfo, std::uint64_t first, std::uint64_t end,
                    const VFrameSink& sink, VProgressBox* progress)
{
    end = std::min(end, dataSet.GetFrameCount());
    const boost::shared_ptr<VFrameChain> chain = MakeFrameChain(VFrameChainKind::MAX_SPEED);
    const bool forward = dataSet.GetMoveDirection() > 0;
    for (std::uint64_t i = first; i < end; ++i)
    {
        chain->Put(dataSet.MakeFrame(aprinfo, forward ? i : first + end - 1 - i));
        for (; chain->Ready(); chain->Pop())
            sink(chain->Front());
        if (progress)
            progress->Step(1);
    }
    chain->Flush();
    for (; !chain->Empty(); chain->Pop())
        sink(chain->Front());
}

}  // namespace

std::span<const std::int32_t> MaxSpeedFrameCodes()
{
    // The rail-profile gaps and temperatures, the two clocks and the rail-analyser channels come
    // last there.
    constexpr std::size_t count = 47;
    return std::span(RECALCULATION_FRAME_CODES).first(count);
}

std::vector<VSpeeds> MaxSpeedCandidates(bool hasSpeeds)
{
    if (hasSpeeds)
        return {VSpeeds(140, 90, 90, 250), VSpeeds(140, 90, 90, 200), VSpeeds(140, 90, 90, 160),
                VSpeeds(140, 90, 90, 140), VSpeeds(120, 80, 80, 120), VSpeeds(100, 80, 80, 100),
                VSpeeds(60, 60, 60, 60),   VSpeeds(40, 40, 40, 40),   VSpeeds(25, 25, 25, 25),
                VSpeeds(15, 15, 15, 15),   VSpeeds(0, 0, 0, 0)};
    return {VSpeeds(140, 90, 90), VSpeeds(120, 80, 80), VSpeeds(100, 80, 80), VSpeeds(60, 60, 60),
            VSpeeds(40, 40, 40),  VSpeeds(25, 25, 25),  VSpeeds(15, 15, 15),  VSpeeds(0, 0, 0)};
}

VMaxSpeedPassResult RunMaxSpeedPasses(const VFrameQueue& frames, const std::vector<VSpeeds>& candidates,
                                      VProgressBox& progress, const VFillChildren& fill, unsigned threads)
{
    const VFrameReplay replay = [&frames](const VFrameSink& sink) {
        for (const VFramePtr& frame : frames)
            sink(frame);
    };
    VFramesToCome toCome;
    for (const VFramePtr& frame : frames)
        toCome.Put(frame->absCoord);
    toCome.Finish();
    return RunPasses(replay, toCome, frames.size(), candidates, progress, fill, threads);
}

bool CalculateMaxSpeeds(const boost::shared_ptr<VDataSet>& dataSet, const VAprinfo& aprinfo, VProgressBox* progress,
                        std::uint64_t first, std::uint64_t end, std::map<std::int32_t, VSpeeds>& result,
                        unsigned threads)
{
    VProgressBox noProgress;
    VProgressBox& box = progress ? *progress : noProgress;
    box.SetMessage(1, L"Загрузка параметров");
    if (!dataSet->Load(ABS_COORD))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить абсолютную координату из файла "
                                    << dataSet->GetFileName().GetPath();
        return false;
    }
    if (!dataSet->Load(CORRUPT))
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось загрузить отбраковку параметров из файла "
                                    << dataSet->GetFileName().GetPath();
        return false;
    }
    // A parameter the trip lacks stays unloaded; its channel keeps its initial value.
    for (std::int32_t code : MaxSpeedFrameCodes())
        dataSet->Load(code);

    box.SetMessage(1, L"Инициализация расшифровщика");
    InstallTripSituation(*dataSet, aprinfo);
    const VSituation installed = CurrentSituation();

    // The frame stages run once for the state they leave in the situation (the working level
    // line, the switch and joint marks), which the passes read as it is at the end of the trip.
    box.SetMessage(1, L"Подготовка данных");
    box.SetRange(1, static_cast<int>(dataSet->GetFrameCount()));
    box.SetPosition(1, 0);
    std::uint64_t frames = 0;
    VFramesToCome toCome;
    RunFrameStages(
        *dataSet, aprinfo, first, end,
        [&frames, &toCome](const VFramePtr& frame) {
            ++frames;
            toCome.Put(frame->absCoord);
        },
        &box);
    toCome.Finish();

    // The passes take the frames made again from the data: the stages, started from the same
    // situation, release the same frames and leave the same state.
    const VFrameReplay replay = [&](const VFrameSink& sink) {
        CurrentSituation() = installed;
        RunFrameStages(*dataSet, aprinfo, first, end, sink, nullptr);
    };
    result = RunPasses(replay, toCome, frames, MaxSpeedCandidates(aprinfo.HasSpeeds()), box, {}, threads).speeds;

    box.SetMessage(1, L"Завершение обработки файла");
    box.Step(0);
    return true;
}
