/*
 * Feeds synthetic frames with planted stretches of bad cant to the two rail cant detectors and
 * checks which oversteps come out. MakeCantStream writes the same stretches to both left channels,
 * so one stream serves either detector, and Detect collects what leaves during feeding and after
 * End. The cases near the switch take their coordinates from SwitchZone, which reads the current
 * situation, so a loaded situation must be in place before they are built. Further tests cover the
 * control records gathered on switches, their rounding, the refusal to work without a situation
 * and the log message about oversteps nobody took.
 */
#include "calclib/pipeline/cantingdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <utility>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VMakeDetector = std::function<std::unique_ptr<VRailCantDetector>()>;

// Cant of 1/20 is in norm on a straight; 1/10 (10) lies above 100/11.
constexpr float NORMAL_CANT = 5;
constexpr float STEEP_CANT = 10;

// The rail-profile channels of the left rail: cant 4, inclination 6.
constexpr std::size_t LEFT_CANT_CHANNEL = 4;
constexpr std::size_t LEFT_NPK_CHANNEL = 6;

// A value planted over [from, to], in the unit of the constants above, where 5 stands for 1/20.
// With corrupt set, the samples are flagged as well.
struct VCantStretch
{
    double from;
    double to;
    float value;
    bool corrupt = false;
};

// Km 14 of the test way around its switch, [2100, 2500), straight; both left channels hold the
// normal cant but for the stretches (both ends inclusive).
VFrameStream MakeCantStream(const std::vector<VCantStretch>& stretches)
{
    VFrameStreamSpec spec;
    spec.start = 2100;
    spec.length = 400;
    VFrameStream stream = MakeFrameStream(spec);
    for (const VFramePtr& frame : stream.frames)
    {
        float value = NORMAL_CANT;
        bool corrupt = false;
        // There is no break, so the last matching stretch wins. A later one-point stretch can thus
        // flag a single frame inside a longer run.
        for (const VCantStretch& s : stretches)
            if (frame->absCoord >= s.from && frame->absCoord <= s.to)
            {
                value = s.value;
                corrupt = s.corrupt;
            }
        // The detector under test picks its own channel; filling both lets the cant and НПК cases
        // share the same stretches.
        for (std::size_t channel : {LEFT_CANT_CHANNEL, LEFT_NPK_CHANNEL})
            frame->ppr.Channel(channel).Set(value, corrupt);
    }
    return stream;
}

// Feeds the frames as a chain does, then the end-of-data transfer; what left, in order.
std::vector<VOverstepPtr> Detect(VRailCantDetector& detector, const std::vector<VFramePtr>& frames)
{
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    // A run that reaches the last frame has nothing after it to close it, so its overstep can
    // appear only after End; the outputs are therefore drained a second time.
    detector.End();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The first and the last frame coordinate on the switch of the test way, as the situation has it.
VInterval SwitchZone()
{
    const VSituation& situation = CurrentSituation();
    double first = 0;
    double last = 0;
    for (double x = 2100; x < 2500; x += frameStreamStep)
        if (situation.IsOnSwitch(x).first)
        {
            // Zero means "not found yet", which works because the scan starts at 2100. With no
            // switch in the range the result would be [0, 0].
            if (first == 0)
                first = x;
            last = x;
        }
    return VInterval(first, last, true, true);
}

// The makers give each case a fresh detector, so no open run or control count carries over. The
// side -1 goes with the left channels filled by MakeCantStream and is what GetSide must return.
const VMakeDetector makeCanting = [] { return std::make_unique<VCantingOverstepDetector>(-1); };
const VMakeDetector makeNpk = [] { return std::make_unique<VNPKOverstepDetector>(-1); };

class CantingDetectorsTest : public VDetectorTest
{
protected:
    VNormOptions options{L"ГН-617"};
};

} // namespace

TEST_F(CantingDetectorsTest, PlantedRuns)
{
    const VInterval zone = SwitchZone();
    // Also catches the [0, 0] that SwitchZone gives when it finds no switch; the switch cases
    // would then lie outside the stream.
    ASSERT_GT(zone.upper - zone.lower, 10);
    struct VCase
    {
        std::string what;
        VMakeDetector make;
        std::vector<VCantStretch> stretches;
        std::size_t reported;
    };
    // A run must be longer than the minimum, 4 m for cant and 1 m for НПК, so the exact length
    // reports nothing and one frame more reports one overstep. The flagged sample at 2155 leaves
    // 4.75 m on each side, both long enough alone, yet nothing is expected: the flag discards the
    // whole run instead of splitting it. Likewise a single frame shared with the switch discards a
    // 10 m run, while the 9.75 m run ending one frame earlier is reported.
    const std::vector<VCase> cases{
        {"cant run of 4.0 m", makeCanting, {{2150, 2154, STEEP_CANT}}, 0},
        {"cant run of 4.25 m", makeCanting, {{2150, 2154.25, STEEP_CANT}}, 1},
        {"НПК run of 1.0 m", makeNpk, {{2150, 2151, STEEP_CANT}}, 0},
        {"НПК run of 1.25 m", makeNpk, {{2150, 2151.25, STEEP_CANT}}, 1},
        {"below the lower limit", makeCanting, {{2150, 2160, 1.5}}, 1},
        {"one flagged sample", makeCanting, {{2150, 2160, STEEP_CANT}, {2155, 2155, STEEP_CANT, true}}, 0},
        {"touching the switch from before", makeCanting, {{zone.lower - 10, zone.lower, STEEP_CANT}}, 0},
        {"touching the switch from after", makeCanting, {{zone.upper, zone.upper + 10, STEEP_CANT}}, 0},
        {"ending just before the switch", makeCanting, {{zone.lower - 10, zone.lower - 0.25, STEEP_CANT}}, 1},
        {"open at the end of the data", makeCanting, {{2480, 2500, STEEP_CANT}}, 1},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<VRailCantDetector> detector = c.make();
        const std::vector<VOverstepPtr> out = Detect(*detector, MakeCantStream(c.stretches).frames);
        ASSERT_EQ(out.size(), c.reported);
        // Control records are off: switch samples are not kept.
        EXPECT_EQ(detector->GetControlSampleCount(), 0u);
        if (c.reported == 1)
        {
            EXPECT_EQ(out[0]->GetSide(), -1);
        }
    }
}

TEST_F(CantingDetectorsTest, KindsOfTheDetectors)
{
    // Both detectors get the same stretch, so the class of the overstep depends on the detector
    // alone and not on the data.
    VCantingOverstepDetector canting(-1);
    const std::vector<VOverstepPtr> cant = Detect(canting, MakeCantStream({{2150, 2160, STEEP_CANT}}).frames);
    ASSERT_EQ(cant.size(), 1u);
    EXPECT_NE(dynamic_cast<const VCantingOverstep*>(cant[0].get()), nullptr);
    EXPECT_NEAR(cant[0]->GetStart(), 2150, 0.5);
    EXPECT_NEAR(cant[0]->GetEnd(), 2160, 0.5);
    VNPKOverstepDetector npk(-1);
    const std::vector<VOverstepPtr> incl = Detect(npk, MakeCantStream({{2150, 2160, STEEP_CANT}}).frames);
    ASSERT_EQ(incl.size(), 1u);
    EXPECT_NE(dynamic_cast<const VNPKOverstep*>(incl[0].get()), nullptr);
}

TEST_F(CantingDetectorsTest, ControlRecordsOnSwitches)
{
    // Runs on the switch gather their valid samples; the run that takes the count above 500
    // emits the record at once with all of them, and the count starts again.
    ExpectWithDebugOptions("CONTROL_CANTING_TEST", "ENABLE_CONTROL_CANTING = 1\n", [] {
        // The body runs in a child process with its own debug options, so it sets up its own
        // situation and norm options. They come before SwitchZone, which needs the situation.
        const VScopedCurrentSituation childSituation{VSituation(VSituationTestWay::Make())};
        const VNormOptions childOptions(L"ГН-617");
        const VInterval zone = SwitchZone();
        const double step = frameStreamStep;
        struct VCase
        {
            std::string what;
            VMakeDetector make;
            std::vector<VCantStretch> stretches;
            std::size_t controls;
            // Samples still held after End. The case of exactly 500 shows that the end of the data
            // neither emits a record nor clears the count.
            std::size_t left;
            double first;
            double last;
            std::uint32_t type;
        };
        // 300 + 21 + 179 samples make 500; one more makes 501.
        const std::vector<VCase> cases{
            {"one run of 700", makeCanting, {{zone.lower - 699 * step, zone.lower, 11}}, 1, 0,
             zone.lower - 699 * step, zone.lower, 10001},
            {"three runs of 500", makeCanting,
             {{zone.lower - 299 * step, zone.lower, 11}, {zone.lower + 2, zone.lower + 7, 11},
              {zone.upper, zone.upper + 178 * step, 11}},
             0, 500, 0, 0, 0},
            {"three runs of 501", makeNpk,
             {{zone.lower - 299 * step, zone.lower, 11}, {zone.lower + 2, zone.lower + 7, 11},
              {zone.upper, zone.upper + 179 * step, 11}},
             1, 0, zone.lower - 299 * step, zone.upper + 179 * step, 10003},
            {"flagged samples are not gathered", makeNpk,
             {{zone.lower - 99 * step, zone.lower, 11}, {zone.lower - 10, zone.lower - 10, 11, true}}, 0, 0, 0, 0,
             0},
        };
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            const std::unique_ptr<VRailCantDetector> detector = c.make();
            const std::vector<VOverstepPtr> out = Detect(*detector, MakeCantStream(c.stretches).frames);
            ASSERT_EQ(out.size(), c.controls);
            EXPECT_EQ(detector->GetControlSampleCount(), c.left);
            // Cases without a record have no out[0] to look at, and their coordinates and type are
            // only placeholders.
            if (c.controls == 0)
                continue;
            const VBasicOverstep& control = *out[0];
            EXPECT_EQ(control.GetType(), c.type);
            EXPECT_DOUBLE_EQ(control.GetAbsCoordExact(), c.last - 1);
            // The length is rounded half up to whole metres: the run of 700 covers 699 steps,
            // 174.75 m, and gives 175.
            EXPECT_DOUBLE_EQ(control.GetLength(), std::floor(c.last - c.first + 0.5));
            EXPECT_DOUBLE_EQ(control.GetValue(), 0.11);
            EXPECT_EQ(control.GetDegree(), 0u);
            EXPECT_EQ(control.GetSide(), -1);
            // The way coordinate is taken from the record's position after rounding to a whole
            // metre, unlike the exact coordinate checked above.
            EXPECT_EQ(control.GetWayCoord(), CurrentSituation().GetRealCoord(std::floor(c.last - 1 + 0.5)));
        }
    });
}

TEST_F(CantingDetectorsTest, ControlValueOfTheMedian)
{
    // The detector hands the median itself to the record, which rounds it half up to whole units
    // before dividing by 100: 14.5 gives 0.15, though 14.5 / 100 lies just below 0.145.
    const std::deque<VPoint> samples = {VPoint(100, 5), VPoint(150, 6)};
    // Half up means floor(median + 0.5): 5.4 gives 5 and 5.5 gives 6, while 11.49 stays at 11.
    for (const auto& [median, value] : {std::pair{5.4, 0.05}, std::pair{5.5, 0.06}, std::pair{11.49, 0.11},
                                        std::pair{14.5, 0.15}, std::pair{28.5, 0.29}})
    {
        EXPECT_DOUBLE_EQ(VControlCantingOverstep(samples, median, -1, CurrentSituation()).GetValue(), value) << median;
        EXPECT_DOUBLE_EQ(VControlNPKOverstep(samples, median, 1, CurrentSituation()).GetValue(), value) << median;
    }
}

TEST_F(CantingDetectorsTest, PutNeedsTheSituation)
{
    // The frame is built while the situation is still loaded, so that only Put meets the unloaded
    // one.
    const VFramePtr frame = MakeCantStream({}).frames.front();
    CurrentSituation().SetLoaded(false);
    for (const VMakeDetector& make : {makeCanting, makeNpk})
    {
        const std::unique_ptr<VRailCantDetector> detector = make();
        ExpectSituationNotInstalled([&] { detector->Put(frame); });
    }
}

TEST_F(CantingDetectorsTest, UntakenOverstepsAreReported)
{
    struct VCase
    {
        VMakeDetector make;
        std::wstring text;
    };
    const std::vector<VCase> cases{
        {makeCanting, L"VCantingOverstepDetector: Необработанные данные..."},
        {makeNpk, L"VNPKOverstepDetector: Необработанные данные..."},
    };
    // The run ends at 2160, long before the last frame, so its overstep is ready without a call to
    // End.
    const VFrameStream stream = MakeCantStream({{2150, 2160, STEEP_CANT}});
    for (const VCase& c : cases)
    {
        // The capture must outlive the inner scope, because the message is written when the
        // detector is destroyed with output still queued.
        const VDebugLogCapture log;
        {
            const std::unique_ptr<VRailCantDetector> detector = c.make();
            for (const VFramePtr& frame : stream.frames)
                detector->Put(frame);
            ASSERT_TRUE(detector->Ready());
        }
        EXPECT_TRUE(log.Contains(c.text));
        // The counterpart: Detect takes everything out, so destroying the detector must leave no
        // such message in this second capture.
        const VDebugLogCapture quiet;
        {
            const std::unique_ptr<VRailCantDetector> detector = c.make();
            Detect(*detector, stream.frames);
        }
        EXPECT_FALSE(quiet.Contains(c.text));
    }
}
