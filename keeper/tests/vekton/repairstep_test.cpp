/*
 * Checks the import of repairs into repair_project, first the rule for a single row and then the
 * whole step over a database. The rule reads the kind, the date and the stretch in that order and
 * stops at the first bad one. The step tests import packages through the frame and compare the
 * stored repairs, the journal and the log. Much of the weight is on rows changed in place, because
 * speeds, trains and estimates refer to a repair by its key and must keep their owner. The last
 * test commits and reads the repairs through the calclib loader.
 */
#include "keeper/vekton/repairstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/log/log.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonframecases.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// Ends the text of a refused row. The row tests pass the way name in, and the frame forms the same
// one from the direction and way numbers of the package row.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// A repair of kind 3 on 15 July 2021 from km 11 m 200 to km 12 m 300.
const VVektonRowMap GOOD = {{L"TYPE", L"3"},     {L"DATEREM", L"2021-07-15"}, {L"BEGIN_KM", L"11"},
                            {L"BEGIN_M", L"200"}, {L"END_KM", L"12"},          {L"END_M", L"300"},
                            {L"ROWSTAMP", L"17"}};

// An empty list of changes gives the sound row itself. A change to null makes the field read as
// NULL.
VVektonRowResult RowOf(std::initializer_list<VVektonFieldChange> changes)
{
    return RepairRow(VektonFieldsOf(VektonRowWith(GOOD, changes)), L"90001 - 1");
}

// The values of a sound row of the type and date.
VTexts Values(const wchar_t* type, const wchar_t* date)
{
    // DATEREM fills both the start and the end date. The two zeros and the -1 are the same for
    // every row: they are the categories and the speed, which the file does not supply. The rest
    // is the stretch and the rowstamp of GOOD.
    return {type, date, date, L"0", L"0", L"-1", L"11", L"200", L"12", L"300", L"17"};
}

} // namespace

// The position in the array is the code in the file and the entry is the repair type stored: code
// 3 gives type 7, code 10 gives 26. Codes 0 and 9 share type 0, so the code cannot be worked out
// again from a stored repair.
TEST(RepairRowTest, TheKindsAreTheRepairTypesOfTheTable)
{
    const wchar_t* const types[] = {L"0",  L"1", L"2", L"7", L"6",  L"8",  L"10",
                                    L"11", L"16", L"0", L"26", L"3", L"30", L"27"};
    for (int kind = 0; kind < 14; ++kind)
    {
        const std::wstring text = std::to_wstring(kind);
        const VVektonRowResult row = RowOf({{L"TYPE", text.c_str()}});
        EXPECT_FALSE(row.refused) << kind;
        EXPECT_EQ(VektonValueTexts(row.values), Values(types[kind], L"2021-07-15")) << kind;
        EXPECT_TRUE(row.findings.empty()) << kind;
    }

    struct VCase
    {
        const wchar_t* type;
        // A whole number outside 0 to 13 is an unknown kind, -18; a text that is no whole number,
        // "3.0" and the empty one among them, is a bad field, -7. The message reads the same for
        // both, so the code alone tells them apart.
        int code;
    };
    // An absent TYPE reads as the four letters NULL.
    const VCase refused[] = {{L"14", -18}, {L"-1", -18}, {L"x", -7}, {L"3.0", -7}, {L"", -7}, {nullptr, -7}};
    for (const VCase& c : refused)
    {
        const VVektonRowResult row = RowOf({{L"TYPE", c.type}});
        const std::wstring type = c.type ? c.type : L"NULL";
        EXPECT_TRUE(row.refused) << type;
        EXPECT_TRUE(row.values.empty()) << type;
        EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{
                                    VektonFinding('E', c.code, L"Ошибочный тип ремонта: " + type + WAY, true)}))
            << type;
        // The stretch was not read: the journal keeps the position of the row before.
        EXPECT_EQ(row.km, std::nullopt);
    }
}

TEST(RepairRowTest, TheDateIsYearMonthDayOfTheCalendar)
{
    struct VCase
    {
        const wchar_t* text;
        const wchar_t* date;
    };
    // The time after the T is dropped and slashes are taken as well as hyphens. 29 February passes
    // for the leap year 2020 and is refused for 2021 below.
    const VCase sound[] = {{L"2021-07-15T00:00:00", L"2021-07-15"}, {L"2020-02-29", L"2020-02-29"},
                           {L"2021/07/15", L"2021-07-15"}};
    for (const VCase& c : sound)
    {
        const VVektonRowResult row = RowOf({{L"DATEREM", c.text}});
        EXPECT_FALSE(row.refused) << c.text;
        EXPECT_EQ(VektonValueTexts(row.values), Values(L"7", c.date)) << c.text;
    }
    // Being made of digits in the right places is not enough: 31 April is refused, and so is a
    // month of one digit. The cast gives the null the type of the other entries, without which the
    // type of the list could not be deduced.
    for (const wchar_t* text : {L"15.07.2021", L"", L"2021-13-45", L"2021-02-29", L"2021-04-31", L"2021-7-15",
                                static_cast<const wchar_t*>(nullptr)})
    {
        const VVektonRowResult row = RowOf({{L"DATEREM", text}});
        const std::wstring shown = text ? text : L"NULL";
        EXPECT_TRUE(row.refused) << shown;
        EXPECT_EQ(row.findings, (std::vector<VVektonFinding>{
                                    VektonFinding('E', -19, L"Ошибочная дата ремонта: " + shown + WAY, true)}))
            << shown;
    }
}

TEST(RepairRowTest, TheStretchIsReadAfterTheKindAndTheDate)
{
    // The sound row hands its start back, 11 and 200, for the journal to use.
    const VVektonRowResult sound = RowOf({});
    EXPECT_EQ(VektonValueTexts(sound.values), Values(L"7", L"2021-07-15"));
    EXPECT_EQ(sound.km, 11);
    EXPECT_EQ(sound.m, 200);

    const VVektonRowResult bound = RowOf({{L"END_M", L"3,5"}});
    EXPECT_TRUE(bound.refused);
    EXPECT_EQ(bound.findings,
              (std::vector<VVektonFinding>{VektonFinding('E', -7, L"Ошибочный конечный метр: 3,5" + WAY, true)}));
    // The start was read before the bad end metre, so the position is that of this row, unlike the
    // refusals for the kind.
    EXPECT_EQ(bound.km, 11);

    // Of a bad kind and a bad bound only the kind is told.
    const VVektonRowResult both = RowOf({{L"TYPE", L"20"}, {L"BEGIN_KM", L"x"}});
    EXPECT_EQ(both.findings,
              (std::vector<VVektonFinding>{VektonFinding('E', -18, L"Ошибочный тип ремонта: 20" + WAY, true)}));

    // A bad ROWSTAMP is warned about and stored as NULL; it does not refuse the repair.
    const VVektonRowResult stamp = RowOf({{L"ROWSTAMP", L"x"}});
    EXPECT_FALSE(stamp.refused);
    EXPECT_EQ(VektonValueTexts(stamp.values).back(), L"NULL");
    EXPECT_EQ(stamp.findings, (std::vector<VVektonFinding>{
                                  VektonFinding('W', -7, L"REM: ROWSTAMP не является целым числом: x", false)}));
}

// A repair is tied to the way itself and not to a period of it, hence the WAY lookup, and inPlace
// marks that an existing repair is changed and not replaced. The last check keeps the column list
// as long as the list of values the rule returns.
TEST(RepairRowTest, TheStepIsARowOfTheTableOnTheWay)
{
    const VVektonStep& step = VektonStepOf(VVektonEntity::REPAIRS);
    EXPECT_EQ(step.name, "ImportRepairs");
    EXPECT_EQ(step.file, L"REM");
    EXPECT_EQ(step.rowElement, L"rem");
    EXPECT_EQ(step.entityName, "rem");
    EXPECT_EQ(step.table, "REPAIR_PROJECT");
    EXPECT_EQ(step.lookup, VVektonLookup::WAY);
    EXPECT_EQ(step.idField, L"REMID");
    EXPECT_TRUE(step.inPlace);
    EXPECT_EQ(step.columns.size(), RowOf({}).values.size());
}

namespace
{

// A repair of the fixture's way "1" of direction "90001" on road "17" from km m 100 to endKm m
// 900, the ROWSTAMP "7" + id.
VVektonPackageRow Repair(const std::wstring& id, const std::wstring& type, const std::wstring& date,
                         const std::wstring& km, const std::wstring& endKm, const std::wstring& direction = L"90001")
{
    // Start and end metres are fixed, so a stretch is chosen by its kilometres alone. The rowstamp
    // comes from the id, 72 for id 2, and the direction can be replaced to reach a way the
    // database lacks.
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", L"1"}, {"REMID", id},
            {"TYPE", type},    {"DATEREM", date},     {"BEGIN_KM", km},  {"BEGIN_M", L"100"},
            {"END_KM", endKm}, {"END_M", L"900"},     {"ROWSTAMP", L"7" + id}};
}

// Hands the step to the common frame cases together with a TYPE and a DATEREM the rule accepts.
// The frame knows nothing of these two fields, and without them its rows would be refused before
// the case is reached.
class RepairStepTest : public VVektonFrameCasesTest
{
protected:
    RepairStepTest() : VVektonFrameCasesTest(RepairStep(), {{"TYPE", L"3"}, {"DATEREM", L"2021-07-15"}}) {}

    // The ВЕКТОН repairs of way "1": bpd_id, type, dates, categories, speed, stretch, rowstamp.
    VRows Stored()
    {
        // A repair with a bpd_id came from an import; those of the fixture have none and are
        // counted by Unidentified() instead. The casts give the dates as year-month-day texts
        // whatever the client's format.
        return RowsOf(*database, *context.transaction,
                      "select bpd_id, enu_repair_type_id, cast(start_date as varchar(10)), "
                      "cast(end_date as varchar(10)), category_br, category_ar, speed_br, start_km, start_m, end_km, "
                      "end_m, rowstamp from repair_project where adm_way_id = 1001 and bpd_id is not null "
                      "order by bpd_id");
    }
    // A query in the import's transaction.
    VRows Query(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    // The repairs of way "1" entered without a ВЕКТОН id (the fixture's).
    std::wstring Unidentified()
    {
        // The count comes back as text, so the tests compare it with L"6". It must stay the same
        // through every import, because repairs without an id are not the step's to delete.
        return Query("select count(*) from repair_project where adm_way_id = 1001 and bpd_id is null").at(0).at(0);
    }
    // An estimate of the repair of the id.
    void Estimate(const std::wstring& id)
    {
        // The key is looked up by the bpd_id, so the repair has to be imported first. For an id
        // that is not stored the select is empty and nothing is inserted, without an error.
        database->ExecuteCachedWithParams(
            *context.transaction,
            "insert into repair_estim (repair_project_id) select id from repair_project where bpd_id = ?",
            {VIBField::FromText(id)});
    }
    // The journal rows of a refused insert or change.
    std::size_t Refusals()
    {
        // A change in place that breaks a constraint does not stop the import but leaves a -32766
        // in the journal. Zero here shows that no insert or update was turned down on the way to
        // the expected rows.
        const VRows journal = Journal();
        return static_cast<std::size_t>(
            std::count_if(journal.begin(), journal.end(), [](const auto& row) { return row.at(1) == L"-32766"; }));
    }
};

} // namespace

TEST_F(RepairStepTest, TheFrameCases) { ExpectFrameCases(); }

// Of nine rows the first, the second and the ninth are stored. The second has code 9 and so type
// 0; the ninth has a ROWSTAMP that is no number and is stored with NULL in its place. The other
// six fail on the kind or the date.
TEST_F(RepairStepTest, AFullImportStoresTheSoundRowsAndJournalsTheOthers)
{
    const VVektonStepResult result = Import(
        {Repair(L"1", L"3", L"2021-07-15T00:00:00", L"11", L"11"), Repair(L"2", L"9", L"2021-07-16", L"12", L"12"),
         Repair(L"3", L"14", L"2021-07-15", L"13", L"13"), Repair(L"4", L"-1", L"2021-07-15", L"13", L"13"),
         Repair(L"5", L"x", L"2021-07-15", L"13", L"13"), Repair(L"6", L"3", L"15.07.2021", L"13", L"13"),
         Repair(L"7", L"3", L"", L"13", L"13"), Repair(L"8", L"3", L"2021-13-45", L"13", L"13"),
         VektonRowSet(Repair(L"9", L"10", L"2022-03-01", L"13", L"14"), "ROWSTAMP", L"x")});
    EXPECT_EQ(result.imported, 3u);
    EXPECT_EQ(result.summary, L"ремонтов: 3 из 9");
    EXPECT_EQ(Stored(), (VRows{{L"1", L"7", L"2021-07-15", L"2021-07-15", L"0", L"0", L"-1", L"11", L"100", L"11",
                                L"900", L"71"},
                               {L"2", L"0", L"2021-07-16", L"2021-07-16", L"0", L"0", L"-1", L"12", L"100", L"12",
                                L"900", L"72"},
                               {L"9", L"26", L"2022-03-01", L"2022-03-01", L"0", L"0", L"-1", L"13", L"100", L"14",
                                L"900", L"NULL"}}));
    // A refused row reads no stretch: the journal keeps the start of the row before.
    EXPECT_EQ(Journal(),
              (VRows{{L"I", L"-1", L"Ремонты: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"},
                     {L"E", L"-18", L"Ошибочный тип ремонта: 14" + WAY, L"1001", L"NULL", L"73", L"12", L"100"},
                     {L"E", L"-18", L"Ошибочный тип ремонта: -1" + WAY, L"1001", L"NULL", L"74", L"12", L"100"},
                     {L"E", L"-7", L"Ошибочный тип ремонта: x" + WAY, L"1001", L"NULL", L"75", L"12", L"100"},
                     {L"E", L"-19", L"Ошибочная дата ремонта: 15.07.2021" + WAY, L"1001", L"NULL", L"76", L"12",
                      L"100"},
                     {L"E", L"-19", L"Ошибочная дата ремонта: " + WAY, L"1001", L"NULL", L"77", L"12", L"100"},
                     {L"E", L"-19", L"Ошибочная дата ремонта: 2021-13-45" + WAY, L"1001", L"NULL", L"78", L"12",
                      L"100"},
                     {L"W", L"-7", L"REM: ROWSTAMP не является целым числом: x", L"1001", L"NULL", L"NULL", L"13",
                      L"100"},
                     {L"I", L"-1", L"Импортировано ремонтов: 3 из 9", L"NULL", L"NULL", L"NULL", L"13", L"100"}}));
    // The repairs entered here stay beside them.
    EXPECT_EQ(Unidentified(), L"6");
}

// Two rows lie on the unknown way and one on a known way. The failed lookup is told once in the
// journal and once in the log, where a second sentence follows, and the third row is still
// imported.
TEST_F(RepairStepTest, AWayThatCannotBeHadIsToldOnceAndNoneOfItsRowsIsWritten)
{
    const VDebugLogCapture log;
    const VVektonStepResult result =
        Import({Repair(L"1", L"3", L"2021-07-15", L"11", L"11", L"99999"),
                Repair(L"2", L"3", L"2021-07-15", L"12", L"12", L"99999"),
                Repair(L"3", L"3", L"2021-07-15", L"13", L"13")});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    // The opening, the one failed lookup and the closing row.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-17", L"Не удалось определить ID пути 1 направления 99999",
                                             L"NULL", L"NULL", L"NULL", L"NULL", L"NULL"}));
    const VTexts errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         L"Не удалось определить ID пути 1 направления 99999. Ремонты этого пути не загружены."),
              1);
    EXPECT_EQ(Stored().size(), 1u);
    // The import must not create the direction it could not find.
    EXPECT_EQ(Query("select count(*) from adm_direction where code = '99999'"), (VRows{{L"0"}}));
}

// The second round imports the same file over its own result. Rows that were added and not
// replaced would either double the repairs or be refused by the database, so both the stored rows
// and the refusals are checked each time.
TEST_F(RepairStepTest, AFullImportReplacesTheWaysRepairsWhateverTheScope)
{
    const std::vector<VVektonPackageRow> rows = {Repair(L"1", L"3", L"2021-07-15", L"11", L"11"),
                                                 Repair(L"2", L"10", L"2022-03-01", L"12", L"12")};
    for (int time = 0; time < 2; ++time)
    {
        const VVektonStepResult result = Import(rows);
        EXPECT_EQ(result.imported, 2u);
        EXPECT_EQ(Refusals(), 0u);
        EXPECT_EQ(Stored(), (VRows{{L"1", L"7", L"2021-07-15", L"2021-07-15", L"0", L"0", L"-1", L"11", L"100", L"11",
                                    L"900", L"71"},
                                   {L"2", L"26", L"2022-03-01", L"2022-03-01", L"0", L"0", L"-1", L"12", L"100", L"12",
                                    L"900", L"72"}}));
    }
    EXPECT_EQ(Unidentified(), L"6");

    // A way whose rows all fail keeps its repairs.
    Import({Repair(L"3", L"x", L"2021-07-15", L"13", L"13")});
    // The single row has the bad code x, so there is nothing to put in place of the two stored
    // repairs and they are left alone.
    EXPECT_EQ(Stored().size(), 2u);

    // The main ways alone: the repairs of way "1" the file lacks go all the same.
    context.WayFilter = 1;
    Import({Repair(L"3", L"3", L"2021-07-15", L"13", L"13")});
    EXPECT_EQ(Stored(), (VRows{{L"3", L"7", L"2021-07-15", L"2021-07-15", L"0", L"0", L"-1", L"13", L"100", L"13",
                                L"900", L"73"}}));
    EXPECT_EQ(Unidentified(), L"6");
}

// The first import stores repairs 1, 2 and 3, and the first two get an estimate. The second file
// has 2 and 4 only. Repair 3 is deleted as missing from the file; repair 1 is missing too but
// stays because of its estimate; repair 2 keeps its row and takes the new end, km 14.
TEST_F(RepairStepTest, ARepairWithAnEstimateStaysAndItsRowChangesItInPlace)
{
    Import({Repair(L"1", L"3", L"2021-07-15", L"11", L"11"), Repair(L"2", L"3", L"2021-07-15", L"12", L"12"),
            Repair(L"3", L"3", L"2021-07-15", L"13", L"13")});
    Estimate(L"1");
    Estimate(L"2");
    // The key before the second import. Finding the same one afterwards proves that the row was
    // updated and not deleted and inserted anew.
    const VRows ids = Query("select id from repair_project where bpd_id = 2");

    // Repair 2 again as it was but for its end: a second row would meet UNQ_REPAIR.
    const VVektonStepResult result =
        Import({Repair(L"2", L"3", L"2021-07-15", L"12", L"14"), Repair(L"4", L"0", L"2021-08-01", L"14", L"14")});
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(Refusals(), 0u);
    EXPECT_EQ(Stored(), (VRows{{L"1", L"7", L"2021-07-15", L"2021-07-15", L"0", L"0", L"-1", L"11", L"100", L"11",
                                L"900", L"71"},
                               {L"2", L"7", L"2021-07-15", L"2021-07-15", L"0", L"0", L"-1", L"12", L"100", L"14",
                                L"900", L"72"},
                               {L"4", L"0", L"2021-08-01", L"2021-08-01", L"0", L"0", L"-1", L"14", L"100", L"14",
                                L"900", L"74"}}));
    EXPECT_EQ(Query("select id from repair_project where bpd_id = 2"), ids);
    EXPECT_EQ(Query("select p.bpd_id from repair_estim e join repair_project p on p.id = e.repair_project_id "
                   "order by p.bpd_id"),
              (VRows{{L"1"}, {L"2"}}));
}

// Repair 1 gets a speed, a train and an estimate, and an update then changes its kind, date and
// end. Repair 2 is withdrawn by the mark 1, and repair 5, not stored before, is inserted by the
// same update; the withdrawal is not counted, so two are imported.
TEST_F(RepairStepTest, AnUpdateChangesARepairInPlaceKeepingItsSpeedsTrainsAndEstimates)
{
    Import({Repair(L"1", L"3", L"2021-07-15", L"11", L"11"), Repair(L"2", L"3", L"2021-07-15", L"12", L"12")});
    const VRows ids = Query("select id from repair_project where bpd_id = 1");
    const std::string project = "(select id from repair_project where bpd_id = 1)";
    database->ExecuteImmediate(*context.transaction,
                               "insert into repair_speeds (repair_project_id, start_km, start_m, end_km, end_m, "
                               "speed1, speed2) values (" + project + ", 11, 100, 11, 900, 60, 50)");
    database->ExecuteImmediate(*context.transaction,
                               "insert into repair_train (repair_project_id, enu_type_train_id) values (" + project +
                                   ", 4)");
    Estimate(L"1");

    const VVektonStepResult result =
        Import({VektonChangedRow(Repair(L"1", L"10", L"2021-09-01", L"11", L"12"), L"0"),
                VektonChangedRow(Repair(L"2", L"3", L"2021-07-15", L"12", L"12"), L"1"),
                VektonChangedRow(Repair(L"5", L"1", L"2021-10-01", L"14", L"14"), L"0")});
    EXPECT_TRUE(result.updateMode);
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(Refusals(), 0u);
    EXPECT_EQ(Stored(), (VRows{{L"1", L"26", L"2021-09-01", L"2021-09-01", L"0", L"0", L"-1", L"11", L"100", L"12",
                                L"900", L"71"},
                               {L"5", L"1", L"2021-10-01", L"2021-10-01", L"0", L"0", L"-1", L"14", L"100", L"14",
                                L"900", L"75"}}));
    EXPECT_EQ(Query("select id from repair_project where bpd_id = 1"), ids);
    // The key has just been found unchanged, so rows counted under it are those attached before
    // the update, one in each of the three tables.
    const std::wstring id = ids.at(0).at(0);
    EXPECT_EQ(Query("select count(*) from repair_speeds where repair_project_id = " + WStringToUtf8(id)),
              (VRows{{L"1"}}));
    EXPECT_EQ(Query("select count(*) from repair_train where repair_project_id = " + WStringToUtf8(id)),
              (VRows{{L"1"}}));
    EXPECT_EQ(Query("select count(*) from repair_estim where repair_project_id = " + WStringToUtf8(id)),
              (VRows{{L"1"}}));
    EXPECT_EQ(Unidentified(), L"6");

    // A change older than the stored version passes by without a trace.
    const VRows stored = Stored();
    // Remembers how long the journal is, so that Journal(journalled) gives the rows of the next
    // import alone: its opening and its closing, with 0 of 1 imported and no word on the old
    // change.
    const std::size_t journalled = Journal().size();
    Import({VektonChangedRow(Repair(L"1", L"0", L"2021-09-01", L"11", L"13"), L"0", L"2020-01-01 00:00:00")});
    EXPECT_EQ(Stored(), stored);
    const VRows journal = Journal(journalled);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].at(2), L"Импортировано ремонтов: 0 из 1");
}

TEST_F(RepairStepTest, TheLoaderReadsTheRepairsWithTheirTypesAndDates)
{
    Import({Repair(L"1", L"3", L"2021-07-15", L"11", L"11"), Repair(L"2", L"10", L"2022-03-01", L"12", L"12")});
    // The loader runs on committed data, so the import has to be committed before Loaded() is
    // called.
    CommitImport();
    const VAprinfo aprinfo = Loaded();
    // Turns a kilometre and metre into the text of the absolute coordinate. The records below go
    // through the same conversion, so the two sides can be compared as texts.
    const auto at = [&aprinfo](std::int32_t km, std::int32_t m) {
        return std::to_wstring(aprinfo.GetAbsCoord(VWayCoord(km, m)));
    };
    // The fixture's repairs of the way lie before km 11 m 1 and from km 13 m 1 on.
    const double from = aprinfo.GetAbsCoord(VWayCoord(11, 1));
    const double to = aprinfo.GetAbsCoord(VWayCoord(13, 1));
    VTexts loaded;
    // Keeps the records that lie wholly between km 11 m 1 and km 13 m 1, which leaves out the
    // fixture's own repairs and leaves the two imported ones, types 7 and 26 from codes 3 and 10.
    for (const VAprinfoRepairRecord& record : aprinfo.repairList.GetItems())
        if (record.isThere && record.base >= from && record.end <= to)
            loaded.push_back(std::to_wstring(record.base) + L"|" + std::to_wstring(record.end) + L"|" +
                             std::to_wstring(record.type_id) + L"|" + record.type_descr + L"|" +
                             record.start_date.FormatDateISO() + L"|" + record.end_date.FormatDateISO());
    EXPECT_EQ(loaded, (VTexts{at(11, 100) + L"|" + at(11, 900) + L"|7|Средний ремонт пути|2021-07-15|2021-07-15",
                              at(12, 100) + L"|" + at(12, 900) + L"|26|Реконструкция пути|2022-03-01|2022-03-01"}));
}
