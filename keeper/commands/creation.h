#pragma once

// The two commands that make new databases: an empty one on a Firebird 3 server filled by the
// program's scripts "create.sql" (the schema) and "insert.sql" (the reference rows), and one
// restored from a backup through the local server's service manager. Both attach the frame to
// the new database and add it to the database list. A creation either ends with the new database
// attached, current and listed, or leaves the frame with the database and description it had:
// a half-made file is removed and nothing is listed.

#include "t6flib/files/filename.h"

#include <ibase.h>

#include <functional>
#include <string>

class VCreateBaseFromBackupDialog;
class VEditBaseDialog;
class VDatabaseDescription;
class VKeeperConnection;
class VSettingsFile;
class wxConfigBase;

// The caption of the progress window of "Создать и подключить БД".
inline constexpr wchar_t CREATION_TITLE[] = L"Создание БД";

// How the service manager is attached (ServiceAttach's arguments).
using VServiceAttachFunction = std::function<void(isc_svc_handle& handle, const std::string& host,
                                                  const std::string& user, const std::string& password)>;

// What the commands need of the program besides the frame's connection.
struct VCreationSetup
{
    // Where "create.sql" and "insert.sql" lie (the program's sql folder).
    VFileName sqlFolder;
    // The dialogs, run modally (ShowModal when empty).
    std::function<int(VEditBaseDialog&)> showCreateDialog;
    std::function<int(VCreateBaseFromBackupDialog&)> showBackupDialog;
    // Attaches the service manager of the restore (ServiceAttach when empty).
    VServiceAttachFunction attachService;
};

// The setup of the running program: its sql folder, the dialogs shown modally.
VCreationSetup ProgramCreationSetup();

// The description a new database starts from: "Новая база" on the local server
// (DatabaseAccounts), no file and no trip folder yet, no reminders.
VDatabaseDescription NewDatabaseDescription();

// The first list number from 1 up without an entry.
int FreeDatabaseEntryNumber(const wxConfigBase& databases);
// Writes the description as the active line "Database" and as the entry of the first free
// number, and flushes the file. The number written.
int RegisterDatabase(VSettingsFile& databases, const VDatabaseDescription& description);

// The account that attaches the local service manager for a restore: the product account when
// the backup is of an older server generation than the server's (its restore needs the
// product account's administrator role), the server administrator otherwise.
struct VServiceLogin
{
    std::string user;
    std::string password;
};
VServiceLogin RestoreServiceLogin(int backupVersion, int serverGeneration);

// Where a restore for a database of the server text runs: the embedded engine's service manager
// (empty host, generation 3) for a database without a server, else the local server's
// (DatabaseAccounts) with the generation it answers. A server that is needed and does not answer
// throws VSimpleException NO_RESTORE_SERVER_TEXT with the host, before any attach.
struct VRestoreTarget
{
    std::string host;
    int generation = 0;
};
inline constexpr wchar_t NO_RESTORE_SERVER_TEXT[] =
    L"Сервер Firebird на этом компьютере не отвечает. БД сервера восстанавливается только на работающем сервере: "
    L"установите и запустите его и выполните команду 'keeper install'. БД без сервера (поле «Сервер» пустое) "
    L"восстанавливается и без него.";
VRestoreTarget RestoreTarget(const std::string& databaseServer);

// "Создать и подключить БД": the question about pending changes, the dialog in new-database mode;
// the end-of-support notice and nothing else on a Firebird 2.1 server; otherwise the frame
// detached, the database created as the product account and filled by create.sql and then
// insert.sql, each in its transaction under a progress window. The first failure is shown and
// ends the command: the new file is dropped and the frame attached again to the database it had.
// On success the new description is current, listed (RegisterDatabase), the title names it and
// the master grids are reloaded. True when the new database is attached.
bool CreateAndConnectDatabase(VKeeperConnection& connection, VSettingsFile& databases, const VCreationSetup& setup);

// "Создать БД из резервной копии": the question, the dialog; the backup restored through the
// service manager of RestoreTarget for the description's server (attached as RestoreServiceLogin says, detached on every
// path) into the description's file while the frame keeps its database. A failed restore is
// shown, removes the file it began and changes nothing else. Then the frame is detached and
// attached to the new database with the reminders; once attached, the description is current
// and listed, the title names it and the master grids are reloaded. A failed attach is shown, the
// restored file removed and the frame attached again to the database it had. True when the new
// database is attached.
bool CreateDatabaseFromBackup(VKeeperConnection& connection, VSettingsFile& databases, const VCreationSetup& setup);
