/*
 * Feeds frames with planted rail joints to the two gap detectors and checks the oversteps they
 * give. One detector gathers closed joints into series and reports a series once something ends
 * it; the other judges each open gap by its width, the speed and the distance to a frog. Most
 * cases build a joint stream, run a fresh detector over it to the end of the data and compare the
 * list that left. The rest drive Put, Flush and End by hand, because there the moment of reporting
 * is what is tested.
 */
#include "calclib/pipeline/gapdetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"

#include "baselib/math/interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFramePtr = boost::shared_ptr<VLiveParameter>;

// A measured joint of both rails at its coordinate.
struct VJoint
{
    double coord;
    // In millimetres: -1 means no joint at the frame, 0 a closed joint, a positive value an open
    // one.
    float gap;
    float temperature = 20;
    // Flags the gap only; the temperatures of the frame stay usable.
    bool corrupt = false;
};

// Frames every 0.25 m over [start, start + length) of the test way without joints (gap -1) at
// 20 °C but for the joints; the frames of the missing stretches [from, to) are left out.
VFrameStream MakeJointStream(double start, double length, const std::vector<VJoint>& joints,
                             const std::vector<std::pair<double, double>>& missing = {})
{
    VFrameStreamSpec spec;
    spec.start = start;
    spec.length = length;
    spec.channels = {};
    for (const auto& [from, to] : missing)
        spec.gaps.push_back({from, to});
    VFrameStream stream = MakeFrameStream(spec);
    // Both rails get the same values, so one stream serves a detector of either side.
    const auto set = [](VLiveParameter& frame, const VJoint& joint) {
        frame.zazorLeft.Set(joint.gap, joint.corrupt);
        frame.zazorRight.Set(joint.gap, joint.corrupt);
        frame.tempLeft.Set(joint.temperature, false);
        frame.tempRight.Set(joint.temperature, false);
    };
    // Every frame is first reset to "no joint", then the joints overwrite theirs; in the opposite
    // order the reset would wipe them out.
    for (const VFramePtr& frame : stream.frames)
        set(*frame, VJoint{frame->absCoord, -1});
    for (const VJoint& joint : joints)
        set(*stream.frames.at(stream.IndexAt(joint.coord)), joint);
    return stream;
}

// What the detector gives for the frames up to the end of the data, in order.
template <class Detector>
std::vector<VOverstepPtr> Detect(Detector& detector, const std::vector<VFramePtr>& frames)
{
    return TakeThroughEndOfData<VOverstepPtr>(detector, frames);
}

// A series as reported: the coordinates of its first and last counted joints and how many were
// counted. The count is a double because it is compared with the overstep's value.
struct VExpectedSeries
{
    double from;
    double to;
    double count;
};

void ExpectSeries(const std::vector<VOverstepPtr>& out, const std::vector<VExpectedSeries>& expected,
                  std::uint32_t type = VZeroZazorOverstep::LEFT_TYPE)
{
    // The assertion leaves only this helper, not the calling test, but it keeps the loop from
    // indexing past the shorter list.
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i]->GetType(), type);
        EXPECT_DOUBLE_EQ(out[i]->GetStart(), RoundMetres(expected[i].from));
        EXPECT_DOUBLE_EQ(out[i]->GetEnd(), RoundMetres(expected[i].to));
        EXPECT_EQ(out[i]->GetValue(), expected[i].count);
    }
}

// Closed joints every 12.5 m from `from` on, `count` of them.
std::vector<VJoint> ClosedJoints(double from, int count)
{
    std::vector<VJoint> joints;
    for (int i = 0; i < count; ++i)
        joints.push_back({from + 12.5 * i, 0});
    return joints;
}

// The joints need not be in order of coordinate, since the stream builder looks up the frame of
// each one.
std::vector<VJoint> Joined(std::vector<VJoint> joints, const std::vector<VJoint>& more)
{
    joints.insert(joints.end(), more.begin(), more.end());
    return joints;
}

using ZeroZazorOverstepDetectorTest = VDetectorTest;
using ZazorOverstepDetectorTest = VDetectorTest;
using GapDetectorsTest = VDetectorTest;

} // namespace

TEST_F(ZeroZazorOverstepDetectorTest, Series)
{
    struct VCase
    {
        std::string what;
        std::vector<VJoint> joints;
        std::vector<std::pair<double, double>> missing;
        std::vector<VExpectedSeries> series;
    };
    // Length alone does not make a series: three joints at 1000, 1012.5 and 1025 m give nothing,
    // while two at 1000 and 1025 m are reported. In the flagged open joint case, 1050 m is only
    // 12.5 m past 1037.5 m, so without the joint at 1045 m ending the first series all eight
    // closed joints would run together.
    const std::vector<VCase> cases{
        {"four closed joints, then an open one", Joined(ClosedJoints(1000, 4), {{1050, 5}}), {}, {{1000, 1037.5, 4}}},
        {"three closed joints: nothing", Joined(ClosedJoints(1000, 3), {{1037.5, 5}}), {}, {}},
        {"two closed joints 25 m apart", {{1000, 0}, {1025, 0}, {1040, 5}}, {}, {{1000, 1025, 2}}},
        {"a warm closed joint is passed over",
         {{1000, 0}, {1012.5, 0}, {1025, 0, 55}, {1037.5, 0}, {1050, 0}, {1060, 5}},
         {},
         {{1000, 1050, 4}}},
        // With no frames between, the joint 27 m on is the frame that ends the series.
        {"a closed joint 27 m on ends the series and starts one",
         Joined(ClosedJoints(1000, 4), {{1064.5, 0}, {1089.5, 0}, {1100, 5}}),
         {{1038, 1064.5}},
         {{1000, 1037.5, 4}, {1064.5, 1089.5, 2}}},
        {"a flagged closed joint is not buffered",
         {{1000, 0}, {1012.5, 0}, {1025, 0, 20, true}, {1037.5, 0}, {1045, 5}},
         {},
         {{1000, 1037.5, 3}}},
        {"a flagged open joint still ends the series",
         Joined(ClosedJoints(1000, 4), {{1045, 5, 20, true}, {1050, 0}, {1062.5, 0}, {1075, 0}, {1087.5, 0}}),
         {},
         {{1000, 1037.5, 4}, {1050, 1087.5, 4}}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VZeroZazorOverstepDetector detector(-1);
        ExpectSeries(Detect(detector, MakeJointStream(990, 150, c.joints, c.missing).frames), c.series);
    }
}

TEST_F(ZeroZazorOverstepDetectorTest, SeriesEndsAtTheFirstFrameMoreThan26MetresOn)
{
    const VFrameStream stream = MakeJointStream(990, 100, ClosedJoints(1000, 4));
    VZeroZazorOverstepDetector detector(1);
    std::vector<double> reportedAt;
    std::vector<VOverstepPtr> out;
    for (const VFramePtr& frame : stream.frames)
    {
        // The output is drained after each frame, so the coordinate noted is that of the frame
        // that made the series leave.
        detector.Put(frame);
        for (const VOverstepPtr& overstep : TakeReady(detector))
        {
            reportedAt.push_back(frame->absCoord);
            out.push_back(overstep);
        }
    }
    // The last joint is at 1037.5 m and 26 m on is 1063.5 m. The frame there is not yet beyond the
    // limit; the next one, 0.25 m later, is.
    EXPECT_EQ(reportedAt, std::vector<double>{1063.75});
    ExpectSeries(out, {{1000, 1037.5, 4}}, VZeroZazorOverstep::RIGHT_TYPE);
}

TEST_F(ZeroZazorOverstepDetectorTest, SeriesOpenAtTheEndOfTheDataLeavesAtEndNotAtFlush)
{
    // The data end 10 m after the fourth closed joint; a Flush, as at every kilometre or division
    // boundary, neither ends the series nor splits it.
    const VFrameStream stream = MakeJointStream(990, 57.5, ClosedJoints(1000, 4));
    // The cut falls between the second and third joints. Two joints 12.5 m apart are too few to
    // report, so the full count of 4 at the end shows that the first half was kept through the
    // Flush.
    const std::size_t middle = stream.IndexAt(1020);
    VZeroZazorOverstepDetector detector(-1);
    const std::vector<VFramePtr> first(stream.frames.begin(), stream.frames.begin() + middle);
    const std::vector<VFramePtr> second(stream.frames.begin() + middle, stream.frames.end());
    EXPECT_TRUE(TakeWhileFeeding<VOverstepPtr>(detector, first).empty());
    EXPECT_TRUE(TakeAll<VOverstepPtr>(detector).empty());
    EXPECT_TRUE(TakeWhileFeeding<VOverstepPtr>(detector, second).empty());
    EXPECT_TRUE(TakeAll<VOverstepPtr>(detector).empty());
    // End only moves the open series to the output; it still has to be taken from there.
    detector.End();
    ExpectSeries(TakeAll<VOverstepPtr>(detector), {{1000, 1037.5, 4}});
    // The series is gone with the end of the data.
    detector.End();
    EXPECT_TRUE(TakeAll<VOverstepPtr>(detector).empty());
}

TEST_F(ZeroZazorOverstepDetectorTest, OverstepCarriesTheTemperatureOfTheFrameThatEndsTheSeries)
{
    // Kept as designed: the joints are at 20 °C, the open joint that ends the series at 35 °C.
    VZeroZazorOverstepDetector detector(-1);
    const std::vector<VOverstepPtr> out =
        Detect(detector, MakeJointStream(990, 80, Joined(ClosedJoints(1000, 4), {{1050, 5, 35}})).frames);
    ASSERT_EQ(out.size(), 1u);
    // The temperature is looked for in the comment text. Finding 35 and not 20 shows that it comes
    // from the frame at 1050 m, not from the closed joints.
    EXPECT_NE(out[0]->GetComment().find(L"35°C"), std::wstring::npos) << out[0]->GetComment();
    EXPECT_EQ(out[0]->GetComment().find(L"20°C"), std::wstring::npos) << out[0]->GetComment();
}

TEST_F(ZazorOverstepDetectorTest, Gaps)
{
    // The test way's switch at 2300 has its frog on the left rail; the override speeds make the
    // way 80 km/h. SWITCH_X_TOLERANCE is 5 m.
    VSituation way(VSituationTestWay::Make());
    way.SetOverrideSpeeds(VSpeeds(80, 80));
    const VScopedCurrentSituation slow(way);
    const std::vector<VSituationSwitch> switches =
        CurrentSituation().GetSwitches(VInterval(VSituationTestWay::SwitchPoint, VSituationTestWay::SwitchPoint, true, true));
    // Frames lie on a 0.25 m grid, so the frog is rounded to it, by at most 0.125 m. A joint
    // planted 5.25 m further on is thus still at least 5.125 m from the real frog, beyond the
    // tolerance.
    ASSERT_EQ(switches.size(), 1u);
    // The frame nearest to the frog.
    const double frog = std::round(switches[0].GetCoord(2) / frameStreamStep) * frameStreamStep;
    struct VCase
    {
        std::string what;
        std::int32_t side;
        VJoint joint;
        bool reported;
    };
    // The 25 mm gap is reported or not purely by its place, so it tests the frog rule. The 26.5 mm
    // gap is too wide even 40 m away, and the flagged 40 mm one would be reported but for its
    // flag.
    const std::vector<VCase> cases{
        {"25 mm at 80 km/h at the frog of its side", -1, {frog, 25}, true},
        {"25 mm at 80 km/h within the tolerance of the frog", -1, {frog + 5, 25}, true},
        {"25 mm at 80 km/h beyond the tolerance of the frog", -1, {frog + 5.25, 25}, false},
        {"25 mm at 80 km/h at the frog of the other side", 1, {frog, 25}, false},
        {"26.5 mm at 80 km/h away from frogs", 1, {frog - 40, 26.5f}, true},
        {"a flagged 40 mm gap", -1, {frog, 40, 20, true}, false},
        {"a closed joint", -1, {frog, 0}, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VZazorOverstepDetector detector(c.side);
        // The stream reaches 50 m either side of the frog, which covers the planted joints from 40
        // m before it to 5.25 m after.
        const std::vector<VOverstepPtr> out = Detect(detector, MakeJointStream(frog - 50, 100, {c.joint}).frames);
        ASSERT_EQ(out.size(), c.reported ? 1u : 0u);
        if (!c.reported)
            continue;
        // A cast to a reference throws if the overstep is of another type, so a wrong type fails
        // the test instead of giving a null pointer.
        const auto& gap = dynamic_cast<const VZazorOverstep&>(*out[0]);
        EXPECT_EQ(gap.GetType(), c.side == -1 ? VZazorOverstep::LEFT_TYPE : VZazorOverstep::RIGHT_TYPE);
        EXPECT_DOUBLE_EQ(gap.GetAbsCoord(), RoundMetres(c.joint.coord));
        EXPECT_EQ(gap.GetRailSide(), c.side);
        EXPECT_EQ(gap.GetTemperature(), c.joint.temperature);
    }
}

TEST_F(ZazorOverstepDetectorTest, WideGapAwayFromFrogsAtHighSpeed)
{
    // 160/90 km/h: 25 mm lies in the band above 24 up to 26 mm, which needs more than 100 km/h.
    VZazorOverstepDetector detector(1);
    const std::vector<VOverstepPtr> out =
        Detect(detector, MakeJointStream(1500, 40, {{1510, 25, 31}, {1520, 24}}).frames);
    // The single result also checks the lower bound: the joint of exactly 24 mm at 1520 m is not
    // reported.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(out[0]->GetAbsCoord(), 1510);
    EXPECT_EQ(dynamic_cast<const VZazorOverstep&>(*out[0]).GetTemperature(), 31);
}

TEST_F(GapDetectorsTest, UntakenOverstepsAreReported)
{
    // Each detector is run twice over the same joints. It is destroyed at the end of the inner
    // block while the log capture is still alive, so a message from its destructor is caught:
    // expected when oversteps were left inside, absent once they were taken.
    const auto expectLogged = [](auto makeDetector, const std::vector<VJoint>& joints, const std::wstring& text) {
        const VDebugLogCapture log;
        {
            auto detector = makeDetector();
            for (const VFramePtr& frame : MakeJointStream(1500, 80, joints).frames)
                detector->Put(frame);
            detector->End();
            ASSERT_FALSE(detector->Empty());
        }
        EXPECT_TRUE(log.Contains(text));
        const VDebugLogCapture quiet;
        {
            auto detector = makeDetector();
            for (const VFramePtr& frame : MakeJointStream(1500, 80, joints).frames)
                detector->Put(frame);
            detector->End();
            TakeAll<VOverstepPtr>(*detector);
        }
        EXPECT_FALSE(quiet.Contains(text));
    };
    expectLogged([] { return std::make_unique<VZazorOverstepDetector>(-1); }, {{1510, 40}},
                 L"VZazorOverstepDetector: Необработанные данные...");
    // The joints end at 1547.5 m and the frames run to 1579.75 m, so this series is already closed
    // by distance, at 1573.75 m, before End is called.
    expectLogged([] { return std::make_unique<VZeroZazorOverstepDetector>(-1); }, ClosedJoints(1510, 4),
                 L"VZeroZazorOverstepDetector: Необработанные данные...");
}
