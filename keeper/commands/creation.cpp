/*
 * Creates a Firebird database, either from two SQL scripts or by restoring a backup, then makes it
 * the frame's current database and lists it in the settings. Both commands first close the open
 * transaction, show a dialog and go through their refusals, so that an early return leaves the old
 * connection attached. The script path then disconnects and builds the new database through the
 * frame's own database object. The restore path works through the service manager and swaps the
 * connection only once the file is complete. A later failure removes the new file and, where the
 * frame was already detached, returns it to its previous database.
 */
#include "keeper/commands/creation.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/backup.h"
#include "dblib/services/restore.h"
#include "dblib/services/serverversion.h"
#include "keeper/connection/keeperconnection.h"
#include "t6flib/files/programfolders.h"
#include "uilib/databasedialogs/createbasefrombackupdialog.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/databaseservice.h"
#include "uilib/databasedialogs/editbasedialog.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/confbase.h>
#include <wx/defs.h>

#include <filesystem>
#include <system_error>

namespace {

// Ends with a space because the address is appended where the notice is shown.
constexpr wchar_t CREATION_NOTICE[] =
    L"Создание БД возможно только в Firebird 3!\n\nПоддержка Firebird 2.1 скоро будет прекращена.\nВсе используемые "
    L"БД необходимо конвертировать в формат Firebird 3\nв соответствии с инструкцией, опубликованной на сайте ";

// Looks at the path as this computer sees it. An empty path counts as not existing.
bool ExistsHere(const std::wstring& path)
{
    return !path.empty() && VFileName(path).Exists();
}

// A new database that is not to stay: dropped through the attachment when there is one, else
// through an administrator's attachment when its file is here, and as a file when no server takes
// it (a restore that stopped early). A failure is logged, the first failure having been shown
// already. True when a file was here and is gone.
bool RemoveNewDatabase(VIBDatabase& database, const VDatabaseDescription& description)
{
    const auto logged = [](const std::wstring& text) {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить недостроенную БД: " << text;
    };
    try
    {
        // Drops whatever the given object is attached to, without comparing it with the
        // description. Callers must pass either the object that created the new database or an
        // unattached one, never one attached to a database that is to stay.
        if (database.IsConnected())
        {
            database.Drop();
            return true;
        }
        // Nothing was written, for instance because the failure came before the file was made.
        // False tells the caller that no file was removed.
        if (!ExistsHere(description.databasePath))
            return false;
        const VDatabaseAccounts& accounts = DatabaseAccounts();
        VIBDatabase administrator(WStringToUtf8(description.server).c_str(),
                                  WStringToUtf8(description.databasePath).c_str(), accounts.administratorUser.c_str(),
                                  accounts.administratorPassword.c_str());
        administrator.Attach(true);
        administrator.Drop();
        return true;
    }
    catch (const VException& e)
    {
        logged(e.GetDescription());
    }
    catch (const std::exception& e)
    {
        logged(Utf8ToWString(e.what()));
    }
    // Reached when attaching or dropping threw. With an error_code, remove does not throw, and it
    // returns false without an error when the file is already gone, so only a real failure is
    // logged. The result comes from a fresh look at the disk, so a file that vanished in the
    // meantime also counts as removed.
    std::error_code error;
    if (!std::filesystem::remove(ToFsPath(description.databasePath), error) && error)
        logged(Utf8ToWString(error.message()));
    return !ExistsHere(description.databasePath);
}

// The frame attached again to the database it had before a failed creation.
void AttachPrevious(VKeeperConnection& connection, const VDatabaseDescription& previous, bool wasConnected)
{
    // The description goes back first because Connect works from it. A frame that was detached
    // before stays detached, and a failed reconnect is shown but does not keep the state display
    // from being updated.
    connection.SetDescription(previous);
    if (wasConnected)
        RunShowingFailure([&] { connection.Connect(); }, connection.GetSetup().connection.parent);
    connection.ShowState();
}

// The attached new database made current and listed.
void TakeNewDatabase(VKeeperConnection& connection, VSettingsFile& databases, const VDatabaseDescription& created)
{
    // The database is current before it is listed, so a failure to write the settings is shown but
    // does not undo the creation.
    connection.SetDescription(created);
    RunShowingFailure([&] { RegisterDatabase(databases, created); }, connection.GetSetup().connection.parent);
}

// The refusals before anything is touched; false after the box.
bool CanCreateAt(const VDatabaseDescription& description, wxWindow* parent)
{
    // Must run before anything is created: the clean-up after a failure deletes whatever lies at
    // this path, which would otherwise be a database that was there before.
    if (ExistsHere(description.databasePath))
    {
        ShowErrorMessage(L"Файл базы данных с заданным именем уже существует", parent);
        return false;
    }
    return true;
}

// Runs one script in a transaction of its own on the new database, committed.
void RunStage(VIBDatabase& database, const VFileName& script)
{
    // Each script has its own committed transaction because Firebird lets data be inserted into
    // new tables only after the statements that created them are committed. The fill script
    // therefore finds the structure in place.
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    try
    {
        database.RunScript(transaction, WStringToUtf8(script.GetPath()));
        database.Commit(transaction);
    }
    catch (...)
    {
        // A zero handle means there is no open transaction left to roll back. The exception goes
        // on to the caller, which removes the whole database, including any stage already
        // committed.
        if (transaction.handle != 0)
            database.Rollback(transaction);
        throw;
    }
}

// Detaches the service manager on every way out; a failure of the detach is logged.
class VServiceGuard
{
public:
    VServiceGuard() = default;
    // Exceptions stop here because one leaving a destructor ends the program, above all while
    // another is already unwinding the stack.
    ~VServiceGuard()
    {
        if (handle == 0)
            return;
        try
        {
            ServiceDetach(handle);
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(e.what());
        }
        handle = 0;
    }
    // A copy would detach the same handle a second time.
    VServiceGuard(const VServiceGuard&) = delete;
    VServiceGuard& operator=(const VServiceGuard&) = delete;

    // Public because the attach function fills it and the restore call uses it directly. Zero
    // means not attached, and the destructor then does nothing.
    isc_svc_handle handle = 0;
};

} // namespace

// Sets only the script folder. Where the dialog and attach hooks are empty, the commands use the
// real dialogs and ServiceAttach.
VCreationSetup ProgramCreationSetup()
{
    VCreationSetup setup;
    setup.sqlFolder = VProgramFolders::Instance().GetSqlFolder();
    return setup;
}

VDatabaseDescription NewDatabaseDescription()
{
    VDatabaseDescription description;
    description.name = L"Новая база";
    description.server = Utf8ToWString(DatabaseAccounts().localServer);
    return description;
}

// Gives the lowest free number from 1 up, so gaps are reused: with entries 1, 2 and 4 the result
// is 3.
int FreeDatabaseEntryNumber(const wxConfigBase& databases)
{
    int number = 1;
    while (databases.HasEntry(DatabaseEntryKey(number)))
        ++number;
    return number;
}

// The number is looked up before the entry is written, since afterwards the same search would give
// the next one. Flush then writes the active database and the new entry out together.
int RegisterDatabase(VSettingsFile& databases, const VDatabaseDescription& description)
{
    wxConfigBase& config = databases.GetConfig();
    config.Write(ACTIVE_DATABASE_KEY, wxString(description.ToString()));
    const int number = FreeDatabaseEntryNumber(config);
    WriteDatabaseEntry(config, number, description);
    databases.Flush();
    return number;
}

// The application's account serves when the backup's version is below the server's generation, the
// administrator's otherwise. A backup of version 2 on a server of generation 3 is restored by the
// application user, one of version 3 on the same server by the administrator.
VServiceLogin RestoreServiceLogin(int backupVersion, int serverGeneration)
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    if (backupVersion < serverGeneration)
        return {accounts.applicationUser, accounts.applicationPassword};
    return {accounts.administratorUser, accounts.administratorPassword};
}

VRestoreTarget RestoreTarget(const std::string& databaseServer)
{
    // An empty server name is taken as generation 3 without asking any server, and the empty host
    // is passed on to the attach.
    if (databaseServer.empty())
        return {std::string(), 3};
    // The host comes from the accounts and not from the argument, which only decides between this
    // branch and the one above. Generation 0 means that no server answered, and it ends the
    // restore before a service is attached.
    VRestoreTarget target{DatabaseAccounts().localServer, 0};
    target.generation = VIBDatabase::GetServerGeneration(target.host);
    if (target.generation == 0)
        throw VSimpleException(NO_RESTORE_SERVER_TEXT, Utf8ToWString(target.host), V_SOURCE);
    return target;
}

bool CreateAndConnectDatabase(VKeeperConnection& connection, VSettingsFile& databases, const VCreationSetup& setup)
{
    const VConnectionContext& context = connection.GetSetup().connection;
    wxWindow* parent = context.parent;
    if (!connection.CloseTransaction(DISCONNECT_CAPTION))
        return false;
    VEditBaseDialog dialog(parent, NewDatabaseDescription(), true);
    if ((setup.showCreateDialog ? setup.showCreateDialog(dialog) : dialog.ShowModal()) != wxID_SAVE)
        return false;
    const VDatabaseDescription created = dialog.description;
    const std::string server = WStringToUtf8(created.server);
    // Only generation 2 is refused here. Other values, including the 0 of a server that does not
    // answer, go on to Create, where a failure is shown and cleaned up.
    if (VIBDatabase::GetServerGeneration(server) == 2)
    {
        ShowMessageBox(CREATION_NOTICE + context.makerAddress, L"Прекращение поддержки Firebird 2.1",
                       wxOK | wxICON_WARNING, parent);
        return false;
    }
    const VFileName createScript(setup.sqlFolder, L"create.sql");
    const VFileName insertScript(setup.sqlFolder, L"insert.sql");
    // Both scripts are looked for before the disconnect, so a missing one costs the user neither
    // the connection nor a half-built database.
    for (const VFileName* script : {&createScript, &insertScript})
        if (!ExistsHere(script->GetPath()))
        {
            ShowErrorMessage(L"Не найден файл сценария: " + script->GetPath(), parent);
            return false;
        }
    if (!CanCreateAt(created, parent))
        return false;

    // Kept before Disconnect, after which the connection could no longer tell whether it had been
    // attached.
    const VDatabaseDescription previous = connection.GetDescription();
    const bool wasConnected = connection.IsConnected();
    connection.Disconnect();
    // This is the frame's own object, so after success it is already attached to the new database
    // and no separate connect is needed.
    VIBDatabase& database = *connection.GetDatabase();
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    bool made = false;
    {
        VProgressBox progress(context.newProgress(1, CREATION_TITLE, false));
        // Of the three steps, the structure takes the first and the reference data the other two,
        // so the position goes from 0 to 1 and then to 3.
        progress.SetRange(0, 3);
        made = RunShowingFailure(
            [&] {
                database.Create(server.c_str(), WStringToUtf8(created.databasePath).c_str(),
                                accounts.applicationUser.c_str(), accounts.applicationPassword.c_str());
                progress.SetMessage(0, L"Создание структуры...");
                RunStage(database, createScript);
                progress.SetMessage(0, L"Заполнение справочников...");
                progress.SetPosition(0, 1);
                RunStage(database, insertScript);
                progress.SetPosition(0, 3);
            },
            parent);
    }
    if (!made)
    {
        // The removal has to come before AttachPrevious. It drops what this object is attached to,
        // and after a reconnect that could be the user's previous database.
        RemoveNewDatabase(database, created);
        AttachPrevious(connection, previous, wasConnected);
        return false;
    }
    TakeNewDatabase(connection, databases, created);
    connection.ShowState();
    return true;
}

bool CreateDatabaseFromBackup(VKeeperConnection& connection, VSettingsFile& databases, const VCreationSetup& setup)
{
    const VConnectionContext& context = connection.GetSetup().connection;
    wxWindow* parent = context.parent;
    if (!connection.CloseTransaction(DISCONNECT_CAPTION))
        return false;
    VCreateBaseFromBackupDialog dialog(parent, NewDatabaseDescription());
    if ((setup.showBackupDialog ? setup.showBackupDialog(dialog) : dialog.ShowModal()) != wxID_SAVE)
        return false;
    const VDatabaseDescription created = dialog.description;
    const std::string backupPath = WStringToUtf8(dialog.GetBackupPath());
    // The file is written by the service manager of this computer: a description of another
    // server would name a file the program then could not attach.
    if (!IsLocalServer(WStringToUtf8(created.server)))
    {
        ShowErrorMessage(L"Создание БД из резервной копии возможно только на локальном сервере.", parent);
        return false;
    }
    if (!CanCreateAt(created, parent))
        return false;

    // The failure is kept instead of shown at once, because the message depends on whether the
    // incomplete file could be removed. Leaving the try block also closes the wait box and
    // detaches the service before the removal starts.
    std::exception_ptr failure;
    try
    {
        // The version and the target are settled first because the login depends on both. If
        // either call throws, no file has been written yet.
        const int backupVersion = GetBackupFileVersion(backupPath);
        const VRestoreTarget target = RestoreTarget(WStringToUtf8(created.server));
        const VServiceLogin login = RestoreServiceLogin(backupVersion, target.generation);
        VServiceGuard service;
        const VServiceAttachFunction& attach = setup.attachService ? setup.attachService : ServiceAttach;
        attach(service.handle, target.host, login.user, login.password);
        VProgressBox wait(context.newProgress(1, L"Восстановление БД из файла", true));
        ServiceRestoreForServerGeneration(service.handle, backupPath, WStringToUtf8(created.databasePath),
                                          target.generation, wait.GetInterface());
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    if (failure)
    {
        // The backup is still there: what the restore began has nothing of its own to keep.
        VIBDatabase unattached;
        // An unattached object is passed on purpose: the frame's own is still attached to the old
        // database at this point, and RemoveNewDatabase would drop that one.
        const bool removed = RemoveNewDatabase(unattached, created);
        RunShowingFailure(
            [&] {
                // The stored exception is thrown again inside RunShowingFailure so that it can be
                // sorted by type. One with details gets the line about the removed file if there
                // was a removal, and passes unchanged otherwise. Types not caught here reach
                // RunShowingFailure as they are.
                try
                {
                    std::rethrow_exception(failure);
                }
                catch (const VException& e)
                {
                    if (!removed)
                        throw;
                    throw VSimpleException(e.GetMessage(), e.GetDetails() + L"\nНеполный файл удалён.", V_SOURCE);
                }
                catch (const VUserException&)
                {
                    // Stopped by the user or the program's end, as logged: nothing to show.
                }
            },
            parent);
        return false;
    }

    // From here on the restored file is complete and the frame changes over, so a failure now also
    // has to bring back the previous connection.
    const VDatabaseDescription previous = connection.GetDescription();
    const bool wasConnected = connection.IsConnected();
    connection.Disconnect();
    connection.SetDescription(created);
    // The reminders may attach again: the frame's transaction starts after them.
    if (!RunShowingFailure([&] { ReconnectDatabase(*connection.GetDatabase(), created, context); }, parent))
    {
        // Not listed, the file would be found by no one.
        VIBDatabase unattached;
        RemoveNewDatabase(unattached, created);
        AttachPrevious(connection, previous, wasConnected);
        return false;
    }
    TakeNewDatabase(connection, databases, created);
    // Runs after the database is listed, so a failing reminder is shown but neither removes the
    // database nor takes it off the list.
    RunShowingFailure([&] { RemindBackupAndCheck(connection.GetDatabase(), created, context); }, parent);
    connection.ShowState();
    // Asks the connection instead of returning true, since the reminders may have attached again
    // and failed. The database can then exist and be listed while the result is false.
    return connection.IsConnected();
}
