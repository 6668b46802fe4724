#include "calclib/pipeline/otvodwidthdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN515 = L"ГН-515";

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VMakeDetector = std::function<std::unique_ptr<VGaugeSlopeDetector>()>;

const VMakeDetector make436 = [] { return std::make_unique<VOtvodWidthOverstepDetector436>(); };
const VMakeDetector makeOtvod = [] { return std::make_unique<VOtvodWidthOverstepDetector>(2.0); };

// The oversteps of the frames as a chain takes them: during the data, then after Flush.
struct VDetected
{
    std::vector<VOverstepPtr> during;
    std::vector<VOverstepPtr> atFlush;
};

VDetected Detect(VGaugeSlopeDetector& detector, const std::vector<VFramePtr>& frames)
{
    VDetected detected;
    detected.during = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    detected.atFlush = TakeAll<VOverstepPtr>(detector);
    return detected;
}

std::vector<VOverstepPtr> DetectAll(VGaugeSlopeDetector& detector, const std::vector<VFramePtr>& frames)
{
    VDetected detected = Detect(detector, frames);
    detected.during.insert(detected.during.end(), detected.atFlush.begin(), detected.atFlush.end());
    return detected.during;
}

// A gauge half-wave planted on a straight stream of the test way.
VFrameStreamSpec GaugeSpec(double start, double length, double centre, double waveLength, double amplitude,
                           bool descending = false)
{
    VFrameStreamSpec spec;
    spec.start = start;
    spec.length = length;
    spec.descending = descending;
    spec.defects.push_back(
        VStreamDefect{VStreamChannel::WIDTH, centre, waveLength, amplitude, VStreamDefect::VShape::HALF_WAVE});
    return spec;
}

class OtvodWidthDetectorsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InstallDetectTables(); }

    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    // The streams plant their gauge on the standard channel.
    VScopedDetectOption gaugeSource{L"WIDTH_SOURCE", L"стандарт"};
};

} // namespace

TEST_F(OtvodWidthDetectorsTest, PlantedGradients)
{
    // A half-wave of amplitude A over L metres climbs at most A·π/L mm/m, at its ends: a steep one
    // gives a run on its rising and one on its falling side, a gentle one nothing (3 mm/m at
    // 120 km/h; the 436 detector adds 0.5 to the smallest gradient within 1 m).
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        VMakeDetector make;
        double amplitude;
        std::size_t count;
    };
    const std::vector<VCase> cases{
        {"436 steep", UTN436, make436, 40, 2},    {"436 gentle", UTN436, make436, 6, 0},
        {"ramp steep", GN515, makeOtvod, 40, 2},  {"ramp gentle", GN515, makeOtvod, 8, 0},
        {"ramp steep 436", UTN436, makeOtvod, 40, 2},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        for (const bool descending : {false, true})
        {
            const VFrameStream stream = MakeFrameStream(GaugeSpec(200, 200, 300, 20, c.amplitude, descending));
            const std::unique_ptr<VGaugeSlopeDetector> detector = c.make();
            const std::vector<VOverstepPtr> out = DetectAll(*detector, stream.frames);
            ASSERT_EQ(out.size(), c.count) << descending;
            for (const VOverstepPtr& overstep : out)
            {
                EXPECT_NEAR(overstep->GetAbsCoord(), 300, 12);
                EXPECT_GT(overstep->GetLength(), 0);
            }
        }
    }
}

TEST_F(OtvodWidthDetectorsTest, RampUnder436KeepsOnlyRunsLongerThanTwoMetres)
{
    // The same short steep half-waves: under "ГН-515" every run counts, under "УТН-436/р" only
    // those longer than 2 m.
    const VFrameStream stream = MakeFrameStream(GaugeSpec(200, 200, 300, 6, 9));
    std::vector<double> lengths;
    {
        const VNormOptions options(GN515);
        VOtvodWidthOverstepDetector detector(2.0);
        for (const VOverstepPtr& overstep : DetectAll(detector, stream.frames))
            lengths.push_back(overstep->GetLength());
    }
    ASSERT_FALSE(lengths.empty());
    const VNormOptions options(UTN436);
    VOtvodWidthOverstepDetector detector(2.0);
    std::vector<double> kept;
    for (const VOverstepPtr& overstep : DetectAll(detector, stream.frames))
        kept.push_back(overstep->GetLength());
    std::vector<double> expected;
    for (const double length : lengths)
        if (length > 2)
            expected.push_back(length);
    EXPECT_EQ(kept, expected);
    EXPECT_LT(kept.size(), lengths.size());
}

TEST_F(OtvodWidthDetectorsTest, CorruptGaugeOrFrogGivesNothing)
{
    const VNormOptions options(UTN436);
    // A run with a corrupt gauge sample.
    {
        VFrameStreamSpec spec = GaugeSpec(200, 200, 300, 20, 40);
        spec.corrupt.push_back({VStreamChannel::WIDTH, 291, 291});
        spec.corrupt.push_back({VStreamChannel::WIDTH, 309, 309});
        VOtvodWidthOverstepDetector436 detector;
        EXPECT_TRUE(DetectAll(detector, MakeFrameStream(spec).frames).empty());
    }
    // The same steep half-wave centred on the frog of the switch at 2300 (7.5 m into the zone
    // around it) and well away from it.
    const VSituation& way = CurrentSituation();
    double frog = -1;
    for (double x = 2200; x < 2450 && frog < 0; x += 0.25)
        if (!way.IsAwayFromFrogs(x))
            frog = x + 7.5;
    ASSERT_GE(frog, 0);
    ASSERT_FALSE(way.IsAwayFromFrogs(frog));
    for (const auto& [centre, count] : {std::pair{frog, 0u}, std::pair{2100.0, 2u}})
    {
        VOtvodWidthOverstepDetector436 detector;
        const std::vector<VOverstepPtr> out =
            DetectAll(detector, MakeFrameStream(GaugeSpec(centre - 100, 200, centre, 20, 60)).frames);
        EXPECT_EQ(out.size(), count) << centre;
    }
}

TEST_F(OtvodWidthDetectorsTest, RunOpenAtTheEndOfTheDataComesAtFlush)
{
    // The data end 10 m into the steep rising side of a 40 m half-wave, in either direction: the
    // open run is judged at Flush and reaches the end of the slope samples, within the bases.
    const VNormOptions options(UTN436);
    struct VCase
    {
        std::string what;
        VMakeDetector make;
        double start;
        double length;
        bool descending;
    };
    const std::vector<VCase> cases{
        {"436 ascending", make436, 200, 90, false},
        {"436 descending", make436, 310, 90, true},
        {"ramp ascending", makeOtvod, 200, 90, false},
        {"ramp descending", makeOtvod, 310, 90, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VFrameStreamSpec spec = GaugeSpec(c.start, c.length, 300, 40, 80, c.descending);
        const std::unique_ptr<VGaugeSlopeDetector> detector = c.make();
        const VDetected detected = Detect(*detector, MakeFrameStream(spec).frames);
        EXPECT_TRUE(detected.during.empty());
        ASSERT_EQ(detected.atFlush.size(), 1u);
        const double dataEnd = c.descending ? c.start : c.start + c.length;
        const VOverstepPtr& overstep = detected.atFlush.front();
        EXPECT_LE(std::min(std::fabs(overstep->GetStart() - dataEnd), std::fabs(overstep->GetEnd() - dataEnd)), 5);
    }
}

TEST_F(OtvodWidthDetectorsTest, UnreadOverstepsAreReportedOnDestruction)
{
    const VNormOptions options(UTN436);
    const VFrameStream stream = MakeFrameStream(GaugeSpec(200, 200, 300, 20, 40));
    struct VCase
    {
        VMakeDetector make;
        const wchar_t* text;
    };
    for (const VCase& c : {VCase{make436, L"VOtvodWidthOverstepDetector436: Необработанные данные..."},
                           VCase{makeOtvod, L"VOtvodWidthOverstepDetector: Необработанные данные..."}})
    {
        const VDroppedStage dropped = DropAfterFeeding(c.make(), stream.frames);
        ASSERT_TRUE(dropped.heldOutput);
        EXPECT_EQ(dropped.errors, std::vector<std::wstring>{c.text});
        const VDebugLogCapture log;
        {
            const std::unique_ptr<VGaugeSlopeDetector> detector = c.make();
            DetectAll(*detector, stream.frames);
        }
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
    }
}

TEST_F(OtvodWidthDetectorsTest, ThePutsNeedTheSituation)
{
    // The first slope sample looks up the speeds; without an installed situation that fails.
    const VNormOptions options(UTN436);
    const VFrameStream stream = MakeFrameStream(GaugeSpec(200, 20, 210, 4, 10));
    CurrentSituation().SetLoaded(false);
    for (const VMakeDetector& make : {make436, makeOtvod})
    {
        const std::unique_ptr<VGaugeSlopeDetector> detector = make();
        ExpectSituationNotInstalled([&] {
            for (const VFramePtr& frame : stream.frames)
                detector->Put(frame);
        });
        EXPECT_TRUE(detector->Empty());
    }
}

namespace {

// The test way with gauge norms 1520 up to 410, ramping to 1535 by 490.
VAprinfo WayWithGaugeRamp()
{
    VAprinfo aprinfo = VSituationTestWay::Make();
    const auto record = [](double base, double end, float from, float to) {
        VAprinfoWidthRecord width;
        width.base = base;
        width.end = end;
        width.width_begin = from;
        width.width_end = to;
        return width;
    };
    aprinfo.crvPassport.widthList.Add(record(0, 410, 1520, 1520));
    aprinfo.crvPassport.widthList.Add(record(410, 490, 1520, 1535));
    aprinfo.crvPassport.widthList.Add(record(490, 3000, 1535, 1535));
    return aprinfo;
}

} // namespace

TEST_F(OtvodWidthDetectorsTest, TransitionOnlyWhereTheNormRamps)
{
    // A 100 m gauge half-wave of 60 mm centred at 500 climbs at up to 1.9 mm/m at its ends: the
    // rising side lies on the norm ramp, the falling side where the norm is constant.
    const VScopedCurrentSituation rampWay{VSituation(WayWithGaugeRamp())};
    const VNormOptions options(GN515);
    ASSERT_EQ(CurrentSituation().GetWidthSegmentType(450), 4);
    ASSERT_EQ(CurrentSituation().GetWidthSegmentType(550), 3);
    for (const bool descending : {false, true})
    {
        VTransitionWidthOverstepDetector detector(25);
        const VDetected detected =
            Detect(detector, MakeFrameStream(GaugeSpec(350, 350, 500, 100, 60, descending)).frames);
        std::vector<VOverstepPtr> out = detected.during;
        out.insert(out.end(), detected.atFlush.begin(), detected.atFlush.end());
        ASSERT_EQ(out.size(), 1u) << descending;
        EXPECT_GE(std::min(out[0]->GetStart(), out[0]->GetEnd()), 440);
        EXPECT_LE(std::max(out[0]->GetStart(), out[0]->GetEnd()), 500);
        EXPECT_GT(out[0]->GetLength(), 5);
    }
    // The data (a curve section) end 30 m up the rising side: the open run comes at Flush.
    VTransitionWidthOverstepDetector detector(25);
    const VDetected detected = Detect(detector, MakeFrameStream(GaugeSpec(350, 130, 500, 100, 60)).frames);
    EXPECT_TRUE(detected.during.empty());
    EXPECT_EQ(detected.atFlush.size(), 1u);
}
