#include "keeper/commands/maintenance.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transaction.h"
#include "dblib/functions/indexstatistics.h"
#include "dblib/services/backupinfo.h"
#include "dblib/services/restore.h"
#include "dblib/services/serviceconnection.h"
#include "keeper/commands/creation.h"
#include "keeper/connection/keeperconnection.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/databasedialogs/repairdialog.h"
#include "uilib/databasedialogs/restoredialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

const std::wstring ATTENTION = L"Внимание";

wxWindow* Parent(const VKeeperConnection& connection)
{
    return connection.GetSetup().connection.parent;
}

const VTripProgressFactory& Progress(const VKeeperConnection& connection)
{
    return connection.GetSetup().connection.newProgress;
}

// The frame's database is attached again when the command leaves the scope, on whatever way, so
// that no failure of the work in between leaves the frame without its connection.
class VFrameReattach
{
public:
    explicit VFrameReattach(VKeeperConnection& connection) : connection(connection) {}
    ~VFrameReattach()
    {
        if (!done)
            Attach();
    }
    VFrameReattach(const VFrameReattach&) = delete;
    VFrameReattach& operator=(const VFrameReattach&) = delete;

    // Attaches (a new frame transaction with it) and reloads the grids; a failure is shown. True
    // when attached.
    bool Attach()
    {
        done = true;
        return RunShowingFailure(
            [this] {
                connection.Connect();
                connection.GetView().ReloadMasterGrids();
            },
            Parent(connection));
    }

private:
    VKeeperConnection& connection;
    bool done = false;
};

// What a failed restore began: the backup is still there, so the file has nothing of its own to
// keep, and a database left half made would be taken for a whole one. True when it was removed.
bool RemoveBegunFile(const std::wstring& path)
{
    std::error_code error;
    const bool removed = std::filesystem::remove(ToFsPath(path), error);
    if (error)
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить файл " << path << L": " << Utf8ToWString(error.message());
    return removed;
}

bool Ask(const std::wstring& question, const std::wstring& caption, wxWindow* parent)
{
    return ShowMessageBox(question, caption, wxYES_NO | wxICON_WARNING, parent) == wxYES;
}

std::optional<std::wstring> ChooseExistingFile(const std::wstring& message, const std::wstring& fileTypes,
                                               wxWindow* parent)
{
    const std::optional<VChosenFile> chosen =
        ChooseFile({message, L"", L"", fileTypes, wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent});
    if (!chosen || chosen->path.empty())
        return std::nullopt;
    return chosen->path;
}

// A file other than the frame's: validated while it stays online (others may work in it), on a
// connection of its own. Only a clean result is recorded: the date silences the reminder, which
// must go on asking while errors are there or the validation did not run.
void CheckOtherFile(const VKeeperConnection& connection, const std::string& path)
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    // The current description tells where the user works, also while the frame is detached.
    VIBDatabase database(MaintenanceServiceHost(WStringToUtf8(connection.GetDescription().server)).c_str(),
                         path.c_str(), accounts.applicationUser.c_str(), accounts.applicationPassword.c_str());
    if (!CheckLocalDatabase(database, true, Progress(connection)))
        return;
    database.Open(true);
    RecordDatabaseCheck(database);
    database.Disconnect();
}

// The frame's own file: validated with the frame detached and the database shut down meanwhile;
// recorded as above.
void CheckFrameFile(VKeeperConnection& connection)
{
    connection.Disconnect();
    VFrameReattach reattach(connection);
    const bool clean = CheckLocalDatabase(*connection.GetDatabase(), false, Progress(connection));
    if (reattach.Attach() && clean)
        RecordDatabaseCheck(*connection.GetDatabase());
}

} // namespace

VMaintenanceServices RealMaintenanceServices(VMaintenanceServices services)
{
    if (!services.showRestoreDialog)
        services.showRestoreDialog = [](VRestoreDatabaseDialog& dialog) { return dialog.ShowModal(); };
    if (!services.showRepairDialog)
        services.showRepairDialog = [](VRepairDatabaseDialog& dialog) { return dialog.ShowModal(); };
    if (!services.connectService)
        services.connectService = [](const std::string& host, const std::string& user, const std::string& password)
        { return std::make_unique<VServiceConnection>(host, user, password); };
    return services;
}

std::string MaintenanceServiceHost(const std::string& databaseServer)
{
    return databaseServer.empty() ? std::string() : DatabaseAccounts().localServer;
}

bool BackupFrameDatabase(VKeeperConnection& connection, const std::wstring& backupFolder)
{
    wxWindow* parent = Parent(connection);
    if (!Ask(L"Резервное копирование БД может занять длительное время.\n\nНачать резервное копирование БД?",
             L"Начать резервное копирование БД?", parent))
        return false;
    if (!connection.CloseTransaction(L"Резервное копирование БД"))
        return false;
    std::optional<std::wstring> written;
    RunShowingFailure(
        [&] { written = BackupDatabase(parent, *connection.GetDatabase(), backupFolder, Progress(connection)); },
        parent);
    if (written)
        ShowMessageBox(BackupWrittenText(*written), L"Резервное копирование завершено", wxOK | wxICON_INFORMATION, parent);
    return written.has_value();
}

namespace {

// The end of a restore: what was restored, where, and its size, in the log and in a box.
void SayRestored(const VRestoreFiles& files, wxWindow* parent)
{
    const std::wstring text = RestoredText(files.backup, files.database);
    VLogStream(LOG_LEVEL_INFO) << text;
    ShowMessageBox(text, L"Восстановление БД завершено", wxOK | wxICON_INFORMATION, parent);
}

} // namespace

bool RestoreBackupIntoNewFile(const VKeeperConnection& connection, const std::wstring& backupFolder,
                              const VMaintenanceServices& services)
{
    wxWindow* parent = Parent(connection);
    VRestoreDatabaseDialog dialog(parent, backupFolder);
    if (services.showRestoreDialog(dialog) != wxID_OK)
        return false;
    const VRestoreFiles files = dialog.files;
    bool restored = true;
    const bool ran = RunShowingFailure(
        [&] {
            // The new file is for where the user works: the embedded engine's when the current
            // description has no server.
            const VRestoreTarget target = RestoreTarget(WStringToUtf8(connection.GetDescription().server));
            const int generation = target.generation;
            const VServiceLogin login = RestoreServiceLogin(files.backupFormat, generation);
            const std::unique_ptr<VServiceConnection> service =
                services.connectService(target.host, login.user, login.password);
            VProgressBox wait(Progress(connection)(1, L"Восстановление БД из файла", true));
            try
            {
                ServiceRestoreForServerGeneration(service->Get(), WStringToUtf8(files.backup),
                                                  WStringToUtf8(files.database), generation, wait.GetInterface());
            }
            catch (const VUserException&)
            {
                // Stopped by the user or the program's end: the begun file is gone, as logged.
                restored = false;
                return;
            }
            catch (const VException& error)
            {
                if (!RemoveBegunFile(files.database))
                    throw;
                throw VSimpleException(error.GetMessage(), error.GetDetails() + L"\nНеполный файл удалён.", V_SOURCE);
            }
            catch (const std::exception&)
            {
                RemoveBegunFile(files.database);
                throw;
            }
            service->Release();
        },
        parent);
    if (!ran || !restored)
        return false;
    SayRestored(files, parent);
    return true;
}

void CheckDatabase(VKeeperConnection& connection)
{
    wxWindow* parent = Parent(connection);
    if (!connection.CloseTransaction(L"Проверка БД"))
        return;
    const std::optional<std::wstring> chosen = ChooseExistingFile(L"Выберите файл БД", DATABASE_FILE_TYPES, parent);
    if (!chosen)
        return;
    if (!Ask(L"Проверка БД может занять длительное время.\nВо время проверки работа с БД невозможна.\n"
             L"Не прерывайте операцию!\n\nНачать проверку БД?",
             ATTENTION, parent))
        return;
    VLogStream(LOG_LEVEL_INFO) << L"Начало проверки БД (" << *chosen << L")";
    const std::string path = WStringToUtf8(*chosen);
    const VIBDatabase& database = *connection.GetDatabase();
    // The same path on another computer is another file; a detached frame has no connection to
    // give up and stays detached.
    const bool own =
        database.IsConnected() && path == database.GetDatabasePath() && IsLocalServer(database.GetServer());
    if (!RunShowingFailure([&] { own ? CheckFrameFile(connection) : CheckOtherFile(connection, path); }, parent))
        return;
    VLogStream(LOG_LEVEL_INFO) << L"Проверка БД завершена";
}

void CheckFrameDatabase(VKeeperConnection& connection)
{
    if (!connection.IsConnected())
        return;
    VLogStream(LOG_LEVEL_INFO) << L"Начало проверки БД (" << Utf8ToWString(connection.GetDatabase()->GetDatabasePath())
                               << L")";
    if (!RunShowingFailure([&] { CheckFrameFile(connection); }, Parent(connection)))
        return;
    VLogStream(LOG_LEVEL_INFO) << L"Проверка БД завершена";
}

bool RepairDatabase(VKeeperConnection& connection, const VMaintenanceServices& services)
{
    wxWindow* parent = Parent(connection);
    VRepairDatabaseDialog dialog(parent, connection.GetDescription().databasePath);
    if (services.showRepairDialog(dialog) != wxID_OK)
        return false;
    const VRepairFiles files = dialog.files;
    if (!connection.CloseTransaction(L""))
        return false;
    VLogStream(LOG_LEVEL_INFO) << L"Начало исправления БД";
    bool repaired = false;
    {
        connection.Disconnect();
        VFrameReattach reattach(connection);
        repaired = RunShowingFailure(
            [&] {
                const VDatabaseAccounts& accounts = DatabaseAccounts();
                const std::unique_ptr<VServiceConnection> service =
                    services.connectService(MaintenanceServiceHost(WStringToUtf8(connection.GetDescription().server)),
                                            accounts.administratorUser, accounts.administratorPassword);
                VProgressBox wait(Progress(connection)(1, L"Исправление БД", false));
                ServiceRepairDatabase(service->Get(), WStringToUtf8(files.damaged), WStringToUtf8(files.temporary),
                                      WStringToUtf8(files.repaired), wait.GetInterface());
                service->Release();
            },
            parent);
        // The attach starts the frame's new transaction.
        repaired = reattach.Attach() && repaired;
    }
    if (repaired)
        VLogStream(LOG_LEVEL_INFO) << L"Исправление БД завершено";
    return repaired;
}

void ShowFirebirdFileInfo(wxWindow* parent)
{
    const std::optional<std::wstring> chosen =
        ChooseExistingFile(L"Выберите файл БД или файл резервной копии",
                           std::wstring(DATABASE_FILE_TYPES) + L"|" + BACKUP_FILE_TYPES + L"|Все файлы(*.*)|*.*", parent);
    if (!chosen)
        return;
    std::string text;
    if (RunShowingFailure([&] { text = ReadBackupInfo(WStringToUtf8(*chosen)); }, parent))
        ShowMessageBox(Utf8ToWString(text), *chosen, wxOK | wxICON_INFORMATION, parent);
}

void RefreshIndexStatistics(VKeeperConnection& connection)
{
    wxWindow* parent = Parent(connection);
    if (!connection.CloseTransaction(L""))
        return;
    ShowMessageBox(L"Операция может занять продолжительное время.", ATTENTION, wxOK | wxICON_WARNING, parent);
    const bool updated = RunShowingFailure([&] { UpdateIndexStatistics(connection.GetDatabase()); }, parent);
    // The work attached the connection again, which ended the frame's transaction on the server:
    // its handle is stale either way.
    *connection.GetTransaction() = VIBTransaction();
    RunShowingFailure([&] { connection.StartTransaction(); }, parent);
    if (updated)
        ShowMessageBox(L"Обновление статистики индексов завершено.", ATTENTION, wxOK | wxICON_INFORMATION, parent);
}
