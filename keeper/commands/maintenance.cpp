#include "keeper/commands/maintenance.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/functions/indexstatistics.h"
#include "dblib/services/backupinfo.h"
#include "dblib/services/restore.h"
#include "dblib/services/serviceconnection.h"
#include "uilib/databasedialogs/databasefiletypes.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/databasedialogs/repairdialog.h"
#include "uilib/databasedialogs/restoredialog.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>

namespace {

const std::wstring ATTENTION = L"Внимание";

// The frame's database is attached again when the command leaves the scope, on whatever way, so
// that no failure of the work in between leaves the frame without its connection.
class VFrameReattach
{
public:
    explicit VFrameReattach(const VMaintenanceFrame& frame) : frame(frame) {}
    ~VFrameReattach()
    {
        if (!done)
            Attach();
    }
    VFrameReattach(const VFrameReattach&) = delete;
    VFrameReattach& operator=(const VFrameReattach&) = delete;

    // Attaches and reloads the grids; a failure is shown. True when attached.
    bool Attach()
    {
        done = true;
        return RunShowingFailure(
            [this] {
                frame.connect();
                frame.reloadGrids();
            },
            frame.parent);
    }

private:
    const VMaintenanceFrame& frame;
    bool done = false;
};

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
void CheckOtherFile(const VMaintenanceFrame& frame, const std::string& path)
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    VIBDatabase database(MaintenanceServiceHost(frame.database->GetServer()).c_str(), path.c_str(),
                         accounts.applicationUser.c_str(), accounts.applicationPassword.c_str());
    if (!CheckLocalDatabase(database, true, frame.newProgress))
        return;
    database.Open(true);
    RecordDatabaseCheck(database);
    database.Disconnect();
}

// The frame's own file: validated with the frame detached and the database shut down meanwhile;
// recorded as above.
void CheckFrameFile(const VMaintenanceFrame& frame)
{
    frame.disconnect();
    VFrameReattach reattach(frame);
    const bool clean = CheckLocalDatabase(*frame.database, false, frame.newProgress);
    if (reattach.Attach() && clean)
        RecordDatabaseCheck(*frame.database);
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

bool RestoresAsProductAccount(int backupFormat, int serverGeneration)
{
    return backupFormat > 0 && backupFormat < serverGeneration;
}

bool BackupFrameDatabase(const VMaintenanceFrame& frame, const std::wstring& backupFolder)
{
    if (!Ask(L"Резервное копирование БД может занять длительное время.\n\nНачать резервное копирование БД?",
             L"Начать резервное копирование БД?", frame.parent))
        return false;
    if (!frame.closeTransaction(L"Резервное копирование БД"))
        return false;
    bool written = false;
    RunShowingFailure([&] { written = BackupDatabase(frame.parent, *frame.database, backupFolder, frame.newProgress); },
                      frame.parent);
    return written;
}

bool RestoreBackupIntoNewFile(wxWindow* parent, const std::wstring& backupFolder, const VMaintenanceServices& services)
{
    VRestoreDatabaseDialog dialog(parent, backupFolder);
    if (services.showRestoreDialog(dialog) != wxID_OK)
        return false;
    const VRestoreFiles files = dialog.files;
    return RunShowingFailure(
        [&] {
            const VDatabaseAccounts& accounts = DatabaseAccounts();
            const std::string& host = accounts.localServer;
            const int generation = host.empty() ? 3 : VIBDatabase::GetServerGeneration(host);
            const bool product = RestoresAsProductAccount(files.backupFormat, generation);
            const std::unique_ptr<VServiceConnection> service = services.connectService(
                host, product ? accounts.applicationUser : accounts.administratorUser,
                product ? accounts.applicationPassword : accounts.administratorPassword);
            ServiceRestoreForServerGeneration(service->Get(), WStringToUtf8(files.backup),
                                              WStringToUtf8(files.database), generation);
            service->Release();
        },
        parent);
}

void CheckDatabase(const VMaintenanceFrame& frame)
{
    if (!frame.closeTransaction(L"Проверка БД"))
        return;
    const std::optional<std::wstring> chosen = ChooseExistingFile(L"Выберите файл БД", DATABASE_FILE_TYPES, frame.parent);
    if (!chosen)
        return;
    if (!Ask(L"Проверка БД может занять длительное время.\nВо время проверки работа с БД невозможна.\n"
             L"Не прерывайте операцию!\n\nНачать проверку БД?",
             ATTENTION, frame.parent))
        return;
    VLogStream(LOG_LEVEL_INFO) << L"Начало проверки БД (" << *chosen << L")";
    const std::string path = WStringToUtf8(*chosen);
    // The same path on another computer is another file.
    const bool own = path == frame.database->GetDatabasePath() && IsLocalServer(frame.database->GetServer());
    if (!RunShowingFailure([&] { own ? CheckFrameFile(frame) : CheckOtherFile(frame, path); }, frame.parent))
        return;
    VLogStream(LOG_LEVEL_INFO) << L"Проверка БД завершена";
}

bool RepairDatabase(const VMaintenanceFrame& frame, const VMaintenanceServices& services)
{
    VRepairDatabaseDialog dialog(frame.parent, frame.description.databasePath);
    if (services.showRepairDialog(dialog) != wxID_OK)
        return false;
    const VRepairFiles files = dialog.files;
    if (!frame.closeTransaction(L""))
        return false;
    VLogStream(LOG_LEVEL_INFO) << L"Начало исправления БД";
    bool repaired = false;
    {
        frame.disconnect();
        VFrameReattach reattach(frame);
        repaired = RunShowingFailure(
            [&] {
                const VDatabaseAccounts& accounts = DatabaseAccounts();
                const std::unique_ptr<VServiceConnection> service =
                    services.connectService(MaintenanceServiceHost(WStringToUtf8(frame.description.server)),
                                            accounts.administratorUser, accounts.administratorPassword);
                const auto wait = frame.newProgress(1, L"Исправление БД", false);
                ServiceRepairDatabase(service->Get(), WStringToUtf8(files.damaged), WStringToUtf8(files.temporary),
                                      WStringToUtf8(files.repaired), wait.get());
                service->Release();
            },
            frame.parent);
        repaired = reattach.Attach() && repaired;
    }
    if (repaired)
        VLogStream(LOG_LEVEL_INFO) << L"Исправление БД завершено";
    if (frame.database->IsConnected())
        RunShowingFailure(frame.restartTransaction, frame.parent);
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

void RefreshIndexStatistics(const VMaintenanceFrame& frame)
{
    if (!frame.closeTransaction(L""))
        return;
    ShowMessageBox(L"Операция может занять продолжительное время.", ATTENTION, wxOK | wxICON_WARNING, frame.parent);
    const bool updated = RunShowingFailure([&] { UpdateIndexStatistics(frame.database); }, frame.parent);
    // The work attached the connection again: the frame's old transaction is gone either way.
    if (frame.database->IsConnected())
        RunShowingFailure(frame.restartTransaction, frame.parent);
    if (updated)
        ShowMessageBox(L"Обновление статистики индексов завершено.", ATTENTION, wxOK | wxICON_INFORMATION,
                       frame.parent);
}
