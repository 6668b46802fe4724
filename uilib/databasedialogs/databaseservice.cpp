#include "uilib/databasedialogs/databaseservice.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/services/backup.h"
#include "dblib/services/serverversion.h"
#include "dblib/services/serviceconnection.h"
#include "dblib/services/validation.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <boost/format.hpp>

#include <ibase.h>

#include <filesystem>
#include <system_error>

namespace {

// The first schema versions that record a backup in srv_version, in srv_backup, and a check.
constexpr int BACKUP_DATE_SCHEMA = 594;
constexpr int BACKUP_TABLE_SCHEMA = 606;
constexpr int CHECK_DATE_SCHEMA = 769;

// The service manager's host for a local database: the embedded engine's for a database
// without a server; otherwise the given host with the port of the database's server text, if
// it names one ("127.0.0.1/3051"), so that a server on another port is still the one reached.
std::string ServiceHost(const VIBDatabase& database, const std::string& localHost)
{
    const std::string& server = database.GetServer();
    if (server.empty())
        return {};
    const std::size_t port = server.find('/');
    return port == std::string::npos ? localHost : localHost + server.substr(port);
}

void RunRecord(VIBDatabase& database, const VSqlText& sql, const std::vector<VIBField>& params = {})
{
    VTransactionGuard transaction(database);
    if (params.empty())
        database.ExecuteImmediate(transaction.Get(), sql);
    else
        database.ExecuteWithParams(transaction.Get(), sql, params);
    transaction.Commit();
}

void RecordBackup(VIBDatabase& database, int schemaVersion, const std::wstring& backupPath)
{
    if (schemaVersion >= BACKUP_TABLE_SCHEMA)
        // The schema gives time_backup no default, and the reminder reads the newest row's time.
        RunRecord(database, "insert into srv_backup (filename, time_backup) values (?, current_timestamp);",
                  {VIBField::FromText(backupPath)});
    else if (schemaVersion >= BACKUP_DATE_SCHEMA)
        RunRecord(database, "update srv_version set last_backup = current_date where "
                            "version=(select max(version) from srv_version);");
}

} // namespace

bool IsLocalServer(const std::string& server)
{
    return server.empty() || server.find("127.0.0.1") != std::string::npos ||
           server.find("localhost") != std::string::npos;
}

std::wstring DefaultBackupFileName(const std::string& databasePath, int schemaVersion, const VTime& date)
{
    std::wstring name = GetFileNameFromPath(Utf8ToWString(databasePath));
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return (boost::wformat(L"%s[%d_%s].fbk") % name % schemaVersion % date.FormatDateISO()).str();
}

std::wstring FileSizeText(const std::wstring& path)
{
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(ToFsPath(path), error);
    if (error)
        return L"размер неизвестен";
    if (bytes < 1024 * 1024)
        return std::to_wstring(bytes) + L" байт";
    return (boost::wformat(L"%.1f МБ") % (static_cast<double>(bytes) / (1024.0 * 1024.0))).str();
}

std::wstring BackupWrittenText(const std::wstring& backupPath)
{
    return L"Резервная копия БД записана в файл " + backupPath + L" (" + FileSizeText(backupPath) + L").";
}

std::wstring RestoredText(const std::wstring& backupPath, const std::wstring& databasePath)
{
    return L"БД восстановлена из резервной копии " + backupPath + L" в файл " + databasePath + L" (" +
           FileSizeText(databasePath) + L").";
}

std::optional<std::wstring> BackupDatabase(wxWindow* parent, VIBDatabase& database, const std::wstring& folder,
                                           const VTripProgressFactory& newProgress)
{
    if (!IsLocalServer(database.GetServer()))
        throw RUNTIME_ERROR("Резервное копирование удаленных баз данных не поддерживается.");
    const int schemaVersion = database.GetSchemaVersion();
    const std::optional<VChosenFile> chosen =
        ChooseFile({L"Резервное копирование", folder,
                    DefaultBackupFileName(database.GetDatabasePath(), schemaVersion, VTime::CurrentTime()),
                    BACKUP_FILE_TYPES, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
    if (!chosen || chosen->path.empty())
        return std::nullopt;
    const std::wstring backupPath = chosen->path;

    std::unique_ptr<VServiceConnection> service;
    bool stopped = false;
    const bool written = RunShowingFailure(
        [&] {
            service = std::make_unique<VServiceConnection>(database.GetServer());
            const auto wait = newProgress(1, L"Резервное копирование БД", true);
            const std::wstring doing = L"Резервное копирование БД " + Utf8ToWString(database.GetDatabasePath()) +
                                       L"\nв файл " + backupPath;
            wait->SetMessage(0, doing.c_str());
            try
            {
                ServiceBackupDatabase(service->Get(), database.GetDatabasePath(), WStringToUtf8(backupPath),
                                      wait.get());
            }
            catch (const VUserException&)
            {
                // Said in the log where the backup stopped; the user asked for it.
                stopped = true;
            }
        },
        parent);
    if (!written || stopped)
        return std::nullopt;
    VLogStream(LOG_LEVEL_INFO) << BackupWrittenText(backupPath);
    RunShowingFailure([&] { RecordBackup(database, schemaVersion, backupPath); }, parent);
    RunShowingFailure([&] { service->Release(); }, parent);
    return backupPath;
}

bool CheckLocalDatabase(VIBDatabase& database, bool keepOnline, const VTripProgressFactory& newProgress)
{
    if (!IsLocalServer(database.GetServer()))
        throw RUNTIME_ERROR("Проверка удаленных баз данных не поддерживается.");
    std::string result;
    std::unique_ptr<VServiceConnection> service;
    const bool checked = RunShowingFailure(
        [&] {
            service = std::make_unique<VServiceConnection>(ServiceHost(database, "localhost"));
            const auto wait = newProgress(1, L"Проверка БД", false);
            ServiceValidateDatabase(service->Get(), database.GetDatabasePath(), result, keepOnline, wait.get());
        },
        nullptr);
    if (!checked)
        return false;
    if (!result.empty())
        ShowMessageBox(Utf8ToWString(result) + L"\nРекомендуется исправить ошибки БД.", L"Проверка завершена", wxOK,
                       nullptr);
    else
        ShowMessageBox(L"Ошибок БД не обнаружено.", L"Проверка завершена", wxOK, nullptr);
    RunShowingFailure([&] { service->Release(); }, nullptr);
    return result.empty();
}

void RecordDatabaseCheck(VIBDatabase& database)
{
    std::unique_ptr<VServiceConnection> service;
    if (!RunShowingFailure([&] { service = std::make_unique<VServiceConnection>(ServiceHost(database, "localhost")); },
                         nullptr))
        return;
    RunShowingFailure(
        [&] {
            if (database.GetSchemaVersion() >= CHECK_DATE_SCHEMA)
                RunRecord(database, "update srv_version set last_check = current_date where "
                                    "version=(select max(version) from srv_version);");
        },
        nullptr);
    RunShowingFailure([&] { service->Release(); }, nullptr);
}
