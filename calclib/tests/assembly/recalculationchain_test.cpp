/*
 * Checks which stages the options put into the recalculation's frame chain, and in what order the
 * whole chain hands frames and oversteps on. The first tests override options, build the stages
 * and compare their run-time types with a full expected list. The overrides have to be in place
 * before the chain is made, because it takes its options at that moment. The later tests replace
 * the stages by small recording ones and compare the call log with an exact sequence, on one
 * thread, on several workers, with sinks and across two sections.
 */
#include "calclib/assembly/recalculationchain.h"

#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"
#include "calclib/curves/richcalculator.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/options/detectoptions.h"
#include "calclib/pipeline/curvedetector.h"
#include "calclib/pipeline/gpstimeinterpolation.h"
#include "calclib/pipeline/invalidcoordfilter.h"
#include "calclib/pipeline/jointdetector.h"
#include "calclib/pipeline/levelweightcalculator.h"
#include "calclib/pipeline/meancalculator.h"
#include "calclib/pipeline/profilecalculator.h"
#include "calclib/pipeline/switchdetector.h"
#include "calclib/pipeline/trashfilter.h"
#include "calclib/pipeline/verifytime.h"
#include "calclib/pipeline/zerolinecreators.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

namespace {

using VOptionValues = std::vector<std::pair<std::wstring, std::wstring>>;

// The options of the conditional stages all other than "Да", and the coordinate filter off.
const VOptionValues NONE_OPTIONAL = {
    {L"USE_TRASH_FILTER", L"Нет"}, {L"GPS_TIME_INTERPOLATION", L"Нет"}, {L"VERIFY_TIME", L"Нет"},
    {L"USE_GRADIENT", L"Нет"},     {L"USE_RICH_LEFT", L"Нет"},          {L"USE_RICH_RIGHT", L"Нет"},
    {L"USE_CURV", L"Нет"},         {L"USE_LEVEL", L"Нет"},              {L"SHOW_INVALID_COORD", L"Да"}};

// Changes only keys that the list already has; a key missing from it is passed over without a
// word, so a new option has to be added to the base list first. The list is taken by value, so
// NONE_OPTIONAL itself stays as it is.
VOptionValues With(VOptionValues values, const VOptionValues& changes)
{
    for (const auto& [key, value] : changes)
        for (auto& entry : values)
            if (entry.first == key)
                entry.second = value;
    return values;
}

// Builds the stages under the given options and returns their exact classes in chain order. The
// type is taken from the dereferenced stage, which gives the class of the object and not
// VFrameStage.
std::vector<std::type_index> StageTypes(VFrameChainKind kind, const VOptionValues& values)
{
    // The overrides are held until the function returns, so all of them are in force together when
    // MakeFrameStages reads the options.
    std::vector<std::unique_ptr<VScopedDetectOption>> options;
    for (const auto& [key, value] : values)
        options.push_back(std::make_unique<VScopedDetectOption>(key, value));
    std::vector<std::type_index> types;
    for (const boost::shared_ptr<VFrameStage>& stage : MakeFrameStages(kind))
        types.emplace_back(typeid(*stage));
    return types;
}

using T = std::type_index;
// Short names that let an expected chain be read as one line. PLAN_LINE and LEVEL_LINE are
// separate classes, and which of them appears is the main difference between the two kinds of
// chain below.
const T TRASH = typeid(VTrashFilter), GPS = typeid(VGPSTimeInterpolation), TIME = typeid(VVerifyTime),
        PROFILE_STAGE = typeid(VProfileCalculator), MEANS = typeid(VMeanCalculator), CURVE = typeid(VCurveDetector),
        PASSPORT = typeid(VCurveDetectorPassport), PLAN_LINE = typeid(VZeroLineCreatorPlan),
        WEIGHTS = typeid(VLevelWeightCalculator), LEVEL_LINE = typeid(VZeroLineCreatorLevel),
        SWITCHES = typeid(VSwitchDetector), JOINTS = typeid(VJointDetector), COORDS = typeid(VInvalidCoordFilter);

// One row of the table: the chain kind, the complete option set and the complete list of stages.
// The list is compared as a whole, so a missing, extra, repeated or moved stage fails the row.
struct VChainCase
{
    const char* name;
    VFrameChainKind kind;
    VOptionValues options;
    std::vector<T> stages;
};

// Gives each test a current situation made from the test way, set before the test body runs and
// held until the fixture is destroyed.
class FrameChainTest : public testing::Test
{
protected:
    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

} // namespace

TEST_F(FrameChainTest, TheOptionsChooseTheStagesInTheOrderOfTheChain)
{
    using K = VFrameChainKind;
    // The coordinate option works the other way round from the rest: "Нет" is the value that adds
    // COORDS, so the fullest chain needs it beside "Да" everywhere else.
    const VOptionValues ALL = {{L"USE_TRASH_FILTER", L"Да"}, {L"GPS_TIME_INTERPOLATION", L"Да"},
                               {L"VERIFY_TIME", L"Да"},      {L"USE_GRADIENT", L"Да"},
                               {L"USE_RICH_LEFT", L"Да"},    {L"USE_RICH_RIGHT", L"Да"},
                               {L"USE_CURV", L"Да"},         {L"USE_LEVEL", L"Да"},
                               {L"SHOW_INVALID_COORD", L"Нет"}};
    // In a recalculation, curvature or an alignment adds PLAN_LINE after PASSPORT, and the level
    // adds LEVEL_LINE after WEIGHTS. A maximum speed chain has no PLAN_LINE, and curvature, the
    // left alignment or the level alone is enough for LEVEL_LINE. So USE_CURV by itself gives
    // PASSPORT, PLAN_LINE, WEIGHTS in the first kind and PASSPORT, WEIGHTS, LEVEL_LINE in the
    // second.
    const std::vector<VChainCase> cases = {
        {"none optional", K::RECALCULATION, NONE_OPTIONAL, {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS}},
        {"all", K::RECALCULATION, ALL,
         {TRASH, GPS, TIME, PROFILE_STAGE, MEANS, CURVE, CURVE, PASSPORT, PLAN_LINE, WEIGHTS, LEVEL_LINE, SWITCHES, JOINTS, COORDS}},
        {"input filters", K::RECALCULATION,
         With(NONE_OPTIONAL, {{L"USE_TRASH_FILTER", L"Да"}, {L"VERIFY_TIME", L"Да"}, {L"USE_GRADIENT", L"Да"}}),
         {TRASH, TIME, PROFILE_STAGE, MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS}},
        {"gps time alone", K::RECALCULATION, With(NONE_OPTIONAL, {{L"GPS_TIME_INTERPOLATION", L"Да"}}),
         {GPS, MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS}},
        {"coordinate filter", K::RECALCULATION, With(NONE_OPTIONAL, {{L"SHOW_INVALID_COORD", L"Нет"}}),
         {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS, COORDS}},
        {"curvature alone", K::RECALCULATION, With(NONE_OPTIONAL, {{L"USE_CURV", L"Да"}}),
         {MEANS, CURVE, CURVE, PASSPORT, PLAN_LINE, WEIGHTS, SWITCHES, JOINTS}},
        {"right alignment alone", K::RECALCULATION, With(NONE_OPTIONAL, {{L"USE_RICH_RIGHT", L"Да"}}),
         {MEANS, CURVE, CURVE, PASSPORT, PLAN_LINE, WEIGHTS, SWITCHES, JOINTS}},
        {"level alone", K::RECALCULATION, With(NONE_OPTIONAL, {{L"USE_LEVEL", L"Да"}}),
         {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, LEVEL_LINE, SWITCHES, JOINTS}},
        {"all but the level", K::RECALCULATION, With(ALL, {{L"USE_LEVEL", L"Нет"}}),
         {TRASH, GPS, TIME, PROFILE_STAGE, MEANS, CURVE, CURVE, PASSPORT, PLAN_LINE, WEIGHTS, SWITCHES, JOINTS, COORDS}},
        {"max speed, all", K::MAX_SPEED, ALL,
         {TRASH, GPS, TIME, PROFILE_STAGE, MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, LEVEL_LINE, SWITCHES, JOINTS, COORDS}},
        {"max speed, none optional", K::MAX_SPEED, NONE_OPTIONAL,
         {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS}},
        {"max speed, curvature alone", K::MAX_SPEED, With(NONE_OPTIONAL, {{L"USE_CURV", L"Да"}}),
         {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, LEVEL_LINE, SWITCHES, JOINTS}},
        {"max speed, left alignment alone", K::MAX_SPEED, With(NONE_OPTIONAL, {{L"USE_RICH_LEFT", L"Да"}}),
         {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, LEVEL_LINE, SWITCHES, JOINTS}},
        {"max speed, level alone", K::MAX_SPEED, With(NONE_OPTIONAL, {{L"USE_LEVEL", L"Да"}}),
         {MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, LEVEL_LINE, SWITCHES, JOINTS}},
    };
    for (const VChainCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StageTypes(c.kind, c.options), c.stages);
    }
}

// SYMMETRIC_RICH is read once per process: the chains are checked in a child whose ".debug" sets
// it. The symmetric alignment comes right after the time checks in both chains.
TEST_F(FrameChainTest, SymmetricRichPutsTheAlignmentRecalculationAfterTheTimeChecks)
{
    using K = VFrameChainKind;
    const T RICH = typeid(VRichCalculator);
    const VOptionValues inputs =
        With(NONE_OPTIONAL, {{L"VERIFY_TIME", L"Да"}, {L"USE_GRADIENT", L"Да"}, {L"USE_LEVEL", L"Да"}});
    ExpectWithDebugOptions("FRAME_CHAIN_SYMMETRIC_RICH", "SYMMETRIC_RICH = 1\n", [&] {
        EXPECT_EQ(StageTypes(K::RECALCULATION, inputs),
                  (std::vector<T>{TIME, RICH, PROFILE_STAGE, MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, LEVEL_LINE, SWITCHES,
                                  JOINTS}));
        // With no time check chosen, the alignment stage comes first of all, so its place does not
        // depend on TIME being there.
        EXPECT_EQ(StageTypes(K::MAX_SPEED, NONE_OPTIONAL),
                  (std::vector<T>{RICH, MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS}));
    });
}

// The filter is added for the exact text "Нет" alone. Another letter case, a trailing space, an
// empty text and "0" all count as other values and leave COORDS out.
TEST_F(FrameChainTest, AnyCoordinateOptionTextButNoLeavesOutTheCoordinateFilter)
{
    for (const wchar_t* text : {L"нет", L"Нет ", L"", L"0"})
    {
        SCOPED_TRACE(WStringToUtf8(text));
        std::vector<std::unique_ptr<VScopedDetectOption>> options;
        for (const auto& [key, value] : NONE_OPTIONAL)
            options.push_back(std::make_unique<VScopedDetectOption>(key, value));
        // A text an option file may hold, though the option offers only "Да" and "Нет".
        VOption& option = VSingleton<VDetectOptions>::Instance().GetOption(L"SHOW_INVALID_COORD");
        // The whole option is copied, not just its value, because the list of allowed values is
        // changed as well. Assigning the copy back through the reference undoes both in the
        // process-wide set.
        const VOption saved = option;
        option.AddAllowedValue(text).SetValue(text);
        std::vector<std::type_index> types;
        for (const boost::shared_ptr<VFrameStage>& stage : MakeFrameStages(VFrameChainKind::RECALCULATION))
            types.emplace_back(typeid(*stage));
        // Put back before the expectation and before the scoped overrides end, so the added text
        // does not reach the next round.
        option = saved;
        EXPECT_EQ(types, (std::vector<T>{MEANS, CURVE, CURVE, PASSPORT, WEIGHTS, SWITCHES, JOINTS}));
    }
}

// A frame none of whose geometry channels is usable is dropped by the trash filter alone; the
// option is read when the chain is built.
TEST_F(FrameChainTest, AnOptionChangedDuringTheRunDoesNotAlterTheChain)
{
    for (const bool filterAtBuild : {false, true})
    {
        SCOPED_TRACE(filterAtBuild ? "built with the trash filter" : "built without it");
        std::vector<std::unique_ptr<VScopedDetectOption>> options;
        for (const auto& [key, value] : With(NONE_OPTIONAL, {{L"USE_TRASH_FILTER", filterAtBuild ? L"Да" : L"Нет"}}))
            options.push_back(std::make_unique<VScopedDetectOption>(key, value));
        const boost::shared_ptr<VFrameChain> chain = MakeFrameChain(VFrameChainKind::RECALCULATION);
        // Turns the option to its opposite once the chain exists and keeps it so while the frames
        // pass. A chain that read the option for each frame would swap the two expected counts, 0
        // and 40.
        const VScopedDetectOption changed{L"USE_TRASH_FILTER", filterAtBuild ? L"Нет" : L"Да"};
        std::vector<VFramePtr> frames;
        // Forty frames a quarter of a metre apart, from 100 to 109.75, with nothing but their
        // coordinates set.
        for (int k = 0; k < 40; ++k)
        {
            auto frame = boost::make_shared<VLiveParameter>();
            frame->absCoord = frame->coord = 100 + 0.25 * k;
            frames.push_back(frame);
        }
        // What comes out during feeding and what is left afterwards are counted together, so a
        // stage that holds frames back for a while does not change the result.
        std::vector<VFramePtr> out = TakeWhileFeeding<VFramePtr>(*chain, frames);
        const std::vector<VFramePtr> rest = TakeAll<VFramePtr>(*chain);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(out.size(), filterAtBuild ? 0u : frames.size());
    }
}

namespace {

using VCallLog = std::vector<std::string>;

// A composite that makes one overstep of its type for every frame it is given and offers it at
// once.
class VEchoComposite : public VFrameOverstepStage
{
public:
    // The log is kept by reference and shared between composites, so the order of calls across
    // them can be seen. The name is kept as a bare pointer, for which the tests pass string
    // literals.
    VEchoComposite(std::uint32_t type, VCallLog& calls, const char* name) : type(type), calls(calls), name(name) {}

    void Put(const VFramePtr& frame) override
    {
        calls.push_back(std::string(name) + " frame");
        // The overstep lies at the frame's own coordinate, so the three composites make three
        // oversteps with equal centres for each frame.
        outputQueue.push_back(boost::make_shared<VKmTestOverstep>(type, 2, frame->absCoord));
    }
    // The end and the flush write separate lines, which lets a test check their order within one
    // composite and between composites.
    void End() override { calls.push_back(std::string(name) + " end"); }
    void Flush() override { calls.push_back(std::string(name) + " flush"); }

private:
    std::uint32_t type;
    VCallLog& calls;
    const char* name;
};

// The processor of the recalculation that writes down what reaches it.
class VRecordingKmProcessor : public VLiveKmProcessor
{
public:
    explicit VRecordingKmProcessor(VCallLog& calls) : calls(calls) {}

    // The call is logged first and then passed to the real processor, so the test can check both
    // the order of arrival and the records that come out of the rater.
    void Put(const VFramePtr& frame) override
    {
        calls.push_back("km frame");
        frameThread = std::this_thread::get_id();
        VLiveKmProcessor::Put(frame);
    }
    void Put(const VOverstepPtr& overstep) override
    {
        calls.push_back("km overstep " + std::to_string(overstep->GetType()));
        VLiveKmProcessor::Put(overstep);
    }
    void Flush() override
    {
        calls.push_back("km flush");
        VLiveKmProcessor::Flush();
    }

    // The thread that put the last frame.
    std::thread::id FrameThread() const { return frameThread; }

private:
    VCallLog& calls;
    // Written without a lock by whichever thread feeds the processor. The test reads it after the
    // chain has been flushed.
    std::thread::id frameThread;
};

// Holds every frame until a second one comes, then releases both.
class VPairingStage : public VFrameStage
{
public:
    // Makes a single Put on the chain release either nothing or two frames, which shows how a
    // batch is handed on. A frame without a partner would stay in held, so the tests feed an even
    // number of frames.
    void Put(const VFramePtr& frame) override
    {
        held.push_back(frame);
        if (held.size() < 2)
            return;
        outputQueue.push_back(held[0]);
        outputQueue.push_back(held[1]);
        held.clear();
    }

private:
    std::vector<VFramePtr> held;
};

} // namespace

namespace {

// A sink of the chain that writes down what reaches it into the log of the processor.
class VRecordingSink : public VDataIn<VFramePtr>, public VDataIn<VOverstepPtr>
{
public:
    explicit VRecordingSink(VCallLog& calls) : calls(calls) {}
    void Put(const VFramePtr&) override { calls.push_back("sink frame"); }
    void Put(const VOverstepPtr& overstep) override
    {
        calls.push_back("sink overstep " + std::to_string(overstep->GetType()));
    }

private:
    VCallLog& calls;
};

// The section stages of the echo composites, each writing into its own log.
VRecalculationStages EchoSection(VCallLog& composites)
{
    // The types 1, 2 and 3 tell in a log which composite an overstep came from. The processor is
    // left unset: the caller adds one for the first section, and later sections must come without
    // one.
    VRecalculationStages stages;
    stages.frameChain = boost::make_shared<VFrameChain>();
    stages.frameChain->Add(boost::make_shared<VPairingStage>());
    stages.geometry = std::make_unique<VEchoComposite>(1, composites, "geometry");
    stages.extra = std::make_unique<VEchoComposite>(2, composites, "extra");
    stages.service = std::make_unique<VEchoComposite>(3, composites, "service");
    return stages;
}

// Each coordinate given here also becomes the centre of the echo oversteps made for that frame.
void PutFrames(VRecalculationChain& chain, std::initializer_list<double> coordinates)
{
    for (const double x : coordinates)
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->absCoord = frame->coord = x;
        chain.Put(frame);
    }
}

} // namespace

TEST_F(FrameChainTest, TheProcessorReceivesTheReleasedFramesBeforeTheOverstepsGeometryFirst)
{
    const VNormOptions norms{L"УТН-436/р"};
    VCallLog calls;
    VRecalculationStages stages = EchoSection(calls);
    stages.kmProcessor = std::make_unique<VRecordingKmProcessor>(calls);
    VRecalculationChain chain(std::move(stages));
    PutFrames(chain, {100.0, 101.0});
    // The frame at 100 is held, so nothing is logged until the one at 101 comes. Then each
    // released frame visits the three composites before the processor.
    const VCallLog oneFrame = {"geometry frame", "extra frame", "service frame", "km frame"};
    VCallLog expected;
    for (int k = 0; k < 2; ++k)
        expected.insert(expected.end(), oneFrame.begin(), oneFrame.end());
    // Oversteps follow only after both frames, composite by composite: both of geometry, both of
    // extra, both of service.
    for (const char* overstep : {"km overstep 1", "km overstep 1", "km overstep 2", "km overstep 2",
                                 "km overstep 3", "km overstep 3"})
        expected.push_back(overstep);
    EXPECT_EQ(calls, expected);

    calls.clear();
    // Each composite is ended and flushed before the next one, and the processor is flushed last,
    // when no composite has anything more to give.
    chain.Flush();
    EXPECT_EQ(calls, (VCallLog{"geometry end", "geometry flush", "extra end", "extra flush", "service end", "service flush",
                         "km flush"}));
    const std::vector<boost::shared_ptr<VLiveKmData>> records = TakeAll<boost::shared_ptr<VLiveKmData>>(chain.Rater());
    ASSERT_EQ(records.size(), 1u);
    // The record holds the six in the order of travel, those of one frame in the order they came;
    // the rater adds its own after them.
    std::vector<std::uint32_t> types;
    for (std::size_t i = 0; i < std::min<std::size_t>(6, records[0]->GetOverstepCount()); ++i)
        types.push_back(records[0]->GetOverstep(i)->GetType());
    // They arrived as 1 1 2 2 3 3. In the record the three at 100 come before the three at 101,
    // which gives 1 2 3 twice.
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(chain.GetLostOverstepCount(), 0u);
}

// Without sinks the processor runs on a worker of its own: it takes the frames, the oversteps and
// the end in the order of one thread, and the rater gets the same records.
TEST_F(FrameChainTest, WithoutSinksTheProcessorTakesItsItemsOnAWorkerInTheOrderOfOneThread)
{
    const VNormOptions norms{L"УТН-436/р"};
    const VScopedCurrentSituation current{VSituation(VSituationTestWay::Make())};
    // What reached the processor, then each rated record's start and oversteps.
    const auto run = [](std::size_t workers, std::thread::id& processorThread) {
        // Two logs, because with several workers the composites and the processor may write at the
        // same time and a vector has no lock. Only the processor's log is returned and compared.
        VCallLog composites;
        VCallLog calls;
        VRecalculationStages stages = EchoSection(composites);
        auto processor = std::make_unique<VRecordingKmProcessor>(calls);
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so this
        // reference stays good for as long as the chain owns the processor.
        const VRecordingKmProcessor& watched = *processor;
        stages.kmProcessor = std::move(processor);
        VRecalculationChain chain(std::move(stages), workers);
        // Four frames leave the pairing stage as two pairs, so the order between the oversteps of
        // the first pair and the frames of the second is compared too.
        PutFrames(chain, {100.0, 101.0, 102.0, 103.0});
        chain.Flush();
        processorThread = watched.FrameThread();
        for (const auto& record : TakeAll<boost::shared_ptr<VLiveKmData>>(chain.Rater()))
            calls.push_back("record " + std::to_string(record->GetAbsBegin()) + " " +
                            std::to_string(record->GetOverstepCount()));
        return calls;
    };
    std::thread::id thread;
    // The run with one worker is the reference: there the processor works on the calling thread.
    const VCallLog alone = run(1, thread);
    EXPECT_EQ(thread, std::this_thread::get_id());
    // Makes sure the reference holds all four frames, the last composite's four oversteps and at
    // least one record. Without this, equal but empty logs would pass the comparison below.
    ASSERT_EQ(std::count(alone.begin(), alone.end(), "km frame"), 4);
    ASSERT_EQ(std::count(alone.begin(), alone.end(), "km overstep 3"), 4);
    ASSERT_EQ(alone.back().rfind("record ", 0), 0u);
    for (const std::size_t workers : {2, 3, 4, 5})
    {
        EXPECT_EQ(run(workers, thread), alone) << workers << " workers";
        // The log just compared contains frames, so this id was set by a real thread and is not
        // the default value that stands for no thread.
        EXPECT_NE(thread, std::this_thread::get_id()) << workers << " workers";
    }
}

TEST_F(FrameChainTest, TheSinksTakeEachItemRightBeforeTheProcessorAndTheProcessorOutlivesTheSections)
{
    const VNormOptions norms{L"УТН-436/р"};
    const VScopedCurrentSituation current{VSituation(VSituationTestWay::Make())};
    for (const std::size_t workers : {std::size_t(1), std::size_t(3)})
    {
        SCOPED_TRACE(workers);
        // The composites may run on workers: their log is apart from the caller's.
        VCallLog composites;
        VCallLog calls;
        VRecordingSink sink(calls);
        VRecalculationStages stages = EchoSection(composites);
        stages.kmProcessor = std::make_unique<VRecordingKmProcessor>(calls);
        // One object serves as both sinks, taking frames through one base and oversteps through
        // the other. It shares the processor's log, so their lines show which of the two took an
        // item first.
        VRecalculationChain chain(std::move(stages), workers, VRecalculationSinks{&sink, &sink});
        PutFrames(chain, {100.0, 101.0});
        chain.Flush();
        // Every item appears twice in a row, first at the sink and then at the processor, and the
        // next item starts only after that. The flush has a line from the processor alone. The
        // order is the same for one worker and for three.
        const VCallLog oneSection = {"sink frame",      "km frame",        "sink frame",      "km frame",
                                     "sink overstep 1", "km overstep 1",   "sink overstep 1", "km overstep 1",
                                     "sink overstep 2", "km overstep 2",   "sink overstep 2", "km overstep 2",
                                     "sink overstep 3", "km overstep 3",   "sink overstep 3", "km overstep 3",
                                     "km flush"};
        EXPECT_EQ(calls, oneSection);

        // The next section's stages take over; the processor and the sinks go on.
        VCallLog next;
        // The first section has been flushed by now, and the same processor has to accept frames
        // again after that flush.
        chain.StartSection(EchoSection(next));
        PutFrames(chain, {102.0, 103.0});
        chain.Flush();
        // The log lines carry no coordinates, so the frames at 102 and 103 must add exactly the
        // same sequence once more.
        VCallLog twoSections = oneSection;
        twoSections.insert(twoSections.end(), oneSection.begin(), oneSection.end());
        EXPECT_EQ(calls, twoSections);
        // Each section's composites saw their own two frames only: the new ones got nothing from
        // before the change, and the old ones nothing after it.
        EXPECT_EQ(std::count(next.begin(), next.end(), "geometry frame"), 2);
        EXPECT_EQ(std::count(composites.begin(), composites.end(), "geometry frame"), 2);
        const std::vector<boost::shared_ptr<VLiveKmData>> records =
            TakeAll<boost::shared_ptr<VLiveKmData>>(chain.Rater());
        ASSERT_FALSE(records.empty());
        // The count covers both sections, so no overstep was lost at the change from one to the
        // other.
        EXPECT_EQ(chain.GetLostOverstepCount(), 0u);

        VRecalculationStages own = EchoSection(next);
        own.kmProcessor = std::make_unique<VLiveKmProcessor>();
        // The chain keeps one processor for its whole life, so section stages that bring another
        // are refused with a logic_error.
        EXPECT_THROW(chain.StartSection(std::move(own)), std::logic_error);
    }
}
