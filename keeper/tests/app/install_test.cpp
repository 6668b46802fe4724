#include "keeper/app/install.h"

#include "dblib/connection/accounts.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <string>
#include <vector>

// Only the single argument "install", spelled so, asks for the set-up.
TEST(KeeperInstallTest, OnlyTheSingleArgumentInstallAsksForTheSetUp)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool install;
    };
    const Case cases[] = {
        {{"install"}, true},
        {{}, false},
        {{"INSTALL"}, false},
        {{"Install"}, false},
        {{"install", "extra"}, false},
        {{"extra", "install"}, false},
        {{"install "}, false},
        {{"--install"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        EXPECT_EQ(IsInstallCommand(c.arguments), c.install);
    }
}

// No server answers on the local server's address: the box names the address and the account it
// tried and what to install or set, and the exit code is 3.
TEST(KeeperInstallTest, WithoutAServerTheSetUpSaysSoAndGives3)
{
    VDatabaseAccounts accounts;
    // Nothing listens on port 1 of the loopback.
    accounts.localServer = "127.0.0.1/1";
    const VScopedAccounts scoped(accounts);
    const VMessageBoxRecorder boxes(wxOK);
    EXPECT_EQ(InstallProductAccount(), INSTALL_NO_SERVER);
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"Не найден локальный сервер баз данных: по адресу «127.0.0.1/1» сервер не принял вход "
              L"администратора «SYSDBA».\nУстановите и запустите сервер Firebird 3.0 (sudo apt install "
              L"firebird3.0-server) или укажите адрес сервера (LocalServer) и пароль администратора "
              L"(AdministratorPassword) в файле ~/Sledix3/config/.database_accounts, затем повторите команду.");
    EXPECT_EQ(boxes.GetBoxes()[0].style, wxOK | wxICON_ERROR);
}
