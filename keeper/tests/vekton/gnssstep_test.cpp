/*
 * Checks in two layers how GNSS rows of a package become rows of apr_gnss. The row tests pass a
 * field map to GnssRow and compare the refused flag, the values, the findings and the journal
 * position, with no database. The step tests write rows with the builder, run the step, then read
 * the points through the context's transaction and the journal through a separate one. Journal
 * lines pile up over the imports of one test, so their indexes depend on the imports before. The
 * loader test has to commit first and then reopen the transaction.
 */
#include "keeper/vekton/gnssstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;
using VLines = std::vector<std::wstring>;

// A row that passes every check; the cases below change it field by field. It mixes decimal commas
// and points, so both are accepted even in the unchanged row, and its M is itself a tie: 0,125 is
// stored as 0.13.
const VVektonRowMap POINT = {{L"KM", L"12"},      {L"M", L"0,125"},  {L"LAT", L"55,75"},
                             {L"LON", L"37.61"},  {L"HGT", L"150.5"}, {L"ROWSTAMP", L"8"}};

// The value is a pointer so that a case can tell a NULL field (nullptr) from an empty one (L"");
// the two give different finding texts.
VVektonRowMap PointWith(const std::wstring& name, const wchar_t* value)
{
    return VektonRowWith(POINT, {{name, value}});
}

// Follows the bad value in a finding, hence the leading space. It ends with the way text the row
// tests pass to GnssRow, and the step yields the same text for direction 90001, way 1.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

// M is rounded twice, each time from the written digits. 2.4999999999999999 is stored as 2.50 but
// journalled at metre 2: rounding the stored 2.50, or the nearest double, would give 3.
TEST(GnssRowTest, TheMetreIsKeptInHundredthsAndPlacesTheJournalInWholeMetres)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        std::int32_t journalMetre;
    };
    // Rounding up does not carry into the kilometre: 999.996 becomes 1000.00 and KM stays 12.
    // Negative kilometres, metres and heights are valid values.
    const VCase cases[] = {
        {POINT, {L"12", L"0.13", L"55.75", L"37.61", L"150.5", L"8"}, 0},
        {PointWith(L"M", L"0.125"), {L"12", L"0.13", L"55.75", L"37.61", L"150.5", L"8"}, 0},
        {PointWith(L"M", L"17,5"), {L"12", L"17.50", L"55.75", L"37.61", L"150.5", L"8"}, 18},
        {PointWith(L"M", L"999.996"), {L"12", L"1000.00", L"55.75", L"37.61", L"150.5", L"8"}, 1000},
        // Half away from zero on both sides of it.
        {PointWith(L"M", L"-0.5"), {L"12", L"-0.50", L"55.75", L"37.61", L"150.5", L"8"}, -1},
        {PointWith(L"M", L"-0,125"), {L"12", L"-0.13", L"55.75", L"37.61", L"150.5", L"8"}, 0},
        // Ties of the written digits whose nearest doubles lie below them.
        {PointWith(L"M", L"1.005"), {L"12", L"1.01", L"55.75", L"37.61", L"150.5", L"8"}, 1},
        {PointWith(L"M", L"4,015"), {L"12", L"4.02", L"55.75", L"37.61", L"150.5", L"8"}, 4},
        {PointWith(L"M", L"-1.005"), {L"12", L"-1.01", L"55.75", L"37.61", L"150.5", L"8"}, -1},
        {PointWith(L"M", L"2.4999999999999999"), {L"12", L"2.50", L"55.75", L"37.61", L"150.5", L"8"}, 2},
        {PointWith(L"KM", L"-3"), {L"-3", L"0.13", L"55.75", L"37.61", L"150.5", L"8"}, 0},
        {PointWith(L"HGT", L"-12"), {L"12", L"0.13", L"55.75", L"37.61", L"-12", L"8"}, 0},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = GnssRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_TRUE(row.findings.empty());
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        // The journal's kilometre must equal the stored one; the metre is where the two part.
        EXPECT_EQ(row.km, std::stoi(c.values[0]));
        EXPECT_EQ(row.m, c.journalMetre) << c.values[1];
    }
}

// Height and rowstamp are optional: a bad one costs its own column and the point is still stored.
// The rowstamp finding differs from the height ones in that it names no way and has false as its
// last argument.
TEST(GnssRowTest, ABadHeightOrRowstampIsAWarningAndANull)
{
    struct VCase
    {
        VVektonRowMap row;
        VTexts values;
        VVektonFinding finding;
    };
    const VCase cases[] = {
        {PointWith(L"HGT", nullptr), {L"12", L"0.13", L"55.75", L"37.61", L"NULL", L"8"},
         VektonFinding('W', -7, L"Ошибочная высота: NULL" + WAY, true)},
        {PointWith(L"HGT", L""), {L"12", L"0.13", L"55.75", L"37.61", L"NULL", L"8"},
         VektonFinding('W', -7, L"Ошибочная высота: " + WAY, true)},
        {PointWith(L"HGT", L"1.5.0"), {L"12", L"0.13", L"55.75", L"37.61", L"NULL", L"8"},
         VektonFinding('W', -7, L"Ошибочная высота: 1.5.0" + WAY, true)},
        {PointWith(L"ROWSTAMP", nullptr), {L"12", L"0.13", L"55.75", L"37.61", L"150.5", L"NULL"},
         VektonFinding('W', -7, L"GNSS: ROWSTAMP не является целым числом: NULL", false)},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = GnssRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{c.finding});
    }
}

// Fields are checked in the order KM, M, LAT, LON and the first failure ends the row. What was
// read before it stays in km and m for the journal: a bad M leaves km 12, a bad LAT leaves km 12
// and m 0 (from 0,125).
TEST(GnssRowTest, TheFirstBadPositionOrCoordinateRefusesThePoint)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring text;
        std::optional<std::int32_t> km;
        std::optional<std::int32_t> m;
    };
    // KM has to be written as an integer, so 12.0 fails although its value is whole. 30000000
    // metres are 3000000000 hundredths, above the 2147483647 of a signed 32-bit integer. The word
    // nan needs its own case because the C library's number parsing accepts it.
    const VCase cases[] = {
        {PointWith(L"KM", L"12.0"), L"Ошибочный километр: 12.0" + WAY, std::nullopt, std::nullopt},
        {PointWith(L"KM", nullptr), L"Ошибочный километр: NULL" + WAY, std::nullopt, std::nullopt},
        {PointWith(L"M", L"x"), L"Ошибочный метр: x" + WAY, 12, std::nullopt},
        {PointWith(L"M", L""), L"Ошибочный метр: " + WAY, 12, std::nullopt},
        // Past what the column's hundredths hold: refused, not wrapped into another metre.
        {PointWith(L"M", L"30000000"), L"Ошибочный метр: 30000000" + WAY, 12, std::nullopt},
        {PointWith(L"LAT", L"x"), L"Ошибочная широта: x" + WAY, 12, 0},
        {PointWith(L"LON", L"nan"), L"Ошибочная долгота: nan" + WAY, 12, 0},
        // The first bad value is told alone.
        {[] {
             // Three bad fields at once. Had the check gone on after LAT, LON would add an error
             // and HGT a warning, and the comparison with a single finding would fail.
             VVektonRowMap row = PointWith(L"LAT", nullptr);
             row[L"LON"] = L"y";
             row[L"HGT"] = L"z";
             return row;
         }(),
         L"Ошибочная широта: NULL" + WAY, 12, 0},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = GnssRow(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.text;
        EXPECT_TRUE(row.values.empty());
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, c.text, true)});
        EXPECT_EQ(row.km, c.km) << c.text;
        EXPECT_EQ(row.m, c.m) << c.text;
    }
}

TEST(GnssRowTest, TheStepIsTheReferencePointRowOfTheTable)
{
    const VVektonStep& step = VektonStepOf(VVektonEntity::GNSS);
    EXPECT_EQ(step.name, "ImportGNSS");
    EXPECT_EQ(step.file, L"GNSS");
    EXPECT_EQ(step.rowElement, L"gnss");
    EXPECT_EQ(step.table, "APR_GNSS");
    EXPECT_EQ(step.entityName, "gnss");
    EXPECT_EQ(step.idField, L"GNSSID");
    EXPECT_TRUE(step.journalPosition);
    // Each column needs its value, so the two counts must agree. The row has to be a valid one
    // here, since a refused row has no values; the way text may be empty because no finding uses
    // it.
    EXPECT_EQ(step.columns.size(), GnssRow(VektonFieldsOf(POINT), L"").values.size());
}

namespace
{

// A point of the fixture's way "1" of direction "90001".
VVektonPackageRow PackagePoint(const std::wstring& id, const std::wstring& km, const std::wstring& m,
                               const std::wstring& direction = L"90001", const std::wstring& way = L"1")
{
    // ROWSTAMP is "7" followed by the id, so id 1 is stored with 71, and a bad id such as 4a also
    // brings a stamp, 74a, that is no number.
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", way},   {"GNSSID", id},
            {"KM", km},        {"M", m},              {"LAT", L"55,5"},   {"LON", L"37.25"},
            {"HGT", L"140"},   {"ROWSTAMP", L"7" + id}};
}

class GnssStepTest : public VVektonStepTest
{
protected:
    // The statements go on to the base fixture; GnssHeldPointTest uses them to change the data
    // before its test runs.
    explicit GnssStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed) {}

    // Does not commit, so a test can chain imports and see their joint result in the same
    // transaction.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({"GNSS", rows});
        return RunVektonStep(context, journalTransaction, GnssStep());
    }
    // The points of the fixture's way "1" (its period 2001): bpd_id, km, m, latitude, longitude,
    // altitude, rowstamp.
    VRows Points()
    {
        // Reads in the step's own transaction, where its uncommitted rows are visible. The order
        // is by place, not by id, and expected rows must be listed that way.
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, km, m, latitude, longitude, altitude, rowstamp from apr_gnss "
                      "where apr_gnss_period_id = 2001 order by km, m");
    }
    // The journal: type, code, description, way id, km, m, rowstamp, statement.
    VRows Journal()
    {
        // Ordering by id gives the order of writing. Lines of earlier imports are included.
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, adm_way_id, km, m, rowstamp, sql_string "
                      "from srv_report order by id");
    }
};

} // namespace

TEST_F(GnssStepTest, AFullImportReplacesTheWaysPointsAndJournalsAtTheRowsPosition)
{
    // One good row, one without a height, one with a bad kilometre and one without a rowstamp.
    // Rows with a warning count as imported, which makes 3 of 4.
    const VVektonStepResult result =
        Import({PackagePoint(L"1", L"11", L"0,125"), VektonRowWithout(PackagePoint(L"2", L"12", L"17.5"), "HGT"),
                PackagePoint(L"3", L"12.0", L"5"), VektonRowWithout(PackagePoint(L"4", L"13", L"-0,5"), "ROWSTAMP")});
    EXPECT_EQ(result.summary, L"ГНСС: 3 из 4");
    // The fixture's own points of the period are gone.
    EXPECT_EQ(Points(), (VRows{{L"1", L"11", L"0.13", L"55.5", L"37.25", L"140", L"71"},
                               {L"2", L"12", L"17.50", L"55.5", L"37.25", L"NULL", L"72"},
                               {L"4", L"13", L"-0.50", L"55.5", L"37.25", L"140", L"NULL"}}));
    // The bad kilometre keeps the position of the row before it.
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"ГНСС: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"},
                     {L"W", L"-7", L"Ошибочная высота: NULL" + WAY, L"1001", L"12", L"18", L"72", L"NULL"},
                     {L"E", L"-7", L"Ошибочный километр: 12.0" + WAY, L"1001", L"12", L"18", L"73", L"NULL"},
                     {L"W", L"-7", L"GNSS: ROWSTAMP не является целым числом: NULL", L"1001", L"13", L"-1", L"NULL",
                      L"NULL"},
                     // The closing line keeps the position of the last row.
                     {L"I", L"-1", L"Импортировано ГНСС: 3 из 4", L"NULL", L"13", L"-1", L"NULL", L"NULL"}}));
}

TEST_F(GnssStepTest, AnUpdateReplacesAPointByItsIdAndWithdrawsOne)
{
    // The full import sets the state that the updates below change: points 1, 2 and 3.
    Import({PackagePoint(L"1", L"11", L"100"), PackagePoint(L"2", L"12", L"200"), PackagePoint(L"3", L"13", L"300")});
    // A mark of "0" stores the row and "1" withdraws it. The stored point is found by its id, not
    // its place, so moving it from metre 200 to 250,25 leaves nothing behind at 200.
    const VVektonPackageRow moved = VektonChangedRow(PackagePoint(L"2", L"12", L"250,25"), L"0");
    // Applied twice, the changed point is there once.
    Import({moved, VektonChangedRow(PackagePoint(L"3", L"13", L"300"), L"1")});
    Import({moved});
    // A withdrawal older than the stored version is passed over.
    Import({VektonChangedRow(PackagePoint(L"1", L"11", L"100"), L"1", L"2001-01-01 00:00:00")});
    // Point 1 outlives the outdated withdrawal, point 2 is there once at its new metre, and point
    // 3 is gone.
    EXPECT_EQ(Points(), (VRows{{L"1", L"11", L"100.00", L"55.5", L"37.25", L"140", L"71"},
                               {L"2", L"12", L"250.25", L"55.5", L"37.25", L"140", L"72"}}));
}

// The old points must not be deleted until a new row of the way has passed its checks; otherwise a
// package of bad rows would empty the way.
TEST_F(GnssStepTest, AWayWhosePointsAllFailKeepsItsPoints)
{
    const VRows before = Points();
    // Without stored points the comparison below would hold even if the import had deleted
    // everything.
    ASSERT_EQ(before.size(), 2u);
    const VVektonStepResult result = Import({PackagePoint(L"1", L"x", L"1"), PackagePoint(L"2", L"1.5", L"1")});
    EXPECT_EQ(result.imported, 0u);
    EXPECT_EQ(Points(), before);
    const VRows journal = Journal();
    // The opening line, one error for each row and the closing line.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[1].at(2), L"Ошибочный километр: x" + WAY);
    EXPECT_EQ(journal[2].at(2), L"Ошибочный километр: 1.5" + WAY);
}

TEST_F(GnssStepTest, TheFramesFindingsOfTheStep)
{
    // No file, then a file without rows.
    EXPECT_EQ(RunVektonStep(context, journalTransaction, GnssStep()).summary, L"");
    Import({});
    // Neither failure writes an opening or closing line, so the next import starts at journal
    // index 2.
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл GNSS.xml не существует.", L"NULL", L"NULL", L"NULL", L"NULL",
                                 L"NULL"},
                                {L"E", L"-3", L"Файл GNSS.xml не загружен.", L"NULL", L"NULL", L"NULL", L"NULL",
                                 L"NULL"}}));

    // Two ways without a period, told once each; a bad id; two points at one place.
    const VDebugLogCapture log;
    const VVektonStepResult result =
        Import({PackagePoint(L"1", L"11", L"1", L"90002", L"1"), PackagePoint(L"2", L"12", L"1", L"90002", L"1"),
                PackagePoint(L"3", L"11", L"1", L"90002", L"2"), PackagePoint(L"4a", L"11", L"5"),
                PackagePoint(L"5", L"11", L"5"), PackagePoint(L"6", L"11", L"5,004")});
    // Only point 5 gets in: 1, 2 and 3 have no period, 4a has a bad id, and 6 is rounded from
    // 5,004 to 5.00, the place point 5 already holds.
    EXPECT_EQ(result.summary, L"ГНСС: 1 из 6");
    const VRows journal = Journal();
    // Two lines from before, the opening line, two ways without a period, the bad id, the refused
    // insert and the closing line.
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[2], (VRows::value_type{L"I", L"-1", L"ГНСС: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL",
                                             L"NULL"}));
    for (const auto& [row, way] : {std::pair(3, L"1"), std::pair(4, L"2")})
        EXPECT_EQ(journal[row].at(2), std::wstring(L"Не удалось определить период ГНСС ") + way + L" направления 90002")
            << row;
    // Its way, and no position while no row has set one; the text stamp is no number.
    EXPECT_EQ(journal[5], (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 74a", L"1001", L"NULL",
                                             L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(journal[6].at(0), L"E");
    EXPECT_EQ(journal[6].at(1), L"-32766");
    // The database's message is searched for the constraint's text instead of being compared
    // whole.
    EXPECT_NE(journal[6].at(2).find(L"Точка GNSS должна быть уникальной по координате в пределах периода действия"),
              std::wstring::npos)
        << journal[6].at(2);
    EXPECT_EQ(journal[6].at(4), L"11");
    EXPECT_EQ(journal[6].at(5), L"5");
    EXPECT_NE(journal[6].at(7).find(L"insert into APR_GNSS"), std::wstring::npos) << journal[6].at(7);
    const VLines errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Rows 1 and 2 both meet the way without a period, yet exactly one line may be logged.
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         L"Не удалось определить период ГНСС 1 направления 90002ГНСС этого пути не загружен."),
              1);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: 4a Направление-путь: 90001 - 1RS: 74a"),
              errors.end());
    EXPECT_EQ(Points(), (VRows{{L"5", L"11", L"5.00", L"55.5", L"37.25", L"140", L"75"}}));

    // The scope passes over a direction of unknown kind, and an update says so.
    context.WayFilter = 1;
    // Direction 90002 failed above for want of a period; with the filter set it is turned away
    // earlier, for its kind. The journal had 8 lines, so this import's opening line is at index 8
    // and its warning at 9.
    Import({VektonChangedRow(PackagePoint(L"7", L"13", L"1", L"90002", L"1"), L"0")});
    EXPECT_EQ(Journal().at(9), (VRows::value_type{L"W", L"-27",
                                                   L"Не удалось определить тип направления 90002. Направление не загружено.",
                                                   L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(Journal().at(8).at(2), L"ГНСС: обновление");

    // A road the database lacks ends the import.
    try
    {
        // The import must throw; without FAIL the test would also pass if it returned normally.
        Import({VektonRowSet(PackagePoint(L"8", L"13", L"1"), "SITEID", L"99")});
        FAIL() << "no break";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"В БД ТОРВ-6 отсутствуют дорога с номером 99");
    }
    // The error is journalled although the import is broken off, and no closing line follows it.
    EXPECT_EQ(Journal().back().at(1), L"-23");
}

namespace
{

// The fixture's first point of way "1" is package point 5, and a row of another table refers to it.
class GnssHeldPointTest : public GnssStepTest
{
protected:
    // Id 5 and stamp 75 match what PackagePoint gives for "5", so the withdrawal finds this row.
    // The foreign key has no delete action, so deleting the row fails while gnss_holder refers to
    // it.
    GnssHeldPointTest()
        : GnssStepTest({"update apr_gnss set bpd_id = 5, rowstamp = 75 where id = 2001",
                        "create table gnss_holder (apr_gnss_id bigint references apr_gnss (id))",
                        "insert into gnss_holder values (2001)"})
    {
    }
};

} // namespace

TEST_F(GnssHeldPointTest, AWithdrawalTheDatabaseRefusesIsAWarningAndThePointStays)
{
    const VRows before = Points();
    Import({VektonChangedRow(PackagePoint(L"5", L"10", L"101,5"), L"1")});
    EXPECT_EQ(Points(), before);
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    // A withdrawal does not read its place: the package row has KM 10 and M 101,5, yet both
    // journal columns are NULL.
    EXPECT_EQ(journal[1], (VRows::value_type{L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 75", L"1001", L"NULL",
                                             L"NULL", L"75", L"NULL"}));
}

TEST_F(GnssStepTest, TheLoaderReadsThePointsAtTheirCoordinates)
{
    const std::vector<VVektonPackageRow> package = {PackagePoint(L"1", L"11", L"0,125"),
                                                    VektonRowSet(PackagePoint(L"2", L"12", L"17.5"), "LAT", L"56.125"),
                                                    VektonRowWithout(PackagePoint(L"3", L"14", L"250"), "HGT")};
    // Commits the import before loading, then starts the transaction again because Import and
    // Points work in it. Each point becomes coordinate, latitude, longitude and altitude, in that
    // order.
    const auto loaded = [this] {
        database->Commit(*context.transaction);
        const VAprinfo aprinfo = Loaded();
        database->StartTransaction(*context.transaction);
        std::vector<std::vector<double>> points;
        for (const VAprinfoGNSSLabel& point : aprinfo.gnssList.GetItems())
            points.push_back({point.coord, point.latitude, point.longitude, point.altitude});
        return std::pair(aprinfo, points);
    };
    Import(package);
    const auto [aprinfo, points] = loaded();
    ASSERT_EQ(points.size(), 3u);
    // Expected from the stored 0.13, not the 0,125 of the package, since the loader sees the
    // rounded value.
    EXPECT_DOUBLE_EQ(points[0][0], aprinfo.GetAbsCoord(VWayCoord(11, 0.13)));
    EXPECT_DOUBLE_EQ(points[1][0], aprinfo.GetAbsCoord(VWayCoord(12, 17.5)));
    EXPECT_DOUBLE_EQ(points[2][0], aprinfo.GetAbsCoord(VWayCoord(14, 250)));
    // Exact comparison holds because 55.5, 37.25, 140 and 56.125 have exact binary forms.
    EXPECT_EQ(points[0][1], 55.5);
    EXPECT_EQ(points[0][2], 37.25);
    EXPECT_EQ(points[0][3], 140);
    EXPECT_EQ(points[1][1], 56.125);
    const VRows stored = Points();

    // Again the same package: the same rows and the same points.
    Import(package);
    EXPECT_EQ(Points(), stored);
    EXPECT_EQ(loaded().second, points);

    // An update of one point leaves it alone with its new value.
    Import({VektonChangedRow(VektonRowSet(PackagePoint(L"2", L"12", L"17.5"), "LON", L"38.5"), L"0")});
    // The update row is built afresh without the latitude 56.125, so for this point just the
    // longitude is compared; its neighbours must be wholly unchanged.
    const auto [updated, updatedPoints] = loaded();
    ASSERT_EQ(updatedPoints.size(), 3u);
    EXPECT_EQ(updatedPoints[1][2], 38.5);
    EXPECT_EQ(updatedPoints[0], points[0]);
    EXPECT_EQ(updatedPoints[2], points[2]);
}
