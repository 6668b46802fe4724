/*
 * Checks the calls that replace or derive data in the container: speed, distance, division and
 * category lists, profile labels and passport curves, along with unset speed sections, curve
 * summaries and check section types. Tests that need a container start from a section [0, 2000],
 * pass good and bad input and compare the stored result, including that a refused list leaves the
 * earlier one in place. Logged texts are read from the shared log, from an index taken before the
 * call.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/parameters/parametercodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sets nothing but the bounds; the other fields keep what the constructor gives, so a curve counts
// as present only once isThere is set.
template <class T>
T Over(double base, double end)
{
    T record;
    record.base = base;
    record.end = end;
    return record;
}

VAprinfoSpeedRecord Speed(double base, double end, std::int32_t passenger)
{
    VAprinfoSpeedRecord record = Over<VAprinfoSpeedRecord>(base, end);
    // NoSpeed leaves spd as constructed, which the test of unset speed sections needs.
    if (passenger != NoSpeed)
        record.spd = VSpeeds(passenger, passenger);
    return record;
}

// A container over the section [0, 2000] of km 1 and km 2.
VAprinfo MakeAprinfo()
{
    VAprinfo aprinfo;
    aprinfo.SetKmList({VAprinfoKmRecord(1, 0, 1000), VAprinfoKmRecord(2, 1000, 2000)});
    return aprinfo;
}

template <class T>
std::vector<std::pair<double, double>> Bounds(const VAprinfoParameter<T>& list)
{
    std::vector<std::pair<double, double>> bounds;
    for (const T& record : list.GetItems())
        bounds.emplace_back(record.base, record.end);
    return bounds;
}

// The texts the log shows from the index on.
std::vector<std::wstring> LogTextsSince(std::size_t first)
{
    std::vector<std::wstring> texts;
    const VLog& log = VLog::Instance();
    // The start is raised to the first index the log reports, so no lower one is asked for.
    for (std::size_t i = std::max(first, log.GetFirstRecordIndex()); i < log.GetRecordCount(); ++i)
        texts.push_back(log.GetRecord(i).GetText());
    return texts;
}

struct SpeedListCase
{
    const char* name;
    std::vector<VAprinfoSpeedRecord> records;
    bool accepted;
    std::vector<std::pair<double, double>> stored;
};

TEST(AprinfoDerived, ReplaceSpeedListAcceptsGapsUpToFiveMetres)
{
    // A small gap or an overlap is closed by moving the later base to the end before it: 1005 and
    // 990 both become 1000. At 6 m the whole list is refused. The outer ends have no such margin,
    // a millimetre short is too much. The record 1000..1200 after 0..1500 fails because it ends
    // before its predecessor does.
    const SpeedListCase cases[] = {
        {"gap of 4 m closed", {Speed(0, 1000, 120), Speed(1004, 2000, 80)}, true, {{0, 1000}, {1000, 2000}}},
        {"gap of 5 m closed", {Speed(0, 1000, 120), Speed(1005, 2000, 80)}, true, {{0, 1000}, {1000, 2000}}},
        {"overlap removed", {Speed(0, 1000, 120), Speed(990, 2000, 80)}, true, {{0, 1000}, {1000, 2000}}},
        {"gap of 6 m", {Speed(0, 1000, 120), Speed(1006, 2000, 80)}, false, {}},
        {"empty", {}, false, {}},
        {"late start", {Speed(0.001, 2000, 120)}, false, {}},
        {"short end", {Speed(0, 1999.999, 120)}, false, {}},
        {"backwards record", {Speed(0, 1000, 120), Speed(1000, 900, 80), Speed(900, 2000, 60)}, false, {}},
        {"record inside the one before", {Speed(0, 1500, 120), Speed(1000, 1200, 80), Speed(1200, 2000, 60)}, false, {}},
        {"not a number", {Speed(0, 1000, 120), Speed(NaN, 2000, 80)}, false, {}},
    };
    for (const SpeedListCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VAprinfo aprinfo = MakeAprinfo();
        // List, flag and status start with values that no accepted case leaves, so a refused call
        // that changed one of them would show.
        aprinfo.speedList.Add(Speed(0, 2000, 60));
        aprinfo.speedList.isDefault = true;
        aprinfo.speedStatus = 1;
        EXPECT_EQ(aprinfo.ReplaceSpeedList(c.records, 4, L"Проект ремонта"), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(Bounds(aprinfo.speedList), c.stored);
            EXPECT_EQ(aprinfo.speedList.GetItem(1).spd.GetSpeed(SPEED_PASSENGER), 80);
            EXPECT_FALSE(aprinfo.speedList.isDefault);
            EXPECT_EQ(aprinfo.speedStatus, 4);
            EXPECT_EQ(aprinfo.speedDescription, L"Проект ремонта");
        }
        else
        {
            EXPECT_EQ(Bounds(aprinfo.speedList), (std::vector<std::pair<double, double>>{{0, 2000}}));
            EXPECT_TRUE(aprinfo.speedList.isDefault);
            EXPECT_EQ(aprinfo.speedStatus, 1);
            EXPECT_TRUE(aprinfo.speedDescription.empty());
        }
    }
}

TEST(AprinfoDerived, ReplacedListsMustSpanTheSection)
{
    VAprinfo aprinfo = MakeAprinfo();
    aprinfo.pchList.Add(Over<VAprinfoDistRecord>(0, 2000));
    EXPECT_FALSE(aprinfo.ReplacePchList({Over<VAprinfoDistRecord>(0.001, 2000)}));
    EXPECT_FALSE(aprinfo.ReplacePchList({}));
    EXPECT_EQ(Bounds(aprinfo.pchList), (std::vector<std::pair<double, double>>{{0, 2000}}));
    // Distances are taken as they come: only the ends are checked.
    EXPECT_TRUE(aprinfo.ReplacePchList({Over<VAprinfoDistRecord>(0, 800), Over<VAprinfoDistRecord>(900, 2000)}));
    EXPECT_EQ(Bounds(aprinfo.pchList), (std::vector<std::pair<double, double>>{{0, 800}, {900, 2000}}));

    aprinfo.divisionList.isDefault = true;
    EXPECT_FALSE(aprinfo.ReplaceDivisionList({Over<VAprinfoDivisionRecord>(0, 1999)}));
    EXPECT_TRUE(aprinfo.divisionList.isDefault);
    EXPECT_TRUE(aprinfo.ReplaceDivisionList({Over<VAprinfoDivisionRecord>(0, 2000)}));
    EXPECT_FALSE(aprinfo.divisionList.isDefault);
    EXPECT_EQ(aprinfo.divisionList.GetCount(), 1u);

    // Categories must join exactly: a gap of 0.5 m or an overlap of 1 m is refused, where speeds
    // are closed up and distances may leave 100 m open.
    EXPECT_FALSE(aprinfo.ReplaceWayCatList({Over<VAprinfoIndexRecord>(0, 1000), Over<VAprinfoIndexRecord>(1000.5, 2000)}));
    EXPECT_FALSE(aprinfo.ReplaceWayCatList({Over<VAprinfoIndexRecord>(0, 1000), Over<VAprinfoIndexRecord>(999, 2000)}));
    EXPECT_EQ(aprinfo.wayCatList.GetCount(), 0u);
    EXPECT_TRUE(aprinfo.ReplaceWayCatList({Over<VAprinfoIndexRecord>(0, 1000), Over<VAprinfoIndexRecord>(1000, 2000)}));
    EXPECT_EQ(aprinfo.wayCatList.GetCount(), 2u);
}

TEST(AprinfoDerived, ReplaceProfLabelsKeepsTheLabelsInsideTheSection)
{
    VAprinfo aprinfo = MakeAprinfo();
    VAprinfoProfLabel kept;
    kept.coord = 700;
    aprinfo.profList.Add(kept);

    std::size_t first = VLog::Instance().GetRecordCount();
    // Empty input returns true but keeps the old label; only the log tells of it.
    EXPECT_TRUE(aprinfo.ReplaceProfLabels({}));
    EXPECT_EQ(aprinfo.profList.GetCount(), 1u);
    // The error level is shown at any log level.
    EXPECT_EQ(LogTextsSince(first),
              std::vector<std::wstring>{L"Отсутствуют опорные метки профиля на участке ремонта"});

    std::vector<VAprinfoProfLabel> labels(3);
    labels[0].coord = -10;
    labels[1].coord = 500;
    labels[2].coord = 2100;
    // The log is shared by the whole test program, so its level is saved and put back. This is
    // done before the ASSERT below, which would leave the test early with the level still changed.
    const int level = VLog::Instance().GetLevel();
    VLog::Instance().SetLevel(LOG_LEVEL_WARN);
    first = VLog::Instance().GetRecordCount();
    EXPECT_TRUE(aprinfo.ReplaceProfLabels(labels));
    const auto texts = LogTextsSince(first);
    VLog::Instance().SetLevel(level);
    ASSERT_EQ(aprinfo.profList.GetCount(), 1u);
    EXPECT_DOUBLE_EQ(aprinfo.profList.GetItem(0).coord, 500);
    // Km 1 starts at 0, so -10 is metre 990 of km 0; 2100 is 100 m past the end of km 2, hence km
    // 3.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Пропущена метка профиля за пределами пути: 0 км 990 м",
                                                L"Пропущена метка профиля за пределами пути: 3 км 100 м"}));
}

TEST(AprinfoDerived, SetPassportCurvesTakesCurvesInsideTheSection)
{
    VAprinfo aprinfo = MakeAprinfo();
    aprinfo.crvPassport.dataSource = L"БД";
    const auto plan = [](double base, double end) {
        VAprinfoPlanCurve curve = Over<VAprinfoPlanCurve>(base, end);
        curve.isThere = 1;
        curve.id = 7;
        return curve;
    };
    const auto level = [](double base, double end) {
        VAprinfoLevelCurve curve = Over<VAprinfoLevelCurve>(base, end);
        curve.isThere = 1;
        curve.id = 8;
        return curve;
    };

    // The second plan curve ends one metre past the section and is left out, with nothing said in
    // the returned text.
    EXPECT_EQ(aprinfo.SetPassportCurves({plan(100, 500), plan(1500, 2001)}, {level(0, 2000)}), L"");
    EXPECT_EQ(VAprinfo::CountPresentCurves(aprinfo.crvPassport.curvePlanList), 1u);
    // The curve at 100..500 leaves a free stretch on either side, which makes 3 records. The level
    // curve covers the whole section and stays alone.
    EXPECT_EQ(aprinfo.crvPassport.curvePlanList.GetCount(), 3u);
    EXPECT_EQ(aprinfo.crvPassport.curveLevelList.GetCount(), 1u);
    EXPECT_EQ(aprinfo.crvPassport.zlPlanList.GetCount(), 1u);
    EXPECT_EQ(aprinfo.crvPassport.dataSource, L"БД");

    // Each text names the shared stretch, from the larger base to the smaller end: 100..500 and
    // 400..600 give 400 - 500. The curves are stored all the same.
    EXPECT_EQ(aprinfo.SetPassportCurves({plan(100, 500), plan(400, 600)}, {level(100, 300), level(200, 400)}),
              L"Перекрывающиеся кривые на плане на участке 400 - 500\n"
              L"Перекрывающиеся кривые на уровне на участке 200 - 300\n");
    EXPECT_EQ(VAprinfo::CountPresentCurves(aprinfo.crvPassport.curvePlanList), 2u);
}

TEST(AprinfoDerived, UnsetSpeedSectionsOfARange)
{
    VAprinfo aprinfo = MakeAprinfo();
    aprinfo.speedList.Add(Speed(0, 1000, 120));
    aprinfo.speedList.Add(Speed(1000, 2000, NoSpeed));
    // The unset record 1000..2000 is cut to the asked range. A range ending exactly at 1000 only
    // touches it and gives nothing.
    EXPECT_EQ(aprinfo.GetUnsetSpeedSections({500, 1500}), (std::vector<lix::interval<double>>{{1000, 1500}}));
    EXPECT_TRUE(aprinfo.GetUnsetSpeedSections({100, 1000}).empty());
}

TEST(AprinfoDerived, ReportProblemsAppendsEachText)
{
    std::wstring out = L"Начало\n";
    EXPECT_TRUE(VAprinfo::ReportProblems({}, out));
    EXPECT_EQ(out, L"Начало\n");
    const std::size_t first = VLog::Instance().GetRecordCount();
    // False means there was something to report. In out each text gets a line break, in the log it
    // doesn't.
    EXPECT_FALSE(VAprinfo::ReportProblems({L"Первая", L"Вторая"}, out));
    EXPECT_EQ(out, L"Начало\nПервая\nВторая\n");
    EXPECT_EQ(LogTextsSince(first), (std::vector<std::wstring>{L"Первая", L"Вторая"}));
}

TEST(AprinfoDerived, PresentCurveSummaries)
{
    VAprinfoParameter<VAprinfoPlanCurve> curves;
    EXPECT_EQ(VAprinfo::CountPresentCurves(curves), 0u);
    EXPECT_DOUBLE_EQ(VAprinfo::GetPresentCurveSpan(curves), 0);
    curves.Add(Over<VAprinfoPlanCurve>(0, 1200));
    EXPECT_DOUBLE_EQ(VAprinfo::GetPresentCurveSpan(curves), 0);
    for (const auto& [base, end] : {std::pair{1200.0, 1500.0}, {3000.0, 3400.0}})
    {
        VAprinfoPlanCurve curve = Over<VAprinfoPlanCurve>(base, end);
        curve.isThere = 1;
        curves.Add(curve);
    }
    curves.Add(Over<VAprinfoPlanCurve>(3400, 9000));
    EXPECT_EQ(VAprinfo::CountPresentCurves(curves), 2u);
    // Runs from the first present base to the last present end, 3400 - 1200, with the hole
    // 1500..3000 included. Absent records at either end don't widen it.
    EXPECT_DOUBLE_EQ(VAprinfo::GetPresentCurveSpan(curves), 2200);
}

TEST(AprinfoDerived, CheckSectionTypeOfAParameter)
{
    // Several parameters can share a type, as the five width codes do with 1.
    const std::pair<std::int32_t, std::int32_t> types[] = {
        {LEVEL, 0},          {WIDTH, 1},           {WIDTH_FRONT, 1},       {WIDTH_BACK, 1},
        {PPR_WIDTH, 1},      {ACTIVE_WIDTH, 1},    {PPR_POD_LEFT, 2},      {PPR_POD_RIGHT, 3},
        {WEAR_LEFT, 4},      {PPR_IZN_LEFT, 4},    {WEAR_RIGHT, 5},        {PPR_IZN_RIGHT, 5},
        {PPR_IZN_EXT_LEFT, 6}, {PPR_IZN_EXT_RIGHT, 7}, {BALLAST_ARM_LEFT, 8}, {BALLAST_ARM_RIGHT, 9},
        {BALLAST_DEPTH_PERCENT, 10},
    };
    for (const auto& [code, type] : types)
        EXPECT_EQ(VAprinfo::GetCheckSectionType(code), type) << code;
    for (std::int32_t code : {0, static_cast<std::int32_t>(APRINFO), 30})
    {
        // The exception is caught by hand because its text is checked too; if nothing is thrown,
        // ADD_FAILURE reports the code and the loop goes on.
        try
        {
            VAprinfo::GetCheckSectionType(code);
            ADD_FAILURE() << code;
        }
        catch (const VException& e)
        {
            EXPECT_EQ(e.GetMessage(), L"неверный тип контрольной секции");
        }
    }
}

} // namespace
