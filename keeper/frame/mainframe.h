#pragma once

// The main window of the database editor: the connection to the current database with the one
// transaction in which all editing happens, the settings ".keeper" and ".databases", the menu bar
// of the command table (commandtable.h), the toolbar of save and cancel, the status bar, the
// docked panes and the log view, and the watcher of the configuration folder. ".keeper" is read
// at construction and written whole at destruction, each step of the end guarded on its own.
// GUI thread only.

#include "keeper/commands/creation.h"
#include "keeper/commands/maintenance.h"
#include "keeper/commands/xmlreports.h"
#include "keeper/connection/keeperconnection.h"
#include "keeper/frame/rmnkconversion.h"
#include "keeper/frame/rmnkcsvcommands.h"
#include "keeper/frame/rmnkimport.h"
#include "keeper/frame/vektoncompare.h"
#include "keeper/frame/vektonimport.h"
#include "keeper/tables/tableeditors.h"
#include "t6flib/files/filename.h"
#include "uilib/app/configwatcher.h"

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

// What the frame is built over. The program takes DefaultKeeperFrameSetup; tests give folders of
// their own and answer the dialogs.
struct VKeeperFrameSetup
{
    // ".keeper" and ".databases" lie here; the watcher watches it.
    VFileName configFolder;
    // The program's logs, of which those older than 30 days go at construction.
    VFileName logFolder;
    // The user's backup folder: the backup folder when ".keeper" names none, and where a restore
    // starts.
    VFileName backupFolder;
    // The connection's folders, program file and dialogs; the frame puts in itself as the parent
    // and the configuration folder above.
    VKeeperConnectionSetup connection;
    // What the commands of creation, maintenance, XML, report forms, the РМН-К imports and
    // conversions, the CSV imports and the comparison with a ВЕКТОН package show and reach; empty
    // members are the real ones.
    VCreationSetup creation;
    VMaintenanceServices maintenance;
    VXmlReportServices xmlReports;
    VRmnkImportServices rmnkImport;
    VVektonCompareServices vektonCompare;
    VVektonImportServices vektonImport;
    VRmnkConversionServices rmnkConversion;
    VRmnkCsvServices rmnkCsv;
    // The templates of the program and of the user that "Экспорт в XML" and "Отчетные формы" offer.
    VTemplateFolders exportTemplates;
    VTemplateFolders reportFormTemplates;
    // Shows "Настройка системы" modally; empty: ShowModal.
    std::function<int(VOptionsDialog&)> showOptions;
    // Starts the background update check when the frame is first shown; empty: StartUpdateCheck.
    std::function<void()> startUpdateCheck;
};

// The user's folders (VProgramFolders) and the program's connection context.
VKeeperFrameSetup DefaultKeeperFrameSetup();

class VKeeperMainFrame : public wxFrame, public VKeeperConnectionView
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
    // question PENDING_CHANGES_QUESTION under the title (VKeeperConnection::CloseTransaction);
    // false means the user cancelled and the caller stops.
    bool CloseTransaction(const std::wstring& title);

    VKeeperConnection& GetConnection() { return *connection; }
    std::shared_ptr<VIBDatabase> GetDatabase() const { return connection->GetDatabase(); }
    const VKeeperFrameSetup& GetSetup() const { return setup; }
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
    // What the connection commands change on the frame: the title; "Дороги", "Направления" and
    // "Станции" reloaded; the open cell editor of every grid closed, the typed text kept in the grid.
    void ShowTitle(const std::wstring& title) override;
    void ReloadMasterGrids() override;
    void HideCellEditors() override;
    void RunLater(std::function<void()> action) override;

    // The frame's own commands.
    void OnExit(wxCommandEvent& event);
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
    void SetRootGridQueries();
    void WriteKeeperSettings();
    // A step of the destruction: its failure is logged and the next step runs.
    void Guarded(const wchar_t* step, const std::function<void()>& action);

    void OnShow(wxShowEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    VKeeperFrameSetup setup;
    std::unique_ptr<VKeeperConnection> connection;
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
