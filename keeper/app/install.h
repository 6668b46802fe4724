#pragma once

// The database editor's one-off set-up of the server of this computer: the product's account
// (DatabaseAccounts().applicationUser) made there, or found, and given the server's
// administrator flag, which its restore of a backup older than the server needs (that restore
// logs in to the service manager as the product's account with its administrator role). Runs
// without a log and without a window of the program; every box goes through the box function.

#include <string>
#include <vector>

// The set-up's own words when no server answers: the address it tried (%1%), the administrator
// it logged in as (%2%), and what to install or set, never the command that was just run.
inline constexpr wchar_t NO_LOCAL_SERVER_TEXT[] =
    L"Не найден локальный сервер баз данных: по адресу «%1%» сервер не принял вход администратора «%2%».\n"
    L"Установите и запустите сервер Firebird 3.0 (sudo apt install firebird3.0-server) или укажите адрес "
    L"сервера (LocalServer) и пароль администратора (AdministratorPassword) в файле "
    L"~/Sledix3/config/.database_accounts, затем повторите команду.";

// The exit codes of the set-up.
enum VInstallExit
{
    INSTALL_DONE = 0,
    INSTALL_REQUEST_FAILED = 1,
    INSTALL_NO_SERVER = 3,
};

// Whether the command line (without the program's name) asks for the set-up: exactly one
// argument, spelled "install"; any other line starts the editor.
bool IsInstallCommand(const std::vector<std::string>& arguments);

// The set-up on the local server (DatabaseAccounts().localServer) as its administrator:
// no server answering the administrator's login shows NO_LOCAL_SERVER_TEXT and gives
// INSTALL_NO_SERVER; an existing account gets the flag (its password untouched), a missing one is
// made with the product's password and the flag. INSTALL_DONE only when the server then lists the
// account with the flag (on a Firebird 2.1 server, which has none: when it lists the account); a
// refused request shows the server's text and gives INSTALL_REQUEST_FAILED, so that a set-up
// script never takes a failure for success.
int InstallProductAccount();

// The command "keeper install" of the program's entry, before the toolkit starts: the program's
// locale and account settings, then InstallProductAccount. Every box of it is written to the
// standard error as "caption: text"; where a display is given (DISPLAY or WAYLAND_DISPLAY), the
// toolkit is started for the first box and the box shown as well. The exit code of the set-up.
int RunInstallCommand(int argc, char** argv);
