#pragma once

// The database editor's main frame works on one database at a time: one connection, the current
// description of the database list, and one transaction that the editor grids, the query window,
// the scripts and the XML import share. VKeeperConnection keeps the three; the functions below
// are the commands of the menu "Файл" that attach, detach and configure the database and save or
// drop its pending changes. What the commands change on the frame (the title, the master grids,
// the cell editors) goes through the view; every box goes through the box function and every
// dialog through a replaceable function, so that the commands run without the frame.

#include "uilib/databasedialogs/databaseconnection.h"
#include "uilib/databasedialogs/databasedescription.h"

#include <functional>
#include <memory>
#include <string>

class VDatabaseDirDialog;
class VKeeperConnection;
class VIBDatabase;
class VOpenBaseDialog;
class VSettingsFile;
class wxConfigBase;
struct VIBTransaction;

// The caption of the question about pending changes before the database is detached or replaced.
inline constexpr wchar_t DISCONNECT_CAPTION[] = L"Отключение БД";
// The question itself.
inline constexpr wchar_t PENDING_CHANGES_QUESTION[] = L"Есть незакрытые транзакции. Подтвердить?";

// What the commands change on the main frame besides its database.
class VKeeperConnectionView
{
public:
    virtual ~VKeeperConnectionView() = default;
    virtual void ShowTitle(const std::wstring& title) = 0;
    // VDBGrid::Refresh of "Дороги", "Направления" and "Станции", in this order.
    virtual void ReloadMasterGrids() = 0;
    // Closes the open cell editor of every editor grid, keeping the typed text in the grid.
    virtual void HideCellEditors() = 0;
    // Runs the action once the event that is being handled is done (the frame: CallAfter), so
    // that a grid whose load or edit failed is not reloaded from within that load; at once here.
    virtual void RunLater(std::function<void()> action) { action(); }
};

// The caption and the text of the box that says the attachment was lost.
inline constexpr wchar_t LOST_CONNECTION_CAPTION[] = L"Соединение с БД потеряно";
inline constexpr wchar_t LOST_CONNECTION_TEXT[] = L"Соединение с базой данных потеряно.";
// The start of the box of a save or cancel that failed for the database's disk.
inline constexpr wchar_t SAVE_STORAGE_FAILURE[] = L"Изменения не сохранены, база данных может быть повреждена: ";
inline constexpr wchar_t LOST_CHANGES_TEXT[] = L"Изменения, не сохранённые в БД, не сохранены.";
inline constexpr wchar_t ATTACH_AGAIN_QUESTION[] = L"Подключиться к БД снова?";

// What the commands need of the program besides the database.
struct VKeeperConnectionSetup
{
    // The parent of the boxes and dialogs, the folders, the maker's address, the progress windows.
    VConnectionContext connection;
    // Shows the database list dialog modally and gives the button that ended it (ShowModal when
    // empty).
    std::function<int(VOpenBaseDialog&)> showDatabaseList;
    // Shows the settings dialog "Настройка базы" modally (ShowModal when empty).
    std::function<int(VDatabaseDirDialog&)> showSettingsDialog;
    // The validation of the frame's own file, offered after a save failed for the disk (none:
    // not offered).
    std::function<void(VKeeperConnection&)> checkDatabase;
};

// The setup of the running program (ProgramConnectionContext) over the main frame.
VKeeperConnectionSetup ProgramKeeperConnectionSetup(wxWindow* frame);

// "Редактор БД <version with date>" (detached).
std::wstring KeeperFrameTitle();
// "Редактор БД <version with date> [<name>]" (attached).
std::wstring KeeperFrameTitle(const std::wstring& name);

// The frame's database, its current description and the frame's transaction. The transaction
// is started read-committed and read-write (VIBDatabase::StartReadCommittedTransaction) whenever
// the database is attached and the transaction has ended, so that a reload shows what other
// transactions committed and the grids never open it read-only.
class VKeeperConnection
{
public:
    VKeeperConnection(VKeeperConnectionView& view, VKeeperConnectionSetup setup);
    VKeeperConnection(const VKeeperConnection&) = delete;
    VKeeperConnection& operator=(const VKeeperConnection&) = delete;

    const std::shared_ptr<VIBDatabase>& GetDatabase() const { return database; }
    const std::shared_ptr<VIBTransaction>& GetTransaction() const { return transaction; }
    const VDatabaseDescription& GetDescription() const { return description; }
    void SetDescription(const VDatabaseDescription& value) { description = value; }
    VKeeperConnectionView& GetView() const { return view; }
    const VKeeperConnectionSetup& GetSetup() const { return setup; }
    VKeeperConnectionSetup& GetSetup() { return setup; }

    bool IsConnected() const;
    // The transaction has a handle.
    bool HasOpenTransaction() const;
    // The transaction has a handle and a statement changed data in it.
    bool HasChanges() const;

    // Starts the frame's transaction when the database is attached and it has none; gives it.
    VIBTransaction& StartTransaction();
    // Commit and rollback of the frame's transaction (nothing without a handle); a fresh one is
    // started afterwards while attached. Failures are thrown; a failed commit leaves the
    // transaction open with its changes.
    void Commit();
    void Rollback();

    // The question before an operation that ends or replaces the transaction, under the caption:
    // without a handle, or (after the cell editors are closed) without changes, true at once;
    // otherwise "Есть незакрытые транзакции. Подтвердить?" with Yes (commit), No (rollback) and
    // Cancel (false, nothing changed). A commit or rollback that fails is shown and gives false,
    // so that the caller does not go on to lose the changes.
    bool CloseTransaction(const std::wstring& caption);

    // Attaches the database to the current description as the product account
    // (ReconnectDatabase: the notice before a Firebird 2.1 server included) and starts the frame's
    // transaction; an attachment before is closed first (Disconnect). Failures are thrown, the
    // database then detached.
    void Connect();
    // Commits the transaction when it has a handle, then detaches; a failure of either is shown
    // and the detach goes on.
    void Disconnect();

    // After a failure: whether the database was attached and its attachment no longer answers
    // (the server ended it, the network failed). Then, once for all the grids and commands that
    // meet it, the attachment is given up (VIBDatabase::ForgetAttachment) with the frame's
    // transaction, the loss is logged and said in one box LOST_CONNECTION_CAPTION with the failure
    // (and LOST_CHANGES_TEXT when the transaction held changes) and, when offerAttach, the
    // question ATTACH_AGAIN_QUESTION; afterwards (RunLater) the frame shows its detached state,
    // or is attached again to the current description when the user said Yes. False when the
    // attachment is there or was none: the caller reports the failure itself.
    bool NoticeLostConnection(const std::wstring& failure, bool offerAttach = true);
    // Runs the action; a failure is shown, unless it was a lost attachment (NoticeLostConnection),
    // which is said once. A storage failure (the disk, IsStorageFailure) is shown as
    // SAVE_STORAGE_FAILURE with the disk's free space and the offer of the validation, which Yes
    // runs afterwards (RunLater) through the setup's checkDatabase. True when the action finished.
    bool RunReporting(const std::function<void()>& action);

    // The title of the state: with the description's name while attached, without it otherwise.
    void ShowStateTitle();
    // After the database was attached or detached: the frame's transaction started while attached,
    // the title of the state, the master grids reloaded; failures are shown.
    void ShowState();

private:
    VKeeperConnectionView& view;
    VKeeperConnectionSetup setup;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    VDatabaseDescription description;
};

// Attaches the database to the current description with its checks (ConnectCheckedDatabase: the
// notice before a Firebird 2.1 server, the schema check and the reminders; failures shown), starts
// the frame's transaction, shows the title of the state and reloads the master grids.
void AttachCurrentKeeperDatabase(VKeeperConnection& connection);

// The frame's start on the list's active line "Database": without the key nothing happens; a
// line that does not parse is shown and the frame stays unconnected with its title; otherwise the
// line becomes the current description and is attached as above, the title set only when the
// attach succeeded. True when the database is attached.
bool StartKeeperDatabase(VKeeperConnection& connection, VSettingsFile& databases);

// "Подключить БД": the question about pending changes, the database list dialog; when an entry
// was opened, its line (the list's "Database") becomes the current description, the database is
// detached and attached to it with the reminders (ConnectCheckedDatabase), the title shows the
// state and the master grids are reloaded. A line that does not parse is shown and changes
// nothing. False when nothing was attempted (refused, cancelled, unparsable).
bool ConnectKeeperDatabase(VKeeperConnection& connection, VSettingsFile& databases);

// "Отключить БД": the question, the detach, the title without a name, the master grids reloaded.
// False when the question was refused.
bool DisconnectKeeperDatabase(VKeeperConnection& connection);

// "Сохранить изменения": the cell editors closed, the transaction committed, the master grids
// reloaded; a failure is shown.
void SaveKeeperChanges(VKeeperConnection& connection);
// "Отменить изменения": the transaction rolled back, the master grids reloaded; a failure is shown.
void CancelKeeperChanges(VKeeperConnection& connection);

// Closing the frame: the question under "Отключение БД"; when it is answered, the detach. True
// when the frame may be destroyed.
bool CloseKeeperConnection(VKeeperConnection& connection);

// Writes the description as the list's active line "Database", then over the first numbered entry
// (from 1 up to the first missing key) whose description has the same name (exact comparison;
// lines that do not parse are passed over). The number overwritten, 0 when none.
int WriteDatabaseSettingsEntries(wxConfigBase& databases, const VDatabaseDescription& description);

// "Настройка базы": VDatabaseDirDialog over the database and a copy of the current description;
// on OK the copy becomes current and is written (WriteDatabaseSettingsEntries) and the file
// flushed. True on OK. Failures are thrown.
bool EditKeeperDatabaseSettings(VKeeperConnection& connection, VSettingsFile& databases);

// "Обновить кэш таблицы нестандартных километров" and "Очистить кэш таблицы нестандартных
// километров": UpdateNstKmAbsStart and ResetNstKmAbsStart in the frame's transaction, where they
// also reach the kilometres the grids changed and wait with those changes for the save (a
// transaction of their own would find those rows locked). Failures are thrown.
void UpdateNstKmCache(VKeeperConnection& connection);
void ClearNstKmCache(VKeeperConnection& connection);
