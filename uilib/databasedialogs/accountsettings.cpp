/*
 * Overlays the process-wide database accounts with what a settings file gives. The file is first
 * looked at through its status, so nothing is opened unless it is a regular file; then its keys
 * are copied one after another into the object that DatabaseAccounts returns.
 */
#include "uilib/databasedialogs/accountsettings.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <filesystem>
#include <system_error>

namespace {

// Read returns false for a missing key and the value then keeps what it held, which is how
// defaults survive.
void ReadKey(const wxFileConfig& config, const wchar_t* key, std::string& value)
{
    wxString text;
    if (config.Read(key, &text))
        value = WStringToUtf8(text.ToStdWstring());
}

} // namespace

void ReadAccountSettings(const VFileName& file)
{
    const std::filesystem::path path = ToFsPath(file.GetPath());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return;
    // Mode 0640 keeps the group's read bit under this mask and is warned about; mode 0600 leaves
    // nothing.
    const std::filesystem::perms others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    if ((status.permissions() & others) != std::filesystem::perms::none)
        VLogStream(LOG_LEVEL_WARN) << L"Файл учетных записей БД доступен другим пользователям: " << file.GetPath();
    VSettingsFile settings(file);
    const wxFileConfig& config = settings.GetConfig();
    VDatabaseAccounts& accounts = DatabaseAccounts();
    ReadKey(config, L"ApplicationUser", accounts.applicationUser);
    ReadKey(config, L"ApplicationPassword", accounts.applicationPassword);
    ReadKey(config, L"AdministratorUser", accounts.administratorUser);
    ReadKey(config, L"AdministratorPassword", accounts.administratorPassword);
    ReadKey(config, L"LocalServer", accounts.localServer);
}
