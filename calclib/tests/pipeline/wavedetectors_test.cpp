/*
 * Runs synthetic frame streams with planted defects through the pit, alignment and distortion
 * detectors and checks which oversteps come out, where and when. Norm options are set before any
 * detector is created; frames then go in one by one and results are read from the detector's
 * output queue. A detector holds recent oversteps back until the ride has moved on, so End must
 * follow the last frame before the remainder can be read. The last two tests also read the
 * captured log, for a warning about a constant channel and for errors about oversteps nobody took.
 */
#include "calclib/pipeline/wavedetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Feeds the frames as a chain does, then ends the detector; what left, in order.
std::vector<VOverstepPtr> Detect(VWaveOverstepDetector& detector, const std::vector<VFramePtr>& frames)
{
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    // Oversteps from the last 300 m or so are still held here; without End they would be missing
    // from the result.
    detector.End();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// A stream over [0, 1000) of the test way (120/80 km/h, straight) with the defects, slightly
// noisy so that no channel stays constant.
VFrameStreamSpec MakeSpec(const std::vector<VStreamDefect>& defects, bool descending = false)
{
    VFrameStreamSpec spec;
    spec.start = 0;
    spec.length = 1000;
    spec.noise = 0.2;
    spec.defects = defects;
    spec.descending = descending;
    return spec;
}

// The amplitude is signed: pits are planted with negative values, and a crest followed by a trough
// needs two calls with opposite signs. The length is that of the whole bump, so 8 m at centre 300
// covers 296 to 304 m.
VStreamDefect HalfWave(VStreamChannel channel, double centre, double length, double amplitude)
{
    return VStreamDefect{channel, centre, length, amplitude, VStreamDefect::VShape::HALF_WAVE};
}

using VMakeDetector = std::function<std::unique_ptr<VWaveOverstepDetector>()>;

using WaveDetectorsTest = VDetectorTest;

} // namespace

TEST_F(WaveDetectorsTest, PlantedDefects)
{
    // Half-waves of half a sine period: a pit overstep spans the half of one from its extremum;
    // a full period of alignment or level gives a half-wave from crest to trough, which a
    // distortion overstep spans and an alignment overstep twice.
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        // A factory rather than an object, so that each case gets a fresh detector, created after
        // its own norm options are in force.
        VMakeDetector make;
        std::vector<VStreamDefect> defects;
        std::uint32_t type;
        std::uint64_t degree;
        double length;
    };
    // The alignment case puts a crest of 10 at 295 m and a trough of -10 at 305 m: 20 mm over a 10
    // m half-wave, reported with length 20. The distortion case goes from 7 to -7 over the same
    // distance: 14 mm, degree 2, length 10.
    const std::vector<VCase> cases{
        {"left pit", GN515, [] { return std::make_unique<VPitOverstepDetector>(-1); },
         {HalfWave(VStreamChannel::PIT_LEFT, 300, 8, -16)}, 5, 2, 4},
        {"right pit", UTN436, [] { return std::make_unique<VPitOverstepDetector>(1); },
         {HalfWave(VStreamChannel::PIT_RIGHT, 300, 8, -23)}, 6, 3, 4},
        {"right alignment", GN515, [] { return std::make_unique<VRichOverstepDetector>(1); },
         {HalfWave(VStreamChannel::RICH_RIGHT, 295, 10, 10), HalfWave(VStreamChannel::RICH_RIGHT, 305, 10, -10)}, 13,
         2, 20},
        {"distortion", GN617, [] { return std::make_unique<VDistortionOverstepDetector>(); },
         {HalfWave(VStreamChannel::LEVEL, 295, 10, 7), HalfWave(VStreamChannel::LEVEL, 305, 10, -7)}, 11, 2, 10},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        const VFrameStream stream = MakeFrameStream(MakeSpec(c.defects));
        const std::unique_ptr<VWaveOverstepDetector> detector = c.make();
        const std::vector<VOverstepPtr> out = Detect(*detector, stream.frames);
        ASSERT_EQ(out.size(), 1u);
        // Only the low 16 bits of the type are compared; a difference in the higher bits does not
        // fail the test.
        EXPECT_EQ(out[0]->GetType() & 0xFFFF, c.type);
        EXPECT_EQ(out[0]->GetDegree(), c.degree);
        EXPECT_NEAR(out[0]->GetLength(), c.length, 2);
        // The tolerance grows with the overstep, since its coordinate may lie anywhere along it: 3
        // m for a 4 m pit, 11 m for a 20 m alignment.
        EXPECT_NEAR(out[0]->GetAbsCoord(), 300, c.length / 2 + 1);
    }
}

TEST_F(WaveDetectorsTest, ClustersLeaveThreeHundredMetresOnOrAtEnd)
{
    // Pits at 100 and 700: each waits in the selector until the ride is 300 m past it; Flush in
    // the middle of the ride releases nothing.
    const VNormOptions options(GN515);
    const VFrameStream stream = MakeFrameStream(MakeSpec(
        {HalfWave(VStreamChannel::PIT_LEFT, 100, 8, -16), HalfWave(VStreamChannel::PIT_LEFT, 700, 8, -16)}));
    VPitOverstepDetector detector(-1);
    std::vector<std::pair<double, VOverstepPtr>> released;
    for (const VFramePtr& frame : stream.frames)
    {
        detector.Put(frame);
        // At 250 the first pit is 150 m behind and at 950 the second is 250 m behind, so both are
        // still held. The comparison is exact: a stream without a frame at precisely these
        // coordinates would skip the Flush check silently.
        if (frame->absCoord == 250 || frame->absCoord == 950)
        {
            detector.Flush();
            EXPECT_FALSE(detector.Ready()) << frame->absCoord;
        }
        // Draining after every frame ties each overstep to the frame that released it, which gives
        // the release distance checked below.
        for (; detector.Ready(); detector.Pop())
            released.emplace_back(frame->absCoord, detector.Front());
    }
    // The half-waves reach the selector some metres after the pit, never later than 300 m on.
    ASSERT_EQ(released.size(), 1u);
    EXPECT_GT(released[0].first, released[0].second->GetAbsCoord() + 300);
    EXPECT_LT(released[0].first, released[0].second->GetAbsCoord() + 310);
    // The frames run out with the pit at 700 still held, so only End can bring it out.
    detector.End();
    ASSERT_FALSE(detector.Empty());
    EXPECT_NEAR(detector.Front()->GetAbsCoord(), 700, 3);
    detector.Pop();
    EXPECT_TRUE(detector.Empty());
}

TEST_F(WaveDetectorsTest, OverstepsLeaveInTheOrderOfTravelBothWays)
{
    // The depths 16, 23 and 11 mm fall into different degrees, 2, 3 and 1, so a swapped pair shows
    // in the degree as well as the coordinate. The first two pits are only 30 m apart and must
    // still come out separately.
    const std::vector<VStreamDefect> defects{HalfWave(VStreamChannel::PIT_LEFT, 200, 8, -16),
                                             HalfWave(VStreamChannel::PIT_LEFT, 230, 8, -23),
                                             HalfWave(VStreamChannel::PIT_LEFT, 600, 8, -11)};
    const VNormOptions options(GN515);
    std::vector<std::vector<VOverstepPtr>> runs;
    for (const bool descending : {false, true})
    {
        VPitOverstepDetector detector(-1);
        runs.push_back(Detect(detector, MakeFrameStream(MakeSpec(defects, descending)).frames));
    }
    const std::vector<VOverstepPtr>& ascending = runs[0];
    std::vector<VOverstepPtr> descending = runs[1];
    ASSERT_EQ(ascending.size(), 3u);
    const std::vector<std::uint64_t> degrees{2, 3, 1};
    for (std::size_t i = 0; i < ascending.size(); ++i)
    {
        EXPECT_NEAR(ascending[i]->GetAbsCoord(), defects[i].coordinate, 3) << i;
        EXPECT_EQ(ascending[i]->GetDegree(), degrees[i]) << i;
    }
    // A descending ride meets the pit at 600 first. Reversing its output lines index i up with
    // defects[i] again, which works only if the detector released in order of travel.
    std::reverse(descending.begin(), descending.end());
    ASSERT_EQ(descending.size(), ascending.size());
    for (std::size_t i = 0; i < ascending.size(); ++i)
    {
        EXPECT_NEAR(descending[i]->GetAbsCoord(), defects[i].coordinate, 3) << i;
        EXPECT_EQ(descending[i]->GetDegree(), degrees[i]) << i;
    }
}

TEST_F(WaveDetectorsTest, AConstantRunIsReportedOnceAndLaterSamplesPass)
{
    // Without noise the pit channel stays 0 for far longer than 15 m.
    const VNormOptions options(GN515);
    VFrameStreamSpec spec = MakeSpec({HalfWave(VStreamChannel::PIT_LEFT, 400, 8, -16)});
    // Overrides the 0.2 that MakeSpec sets to keep channels from staying constant.
    spec.noise = 0;
    const VDebugLogCapture log;
    VPitOverstepDetector detector(-1);
    const std::vector<VOverstepPtr> out = Detect(detector, MakeFrameStream(spec).frames);
    std::size_t reports = 0;
    for (const std::wstring& line : log.LinesOf(LOG_LEVEL_WARN))
        if (line.starts_with(L"Значение параметра не менялось на длине ") && line.ends_with(L" м"))
            ++reports;
    // The pit, from 396 to 404 m, splits the zero channel into two long flat stretches, yet a
    // single warning is expected for the whole ride.
    EXPECT_EQ(reports, 1u);
    // Without noise both flanks of the pit are exact half-waves 4 m apart.
    ASSERT_FALSE(out.empty());
    // The number of oversteps is left open, but each must describe the planted pit; with no noise
    // its value is exactly 16.
    for (const VOverstepPtr& pit : out)
    {
        EXPECT_EQ(pit->GetDegree(), 2u);
        EXPECT_EQ(pit->GetValue(), 16);
        EXPECT_NEAR(pit->GetAbsCoord(), 400, 3);
    }
}

TEST_F(WaveDetectorsTest, DetectorsLeftWithOverstepsSayTheyLostThem)
{
    const VNormOptions options(GN515);
    const VFrameStream stream = MakeFrameStream(MakeSpec({HalfWave(VStreamChannel::PIT_RIGHT, 100, 8, -16),
                                                          HalfWave(VStreamChannel::RICH_RIGHT, 100, 20, 30),
                                                          HalfWave(VStreamChannel::LEVEL, 100, 20, 14)}));
    // Declared outside the inner block so that it outlives the detectors and catches what their
    // destructors log.
    const VDebugLogCapture log;
    {
        VPitOverstepDetector pit(1);
        VRichOverstepDetector rich(1);
        VDistortionOverstepDetector distortion;
        // Far enough for the clusters to reach the detectors' output, which nobody takes.
        for (const VFramePtr& frame : stream.frames)
        {
            pit.Put(frame);
            rich.Put(frame);
            distortion.Put(frame);
        }
        // The errors are expected only from detectors destroyed with output waiting, so this is
        // checked first. The defects at 100 m have some 900 m of ride after them, well over the
        // 300 m hold.
        ASSERT_FALSE(pit.Empty());
        ASSERT_FALSE(rich.Empty());
        ASSERT_FALSE(distortion.Empty());
    }
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Counting each text separately keeps the check independent of the order of destruction and of
    // other errors in the log.
    for (const wchar_t* text : {L"VPitOverstepDetector: Необработанные данные...",
                                L"VRichOverstepDetector: Необработанные данные...",
                                L"VDistortionOverstepDetector: Необработанные данные..."})
        EXPECT_EQ(std::count(errors.begin(), errors.end(), text), 1) << text;
}
