/*
 * Checks how rows of the package table PLAN become curve points in apr_crv_points. The first tests
 * call CurvePointRow on single rows and look at the values, the findings and the refusal. The
 * others import whole packages, as a full import or as an update, and read the points and the
 * journal back. The last one commits the points and has the a-priori loader build a curve from
 * them, which shows that the stored columns mean to the reader what the step wrote.
 */
#include "keeper/vekton/curvepointsstep.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// The converted values come in another order than these fields: KM, M, IZN, RIHT, SHAB, TYPE,
// UROV, ROWSTAMP.
const VVektonRowMap POINT = {{L"KM", L"12"},   {L"M", L"300"},    {L"TYPE", L"0"},   {L"RIHT", L"-650"},
                             {L"SHAB", L"1520"}, {L"IZN", L"2"},  {L"UROV", L"5,6"}, {L"ROWSTAMP", L"8"}};

// A null pointer leaves the field without a value, which the cases expect as NULL.
VVektonRowMap PointWith(const std::wstring& name, const wchar_t* value)
{
    return VektonRowWith(POINT, {{name, value}});
}

const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(CurvePointRowTest, EveryValuePresentIsStoredAndABadOptionalOneIsNull)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
    };
    // In the first case 2 is IZN and 0 is TYPE, so the third and sixth texts show which field a
    // case changed.
    const VCase cases[] = {
        {POINT, {L"12", L"300", L"2", L"-650", L"1520", L"0", L"5.6", L"8"}},
        {PointWith(L"UROV", L"5.6"), {L"12", L"300", L"2", L"-650", L"1520", L"0", L"5.6", L"8"}},
        // Any kind is kept, and a level point keeps the plan's values too.
        {PointWith(L"TYPE", L"2"), {L"12", L"300", L"2", L"-650", L"1520", L"2", L"5.6", L"8"}},
        {PointWith(L"TYPE", L"1"), {L"12", L"300", L"2", L"-650", L"1520", L"1", L"5.6", L"8"}},
        {PointWith(L"RIHT", L"650.0"), {L"12", L"300", L"2", L"NULL", L"1520", L"0", L"5.6", L"8"}},
        {PointWith(L"SHAB", nullptr), {L"12", L"300", L"2", L"-650", L"NULL", L"0", L"5.6", L"8"}},
        {PointWith(L"IZN", L"x"), {L"12", L"300", L"NULL", L"-650", L"1520", L"0", L"5.6", L"8"}},
        {PointWith(L"UROV", nullptr), {L"12", L"300", L"2", L"-650", L"1520", L"0", L"NULL", L"8"}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = CurvePointRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        // A bad optional value becomes null without a finding, unlike in the check sections, where
        // it is told.
        EXPECT_TRUE(row.findings.empty());
        // A copy, because the level is rounded before the comparison: 5.6 in single precision
        // widens to about 5.5999999, and six decimals bring it back to 5.6.
        std::vector<VIBField> values = row.values;
        // Single precision: 5.6 as it comes back, to the decimals the package gives.
        if (!values[6].IsNull())
            values[6] = VIBField::FromDouble(std::round(values[6].GetDouble() * 1e6) / 1e6);
        EXPECT_EQ(VektonValueTexts(values), c.values);
        EXPECT_EQ(row.km, 12);
        EXPECT_EQ(row.m, 300);
    }
}

TEST(CurvePointRowTest, ABadPositionOrKindRefusesThePoint)
{
    struct VCase
    {
        VVektonRowMap row;
        VVektonFinding finding;
    };
    // The one finding here that stays out of the journal; the message has no direction and way
    // either.
    VVektonFinding noType = VektonFinding('E', -7, L"Неверное значение типа: NULL", true);
    noType.journalled = false;
    const VCase cases[] = {
        {PointWith(L"KM", L"12.0"), VektonFinding('E', -7, L"Ошибочный километр: 12.0" + WAY, true)},
        {PointWith(L"M", nullptr), VektonFinding('E', -7, L"Ошибочный метр: NULL" + WAY, true)},
        {PointWith(L"TYPE", nullptr), noType},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = CurvePointRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.finding.text;
        // A refused row carries no values, so nothing half converted can be stored.
        EXPECT_TRUE(row.values.empty());
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{c.finding});
    }
    // A bad rowstamp gives a warning, and the whole list holds that one finding.
    const VVektonRowResult stamp = CurvePointRow(VektonFieldsOf(PointWith(L"ROWSTAMP", L"x")), L"90001 - 1");
    EXPECT_EQ(stamp.findings,
              std::vector<VVektonFinding>{VektonFinding('W', -7, L"PLAN: ROWSTAMP не является целым числом: x", false)});
}

namespace
{

// Tests change fields by position, M at index 5 and RIHT at index 7, so a new field belongs at the
// end.
VVektonPackageRow PackagePoint(const std::wstring& id, const std::wstring& km, const std::wstring& way = L"1",
                               const std::wstring& direction = L"90001")
{
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", way},     {"PLANID", id},  {"KM", km},
            {"M", L"300"},     {"TYPE", L"0"},        {"RIHT", L"600"},     {"SHAB", L"1520"}, {"IZN", L"0"},
            {"ROWSTAMP", L"4"}};
}

class CurvePointsStepTest : public VVektonStepTest
{
protected:

    // May be called repeatedly in one test: the rows decide whether it is a full import or an
    // update.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({"PLAN", rows});
        return RunVektonStep(context, journalTransaction, CurvePointsStep());
    }
    // The points of a fixture way: bpd_id, km, riht.
    VRows Points(int wayId)
    {
        // Ordering by id after bpd_id gives two copies of one point a fixed order, so a twin shows
        // up as an extra row.
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, km, riht from apr_crv_points where adm_way_id = " + std::to_string(wayId) +
                          " order by bpd_id, id");
    }
    VRows Journal()
    {
        return RowsOf(*database, journalTransaction, "select type_bug, code_bug, description from srv_report order by id");
    }
};

} // namespace

TEST_F(CurvePointsStepTest, AFullImportReplacesTheWaysPointsAndAnUpdateKeepsOne)
{
    // A hand-entered point of way "1" and one of way "2", which the file does not name.
    for (const char* way : {"1001", "1002"})
        database->ExecuteImmediate(*context.transaction,
                                   std::string("insert into apr_crv_points (adm_way_id, km, m, riht, ptype) values (") +
                                       way + ", 11, 1, 300, 0)");
    // Points entered by hand have no bpd_id. This one must be gone after the full import, which
    // replaces the points of the ways it names.
    ASSERT_EQ(Points(1001), (VRows{{L"NULL", L"11", L"300"}}));

    VVektonPackageRow untyped = PackagePoint(L"3", L"14");
    // Removes the field itself, which makes the point one that is refused for its missing kind.
    std::erase_if(untyped, [](const auto& field) { return field.first == "TYPE"; });
    const VVektonStepResult result = Import({PackagePoint(L"1", L"12"), PackagePoint(L"2", L"13"), untyped});
    EXPECT_EQ(result.summary, L"точек излома кривых: 2 из 3");
    EXPECT_EQ(Points(1001), (VRows{{L"1", L"12", L"600"}, {L"2", L"13", L"600"}}));
    // Way "2" is not in the package, so its point survives the full import.
    EXPECT_EQ(Points(1002), (VRows{{L"NULL", L"11", L"300"}}));
    // The point without a kind is in the log alone.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Точки излома кривых: полный импорт"},
                                {L"I", L"-1", L"Импортировано точек излома кривых: 2 из 3"}}));

    VVektonPackageRow changed = PackagePoint(L"2", L"13");
    // Index 7 is RIHT: the radius goes from 600 to 700.
    changed[7].second = L"700";
    changed.push_back({"ISDELETE", L"0"});
    changed.push_back({"HRONODATE", L"2030-01-01 00:00:00"});
    Import({changed});
    // The second run must replace point 2 again and not add a copy; point 1, absent from the
    // update, stays.
    Import({changed});
    EXPECT_EQ(Points(1001), (VRows{{L"1", L"12", L"600"}, {L"2", L"13", L"700"}}));
}

TEST_F(CurvePointsStepTest, AWayThatCannotBeHadIsToldOnce)
{
    std::vector<VVektonPackageRow> rows;
    // Ten points ask for the same way, so a message per row would give ten errors.
    for (int i = 1; i <= 10; ++i)
        rows.push_back(PackagePoint(std::to_wstring(i), std::to_wstring(10 + i), L"7", L"99999"));
    const VVektonStepResult result = Import(rows);
    EXPECT_EQ(result.imported, 0u);
    const VRows journal = Journal();
    // One error with a line before it and one after it, however many points were lost.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], (std::vector<std::wstring>{L"E", L"-17", L"Не удалось определить ID пути 7 направления 99999"}));
}

namespace
{

// The marks of the way's passport curves as the a-priori loader builds them from the committed
// points under the ВЕКТОН source: coordinate and curvature to two decimals.
std::vector<std::vector<std::pair<double, double>>> LoadedCurveMarks(const VAprinfoTestDatabaseCopy& copy)
{
    VDetectOptions options;
    options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    // Selects the source the loader takes its passport curves from; the check of dataSource below
    // confirms that the choice was followed.
    options.GetOption(L"PASSPORT").SetValue(L"кривые ВЕКТОН");
    VAprinfo aprinfo;
    // A second connection sees committed rows alone, so the caller has to commit before calling
    // this.
    const std::shared_ptr<VIBDatabase> reader = copy.Connect();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(aprinfo.LoadFromDB(*reader, L"90001", L"1", FixtureWaySection(), FixtureRideDate(),
                                   VAprinfo::FromDatabaseRideDate, options));
    EXPECT_EQ(aprinfo.crvPassport.dataSource, L"кривые ВЕКТОН");
    std::vector<std::vector<std::pair<double, double>>> curves;
    for (const VAprinfoPlanCurve& curve : aprinfo.crvPassport.curvePlanList.GetItems())
    {
        // Entries marked as not there are no curves and would add empty lists to the result.
        if (curve.isThere == 0)
            continue;
        curves.emplace_back();
        // Rounding makes the curvature comparable with a literal: 83.333 becomes 83.33.
        for (const VAprinfoCrvLabel& label : curve.label)
            curves.back().emplace_back(label.coord, std::round(static_cast<double>(label.value) * 100) / 100);
    }
    return curves;
}

} // namespace

TEST_F(CurvePointsStepTest, TheLoaderBuildsTheWaysCurveFromTheImportedPoints)
{
    // Keeps every point on kilometre 11 and varies the metre and the radius, so the coordinates
    // differ by the metre alone.
    const auto point = [](const std::wstring& id, const std::wstring& m, const std::wstring& riht) {
        VVektonPackageRow row = PackagePoint(id, L"11");
        row[5].second = m;
        row[7].second = riht;
        return row;
    };
    // A radius of 0 at both ends comes back as curvature 0, so the four points make one curve that
    // starts and ends straight.
    Import({point(L"1", L"100", L"0"), point(L"2", L"200", L"600"), point(L"3", L"300", L"600"),
            point(L"4", L"400", L"0")});
    // The loader reads over another connection and would miss the points without this.
    database->Commit(*context.transaction);
    // Metre 1 of kilometre 11 of the fixture way is at 11001; radius 600 is the curvature 83.33.
    EXPECT_EQ(LoadedCurveMarks(copy),
              (std::vector<std::vector<std::pair<double, double>>>{
                  {{11100, 0}, {11200, 83.33}, {11300, 83.33}, {11400, 0}}}));

    // The changed point replaces its stored copy: a twin at its kilometre and metre would come back
    // through the loader's "select distinct" before it, with the old radius.
    database->StartTransaction(*context.transaction);
    // Point 3 keeps its metre and changes just its radius, so old and new would lie at the same
    // coordinate.
    VVektonPackageRow changed = point(L"3", L"300", L"700");
    changed.push_back({"ISDELETE", L"0"});
    changed.push_back({"HRONODATE", L"2030-01-01 00:00:00"});
    Import({changed});
    // Counted by place and not by id, so a copy left under any id would be found.
    EXPECT_EQ(RowsOf(*database, *context.transaction,
                     "select count(*) from apr_crv_points where adm_way_id = 1001 and km = 11 and m = 300"),
              (VRows{{L"1"}}));
    database->Commit(*context.transaction);
    // The third mark alone has changed: 83.33 times 600 / 700 is 71.43.
    EXPECT_EQ(LoadedCurveMarks(copy),
              (std::vector<std::vector<std::pair<double, double>>>{
                  {{11100, 0}, {11200, 83.33}, {11300, 71.43}, {11400, 0}}}));
}
