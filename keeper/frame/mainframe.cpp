/*
 * Builds the editor's main window around one connection whose single transaction the grids and
 * commands share. The constructor works in dependency order: services, connection, settings, grid
 * editors, menus, pane layout, and then the opening of the database. Menu and tool commands go
 * from the command table to handlers bound by id, while OnUpdateUI recomputes the state of the
 * items from the connection and the layout. Closing the window first settles the connection. The
 * destructor then saves layout and settings in steps that cannot stop one another.
 */
#include "keeper/frame/mainframe.h"

#include "keeper/commands/maintenance.h"

#include "baselib/core/singleton.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/log/loggedstep.h"
#include "calclib/options/systemoptions.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "keeper/editors/editorhandlers.h"
#include "keeper/frame/commandtable.h"
#include "keeper/frame/rootgridqueries.h"
#include "keeper/frame/updaterule.h"
#include "keeper/layout/keeperlayout.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/optionfiles.h"
#include "uilib/app/programstart.h"
#include "uilib/app/windowplacement.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/log/logviewer.h"
#include "uilib/messages/aboutdialog.h"
#include "uilib/update/updatecheck.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <boost/format.hpp>

#include <cwctype>

namespace {

void LogInfo(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_INFO) << text;
}

// A tool's picture of 22 × 22 pixels from the desktop's icons.
wxBitmap ToolPicture(const wxArtID& art)
{
    return wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(22, 22));
}

// The menu of the rows shown, submenus built from their own rows.
wxMenu* BuildMenu(VKeeperMenu which, const VKeeperTableEditors& editors)
{
    // The new menu has no owner until it is appended to a parent menu or the menu bar, so a caller
    // that does not append it must delete it. Submenus are built by recursion and passed to this
    // menu at once.
    auto* menu = new wxMenu;
    for (const VKeeperShownRow& shown : ShownKeeperRows(KeeperCommandRows(), which))
    {
        if (shown.separatorBefore)
            menu->AppendSeparator();
        const VKeeperCommandRow& row = *shown.row;
        // SetId puts the row's own id in place of the one wxWidgets gave the submenu item, so that
        // the submenu can be addressed by the same id as its row.
        if (row.submenu != nullptr)
            menu->AppendSubMenu(BuildMenu(*row.submenu, editors), row.text)->SetId(row.id);
        else if (row.pageItems)
            for (const VKeeperObjectPage& page : editors.pages)
                menu->AppendCheckItem(page.menuId, page.caption);
        else
            menu->Append(row.id, row.text, wxEmptyString, row.check ? wxITEM_CHECK : wxITEM_NORMAL);
    }
    return menu;
}

} // namespace

// Fills the folders and what depends on them; the service members stay empty here, and the frame's
// constructor fills them with the real ones.
VKeeperFrameSetup DefaultKeeperFrameSetup()
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    VKeeperFrameSetup setup;
    setup.configFolder = folders.GetConfigFolder();
    setup.logFolder = folders.GetLogFolder();
    setup.backupFolder = folders.GetBackupFolder();
    setup.connection = ProgramKeeperConnectionSetup(nullptr);
    setup.connection.checkDatabase = CheckFrameDatabase;
    setup.creation = ProgramCreationSetup();
    setup.exportTemplates = ExportTemplateFolders();
    setup.reportFormTemplates = ReportFormTemplateFolders();
    return setup;
}

// The order of the body matters: CreateGrid needs the connection, CreateMenuBar needs the pages in
// editors, and the layout needs the panes, editors and log view. ReloadMasterGrids and OnUpdateUI
// use the layout, so it has to exist before the database is started or events are processed.
VKeeperMainFrame::VKeeperMainFrame(const VKeeperFrameSetup& frameSetup, wxWindow* parent, wxWindowID id,
                                   const wxString& title, const wxPoint& position, const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style),
      setup(frameSetup),
      panes(nullptr, wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE),
      // The export options are read at the start only.
      configWatcher(*this, frameSetup.configFolder, [](const VFileName& folder) {
          ReloadOptionSets(folder, VReportOptionsReload::Reload, VExportOptionsReload::Keep);
      })
{
    // The parent of every progress window.
    if (wxTheApp != nullptr)
        wxTheApp->SetTopWindow(this);
    // These changes go to the frame's own copy of the setup and must precede the creation of the
    // connection below, which is built from setup.connection.
    setup.connection.connection.parent = this;
    setup.connection.connection.configFolder = setup.configFolder;
    // Each call replaces only the empty members of its set, so a service supplied by the creator
    // of the frame stays in force.
    setup.maintenance = RealMaintenanceServices(setup.maintenance);
    setup.xmlReports = RealXmlReportServices(setup.xmlReports);
    setup.rmnkImport = RealRmnkImportServices(setup.rmnkImport);
    setup.vektonCompare = RealVektonCompareServices(setup.vektonCompare);
    setup.vektonImport = RealVektonImportServices(setup.vektonImport);
    setup.rmnkConversion = RealRmnkConversionServices(setup.rmnkConversion);
    setup.rmnkCsv = RealRmnkCsvServices(setup.rmnkCsv);

    LogInfo((boost::wformat(L"Начало работы (Редактор БД: %1%)") % GetVersionWithBuild()).str());
    LogInfo((boost::wformat(L"Компьютер: %1% (%2%)") % wxGetHostName().ToStdWstring() %
             wxGetOsDescription().ToStdWstring())
                .str());
    LogInfo(L"Локальный сервер: " + GetServerVersion(DatabaseAccounts().localServer));
    LogInfo(L"Клиент: " + GetFirebirdClientVersion());
    RemoveOutdatedLogs(setup.logFolder, L"keeper");

    connection = std::make_unique<VKeeperConnection>(*this, setup.connection);
    panes.SetManagedWindow(this);

    // Both settings objects have to be in place before ReadKeeperSettings, the restoring of the
    // layout and the start of the database, which all work through them.
    keeperSettings = std::make_unique<VSettingsFile>(VFileName(setup.configFolder, KEEPER_SETTINGS));
    databaseSettings = std::make_unique<VSettingsFile>(VFileName(setup.configFolder, DATABASES_SETTINGS));
    ReadKeeperSettings();

    logViewer = new VLogViewer(this, wxID_ANY);
    editors = CreateKeeperTableEditors(
        this, [this](wxWindow* gridParent) { return CreateGrid(gridParent); }, connection.get());

    CreateMenuBar();
    CreateChangesToolBar();
    CreateStatusBar(2);
    // The start maximises it; without a window manager it keeps this place.
    if (size == wxDefaultSize)
        PlaceOnDisplay(*this);
    else
        Centre();

    layout = std::make_unique<VKeeperLayout>(*this, panes, editors, logViewer);
    layout->Restore(keeperSettings->GetConfig());
    // The callback reads the layout member when it is called, not when it is bound, so it must not
    // run once the layout is destroyed.
    BindEditorHandlers(editors, {this}, [this] { layout->UpdateWayHeader(); });

    StartKeeperDatabase(*connection, *databaseSettings);
    SetRootGridQueries();
    // The panes are fitted before the width of the top row is measured. The widening below adds
    // the shortfall of the client area to the whole frame: with a client width of 1200, a frame
    // width of 1216 and a top row of 1400, the requested width is 1216 + 1400 - 1200 = 1416, which
    // keeps the 16 pixels of border.
    layout->FitDefaultPanes();
    // Most of a display 1280 pixels wide is narrower than the grids of the top row: the frame that
    // placed itself widens to show their columns, within the display.
    if (const int top = layout->GetTopRowWidth(); size == wxDefaultSize && top > GetClientSize().x)
        PlaceOnDisplay(*this, wxSize(GetSize().x + top - GetClientSize().x, GetSize().y));

    Bind(wxEVT_SHOW, &VKeeperMainFrame::OnShow, this);
    Bind(wxEVT_CLOSE_WINDOW, &VKeeperMainFrame::OnCloseWindow, this);
    Bind(wxEVT_CHAR_HOOK, &VKeeperMainFrame::OnKeyDown, this);
    panes.Bind(wxEVT_AUI_PANE_CLOSE, &VKeeperMainFrame::OnPaneClose, this);
}

VKeeperMainFrame::~VKeeperMainFrame()
{
    // What the frame writes below is no change to reload.
    configWatcher.StopConfigWatcher();
    // The layout is saved while the pane manager is still attached, and both groups of values are
    // put into the configuration before Flush writes the file. UnInit has to come before the
    // window goes, because the manager is hooked into the frame's events.
    Guarded(L"Сохранение вида окна", [this] { layout->Save(keeperSettings->GetConfig()); });
    Guarded(L"Сохранение настроек", [this] { WriteKeeperSettings(); });
    Guarded(L"Запись файла .keeper", [this] { keeperSettings->Flush(); });
    panes.UnInit();
    Guarded(L"Запись файла .databases", [this] { databaseSettings->Flush(); });
}

// The handler for everything else matters because the callers are in the destructor, where an
// escaping exception would end the program. After a failure the function returns normally, and so
// the next step runs.
void VKeeperMainFrame::Guarded(const wchar_t* step, const std::function<void()>& action)
{
    try
    {
        RunLoggingFailure(step, action);
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << step << L": неизвестное исключение";
    }
}

void VKeeperMainFrame::ReadKeeperSettings()
{
    wxConfigBase& config = keeperSettings->GetConfig();
    // A missing key gives the folder from the setup, and that folder is then written back as the
    // stored value at the end.
    backupFolder = VFileName(config.Read(BACKUP_DIRECTORY_KEY, wxString(setup.backupFolder.GetPath())).ToStdWstring());
    bool logDebug = false;
    config.Read(KEEPER_LOG_DEBUG_KEY, &logDebug, false);
    // The setting knows two levels only: a missing or false flag gives info, true gives debug.
    VLog::Instance().SetLevel(logDebug ? LOG_LEVEL_DEBUG : LOG_LEVEL_INFO);
}

void VKeeperMainFrame::WriteKeeperSettings()
{
    wxConfigBase& config = keeperSettings->GetConfig();
    // Any level other than debug is stored as false and so comes back as info at the next start.
    config.Write(KEEPER_LOG_DEBUG_KEY, VLog::Instance().GetLevel() == LOG_LEVEL_DEBUG);
    config.Write(BACKUP_DIRECTORY_KEY, wxString(backupFolder.GetPath()));
}

void VKeeperMainFrame::CreateMenuBar()
{
    auto* bar = new wxMenuBar;
    for (const VKeeperMenuTitle& title : KeeperMenuTitles())
    {
        wxMenu* menu = BuildMenu(title.menu, editors);
        // A menu without items is not shown. The bar takes ownership only of the menus appended to
        // it, so an empty one is deleted here.
        if (menu->GetMenuItemCount() == 0)
            delete menu;
        else
            bar->Append(menu, title.title);
    }
    SetMenuBar(bar);
    // Binding goes over the whole command table, not just the rows shown in a menu. Tools send the
    // same event type as menu items, so a tool that shares an item's id needs no binding of its
    // own.
    for (const VKeeperCommandRow& row : KeeperCommandRows())
    {
        if (!row.handler)
            continue;
        // The handler is copied into the closure, so the binding does not depend on the table row
        // staying alive.
        const VKeeperCommand handler = row.handler;
        const auto run = [this, handler](wxCommandEvent& event) { handler(*this, event); };
        // One handler serves all pages and has to tell them apart by the id of the event, as
        // OnTogglePage does.
        if (row.pageItems)
            for (const VKeeperObjectPage& page : editors.pages)
                Bind(wxEVT_MENU, run, page.menuId);
        else
            Bind(wxEVT_MENU, run, row.id);
    }
    // The rule is applied to a default state only to learn which ids it governs; the values are
    // ignored. It must therefore list the same ids for every state, since an id that appears only
    // in another state would get no update handler.
    for (const auto& [itemId, update] : ApplyKeeperUpdateRule(VKeeperFrameState{}))
        Bind(wxEVT_UPDATE_UI, &VKeeperMainFrame::OnUpdateUI, this, itemId);
}

void VKeeperMainFrame::CreateChangesToolBar()
{
    changesBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT);
    const auto add = [this](int toolId, const wchar_t* label, const wchar_t* help, const wxArtID& art) {
        const wxBitmap picture = ToolPicture(art);
        // The grey copy is the picture of the disabled tool.
        const wxBitmap grey(picture.ConvertToImage().ConvertToGreyscale());
        changesBar->AddTool(toolId, label, picture, grey, wxITEM_NORMAL, help);
    };
    add(ID_SAVE_CHANGES, L"Сохранить", L"Сохранить изменения", wxART_FILE_SAVE);
    add(ID_CANCEL_CHANGES, L"Отменить", L"Отменить изменения", wxART_UNDO);
    // wxWidgets requires Realize after the tools are added; without it they may not appear.
    changesBar->Realize();
}

VDBGrid* VKeeperMainFrame::CreateGrid(wxWindow* parent)
{
    // No factory: every edit waits in the frame's transaction until "Сохранить изменения".
    auto* grid = new VDBGrid(connection->GetDatabase(), connection->GetTransaction(), parent, wxID_ANY,
                             wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, VDBGridTransactionFactory());
    // A lost attachment fails every grid: it is said once, by the connection.
    grid->SetFailureFilter([this](const std::wstring& failure) { return connection->NoticeLostConnection(failure); });
    // The list holds plain pointers for HideCellEditors while the parent window owns the grid.
    // Entries are not removed, so a grid made here must live as long as the frame can still be
    // asked to close cell editors.
    grids.push_back(grid);
    return grid;
}

void VKeeperMainFrame::HideCellEditors()
{
    for (VDBGrid* grid : grids)
        if (grid->IsCellEditControlEnabled())
            // The typed value goes into the cell as the editor closes.
            grid->DisableCellEditControl();
}

bool VKeeperMainFrame::CloseTransaction(const std::wstring& title)
{
    return connection->CloseTransaction(title);
}

void VKeeperMainFrame::ShowTitle(const std::wstring& title)
{
    SetTitle(title);
}

void VKeeperMainFrame::RunLater(std::function<void()> action)
{
    // The action is queued for the event loop and runs after the current handler has returned, so
    // it must not hold references to that handler's locals.
    CallAfter(std::move(action));
}

void VKeeperMainFrame::ReloadMasterGrids()
{
    for (const wchar_t* caption : {L"Дороги", L"Направления", L"Станции"})
        editors.Grid(caption)->Refresh();
    // The status texts follow the database the grids show.
    layout->UpdateWayHeader();
}

void VKeeperMainFrame::SetRootGridQueries()
{
    // The owner of each query set is used as the grid's caption, so the two names must match
    // exactly.
    for (const VGridTemplates& queries : RootGridQueries())
        editors.Grid(queries.owner)->SetQueries(queries.select, queries.insert, queries.update, queries.remove);
}

void VKeeperMainFrame::OnCloseWindow(wxCloseEvent& event)
{
    // Pending changes are asked about; a refused or failed end keeps the frame and the transaction.
    if (!CloseKeeperConnection(*connection) && event.CanVeto())
    {
        event.Veto();
        return;
    }
    // wxWidgets defers the deletion of a top-level window, so the destructor does not run inside
    // this handler.
    Destroy();
}

void VKeeperMainFrame::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (!event.IsShown() || updateCheckStarted)
        return;
    // The flag is set before the start, so later show events, even one arriving during the start,
    // do not begin a second check. Hide events leave it alone.
    updateCheckStarted = true;
    if (setup.startUpdateCheck)
        setup.startUpdateCheck();
    else
        StartUpdateCheck();
}

void VKeeperMainFrame::OnKeyDown(wxKeyEvent& event)
{
    // Ctrl+Alt is let through, which also covers AltGr, reported by Windows as that pair.
    if (event.AltDown() && !event.ControlDown())
    {
        const int key = std::towupper(static_cast<wint_t>(event.GetKeyCode()));
        // Alt+A, Alt+S and Alt+D give 0, 1 and 2. Any other key gives -1 and reaches Skip below,
        // while a match returns without Skip, so the focused grid does not see the key.
        const int perspective = key == L'A' ? 0 : key == L'S' ? 1 : key == L'D' ? 2 : -1;
        if (perspective >= 0)
        {
            layout->SelectPerspective(perspective);
            return;
        }
    }
    event.Skip();
}

void VKeeperMainFrame::OnPaneClose(wxAuiManagerEvent& event)
{
    // The event is not vetoed, so the manager completes the close itself.
    if (wxAuiPaneInfo* pane = event.GetPane())
        pane->Hide();
}

void VKeeperMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    // The state is gathered afresh for each item's event and nothing is cached, so a command need
    // not update the menu after it changes a pane, a page or the transaction.
    VKeeperFrameState state;
    state.transactionStarted = connection->HasOpenTransaction();
    state.changed = connection->HasChanges();
    state.perspective = layout->GetPerspective();
    for (const wchar_t* pane : {L"Главные пути", L"Станционные пути", KEEPER_LOG_PANE})
        if (layout->IsPaneShown(pane))
            state.shownPanes.insert(pane);
    for (const VKeeperObjectPage& page : editors.pages)
        if (layout->IsPageOpen(page))
            state.openPages.insert(page.menuId);
    const std::map<int, VKeeperItemUpdate> items = ApplyKeeperUpdateRule(state);
    const auto found = items.find(event.GetId());
    if (found == items.end())
        return;
    // An empty value means that the rule says nothing about that side of the item, which then
    // stays as it is.
    if (found->second.enabled)
        event.Enable(*found->second.enabled);
    if (found->second.checked)
        event.Check(*found->second.checked);
}

void VKeeperMainFrame::OnExit(wxCommandEvent&)
{
    // Close sends the close event, so leaving through the menu passes the same question about
    // pending changes in OnCloseWindow.
    Close();
}

void VKeeperMainFrame::OnDatabaseInfo(wxCommandEvent&)
{
    ShowDatabaseInfo(*connection->GetDatabase());
}

void VKeeperMainFrame::OnSystemOptions(wxCommandEvent&)
{
    // Declared before the dialog and so destroyed after it, this object covers the dialog's whole
    // life.
    const VConfigWatcherAway away(configWatcher);
    VOptionsDialog dialog(this, L"Настройка системы",
                          VSingleton<VSystemOptions>::CheckInitialized(VSingleton<VSystemOptions>::Instance()));
    if (setup.showOptions)
        setup.showOptions(dialog);
    else
        dialog.ShowModal();
}

void VKeeperMainFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutDialog(std::wstring(KEEPER_FRAME_TITLE) + L"\n");
}

void VKeeperMainFrame::OnMainWays(wxCommandEvent&)
{
    layout->SelectPerspective(KEEPER_MAIN_WAYS);
}

void VKeeperMainFrame::OnStationWays(wxCommandEvent&)
{
    layout->SelectPerspective(KEEPER_STATION_WAYS);
}

void VKeeperMainFrame::OnShowAllPages(wxCommandEvent&)
{
    layout->ShowAllPages();
}

void VKeeperMainFrame::OnRemoveAllPages(wxCommandEvent&)
{
    layout->RemoveAllPages();
}

void VKeeperMainFrame::OnTogglePage(wxCommandEvent& event)
{
    // The id is the page's menuId, bound in CreateMenuBar.
    layout->TogglePage(event.GetId());
}

void VKeeperMainFrame::OnShowLog(wxCommandEvent&)
{
    layout->ToggleLog();
}
