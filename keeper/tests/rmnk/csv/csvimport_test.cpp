/*
 * Drives the CSV import of passport data from files on disk to committed rows, and tests some of
 * its steps alone: the period update, the loading of the distances and of their kilometre lengths.
 * An import sorts its files by kind, brings the periods of validity up to date, deletes the old
 * rows of the distances named in the files and then inserts the new ones. The step tests work
 * inside the fixture's open transaction, whereas the import tests commit their own changes first
 * and read the outcome with CommittedRows. Message boxes and progress calls pile up over a whole
 * test, so a test with several imports looks at the last box.
 */
#include "keeper/rmnk/csv/csvimport.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/tests/fixtures/filesizelimit.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "keeper/tests/imports/importdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

VTime Date(int year, int month, int day)
{
    VTime date;
    date.year = static_cast<uint16_t>(year);
    date.month = static_cast<uint16_t>(month);
    date.day = static_cast<uint16_t>(day);
    return date;
}

// The cast to varchar(10) gives the date as year-month-day text, so the expected rows need no date
// type.
const std::string periodsOfWay1002 = "select cast(start_date as varchar(10)), cast(end_date as varchar(10)) from "
                                     "tpl_nst_km_period where adm_way_id = 1002 order by start_date";
const std::string periodsOfWay1001 = "select cast(start_date as varchar(10)), cast(end_date as varchar(10)) from "
                                     "tpl_nst_km_period where adm_way_id = 1001 order by start_date";
// Ordering by length after the kilometre gives twins of one kilometre a fixed place, so a row
// entered twice shows up as a plain difference.
const std::string kmsOfWay1001 = "select k.km, k.len, k.start_m, k.end_m from tpl_nst_km k join tpl_nst_km_period p "
                                 "on k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1001 order by k.km, k.len";

class CsvImportTest : public VImportDatabaseTest
{
protected:
    // The text is written byte for byte, which lets tests put a byte order mark or bytes that are
    // no UTF-8 into a file. The returned path is in the form the import takes and repeats in its
    // messages.
    std::wstring File(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = folder / name;
        WriteBytes(path, text);
        return FromFsPath(path);
    }

    CsvImportTest()
    {
        // Every import gets a progress object of its own, but all of them record into the one
        // vector of the fixture. The lambda refers to this fixture, which has to outlive the
        // import.
        user.newProgress = [this] { return std::make_unique<VKeptRecordingProgress>(progress); };
    }

    // The import day is fixed, so results do not depend on the clock. The import works on the
    // connection that copy.Connect() gives it, so rows a test adds through its own transaction are
    // committed before this call. The return value is dropped here; the storage failure test calls
    // ConvertRmnkCsv itself to look at it.
    void Import(const std::vector<std::wstring>& paths)
    {
        ConvertRmnkCsv(copy.Connect(), paths, user, Date(2024, 5, 31));
    }

    // The texts of the boxes of the caption, in order.
    std::vector<std::wstring> Boxes(const std::wstring& caption) const
    {
        std::vector<std::wstring> texts;
        for (const VMessageBox& box : boxes.GetBoxes())
            if (box.caption == caption)
                texts.push_back(box.text);
        return texts;
    }

    VScratchFolder folder;
    VCsvImportUser user;
    std::vector<VProgressCall> progress;
    // Questions are answered with No unless a test sets another answer, so an import that asks
    // whether to keep its result keeps nothing by default.
    VMessageBoxRecorder boxes{wxNO};
};

// The first line names the table the rows are for, and the lines below it name the direction, way
// and distance they belong to.
const std::string kmHead = "Нестандартные километры\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";
// The same direction and distance lines as in kmHead without the title, for files of other tables.
const std::string way1 = "Направление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";
// Two switches and one of a mark the catalogue lacks, which deletes nothing.
const std::string switchesFile = "Стрелочные переводы\n" + way1 +
                                 ";;12;11;500;1/11;пш;Влево;\n;;14;12.050;1/18п;прш;Вправо;\n;;16;12;600;1/18 П;пш;Влево;\n";
// A place is written as kilometre and metre joined by a point, so 10.100 is metre 100 of kilometre
// 10. The single date of a row becomes the end of the repair, and the day before it the start.
const std::string repairsFile = "Виды ремонта\n" + way1 +
                                ";;10.100;10.600;Средний ремонт пути;31.05.2024;\n"
                                ";;12.0;12.500;Реконструкция пути;01.03.2024;\n";
// The order of these columns is the order of the cells in otherSwitches and in the expected rows
// of the tests.
const std::string switchesOfWay1001 = "select s.num, s.km, s.m, s.enu_cross_mark_id, s.enu_switch_dir_id, s.enu_side_id, "
                                      "s.enu_point_object_type_id from tpl_switch s join tpl_switch_period p on "
                                      "s.tpl_switch_period_id = p.id where p.adm_way_id = 1001 order by s.km, s.m";
const std::string repairsOfWay1001 = "select enu_repair_type_id, cast(start_date as varchar(10)), cast(end_date as "
                                     "varchar(10)), start_km, start_m, end_km, end_m from repair_project where "
                                     "adm_way_id = 1001 order by start_km, start_m";
// The switches of ПЧ-8 and beyond, which every import of ПЧ-7 leaves.
const VRows otherSwitches{{L"7", L"14", L"601", L"9", L"1", L"1", L"12"},
                          {L"9", L"14", L"801", L"10", L"1", L"0", L"13"},
                          {L"11", L"15", L"101", L"11", L"1", L"0", L"14"},
                          {L"13", L"15", L"501", L"3", L"-1", L"1", L"9"},
                          {L"15", L"16", L"501", L"3", L"1", L"1", L"9"}};

} // namespace

// Without records of sections to take dates from, the new period runs from 1970-01-01 to
// 9999-12-31. The second call, with a later import day, finds that period current and must neither
// move its dates nor add another.
TEST_F(CsvImportTest, APeriodIsOpenedForAWayWithout)
{
    std::wstring message;
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1002}, {}, Date(2024, 5, 31),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1002), (VRows{{L"1970-01-01", L"9999-12-31"}}));
    // Once it exists it stays as it is.
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1002}, {}, Date(2024, 6, 1),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1002), (VRows{{L"1970-01-01", L"9999-12-31"}}));
    EXPECT_EQ(message, L"");
}

// A section record of the same way supplies both dates, which then replace the defaults used when
// there is none.
TEST_F(CsvImportTest, APeriodTakesTheDatesOfTheWaysSections)
{
    VDistWayRecords records(1);
    records[0].wayId = 1002;
    records[0].periodStart = Date(2000, 1, 1);
    records[0].periodEnd = Date(2030, 12, 31);
    std::wstring message;
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1002}, records,
                                   Date(2024, 5, 31), message));
    EXPECT_EQ(Rows(periodsOfWay1002), (VRows{{L"2000-01-01", L"2030-12-31"}}));
}

TEST_F(CsvImportTest, APeriodEndedBeforeTheImportIsFollowedByANewOne)
{
    // The change is left uncommitted on purpose of the step tests' setup: UpdateImportPeriod gets
    // the same transaction and sees it.
    Run("update tpl_nst_km_period set end_date = '2024-02-29' where id = 1001");
    std::wstring message;
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1001}, {}, Date(2024, 5, 31),
                                   message));
    // The new period starts on the day after the old one ended, which in the leap year 2024 is 1
    // March, so the two neither overlap nor leave a gap. The ended period keeps its dates.
    EXPECT_EQ(Rows(periodsOfWay1001), (VRows{{L"2000-01-01", L"2024-02-29"}, {L"2024-03-01", L"9999-12-31"}}));
    // A period that ends on the import day is still current.
    Run("update tpl_nst_km_period set end_date = '2024-05-31' where start_date = '2024-03-01' and adm_way_id = 1001");
    ASSERT_TRUE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1001}, {}, Date(2024, 5, 31),
                                   message));
    EXPECT_EQ(Rows(periodsOfWay1001).size(), 2u);
}

TEST_F(CsvImportTest, TwoLatestPeriodsAreRefused)
{
    // The way's own period also ends on 9999-12-31, so two rows now share the greatest end date
    // and there is no single latest period to go by.
    Run("insert into tpl_nst_km_period (adm_way_id, start_date, end_date) values (1001, '2010-01-01', '9999-12-31')");
    std::wstring message;
    EXPECT_FALSE(UpdateImportPeriod(*database, transaction, {"tpl_nst_km_period", "", 1001}, {}, Date(2024, 5, 31),
                                    message));
    // The message carries the failed query followed by the reason, so that the user can see which
    // table and way are concerned.
    EXPECT_EQ(message, Utf8ToWString(SqlLatestPeriodQuery({"tpl_nst_km_period", "", 1001})) +
                           L"\n\nНеверный запрос: более одного ответа");
    EXPECT_TRUE(message.starts_with(L"select id, start_date, end_date from tpl_nst_km_period where adm_way_id = 1001 "
                                    L"and end_date = (select max(end_date) from tpl_nst_km_period where adm_way_id = "
                                    L"1001)"));
    // The train type is a condition in the inner select as well as the outer one. Without it
    // inside, the latest end could come from another type and the outer select would then find
    // nothing.
    EXPECT_EQ(SqlLatestPeriodQuery({"apr_speed_tr_period", "4", 1001}),
              "select id, start_date, end_date from apr_speed_tr_period where adm_way_id = 1001 and "
              "enu_type_train_id = 4 and end_date = (select max(end_date) from apr_speed_tr_period where "
              "adm_way_id = 1001 and enu_type_train_id = 4)");
}

TEST_F(CsvImportTest, NextCalendarDayCrossesMonthsAndYears)
{
    EXPECT_EQ(NextCalendarDay(Date(2024, 2, 28)).FormatDateISONarrow(), "2024-02-29");
    EXPECT_EQ(NextCalendarDay(Date(2024, 2, 29)).FormatDateISONarrow(), "2024-03-01");
    EXPECT_EQ(NextCalendarDay(Date(2023, 12, 31)).FormatDateISONarrow(), "2024-01-01");
    EXPECT_EQ(NextCalendarDay(Date(2024, 3, 30)).FormatDateISONarrow(), "2024-03-31");
}

// Each record stands for one distance on one way, with all of its sections gathered: way "2" has
// two of them in one record. Neighbouring distances may overlap, as ПЧ-7 and ПЧ-8 do between
// 13:900 and 13:950.
TEST_F(CsvImportTest, TheStructureHoldsEveryDistanceOfAWay)
{
    const VDistWayRecords records = LoadDistWayRecords(database, transaction, "2024-05-31");
    // The checks below index the first three records, so fewer than three has to stop the test.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].Describe(), L"90001-1 ПЧ-7 (10:1-13:950)");
    EXPECT_EQ(records[1].Describe(), L"90001-1 ПЧ-8 (13:900-15:500)");
    EXPECT_EQ(records[2].Describe(), L"90001-2 ПЧ-7 (20:0-22:0;30:0-32:0)");
    EXPECT_EQ(records[2].wayId, 1002);
    // Loading the structure enters the kilometres only; their lengths stay at -1 until
    // LoadKmLengths is called.
    EXPECT_EQ(records[2].kmLengths, (VKmLengthTable{{20, -1}, {21, -1}, {22, -1}, {30, -1}, {31, -1}, {32, -1}}));
    EXPECT_EQ(records[0].periodStart.FormatDateISONarrow(), "2000-01-01");
    EXPECT_EQ(records[0].periodEnd.FormatDateISONarrow(), "9999-12-31");
    // A section period that starts on the import day is current.
    Run("update tpl_dist_section_period set start_date = '2024-05-31' where id = 1001");
    EXPECT_EQ(LoadDistWayRecords(database, transaction, "2024-05-31")[0].Describe(), L"90001-1 ПЧ-7 (10:1-13:950)");
}

TEST_F(CsvImportTest, AWholeImportReplacesTheDistancesRows)
{
    // An estimate keeps its repair whatever the import brings.
    Run("insert into repair_estim (repair_project_id) values (2003)");
    // The import has to find the estimate when it decides which repairs to delete, so it is
    // committed first.
    database->Commit(transaction);
    const std::wstring first = File("first.csv", kmHead + ";;11;1100;\n;;12;1050;\n");
    // The byte order mark in front of the title must not keep the title from being recognised.
    // This file adds a kilometre to the same distance as the first, so both files' rows have to
    // survive together.
    const std::wstring second = File("second.csv", "\xEF\xBB\xBF" + kmHead + ";;13;950;\n");
    // The row gives the middle and the length: 40 m around metre 1070 is stored as 1050 to 1090.
    const std::wstring bridges = File("bridges.csv", "Мосты и тоннели\n" + way1 + ";;11;1070;40;б/б;\n");
    const std::wstring switches = File("switches.csv", switchesFile);
    const std::wstring repairs = File("repairs.csv", repairsFile);
    // The files come in mixed order, and one has a title that belongs to no table; it is passed
    // over without an error box.
    Import({repairs, first, switches, File("other.csv", "Что-то другое\n"), bridges, second});
    EXPECT_EQ(Boxes(L"Ошибка"), std::vector<std::wstring>{});
    // The eight are three kilometres, two switches, two repairs and one bridge. The switch whose
    // mark the catalogue lacks is not counted.
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 8 записей"});
    // Each kilometre starts at metre 1 and ends at its length plus 1, so 1100 m give 1101.
    const VRows expected{{L"11", L"1100", L"1", L"1101"}, {L"12", L"1050", L"1", L"1051"}, {L"13", L"950", L"1", L"951"}};
    EXPECT_EQ(CommittedRows(kmsOfWay1001), expected);
    // The second switch has its place in one cell, 12.050, which is read as kilometre 12, metre
    // 50. The rows of the other distances lie further along the way and so follow in the sorted
    // result.
    VRows expectedSwitches{{L"12", L"11", L"500", L"4", L"-1", L"-1", L"11"},
                           {L"14", L"12", L"50", L"7", L"1", L"1", L"14"}};
    expectedSwitches.insert(expectedSwitches.end(), otherSwitches.begin(), otherSwitches.end());
    EXPECT_EQ(CommittedRows(switchesOfWay1001), expectedSwitches);
    // Those of ПЧ-7 go but for the estimated one; those of ПЧ-8 stay.
    const VRows expectedRepairs{{L"7", L"2024-05-30", L"2024-05-31", L"10", L"100", L"10", L"600"},
                                {L"26", L"2024-02-29", L"2024-03-01", L"12", L"0", L"12", L"500"},
                                {L"8", L"2021-01-01", L"2021-02-01", L"13", L"1", L"13", L"501"},
                                {L"1", L"2019-01-01", L"2019-02-01", L"14", L"101", L"14", L"300"},
                                {L"2", L"2024-01-01", L"2024-02-01", L"14", L"301", L"14", L"501"}};
    EXPECT_EQ(CommittedRows(repairsOfWay1001), expectedRepairs);
    // The select stops before kilometre 13, which keeps the fixture's bridges at kilometre 14 out
    // of the comparison.
    const std::string bridgesOfWay1001 = "select b.name, b.start_km, b.start_m, b.end_km, b.end_m from "
                                         "bld_bridge_section b join bld_bridge_section_period p on "
                                         "b.bld_bridge_section_period_id = p.id where p.adm_way_id = 1001 and "
                                         "b.start_km < 13";
    EXPECT_EQ(CommittedRows(bridgesOfWay1001), (VRows{{L"90001_1 мост б/б 11 км", L"11", L"1050", L"11", L"1090"}}));
    // The same files again give the same rows, no twins.
    Import({second, bridges, repairs, switches, first});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), expected);
    EXPECT_EQ(CommittedRows(switchesOfWay1001), expectedSwitches);
    EXPECT_EQ(CommittedRows(repairsOfWay1001), expectedRepairs);
    EXPECT_EQ(CommittedRows(bridgesOfWay1001), (VRows{{L"90001_1 мост б/б 11 км", L"11", L"1050", L"11", L"1090"}}));
    // The period was current already, so both imports put their rows into it and opened no other.
    EXPECT_EQ(CommittedRows(periodsOfWay1001), (VRows{{L"2000-01-01", L"9999-12-31"}}));
}

TEST_F(CsvImportTest, PeriodsComeBeforeTheRowsAndOtherDistancesStay)
{
    // Km 15 lies in ПЧ-8 alone; way "2" has no period of non-standard kilometres yet.
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 15, 1, 1101, 1100)");
    database->Commit(transaction);
    // The second direction line has no distance line after it, so ПЧ-7 carries over to way "2".
    Import({File("km.csv", kmHead + ";;11;1100;\nНаправление: Москва - Тверь (90001);Путь 2\n;;31;990;\n")});
    // The two kilometres and the period opened for way "2".
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 3 записи"});
    // The fixture's kilometres 12 and 13 are gone although the file names only 11: the whole
    // distance is replaced, not just the kilometres listed. Kilometre 15 lies outside ПЧ-7 and
    // stays.
    EXPECT_EQ(CommittedRows(kmsOfWay1001), (VRows{{L"11", L"1100", L"1", L"1101"}, {L"15", L"1100", L"1", L"1101"}}));
    EXPECT_EQ(CommittedRows(periodsOfWay1002), (VRows{{L"2000-01-01", L"9999-12-31"}}));
    // The window tells each phase, and its bar steps per table, per period and per statement.
    std::vector<std::wstring> messages;
    int steps = 0;
    for (const VProgressCall& call : progress)
    {
        if (call.operation == "SetMessage")
            messages.push_back(call.text);
        // The comparison is a bool, which adds 1 for a step and 0 for any other call.
        steps += call.operation == "Step";
    }
    // The order matters as much as the texts: periods are updated before the old rows are deleted,
    // and the new rows come after both, because each row needs the id of its period. The cache of
    // kilometres is renewed last, once the rows are in.
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Загрузка административной структуры", L"Нестандартные километры",
                                                   L"Нестандартные километры ПЧ-7", L"Обновление периодов действия",
                                                   L"Удаление устаревших данных",
                                                   L"90001-1 ПЧ-7 (10:1-13:950) нст.км 11=1100м",
                                                   L"90001-2 ПЧ-7 (20:0-22:0;30:0-32:0) нст.км 31=990м",
                                                   L"Обновление кэша нестандартных километров"}));
    EXPECT_EQ(steps, 1 + 2 + 2 + 2);
    // The row hangs on the period that this same import opened.
    EXPECT_EQ(CommittedRows("select k.km, k.len from tpl_nst_km k join tpl_nst_km_period p on "
                            "k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1002"),
              (VRows{{L"31", L"990"}}));
}

// The totals count every row the import enters: the periods it opens too, which the table then
// holds beside the rows.
TEST_F(CsvImportTest, TheTotalsCountThePeriodsTheImportOpens)
{
    // Read separately from the period, so that the test can check both parts of the total against
    // the tables.
    const std::string kmsOfWay1002 = "select k.km, k.len from tpl_nst_km k join tpl_nst_km_period p on "
                                     "k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1002 order by k.km";
    const std::wstring path = File("km.csv", "Нестандартные километры\nНаправление: Москва - Тверь (90001);Путь 2\n"
                                             "ПЧ-7\n;;30;990;\n;;31;1010;\n");
    Import({path});
    // Two kilometres and one opened period make three.
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 3 записи"});
    EXPECT_EQ(CommittedRows(periodsOfWay1002), (VRows{{L"2000-01-01", L"9999-12-31"}}));
    EXPECT_EQ(CommittedRows(kmsOfWay1002), (VRows{{L"30", L"990"}, {L"31", L"1010"}}));
    // The period is there now: the same file enters its two rows alone.
    Import({path});
    // The boxes of both imports are in the list, so the last one belongs to the second import.
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)").back(), L"Всего занесено 2 записи");
    EXPECT_EQ(CommittedRows(periodsOfWay1002), (VRows{{L"2000-01-01", L"9999-12-31"}}));
    EXPECT_EQ(CommittedRows(kmsOfWay1002), (VRows{{L"30", L"990"}, {L"31", L"1010"}}));
}

// The rows of a table run one statement text, whatever their way, period or catalogue entry, so
// that it is prepared once; the ids they look up are read by one select per table and run.
TEST_F(CsvImportTest, ATablesRowsRunOneStatementAndEachLookupOneSelect)
{
    // Two ways are used, one of which has no period yet, so the rows differ in everything that
    // could tempt the statement text to vary.
    const std::wstring kms = File("km.csv", kmHead + ";;11;1100;\n;;12;1050;\n"
                                                     "Направление: Москва - Тверь (90001);Путь 2\n;;31;990;\n");
    const std::wstring switches = File("switches.csv", switchesFile);
    // The mark is taken right before the import, so that statements run while setting up are not
    // counted.
    const std::size_t mark = LogMark();
    Import({kms, switches});
    ASSERT_EQ(Boxes(L"Ошибка"), std::vector<std::wstring>{});
    std::map<std::wstring, std::size_t> inserts;
    std::map<std::wstring, std::size_t> lookups;
    // The space after each table name in the prefixes matters: without it the inserts into
    // tpl_nst_km_period would be counted among those of the kilometres. The lookups are recognised
    // by selecting a key and an id.
    for (const auto& [text, count] : StatementRunsSince(mark))
        if (text.starts_with(L"insert into tpl_nst_km ") || text.starts_with(L"insert into tpl_switch "))
            inserts[text] = count;
        else if (text.find(L", id from ") != std::wstring::npos)
            lookups[text] = count;
    // Values go in as parameters, which is what keeps the text the same for all rows. The switch
    // with the unknown mark never reaches its insert, hence two runs for three lines in the file.
    const std::map<std::wstring, std::size_t> expectedInserts{
        {L"insert into tpl_nst_km (km, len, start_m, end_m, tpl_nst_km_period_id) values (?, ?, ?, ?, ?);", 3},
        {L"insert into tpl_switch (num, km, m, enu_cross_mark_id, enu_point_object_type_id, enu_side_id, "
         L"enu_switch_dir_id, tpl_switch_period_id) values (?, ?, ?, ?, ?, ?, ?, ?);",
         2}};
    EXPECT_EQ(inserts, expectedInserts);
    const std::wstring current = L" where start_date <= '2024-05-31' and end_date >= '2024-05-31'";
    // The period lookups have no condition on the way, so one select serves all ways of the
    // import.
    const std::map<std::wstring, std::size_t> expectedLookups{
        {L"select adm_way_id, id from tpl_nst_km_period" + current, 1},
        {L"select adm_way_id, id from tpl_switch_period" + current, 1},
        {L"select itype, id from enu_cross_mark", 1},
        {L"select number, id from enu_point_object_type", 1}};
    EXPECT_EQ(lookups, expectedLookups);
}

TEST_F(CsvImportTest, StructuresReplaceOnlyTheDistancesOwn)
{
    // Unlike the whole import test, this select has no limit on the kilometre, since the bridges
    // of the neighbouring distance are what it is meant to show.
    const std::string bridges = "select b.name, b.start_km, b.start_m, b.end_km, b.end_m from bld_bridge_section b "
                                "join bld_bridge_section_period p on b.bld_bridge_section_period_id = p.id where "
                                "p.adm_way_id = 1001 order by b.start_km, b.start_m";
    // The bridges are placed by the kilometres of the first file, which comes first by its kind.
    Import({File("bridges.csv", "Мосты и тоннели\nНаправление: Москва - Тверь (90001);Путь 1\nПЧ-7\n"
                                ";;11;1070;40;б/б;\n"),
            File("km.csv", kmHead + ";;11;1100;\n")});
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 2 записи"});
    // The two bridges at kilometre 14 lie in ПЧ-8 and are left alone; the new one takes its place
    // before them.
    EXPECT_EQ(CommittedRows(bridges), (VRows{{L"90001_1 мост б/б 11 км", L"11", L"1050", L"11", L"1090"},
                                             {L"Мост 100-1", L"14", L"1", L"14", L"101"},
                                             {L"Мост 100-2", L"14", L"401", L"14", L"501"}}));
    // The tunnel begins before the distance and stays.
    EXPECT_EQ(CommittedRows("select count(*) from bld_tunnel_section"), (VRows{{L"1"}}));
}

// A file that is no UTF-8 text, in another code page or with broken bytes, is passed over and
// named after the totals, while the other files are imported.
TEST_F(CsvImportTest, AFileThatIsNoUtf8TextIsNamedInTheTotals)
{
    const std::wstring cp1251 =
        File("cp1251.csv", "\xCC\xEE\xF1\xF2\xFB \xE8 \xF2\xEE\xED\xED\xE5\xEB\xE8\n;;11;1070;40;\xE1/\xE1;\n");
    // The title of this file is readable and only a later row holds the bytes FF and FE, which
    // cannot occur in UTF-8. The whole file is passed over all the same, not just that row.
    const std::wstring broken = File("broken.csv", "Мосты и тоннели\n;;11;1070;40;\xFF\xFE;\n");
    Import({cp1251, File("km.csv", kmHead + ";;11;1100;\n"), broken});
    // The skipped files are listed in the order they were given, and they do not turn the import
    // into a failure: the one kilometre is still entered.
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"),
              std::vector<std::wstring>{L"Всего занесена 1 запись\nФайлы не в кодировке UTF-8 пропущены:\n" + cp1251 +
                                        L"\n" + broken});
    // Bridges the import enters have names that begin with direction and way, so this prefix would
    // find a row from either file.
    EXPECT_EQ(CommittedRows("select count(*) from bld_bridge_section where name starting with '90001_1'"),
              (VRows{{L"0"}}));
}

TEST_F(CsvImportTest, KmLengthsAreReadFromTheCurrentPeriod)
{
    VDistWayRecords records = LoadDistWayRecords(database, transaction, "2024-05-31");
    VDistWayRecord& record = records.at(0);
    // Success means that the way has a current period, not that every length is known: the period
    // has rows for 12 and 13 only, and 10 and 11 stay at -1.
    ASSERT_TRUE(record.LoadKmLengths("2024-05-31"));
    EXPECT_EQ(record.kmLengths, (VKmLengthTable{{10, -1}, {11, -1}, {12, 1199}, {13, 900}}));
    VDistWayRecord& other = records.at(2);
    // Way "2" has no period of kilometres in the fixture, so there is nothing to read and its
    // lengths remain unknown.
    EXPECT_FALSE(other.LoadKmLengths("2024-05-31"));
    EXPECT_FALSE(other.AllKmLengthsKnown());
}

TEST_F(CsvImportTest, AnUnreadableFileChangesNothing)
{
    const VRows before = CommittedRows(kmsOfWay1001);
    const VRows switchesBefore = CommittedRows(switchesOfWay1001);
    const VRows repairsBefore = CommittedRows(repairsOfWay1001);
    const std::wstring missing = FromFsPath(folder / "missing.csv");
    // The missing file stands between good ones, so files before it and after it are both shown to
    // have no effect.
    Import({File("first.csv", kmHead + ";;11;1100;\n"), File("switches.csv", switchesFile), missing,
            File("repairs.csv", repairsFile)});
    // There is exactly one error box, and it names the path so that the user knows which file to
    // look for.
    EXPECT_EQ(Boxes(L"Ошибка"),
              std::vector<std::wstring>{L"Импорт не выполнен, база данных не изменена: Не удалось прочитать файл: " +
                                        missing});
    EXPECT_EQ(CommittedRows(kmsOfWay1001), before);
    EXPECT_EQ(CommittedRows(switchesOfWay1001), switchesBefore);
    EXPECT_EQ(CommittedRows(repairsOfWay1001), repairsBefore);
}

TEST_F(CsvImportTest, ARefusedRowAsksWhetherTheRestIsKept)
{
    const VRows before = CommittedRows(kmsOfWay1001);
    const VRows switchesBefore = CommittedRows(switchesOfWay1001);
    // A kilometre of length 0 is refused by the schema.
    const std::wstring path = File("km.csv", kmHead + ";;11;1100;\n;;12;0;\n;;13;950;\n");
    const std::wstring switches = File("switches.csv", switchesFile);
    // The unfinished import also holds a table without any refused row, to show that the answer
    // applies to all tables together.
    Import({path, switches});
    // Three kilometres and two switches make five operations, and one refused out of five is 20%.
    EXPECT_EQ(Boxes(L"Внимание"), std::vector<std::wstring>{L"При занесении данных неудачей закончилась 1 операция из 5 "
                                                        L"[20%]\nСохранить результат?"});
    // The answer was No, so the deletions are undone together with the inserts, for the switches
    // as well.
    EXPECT_EQ(CommittedRows(kmsOfWay1001), before);
    EXPECT_EQ(CommittedRows(switchesOfWay1001), switchesBefore);
    boxes.SetAnswer(wxYES);
    Import({path, switches});
    // The old rows were deleted before the new ones came, so kilometre 12 is now missing
    // altogether: its former row is gone and its new one was refused.
    EXPECT_EQ(CommittedRows(kmsOfWay1001), (VRows{{L"11", L"1100", L"1", L"1101"}, {L"13", L"950", L"1", L"951"}}));
    EXPECT_EQ(CommittedRows(switchesOfWay1001).size(), 2 + otherSwitches.size());
    // Neither answer brings the box with the totals; the question has taken its place.
    EXPECT_TRUE(Boxes(L"Импорт паспортных данных РМНК (CSV)").empty());
}

TEST_F(CsvImportTest, AFailingPeriodUpdateBreaksTheImport)
{
    // Two periods now share the latest end date, which UpdateImportPeriod refuses, so the import
    // stops before it deletes or inserts a row.
    Run("insert into tpl_nst_km_period (adm_way_id, start_date, end_date) values (1001, '2010-01-01', '9999-12-31')");
    database->Commit(transaction);
    const VRows before = CommittedRows(kmsOfWay1001);
    Import({File("km.csv", kmHead + ";;11;1100;\n")});
    const std::vector<std::wstring> errors = Boxes(L"Ошибка");
    ASSERT_EQ(errors.size(), 1u);
    // The text of the failed period update is passed on to the user whole, after the statement
    // that the database is unchanged.
    EXPECT_TRUE(errors[0].starts_with(L"Импорт не выполнен, база данных не изменена: select id, start_date"));
    EXPECT_TRUE(errors[0].ends_with(L"Неверный запрос: более одного ответа"));
    EXPECT_EQ(CommittedRows(kmsOfWay1001), before);
}

// A file that cannot grow fails as on a full disk: the box says the database may be damaged and
// offers the validation, whose answer the import gives back to the command.
TEST_F(CsvImportTest, AStorageFailureSaysTheDatabaseMayBeDamagedAndOffersTheCheck)
{
    database->Commit(transaction);
    const VRows before = CommittedRows(repairsOfWay1001);
    std::string many = "Виды ремонта\n" + way1;
    // More rows than the file has free pages for: a repair of each metre of three kilometres on
    // each of nine days.
    for (int day = 1; day <= 9; ++day)
        for (int km = 10; km <= 12; ++km)
            for (int m = 0; m < 999; ++m)
                many += ";;" + std::to_string(km) + "." + std::to_string(m) + ";" + std::to_string(km) + "." +
                        std::to_string(m + 1) + ";Средний ремонт пути;0" + std::to_string(day) + ".05.2024;\n";
    // The loops give 9 days by 3 kilometres by 999 metres, which is 26973 rows.
    const std::wstring path = File("repairs.csv", many);
    // Both answers are tried on the same database, which works because a failed import leaves no
    // rows behind for the second round.
    for (const int answer : {wxNO, wxYES})
    {
        boxes.SetAnswer(answer);
        const std::size_t shown = boxes.GetBoxes().size();
        bool check = false;
        {
            // The limit lasts until the end of this block, so it covers the import alone and is
            // lifted before the rows are read back.
            const VDatabaseCannotGrow full(copy.GetPath());
            check = ConvertRmnkCsv(copy.Connect(), {path}, user, Date(2024, 5, 31));
        }
        // The import returns true only when the user agreed to the validation; running it is left
        // to the caller.
        EXPECT_EQ(check, answer == wxYES);
        ASSERT_EQ(boxes.GetBoxes().size(), shown + 1);
        const VMessageBox& box = boxes.GetBoxes().back();
        EXPECT_EQ(box.caption, L"Ошибка");
        EXPECT_TRUE(box.text.starts_with(L"Импорт не выполнен, база данных может быть повреждена: ")) << WStringToUtf8(box.text);
        EXPECT_NE(box.text.find(L"I/O error"), std::wstring::npos) << WStringToUtf8(box.text);
        // The wording of ordinary failures, that the database is unchanged, must not appear here.
        EXPECT_EQ(box.text.find(L"не изменена"), std::wstring::npos) << WStringToUtf8(box.text);
        EXPECT_NE(box.text.find(L"\n\nСвободно на диске базы данных "), std::wstring::npos) << WStringToUtf8(box.text);
        EXPECT_TRUE(box.text.ends_with(L" КБ.\n\nВыполнить «Проверить БД» сейчас?")) << WStringToUtf8(box.text);
        // The mask picks out the button flags: both Yes and No have to be set, and OK must not be.
        EXPECT_EQ(box.style & (wxYES_NO | wxOK), wxYES_NO);
        EXPECT_EQ(CommittedRows(repairsOfWay1001), before);
    }
}

// Covers the tables whose rows can stretch over two distances or come in several parts from one
// line of a file. A curve line gives a plan row and an elevation row, and a speed line gives a row
// in each of the two speed tables.
TEST_F(CsvImportTest, CurvesSpeedsAndJointsReplaceOnlyTheDistancesOwn)
{
    const std::string speeds = "select s.start_km, s.start_m, s.end_km, s.end_m, s.speed1, s.speed2, s.speed3 from "
                               "apr_speed s join apr_speed_period p on s.apr_speed_period_id = p.id where "
                               "p.adm_way_id = 1001 order by s.start_km, s.start_m";
    const std::string trainSpeeds = "select p.enu_type_train_id, cast(p.start_date as varchar(10)), cast(p.end_date "
                                    "as varchar(10)), s.start_km, s.start_m, s.end_km, s.end_m, s.speed from "
                                    "apr_speed_tr s join apr_speed_tr_period p on s.apr_speed_tr_period_id = p.id "
                                    "where p.adm_way_id = 1001 order by p.enu_type_train_id";
    const std::string joints = "select j.km, j.m, j.enu_point_object_type_id from apr_insulated_joint j join "
                               "apr_insulated_joint_period p on j.apr_insulated_joint_period_id = p.id where "
                               "p.adm_way_id = 1001 order by j.km, j.m";
    const std::string plan = "select s.s_name, c.crv_start_km, c.crv_start_m, c.crv_end_km, c.crv_end_m, c.radius, "
                             "c.crv_len_1, c.crv_len_2, c.width, c.wear from apr_zline_plan c join apr_zline_period p "
                             "on c.apr_zline_period_id = p.id join enu_side s on c.enu_side_id = s.id where "
                             "p.adm_way_id = 1001";
    const std::string level = "select c.lvl_start_km, c.lvl_start_m, c.lvl_end_km, c.lvl_end_m, c.lvl, c.lvl_len_1, "
                              "c.lvl_len_2, cast(p.start_date as varchar(10)), cast(p.end_date as varchar(10)) from "
                              "apr_zline_level c join apr_zline_period p on c.apr_zline_period_id = p.id where "
                              "p.adm_way_id = 1001";
    // A speed of ПЧ-8 alone, beside those of the fixture that start or end in ПЧ-7.
    Run("insert into apr_speed (apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3) values "
        "(1001, 14, 1, 15, 1, 90, 80, 70)");
    database->Commit(transaction);
    const std::string head = "Направление: Москва - Тверь (90001);Путь 1\nПЧ-7\n";
    const std::vector<std::wstring> files{
        File("speeds.csv", "Установленные по приказу начальника дороги скорости движения\n" + head +
                               "1;11.100;12.200;0;120;0;0;100;70;50;\n"),
        File("joints.csv", "Изостыки\n" + head + ";1;12.600;\n"),
        File("curves.csv", "Кривые участки пути\n" + head + "11;100;11;600;650;;30;40;11;80;11;620;45;20;25;5;2;прав;\n"),
    };
    // The second run shows that rows are replaced and not added again, and that periods opened by
    // the first are used anew.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Import(files);
        // Checked in each round over all boxes so far, so an error in the first run cannot hide
        // behind the second.
        EXPECT_EQ(Boxes(L"Ошибка"), std::vector<std::wstring>{});
        // The five rows; the first run also opens the two periods of the speeds of trains that the
        // fixture's way lacks.
        EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)").back(),
                  run == 0 ? L"Всего занесено 7 записей" : L"Всего занесено 5 записей");
        // The line says "прав", which is expected as side Л in the plan and as a minus sign on the
        // level, so 45 becomes -45 below.
        EXPECT_EQ(CommittedRows(plan), (VRows{{L"Л", L"11", L"100", L"11", L"600", L"650", L"30", L"40", L"5", L"2"}}));
        EXPECT_EQ(CommittedRows(level),
                  (VRows{{L"11", L"80", L"11", L"620", L"-45", L"20", L"25", L"2000-01-01", L"9999-12-31"}}));
        EXPECT_EQ(CommittedRows(speeds), (VRows{{L"11", L"100", L"12", L"200", L"100", L"70", L"50"},
                                                {L"14", L"1", L"15", L"1", L"90", L"80", L"70"}}));
        // Of the speeds in the line, 120 goes to train type 6. The row of type 13 is in none of
        // the files and has to stay. An opened period without speeds does not appear, because the
        // join drops it.
        EXPECT_EQ(CommittedRows(trainSpeeds),
                  (VRows{{L"6", L"2000-01-01", L"9999-12-31", L"11", L"100", L"12", L"200", L"120"},
                         {L"13", L"2000-01-01", L"9999-12-31", L"14", L"1", L"15", L"1", L"200"}}));
        // The joints at kilometre 15 belong to ПЧ-8 and stay beside the imported one.
        EXPECT_EQ(CommittedRows(joints), (VRows{{L"12", L"600", L"100"}, {L"15", L"500", L"26"},
                                                {L"15", L"501", L"26"}}));
    }
}

// The kilometres' starts are computed once after the rows, for the replaced kilometres and for
// those after them that the import left, as the trigger would have kept them.
TEST_F(CsvImportTest, TheKilometresStartsFollowTheNewLengths)
{
    Run("insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 15, 1, 1101, 1100)");
    database->Commit(transaction);
    const std::string starts = "select k.km, cast(k.abs_start as integer) from tpl_nst_km k join tpl_nst_km_period p "
                               "on k.tpl_nst_km_period_id = p.id where p.adm_way_id = 1001 order by k.km";
    // The first kilometre starts at its number times 1000 plus 1, and each later one at the former
    // start plus the former length: 12001 + 1199 = 13200. Kilometre 14 has no row and counts as
    // 1000 m, so 15 starts at 13200 + 900 + 1000 = 15100.
    ASSERT_EQ(CommittedRows(starts), (VRows{{L"12", L"12001"}, {L"13", L"13200"}, {L"15", L"15100"}}));
    Import({File("km.csv", kmHead + ";;11;1100;\n;;12;1050;\n")});
    EXPECT_EQ(Boxes(L"Импорт паспортных данных РМНК (CSV)"), std::vector<std::wstring>{L"Всего занесено 2 записи"});
    // Kilometre 12 now starts at 11001 + 1100 = 12101. With 1050 m for it and 1000 m each for 13
    // and 14, which have no rows any more, kilometre 15 moves to 15151 although the file does not
    // mention it.
    EXPECT_EQ(CommittedRows(starts), (VRows{{L"11", L"11001"}, {L"12", L"12101"}, {L"15", L"15151"}}));
}
