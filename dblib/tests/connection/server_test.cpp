/*
 * Checks attaching by host and path: with the administrator's account, with an application account
 * that gets its role, and with a wrong or empty password. Each test reads the environment or skips
 * itself, sets the administrator's password for its own duration and creates a database under a
 * name of its own. The log is part of what is checked: a test takes a mark, acts, and then looks
 * only at the texts written since, both for what must be there and for passwords that must not.
 */
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>

// Attaching through a server: these run against the Firebird server that the server test
// script of this library starts on 127.0.0.1 (its address, a folder the server may create
// databases in and the administrator's password come in the environment); without it they
// are skipped.

namespace
{

struct VServerEnvironment
{
    std::string host;
    std::string folder;
    std::string password;
};

// False without a host or a folder, with the environment left untouched. The password is optional:
// when it isn't set, the one a newly made VDatabaseAccounts holds is used, not the current
// setting.
bool ReadServerEnvironment(VServerEnvironment& environment)
{
    const char* host = std::getenv("SLEDIX_TEST_SERVER");
    const char* folder = std::getenv("SLEDIX_TEST_SERVER_FOLDER");
    if (!host || !folder)
        return false;
    const char* password = std::getenv("SLEDIX_SYSDBA_PASSWORD");
    environment.host = host;
    environment.folder = folder;
    environment.password = password ? password : VDatabaseAccounts().administratorPassword;
    return true;
}

// A new WIN1251 database of its own on the server; returns its path there.
std::string CreateServerDatabase(const VServerEnvironment& environment, const std::string& name)
{
    // The path is the server's own, so it is returned without the host: with folder "/data" and
    // name "a.fdb" the database is created as "host:/data/a.fdb" and "/data/a.fdb" comes back.
    const std::string path = environment.folder + "/" + name;
    VIBDatabase::CreateDatabaseFile(environment.host + ":" + path, "SYSDBA", environment.password, "WIN1251");
    return path;
}

// Runs all the statements in one transaction with a single commit. A failing statement throws out
// of here before the commit, so the ones before it aren't committed either.
void RunCommitted(VIBDatabase& database, const std::vector<std::string>& statements)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    for (const std::string& sql : statements)
        database.ExecuteImmediate(transaction, sql.c_str());
    database.Commit(transaction);
}

// The administrator's password of the test server as the setting, restored afterwards.
class VAccountsScope
{
public:
    // The copy is made in the initializer, before the body overwrites the password; the other way
    // round the old value would be lost.
    explicit VAccountsScope(const std::string& administratorPassword) : saved(DatabaseAccounts())
    {
        DatabaseAccounts().administratorPassword = administratorPassword;
    }
    // Puts back the whole record, also when a failed ASSERT leaves the test early.
    ~VAccountsScope() { DatabaseAccounts() = saved; }

private:
    VDatabaseAccounts saved;
};

} // namespace

TEST(ServerTest, HostAndPathAttachThroughTheServer)
{
    VServerEnvironment server;
    if (!ReadServerEnvironment(server))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    // It needs a name to live until the end of the test; an unnamed object would restore the
    // setting at the end of this very statement.
    const VAccountsScope accounts(server.password);
    const std::string path = CreateServerDatabase(server, "attach.fdb");
    const std::string& password = server.password;
    EXPECT_EQ(3, VIBDatabase::GetServerGeneration(server.host));
    {
        VIBDatabase setup;
        setup.Connect(server.host.c_str(), path.c_str(), "SYSDBA", password.c_str(), true);
        RunCommitted(setup, {"CREATE TABLE SRV_VERSION (ID INTEGER, VERSION INTEGER)", "CREATE TABLE T (S VARCHAR(20))"});
        // A call of its own, because Firebird makes a new table usable only once the transaction
        // that created it has committed. The 1400 stored here is the database version the log must
        // show below.
        RunCommitted(setup, {"INSERT INTO SRV_VERSION VALUES (1, 1400)"});
    }

    // Taken after the setup connection has done its work, so the log checks below speak of the
    // second connection alone.
    const std::size_t mark = LogMark();
    VIBDatabase database;
    database.Connect(server.host.c_str(), path.c_str(), "SYSDBA", password.c_str(), false);
    ASSERT_TRUE(database.IsConnected());
    EXPECT_EQ(3, database.GetServerGenerationFound());
    // Host and path are joined by a colon, the same form that the log line repeats.
    EXPECT_EQ(server.host + ":" + path, database.GetConnectionString());

    // Cyrillic text through the UTF8 connection into the WIN1251 database of a server.
    const std::wstring text = L"Съешь ещё этих булок";
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    // The text goes in as a parameter, not as part of the SQL, so it is the value itself that is
    // converted on the way in and back on the way out.
    database.ExecuteWithParams(transaction, "INSERT INTO T VALUES (?)", {VIBField::FromText(text)});
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "SELECT S FROM T", rows);
    database.Commit(transaction);
    ASSERT_EQ(1u, rows.GetRowCount());
    EXPECT_EQ(text, rows.GetValue(0, 0).ToString(std::locale::classic()));
    database.Disconnect();

    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Соединение с БД: " + Utf8ToWString(server.host + ":" + path) +
                                     L"(WIN1251) Версия сервера: "));
    EXPECT_TRUE(LogContains(log, L"V3.0"));
    EXPECT_TRUE(LogContains(log, L"Версия БД: 1400"));
    // The password was passed to Connect after the mark, so this covers whatever the attach wrote
    // about itself.
    EXPECT_FALSE(LogContains(log, Utf8ToWString(password)));
}

TEST(ServerTest, ApplicationAccountAttachesWithItsRole)
{
    VServerEnvironment server;
    if (!ReadServerEnvironment(server))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    const VAccountsScope accounts(server.password);
    const std::string path = CreateServerDatabase(server, "accounts.fdb");
    const std::string applicationPassword = "Ap7-application";
    // Marked before the account is created, so that the statement carrying the password falls
    // within the texts checked at the end.
    const std::size_t mark = LogMark();
    {
        VIBDatabase administrator;
        administrator.Connect(server.host.c_str(), path.c_str(), "SYSDBA", server.password.c_str(), true);
        // Two separate rights in Firebird: GRANT ADMIN ROLE is for managing users, while the
        // second statement grants the role inside this database.
        RunCommitted(administrator,
                     {"CREATE OR ALTER USER TORV6 PASSWORD '" + applicationPassword + "' GRANT ADMIN ROLE",
                      "GRANT RDB$ADMIN TO TORV6"});
    }
    VIBDatabase database;
    // The call names no role, yet the query below must report RDB$ADMIN as the current one, so the
    // attach itself has to bring it.
    database.Connect(server.host.c_str(), path.c_str(), "TORV6", applicationPassword.c_str(), true);
    ASSERT_TRUE(database.IsConnected());
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    // RDB$DATABASE holds exactly one row, which makes it the usual table for reading context
    // values and explains the row count of 1.
    database.ExecuteQuery(transaction, "SELECT CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE", rows);
    database.Commit(transaction);
    ASSERT_EQ(1u, rows.GetRowCount());
    EXPECT_EQ(L"TORV6", rows.GetValue(0, 0).ToString(std::locale::classic()));
    EXPECT_EQ(L"RDB$ADMIN", rows.GetValue(0, 1).ToString(std::locale::classic()));
    database.Disconnect();
    // The statement that set the password was logged with the password masked.
    EXPECT_FALSE(LogContains(LogTextsSince(mark), Utf8ToWString(applicationPassword)));
}

TEST(ServerTest, WrongPasswordIsRefusedAndNotShown)
{
    VServerEnvironment server;
    if (!ReadServerEnvironment(server))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    const VAccountsScope accounts(server.password);
    const std::string path = CreateServerDatabase(server, "refused.fdb");
    VIBDatabase database;
    try
    {
        database.Connect(server.host.c_str(), path.c_str(), "SYSDBA", "Not-the-one-9", true);
        // Reached only when the attach succeeded. FAIL leaves the test at once, as the checks
        // after it would mean nothing on an open connection.
        FAIL() << "a wrong password must be refused";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(0u, e.GetMessage().find(L"Сервер отказал во входе в базу данных")) << e.GetMessage();
        EXPECT_FALSE(e.GetDetails().empty());
        // Looks through the full description, not just the message, so the rejected password can't
        // slip in with the details.
        EXPECT_EQ(std::wstring::npos, e.GetFullDescription().find(L"Not-the-one-9"));
    }
    EXPECT_FALSE(database.IsConnected());

    // A server name without a password is a missing setting, not an attempt.
    const std::size_t mark = LogMark();
    // The same object is used again after the refusal. This call has to return normally, as no try
    // surrounds it: the missing password shows in the closed connection and in the log.
    database.Connect(server.host.c_str(), path.c_str(), "SYSDBA", "", false);
    EXPECT_FALSE(database.IsConnected());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Отсутствует конфигурационный файл с описаниями баз данных"));
}
