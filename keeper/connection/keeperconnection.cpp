/*
 * Keeps one attachment and one transaction for the whole editor and runs the connect, disconnect,
 * save, cancel and settings commands over them. A command that replaces or drops the attachment
 * first settles pending changes through CloseTransaction, which may refuse, and only then calls
 * Disconnect, because Disconnect commits whatever is still open. Commit and Rollback start the
 * next transaction themselves, so the grids reloaded afterwards read in a fresh one. Failures of
 * the save and cancel commands pass through RunReporting, which tells a lost attachment, a storage
 * failure and an ordinary error apart.
 */
#include "keeper/connection/keeperconnection.h"

#include "baselib/core/exception.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transaction.h"
#include "dblib/errors/enginefailure.h"
#include "dblib/functions/nonstandardkm.h"
#include "keeper/imports/importspace.h"
#include "uilib/databasedialogs/databasedirdialog.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/failurebox.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include <wx/confbase.h>
#include <wx/defs.h>

#include <boost/format.hpp>

VKeeperConnectionSetup ProgramKeeperConnectionSetup(wxWindow* frame)
{
    VKeeperConnectionSetup setup;
    setup.connection = ProgramConnectionContext(frame);
    return setup;
}

std::wstring KeeperFrameTitle()
{
    return (boost::wformat(L"Редактор БД %1%") % GetVersionWithDate()).str();
}

std::wstring KeeperFrameTitle(const std::wstring& name)
{
    return (boost::wformat(L"Редактор БД %1% [%2%]") % GetVersionWithDate() % name).str();
}

// Both objects are created once and never replaced: an ended transaction is reset by assigning
// into the same object. Pointers handed out by GetDatabase and GetTransaction therefore keep
// showing the current state. The view is held by reference and must outlive the connection.
VKeeperConnection::VKeeperConnection(VKeeperConnectionView& view, VKeeperConnectionSetup setup)
    : view(view), setup(std::move(setup)), database(std::make_shared<VIBDatabase>()),
      transaction(std::make_shared<VIBTransaction>())
{
}

bool VKeeperConnection::IsConnected() const
{
    return database->IsConnected();
}

bool VKeeperConnection::HasOpenTransaction() const
{
    return transaction->handle != 0;
}

bool VKeeperConnection::HasChanges() const
{
    return HasOpenTransaction() && transaction->executed;
}

// Can be called repeatedly: an open transaction is returned as it is. While detached the result is
// a transaction with handle 0, so a caller that needs a live one must be attached.
VIBTransaction& VKeeperConnection::StartTransaction()
{
    if (database->IsConnected() && transaction->handle == 0)
        database->StartReadCommittedTransaction(*transaction);
    return *transaction;
}

void VKeeperConnection::Commit()
{
    // If this commit throws, the start below is not reached, and the open transaction with its
    // changes stays the current one for another attempt.
    if (transaction->handle != 0)
        database->Commit(*transaction);
    StartTransaction();
}

void VKeeperConnection::Rollback()
{
    if (transaction->handle != 0)
        database->Rollback(*transaction);
    StartTransaction();
}

// True means the caller may go on, false that it must stop. The editors are closed only when a
// transaction is open, and the change flag is read after that.
bool VKeeperConnection::CloseTransaction(const std::wstring& caption)
{
    if (transaction->handle == 0)
        return true;
    view.HideCellEditors();
    if (!transaction->executed)
        return true;
    // Changes of a lost attachment are gone already: nothing to ask about, the command goes on.
    if (NoticeLostConnection(L"", false))
        return true;
    wxWindow* parent = setup.connection.parent;
    switch (ShowMessageBox(PENDING_CHANGES_QUESTION, caption, wxYES_NO | wxCANCEL | wxICON_WARNING, parent))
    {
    case wxYES:
        // The result of RunReporting is passed on, so a failed commit stops the caller before its
        // Disconnect.
        return RunReporting([this] { Commit(); });
    case wxNO:
        return RunReporting([this] { Rollback(); });
    default:
        return false;
    }
}

bool VKeeperConnection::NoticeLostConnection(const std::wstring& failure, bool offerAttach)
{
    // Once the attachment has been given up, the first test fails, so a second grid meeting the
    // same loss gets false and no second box.
    if (!database->IsConnected() || database->IsAttachmentAlive())
        return false;
    // Must be read before the transaction is reset below, which clears both the handle and the
    // flag.
    const bool changesLost = transaction->handle != 0 && transaction->executed;
    VLogStream(LOG_LEVEL_ERROR) << LOST_CONNECTION_TEXT << L" " << failure;
    database->ForgetAttachment();
    *transaction = VIBTransaction{};
    std::wstring text = LOST_CONNECTION_TEXT;
    if (!failure.empty())
        text += L"\n" + failure;
    if (changesLost)
        text += L"\n\n" + std::wstring(LOST_CHANGES_TEXT);
    long style = wxOK | wxICON_ERROR;
    if (offerAttach)
    {
        text += L"\n\n" + std::wstring(ATTACH_AGAIN_QUESTION);
        style = wxYES_NO | wxICON_ERROR;
    }
    // With the plain OK style the answer cannot be wxYES, so attach stays false and only the state
    // is shown.
    const bool attach = ShowMessageBox(text, LOST_CONNECTION_CAPTION, style, setup.connection.parent) == wxYES;
    view.RunLater([this, attach] {
        // The attachment is tested again because the action may run later, when another command
        // could already have attached a database.
        if (attach && !database->IsConnected())
            AttachCurrentKeeperDatabase(*this);
        else
            ShowState();
    });
    return true;
}

// The exception is stored and handled after the catch blocks, where the cause is sorted in order:
// lost attachment, storage failure, anything else. Only exceptions derived from VException or
// std::exception are reported; others pass to the caller.
bool VKeeperConnection::RunReporting(const std::function<void()>& action)
{
    std::exception_ptr error;
    std::wstring failure;
    // Taken before the action, so that only storage failures counted during it matter: 3 before
    // and 4 after means the disk failed now, 3 and 3 means an ordinary error.
    const std::uint64_t storageFailures = GetStorageFailureCount();
    try
    {
        action();
        return true;
    }
    catch (const VException& e)
    {
        error = std::current_exception();
        failure = e.GetDescription();
    }
    catch (const std::exception& e)
    {
        error = std::current_exception();
        failure = Utf8ToWString(e.what());
    }
    if (NoticeLostConnection(failure))
        return false;
    if (GetStorageFailureCount() != storageFailures)
    {
        // The engine may have entered pages it could not write: the file is checked, not said unchanged.
        VLogStream(LOG_LEVEL_ERROR) << SAVE_STORAGE_FAILURE << failure;
        const std::wstring text = std::wstring(SAVE_STORAGE_FAILURE) + failure;
        if (AskCheckAfterStorageFailure(*database, text, setup.connection.parent) && setup.checkDatabase)
            view.RunLater([this] { setup.checkDatabase(*this); });
        return false;
    }
    // Rethrown so that the common failure display receives the original exception with its own
    // type, not just the text.
    RunShowingFailure([&] { std::rethrow_exception(error); }, setup.connection.parent);
    return false;
}

void VKeeperConnection::Connect()
{
    // The attachment replaced would end the transaction and leave its handle behind.
    if (database->IsConnected())
        Disconnect();
    // A throw here skips the start of the transaction, which needs an attachment.
    ReconnectDatabase(*database, description, setup.connection);
    StartTransaction();
}

// Pending changes are committed here without a question, so callers settle them first with
// CloseTransaction. After its answer No, the transaction committed here is the fresh one that
// Rollback started. The database is committed directly because the method Commit would at once
// start another transaction.
void VKeeperConnection::Disconnect()
{
    wxWindow* parent = setup.connection.parent;
    // An attachment that no longer answers has nothing to commit or detach: given up without a word
    // (its changes were asked about, and said lost, before).
    if (database->IsConnected() && !database->IsAttachmentAlive())
    {
        VLogStream(LOG_LEVEL_ERROR) << LOST_CONNECTION_TEXT;
        database->ForgetAttachment();
    }
    if (transaction->handle != 0)
        RunShowingFailure([this] { database->Commit(*transaction); }, parent);
    // A transaction whose commit failed ends with the attachment.
    *transaction = VIBTransaction{};
    DisconnectDatabase(*database);
}

void VKeeperConnection::ShowStateTitle()
{
    view.ShowTitle(database->IsConnected() ? KeeperFrameTitle(description.name) : KeeperFrameTitle());
}

// Each step is guarded on its own, so a transaction that does not start still leaves the title and
// grids updated. While detached the first step does nothing.
void VKeeperConnection::ShowState()
{
    wxWindow* parent = setup.connection.parent;
    RunShowingFailure([this] { StartTransaction(); }, parent);
    ShowStateTitle();
    RunShowingFailure([this] { view.ReloadMasterGrids(); }, parent);
}

void AttachCurrentKeeperDatabase(VKeeperConnection& connection)
{
    const VKeeperConnectionSetup& setup = connection.GetSetup();
    ConnectCheckedDatabase(connection.GetDatabase(), connection.GetDescription(), std::wstring(), setup.connection);
    connection.ShowState();
}

bool StartKeeperDatabase(VKeeperConnection& connection, VSettingsFile& databases)
{
    const wxConfigBase& config = databases.GetConfig();
    if (!config.HasEntry(ACTIVE_DATABASE_KEY))
        return false;
    wxWindow* parent = connection.GetSetup().connection.parent;
    VDatabaseDescription start;
    // One damaged line of the shared list must not keep the editor from starting.
    if (!RunShowingFailure([&] { start = ReadActiveDatabase(config); }, parent))
        return false;
    // Set before the attach, so after a failed attach the description still names this database
    // for a later try.
    connection.SetDescription(start);
    ConnectCheckedDatabase(connection.GetDatabase(), start, std::wstring(), connection.GetSetup().connection);
    RunShowingFailure([&] { connection.StartTransaction(); }, parent);
    // Unlike ShowState, the title is left alone when the attach failed.
    if (connection.IsConnected())
        connection.ShowStateTitle();
    RunShowingFailure([&] { connection.GetView().ReloadMasterGrids(); }, parent);
    return connection.IsConnected();
}

// The question comes before the list, so changes committed or rolled back there stay so even when
// the list is then cancelled; the old attachment remains in that case. True means an attach was
// attempted, not that it succeeded.
bool ConnectKeeperDatabase(VKeeperConnection& connection, VSettingsFile& databases)
{
    if (!connection.CloseTransaction(DISCONNECT_CAPTION))
        return false;
    const VKeeperConnectionSetup& setup = connection.GetSetup();
    wxWindow* parent = setup.connection.parent;
    if (!ChooseDatabaseEntry(parent, databases, setup.showDatabaseList))
        return false;
    // Read into a local, so a line that does not parse leaves the current description and
    // attachment untouched.
    VDatabaseDescription chosen;
    if (!RunShowingFailure([&] { chosen = ReadActiveDatabase(databases.GetConfig()); }, parent))
        return false;
    connection.SetDescription(chosen);
    connection.Disconnect();
    AttachCurrentKeeperDatabase(connection);
    return true;
}

bool DisconnectKeeperDatabase(VKeeperConnection& connection)
{
    if (!connection.CloseTransaction(DISCONNECT_CAPTION))
        return false;
    connection.Disconnect();
    connection.ShowState();
    return true;
}

void SaveKeeperChanges(VKeeperConnection& connection)
{
    connection.RunReporting([&] {
        // Runs before the commit, inside the reported action. If the commit throws, the reload is
        // skipped.
        connection.GetView().HideCellEditors();
        connection.Commit();
        connection.GetView().ReloadMasterGrids();
    });
}

void CancelKeeperChanges(VKeeperConnection& connection)
{
    connection.RunReporting([&] {
        connection.Rollback();
        connection.GetView().ReloadMasterGrids();
    });
}

bool CloseKeeperConnection(VKeeperConnection& connection)
{
    if (!connection.CloseTransaction(DISCONNECT_CAPTION))
        return false;
    connection.Disconnect();
    return true;
}

// The active line is written whether or not a numbered entry matches. Unparsable entries still
// count: with entries A, a damaged line and B, the name B gives 3. Of several entries with the
// same name only the first is overwritten.
int WriteDatabaseSettingsEntries(wxConfigBase& databases, const VDatabaseDescription& description)
{
    const wxString line(description.ToString());
    databases.Write(ACTIVE_DATABASE_KEY, line);
    int number = 0;
    for (const VDatabaseEntry& entry : ReadDatabaseEntries(databases))
    {
        ++number;
        if (entry.description && entry.description->name == description.name)
        {
            databases.Write(entry.key, line);
            return number;
        }
    }
    return 0;
}

bool EditKeeperDatabaseSettings(VKeeperConnection& connection, VSettingsFile& databases)
{
    const VKeeperConnectionSetup& setup = connection.GetSetup();
    // A copy, so leaving the dialog without OK drops the edits. After OK the new description is
    // stored, but nothing here attaches again; the next attach uses it.
    VDatabaseDescription edited = connection.GetDescription();
    VDatabaseDirDialog dialog(setup.connection.parent, *connection.GetDatabase(), L"Настройка базы", edited);
    const int result = setup.showSettingsDialog ? setup.showSettingsDialog(dialog) : dialog.ShowModal();
    if (result != wxID_OK)
        return false;
    connection.SetDescription(edited);
    WriteDatabaseSettingsEntries(databases.GetConfig(), edited);
    databases.Flush();
    return true;
}

void UpdateNstKmCache(VKeeperConnection& connection)
{
    // StartTransaction gives the open transaction or begins one, so the update joins the pending
    // changes and no commit is made here.
    UpdateNstKmAbsStart(connection.GetDatabase(), connection.StartTransaction());
}

void ClearNstKmCache(VKeeperConnection& connection)
{
    ResetNstKmAbsStart(connection.GetDatabase(), connection.StartTransaction());
}
