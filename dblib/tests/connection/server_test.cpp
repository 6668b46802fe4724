#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/testdatabase.h"
#include "dblib/tests/testserver.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>

namespace
{

// One server for the suite: starting it takes about a second.
class ServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<VTestServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        if (!server->IsRunning())
            GTEST_SKIP() << "no Firebird server for the test: " << server->GetFailure();
        saved = DatabaseAccounts();
        DatabaseAccounts().administratorPassword = server->GetAdministratorPassword();
    }

    void TearDown() override { DatabaseAccounts() = saved; }

    void Run(VIBDatabase& database, const std::vector<std::string>& statements)
    {
        VIBTransaction transaction;
        database.StartTransaction(transaction);
        for (const std::string& sql : statements)
            database.ExecuteImmediate(transaction, sql.c_str());
        database.Commit(transaction);
    }

    static std::unique_ptr<VTestServer> server;
    VDatabaseAccounts saved;
};

std::unique_ptr<VTestServer> ServerTest::server;

} // namespace

TEST_F(ServerTest, HostAndPathAttachThroughTheServer)
{
    const std::string path = server->CreateDatabase("base.fdb");
    const std::string& password = server->GetAdministratorPassword();
    EXPECT_EQ(3, VIBDatabase::GetServerGeneration(server->GetHost()));
    {
        VIBDatabase setup;
        setup.Connect(server->GetHost().c_str(), path.c_str(), "SYSDBA", password.c_str(), true);
        Run(setup, {"CREATE TABLE SRV_VERSION (ID INTEGER, VERSION INTEGER)", "CREATE TABLE T (S VARCHAR(20))"});
        Run(setup, {"INSERT INTO SRV_VERSION VALUES (1, 1400)"});
    }

    const std::size_t mark = LogMark();
    VIBDatabase database;
    database.Connect(server->GetHost().c_str(), path.c_str(), "SYSDBA", password.c_str(), false);
    ASSERT_TRUE(database.IsConnected());
    EXPECT_EQ(3, database.GetServerGenerationFound());
    EXPECT_EQ(server->GetHost() + ":" + path, database.GetConnectionString());

    // Cyrillic text through the UTF8 connection into the WIN1251 database of a server.
    const std::wstring text = L"Съешь ещё этих булок";
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    database.ExecuteWithParams(transaction, "INSERT INTO T VALUES (?)", {VIBField::FromText(text)});
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "SELECT S FROM T", rows);
    database.Commit(transaction);
    ASSERT_EQ(1u, rows.GetRowCount());
    EXPECT_EQ(text, rows.GetValue(0, 0).ToString(std::locale::classic()));
    database.Disconnect();

    const std::vector<std::wstring> log = LogTextsSince(mark);
    EXPECT_TRUE(LogContains(log, L"Соединение с БД: " + Utf8ToWString(server->GetHost() + ":" + path) +
                                     L"(WIN1251) Версия сервера: "));
    EXPECT_TRUE(LogContains(log, L"V3.0"));
    EXPECT_TRUE(LogContains(log, L"Версия БД: 1400"));
    EXPECT_FALSE(LogContains(log, Utf8ToWString(password)));
}

TEST_F(ServerTest, ApplicationAccountAttachesWithItsRole)
{
    const std::string path = server->CreateDatabase("accounts.fdb");
    const std::string applicationPassword = "Ap7-" + server->GetAdministratorPassword().substr(0, 6);
    const std::size_t mark = LogMark();
    {
        VIBDatabase administrator;
        administrator.Connect(server->GetHost().c_str(), path.c_str(), "SYSDBA",
                              server->GetAdministratorPassword().c_str(), true);
        Run(administrator, {"CREATE OR ALTER USER TORV6 PASSWORD '" + applicationPassword + "' GRANT ADMIN ROLE",
                            "GRANT RDB$ADMIN TO TORV6"});
    }
    VIBDatabase database;
    database.Connect(server->GetHost().c_str(), path.c_str(), "TORV6", applicationPassword.c_str(), true);
    ASSERT_TRUE(database.IsConnected());
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "SELECT CURRENT_USER, CURRENT_ROLE FROM RDB$DATABASE", rows);
    database.Commit(transaction);
    ASSERT_EQ(1u, rows.GetRowCount());
    EXPECT_EQ(L"TORV6", rows.GetValue(0, 0).ToString(std::locale::classic()));
    EXPECT_EQ(L"RDB$ADMIN", rows.GetValue(0, 1).ToString(std::locale::classic()));
    database.Disconnect();
    // The statement that set the password was logged with the password masked.
    EXPECT_FALSE(LogContains(LogTextsSince(mark), Utf8ToWString(applicationPassword)));
}

TEST_F(ServerTest, WrongPasswordIsRefusedAndNotShown)
{
    const std::string path = server->CreateDatabase("refused.fdb");
    VIBDatabase database;
    try
    {
        database.Connect(server->GetHost().c_str(), path.c_str(), "SYSDBA", "Not-the-one-9", true);
        FAIL() << "a wrong password must be refused";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Не удалось соединиться с базой.", e.GetMessage());
        EXPECT_FALSE(e.GetDetails().empty());
        EXPECT_EQ(std::wstring::npos, e.GetFullDescription().find(L"Not-the-one-9"));
    }
    EXPECT_FALSE(database.IsConnected());

    // A server name without a password is a missing setting, not an attempt.
    const std::size_t mark = LogMark();
    database.Connect(server->GetHost().c_str(), path.c_str(), "SYSDBA", "", false);
    EXPECT_FALSE(database.IsConnected());
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Отсутствует конфигурационный файл с описаниями баз данных"));
}
