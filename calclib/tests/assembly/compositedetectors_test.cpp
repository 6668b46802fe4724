#include "calclib/assembly/compositedetectors.h"

#include "calclib/frames/parametersources.h"
#include "calclib/norms/detecttables.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

constexpr std::uint32_t DETECTOR_TYPE = 5;
constexpr std::uint32_t CHANNEL_STATE_TYPE = 62;
constexpr std::uint32_t STAGE_TYPE = 99;

VOverstepPtr At(double x, std::uint32_t type = DETECTOR_TYPE)
{
    return VKmTestOverstep(type, 2, x).Share();
}

// A frame detector that remembers the frames, flushes and ends it gets. At a frame of `ready`
// it emits oversteps at once, at a frame of `held` it keeps them until it is flushed, and the
// centres of `atEnd` come out only when it is ended.
class VFakeDetector : public VDataProcessor<VFramePtr, VOverstepPtr>
{
public:
    std::map<double, std::vector<double>> ready;
    std::map<double, std::vector<double>> held;
    std::vector<double> atEnd;
    // The frames it throws at, before it takes them.
    std::vector<double> failing;
    std::uint32_t type = DETECTOR_TYPE;

    std::vector<double> seen;
    // The coordinate of the last frame seen at each flush.
    std::vector<double> flushedAfter;
    int ends = 0;

    // The sample time of each frame's source context as the detector got it; 0 without one.
    std::vector<std::uint32_t> sampleTimes;

    void Put(const VFramePtr& frame) override
    {
        const double x = frame->absCoord;
        if (std::find(failing.begin(), failing.end(), x) != failing.end())
            throw std::runtime_error("detector failed");
        seen.push_back(x);
        sampleTimes.push_back(frame->sourceContext ? frame->sourceContext->sampleTime : 0);
        for (double centre : Planted(ready, x))
            outputQueue.push_back(At(centre, type));
        for (double centre : Planted(held, x))
            holding.push_back(At(centre, type));
    }
    void Flush() override
    {
        flushedAfter.push_back(seen.empty() ? -1 : seen.back());
        outputQueue.insert(outputQueue.end(), holding.begin(), holding.end());
        holding.clear();
    }
    void End() override
    {
        ++ends;
        for (double centre : atEnd)
            outputQueue.push_back(At(centre, type));
        atEnd.clear();
    }

private:
    static std::vector<double> Planted(const std::map<double, std::vector<double>>& plant, double x)
    {
        const auto found = plant.find(x);
        return found == plant.end() ? std::vector<double>{} : found->second;
    }

    std::vector<VOverstepPtr> holding;
};

// A group or combination stage stand-in: answers every overstep with one of STAGE_TYPE at the
// same centre.
class VFakeStage : public VDataProcessor<VOverstepPtr, VOverstepPtr>
{
public:
    std::vector<double> received;

    void Put(const VOverstepPtr& overstep) override
    {
        received.push_back(overstep->GetAbsCoord());
        outputQueue.push_back(At(overstep->GetAbsCoord(), STAGE_TYPE));
    }
};

using VFakes = std::vector<boost::shared_ptr<VFakeDetector>>;

// One of the three composites with fake children in its frame groups, in member order.
struct VKind
{
    const char* name;
    const wchar_t* className;
    std::size_t groups;
    std::function<std::unique_ptr<VCompositeOverstepDetector>(const VFakes&)> make;

    VFakes MakeFakes() const
    {
        VFakes fakes;
        for (std::size_t i = 0; i < groups; ++i)
            fakes.push_back(boost::make_shared<VFakeDetector>());
        return fakes;
    }
};

const std::vector<VKind>& Kinds()
{
    static const std::vector<VKind> kinds{
        {"geometry", L"VGeometryOverstepDetector", 2,
         [](const VFakes& fakes) {
             return std::make_unique<VGeometryOverstepDetector>(
                 [fakes](VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary, VOverstepStageGroup&) {
                     channelState.Add(fakes[0]);
                     primary.Add(fakes[1]);
                 });
         }},
        {"extra", L"VExtraOverstepDetector", 2,
         [](const VFakes& fakes) {
             return std::make_unique<VExtraOverstepDetector>(
                 [fakes](VFrameDetectorGroup& markers, VFrameDetectorGroup& detectors) {
                     markers.Add(fakes[0]);
                     detectors.Add(fakes[1]);
                 });
         }},
        {"service", L"VServiceOverstepDetector", 1,
         [](const VFakes& fakes) {
             return std::make_unique<VServiceOverstepDetector>(
                 [fakes](VFrameDetectorGroup& detectors) { detectors.Add(fakes[0]); });
         }},
    };
    return kinds;
}

VFramePtr Frame(double x, float speed = 60)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = x;
    frame->speed = speed;
    return frame;
}

// Frames from `first` to `last` inclusive, `step` apart (negative for decreasing coordinates).
std::vector<VFramePtr> Frames(double first, double last, double step, float speed = 60)
{
    std::vector<VFramePtr> frames;
    for (double x = first; step > 0 ? x <= last : x >= last; x += step)
        frames.push_back(Frame(x, speed));
    return frames;
}

std::vector<double> Centres(const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<double> centres;
    for (const VOverstepPtr& overstep : oversteps)
        centres.push_back(overstep->GetAbsCoord());
    return centres;
}

// Everything the composite gives out while the frames pass and after End and Flush.
std::vector<double> RunWhole(VCompositeOverstepDetector& composite, const std::vector<VFramePtr>& frames)
{
    std::vector<double> out = Centres(TakeWhileFeeding<VOverstepPtr>(composite, frames));
    composite.End();
    for (double centre : Centres(TakeAll(composite)))
        out.push_back(centre);
    return out;
}

class CompositeDetectorsTest : public VDetectorTest
{
};

// The oversteps a run gave, as centre and type, and the frames whose Put threw.
struct VSplitRun
{
    std::vector<std::pair<double, std::uint32_t>> oversteps;
    std::vector<double> failedAt;
    bool operator==(const VSplitRun&) const = default;
};

// The frames through the parts of a split composite and the composite, as the threads of a
// chain run them one after another (without parts, the whole composite alone): each part takes
// the frame, or the end of the data, and what it recorded goes to the parts after it and to the
// composite, which then takes it; what the composite offers is taken after each frame and
// drained at the end.
VSplitRun RunSplit(VGeometryOverstepDetector& composite, std::vector<VGeometryPart>& parts,
                   const std::vector<VFramePtr>& frames)
{
    const auto partsTake = [&parts, &composite](const std::function<void(VGeometryOverstepDetector&)>& calls) {
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            try
            {
                calls(*parts[i].composite);
            }
            catch (const std::runtime_error&)
            {
                // The composite throws it again.
            }
            for (std::size_t later = i + 1; later < parts.size(); ++later)
                parts[later].replay.Receive(*parts[i].recording);
            composite.Receive(*parts[i].recording);
            parts[i].recording->clear();
        }
    };
    VSplitRun run;
    const auto take = [&](bool all) {
        for (; all ? !composite.Empty() : composite.Ready(); composite.Pop())
            run.oversteps.emplace_back(composite.Front()->GetAbsCoord(), composite.Front()->GetType());
    };
    for (const VFramePtr& frame : frames)
    {
        partsTake([&frame](VGeometryOverstepDetector& part) { part.Put(frame); });
        try
        {
            composite.Put(frame);
        }
        catch (const std::runtime_error&)
        {
            run.failedAt.push_back(frame->absCoord);
        }
        take(false);
    }
    partsTake([](VGeometryOverstepDetector& part) {
        part.End();
        part.Flush();
    });
    composite.End();
    composite.Flush();
    take(true);
    return run;
}

} // namespace

// The test way: kilometres change at 1000 and 2000, divisions at 1500, the direction ends at 2500.
// A frame at the previous coordinate is fed to the groups but moves nothing out of them; while
// no frame has moved there is no arranger and nothing to flush into.
TEST_F(CompositeDetectorsTest, StillFramesReachTheGroupsButMoveNothing)
{
    for (const VKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const VFakes fakes = kind.MakeFakes();
        fakes.back()->ready = {{100, {100}}};
        auto composite = kind.make(fakes);
        for (int i = 0; i < 3; ++i)
            composite->Put(Frame(100));
        EXPECT_EQ(fakes.back()->seen, (std::vector<double>{100, 100, 100}));
        EXPECT_TRUE(composite->Empty());
        EXPECT_FALSE(composite->Ready());
        composite->Flush();
        EXPECT_TRUE(composite->Empty());
        for (const auto& fake : fakes)
            EXPECT_TRUE(fake->flushedAfter.empty());

        // The first frame that moves makes the arranger, a still one after it moves nothing.
        composite->Put(Frame(110));
        composite->Put(Frame(110));
        EXPECT_TRUE(composite->Empty());
        composite->Put(Frame(120));
        EXPECT_FALSE(composite->Empty());
        EXPECT_FALSE(composite->Ready());
        EXPECT_EQ(Centres(TakeAll(*composite)), (std::vector<double>{100, 100, 100}));
    }
}

TEST_F(CompositeDetectorsTest, ReleasesInTheOrderOfTravel)
{
    struct VCase
    {
        const char* what;
        double first, last, step;
        std::map<double, std::vector<double>> ready;
        std::vector<double> expected;
    };
    const std::vector<VCase> cases{
        {"growing", 0, 900, 10, {{400, {350, 120, 260}}, {500, {480}}}, {120, 260, 350, 480}},
        {"decreasing", 900, 0, -10, {{400, {450, 700, 520}}, {300, {330}}}, {700, 520, 450, 330}},
    };
    for (const VKind& kind : Kinds())
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            const VFakes fakes = kind.MakeFakes();
            fakes.back()->ready = c.ready;
            auto composite = kind.make(fakes);
            EXPECT_EQ(RunWhole(*composite, Frames(c.first, c.last, c.step)), c.expected);
        }
}

// A kilometre or division boundary flushes the groups before the frame enters them; the first
// frames never do.
TEST_F(CompositeDetectorsTest, BoundariesFlushTheGroups)
{
    struct VCase
    {
        const char* what;
        double first, last, step;
        std::vector<double> flushedAfter;
    };
    const std::vector<VCase> cases{
        {"kilometre, growing", 900, 1100, 10, {990}},
        {"division, growing", 1400, 1600, 10, {1490}},
        {"kilometre and division, decreasing", 2100, 1400, -50, {2000, 1500}},
    };
    for (const VKind& kind : Kinds())
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            const VFakes fakes = kind.MakeFakes();
            fakes.back()->held = {{c.first + 2 * c.step, {c.first + 2 * c.step}}};
            auto composite = kind.make(fakes);
            const std::vector<double> out = Centres(TakeWhileFeeding<VOverstepPtr>(*composite, Frames(c.first, c.last, c.step)));
            for (const auto& fake : fakes)
                EXPECT_EQ(fake->flushedAfter, c.flushedAfter);
            // The held overstep reached the arranger at the first boundary and left 150 m later.
            EXPECT_EQ(out, std::vector<double>{c.first + 2 * c.step});
        }
}

// Outside the way's direction the frames are not passed on and every one flushes the groups.
TEST_F(CompositeDetectorsTest, FramesOutsideTheDirectionFlushTheGroups)
{
    for (const VKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const VFakes fakes = kind.MakeFakes();
        fakes.back()->held = {{2470, {2470}}};
        auto composite = kind.make(fakes);
        const std::vector<double> out = Centres(TakeWhileFeeding<VOverstepPtr>(*composite, Frames(2450, 2530, 20)));
        for (const auto& fake : fakes)
        {
            EXPECT_EQ(fake->seen, (std::vector<double>{2450, 2470, 2490}));
            // The division ends at 2500 (one flush of the composite), then one per frame outside.
            EXPECT_EQ(fake->flushedAfter, (std::vector<double>{2490, 2490, 2490}));
        }
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(Centres(TakeAll(*composite)), std::vector<double>{2470});
    }
}

// The owner's end of the data is End, then Flush, then the drain by Empty: only that order gives
// out what the detectors hold back and what they complete at End.
TEST_F(CompositeDetectorsTest, EndAndFlushAtTheEndOfTheData)
{
    enum class VEnd
    {
        FLUSH_ONLY,
        END_ONLY,
        END_THEN_FLUSH,
    };
    struct VCase
    {
        const char* what;
        VEnd end;
        std::vector<double> expected;
    };
    const std::vector<VCase> cases{
        {"Flush without End leaves what End completes", VEnd::FLUSH_ONLY, {100, 150}},
        {"End without Flush gives only what reached the arranger", VEnd::END_ONLY, {100}},
        {"End, then Flush gives everything", VEnd::END_THEN_FLUSH, {100, 150, 180}},
    };
    for (const VKind& kind : Kinds())
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
            const VFakes fakes = kind.MakeFakes();
            fakes.back()->ready = {{100, {100}}};
            fakes.back()->held = {{150, {150}}};
            fakes.back()->atEnd = {180};
            auto composite = kind.make(fakes);
            EXPECT_TRUE(TakeWhileFeeding<VOverstepPtr>(*composite, Frames(0, 200, 10)).empty());
            if (c.end != VEnd::FLUSH_ONLY)
                composite->End();
            if (c.end != VEnd::END_ONLY)
                composite->Flush();
            std::vector<double> out;
            for (; !composite->Empty(); composite->Pop())
                out.push_back(composite->Front()->GetAbsCoord());
            EXPECT_EQ(out, c.expected);
            for (const auto& fake : fakes)
                EXPECT_EQ(fake->ends, c.end == VEnd::FLUSH_ONLY ? 0 : 1);
        }
}

TEST_F(CompositeDetectorsTest, ReportsOverstepsLeftInTheArranger)
{
    for (const VKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const std::wstring error = std::wstring(kind.className) + L": Необработанные данные...";
        for (bool drained : {false, true})
        {
            const VDebugLogCapture log;
            {
                const VFakes fakes = kind.MakeFakes();
                fakes.back()->ready = {{10, {10}}};
                auto composite = kind.make(fakes);
                TakeWhileFeeding<VOverstepPtr>(*composite, Frames(0, 50, 10));
                if (drained)
                    TakeAll(*composite);
            }
            EXPECT_EQ(log.Contains(error), !drained);
        }
    }
}

// The geometry composite's oversteps of one centre leave in the order of its groups: the
// channel state, the primary detectors, then the stages, which get the primary ones only.
TEST_F(CompositeDetectorsTest, GeometryPassesPrimaryOverstepsToTheStages)
{
    const auto channelState = boost::make_shared<VFakeDetector>();
    channelState->type = CHANNEL_STATE_TYPE;
    channelState->ready = {{100, {100}}};
    const auto primary = boost::make_shared<VFakeDetector>();
    primary->ready = {{100, {100}}};
    primary->held = {{200, {200}}};
    const auto stage = boost::make_shared<VFakeStage>();
    VGeometryOverstepDetector composite(
        [&](VFrameDetectorGroup& stateGroup, VFrameDetectorGroup& primaryGroup, VOverstepStageGroup& stages) {
            stateGroup.Add(channelState);
            primaryGroup.Add(primary);
            stages.Add(stage);
        });
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(composite, Frames(0, 300, 10));
    composite.End();
    for (const VOverstepPtr& overstep : TakeAll(composite))
        out.push_back(overstep);
    std::vector<std::pair<double, std::uint32_t>> kinds;
    for (const VOverstepPtr& overstep : out)
        kinds.emplace_back(overstep->GetAbsCoord(), overstep->GetType());
    const std::vector<std::pair<double, std::uint32_t>> expected{
        {100, CHANNEL_STATE_TYPE}, {100, DETECTOR_TYPE}, {100, STAGE_TYPE}, {200, DETECTOR_TYPE}, {200, STAGE_TYPE}};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(stage->received, (std::vector<double>{100, 200}));
}

// The release distance: what a flush left behind lies within the arranger's 150 m, what the groups
// hold within the frames since the last flush. Every overstep the geometry composite gives out
// after a frame lies within the distance it gave after the frame before (the test way's kilometre
// changes at 1000: the first frame below it flushes when the coordinate decreases).
TEST_F(CompositeDetectorsTest, GeometryReleasesOnlyWithinItsReleaseDistance)
{
    struct VCase
    {
        const char* what;
        double first, last, step;
        // Frame coordinate -> the distance after it.
        std::map<double, double> distances;
    };
    const std::vector<VCase> cases{
        {"growing", 700, 1400, 10, {{700, 150}, {800, 150}, {990, 290}, {1000, 150}, {1100, 150}, {1400, 400}}},
        {"decreasing", 1300, 600, -10, {{1300, 150}, {1010, 290}, {1000, 300}, {990, 150}, {900, 150}, {600, 390}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VFakes fakes = Kinds().front().MakeFakes();
        // Held until the flush at the kilometre change, or until the end of the data.
        fakes[0]->held = {{c.first + 20 * c.step, {c.first + 10 * c.step}}};
        fakes[1]->held = {{c.first + 50 * c.step, {c.first + 40 * c.step}}, {c.last - c.step, {c.last - 30 * c.step}}};
        fakes[1]->ready = {{c.first + 60 * c.step, {c.first + 60 * c.step, c.first + 45 * c.step}}};
        const auto composite = Kinds().front().make(fakes);
        auto& geometry = dynamic_cast<VGeometryOverstepDetector&>(*composite);
        std::map<double, double> distances;
        std::size_t released = 0;
        double previous = c.first;
        double distance = 0;
        for (const VFramePtr& frame : Frames(c.first, c.last, c.step))
        {
            geometry.Put(frame);
            for (; geometry.Ready(); geometry.Pop(), ++released)
                EXPECT_LE(std::fabs(geometry.Front()->GetAbsCoord() - previous), distance)
                    << geometry.Front()->GetAbsCoord() << " after " << frame->absCoord;
            previous = frame->absCoord;
            distance = geometry.GetReleaseDistance();
            if (c.distances.count(previous) != 0)
                distances[previous] = distance;
        }
        EXPECT_EQ(distances, c.distances);
        // One overstep of the flush and one of the ready two; the others come at the end.
        EXPECT_EQ(released, 2u);
        geometry.End();
        for (const VOverstepPtr& overstep : TakeAll(geometry))
            EXPECT_LE(std::fabs(overstep->GetAbsCoord() - previous), distance);
    }
}

// A geometry composite split over parts gives what the whole gives: every overstep in the same
// order (of the channel state, the primary children and the overstep stage), through the
// boundaries' flushes, what the children hold back and complete at End, and a child's failure
// thrown at the same frame, the children after it not given that frame, as in the whole. Each
// child gets the same frames, flushes and ends.
TEST_F(CompositeDetectorsTest, ASplitGeometryGivesWhatTheWholeGives)
{
    struct VBuilt
    {
        VFakes fakes;
        boost::shared_ptr<VFakeStage> stage = boost::make_shared<VFakeStage>();
        std::unique_ptr<VGeometryOverstepDetector> composite;
    };
    // Child 0 in the channel state, 1 to 5 primary; the frames cross kilometres at 1000 and 2000,
    // a division at 1500 and the direction's end at 2500.
    const auto build = [](bool failing) {
        VBuilt built;
        for (int i = 0; i < 6; ++i)
            built.fakes.push_back(boost::make_shared<VFakeDetector>());
        VFakes& f = built.fakes;
        f[0]->type = CHANNEL_STATE_TYPE;
        f[0]->ready = {{1200, {1200}}};
        f[1]->held = {{900, {900, 905}}};
        f[2]->ready = {{950, {950}}, {1490, {1490}}};
        f[3]->held = {{1450, {1450}}};
        f[3]->atEnd = {2300};
        f[4]->ready = {{2000, {1995}}};
        f[5]->held = {{2490, {2490}}};
        f[5]->atEnd = {2400};
        if (failing)
            f[3]->failing = {1700};
        built.composite = std::make_unique<VGeometryOverstepDetector>(
            [&built](VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary, VOverstepStageGroup& stages) {
                channelState.Add(built.fakes[0]);
                for (std::size_t i = 1; i < built.fakes.size(); ++i)
                    primary.Add(built.fakes[i]);
                stages.Add(built.stage);
            });
        return built;
    };
    const std::vector<VFramePtr> frames = Frames(800, 2600, 10);
    for (const bool failing : {false, true})
    {
        SCOPED_TRACE(failing ? "a child fails" : "no failure");
        const VBuilt whole = build(failing);
        std::vector<VGeometryPart> none;
        const VSplitRun alone = RunSplit(*whole.composite, none, frames);
        ASSERT_EQ(alone.oversteps.size(), 2 * 9u + 1);
        EXPECT_EQ(alone.failedAt, failing ? std::vector<double>{1700} : std::vector<double>{});
        for (const std::size_t parts : {2, 3})
        {
            SCOPED_TRACE(testing::Message() << parts << " threads");
            const VBuilt split = build(failing);
            std::vector<VGeometryPart> built = split.composite->Split(parts);
            ASSERT_EQ(built.size(), parts - 1);
            EXPECT_EQ(RunSplit(*split.composite, built, frames), alone);
            for (std::size_t i = 0; i < whole.fakes.size(); ++i)
            {
                EXPECT_EQ(split.fakes[i]->seen, whole.fakes[i]->seen) << i;
                EXPECT_EQ(split.fakes[i]->flushedAfter, whole.fakes[i]->flushedAfter) << i;
                EXPECT_EQ(split.fakes[i]->ends, whole.fakes[i]->ends) << i;
            }
            EXPECT_EQ(split.stage->received, whole.stage->received);
        }
    }
}

// A composite whose children are not worth splitting keeps them all.
TEST_F(CompositeDetectorsTest, ASingleChildIsNotSplit)
{
    const auto only = boost::make_shared<VFakeDetector>();
    VGeometryOverstepDetector composite(
        [&only](VFrameDetectorGroup&, VFrameDetectorGroup& primary, VOverstepStageGroup&) { primary.Add(only); });
    EXPECT_TRUE(composite.Split(3).empty());
    only->ready = {{100, {100}}};
    EXPECT_EQ(Centres(TakeWhileFeeding<VOverstepPtr>(composite, Frames(0, 300, 10))), std::vector<double>{100});
}

// The first frame that moves sets the direction of motion and the car orientation, once, and
// says so in the log; the first frame sets the ride's time base and start time.
TEST_F(CompositeDetectorsTest, GeometrySetsTheRideFromItsFirstFrames)
{
    struct VCase
    {
        const char* what;
        double step;
        float speed;
        std::int32_t direction, orientation;
        const wchar_t* line;
    };
    const std::vector<VCase> cases{
        {"growing, forwards", 5, 40, 1, 1, L"Ориентация вагона: вперед // Направление движения: на нарастание"},
        {"decreasing, backwards", -5, -40, -1, -1, L"Ориентация вагона: назад // Направление движения: на убывание"},
        {"growing, backwards", 5, -40, 1, -1, L"Ориентация вагона: назад // Направление движения: на нарастание"},
        {"standing orientation counts as backwards", -5, 0, -1, -1,
         L"Ориентация вагона: назад // Направление движения: на убывание"},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VSituation& situation = CurrentSituation();
        situation.SetMoveDirection(0);
        situation.SetCarOrientation(0);
        const VDebugLogCapture log;
        VGeometryOverstepDetector composite([](VFrameDetectorGroup&, VFrameDetectorGroup&, VOverstepStageGroup&) {});
        VFramePtr first = Frame(500, c.speed);
        first->gpsTime.Set(3600.5, false);
        first->startTime = 1700000000;
        composite.Put(first);
        composite.Put(Frame(500, c.speed));
        EXPECT_EQ(situation.GetMoveDirection(), 0);
        EXPECT_EQ(situation.GetCarOrientation(), 0);
        EXPECT_EQ(situation.GetRideTimeBase(), 3600.5);
        EXPECT_EQ(situation.GetRideStartTime(), 1700000000u);

        composite.Put(Frame(500 + c.step, c.speed));
        EXPECT_EQ(situation.GetMoveDirection(), c.direction);
        EXPECT_EQ(situation.GetCarOrientation(), c.orientation);
        // Later frames, whatever they say, change nothing.
        VFramePtr later = Frame(500 - c.step, -c.speed);
        later->gpsTime.Set(7200, false);
        later->startTime = 1800000000;
        composite.Put(later);
        EXPECT_EQ(situation.GetMoveDirection(), c.direction);
        EXPECT_EQ(situation.GetCarOrientation(), c.orientation);
        EXPECT_EQ(situation.GetRideTimeBase(), 3600.5);
        EXPECT_EQ(situation.GetRideStartTime(), 1700000000u);
        EXPECT_EQ(log.Lines(), std::vector<std::wstring>{c.line});
    }
}

// The detectors of every composite get their frames with the shared source context worked out,
// the geometry composite's after it has taken the ride's time base from the first frame: under
// "время GPS" the first frame's own satellite time is the reference, so its samples take the
// ride's start.
TEST_F(CompositeDetectorsTest, DetectorsGetStampedFrames)
{
    const VScopedDetectOption option(L"DATE_TIME_SOURCE", L"время GPS");
    for (const VKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        VSituation& situation = CurrentSituation();
        situation.SetRideTimeBase(0);
        const VFakes fakes = kind.MakeFakes();
        auto composite = kind.make(fakes);
        const std::vector<VFramePtr> frames = Frames(100, 130, 10);
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            frames[i]->startTime = 1700000000;
            frames[i]->gpsTime.Set(3600 + 10 * double(i), false);
            composite->Put(frames[i]);
        }
        if (std::wstring(kind.className) == L"VGeometryOverstepDetector")
        {
            EXPECT_EQ(fakes.back()->sampleTimes,
                      (std::vector<std::uint32_t>{1700000000, 1700000010, 1700000020, 1700000030}));
        }
        for (std::size_t i = 0; i < frames.size(); ++i)
        {
            ASSERT_TRUE(frames[i]->sourceContext.has_value());
            EXPECT_EQ(fakes.back()->sampleTimes[i], GetSampleTime(*frames[i]));
        }
    }
}

TEST_F(CompositeDetectorsTest, ExtraAndServiceLeaveTheRideAlone)
{
    for (const VKind& kind : Kinds())
    {
        if (std::wstring(kind.className) == L"VGeometryOverstepDetector")
            continue;
        SCOPED_TRACE(kind.name);
        VSituation& situation = CurrentSituation();
        situation.SetMoveDirection(7);
        situation.SetCarOrientation(7);
        situation.SetRideTimeBase(1);
        situation.SetRideStartTime(2);
        const VDebugLogCapture log;
        auto composite = kind.make(kind.MakeFakes());
        for (const VFramePtr& frame : Frames(900, 0, -100, -40))
        {
            frame->gpsTime.Set(5, false);
            frame->startTime = 6;
            composite->Put(frame);
        }
        EXPECT_EQ(situation.GetMoveDirection(), 7);
        EXPECT_EQ(situation.GetCarOrientation(), 7);
        EXPECT_EQ(situation.GetRideTimeBase(), 1);
        EXPECT_EQ(situation.GetRideStartTime(), 2u);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(CompositeDetectorsTest, FramesNeedTheSituation)
{
    VSituation& situation = CurrentSituation();
    situation.SetLoaded(false);
    for (const VKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.name);
        const VFakes fakes = kind.MakeFakes();
        auto composite = kind.make(fakes);
        EXPECT_THROW(composite->Put(Frame(0)), std::runtime_error);
        EXPECT_TRUE(fakes.back()->seen.empty());
    }
    situation.SetLoaded(true);
}

// Building geometry composites while another thread scores penalties leaves the process-wide
// tables as they are: the same object and the same rows.
TEST_F(CompositeDetectorsTest, BuildingGeometryKeepsThePenaltyTables)
{
    VDetectTables& installed = VSingleton<VDetectTables>::Instance();
    std::vector<VPenaltyTable> before;
    for (std::size_t slot = 0; slot < PENALTY_SLOT_COUNT; ++slot)
        before.push_back(installed.GetTable(VPenaltySlot(slot)));
    const VPenaltyRow* firstPitRow = &installed.GetPitTable().front();

    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    std::thread reader([&] {
        for (int i = 0; i < 100000 && !stop; ++i)
        {
            const VDetectTables& tables = VSingleton<VDetectTables>::CheckInitialized(installed);
            wrong += FindPenalty(tables.GetPitTable(), 0, 150, 18.5, 5, 1000) != 60;
            wrong += FindPenalty(tables.GetRichTable(), 0, 180, 30, 50, 50000) != 50;
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        const VGeometryOverstepDetector composite(
            [](VFrameDetectorGroup&, VFrameDetectorGroup&, VOverstepStageGroup&) {});
    }
    stop = true;
    reader.join();

    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(&VSingleton<VDetectTables>::CheckInitialized(VSingleton<VDetectTables>::Instance()), &installed);
    EXPECT_EQ(&installed.GetPitTable().front(), firstPitRow);
    for (std::size_t slot = 0; slot < PENALTY_SLOT_COUNT; ++slot)
        EXPECT_EQ(installed.GetTable(VPenaltySlot(slot)), before[slot]) << slot;
}

// No penalty before a geometry composite was built, in a process of its own: neither of the
// other composites installs the tables.
TEST(CompositeDetectorsTables, OnlyTheGeometryCompositeInstallsThePenaltyTables)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto installedOnlyByGeometry = [] {
        const auto installed = [] { return VSingleton<VDetectTables>::Instance().IsLoaded(); };
        const bool before = installed();
        VExtraOverstepDetector extra([](VFrameDetectorGroup&, VFrameDetectorGroup&) {});
        VServiceOverstepDetector service([](VFrameDetectorGroup&) {});
        const bool afterOthers = installed();
        bool refused = false;
        try
        {
            VSingleton<VDetectTables>::CheckInitialized(VSingleton<VDetectTables>::Instance());
        }
        catch (const std::runtime_error&)
        {
            refused = true;
        }
        VGeometryOverstepDetector geometry([](VFrameDetectorGroup&, VFrameDetectorGroup&, VOverstepStageGroup&) {});
        return !before && !afterOthers && refused && installed();
    };
    EXPECT_EXIT(std::exit(installedOnlyByGeometry() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// With every detector disabled the geometry composite still marks the penalty tables installed,
// in a process of its own, and none of the three composites gives anything out for a stretch
// full of defects.
TEST(CompositeDetectorsTables, DisabledDetectorsStillInstallTheTablesAndFindNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto installedAndSilent = [] {
        const VScopedDetectOption disabled{L"DISABLE_ALL_DETECTORS", L"Да"};
        const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
        VFrameStreamSpec spec = VFrameStreamSpec::OverSituationTestWay();
        spec.length = 2500;
        for (const VStreamChannel channel :
             {VStreamChannel::PIT_LEFT, VStreamChannel::RICH_RIGHT, VStreamChannel::LEVEL, VStreamChannel::WIDTH})
            spec.defects.push_back({channel, 300, 10, 40, VStreamDefect::VShape::HALF_WAVE});
        const std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
        VGeometryOverstepDetector geometry;
        const bool installed = VSingleton<VDetectTables>::Instance().IsLoaded();
        VExtraOverstepDetector extra;
        VServiceOverstepDetector service;
        std::size_t out = 0;
        for (VCompositeOverstepDetector* composite :
             std::initializer_list<VCompositeOverstepDetector*>{&geometry, &extra, &service})
            out += RunWhole(*composite, frames).size();
        return installed && out == 0;
    };
    EXPECT_EXIT(std::exit(installedAndSilent() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
