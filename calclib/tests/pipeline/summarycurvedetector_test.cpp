#include "calclib/pipeline/summarycurvedetector.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/anpoversteps.h"
#include "calclib/oversteps/basicoverstep.h"
#include "calclib/oversteps/railoversteps.h"
#include "calclib/oversteps/serviceoversteps.h"
#include "calclib/pipeline/passportleveldetectors.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using W = VSituationTestWay;
using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VFrames = std::vector<VFramePtr>;

// The stretch [1000, 2200) of the way with curves of both signs: the curve of the way (right) and
// the one of the other sign 400 m further, both measured as the passport has them.
constexpr double STREAM_START = 1000;
constexpr double STREAM_LENGTH = 1200;

VSyntheticCurve Curve(double shift, double sign)
{
    VSyntheticCurve curve;
    curve.start = W::CurveStart + shift;
    curve.entry = W::CurveArcStart - W::CurveStart;
    curve.body = W::CurveArcEnd - W::CurveArcStart;
    curve.exit = W::CurveEnd - W::CurveArcEnd;
    curve.radius = sign * W::CurveRadius;
    curve.level = W::CurveLevel;
    return curve;
}

VFrameStreamSpec StreamSpec()
{
    VFrameStreamSpec spec;
    spec.start = STREAM_START;
    spec.length = STREAM_LENGTH;
    spec.curves = {Curve(0, 1), Curve(W::OppositeCurveShift, -1)};
    spec.markCurves = true;
    return spec;
}

// The frames as the detector gets them in the chain: after the input filters and the means.
const VFrames& MeasuredFrames()
{
    static const VFrames frames = [] {
        const VScopedCurrentSituation situation{VSituation(W::MakeWithCurvesOfBothSigns())};
        return PassFrameStages(MakeFrameStream(StreamSpec()).frames);
    }();
    return frames;
}

// Copies of the frames, so that a test may change them.
VFrames CopyFrames(const VFrames& frames)
{
    VFrames copies;
    for (const VFramePtr& frame : frames)
        copies.push_back(boost::make_shared<VLiveParameter>(*frame));
    return copies;
}

// Every frame fed as a chain does, then the end of the data; what came out, in order.
std::vector<VOverstepPtr> Detect(const VFrames& frames)
{
    VSummaryCurveOverstepDetector detector;
    std::vector<VOverstepPtr> out = TakeWhileFeeding<VOverstepPtr>(detector, frames);
    detector.End();
    for (; !detector.Empty(); detector.Pop())
        out.push_back(detector.Front());
    return out;
}

std::vector<std::uint32_t> Codes(const std::vector<VOverstepPtr>& oversteps)
{
    std::vector<std::uint32_t> codes;
    for (const VOverstepPtr& overstep : oversteps)
        codes.push_back(overstep->GetCode());
    return codes;
}

std::size_t CountCode(const std::vector<VOverstepPtr>& oversteps, std::uint32_t code)
{
    return static_cast<std::size_t>(std::count_if(oversteps.begin(), oversteps.end(),
                                                  [code](const VOverstepPtr& o) { return o->GetCode() == code; }));
}

std::deque<point_t> Points(const VZeroLine& line)
{
    std::deque<point_t> points;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        points.push_back(line.GetPoint(i));
    return points;
}

class SummaryCurveDetector : public VDetectorTest
{
protected:
    // The way's situation whose working zero lines are its passport ones, as if the ride had
    // found the curves where the passport has them.
    void UseWay(const VAprinfo& aprinfo)
    {
        VSituation measured(aprinfo);
        measured.SetWorkPlanZeroLine(Points(measured.GetPassportPlanZeroLine()));
        measured.SetWorkLevelZeroLine(Points(measured.GetPassportLevelZeroLine()));
        way.emplace(measured);
    }

    const VNormOptions options{L"УТН-436/р"};
    VScopedDetectOption mismatch{L"DETECT_TAP_MISMATCH", L"Нет"};
    VScopedDetectOption excluded{L"SHOW_EXCLUDED_ANP_HORIZONTAL", L"Нет"};
    VScopedDetectOption diffWidth{L"APPLY_DIFF_WIDTH_OVERSTEPS", L"Нет"};
    std::optional<VScopedCurrentSituation> way;
};

// The reviewed list: per curve the average acceleration of the passenger speed (its freight speed
// keeps within the norm), both ramps, the rate of change on both transitions, the summary and the
// curve information; the local accelerations lie under the average one and are left out.
TEST_F(SummaryCurveDetector, TwoCurvesGiveTheirOverstepsInStepOrder)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    const std::vector<VOverstepPtr> found = Detect(MeasuredFrames());
    const std::vector<std::uint32_t> perCurve = {VAnpAverageOverstep::TYPE, VTapOverstep::TYPE,
                                                 VTapOverstep::TYPE,        VPsiOverstep::TYPE,
                                                 VPsiOverstep::TYPE,        VSummaryCurveOverstep::TYPE,
                                                 VCurveInfoOverstep::TYPE};
    std::vector<std::uint32_t> expected = perCurve;
    expected.insert(expected.end(), perCurve.begin(), perCurve.end());
    ASSERT_EQ(Codes(found), expected);
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        const double shift = i < perCurve.size() ? 0 : W::OppositeCurveShift;
        EXPECT_GE(found[i]->GetAbsCoord(), W::CurveStart + shift) << i;
        EXPECT_LE(found[i]->GetAbsCoord(), W::CurveEnd + shift) << i;
    }
    for (std::size_t summary : {5u, 12u})
    {
        // The average overstep, its group, both ramps and both rates of change.
        const auto& members = static_cast<const VSummaryCurveOverstep&>(*found[summary]).GetOversteps();
        EXPECT_EQ(members.size(), 6u);
        EXPECT_TRUE(std::is_sorted(members.begin(), members.end(), [](const VOverstepPtr& a, const VOverstepPtr& b) {
            return a->GetAbsCoord() < b->GetAbsCoord();
        }));
        EXPECT_EQ(std::count_if(members.begin(), members.end(),
                                [](const VOverstepPtr& o) { return o->GetCode() == VAnpAverageGroupOverstep::TYPE; }),
                  1);
    }
}

// A zero line of one curve: straight, a 50 m ramp to the value, a 100 m circular part from
// `start` + 50, a 50 m ramp back, straight.
std::deque<point_t> CurveLine(double start, double value)
{
    return {{W::Begin, 0}, {start, 0}, {start + 50, value}, {start + 150, value}, {start + 200, 0}, {W::End, 0}};
}

// Plain frames every metre; the situation decides the sections.
VFrames PlainFrames(double from, double to)
{
    VFrameStreamSpec spec;
    spec.start = from;
    spec.length = to - from;
    spec.step = 1;
    return MakeFrameStream(spec).frames;
}

TEST_F(SummaryCurveDetector, FrameOfBothSignsJoinsBothSectionsAndASideTrackStopsEvaluation)
{
    // Over [300, 500] the plan curves to the left while the level leans to the right.
    VSituation& current = CurrentSituation();
    current.SetWorkPlanZeroLine(CurveLine(300, -50));
    current.SetWorkLevelZeroLine(CurveLine(300, 60));
    VFrames frames = CopyFrames(PlainFrames(0, 800));
    VFrames inBoth;
    for (const VFramePtr& frame : frames)
        if (current.GetCurveSign(frame->absCoord) == -1 && current.GetLevelCurveSign(frame->absCoord) == 1)
            inBoth.push_back(frame);
    ASSERT_GT(inBoth.size(), 150u);
    inBoth[inBoth.size() / 2]->onCrossover = 1;

    const VDebugLogCapture log;
    VSummaryCurveOverstepDetector detector;
    for (const VFramePtr& frame : frames)
    {
        detector.Put(frame);
        // Both sections are judged as soon as a frame with both signs 0 arrives.
        if (frame->absCoord < inBoth.back()->absCoord)
        {
            EXPECT_TRUE(log.Lines().empty()) << frame->absCoord;
        }
    }
    detector.End();
    EXPECT_TRUE(detector.Empty());
    const std::wstring expected = L"Кривая на боковом пути. Оценка не производится. (" +
                                  WayCoordToString(current.GetRealCoord(inBoth.front()->absCoord)) + L" - " +
                                  WayCoordToString(current.GetRealCoord(inBoth.back()->absCoord)) + L")";
    EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{expected, expected}));
}

TEST_F(SummaryCurveDetector, WithoutSpeedKindsOnlyTheSpeedFreeStepsRun)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    const std::vector<VOverstepPtr> withSpeeds = Detect(MeasuredFrames());
    CurrentSituation().SetOverrideSpeeds(VSpeeds(NoSpeed));
    const std::vector<VOverstepPtr> found = Detect(MeasuredFrames());
    for (std::uint32_t code : {56u, 57u, 58u, 59u, 105u, 10083u})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(CountCode(found, code), 0u);
    }
    // One curve information per circular part, with or without speeds.
    EXPECT_EQ(CountCode(found, VCurveInfoOverstep::TYPE), 2u);
    EXPECT_EQ(CountCode(withSpeeds, VCurveInfoOverstep::TYPE), 2u);
    EXPECT_GT(CountCode(withSpeeds, VAnpAverageOverstep::TYPE), 0u);
}

TEST_F(SummaryCurveDetector, ZoneWithoutARestrictingAverageGetsNoGroup)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    // At 96 km/h the average acceleration of the curves keeps within its norm while their ramps
    // are too steep.
    CurrentSituation().SetOverrideSpeeds(VSpeeds(96, 96));
    const std::vector<VOverstepPtr> found = Detect(MeasuredFrames());
    for (const VOverstepPtr& o : found)
    {
        if (o->GetCode() == VAnpAverageOverstep::TYPE)
        {
            EXPECT_FALSE(o->HasRestriction());
        }
    }
    std::size_t summaries = 0;
    for (const VOverstepPtr& o : found)
        if (o->GetCode() == VSummaryCurveOverstep::TYPE)
        {
            ++summaries;
            for (const VOverstepPtr& member : static_cast<const VSummaryCurveOverstep&>(*o).GetOversteps())
                EXPECT_NE(member->GetCode(), VAnpAverageGroupOverstep::TYPE);
        }
    EXPECT_GT(summaries, 0u);
}

TEST_F(SummaryCurveDetector, TripEndingInACircularPartDropsItsAverageCheckAndInformation)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    // A point of the working lines in the middle of the first circular part, so that a trip ending
    // past it has two plan points on its last curve.
    const double middle = (W::CurveArcStart + W::CurveArcEnd) / 2;
    VSituation& current = CurrentSituation();
    for (bool plan : {true, false})
    {
        const VZeroLine& line = plan ? current.GetWorkPlanZeroLine() : current.GetWorkLevelZeroLine();
        std::deque<point_t> points = Points(line);
        const auto after = std::find_if(points.begin(), points.end(), [&](const point_t& p) { return p.x > middle; });
        points.insert(after, point_t{middle, line.GetValue(middle)});
        if (plan)
            current.SetWorkPlanZeroLine(points);
        else
            current.SetWorkLevelZeroLine(points);
    }
    EXPECT_EQ(CountCode(Detect(MeasuredFrames()), VCurveInfoOverstep::TYPE), 2u);

    VFrames frames;
    for (const VFramePtr& frame : MeasuredFrames())
        if (frame->absCoord < middle + 20)
            frames.push_back(frame);
    const VDebugLogCapture log;
    const std::vector<VOverstepPtr> found = Detect(frames);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_WARN).empty());
    EXPECT_EQ(CountCode(found, VAnpAverageOverstep::TYPE), 0u);
    EXPECT_EQ(CountCode(found, VCurveInfoOverstep::TYPE), 0u);
    // The entry ramp, a closed zone, is judged, and the summary holds it.
    EXPECT_EQ(CountCode(found, VTapOverstep::TYPE), 1u);
    EXPECT_EQ(CountCode(found, VSummaryCurveOverstep::TYPE), 1u);
}

TEST_F(SummaryCurveDetector, SectionPendingAtTheEndWithoutTwoPlanPointsIsDroppedWithAWarning)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    VFrames frames;
    for (const VFramePtr& frame : MeasuredFrames())
        if (frame->absCoord < W::CurveStart + 10)
            frames.push_back(frame);
    VFrames section;
    for (const VFramePtr& frame : frames)
        if (CurrentSituation().GetCurveSign(frame->absCoord) != 0)
            section.push_back(frame);
    ASSERT_FALSE(section.empty());
    const VDebugLogCapture log;
    EXPECT_TRUE(Detect(frames).empty());
    const VSituation& current = CurrentSituation();
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN),
              std::vector<std::wstring>{
                  L"Кривая в конце поездки не оценена: на ней меньше двух точек нулевой линии плана. (" +
                  WayCoordToString(current.GetRealCoord(section.front()->absCoord)) + L" - " +
                  WayCoordToString(current.GetRealCoord(section.back()->absCoord)) + L")"});
}

// A short sharp curve (radius 300 m, no elevation, 20 m transitions and circular part) starting
// at `start`, measured and found where it lies.
std::vector<VOverstepPtr> DetectShortCurve(double start)
{
    VSituation& current = CurrentSituation();
    // The plan zero line of the way's curve scaled from its radius to 300 m.
    const double value = current.GetPassportPlanZeroLine().GetValue((W::CurveArcStart + W::CurveArcEnd) / 2) *
                         W::CurveRadius / 300;
    current.SetWorkPlanZeroLine(
        {{W::Begin, 0}, {start, 0}, {start + 20, value}, {start + 40, value}, {start + 60, 0}, {W::End, 0}});
    current.SetWorkLevelZeroLine({{W::Begin, 0}, {W::End, 0}});
    VFrameStreamSpec spec;
    spec.start = W::SwitchPoint - 400;
    spec.length = 600;
    VSyntheticCurve curve;
    curve.start = start;
    curve.entry = 20;
    curve.body = 20;
    curve.exit = 20;
    curve.radius = 300;
    spec.curves = {curve};
    spec.markCurves = true;
    return Detect(PassFrameStages(MakeFrameStream(spec).frames));
}

TEST_F(SummaryCurveDetector, ShortCircularPartOnASwitchGetsNoAverageCheckButItsInformation)
{
    UseWay(W::Make());
    const std::vector<VOverstepPtr> away = DetectShortCurve(W::SwitchPoint - 200);
    EXPECT_GT(CountCode(away, VAnpAverageOverstep::TYPE), 0u);
    EXPECT_EQ(CountCode(away, VCurveInfoOverstep::TYPE), 1u);
    // Its circular part [2290, 2310] touches the switch at 2300.
    const std::vector<VOverstepPtr> onSwitch = DetectShortCurve(W::SwitchPoint - 30);
    EXPECT_EQ(CountCode(onSwitch, VAnpAverageOverstep::TYPE), 0u);
    EXPECT_EQ(CountCode(onSwitch, VCurveInfoOverstep::TYPE), 1u);
}

TEST_F(SummaryCurveDetector, SeveralReverseLevelRunsGiveOnlyTheMostSevere)
{
    // A sharp right curve over the switch; the level leans against it near the limit, then beyond.
    UseWay(W::Make());
    CurrentSituation().SetWorkPlanZeroLine({{0, 0}, {2200, 0}, {2250, 200}, {2400, 200}, {2450, 0}, {3000, 0}});
    VFrameStreamSpec spec;
    spec.start = 2150;
    spec.length = 350;
    VFrames frames = MakeFrameStream(spec).frames;
    for (const VFramePtr& frame : frames)
    {
        const double x = frame->absCoord;
        const double level = x >= 2305 && x < 2310 ? -18.0 : (x >= 2310 && x < 2315 ? -30.0 : 0.0);
        frame->Derived(16).Set(static_cast<float>(level), false);
        StreamChannel(*frame, VStreamChannel::LEVEL).Set(static_cast<float>(level), false);
    }
    VReverseLevelOverstepDetector alone;
    VOverstepSeries all;
    for (const VOverstepPtr& o : TakeWhileFeeding<VOverstepPtr>(alone, frames))
        all.push_back(o);
    for (const VOverstepPtr& o : TakeAll<VOverstepPtr>(alone))
        all.push_back(o);
    ASSERT_EQ(all.size(), 2u);
    const VOverstepPtr& worst = GetWorstOverstep(all);

    std::vector<VOverstepPtr> reverse;
    for (const VOverstepPtr& o : Detect(frames))
        if (o->GetType() == 77)
            reverse.push_back(o);
    ASSERT_EQ(reverse.size(), 1u);
    EXPECT_EQ(reverse[0]->GetValue(), worst->GetValue());
    EXPECT_DOUBLE_EQ(reverse[0]->GetStart(), worst->GetStart());
}

TEST_F(SummaryCurveDetector, ExcludedHorizontalAccelerationIsShownOnlyWhenAskedFor)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    const std::vector<VOverstepPtr> hidden = Detect(MeasuredFrames());
    const VScopedDetectOption show(L"SHOW_EXCLUDED_ANP_HORIZONTAL", L"Да");
    const std::vector<VOverstepPtr> shown = Detect(MeasuredFrames());
    std::size_t excluded = 0;
    for (const VOverstepPtr& o : shown)
        if (o->GetCode() == VAnpHorizontalOverstep::TYPE && o->IsCloseToUnsafe())
            ++excluded;
    for (const VOverstepPtr& o : hidden)
    {
        if (o->GetCode() == VAnpHorizontalOverstep::TYPE)
        {
            EXPECT_FALSE(o->IsCloseToUnsafe());
        }
    }
    EXPECT_GT(excluded, 0u);
    EXPECT_EQ(CountCode(shown, VAnpHorizontalOverstep::TYPE),
              CountCode(hidden, VAnpHorizontalOverstep::TYPE) + excluded);
}

TEST_F(SummaryCurveDetector, RampMismatchIsExaminedOnlyWhenAskedFor)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    // The level ramps lie 30 m before the plan ones.
    VSituation& current = CurrentSituation();
    const VZeroLine& level = current.GetWorkLevelZeroLine();
    std::deque<point_t> shifted;
    for (std::uint64_t i = 0; i < level.GetPointCount(); ++i)
    {
        point_t point = level.GetPoint(i);
        if (point.x > W::Begin && point.x < W::End)
            point.x -= 30;
        shifted.push_back(point);
    }
    current.SetWorkLevelZeroLine(shifted);
    EXPECT_EQ(CountCode(Detect(MeasuredFrames()), VTapMismatchOverstep::TYPE), 0u);
    const VScopedDetectOption mismatchOn(L"DETECT_TAP_MISMATCH", L"Да");
    EXPECT_GT(CountCode(Detect(MeasuredFrames()), VTapMismatchOverstep::TYPE), 0u);
}

TEST_F(SummaryCurveDetector, CurveOverADivisionBorderGetsTwoSummaries)
{
    UseWay(W::MakeWithCurvesOfBothSigns());
    // The working lines of the first curve moved by 200 m put its circular part over the division
    // border at 1500; the measured curve is moved alike.
    VSituation& current = CurrentSituation();
    const double shift = 200;
    for (bool plan : {true, false})
    {
        const VZeroLine& line = plan ? current.GetWorkPlanZeroLine() : current.GetWorkLevelZeroLine();
        std::deque<point_t> moved;
        for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        {
            const point_t point = line.GetPoint(i);
            if (point.x < W::CurveStart + W::OppositeCurveShift && point.x > W::Begin)
                moved.push_back({point.x + shift, point.value});
            else if (point.x <= W::Begin || point.x >= W::End)
                moved.push_back(point);
        }
        if (plan)
            current.SetWorkPlanZeroLine(moved);
        else
            current.SetWorkLevelZeroLine(moved);
    }
    VFrameStreamSpec spec;
    spec.start = STREAM_START;
    spec.length = STREAM_LENGTH;
    spec.curves = {Curve(shift, 1)};
    spec.markCurves = true;
    const std::vector<VOverstepPtr> found = Detect(PassFrameStages(MakeFrameStream(spec).frames));
    std::vector<std::uint64_t> sections;
    for (const VOverstepPtr& o : found)
        if (o->GetCode() == VSummaryCurveOverstep::TYPE)
            sections.push_back(current.GetAdminIndex(o->GetAbsCoord()));
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NE(sections[0], sections[1]);
}

} // namespace
