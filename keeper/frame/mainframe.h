#pragma once

// The main window of the database editor: the connection to the current database with the one
// transaction in which all editing happens, the settings ".keeper" and ".databases", the menu bar
// of the command table (commandtable.h), the toolbar of save and cancel, the status bar, the
// docked panes and the log view, and the watcher of the configuration folder. ".keeper" is read
// at construction and written whole at destruction, each step of the end guarded on its own.
// GUI thread only.

#include "dblib/connection/transaction.h"
#include "keeper/tables/tableeditors.h"
#include "t6flib/files/filename.h"
#include "uilib/app/configwatcher.h"
#include "uilib/databasedialogs/databaseconnection.h"
#include "uilib/databasedialogs/databasedescription.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VDBGrid;
class VIBDatabase;
class VKeeperLayout;
class VLogViewer;
class VOptionsDialog;
class VSettingsFile;
class wxAuiManagerEvent;
class wxToolBar;

inline constexpr wchar_t KEEPER_FRAME_TITLE[] = L"Редактор БД";

// The keys of ".keeper" the frame itself reads and writes; the layout keeps the others
// (keeper/layout/keeperlayout.h).
inline constexpr wchar_t BACKUP_DIRECTORY_KEY[] = L"Backup_directory";
inline constexpr wchar_t KEEPER_LOG_DEBUG_KEY[] = L"log_debug";

// The question before the transaction ends with changes in it.
inline constexpr wchar_t PENDING_CHANGES_QUESTION[] = L"Есть незакрытые транзакции. Подтвердить?";

// What the frame is built over. The program takes DefaultKeeperFrameSetup; tests give folders of
// their own and answer the dialogs.
struct VKeeperFrameSetup
{
    // ".keeper" and ".databases" lie here; the watcher watches it.
    VFileName configFolder;
    // The program's logs, of which those older than 30 days go at construction.
    VFileName logFolder;
    // The backup folder when ".keeper" names none.
    VFileName backupFolder;
    // The connection's folders, program file and dialogs; the frame puts in itself as the parent.
    VConnectionContext connection;
    // Shows "Настройка системы" modally; empty: ShowModal.
    std::function<int(VOptionsDialog&)> showOptions;
    // Starts the background update check when the frame is first shown; empty: StartUpdateCheck.
    std::function<void()> startUpdateCheck;
};

// The user's folders (VProgramFolders) and the program's connection context.
VKeeperFrameSetup DefaultKeeperFrameSetup();

class VKeeperMainFrame : public wxFrame
{
public:
    // The ids of the tools share those of the menu items.
    enum
    {
        ID_SAVE_CHANGES = 6,
        ID_CANCEL_CHANGES = 7,
        ID_MAIN_WAYS = 8,
        ID_STATION_WAYS = 9,
        ID_PAGES_MENU = 11,
        ID_LOG = 54,
    };

    VKeeperMainFrame(const VKeeperFrameSetup& setup, wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& position, const wxSize& size, long style);
    // Saves the layout and the open pages, log_debug and Backup_directory, and writes ".keeper"
    // whole; a failure of a step is logged at the error level and the next step runs.
    ~VKeeperMainFrame() override;

    // Before an operation that ends or replaces the frame's transaction: with changes in it, the
    // question PENDING_CHANGES_QUESTION under the title: Yes commits, No rolls back, Cancel keeps
    // it and gives false (the caller stops). Without changes, or without a started transaction,
    // true at once (a started one stays open).
    bool CloseTransaction(const std::wstring& title);
    // Commits a started transaction, then detaches; a failure is shown, not thrown.
    void DisconnectDatabase();

    // The title after a connection: "Редактор БД <version>[<date>] [<name>]", else without the
    // name.
    void SetDatabaseTitle();

    std::shared_ptr<VIBDatabase> GetDatabase() const { return database; }
    std::shared_ptr<VIBTransaction> GetTransaction() const { return transaction; }
    const VDatabaseDescription& GetDescription() const { return description; }
    const VConnectionContext& GetConnectionContext() const { return connection; }
    const VFileName& GetBackupFolder() const { return backupFolder; }
    VSettingsFile& GetKeeperSettings() { return *keeperSettings; }
    VSettingsFile& GetDatabaseSettings() { return *databaseSettings; }
    wxAuiManager& GetPaneManager() { return panes; }
    VConfigWatcher& GetConfigWatcher() { return configWatcher; }
    VLogViewer* GetLogViewer() const { return logViewer; }
    wxToolBar* GetChangesToolBar() const { return changesBar; }
    const VKeeperTableEditors& GetTableEditors() const { return editors; }
    VKeeperLayout& GetLayout() { return *layout; }

    // A grid on the frame's database and transaction, a child of the parent that takes every key.
    VDBGrid* CreateGrid(wxWindow* parent);
    // Closes the open cell editor of every grid, keeping the typed text in the grid.
    void HideCellEditors();

    // The frame's own commands.
    void OnExit(wxCommandEvent& event);
    void OnSaveChanges(wxCommandEvent& event);
    void OnCancelChanges(wxCommandEvent& event);
    void OnDatabaseInfo(wxCommandEvent& event);
    void OnSystemOptions(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMainWays(wxCommandEvent& event);
    void OnStationWays(wxCommandEvent& event);
    void OnShowAllPages(wxCommandEvent& event);
    void OnRemoveAllPages(wxCommandEvent& event);
    void OnTogglePage(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);

private:
    void CreateMenuBar();
    void CreateChangesToolBar();
    void ReadKeeperSettings();
    void ConnectStartDatabase();
    void WriteKeeperSettings();
    // A step of the destruction: its failure is logged and the next step runs.
    void Guarded(const wchar_t* step, const std::function<void()>& action);

    void OnShow(wxShowEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    VKeeperFrameSetup setup;
    VConnectionContext connection;
    VDatabaseDescription description;
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::unique_ptr<VSettingsFile> keeperSettings;
    std::unique_ptr<VSettingsFile> databaseSettings;
    wxAuiManager panes;
    VConfigWatcher configWatcher;
    VFileName backupFolder;
    VLogViewer* logViewer = nullptr;
    wxToolBar* changesBar = nullptr;
    std::vector<VDBGrid*> grids;
    VKeeperTableEditors editors;
    std::unique_ptr<VKeeperLayout> layout;
    bool updateCheckStarted = false;
};
