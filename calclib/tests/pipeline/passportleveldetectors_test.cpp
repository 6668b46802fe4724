/*
 * Runs two level detectors over artificial streams: one reports where the working level line
 * departs from the passport curve, the other where the level leans against a curve on a switch. A
 * test installs the situation first, then builds a detector, feeds it frames made by LevelFrames
 * and gathers the output with Detect. The passport cases vary the installed lines and keep the
 * frames flat; the reverse cases vary mainly the level in the frames. Further tests cover the
 * choice of the level channel and the log entry for output left unread.
 */
#include "calclib/pipeline/passportleveldetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VLevelProfile = std::function<double(double)>;

constexpr const wchar_t* UTN436 = L"УТН-436/р";

// Frames every 0.25 m over [from, from + length); the second-base level follows `averaged` and
// the measured level `measured`.
std::vector<VFramePtr> LevelFrames(double from, double length, const VLevelProfile& averaged,
                                   const VLevelProfile& measured)
{
    VFrameStreamSpec spec;
    spec.start = from;
    spec.length = length;
    std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    for (const VFramePtr& frame : frames)
    {
        // Both channels are overwritten in each frame, so nothing the generator put there remains,
        // and a test can make the two disagree.
        frame->Derived(16).Set(static_cast<float>(averaged(frame->absCoord)), false);
        StreamChannel(*frame, VStreamChannel::LEVEL).Set(static_cast<float>(measured(frame->absCoord)), false);
    }
    return frames;
}

// One profile for both channels, so the result does not depend on which of them a detector reads.
std::vector<VFramePtr> LevelFrames(double from, double length, const VLevelProfile& level)
{
    return LevelFrames(from, length, level, level);
}

// Output taken during the data comes first and what is held back until Flush is appended, so the
// tests can index the result in output order.
template <class Detector>
std::vector<VOverstepPtr> Detect(Detector& detector, const std::vector<VFramePtr>& frames)
{
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    detector.Flush();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The test way with the working level zero line of the points: its passport curve has 120 mm on
// [1250, 1350] with ramps down to 0 at 1200 and 1400.
VSituation WithWorkLevel(const std::deque<point_t>& points)
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetWorkLevelZeroLine(points);
    return situation;
}

// The test way with a right curve of about 180 m radius over its switch (point at 2300).
VSituation WithSharpCurveOverSwitch()
{
    VSituation situation(VSituationTestWay::Make());
    // The plan line stands at 200 over [2250, 2400], so the leans planted at 2305 to 2315 lie on
    // the arc, clear of both 50 m ramps.
    situation.SetWorkPlanZeroLine({{0, 0}, {2200, 0}, {2250, 200}, {2400, 200}, {2450, 0}, {3000, 0}});
    return situation;
}

double Flat(double) { return 0; }

// The level against the right curve (negative) at `value` over [from, to).
VLevelProfile Against(double from, double to, double value)
{
    // The sign is turned: 30 gives a level of -30, against the curve, and -30 gives +30, with it.
    // The range is half-open, so at 0.25 m steps the last leaning frame before 2315 is at 2314.75.
    return [=](double x) { return x >= from && x < to ? -value : 0.0; };
}

class PassportLevelDetectorsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InstallDetectTables(); }

    const VNormOptions options{UTN436};
};

} // namespace

// A run needs both lines level at once and ends where either begins to ramp or stops. A working
// level of 130 over the passport's 120 gives 130 - 120 = 10 mm on [1250, 1350]; with the working
// arc cut to [1270, 1330] the run shrinks to it.
TEST_F(PassportLevelDetectorsTest, PassportRunEndsWhereEitherLineLeavesAConstantSegment)
{
    // Feeding [1100, 1500): speeds 160/90, a departure of 10 mm from the passport level counts.
    struct VCase
    {
        std::string what;
        std::deque<point_t> workLevel;
        // Start, end and value of each overstep.
        std::vector<std::array<double, 3>> expected;
    };
    // In the last case the working ramp from 1290 to 1310 splits the run: 10 mm before it, 140 -
    // 120 = 20 mm after it, and nothing on the ramp itself, although the lines are at least 10 mm
    // apart there too.
    const std::vector<VCase> cases{
        {"the same line", {{0, 0}, {1200, 0}, {1250, 120}, {1350, 120}, {1400, 0}, {3000, 0}}, {}},
        {"10 mm higher on the arc",
         {{0, 0}, {1200, 0}, {1250, 130}, {1350, 130}, {1400, 0}, {3000, 0}},
         {{1250, 1350, 10}}},
        {"working ramps end later",
         {{0, 0}, {1200, 0}, {1270, 130}, {1330, 130}, {1400, 0}, {3000, 0}},
         {{1270, 1330, 10}}},
        {"working line ends on the arc", {{0, 0}, {1200, 0}, {1250, 130}, {1320, 130}}, {{1250, 1320, 10}}},
        {"ramp between non-zero levels",
         {{0, 0}, {1200, 0}, {1250, 130}, {1290, 130}, {1310, 140}, {1350, 140}, {1400, 0}, {3000, 0}},
         {{1250, 1290, 10}, {1310, 1350, 20}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Installed before the detector is built and, being declared first, destroyed after it, so
        // the detector has this case's lines for its whole life.
        const VScopedCurrentSituation situation{WithWorkLevel(c.workLevel)};
        VPassportLevelOverstepDetector detector;
        // The level in the frames is 0 even on the arc, so the expected 10 and 20 mm can only come
        // from the two installed lines.
        const std::vector<VOverstepPtr> out = Detect(detector, LevelFrames(1100, 400, Flat));
        // Fatal, because the loop below indexes the expected list by the position in the output.
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i]->GetType(), 76u);
            // The ends may be off by two frame steps of 0.25 m, while the value must match
            // exactly.
            EXPECT_NEAR(out[i]->GetStart(), c.expected[i][0], 0.5);
            EXPECT_NEAR(out[i]->GetEnd(), c.expected[i][1], 0.5);
            EXPECT_EQ(out[i]->GetValue(), c.expected[i][2]);
        }
    }
}

// An overstep takes a curve, a switch and a level of the opposite sign together; the cases with an
// empty list each remove one of these. The size picks the band: 18 mm lies between 15 and 20, 30
// mm above 20. The reported value keeps its sign, hence -18 and -30.
TEST_F(PassportLevelDetectorsTest, ReverseRunsOnlyAgainstTheCurveOnTheSwitch)
{
    // Speeds 60/60 at the switch: over 15 up to 20 mm is the near band, over 20 the over band.
    struct VCase
    {
        std::string what;
        VLevelProfile level;
        bool curve;
        // Value and start of each overstep, in output order.
        std::vector<std::pair<double, double>> expected;
    };
    // The case beside the switch leans on [2250, 2280), which is still on the arc, so only the
    // place relative to the switch can explain its empty list. In the last case one unbroken lean
    // of 10 m gives two oversteps, from 2305 and from 2310, not one with the larger value.
    const std::vector<VCase> cases{
        {"near band", Against(2305, 2315, 18), true, {{-18, 2305}}},
        {"over band", Against(2305, 2315, 30), true, {{-30, 2305}}},
        {"leaning with the curve", Against(2305, 2315, -30), true, {}},
        {"level 0", Flat, true, {}},
        {"straight", Against(2305, 2315, 30), false, {}},
        {"beside the switch", Against(2250, 2280, 30), true, {}},
        // The near finder's run ends where the over band starts; each finder reports its own.
        {"near into over band",
         [](double x) { return x >= 2305 && x < 2310 ? -18.0 : (x >= 2310 && x < 2315 ? -30.0 : 0.0); },
         true,
         {{-18, 2305}, {-30, 2310}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VScopedCurrentSituation situation{c.curve ? WithSharpCurveOverSwitch()
                                                        : VSituation(VSituationTestWay::Make())};
        // Guards the setup: if the switch did not reach the planted lean, the empty lists would
        // prove nothing.
        ASSERT_TRUE(CurrentSituation().IsOnSwitch(2314).first);
        VReverseLevelOverstepDetector detector;
        const std::vector<VOverstepPtr> out = Detect(detector, LevelFrames(2200, 200, c.level));
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i]->GetType(), 77u);
            EXPECT_EQ(out[i]->GetValue(), c.expected[i].first);
            // Exact, since 2305 and 2310 are multiples of the 0.25 m step and a frame lies on
            // each.
            EXPECT_DOUBLE_EQ(out[i]->GetStart(), c.expected[i].second);
        }
    }
}

TEST_F(PassportLevelDetectorsTest, ReverseLevelSourceZeroReadsTheMeasuredLevel)
{
    // The averaged level stays 0 and only the measured one leans against the curve.
    const auto reverseRuns = [] {
        // With the lean in the measured channel alone, the count tells which channel was read: 0
        // runs from the averaged level, 1 from the measured one.
        const VScopedCurrentSituation situation{WithSharpCurveOverSwitch()};
        VReverseLevelOverstepDetector detector;
        return Detect(detector, LevelFrames(2200, 200, Flat, Against(2305, 2315, 30))).size();
    };
    // The default is checked in the parent process only: the child runs with the option already
    // set, where the count is 1 and this check would fail.
    if (!VChildProcessHome::IsChild("REVERSE_LEVEL_SOURCE_TEST"))
    {
        EXPECT_EQ(reverseRuns(), 0u);
    }
    ExpectWithDebugOptions("REVERSE_LEVEL_SOURCE_TEST", "REVERSE_LEVEL_SOURCE = 0\n",
                           [&] { EXPECT_EQ(reverseRuns(), 1u); });
}

TEST_F(PassportLevelDetectorsTest, LostOverstepsAreLogged)
{
    const VScopedCurrentSituation situation{WithSharpCurveOverSwitch()};
    // Declared outside both blocks, so it is still capturing when the detectors are destroyed at
    // their closing braces. The order of the blocks gives the order of the expected lines.
    const VDebugLogCapture log;
    {
        VReverseLevelOverstepDetector reverse;
        for (const VFramePtr& frame : LevelFrames(2200, 200, Against(2305, 2315, 30)))
            reverse.Put(frame);
        reverse.Flush();
        // Makes sure there is unread output to lose; a detector with nothing left would make the
        // log check meaningless.
        ASSERT_FALSE(reverse.Empty());
    }
    {
        // Replaces the curve over the switch for this block, as the passport detector needs a
        // working level line that departs from the passport.
        const VScopedCurrentSituation passport{
            WithWorkLevel({{0, 0}, {1200, 0}, {1250, 130}, {1350, 130}, {1400, 0}, {3000, 0}})};
        VPassportLevelOverstepDetector detector;
        for (const VFramePtr& frame : LevelFrames(1100, 400, Flat))
            detector.Put(frame);
        detector.Flush();
        ASSERT_FALSE(detector.Empty());
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VReverseLevelOverstepDetector: Необработанные данные...",
                                         L"VPassportLevelOverstepDetector: Необработанные данные..."}));
}
