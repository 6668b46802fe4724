// The set-up "keeper install" against the server that run_server_test.sh starts, the real program
// run as its user runs it over a home of the test's own whose account settings point at that
// server. Skipped without the server; its boxes need an X display.

#include "calclib/tests/fixtures/externalprogram.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/serverusers.h"
#include "dblib/services/serverversion.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/serveradministration.h"
#include "dblib/tests/fixtures/testserver.h"
#include "keeper/app/install.h"
#include "keeper/tests/app/keeperprogramtest.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"
#include "uilib/tests/fixtures/programwindow.h"

#include <gtest/gtest.h>

#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace {

const char* const productPassword = "QAZW7";

class ServerTest : public KeeperProgramTest
{
protected:
    void SetUp() override
    {
        if (!ReadTestServer(settings))
            GTEST_SKIP() << "needs the server that run_server_test.sh starts";
        KeeperProgramTest::SetUp();
    }

    // ".database_accounts" of the home: the test server as the local one, with its administrator's
    // password unless another is given, and the product's account of the name and password.
    void WriteServerAccounts(const std::string& user, const std::string& password,
                             const std::string& administratorPassword) const
    {
        WriteAccounts("LocalServer=" + settings.server + "\nAdministratorPassword=" + administratorPassword +
                      "\nApplicationUser=" + user + "\nApplicationPassword=" + password + "\n");
    }

    // "keeper install" run to its end, its boxes closed as a user does; its exit code.
    int Install() const
    {
        std::future<std::string> run = std::async(std::launch::async, [&] {
            return RunProgram({KeeperProgram(), "install"}, PROGRAM_BUSY_LIMIT, Environment());
        });
        return ExitCodeClosingBoxes(run, "^Ошибка$", PROGRAM_BUSY_LIMIT);
    }

    bool ListedAsAdministrator(const std::string& user) const
    {
        const VScopedAccounts accounts(ServerAccounts(settings));
        for (const VServerAccount& account : ServiceListUsers())
            if (account.name == user)
                return account.administrator;
        return false;
    }

    // Whether the account attaches a database of the server with the role of the programs.
    bool AttachesTheDatabase(const std::string& user, const std::string& password) const
    {
        try
        {
            VIBDatabase database;
            database.Connect(settings.server.c_str(), settings.database.c_str(), user.c_str(), password.c_str(),
                             true);
            return database.IsConnected();
        }
        catch (...)
        {
            return false;
        }
    }

    // Whether the account works the service manager with its administrator role: it sees every
    // account, which takes the server's administrator rights.
    bool SeesEveryAccount(const std::string& user, const std::string& password) const
    {
        VDatabaseAccounts login = ServerAccounts(settings);
        login.administratorUser = user;
        login.administratorPassword = password;
        const VScopedAccounts as(login);
        try
        {
            const std::vector<VServerAccount> seen = ServiceListUsers();
            return std::any_of(seen.begin(), seen.end(), [](const VServerAccount& a) { return a.name == "SYSDBA"; });
        }
        catch (const std::runtime_error&)
        {
            return false;
        }
    }

    VTestServer settings;
};

} // namespace

// The first run makes the product's account with its password and the administrator flag, the
// second only sets the flag again and leaves the password as it was; both end with exit code 0,
// without a box and without a log or an option file.
TEST_F(ServerTest, KeeperInstallMakesTheProductAccountOnceAndKeepsItsPassword)
{
    {
        const VScopedAccounts accounts(ServerAccounts(settings));
        VServerAdministration(settings).DropIfPresent("TORV6");
    }
    WriteServerAccounts("TORV6", productPassword, settings.password);
    EXPECT_EQ(RunProgram({KeeperProgram(), "install"}, PROGRAM_BUSY_LIMIT, Environment()), "");
    EXPECT_TRUE(ListedAsAdministrator("TORV6"));
    EXPECT_TRUE(AttachesTheDatabase("TORV6", productPassword));
    EXPECT_TRUE(SeesEveryAccount("TORV6", productPassword));

    // The flag taken away meanwhile comes back; the password the settings now give is not set.
    {
        const VScopedAccounts accounts(ServerAccounts(settings));
        VServerAdministration(settings).Run({"ALTER USER TORV6 REVOKE ADMIN ROLE"});
    }
    ASSERT_FALSE(ListedAsAdministrator("TORV6"));
    WriteServerAccounts("TORV6", "another", settings.password);
    EXPECT_EQ(RunProgram({KeeperProgram(), "install"}, PROGRAM_BUSY_LIMIT, Environment()), "");
    EXPECT_TRUE(ListedAsAdministrator("TORV6"));
    EXPECT_TRUE(AttachesTheDatabase("TORV6", productPassword));
    EXPECT_FALSE(AttachesTheDatabase("TORV6", "another"));
    EXPECT_FALSE(std::filesystem::exists(LogFolder()) && !std::filesystem::is_empty(LogFolder()));
    EXPECT_FALSE(std::filesystem::exists(ConfigFolder() / ".calcoptions"));
}

// A wrong administrator password counts as no server: the box, closed by the user, and exit code 3.
TEST_F(ServerTest, KeeperInstallWithAWrongAdministratorPasswordFindsNoServer)
{
    WriteServerAccounts("TORV6", productPassword, settings.password + "-wrong");
    EXPECT_EQ(Install(), 3);
}

// A request the server refuses after it was found (here the making of an account whose name it
// does not take) is shown with the server's text and ends with exit code 1, never 0.
TEST_F(ServerTest, KeeperInstallEndsWith1WhenTheServerRefusesARequest)
{
    WriteServerAccounts(std::string(200, 'K'), productPassword, settings.password);
    EXPECT_EQ(Install(), 1);
}

// The same refusal in the program's own process: the box shows the server's own text, not the
// program's check of the account that follows a request that seemed to go through.
TEST_F(ServerTest, KeeperInstallShowsTheServersTextOfARefusal)
{
    VDatabaseAccounts accounts = ServerAccounts(settings);
    accounts.applicationUser = std::string(200, 'K');
    const VScopedAccounts scoped(accounts);
    const VMessageBoxRecorder boxes(wxOK);
    EXPECT_EQ(InstallProductAccount(), INSTALL_REQUEST_FAILED);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Invalid user name"), std::wstring::npos) << boxes.Texts();
}
