// Runs against a real Firebird server that run_server_test.sh starts on 127.0.0.1; skipped when
// run without it.

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/backup.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/statement.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "dblib/tests/fixtures/testserver.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <locale>

TEST(ServerTest, AttachInsertBackUpAndValidateThroughTheServer)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    DatabaseAccounts().administratorPassword = settings.password;
    // Taken before the first call, so the log checks below look at texts written during this test
    // and not by earlier ones.
    const std::size_t mark = LogMark();

    EXPECT_EQ(3, VIBDatabase::GetServerGeneration(settings.server));
    // Position 0 means that the version text begins with this prefix.
    EXPECT_EQ(0u, GetServerVersion(settings.server).find(L"LI-V3.0"));

    {
        // Held by a shared pointer because VIBStatement is constructed from one. The block ends
        // the statement, the transaction and the connection before the services work on the file.
        auto database = std::make_shared<VIBDatabase>();
        database->Connect(settings.server.c_str(), settings.database.c_str(), "SYSDBA", settings.password.c_str(),
                          true);
        EXPECT_EQ(settings.server + ":" + settings.database, database->GetConnectionString());
        // The server reports the protocol of this very attachment, which proves that the
        // connection went over TCP and did not open the file directly.
        EXPECT_EQ(L"TCPv4", SingleText(*database, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                              "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "CREATE TABLE T_ROWS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
        database->ExecuteImmediate(transaction, "CREATE TABLE SRV_VERSION (ID INTEGER, VERSION INTEGER)");
        // T_ROWS must be committed before the statement on it is initialised in the next
        // transaction.
        database->Commit(transaction);
        database->StartTransaction(transaction);
        VIBStatement statement(database, &transaction, "T_ROWS");
        statement.AddParamLong("ID", VIBStatement::InputNotNull);
        statement.AddParamString("NAME", VIBStatement::InputNullable, 80);
        statement.Init();
        // One initialised statement is executed 1000 times with new values. The count returns
        // later as "gbak:1000 records written", so changing it means changing that text and the
        // count check too.
        for (int row = 0; row < 1000; ++row)
        {
            statement.SetLong("ID", row);
            statement.SetString("NAME", "строка " + std::to_string(row));
            statement.Exec();
        }
        database->Commit(transaction);
        EXPECT_EQ(L"1000", SingleText(*database, "SELECT COUNT(*) FROM T_ROWS"));
        // No attachment of the test is left open when the backup and the validation start.
        database->Disconnect();
    }

    const std::string backup = settings.folder + "/server.fbk";
    isc_svc_handle handle = 0;
    ServiceAttach(handle, settings.server, "SYSDBA", settings.password);
    ServiceBackupDatabase(handle, settings.database, backup);
    std::string result;
    ServiceValidateDatabase(handle, settings.database, result, false);
    ServiceDetach(handle);
    // Empty text means that the validation had nothing to report.
    EXPECT_EQ("", result);
    EXPECT_EQ(3, GetBackupFileVersion(backup));
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"gbak:1000 records written"));

    // Online again after the validation: a new attachment works and writes its record.
    VIBDatabase again;
    again.Connect(settings.server.c_str(), settings.database.c_str(), "SYSDBA", settings.password.c_str(), false);
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Соединение с БД: " + Utf8ToWString(settings.server)));
    // Mode 0 is online: the validation did not leave the database shut down.
    EXPECT_EQ(L"0", SingleText(again, "SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"));
    again.Disconnect();

    // A wrong administrator password is refused, and no password reaches the log.
    DatabaseAccounts().administratorPassword = settings.password + "-wrong";
    // With a wrong password GetServerVersion returns the error as text and GetServerGeneration
    // returns 0, while ServiceAttach throws. Callers of the first two must look at the result.
    EXPECT_EQ(0u, GetServerVersion(settings.server).find(L"не удалось соединиться: "));
    EXPECT_EQ(0, VIBDatabase::GetServerGeneration(settings.server));
    EXPECT_THROW(ServiceAttach(handle, settings.server, "SYSDBA", settings.password + "-wrong"), std::runtime_error);
    // Comes after the failed attempts so that their log texts are covered. The wrong password
    // begins with the right one, so this one search would find either of them.
    EXPECT_FALSE(LogContains(LogTextsSince(mark), Utf8ToWString(settings.password)));
    // The accounts are shared by the whole process, so the right password is put back for tests
    // that run later.
    DatabaseAccounts().administratorPassword = settings.password;
}
