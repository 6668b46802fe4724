// Runs against the Firebird server that run_server_test.sh starts; skipped without it.

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/restore.h"
#include "dblib/services/serverversion.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/isqlscript.h"
#include "dblib/tests/fixtures/testserver.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <locale>

namespace
{

// The engine's tools take the password from the environment, never from their command line.
class VToolPassword
{
public:
    // The variable belongs to the whole process and replaces a value already set. The object must
    // therefore stay in scope while a tool runs, including the one started by ValidateOnServer.
    explicit VToolPassword(const std::string& password) { setenv("ISC_PASSWORD", password.c_str(), 1); }
    ~VToolPassword() { unsetenv("ISC_PASSWORD"); }
    // A copy would remove the variable in its own destructor while the first object still needs
    // it.
    VToolPassword(const VToolPassword&) = delete;
    VToolPassword& operator=(const VToolPassword&) = delete;
};

// Opens a connection of its own, so the text holds committed rows only. Each row is "ID;S" with a
// line end, in order of ID, which lets two databases be compared as plain texts.
std::wstring Rows(const VTestServer& settings, const std::string& path)
{
    VIBDatabase database;
    database.Connect(settings.server.c_str(), path.c_str(), "SYSDBA", settings.password.c_str(), true);
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "SELECT ID, S FROM T ORDER BY ID", rows);
    // The rows are read from the parameter object after this commit, so they do not depend on the
    // transaction any more.
    database.Commit(transaction);
    std::wstring text;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        text += rows.GetValue(row, 0).ToString(std::locale::classic()) + L";" +
                rows.GetValue(row, 1).ToString(std::locale::classic()) + L"\n";
    database.Disconnect();
    return text;
}

// A database of the server with two rows in a table T.
std::string MakeServerDatabase(const VTestServer& settings, const std::string& name)
{
    const std::string path = settings.folder + "/" + name;
    // Creation takes server and path joined by a colon, while Connect below takes them as two
    // arguments.
    VIBDatabase::CreateDatabaseFile(settings.server + ":" + path, "SYSDBA", settings.password, "WIN1251");
    VIBDatabase database;
    database.Connect(settings.server.c_str(), path.c_str(), "SYSDBA", settings.password.c_str(), true);
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    database.ExecuteImmediate(transaction, "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20))");
    // The table is committed before the inserts use it in a new transaction.
    database.Commit(transaction);
    database.StartTransaction(transaction);
    database.ExecuteImmediate(transaction, "INSERT INTO T VALUES (1, 'первая')");
    database.ExecuteImmediate(transaction, "INSERT INTO T VALUES (2, 'вторая')");
    database.Commit(transaction);
    // The connection is closed before the path is handed out, so the backup or repair that follows
    // does not meet it.
    database.Disconnect();
    return path;
}

// A full gfix validation prints nothing when it finds no errors, so callers expect exit code 0 and
// empty output. The command line carries no password: a VToolPassword must be alive during the
// call.
VToolRun ValidateOnServer(const VTestServer& settings, const std::string& path)
{
    return RunFirebirdTool({"gfix", "-v", "-full", "-user", "SYSDBA", settings.server + ":" + path});
}

} // namespace

TEST(ServerTest, ABackupOfGbakRestoresThroughTheServer)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    DatabaseAccounts().administratorPassword = settings.password;
    const std::string source = MakeServerDatabase(settings, "restore-source.fdb");
    // Has to come before gbak is started and stays until the end of the test, because gfix needs
    // it too.
    const VToolPassword password(settings.password);
    const std::string backup = settings.folder + "/restore-source.fbk";
    const VToolRun made = RunFirebirdTool({"gbak", "-b", "-user", "SYSDBA", settings.server + ":" + source, backup});
    // Stops the test here with gbak's own output, since the restore has nothing to read without
    // the backup.
    ASSERT_EQ(0, made.exitCode) << made.output;

    const std::string restored = settings.folder + "/restored.fdb";
    isc_svc_handle handle = 0;
    ServiceAttach(handle, settings.server, "SYSDBA", settings.password);
    ServiceRestore(handle, backup, restored, settings.server);
    ServiceDetach(handle);
    const VToolRun validation = ValidateOnServer(settings, restored);
    EXPECT_EQ(0, validation.exitCode);
    EXPECT_EQ("", validation.output);
    EXPECT_EQ(Rows(settings, source), Rows(settings, restored));
    // The comparison with the source would also hold for two empty texts. The literal proves that
    // both rows arrived with their Cyrillic text intact.
    EXPECT_EQ(L"1;первая\n2;вторая\n", Rows(settings, restored));
}

TEST(ServerTest, TheRepairSequenceRunsThroughTheServer)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    DatabaseAccounts().administratorPassword = settings.password;
    // The database is freshly made and holds no damage, so the repaired copy must have exactly the
    // same rows.
    const std::string damaged = MakeServerDatabase(settings, "repair-source.fdb");
    const std::string temporary = settings.folder + "/repair.fbk";
    const std::string repaired = settings.folder + "/repaired.fdb";
    isc_svc_handle handle = 0;
    ServiceAttach(handle, settings.server, "SYSDBA", settings.password);
    // Takes the source, a path for the intermediate backup and a path for the result. The result
    // is a separate file, and the source remains in place and is read again below.
    ServiceRepairDatabase(handle, damaged, temporary, repaired);
    ServiceDetach(handle);
    // Needed just for gfix: the repair itself ran through the service handle, which was attached
    // with the password.
    const VToolPassword password(settings.password);
    const VToolRun validation = ValidateOnServer(settings, repaired);
    EXPECT_EQ(0, validation.exitCode);
    EXPECT_EQ("", validation.output);
    EXPECT_EQ(L"1;первая\n2;вторая\n", Rows(settings, repaired));
    // Online again: a new attachment reads it.
    EXPECT_EQ(L"1;первая\n2;вторая\n", Rows(settings, damaged));
    // The intermediate backup is removed by the repair, not left for the caller to delete.
    EXPECT_FALSE(std::filesystem::exists(temporary));
}
