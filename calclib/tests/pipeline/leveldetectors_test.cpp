#include "calclib/pipeline/leveldetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

// The level type code of VLevelOverstep and of distortions.
constexpr std::uint32_t LEVEL_TYPE = 9;
constexpr std::uint32_t DISTORTION_TYPE = 11;

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// Feeds the frames as a chain does, flushing the stage after the frames at the coordinates given
// (as at kilometre boundaries), then flushes and ends it; what left, in order.
template <class Stage>
std::vector<VOverstepPtr> Detect(Stage& stage, const std::vector<VFramePtr>& frames,
                                 const std::vector<double>& flushes = {})
{
    std::vector<VOverstepPtr> out;
    for (const VFramePtr& frame : frames)
    {
        stage.Put(frame);
        if (std::find(flushes.begin(), flushes.end(), frame->absCoord) != flushes.end())
            stage.Flush();
        const std::vector<VOverstepPtr> ready = TakeReady<VOverstepPtr>(stage);
        out.insert(out.end(), ready.begin(), ready.end());
    }
    std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(stage);
    out.insert(out.end(), rest.begin(), rest.end());
    stage.End();
    rest = TakeAll<VOverstepPtr>(stage);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<VOverstepPtr> OfType(const std::vector<VOverstepPtr>& oversteps, std::uint32_t type)
{
    std::vector<VOverstepPtr> out;
    std::copy_if(oversteps.begin(), oversteps.end(), std::back_inserter(out),
                 [type](const VOverstepPtr& o) { return (o->GetType() & 0xFFFF) == type; });
    return out;
}

bool Covers(const std::vector<VOverstepPtr>& oversteps, double x)
{
    return std::any_of(oversteps.begin(), oversteps.end(), [x](const VOverstepPtr& o) {
        return std::min(o->GetStart(), o->GetEnd()) <= x && x <= std::max(o->GetStart(), o->GetEnd());
    });
}

// A level deviation well inside the range of the degree on the first kilometre of the test way.
double LevelOfDegree(std::int64_t degree)
{
    const VInterval& range = FindLevelNormRow(degree, VSpeeds(120, 80));
    // The highest degree has no upper bound.
    return range.upper < 1000 ? (range.lower + range.upper) / 2 : range.lower + 5;
}

VStreamDefect LevelRun(double from, double to, double amplitude)
{
    return VStreamDefect{VStreamChannel::LEVEL, (from + to) / 2, to - from, amplitude, VStreamDefect::VShape::RUN};
}

VStreamDefect LevelHalfWave(double centre, double length, double amplitude)
{
    return VStreamDefect{VStreamChannel::LEVEL, centre, length, amplitude, VStreamDefect::VShape::HALF_WAVE};
}

VFrameStreamSpec MakeSpec(double start, double length, const std::vector<VStreamDefect>& defects)
{
    VFrameStreamSpec spec;
    spec.start = start;
    spec.length = length;
    spec.noise = 0.2;
    spec.defects = defects;
    return spec;
}

// The frames with the level over the unbalanced acceleration base set to the measured level, as
// the mean stage would give it for a level that changes slowly.
std::vector<VFramePtr> WithAnpLevel(const VFrameStream& stream)
{
    for (const VFramePtr& frame : stream.frames)
        frame->Derived(16) = StreamChannel(*frame, VStreamChannel::LEVEL);
    return stream.frames;
}

using LevelDetectorsTest = VDetectorTest;

} // namespace

TEST_F(LevelDetectorsTest, PlantedLevelRuns)
{
    // Runs on straight track at 120/80 km/h. Outside "УТН-436/р" every run of 1 m or more is
    // reported; under it the short ones of each degree go after merging.
    struct VExpected
    {
        std::uint64_t degree;
        double from;
        double to;
    };
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        std::vector<std::pair<std::int64_t, std::pair<double, double>>> runs; // degree, [from, to]
        std::vector<VExpected> expected;
    };
    const std::vector<VCase> cases{
        {"degree 2 of 8 m", GN515, {{2, {200, 208}}}, {{2, 200, 208}}},
        {"degree 3 under 1 m gives nothing", GN515, {{3, {200, 200.5}}}, {}},
        {"degree 3 of 3 m", GN617, {{3, {200, 203}}}, {{3, 200, 203}}},
        {"degree 4 of 8 m", GN515, {{4, {200, 208}}}, {{4, 200, 208}}},
        // Each run leaves as it ends.
        {"degrees 2 and 3 one after the other", GN617, {{2, {200, 210}}, {3, {210, 215}}},
         {{2, 200, 210}, {3, 210, 215}}},
        {"436: degree 3 of 12 m stays", UTN436, {{3, {200, 212}}}, {{3, 200, 212}}},
        {"436: degree 3 of 6 m goes", UTN436, {{3, {200, 206}}}, {}},
        {"436: degree 1 of 25 m stays", UTN436, {{1, {200, 225}}}, {{1, 200, 225}}},
        {"436: degree 2 of 15 m goes", UTN436, {{2, {200, 215}}}, {}},
        // The short degree-4 one goes first, then its degree-3 neighbours join over it.
        {"436: two short degree 3 around a short degree 4 join", UTN436,
         {{3, {200, 206}}, {4, {206, 210}}, {3, {210, 216}}},
         {{3, 200, 216}}},
        {"436: a degree 3 between two degree 2 keeps them apart", UTN436,
         {{2, {200, 225}}, {3, {225, 237}}, {2, {237, 262}}},
         {{2, 200, 225}, {3, 225, 237}, {2, 237, 262}}},
        // Passes (3, 2) and (2, 1) come after (4, 3) and (3, 2): the short middle ones go first.
        {"436: two short degree 2 around a short degree 3 join", UTN436,
         {{2, {200, 212}}, {3, {212, 218}}, {2, {218, 230}}},
         {{2, 200, 230}}},
        {"436: two short degree 1 around a short degree 2 join", UTN436,
         {{1, {200, 212}}, {2, {212, 220}}, {1, {220, 232}}},
         {{1, 200, 232}}},
        // The level back within the degree-1 bound collects the first run alone.
        {"436: two short degree 2 a gap apart both go", UTN436, {{2, {200, 212}}, {2, {214, 226}}}, {}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        std::vector<VStreamDefect> defects;
        for (const auto& [degree, range] : c.runs)
            defects.push_back(LevelRun(range.first, range.second, LevelOfDegree(degree)));
        const VFrameStream stream = MakeFrameStream(MakeSpec(0, 500, defects));
        std::vector<VOverstepPtr> out;
        if (c.instruction == UTN436)
        {
            VLevelOverstepDetector436 detector;
            out = Detect(detector, WithAnpLevel(stream));
        }
        else
        {
            VLevelOverstepDetector detector;
            out = Detect(detector, stream.frames);
        }
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(out[i]->GetType() & 0xFFFF, LEVEL_TYPE);
            EXPECT_EQ(out[i]->GetDegree(), c.expected[i].degree);
            EXPECT_NEAR(std::min(out[i]->GetStart(), out[i]->GetEnd()), c.expected[i].from, 0.6);
            EXPECT_NEAR(std::max(out[i]->GetStart(), out[i]->GetEnd()), c.expected[i].to, 0.6);
        }
    }
}

TEST_F(LevelDetectorsTest, Under436ASampleWithinTheDegree1BoundEndsAllRuns)
{
    // The runs end at the first frame back within the bound, not at Flush: the overstep is out
    // while the ride is still a metre past the run.
    const VNormOptions options(UTN436);
    const VFrameStream stream = MakeFrameStream(MakeSpec(0, 500, {LevelRun(200, 225, LevelOfDegree(1))}));
    VLevelOverstepDetector436 detector;
    const std::vector<VFramePtr> frames = WithAnpLevel(stream);
    double releasedAt = -1;
    for (const VFramePtr& frame : frames)
    {
        detector.Put(frame);
        if (releasedAt < 0 && detector.Ready())
            releasedAt = frame->absCoord;
    }
    EXPECT_NEAR(releasedAt, 225, 1);
    ASSERT_FALSE(detector.Empty());
    EXPECT_EQ(detector.Front()->GetDegree(), 1u);
    TakeAll<VOverstepPtr>(detector);
}

TEST_F(LevelDetectorsTest, Level75RunEndsOnlyOnAFailingSampleOf75OrMore)
{
    const VNormOptions options(GN515);
    const VSituation& way = CurrentSituation();
    // The switch zone of the test way around its point.
    double zoneStart = VSituationTestWay::SwitchPoint - 20;
    while (!way.IsOnSwitch(zoneStart).first)
        zoneStart += 0.25;
    double zoneEnd = zoneStart;
    while (way.IsOnSwitch(zoneEnd + 0.25).first)
        zoneEnd += 0.25;
    ASSERT_GT(zoneEnd - zoneStart, 15);
    const double s = zoneStart;
    struct VCase
    {
        std::string what;
        std::vector<VStreamDefect> defects;
        std::vector<VStreamCorrupt> corrupt;
        std::size_t count;
        double from;
        double to;
    };
    const std::vector<VCase> cases{
        {"a gap below 75 leaves the run open", {LevelRun(s + 2, s + 6, 80), LevelRun(s + 10, s + 14, 80)}, {}, 1,
         s + 2, s + 14},
        {"invalid samples leave it open", {LevelRun(s + 2, s + 14, 80)}, {{VStreamChannel::LEVEL, s + 6, s + 10}}, 1,
         s + 2, s + 14},
        {"5 m or less gives nothing", {LevelRun(s + 2, s + 6, 80)}, {}, 0, 0, 0},
        {"a sample of 75 off the switch ends it", {LevelRun(zoneEnd - 8, zoneEnd + 10, -80)}, {}, 1, zoneEnd - 8,
         zoneEnd},
        {"off the switch nothing", {LevelRun(s - 30, s - 10, 90)}, {}, 0, 0, 0},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VFrameStreamSpec spec = MakeSpec(2200, 200, c.defects);
        spec.corrupt = c.corrupt;
        const VFrameStream stream = MakeFrameStream(spec);
        VLevel75OverstepDetector detector;
        const std::vector<VOverstepPtr> out = Detect(detector, WithAnpLevel(stream));
        ASSERT_EQ(out.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_NEAR(std::min(out[0]->GetStart(), out[0]->GetEnd()), c.from, 0.6);
        EXPECT_NEAR(std::max(out[0]->GetStart(), out[0]->GetEnd()), c.to, 0.6);
        EXPECT_EQ(out[0]->GetRestriction().GetMaxSpeed(), 0);
    }
}

namespace {

// A slow level bump of degree 2 around the centre with a full short wave, a distortion of about the
// amplitude, planted at its top.
std::vector<VStreamDefect> BumpWithDistortion(double centre, double amplitude)
{
    return {LevelHalfWave(centre, 80, LevelOfDegree(2) + 2), LevelHalfWave(centre - 5, 10, amplitude),
            LevelHalfWave(centre + 5, 10, -amplitude)};
}

struct VLevelAndDistortions
{
    std::vector<VOverstepPtr> levels;
    std::vector<VOverstepPtr> distortions;
};

VLevelAndDistortions Analyse(const std::vector<VFramePtr>& frames, const std::vector<double>& flushes)
{
    VLevelAnalyser analyser;
    const std::vector<VOverstepPtr> out = Detect(analyser, frames, flushes);
    return {OfType(out, LEVEL_TYPE), OfType(out, DISTORTION_TYPE)};
}

bool SameOversteps(const std::vector<VOverstepPtr>& a, const std::vector<VOverstepPtr>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const VOverstepPtr& x, const VOverstepPtr& y) {
        return x->GetDegree() == y->GetDegree() && x->GetStart() == y->GetStart() && x->GetEnd() == y->GetEnd() &&
               x->GetValue() == y->GetValue();
    });
}

} // namespace

TEST_F(LevelDetectorsTest, AnalyserKeepsLevelRunsAwayFromDistortionsOfDegree2AndMore)
{
    // The same frames through the bare level detector give the runs that nothing interrupts.
    struct VCase
    {
        std::string what;
        double amplitude;
        std::vector<double> flushes;
        bool interrupted;
    };
    const std::vector<VCase> cases{
        {"degree 2 interrupts at Flush", 7, {}, true},
        {"degree 1 does not", 5, {}, false},
        // At a kilometre boundary 100 m on the distortion is still held in its cluster, so the
        // level frames around it are examined without it.
        {"a boundary before the distortion leaves", 7, {400}, false},
    };
    const VNormOptions options(GN617);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VFrameStream stream = MakeFrameStream(MakeSpec(0, 1000, BumpWithDistortion(300, c.amplitude)));
        VLevelOverstepDetector bare;
        const std::vector<VOverstepPtr> unbroken = Detect(bare, stream.frames, c.flushes);
        ASSERT_TRUE(Covers(unbroken, 300));
        const VLevelAndDistortions found = Analyse(stream.frames, c.flushes);
        if (c.interrupted)
        {
            EXPECT_FALSE(Covers(found.levels, 300));
            EXPECT_TRUE(Covers(found.levels, 280));
            EXPECT_TRUE(Covers(found.levels, 320));
        }
        else
            EXPECT_TRUE(SameOversteps(found.levels, unbroken));
    }
}

TEST_F(LevelDetectorsTest, AnalyserDropsDistortionsTheRideHasPassed)
{
    // Bumps with distortions in both parts of the ride, flushed between them after the first
    // distortion has left its cluster: after the boundary the first can catch no frame and is
    // dropped, the second still interrupts its level run.
    const VNormOptions options(GN617);
    for (const bool descending : {false, true})
    {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        VFrameStreamSpec spec = MakeSpec(0, 1200, BumpWithDistortion(350, 7));
        const std::vector<VStreamDefect> second = BumpWithDistortion(850, 7);
        spec.defects.insert(spec.defects.end(), second.begin(), second.end());
        spec.descending = descending;
        const VFrameStream stream = MakeFrameStream(spec);
        const double first = descending ? 850 : 350;
        const double last = descending ? 350 : 850;
        const double boundary = descending ? 500 : 700;

        VLevelAnalyser analyser;
        std::vector<VOverstepPtr> out;
        bool keptAtBoundary = false;
        bool keptAfterBoundary = true;
        for (std::size_t i = 0; i < stream.frames.size(); ++i)
        {
            analyser.Put(stream.frames[i]);
            if (i > 0 && stream.frames[i - 1]->absCoord == boundary)
                keptAfterBoundary = analyser.IsInDistortion(first);
            if (stream.frames[i]->absCoord == boundary)
            {
                analyser.Flush();
                keptAtBoundary = analyser.IsInDistortion(first);
            }
            const std::vector<VOverstepPtr> ready = TakeReady<VOverstepPtr>(analyser);
            out.insert(out.end(), ready.begin(), ready.end());
        }
        EXPECT_TRUE(keptAtBoundary);
        EXPECT_FALSE(keptAfterBoundary);
        const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(analyser);
        out.insert(out.end(), rest.begin(), rest.end());
        const std::vector<VOverstepPtr> levels = OfType(out, LEVEL_TYPE);
        const std::vector<VOverstepPtr> distortions = OfType(out, DISTORTION_TYPE);
        for (const double centre : {first, last})
        {
            EXPECT_TRUE(Covers(distortions, centre)) << centre;
            EXPECT_FALSE(Covers(levels, centre)) << centre;
            EXPECT_TRUE(Covers(levels, centre - 20)) << centre;
            EXPECT_TRUE(Covers(levels, centre + 20)) << centre;
        }
        analyser.End();
        TakeAll<VOverstepPtr>(analyser);
    }
}

TEST_F(LevelDetectorsTest, AnalyserKeepsDistortionsAheadWhenTheRideStandsOrStepsBack)
{
    // Once its cluster has left, a distortion ahead of the frames held back must still catch
    // them at Flush, though a frame then repeats the coordinate or steps back a little.
    const VNormOptions options(GN617);
    for (const double stepBack : {0.0, 0.25})
    {
        SCOPED_TRACE(stepBack);
        const VFrameStream stream = MakeFrameStream(MakeSpec(0, 1000, BumpWithDistortion(300, 7)));
        std::vector<VFramePtr> frames;
        for (const VFramePtr& frame : stream.frames)
        {
            frames.push_back(frame);
            if (frame->absCoord == 700)
            {
                const auto again = boost::make_shared<VLiveParameter>(*frame);
                again->absCoord -= stepBack;
                frames.push_back(again);
            }
        }
        const VLevelAndDistortions found = Analyse(frames, {});
        ASSERT_TRUE(Covers(found.distortions, 300));
        EXPECT_FALSE(Covers(found.levels, 300));
        EXPECT_TRUE(Covers(found.levels, 280));
    }
}

TEST_F(LevelDetectorsTest, DetectorsLeftWithOverstepsSayTheyLostThem)
{
    const VNormOptions options(GN515);
    const VFrameStream stream = MakeFrameStream(MakeSpec(0, 1000, BumpWithDistortion(300, 7)));
    const VDebugLogCapture log;
    {
        VLevelOverstepDetector level;
        VLevelAnalyser analyser;
        for (const VFramePtr& frame : stream.frames)
        {
            level.Put(frame);
            analyser.Put(frame);
        }
        // Ended, so that its distortion chain holds nothing back.
        analyser.Flush();
        analyser.End();
        ASSERT_FALSE(level.Empty());
        ASSERT_FALSE(analyser.Empty());
    }
    {
        const VNormOptions utn(UTN436);
        VLevelOverstepDetector436 level436;
        for (const VFramePtr& frame : WithAnpLevel(stream))
            level436.Put(frame);
        ASSERT_FALSE(level436.Empty());
    }
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    for (const wchar_t* text :
         {L"VLevelOverstepDetector: Необработанные данные...", L"VLevelOverstepDetector436: Необработанные данные..."})
        EXPECT_EQ(std::count(errors.begin(), errors.end(), text), 1) << text;
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(LevelDetectorsTest, LevelOnStraightOnlyFlushesOnACurve)
{
    // The plan curve lies over the arc of the level curve: the level ramps are on a straight of
    // the plan, the arc is not. A run on a ramp ends where the plan curve starts.
    const VNormOptions options(GN515);
    VSituation way(VSituationTestWay::Make());
    way.SetWorkLevelZeroLine({{0, 0}, {1200, 0}, {1250, 120}, {1350, 120}, {1400, 0}, {3000, 0}});
    way.SetWorkPlanZeroLine({{0, 0}, {1250, 0}, {1260, 50}, {1340, 50}, {1350, 0}, {3000, 0}});
    const VScopedCurrentSituation current{way};
    VLevelOnStraightOverstepDetector detector;
    const std::vector<VOverstepPtr> out = Detect(detector, MakeFrameStream(MakeSpec(1100, 400, {})).frames);
    EXPECT_FALSE(Covers(out, 1300));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(std::max(out[0]->GetStart(), out[0]->GetEnd()), 1250, 1);
    EXPECT_NEAR(std::min(out[1]->GetStart(), out[1]->GetEnd()), 1350, 1);
}
