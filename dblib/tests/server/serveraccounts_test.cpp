// The database editor's server side against the server that run_server_test.sh starts: new
// databases, the accounts of the server and whether a server answers. Skipped without it.

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/functions/indexstatistics.h"
#include "dblib/services/serverusers.h"
#include "dblib/services/serverversion.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/isqlscript.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/scopedservergeneration.h"
#include "dblib/tests/fixtures/serveradministration.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "dblib/tests/fixtures/testserver.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <stdexcept>

namespace
{

// The tests below log in as TORV6 with this text. EnsureProductAccount leaves an account it finds
// as it is, so one made earlier with another password would make those logins fail.
const char* const productPassword = "QAZW7";

// The product's account on the server, made where it is missing.
void EnsureProductAccount()
{
    // The check comes first because ServiceAddUser throws for a name that is already taken.
    if (!ServiceUserExists(L"TORV6"))
        ServiceAddUser(L"TORV6", Utf8ToWString(productPassword));
}

// A name missing from the list is recorded as a test failure, not just answered with false, so
// that EXPECT_FALSE on the result cannot pass for an account that does not exist.
bool ListedAsAdministrator(const std::string& user)
{
    for (const VServerAccount& account : ServiceListUsers())
        if (account.name == user)
            return account.administrator;
    ADD_FAILURE() << user << " is not listed";
    return false;
}

// A port of 127.0.0.1 that nobody listens on: one the system handed out and that was closed again.
int UnusedPort()
{
    const int socketHandle = socket(AF_INET, SOCK_STREAM, 0);
    // The port in the zeroed address is 0, which lets the system choose one when bind runs;
    // getsockname then reads the choice back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port");
    close(socketHandle);
    // sin_port is in network byte order: port 40000 is stored as the bytes 9C 40, which a
    // little-endian machine would read as 16540 without ntohs.
    return ntohs(address.sin_port);
}

} // namespace

TEST(ServerTest, AccountsAreFoundByTheirExactNameAndAddedWithAdministratorRights)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    VScopedAccounts accounts(ServerAccounts(settings));
    VServerAdministration administration(settings);
    // The server keeps its accounts from one test to the next, and EnsureProductAccount makes
    // TORV6 without dropping it later, so both names are cleared before the first check.
    administration.DropIfPresent("TOR");
    administration.DropIfPresent("TORV6");

    EXPECT_FALSE(ServiceUserExists(L"TORV6"));
    // A listed name that is the start of the searched one is another account, and the reverse.
    ServiceAddUser(L"TOR", L"tor-password");
    EXPECT_TRUE(ServiceUserExists(L"TOR"));
    EXPECT_FALSE(ServiceUserExists(L"TORV6"));
    ServiceAddUser(L"TORV6", Utf8ToWString(productPassword));
    administration.DropIfPresent("TOR");
    // Of the two names just the longer one is left: a search that took TOR for the start of TORV6
    // would still find it here.
    EXPECT_FALSE(ServiceUserExists(L"TOR"));
    EXPECT_TRUE(ServiceUserExists(L"TORV6"));
    EXPECT_FALSE(ServiceUserExists(L"torv6"));
    EXPECT_TRUE(ListedAsAdministrator("TORV6"));
    // An account that exists is refused, not reported as made.
    EXPECT_THROW(ServiceAddUser(L"TORV6", L"other"), std::runtime_error);

    // Whether an account working the service manager sees every account, which takes
    // administrator rights, or only its own.
    auto seesEveryAccount = [&](const char* user, const char* password) {
        // Starts from the accounts for this server and replaces just the administrator's login,
        // under which the list is then requested.
        VDatabaseAccounts login = ServerAccounts(settings);
        login.administratorUser = user;
        login.administratorPassword = password;
        // This scope lies inside the one of the whole test and ends when the lambda returns, so
        // the calls after it work as the server's administrator again.
        VScopedAccounts as(login);
        try
        {
            // SYSDBA is not one of the users passed in, so finding it shows that more than the
            // user's own account came back.
            const std::vector<VServerAccount> seen = ServiceListUsers();
            return std::any_of(seen.begin(), seen.end(), [](const VServerAccount& a) { return a.name == "SYSDBA"; });
        }
        catch (const std::runtime_error&)
        {
            // A refused request means the same here as a shortened list: the account does not see
            // the others.
            return false;
        }
    };
    // With its administrator flag the product's account works the service manager through its role.
    EXPECT_TRUE(seesEveryAccount("TORV6", productPassword));

    // An account made without the flag gets it; on a Firebird 2.1 server neither operation sets it.
    administration.DropIfPresent("KEEPER_PLAIN");
    administration.DropIfPresent("KEEPER_OLD");
    administration.Run({"CREATE USER KEEPER_PLAIN PASSWORD 'plain'"});
    EXPECT_FALSE(ListedAsAdministrator("KEEPER_PLAIN"));
    EXPECT_FALSE(seesEveryAccount("KEEPER_PLAIN", "plain"));
    {
        // Generation 2 stands for Firebird 2.1. While this object lives, granting and adding must
        // both return without an exception and leave the administrator flag off.
        VScopedServerGeneration firebird21(2);
        ServiceGrantAdmin(L"KEEPER_PLAIN");
        EXPECT_FALSE(ListedAsAdministrator("KEEPER_PLAIN"));
        ServiceAddUser(L"KEEPER_OLD", L"old");
        EXPECT_FALSE(ListedAsAdministrator("KEEPER_OLD"));
    }
    // The same call as inside the block, but after the generation override has ended: now the flag
    // is set.
    ServiceGrantAdmin(L"KEEPER_PLAIN");
    EXPECT_TRUE(ListedAsAdministrator("KEEPER_PLAIN"));
    administration.DropIfPresent("KEEPER_PLAIN");
    administration.DropIfPresent("KEEPER_OLD");
}

TEST(ServerTest, AnAccountListLongerThanOneAnswerIsReadWhole)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    VScopedAccounts accounts(ServerAccounts(settings));
    VServerAdministration administration(settings);
    std::vector<std::string> create;
    std::vector<std::string> drop;
    // The names run from LISTED_ACCOUNT_1001 to LISTED_ACCOUNT_1200. Starting at 1001 keeps them
    // equally long, 19 characters, so the names alone take 3800 bytes of the answer.
    for (int i = 1; i <= 200; ++i)
    {
        const std::string name = "LISTED_ACCOUNT_" + std::to_string(1000 + i);
        create.push_back("CREATE USER " + name + " PASSWORD 'listed'");
        drop.push_back("DROP USER " + name);
    }
    administration.Run(create);
    const std::vector<VServerAccount> listed = ServiceListUsers();
    // The accounts are dropped before the checks, which need just the list already read; a failed
    // check then does not leave 200 accounts on the server.
    administration.Run(drop);
    int found = 0;
    for (const VServerAccount& account : listed)
        found += account.name.rfind("LISTED_ACCOUNT_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(200, found);
    // More than 200, because the administrator's own account must be in the list beside the ones
    // made here.
    EXPECT_GT(listed.size(), 200u);
    EXPECT_FALSE(ServiceUserExists(L"LISTED_ACCOUNT_1200"));
}

TEST(ServerTest, CreateMakesADatabaseThatIsqlOpensAndTheProductAccountUses)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    VScopedAccounts accounts(ServerAccounts(settings));
    EnsureProductAccount();

    // The apostrophe and the space are deliberate test input: a path put into a quoted SQL text
    // without doubling the apostrophe would end that text early.
    const std::string path = settings.folder + "/it's new.fdb";
    VIBDatabase database;
    database.Create(settings.server.c_str(), path.c_str(), "TORV6", productPassword);
    ASSERT_TRUE(database.IsConnected());
    EXPECT_EQ(L"TORV6", SingleText(database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
    EXPECT_EQ(L"RDB$ADMIN", SingleText(database, "SELECT CURRENT_ROLE FROM RDB$DATABASE"));
    EXPECT_EQ(L"WIN1251", database.GetCharacterSet());
    // An attachment through the embedded engine has no remote protocol, so TCPv4 shows that the
    // database was made and opened through the server.
    EXPECT_EQ(L"TCPv4", SingleText(database, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                         "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    database.Disconnect();

    // The engine's own client opens it and reads the character set (a division by zero fails the
    // script if it is another).
    const std::string script = settings.folder + "/check.sql";
    // The stream is a temporary that closes at the end of the statement, so the script is
    // completely written before isql reads it. With WIN1251 the WHERE clause leaves no row and the
    // division is not evaluated.
    std::ofstream(script) << "SELECT 1 / 0 FROM RDB$DATABASE WHERE TRIM(RDB$CHARACTER_SET_NAME) <> 'WIN1251';\n";
    // The Firebird client library takes the password from this variable, which isql inherits. It
    // is removed afterwards so that later connections of this process do not pick it up.
    setenv("ISC_PASSWORD", settings.password.c_str(), 1);
    EXPECT_NO_THROW(RunIsqlScript(settings.server + ":" + path, script));
    unsetenv("ISC_PASSWORD");
}

TEST(ServerTest, AServerIsAvailableOnlyWhereItAcceptsTheAdministrator)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    VScopedAccounts accounts(ServerAccounts(settings));
    const std::size_t mark = LogMark();
    EXPECT_TRUE(IsServerAvailable(settings.server));
    EXPECT_FALSE(IsServerAvailable("127.0.0.1/" + std::to_string(UnusedPort())));
    // Changes the accounts in use, not a copy: the server still listens, but the next call is
    // refused for its login, which must also count as not available.
    DatabaseAccounts().administratorPassword = settings.password + "-wrong";
    EXPECT_FALSE(IsServerAvailable(settings.server));
    // Neither the closed port nor the refused login may leave a text in the log: asking whether a
    // server answers is not an error.
    EXPECT_TRUE(LogTextsSince(mark).empty());
}

TEST(ServerTest, IndexStatisticsAreRecomputedAsTheAdministratorAndTheLoginComesBack)
{
    VTestServer settings;
    if (!ReadTestServer(settings))
        GTEST_SKIP() << "needs the server that run_server_test.sh starts";
    VScopedAccounts accounts(ServerAccounts(settings));
    EnsureProductAccount();
    const std::string path = settings.folder + "/statistics.fdb";
    auto database = std::make_shared<VIBDatabase>();
    database->Create(settings.server.c_str(), path.c_str(), "TORV6", productPassword);
    {
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "CREATE TABLE SRV_VERSION (ID INTEGER, VERSION INTEGER)");
        database->ExecuteImmediate(transaction, "CREATE TABLE T_ROWS (ID INTEGER NOT NULL PRIMARY KEY, CODE INTEGER)");
        database->ExecuteImmediate(transaction, "CREATE INDEX T_ROWS_CODE ON T_ROWS (CODE)");
        // The tables are committed before the rows go in, since a Firebird statement can use a new
        // table only after the transaction that created it has committed.
        database->Commit(transaction);
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100) DO "
                                                "BEGIN INSERT INTO T_ROWS VALUES (:I, MOD(:I, 5)); I = I + 1; END END");
        database->Commit(transaction);
    }
    const char* const selectivity =
        "SELECT CAST(RDB$STATISTICS * 1000 AS INTEGER) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'T_ROWS_CODE'";
    EXPECT_EQ(L"0", SingleText(*database, selectivity));
    UpdateIndexStatistics(database);
    EXPECT_EQ(L"200", SingleText(*database, selectivity));
    // The recomputing runs under the administrator's login, so user and role are both read again
    // to show that the product's account is back.
    EXPECT_EQ(L"TORV6", SingleText(*database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
    EXPECT_EQ(L"RDB$ADMIN", SingleText(*database, "SELECT CURRENT_ROLE FROM RDB$DATABASE"));

    // The administrator stays the administrator.
    database->Connect(settings.server.c_str(), path.c_str(), "SYSDBA", settings.password.c_str(), true);
    UpdateIndexStatistics(database);
    EXPECT_EQ(L"SYSDBA", SingleText(*database, "SELECT CURRENT_USER FROM RDB$DATABASE"));

    // An "administrator" without the rights for the work: the statement fails, and the
    // connection ends with the login the work found, not with the one that failed.
    VServerAdministration administration(settings);
    administration.DropIfPresent("KEEPER_STATS");
    administration.Run({"CREATE USER KEEPER_STATS PASSWORD 'stats'"});
    database->Connect(settings.server.c_str(), path.c_str(), "TORV6", productPassword, true);
    {
        // It may read what the connection record reads, so that the attach works.
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        database->ExecuteImmediate(transaction, "GRANT SELECT ON SRV_VERSION TO USER KEEPER_STATS");
        database->Commit(transaction);
    }
    {
        // Just the administrator's login is replaced. KEEPER_STATS may read SRV_VERSION but has no
        // right to alter the index on T_ROWS, which belongs to TORV6.
        VDatabaseAccounts plain = ServerAccounts(settings);
        plain.administratorUser = "KEEPER_STATS";
        plain.administratorPassword = "stats";
        VScopedAccounts asPlain(plain);
        EXPECT_THROW(UpdateIndexStatistics(database), VException);
    }
    // An assertion that ends the test, because the query after it needs an open connection.
    ASSERT_TRUE(database->IsConnected());
    EXPECT_EQ(L"TORV6", SingleText(*database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
    database->Disconnect();
    administration.DropIfPresent("KEEPER_STATS");
}
