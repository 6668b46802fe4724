/*
 * Checks the import of curves at two levels: first the conversion of one source row into column
 * values, findings and a start position, then the whole step against a test database. The row
 * tests feed name-value maps straight to VektonCurveRow and need no database. The step tests write
 * a CURVES file, run ImportVektonCurves and read back the curve table, the journal and the stored
 * version. Curves and versions are read in the step's transaction, journal rows in the journal's
 * own. Most step tests depend on what an earlier import in the same test left behind, so the order
 * of their calls matters.
 */
#include "keeper/vekton/vektoncurvesstep.h"

#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// A row that converts without a finding. The row tests vary it by a field or two, so what a case
// expects differs from this row only where the case changed it.
const VVektonRowMap CURVE = {{L"CURVEID", L"C1"}, {L"KMN", L"12"}, {L"MN", L"100"}, {L"KMK", L"12"},
                             {L"MK", L"900"},     {L"L", L"800"},  {L"R", L"650"},  {L"NAPR", L"2"},
                             {L"CHANGEDATE", L"2024-03-01"}};

// Overrides go in first and removals after them, so a name given in both ends up absent. Absent
// and empty are different inputs: a missing KMN is reported as "NULL", an empty KMK as an empty
// text.
VVektonRowMap Curve(const VVektonRowMap& more, const std::vector<std::wstring>& without = {})
{
    VVektonRowMap row = CURVE;
    for (const auto& [name, value] : more)
        row[name] = value;
    for (const std::wstring& name : without)
        row.erase(name);
    return row;
}

} // namespace

// A fault in length, radius, NAPR or an empty CHANGEDATE costs that one column and adds a finding,
// while the row itself is still accepted.
TEST(VektonCurveRowTest, TheValuesGoIntoTheColumnsAndBadOptionalOnesAreNull)
{
    struct VCase
    {
        VVektonRowMap row;
        // In the order of the table's columns: id, start km and m, end km and m, length, radius,
        // NAPR, date.
        VTexts values;
        std::vector<VVektonFinding> findings;
    };
    // The tail shared by the length, radius and NAPR messages. The message for an empty CHANGEDATE
    // spells the same words with other spacing, so its case writes them out in full.
    const std::wstring way = L" Код направления-пути: A1";
    // 65537 is 0x10001, whose low 16 bits are 1; -1 stays -1 because those bits are read as
    // signed. "650.0" is refused as a radius although its value is whole: the text must be an
    // integer. Two bad fields give two findings, in the order radius, then NAPR.
    const VCase cases[] = {
        {CURVE, {L"C1", L"12", L"100", L"12", L"900", L"800", L"650", L"2", L"2024-03-01"}, {}},
        // The direction code keeps its low 16 bits.
        {Curve({{L"NAPR", L"65537"}}), {L"C1", L"12", L"100", L"12", L"900", L"800", L"650", L"1", L"2024-03-01"}, {}},
        {Curve({{L"NAPR", L"-1"}}), {L"C1", L"12", L"100", L"12", L"900", L"800", L"650", L"-1", L"2024-03-01"}, {}},
        {Curve({}, {L"L"}),
         {L"C1", L"12", L"100", L"12", L"900", L"NULL", L"650", L"2", L"2024-03-01"},
         {VektonFinding('E', -7, L"Ошибочная длина: NULL" + way, false)}},
        {Curve({{L"R", L"650.0"}, {L"NAPR", L"x"}}),
         {L"C1", L"12", L"100", L"12", L"900", L"800", L"NULL", L"NULL", L"2024-03-01"},
         {VektonFinding('E', -7, L"Ошибочный радиус: 650.0" + way, false),
          VektonFinding('E', -7, L"Ошибочный NAPR: x" + way, false)}},
        {Curve({{L"CHANGEDATE", L""}}),
         {L"C1", L"12", L"100", L"12", L"900", L"800", L"650", L"2", L"NULL"},
         {VektonFinding('E', -20, L"Пустой CHANGEDATE. Код направления - пути: A1", false)}},
    };
    // The start position is expected in every case, because the journal places a finding by it.
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = VektonCurveRow(VektonFieldsOf(c.row), L"A1");
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(VektonValueTexts(result.values), c.values);
        EXPECT_EQ(result.findings, c.findings);
        EXPECT_EQ(result.km, 12);
        EXPECT_EQ(result.m, 100);
    }
    // An absent CURVEID or CHANGEDATE is the text NULL, an empty CHANGEDATE no value.
    EXPECT_FALSE(VektonCurveRow(VektonFieldsOf(Curve({}, {L"CURVEID"})), L"A1").values.front().IsNull());
    // The comparison of texts above cannot tell these apart, since a stored text NULL and a
    // missing value both print as "NULL". IsNull separates them.
    EXPECT_FALSE(VektonCurveRow(VektonFieldsOf(Curve({}, {L"CHANGEDATE"})), L"A1").values.back().IsNull());
    EXPECT_TRUE(VektonCurveRow(VektonFieldsOf(Curve({{L"CHANGEDATE", L""}})), L"A1").values.back().IsNull());
}

// Unlike the optional fields, a bad bound or a text over 40 characters drops the whole row: no
// values and exactly one finding.
TEST(VektonCurveRowTest, ABadBoundOrATooLongTextRefusesTheRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
        // Empty when the row was refused before its start kilometre was read. It shows the order
        // of the checks: an overlong CURVEID leaves it empty, so that is checked before KMN, while
        // an overlong CHANGEDATE comes after and has 12.
        std::optional<std::int32_t> km;
    };
    // 2147483648 is one more than a signed 32-bit integer holds, and 41 characters are one more
    // than the limit. An empty KMK leaves two spaces in a row in its message.
    const VCase cases[] = {
        {Curve({{L"KMN", L"12.0"}}), L"Ошибочный начальный километр: 12.0 Код направления-пути: A1", std::nullopt},
        {Curve({}, {L"KMN"}), L"Ошибочный начальный километр: NULL Код направления-пути: A1", std::nullopt},
        {Curve({{L"MN", L"1e2"}}), L"Ошибочный начальный метр: 1e2 Код направления-пути: A1", 12},
        {Curve({{L"KMK", L""}}), L"Ошибочный конечный километр:  Код направления-пути: A1", 12},
        {Curve({{L"MK", L"2147483648"}}), L"Ошибочный конечный метр: 2147483648 Код направления-пути: A1", 12},
        {Curve({{L"CURVEID", std::wstring(41, L'к')}}), L"Значение поля CURVEID длиннее 40 символов", std::nullopt},
        {Curve({{L"CHANGEDATE", std::wstring(41, L'1')}}), L"Значение поля CHANGEDATE длиннее 40 символов", 12},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult result = VektonCurveRow(VektonFieldsOf(c.row), L"A1");
        EXPECT_TRUE(result.refused) << c.text;
        EXPECT_TRUE(result.values.empty()) << c.text;
        // Stops the test here when there is no finding, since the lines below index the first one.
        ASSERT_EQ(result.findings.size(), 1u) << c.text;
        EXPECT_EQ(result.findings[0].type, 'E');
        EXPECT_EQ(result.findings[0].code, -7);
        EXPECT_EQ(result.findings[0].text, c.text);
        EXPECT_EQ(result.km, c.km) << c.text;
    }
}

namespace
{

// The one kilometre goes into both KMN and KMK, so the curve runs from metre 100 to 900 of it.
// Tests give curves different kilometres to see in the table or journal which row was used.
VVektonPackageRow PackageCurve(const std::wstring& id, const std::wstring& assetnum, const std::wstring& km = L"12",
                               const VVektonPackageRow& more = {})
{
    VVektonPackageRow row{{"SITEID", L"17"}, {"ROWSTAMP", L"5"}, {"CURVEID", id},  {"ASSETNUM", assetnum},
                          {"KMN", km},       {"MN", L"100"},     {"KMK", km},      {"MK", L"900"},
                          {"L", L"800"},     {"R", L"650"},      {"NAPR", L"1"},   {"CHANGEDATE", L"2024-03-01"}};
    // A field already in the row is replaced in place, so the file never gets the same name twice;
    // a new one such as ISDELETE is added at the end.
    for (const auto& [name, value] : more)
    {
        bool replaced = false;
        for (auto& field : row)
            if (field.first == name)
            {
                field.second = value;
                replaced = true;
            }
        if (!replaced)
            row.emplace_back(name, value);
    }
    return row;
}

// A row for an update: ISDELETE "1" takes the curve away, "0" stores it anew. Kilometre 14 tells
// the new state from the one imported before, and the 2030 date lies after the version dates used
// in these tests.
VVektonPackageRow Withdrawn(const std::wstring& id, const std::wstring& isDelete)
{
    return PackageCurve(id, L"V-777", L"14", {{"ISDELETE", isDelete}, {"HRONODATE", L"2030-01-01 00:00:00"}});
}

class VektonCurvesStepTest : public VVektonStepTest
{
protected:
    // The given statements go to the base fixture, while the inserts below run in the step's
    // transaction. Both roads have a way code with the identifier 'V-777', so a step that looked
    // the way up without its road would also touch code 1002.
    explicit VektonCurvesStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed)
    {
        // A curve of the fixture's way "1" of road "17", and road "18" with a way code and a curve.
        for (const char* sql :
             {"insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, end_km, end_m) "
              "values (1001, 'OLD', 5, 0, 5, 500)",
              "insert into adm_road (id, code, name) values (1002, '18', 'Соседняя дорога')",
              "insert into adm_vekton_code (id, adm_road_id, adm_way_id, vekton_id) values (1002, 1002, 1002, 'V-777')",
              "insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, end_km, end_m) "
              "values (1002, 'C2', 7, 0, 7, 300)"})
            database->ExecuteImmediate(*context.transaction, sql);
    }

    // Writes the file anew on each call and runs the step on it. After a full import has stored
    // its version, the next call runs as an update.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({"CURVES", rows});
        return ImportVektonCurves(context, journalTransaction);
    }
    // The curves of a way code, as the round trip reads them.
    VRows Curves(const std::string& wayCode)
    {
        return RowsOf(*database, *context.transaction,
                      "select curve_id, start_km, start_m, end_km, end_m, len, radius, napr, changedate "
                      "from apr_vekton_curve where adm_vekton_code_id = " + wayCode + " order by curve_id");
    }
    // Leaves out the informational rows, so an empty result means no warning and no error. Rows
    // add up over the imports of a test unless it deletes them.
    VRows Journal()
    {
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, km, m, adm_way_id, rowstamp from srv_report "
                      "where type_bug <> 'I' order by id");
    }

    // Empty as long as no import of road "17" has stored a version.
    VRows StoredVersions()
    {
        return RowsOf(*database, *context.transaction,
                      "select vekton_ver from srv_vekton where entity = 'vekton_curve' and adm_road_id = 1001");
    }
};

} // namespace

// The curve 'OLD' is missing from the expected rows: the import removed it. Bad optional fields
// are journalled at the start of their own curve but do not hold back the version.
TEST_F(VektonCurvesStepTest, AFullImportReplacesTheCurvesOfTheFilesRoadOnly)
{
    const VVektonStepResult result =
        Import({PackageCurve(L"C1", L"V-777", L"12", {{"NAPR", L"65537"}, {"CHANGEDATE", L""}}),
                PackageCurve(L"C2", L"V-777", L"13", {{"NAPR", L"-1"}, {"L", L"NULL"}})});
    EXPECT_FALSE(result.updateMode);
    EXPECT_EQ(result.summary, L"кривых ВЕКТОН: 2 из 2");
    EXPECT_EQ(Curves("1001"), (VRows{{L"C1", L"12", L"100", L"12", L"900", L"800", L"650", L"1", L"NULL"},
                                     {L"C2", L"13", L"100", L"13", L"900", L"NULL", L"650", L"-1", L"2024-03-01"}}));
    // Road "18" keeps its curve, though it has the same CURVEID as one of the file.
    EXPECT_EQ(Curves("1002"), (VRows{{L"C2", L"7", L"0", L"7", L"300", L"NULL", L"NULL", L"NULL", L"NULL"}}));
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-20", L"Пустой CHANGEDATE. Код направления - пути: V-777", L"12", L"100", L"NULL", L"NULL"},
                     {L"E", L"-7", L"Ошибочная длина: NULL Код направления-пути: V-777", L"13", L"100", L"NULL",
                      L"NULL"}}));
    EXPECT_EQ(StoredVersions(), (VRows{{L"2024-05-17 10:42:05"}}));
}

// A CURVEID twice in a full import: the first curve is stored, the twin journalled and refused.
TEST_F(VektonCurvesStepTest, ATwinOfACurveIsJournalledAndNotStored)
{
    // The twin lies on kilometre 14, so the stored 12 proves that the first row won, and the
    // journal's 14 that the message carries the position of the refused one.
    const VVektonStepResult result = Import({PackageCurve(L"C1", L"V-777", L"12"), PackageCurve(L"C2", L"V-777", L"13"),
                                             PackageCurve(L"C1", L"V-777", L"14")});
    EXPECT_EQ(result.summary, L"кривых ВЕКТОН: 2 из 3");
    EXPECT_EQ(result.refused, 1u);
    const VRows curves = Curves("1001");
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ((VRows{{curves[0][0], curves[0][1]}, {curves[1][0], curves[1][1]}}),
              (VRows{{L"C1", L"12"}, {L"C2", L"13"}}));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-32766", L"Повторная кривая c CURVEID = 'C1' не загружена.", L"14", L"100",
                                 L"NULL", L"NULL"}}));
}

// Fourteen rows: one good, ten with the unknown identifier X9, then an empty ASSETNUM, an empty
// CURVEID and an overlong ASSETNUM. The ten share one message, which names the first of them, C1.
TEST_F(VektonCurvesStepTest, AnUnknownWayIsToldOnceAndItsCurvesAreSkipped)
{
    // The text NULL as a date is stored without a finding, unlike an empty one. Kilometre 20 of
    // this curve is the position the later messages repeat.
    std::vector<VVektonPackageRow> rows{PackageCurve(L"C0", L"V-777", L"20", {{"CHANGEDATE", L"NULL"}})};
    for (int i = 1; i <= 10; ++i)
        rows.push_back(PackageCurve(L"C" + std::to_wstring(i), L"X9", std::to_wstring(30 + i)));
    rows.push_back(PackageCurve(L"C11", L""));
    rows.push_back(PackageCurve(L"", L"V-777"));
    rows.push_back(PackageCurve(L"C12", std::wstring(41, L'v')));
    const VVektonStepResult result = Import(rows);
    EXPECT_EQ(result.summary, L"кривых ВЕКТОН: 1 из 14");
    EXPECT_EQ(Curves("1001"), (VRows{{L"C0", L"20", L"100", L"20", L"900", L"800", L"650", L"1", L"NULL"}}));
    // The rows that fail before their bounds are read carry the position of the last curve read.
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-21", L"Идентификатор пути ВЕКТОН не найден: X9. CURVEID: C1", L"20", L"100", L"NULL",
                      L"NULL"},
                     {L"E", L"-20", L"Пустой идентификатор пути ВЕКТОН у записи c CURVEID = 'C11'", L"20", L"100",
                      L"NULL", L"NULL"},
                     {L"E", L"-20", L"Пустой код кривой.", L"20", L"100", L"NULL", L"NULL"},
                     {L"E", L"-7", L"Значение поля ASSETNUM длиннее 40 символов", L"20", L"100", L"NULL", L"NULL"}}));
    // Refused curves keep the stored version, so that the next update's dates let them in.
    EXPECT_EQ(StoredVersions(), VRows{});
}

// The one curve left is 'OLD': the old curves are not removed when no row of the file can be
// stored.
TEST_F(VektonCurvesStepTest, AFileWhoseCurvesAllFailKeepsTheOldOnes)
{
    std::vector<VVektonPackageRow> rows;
    for (int i = 1; i <= 10; ++i)
        rows.push_back(PackageCurve(L"C" + std::to_wstring(i), L"X9"));
    EXPECT_EQ(Import(rows).summary, L"кривых ВЕКТОН: 0 из 10");
    EXPECT_EQ(Curves("1001").size(), 1u);
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(VektonCurvesStepTest, AnUpdateReplacesAndWithdrawsTheCurveOfTheFilesRoad)
{
    // This full import stores the version that makes the imports below updates.
    Import({PackageCurve(L"C1", L"V-777"), PackageCurve(L"C2", L"V-777", L"13")});
    // Applied twice, a changed curve is still one row; the withdrawn one goes on this road only.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The withdrawal is not counted as imported, hence 1 of 2. In the second pass C2 is
        // already gone, and withdrawing it again leaves no journal row. Road "18" has its own C2
        // under the same identifier and must keep it.
        const VVektonStepResult result = Import({Withdrawn(L"C1", L"0"), Withdrawn(L"C2", L"1")});
        EXPECT_TRUE(result.updateMode);
        EXPECT_EQ(result.summary, L"кривых ВЕКТОН: 1 из 2");
    }
    EXPECT_EQ(Curves("1001"), (VRows{{L"C1", L"14", L"100", L"14", L"900", L"800", L"650", L"1", L"2024-03-01"}}));
    EXPECT_EQ(Curves("1002").size(), 1u);
    EXPECT_EQ(Journal(), VRows{});
}

TEST_F(VektonCurvesStepTest, TheChosenWayTakesOnlyItsOwnCurves)
{
    // Way "2" of road "17" has no ВЕКТОН identifier: nothing of the file is its.
    context.WayFilter = 3;
    context.chosenDirection = L"90001";
    context.chosenWay = L"2";
    EXPECT_EQ(Import({PackageCurve(L"C1", L"V-777"), PackageCurve(L"C2", L"V-777")}).summary,
              L"кривых ВЕКТОН: 0 из 2");
    // Nothing was taken, so 'OLD' is still there. Once way "1" is chosen the count is 2 and not 3,
    // because 'OLD' is replaced.
    EXPECT_EQ(Curves("1001").size(), 1u);
    context.chosenWay = L"1";
    EXPECT_EQ(Import({PackageCurve(L"C1", L"V-777"), PackageCurve(L"C2", L"V-777")}).summary,
              L"кривых ВЕКТОН: 2 из 2");
    EXPECT_EQ(Curves("1001").size(), 2u);
    EXPECT_EQ(Curves("1002").size(), 1u);
}

TEST_F(VektonCurvesStepTest, ARoadOfTwoRowsEndsTheStep)
{
    // With the constraint in place the second road "17" could not be inserted. The change takes
    // effect at the commit, so the transaction is committed and started again before the insert.
    database->ExecuteImmediate(*context.transaction, "alter table adm_road drop constraint UNQ_ROAD_CODE");
    database->Commit(*context.transaction);
    database->StartTransaction(*context.transaction);
    database->ExecuteImmediate(*context.transaction,
                               "insert into adm_road (id, code, name) values (1003, '17', 'Двойник')");
    const VVektonStepResult result = Import({PackageCurve(L"C1", L"V-777")});
    EXPECT_EQ(result.summary, L"");
    EXPECT_EQ(Curves("1001").size(), 1u);
    // The row's ROWSTAMP is journalled but no position, since the step ends at the road, before
    // any curve is read.
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-8", L"Дорога с номером 17 отсутствует в БД ТОРВ-6", L"NULL", L"NULL", L"NULL", L"5"}}));
}

TEST_F(VektonCurvesStepTest, AMissingOrEmptyFileEndsTheStep)
{
    // Must come before the first write: with no file the step reports -2, and after Import({}) the
    // file exists without rows and gives -3.
    EXPECT_EQ(ImportVektonCurves(context, journalTransaction).summary, L"");
    EXPECT_EQ(Import({}).summary, L"");
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл CURVES.xml не существует.", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"E", L"-3", L"Файл CURVES.xml не загружен.", L"NULL", L"NULL", L"NULL", L"NULL"}}));
}

TEST_F(VektonCurvesStepTest, TheKindScopesReplaceOnlyTheWaysTheyTake)
{
    // A second way code of road "17", on way "2", with a curve the file does not bring.
    database->ExecuteImmediate(*context.transaction, "insert into adm_vekton_code (id, adm_road_id, adm_way_id, "
                                                     "vekton_id) values (1003, 1001, 1002, 'V-778')");
    database->ExecuteImmediate(*context.transaction,
                               "insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, end_km, "
                               "end_m) values (1003, 'OTHER', 8, 0, 8, 400)");
    // The number of curves is that of way code 1001 after the import: 1 means 'OLD' was left
    // alone, 2 that both curves of the file replaced it.
    struct VCase
    {
        std::int32_t scope;
        std::map<std::string, std::int16_t> kinds;
        std::wstring summary;
        std::size_t curves;
        VRows journal;
    };
    const std::wstring unknown = L"Не удалось определить тип направления 90001. Направление не загружено.";
    // Direction 90001 has type 0, which scope 2 passes over silently and scope 1 takes. With no
    // type known, the warning comes once per row, so twice here. The case that stores curves must
    // stay last, as the others expect 'OLD' to be untouched.
    const VCase cases[] = {
        {2, {{"90001", 0}}, L"кривых ВЕКТОН: 0 из 2", 1, {}},
        {1, {}, L"кривых ВЕКТОН: 0 из 2", 1,
         {{L"W", L"-27", unknown, L"NULL", L"NULL", L"NULL", L"NULL"},
          {L"W", L"-27", unknown, L"NULL", L"NULL", L"NULL", L"NULL"}}},
        {1, {{"90001", 0}}, L"кривых ВЕКТОН: 2 из 2", 2, {}},
    };
    for (const VCase& c : cases)
    {
        // Clears the rows of the previous case, as the journal is compared whole.
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
        context.WayFilter = c.scope;
        context.directionTypes = c.kinds;
        EXPECT_EQ(Import({PackageCurve(L"C1", L"V-777"), PackageCurve(L"C2", L"V-777")}).summary, c.summary);
        EXPECT_EQ(Curves("1001").size(), c.curves) << c.summary;
        EXPECT_EQ(Journal(), c.journal) << c.summary;
        // The way the file does not bring keeps its curve under every scope but all ways.
        EXPECT_EQ(Curves("1003").size(), 1u);
    }
    // Without a scope the whole road is replaced: 'OTHER' goes although the file has no row for
    // its way, and road "18" is still left alone.
    context.WayFilter = 0;
    Import({PackageCurve(L"C1", L"V-777")});
    EXPECT_EQ(Curves("1003"), VRows{});
    EXPECT_EQ(Curves("1002").size(), 1u);
}

namespace
{

// The database keeps curve "C2" of every road: its deletion fails.
class VektonCurveWithdrawalTest : public VektonCurvesStepTest
{
protected:
    // The exception has to exist before the trigger that raises it. Only deletions are caught, so
    // the tests can still insert a C2.
    VektonCurveWithdrawalTest()
        : VektonCurvesStepTest({"create exception curve_kept 'Кривая C2 не удаляется'",
                                "create trigger curve_kept for apr_vekton_curve before delete as begin "
                                "if (old.curve_id = 'C2') then exception curve_kept; end"})
    {
    }
};

} // namespace

TEST_F(VektonCurveWithdrawalTest, AFailedWithdrawalIsWarnedAndTheOthersGoOn)
{
    Import({PackageCurve(L"C1", L"V-777"), PackageCurve(L"C3", L"V-777", L"13")});
    // Added after the full import, which would otherwise try to delete it and meet the trigger.
    // Kilometre 9 marks it as the old row.
    database->ExecuteImmediate(*context.transaction,
                               "insert into apr_vekton_curve (adm_vekton_code_id, curve_id, start_km, start_m, "
                               "end_km, end_m) values (1001, 'C2', 9, 0, 9, 200)");
    // The failing withdrawal comes first, to show that the rows after it are still handled. The
    // package has a later version than the stored one, so the check at the end can tell a kept
    // version from a new one.
    builder.Write({"CURVES", {Withdrawn(L"C2", L"1"), Withdrawn(L"C1", L"1"), Withdrawn(L"C3", L"0")},
                   L"2024-06-01 00:00:00"});
    const VVektonStepResult result = ImportVektonCurves(context, journalTransaction);
    EXPECT_TRUE(result.updateMode);
    // The failed withdrawal is neither inserted nor counted; the rows after it are done.
    EXPECT_EQ(result.summary, L"кривых ВЕКТОН: 1 из 3");
    EXPECT_EQ(Curves("1001"), (VRows{{L"C2", L"9", L"0", L"9", L"200", L"NULL", L"NULL", L"NULL", L"NULL"},
                                     {L"C3", L"14", L"100", L"14", L"900", L"800", L"650", L"1", L"2024-03-01"}}));
    EXPECT_EQ(Curves("1002").size(), 1u);
    EXPECT_EQ(Journal(),
              (VRows{{L"W", L"-5", L"Ошибка удаления записи c CURVEID = 'C2'", L"NULL", L"NULL", L"NULL", L"NULL"}}));
    // The version stays where it was, so that the next update brings the withdrawal again.
    EXPECT_EQ(StoredVersions(), (VRows{{L"2024-05-17 10:42:05"}}));
}
