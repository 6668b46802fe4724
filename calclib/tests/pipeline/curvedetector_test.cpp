#include "calclib/pipeline/curvedetector.h"

#include "baselib/math/angle.h"
#include "baselib/math/trackformulas.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/pipeline/meancalculator.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/framestream.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"
#include "t6flib/coords/waycoord.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using VFramePtr = boost::shared_ptr<VLiveParameter>;
using VFrameStage = VDataProcessor<VFramePtr, VFramePtr>;

VFramePtr MakeFrame(double x, double meanCurv, double rawCurv = 0)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->absCoord = x;
    frame->coord = x;
    frame->Derived(5).Set(float(meanCurv), false);
    frame->curv.Set(float(rawCurv), false);
    return frame;
}

double MinutesToRadians(double minutes) { return minutes / 60 * std::numbers::pi / 180; }

// Frames 1 m apart from `first` over `length` m (towards decreasing coordinates for a negative
// step) turning by `minutes` at a constant measured curvature, their mean curvature 5 inside and
// `endMean` at both ends; then one straight frame after them.
std::vector<VFramePtr> CurveRun(double first, double length, double minutes, double endMean = 5, double step = 1)
{
    const double raw = MinutesToRadians(minutes) * 50000 / length;
    std::vector<VFramePtr> frames;
    const int count = int(std::lround(length)) + 1;
    for (int k = 0; k < count; ++k)
        frames.push_back(MakeFrame(first + step * k, k == 0 || k == count - 1 ? endMean : 5, raw));
    frames.push_back(MakeFrame(first + step * count, 0));
    return frames;
}

std::wstring WayText(double x) { return WayCoordToString(CurrentSituation().GetRealCoord(x)); }

// The situation with its speeds: up to 120 km/h below 1000 m, 160 km/h from 1000 to 2000 m.
class CurveDetectorTest : public ::testing::Test
{
protected:
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

} // namespace

TEST(CurveDetectorFunctions, TurnAngleAndHalfBound)
{
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
    VFrameRun run;
    // Curvature 10, 20, 30 at 0, 1, 3 m: (15 + 50) / 50000.
    run.push_back(MakeFrame(0, 0, 10));
    EXPECT_EQ(GetRunTurnAngle(run), 0);
    run.push_back(MakeFrame(1, 0, 20));
    run.push_back(MakeFrame(3, 0, 30));
    EXPECT_DOUBLE_EQ(GetRunTurnAngle(run), 65.0 / 50000);
    // A corrupt curvature gives way to the alignments, which count even when one is corrupt.
    run[1]->curv.Set(20, true);
    run[1]->richLeft.Set(10, true);
    run[1]->richRight.Set(14, false);
    const double middle = RichToCurvature(12);
    const double integral = (10 + middle) / 2 + (middle + 30) / 2 * 2;
    EXPECT_DOUBLE_EQ(GetRunTurnAngle(run), integral / 50000);
    // With valid courses at both ends the course difference rules; one corrupt course does not.
    run.front()->kurs.Set(0.25f, false);
    EXPECT_DOUBLE_EQ(GetRunTurnAngle(run), integral / 50000);
    run.back()->kurs.Set(0.75f, false);
    EXPECT_DOUBLE_EQ(GetRunTurnAngle(run), 0.5);
    {
        const VScopedDetectOption noCourse(L"USE_COURSE", L"Нет");
        EXPECT_DOUBLE_EQ(GetRunTurnAngle(run), integral / 50000);
    }

    // Half of 30 + 10 and of 30 - 10 minutes, over more than 25 m.
    EXPECT_TRUE(PassesHalfAngleAndLength(MinutesToRadians(20.5), 26, false));
    EXPECT_FALSE(PassesHalfAngleAndLength(MinutesToRadians(19.5), 26, false));
    EXPECT_FALSE(PassesHalfAngleAndLength(MinutesToRadians(20.5), 25, false));
    EXPECT_TRUE(PassesHalfAngleAndLength(-MinutesToRadians(10.5), 26, true));
    EXPECT_FALSE(PassesHalfAngleAndLength(MinutesToRadians(9.5), 26, true));
    {
        // 30.7 + 10 halves to 20.35, cut to 20 whole minutes.
        const VScopedCalcOption angle(L"MIN_CURVE_ANGLE", L"30.7");
        EXPECT_TRUE(PassesHalfAngleAndLength(MinutesToRadians(20.1), 26, false));
    }

    EXPECT_FALSE(IsCutCurve(*MakeFrame(0, 9), *MakeFrame(1, -9)));
    EXPECT_TRUE(IsCutCurve(*MakeFrame(0, 9.01), *MakeFrame(1, 0)));
    EXPECT_TRUE(IsCutCurve(*MakeFrame(0, 0), *MakeFrame(1, -9.01)));
}

TEST_F(CurveDetectorTest, ThresholdIsExclusiveOnTheSide)
{
    struct VCase
    {
        std::int32_t side;
        double mean;
        bool opensRun;
    };
    for (const VCase& c : {VCase{1, 2.0, false}, VCase{1, 2.0001, true}, VCase{1, -3.0, false},
                           VCase{-1, -2.0, false}, VCase{-1, -2.0001, true}, VCase{-1, 3.0, false}})
    {
        VCurveDetector detector(c.side);
        detector.Put(MakeFrame(100, c.mean));
        EXPECT_EQ(detector.Ready(), !c.opensRun) << c.side << " " << c.mean;
        TakeAll(detector);
    }
}

TEST_F(CurveDetectorTest, RunsAreJudgedByAngleRadiusAndLength)
{
    struct VCase
    {
        const char* name;
        double first;
        double length;
        double minutes;
        double endMean;
        bool curve;
        bool marks;
    };
    const VCase cases[] = {
        {"41' over 30 m up to 140 km/h", 100, 30, 41, 5, true, true},
        {"39' over 30 m up to 140 km/h", 100, 30, 39, 5, false, false},
        {"21' over 30 m above 140 km/h", 1500, 30, 21, 5, true, true},
        {"19' over 30 m above 140 km/h", 1500, 30, 19, 5, false, false},
        {"radius 11990 m up to 140 km/h", 100, 143, 41, 5, false, false},
        {"radius 9220 m up to 140 km/h", 100, 110, 41, 5, true, true},
        {"radius 11950 m above 140 km/h", 1500, 73, 21, 5, true, true},
        {"25 m is not longer than the least length", 100, 25, 41, 5, false, false},
        {"20 m uncut", 100, 20, 41, 5, false, false},
        {"20 m cut, over half the bound", 100, 20, 21, 9.5, true, false},
        {"20 m cut, under half the bound", 100, 20, 19, 9.5, false, false},
    };
    for (const VCase& c : cases)
    {
        const std::vector<VFramePtr> frames = CurveRun(c.first, c.length, c.minutes, c.endMean);
        VCurveDetector detector(1);
        const std::vector<VFramePtr> out = PassFrames(detector, frames);
        ASSERT_EQ(out, frames) << c.name;
        for (std::size_t k = 0; k + 1 < frames.size(); ++k)
            EXPECT_EQ(frames[k]->marks.curveSide, c.curve ? 1 : 0) << c.name << " " << k;
        EXPECT_EQ(frames.back()->marks.curveSide, 0) << c.name;
        const auto& firstEvents = frames.front()->marks.events;
        const auto& lastEvents = frames[frames.size() - 2]->marks.events;
        if (c.marks)
        {
            const std::int32_t value = std::int32_t(std::lround(MinutesToRadians(c.minutes) * 10000));
            EXPECT_EQ(firstEvents, (std::map<std::int32_t, std::int64_t>{{2, value}})) << c.name;
            EXPECT_EQ(lastEvents, (std::map<std::int32_t, std::int64_t>{{3, value}})) << c.name;
        }
        else
        {
            EXPECT_TRUE(firstEvents.empty() && lastEvents.empty()) << c.name;
        }
    }
}

TEST_F(CurveDetectorTest, DecreasingCoordinatesPutTheEventsByCoordinate)
{
    // A right curve ridden backwards integrates to a negative angle; the events still go by
    // coordinate, with the angle signed by the direction.
    const std::vector<VFramePtr> frames = CurveRun(500, 30, 41, 5, -1);
    VCurveDetector detector(1);
    PassFrames(detector, frames);
    const std::int32_t value = std::int32_t(std::lround(MinutesToRadians(41) * 10000));
    EXPECT_EQ(frames.front()->marks.events, (std::map<std::int32_t, std::int64_t>{{3, value}}));
    EXPECT_EQ(frames[30]->marks.events, (std::map<std::int32_t, std::int64_t>{{2, value}}));
    EXPECT_EQ(frames[15]->marks.curveSide, 1);
}

TEST_F(CurveDetectorTest, RunsAtBothEndsOfTheData)
{
    // The data start inside a curve (its first frame above the cut threshold) and end inside
    // another one, which only Flush closes.
    std::vector<VFramePtr> frames;
    for (int k = 0; k <= 20; ++k)
        frames.push_back(MakeFrame(k, k == 0 ? 12 : 5, 30));
    for (int k = 21; k < 200; ++k)
        frames.push_back(MakeFrame(k, 0));
    for (int k = 200; k <= 240; ++k)
        frames.push_back(MakeFrame(k, 5, 30));
    VCurveDetector detector(1);
    std::vector<VFramePtr> out;
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        detector.Put(frames[k]);
        const std::vector<VFramePtr> ready = TakeReady(detector);
        out.insert(out.end(), ready.begin(), ready.end());
        // Nothing leaves while a run is open.
        EXPECT_EQ(ready.empty(), k <= 20 || k >= 200) << k;
    }
    EXPECT_EQ(out.size(), 200u);
    const std::vector<VFramePtr> rest = TakeAll(detector);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, frames);
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(frames[k]->marks.curveSide, k <= 20 || k >= 200 ? 1 : 0) << k;
    // The cut curve gets no events, the whole one at the end gets both.
    EXPECT_TRUE(frames[0]->marks.events.empty());
    EXPECT_TRUE(frames[20]->marks.events.empty());
    EXPECT_EQ(frames[200]->marks.events.count(2), 1u);
    EXPECT_EQ(frames.back()->marks.events.count(3), 1u);
}

TEST_F(CurveDetectorTest, CorruptAndMarkedFramesCloseRuns)
{
    // 60 m of curve broken at 30 m by a frame whose mean curvature is corrupt, and at 45 m by a
    // frame the left detector marked: three runs, of which only the first is long enough.
    std::vector<VFramePtr> frames;
    for (int k = 0; k <= 60; ++k)
        frames.push_back(MakeFrame(100 + k, 5, 40));
    frames.push_back(MakeFrame(161, 0));
    frames[30]->Derived(5).Set(5, true);
    frames[45]->marks.curveSide = -1;
    VCurveDetector detector(1);
    detector.Put(frames[0]);
    for (std::size_t k = 1; k <= 30; ++k)
        detector.Put(frames[k]);
    EXPECT_EQ(TakeReady(detector).size(), 31u);
    EXPECT_EQ(PassFrames(detector, std::vector<VFramePtr>(frames.begin() + 31, frames.end())),
              std::vector<VFramePtr>(frames.begin() + 31, frames.end()));
    for (std::size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(frames[k]->marks.curveSide, k < 30 ? 1 : k == 45 ? -1 : 0) << k;
    EXPECT_TRUE(frames[45]->marks.events.empty());
}

TEST_F(CurveDetectorTest, RunThatDoesNotTurnIsNoCurve)
{
    // Above 140 km/h with a least angle of 0 the half bound is negative, yet a single cut frame
    // (no turn, infinite radius) is no curve.
    const VScopedCalcOption angle(L"MIN_CURVE_ANGLE", L"0");
    const VDebugLogCapture log;
    const std::vector<VFramePtr> frames{MakeFrame(1500, 12, 50), MakeFrame(1501, 0)};
    VCurveDetector detector(1);
    PassFrames(detector, frames);
    EXPECT_EQ(frames[0]->marks.curveSide, 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(CurveDetectorTest, GarbageCurvatureNeverOverflowsTheEvents)
{
    // A measured curvature near the float limit turns the run by far more than a full circle;
    // the events take the largest value they hold instead of a wrapped one.
    std::vector<VFramePtr> frames = CurveRun(100, 30, 41);
    for (const VFramePtr& frame : frames)
        frame->curv.Set(3.0e38f, false);
    VCurveDetector detector(1);
    PassFrames(detector, frames);
    EXPECT_EQ(frames.front()->marks.events.at(2), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(frames[30]->marks.events.at(3), std::numeric_limits<std::int32_t>::max());
}

TEST_F(CurveDetectorTest, CurvesAreLogged)
{
    const VDebugLogCapture log;
    const std::vector<VFramePtr> whole = CurveRun(100, 30, 41);
    const std::vector<VFramePtr> cut = CurveRun(300, 20, 21, 9.5);
    VCurveDetector detector(1);
    PassFrames(detector, whole);
    const double wholeAngle = GetRunTurnAngle(VFrameRun(whole.begin(), whole.end() - 1));
    PassFrames(detector, cut);
    const double cutAngle = GetRunTurnAngle(VFrameRun(cut.begin(), cut.end() - 1));
    const std::vector<std::wstring> expected{
        WayText(100) + L" - " + WayText(130) + L" обнаружена кривая, угол поворота: " +
            VAngle(wholeAngle).ToSignedDmsText() + L", длина: 30, радиус: 2515",
        WayText(300) + L" - " + WayText(320) + L" обнаружена кривая на границе проезда, угол поворота: " +
            VAngle(cutAngle).ToSignedDmsText() + L", длина: 20, радиус: 3274",
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(CurveDetectorTest, UnreadOutputIsReported)
{
    const VDebugLogCapture log;
    {
        VCurveDetector detector(-1);
        detector.Put(MakeFrame(100, 0));
    }
    EXPECT_TRUE(log.Contains(L"VCurveDetector: Необработанные данные..."));
    const VDebugLogCapture silent;
    {
        VCurveDetectorPassport detector;
        detector.Put(MakeFrame(100, 0));
        detector.Put(MakeFrame(1300, 0, 100));
        EXPECT_TRUE(detector.Ready());
    }
    {
        VCurveDetector detector(1);
        detector.Put(MakeFrame(100, 5));
    }
    EXPECT_TRUE(silent.Lines().empty());
    EXPECT_FALSE(silent.Contains(L"VCurveDetectorPassport: Необработанные данные..."));
    EXPECT_FALSE(silent.Contains(L"VCurveDetector: Необработанные данные..."));
}

TEST_F(CurveDetectorTest, PassportCurvesMarkUnmarkedRuns)
{
    const VSituation& way = CurrentSituation();
    const std::int32_t sign =
        way.GetPassportCurveSign(0.5 * (VSituationTestWay::CurveStart + VSituationTestWay::CurveEnd));
    ASSERT_NE(sign, 0);
    std::vector<VFramePtr> frames;
    for (int x = 1150; x <= 1450; ++x)
        frames.push_back(MakeFrame(x, 0, 100));
    // A frame the measurement marked splits the passport run; the 20 m after it are too short.
    const std::size_t marked = std::size_t(VSituationTestWay::CurveEnd - 20 - 1150);
    frames[marked]->marks.curveSide = -sign;
    const VDebugLogCapture log;
    VCurveDetectorPassport detector;
    EXPECT_EQ(PassFrames(detector, frames), frames);
    for (const VFramePtr& frame : frames)
    {
        const double x = frame->absCoord;
        const bool inside = way.GetPassportCurveSign(x) != 0 && x < VSituationTestWay::CurveEnd - 20;
        EXPECT_EQ(frame->marks.curveSide, x == 1150 + double(marked) ? -sign : inside ? sign : 0) << x;
        EXPECT_TRUE(frame->marks.events.empty());
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(L"кривая по паспорту, угол поворота: "), std::wstring::npos);
}

TEST(CurveDetectorPassport, RunAcrossCurvesOfBothSignsTakesTheSignAtItsMiddle)
{
    // The passport curves [1200, 1400] (+) and [1400, 1600] (-) make one run; the data start at
    // `first` and end at `last`.
    const VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeWithAdjacentCurvesOfBothSigns())};
    ASSERT_EQ(CurrentSituation().GetPassportCurveSign(1300), 1);
    ASSERT_EQ(CurrentSituation().GetPassportCurveSign(1500), -1);
    struct VCase
    {
        double first;
        double last;
        std::int32_t sign;
    };
    for (const VCase& c : {VCase{1150, 1500, 1}, VCase{1300, 1650, -1}})
    {
        std::vector<VFramePtr> frames;
        for (double x = c.first; x <= c.last; ++x)
            frames.push_back(MakeFrame(x, 0, 100));
        VCurveDetectorPassport detector;
        EXPECT_EQ(PassFrames(detector, frames), frames);
        for (const VFramePtr& frame : frames)
        {
            const bool inside = CurrentSituation().GetPassportCurveSign(frame->absCoord) != 0;
            EXPECT_EQ(frame->marks.curveSide, inside ? c.sign : 0) << c.first << " " << frame->absCoord;
        }
    }
}

// The passport's right curve is on the left of a car whose sides are the track's other ones (a
// ride against the kilometres).
TEST(CurveDetectorPassport, RunTakesTheSignOnTheCarsSides)
{
    for (const std::int32_t factor : {1, -1})
    {
        VSituation way(VSituationTestWay::Make());
        way.SetCarSideFactor(factor);
        const VScopedCurrentSituation situation{way};
        std::vector<VFramePtr> frames;
        for (double x = 1150; x <= 1450; ++x)
            frames.push_back(MakeFrame(x, 0, 100));
        ASSERT_EQ(CurrentSituation().GetPassportCurveSign(1300), 1);
        VCurveDetectorPassport detector;
        EXPECT_EQ(PassFrames(detector, frames), frames);
        for (const VFramePtr& frame : frames)
        {
            const bool inside = CurrentSituation().GetPassportCurveSign(frame->absCoord) != 0;
            EXPECT_EQ(frame->marks.curveSide, inside ? factor : 0) << factor << " " << frame->absCoord;
        }
    }
}

TEST_F(CurveDetectorTest, StreamCurvesAreMarkedTheSameInBothDirections)
{
    // A right curve cut by the start of the data and a left one, measured, through the means and
    // the three curve detectors as a chain holds them.
    VFrameStreamSpec spec;
    spec.length = 2000;
    spec.curves.push_back(VSyntheticCurve{-60, 30, 100, 30, 600, 0, 0});
    spec.curves.push_back(VSyntheticCurve{500, 50, 200, 50, -800, 0, 0});
    const auto run = [](const std::vector<VFramePtr>& frames) {
        std::vector<VFramePtr> out = frames;
        VMeanCalculator means;
        VCurveDetector left(-1);
        VCurveDetector right(1);
        VCurveDetectorPassport passport;
        for (VFrameStage* stage : std::initializer_list<VFrameStage*>{&means, &left, &right, &passport})
            out = PassFrames(*stage, out);
        return out;
    };
    const VFrameStream ascending = MakeFrameStream(spec);
    spec.descending = true;
    const VFrameStream descending = MakeFrameStream(spec);
    EXPECT_EQ(run(ascending.frames), ascending.frames);
    EXPECT_EQ(run(descending.frames), descending.frames);

    const auto side = [&](double x) { return ascending.frames[ascending.IndexAt(x)]->marks.curveSide; };
    for (double x : {0.0, 30.0, 60.0})
        EXPECT_EQ(side(x), 1) << x;
    for (double x : {550.0, 650.0, 750.0})
        EXPECT_EQ(side(x), -1) << x;
    for (double x : {150.0, 400.0, 900.0, 1300.0, 1999.0})
        EXPECT_EQ(side(x), 0) << x;
    // The cut curve gets no events, the left one a start and an end of a negative angle.
    std::map<std::int32_t, std::int64_t> events;
    for (const VFramePtr& frame : ascending.frames)
        for (const auto& [kind, value] : frame->marks.events)
            EXPECT_TRUE(events.emplace(kind, value).second) << kind;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_LT(events[2], 0);
    EXPECT_EQ(events[2], events[3]);

    const std::size_t count = ascending.frames.size();
    ASSERT_EQ(descending.frames.size(), count);
    for (std::size_t k = 0; k < count; ++k)
    {
        const VLiveParameter& up = *ascending.frames[k];
        const VLiveParameter& down = *descending.frames[count - 1 - k];
        ASSERT_EQ(up.absCoord, down.absCoord);
        EXPECT_EQ(up.marks.curveSide, down.marks.curveSide) << up.absCoord;
        EXPECT_EQ(up.marks.events, down.marks.events) << up.absCoord;
    }
}

TEST(CurveDetectorOptions, ThresholdComesFromTheDebugOptionOfTheSituation)
{
    // T is 5 with speeds and 1 without: a mean curvature of 3 opens a run only without speeds.
    ExpectWithDebugOptions("CURVE_DETECTOR_RANGE_HOME",
                           "CURVE_DETECTION_RANGE_HIGH = 5\nCURVE_DETECTION_RANGE_LOW = 1\n"
                           "CURVE_HALF_CURVE_THRESHOLD = 20\n",
                           [] {
                               {
                                   const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
                                   VCurveDetector detector(1);
                                   detector.Put(MakeFrame(100, 3));
                                   EXPECT_TRUE(detector.Ready());
                                   TakeAll(detector);
                                   // 12 no longer shows a cut curve.
                                   EXPECT_FALSE(IsCutCurve(*MakeFrame(0, 12), *MakeFrame(1, 12)));
                               }
                               const VScopedCurrentSituation situation{VSituation(VSituationTestWay::MakeKms())};
                               VCurveDetector detector(1);
                               detector.Put(MakeFrame(100, 3));
                               EXPECT_FALSE(detector.Ready());
                               TakeAll(detector);
                           });
}
