#include "calclib/situation/situation.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "t6flib/tests/datafile/testfolder.h"

#include "baselib/text/strlib.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using VLiveFrames = VSituation::VLiveFrames;
using VWay = VSituationTestWay;

// A frame at x with its level counted whole for either curve side and the DPP count 4 x.
boost::shared_ptr<VLiveParameter> Frame(double x, float level, float curv, std::int32_t curveSide)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->coord = x;
    frame->absCoord = x;
    frame->level.Set(level, false);
    frame->curv.Set(curv, false);
    for (const std::int32_t side : {-1, 1})
        frame->LevelWeight(side).Set(1, false);
    frame->marks.curveSide = curveSide;
    frame->dpp = static_cast<std::uint32_t>(4 * x);
    return frame;
}

// 0 outside [start, end], `arc` between the 50 m ramps.
float Trapezoid(double x, double start, double end, float arc)
{
    const double ramp = 50;
    const double rise = std::clamp(std::min(x - start, end - x) / ramp, 0.0, 1.0);
    return static_cast<float>(arc * rise);
}

// Frames every metre over [first, last] of a measured curve over [start, end]: the level and
// the curvature of the passport curves, the frames on it marked with the sign of `arcCurv`.
VLiveFrames CurveFrames(double first, double last, double start, double end, float arcLevel, float arcCurv)
{
    VLiveFrames frames;
    for (double x = first; x <= last; x += 1)
    {
        const std::int32_t mark = start <= x && x <= end ? (arcCurv > 0 ? 1 : -1) : 0;
        frames.push_back(Frame(x, Trapezoid(x, start, end, arcLevel), Trapezoid(x, start, end, arcCurv), mark));
    }
    return frames;
}

std::vector<double> Coords(const VLiveFrames& frames)
{
    std::vector<double> coords;
    for (const auto& frame : frames)
        coords.push_back(frame->coord);
    return coords;
}

std::vector<float> Levels(const VLiveFrames& frames)
{
    std::vector<float> levels;
    for (const auto& frame : frames)
        levels.push_back(frame->level.GetValue());
    return levels;
}

std::vector<point_t> Points(const VZeroLine& line)
{
    std::vector<point_t> points;
    for (std::uint64_t i = 0; i < line.GetPointCount(); ++i)
        points.push_back(line.GetPoint(i));
    return points;
}

VInterval Closed(double a, double b)
{
    return VInterval(a, b, true, true);
}

const float CurveCurv = static_cast<float>(50000 / VWay::CurveRadius);
const float CurveLevel = static_cast<float>(VWay::CurveLevel);

// A situation over passport curves of both signs, the channels of the frames switched on and the
// passport a fixed source, so that a build may try the passport elements.
class SituationZeroLinesTest : public VTestFolder
{
protected:
    VScopedDetectOption useLevel{L"USE_LEVEL", L"Да"};
    VScopedDetectOption useCurv{L"USE_CURV", L"Да"};
    VScopedDetectOption passport{L"PASSPORT", L"кривые ТОРВ-6"};
    VSituation situation{VWay::MakeWithCurvesOfBothSigns()};
};

} // namespace

TEST(SituationCompleteCutRegion, MirrorsTheFramesAboutTheCutEnd)
{
    const VLiveFrames frames = {Frame(100, 1, 0, 1), Frame(110, 2, 0, 1), Frame(120, 3, 0, 1)};
    const struct
    {
        std::int32_t cut;
        std::vector<double> coords;
        std::vector<float> levels;
    } cases[] = {
        {1, {80, 90, 100, 100, 110, 120}, {3, 2, 1, 1, 2, 3}},
        {2, {100, 110, 120, 120, 130}, {1, 2, 3, 3, 2}},
        {0, {100, 110, 120}, {1, 2, 3}},
    };
    for (const auto& c : cases)
    {
        const VLiveFrames completed = VSituation::CompleteCutRegion(frames, c.cut);
        EXPECT_EQ(c.coords, Coords(completed)) << c.cut;
        EXPECT_EQ(c.levels, Levels(completed)) << c.cut;
    }
    // The mirrors are copies: the caller's frames keep their coordinates.
    const VLiveFrames start = VSituation::CompleteCutRegion(frames, 1);
    EXPECT_NE(start[2].get(), frames[0].get());
    EXPECT_EQ((std::vector<double>{100, 110, 120}), Coords(frames));
}

TEST_F(SituationZeroLinesTest, LevelCutStartCompletedAboveTwiceTheMeanLevel)
{
    const struct
    {
        float firstLevel;
        bool completed;
    } cases[] = {{2.0f, false}, {2.1f, true}};
    for (const auto& c : cases)
    {
        VSituation ride = situation;
        VLiveFrames frames = CurveFrames(1190, 1410, VWay::CurveStart, VWay::CurveEnd, CurveLevel, CurveCurv);
        frames.front()->level.Set(c.firstLevel, false);
        firstLogRecord = VLog::Instance().GetRecordCount();
        ride.MarkLevelCurveEnds(frames, 1, 1);
        EXPECT_EQ(c.completed, Logged(L"Разметка кривой в начале проезда (уровень)")) << c.firstLevel;
        // A completed region is built from the measured samples alone.
        EXPECT_EQ(!c.completed, Logged(L"основной репозиторий")) << c.firstLevel;
        EXPECT_TRUE(Logged(L"Построение нулевых линий для кривой (уровень): ")) << c.firstLevel;
        EXPECT_EQ(1190, frames.front()->coord);
    }
}

TEST_F(SituationZeroLinesTest, LevelRegionNeedsSignificantElevationWithoutAPassportCurve)
{
    // Frames every metre: 30 m ramps of 2 mm/m (28 and 27 significant samples) around an arc of
    // 60 mm, where the passport has no curve.
    const struct
    {
        int arcFrames;
        bool built;
    } cases[] = {{44, false}, {45, true}};
    for (const auto& c : cases)
    {
        VSituation ride = situation;
        VLiveFrames frames;
        const double arcEnd = 430 + c.arcFrames;
        for (double x = 400; x <= arcEnd + 30; x += 1)
        {
            const float level = static_cast<float>(2 * std::min({x - 400, 30.0, arcEnd + 30 - x}));
            frames.push_back(Frame(x, level, 1.5f * level, 1));
        }
        const std::wstring region =
            L"12:400 : 12:" + std::to_wstring(static_cast<int>(arcEnd) + 30) + L" [прав.]";
        const std::vector<point_t> plan = Points(ride.GetWorkPlanZeroLine());
        firstLogRecord = VLog::Instance().GetRecordCount();

        ride.MarkLevelCurveEnds(frames, 1, 0);
        EXPECT_EQ(!c.built, Logged(L"Среднее значение возвышения на участке меньше порога, нулевая линия равна 0: " +
                                   region))
            << c.arcFrames;
        EXPECT_EQ(c.built, Logged(L"Построение нулевых линий для кривой (уровень): " + region)) << c.arcFrames;
        EXPECT_EQ(c.built, ride.GetWorkLevelZeroLine().HasPointOfSign(Closed(400, arcEnd + 30), 1)) << c.arcFrames;
        EXPECT_EQ(plan, Points(ride.GetWorkPlanZeroLine())) << c.arcFrames;
    }
}

// A car whose sides are the track's other ones (a ride against the kilometres) meets the
// passport's right curve on its left: a level region of the car's left curve with too little
// elevation to stand alone is built on that passport curve.
TEST_F(SituationZeroLinesTest, ALevelRegionFindsThePassportCurveOnTheCarsSide)
{
    for (const std::int32_t factor : {1, -1})
    {
        VSituation ride = situation;
        ride.SetCarSideFactor(factor);
        const VLiveFrames frames = CurveFrames(1190, 1410, VWay::CurveStart, VWay::CurveEnd, -4, -CurveCurv);
        firstLogRecord = VLog::Instance().GetRecordCount();
        ride.MarkLevelCurveEnds(frames, -1, 0);
        EXPECT_EQ(factor > 0, Logged(L"Среднее значение возвышения на участке меньше порога")) << factor;
        EXPECT_EQ(factor < 0, Logged(L"Построение нулевых линий для кривой (уровень): ")) << factor;
    }
}

TEST_F(SituationZeroLinesTest, PlanRegionOfTheOppositeMarkBuildsNothing)
{
    VLiveFrames frames = CurveFrames(1190, 1410, VWay::CurveStart, VWay::CurveEnd, CurveLevel, CurveCurv);
    for (const auto& frame : frames)
        frame->marks.curveSide = -1;
    const std::vector<point_t> before = Points(situation.GetWorkPlanZeroLine());
    situation.MarkPlanCurveEnds(frames, 1, 0);
    EXPECT_EQ(before, Points(situation.GetWorkPlanZeroLine()));
    EXPECT_FALSE(Logged(L"Построение нулевых линий для кривой (план)"));
}

TEST_F(SituationZeroLinesTest, PlanRegionBuildsTheSameLineRiddenEitherWay)
{
    const double start = VWay::CurveStart + VWay::OppositeCurveShift;
    const double end = VWay::CurveEnd + VWay::OppositeCurveShift;
    // The region begins 10 m into the passport curve, so its passport element is stretched onto
    // the samples by their first and last point: only ascending lists give the same build.
    const VLiveFrames forward = CurveFrames(start + 10, end + 10, start, end, -CurveLevel, -CurveCurv);
    const VLiveFrames backward(forward.rbegin(), forward.rend());
    const std::vector<point_t> level = Points(situation.GetWorkLevelZeroLine());

    VSituation ascending = situation;
    ascending.MarkPlanCurveEnds(forward, -1, 0);
    EXPECT_TRUE(Logged(L"Построение нулевых линий для кривой (план): 13:610 : 13:810 [лев.]"));
    VSituation descending = situation;
    descending.MarkPlanCurveEnds(backward, -1, 0);
    EXPECT_TRUE(Logged(L"Построение нулевых линий для кривой (план): 13:810 : 13:610 [лев.]"));

    EXPECT_TRUE(ascending.GetWorkPlanZeroLine().HasPointOfSign(Closed(start + 10, end + 10), -1));
    EXPECT_EQ(Points(ascending.GetWorkPlanZeroLine()), Points(descending.GetWorkPlanZeroLine()));
    EXPECT_EQ(level, Points(ascending.GetWorkLevelZeroLine()));
    EXPECT_EQ(level, Points(descending.GetWorkLevelZeroLine()));

    // Every written point carries the DPP count (4 x) of the frame nearest to it.
    const std::wstring path = Path("plan.csv");
    ASSERT_TRUE(ascending.WritePlanZeroLineCsv(path));
    std::istringstream rows(ReadBytes(path));
    const char separator = WStringToUtf8(GetListSeparator()).front();
    std::size_t count = 0;
    for (std::string row; std::getline(rows, row) && row != "\r"; ++count)
    {
        std::istringstream fields(row);
        std::string way, x, value, tag;
        std::getline(fields, way, separator);
        std::getline(fields, x, separator);
        std::getline(fields, value, separator);
        std::getline(fields, tag, separator);
        const double nearest = std::clamp(std::round(std::stod(x)), start + 10, end + 10);
        EXPECT_EQ(static_cast<int>(4 * nearest), std::stoi(tag)) << row;
    }
    EXPECT_EQ(ascending.GetWorkPlanZeroLine().GetPointCount() - 2, count);
}

TEST_F(SituationZeroLinesTest, PlanCutEndCompletedAboveTwiceTheDetectionRange)
{
    // The ride ends 20 m before the end of the curve; the mirrors of all frames but the first
    // reach 2 x 1780 - 1591 = 1969.
    const double start = VWay::CurveStart + VWay::OppositeCurveShift;
    const double end = VWay::CurveEnd + VWay::OppositeCurveShift;
    const struct
    {
        float lastCurv;
        std::wstring region;
    } cases[] = {{-4.0f, L"13:590 : 13:780 [лев.]"}, {-4.1f, L"13:590 : 13:969 [лев.]"}};
    for (const auto& c : cases)
    {
        VSituation ride = situation;
        const VLiveFrames frames = CurveFrames(start - 10, end - 20, start, end, -CurveLevel, -CurveCurv);
        for (const auto& frame : frames)
            frame->Derived(5).Set(frame->curv.GetValue(), false);
        frames.back()->Derived(5).Set(c.lastCurv, false);
        const bool completed = c.lastCurv < -4;
        firstLogRecord = VLog::Instance().GetRecordCount();
        ride.MarkPlanCurveEnds(frames, -1, 2);
        EXPECT_EQ(completed, Logged(L"Разметка кривой в конце проезда (план)")) << c.lastCurv;
        EXPECT_EQ(!completed, Logged(L"основной репозиторий")) << c.lastCurv;
        EXPECT_TRUE(Logged(L"Построение нулевых линий для кривой (план): " + c.region)) << c.lastCurv;
    }
}

TEST_F(SituationZeroLinesTest, ZeroLineCsvFilesAreWrittenWholeOrNotAtAll)
{
    // The first and the last point are the line's ends and are left out; 1999.6 m is km 13 at
    // 999.6 m, which reads 1000 without a carry.
    situation.SetWorkLevelZeroLine({{0, 0}, {1200, 0}, {1250.004, 120}, {1999.6, -7.126}, {3000, 0}});
    situation.SetWorkPlanZeroLine({{0, 0}, {1600, -35.5}, {3000, 0}});
    const std::wstring separator = GetListSeparator() + L" ";
    const auto row = [&](const std::wstring& way, const std::wstring& x, const std::wstring& value) {
        return way + separator + x + separator + value + separator + L"0\r\n";
    };
    const struct
    {
        bool (VSituation::*write)(const std::wstring&) const;
        std::wstring golden;
    } cases[] = {
        {&VSituation::WriteLevelZeroLineCsv,
         row(L"13:200", L"1200.00", L"0.00") + row(L"13:250", L"1250.00", L"120.00") +
             row(L"13:1000", L"1999.60", L"-7.13") + L"\r\n"},
        {&VSituation::WritePlanZeroLineCsv, row(L"13:600", L"1600.00", L"-35.50") + L"\r\n"},
    };
    for (const auto& c : cases)
    {
        const std::wstring path = Path("line.csv");
        ASSERT_TRUE((situation.*c.write)(path));
        const std::wstring goldenPath = Path("golden.csv");
        WriteBytes(goldenPath, WStringToCp1251(c.golden));
        EXPECT_EQ(ReadBytes(goldenPath), ReadBytes(path));

        // A folder in the way or a missing folder: false with a warning, the folder as it was and
        // no file left behind.
        std::filesystem::create_directories(folder / "busy.csv" / "inside");
        for (const char* target : {"busy.csv", "missing/line.csv"})
        {
            firstLogRecord = VLog::Instance().GetRecordCount();
            EXPECT_FALSE((situation.*c.write)(Path(target))) << target;
            EXPECT_TRUE(Logged(L"Не удалось записать файл нулевой линии")) << target;
        }
        EXPECT_TRUE(std::filesystem::is_directory(folder / "busy.csv" / "inside"));
        EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
    }
}

TEST_F(SituationZeroLinesTest, AStartedRideHasWhatAFreshSituationHasAndKeepsTheCarAndTheTrip)
{
    const VSituation installed = situation;
    situation.SetLoaded(true);
    situation.SetCarNumber(L"1234");
    situation.SetVpsVendor(L"ООО");
    situation.SetVpsModel(L"ЦНИИ-4");
    situation.SetTripFolder(L"/trips");
    situation.SetLogName(L"trip");
    situation.SetTrailType(3);
    situation.SetOverrideSpeeds(VSpeeds(30, 30));

    // What a ride establishes: the zero lines of a curve measured 20 m beyond its passport, a
    // switch point 4 m late, an insulated joint found 3 m early, a zone, the car and the times.
    const VLiveFrames curve =
        CurveFrames(1210, 1430, VWay::CurveStart + 20, VWay::CurveEnd + 20, CurveLevel, CurveCurv);
    situation.MarkPlanCurveEnds(curve, 1, 0);
    situation.MarkLevelCurveEnds(curve, 1, 0);
    situation.AddSwitchMark({1, VWay::SwitchPoint + 4, 1, 0});
    situation.AddJointMark(497, -1);
    situation.AddZone(Closed(100, 200));
    situation.SetCarOrientation(-1);
    situation.SetMoveDirection(-1);
    situation.SetRideTimeBase(12.5);
    situation.SetRideStartTime(1700000000u);
    ASSERT_NE(Points(installed.GetWorkPlanZeroLine()), Points(situation.GetWorkPlanZeroLine()));
    ASSERT_NE(Points(installed.GetWorkLevelZeroLine()), Points(situation.GetWorkLevelZeroLine()));
    ASSERT_EQ(497, situation.GetInsulatedJoints(Closed(0, 1000)).at(0).coord);

    situation.StartRide();
    EXPECT_EQ(Points(installed.GetWorkPlanZeroLine()), Points(situation.GetWorkPlanZeroLine()));
    EXPECT_EQ(Points(installed.GetWorkLevelZeroLine()), Points(situation.GetWorkLevelZeroLine()));
    const std::vector<VSituationSwitch> switches = situation.GetSwitches(Closed(0, 3000));
    ASSERT_EQ(1u, switches.size());
    EXPECT_TRUE(switches[0].marks.empty());
    EXPECT_EQ(VWay::SwitchPoint, switches[0].GetCoord(1));
    const std::vector<VAprinfoBasicLabel> joints = situation.GetInsulatedJoints(Closed(0, 3000));
    ASSERT_EQ(2u, joints.size());
    EXPECT_EQ(500, joints[0].coord);
    EXPECT_EQ(2600, joints[1].coord);
    EXPECT_TRUE(situation.GetMeasuredJoints(-1).empty());
    EXPECT_TRUE(situation.GetCorrectionNotes().empty());
    EXPECT_TRUE(situation.IsOutsideZones(150));
    EXPECT_EQ(0, situation.GetCarOrientation());
    EXPECT_EQ(0, situation.GetMoveDirection());
    EXPECT_EQ(0, situation.GetRideTimeBase());
    EXPECT_EQ(0u, situation.GetRideStartTime());

    EXPECT_TRUE(situation.IsLoaded());
    EXPECT_EQ(L"1234", situation.GetCarNumber());
    EXPECT_EQ(L"ООО", situation.GetVpsVendor());
    EXPECT_EQ(L"ЦНИИ-4", situation.GetVpsModel());
    EXPECT_EQ(L"/trips", situation.GetTripFolder());
    EXPECT_EQ(L"trip", situation.GetLogName());
    EXPECT_EQ(3, situation.GetTrailType());
    EXPECT_EQ(VSpeeds(30, 30), situation.GetSpeeds(500));

    // The next ride finds the joint early again and moves it as the first did.
    situation.AddJointMark(497, -1);
    EXPECT_EQ(497, situation.GetInsulatedJoints(Closed(0, 1000)).at(0).coord);
    EXPECT_EQ(1u, situation.GetCorrectionNotes().size());
}
