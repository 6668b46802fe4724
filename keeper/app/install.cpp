/*
 * Sets up the product's account on the local server from the command line and turns the outcome
 * into a process exit code. RunInstallCommand loads the locale and account settings first, because
 * InstallProductAccount takes its server address and names from them. It also swaps in its own box
 * function, so the messages below reach a terminal with or without a display.
 */
#include "keeper/app/install.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/serverusers.h"
#include "baselib/text/programlocale.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/accountsettings.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>

#include <wx/init.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace {

// Whether the server now lists the account as the set-up leaves it.
bool IsAccountReady(const std::string& user, bool firebird21)
{
    // The list is read afresh from the server, and the name must match exactly. An account listed
    // without the flag passes only when firebird21 is true.
    const std::vector<VServerAccount> accounts = ServiceListUsers();
    return std::any_of(accounts.begin(), accounts.end(), [&](const VServerAccount& account) {
        return account.name == user && (firebird21 || account.administrator);
    });
}

bool HasDisplay()
{
    // A variable that is set but empty counts as no display: DISPLAY="" with
    // WAYLAND_DISPLAY="wayland-0" gives true on the second pass.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return true;
    return false;
}

} // namespace

bool IsInstallCommand(const std::vector<std::string>& arguments)
{
    // The size is tested first, so an empty command line never reaches arguments[0].
    return arguments.size() == 1 && arguments[0] == "install";
}

int InstallProductAccount()
{
    const VDatabaseAccounts accounts = DatabaseAccounts();
    if (!IsServerAvailable(accounts.localServer))
    {
        const std::wstring text = (boost::wformat(NO_LOCAL_SERVER_TEXT) % Utf8ToWString(accounts.localServer) %
                                   Utf8ToWString(accounts.administratorUser))
                                      .str();
        ShowMessageBox(text, L"Ошибка", wxOK | wxICON_ERROR, nullptr);
        return INSTALL_NO_SERVER;
    }
    try
    {
        const std::wstring user = Utf8ToWString(accounts.applicationUser);
        if (ServiceUserExists(user))
            ServiceGrantAdmin(user);
        else
            ServiceAddUser(user, Utf8ToWString(accounts.applicationPassword));
        const bool firebird21 = VIBDatabase::GetServerGeneration(accounts.localServer) == 2;
        // A request that returned without an exception is not taken as proof. The throw lands in
        // the handlers below, so a missing flag ends as INSTALL_REQUEST_FAILED like a refused
        // request.
        if (!IsAccountReady(accounts.applicationUser, firebird21))
            throw VSimpleException(L"Сервер не подтвердил права администратора пользователя", user, V_SOURCE);
        return INSTALL_DONE;
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error);
    }
    return INSTALL_REQUEST_FAILED;
}

int RunInstallCommand(int argc, char** argv)
{
    SetProgramLocale();
    ReadAccountSettings(VFileName(VProgramFolders::Instance().GetConfigFolder(), ACCOUNT_SETTINGS));
    // The toolkit starts only for a box, and only where there is a display to show it on.
    bool toolkit = false;
    bool toolkitTried = false;
    // Setting an empty function here serves to get the previous one back, which the new function
    // calls to show the box.
    const VMessageBoxFunction shown = SetMessageBoxFunction({});
    SetMessageBoxFunction([&](const VMessageBox& box) {
        std::cerr << WStringToUtf8(box.caption) << ": " << WStringToUtf8(box.text) << std::endl;
        if (!toolkitTried && HasDisplay())
        {
            // Marked before the attempt, so a failed start is not repeated for the next box; such
            // boxes are answered with wxOK.
            toolkitTried = true;
            toolkit = wxEntryStart(argc, argv);
        }
        return toolkit ? shown(box) : wxOK;
    });
    const int code = InstallProductAccount();
    // The installed function refers to this call's local variables, so it must be removed before
    // they go.
    SetMessageBoxFunction({});
    if (toolkit)
        wxEntryCleanup();
    return code;
}
