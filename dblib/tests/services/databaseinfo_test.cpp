/*
 * Checks what is read from the service tables of a database: schema version, age of the last
 * backup and check, whether either is due, identifier, local folder, character set and the
 * combined information text. The fixture gives each test a fresh database with four empty tables;
 * a test fills them through Run and AddVersion and then compares what the readers return. Dates
 * are written relative to the server's current date, so the expected ages do not depend on the day
 * of the run. Several tests also count open transactions, since a reader must close its own even
 * when it fails.
 */
#include "dblib/services/databaseinfo.h"

#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/schematables.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{

// Turns the outcome of a call into a text that can be compared. VException has its own handler
// first, so that its wide message is used; other exceptions give their UTF-8 text, and a call that
// returns gives "no exception".
std::wstring MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VException& e)
    {
        return e.GetMessage();
    }
    catch (const std::exception& e)
    {
        return Utf8ToWString(e.what());
    }
    return L"no exception";
}

class DatabaseInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        database = testDatabase.Connect();
        // The connection has to exist before this call, because Run works through it.
        Run(SchemaTableStatements({"srv_version", "srv_backup", "srv_db_info", "srv_local_folder"}));
    }

    // Each statement in a committed transaction of its own; dates relative to the server's today.
    void Run(const std::vector<std::string>& statements)
    {
        // A table becomes usable for later statements once its transaction has committed, so a
        // list may create a table and then fill it. An exception ends the loop, and the statements
        // after it are not run.
        for (const std::string& sql : statements)
        {
            VIBTransaction transaction;
            database->StartTransaction(transaction);
            database->ExecuteImmediate(transaction, sql.c_str());
            database->Commit(transaction);
        }
    }

    // A schema version row made the given number of days ago, with its backup and check dates.
    void AddVersion(int version, int age, const std::string& lastBackup = "NULL",
                    const std::string& lastCheck = "NULL")
    {
        // The two dates are put into the statement as SQL expressions, not as quoted values: NULL
        // stays a real null, an expression from DaysAgo is evaluated by the server, and a date
        // literal must bring its own quotes.
        Run({"INSERT INTO srv_version (version, date_comp, last_backup, last_check) VALUES (" + std::to_string(version) +
             ", CAST(CURRENT_DATE AS TIMESTAMP) - " + std::to_string(age) + ", " + lastBackup + ", " + lastCheck + ")"});
    }

    // Counts back from midnight at the start of today, so the hour at which the test runs does not
    // change the result.
    static std::string DaysAgo(int days) { return "CAST(CURRENT_DATE AS TIMESTAMP) - " + std::to_string(days); }

    // Declared before the connection and therefore destroyed after it: the fixture lets go of the
    // connection before the database it belongs to is removed.
    VTestDatabase testDatabase;
    std::shared_ptr<VIBDatabase> database;
};

} // namespace

TEST_F(DatabaseInfoTest, EmptyTablesReadAsUnknown)
{
    EXPECT_EQ(0, database->GetSchemaVersion());
    // The two ages mark missing data differently: 0 for the backup, -1 for the check. Neither is
    // due without a version row, even with a period of 0 days.
    EXPECT_EQ(0, database->GetDaysSinceBackup());
    EXPECT_EQ(-1, database->GetDaysSinceCheck());
    EXPECT_FALSE(database->IsBackupDue(0));
    EXPECT_FALSE(database->IsCheckDue(0));
    EXPECT_EQ(L"", GetDatabaseId(*database));
    EXPECT_EQ(L"", GetLocalFolder(*database));
    EXPECT_EQ(L"WIN1251", GetDatabaseCharset(*database));
    EXPECT_EQ(L"Путь к базе данных: " + Utf8ToWString(testDatabase.GetPath()) +
                  L"\nВерсия базы данных: информация отсутствует\nID базы данных: \nКодовая страница: WIN1251\n"
                  L"Время с последнего резервного копирования: 0 дней(я)\n"
                  L"Время с последней проверки: информация отсутствует\nПуть к файлам через БД: \n",
              GetDatabaseInfo(*database));
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
}

TEST_F(DatabaseInfoTest, BackupAgeByTheSchemaVersion)
{
    // Every case: a first schema version row 40 days old, the newest one 20 days old with
    // last_backup 9 days ago, and srv_backup rows 30 and 6 days ago, or none. From 606 on the
    // newest srv_backup row counts, from tomorrow's midnight as the server computes it; without
    // one the age of the first schema version. Below 606 last_backup of the newest version row.
    const struct
    {
        int version;
        bool backupRows;
        int days;
        // Expected for a period one day shorter than the age. Version 593 still reports an age of
        // 9 days, but a backup is not called due there, while 594 is the first version listed for
        // which it is.
        bool due;
    } cases[] = {
        {1400, true, 7, true}, {1400, false, 40, true}, {606, true, 7, true}, {606, false, 40, true},
        {605, true, 9, true},  {605, false, 9, true},   {594, true, 9, true}, {593, true, 9, false},
    };
    for (const auto& c : cases)
    {
        // Each case builds both tables anew; rows left from the previous version would change
        // which row is first or newest.
        Run({"DELETE FROM srv_version", "DELETE FROM srv_backup"});
        // The older row gets a lower version and another age, so the result shows which row was
        // used: 40 days can come just from this one.
        AddVersion(c.version - 1, 40);
        AddVersion(c.version, 20, DaysAgo(9));
        // With rows 30 and 6 days old, the newest gives 6 + 1 = 7 days, counted from tomorrow's
        // midnight; using the older one by mistake would give 31.
        if (c.backupRows)
            Run({"INSERT INTO srv_backup (filename, time_backup) VALUES ('a.fbk', " + DaysAgo(30) + ")",
                 "INSERT INTO srv_backup (filename, time_backup) VALUES ('b.fbk', " + DaysAgo(6) + ")"});
        const std::string name = std::to_string(c.version) + (c.backupRows ? " with" : " without") + " backups";
        EXPECT_EQ(c.days, database->GetDaysSinceBackup()) << name;
        // Due only past the period: a backup exactly as old as the period is not due yet.
        EXPECT_EQ(c.due, database->IsBackupDue(c.days - 1)) << name;
        EXPECT_FALSE(database->IsBackupDue(c.days)) << name;
    }
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
}

TEST_F(DatabaseInfoTest, CheckAgeAndDueTests)
{
    const struct
    {
        int version;
        std::string lastCheck;
        // -1 stands for no known check: the date is null, is the placeholder of 1970, or belongs
        // to a schema below 769, where the column is not used.
        int days;
        // A check three days old is past a period of 2 but not of 3. An unknown one is due for
        // both periods from version 769 on, and for neither at 768.
        bool dueAt2;
        bool dueAt3;
        bool dueNever;
    } cases[] = {
        {1400, DaysAgo(3), 3, true, false, false},
        {1400, "NULL", -1, true, true, false},
        {1400, "'01-01-1970'", -1, true, true, false},
        {769, DaysAgo(1), 1, false, false, false},
        {768, DaysAgo(3), -1, false, false, false},
    };
    for (const auto& c : cases)
    {
        Run({"DELETE FROM srv_version"});
        AddVersion(c.version, 10, "NULL", c.lastCheck);
        EXPECT_EQ(c.days, database->GetDaysSinceCheck()) << c.version << " " << c.lastCheck;
        EXPECT_EQ(c.dueAt2, database->IsCheckDue(2)) << c.version << " " << c.lastCheck;
        EXPECT_EQ(c.dueAt3, database->IsCheckDue(3)) << c.version << " " << c.lastCheck;
        // INT_MAX as the period means that no check is wanted, so even a database without a known
        // check is not due.
        EXPECT_EQ(c.dueNever, database->IsCheckDue(INT_MAX)) << c.version << " " << c.lastCheck;
    }
    // The newest version row decides.
    AddVersion(770, 5, "NULL", DaysAgo(2));
    EXPECT_EQ(2, database->GetDaysSinceCheck());
}

TEST_F(DatabaseInfoTest, TheInformationText)
{
    AddVersion(1000, 40);
    AddVersion(1400, 20, "NULL", DaysAgo(4));
    // The identifier and folder tables get two rows each, and the later one is expected in the
    // text. The backup made yesterday is shown as 2 days, since its age counts from tomorrow's
    // midnight, while the check made 4 days ago is shown as 4.
    Run({"INSERT INTO srv_backup (filename, time_backup) VALUES ('b.fbk', " + DaysAgo(1) + ")",
         "INSERT INTO srv_db_info (db_id) VALUES ('first')", "INSERT INTO srv_db_info (db_id) VALUES ('A1B2')",
         "INSERT INTO srv_local_folder (path) VALUES ('/mnt/old')",
         "INSERT INTO srv_local_folder (path) VALUES ('/mnt/поездки')"});
    EXPECT_EQ(L"Путь к базе данных: " + Utf8ToWString(testDatabase.GetPath()) +
                  L"\nВерсия базы данных: 1400\nID базы данных: A1B2\nКодовая страница: WIN1251\n"
                  L"Время с последнего резервного копирования: 2 дней(я)\nВремя с последней проверки: 4 дней\n"
                  L"Путь к файлам через БД: /mnt/поездки\n",
              GetDatabaseInfo(*database));

    // Without a connection the readers differ: version and check age give -1, the due tests false,
    // identifier and folder an empty text, the character set a message. The backup age and the
    // whole information text throw.
    database->Disconnect();
    EXPECT_EQ(-1, database->GetSchemaVersion());
    EXPECT_EQ(-1, database->GetDaysSinceCheck());
    EXPECT_FALSE(database->IsBackupDue(0));
    EXPECT_FALSE(database->IsCheckDue(0));
    EXPECT_EQ(L"нет соединения с базой", GetDatabaseCharset(*database));
    EXPECT_EQ(L"", GetDatabaseId(*database));
    EXPECT_EQ(L"", GetLocalFolder(*database));
    EXPECT_EQ(L"Нет соединения с базой данных.", MessageOf([&] { database->GetDaysSinceBackup(); }));
    EXPECT_EQ(L"Нет соединения с базой данных.", MessageOf([&] { GetDatabaseInfo(*database); }));
}

TEST_F(DatabaseInfoTest, FailedReadersRollTheirTransactionBack)
{
    Run({"DROP TABLE srv_db_info", "DROP TABLE srv_local_folder", "DROP TABLE srv_backup"});
    // Version 1400 makes the backup age come from srv_backup, which has just been dropped; below
    // 606 that reader would not need the table and would not fail.
    AddVersion(1400, 3);
    const std::vector<std::function<void()>> readers = {
        [&] { GetDatabaseId(*database); }, [&] { GetLocalFolder(*database); },
        [&] { database->GetDaysSinceBackup(); }, [&] { GetDatabaseInfo(*database); }};
    for (const auto& reader : readers)
    {
        EXPECT_NE(L"no exception", MessageOf(reader));
        // Counted after each reader, so that a transaction left open is reported in the round of
        // the reader that left it.
        EXPECT_EQ(0u, database->GetOpenTransactionCount());
    }
    // Dropped last, because the backup age above first needs the schema version to reach the
    // missing table.
    Run({"DROP TABLE srv_version"});
    EXPECT_NE(L"no exception", MessageOf([&] { database->GetSchemaVersion(); }));
    EXPECT_NE(L"no exception", MessageOf([&] { database->GetDaysSinceCheck(); }));
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
}

TEST_F(DatabaseInfoTest, SingleValueQueries)
{
    Run({"INSERT INTO srv_local_folder (path, description) VALUES ('/a', 'первый')",
         "INSERT INTO srv_local_folder (path, description) VALUES ('/b', NULL)"});
    EXPECT_EQ((std::vector<std::wstring>{L"/a", L"/b"}),
              QuerySingleValue(database, L"select path from srv_local_folder order by id"));
    EXPECT_TRUE(QuerySingleValue(database, L"select path from srv_local_folder where id < 0").empty());

    const std::wstring twoColumns = MessageOf([&] { QuerySingleValue(database, L"select id, path from srv_local_folder"); });
    // Position 0 means that the message begins with these words; the source position after the
    // bracket is left out of the comparison.
    EXPECT_EQ(0u, twoColumns.find(L"Запрос должен возвращать одно значение [databaseinfo.cpp:")) << twoColumns;
    EXPECT_EQ(0u, database->GetOpenTransactionCount());

    // The own transaction only reads: the text may come from a user's template.
    EXPECT_NE(L"no exception",
              MessageOf([&] { QuerySingleValue(database, L"delete from srv_local_folder returning path"); }));
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    // Both rows are still there, so the refused statement deleted nothing.
    EXPECT_EQ(2u, QuerySingleValue(database, L"select path from srv_local_folder").size());

    // In the caller's transaction: appended, the transaction left open, the list kept on failure.
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    std::vector<std::wstring> values = {L"kept"};
    QuerySingleValue(database, transaction, L"select description from srv_local_folder order by id", values);
    // The results follow the entry that was already in the list, and a null column is read as an
    // empty text, not skipped.
    EXPECT_EQ((std::vector<std::wstring>{L"kept", L"первый", L""}), values);
    EXPECT_NE(L"no exception",
              MessageOf([&] { QuerySingleValue(database, transaction, L"select id, path from srv_local_folder", values); }));
    // Still three entries: the failed query added nothing, and the caller's transaction, the one
    // counted next, stays open for the caller to end.
    EXPECT_EQ(3u, values.size());
    EXPECT_EQ(1u, database->GetOpenTransactionCount());
    database->Rollback(transaction);
}

TEST(DatabaseInfoSchemaTest, ANewDatabaseOfTheSchemaScripts)
{
    VTestDatabase testDatabase;
    auto database = testDatabase.Connect();
    // The order matters: the first script makes the tables that the second one fills, and each is
    // committed before the next step relies on it.
    for (const char* script : {SLEDIX_SOURCE_DIR "/sql/create.sql", SLEDIX_SOURCE_DIR "/sql/insert.sql"})
    {
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->RunScript(transaction, script);
        database->Commit(transaction);
    }
    // Made today, never backed up, never checked ('01.01.1970'). The age counts from today's
    // midnight to the creation time, which the server rounds to 0 or, after noon, to -1.
    EXPECT_EQ(1400, database->GetSchemaVersion());
    const int age = database->GetDaysSinceBackup();
    EXPECT_TRUE(age == 0 || age == -1) << age;
    EXPECT_FALSE(database->IsBackupDue(0));
    EXPECT_EQ(-1, database->GetDaysSinceCheck());
    // An unknown check date counts as due for an ordinary period, here 30 days, although the
    // database was made today.
    EXPECT_TRUE(database->IsCheckDue(30));
    EXPECT_FALSE(database->IsCheckDue(INT_MAX));
    const std::wstring info = GetDatabaseInfo(*database);
    EXPECT_NE(std::wstring::npos, info.find(L"\nВерсия базы данных: 1400\n")) << info;
    EXPECT_NE(std::wstring::npos, info.find(L"\nВремя с последней проверки: информация отсутствует\n")) << info;
}
