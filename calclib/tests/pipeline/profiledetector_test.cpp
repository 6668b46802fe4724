#include "calclib/pipeline/profiledetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// The profile deviation (the detector's sample: (profile − its mean) × 10) over [from, to], both
// ends inclusive; a later stretch overrides an earlier one.
struct VDeviation
{
    double from;
    double to;
    float value;
    bool corrupt = false;
};

// Frames over [1000, 1000 + length) at the step whose deviation is -10 outside the stretches:
// a positive stretch makes a half-wave of its own.
std::vector<VFramePtr> ProfileFrames(const std::vector<VDeviation>& stretches, double step = frameStreamStep,
                                     double length = 100)
{
    // Frame coordinates at steps that are no binary fractions are a little off.
    constexpr double tolerance = 1e-6;
    VFrameStreamSpec spec;
    spec.start = 1000;
    spec.length = length;
    spec.step = step;
    spec.channels.clear();
    std::vector<VFramePtr> frames = MakeFrameStream(spec).frames;
    for (const VFramePtr& frame : frames)
    {
        float value = -10;
        bool corrupt = false;
        for (const VDeviation& s : stretches)
            if (frame->absCoord >= s.from - tolerance && frame->absCoord <= s.to + tolerance)
            {
                value = s.value;
                corrupt = s.corrupt;
            }
        frame->Derived(13).Set(value / 10, corrupt);
        frame->Derived(14).Set(0, false);
    }
    return frames;
}

// Feeds the frames as a chain does, then the end-of-data transfer; what left, in order.
std::vector<VOverstepPtr> Detect(const std::vector<VFramePtr>& frames)
{
    VProfileOverstepDetector detector;
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    detector.End();
    const std::vector<VOverstepPtr> rest = TakeAll<VOverstepPtr>(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The test way with every set speed overridden.
VSituation WayAt(std::int32_t speed)
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetOverrideSpeeds(VSpeeds(speed));
    return situation;
}

// The ends in whole metres, the centre exact.
struct VExpected
{
    double start;
    double end;
    double centre;
    double value;
};

void ExpectOversteps(const std::vector<VOverstepPtr>& out, const std::vector<VExpected>& expected)
{
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i]->GetType(), VProfileOverstep::TYPE);
        EXPECT_DOUBLE_EQ(out[i]->GetStart(), expected[i].start);
        EXPECT_DOUBLE_EQ(out[i]->GetEnd(), expected[i].end);
        EXPECT_DOUBLE_EQ(out[i]->GetAbsCoordExact(), expected[i].centre);
        EXPECT_DOUBLE_EQ(out[i]->GetValue(), expected[i].value);
    }
}

// The extra composite builds the detector under "УТН-436/р" only.
class ProfileDetectorTest : public VDetectorTest
{
protected:
    VNormOptions options{L"УТН-436/р"};
};

} // namespace

TEST_F(ProfileDetectorTest, HalfWaves)
{
    // The positive half-wave is [1020, 1060] at 20, below every limit; at 80 km/h degree 0 holds
    // above 40, degree 1 above 50, degree 2 above 60.
    struct VCase
    {
        std::string what;
        std::vector<VDeviation> stretches;
        double step;
        std::vector<VExpected> oversteps;
    };
    const VDeviation halfWave{1020, 1060, 20};
    const std::vector<VCase> cases{
        {"4.9 m above the limit: nothing", {halfWave, {1030, 1034.9, 45}}, 0.1, {}},
        {"5.0 m: the whole half-wave", {halfWave, {1030, 1035, 45}}, 0.25, {{1020, 1060, 1032.5, 45}}},
        {"above the limit up to the last sample: no candidate", {halfWave, {1040, 1060, 45}}, 0.25, {}},
        {"a flagged sample drops the stretch",
         {halfWave, {1030, 1040, 45}, {1035, 1035, 45, true}},
         0.25,
         {}},
        {"the larger of two stretches", {halfWave, {1022, 1030, 48}, {1040, 1050, 46}}, 0.25, {{1020, 1060, 1026, 48}}},
        // Degree 0 takes [1025, 1045], degree 1 [1035, 1045], both with 55: the degree-0 run wins.
        {"equal amplitudes: the degree-0 run",
         {halfWave, {1025, 1035, 45}, {1035.25, 1045, 55}},
         0.25,
         {{1020, 1060, 1035, 55}}},
        {"a negative half-wave", {{1020, 1060, 5}, {1065, 1075, -45}, {1080, 1100, 5}}, 0.25,
         {{1060, 1080, 1070, 45}}},
    };
    const VScopedCurrentSituation way(WayAt(80));
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ExpectOversteps(Detect(ProfileFrames(c.stretches, c.step)), c.oversteps);
    }
}

TEST_F(ProfileDetectorTest, SpeedBands)
{
    // A deviation of 55 over 10 m passes degrees 0 and 1 from 61 to 100 km/h and degree 1 from
    // 101 to 250 km/h; outside those bands no degree holds.
    struct VCase
    {
        std::int32_t speed;
        std::size_t oversteps;
    };
    const VCase cases[] = {{55, 0}, {60, 0}, {61, 1}, {100, 1}, {101, 1}, {250, 1}, {260, 0}};
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.speed);
        const VScopedCurrentSituation way(WayAt(c.speed));
        EXPECT_EQ(Detect(ProfileFrames({{1020, 1060, 20}, {1030, 1040, 55}})).size(), c.oversteps);
    }
}

TEST_F(ProfileDetectorTest, FlushJudgesTheLastHalfWave)
{
    // The data ends inside the half-wave: nothing comes before Flush, the whole half-wave after it.
    const VScopedCurrentSituation way(WayAt(80));
    const std::vector<VFramePtr> frames = ProfileFrames({{1020, 1050, 20}, {1030, 1040, 45}}, frameStreamStep, 50);
    VProfileOverstepDetector detector;
    EXPECT_TRUE(TakeWhileFeeding<VOverstepPtr>(detector, frames).empty());
    EXPECT_TRUE(detector.Empty());
    detector.Flush();
    const std::vector<VOverstepPtr> out = TakeReady<VOverstepPtr>(detector);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0]->GetStart(), 1020);
    EXPECT_DOUBLE_EQ(out[0]->GetEnd(), 1050);
}

TEST_F(ProfileDetectorTest, UntakenOverstepsAreReported)
{
    const VScopedCurrentSituation way(WayAt(80));
    const std::vector<VFramePtr> frames = ProfileFrames({{1020, 1060, 20}, {1030, 1040, 45}});
    const VDebugLogCapture log;
    {
        VProfileOverstepDetector detector;
        for (const VFramePtr& frame : frames)
            detector.Put(frame);
        ASSERT_TRUE(detector.Ready());
    }
    EXPECT_TRUE(log.Contains(L"VProfileOverstepDetector: Необработанные данные..."));
    const VDebugLogCapture quiet;
    EXPECT_EQ(Detect(frames).size(), 1u);
    EXPECT_FALSE(quiet.Contains(L"VProfileOverstepDetector: Необработанные данные..."));
}
