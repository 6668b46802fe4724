#include "calclib/situation/situation.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/uninitialised.h"
#include "calclib/tests/norms/normoptionsfixture.h"

#include "baselib/core/singleton.h"
#include "baselib/log/log.h"
#include "baselib/math/trackformulas.h"
#include "baselib/stats/meanwindow.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t None = VSituationCache<VAprinfoKmRecord>::NotFound;

// A way whose passport curve has the radius and whose sleepers are of the type, category 2 at the speed.
VAprinfo PrjWay(double radius, std::int32_t sleepers, std::int32_t speed)
{
    VAprinfo way = VSituationTestWay::Make();
    way.crvPassport.curvePlanList.GetItem(0).label[1].value = static_cast<float>(50000 / radius);
    way.crvPassport.curvePlanList.GetItem(0).label[2].value = static_cast<float>(50000 / radius);
    way.spalaList.Clear();
    way.spalaList.Add(VSituationTestWay::IndexRecord<VAprinfoSpalaRecord>(0, 3000, sleepers));
    way.speedList.Clear();
    VSpeeds speeds;
    speeds.SetSpeed(2, speed);
    way.speedList.Add(VSituationTestWay::SpeedRecord(0, 3000, speeds));
    return way;
}

} // namespace

TEST(VSituationTest, DefaultSituationAnswersEmptyEverywhere)
{
    const VSituation situation;
    for (double x : {-1e6, 0.0, 1500.0, 1e9})
    {
        EXPECT_EQ(situation.GetKmNum(x), 0);
        EXPECT_EQ(situation.GetKmIndex(x), None);
        EXPECT_EQ(situation.GetDivisionIndex(x), None);
        EXPECT_EQ(situation.GetAdminIndex(x), None);
        EXPECT_EQ(situation.GetDistantionType(x), L"");
        EXPECT_EQ(situation.GetPchNum(x), L"");
        EXPECT_EQ(situation.GetPchuNum(x), L"");
        EXPECT_EQ(situation.GetAdminSectionString(x), L"Км: 0, Выход за пределы направления");
        EXPECT_EQ(situation.GetRadius(x), 50000);
        EXPECT_EQ(situation.GetSpeeds(x), VSpeeds());
        EXPECT_EQ(situation.GetLevelMaxValue(x), 0);
        EXPECT_NO_THROW(situation.GetLevelNorm(x, situation.GetWorkLevelZeroLine()));
        EXPECT_NO_THROW(situation.GetNormWidth(x));
        EXPECT_NO_THROW(situation.GetHalfAnpBase(x));
        EXPECT_NO_THROW(situation.GetPkSpeeds(x));
        EXPECT_FALSE(situation.IsNearChamJoint(VInterval(x, x, true, true)));
    }
    EXPECT_FALSE(situation.IsLoaded());
}

TEST(VSituationTest, AdministrativeTexts)
{
    VAprinfo way = VSituationTestWay::Make();
    way.divisionList.GetItem(0).distType = L"ПЧ";
    const VSituation situation(way);
    EXPECT_EQ(situation.GetAdminSectionPostfix(500), L"Км-0012_ПЧ-5_ПЧУ-2_ПД-1");
    EXPECT_EQ(situation.GetAdminSectionString(500), L"Км: 12, ПЧ-5/ПЧУ-2/ПД-1");
    EXPECT_EQ(situation.GetAdminSectionPostfix(2000), L"Км-0014_ПЧ-6_ПЧУ-3_ПД-4_ПДБ-7");
    EXPECT_EQ(situation.GetAdminSectionString(2600), L"Км: 14, Выход за пределы направления");
    EXPECT_EQ(situation.GetDistantionType(500), L"ПЧ");
    EXPECT_EQ(situation.GetPchuNum(1600), L"3");
    EXPECT_EQ(situation.GetAdminIndex(1600), (std::uint64_t(1) << 32) | 1u);
    EXPECT_EQ(situation.GetAdminIndex(2600), None);

    VAprinfo seven = VSituationTestWay::MakeKms();
    seven.SetKmList({VAprinfoKmRecord(7, 0, 1000)});
    EXPECT_EQ(VSituation(seven).GetAdminSectionPostfix(10), L"Км-0007");

    way.speedStatus = 4;
    const VSituation status4(way);
    EXPECT_EQ(status4.GetAdminIndex(2600), 2u);
    EXPECT_EQ(status4.GetAdminIndex(1600), 1u);
}

TEST(VSituationTest, OverrideSpeedsAnswerTheSetSpeedQueries)
{
    VAprinfo way = VSituationTestWay::Make();
    VAprinfoTempSpeedRecord temporary;
    temporary.base = 0;
    temporary.end = 3000;
    temporary.spd = VSpeeds(25, 25);
    way.speedTmpList.Add(temporary);
    VSituation situation(way);
    const VSpeeds override(40, 30);
    situation.SetOverrideSpeeds(override);
    EXPECT_EQ(situation.GetSpeeds(1500), override);
    EXPECT_EQ(situation.GetSpeed(1500, 0), 40);
    EXPECT_EQ(situation.GetSpeedsInRange(0, 3000), override);
    EXPECT_EQ(situation.GetMaxSpeeds(), override);
    EXPECT_EQ(situation.GetPkSpeeds(1500), override);
    EXPECT_EQ(situation.GetSetCategories(0, 3000), (std::set<VSpeedCategory>{0, 1}));
    EXPECT_EQ(situation.GetTempSpeeds(1500), VSpeeds(25, 25));
}

TEST(VSituationTest, SpeedsInRange)
{
    VAprinfo way = VSituationTestWay::MakeKms();
    VSpeeds withoutFreight;
    withoutFreight.SetSpeed(0, 100);
    way.speedList.Add(VSituationTestWay::SpeedRecord(0, 1000, VSpeeds(120, 80)));
    way.speedList.Add(VSituationTestWay::SpeedRecord(1000, 1500, withoutFreight));
    way.speedList.Add(VSituationTestWay::SpeedRecord(2000, 3000, VSpeeds(141, 60)));
    const VSituation situation(way);
    struct
    {
        double a, b;
        std::int32_t maxPassenger, maxFreight, minPassenger, minFreight;
    } const cases[] = {
        {500, 1200, 120, 80, 100, -1},
        {1200, 500, 120, 80, 100, -1},
        {0, 1000, 120, 80, 120, 80},  // the upper end is not in the interval
        {1600, 1700, 141, 60, 141, 60}, // nothing overlaps: the record after it
        {3500, 3600, -1, -1, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        EXPECT_EQ(situation.GetSpeedsInRange(c.a, c.b).GetSpeed(0), c.maxPassenger);
        EXPECT_EQ(situation.GetSpeedsInRange(c.a, c.b).GetSpeed(1), c.maxFreight);
        EXPECT_EQ(situation.GetMinSpeedsInRange(c.a, c.b).GetSpeed(0), c.minPassenger);
        EXPECT_EQ(situation.GetMinSpeedsInRange(c.a, c.b).GetSpeed(1), c.minFreight);
    }
    EXPECT_FALSE(situation.IsHighSpeed(VInterval(0, 1500, true, false)));
    EXPECT_TRUE(situation.IsHighSpeed(VInterval(1900, 2100, true, false)));
}

TEST(VSituationTest, TemporaryRestrictionReasonGroups)
{
    for (std::int32_t reason : {0, 8, 9, 10, 11, 12, 13})
    {
        VAprinfo way = VSituationTestWay::MakeKms();
        VAprinfoTempSpeedRecord temporary;
        temporary.base = 0;
        temporary.end = 3000;
        temporary.spd = VSpeeds(25, 25);
        temporary.reason_id = reason;
        way.speedTmpList.Add(temporary);
        const VSituation situation(way);
        const std::int32_t group = reason >= 9 && reason <= 12 ? reason - 8 : 0;
        EXPECT_EQ(situation.GetTempSpeedReasonGroup(100), group) << reason;
    }
}

TEST(VSituationTest, PrjRestriction)
{
    VScopedDetectOption prj(L"ENABLE_PRJ", L"Да");
    VScopedDetectOption instruction(L"INSTRUCTION", L"ГН-617");
    struct
    {
        double radius;
        std::int32_t sleepers, speed;
        bool restricted;
    } const cases[] = {
        {650, 1, 61, true}, {651, 1, 61, false}, {850, 2, 61, true}, {851, 2, 61, false}, {650, 1, 60, false},
    };
    for (const auto& c : cases)
    {
        const VSituation situation(PrjWay(c.radius, c.sleepers, c.speed));
        EXPECT_EQ(situation.GetRadius(1300), c.radius);
        EXPECT_EQ(situation.IsPrjRestricted(1300), c.restricted) << c.radius << " " << c.sleepers << " " << c.speed;
    }
    VScopedDetectOption instruction436(L"INSTRUCTION", L"УТН-436/р");
    EXPECT_FALSE(VSituation(PrjWay(650, 1, 61)).IsPrjRestricted(1300));
}

TEST(VSituationTest, RadiusAndLevelFromThePassportCurve)
{
    const VSituation situation(VSituationTestWay::Make());
    EXPECT_EQ(situation.GetRadius(500), 50000);
    EXPECT_EQ(situation.GetRadius(1300), VSituationTestWay::CurveRadius);
    EXPECT_EQ(situation.GetPassportRadius(1300), VSituationTestWay::CurveRadius);
    EXPECT_EQ(situation.GetLevelMaxValue(1300), VSituationTestWay::CurveLevel);
    EXPECT_EQ(situation.GetPassportCurveSign(1300), 1);
    // The curve's elevation lies outside [0, 0] of the straight norm.
    EXPECT_EQ(situation.GetPassportLevelNorm(1300), VSituationTestWay::CurveLevel);
    EXPECT_EQ(situation.GetPassportLevelNorm(500), 0);
}

// The a-priori information gives the track's sides; a car whose sides are the track's other ones
// (car side factor -1, a ride against the kilometres) finds the passport's right curve on its
// left: the passport's elements that the working zero lines keep for the car's builds, the
// straight thread and the straight norm of the working level are on the car's sides, the
// passport lines stay the track's.
TEST(VSituationTest, TheWorkingLinesAndTheStraightThreadAreOnTheCarsSides)
{
    VAprinfo way = VSituationTestWay::Make();
    way.nlevelStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(0, 1000, 20));
    way.threadStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(0, 1000, -1));
    constexpr double arc = 1300;
    for (const wchar_t* instruction : {L"ГН-515", L"УТН-436/р"})
    {
        SCOPED_TRACE(WStringToUtf8(instruction));
        const VNormOptions options(instruction);
        const bool additional = std::wstring(instruction) == L"УТН-436/р";
        for (const std::int32_t factor : {1, -1})
        {
            SCOPED_TRACE(factor);
            VSituation situation(way);
            situation.SetCarSideFactor(factor);
            EXPECT_EQ(situation.GetCarSideFactor(), factor);
            EXPECT_EQ(situation.GetPassportCurveSign(arc), 1);
            EXPECT_EQ(situation.GetPassportLevelNorm(arc), VSituationTestWay::CurveLevel);
            EXPECT_EQ(situation.GetPassportLevelNorm(500), 20);
            EXPECT_EQ(situation.GetRichSide(500), -factor);
            EXPECT_EQ(situation.GetRichSide(2000), factor);
            EXPECT_EQ(situation.GetWorkLevelNorm(500), 20 * factor);
            // The working lines start without the curves, which wait as elements for the car's
            // builds (under УТН-436/р the plan's as the level line's additional ones too).
            EXPECT_EQ(situation.GetCurveSign(arc), 0);
            const VZeroLine& level = situation.GetWorkLevelZeroLine();
            ASSERT_EQ(level.GetMainRepository().size(), 1u);
            EXPECT_EQ(level.GetMainRepository()[0][1].value, factor * VSituationTestWay::CurveLevel);
            ASSERT_EQ(situation.GetWorkPlanZeroLine().GetMainRepository().size(), 1u);
            EXPECT_GT(factor * situation.GetWorkPlanZeroLine().GetMainRepository()[0][1].value, 0);
            ASSERT_EQ(level.GetAdditionalRepository().size(), additional ? 1u : 0u);
            if (additional)
            {
                EXPECT_GT(factor * level.GetAdditionalRepository()[0][1].value, 0);
            }

            // The working less the passport level norm, both on the car's sides: the car's
            // working line of the curve on its own side matches the passport.
            situation.SetWorkLevelZeroLine(
                {{-1e9, 0}, {1200, 0}, {1250, factor * 120.0}, {1350, factor * 120.0}, {1400, 0}, {1e9, 0}});
            const VScopedCurrentSituation current(situation);
            VLiveParameter frame;
            frame.coord = arc;
            EXPECT_EQ(GetLevelNormDiffSample(frame).value, 0);
            StampSourceContext(frame);
            EXPECT_EQ(GetLevelNormDiffSample(frame).value, 0);
            EXPECT_EQ(frame.sourceContext->passportCurveSign, factor);
        }
    }

    // The factor is the trip's: a started ride and a copy keep it, and Update too.
    VSituation situation(way);
    situation.SetCarSideFactor(-1);
    situation.StartRide();
    EXPECT_EQ(situation.GetCarSideFactor(), -1);
    EXPECT_EQ(situation.GetRichSide(500), 1);
    situation.Update(way);
    EXPECT_EQ(situation.GetWorkLevelNorm(500), -20);
    const VSituation copy = situation;
    EXPECT_EQ(copy.GetCarSideFactor(), -1);
}

TEST(VSituationTest, LevelNormAveragesWhereTheStraightNormChanges)
{
    VAprinfo way = VSituationTestWay::MakeKms();
    way.nlevelStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(0, 1000, 20));
    way.nlevelStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(1000, 3000, 0));
    const VSituation situation(way);
    // 21 of the 41 probes read 20, 20 read 0: a mean, never 0 or a negative norm.
    EXPECT_NEAR(situation.GetPassportLevelNorm(999.75), 20.0 * 21 / 41, 1e-9);
    EXPECT_EQ(situation.GetPassportLevelNorm(500), 20);
}

namespace {

// The level norm as the plain formula gives it: every probe reads the straight norm and the line.
double PlainLevelNorm(const VAprinfo& aprinfo, const VZeroLine& line, double x)
{
    const auto norm = [&](double p) -> double {
        const double straight = aprinfo.GetNormLevel(p);
        const double value = line.GetValue(p);
        return value != 0 && (value < 0) != (straight < 0) ? 0.0 : straight;
    };
    double r = norm(x);
    if (norm(x - 10) != norm(x + 10))
    {
        VMeanWindow window;
        window.Put(r);
        for (int step = 1; step <= 20; ++step)
        {
            window.Put(norm(x + step * 0.5));
            window.Put(norm(x - step * 0.5));
        }
        r = window.GetMean();
    }
    const double v = line.GetValue(x);
    return std::min(r, 0.0) <= v && v <= std::max(r, 0.0) ? r : v;
}

} // namespace

// Straight norms of both signs and 0 beside curves of both signs and a working line that crosses
// zero: both norms equal the plain formula to the last bit, with the norm kept, dropped, averaged
// and replaced by the line all met along the way.
TEST(VSituationTest, LevelNormsEqualThePlainFormulaToTheLastBit)
{
    VAprinfo way = VSituationTestWay::MakeWithCurvesOfBothSigns();
    way.nlevelStraightList.Clear();
    for (const auto& [from, to, value] : {std::tuple{0.0, 1250.0, 0}, std::tuple{1250.0, 1300.0, 30},
                                          std::tuple{1300.0, 1700.0, -15}, std::tuple{1700.0, 3000.0, 10}})
        way.nlevelStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(from, to, value));
    VSituation situation(way);
    situation.SetWorkLevelZeroLine({{1000, 0}, {1200, 50}, {1500, -40}, {1900, 0}});
    std::size_t averaged = 0;
    std::size_t fromLine = 0;
    for (double x = 900; x <= 2000; x += 0.25)
    {
        const double passport = situation.GetPassportLevelNorm(x);
        const double work = situation.GetWorkLevelNorm(x);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(passport),
                  std::bit_cast<std::uint64_t>(PlainLevelNorm(way, situation.GetPassportLevelZeroLine(), x)))
            << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(work),
                  std::bit_cast<std::uint64_t>(PlainLevelNorm(way, situation.GetWorkLevelZeroLine(), x)))
            << x;
        const double line = situation.GetWorkLevelZeroLine().GetValue(x);
        averaged += work != std::round(work) && work != line ? 1 : 0;
        fromLine += work == line && work != std::round(work) ? 1 : 0;
    }
    EXPECT_GT(averaged, 0u);
    EXPECT_GT(fromLine, 0u);
    // 1280: the line's 26 lies within the norm 30, which stays. 1450: the line's -25 lies beyond
    // the norm -15 and is taken. 1330: the norm -15 leans against the line's 11 and is dropped.
    EXPECT_EQ(situation.GetWorkLevelNorm(1280), 30);
    EXPECT_DOUBLE_EQ(situation.GetWorkLevelNorm(1450), -25);
    EXPECT_DOUBLE_EQ(situation.GetWorkLevelNorm(1330), 11);
}

TEST(VSituationTest, GaugeNormAndHalfBaseSmoothOnlyAtChanges)
{
    VAprinfo way = VSituationTestWay::Make();
    way.nwidthStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(0, 1000, 1530));
    way.nwidthStraightList.Add(VSituationTestWay::IndexRecord<VAprinfoIndexRecord>(1000, 3000, 1520));
    const VSituation situation(way);
    EXPECT_NEAR(situation.GetNormWidth(1000), (5 * 1530 + 6 * 1520) / 11.0, 1e-9);
    EXPECT_EQ(situation.GetNormWidth(500), 1530);
    EXPECT_EQ(situation.GetNormWidth(1500), 1520);
    // 120 km/h (base 50 m) up to 1000 inclusive, 160 km/h (70 m) after it.
    EXPECT_NEAR(situation.GetHalfAnpBase(1000), (11 * 50 + 10 * 70) / 21.0 / 2, 1e-9);
    EXPECT_EQ(situation.GetHalfAnpBase(500), 25);
    EXPECT_EQ(situation.GetHalfAnpBase(1500), 35);
}

TEST(VSituationTest, UpdateMakesTheSixZeroLines)
{
    VAprinfo way = VSituationTestWay::Make();
    way.crvPassport.dataSource = L"Паспорт";
    VAprinfoWidthRecord narrow;
    narrow.base = 0;
    narrow.end = 100;
    narrow.width_begin = 1530;
    narrow.wear_begin = 4;
    VAprinfoWidthRecord normal;
    normal.base = 100;
    normal.end = 300;
    normal.width_begin = normal.width_end = 1520;
    normal.wear_end = 6;
    way.crvPassport.widthList.Add(narrow);
    way.crvPassport.widthList.Add(normal);

    VScopedDetectOption instruction(L"INSTRUCTION", L"ГН-617");
    VDebugLogCapture log;
    const VSituation situation(way);
    EXPECT_TRUE(log.Contains(L"Источник кривых: Паспорт"));

    const double arcRich = CurvatureToRichByChord(50000 / VSituationTestWay::CurveRadius, 17.4, 4.1);
    EXPECT_EQ(situation.GetPassportPlanZeroLine().GetPointCount(), 6u);
    EXPECT_NEAR(situation.GetPassportPlanValue(1300), arcRich, 1e-3);
    EXPECT_EQ(situation.GetPassportLevelZeroLine().GetValue(1225), VSituationTestWay::CurveLevel / 2);
    EXPECT_EQ(situation.GetGaugeNormZeroLine().GetValue(50), 1525);
    EXPECT_EQ(situation.GetGaugeNormZeroLine().GetValue(400), 1520);
    EXPECT_EQ(situation.GetWearNormZeroLine().GetValue(200), 3);
    EXPECT_EQ(situation.GetWearNormZeroLine().GetValue(400), 0);
    // Element mode: the curves wait in the repositories, the lines hold their end points only.
    EXPECT_FALSE(situation.GetWorkPlanZeroLine().HasPoints());
    EXPECT_EQ(situation.GetWorkPlanZeroLine().GetMainRepository().size(), 1u);
    EXPECT_EQ(situation.GetWorkLevelZeroLine().GetMainRepository().size(), 1u);
    EXPECT_EQ(situation.GetWorkLevelZeroLine().GetAdditionalRepository().size(), 0u);
    EXPECT_EQ(dynamic_cast<const VZeroLineTraitsPlan*>(situation.GetWorkPlanZeroLine().GetTraits().get()), nullptr);

    VScopedDetectOption instruction436(L"INSTRUCTION", L"УТН-436/р");
    const VSituation traitsSituation(way);
    const auto* plan = dynamic_cast<const VZeroLineTraitsPlan*>(traitsSituation.GetWorkPlanZeroLine().GetTraits().get());
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->richValues);
    EXPECT_NE(dynamic_cast<const VZeroLineTraitsLevel*>(traitsSituation.GetWorkLevelZeroLine().GetTraits().get()),
              nullptr);
    EXPECT_EQ(traitsSituation.GetWorkLevelZeroLine().GetAdditionalRepository().size(), 1u);
}

TEST(VSituationTest, JointsAndStructures)
{
    const VSituation situation(VSituationTestWay::Make());
    EXPECT_TRUE(situation.IsNearInsulatedJoint(VInterval(506, 510, true, true)));
    EXPECT_FALSE(situation.IsNearInsulatedJoint(VInterval(506, 510, false, true)));
    EXPECT_FALSE(situation.IsNearInsulatedJoint(VInterval(506.5, 510, true, true)));
    EXPECT_EQ(situation.GetInsulatedJoints(VInterval(0, 3000, true, true)).size(), 2u);
    EXPECT_EQ(situation.GetInsulatedJoints(VInterval(500, 2600, false, true)).size(), 1u);
    // Only the record of value 3 is a joint; the records of value 0 around it are none.
    EXPECT_FALSE(situation.IsNearChamJoint(VInterval(300, 310, true, true)));
    EXPECT_FALSE(situation.IsNearChamJoint(VInterval(2000, 2010, true, true)));
    EXPECT_TRUE(situation.IsNearChamJoint(VInterval(815, 820, true, true)));
    EXPECT_TRUE(situation.IsNearChamJoint(VInterval(780, 790, true, true)));
    EXPECT_FALSE(situation.IsNearChamJoint(VInterval(821, 830, true, true)));
    EXPECT_TRUE(situation.IsOnLongStructure(VSituationTestWay::LongBridge + 10));
    EXPECT_FALSE(situation.IsOnLongStructure(VSituationTestWay::ShortBridge + 10));
    EXPECT_EQ(situation.GetWayClass(500), 2);
    EXPECT_EQ(situation.GetWayClass(1500), -1);
    EXPECT_TRUE(situation.IsOutsideZones(1500));
    EXPECT_FALSE(situation.FindZone(1500).second);
}

TEST(VSituationTest, CheckSections)
{
    VAprinfo way = VSituationTestWay::Make();
    VAprinfoControlAreaRecord area;
    area.base = 100;
    area.end = 200;
    area.isThere = 1;
    area.mo = 1522;
    area.sko = 2.5f;
    way.checkSections[0].Add(area);
    area.base = 200;
    area.end = 300;
    area.isThere = 0;
    way.checkSections[0].Add(area);
    const VSituation situation(way);
    EXPECT_TRUE(situation.IsInCheckSection(0, 150));
    EXPECT_EQ(situation.GetCheckSectionMeanWidth(0, 150), 1522.0f);
    EXPECT_EQ(situation.GetCheckSectionSkoWidth(0, 150), 2.5f);
    EXPECT_FALSE(situation.IsInCheckSection(0, 250));
    EXPECT_EQ(situation.GetCheckSectionMeanWidth(0, 250), 0.0f);
    EXPECT_EQ(situation.GetCheckSectionMeanWidth(5, 150), 0.0f);
}

TEST(VSituationTest, DistancesTextGivesTheDataVersionsOfTheDistancesElseTheCompilationDate)
{
    VAprinfo way = VSituationTestWay::Make();
    way.dateComp.day = 5;
    way.dateComp.month = 1;
    way.dateComp.year = 2024;
    EXPECT_EQ(VSituation(way).GetDistancesText(), L"05.01.2024");

    way.pchList.GetItem(0).vektonVer = L"2024-03-01";
    const auto distance = [&way](double base, double end, const std::wstring& version) {
        VAprinfoDistRecord record = way.pchList.GetItem(0);
        record.base = base;
        record.end = end;
        record.vektonVer = version;
        way.pchList.Add(record);
    };
    distance(2500, 2800, L"2024-04-15");
    distance(2800, 3000, L"2024-03-01");
    // Beyond the loaded section.
    distance(3000, 3500, L"2023-12-01");
    EXPECT_EQ(VSituation(way).GetDistancesText(), L"2024-03-01, 2024-04-15");
}

TEST(VSituationTest, SubgradeIndexIsThePositionOfTheRecordAtX)
{
    VAprinfo way = VSituationTestWay::MakeDetailed();
    VAprinfoObjectDescrRecord second = way.subgradeList.GetItem(0);
    second.base = 1200;
    second.end = 1300;
    way.subgradeList.Add(second);
    const VSituation situation(way);
    const std::pair<double, std::int32_t> cases[] = {{899.5, -1}, {900, 0},   {949.5, 0},
                                                     {950, -1},   {1250, 1}, {1300, -1}};
    for (const auto& [x, expected] : cases)
        EXPECT_EQ(situation.GetSubgradeIndex(x), expected) << x;
}

TEST(VSituationTest, MarkersArePassportMarkersThenMeasuredOnes)
{
    const auto km = [](std::int64_t id, double x, const std::wstring& source) {
        VWayMarker marker;
        marker.type = WAY_MARKER_KM;
        marker.id = id;
        marker.absCoord = x;
        marker.source = source;
        return marker;
    };
    VAprinfo way = VSituationTestWay::Make();
    way.markers.Add(km(13, 1002, L"факт"));
    way.markers_passport.Add(km(12, 0, L"паспорт"));
    way.markers_passport.Add(km(13, 1000, L"паспорт"));
    VSituation situation(way);
    const auto listed = [](const VSituation& s) {
        std::vector<std::pair<double, std::wstring>> result;
        for (const VWayMarker& marker : s.GetMarkers())
            result.emplace_back(marker.absCoord, marker.source);
        return result;
    };
    const std::vector<std::pair<double, std::wstring>> expected = {
        {0, L"паспорт"}, {1000, L"паспорт"}, {1002, L"факт"}};
    EXPECT_EQ(listed(situation), expected);
    VSituation copy;
    copy = situation;
    EXPECT_EQ(listed(copy), expected);
    situation.Update(VSituationTestWay::Make());
    EXPECT_TRUE(situation.GetMarkers().empty());
}

TEST(VSituationTest, UpdateKeepsTheRideStateAndEmptiesThePicketSpeeds)
{
    VSituation situation(VSituationTestWay::Make());
    situation.SetCarNumber(L"1234");
    situation.SetVpsVendor(L"ООО");
    situation.SetCarOrientation(-1);
    situation.SetMoveDirection(1);
    situation.SetRideTimeBase(12.5);
    situation.SetRideStartTime(1700000000u);
    situation.SetTrailType(3);
    situation.AddZone(VInterval(100, 200, true, true));
    EXPECT_EQ(situation.GetPkSpeeds(500).GetSpeed(0), 120);

    VAprinfo slower = VSituationTestWay::Make();
    slower.speedList.GetItem(0).spd = VSpeeds(70, 50);
    situation.Update(slower);
    EXPECT_EQ(situation.GetPkSpeeds(500).GetSpeed(0), 70);
    EXPECT_EQ(situation.GetCarNumber(), L"1234");
    EXPECT_EQ(situation.GetVpsVendor(), L"ООО");
    EXPECT_EQ(situation.GetCarOrientation(), -1);
    EXPECT_EQ(situation.GetMoveDirection(), 1);
    EXPECT_EQ(situation.GetRideTimeBase(), 12.5);
    EXPECT_EQ(situation.GetRideStartTime(), 1700000000u);
    EXPECT_EQ(situation.GetTrailType(), 3);
    EXPECT_FALSE(situation.IsOutsideZones(150));

    situation.SetOverrideSpeeds(VSpeeds(30, 30));
    situation.Update(VSituationTestWay::Make());
    EXPECT_EQ(situation.GetSpeeds(500), VSpeeds(30, 30));
}

// Copies share the a-priori description and its record lists; a copy updated later answers from
// its new description while the others keep theirs.
TEST(VSituationTest, CopiesKeepTheirDescriptionWhenOneIsUpdated)
{
    VSituation original(VSituationTestWay::Make());
    const VSituation copy = original;
    VAprinfo slower = VSituationTestWay::Make();
    slower.speedList.GetItem(0).spd = VSpeeds(70, 50);
    original.Update(slower);
    EXPECT_EQ(original.GetPkSpeeds(500).GetSpeed(0), 70);
    EXPECT_EQ(original.GetSpeeds(500).GetSpeed(0), 70);
    EXPECT_EQ(copy.GetPkSpeeds(500).GetSpeed(0), 120);
    EXPECT_EQ(copy.GetSpeeds(500).GetSpeed(0), 120);
    EXPECT_EQ(copy.GetAprinfo().speedList.GetItem(0).spd.GetSpeed(0), 120);
    EXPECT_EQ(copy.GetKmNum(500), original.GetKmNum(500));

    VSituation later;
    later = original;
    original.Update(VSituationTestWay::Make());
    EXPECT_EQ(later.GetSpeeds(500).GetSpeed(0), 70);
    EXPECT_EQ(original.GetSpeeds(500).GetSpeed(0), 120);
}

TEST(VSituationTest, CopyAssignmentKeepsTheTargetsFlag)
{
    VSituation source(VSituationTestWay::Make());
    source.SetCarNumber(L"77");
    source.SetOverrideSpeeds(VSpeeds(40, 40));
    VSituation target;
    target.SetLoaded(true);
    target = source;
    EXPECT_TRUE(target.IsLoaded());
    EXPECT_EQ(target.GetCarNumber(), L"77");
    EXPECT_EQ(target.GetSpeeds(500), VSpeeds(40, 40));
    EXPECT_EQ(target.GetKmNum(1500), 13);
    VSituation fresh;
    source.SetLoaded(true);
    fresh = source;
    EXPECT_FALSE(fresh.IsLoaded());
    target = target;
    EXPECT_EQ(target.GetKmNum(2500), 14);
}

TEST(VSituationTest, InstallationOfATripsSituation)
{
    VSituation unset;
    ExpectNotInitialised("VSituation", [&unset] { VSingleton<VSituation>::CheckInitialized(unset); });

    InstallSituation(VSituationTestWay::Make());
    EXPECT_EQ(&VSingleton<VSituation>::CheckInitialized(CurrentSituation()), &CurrentSituation());
    EXPECT_EQ(CurrentSituation().GetKmNum(1500), 13);

    VAprinfo other = VSituationTestWay::MakeKms();
    other.SetKmList({VAprinfoKmRecord(40, 0, 2000), VAprinfoKmRecord(41, 2000, 3000)});
    InstallSituation(other);
    EXPECT_TRUE(CurrentSituation().IsLoaded());
    EXPECT_EQ(CurrentSituation().GetKmNum(1500), 40);
    EXPECT_EQ(CurrentSituation().GetDivisionIndex(500), None);
}
