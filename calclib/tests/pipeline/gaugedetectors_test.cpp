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
#include <iterator>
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

namespace {

// Oversteps of the degree.
std::vector<VOverstepPtr> OfDegree(const std::vector<VOverstepPtr>& oversteps, std::uint64_t degree)
{
    std::vector<VOverstepPtr> found;
    std::copy_if(oversteps.begin(), oversteps.end(), std::back_inserter(found),
                 [degree](const VOverstepPtr& overstep) { return overstep->GetDegree() == degree; });
    return found;
}

// A gauge of the given millimetres over [from, to] on a stream whose gauge is elsewhere the norm.
VGaugeRun GaugeRun(double from, double to, double gauge, double norm)
{
    return {from, to, 0, [gauge, norm] { return gauge - norm; }};
}

// The first kilometre of the worn-curve way, gauge 1543 mm over [180, 183] (3 m) and [220, 222]
// (2 m): a widening of degree 3 or 2 there only when the side wear allowance is left out.
std::vector<VOverstepPtr> DetectNearLimitWidenings()
{
    const VScopedCurrentSituation way{VSituation(VSituationTestWay::MakeWithWornCurve())};
    const VNormOptions options(UTN436);
    EXPECT_LE(CurrentSituation().GetRadius(200), 1200);
    EXPECT_EQ(CurrentSituation().GetNormWear(200), VSituationTestWay::WornCurveWear);
    VWidenOverstepDetector436 detector;
    const VFrameStreamSpec spec =
        MakeSpec({GaugeRun(180, 183, 1543, NORM_GAUGE), GaugeRun(220, 222, 1543, NORM_GAUGE)});
    return Detect(detector, MakeFrameStream(spec).frames);
}

} // namespace

// Degree 3 and degree 4 either side of the degree-4 bound of each norm gauge, at 120/80 km/h on a
// straight under "ГН-515". At 1530 mm the narrowing ranges of degrees 2 and 3 overlap on
// (14, 15]; at 1540 mm no widening row serves these speeds, so only a gauge above 1548 mm counts.
TEST_F(GaugeDetectorsTest, ThresholdsOfEachNormGauge)
{
    struct VCase
    {
        VMakeDetector make;
        std::int32_t norm;
        double gauge;
        std::vector<std::uint64_t> degrees;
    };
    const std::vector<VCase> cases{
        {narrow, 1520, 1512, {3}}, {narrow, 1520, 1511, {4}}, {narrow, 1524, 1512, {3}},
        {narrow, 1524, 1511, {4}}, {narrow, 1530, 1515, {3, 2}}, {narrow, 1530, 1514, {4}},
        {narrow, 1535, 1517, {3}}, {narrow, 1535, 1516, {4}}, {narrow, 1540, 1520, {3}},
        {narrow, 1540, 1519, {4}}, {widen, 1520, 1542, {3}},  {widen, 1520, 1543, {4}},
        {widen, 1524, 1542, {3}},  {widen, 1524, 1543, {4}},  {widen, 1530, 1546, {3}},
        {widen, 1530, 1547, {4}},  {widen, 1535, 1546, {3}},  {widen, 1535, 1547, {4}},
        {widen, 1540, 1548, {}},   {widen, 1540, 1549, {4}},
    };
    const VNormOptions options(GN515);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.norm) + " mm norm, gauge " + std::to_string(c.gauge));
        const VScopedCurrentSituation way{VSituation(VSituationTestWay::MakeWithNormGauge(c.norm))};
        std::vector<VGaugeRun> runs{GaugeRun(100, 101, c.gauge, c.norm)};
        if (c.norm != NORM_GAUGE)
            runs.push_back(GaugeRun(0, 1000, c.norm, NORM_GAUGE));
        const std::unique_ptr<VGaugeOverstepDetector> detector = c.make();
        EXPECT_EQ(Degrees(Detect(*detector, MakeFrameStream(MakeSpec(runs)).frames)), c.degrees);
    }
}

TEST_F(GaugeDetectorsTest, ExcludedWidensShownByDefault)
{
    const std::vector<VOverstepPtr> out = DetectNearLimitWidenings();
    // Only the 3 m run: a rounded length of 2 m does not exceed the tolerance.
    const std::vector<VOverstepPtr> nearLimit = OfDegree(out, 0);
    ASSERT_EQ(nearLimit.size(), 1u);
    EXPECT_EQ(SampleCount(*nearLimit[0]), 13u);
    EXPECT_NEAR(nearLimit[0]->GetAbsCoord(), 181.5, 0.5);
}

TEST_F(GaugeDetectorsTest, ExcludedWidensHiddenWhenSwitchedOff)
{
    ExpectWithDebugOptions("SHOW_EXCLUDED_WIDENS_TEST", "SHOW_EXCLUDED_WIDENS = 0\n", [] {
        const std::vector<VOverstepPtr> out = DetectNearLimitWidenings();
        EXPECT_TRUE(OfDegree(out, 0).empty());
        // The degree-1 widenings (with the wear allowance) of both runs remain.
        EXPECT_EQ(OfDegree(out, 1).size(), 2u);
    });
}

// Under "ГН-617" the widening ranges take no wear allowance, so in a worn curve of radius up to
// 1200 m a degree-3 widening stays a degree-3 overstep and the near-limit finder never holds.
TEST_F(GaugeDetectorsTest, NoNearLimitWideningUnderGn617)
{
    const VScopedCurrentSituation way{VSituation(VSituationTestWay::MakeWithWornCurve())};
    const VNormOptions options(GN617);
    const VSituation& situation = CurrentSituation();
    ASSERT_LE(situation.GetRadius(200), 1200);
    ASSERT_GT(situation.GetNormWear(200), 0);
    const VSpeeds speeds = situation.GetSpeeds(200);
    const VInterval& degree3 = FindWidenNormRow(3, speeds, NORM_GAUGE, situation.GetRadius(200));
    ASSERT_GT(degree3.upper, degree3.lower);
    VWidenOverstepDetector detector;
    const std::vector<VOverstepPtr> out = Detect(
        detector, MakeFrameStream(MakeSpec({GaugeRun(190, 193, NORM_GAUGE + degree3.upper, NORM_GAUGE),
                                            GaugeRun(210, 213, NORM_GAUGE + std::floor(degree3.lower) + 1,
                                                     NORM_GAUGE)}))
                      .frames);
    EXPECT_EQ(Degrees(out), (std::vector<std::uint64_t>{3, 3}));
}

// A sample within 7.5 m of a frog, 2.5 m for the movable-frog marks, or inside a double crossover
// flushes the "УТН-436/р" detectors: a run towards the frog ends before the zone.
TEST_F(GaugeDetectorsTest, FrogZonesOfEachMark)
{
    struct VCase
    {
        const wchar_t* mark;
        double halfZone; // 0: the whole switch
    };
    const std::vector<VCase> cases{
        {L"1/11", 7.5}, {L"1/11п", 2.5}, {L"1/18п", 2.5}, {L"1/22п", 2.5}, {L"Дв.перекр.", 0}};
    const VNormOptions options(UTN436);
    for (const VCase& c : cases)
        for (const bool widening : {false, true})
        {
            SCOPED_TRACE(std::string(widening ? "widening, case " : "narrowing, case ") +
                         std::to_string(&c - cases.data()));
            const VScopedCurrentSituation way{VSituation(VSituationTestWay::MakeWithSwitchMark(c.mark))};
            const VSituation& situation = CurrentSituation();
            const std::vector<VSituationSwitch> switches =
                situation.GetSwitches(VInterval(VSituationTestWay::SwitchPoint - 100,
                                                VSituationTestWay::SwitchPoint + 100, true, true));
            ASSERT_EQ(switches.size(), 1u);
            const double zoneStart =
                c.halfZone > 0 ? switches[0].GetCoord(2) - c.halfZone : switches[0].GetZone().lower;
            const VSpeeds speeds = situation.GetSpeeds(zoneStart);
            const double excess = widening ? FindWidenNormRow(2, speeds, NORM_GAUGE, 50000).upper
                                           : -FindNarrowNormRow(2, speeds, NORM_GAUGE).upper;
            ASSERT_NE(excess, 0);
            VFrameStreamSpec spec;
            spec.start = zoneStart - 50;
            spec.length = 60;
            for (VStreamChannel channel :
                 {VStreamChannel::WIDTH, VStreamChannel::WIDTH_FRONT, VStreamChannel::WIDTH_BACK})
                spec.defects.push_back({channel, zoneStart - 3, 10, excess, VStreamDefect::VShape::RUN});
            const std::unique_ptr<VGaugeOverstepDetector> detector = widening ? widen436() : narrow436();
            const std::vector<VOverstepPtr> out = Detect(*detector, MakeFrameStream(spec).frames);
            ASSERT_EQ(out.size(), 1u);
            const double last = RunOf(*out[0]).GetPoints().back().coordinate;
            EXPECT_LT(last, zoneStart);
            EXPECT_GE(last, zoneStart - frameStreamStep);
        }
}
