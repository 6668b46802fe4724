/*
 * Builds small VAprinfo descriptions in memory, feeds them to the providers that turn their lists
 * into items to draw, and compares the complete result with the expected items. The helpers at the
 * top fill just the fields a case needs, and Points reads a provider back through the common
 * VDataProvider interface. The cases cover which records a range takes, how bars are cut to it,
 * how labels are worded and what an empty provider answers. Two cases touch process-wide state:
 * one reads the shared log and one the default detection options, so both derive their
 * expectations from what they find at run time.
 */
#include "grlib/providers/aprinfodata.h"

#include "baselib/log/log.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/options/detectoptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

VAprinfoIndexRecord Index(double base, double end, std::int32_t value)
{
    VAprinfoIndexRecord record;
    record.base = base;
    record.end = end;
    record.value = value;
    return record;
}

VAprinfoCrvLabel Mark(double coord, float value)
{
    VAprinfoCrvLabel mark;
    mark.coord = coord;
    mark.value = value;
    return mark;
}

// The extent of the curve comes from its first and last mark, so marks must not be empty: front()
// and back() are undefined on an empty vector. Mark values start at 0, and cases that need others
// set them afterwards. The number of radii is not tied to the number of marks, which lets a case
// build a curve whose two lists do not fit together.
VAprinfoPlanCurve PlanCurve(std::int64_t id, std::vector<double> marks, std::vector<double> radii)
{
    VAprinfoPlanCurve curve;
    curve.id = id;
    curve.isThere = 1;
    curve.base = marks.front();
    curve.end = marks.back();
    for (const double coord : marks)
        curve.label.push_back(Mark(coord, 0));
    for (const double value : radii)
    {
        VAprinfoPlanRadius radius;
        radius.radius = value;
        curve.radius.push_back(radius);
    }
    return curve;
}

// One item as the cases expect it. Y and flags are left out because Points checks them itself. The
// defaulted comparison is exact, including the doubles, so expected values have to be ones the
// arithmetic reaches without rounding.
struct Point
{
    double x;
    double sizeX;
    double sizeY;
    std::wstring label;
    bool operator==(const Point&) const = default;
};

// gtest finds this operator when it reports a failed comparison. The label takes part in the
// comparison but not in the printed text.
std::ostream& operator<<(std::ostream& out, const Point& p)
{
    return out << "{" << p.x << ", " << p.sizeX << ", " << p.sizeY << "}";
}

// Reads every item in index order. The checks inside are EXPECT and not ASSERT because an ASSERT
// needs a function returning void; a failure is recorded and reading goes on.
std::vector<Point> Points(const VDataProvider& provider)
{
    std::vector<Point> points;
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
    {
        EXPECT_EQ(provider.GetY(i), 0);
        EXPECT_EQ(provider.GetFlags(i), 0u);
        points.push_back({provider.GetX(i), provider.GetSizeX(i), provider.GetSizeY(i), provider.GetLabel(i)});
    }
    return points;
}

// Range 1000 to 2000: the record 900-1000 only touches its start and gives no item, and the one of
// value 0 is left out with either flag. The record 1200-1300 of value 2 appears as {1200, 100}
// only when the last argument is true.
TEST(AprinfoData, BridgesAndTunnelsOfValueTwoOnlyWithTheKindTwoFlag)
{
    VAprinfo aprinfo;
    aprinfo.bridgeList.Add(Index(900, 1000, 1));
    aprinfo.bridgeList.Add(Index(1100, 1150, 1));
    aprinfo.bridgeList.Add(Index(1200, 1300, 2));
    aprinfo.bridgeList.Add(Index(1400, 1450, 0));
    // Both lists hold the same records, so the two providers are held to one rule.
    aprinfo.tonnelList = aprinfo.bridgeList;

    const std::vector<Point> plain = {{1100, 50, 0, L""}};
    const std::vector<Point> both = {{1100, 50, 0, L""}, {1200, 100, 0, L""}};
    EXPECT_EQ(Points(VAprinfoBridgeData(aprinfo, 1000, 2000, false)), plain);
    EXPECT_EQ(Points(VAprinfoBridgeData(aprinfo, 1000, 2000, true)), both);
    EXPECT_EQ(Points(VAprinfoTunnelData(aprinfo, 1000, 2000, false)), plain);
    EXPECT_EQ(Points(VAprinfoTunnelData(aprinfo, 1000, 2000, true)), both);
}

TEST(AprinfoData, RefillReplacesTheListAndClearEmptiesIt)
{
    VAprinfo aprinfo;
    aprinfo.bridgeList.Add(Index(100, 200, 1));
    aprinfo.bridgeList.Add(Index(1100, 1200, 1));
    // A default record gives no item in either of the ranges asked below.
    aprinfo.chamJointList.Add(VAprinfoChamJointRecord());
    VAprinfoChamJointRecord joint;
    joint.base = 1500;
    joint.end = 1510;
    joint.value = 3;
    aprinfo.chamJointList.Add(joint);

    VAprinfoBridgeData bridges;
    EXPECT_EQ(bridges.GetCount(), 0u);
    bridges.Refill(aprinfo, 0, 1000, false);
    EXPECT_EQ(Points(bridges), (std::vector<Point>{{100, 100, 0, L""}}));
    // Only the bridge at 1100 is left: a refill drops the items of the previous range and does not
    // append to them.
    bridges.Refill(aprinfo, 1000, 2000, false);
    EXPECT_EQ(Points(bridges), (std::vector<Point>{{1100, 100, 0, L""}}));
    bridges.Clear();
    EXPECT_EQ(bridges.GetCount(), 0u);

    VAprinfoChamferedJointData joints;
    joints.Refill(aprinfo, 1000, 2000);
    // The bar is 1510 - 1500 = 10 long, and value 3 is worded as this label.
    EXPECT_EQ(Points(joints), (std::vector<Point>{{1500, 10, 0, L"ур.п"}}));
    joints.Refill(aprinfo, 0, 1000);
    EXPECT_EQ(joints.GetCount(), 0u);
}

// Both ends of the range belong to it: 1000 and 2000 are taken, 999 and 2001 are not. The bar is
// 10 long although each crossing has len 35.
TEST(AprinfoData, CrossingAtTheRangeEndIsATenMetreBar)
{
    VAprinfo aprinfo;
    for (const double coord : {999.0, 1000.0, 2000.0, 2001.0})
    {
        VAprinfoCrossing crossing;
        crossing.coord = coord;
        crossing.len = 35;
        aprinfo.crossingList.Add(crossing);
    }
    VAprinfoCrossingData crossings(aprinfo, 1000, 2000);
    EXPECT_EQ(Points(crossings), (std::vector<Point>{{1000, 10, 0, L""}, {2000, 10, 0, L""}}));
    crossings.Refill(aprinfo, 0, 999);
    EXPECT_EQ(Points(crossings), (std::vector<Point>{{999, 10, 0, L""}}));
}

// The repair 500-1500 is cut to 1000-1500, hence x 1000 and size 500. Day and month are padded to
// two digits in the label.
TEST(AprinfoData, RepairsAreCutToTheRangeAndLabelledWithTypeAndEndDate)
{
    VAprinfo aprinfo;
    VAprinfoRepairRecord repair;
    repair.isThere = 1;
    repair.base = 500;
    repair.end = 1500;
    repair.type_descr = L"Капитальный ремонт";
    repair.end_date.year = 2021;
    repair.end_date.month = 7;
    repair.end_date.day = 5;
    aprinfo.repairList.Add(repair);
    // Ends exactly where the range begins, so nothing of it remains after cutting.
    VAprinfoRepairRecord touching = repair;
    touching.base = 200;
    touching.end = 1000;
    aprinfo.repairList.Add(touching);
    // Has the same extent as the first repair, so only isThere can keep it out of the result.
    VAprinfoRepairRecord absent = repair;
    absent.isThere = 0;
    aprinfo.repairList.Add(absent);

    EXPECT_EQ(Points(VAprinfoRepairSectionData(aprinfo, 1000, 2000)),
              (std::vector<Point>{{1000, 500, 0, L"Капитальный ремонт 05.07.2021"}}));
}

// SizeY carries the highest speed of the set, 120 out of 120, 80 and 70, and -1 for a record whose
// speeds were never set. The first section is cut at 1000, the second at 2000, which leaves 500
// for each.
TEST(AprinfoData, SpeedSectionsTextByNormDocumentAndHighestSpeed)
{
    VAprinfo aprinfo;
    VAprinfoSpeedRecord set;
    set.base = 500;
    set.end = 1500;
    set.spd = VSpeeds(120, 80, 70);
    aprinfo.speedList.Add(set);
    VAprinfoSpeedRecord empty;
    empty.base = 1500;
    empty.end = 2500;
    aprinfo.speedList.Add(empty);

    VDetectOptions other;
    other.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    VDetectOptions document436;
    document436.GetOption(L"INSTRUCTION").SetValue(L"УТН-436/р");
    // The label checks mean something only if the two option sets really select different
    // documents, so the case stops here otherwise.
    ASSERT_TRUE(document436.IsInstruction436());
    ASSERT_FALSE(other.IsInstruction436());

    EXPECT_EQ(Points(VAprinfoSpeedSectionData(aprinfo, 1000, 2000, other)),
              (std::vector<Point>{{1000, 500, 120, set.spd.ToString()}, {1500, 500, -1, empty.spd.ToString()}}));
    const VAprinfoSpeedSectionData shortTexts(aprinfo, 1000, 2000, document436);
    ASSERT_EQ(shortTexts.GetCount(), 2u);
    EXPECT_EQ(shortTexts.GetLabel(0), set.spd.ToShortString());
    // If both texts were equal, the check above would pass whichever form the provider chose.
    EXPECT_NE(set.spd.ToShortString(), set.spd.ToString());

    // Without an options argument the provider follows DetectOptions(), so the expected text is
    // chosen by the same query and does not depend on how the process is set up.
    const VAprinfoSpeedSectionData processWide(aprinfo, 1000, 2000);
    ASSERT_EQ(processWide.GetCount(), 2u);
    EXPECT_EQ(processWide.GetLabel(0),
              DetectOptions().IsInstruction436() ? set.spd.ToShortString() : set.spd.ToString());
}

// Radius i spans marks 2i+1 to 2i+2. For the last curve that gives 420-500 for the first radius
// and 520-600 for the second, both 80 long, while its curve section runs from the first mark to
// the last, 400 to 630.
TEST(AprinfoData, CurveAndRadiusSectionsOfAPassportCurve)
{
    VAprinfo aprinfo;
    aprinfo.crvPassport.curvePlanList.Add(PlanCurve(7, {100, 130, 230, 260}, {600}));
    VAprinfoPlanCurve absent = PlanCurve(5, {300, 310, 350, 360}, {900});
    absent.isThere = 0;
    aprinfo.crvPassport.curvePlanList.Add(absent);
    aprinfo.crvPassport.curvePlanList.Add(PlanCurve(8, {400, 420, 500, 520, 600, 630}, {350.5, 1200}));

    EXPECT_EQ(Points(VAprinfoRadiusSectionData(aprinfo, 0, 1000)),
              (std::vector<Point>{{130, 100, 0, L"R=600"}, {420, 80, 0, L"R=350.5"}, {520, 80, 0, L"R=1200"}}));
    EXPECT_EQ(Points(VAprinfoCurveSectionData(aprinfo, 0, 1000)),
              (std::vector<Point>{{100, 160, 0, L""}, {400, 230, 0, L""}}));
    // One curve ends at 260 and another begins at 400, and touching the range is not enough. The
    // curve lying inside it has isThere 0.
    EXPECT_EQ(Points(VAprinfoCurveSectionData(aprinfo, 260, 400)).size(), 0u);
}

// Two radii need six marks, and curve 4711 has three. It is left out entirely, with one warning
// that carries its id, while the curves before and after it still give their sections.
TEST(AprinfoData, RadiusSectionsSkipACurveWithTooFewMarksAndNameIt)
{
    VAprinfo aprinfo;
    aprinfo.crvPassport.curvePlanList.Add(PlanCurve(7, {100, 130, 230, 260}, {600}));
    aprinfo.crvPassport.curvePlanList.Add(PlanCurve(4711, {300, 320, 400}, {500, 700}));
    aprinfo.crvPassport.curvePlanList.Add(PlanCurve(9, {500, 520, 600, 620}, {800}));

    VLog& log = VLog::Instance();
    // The log is shared by the process and may already hold records. The count taken before the
    // provider is built is also the index of the record it adds.
    const std::size_t before = log.GetRecordCount();
    const VAprinfoRadiusSectionData radii(aprinfo, 0, 1000);
    EXPECT_EQ(Points(radii), (std::vector<Point>{{130, 100, 0, L"R=600"}, {520, 80, 0, L"R=800"}}));
    ASSERT_EQ(log.GetRecordCount(), before + 1);
    const VLogRecord record = log.GetRecord(before);
    EXPECT_EQ(record.GetLevel(), LOG_LEVEL_WARN);
    EXPECT_NE(record.GetText().find(L"4711"), std::wstring::npos) << record.GetText();
}

// These two providers take no range and use the section of the description, absCoordBase to
// absCoordEnd. The curve at 1200-1300 lies beyond 1000 and therefore gives no marks.
TEST(AprinfoData, PlanAndLevelMarksOfTheLoadedSectionInOrder)
{
    VAprinfo aprinfo;
    aprinfo.absCoordBase = 0;
    aprinfo.absCoordEnd = 1000;
    VAprinfoPlanCurve first = PlanCurve(1, {100, 130, 230, 260}, {600});
    first.label[1].value = 83.3f;
    first.label[2].value = 83.3f;
    aprinfo.crvPassport.curvePlanList.Add(first);
    VAprinfoPlanCurve second = PlanCurve(3, {500, 540}, {});
    second.label[1].value = -10;
    aprinfo.crvPassport.curvePlanList.Add(second);
    aprinfo.crvPassport.curvePlanList.Add(PlanCurve(2, {1200, 1300}, {}));
    VAprinfoLevelCurve level;
    level.isThere = 1;
    level.base = 90;
    level.end = 270;
    level.label = {Mark(90, 0), Mark(140, 75), Mark(220, 75), Mark(270, 0)};
    aprinfo.crvPassport.curveLevelList.Add(level);

    const VAprinfoCurvesData plan(aprinfo);
    std::vector<std::pair<double, double>> marks;
    for (std::size_t i = 0; i < plan.GetCount(); ++i)
        marks.emplace_back(plan.GetX(i), plan.GetY(i));
    // Mark values are floats, and 83.3f widened to double differs from the double 83.3, so the
    // expected value takes the same way through float.
    EXPECT_EQ(marks, (std::vector<std::pair<double, double>>{
                         {100, 0}, {130, double(83.3f)}, {230, double(83.3f)}, {260, 0}, {500, 0}, {540, -10}}));
    EXPECT_EQ(plan.GetMinX(), 100);
    EXPECT_EQ(plan.GetMaxX(), 540);

    const VAprinfoLevelData levels(aprinfo);
    marks.clear();
    for (std::size_t i = 0; i < levels.GetCount(); ++i)
        marks.emplace_back(levels.GetX(i), levels.GetY(i));
    EXPECT_EQ(marks, (std::vector<std::pair<double, double>>{{90, 0}, {140, 75}, {220, 75}, {270, 0}}));
}

// The graph tapes keep their providers empty between kilometres and autoscale asks each of them.
TEST(AprinfoData, EmptyProvidersAnswerNoExtentAndRaiseForAnIndex)
{
    const VAprinfo aprinfo;
    VAprinfoBridgeData bridges;
    VAprinfoTunnelData tunnels;
    VAprinfoChamferedJointData joints;
    VAprinfoCrossingData crossings;
    VAprinfoCurveSectionData curves(aprinfo, 0, 1000);
    VAprinfoRadiusSectionData radii(aprinfo, 0, 1000);
    VAprinfoRepairSectionData repairs(aprinfo, 0, 1000);
    VAprinfoSpeedSectionData speeds(aprinfo, 0, 1000, VDetectOptions());
    VAprinfoCurvesData plan(aprinfo);
    VAprinfoLevelData level(aprinfo);
    const VDataProvider* providers[] = {&bridges, &tunnels, &joints, &crossings, &curves,
                                        &radii,   &repairs, &speeds, &plan,      &level};
    for (const VDataProvider* provider : providers)
    {
        EXPECT_EQ(provider->GetCount(), 0u);
        EXPECT_EQ(provider->GetMinX(), 0);
        EXPECT_EQ(provider->GetMaxX(), 0);
        // An empty provider here answers 0 for Y too, unlike the point containers, which start
        // from DBL_MAX and -DBL_MAX.
        EXPECT_EQ(provider->GetMinY(), 0);
        EXPECT_EQ(provider->GetMaxY(), 0);
        EXPECT_THROW(provider->GetX(0), std::out_of_range);
        EXPECT_THROW(provider->GetLabel(0), std::out_of_range);
    }
}

} // namespace
