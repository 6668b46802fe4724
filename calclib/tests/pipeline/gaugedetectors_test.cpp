#include "calclib/pipeline/gaugedetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/norms/normlookups.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VMakeDetector = std::function<std::unique_ptr<VGaugeOverstepDetector>()>;

const VMakeDetector narrow = [] { return std::make_unique<VNarrowOverstepDetector>(); };
const VMakeDetector widen = [] { return std::make_unique<VWidenOverstepDetector>(); };
const VMakeDetector narrow436 = [] { return std::make_unique<VNarrowOverstepDetector436>(); };
const VMakeDetector widen436 = [] { return std::make_unique<VWidenOverstepDetector436>(); };

// The speeds of the test way's first kilometre, where the gauge runs are planted.
const VSpeeds firstKmSpeeds(120, 80);
constexpr double NORM_GAUGE = 1520;

// A deviation from the norm gauge (mm) inside the degree's range at the first kilometre: the
// range's upper end, or 2 mm into the open degree-4 range.
double NarrowDepth(std::int64_t degree)
{
    const VInterval& row = FindNarrowNormRow(degree, firstKmSpeeds, NORM_GAUGE);
    return degree == 4 ? std::floor(row.lower) + 2 : row.upper;
}

double WidenExcess(std::int64_t degree)
{
    const VInterval& row = FindWidenNormRow(degree, firstKmSpeeds, NORM_GAUGE, 50000);
    return degree == 4 ? std::floor(row.lower) + 2 : row.upper;
}

// A gauge run over [from, to] on the three gauge channels.
struct VGaugeRun
{
    double from;
    double to;
    // Narrowing (negative) or widening (positive) degree; 0 a raw deviation in mm instead, worked
    // out under the case's instruction.
    std::int64_t degree;
    std::function<double()> millimetres = {};
};

std::vector<VStreamDefect> Plant(const std::vector<VGaugeRun>& runs)
{
    std::vector<VStreamDefect> defects;
    for (const VGaugeRun& run : runs)
    {
        const double amplitude = run.degree < 0   ? -NarrowDepth(-run.degree)
                                 : run.degree > 0 ? WidenExcess(run.degree)
                                                  : run.millimetres();
        // A run of one sample is planted 0.1 m long around it.
        const double length = std::max(run.to - run.from, 0.1);
        for (VStreamChannel channel : {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
            defects.push_back({channel, (run.from + run.to) / 2, length, amplitude, VStreamDefect::VShape::RUN});
    }
    return defects;
}

// A straight of [0, 1000) of the test way with the gauge exactly the norm but for the runs.
VFrameStreamSpec MakeSpec(const std::vector<VGaugeRun>& runs, bool descending = false)
{
    VFrameStreamSpec spec;
    spec.start = 0;
    spec.length = 1000;
    spec.defects = Plant(runs);
    spec.descending = descending;
    return spec;
}

// Feeds the frames as a chain does, then the end-of-data transfer; what left, in order.
std::vector<VOverstepPtr> Detect(VGaugeOverstepDetector& detector, const std::vector<VFramePtr>& frames)
{
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<std::uint64_t> Degrees(const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<std::uint64_t> degrees;
    for (const VOverstepPtr& overstep : oversteps)
        degrees.push_back(overstep->GetDegree());
    return degrees;
}

const VExcess& RunOf(const VBasicOverstep& overstep)
{
    if (const auto* narrowing = dynamic_cast<const VNarrowOverstep*>(&overstep))
        return narrowing->GetRun();
    return dynamic_cast<const VWidenOverstep&>(overstep).GetRun();
}

std::size_t SampleCount(const VBasicOverstep& overstep) { return RunOf(overstep).GetPoints().size(); }

using GaugeDetectorsTest = VDetectorTest;

} // namespace

TEST_F(GaugeDetectorsTest, PlantedRuns)
{
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        VMakeDetector make;
        std::vector<VGaugeRun> runs;
        std::vector<std::uint64_t> degrees;
    };
    const std::vector<VCase> cases{
        // Degree 4 must be longer than 0.25 m for narrowing, longer than 0 for widening.
        {"narrowing 4 of 0.25 m", GN515, narrow, {{100, 100.25, -4}}, {}},
        {"narrowing 4 of 0.5 m", GN515, narrow, {{100, 100.5, -4}}, {4}},
        {"widening 4 of one sample", GN515, widen, {{100, 100, 4}}, {}},
        {"widening 4 of 0.25 m", GN515, widen, {{100, 100.25, 4}}, {4}},
        // Degrees 3 and 2 need the tolerance: 1 m, under "УТН-436/р" 2 m.
        {"narrowing 3 of 0.75 m", GN515, narrow, {{100, 100.75, -3}}, {}},
        {"narrowing 3 of 1 m", GN515, narrow, {{100, 101, -3}}, {3}},
        {"narrowing 2 of 1 m under ГН-617", GN617, narrow, {{100, 101, -2}}, {2}},
        {"widening 2 of 1 m", GN515, widen, {{100, 101, 2}}, {2}},
        {"narrowing 3 of 1.75 m under УТН-436/р", UTN436, narrow, {{100, 101.75, -3}}, {}},
        {"narrowing 3 of 2 m under УТН-436/р", UTN436, narrow, {{100, 102, -3}}, {3}},
        // Degree 1 only under "УТН-436/р"; no widening of degree 1.
        {"narrowing 1 under ГН-515", GN515, narrow, {{100, 104, -1}}, {}},
        {"narrowing 1 under УТН-436/р", UTN436, narrow, {{100, 104, -1}}, {1}},
        {"widening 1", GN515, widen, {{100, 104, 1}}, {}},
        // 1 mm above the smaller norm ends the run; the norm itself only fails the conditions.
        {"narrowing split by 1 mm over the norm", GN515, narrow,
         {{100, 104, -3}, {102, 102, 0, [] { return NarrowDepth(3) + 1; }}}, {3, 3}},
        // Merging under "УТН-436/р": the run starts 1.5 m after the rounded end of the last one.
        {"merge 1.5 m after", UTN436, narrow, {{100, 102, -3}, {103.5, 105.5, -3}}, {3}},
        {"no merge 2 m after", UTN436, narrow, {{100, 102, -3}, {104, 106, -3}}, {3, 3}},
        {"no merge over a degree 4", UTN436, narrow, {{100, 102, -3}, {102.5, 103, -4}, {103.5, 105.5, -3}},
         {3, 4, 3}},
        {"widening merge 1.5 m after", UTN436, widen, {{100, 102, 2}, {103.5, 105.5, 2}}, {2}},
        {"no merge under ГН-515", GN515, narrow, {{100, 102, -3}, {103.5, 105.5, -3}}, {3, 3}},
        {"no merge under ГН-617", GN617, widen, {{100, 102, 3}, {103.5, 105.5, 3}}, {3, 3}},
        // The "УТН-436/р" classes: the gate at the degree-1 lower bound flushes.
        {"436 degree 1 runs apart at the gate", UTN436, narrow436,
         {{100, 103, -1},
          {103.25, 103.25, 0, [] { return -FindNarrowNormRow(1, firstKmSpeeds, NORM_GAUGE).lower; }},
          {103.5, 106.5, -1}},
         {1, 1}},
        // Read as one run when the middle sample passes the gate: a 0.25 m degree-2 run there is
        // removed and the degree-1 oversteps become neighbours and merge.
        {"436 degree 1 runs merged over a short degree 2", UTN436, narrow436,
         {{100, 103, -1}, {103.25, 103.25, -2}, {103.5, 106.5, -1}}, {1}},
        {"436 three degree 2 with short degree 3 between", UTN436, narrow436,
         {{100, 103, -2}, {103.25, 104, -3}, {104.25, 107, -2}, {107.25, 108, -3}, {108.25, 111, -2}}, {2}},
        {"436 short degree 4 stays", UTN436, narrow436, {{100, 103, -2}, {103.25, 104.25, -4}, {104.5, 107, -2}},
         {2, 4, 2}},
        {"436 widening short degree 3 removed", UTN436, widen436,
         {{100, 103, 2}, {103.25, 104, 3}, {104.25, 107, 2}}, {2}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        const std::unique_ptr<VGaugeOverstepDetector> detector = c.make();
        const std::vector<VOverstepPtr> out = Detect(*detector, MakeFrameStream(MakeSpec(c.runs)).frames);
        EXPECT_EQ(Degrees(out), c.degrees);
    }
}

TEST_F(GaugeDetectorsTest, MergedOverstepsHoldEverySample)
{
    const VNormOptions options(UTN436);
    {
        // 2 m and 2 m runs 1.5 m apart: 9 + 9 samples.
        VNarrowOverstepDetector detector;
        const std::vector<VOverstepPtr> out =
            Detect(detector, MakeFrameStream(MakeSpec({{100, 102, -3}, {103.5, 105.5, -3}})).frames);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(SampleCount(*out[0]), 18u);
        EXPECT_EQ(out[0]->GetLength(), 6);
    }
    {
        // Three degree-2 runs of 13, 12 and 12 samples.
        VNarrowOverstepDetector436 detector;
        const std::vector<VOverstepPtr> out = Detect(
            detector,
            MakeFrameStream(MakeSpec({{100, 103, -2}, {103.25, 104, -3}, {104.25, 107, -2}, {107.25, 108, -3},
                                      {108.25, 111, -2}}))
                .frames);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(SampleCount(*out[0]), 37u);
        EXPECT_EQ(out[0]->GetLength(), 11);
    }
}

TEST_F(GaugeDetectorsTest, ACorruptSampleEndsTheRun)
{
    const VNormOptions options(GN515);
    VFrameStreamSpec spec = MakeSpec({{100, 100.5, -4}, {200, 202, 3}});
    for (VStreamChannel channel : {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
    {
        spec.corrupt.push_back({channel, 100.25, 100.25});
        spec.corrupt.push_back({channel, 201.25, 201.25});
    }
    const VFrameStream stream = MakeFrameStream(spec);
    VNarrowOverstepDetector narrowing;
    EXPECT_TRUE(Detect(narrowing, stream.frames).empty());
    // 1 m and 0.5 m either side of the corrupt sample: only the first is long enough.
    VWidenOverstepDetector widening;
    const std::vector<VOverstepPtr> out = Detect(widening, stream.frames);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(SampleCount(*out[0]), 5u);
}

TEST_F(GaugeDetectorsTest, TheNewestOverstepWaitsForTheEndOfData)
{
    const VNormOptions options(GN515);
    struct VCase
    {
        std::string what;
        VMakeDetector make;
        std::int64_t degree;
    };
    for (const VCase& c : std::vector<VCase>{{"narrowing", narrow, -3}, {"widening", widen, 3}})
    {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<VGaugeOverstepDetector> detector = c.make();
        for (const VFramePtr& frame : MakeFrameStream(MakeSpec({{100, 101, c.degree}})).frames)
            detector->Put(frame);
        EXPECT_FALSE(detector->Ready());
        EXPECT_EQ(TakeAll<VOverstepPtr>(*detector).size(), 1u);
    }
}

TEST_F(GaugeDetectorsTest, RunsAtBothEndsOfTheDataInBothDirections)
{
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        VMakeDetector make;
        std::int64_t degree;
    };
    const std::vector<VCase> cases{{"narrowing", GN515, narrow, -3},
                                   {"widening", GN617, widen, 3},
                                   {"narrowing 436", UTN436, narrow436, -2},
                                   {"widening 436", UTN436, widen436, 2}};
    for (const VCase& c : cases)
        for (const bool descending : {false, true})
        {
            SCOPED_TRACE(c.what + (descending ? " descending" : " ascending"));
            const VNormOptions options(c.instruction);
            const std::unique_ptr<VGaugeOverstepDetector> detector = c.make();
            const VFrameStream stream =
                MakeFrameStream(MakeSpec({{0, 3, c.degree}, {996.75, 999.75, c.degree}}, descending));
            const std::vector<VOverstepPtr> out = Detect(*detector, stream.frames);
            ASSERT_EQ(out.size(), 2u);
            EXPECT_NEAR(out[descending ? 1 : 0]->GetAbsCoord(), 1.5, 0.5);
            EXPECT_NEAR(out[descending ? 0 : 1]->GetAbsCoord(), 998.25, 0.5);
            for (const VOverstepPtr& overstep : out)
                EXPECT_EQ(SampleCount(*overstep), 13u);
        }
}

TEST_F(GaugeDetectorsTest, The436ClassesFlushNearFrogs)
{
    // The frog zone of the test way's switch, found through the situation.
    const VSituation& way = CurrentSituation();
    double zoneStart = -1;
    for (double x = VSituationTestWay::SwitchPoint - 100; x < VSituationTestWay::SwitchPoint + 100 && zoneStart < 0;
         x += frameStreamStep)
        if (!way.IsAwayFromFrogs(x))
            zoneStart = x;
    ASSERT_GT(zoneStart, 0);
    const VNormOptions options(UTN436);
    const VSpeeds speeds = way.GetSpeeds(zoneStart);
    VFrameStreamSpec spec;
    spec.start = zoneStart - 50;
    spec.length = 100;
    const double depth = FindNarrowNormRow(2, speeds, NORM_GAUGE).upper;
    for (VStreamChannel channel : {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
        spec.defects.push_back({channel, zoneStart, 10, -depth, VStreamDefect::VShape::RUN});
    VNarrowOverstepDetector436 detector;
    const std::vector<VOverstepPtr> out = Detect(detector, MakeFrameStream(spec).frames);
    // Only the part before the zone remains: [zoneStart - 5, zoneStart - 0.25].
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(SampleCount(*out[0]), 20u);
    EXPECT_EQ(RunOf(*out[0]).GetPoints().back().coordinate, zoneStart - frameStreamStep);
}

TEST_F(GaugeDetectorsTest, DetectorsLeftWithOverstepsSayTheyLostThem)
{
    const VNormOptions options(UTN436);
    const VFrameStream stream = MakeFrameStream(MakeSpec({{100, 103, -3}, {200, 203, -3}}));
    const VFrameStream widenings = MakeFrameStream(MakeSpec({{100, 103, 3}, {200, 203, 3}}));
    const VDebugLogCapture log;
    {
        VNarrowOverstepDetector narrowing;
        VWidenOverstepDetector widening;
        VNarrowOverstepDetector436 narrowing436;
        VWidenOverstepDetector436 widening436;
        for (const VFramePtr& frame : stream.frames)
        {
            narrowing.Put(frame);
            narrowing436.Put(frame);
        }
        for (const VFramePtr& frame : widenings.frames)
        {
            widening.Put(frame);
            widening436.Put(frame);
        }
        for (VGaugeOverstepDetector* detector :
             std::vector<VGaugeOverstepDetector*>{&narrowing, &widening, &narrowing436, &widening436})
            ASSERT_FALSE(detector->Empty());
    }
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    for (const wchar_t* text :
         {L"VNarrowOverstepDetector: Необработанные данные...", L"VWidenOverstepDetector: Необработанные данные...",
          L"VNarrowOverstepDetector436: Необработанные данные...",
          L"VWidenOverstepDetector436: Необработанные данные..."})
        EXPECT_EQ(std::count(errors.begin(), errors.end(), text), 1) << text;
}
