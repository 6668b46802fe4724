#include "dblib/connection/database.h"
#include "dblib/connection/firebirdclient.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/errors/statusvector.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/validation.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/childprocess.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/waituntil.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>
#include <thread>
#include <vector>


// Several processes on one database named by a plain path, as the programs run side by side on
// one machine. The test program starts copies of itself that run only the current test, with a
// role in the environment: the test body then plays that role instead.

namespace
{

using namespace std::chrono_literals;

const char* const roleVariable = "SLEDIX_TEST_ROLE";
const char* const databaseVariable = "SLEDIX_TEST_DATABASE";
const char* const firstVariable = "SLEDIX_TEST_FIRST";
const char* const countVariable = "SLEDIX_TEST_COUNT";

constexpr int rowsPerWriter = 150;
constexpr auto childLimit = 120s;


std::int64_t QueryNumber(VIBDatabase& database, const std::string& sql)
{
    VTransactionGuard transaction(database, true);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), sql.c_str(), rows);
    transaction.Commit();
    return rows.GetValue(0, 0).GetInt64();
}


// Commits its rows one transaction each.
void Write(const std::string& path, int first, int count)
{
    VIBDatabase database;
    database.Connect("", path.c_str(), "SYSDBA", "", true);
    for (int id = first; id < first + count; ++id)
    {
        VIBTransaction transaction;
        database.StartTransaction(transaction);
        const std::string sql = "INSERT INTO K (ID, TXT) VALUES (" + std::to_string(id) + ", 'строка')";
        database.ExecuteImmediate(transaction, sql.c_str());
        database.Commit(transaction);
    }
}

// Reads while the writers write, until it has seen every row; the count never goes back.
void Read(const std::string& path, int total)
{
    VIBDatabase database;
    database.Connect("", path.c_str(), "SYSDBA", "", true);
    std::int64_t seen = 0;
    const bool all = WaitUntil(
        [&] {
            const std::int64_t count = QueryNumber(database, "SELECT COUNT(*) FROM K");
            EXPECT_GE(count, seen);
            seen = count;
            return count >= total;
        },
        childLimit / 2, 20ms);
    EXPECT_TRUE(all) << seen;
}

// Holds the file with the client's own configuration (the server mode of the engine package)
// until the test lets it go.
void Hold(const std::string& path)
{
    std::string block(1, static_cast<char>(isc_dpb_version1));
    block += static_cast<char>(isc_dpb_user_name);
    block += static_cast<char>(6);
    block += "SYSDBA";
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    ASSERT_EQ(0, isc_attach_database(status, 0, path.c_str(), &handle, static_cast<short>(block.size()),
                                     block.data()))
        << FormatStatusVector(status);
    std::ofstream(path + ".attached");
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(path + ".release"); }, childLimit / 2));
    isc_detach_database(status, &handle);
}

// Plays the role this process was started with; false in the test run itself.
bool PlayRole()
{
    const std::string role = RoleSetting(roleVariable);
    const std::string path = RoleSetting(databaseVariable);
    if (role == "write")
        Write(path, std::stoi(RoleSetting(firstVariable)), std::stoi(RoleSetting(countVariable)));
    else if (role == "read")
        Read(path, std::stoi(RoleSetting(countVariable)));
    else if (role == "hold")
        Hold(path);
    return !role.empty();
}

std::vector<std::string> RoleSettings(const std::string& role, const std::string& path, int first, int count)
{
    return {std::string(roleVariable) + "=" + role, std::string(databaseVariable) + "=" + path,
            std::string(firstVariable) + "=" + std::to_string(first),
            std::string(countVariable) + "=" + std::to_string(count)};
}

} // namespace

TEST(DatabaseProcessesTest, TwoWritersAndAReaderShareOnePlainPath)
{
    if (PlayRole())
        return;
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE K (ID INTEGER PRIMARY KEY, TXT VARCHAR(10))"});
    const std::string& path = testDatabase.GetPath();
    const std::string& folder = testDatabase.GetFolder();
    {
        // This process keeps the file open all along and writes while the others do.
        auto database = testDatabase.Connect();
        VChildProcess writer1(folder + "/writer1.out", RoleSettings("write", path, 1, rowsPerWriter), true);
        VChildProcess writer2(folder + "/writer2.out", RoleSettings("write", path, 10001, rowsPerWriter), true);
        VChildProcess reader(folder + "/reader.out", RoleSettings("read", path, 0, 2 * rowsPerWriter + 1), true);
        testDatabase.Run({"INSERT INTO K (ID, TXT) VALUES (0, 'строка')"});
        EXPECT_EQ(0, writer1.Wait()) << writer1.Output();
        EXPECT_EQ(0, writer2.Wait()) << writer2.Output();
        EXPECT_EQ(0, reader.Wait()) << reader.Output();

        EXPECT_EQ(2 * rowsPerWriter + 1, QueryNumber(*database, "SELECT COUNT(*) FROM K WHERE TXT = 'строка'"));
        for (int first : {1, 10001})
            EXPECT_EQ(rowsPerWriter, QueryNumber(*database, "SELECT COUNT(*) FROM K WHERE ID BETWEEN " +
                                                                std::to_string(first) + " AND " +
                                                                std::to_string(first + rowsPerWriter - 1)));
    }

    // The file the processes shared is sound.
    isc_svc_handle service = 0;
    ServiceAttach(service, "", "SYSDBA", "masterkey");
    std::string result;
    EXPECT_NO_THROW(ServiceValidateDatabase(service, path, result, false));
    ServiceDetach(service);
    EXPECT_EQ("", result);
}

TEST(DatabaseProcessesTest, AFileHeldInAnotherModeIsRefusedInTheUsersWords)
{
    if (PlayRole())
        return;
    VTestDatabase testDatabase;
    const std::string& path = testDatabase.GetPath();
    // A process of the engine package's own configuration keeps the file to itself.
    VChildProcess holder(testDatabase.GetFolder() + "/holder.out", RoleSettings("hold", path, 0, 0), false);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path + ".attached"); }, childLimit / 2))
        << holder.Output();

    VIBDatabase database;
    try
    {
        database.Connect("", path.c_str(), "SYSDBA", "", true);
        ADD_FAILURE() << "attached beside a process of another mode";
    }
    catch (const VException& e)
    {
        EXPECT_EQ(0u, e.GetMessage().find(L"База данных " + Utf8ToWString(path) + L" уже открыта другой программой"))
            << e.GetMessage();
        // The engine's own words follow in the details.
        EXPECT_FALSE(e.GetDetails().empty());
    }
    EXPECT_FALSE(database.IsConnected());

    std::ofstream(path + ".release");
    EXPECT_EQ(0, holder.Wait()) << holder.Output();
    // Once the other program has gone the file opens.
    EXPECT_NO_THROW(database.Connect("", path.c_str(), "SYSDBA", "", true));
    EXPECT_TRUE(database.IsConnected());
}

TEST(DatabaseProcessesTest, AStaleConfigurationIsRepairedBeforeTheFirstCall)
{
    if (PlayRole())
        return;
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE K (ID INTEGER PRIMARY KEY, TXT VARCHAR(10))"});
    // The folder as a damaged or older installation left it: another mode, and the character
    // sets through a link, which makes every text write fail.
    const std::filesystem::path cache = testDatabase.GetFolder() + "/cache";
    const std::filesystem::path folder = cache / "sledix" / "firebird";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "firebird.conf") << "ServerMode = Super\n";
    std::filesystem::create_directory_symlink(GetFirebirdConfigurationFolder() + "/intl", folder / "intl");

    // The writer of that folder writes beside this process, which keeps the file open.
    auto database = testDatabase.Connect();
    std::vector<std::string> settings = RoleSettings("write", testDatabase.GetPath(), 1, 5);
    settings.push_back("XDG_CACHE_HOME=" + cache.string());
    VChildProcess writer(testDatabase.GetFolder() + "/writer.out", settings, true);
    EXPECT_EQ(0, writer.Wait()) << writer.Output();
    EXPECT_EQ(5, QueryNumber(*database, "SELECT COUNT(*) FROM K WHERE TXT = 'строка'"));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "intl"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "intl" / "libfbintl.so"));
}
