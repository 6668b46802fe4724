#include "calclib/pipeline/wavechecks.h"

#include "baselib/math/trackformulas.h"
#include "baselib/text/strlib.h"
#include "calclib/norms/detecttables.h"
#include "calclib/oversteps/richoversteps.h"
#include "calclib/oversteps/richvaluecorrectors.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/detectortest.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/stagedrain.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* GN617 = L"ГН-617";

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

// How the samples of a test half-wave lie.
enum class VSampling
{
    Covered,
    // The first half metre has no samples, so they do not reach the start.
    Uncovered,
    // One corrupt sample in the middle.
    Corrupt
};

// The half-wave record from start to end over the samples, as the wave finder hands it on: they
// are its newer extremum's.
VHalfWave HalfWave(const VPoint& start, const VPoint& end, const std::deque<VPoint>& samples)
{
    return {start, end, boost::make_shared<const VExtremum>(end, samples, end.value >= start.value ? 1 : -1)};
}

// A half-wave over [from, to] going from `first` to `last` along half a cosine, sampled every
// 0.25 m as the car samples.
VHalfWave MakeWave(double from, double to, double first, double last,
                 VSampling sampling = VSampling::Covered)
{
    std::deque<VPoint> samples;
    const auto at = [&](double x) {
        return first + (last - first) * (1 - std::cos(std::numbers::pi * (x - from) / (to - from))) / 2;
    };
    for (double x = from; x <= to + 1e-9; x += 0.25)
    {
        if (sampling == VSampling::Uncovered && x < from + 0.5)
            continue;
        const bool corrupt = sampling == VSampling::Corrupt && std::fabs(x - (from + to) / 2) < 0.2;
        samples.emplace_back(x, at(x), corrupt);
    }
    return HalfWave(VPoint(from, first), VPoint(to, last), samples);
}

// What the stage hands on for one half-wave.
template <class Stage>
std::vector<VOverstepPtr> Check(Stage& stage, const VHalfWave& wave)
{
    stage.Put(wave);
    return TakeReady(stage);
}

bool IsMarked(const VBasicOverstep& overstep)
{
    return overstep.GetComment().find(L'*') != std::wstring::npos;
}

// The expected single overstep of a case; none when nothing may come out.
struct VExpected
{
    std::uint64_t degree;
    double value;
    double length;
    bool marked;
};

void ExpectOutcome(const std::vector<VOverstepPtr>& out, const std::optional<VExpected>& expected)
{
    if (!expected)
    {
        EXPECT_TRUE(out.empty());
        return;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetDegree(), expected->degree);
    EXPECT_EQ(out[0]->GetValue(), expected->value);
    EXPECT_EQ(out[0]->GetLength(), expected->length);
    EXPECT_EQ(IsMarked(*out[0]), expected->marked);
}

using WaveChecksTest = VDetectorTest;

} // namespace

TEST_F(WaveChecksTest, PitDegreesLengthsAndEndParts)
{
    // At 120 km/h pits of at most 6 m: degree 1 [10, 12], 2 (12, 20], 3 (20, 25], 4 above.
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        double length;
        double depth;
        VSampling sampling;
        std::optional<VExpected> expected;
    };
    const std::vector<VCase> cases{
        {"degree 1", GN515, 4, 11, VSampling::Covered, VExpected{1, 11, 4, false}},
        {"degree 2", UTN436, 5, 15, VSampling::Covered, VExpected{2, 15, 5, false}},
        {"degree 3", GN515, 3, 22, VSampling::Covered, VExpected{3, 22, 3, false}},
        {"degree 4", UTN436, 6, 30, VSampling::Covered, VExpected{4, 30, 6, false}},
        {"6.4 m rounds to 6 and is checked whole", GN515, 6.4, 15, VSampling::Covered, VExpected{2, 15, 6, false}},
        {"the length is at least 1 m", GN515, 0.25, 15, VSampling::Covered, VExpected{2, 15, 1, false}},
        {"below degree 1", GN515, 4, 9, VSampling::Covered, std::nullopt},
        {"a corrupt sample", GN515, 4, 30, VSampling::Corrupt, std::nullopt},
        // The 6 m ends of a cosine of 24 mm over 8 m drop 20.49 mm each.
        {"a covered 8 m pit by its 6 m ends", UTN436, 8, 24, VSampling::Covered, VExpected{2, 20, 6, true}},
        {"an uncovered 8 m pit is checked whole", UTN436, 8, 24, VSampling::Uncovered, std::nullopt},
        {"longer than 10 m", UTN436, 10.6, 40, VSampling::Covered, std::nullopt},
        {"longer than 6 m outside 436", GN515, 6.6, 24, VSampling::Covered, std::nullopt},
        {"longer than 6 m under 617", GN617, 7, 24, VSampling::Covered, std::nullopt},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VNormOptions options(c.instruction);
        VCheckPit stage(-1);
        const std::vector<VOverstepPtr> out = Check(stage, MakeWave(100, 100 + c.length, 0, -c.depth, c.sampling));
        ExpectOutcome(out, c.expected);
        if (!out.empty())
        {
            EXPECT_EQ(out[0]->GetSide(), -1);
            // The equal end parts of a symmetric half-wave: the larger centre is the more severe.
            if (c.expected->marked)
            {
                EXPECT_NEAR(out[0]->GetAbsCoord(), 105, 0.5) << "the second end part";
            }
        }
    }
}

TEST_F(WaveChecksTest, PitsAreCheckedDownToDegreeZero)
{
    // Up to 15 km/h a pit of (18, 35] mm is degree 0; alignment has no degree 0.
    VSituation slow(VSituationTestWay::Make());
    slow.SetOverrideSpeeds(VSpeeds(15, 15));
    const VScopedCurrentSituation current(slow);
    for (const wchar_t* instruction : {UTN436, GN515})
    {
        const VNormOptions options(instruction);
        VCheckPit pit(1);
        ExpectOutcome(Check(pit, MakeWave(100, 104, 0, -30)), VExpected{0, 30, 4, false});
        VCheckRich rich(1);
        EXPECT_TRUE(Check(rich, MakeWave(100, 104, 0, 30)).empty());
    }
}

TEST_F(WaveChecksTest, AHalfWaveOfOneSampleReachesNoDegree)
{
    // The finder pairs every extremum with itself: that half-wave's value is 0, which no norm
    // range holds, at any speed. Two extrema at one coordinate make a half-wave of 1 m that is
    // checked: 0 to -30 mm is a pit of degree 4 at 120 km/h.
    const std::deque<VPoint> samples{VPoint(100, -30)};
    for (const wchar_t* instruction : {GN515, UTN436, GN617})
        for (const VSpeeds& speeds : {VSpeeds(120, 80), VSpeeds(10, NoSpeed), VSpeeds(250, NoSpeed)})
        {
            SCOPED_TRACE(testing::Message() << WStringToUtf8(instruction) << " at " << speeds.GetMaxSpeed());
            const VNormOptions options(instruction);
            VSituation place(VSituationTestWay::Make());
            place.SetOverrideSpeeds(speeds);
            const VScopedCurrentSituation current(place);
            const VHalfWave oneSample = HalfWave(VPoint(100, -30), VPoint(100, -30), samples);
            VCheckPit pit(-1);
            VCheckRich rich(-1);
            VCheckDistortion distortion;
            EXPECT_TRUE(Check(pit, oneSample).empty());
            EXPECT_TRUE(Check(rich, oneSample).empty());
            EXPECT_TRUE(Check(distortion, oneSample).empty());
        }
    const VNormOptions options(GN515);
    VCheckPit pit(-1);
    ExpectOutcome(Check(pit, HalfWave(VPoint(100, 0), VPoint(100, -30), samples)), VExpected{4, 30, 1, false});
}

TEST_F(WaveChecksTest, AlignmentLengthIsTwiceTheHalfWave)
{
    const VNormOptions options(GN515);
    const VRichCorrectionTable table;
    const VSpeeds speeds = CurrentSituation().GetSpeeds(105);
    struct VCase
    {
        double halfWave;
        double length;
    };
    for (const VCase& c : std::vector<VCase>{{10, 20}, {7.3, 15}, {0.25, 1}, {19.9, 40}})
    {
        SCOPED_TRACE(c.halfWave);
        VCheckRich stage(1);
        const std::vector<VOverstepPtr> out = Check(stage, MakeWave(100, 100 + c.halfWave, 0, 22));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0]->GetLength(), c.length);
        EXPECT_EQ(out[0]->GetValue(), table.Correct(out[0]->GetDegree(), speeds, 22, c.length));
        EXPECT_FALSE(IsMarked(*out[0]));
    }
    VCheckRich stage(1);
    EXPECT_TRUE(Check(stage, MakeWave(100, 120.5, 0, 40)).empty()) << "a wavelength over 40 m";
}

TEST_F(WaveChecksTest, LongAlignmentUnder436IsJudgedByItsEnds)
{
    const VNormOptions options(UTN436);
    VCheckRich stage(1);
    const std::vector<VOverstepPtr> out = Check(stage, MakeWave(100, 125, 0, 60));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->GetLength(), 40);
    EXPECT_TRUE(IsMarked(*out[0]));
    EXPECT_TRUE(Check(stage, MakeWave(200, 230.6, 0, 60)).empty()) << "longer than 30 m";
}

TEST_F(WaveChecksTest, AlignmentFlatAroundItsMiddleCountsOnlyOutside436)
{
    // 0 up to 301 m, 11 mm over [301, 309], 22 mm after: within 4 m of the middle it does not vary.
    std::deque<VPoint> samples;
    for (double x = 300; x <= 310; x += 0.25)
        samples.emplace_back(x, x < 301 ? 0 : x <= 309 ? 11 : 22);
    const VHalfWave wave = HalfWave(samples.front(), samples.back(), samples);
    for (const wchar_t* instruction : {UTN436, GN515})
    {
        const VNormOptions options(instruction);
        VCheckRich stage(1);
        EXPECT_EQ(Check(stage, wave).size(), instruction == GN515 ? 1u : 0u) << instruction;
    }
}

TEST_F(WaveChecksTest, AlignmentValueFromTheWorkingPlanZeroLine)
{
    // A half-wave over [100, 110] from 0 mm; the zero line rises from (50, 0) to 30 mm at its
    // second point and stays there. The rated value before correction: one point inside, the
    // least over the start line, the end line and across; a point only within 5 m, the lesser of
    // the plain amplitude and the one across; none near, the one across; two inside, nothing.
    struct VCase
    {
        std::string what;
        std::vector<double> knees;
        double end;
        std::optional<double> raw;
    };
    const std::vector<VCase> cases{
        {"one point inside", {105}, 20, 15},
        {"a point within the widening", {113}, -20, 20},
        {"no point near", {116}, -20, 25},
        {"two points inside", {102, 108}, -20, std::nullopt},
    };
    const VNormOptions options(GN515);
    const VRichCorrectionTable table;
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VSituation curve(VSituationTestWay::Make());
        std::deque<point_t> points{{50, 0}};
        for (double knee : c.knees)
            points.push_back({knee, 30});
        points.push_back({300, 30});
        curve.SetWorkPlanZeroLine(points);
        const VScopedCurrentSituation current(curve);
        // On a positive curve the alignment thread is the left rail.
        VCheckRich stage(-1);
        const std::vector<VOverstepPtr> out = Check(stage, MakeWave(100, 110, 0, c.end));
        if (!c.raw)
        {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0]->GetValue(), table.Correct(out[0]->GetDegree(), curve.GetSpeeds(105), *c.raw, 20));
    }
}

TEST_F(WaveChecksTest, SymmetricAlignmentIsOnlyRounded)
{
    ExpectWithDebugOptions("SYMMETRIC_RICH_TEST", "SYMMETRIC_RICH = 1\n", [] {
        InstallDetectTables();
        const VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
        for (const wchar_t* instruction : {UTN436, GN515, GN617})
        {
            const VNormOptions options(instruction);
            VCheckRich stage(1);
            const std::vector<VOverstepPtr> out = Check(stage, MakeWave(100, 110, 0, 22.4));
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0]->GetValue(), 22);
            EXPECT_EQ(out[0]->GetLength(), 20);
        }
    });
}

TEST_F(WaveChecksTest, DistortionLengthsAndZeroLinePoints)
{
    // At 120 km/h distortions of at most 20 m: degree 1 [9, 10], 2 (10, 16], 3 (16, 20], 4 above.
    struct VCase
    {
        std::string what;
        const wchar_t* instruction;
        double length;
        double height;
        std::vector<double> levelPoints;
        std::optional<VExpected> expected;
    };
    const std::vector<VCase> cases{
        {"degree 2, the half-wave length", GN515, 12, 14, {}, VExpected{2, 14, 12, false}},
        {"degree 1", UTN436, 8, 9, {}, VExpected{1, 9, 8, false}},
        {"below degree 1", GN515, 8, 8, {}, std::nullopt},
        {"longer than 20 m outside 436", GN617, 20.6, 30, {}, std::nullopt},
        {"a covered 25 m distortion by its 20 m ends", UTN436, 25, 30, {}, VExpected{4, 27, 20, true}},
        {"longer than 30 m", UTN436, 30.6, 30, {}, std::nullopt},
        {"one level zero-line point inside", GN515, 12, 14, {105}, VExpected{2, 14, 12, false}},
        {"two level zero-line points inside", GN515, 12, 14, {103, 108}, std::nullopt},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        VSituation level(VSituationTestWay::Make());
        std::deque<point_t> points;
        for (double x : c.levelPoints)
            points.push_back({x, 0});
        level.SetWorkLevelZeroLine(points);
        const VScopedCurrentSituation current(level);
        const VNormOptions options(c.instruction);
        VCheckDistortion stage;
        ExpectOutcome(Check(stage, MakeWave(100, 100 + c.length, 0, c.height)), c.expected);
    }
}

TEST_F(WaveChecksTest, ChecksLeftWithOverstepsSayTheyLostThem)
{
    const VNormOptions options(GN515);
    const VDebugLogCapture log;
    {
        VCheckPit pit(-1);
        pit.Put(MakeWave(100, 104, 0, -15));
        VCheckRich rich(1);
        rich.Put(MakeWave(100, 110, 0, 22));
        VCheckDistortion distortion;
        distortion.Put(MakeWave(100, 112, 0, 14));
    }
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VCheckDistortion: Необработанные данные...",
                                         L"VCheckRich: Необработанные данные...",
                                         L"VCheckPit: Необработанные данные..."}));
}

namespace {

// The test way with one switch (direction 1, right side) of the cross mark with its point at
// 100 m, and a working plan zero line of the radius over [0, 1000) (none for a straight).
VSituation MakeSwitchWay(const std::wstring& crossMark, std::optional<double> radius)
{
    VAprinfo aprinfo = VSituationTestWay::Make();
    // The list is kept in the order of the way: the new switch goes before the way's own.
    const std::vector<VAprinfoSwitchRecord> own = aprinfo.switchList.GetItems();
    aprinfo.switchList.Clear();
    aprinfo.switchList.Add(VAprinfoSwitchRecord(1, 1, 100, L"1", crossMark, 2));
    for (const VAprinfoSwitchRecord& record : own)
        aprinfo.switchList.Add(record);
    VSituation situation(aprinfo);
    if (radius)
    {
        const double rich = CurvatureToRich(RadiusToCurvature(*radius));
        situation.SetWorkPlanZeroLine({{0, rich}, {1000, rich}});
    }
    return situation;
}

// An alignment overstep over [x - 5, x + 5]: degree 4 restricts the speed at 120 km/h, degree 1
// does not.
VRichOverstep MakeRich(double x, std::int32_t side, std::uint64_t degree, const VSituation& situation)
{
    const double value = degree == 4 ? 45 : 12;
    return VRichOverstep(VWave(MakeWave(x - 5, x + 5, 0, value)), value, 20, side, degree, situation);
}

} // namespace

TEST_F(WaveChecksTest, CheckSideBySwitchesAndRadiusOutside617)
{
    // The switch lies on the left rail's side: on the alignment side of a left-rail stage, off it
    // for a right-rail one. The threshold radius is 1000 m, 1500 m at a "1/22" switch, 0 with
    // ENABLE_RST_SIDEWAY_DETECTION.
    struct VCase
    {
        std::string what;
        std::int32_t side;
        const wchar_t* crossMark;
        std::optional<double> radius;
        const wchar_t* sideway;
        const wchar_t* bothSides;
        bool accepted;
    };
    const std::vector<VCase> cases{
        {"on its side, only with both sides", -1, L"1/11", std::nullopt, L"Нет", L"Нет", false},
        {"on its side with both sides", -1, L"1/11", std::nullopt, L"Нет", L"Да", true},
        {"on its side above 1000 m", -1, L"1/11", 1200, L"Нет", L"Да", true},
        {"on its side of a 1/22 below 1500 m", -1, L"1/22", 1200, L"Нет", L"Да", false},
        {"off its side on a straight", 1, L"1/11", std::nullopt, L"Нет", L"Нет", true},
        {"off its side above 1000 m", 1, L"1/11", 1200, L"Нет", L"Нет", true},
        {"off its side below 1000 m", 1, L"1/11", 900, L"Нет", L"Нет", false},
        {"off its side of a 1/22п below 1500 m", 1, L"1/22п", 1200, L"Нет", L"Нет", false},
        {"sideway detection takes threshold 0", 1, L"1/22", 1200, L"Да", L"Нет", true},
    };
    const VNormOptions options(GN515);
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VSituation way = MakeSwitchWay(c.crossMark, c.radius);
        const VScopedCurrentSituation current(way);
        const VScopedDetectOption sideway(L"ENABLE_RST_SIDEWAY_DETECTION", c.sideway);
        const VScopedDetectOption both(L"ENABLE_RST_BOTH_SIDES_DETECTION", c.bothSides);
        if (c.radius)
        {
            ASSERT_NEAR(way.GetZeroLineRadius(110), *c.radius, 1);
        }
        const VCheckRich stage(c.side);
        EXPECT_EQ(stage.CheckSide(MakeRich(110, c.side, 1, way)), c.accepted);
    }
}

TEST_F(WaveChecksTest, CheckSideByThreadCurveAndRestriction)
{
    // Away from switches outside "ГН-617", and everywhere under it: the alignment thread is
    // accepted; the other rail is rejected on a curve and accepted on a straight when it restricts.
    struct VCase
    {
        std::string what;
        double x;
        std::int32_t side;
        std::optional<double> radius;
        std::uint64_t degree;
        bool accepted;
    };
    const std::vector<VCase> cases{
        {"the straight thread", 500, 1, std::nullopt, 1, true},
        {"the other rail, no restriction", 500, -1, std::nullopt, 1, false},
        {"the other rail, restricting", 500, -1, std::nullopt, 4, true},
        {"the curve's thread", 500, -1, 600, 1, true},
        {"the other rail on a curve, restricting", 500, 1, 600, 4, false},
    };
    for (const wchar_t* instruction : {GN515, UTN436, GN617})
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << " " << instruction);
            const VNormOptions options(instruction);
            const VSituation way = MakeSwitchWay(L"1/11", c.radius);
            const VScopedCurrentSituation current(way);
            const VRichOverstep rich = MakeRich(c.x, c.side, c.degree, way);
            ASSERT_EQ(rich.HasRestriction(), c.degree == 4);
            EXPECT_EQ(VCheckRich(c.side).CheckSide(rich), c.accepted);
        }
    // Under "ГН-617" the switch rules do not apply: on its side the thread decides.
    const VNormOptions options(GN617);
    const VSituation way = MakeSwitchWay(L"1/11", std::nullopt);
    const VScopedCurrentSituation current(way);
    EXPECT_TRUE(VCheckRich(1).CheckSide(MakeRich(110, 1, 1, way)));
    EXPECT_FALSE(VCheckRich(-1).CheckSide(MakeRich(110, -1, 1, way)));
}

TEST_F(WaveChecksTest, SideRejectionAtDegree3LeavesNoUncheckedLowerDegree)
{
    // On the straight at 110 m the alignment thread is the right rail. A half-wave first rated
    // degree 3 on its thread is rejected on the left rail, where it restricts nothing; the
    // degrees 2 and 1 it is then tried at restrict nothing either and are rejected as well, so
    // nothing comes out. A degree-4 one restricts and is kept on either rail.
    struct VCase
    {
        std::string what;
        double amplitude;
        std::int32_t side;
        std::optional<std::uint64_t> degree;
    };
    const std::vector<VCase> cases{
        {"degree 3 on the thread", 22, 1, 3},
        {"degree 3 off the thread, 2 and 1 rejected too", 22, -1, std::nullopt},
        {"degree 4 off the thread, restricting", 30, -1, 4},
    };
    for (const wchar_t* instruction : {GN617, UTN436})
        for (const VCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << " " << instruction);
            const VNormOptions options(instruction);
            ASSERT_EQ(CurrentSituation().GetRichSide(110), 1);
            VCheckRich stage(c.side);
            const std::vector<VOverstepPtr> out = Check(stage, MakeWave(105, 115, 0, c.amplitude));
            ASSERT_EQ(out.size(), c.degree ? 1u : 0u);
            if (c.degree)
            {
                EXPECT_EQ(out[0]->GetDegree(), *c.degree);
                EXPECT_EQ(out[0]->HasRestriction(), *c.degree == 4);
            }
        }
}
