/*
 * Runs whole steps of a ВЕКТОН import against a test database and checks what they leave behind. A
 * case describes package rows in memory, the builder writes them to an XML file, RunVektonStep
 * imports that file, and SQL reads back the tables, the journal and the stored version. Imported
 * rows are read in the import's transaction and journal lines in a second one, since uncommitted
 * changes show up just in the transaction that made them. Runs within a case build on each other:
 * a later import meets the rows, version and journal lines of the earlier ones, so their order
 * matters.
 */
#include "keeper/vekton/vektonstep.h"

#include "keeper/vekton/vektonsteps.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VLines = std::vector<std::wstring>;

// One bolt-hole row of the fixture's way "1" of direction "90001" on road "17".
VVektonPackageRow Hole(const std::wstring& id, const std::wstring& beginKm, const std::wstring& type = L"0",
                       const std::wstring& way = L"1")
{
    // The rowstamp is "5" put before the id, so id 1 gives 51 and id "1a" gives 51a, which ties a
    // stored or journalled rowstamp to its row. Cases overwrite fields by position, [0] for the
    // road, [1] for the direction and [3] for the id, so the order of this list must stay. The
    // stretch runs from metre 100 to metre 900 of one km.
    return {{"SITEID", L"17"},    {"UP_NOM", L"90001"}, {"PUT_NOM", way},   {"NAKLID", id},
            {"TYPE", type},       {"BEGIN_KM", beginKm}, {"BEGIN_M", L"100"}, {"END_KM", beginKm},
            {"END_M", L"900"},    {"ROWSTAMP", L"5" + id}};
}

// The bolt-hole step run over the context of a case: the import in the context's own transaction,
// the journal in another; the rows read back in the import's transaction.
class VektonStepTest : public VVektonStepTest
{
protected:

    // The version travels in the file; Version() shows whether the run stored it.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows, const std::wstring& version = L"2024-05-17 10:42:05")
    {
        VVektonPackageTable table{"NAKL", rows, version};
        builder.Write(table);
        return RunVektonStep(context, journalTransaction, VektonStepOf(VVektonEntity::BOLTSLOT));
    }

    // The file of another step's table, imported by that step.
    VVektonStepResult ImportOf(VVektonEntity entity, const std::vector<VVektonPackageRow>& rows)
    {
        // The file name comes from the step itself. No version is given, so the table's default
        // applies, which the sleeper case finds stored as 2024-05-17 10:42:05.
        const VVektonStep& step = VektonStepOf(entity);
        builder.Write({WStringToUtf8(step.file), rows});
        return RunVektonStep(context, journalTransaction, step);
    }

    // Must use the import's transaction: its rows are not committed yet and cannot be seen from
    // the journal's.
    VRows Imported(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    // The holes of the fixture's way "1": start km, type, rowstamp, bpd_id.
    VRows Holes(const std::string& way = "1")
    {
        // A row belongs to a way through its period, hence the chain of joins. Sorting by bpd_id
        // and then start km gives copies of one id a fixed order.
        return Imported("select b.start_km, b.enu_norma_diameter_id, b.rowstamp, b.bpd_id from apr_boltslot b "
                        "join apr_boltslot_period p on p.id = b.apr_boltslot_period_id "
                        "join adm_way w on w.id = p.adm_way_id join adm_direction d on d.id = w.adm_direction_id "
                        "where d.code = '90001' and w.code = '" + way + "' order by b.bpd_id, b.start_km");
    }
    // The journal: type, code, description, way id, km, m, rowstamp.
    VRows Journal()
    {
        // Hides the fixture's Journal(), which also selects adm_way_id: a row here has six
        // columns, with km at index 3 and rowstamp at index 5. Lines of earlier runs in the same
        // case come first, so indexes count from the first run.
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, km, m, rowstamp from srv_report order by id");
    }
    VRows Version()
    {
        // No row at all means that no version is stored, which is how a case sees that a run held
        // it back.
        return Imported("select v.vekton_ver from srv_vekton v join adm_road r on r.id = v.adm_road_id "
                        "where r.code = '17' and v.entity = 'nakl'");
    }
};

} // namespace

TEST_F(VektonStepTest, AFullImportReplacesTheWaysRowsAndPassesOverKindTwo)
{
    // Id 2 is of kind 2. It counts in the total and among the rows done, but not among the
    // imported ones, hence 2 of 3.
    const VVektonStepResult result = Import({Hole(L"1", L"11"), Hole(L"2", L"12", L"2"), Hole(L"3", L"13", L"1")});
    EXPECT_FALSE(result.updateMode);
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(result.total, 3u);
    EXPECT_EQ(result.summary, L"диаметров отверстий: 2 из 3");
    // File type 0 is stored as 2 and type 1 as 1: row 1 gives km 11 with 2, row 3 gives km 13 with
    // 1.
    EXPECT_EQ(Holes(), (VRows{{L"11", L"2", L"51", L"1"}, {L"13", L"1", L"53", L"3"}}));
    // The opening line comes before any row has set a position. The closing line carries the
    // position of the last row, km 13, m 100.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Диаметр отверстий: полный импорт", L"NULL", L"NULL", L"NULL"},
                                {L"I", L"-1", L"Импортировано диаметров отверстий: 2 из 3", L"13", L"100", L"NULL"}}));
    EXPECT_EQ(context.GetResultsText(), L" • диаметров отверстий: 2 из 3\n");
    EXPECT_EQ(Version(), (VRows{{L"2024-05-17 10:42:05"}}));
    EXPECT_EQ(context.GetRows().done, 3u);
    EXPECT_EQ(context.GetRows().total, 3u);

    // A second import of the same file leaves the same rows.
    Import({Hole(L"1", L"11"), Hole(L"2", L"12", L"2"), Hole(L"3", L"13", L"1")});
    EXPECT_EQ(Holes(), (VRows{{L"11", L"2", L"51", L"1"}, {L"13", L"1", L"53", L"3"}}));
}

TEST_F(VektonStepTest, AWayWhoseRowsAllFailKeepsItsRowsAndTheVersion)
{
    Import({Hole(L"1", L"11")});
    // Neither row can be stored: one has an unreadable start, the other an unknown type. The way
    // must not end up emptied for them, or km 11 would be lost with nothing in its place.
    const VVektonStepResult result = Import({Hole(L"2", L"x"), Hole(L"3", L"12", L"5")}, L"2025-01-01 00:00:00");
    EXPECT_EQ(result.imported, 0u);
    EXPECT_EQ(result.refused, 2u);
    EXPECT_EQ(Holes(), (VRows{{L"11", L"2", L"51", L"1"}}));
    // The next update offers the refused rows again.
    EXPECT_EQ(Version(), (VRows{{L"2024-05-17 10:42:05"}}));
    const VRows journal = Journal();
    // Two lines of the first run, then the opening line, two refusals and the closing line of the
    // second make six, which puts the refusals at 3 and 4.
    ASSERT_EQ(journal.size(), 6u);
    // A start km that cannot be read leaves the position NULL; the km 11 of the run before does
    // not show through.
    EXPECT_EQ(journal[3], (VRows::value_type{L"E", L"-7", L"Ошибочный начальный километр: x Направление-путь: 90001 - 1",
                                             L"NULL", L"NULL", L"52"}));
    // This row's bounds are readable and its type is what fails, so the line does have a position.
    EXPECT_EQ(journal[4], (VRows::value_type{L"E", L"-7",
                                             L"Ошибочный тип диаметров отверстий пути: 5 Направление-путь: 90001 - 1",
                                             L"12", L"100", L"53"}));
}

TEST_F(VektonStepTest, AnUpdateReplacesByIdDeletesWithdrawnRowsAndSkipsOlderOnes)
{
    Import({Hole(L"1", L"11"), Hole(L"2", L"12"), Hole(L"3", L"13"), Hole(L"4", L"14")}, L"2021-03-04 10:20");
    // The stored version is 10:20 without seconds. Row 1, dated 10:20:30 and written with a T, is
    // newer and replaces its stored row; row 3, dated 10:19:00, is older and is skipped. Row 2 is
    // a withdrawal, which deletes but does not count as imported. That leaves 1 of 4.
    const std::vector<VVektonPackageRow> update = {
        VektonChangedRow(Hole(L"1", L"21"), L"0", L"2021-03-04T10:20:30"), VektonChangedRow(Hole(L"2", L"22"), L"1"),
        VektonChangedRow(Hole(L"3", L"23"), L"0", L"2021-03-04 10:19:00"), VektonChangedRow(Hole(L"4", L"24", L"2"), L"1")};
    const VVektonStepResult result = Import(update, L"2021-03-05 00:00:00");
    EXPECT_TRUE(result.updateMode);
    EXPECT_EQ(result.summary, L"диаметров отверстий: 1 из 4");
    // The withdrawal of kind 2 is passed over like every row of that kind.
    EXPECT_EQ(Holes(), (VRows{{L"21", L"2", L"51", L"1"}, {L"13", L"2", L"53", L"3"}, {L"14", L"2", L"54", L"4"}}));
    EXPECT_EQ(Version(), (VRows{{L"2021-03-05 00:00:00"}}));
    // Now older than the stored version, the rows are passed over; without the dates they are
    // applied, twice over without twins.
    EXPECT_EQ(Import(update, L"2021-03-06 00:00:00").imported, 0u);
    // With the dates ignored rows 1 and 3 both count, and row 3 moves at last from km 13 to km 23.
    // The second pass finds both already in their new place and must replace them, not add to
    // them.
    context.ignoreDates = true;
    for (int time = 0; time < 2; ++time)
    {
        EXPECT_EQ(Import(update, L"2021-03-06 00:00:00").imported, 2u);
        EXPECT_EQ(Holes(), (VRows{{L"21", L"2", L"51", L"1"}, {L"23", L"2", L"53", L"3"}, {L"14", L"2", L"54", L"4"}}));
    }
}

// An id stored on two ways, and twice in one file: an update's change leaves one row of it, a
// withdrawal none, wherever the copies lie.
TEST_F(VektonStepTest, AnUpdateReachesEveryStoredCopyOfAnId)
{
    // A full import keeps a repeated id when the copies differ in place: id 1 is stored at km 11
    // of way 1 and at km 12 of way 2.
    Import({Hole(L"1", L"11"), Hole(L"1", L"12", L"0", L"2"), Hole(L"2", L"13")}, L"2021-03-04 10:20");
    ASSERT_EQ(Holes("2").size(), 1u);
    // The row of id 1 names way 1, yet the copy on way 2 has to go too. Id 2 comes at km 15 and
    // then at km 13, and the later row stands.
    Import({VektonChangedRow(Hole(L"1", L"14"), L"0"), VektonChangedRow(Hole(L"2", L"15"), L"0"), VektonChangedRow(Hole(L"2", L"13"), L"0")},
           L"2021-03-05 00:00:00");
    EXPECT_EQ(Holes(), (VRows{{L"14", L"2", L"51", L"1"}, {L"13", L"2", L"52", L"2"}}));
    EXPECT_TRUE(Holes("2").empty());
    Import({VektonChangedRow(Hole(L"1", L"14"), L"1"), VektonChangedRow(Hole(L"2", L"13"), L"1")}, L"2021-03-06 00:00:00");
    EXPECT_TRUE(Holes().empty());
}

TEST_F(VektonStepTest, AChangedRowThatFailsItsChecksLeavesTheStoredOne)
{
    Import({Hole(L"1", L"11")});
    // The start km cannot be read, so there is no new row to store. A step that dropped the old
    // row all the same would lose km 11.
    Import({VektonChangedRow(Hole(L"1", L"bad"), L"0")});
    EXPECT_EQ(Holes(), (VRows{{L"11", L"2", L"51", L"1"}}));
}

TEST_F(VektonStepTest, TheFileAndTheRoadAreCheckedFirst)
{
    // No file.
    const VVektonStepResult missing = RunVektonStep(context, journalTransaction, VektonStepOf(VVektonEntity::BOLTSLOT));
    // A missing file does not throw; it gives an empty summary. Neither this run nor the next,
    // over a file without rows, writes an opening or closing line, so the two findings are all
    // that the journal holds.
    EXPECT_EQ(missing.summary, L"");
    // No rows.
    Import({});
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл NAKL.xml не существует.", L"NULL", L"NULL", L"NULL"},
                                {L"E", L"-3", L"Файл NAKL.xml не загружен.", L"NULL", L"NULL", L"NULL"}}));
    // A road the database lacks ends the import.
    VVektonPackageRow foreign = Hole(L"1", L"11");
    // Field 0 is SITEID, the road's number.
    foreign[0].second = L"99";
    try
    {
        // Unlike the two runs above, this one must end in an exception; FAIL() catches a run that
        // returns.
        Import({foreign});
        FAIL() << "no break";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"В БД ТОРВ-6 отсутствуют дорога с номером 99");
    }
    // The finding is written in the journal's own transaction before the exception leaves the
    // step, so it can still be read, with the same text as the exception.
    EXPECT_EQ(Journal().back(),
              (VRows::value_type{L"E", L"-23", L"В БД ТОРВ-6 отсутствуют дорога с номером 99", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(context.GetResultsText(), L"");
}

TEST_F(VektonStepTest, ABadIdIsJournalledWithoutAPositionBeforeAnyRowSetIt)
{
    const VDebugLogCapture log;
    Import({Hole(L"1a", L"11"), Hole(L"2", L"12")});
    // Km and m are NULL although the row has a readable start, km 11: the bad id stops it before
    // its bounds become the position. The line names the row by its rowstamp, 51a.
    EXPECT_EQ(Journal().at(1),
              (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 51a", L"NULL", L"NULL", L"NULL"}));
    // The log text is matched as a whole. It has no space before "RS:", while the way-code step's
    // line has one.
    const VLines errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: 1a Направление-путь: 90001 - 1RS: 51a"),
              errors.end());
    // The bad id costs its own row alone; row 2 is imported after it.
    EXPECT_EQ(Holes(), (VRows{{L"12", L"2", L"52", L"2"}}));
}

TEST_F(VektonStepTest, AWayWithoutAPeriodIsToldOnce)
{
    VVektonPackageRow unknown = Hole(L"1", L"11");
    unknown[1].second = L"90002";
    // A copy with field 3, the id, changed to 2, so that two separate rows share the unknown
    // direction.
    VVektonPackageRow second = unknown;
    second[3].second = L"2";
    const VVektonStepResult result = Import({unknown, second, Hole(L"3", L"13")});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    // The opening line, one finding for both rows and the closing line. The finding does not end
    // the run: row 3 of the known way is still imported.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-6",
                                             L"Не удалось определить период диаметров отверстий пути 1 направления 90002",
                                             L"NULL", L"NULL", L"NULL"}));
}

TEST_F(VektonStepTest, TheScopeFiltersTheRows)
{
    VVektonPackageRow unknown = Hole(L"1", L"11");
    unknown[1].second = L"90002";
    VVektonPackageRow second = unknown;
    second[3].second = L"2";
    // The fixture's context has a type for direction 90001 alone, namely 0, so the filter has
    // nothing to judge 90002 by.
    context.WayFilter = 1;
    Import({unknown, second, Hole(L"3", L"13")});
    const VRows journal = Journal();
    // The rows of 90002 now stop at the direction's type instead of the missing period. This
    // warning, -27, is written for both rows, whereas -6 in the case without a filter is written
    // once per way; two warnings with the opening and closing lines make four.
    ASSERT_EQ(journal.size(), 4u);
    for (int row : {1, 2})
        EXPECT_EQ(journal[row], (VRows::value_type{L"W", L"-27",
                                                   L"Не удалось определить тип направления 90002. Направление не загружено.",
                                                   L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(Holes(), (VRows{{L"13", L"2", L"53", L"3"}}));

    // Filter 2 leaves out direction 90001 with its type 0, so the same kind of row that filter 1
    // let in is not imported.
    context.WayFilter = 2;
    EXPECT_EQ(Import({Hole(L"4", L"14")}).imported, 0u);
    context.WayFilter = 3;
    // Filter 3 goes by the chosen direction and way: row 5 on way 1 is left out and row 6 on way 2
    // goes in.
    context.chosenDirection = L"90001";
    context.chosenWay = L"2";
    EXPECT_EQ(Import({Hole(L"5", L"15"), Hole(L"6", L"16", L"0", L"2")}).imported, 1u);
    EXPECT_EQ(Holes("2"), (VRows{{L"16", L"2", L"56", L"6"}}));
}

TEST_F(VektonStepTest, ARefusedInsertCarriesTheConstraintsMessage)
{
    // Another id with the same start, km 11, m 100. Its fields are good in themselves, so it is
    // the database that refuses it.
    VVektonPackageRow twin = Hole(L"2", L"11");
    const VVektonStepResult result = Import({Hole(L"1", L"11"), twin});
    EXPECT_EQ(result.imported, 1u);
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1].at(0), L"E");
    EXPECT_EQ(journal[1].at(1), L"-32766");
    // The text comes from the database's constraint, so a part of it is looked for instead of the
    // whole.
    EXPECT_NE(journal[1].at(2).find(L"Участок болтовых отверстий"), std::wstring::npos) << journal[1].at(2);
    // One refused row is enough to hold the version back, even though the other row was imported.
    EXPECT_EQ(Version(), VRows{});
}

TEST_F(VektonStepTest, TheModeIsTheFilesAndTheJournalKeepsTheChoice)
{
    // In both runs the context's mode is the opposite of the file's. The result and the texts
    // follow the file, where change fields on the rows make it an update, while the update_mode
    // column keeps the context's value: 1 beside a full import, then 0 beside an update.
    context.updateMode = true;
    EXPECT_FALSE(Import({Hole(L"1", L"11")}).updateMode);
    context.updateMode = false;
    EXPECT_TRUE(Import({VektonChangedRow(Hole(L"2", L"12"), L"0")}).updateMode);
    EXPECT_EQ(RowsOf(*database, journalTransaction, "select update_mode, description from srv_report order by id"),
              (VRows{{L"1", L"Диаметр отверстий: полный импорт"},
                     {L"1", L"Импортировано диаметров отверстий: 1 из 1"},
                     {L"0", L"Диаметр отверстий: обновление"},
                     {L"0", L"Импортировано диаметров отверстий: 1 из 1"}}));
}

TEST_F(VektonStepTest, TheLoaderReadsTheImportedDiameters)
{
    VVektonPackageRow wide = Hole(L"1", L"11");
    VVektonPackageRow narrow = Hole(L"2", L"13", L"1");
    Import({wide, narrow});
    // Ends the import's transaction before the data is loaded. The fixture's destructor rolls this
    // transaction back only while its handle is set.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // A stretch includes its base and excludes its end, so a point on a shared boundary belongs to
    // the stretch that begins there. -1 means that no stretch covers the point.
    const auto valueAt = [&](std::int32_t km, float m) {
        const double abs = aprinfo.GetAbsCoord(VWayCoord(km, m));
        for (const VAprinfoIndexRecord& record : aprinfo.holeList.GetItems())
            if (record.base <= abs && abs < record.end)
                return record.value;
        return -1;
    };
    // File type 0, stored as 2, loads as 45; file type 1, stored as 1, loads as 36.
    EXPECT_EQ(valueAt(11, 500), 45);
    EXPECT_EQ(valueAt(13, 500), 36);
    // Km 12 and km 14 lie in neither imported stretch, yet they give 36 and not -1: the loaded
    // list has no hole there.
    EXPECT_EQ(valueAt(12, 500), 36);
    EXPECT_EQ(valueAt(14, 300), 36) << "the fixture's own stretch of the period is replaced";
}

TEST_F(VektonStepTest, TheSleeperStepRunsInTheSameFrame)
{
    // The step looks for its id under another name, so field 3 keeps its value and gets the name
    // GBID.
    const auto section = [](const std::wstring& id, const std::wstring& km, const std::wstring& type) {
        VVektonPackageRow row = Hole(id, km, type);
        row[3].first = "GBID";
        return row;
    };
    // Kind 2 is not passed over here as it is for bolt holes, so 3 of 3 go in. Type 1 is stored as
    // 1; types 0 and 2 are both stored as 2.
    const VVektonStepResult result =
        ImportOf(VVektonEntity::CROSSTIE, {section(L"1", L"11", L"1"), section(L"2", L"12", L"0"), section(L"3", L"13", L"2")});
    EXPECT_EQ(result.summary, L"типов шпал: 3 из 3");
    EXPECT_EQ(Imported("select c.start_km, c.enu_crosstie_type_id, c.bpd_id from apr_crosstie c "
                       "join apr_crosstie_period p on p.id = c.apr_crosstie_period_id "
                       "where p.adm_way_id = 1001 order by c.start_km"),
              (VRows{{L"11", L"1", L"1"}, {L"12", L"2", L"2"}, {L"13", L"2", L"3"}}));
    EXPECT_EQ(Imported("select v.vekton_ver from srv_vekton v where v.entity = 'gb'"), (VRows{{L"2024-05-17 10:42:05"}}));
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // Gives value and value_original of the record that covers metre 500, or an empty vector if
    // none does. A stored 1 loads as 1 and 1, a stored 2 as 0 and 2.
    const auto at = [&](std::int32_t km) {
        const double abs = aprinfo.GetAbsCoord(VWayCoord(km, 500));
        for (const VAprinfoSpalaRecord& record : aprinfo.spalaList.GetItems())
            if (record.base <= abs && abs < record.end)
                return std::vector<std::int32_t>{record.value, static_cast<std::int32_t>(record.value_original)};
        return std::vector<std::int32_t>{};
    };
    EXPECT_EQ(at(11), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(at(12), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(at(13), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(VektonStepTest, TheExpansionDevicesOfAWayWithoutAPeriodAreToldOnce)
{
    // Field 1 takes the direction and field 3 gets this step's id name; the rest is a plain
    // bolt-hole row, whose TYPE has no part in this step.
    const auto device = [](const std::wstring& id, const std::wstring& km, const std::wstring& direction) {
        VVektonPackageRow row = Hole(id, km);
        row[1].second = direction;
        row[3].first = "UPSEXTID";
        return row;
    };
    const VDebugLogCapture log;
    const VVektonStepResult result = ImportOf(
        VVektonEntity::CHAMFERED_JOINTS, {device(L"1", L"11", L"90002"), device(L"2", L"12", L"90002"), device(L"3", L"13", L"90001")});
    EXPECT_EQ(result.summary, L"уравнительных приборов: 1 из 3");
    const VLines errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Both rows of 90002 are left out but the message may appear once, so the lines are counted; a
    // mere search would not notice a repeat.
    EXPECT_EQ(std::count(errors.begin(), errors.end(),
                         L"Не удалось определить период уравнительных приборов пути 1 направления 90002. "
                         L"Уравнительные приборы этого пути не загружены."),
              1);
    EXPECT_EQ(Imported("select c.start_km, c.bpd_id from apr_cham_joint c "
                       "join apr_cham_joint_period p on p.id = c.apr_cham_joint_period_id where p.adm_way_id = 1001"),
              (VRows{{L"13", L"3"}}));
}

TEST_F(VektonStepTest, AChangedRowThatTheDatabaseRefusesLeavesTheStoredOne)
{
    Import({Hole(L"1", L"11"), Hole(L"2", L"12")});
    // Moved onto the start of row 2, row 1 breaks the stretch's unique start.
    const VVektonStepResult result = Import({VektonChangedRow(Hole(L"1", L"12"), L"0")});
    EXPECT_EQ(result.imported, 0u);
    EXPECT_EQ(Journal().back().at(2), L"Импортировано диаметров отверстий: 0 из 1");
    // Anything done to the stored row before the refusal has to be undone: row 1 is still at km 11
    // with its old rowstamp, and row 2 is untouched.
    EXPECT_EQ(Holes(), (VRows{{L"11", L"2", L"51", L"1"}, {L"12", L"2", L"52", L"2"}}));
}

TEST_F(VektonStepTest, AWindows1251PackageImportsTheSameRows)
{
    // The way's code is the digit 1 with a Cyrillic "а", and the bad row's start is "ж". Both the
    // search for the way and the text of the finding therefore depend on decoding the file
    // correctly.
    const auto rows = [](const std::wstring& firstId) {
        VVektonPackageRow cyrillic = Hole(firstId, L"11", L"0", L"1а");
        VVektonPackageRow bad = Hole(std::to_wstring(std::stoi(firstId) + 1), L"ж", L"0", L"1а");
        return std::vector<VVektonPackageRow>{cyrillic, bad};
    };
    std::vector<VRows> imported;
    // Both rounds import id 1 in full, so the second replaces the row of the first, and equal
    // results mean equal decoding.
    for (const bool windows1251 : {false, true})
    {
        VVektonPackageTable table{"NAKL", rows(L"1")};
        // The bytes are checked before the import: if the builder ignored the flag, both rounds
        // would read UTF-8 and their agreement would prove nothing.
        table.windows1251 = windows1251;
        // "ж" is the byte E6 in windows-1251, D0 B6 in UTF-8.
        EXPECT_EQ(VVektonPackageBuilder::Text(table).find(windows1251 ? "=\"\xE6\"" : "=\"\xD0\xB6\"") != std::string::npos,
                  true);
        builder.Write(table);
        EXPECT_EQ(RunVektonStep(context, journalTransaction, VektonStepOf(VVektonEntity::BOLTSLOT)).imported, 1u);
        imported.push_back(Holes("1а"));
        // The closing line is the last one, so the finding is second from the end however many
        // lines the earlier round left.
        EXPECT_EQ(Journal().at(Journal().size() - 2).at(2),
                  L"Ошибочный начальный километр: ж Направление-путь: 90001 - 1а");
    }
    EXPECT_EQ(imported[0], (VRows{{L"11", L"2", L"51", L"1"}}));
    EXPECT_EQ(imported[1], imported[0]);
}

namespace
{

// A way-code row names its way in NOM, where a bolt-hole row uses PUT_NOM, and it has no stretch.
// The rowstamp is 9 for all ids.
VVektonPackageRow WayCode(const std::wstring& id, const std::wstring& assetNum, const std::wstring& direction = L"90001",
                          const std::wstring& way = L"1")
{
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"NOM", way}, {"WAYID", id}, {"ASSETNUM", assetNum},
            {"ROWSTAMP", L"9"}};
}

} // namespace

TEST_F(VektonStepTest, WayCodesAreKeptInPlaceAndTheRoadsOthersGoWithAFullImport)
{
    const std::string codes = "select id, adm_way_id, vekton_id, bpd_id from adm_vekton_code where adm_road_id = 1001 "
                              "order by bpd_id";
    EXPECT_EQ(Imported("select vekton_id from adm_vekton_code"), (VRows{{L"V-777"}}));
    // The way's code that the file does not hold goes with the full import.
    const VVektonStepResult first =
        ImportOf(VVektonEntity::VEKTON_CODE, {WayCode(L"1", L"A-1"), WayCode(L"2", L"A-2", L"90001", L"2")});
    EXPECT_EQ(first.summary, L"кодов пути ВЕКТОН: 2 из 2");
    const VRows stored = Imported(codes);
    ASSERT_EQ(stored.size(), 2u);
    // Ids 1001 and 1002 are the fixture's ways "1" and "2".
    EXPECT_EQ(stored[0].at(1), L"1001");
    EXPECT_EQ(stored[0].at(2), L"A-1");
    EXPECT_EQ(stored[1].at(1), L"1002");
    EXPECT_EQ(stored[1].at(2), L"A-2");

    // Again and with one identifier changed: the same rows under the same ids, changed in place,
    // and the curves that hang on them stay.
    database->ExecuteWithParams(*context.transaction,
                                "insert into apr_vekton_curve (adm_vekton_code_id, curve_id) values (?, 'K-1')",
                                {VIBField::FromText(stored[1].at(0))});
    ImportOf(VVektonEntity::VEKTON_CODE, {WayCode(L"1", L"A-1"), WayCode(L"2", L"B-2", L"90001", L"2")});
    // Column 0 is the generated id taken from the first run, so the comparison also fails if a row
    // was deleted and inserted again under a new id.
    VRows expected = stored;
    expected[1][2] = L"B-2";
    EXPECT_EQ(Imported(codes), expected);
    EXPECT_EQ(Imported("select curve_id from apr_vekton_curve c join adm_vekton_code v on v.id = c.adm_vekton_code_id "
                       "where v.bpd_id = 2"),
              (VRows{{L"K-1"}}));
    // An update changes in place too.
    ImportOf(VVektonEntity::VEKTON_CODE, {[] {
                 // ISDELETE and HRONODATE make the file an update, and the date in 2030 is later
                 // than the stored version, so the row is not passed over as old. Id 2 is not in
                 // the file and stays, because an update does not clear what it does not name.
                 VVektonPackageRow row = WayCode(L"1", L"C-1");
                 row.push_back({"ISDELETE", L"0"});
                 row.push_back({"HRONODATE", L"2030-01-01 00:00:00"});
                 return row;
             }()});
    expected[0][2] = L"C-1";
    EXPECT_EQ(Imported(codes), expected);
    // A withdrawal takes the road's row of the id alone.
    database->ExecuteWithParams(*context.transaction, "insert into adm_road (id, code, name) values (2001, '18', 'Другая')",
                                {});
    // This row shares bpd_id 2 with the one about to be withdrawn and differs in its road. A
    // delete by bpd_id alone would take it as well.
    database->ExecuteWithParams(*context.transaction,
                                "insert into adm_vekton_code (adm_road_id, adm_way_id, vekton_id, bpd_id) values (2001, 1001, 'O-2', 2)",
                                {});
    ImportOf(VVektonEntity::VEKTON_CODE, {[] {
                 VVektonPackageRow row = WayCode(L"2", L"B-2", L"90001", L"2");
                 row.push_back({"ISDELETE", L"1"});
                 row.push_back({"HRONODATE", L"2030-01-01 00:00:00"});
                 return row;
             }()});
    EXPECT_EQ(Imported(codes), VRows{expected[0]});
    EXPECT_EQ(Imported("select vekton_id from adm_vekton_code where adm_road_id = 2001"), (VRows{{L"O-2"}}));
}

TEST_F(VektonStepTest, AnIdAFullImportHoldsTwiceIsOneRowChangedInPlaceByTheLaterRow)
{
    // Both rows count as imported although one row remains: the first stores way 1001 with A-5,
    // the second turns it into way 1002 with B-5.
    const VVektonStepResult result =
        ImportOf(VVektonEntity::VEKTON_CODE, {WayCode(L"5", L"A-5"), WayCode(L"5", L"B-5", L"90001", L"2")});
    EXPECT_EQ(result.summary, L"кодов пути ВЕКТОН: 2 из 2");
    EXPECT_EQ(Imported("select adm_way_id, vekton_id from adm_vekton_code where adm_road_id = 1001"),
              (VRows{{L"1002", L"B-5"}}));
}

TEST_F(VektonStepTest, WayCodeFindingsOfTheStep)
{
    const VDebugLogCapture log;
    const VVektonStepResult result = ImportOf(
        VVektonEntity::VEKTON_CODE,
        {WayCode(L"1", L""), WayCode(L"2", L"X", L"90002"), WayCode(L"3", L"Y", L"90002"), WayCode(L"x", L"Z")});
    EXPECT_EQ(result.imported, 0u);
    const VRows journal = Journal();
    // Four rows give three findings between the opening and closing lines: -20 for the empty
    // identifier, one -17 shared by the two rows of 90002, and -4 for id "x".
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-20", L"Пустой идентификатор пути ВЕКТОН. Направление-путь: 90001 - 1",
                                             L"NULL", L"NULL", L"9"}));
    EXPECT_EQ(journal[2], (VRows::value_type{L"E", L"-17", L"Не удалось определить ID пути 1 направления 90002", L"NULL",
                                             L"NULL", L"NULL"}));
    EXPECT_EQ(journal[3].at(1), L"-4");
    const VLines errors = log.LinesOf(LOG_LEVEL_ERROR);
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Ошибочный ID: x Направление-путь: 90001 - 1 RS: 9"), errors.end());
    // Its way's row refused, the way keeps its stored code.
    EXPECT_EQ(Imported("select vekton_id from adm_vekton_code"), (VRows{{L"V-777"}}));

    // A file without rows.
    builder.Write({"WAY", {}});
    // This step puts its own name before the message, which the bolt-hole step does not do for
    // NAKL.xml.
    RunVektonStep(context, journalTransaction, VektonStepOf(VVektonEntity::VEKTON_CODE));
    EXPECT_EQ(Journal().back().at(2), L"Коды путей ВЕКТОН: Файл WAY.xml не загружен.");
}

TEST_F(VektonStepTest, TheLoaderReadsTheImportedWayCode)
{
    ImportOf(VVektonEntity::VEKTON_CODE, {WayCode(L"1", L"A-1")});
    database->Commit(*context.transaction);
    // The loaded code is kept under the road's number, 17.
    EXPECT_EQ(Loaded().vektonWayCode, (std::map<std::wstring, std::wstring>{{L"17", L"A-1"}}));
}

TEST_F(VektonStepTest, AFileTheRunCheckedThatBreaksAmongItsRowsEndsTheImport)
{
    // Rows enough that the break lies beyond what the reader parses at its start.
    std::vector<VVektonPackageRow> rows;
    // All rows share one start. How many of them get stored does not matter, since the case checks
    // how the run ends.
    for (int id = 1; id <= 3000; ++id)
        rows.push_back(Hole(std::to_wstring(id), L"11"));
    VVektonPackageTable table{"NAKL", rows, L"2024-05-17 10:42:05"};
    builder.Write(table);
    std::string text = ReadBytes(folder.Path("NAKL.xml"));
    // An opening tag without an end, put just before the last closing tag, breaks the XML after
    // 3000 good rows.
    const std::size_t end = text.rfind("</NAKL_result>");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "<nakl NAKLID=\"0\">");
    folder.Write("NAKL.xml", text);
    // As the run's check of the package would count it, had the file not changed since.
    context.packageRows[L"NAKL.xml"] = 3001;
    try
    {
        RunVektonStep(context, journalTransaction, VektonStepOf(VVektonEntity::BOLTSLOT));
        FAIL() << "no break";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Файл NAKL.xml прочитан не полностью.");
    }
    const VRows journal = Journal();
    ASSERT_FALSE(journal.empty());
    // Rows were read before the break, so the line may carry a position; type, code and text alone
    // are compared.
    EXPECT_EQ(VRows::value_type(journal.back().begin(), journal.back().begin() + 3),
              (VRows::value_type{L"E", L"-3", L"Файл NAKL.xml прочитан не полностью."}));
}
