#pragma once

// The database editor's maintenance of database files: backup, restore into a new file, check,
// repair, the description of a database or backup file and the refresh of the index statistics.
// The service manager is reached on this computer only: the embedded engine's for a database
// without a server, otherwise the local server of the account settings. Every question and box
// goes through the box function, every file dialog through the file chooser; a failure is shown
// in the error box and ends the command. GUI thread only.

#include <functional>
#include <memory>
#include <string>

class VKeeperConnection;
class VRepairDatabaseDialog;
class VRestoreDatabaseDialog;
class VServiceConnection;
class wxWindow;

// What the commands show and reach besides the box function and the file chooser. Empty members
// are the real ones.
struct VMaintenanceServices
{
    // The modal dialogs; their end code (wxID_OK goes on).
    std::function<int(VRestoreDatabaseDialog& dialog)> showRestoreDialog;
    std::function<int(VRepairDatabaseDialog& dialog)> showRepairDialog;
    // The service manager of a host with a login.
    std::function<std::unique_ptr<VServiceConnection>(const std::string& host, const std::string& user,
                                                      const std::string& password)>
        connectService;
};

// The services with every empty member filled with the real one.
VMaintenanceServices RealMaintenanceServices(VMaintenanceServices services);

// The service manager's host for a database server text: the embedded engine's (empty) for the
// embedded engine, otherwise the local server of the account settings.
std::string MaintenanceServiceHost(const std::string& databaseServer);

// "Создать резервную копию БД": the question, the open-transaction check, then BackupDatabase into
// the backup folder (the file chosen in a save dialog, the backup recorded in the database); a
// written backup is named with its size in a box (BackupWrittenText). True when a backup file was
// written.
bool BackupFrameDatabase(VKeeperConnection& connection, const std::wstring& backupFolder);

// "Восстановить БД из резервной копии": the dialog over the backup folder, then the backup restored
// into the new file through the service manager of RestoreTarget for the current description's
// server (the embedded engine's for a database without a server), logged in as
// RestoreServiceLogin says. A failed restore removes the file it began, and so does one stopped
// by the progress window's Cancel or the program's end. The frame's connection and
// the list of databases stay as they are. True when the file was restored.
bool RestoreBackupIntoNewFile(const VKeeperConnection& connection, const std::wstring& backupFolder,
                              const VMaintenanceServices& services);

// "Проверить БД": the open-transaction check, the file, the question, then the validation and its
// record. Another file is checked on a connection of its own; the frame's own file is checked with
// the frame detached, and the frame is attached again and its grids reloaded on every way out,
// after a failure too.
void CheckDatabase(VKeeperConnection& connection);
// The validation of "Проверить БД" of the frame's own file at once, without the choice of the file
// and the question: for a user who has just asked for it. The frame's transaction must hold no
// changes.
void CheckFrameDatabase(VKeeperConnection& connection);

// "Исправить ошибки БД": the dialog (the current description's file proposed as the damaged one),
// the open-transaction check, then the repair with the frame detached; the frame is attached again
// to its description's file, with a new transaction, on every way out. True when the repair ran
// through.
bool RepairDatabase(VKeeperConnection& connection, const VMaintenanceServices& services);

// "Информация о файле Firebird": the file, then its header described in a box titled with its path.
void ShowFirebirdFileInfo(wxWindow* parent);

// "Обновить статистику индексов БД": the open-transaction check, the notice, the statistics, a new
// frame transaction (the work attached the connection again) and the closing box.
void RefreshIndexStatistics(VKeeperConnection& connection);
