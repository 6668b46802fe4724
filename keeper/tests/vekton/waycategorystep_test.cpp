/*
 * Checks the import of way categories and way classes, two steps that follow one rule, by running
 * the same expectations over both kinds. The row tests hand a map of fields straight to the rule
 * and look at its values and findings. The step tests write package rows to the kind's file, run
 * the step on the fixture's transactions, and read back the stored rows and the journal. The
 * journal is shared by both kinds, so tests that count its lines empty it before the next kind
 * runs. The last test commits and reads the result over a second connection, as a ride would.
 */
#include "keeper/vekton/waycategorystep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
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

// The two steps of the one rule: the field of the value and what the messages call it.
struct VKind
{
    // Held by reference, so the step has to outlive the kinds built on it.
    const VVektonStep& step;
    VVektonRowRule rule;
    const wchar_t* field;
    // Opens the message that refuses a bad value; the raw value and the way follow it directly.
    std::wstring prefix;
    // Opens the ROWSTAMP warning. For classes it differs from the field: the field is CLASS, the
    // file FRAGS.
    std::wstring file;
};

std::vector<VKind> Kinds()
{
    return {{WayCategoryStep(), WayCategoryRow, L"CAT", L"Ошибочная категория пути: ", L"CAT"},
            {WayClassStep(), WayClassRow, L"CLASS", L"Ошибочный класс пути: ", L"FRAGS"}};
}

// A null value leaves the field out of the row, while an empty string keeps it there with no text.
// The rule tells the two apart: the first is reported as NULL, the second as an empty value.
VVektonRowMap Stretch(const VKind& kind, const wchar_t* value)
{
    VVektonRowMap row = {{L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"}, {L"END_KM", L"12"}, {L"END_M", L"300"},
                         {L"ROWSTAMP", L"17"}};
    if (value)
        row[kind.field] = value;
    return row;
}

// Starts with a space because it is appended straight to the bad value. The rest repeats the
// "90001 - 1" that the row tests pass to the rule, and the direction and way that Category writes.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

} // namespace

TEST(WayCategoryRowTest, TheValueIsStoredAsReadAfterTheStretch)
{
    struct VCase
    {
        const wchar_t* value;
        const wchar_t* stored;
    };
    // No table translates the value, and none bounds it.
    const VCase cases[] = {{L"1", L"1"}, {L"0", L"0"}, {L" 7", L"7"}, {L"-2", L"-2"}, {L"+2147483647", L"2147483647"}};
    // The upper end is the largest 32-bit signed number: 2147483647 is stored, with its plus sign
    // dropped, and the next test has 2147483648 refused.
    for (const VKind& kind : Kinds())
        for (const VCase& c : cases)
        {
            const VVektonRowResult row = kind.rule(VektonFieldsOf(Stretch(kind, c.value)), L"90001 - 1");
            EXPECT_FALSE(row.refused) << c.value;
            EXPECT_TRUE(row.findings.empty());
            // The values stand in the order of the step's columns: start km and m, end km and m,
            // the value, the rowstamp. Stored relies on the same order when it takes column 4 as
            // the value.
            EXPECT_EQ(VektonValueTexts(row.values), (VTexts{L"11", L"200", L"12", L"300", c.stored, L"17"}));
            EXPECT_EQ(row.values.size(), kind.step.columns.size());
            // The row's position is the start of the stretch, here 11 km 200 m, not its end.
            EXPECT_EQ(row.km, 11);
            EXPECT_EQ(row.m, 200);
        }
}

TEST(WayCategoryRowTest, ABadValueOrBoundRefusesTheRowAndABadRowstampIsWarned)
{
    struct VCase
    {
        VVektonRowMap row;
        // The text after the kind's prefix, or of a bound.
        std::wstring value;
        // A bad bound has a full message of its own, so the kind's prefix is left out for it.
        bool bound;
    };
    for (const VKind& kind : Kinds())
    {
        const VCase cases[] = {
            {Stretch(kind, nullptr), L"NULL", false},
            {Stretch(kind, L""), L"", false},
            {Stretch(kind, L"2.0"), L"2.0", false},
            {Stretch(kind, L"2147483648"), L"2147483648", false},
            // The bounds come first, the first bad one told.
            {[&] {
                 // Three fields are bad here: the value, the end kilometre and the end metre. Just
                 // the end kilometre may be told, which pins both the order of the checks and the
                 // stop at the first failure.
                 VVektonRowMap row = Stretch(kind, L"x");
                 row[L"END_KM"] = L"1a";
                 row[L"END_M"] = L"";
                 return row;
             }(),
             L"Ошибочный конечный километр: 1a", true},
        };
        for (const VCase& c : cases)
        {
            const VVektonRowResult row = kind.rule(VektonFieldsOf(c.row), L"90001 - 1");
            // For categories the third case gives "Ошибочная категория пути: 2.0 Направление-путь:
            // 90001 - 1".
            const std::wstring text = (c.bound ? L"" : kind.prefix) + c.value + WAY;
            EXPECT_TRUE(row.refused) << text;
            EXPECT_TRUE(row.values.empty());
            EXPECT_EQ(row.findings, std::vector<VVektonFinding>{VektonFinding('E', -7, text, true)});
        }
        VVektonRowMap badStamp = Stretch(kind, L"3");
        // A bad rowstamp costs the row only its stamp: NULL is stored in its place and the other
        // five values stay. The warning names the file and not the way, unlike the refusals above.
        badStamp[L"ROWSTAMP"] = L"x";
        const VVektonRowResult row = kind.rule(VektonFieldsOf(badStamp), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), (VTexts{L"11", L"200", L"12", L"300", L"3", L"NULL"}));
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{
                                    VektonFinding('W', -7, kind.file + L": ROWSTAMP не является целым числом: x", false)});
    }
}

TEST(WayCategoryRowTest, TheStepsAreRowsOfTheTable)
{
    const VVektonStep& category = VektonStepOf(VVektonEntity::WAY_CAT);
    EXPECT_EQ(category.file, L"CAT");
    EXPECT_EQ(category.rowElement, L"cat");
    EXPECT_EQ(category.entityName, "cat");
    EXPECT_EQ(category.table, "APR_WAYCAT");
    EXPECT_EQ(category.idField, L"CATID");
    // The rowstamp closes the columns just as it closes the values of a row, so the two lists keep
    // in step.
    EXPECT_EQ(category.columns.back(), "rowstamp");
    const VVektonStep& wayClass = VektonStepOf(VVektonEntity::WAY_CLASS);
    EXPECT_EQ(wayClass.file, L"FRAGS");
    EXPECT_EQ(wayClass.rowElement, L"frags");
    EXPECT_EQ(wayClass.entityName, "class");
    EXPECT_EQ(wayClass.table, "APR_WAYCLASS");
    EXPECT_EQ(wayClass.idField, L"FRAGSID");
    // What the two steps share: the row tests above and the import tests below hold for both kinds
    // because these settings agree.
    for (const VVektonStep* step : {&category, &wayClass})
    {
        EXPECT_EQ(step->lookup, VVektonLookup::PERIOD);
        EXPECT_TRUE(step->journalPosition);
        EXPECT_FALSE(step->inPlace);
    }
}

namespace
{

// A stretch of way "1" (or another) of direction "90001" from km and m to km and m.
VVektonPackageRow Category(const VKind& kind, const std::wstring& id, const std::wstring& value,
                           const std::wstring& beginKm, const std::wstring& beginM, const std::wstring& endKm,
                           const std::wstring& endM, const std::wstring& direction = L"90001")
{
    // The order of the fields matters to the tests that spoil a row: the value is at index 8 and
    // ROWSTAMP is last. The rowstamp is "5" put before the id, so id 1 carries 51, and id "1a"
    // carries "51a", which is no number either.
    return {{"SITEID", L"17"},
            {"UP_NOM", direction},
            {"PUT_NOM", L"1"},
            {WStringToUtf8(kind.step.idField), id},
            {"BEGIN_KM", beginKm},
            {"BEGIN_M", beginM},
            {"END_KM", endKm},
            {"END_M", endM},
            {WStringToUtf8(kind.field), value},
            {"ROWSTAMP", L"5" + id}};
}

// Adds to the step fixture a way to import rows of either kind and to read them back from that
// kind's table.
class WayCategoryStepTest : public VVektonStepTest
{
protected:
    // The statements given here go to the base fixture; WayCategoryKeptTest uses them to put
    // triggers and rows in place before a step runs.
    explicit WayCategoryStepTest(const std::vector<std::string>& committed = {}) : VVektonStepTest(committed) {}

    VVektonStepResult Import(const VKind& kind, const std::vector<VVektonPackageRow>& rows)
    {
        // The file is written anew on every call, so a test can follow a full import with an
        // update of the same kind.
        builder.Write({WStringToUtf8(kind.step.file), rows});
        return RunVektonStep(context, journalTransaction, kind.step);
    }
    // The rows of way "1" under its current period: bpd_id, stretch, value, rowstamp.
    VRows Stored(const VKind& kind)
    {
        // The names of the period table and of its key are built from the step's table: APR_WAYCAT
        // is joined to APR_WAYCAT_period over APR_WAYCAT_period_id. A step whose tables do not
        // follow this pattern could not be read this way.
        const std::string table = kind.step.table;
        const std::string value = kind.step.columns.at(4);
        return RowsOf(*database, *context.transaction,
                      "select t.bpd_id, t.start_km, t.start_m, t.end_km, t.end_m, t." + value + ", t.rowstamp from " +
                          table + " t join " + table + "_period p on p.id = t." + table +
                          "_period_id where p.adm_way_id = 1001 order by t.bpd_id, t.start_km, t.start_m");
    }
};

} // namespace

TEST_F(WayCategoryStepTest, AFullImportReplacesTheWaysPeriodAndStoresOverlapsAsRead)
{
    for (const VKind& kind : Kinds())
    {
        // Both kinds run the same data; this only picks the wording expected in the summary and
        // the journal.
        const bool category = kind.step.table == "APR_WAYCAT";
        // The fixture's class over km 12 goes with the first row of its period.
        const VVektonStepResult result = Import(
            kind, {Category(kind, L"1", L"2", L"10", L"1", L"12", L"500"), Category(kind, L"2", L"4", L"12", L"1", L"13", L"1"),
                   Category(kind, L"3", L"1", L"14", L"900", L"14", L"100"), Category(kind, L"4", L"3", L"13", L"1", L"15", L"500")});
        // Rows 1 and 2 overlap from 12 km 1 m to 12 km 500 m and both stay. Row 3 runs from 14 km
        // 900 m back to 14 km 100 m and is the one not counted.
        EXPECT_EQ(result.imported, 3u);
        EXPECT_EQ(result.summary, (category ? L"категорий пути: 3 из 4" : L"классов путей: 3 из 4"));
        EXPECT_EQ(Stored(kind), (VRows{{L"1", L"10", L"1", L"12", L"500", L"2", L"51"},
                                       {L"2", L"12", L"1", L"13", L"1", L"4", L"52"},
                                       {L"4", L"13", L"1", L"15", L"500", L"3", L"54"}}));
        // A journal line reads as type, code, text, way, km, m and rowstamp. The full import opens
        // with one line and closes with another, so the single refusal makes three.
        const VRows journal = Journal();
        ASSERT_EQ(journal.size(), 3u);
        EXPECT_EQ(journal[0], (VRows::value_type{L"I", L"-1", category ? L"Категория пути: полный импорт" : L"Класс пути: полный импорт",
                                                 L"NULL", L"NULL", L"NULL", L"NULL"}));
        // The stretch that ends before its start is the database's to refuse; the next row goes on.
        EXPECT_EQ(journal[1].at(0), L"E");
        // Only part of the text is looked for, since the message comes from the database and may
        // hold more than the sentence of the exception.
        EXPECT_EQ(journal[1].at(1), L"-32766");
        EXPECT_NE(journal[1].at(2).find(category ? L"Координаты начала участка категории пути должны быть меньше координат конца"
                                                 : L"Координаты начала участка класса пути должны быть меньше координат конца"),
                  std::wstring::npos)
            << journal[1].at(2);
        // A row refused by the database is journalled with its way and start but without its
        // rowstamp, though row 3 carries 53.
        EXPECT_EQ((VRows::value_type{journal[1][3], journal[1][4], journal[1][5], journal[1][6]}),
                  (VRows::value_type{L"1001", L"14", L"900", L"NULL"}));
        // The closing line has no way or rowstamp, but it still shows the start of the last row
        // read, 13 km 1 m of row 4.
        EXPECT_EQ(journal[2], (VRows::value_type{L"I", L"-1",
                                                 category ? L"Импортировано категорий пути: 3 из 4"
                                                          : L"Импортировано классов путей: 3 из 4",
                                                 L"NULL", L"13", L"1", L"NULL"}));
        // Refused rows keep the stored version where it was.
        EXPECT_TRUE(RowsOf(*database, *context.transaction,
                           "select vekton_ver from srv_vekton where entity = '" + kind.step.entityName + "'")
                        .empty());
        // Without this the second kind would find the first kind's lines in its journal and the
        // count of 3 would fail.
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    }
}

TEST_F(WayCategoryStepTest, TheFindingsOfARowCarryItsPosition)
{
    const VDebugLogCapture log;
    for (const VKind& kind : Kinds())
    {
        const bool category = kind.step.table == "APR_WAYCAT";
        // Row 3 is good but for its rowstamp, which is the last field; it is the one row of the
        // four that gets stored.
        VVektonPackageRow badStamp = Category(kind, L"3", L"1", L"14", L"1", L"14", L"900");
        badStamp.back().second = L"x";
        const VVektonStepResult result =
            Import(kind, {Category(kind, L"1", L"2", L"x", L"1", L"12", L"500"), [&] {
                              VVektonPackageRow row = Category(kind, L"2", L"", L"12", L"1", L"13", L"1");
                              // Index 8 is the value in the order Category lays down. Erasing it
                              // gives a row without the field, which the journal tells as NULL.
                              row.erase(row.begin() + 8);
                              return row;
                          }(),
                          badStamp, Category(kind, L"1a", L"1", L"15", L"1", L"15", L"2")});
        EXPECT_EQ(result.imported, 1u);
        const VRows journal = Journal();
        // One opening line, one finding for each of the four rows and one closing line.
        ASSERT_EQ(journal.size(), 6u);
        // Before any row has read its position, none; then the latest row's start.
        EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-7", L"Ошибочный начальный километр: x" + WAY, L"1001", L"NULL",
                                                 L"NULL", L"51"}));
        // Row 2 fails on its value, after its bounds were read, so its own start, 12 km 1 m, is
        // already the position.
        EXPECT_EQ(journal[2], (VRows::value_type{L"E", L"-7", kind.prefix + L"NULL" + WAY, L"1001", L"12", L"1", L"52"}));
        EXPECT_EQ(journal[3], (VRows::value_type{L"W", L"-7", kind.file + L": ROWSTAMP не является целым числом: x",
                                                 L"1001", L"14", L"1", L"NULL"}));
        // Row 4 starts at 15 km 1 m, yet the line shows 14 km 1 m of row 3: a bad id is found
        // before the row's own position is taken. Its rowstamp "51a" appears in the text, while
        // the number column stays NULL.
        EXPECT_EQ(journal[4], (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 51a", L"1001", L"14",
                                                 L"1", L"NULL"}));
        EXPECT_EQ(Stored(kind), (VRows{{L"3", L"14", L"1", L"14", L"900", L"1", L"NULL"}}));
        const VTexts errors = log.LinesOf(LOG_LEVEL_ERROR);
        EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: 1a Направление-путь: 90001 - 1RS: 51a"),
                  errors.end());
        EXPECT_EQ(result.summary, (category ? L"категорий пути: 1 из 4" : L"классов путей: 1 из 4"));
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    }
}

TEST_F(WayCategoryStepTest, AWayWithoutAPeriodIsToldOnceAndAWayWhoseRowsAllFailKeepsItsRows)
{
    const VDebugLogCapture log;
    for (const VKind& kind : Kinds())
    {
        const bool category = kind.step.table == "APR_WAYCAT";
        // Gives way 1 a stored row, so that the check at the end can tell a period left alone from
        // one that was emptied.
        Import(kind, {Category(kind, L"1", L"2", L"10", L"1", L"12", L"500")});
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
        // Two rows lie on direction 90002, for which no period is found, and the third is on way 1
        // with a value that is no number. None can be stored.
        const VVektonStepResult result =
            Import(kind, {Category(kind, L"2", L"1", L"10", L"1", L"11", L"1", L"90002"),
                          Category(kind, L"3", L"1", L"11", L"1", L"12", L"1", L"90002"),
                          Category(kind, L"4", L"x", L"12", L"1", L"13", L"1")});
        EXPECT_EQ(result.imported, 0u);
        const std::wstring failure = category ? L"Не удалось определить период категорий пути 1 направления 90002"
                                              : L"Не удалось определить период классов пути 1 направления 90002";
        const VRows journal = Journal();
        // The opening line, one line for the two rows of direction 90002, one for the bad value
        // and the closing line.
        ASSERT_EQ(journal.size(), 4u);
        EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-6", failure, L"NULL", L"NULL", L"NULL", L"NULL"}));
        EXPECT_EQ(journal[2].at(1), L"-7");
        const VTexts errors = log.LinesOf(LOG_LEVEL_ERROR);
        // The log is captured over both kinds, but the text names the kind, so the other kind's
        // line does not add to the count of one.
        EXPECT_EQ(std::count(errors.begin(), errors.end(),
                             failure + (category ? L". Категории этого пути не загружены." : L". Классы этого пути не загружены.")),
                  1);
        // The way's period was not emptied for a row that failed its checks.
        EXPECT_EQ(Stored(kind), (VRows{{L"1", L"10", L"1", L"12", L"500", L"2", L"51"}}));
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    }
}

TEST_F(WayCategoryStepTest, AnUpdateReplacesByIdAndDeletesWithdrawnRows)
{
    for (const VKind& kind : Kinds())
    {
        Import(kind, {Category(kind, L"1", L"2", L"10", L"1", L"12", L"500"), Category(kind, L"2", L"4", L"12", L"500", L"13", L"1"),
                      Category(kind, L"3", L"1", L"13", L"1", L"14", L"1")});
        // The second argument marks what happened to the row: "0" replaces or adds it, "1"
        // withdraws it. Row 1 gets a new end and value, row 2 goes, row 7 is new, and row 3 is not
        // mentioned and must stay.
        const std::vector<VVektonPackageRow> update = {VektonChangedRow(Category(kind, L"1", L"5", L"10", L"1", L"11", L"1"), L"0"),
                                                       VektonChangedRow(Category(kind, L"2", L"4", L"12", L"500", L"13", L"1"), L"1"),
                                                       VektonChangedRow(Category(kind, L"7", L"3", L"15", L"1", L"15", L"500"), L"0")};
        // Applied twice: a changed row is one row of its id, never one beside the other.
        for (int time = 0; time < 2; ++time)
        {
            // Set on each pass, so the first pass of the second kind does not keep the true left
            // by the first kind.
            context.ignoreDates = time == 1;
            const VVektonStepResult result = Import(kind, update);
            EXPECT_TRUE(result.updateMode);
            // The withdrawn row is not counted as imported. On the second pass row 2 is already
            // gone, and withdrawing it again changes neither the count nor the stored rows.
            EXPECT_EQ(result.imported, 2u);
            EXPECT_EQ(Stored(kind), (VRows{{L"1", L"10", L"1", L"11", L"1", L"5", L"51"},
                                           {L"3", L"13", L"1", L"14", L"1", L"1", L"53"},
                                           {L"7", L"15", L"1", L"15", L"500", L"3", L"57"}}));
        }
    }
}

namespace
{

// The stored rows of the two tables cannot be deleted.
class WayCategoryKeptTest : public WayCategoryStepTest
{
protected:
    // The triggers make every delete from the two tables fail, while inserts and updates still
    // work. Each table also needs a row with bpd_id 1 to withdraw: for categories a period and a
    // row are inserted, for classes the fixture's row 2001 is given that id.
    WayCategoryKeptTest()
        : WayCategoryStepTest({"create exception kinds_kept 'Категории и классы не удаляются'",
                               "create trigger waycat_kept for apr_waycat before delete as begin exception kinds_kept; end",
                               "create trigger wayclass_kept for apr_wayclass before delete as begin exception kinds_kept; end",
                               "insert into apr_waycat_period (id, adm_way_id, start_date, end_date) "
                               "values (3001, 1001, '2000-01-01', '9999-12-31')",
                               "insert into apr_waycat (apr_waycat_period_id, enu_waycat_id, start_km, start_m, end_km, "
                               "end_m, bpd_id) values (3001, 2, 10, 1, 12, 500, 1)",
                               "update apr_wayclass set bpd_id = 1 where id = 2001"})
    {
    }
};

} // namespace

TEST_F(WayCategoryKeptTest, AFailedUpdateDeleteIsJournalled)
{
    const VDebugLogCapture log;
    for (const VKind& kind : Kinds())
    {
        // Row 1 is withdrawn and runs into the trigger. Row 5 has no stored row of its id to
        // remove, so it is added, which shows that a failed delete does not stop the step.
        const VVektonStepResult result = Import(kind, {VektonChangedRow(Category(kind, L"1", L"2", L"10", L"1", L"12", L"500"), L"1"),
                                                       VektonChangedRow(Category(kind, L"5", L"2", L"15", L"1", L"15", L"500"), L"0")});
        EXPECT_EQ(result.imported, 1u);
        const VRows journal = Journal();
        ASSERT_EQ(journal.size(), 3u);
        // A warning, not an error: it carries the way and the rowstamp of the withdrawn row but no
        // position.
        EXPECT_EQ(journal[1],
                  (VRows::value_type{L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 51", L"1001", L"NULL", L"NULL", L"51"}));
        const VTexts debug = log.LinesOf(LOG_LEVEL_DEBUG);
        EXPECT_NE(std::find(debug.begin(), debug.end(), L"ROWSTAMP: 51"), debug.end());
        // The row stays, and the step keeps the version for the next update to offer the row again.
        EXPECT_EQ(Stored(kind).at(0).at(0), L"1");
        // The row that could not be deleted and the new row 5.
        EXPECT_EQ(Stored(kind).size(), 2u);
        EXPECT_TRUE(RowsOf(*database, *context.transaction,
                           "select vekton_ver from srv_vekton where entity = '" + kind.step.entityName + "'")
                        .empty());
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    }
}

TEST_F(WayCategoryStepTest, TheLoaderReadsTheClassesAndTheCategoriesAreStored)
{
    const std::vector<VKind> kinds = Kinds();
    for (const VKind& kind : kinds)
        Import(kind, {Category(kind, L"1", L"2", L"10", L"1", L"12", L"500"), Category(kind, L"2", L"4", L"12", L"500", L"14", L"1")});
    // The reader below is another connection and sees only what is committed, so the import has to
    // be committed before it is opened for reading.
    database->Commit(*context.transaction);

    // The categories come to a ride from the speeds: a select shows them in their period.
    const std::shared_ptr<VIBDatabase> reader = copy.Connect();
    VIBTransaction reading;
    reader->StartTransaction(reading);
    EXPECT_EQ(RowsOf(*reader, reading,
                     "select c.enu_waycat_id, c.start_km, c.start_m, c.end_km, c.end_m, c.bpd_id from apr_waycat c "
                     "join apr_waycat_period p on p.id = c.apr_waycat_period_id "
                     "where p.adm_way_id = 1001 and current_date between p.start_date and p.end_date "
                     "order by c.start_km"),
              (VRows{{L"2", L"10", L"1", L"12", L"500", L"1"}, {L"4", L"12", L"500", L"14", L"1", L"2"}}));
    reader->Rollback(reading);

    VDetectOptions options;
    options.GetOption(L"INSTRUCTION").SetValue(L"ГН-617");
    options.GetOption(L"USE_PDB").SetValue(L"Нет");
    VAprinfo aprinfo;
    ASSERT_TRUE(aprinfo.LoadFromDB(*reader, L"90001", L"1", FixtureWaySection(), FixtureRideDate(),
                                   VAprinfo::FromDatabaseRideDate, options));
    // Looks a coordinate up in the loaded list. Kilometre and metre are first turned into the
    // absolute coordinate in which the records are kept. A record holds its base but not its end,
    // and -1 means that no record covers the point.
    const auto classAt = [&](std::int32_t km, float m) {
        const double abs = aprinfo.GetAbsCoord(VWayCoord(km, m));
        for (const VAprinfoIndexRecord& record : aprinfo.wayClassList.GetItems())
            if (record.base <= abs && abs < record.end)
                return record.value;
        return -1;
    };
    EXPECT_EQ(classAt(10, 1), 2);
    EXPECT_EQ(classAt(12, 499), 2);
    // The two stretches meet at 12 km 500 m. Metre 499 still belongs to the first, and the meeting
    // point itself to the second, because the end of a record is excluded.
    EXPECT_EQ(classAt(12, 500), 4);
    EXPECT_EQ(classAt(13, 500), 4);
    // The fixture's class 3 over km 12 is gone with the full import; past the last stretch, none.
    EXPECT_EQ(classAt(14, 100), 0);
}
