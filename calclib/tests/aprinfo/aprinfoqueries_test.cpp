/*
 * Checks the queries of VAprinfo: the answer at a point, the records or extremes over a range, and
 * the texts built from them. Over builds a record of any type, and Index, Speed and Passenger
 * shorten the common cases. PointAnswers runs the point queries at one x and returns named texts,
 * which the first test compares for an empty container, for one with a gap, and inside a record.
 * The remaining tests fill only the lists they need and check tables of worked answers. No state
 * is shared between tests.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Callers name T explicitly, which lets a generic lambda convert to std::function<void(T&)>.
// Fields that fill does not set keep the record type's own defaults, and several tests depend on
// that, for example by leaving isThere alone.
template <class T>
T Over(double base, double end, std::function<void(T&)> fill = {})
{
    T record;
    record.base = base;
    record.end = end;
    // An empty std::function throws when called, so a record wanted with its span alone skips this
    // step.
    if (fill)
        fill(record);
    return record;
}

VAprinfoIndexRecord Index(double base, double end, std::int32_t value)
{
    return Over<VAprinfoIndexRecord>(base, end, [value](auto& r) { r.value = value; });
}

VAprinfoSpeedRecord Speed(double base, double end, VSpeeds spd)
{
    // Capturing spd by reference is enough, because Over calls the lambda before it returns and
    // does not keep it.
    return Over<VAprinfoSpeedRecord>(base, end, [&spd](auto& r) { r.spd = spd; });
}

// Sets one category and leaves the others undefined, so a query for another category, such as
// freight, must find no speed in such a record.
VSpeeds Passenger(std::int32_t speed)
{
    VSpeeds spd;
    spd.SetSpeed(SPEED_PASSENGER, speed);
    return spd;
}

// Joins message and details with a colon, so an exception without details reads "message: " with a
// trailing space. A call that throws nothing yields a text no expectation uses, and an exception
// of another type passes through to the test framework.
std::wstring ExceptionDetails(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const VException& e)
    {
        return e.GetMessage() + L": " + e.GetDetails();
    }
    return L"no exception";
}

// Every point query's answer at x, written out so that one table compares them all.
std::vector<std::pair<std::string, std::wstring>> PointAnswers(const VAprinfo& a, double x)
{
    // Numbers, codes and flags all go through double, so to_wstring prints them with six decimals:
    // -1 becomes "-1.000000" and true becomes "1.000000". The expected table has to be written in
    // that form.
    const auto n = [](double v) { return std::to_wstring(v); };
    // The order here must match the expected table, since the vectors are compared element by
    // element, names included. A query added here needs a row there and a value other than its
    // default in ContainerWithGap.
    return {
        {"GetSpeeds", a.GetSpeeds(x).ToString()},
        {"GetSpeed", n(a.GetSpeed(SPEED_PASSENGER, x))},
        {"GetTempSpeeds", a.GetTempSpeeds(x).ToString()},
        {"GetTempSpeedReason", n(a.GetTempSpeedReason(x))},
        {"GetTestrunSpeeds", a.GetTestrunSpeeds(x).ToString()},
        {"GetTestrunMachine", n(a.GetTestrunMachine(x))},
        {"GetNormWidth", n(a.GetNormWidth(x))},
        {"GetNormLevel", n(a.GetNormLevel(x))},
        {"GetStraightThread", n(a.GetStraightThread(x))},
        {"GetThread", n(a.GetThread(x))},
        {"GetHoleDiameter", n(a.GetHoleDiameter(x))},
        {"GetBridge", n(a.GetBridge(x))},
        {"GetBridgeLength", n(a.GetBridgeLength(x))},
        {"GetTunnel", n(a.GetTunnel(x))},
        {"GetTunnelLength", n(a.GetTunnelLength(x))},
        {"GetChroute", n(a.GetChroute(x))},
        {"GetWayClass", n(a.GetWayClass(x))},
        {"GetSpala", n(a.GetSpala(x))},
        {"GetSpalaOriginal", n(a.GetSpalaOriginal(x))},
        {"GetSleeperAllowance", n(a.GetSleeperAllowance(x))},
        {"GetRailsType", n(a.GetRailsType(x))},
        {"GetRailHeight", n(a.GetRailHeight(x))},
        {"GetLightRailAllowance", n(a.GetLightRailAllowance(x))},
        {"GetPchShortName", a.GetPchShortName(x)},
        {"GetPchName", a.GetPchName(x)},
        {"GetPchCode", a.GetPchCode(x)},
        {"GetRoadName", a.GetRoadName(x)},
        {"GetRoadCode", a.GetRoadCode(x)},
        {"IsInsideDirection", n(a.IsInsideDirection(x))},
        {"GetPntCode", n(a.GetPntCode(x))},
        {"GetPntName", a.GetPntName(x, 1, true)},
        {"GetLineClassDescr", a.GetLineClassDescr(x)},
        {"GetLineSpecDescr", a.GetLineSpecDescr(x)},
        {"HasSwitch", n(a.HasSwitch(x))},
        {"HasWobLeft", n(a.HasWobLeft(x))},
        {"HasWobRight", n(a.HasWobRight(x))},
        {"GetWobLeftNum", a.GetWobLeftNum(x)},
        {"GetWobRightNum", a.GetWobRightNum(x)},
        {"HasSubgradeDeformation", n(a.HasSubgradeDeformation(x))},
        {"IsCheckSection", n(a.IsCheckSection(3, x))},
        {"GetCheckSectionMo", n(a.GetCheckSectionMo(3, x))},
        {"GetCheckSectionSko", n(a.GetCheckSectionSko(3, x))},
        {"GetPassportCurveId", n(a.GetPassportCurveId(x))},
        {"GetPassportCurveOrientation", n(a.GetPassportCurveOrientation(x))},
        {"GetPassportCurveSide", n(a.GetPassportCurveSide(x))},
        {"GetPassportRadiusCount", n(a.GetPassportRadiusCount(x))},
        {"GetPassportRadius", n(a.GetPassportRadius(x))},
        {"GetPassportLevelZeroLine", n(a.GetPassportLevelZeroLine(x))},
        {"GetPassportPlanZeroLine", n(a.GetPassportPlanZeroLine(x))},
        {"GetPassportLevelZeroLineType", n(a.GetPassportLevelZeroLineType(x))},
        {"GetPassportPlanZeroLineType", n(a.GetPassportPlanZeroLineType(x))},
        {"IsOnPassportLevelCurve", n(a.IsOnPassportLevelCurve(x))},
        {"IsOnPassportPlanCurve", n(a.IsOnPassportPlanCurve(x))},
        {"GetPassportWidthNorm", n(a.GetPassportWidthNorm(x))},
        {"GetSpeedWithTransitions", n(a.GetSpeedWithTransitions(SPEED_PASSENGER, x))},
    };
}

// Every list holds records over [0, 100) and [200, 300) with values no query gives by default.
VAprinfo ContainerWithGap()
{
    VAprinfo a;
    // Two equal records with a hole at 100..200 let one container serve for three places: inside a
    // record, between records, and at the excluded end 300.
    for (double base : {0.0, 200.0})
    {
        const double end = base + 100;
        a.speedList.Add(Speed(base, end, Passenger(60)));
        a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(base, end, [](auto& r) {
            r.spd = Passenger(40);
            r.reason_id = 9;
        }));
        a.testrunList.Add(Over<VAprinfoTestrunRecord>(base, end, [](auto& r) {
            r.isThere = 1;
            r.machine = 4;
            r.spd = Passenger(15);
        }));
        a.nwidthStraightList.Add(Index(base, end, 1535));
        a.nlevelStraightList.Add(Index(base, end, 5));
        // The thread answers 1 by default, so -1 is the value that shows the record was read. The
        // passport list gets the same value because GetThread also looks there.
        a.threadStraightList.Add(Index(base, end, -1));
        a.crvPassport.threadList.Add(Index(base, end, -1));
        a.holeList.Add(Index(base, end, 50));
        a.bridgeList.Add(Index(base, end, 1));
        a.tonnelList.Add(Index(base, end, 1));
        a.chrouteList.Add(Index(base, end, 1));
        a.wayClassList.Add(Index(base, end, 3));
        // Both fields are set because two queries read them separately, and value_original must
        // differ from its own default answer of 2.
        a.spalaList.Add(Over<VAprinfoSpalaRecord>(base, end, [](auto& r) {
            r.value = 2;
            r.value_original = 5;
        }));
        a.railsType.Add(Over<VAprinfoRailRecord>(base, end, [](auto& r) { r.value = 4; }));
        a.pchList.Add(Over<VAprinfoDistRecord>(base, end, [](auto& r) {
            r.pchCode = L"7";
            r.pchName = L"Северная";
            r.roadName = L"Дорога";
            r.roadCode = 28;
        }));
        a.pntList.Add(Over<VAprinfoPntRecord>(base, end, [](auto& r) {
            r.isThere = 1;
            r.name = L"Алма";
            r.code = 12;
        }));
        a.lineClassList.Add(Over<VAprinfoLineClassRecord>(base, end, [](auto& r) {
            r.descr_line_class = L"1";
            r.descr_line_spec = L"П";
        }));
        a.switchList.Add(Over<VAprinfoSwitchRecord>(base, end, [](auto& r) { r.isThere = 1; }));
        a.wobLeftList.Add(Over<VAprinfoWobRecord>(base, end, [](auto& r) {
            r.isThere = 1;
            r.num = L"1";
        }));
        // Reuses the left record added just before, so the left list must be filled first in each
        // pass.
        a.wobRightList.Add(a.wobLeftList.GetLastItem());
        a.subgradeList.Add(Over<VAprinfoObjectDescrRecord>(base, end, [](auto& r) { r.isThere = 1; }));
        // The key 3 is the section number PointAnswers asks for; under another number the three
        // check section answers would stay at their defaults.
        a.checkSections[3].Add(Over<VAprinfoControlAreaRecord>(base, end, [](auto& r) {
            r.isThere = 1;
            r.mo = 2;
            r.sko = 1;
        }));
        a.crvPassport.curvePlanList.Add(Over<VAprinfoPlanCurve>(base, end, [base](auto& r) {
            r.isThere = 1;
            r.id = 77;
            r.orientation = 1;
            // Four marks bound one curve with one radius: a transition, the circular part from
            // base + 20 to base + 80, and a second transition. The point 250 asked for later is
            // base + 50 of the second record, on the circular part.
            for (double mark : {base, base + 20, base + 80, base + 100})
                r.label.emplace_back().coord = mark;
            r.radius.emplace_back().radius = 600;
        }));
        // Both ends have the value 10, so interpolation gives 10 anywhere in the record. One
        // record serves the level and the plan list alike.
        const auto zeroLine = Over<VAprinfoZLRecord>(base, end, [](auto& r) {
            r.zlType = 3;
            r.value_base = 10;
            r.value_end = 10;
        });
        a.crvPassport.zlLevelList.Add(zeroLine);
        a.crvPassport.zlPlanList.Add(zeroLine);
        a.crvPassport.widthList.Add(Over<VAprinfoWidthRecord>(base, end, [](auto& r) {
            r.width_begin = 1530;
            r.width_end = 1530;
        }));
    }
    return a;
}

TEST(AprinfoQueries, PointQueriesAnswerTheirDefaultWhereNoRecordHoldsX)
{
    // The empty container supplies the defaults, and these are not uniform: some are zero, some
    // are norms such as 1520 for the width, some are -1 for no speed, and some are texts.
    // GetPchCode answers with an empty text where GetRoadCode answers with a message.
    const std::vector<std::pair<std::string, std::wstring>> defaults = PointAnswers(VAprinfo(), 150);
    const std::vector<std::pair<std::string, std::wstring>> expected = {
        {"GetSpeeds", VSpeeds().ToString()},
        {"GetSpeed", L"-1.000000"},
        {"GetTempSpeeds", VSpeeds().ToString()},
        {"GetTempSpeedReason", L"0.000000"},
        {"GetTestrunSpeeds", VSpeeds().ToString()},
        {"GetTestrunMachine", L"0.000000"},
        {"GetNormWidth", L"1520.000000"},
        {"GetNormLevel", L"0.000000"},
        {"GetStraightThread", L"1.000000"},
        {"GetThread", L"1.000000"},
        {"GetHoleDiameter", L"36.000000"},
        {"GetBridge", L"0.000000"},
        {"GetBridgeLength", L"0.000000"},
        {"GetTunnel", L"0.000000"},
        {"GetTunnelLength", L"0.000000"},
        {"GetChroute", L"0.000000"},
        {"GetWayClass", L"-1.000000"},
        {"GetSpala", L"0.000000"},
        {"GetSpalaOriginal", L"2.000000"},
        {"GetSleeperAllowance", L"50.000000"},
        {"GetRailsType", L"0.000000"},
        {"GetRailHeight", L"180.000000"},
        {"GetLightRailAllowance", L"0.000000"},
        {"GetPchShortName", L"ПЧ-0"},
        {"GetPchName", L"Выход за пределы направления"},
        {"GetPchCode", L""},
        {"GetRoadName", L"Выход за пределы направления"},
        {"GetRoadCode", L"Выход за пределы направления"},
        {"IsInsideDirection", L"0.000000"},
        {"GetPntCode", L"0.000000"},
        {"GetPntName", L"Выход за пределы направления"},
        {"GetLineClassDescr", L"Не задан"},
        {"GetLineSpecDescr", L"Не задана"},
        {"HasSwitch", L"0.000000"},
        {"HasWobLeft", L"0.000000"},
        {"HasWobRight", L"0.000000"},
        {"GetWobLeftNum", L""},
        {"GetWobRightNum", L""},
        {"HasSubgradeDeformation", L"0.000000"},
        {"IsCheckSection", L"0.000000"},
        {"GetCheckSectionMo", L"0.000000"},
        {"GetCheckSectionSko", L"0.000000"},
        {"GetPassportCurveId", L"0.000000"},
        {"GetPassportCurveOrientation", L"0.000000"},
        {"GetPassportCurveSide", L"0.000000"},
        {"GetPassportRadiusCount", L"0.000000"},
        {"GetPassportRadius", L"50000.000000"},
        {"GetPassportLevelZeroLine", L"0.000000"},
        {"GetPassportPlanZeroLine", L"0.000000"},
        {"GetPassportLevelZeroLineType", L"0.000000"},
        {"GetPassportPlanZeroLineType", L"0.000000"},
        {"IsOnPassportLevelCurve", L"0.000000"},
        {"IsOnPassportPlanCurve", L"0.000000"},
        {"GetPassportWidthNorm", L"1520.000000"},
        {"GetSpeedWithTransitions", L"-1.000000"},
    };
    EXPECT_EQ(defaults, expected);

    // The same answers in a gap between records and beyond the last one; inside a record every
    // answer differs from its default.
    const VAprinfo gap = ContainerWithGap();
    // The point 150 lies between the records, 300 is the end of the last one and so already
    // outside it, and NaN lies in no record.
    EXPECT_EQ(PointAnswers(gap, 150), expected);
    EXPECT_EQ(PointAnswers(gap, 300), expected);
    EXPECT_EQ(PointAnswers(gap, std::nan("")), expected);
    // Asking inside the second record rather than the first also shows that the search moves past
    // position 0.
    const auto inside = PointAnswers(gap, 250);
    // Guards the comparisons above: if a record's value equalled the default, a query that ignored
    // its list would pass unnoticed.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(inside[i].second, expected[i].second) << inside[i].first;
}

TEST(AprinfoQueries, RangeQueriesOfEmptyListsAreEmpty)
{
    VAprinfo a;
    // The section forms take their range from absCoordBase and absCoordEnd, so the end is set to
    // give them a stretch to search.
    a.absCoordEnd = 5000;
    EXPECT_EQ(a.GetMaxSpeed(SPEED_PASSENGER, 0, 5000), -1);
    EXPECT_EQ(a.GetMinSpeed(SPEED_PASSENGER, 0, 5000), -1);
    EXPECT_EQ(a.GetMinTempSpeed(SPEED_PASSENGER, 0, 5000), -1);
    EXPECT_EQ(a.GetMaxSpeedOf(AllSpeedCategories(), 0, 5000), -1);
    EXPECT_EQ(a.GetMinSpeedOf(AllSpeedCategories(), 0, 5000), -1);
    // The forms that return a whole set of speeds report "nothing found" as an undefined set,
    // where the forms for one number return -1.
    EXPECT_FALSE(a.GetMaxSpeeds(0, 5000).IsDefined());
    EXPECT_FALSE(a.GetMinSpeeds(0, 5000).IsDefined());
    EXPECT_FALSE(a.GetMinTempSpeeds(0, 5000).IsDefined());
    EXPECT_FALSE(a.HasHighSpeedInRange(0, 5000));
    EXPECT_FALSE(a.HasHighSpeed());
    EXPECT_EQ(a.GetWayCategory(0, 5000), 7);
    EXPECT_FALSE(a.HasInsJoint(100, 10));
    EXPECT_EQ(a.GetInsJointWayCoord(100, 10), VWayCoord(0, 0));
    EXPECT_EQ(a.GetVektonWayCode(L"28"), L"");
    EXPECT_EQ(a.GetVektonVersion(), L"");
    // The text is code, hyphen, way name and the direction name in brackets; with all three empty
    // just the punctuation is left.
    EXPECT_EQ(a.GetDirWayString(), L"- ()");
    // This query throws where no record holds the point, while GetPassportRadius answers 50000
    // there.
    EXPECT_EQ(ExceptionDetails([&] { a.GetPassportRadiusElement(100); }),
              L"Ошибка Aprinfo: Точка за пределами направления");

    // The results have different element types, so only their sizes go into one array. On failure
    // the printed i is the position of the call in this list.
    const std::size_t sizes[] = {
        a.GetSectionPchList().size(),     a.GetSectionDivisions().size(),
        a.GetSectionBridgeList(true).size(), a.GetSectionTunnelList(true).size(),
        a.GetSectionChamJointList().size(), a.GetSubgradeList(0, 5000).size(),
        a.GetPntList(0, 5000).size(),     a.GetSectionSpeedList().size(),
        a.GetTempSpeedList(0, 5000, true).size(), a.GetSectionTempSpeedList().size(),
        a.GetSpalaList(0, 5000, true).size(), a.GetRailsTypeList(0, 5000, true).size(),
        a.GetRailsBraceList(0, 5000, true).size(), a.GetNormLevelList(0, 5000, true).size(),
        a.GetThreadStraightList(0, 5000, true).size(), a.GetRepairList(0, 5000, true).size(),
        a.GetSectionSwitches().size(),    a.GetTestrunList(0, 5000).size(),
        a.GetWobLeftList(0, 5000).size(), a.GetWobRightList(0, 5000).size(),
        a.GetWayClassList(0, 5000).size(), a.GetLineClassList(0, 5000).size(),
        a.GetSectionPassportPlanCurves().size(), a.GetSectionPassportLevelCurves().size(),
        a.GetSectionPassportLevelZeroLineList().size(), a.GetSectionPassportPlanZeroLineList().size(),
        a.GetSectionPassportRichZeroLineList().size(), a.GetSectionPassportWidth().size(),
        a.GetSectionGnssList().size(),    a.GetSectionInsJointList().size(),
        a.GetSectionProfLabels().size(),
    };
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(sizes[i], 0u) << i;
}

TEST(AprinfoQueries, PointQueriesTakeTheRecordHoldingX)
{
    VAprinfo a;
    a.nwidthStraightList.Add(Index(0, 1000, 1520));
    a.nwidthStraightList.Add(Index(1000, 2000, 1524));
    a.railsType.Add(Over<VAprinfoRailRecord>(0, 1000, [](auto& r) { r.value = 1; }));
    a.railsType.Add(Over<VAprinfoRailRecord>(1000, 2000, [](auto& r) { r.value = 5; }));
    // value_base is left at its default here. The answer 2.5 expected at x = 25 follows from a
    // rise from 0 to 10 over 100.
    a.crvPassport.zlPlanList.Add(Over<VAprinfoZLRecord>(0, 100, [](auto& r) {
        r.zlType = 1;
        r.value_end = 10;
    }));
    a.crvPassport.zlPlanList.Add(Over<VAprinfoZLRecord>(100, 200, [](auto& r) {
        r.zlType = 2;
        r.value_base = 10;
        r.value_end = 30;
    }));
    a.crvPassport.widthList.Add(Over<VAprinfoWidthRecord>(0, 100, [](auto& r) {
        r.width_begin = 1520;
        r.width_end = 1530;
    }));
    a.threadStraightList.Add(Index(0, 2000, -1));
    // Lies over part of the straight thread record with the opposite sign. At 550 the passport
    // value 1 must win; elsewhere GetThread falls back to -1 from the straight list.
    a.crvPassport.threadList.Add(Index(500, 600, 1));

    struct Case
    {
        double x;
        std::int32_t width;
        double railHeight;
        double lightRail;
        float planZeroLine;
        bool onPlanCurve;
        float widthNorm;
        std::int32_t thread;
    };
    // The sloping answers are interpolated along the record. At 150 the zero line is 10 + (30 -
    // 10) * 50 / 100 = 20, and at 25 the width is 1520 + (1530 - 1520) * 25 / 100 = 1522.5. At 100
    // the width record has ended, so the norm is back to 1520. At 1000 the later of the two
    // touching width and rail records answers.
    const Case cases[] = {
        {0, 1520, 192, 0, 0, false, 1520, -1},
        {25, 1520, 192, 0, 2.5f, false, 1522.5f, -1},
        {100, 1520, 192, 0, 10, true, 1520, -1},
        {150, 1520, 192, 0, 20, true, 1520, -1},
        {550, 1520, 192, 0, 0, false, 1520, 1},
        {1000, 1524, 140, 5, 0, false, 1520, -1},
        {1999, 1524, 140, 5, 0, false, 1520, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(a.GetNormWidth(c.x), c.width) << c.x;
        EXPECT_EQ(a.GetRailHeight(c.x), c.railHeight) << c.x;
        EXPECT_EQ(a.GetLightRailAllowance(c.x), c.lightRail) << c.x;
        EXPECT_FLOAT_EQ(a.GetPassportPlanZeroLine(c.x), c.planZeroLine) << c.x;
        EXPECT_EQ(a.IsOnPassportPlanCurve(c.x), c.onPlanCurve) << c.x;
        EXPECT_FLOAT_EQ(a.GetPassportWidthNorm(c.x), c.widthNorm) << c.x;
        EXPECT_EQ(a.GetThread(c.x), c.thread) << c.x;
    }

    // With no list under the number, the query has to answer false rather than fail.
    a.checkSections.erase(3);
    EXPECT_FALSE(a.IsCheckSection(3, 0));
    // isThere is deliberately the one field that matters and is not set: the record holds x = 50
    // and has an mo of 3, yet neither may show.
    a.checkSections[4].Add(Over<VAprinfoControlAreaRecord>(0, 100, [](auto& r) { r.mo = 3; }));
    EXPECT_FALSE(a.IsCheckSection(4, 50));
    EXPECT_EQ(a.GetCheckSectionMo(4, 50), 0) << "a section that is not there has no statistics";
}

TEST(AprinfoQueries, SpeedExtremesOverARange)
{
    VAprinfo a;
    a.speedList.Add(Speed(0, 1000, Passenger(120)));
    a.speedList.Add(Speed(1000, 2000, VSpeeds(80, 60)));
    // This zone has a freight speed but no passenger speed. Passenger queries must pass over it,
    // not take its unset value as the minimum.
    a.speedList.Add(Speed(2000, 3000, VSpeeds(NoSpeed, 70)));
    a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(500, 600, [](auto& r) { r.spd = Passenger(25); }));
    // A restriction without any speed. It must not pull the minimum below 25, and the restriction
    // list leaves it out.
    a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(700, 800));

    struct Case
    {
        double a, b;
        std::int32_t maxPassenger, minPassenger, minTempPassenger;
    };
    const Case cases[] = {
        {500, 1500, 120, 80, 25},
        {1000, 1500, 80, 80, -1}, // a record ending at a does not count
        {0, 1000, 120, 120, 25},  // nor one starting at b
        {2100, 2900, -1, -1, -1},
        {500, 2500, 120, 80, 25},
        {1500, 1500, 80, 80, -1}, // a point strictly inside a record
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(a.GetMaxSpeed(SPEED_PASSENGER, c.a, c.b), c.maxPassenger) << c.a << " " << c.b;
        EXPECT_EQ(a.GetMinSpeed(SPEED_PASSENGER, c.a, c.b), c.minPassenger) << c.a << " " << c.b;
        EXPECT_EQ(a.GetMinTempSpeed(SPEED_PASSENGER, c.a, c.b), c.minTempPassenger) << c.a << " " << c.b;
    }
    // All listed categories of all met records compete together: 80 and 60 from the second zone
    // and 70 from the third give a maximum of 80 and a minimum of 60.
    EXPECT_EQ(a.GetMaxSpeedOf({SPEED_PASSENGER, SPEED_FREIGHT}, 1500, 2500), 80);
    EXPECT_EQ(a.GetMinSpeedOf({SPEED_PASSENGER, SPEED_FREIGHT}, 1500, 2500), 60);
    EXPECT_EQ(a.GetMinSpeedOf({SPEED_TALGO}, 1500, 2500), -1);
    // Each category is reduced on its own, so the result may join speeds of different zones: the
    // passenger maximum 120 is from the first zone and the freight maximum 70 from the third.
    EXPECT_EQ(a.GetMaxSpeeds(500, 2500), VSpeeds(120, 70));
    EXPECT_EQ(a.GetMinSpeeds(500, 2500), VSpeeds(80, 60));
    EXPECT_EQ(a.GetMinTempSpeeds(0, 3000), Passenger(25));
    EXPECT_EQ(a.GetTempSpeedList(0, 3000, false).size(), 1u) << "restrictions without a speed are left out";

    EXPECT_FALSE(a.HasHighSpeed());
    VSpeeds high(160, 90, 80, 200);
    a.speedList.Add(Speed(3000, 4000, high));
    EXPECT_TRUE(a.HasHighSpeed());
    EXPECT_TRUE(a.HasHighSpeedInRange(4000, 5000)) << "touching counts";
    EXPECT_TRUE(a.HasHighSpeedInRange(2000, 3000));
    // The high speed search includes both ends, unlike the speed extremes above. The record
    // 3000..4000 is met by a range that begins at 4000 or ends at 3000, and 2999 is the first
    // whole metre that falls short.
    EXPECT_FALSE(a.HasHighSpeedInRange(1000, 2999));
}

// A long temporary restriction holding shorter ones limits the speed past them too.
TEST(AprinfoQueries, NestedTemporaryRestrictionsAllCount)
{
    // The bases rise as 0, 100, 300 but the ends run 5000, 200, 400. A halving search over the
    // ends alone could skip the long record, so the range lookup has to allow for ends that are
    // out of order.
    VAprinfo a;
    a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(0, 5000, [](auto& r) { r.spd = Passenger(40); }));
    a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(100, 200, [](auto& r) { r.spd = Passenger(25); }));
    a.speedTmpList.Add(Over<VAprinfoTempSpeedRecord>(300, 400, [](auto& r) { r.spd = Passenger(15); }));
    EXPECT_EQ(a.GetMinTempSpeed(SPEED_PASSENGER, 1000, 1100), 40);
    // The record 300..400 lies beyond this range, so its 15 must not count; the lower of 40 and 25
    // is the answer.
    EXPECT_EQ(a.GetMinTempSpeed(SPEED_PASSENGER, 150, 250), 25);
    EXPECT_EQ(a.GetTempSpeedList(1000, 1100, true).size(), 1u);
    EXPECT_EQ(a.GetTempSpeedList(150, 350, false).size(), 3u);
}

// The ramp lies wholly in the faster zone and reaches the slower speed at the boundary. From 120
// down to 80 at 0.5 km/h per metre it takes 80 m, so it begins at 920.
TEST(AprinfoQueries, SpeedWithTransitionsRampsToSlowerZones)
{
    VAprinfo a;
    a.speedList.Add(Speed(0, 1000, Passenger(120)));
    a.speedList.Add(Speed(1000, 2000, Passenger(80)));
    struct Case
    {
        double x;
        std::int32_t speed;
    };
    // At 990 the answer is 80 + 10 * 0.5 = 85. At 989 the exact value 85.5 gives 86 and at 991 the
    // exact value 84.5 gives 84, so halves go to the even number. At 2000 the last zone has ended
    // and no speed is left.
    const Case twoZones[] = {
        {500, 120}, {990, 85}, {989, 86}, {991, 84}, {1000, 80}, {1500, 80}, {1999, 80}, {2000, -1}, {-1, -1},
    };
    for (const Case& c : twoZones)
        EXPECT_EQ(a.GetSpeedWithTransitions(SPEED_PASSENGER, c.x), c.speed) << c.x;
    EXPECT_EQ(a.GetSpeedWithTransitions(SPEED_FREIGHT, 500), -1) << "no freight speed is set";

    // Records of the same passenger speed (differing in freight) form one zone; a steep change
    // ramps faster than 0.5 km/h per metre; a zone without the category's speed does not limit.
    VAprinfo b;
    b.speedList.Add(Speed(0, 100, VSpeeds(NoSpeed, 50)));
    b.speedList.Add(Speed(100, 1100, VSpeeds(140, 90)));
    b.speedList.Add(Speed(1100, 2100, VSpeeds(140, 80)));
    b.speedList.Add(Speed(2100, 2200, Passenger(40)));
    // Climbing from 40 to 1040 at 0.5 km/h per metre would need 2000 m, but this zone has 1000 m.
    // The ramp is therefore stretched over the whole zone at 1 km/h per metre: 2700 gives 40 + 500
    // = 540.
    b.speedList.Add(Speed(2200, 3200, Passenger(1040)));
    // The 140 at x = 100 shows that the zone before it, which has no passenger speed, causes no
    // ramp. The zones 100..1100 and 1100..2100 act as one, so the ramp down to 40 starts at 1900
    // and gives 40 + 50 = 90 at 2000.
    const Case zones[] = {
        {100, 140},  {1500, 140}, {2000, 90}, {2098, 41}, {2050, 65}, {2150, 40}, {2199, 40},
        {2200, 40},  {2700, 540}, {3199, 1039},
    };
    for (const Case& c : zones)
        EXPECT_EQ(b.GetSpeedWithTransitions(SPEED_PASSENGER, c.x), c.speed) << c.x;
}

TEST(AprinfoQueries, StationOrStageText)
{
    VAprinfo a;
    // isThere stays unset, which makes this a stage between stations: its name appears without the
    // station prefix, and the reverse name is used when travelling the other way.
    a.pntList.Add(Over<VAprinfoPntRecord>(0, 10000, [](auto& r) {
        r.name = L"Алма - Берёзки";
        r.nameReverse = L"Берёзки - Алма";
    }));
    a.pntList.Add(Over<VAprinfoPntRecord>(10000, 12000, [](auto& r) {
        r.isThere = 1;
        r.name = L"Берёзки";
    }));
    struct Case
    {
        double x;
        std::int32_t direction;
        bool withDistance;
        const wchar_t* text;
    };
    // The distance runs to the end of the record in the direction of travel. At 7600 going forward
    // it is 10000 - 7600 = 2.4 km, and at 2400 going back it is 2400 - 0 = 2.4 km. Nearer ends are
    // shown with more decimals: 6, 2.4, 0.50. Direction 0 also takes the reverse name, while a
    // station keeps its one name both ways.
    const Case cases[] = {
        {7600, 1, true, L"Алма - Берёзки [ещё 2.4 км]"},
        {4000, 1, true, L"Алма - Берёзки [ещё 6 км]"},
        {9500, 1, true, L"Алма - Берёзки [ещё 0.50 км]"},
        {7600, 1, false, L"Алма - Берёзки"},
        {2400, -1, true, L"Берёзки - Алма [ещё 2.4 км]"},
        {2400, 0, false, L"Берёзки - Алма"},
        {11000, 1, true, L"Ст. Берёзки [ещё 1.00 км]"},
        {10000, -1, false, L"Ст. Берёзки"},
        {12000, 1, true, L"Выход за пределы направления"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.GetPntName(c.x, c.direction, c.withDistance), c.text) << c.x;
}

TEST(AprinfoQueries, PassportRadiusAndElement)
{
    VAprinfo a;
    // The span is taken from the first and last mark, so marks must not be empty: front and back
    // need at least one element.
    const auto curve = [](std::vector<double> marks, std::vector<double> radii, std::uint8_t isThere = 1) {
        VAprinfoPlanCurve r;
        r.base = marks.front();
        r.end = marks.back();
        r.isThere = isThere;
        for (double mark : marks)
            r.label.emplace_back().coord = mark;
        for (double radius : radii)
            r.radius.emplace_back().radius = radius;
        return r;
    };
    a.crvPassport.curvePlanList.Add(curve({0, 100, 400, 500}, {600}));
    // Six marks go with two radii. The circular parts are 1100..1200 with radius 800 and
    // 1300..1400 with radius 500, and the stretch between them is a transition.
    a.crvPassport.curvePlanList.Add(curve({1000, 1100, 1200, 1300, 1400, 1500}, {800, 500}));
    a.crvPassport.curvePlanList.Add(curve({2000, 2100, 2200, 2300}, {}));
    a.crvPassport.curvePlanList.Add(curve({3000, 3100, 3200, 3300}, {700}, 0));

    // GetPassportRadius also answers on transitions. Before the first circular part it gives the
    // first radius, between the two it already gives the next one, so 1250 yields 500, and after
    // the last it keeps the last. A curve whose isThere is 0 still gives its radius, 700 at 3150.
    const std::pair<double, float> radii[] = {
        {50, 600},    {250, 600},   {450, 600},   {600, 50000}, {1050, 800}, {1100, 800},
        {1150, 800},  {1250, 500},  {1350, 500},  {1450, 500},  {3150, 700},
    };
    for (const auto& [x, radius] : radii)
        EXPECT_EQ(a.GetPassportRadius(x), radius) << x;
    EXPECT_EQ(a.GetPassportRadiusCount(1200), 2);
    // This curve has marks but no radii, so there is no element to return and the bounds error of
    // the lookup reaches the caller.
    EXPECT_EQ(ExceptionDetails([&] { a.GetPassportRadius(2050); }), L"Выход за пределы массива: ");

    EXPECT_EQ(a.GetPassportRadiusElement(250).radius, 600);
    EXPECT_EQ(a.GetPassportRadiusElement(1350).radius, 500);
    // GetPassportRadiusElement is stricter than GetPassportRadius: it accepts circular parts
    // alone. Its messages tell three cases apart: a point on a curve but off its circular part, a
    // record whose isThere is 0, and a point that no record holds.
    const std::pair<double, const wchar_t*> failures[] = {
        {50, L"Ошибка Aprinfo: Выбранная точка не лежит на круговой кривой"},
        {1250, L"Ошибка Aprinfo: Выбранная точка не лежит на круговой кривой"},
        {2150, L"Ошибка Aprinfo: Выбранная точка не лежит на круговой кривой"},
        {3150, L"Ошибка Aprinfo: В выбранной точке отсутствует кривая"},
        {700, L"Ошибка Aprinfo: Точка за пределами направления"},
    };
    for (const auto& [x, text] : failures)
        EXPECT_EQ(ExceptionDetails([&] { a.GetPassportRadiusElement(x); }), text) << x;
}

TEST(AprinfoQueries, RangeQueriesKeepOverlappingRecordsThatPassTheirTest)
{
    VAprinfo a;
    a.absCoordBase = 150;
    a.absCoordEnd = 450;
    // i % 3 gives the values 0, 1, 2, 0, 1 for the five touching records, so the value 0, which
    // stands for no bridge here, occurs both at the start and between bridges.
    for (std::int32_t i = 0; i < 5; ++i)
        a.bridgeList.Add(Index(i * 100.0, i * 100.0 + 100, i % 3));
    const auto values = [](const std::vector<VAprinfoIndexRecord>& records) {
        std::vector<std::int32_t> result;
        for (const auto& r : records)
            result.push_back(r.value);
        return result;
    };
    // The flag of the bridge queries does not cut records, as it does in most lists here; it
    // decides whether records of value 2 are returned besides those of value 1.
    EXPECT_EQ(values(a.GetBridgeList(0, 500, false)), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(values(a.GetBridgeList(0, 500, true)), (std::vector<std::int32_t>{1, 2, 1}));
    EXPECT_EQ(values(a.GetBridgeList(200, 300, true)), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(values(a.GetSectionBridgeList(true)), (std::vector<std::int32_t>{1, 2, 1}));
    const auto section = a.GetSectionBridgeList(true);
    EXPECT_EQ(section.front().base, 100) << "bridges are not cut";

    a.lineClassList.Add(Over<VAprinfoLineClassRecord>(0, 200, [](auto& r) { r.value_line_class = 2; }));
    a.lineClassList.Add(Over<VAprinfoLineClassRecord>(200, 300, [](auto& r) { r.value_line_class = 0; }));
    a.lineClassList.Add(Over<VAprinfoLineClassRecord>(300, 600, [](auto& r) { r.value_line_class = 1; }));
    // This form has no flag and cuts its copies: 0..200 becomes 100..200 and 300..600 becomes
    // 300..400. The record with class 0 between them is dropped.
    const auto lineClasses = a.GetLineClassList(100, 400);
    ASSERT_EQ(lineClasses.size(), 2u);
    EXPECT_EQ(lineClasses[0].base, 100);
    EXPECT_EQ(lineClasses[0].end, 200);
    EXPECT_EQ(lineClasses[1].base, 300);
    EXPECT_EQ(lineClasses[1].end, 400);

    a.pchList.Add(Over<VAprinfoDistRecord>(0, 1000));
    const auto pch = a.GetSectionPchList();
    ASSERT_EQ(pch.size(), 1u);
    EXPECT_EQ(pch[0].base, 150) << "the section form cuts";
    EXPECT_EQ(pch[0].end, 450);
    EXPECT_EQ(a.GetPchList(100, 200, false)[0].base, 0);

    // Over 0..1000 the answer is 1, the smaller of 3 and 1. Over 0..500 the second record only
    // touches and 3 remains. A lone -1 is returned as it is, while 7 is the answer where no record
    // meets the range.
    a.wayCatList.Add(Index(0, 500, 3));
    a.wayCatList.Add(Index(500, 1000, 1));
    a.wayCatList.Add(Index(1000, 1500, -1));
    EXPECT_EQ(a.GetWayCategory(0, 1000), 1);
    EXPECT_EQ(a.GetWayCategory(0, 500), 3);
    EXPECT_EQ(a.GetWayCategory(1000, 1500), -1);
    EXPECT_EQ(a.GetWayCategory(2000, 3000), 7);

    // The search around x covers [x - d, x + d): the joint at 90 counts for x = 100 and d = 10 but
    // not for x = 80 and d = 10.
    for (double coord : {0.0, 90.0, 1350.0})
    {
        VAprinfoBasicLabel joint;
        joint.coord = coord;
        a.insJointList.Add(joint);
    }
    EXPECT_TRUE(a.HasInsJoint(100, 10)) << "a joint at x - d";
    EXPECT_FALSE(a.HasInsJoint(80, 10)) << "a joint at x + d";
    // The coordinate returned is that of the joint found, 1350, and not that of the point asked
    // about, 1345.
    EXPECT_EQ(a.GetInsJointWayCoord(1345, 10), a.GetRealCoord(1350));
    EXPECT_EQ(a.GetInsJointWayCoord(1000, 10), VWayCoord(0, 0));
}

// The alignment thread on straights: records meeting the range strictly, cut to it on request.
TEST(AprinfoQueries, ThreadStraightListTakesOverlappingRecords)
{
    VAprinfo a;
    a.threadStraightList.Add(Index(0, 100, 1));
    a.threadStraightList.Add(Index(100, 250, -1));
    a.threadStraightList.Add(Index(250, 400, 1));
    // The value goes in as a third double beside base and end, so one comparison checks the order,
    // the cutting and the sign of the thread.
    const auto pieces = [](const std::vector<VAprinfoIndexRecord>& records) {
        std::vector<std::vector<double>> result;
        for (const auto& r : records)
            result.push_back({r.base, r.end, static_cast<double>(r.value)});
        return result;
    };
    using Pieces = std::vector<std::vector<double>>;
    EXPECT_EQ(pieces(a.GetThreadStraightList(100, 250, false)), (Pieces{{100, 250, -1}})) << "touching ends do not meet";
    EXPECT_EQ(pieces(a.GetThreadStraightList(50, 300, false)), (Pieces{{0, 100, 1}, {100, 250, -1}, {250, 400, 1}}));
    EXPECT_EQ(pieces(a.GetThreadStraightList(50, 300, true)), (Pieces{{50, 100, 1}, {100, 250, -1}, {250, 300, 1}}));
    EXPECT_EQ(pieces(a.GetThreadStraightList(120, 130, true)), (Pieces{{120, 130, -1}}));
    EXPECT_TRUE(a.GetThreadStraightList(400, 500, false).empty());
}

// The halving searches must find exactly the records a plain filter finds, at touching ends,
// inside records, in gaps and for reversed or degenerate ranges.
TEST(AprinfoQueries, RangeBoundsMatchAPlainFilter)
{
    VAprinfo a;
    // The list holds a touching pair, an overlapping pair, gaps, and the zero-length record
    // 300..300, which is found only when it lies strictly inside the range.
    const double bounds[][2] = {{0, 100}, {100, 150}, {120, 180}, {200, 300}, {300, 300}, {300, 420}, {500, 600}};
    for (const auto& [base, end] : bounds)
        a.speedList.Add(Speed(base, end, Passenger(static_cast<std::int32_t>(base))));
    // The points take in each base and end as well as places inside records and in gaps. Both
    // loops run over all of them, so from may equal or exceed to: from = to = 150 finds the record
    // 120..180 alone.
    const double points[] = {-10, 0, 50, 100, 120, 150, 180, 190, 200, 300, 420, 450, 500, 600, 700};
    for (double from : points)
    {
        for (double to : points)
        {
            std::vector<double> expected;
            for (const auto& [base, end] : bounds)
                if (base < to && end > from)
                    expected.push_back(base);
            std::vector<double> found;
            for (const auto& record : a.GetSpeedList(from, to, false))
                found.push_back(record.base);
            EXPECT_EQ(found, expected) << from << " " << to;
        }
    }
}

TEST(AprinfoQueries, TextsOfTheDirection)
{
    VAprinfo a;
    a.dirCode = L"12101";
    a.wayName = L"1";
    a.dirName = L"Москва - Тверь";
    EXPECT_EQ(a.GetDirWayString(), L"12101-1 (Москва - Тверь)");
    a.vektonWayCode[L"28"] = L"W-17";
    EXPECT_EQ(a.GetVektonWayCode(L"28"), L"W-17");
    EXPECT_EQ(a.GetVektonWayCode(L"1"), L"");

    // UTF-16 order puts U+FF01 after the surrogate pair of U+1F600; on equal prefixes the longer wins.
    for (const wchar_t* version : {L"1.2", L"1.2.1", L"\U0001F600", L"\uFF01", L"1.10"})
        a.pchList.Add(Over<VAprinfoDistRecord>(0, 100, [version](auto& r) { r.vektonVer = version; }));
    EXPECT_EQ(a.GetVektonVersion(), L"\uFF01");
    // Each step takes the current winner out of the contest, so the next one in order shows: first
    // the surrogate pair, then 1.2.1, which beats its own prefix 1.2.
    a.pchList.GetItem(3).vektonVer = L"1";
    EXPECT_EQ(a.GetVektonVersion(), L"\U0001F600");
    a.pchList.GetItem(2).vektonVer = L"";
    EXPECT_EQ(a.GetVektonVersion(), L"1.2.1");
}

TEST(AprinfoQueries, PassportCurveOfThePlanZeroLineTypes)
{
    // Sections of 100 m with the types 0 to 5, a gap from 600 to 700, then a straight again; the
    // level zero line is a curve everywhere, so only the plan decides.
    VAprinfo a;
    for (std::int32_t type = 0; type <= 5; ++type)
        a.crvPassport.zlPlanList.Add(Over<VAprinfoZLRecord>(100.0 * type, 100.0 * type + 100, [type](auto& r) { r.zlType = type; }));
    a.crvPassport.zlPlanList.Add(Over<VAprinfoZLRecord>(700, 800, [](auto& r) { r.zlType = 1; }));
    a.crvPassport.zlLevelList.Add(Over<VAprinfoZLRecord>(0, 800, [](auto& r) { r.zlType = 3; }));
    struct Case
    {
        double x;
        bool onCurve;
    };
    // Types 2, 3 and 4 count as a curve, and 0, 1 and 5 do not. The boundaries follow the
    // half-open rule: 200 already belongs to type 2 and 500 already to type 5. At 650 the level
    // line is a curve but no plan record exists, so the answer is false.
    const Case cases[] = {
        {50, false}, {150, false}, {250, true}, {350, true}, {450, true},  {550, false},
        {650, false}, {750, false}, {900, false}, {200, true}, {500, false}, {-1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.IsOnPassportCurve(c.x), c.onCurve) << c.x;
    EXPECT_FALSE(VAprinfo().IsOnPassportCurve(250));
}

} // namespace
