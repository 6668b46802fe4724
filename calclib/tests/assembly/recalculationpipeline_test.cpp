#include "calclib/assembly/recalculationpipeline.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "calclib/dataset/dataset.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/recalculationtrip.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/overstepgolden.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr double TRIP_LENGTH = 4000;
// The share of the trip's frames after which a failing stage fails: in the last kilometre, so
// that kilometres are rated before it.
constexpr double FAILING_SHARE = 0.9;

// The threads of the process now.
std::size_t ThreadCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// A frame stage that passes every frame on and fails on the given one with the text.
class VFailingFrameStage : public VFrameStage
{
public:
    VFailingFrameStage(std::size_t failing, const char* text) : failing(failing), text(text) {}
    void Put(const VFramePtr& frame) override
    {
        if (++count == failing)
            throw std::runtime_error(text);
        outputQueue.push_back(frame);
    }

private:
    std::size_t failing;
    const char* text;
    std::size_t count = 0;
};

// A frame stage that passes every frame on and notes the threads it ran on.
class VThreadNotingStage : public VFrameStage
{
public:
    void Put(const VFramePtr& frame) override
    {
        threads.insert(std::this_thread::get_id());
        outputQueue.push_back(frame);
    }

    std::set<std::thread::id> threads;
};

// A frame stage that passes every frame on and counts them, for another thread to read.
class VCountingStage : public VFrameStage
{
public:
    void Put(const VFramePtr& frame) override
    {
        ++count;
        outputQueue.push_back(frame);
    }
    std::atomic<std::size_t> count = 0;
};

// Holds every frame until the data stands still or ends.
class VHoldingStage : public VFrameStage
{
public:
    void Put(const VFramePtr& frame) override
    {
        ++received;
        held.push_back(frame);
    }
    void HandHeld() override
    {
        outputQueue.insert(outputQueue.end(), held.begin(), held.end());
        held.clear();
    }
    void Flush() override { HandHeld(); }
    std::atomic<std::size_t> received = 0;

private:
    std::vector<VFramePtr> held;
};

// A frame chain of the recalculation's stages with `first` before them and `afterJoints` after
// the joint detector.
boost::shared_ptr<VFrameChain> FrameChainWith(std::vector<boost::shared_ptr<VFrameStage>> first,
                                              std::vector<boost::shared_ptr<VFrameStage>> afterJoints)
{
    VFrameStageInserts inserts;
    inserts.first = std::move(first);
    inserts.afterJoints = std::move(afterJoints);
    auto chain = boost::make_shared<VFrameChain>();
    for (const boost::shared_ptr<VFrameStage>& stage : MakeFrameStages(VFrameChainKind::RECALCULATION, inserts))
        chain->Add(stage);
    return chain;
}

// A composite in place of the service composite that finds nothing and fails on the given frame.
class VFailingComposite : public VFrameOverstepStage
{
public:
    explicit VFailingComposite(std::size_t failing) : failing(failing) {}
    void Put(const VFramePtr&) override
    {
        if (++count == failing)
            throw std::runtime_error("composite failed");
    }

private:
    std::size_t failing;
    std::size_t count = 0;
};

// The kilometre processor of the recalculation that fails on the given frame.
class VFailingKmProcessor : public VLiveKmProcessor
{
public:
    explicit VFailingKmProcessor(std::size_t failing) : failing(failing) {}
    using VLiveKmProcessor::Put;
    void Put(const VFramePtr& frame) override
    {
        if (++count == failing)
            throw std::runtime_error("kilometre processor failed");
        VLiveKmProcessor::Put(frame);
    }

private:
    std::size_t failing;
    std::size_t count = 0;
};

// Where a run fails: in the first frame stage of the chain (before the plan zero-line creator),
// in the last one (after it), in a composite or in the kilometre processor.
enum class VFailure
{
    NONE,
    FIRST_FRAME_STAGE,
    FRAME_STAGE,
    COMPOSITE,
    KM_PROCESSOR
};

VRecalculationStages StagesFailingIn(VFailure failure, std::size_t failingFrame)
{
    VRecalculationStages stages = MakeRecalculationStages();
    if (failure == VFailure::FIRST_FRAME_STAGE)
        stages.frameChain =
            FrameChainWith({boost::make_shared<VFailingFrameStage>(failingFrame, "first frame stage failed")}, {});
    if (failure == VFailure::FRAME_STAGE)
        stages.frameChain->Add(boost::make_shared<VFailingFrameStage>(failingFrame, "frame stage failed"));
    if (failure == VFailure::COMPOSITE)
        stages.service = std::make_unique<VFailingComposite>(failingFrame);
    if (failure == VFailure::KM_PROCESSOR)
        stages.kmProcessor = std::make_unique<VFailingKmProcessor>(failingFrame);
    return stages;
}

// What a run gave the caller: the records rated, each as its start and overstep count, and the
// text of the failure thrown, empty without one.
struct VRunResult
{
    std::vector<std::pair<double, std::size_t>> records;
    std::string failure;
    // With the failures of single frames handed on: their texts, and whether each came on the
    // caller's thread.
    std::vector<std::string> frameFailures;
    bool failuresOnCaller = true;
};

class RecalculationPipelineTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("calclib_recalculationpipeline_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteSyntheticTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }

    void SetUp() override
    {
        dataSet = OpenRecalculationTrip(FromFsPath(folder / "trip.t6f"), RecalculationTripSpec(TRIP_LENGTH));
        situation = std::make_unique<VScopedCurrentSituation>(RecalculationSituation(*dataSet));
    }

    // The frame loop over the chain, as the driver runs it, until the end or the first failure;
    // with `frames` less than the trip's, the chain is dropped after that many without the end
    // of the data, as a stopped run drops it.
    // With `perFrame` the failures of single frames are handed on and the run goes on, as the
    // live ride runs: on one thread the caller goes on after a Put that threw.
    // With `handEvery` the frames waiting for a whole block are handed on after every that many,
    // as a ride that stands hands them on.
    VRunResult Run(VFailure failure, std::size_t workers, std::size_t frames = SIZE_MAX, bool perFrame = false,
                   std::size_t handEvery = 0)
    {
        VRunResult result;
        const VAprinfo& aprinfo = dataSet->GetAprinfo();
        const auto failingFrame = std::size_t(FAILING_SHARE * double(dataSet->GetFrameCount()));
        VRecalculationSinks sinks;
        const std::thread::id caller = std::this_thread::get_id();
        if (perFrame)
            sinks.frameFailures = [&result, caller](const std::exception_ptr& error) {
                result.failuresOnCaller = result.failuresOnCaller && std::this_thread::get_id() == caller;
                try
                {
                    std::rethrow_exception(error);
                }
                catch (const std::runtime_error& thrown)
                {
                    result.frameFailures.push_back(thrown.what());
                }
            };
        VRecalculationChain chain(StagesFailingIn(failure, failingFrame), workers, sinks);
        VKmRater& rater = chain.Rater();
        const auto take = [&] {
            for (; rater.Ready(); rater.Pop())
                result.records.emplace_back(rater.Front()->GetAbsBegin(), rater.Front()->GetOverstepCount());
        };
        const std::size_t count = std::min(frames, dataSet->GetFrameCount());
        try
        {
            for (std::size_t i = 0; i < count; ++i)
            {
                try
                {
                    chain.Put(dataSet->MakeFrame(aprinfo, i));
                }
                catch (const std::runtime_error& error)
                {
                    if (!perFrame || workers > 1)
                        throw;
                    result.frameFailures.push_back(error.what());
                }
                if (handEvery != 0 && (i + 1) % handEvery == 0)
                    chain.HandHeld();
                take();
            }
            if (count < dataSet->GetFrameCount())
                return result;
            chain.Flush();
            for (; !rater.Empty(); rater.Pop())
                result.records.emplace_back(rater.Front()->GetAbsBegin(), rater.Front()->GetOverstepCount());
        }
        catch (const std::runtime_error& error)
        {
            result.failure = error.what();
        }
        return result;
    }

    static std::filesystem::path folder;
    const VNormOptions options{L"ГН-515"};
    std::unique_ptr<VDataSet> dataSet;
    std::unique_ptr<VScopedCurrentSituation> situation;
};

std::filesystem::path RecalculationPipelineTest::folder;

} // namespace

// A stage that fails on a worker thread fails the run as on one thread: its error reaches the
// caller, no thread is left, and what the caller was given before it are records one thread rated
// before the failure too, in the same order (the last of them may come with the failure, in the
// call that throws, and stay in the rater).
TEST_F(RecalculationPipelineTest, AFailureOnAWorkerReachesTheCallerAfterWhatCameBeforeIt)
{
    struct VCase
    {
        VFailure failure;
        const char* text;
    };
    for (const VCase& failing : {VCase{VFailure::FIRST_FRAME_STAGE, "first frame stage failed"},
                                 VCase{VFailure::FRAME_STAGE, "frame stage failed"},
                                 VCase{VFailure::COMPOSITE, "composite failed"},
                                 VCase{VFailure::KM_PROCESSOR, "kilometre processor failed"}})
    {
        const VRunResult alone = Run(failing.failure, 1);
        ASSERT_EQ(alone.failure, failing.text);
        // The trip's kilometres before the failing frame were rated, not all of them.
        ASSERT_FALSE(alone.records.empty());
        ASSERT_LT(alone.records.size(), 4u);
        for (const std::size_t workers : {2, 3, 4, 5})
        {
            const std::size_t threads = ThreadCount();
            const VRunResult run = Run(failing.failure, workers);
            EXPECT_EQ(run.failure, failing.text) << workers;
            ASSERT_LE(run.records.size(), alone.records.size()) << failing.text << ", " << workers << " workers";
            EXPECT_TRUE(std::equal(run.records.begin(), run.records.end(), alone.records.begin()))
                << failing.text << ", " << workers << " workers";
            EXPECT_EQ(ThreadCount(), threads) << failing.text << ", " << workers << " workers";
        }
    }
}

// Asked to, the pipeline hands a failure on one frame to the caller's thread and goes on: the run
// ends without a failure, every kilometre rated, no thread left. A frame stage's failure costs the
// frame as on one thread, where the caller goes on after the Put that threw.
TEST_F(RecalculationPipelineTest, AFailureOnOneFrameIsHandedToTheCallerAndTheRunGoesOn)
{
    struct VCase
    {
        VFailure failure;
        const char* text;
        // A composite's or the processor's failure on one thread leaves the frame before the
        // fan-out, to be put again: the records of one thread are those of a frame stage's
        // failure only.
        bool asOneThread;
    };
    const VRunResult whole = Run(VFailure::NONE, 1);
    ASSERT_EQ(whole.records.size(), 4u);
    for (const VCase& failing : {VCase{VFailure::FIRST_FRAME_STAGE, "first frame stage failed", true},
                                 VCase{VFailure::FRAME_STAGE, "frame stage failed", true},
                                 VCase{VFailure::COMPOSITE, "composite failed", false},
                                 VCase{VFailure::KM_PROCESSOR, "kilometre processor failed", false}})
    {
        const VRunResult alone = Run(failing.failure, 1, SIZE_MAX, true);
        ASSERT_TRUE(alone.failure.empty()) << alone.failure;
        ASSERT_EQ(alone.frameFailures, std::vector<std::string>{failing.text});
        for (const std::size_t workers : {2, 3, 4, 5})
        {
            SCOPED_TRACE(testing::Message() << failing.text << ", " << workers << " workers");
            const std::size_t threads = ThreadCount();
            const VRunResult run = Run(failing.failure, workers, SIZE_MAX, true);
            EXPECT_TRUE(run.failure.empty()) << run.failure;
            EXPECT_EQ(run.frameFailures, std::vector<std::string>{failing.text});
            EXPECT_TRUE(run.failuresOnCaller);
            ASSERT_EQ(run.records.size(), whole.records.size());
            for (std::size_t i = 0; i < run.records.size(); ++i)
                EXPECT_EQ(run.records[i].first, whole.records[i].first) << i;
            if (failing.asOneThread)
                EXPECT_EQ(run.records, alone.records);
            EXPECT_EQ(ThreadCount(), threads);
        }
    }
}

// A run stopped in the middle (the chain dropped without the end of the data) leaves no thread,
// and a run after it over the same situation rates the whole trip as one thread does.
TEST_F(RecalculationPipelineTest, AStoppedRunLeavesNoThreadAndTheNextRunIsWhole)
{
    const VRunResult alone = Run(VFailure::NONE, 1);
    ASSERT_TRUE(alone.failure.empty());
    ASSERT_EQ(alone.records.size(), 4u);
    for (const std::size_t workers : {2, 4, 5})
    {
        const std::size_t threads = ThreadCount();
        Run(VFailure::NONE, workers, dataSet->GetFrameCount() / 2);
        EXPECT_EQ(ThreadCount(), threads) << workers;
        const VRunResult whole = Run(VFailure::NONE, workers);
        EXPECT_TRUE(whole.failure.empty()) << whole.failure;
        EXPECT_EQ(whole.records, alone.records) << workers;
    }
}

// The frames a ride that stands hands on before a block is whole reach the frame chain's thread
// without the frames after them, and part blocks handed on so all along the run give the records
// of one thread.
TEST_F(RecalculationPipelineTest, FramesHandedOnInPartBlocksReachTheFrameChainAndRateAsOnOneThread)
{
    const VRunResult alone = Run(VFailure::NONE, 1);
    ASSERT_TRUE(alone.failure.empty());
    ASSERT_FALSE(alone.records.empty());
    for (const std::size_t workers : {1, 2, 5})
    {
        const VRunResult handed = Run(VFailure::NONE, workers, SIZE_MAX, false, 333);
        EXPECT_TRUE(handed.failure.empty()) << handed.failure;
        EXPECT_EQ(handed.records, alone.records) << workers;
    }

    const auto counting = boost::make_shared<VCountingStage>();
    VRecalculationStages stages = MakeRecalculationStages();
    stages.frameChain = FrameChainWith({counting}, {});
    VRecalculationChain chain(std::move(stages), 2);
    constexpr std::size_t put = 100;
    const VAprinfo& aprinfo = dataSet->GetAprinfo();
    for (std::size_t i = 0; i < put; ++i)
        chain.Put(dataSet->MakeFrame(aprinfo, i));
    chain.HandHeld();
    EXPECT_TRUE(WaitUntil([&] { return counting->count.load() == put; }, std::chrono::seconds(20)))
        << counting->count.load();
    chain.Flush();
    for (VKmRater& rater = chain.Rater(); !rater.Empty(); rater.Pop())
        ;
    EXPECT_EQ(counting->count.load(), put);
}

// A standstill hands on what the frame chain's stages hold, before the cut and after it, on one
// thread and on workers (with five the chain runs in two parts), and the frames after it go on:
// the trip rates as without the standstill.
TEST_F(RecalculationPipelineTest, AStandstillHandsOnWhatTheFrameStagesHold)
{
    const VRunResult alone = Run(VFailure::NONE, 1);
    ASSERT_TRUE(alone.failure.empty());
    for (const std::size_t workers : {1, 2, 5})
    {
        SCOPED_TRACE(workers);
        const auto firstHolder = boost::make_shared<VHoldingStage>();
        const auto firstCounter = boost::make_shared<VCountingStage>();
        const auto lastHolder = boost::make_shared<VHoldingStage>();
        const auto lastCounter = boost::make_shared<VCountingStage>();
        VRecalculationStages stages = MakeRecalculationStages();
        stages.frameChain = FrameChainWith({firstHolder, firstCounter}, {lastHolder, lastCounter});
        VRecalculationChain chain(std::move(stages), workers);
        std::vector<std::pair<double, std::size_t>> records;
        const auto take = [&] {
            for (VKmRater& rater = chain.Rater(); rater.Ready(); rater.Pop())
                records.emplace_back(rater.Front()->GetAbsBegin(), rater.Front()->GetOverstepCount());
        };
        const VAprinfo& aprinfo = dataSet->GetAprinfo();
        const std::size_t put = dataSet->GetFrameCount() / 2;
        for (std::size_t i = 0; i < put; ++i)
        {
            chain.Put(dataSet->MakeFrame(aprinfo, i));
            take();
        }
        EXPECT_EQ(firstCounter->count.load(), 0u);
        chain.HandHeld();
        take();
        EXPECT_TRUE(WaitUntil([&] { return firstCounter->count.load() == put; }, std::chrono::seconds(20)))
            << firstCounter->count.load();
        // What the calculation's stages gave the holder after them goes on too; the frames reach
        // the holder's stage on the frame chain's thread, the counter only at the standstill.
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::size_t counted = lastCounter->count.load();
                return counted > 0 && counted == lastHolder->received.load();
            },
            std::chrono::seconds(20)))
            << lastCounter->count.load() << " of " << lastHolder->received.load();
        for (std::size_t i = put; i < dataSet->GetFrameCount(); ++i)
        {
            chain.Put(dataSet->MakeFrame(aprinfo, i));
            take();
        }
        chain.Flush();
        for (VKmRater& rater = chain.Rater(); !rater.Empty(); rater.Pop())
            records.emplace_back(rater.Front()->GetAbsBegin(), rater.Front()->GetOverstepCount());
        EXPECT_EQ(lastCounter->count.load(), dataSet->GetFrameCount());
        EXPECT_EQ(records, alone.records);
    }
}

// After a run on workers the caller's situation holds what the frame stages and the geometry
// composite wrote into it, as after a run on one thread: the switch and joint marks with the
// joints they moved, the working zero lines, the ride's direction and times.
TEST_F(RecalculationPipelineTest, TheCallersSituationEndsAsAfterOneThread)
{
    struct VState
    {
        std::size_t notes = 0;
        std::deque<double> left;
        std::deque<double> right;
        std::uint64_t levelPoints = 0;
        std::uint64_t planPoints = 0;
        std::size_t switches = 0;
        std::int32_t direction = 0;
        std::int32_t orientation = 0;
        double timeBase = 0;
        std::uint32_t startTime = 0;
        bool operator==(const VState&) const = default;
    };
    const auto state = [] {
        const VSituation& current = CurrentSituation();
        const VInterval all(-1e9, 1e9, true, true);
        std::size_t marked = 0;
        for (const VSituationSwitch& item : current.GetSwitches(all))
            marked += item.marks.size();
        return VState{current.GetCorrectionNoteCount(),  current.GetMeasuredJoints(-1),
                      current.GetMeasuredJoints(1),      current.CountWorkLevelPoints(all),
                      current.CountWorkPlanPoints(all),  marked,
                      current.GetMoveDirection(),        current.GetCarOrientation(),
                      current.GetRideTimeBase(),         current.GetRideStartTime()};
    };
    Run(VFailure::NONE, 1);
    const VState alone = state();
    // The trip sets each of them: the comparison would show a part left behind.
    EXPECT_GT(alone.planPoints + alone.levelPoints, 0u);
    EXPECT_NE(alone.direction, 0);
    EXPECT_NE(alone.orientation, 0);
    for (const std::size_t workers : {2, 3, 4, 5})
    {
        Run(VFailure::NONE, workers);
        EXPECT_TRUE(state() == alone) << workers;
    }
}

// From five workers on the frame stages before the plan zero-line creator run on a thread of
// their own, and the creator with the stages after it on the next; below, the whole frame chain
// runs on one thread. Neither is the caller's.
TEST_F(RecalculationPipelineTest, FromFiveWorkersTheFrameChainRunsInTwoPartsCutBeforeThePlanZeroLineCreator)
{
    for (const std::size_t workers : {2, 3, 4, 5, 6})
    {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        const auto first = boost::make_shared<VThreadNotingStage>();
        const auto last = boost::make_shared<VThreadNotingStage>();
        VRecalculationStages stages = MakeRecalculationStages();
        stages.frameChain = FrameChainWith({first}, {last});
        RunRecalculationChain(*dataSet, dataSet->GetAprinfo(), [](const boost::shared_ptr<VLiveKmData>&) {},
                              std::move(stages), workers);
        ASSERT_EQ(first->threads.size(), 1u);
        ASSERT_EQ(last->threads.size(), 1u);
        EXPECT_EQ(*first->threads.begin() != *last->threads.begin(), workers >= 5);
        EXPECT_NE(*first->threads.begin(), std::this_thread::get_id());
        EXPECT_NE(*last->threads.begin(), std::this_thread::get_id());
    }
}

namespace {

constexpr double ALL_CHANNELS_LENGTH = 6000;

// A child of the geometry composite that counts the oversteps taken from it.
class VCountingChild : public VFrameDetectorGroup::Stage
{
public:
    VCountingChild(boost::shared_ptr<VFrameDetectorGroup::Stage> child, std::size_t& taken)
        : child(std::move(child)), taken(taken)
    {
    }

    void Put(const VFramePtr& frame) override { child->Put(frame); }
    bool Ready() override { return child->Ready(); }
    bool Empty() override { return child->Empty(); }
    VOverstepPtr& Front() override { return child->Front(); }
    void Pop() override
    {
        ++taken;
        child->Pop();
    }
    void Flush() override { child->Flush(); }
    void End() override { child->End(); }

private:
    boost::shared_ptr<VFrameDetectorGroup::Stage> child;
    std::size_t& taken;
};

// The geometry composite's children as the options choose them, each frame child counting into
// its place of `taken`.
VGeometryOverstepDetector::VFillChildren CountingChildren(std::vector<std::size_t>& taken)
{
    return [&taken](VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary, VOverstepStageGroup& stages) {
        VFrameDetectorGroup allState;
        VFrameDetectorGroup allPrimary;
        AddGeometryChildren(allState, allPrimary, stages);
        taken.assign(allState.GetChildren().size() + allPrimary.GetChildren().size(), 0);
        std::size_t place = 0;
        for (const auto& child : allState.GetChildren())
            channelState.Add(boost::make_shared<VCountingChild>(child, taken[place++]));
        for (const auto& child : allPrimary.GetChildren())
            primary.Add(boost::make_shared<VCountingChild>(child, taken[place++]));
    };
}

// The trip with every channel the recalculation reads: its gaps and marks make the frame stages
// write joint and switch marks all along the ride, which the stages after them read.
class RecalculationPipelineChannelsTest : public testing::TestWithParam<const wchar_t*>
{
protected:
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() /
                 ("calclib_recalculationpipeline_channels_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteSyntheticTrip(Path(), Spec());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder); }
    static VSyntheticTripSpec Spec()
    {
        return RecalculationTripSpec(ALL_CHANNELS_LENGTH, 1, VRecalculationChannels::ALL);
    }
    static std::wstring Path() { return FromFsPath(folder / "trip.t6f"); }

    // Every rated record's start and oversteps, one line each, of a run on the worker count; the
    // joints the caller's situation holds after it. With `taken` the geometry composite's frame
    // children count their oversteps there.
    static std::pair<std::string, std::size_t> Run(std::size_t workers, std::vector<std::size_t>* taken = nullptr)
    {
        const std::unique_ptr<VDataSet> dataSet = OpenRecalculationTrip(Path(), Spec());
        const VScopedCurrentSituation current{RecalculationSituation(*dataSet)};
        std::string list;
        VRecalculationStages stages = MakeRecalculationStages();
        if (taken)
            stages.geometry = std::make_unique<VGeometryOverstepDetector>(CountingChildren(*taken));
        const std::size_t lost = RunRecalculationChain(
            *dataSet, dataSet->GetAprinfo(),
            [&list](const boost::shared_ptr<VLiveKmData>& record) {
                list += "# " + std::to_string(record->GetAbsBegin()) + "\n";
                for (const auto& overstep : record->GetOversteps())
                    list += PrintOverstep(*overstep) + "\n";
            },
            std::move(stages), workers);
        list += "lost " + std::to_string(lost) + "\n";
        return {list, CurrentSituation().GetMeasuredJoints(-1).size() + CurrentSituation().GetMeasuredJoints(1).size()};
    }

    static std::filesystem::path folder;
};

std::filesystem::path RecalculationPipelineChannelsTest::folder;

} // namespace

TEST_P(RecalculationPipelineChannelsTest, TheOverstepListIsThatOfOneThread)
{
    const VNormOptions options(GetParam());
    const auto [alone, joints] = Run(1);
    ASSERT_NE(alone.find('\t'), std::string::npos) << "no overstep found";
    // The joints the gaps marked reach the caller's situation on workers too.
    ASSERT_GT(joints, 0u);
    for (const std::size_t workers : {2, 3, 4, 5})
    {
        const auto [list, workerJoints] = Run(workers);
        EXPECT_EQ(list, alone) << workers << " workers";
        EXPECT_EQ(workerJoints, joints) << workers << " workers";
    }
}

// The geometry composite split over threads (from 3 workers on) gives the list of one thread,
// each frame child as many oversteps. Under "ГН-515" every frame child finds oversteps on this
// trip; under the other two instructions one or two of their own checks find none.
TEST_P(RecalculationPipelineChannelsTest, TheSplitGeometryGivesTheOverstepsOfOneThread)
{
    const bool allFire = std::wstring(GetParam()) == L"ГН-515";
    const VNormOptions options(GetParam());
    {
        std::vector<std::size_t> unused;
        VGeometryOverstepDetector counted(CountingChildren(unused));
        ASSERT_EQ(counted.Split(3).size(), 2u) << "the composite is not split";
    }
    std::vector<std::size_t> taken;
    const std::string alone = Run(1, &taken).first;
    ASSERT_GE(taken.size(), 5u);
    const auto silent = std::size_t(std::count(taken.begin(), taken.end(), 0u));
    EXPECT_LE(silent, allFire ? 0u : 2u);
    for (const std::size_t workers : {3, 4, 5})
    {
        std::vector<std::size_t> split;
        EXPECT_EQ(Run(workers, &split).first, alone) << workers << " workers";
        EXPECT_EQ(split, taken) << workers << " workers";
    }
}

INSTANTIATE_TEST_SUITE_P(Instructions, RecalculationPipelineChannelsTest,
                         testing::Values(L"ГН-515", L"УТН-436/р", L"ГН-617"), [](const auto& info) {
                             return std::string(info.index == 0 ? "gn515" : info.index == 1 ? "utn436" : "gn617");
                         });
