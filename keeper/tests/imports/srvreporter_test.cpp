/*
 * Writes journal rows through reporters built on a transaction that runs beside the import's, then
 * reads them back from srv_report as text. The fixture starts the journal transaction before each
 * of its cases and rolls it back afterwards if it is still active. Its reads put that transaction
 * in the place of the fixture's own, because uncommitted rows are visible nowhere else. Some cases
 * commit, restart or roll back one of the two transactions to check what the other sees and what
 * survives. The functions that number imports and prepare journal texts are checked here too.
 */
#include "keeper/imports/srvreporter.h"

#include "keeper/imports/importwayids.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/tests/imports/importdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// The column order is the order of the values in the expected rows of whole-journal checks.
// Sorting by id puts the rows in the order they were written.
const std::string JOURNAL = "select adm_way_id, import_num, description, type_bug, code_bug, version_bd, sql_string, "
                            "entity, km, m, rowstamp, update_mode from srv_report order by id";

// The import's transaction is the fixture's; the journal has a transaction of its own beside it.
class SrvReporterTest : public VImportDatabaseTest
{
protected:
    // Base classes are constructed first, so database is ready here. What other transactions
    // commit after this point stays out of the journal's view; a case that needs such rows has to
    // restart the transaction.
    SrvReporterTest() { database->StartTransaction(journal); }
    ~SrvReporterTest() override
    {
        // A case may have ended the journal transaction itself; a handle that is still set means
        // it is active. The rollback also drops the rows the case wrote.
        if (journal.handle)
            database->Rollback(journal);
    }

    std::vector<std::vector<std::wstring>> Journal() { return JournalColumns(JOURNAL); }
    std::vector<std::vector<std::wstring>> JournalColumns(const std::string& sql)
    {
        // Read in the journal transaction, which alone sees its rows before the commit.
        std::swap(transaction, journal);
        // Rows() takes no transaction argument and reads in the member named transaction, so the
        // two members trade places around the call.
        auto rows = Rows(sql);
        // Swapped back before returning, so that later statements of the import and the
        // destructor's rollback meet their own transactions again.
        std::swap(transaction, journal);
        return rows;
    }
    // One value for each journal row, in writing order; a database NULL comes back as the text
    // NULL. The name goes into the SQL as it stands, so it must be a column of srv_report.
    std::vector<std::wstring> Column(const std::string& column)
    {
        std::vector<std::wstring> values;
        for (const auto& row : JournalColumns("select " + column + " from srv_report order by id"))
            values.push_back(row.at(0));
        return values;
    }

    // Handed to the reporters under test; what they write stays in it until a case commits it.
    VIBTransaction journal;
    // Keys are the direction code and the way code joined as in "90001 - 2". Reporters get its
    // address, so a case can see what they add and can plant answers of its own.
    VWayIdCache ways;
};

// Only code -32766 has its message taken apart. In the first case the exception name 34_E_NAME
// gives the code 34, and the description is the text after the name, up to "At procedure". With
// code -7 the same message is stored whole under -7.
TEST_F(SrvReporterTest, DatabaseErrorsGiveTheExceptionsOwnCodeAndText)
{
    struct VCase
    {
        int code;
        std::wstring message;
        std::wstring codeBug;
        std::wstring description;
    };
    const std::wstring numbered = L"IB error: exception 12 34_E_NAME Нет такого пути At procedure 'P' line: 3";
    // A name without leading digits gives no number, so the row falls back to -32767 and keeps the
    // whole message.
    const std::wstring unnumbered = L"IB error: exception 12 E_NAME Нет такого пути At procedure 'P'";
    // The exception prefix has to open the message. Here other words come first, so both the code
    // -32766 and the text stay as they were given.
    const std::wstring notFirst = L"Сбой: IB error: exception 12 34_E_NAME Нет такого пути At procedure 'P'";
    // There is a number but no text after the name, so there is nothing to extract: the whole
    // message is kept under -32767.
    const std::wstring noText = L"IB error: exception 12 34_E_NAME";
    // 99999999999 does not fit 32 bits, and the name is treated as one without a usable number.
    const std::wstring tooLarge = L"IB error: exception 12 99999999999_E_NAME текст";
    const VCase cases[] = {
        {-32766, numbered, L"34", L"Нет такого пути"},
        {-32766, unnumbered, L"-32767", unnumbered},
        {-32766, notFirst, L"-32766", notFirst},
        {-32766, noText, L"-32767", noText},
        {-32766, L"IB error: exception 12 34_E_NAME Нет такого пути", L"34", L"Нет такого пути"},
        {-32766, tooLarge, L"-32767", tooLarge},
        {-7, numbered, L"-7", numbered},
    };
    VSrvReporter reporter(database, journal, &ways, 1, "km", false);
    // Stops at the first row that is not written, because rows and cases are matched by position
    // below.
    for (const VCase& c : cases)
        ASSERT_TRUE(reporter.Report('E', c.code, c.message, L"", L"", "", L""));
    const auto rows = JournalColumns("select code_bug, description from srv_report order by id");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i][0], cases[i].codeBug) << cases[i].message;
        EXPECT_EQ(rows[i][1], cases[i].description) << cases[i].message;
    }
}

// The limit is 998 characters, not bytes. A description of 1200 letters shrinks to 998. In the SQL
// text a cut after 998 bytes would split a two-byte letter, while a cut after 998 characters keeps
// 997 times "a" and one whole letter.
TEST_F(SrvReporterTest, TextsAreCutAtACharacterAndKeptInTheDatabasesCodePage)
{
    VSrvReporter reporter(database, journal, &ways, 1, "km", false);
    const std::wstring long1200(1200, L'ж');
    // 1200 bytes of 1100 characters: the 998th character is a two-byte one across byte 998.
    std::string sqlText = std::string(997, 'a');
    for (int i = 0; i < 100; ++i)
        sqlText += "\xD0\xB6";
    sqlText += "abc";
    // 997 one-byte letters, 100 two-byte letters and 3 more one-byte ones: 997 + 200 + 3 = 1200.
    // The check makes sure that byte 998 really falls inside a letter.
    ASSERT_EQ(sqlText.size(), 1200u);
    ASSERT_TRUE(reporter.Report('E', -7, long1200, L"", L"", sqlText, L""));
    ASSERT_TRUE(reporter.Report('W', -7, L"Путь № 1 \U0001F600 \u4E2D", L"", L"", "", L""));

    const auto rows = JournalColumns("select description, sql_string from srv_report order by id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], std::wstring(998, L'ж'));
    EXPECT_EQ(rows[0][1], std::wstring(997, L'a') + L"ж");
    // The number sign has a place in the code page and survives; the last two characters have
    // none, and each turns into a single question mark.
    EXPECT_EQ(rows[1][0], L"Путь № 1 ? ?");
    // An empty SQL text is stored as NULL, not as an empty string.
    EXPECT_EQ(rows[1][1], L"NULL");
}

// The rowstamp arrives as text and is stored as a number. Text that is no integer gives NULL and
// an error line, an empty text gives NULL silently, and the row is written in both cases.
TEST_F(SrvReporterTest, RowstampsAreWrittenWhenTheyAreIntegers)
{
    VDebugLogCapture log;
    VSrvReporter reporter(database, journal, &ways, 1, "km", false);
    ASSERT_TRUE(reporter.Report('E', -7, L"a", L"", L"", "", L"abc"));
    ASSERT_TRUE(reporter.Report('E', -7, L"b", L"", L"", "", L""));
    // This is 2 to the power of 53, plus 1, which a double cannot hold: a detour through floating
    // point would store a number ending in 992.
    ASSERT_TRUE(reporter.Report('E', -7, L"c", L"", L"", "", L"9007199254740993"));
    EXPECT_EQ(Column("rowstamp"), (std::vector<std::wstring>{L"NULL", L"NULL", L"9007199254740993"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VSrvReporter: ROWSTAMP не является целым числом: abc"}));
}

// A way is looked up only when both codes are given: first in the cache, then in the database
// through the journal transaction. A way found there enters the cache; one that is not found stays
// out of it, leaves NULL in the row and logs an error.
TEST_F(SrvReporterTest, WaysAreFoundThroughTheCacheAndOnceInTheDatabase)
{
    // The doubled quotes are SQL escapes: the stored codes are 9'1 and 1'. They show that a quote
    // inside a code does not break the reporter's lookup.
    Run("insert into adm_direction (id, code, name) values (2001, '9''1', 'Апостроф')");
    Run("insert into adm_way (id, adm_direction_id, code) values (2001, 2001, '1''')");
    // The reporter looks in the journal transaction, which cannot see uncommitted rows of the
    // import. Committing with the context retained leaves the import's transaction open for the
    // rest of the case.
    database->CommitRetaining(transaction);
    // The journal's snapshot is taken after the ways were committed.
    database->Rollback(journal);
    database->StartTransaction(journal);
    VDebugLogCapture log;
    VSrvReporter reporter(database, journal, &ways, 1, "km", false);
    ASSERT_TRUE(reporter.Report('E', -7, L"без пути", L"90001", L"", "", L""));
    ASSERT_TRUE(reporter.Report('E', -7, L"без направления", L"", L"2", "", L""));
    // Half a way is not looked up at all, so neither row has touched the cache or logged an error.
    EXPECT_TRUE(ways.empty());
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());

    ASSERT_TRUE(reporter.Report('E', -7, L"путь 2", L"90001", L"2", "", L""));
    EXPECT_EQ(ways, (VWayIdCache{{L"90001 - 2", 1002}}));
    ASSERT_TRUE(reporter.Report('E', -7, L"апостроф", L"9'1", L"1'", "", L""));
    EXPECT_EQ(ways.at(L"9'1 - 1'"), 2001);
    // A cached way is not asked for again: the cache's answer is written.
    ways[L"90001 - 2"] = 1001;
    // The planted 1001 differs from the 1002 the database gave for this way, so the value in the
    // row tells which of the two answered.
    ASSERT_TRUE(reporter.Report('E', -7, L"из кэша", L"90001", L"2", "", L""));
    ASSERT_TRUE(reporter.Report('E', -7, L"нет пути", L"90001", L"77", "", L""));
    // A failed lookup is not remembered, so no empty or zero id can later pass for a cached
    // answer.
    EXPECT_EQ(ways.count(L"90001 - 77"), 0u);
    EXPECT_EQ(Column("adm_way_id"),
              (std::vector<std::wstring>{L"NULL", L"NULL", L"1002", L"2001", L"1001", L"NULL"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VSrvReporter: не удалось определить AdmWay.Id"}));
}

// The reporter also gets the ids the import has kept for ways of its own transaction. Way 7 is
// among them and is written as 2002, although the journal transaction cannot see its row. Way 8
// exists in the import's transaction too, but was not kept, and stays NULL.
TEST_F(SrvReporterTest, WaysTheImportMadeInItsTransactionAreWrittenWithTheirIds)
{
    // Made by the import and not committed: the journal's own lookup cannot see them.
    Run("insert into adm_way (id, adm_direction_id, code) values (2002, 1001, '7')");
    Run("insert into adm_way (id, adm_direction_id, code) values (2003, 1001, '8')");
    VImportWayIds importWays;
    importWays.KeepWay(transaction, L"90001 - 7", 2002);
    // No such row is inserted: the id only has to exceed 2147483647, the largest 32-bit value. It
    // must end as NULL and not as a truncated number.
    importWays.KeepWay(transaction, L"90001 - 9", 3000000000);
    VDebugLogCapture log;
    VSrvReporter reporter(database, journal, &ways, 1, "km", false, &importWays);
    ASSERT_TRUE(reporter.Report('E', -7, L"сделан импортом", L"90001", L"7", "", L""));
    // Not kept by the import: asked of the journal's transaction, which does not see it.
    ASSERT_TRUE(reporter.Report('E', -7, L"не сохранён", L"90001", L"8", "", L""));
    // An id past 32 bits has no value in the journal's column.
    ASSERT_TRUE(reporter.Report('E', -7, L"за 32 битами", L"90001", L"9", "", L""));
    ASSERT_TRUE(reporter.Report('E', -7, L"найден в базе", L"90001", L"2", "", L""));
    EXPECT_EQ(Column("adm_way_id"), (std::vector<std::wstring>{L"2002", L"NULL", L"NULL", L"1002"}));
    // The import's ways are read where they are kept, not copied into the journal's cache.
    EXPECT_EQ(ways, (VWayIdCache{{L"90001 - 2", 1002}}));
    // Two rows end without a way, but only the failed lookup of way 8 logs a line; the id that is
    // too large for the column gives NULL silently.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VSrvReporter: не удалось определить AdmWay.Id"}));
}

// A null cache is accepted but switches the lookup off. Way 2 of direction 90001 exists, yet the
// row gets NULL and an error line says why; the row itself is still written.
TEST_F(SrvReporterTest, AWriterWithoutAWayCacheWritesNoWay)
{
    VDebugLogCapture log;
    VSrvReporter reporter(database, journal, nullptr, 1, "km", false);
    ASSERT_TRUE(reporter.Report('E', -7, L"путь 2", L"90001", L"2", "", L""));
    EXPECT_EQ(Column("adm_way_id"), (std::vector<std::wstring>{L"NULL"}));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VSrvReporter.Report(): список направлений-путей не инициализирован!"}));
}

TEST_F(SrvReporterTest, InformationAndPositionedRows)
{
    VSrvReporter reporter(database, journal, &ways, 7, "import", true);
    reporter.SetVersionBd(L"2024-05-01 10:00:00");
    std::int32_t km = 5;
    std::int32_t m = 6;
    ASSERT_TRUE(reporter.ReportInfo(L"Начало импорта"));
    // The reporter holds these pointers and reads the numbers when it writes a row, so km and m
    // must stay alive until the position is taken back with null pointers.
    reporter.SetPosition(&km, &m);
    // The 10 and 20 given here stand in for the pointed-to 5 and 6 in this row alone.
    ASSERT_TRUE(reporter.ReportAt('W', -16, 10, 20, L"нет конца", L"90001", L"1", "select 1", L"55"));
    // Changed without another SetPosition: the next row must show 7 and 6, which proves that the
    // number is read at writing time.
    km = 7;
    ASSERT_TRUE(reporter.Report('E', -7, L"снова", L"", L"", "", L""));
    // Takes no code: the row gets -32766. The message does not have the form of a database
    // exception, so it is stored whole.
    ASSERT_TRUE(reporter.ReportDbErrorAt('E', 11, 12, L"сбой", L"", L"", "", L""));
    reporter.SetPosition(nullptr, nullptr);
    ASSERT_TRUE(reporter.Report('E', -7, L"без места", L"", L"", "", L""));

    const std::wstring version = L"2024-05-01 10:00:00";
    // The import number 7, the entity "import" and the final 1, which is the constructor's true,
    // repeat in each row. The first and the last row have no km and m, since no position is set
    // when they are written.
    EXPECT_EQ(Journal(),
              (std::vector<std::vector<std::wstring>>{
                  {L"NULL", L"7", L"Начало импорта", L"I", L"-1", version, L"NULL", L"import", L"NULL", L"NULL",
                   L"NULL", L"1"},
                  {L"1001", L"7", L"нет конца", L"W", L"-16", version, L"select 1", L"import", L"10", L"20", L"55",
                   L"1"},
                  {L"NULL", L"7", L"снова", L"E", L"-7", version, L"NULL", L"import", L"7", L"6", L"NULL", L"1"},
                  {L"NULL", L"7", L"сбой", L"E", L"-32766", version, L"NULL", L"import", L"11", L"12", L"NULL", L"1"},
                  {L"NULL", L"7", L"без места", L"E", L"-7", version, L"NULL", L"import", L"NULL", L"NULL", L"NULL",
                   L"1"},
              }));
}

// These calls use the position from SetPosition only for code -32766. The first report has code -7
// and gets NULL although km and m are set, while the second gets 5 and 6.
TEST_F(SrvReporterTest, TheRmnkVariantWritesThePositionOnlyForDatabaseErrorsOrOnce)
{
    VSrvReporter reporter(database, journal, &ways, -3, "import_rmnk", false);
    std::int32_t km = 5;
    std::int32_t m = 6;
    reporter.SetPosition(&km, &m);
    ASSERT_TRUE(reporter.ReportRmnk('E', -7, L"без места", L"", L"", "", L""));
    ASSERT_TRUE(reporter.ReportRmnk('E', -32766, L"сбой", L"", L"", "", L""));
    // The 3 and 4 hold for this row only; the next report with code -7 is again without a
    // position.
    ASSERT_TRUE(reporter.ReportRmnkAt('E', -7, 3, 4, L"на месте", L"", L"", "", L""));
    ASSERT_TRUE(reporter.ReportRmnk('E', -7, L"снова без места", L"", L"", "", L""));
    ASSERT_TRUE(reporter.ReportRmnkDbErrorAt('E', 8, 9, L"сбой на месте", L"", L"", "", L""));
    ASSERT_TRUE(reporter.ReportRmnkInfo(L"итог"));
    EXPECT_EQ(JournalColumns("select code_bug, km, m, type_bug, import_num, update_mode from srv_report order by id"),
              (std::vector<std::vector<std::wstring>>{
                  {L"-7", L"NULL", L"NULL", L"E", L"-3", L"0"},
                  {L"-32766", L"5", L"6", L"E", L"-3", L"0"},
                  {L"-7", L"3", L"4", L"E", L"-3", L"0"},
                  {L"-7", L"NULL", L"NULL", L"E", L"-3", L"0"},
                  {L"-32766", L"8", L"9", L"E", L"-3", L"0"},
                  {L"-1", L"NULL", L"NULL", L"I", L"-3", L"0"},
              }));
}

// Reporting without an active transaction does not throw: the call returns false, logs a line and
// is counted.
TEST_F(SrvReporterTest, NoActiveJournalTransactionWritesNothing)
{
    VSrvReporter reporter(database, journal, &ways, 1, "km", false);
    // Unlike CommitRetaining, this ends the transaction, and the fixture's destructor then has
    // nothing to roll back.
    database->Commit(journal);
    VDebugLogCapture log;
    EXPECT_EQ(reporter.GetUnwrittenCount(), 0u);
    EXPECT_FALSE(reporter.Report('E', -7, L"потеряно", L"", L"", "", L""));
    EXPECT_FALSE(reporter.ReportRmnkInfo(L"итог"));
    // One counter takes the reports that left no row and the other takes the reports asked for.
    // Both calls failed, so the two agree at 2.
    EXPECT_EQ(reporter.GetUnwrittenCount(), 2u);
    EXPECT_EQ(reporter.GetRequestedCount(), 2u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"VSrvReporter.Report(): транзакция неактивна",
                                         L"VSrvReporter.Report(): транзакция неактивна"}));
    // Read outside the journal transaction, which has ended and can no longer serve Journal().
    EXPECT_TRUE(CommittedRows(JOURNAL).empty());
}

// The journal survives a failed import because it has its own transaction. A way the import
// created vanishes with the rollback, so the journal must not go on naming its id: way 9 ends as
// NULL, while the older way keeps 1001.
TEST_F(SrvReporterTest, ARolledBackImportKeepsItsJournalWithoutItsLostWays)
{
    const std::int16_t number = NextVektonImportNumber(database, journal);
    // The import creates a way and names it and an existing one in its journal, then fails.
    const std::int64_t newWay = database->ExecuteCachedReturningInt64(
        transaction, "insert into adm_way (adm_direction_id, code) values (1001, '9') returning id", {});
    // The reporter takes the id from the cache; the journal transaction could not find this way,
    // as its row is not committed.
    ways[L"90001 - 9"] = static_cast<std::int32_t>(newWay);
    VSrvReporter reporter(database, journal, &ways, number, "import", false);
    ASSERT_TRUE(reporter.Report('E', -7, L"новый путь", L"90001", L"9", "", L""));
    ASSERT_TRUE(reporter.Report('E', -7, L"старый путь", L"90001", L"1", "", L""));
    // The order matters: the rollback settles which ways are lost, then their ids are cleared, and
    // only then is the journal committed, so that no committed row names a missing way.
    database->Rollback(transaction);
    ClearLostWayIds(database, journal, number);
    database->CommitRetaining(journal);

    EXPECT_EQ(CommittedRows("select import_num, description, adm_way_id from srv_report order by id"),
              (std::vector<std::vector<std::wstring>>{{L"1", L"новый путь", L"NULL"},
                                                      {L"1", L"старый путь", L"1001"}}));
    EXPECT_TRUE(CommittedRows("select id from adm_way where code = '9'").empty());
}

// Both sources share the column import_num. One counts up from 1, the other down from -1, and each
// looks only at its own sign: 3, -5, 2, -2 give 4 and -6. Once 32767 or -32768 is taken, the next
// number of that source is refused with an exception, while the other source goes on.
TEST_F(SrvReporterTest, ImportNumbersOfBothSourcesStayInTheirRange)
{
    struct VCase
    {
        std::vector<int> stored;
        // 0: refused.
        int vekton;
        int rmnk;
    };
    const VCase cases[] = {
        {{}, 1, -1},
        {{1}, 2, -1},
        {{-1}, 1, -2},
        {{3, -5, 2, -2}, 4, -6},
        {{32767, -4}, 0, -5},
        {{-32768, 9}, 10, 0},
        {{32766, -32767}, 32767, -32768},
    };
    for (const VCase& c : cases)
    {
        // Rows left by the previous case would shift the next numbers.
        Run("delete from srv_report");
        std::string what = "journal of";
        for (const int number : c.stored)
        {
            Run("insert into srv_report (import_num, description, type_bug, code_bug, version_bd) values (" +
                std::to_string(number) + ", 'x', 'I', -1, '')");
            what += " " + std::to_string(number);
        }
        if (c.vekton != 0)
            EXPECT_EQ(NextVektonImportNumber(database, transaction), c.vekton) << what;
        else
        {
            try
            {
                NextVektonImportNumber(database, transaction);
                // Reached only when the call returned a number instead of throwing.
                ADD_FAILURE() << what;
            }
            catch (const VException& e)
            {
                EXPECT_EQ(e.GetMessage(), L"Журнал импорта заполнен: номер импорта ВЕКТОН 32767 последний.");
            }
        }
        if (c.rmnk != 0)
            EXPECT_EQ(NextRmnkImportNumber(database, transaction), c.rmnk) << what;
        else
        {
            try
            {
                NextRmnkImportNumber(database, transaction);
                ADD_FAILURE() << what;
            }
            catch (const VException& e)
            {
                // The message names the refused number itself, one below the smallest 16-bit
                // value, while the other source's message names the last one used.
                EXPECT_EQ(e.GetMessage(), L"Номер импорта выходит за пределы журнала импорта (SRV_REPORT.IMPORT_NUM): -32769");
            }
        }
    }
}

// The rules seen above in the reporter's rows, checked without a database: a character outside the
// code page becomes one question mark, the text ends after 998 characters, and the result is
// UTF-8.
TEST(JournalTextTest, TheDatabasesCodePageAndLength)
{
    EXPECT_EQ(JournalText(L"Км № 5 «прямой» €"), WStringToUtf8(L"Км № 5 «прямой» €"));
    EXPECT_EQ(JournalText(L"a\u4E2Db\U0001F600"), "a?b?");
    // Of 999 letters just one is dropped, though they take 1998 bytes: the limit counts
    // characters.
    EXPECT_EQ(JournalText(std::wstring(999, L'я')), WStringToUtf8(std::wstring(998, L'я')));
    EXPECT_EQ(JournalText(L""), "");
}

} // namespace
