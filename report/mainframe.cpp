/*
 * Runs the main window of the report program: it connects the database, fills the selection trees
 * and trip lists, and hands the user's choice to a report run. The constructor builds the controls
 * first and then loads dates, lists, packages and saved state, because the later steps read what
 * the earlier ones set. Events of the trees, pages and date controls refresh the cached SQL and
 * date parameters and filter the visible trip lists again. The way mode decides which panes are
 * shown and which kind of selection a report gets. The destructor writes the state back to the
 * settings files opened at the start.
 */
#include "report/mainframe.h"

#include "report/commandtable.h"
#include "report/repairlistctrl.h"
#include "report/reportpackages.h"
#include "report/savepackagedialog.h"
#include "report/updaterule.h"
#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/log/loggedstep.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "calclib/options/systemoptions.h"
#include "dblib/connection/database.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/windowplacement.h"
#include "uilib/controls/focuskeeper.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/log/logviewer.h"
#include "uilib/messages/aboutdialog.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"
#include "uilib/reports/reportparametersgrid.h"
#include "uilib/reports/reporttemplatetree.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/roadtree.h"
#include "uilib/trees/routetree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/datefilterdates.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/listmenuactions.h"
#include "uilib/tripfiles/trailinfodialog.h"
#include "uilib/update/updatecheck.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/msgdlg.h>
#include <wx/dateevt.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <boost/format.hpp>

#include <cwctype>
#include <exception>

namespace {

// The pane names are the keys of the AUI manager: GetPane looks panes up by them and the saved
// perspective strings contain them. After renaming one, a layout stored earlier no longer matches
// that pane.
const wchar_t NOTEBOOK_PANE[] = L"AuiNotebook";
const wchar_t STATION_TREE_PANE[] = L"StationTree";
const wchar_t TRAIL_LIST_PANE[] = L"TrailListCtrl";
const wchar_t STATION_TRAIL_LIST_PANE[] = L"TrailListCtrlStw";
const wchar_t REPORT_TREE_PANE[] = L"ReportTree";
const wchar_t PARAMETERS_PANE[] = L"ParametersGrid";
const wchar_t LOG_PANE[] = L"LogText";

// The panes of each way mode when no stored layout can be loaded. The report tree, the parameters
// and the log stand in both lists; the selection window and the trip list differ.
const std::vector<std::wstring> MAIN_PANES = {NOTEBOOK_PANE, TRAIL_LIST_PANE, REPORT_TREE_PANE, PARAMETERS_PANE,
                                              LOG_PANE};
const std::vector<std::wstring> STATION_PANES = {STATION_TREE_PANE, STATION_TRAIL_LIST_PANE, REPORT_TREE_PANE,
                                                 PARAMETERS_PANE, LOG_PANE};

const wchar_t FRAME_TITLE[] = L"Построение отчетных форм";
const wxSize FRAME_SIZE(1280, 960);

void LogAt(int level, const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, level));
}

// A missing key gives an empty string, the same as a stored empty value. Callers that must tell
// the two apart ask HasEntry first.
std::wstring ReadText(wxConfigBase& config, const wchar_t* key)
{
    wxString value;
    config.Read(key, &value);
    return value.ToStdWstring();
}

// The depth of the tree's selected item; 0 with none.
int SelectedDepth(const wxTreeCtrl& tree)
{
    return GetTreeItemDepth(tree, tree.GetSelection());
}

// The code of the road item selected in the road tree; empty for any other item.
std::wstring SelectedRoadCode(const VRoadTree& tree)
{
    const wxTreeItemId item = tree.GetSelection();
    // Roads are the items at depth 1. The cast below gives null for item data of another type,
    // which also ends in an empty code.
    if (!item.IsOk() || GetTreeItemDepth(tree, item) != 1)
        return std::wstring();
    const auto* road = dynamic_cast<const VRoadTree::VRoadItemData*>(tree.GetItemData(item));
    return road != nullptr ? road->GetValues().code : std::wstring();
}

} // namespace

// Month before day: 5 March 2024 becomes "03.05.2024". ParseSettingsDate reads the same pattern,
// so the two must change together.
std::wstring FormatSettingsDate(const wxDateTime& date)
{
    return date.Format(L"%m.%d.%Y").ToStdWstring();
}

std::optional<wxDateTime> ParseSettingsDate(const std::wstring& text)
{
    wxDateTime date;
    wxString::const_iterator end;
    const wxString value(text);
    // ParseFormat succeeds as soon as the pattern is satisfied and leaves the rest unread.
    // Comparing end with the end of the text also rejects a tail, as in "03.05.2024x".
    if (!date.ParseFormat(value, L"%m.%d.%Y", &end) || end != value.end())
        return std::nullopt;
    return date;
}

std::optional<int> ParseSettingsPage(const std::wstring& text)
{
    // Nine digits are at most 999999999, which fits a 32-bit int, so the loop below cannot
    // overflow. A sign or a space is refused there too, so a result is zero or more: "12" gives 1,
    // then 1 * 10 + 2 = 12.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    return value;
}

bool WarnFirebird21(int generation, const std::shared_ptr<VIBDatabase>& database,
                    const VDatabaseDescription& description, const VConnectionContext& context)
{
    // Only generation 2 gets the upgrade notice, and the answer is then true. Any other value goes
    // to RemindBackupAndCheck, whose answer is passed on.
    if (generation != 2)
        return RemindBackupAndCheck(database, description, context);
    ShowFirebird21UpgradeNotice(context);
    return true;
}

VReportFrameSetup DefaultReportFrameSetup()
{
    const VProgramFolders& folders = VProgramFolders::Instance();
    VReportFrameSetup setup;
    setup.configFolder = folders.GetConfigFolder();
    setup.programTemplateFolder = folders.GetProgramTemplateFolder().GetPath();
    setup.userTemplateFolder = folders.GetTemplateFolder().GetPath();
    setup.progress = NewProgressWindow;
    // No parent window exists yet at this point. The frame's constructor enters itself, the
    // settings folder and the progress factory before the context is first used for a connection.
    setup.connection = ProgramConnectionContext(nullptr);
    setup.routesFolder = folders.GetRoutesFolder().GetPath();
    return setup;
}

ReportMainFrame::ReportMainFrame(const VReportFrameSetup& frameSetup)
    : wxFrame(nullptr, wxID_ANY, FRAME_TITLE, wxDefaultPosition, FRAME_SIZE),
      setup(frameSetup),
      connection(frameSetup.connection),
      panes(nullptr, wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE),
      configWatcher(*this, frameSetup.configFolder)
{
    // The parent of every progress window.
    if (wxTheApp != nullptr)
        wxTheApp->SetTopWindow(this);
    // The start maximises it; without a window manager it keeps this place.
    PlaceOnDisplay(*this, FRAME_SIZE);
    // Must come before the factory is copied into the connection context and before the first
    // progress box is made: both would otherwise get an empty function, and calling that throws.
    if (!setup.progress)
        setup.progress = NewProgressWindow;
    // The trip lists get the address of trailActions in CreatePanes, so the actions are registered
    // first. Their ids lie far above the ids of the command table, which end at 39.
    trailActions.Add(10001, std::make_shared<VMenuActionUpdateTrails>());
    trailActions.Add(10002, std::make_shared<VMenuActionDeleteTrails>());

    LogAt(LOG_LEVEL_INFO, (boost::wformat(L"Начало работы (Отчетные формы: %1%)") % GetVersionWithBuild()).str());
    LogAt(LOG_LEVEL_INFO, (boost::wformat(L"Компьютер: %1% (%2%)") % wxGetHostName().ToStdWstring() %
                           wxGetOsDescription().ToStdWstring())
                              .str());
    LogAt(LOG_LEVEL_INFO, L"Локальный сервер: " + GetServerVersion("localhost"));
    LogAt(LOG_LEVEL_INFO, L"Клиент: " + GetFirebirdClientVersion());

    connection.parent = this;
    connection.configFolder = setup.configFolder;
    connection.newProgress = setup.progress;
    // One database object serves the frame for its whole life. Connecting and disconnecting work
    // on it in place, so the code that was given this pointer keeps seeing the current connection.
    database = std::make_shared<VIBDatabase>();
    BoundLockWaits(*database);

    VProgressBox loading(setup.progress(1, L"Загрузка программы...", false));

    panes.SetManagedWindow(this);
    logViewer = new VLogViewer(this, wxID_ANY);

    const VFileName& config = setup.configFolder;
    // The first file holds the window state and the report packages, the second the databases with
    // the active entry, the third the parameter values of the templates. They are opened before
    // ConnectDatabase, which reads the active entry, and are flushed at the end of the destructor.
    windowSettings = std::make_unique<VSettingsFile>(VFileName(config, L".report"));
    databaseSettings = std::make_unique<VSettingsFile>(VFileName(config, DATABASES_SETTINGS));
    parameterSettings = std::make_unique<VSettingsFile>(VFileName(config, L".rep_parameters"));

    wxConfigBase& window = windowSettings->GetConfig();
    // Without a stored value, directions that have no trips are shown and debug logging is off.
    window.Read(SHOW_NO_TRAILS_KEY, &showNoTrails, true);
    bool logDebug = false;
    window.Read(LOG_DEBUG_KEY, &logDebug, false);
    VLog::Instance().SetLevel(logDebug ? LOG_LEVEL_DEBUG : LOG_LEVEL_INFO);

    // Runs before the trees exist and only opens the connection. A VException or standard
    // exception is shown to the user inside, and the start goes on; the IsConnected test further
    // down then decides whether the lists are filled.
    ConnectDatabase();

    notebook = new wxAuiNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxSize(300, 300),
                                 wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS |
                                     wxAUI_NB_WINDOWLIST_BUTTON);
    // The order of the AddPage calls gives the pages their numbers: 0 for directions, 1 for roads,
    // then repairs and routes. RefreshTrailLists and the stored page number work with these, so a
    // page inserted in between would shift their meaning.
    directionTree = new VDirectionTree(notebook, ID_DIRECTION_TREE);
    roadTree = new VRoadTree(notebook, ID_ROAD_TREE);
    notebook->AddPage(directionTree, L"Направления и пути");
    notebook->AddPage(roadTree, L"Дороги и дистанции");
    repairList = new VRepairListCtrl(notebook, ID_REPAIR_LIST);
    routeTree = new VRouteTree(notebook, ID_ROUTE_TREE, setup.routesFolder);
    notebook->AddPage(repairList, L"Ремонты");
    notebook->AddPage(routeTree, L"Маршруты");

    stationTree = new VStationTree(this, ID_STATION_TREE);
    CreatePanes();
    CreateMenus();
    CreateDateControls();
    CreateStatusBar(1);
    // The saved days before the lists: the trip list reads the trips of those days.
    LoadDateState();

    if (database->IsConnected())
        LoadSelectionLists(&loading);
    Guarded(L"Загрузка маршрутов", [this] { routeTree->LoadRoutesFolder(); });

    // Must exist before LoadState, because SwitchWayMode there resets the package selection
    // through it.
    packages = std::make_unique<VReportPackages>(*windowSettings);
    ShowPackages();

    LoadState();
    // LoadState has just restored panes, page and selection, so the trip lists are filtered once
    // more to agree with them.
    RefreshTrailLists(-1);
}

void ReportMainFrame::CreatePanes()
{
    auto* templatePanel = new wxPanel(this, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The box starts with this single entry so that index 0 can be selected at once. ShowPackages
    // later replaces the whole list with the entries of the packages object.
    const wxString freeChoice = FREE_CHOICE_PACKAGE;
    packageList = new wxComboBox(templatePanel, ID_PACKAGE_LIST, freeChoice, wxDefaultPosition, wxSize(250, -1), 1,
                                 &freeChoice, wxCB_READONLY);
    packageList->SetSelection(0);
    savePackage = new wxButton(templatePanel, ID_SAVE_PACKAGE, L"Сохранить пакет");
    deletePackage = new wxButton(templatePanel, ID_DELETE_PACKAGE, L"Удалить пакет");
    // Saving is always possible (the ticks may be empty); deleting only with a package selected.
    deletePackage->Disable();
    row->Add(packageList, 1, wxEXPAND | wxALL, 2);
    row->Add(savePackage, 0, wxALL, 2);
    row->Add(deletePackage, 0, wxALL, 2);
    templateTree = new VReportTemplateTree(templatePanel, ID_TEMPLATE_TREE);
    column->Add(row, 0, wxEXPAND);
    column->Add(templateTree, 1, wxEXPAND);
    templatePanel->SetSizer(column);

    parametersGrid = new VReportParametersGrid(this, ID_PARAMETERS_GRID);
    trailList = new VTrailListCtrl(this, 0, ID_TRAIL_LIST, &trailActions, database);
    stationTrailList = new VTrailListCtrl(this, 1, ID_STATION_TRAIL_LIST, &trailActions, database);

    const auto pane = [](const wchar_t* name, const wchar_t* caption)
    {
        // The common settings of the panes. The calls chained behind pane(...) below run later and
        // win, which is how the log alone gets a close button.
        return wxAuiPaneInfo()
            .Name(name)
            .Caption(caption)
            .CaptionVisible(true)
            .Dockable(true)
            .Movable(true)
            .Floatable(false)
            .CloseButton(false)
            .MinSize(wxSize(150, 100));
    };
    // The notebook and the station tree share one place on the left, and the two trip lists share
    // the place below it. ShowOnlyPanes leaves one of each pair visible, according to the way
    // mode.
    panes.AddPane(notebook, pane(NOTEBOOK_PANE, L"Выбор участков пути").Left().Position(0).BestSize(350, 400));
    panes.AddPane(stationTree, pane(STATION_TREE_PANE, L"Выбор станционных путей").Left().Position(0).BestSize(350, 400));
    panes.AddPane(trailList, pane(TRAIL_LIST_PANE, L"Список проездов").Left().Position(1).BestSize(350, 300));
    panes.AddPane(stationTrailList, pane(STATION_TRAIL_LIST_PANE, L"Список проездов").Left().Position(1).BestSize(350, 300));
    panes.AddPane(templatePanel, pane(REPORT_TREE_PANE, L"Отчетные формы").Centre().Position(0));
    panes.AddPane(parametersGrid, pane(PARAMETERS_PANE, L"Настройки отчетной формы").Centre().Position(1));
    panes.AddPane(logViewer, pane(LOG_PANE, L"Журнал").Bottom().Position(0).CloseButton(true).BestSize(400, 150));
    // The manager only collects the settings until Update lays the panes out. SwitchWayMode relies
    // on the same rule: it may hide and show panes freely and calls Update at its end.
    panes.Update();
}

void ReportMainFrame::CreateMenus()
{
    auto* bar = new wxMenuBar;
    for (const VReportMenuTitle& title : ReportMenuTitles())
    {
        auto* menu = new wxMenu;
        for (const VReportCommandRow& row : ShownRows(title.menu))
        {
            if (row.id == 0)
                menu->AppendSeparator();
            else
                menu->Append(row.id, row.text, wxEmptyString, row.check ? wxITEM_CHECK : wxITEM_NORMAL);
        }
        // Append hands a menu over to the bar, which then owns it. A menu without items is not
        // handed over, so it has to be deleted here.
        if (menu->GetMenuItemCount() == 0)
            delete menu;
        else
            bar->Append(menu, title.title);
    }
    SetMenuBar(bar);
    // The trip menu takes commands only, so a separator added to its rows would not appear. The
    // route menu below does append separators.
    for (const VReportCommandRow& row : ShownRows(VReportMenu::TRIP))
        if (row.id != 0)
            tripMenu.Append(row.id, row.text);

    for (const VReportCommandRow& row : ShownRows(VReportMenu::ROUTE))
    {
        if (row.id == 0)
            routeMenu.AppendSeparator();
        else
            routeMenu.Append(row.id, row.text);
    }

    // Goes over the full table, so the commands of the two popup menus are bound here along with
    // those of the bar. Separator rows have no handler and are passed over.
    for (const VReportCommandRow& row : ReportCommandRows())
        if (row.handler != nullptr)
        {
            // The lambda keeps its own copy of the member pointer and calls it on this frame, so
            // it does not refer to the loop variable.
            const VReportCommand handler = row.handler;
            Bind(
                wxEVT_MENU, [this, handler](wxCommandEvent& event) { (this->*handler)(event); }, row.id);
        }
    // The rule is run on a default state merely to learn which ids it covers. OnUpdateUI runs it
    // again with the real state. An id that the rule returned only for certain states would get no
    // binding here.
    for (const auto& [id, update] : ApplyReportUpdateRule(VReportFrameState{}))
        Bind(wxEVT_UPDATE_UI, &ReportMainFrame::OnUpdateUI, this, id);

    // The char hook reaches the frame before the focused control sees the key, so Alt+A and Alt+S
    // work wherever the focus is.
    Bind(wxEVT_CHAR_HOOK, &ReportMainFrame::OnKeyDown, this);
    Bind(wxEVT_SHOW, &ReportMainFrame::OnShow, this);
    Bind(wxEVT_CLOSE_WINDOW, &ReportMainFrame::OnClose, this);
    Bind(wxEVT_CHECKBOX, &ReportMainFrame::OnTimeLimitChecked, this, ID_TIME_LIMIT);
    Bind(wxEVT_TREE_SEL_CHANGED, &ReportMainFrame::OnTemplateSelected, this, ID_TEMPLATE_TREE);
    // These four trees decide which ways are reported on, so they share one handler. The template
    // tree has its own, since selecting there changes the parameter grid and not the trips.
    for (int id : {ID_DIRECTION_TREE, ID_STATION_TREE, ID_ROAD_TREE, ID_ROUTE_TREE})
        Bind(wxEVT_TREE_SEL_CHANGED, &ReportMainFrame::OnSelectionChanged, this, id);
    Bind(wxEVT_DATE_CHANGED, &ReportMainFrame::OnDateChanged, this, ID_DATE_FROM);
    Bind(wxEVT_DATE_CHANGED, &ReportMainFrame::OnDateChanged, this, ID_DATE_TO);
    Bind(wxEVT_COMBOBOX, &ReportMainFrame::OnPackageSelected, this, ID_PACKAGE_LIST);
    Bind(wxEVT_BUTTON, &ReportMainFrame::OnSavePackage, this, ID_SAVE_PACKAGE);
    Bind(wxEVT_BUTTON, &ReportMainFrame::OnDeletePackage, this, ID_DELETE_PACKAGE);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ReportMainFrame::OnPageChanged, this, ID_NOTEBOOK);
    Bind(wxEVT_LIST_ITEM_SELECTED, &ReportMainFrame::OnRepairSelected, this, ID_REPAIR_LIST);
    // The route tree passes its keys on to the frame.
    Bind(wxEVT_KEY_DOWN, &ReportMainFrame::OnRouteKey, this);
    // The trip lists pass the right button on to the frame once they have selected the row under it.
    Bind(wxEVT_RIGHT_DOWN, &ReportMainFrame::OnRightDown, this);
}

void ReportMainFrame::CreateDateControls()
{
    dateBar = CreateToolBar(wxTB_HORIZONTAL);
    timeLimit = new wxCheckBox(dateBar, ID_TIME_LIMIT, L"Ограничение по времени:");
    timeLimit->SetValue(true);
    fromLabel = new wxStaticText(dateBar, wxID_ANY, L"С");
    // The default date makes a picker start with today, and without wxDP_ALLOWNONE it cannot be
    // emptied. GetValue therefore gives a valid date, which FormatSettingsDate needs.
    // LoadDateState then puts the stored days in.
    dateFrom = new wxDatePickerCtrl(dateBar, ID_DATE_FROM, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN);
    toLabel = new wxStaticText(dateBar, wxID_ANY, L"До");
    dateTo = new wxDatePickerCtrl(dateBar, ID_DATE_TO, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN);
    dateBar->AddControl(timeLimit);
    dateBar->AddSeparator();
    dateBar->AddControl(fromLabel);
    dateBar->AddSeparator();
    dateBar->AddControl(dateFrom);
    dateBar->AddSeparator();
    dateBar->AddControl(toLabel);
    dateBar->AddSeparator();
    dateBar->AddControl(dateTo);
    dateBar->Realize();
}

// Each step runs in its own Guarded call, so a failure in one neither skips the others nor leaves
// the destructor as an exception. The child windows still exist here, because the wxFrame base
// destroys them only after this body, so SaveState can read the trees and pickers. The files are
// flushed last, after the steps that write into their configs.
ReportMainFrame::~ReportMainFrame()
{
    // What the frame writes below is no change to reload.
    configWatcher.StopConfigWatcher();
    Guarded(L"Отключение базы данных", [this] { database->Disconnect(); });
    Guarded(L"Сохранение маршрутов", [this] { routeTree->SaveAllRoutes(routeTree->GetRoutesFolder()); });
    Guarded(L"Сохранение настроек окна", [this] {
        wxConfigBase& window = windowSettings->GetConfig();
        window.Write(LOG_DEBUG_KEY, VLog::Instance().GetLevel() == LOG_LEVEL_DEBUG);
        window.Write(SHOW_NO_TRAILS_KEY, showNoTrails);
    });
    Guarded(L"Сохранение состояния окна", [this] { SaveState(); });
    Guarded(L"Сохранение параметров отчетов", [this] { templateTree->SaveParameterValues(parameterSettings->GetConfig()); });
    // The AUI manager has to let go of the frame before the frame is destroyed. It comes after
    // SaveState, which still asks the manager for the current layout.
    panes.UnInit();
    Guarded(L"Запись файла .rep_parameters", [this] { parameterSettings->Flush(); });
    Guarded(L"Запись файла .report", [this] { windowSettings->Flush(); });
    Guarded(L"Запись файла .databases", [this] { databaseSettings->Flush(); });
}

// The catch-all takes whatever passes through RunLoggingFailure, including objects not derived
// from std::exception, and logs it under the step's name. The destructor depends on this, as an
// exception leaving it would end the program.
void ReportMainFrame::Guarded(const wchar_t* step, const std::function<void()>& action)
{
    try
    {
        RunLoggingFailure(step, action);
    }
    catch (...)
    {
        LogAt(LOG_LEVEL_ERROR, std::wstring(step) + L": неизвестное исключение");
    }
}

void ReportMainFrame::SetDatabaseTitle()
{
    if (database->IsConnected())
        SetTitle((boost::wformat(L"Отчетные формы %1% [%2%]") % GetVersionWithDate() % description.name).str());
    else
        SetTitle((boost::wformat(L"Отчетные формы %1%") % GetVersionWithDate()).str());
}

void ReportMainFrame::ConnectDatabase()
{
    wxConfigBase& databases = databaseSettings->GetConfig();
    // With no active entry the method leaves everything as it is: description, title and
    // connection.
    if (!databases.HasEntry(ACTIVE_DATABASE_KEY))
        return;
    const VDatabaseEntry entry = ReadActiveEntry(databases);
    // An entry that cannot be parsed brings no dialog, only a log record. The description is
    // emptied so that later loads do not take the name or trip folder of the database used before.
    if (!entry.description)
    {
        LogAt(LOG_LEVEL_ERROR, L"Строка базы данных не разобрана, программа работает без базы: " + entry.text);
        description = VDatabaseDescription();
        return;
    }
    description = *entry.description;
    try
    {
        ReconnectDatabase(*database, description, connection);
        // The answer is dropped: nothing in this method depends on how the notice or the reminder
        // ended.
        WarnFirebird21(database->GetServerGenerationFound(), database, description, connection);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
    // Reached after a failed attempt as well. SetDatabaseTitle asks the connection itself, so the
    // database name appears in the title only when it is really open.
    SetDatabaseTitle();
}

// box may be null, and progress is then null too. The date controls must already hold their final
// values, because GetDateFilter limits what the main trip list reads. The station list is read
// without dates and narrowed afterwards by ApplyStationFilter.
void ReportMainFrame::LoadSelectionLists(VProgressBox* box)
{
    VProgressInterface* progress = box != nullptr ? box->GetInterface() : nullptr;
    directionTree->LoadDirections(database, showNoTrails, box, ALL_ROADS);
    roadTree->LoadRoads(database, nullptr);
    repairList->LoadRepairs(*database, ALL_ROADS);
    // A default date filter and an empty text are applied first; when the repairs page is current,
    // the refresh at the end filters this list again by the chosen dates.
    repairList->ApplyFilter(VDateFilter(), std::wstring());
    stationTree->LoadStations(database, false, nullptr, ALL_ROADS);
    trailList->LoadFromDatabase(database, progress, description.tripFolder, GetDateFilter());
    stationTrailList->LoadFromDatabase(database, progress, description.tripFolder);
    RefreshTrailLists(-1);
}

bool ReportMainFrame::IsPaneShown(const std::wstring& name)
{
    // For an unknown name GetPane returns a null entry instead of failing, hence the IsOk test
    // before IsShown.
    const wxAuiPaneInfo& info = panes.GetPane(name);
    return info.IsOk() && info.IsShown();
}

VDateFilter ReportMainFrame::GetDateFilter() const
{
    return ReadDateFilter(timeLimit->GetValue(), dateFrom->GetValue(), dateTo->GetValue());
}

// page names the notebook page to filter by, and -1 means the current one. With page 1 the road
// branch runs even if GetSelection says 0, provided the main trip list is shown. Lists in hidden
// panes are left alone, so code that shows a pane has to refresh afterwards. Without a connection
// nothing happens.
int ReportMainFrame::RefreshTrailLists(int page)
{
    if (!database->IsConnected())
        return 0;
    const VDateFilter dates = GetDateFilter();
    if (IsPaneShown(TRAIL_LIST_PANE))
    {
        const int current = notebook->GetSelection();
        if ((page == -1 && current == 0) || page == 0)
            trailList->ApplyFilter(0, directionTree->GetWaySelection(), dates, SelectedDepth(*directionTree),
                                   std::wstring());
        else if ((page == -1 && current == 1) || page == 1)
            trailList->ApplyFilter(1, roadTree->GetWaySelection(), dates, SelectedDepth(*roadTree),
                                   SelectedRoadCode(*roadTree));
        else if ((page == -1 && current == REPAIRS_PAGE) || page == REPAIRS_PAGE)
        {
            // The repairs are filtered first, because the trip filter on the next line takes its
            // ways from the selection left in this list.
            repairList->ApplyFilter(dates, std::wstring());
            trailList->ApplyFilter(2, repairList->GetSelection(), dates, 0, std::wstring());
        }
        else if ((page == -1 && current == ROUTES_PAGE) || page == ROUTES_PAGE)
        {
            const VWaySelection route = routeTree->GetWaySelection();
            trailList->ApplyFilter(3, route, dates, SelectedDepth(*routeTree), std::wstring());
        }
    }
    // The station list depends on the station tree and the dates alone; the notebook page plays no
    // part.
    if (IsPaneShown(STATION_TRAIL_LIST_PANE))
        stationTrailList->ApplyStationFilter(SelectedDepth(*stationTree), GetTreeItemPath(*stationTree), dates);
    return 0;
}

void ReportMainFrame::ShowOnlyPanes(const std::vector<std::wstring>& names)
{
    wxAuiPaneInfoArray& all = panes.GetAllPanes();
    for (std::size_t i = 0; i < all.GetCount(); ++i)
        all.Item(i).Hide();
    for (const std::wstring& name : names)
        panes.GetPane(name).Show();
}

// Stores the layout of the mode being left, then loads the layout and templates of the new one.
// Asking for the mode already active does nothing. A number that is neither mode, say 5 from the
// settings, loads no layout or templates and leaves wayMode unchanged, but the package selection
// and the ticks are still reset.
void ReportMainFrame::SwitchWayMode(int mode)
{
    if (mode == wayMode)
        return;
    // Lives until the method returns and so spans all hiding and showing of panes. It is given a
    // function and not a window, because the selection window is a different one once wayMode has
    // been set below.
    const VFocusKeeper focus([this] { return ShownSelectionWindow(); });
    if (wayMode == MAIN_WAYS_MODE)
        mainPerspective = panes.SavePerspective().ToStdWstring();
    else if (wayMode == STATION_WAYS_MODE)
        stationPerspective = panes.SavePerspective().ToStdWstring();
    if (mode == MAIN_WAYS_MODE || mode == STATION_WAYS_MODE)
    {
        const bool main = mode == MAIN_WAYS_MODE;
        const std::wstring& perspective = main ? mainPerspective : stationPerspective;
        // The stored layout is empty until a mode has been used once, and LoadPerspective refuses
        // a text it cannot read. In both cases the fixed pane list of the mode is shown.
        if (perspective.empty() || !panes.LoadPerspective(perspective, true))
            ShowOnlyPanes(main ? MAIN_PANES : STATION_PANES);
        templateTree->LoadTemplates(setup.programTemplateFolder, setup.userTemplateFolder, main ? L"main" : L"station",
                                    1);
        wayMode = mode;
    }
    // The templates now belong to the other mode, so the package choice goes back to entry 0 and
    // the ticks of the former set are not carried over.
    packages->Select(0);
    ShowPackages();
    templateTree->RestoreChecked(wxString());
    panes.Update();
}

wxWindow* ReportMainFrame::ShownSelectionWindow() const
{
    // The cast gives both branches the common type wxWindow*, without which the conditional
    // expression would not compile.
    return wayMode == STATION_WAYS_MODE ? static_cast<wxWindow*>(stationTree) : notebook->GetCurrentPage();
}

void ReportMainFrame::EnableDateControls(bool enable)
{
    fromLabel->Enable(enable);
    dateFrom->Enable(enable);
    toLabel->Enable(enable);
    dateTo->Enable(enable);
}

// A missing key leaves today's date in the picker; an unreadable value does the same and is
// logged. Setting the controls from code sends no change events, so the enabling of the pickers
// and the date parameters are brought up to date by hand at the end.
void ReportMainFrame::LoadDateState()
{
    wxConfigBase& window = windowSettings->GetConfig();
    for (const auto& [key, picker] : {std::pair{DATE_FROM_KEY, dateFrom}, std::pair{DATE_TO_KEY, dateTo}})
    {
        if (!window.HasEntry(key))
            continue;
        const std::wstring text = ReadText(window, key);
        if (const std::optional<wxDateTime> date = ParseSettingsDate(text))
            picker->SetValue(*date);
        else
            LogAt(LOG_LEVEL_WARN, (boost::wformat(L"Неверное значение настройки %1%: %2%") % key % text).str());
    }
    // Without a stored value the limit is off, although the box was created ticked.
    bool checked = false;
    window.Read(CHECKED_KEY, &checked, false);
    timeLimit->SetValue(checked);
    EnableDateControls(checked);
    UpdateDateParameters();
}

void ReportMainFrame::LoadState()
{
    wxConfigBase& window = windowSettings->GetConfig();
    // Both layouts have to be read before SwitchWayMode, which takes the one it needs from these
    // members.
    mainPerspective = ReadText(window, MAIN_WAYS_PERSPECTIVE_KEY);
    stationPerspective = ReadText(window, STATION_WAYS_PERSPECTIVE_KEY);
    const std::wstring modeText = ReadText(window, CURRENT_PERSPECTIVE_KEY);
    int mode = MAIN_WAYS_MODE;
    if (!modeText.empty())
    {
        // A number names its mode, even one that is none; anything else is the default.
        if (const std::optional<int> read = ParseSettingsPage(modeText))
            mode = *read;
        else
            LogAt(LOG_LEVEL_WARN,
                  (boost::wformat(L"Неверное значение настройки %1%: %2%") % CURRENT_PERSPECTIVE_KEY % modeText).str());
    }
    // No parsed mode can be -1, so SwitchWayMode does not return early. It also stores no layout
    // on this first call, which would otherwise overwrite the ones just read with the arrangement
    // made by CreatePanes.
    wayMode = -1;
    SwitchWayMode(mode);
    panes.Update();

    // Remembers for SaveState that the trees had data to restore the selection from. A later
    // connection sets it as well, and disconnecting does not clear it.
    selectionOverDatabase = database->IsConnected();
    if (selectionOverDatabase)
    {
        if (window.HasEntry(SELECTED_DIRECTION_WAY_KEY))
            directionTree->SelectPath(ReadText(window, SELECTED_DIRECTION_WAY_KEY));
        if (window.HasEntry(SELECTED_ROAD_KEY))
        {
            const wxTreeItemId item =
                FollowTreePath(*roadTree, ReadText(window, SELECTED_ROAD_KEY), [](const wxTreeItemId&, int) {});
            // Neither an invalid item nor the root is a road choice, so in these cases the tree
            // keeps the selection it has.
            if (item.IsOk() && item != roadTree->GetRootItem())
                SelectAndShow(*roadTree, item);
        }
        if (window.HasEntry(SELECTED_REPAIR_KEY))
            repairList->SelectRepair(ReadText(window, SELECTED_REPAIR_KEY));
        if (window.HasEntry(SELECTED_ROUTE_KEY))
            routeTree->SelectPath(ReadText(window, SELECTED_ROUTE_KEY));
        // The ticks first: restoring them collapses the groups, which would drop a selection.
        if (window.HasEntry(CHECKED_TEMPLATES_KEY))
            templateTree->RestoreChecked(ReadText(window, CHECKED_TEMPLATES_KEY));
        if (window.HasEntry(SELECTED_TEMPLATE_KEY))
            templateTree->SelectPath(ReadText(window, SELECTED_TEMPLATE_KEY));
        if (window.HasEntry(SELECTED_PACKAGE_KEY))
        {
            const std::wstring name = ReadText(window, SELECTED_PACKAGE_KEY);
            const std::vector<std::wstring>& entries = packages->GetEntries();
            // A name that is no longer among the entries leaves entry 0 chosen. TickSelected is
            // not called for the package, so the ticks restored above stay, even where the user
            // had changed them after choosing it.
            int entry = 0;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i] == name)
                    entry = static_cast<int>(i);
            packages->Select(entry);
        }
        else
            packages->Select(0);
        ShowPackages();
        if (window.HasEntry(SELECTED_PAGE_KEY))
        {
            const std::wstring text = ReadText(window, SELECTED_PAGE_KEY);
            const std::optional<int> page = ParseSettingsPage(text);
            // The parser lets no negative number through, so only the upper bound is tested. With
            // four pages "3" is the last one accepted; "4" is logged and the page stays as it is.
            if (page && *page < static_cast<int>(notebook->GetPageCount()))
                notebook->SetSelection(static_cast<std::size_t>(*page));
            else
                LogAt(LOG_LEVEL_WARN,
                      (boost::wformat(L"Неверное значение настройки %1%: %2%") % SELECTED_PAGE_KEY % text).str());
        }
        const int page = notebook->GetSelection();
        if (page == ROADS_PAGE)
            roadTree->SetFocus();
        else if (page == REPAIRS_PAGE)
            repairList->SetFocus();
        else if (page == ROUTES_PAGE)
            routeTree->SetFocus();
        else
            directionTree->SetFocus();
    }
    // Needed without a database too, so that in main ways mode the cached SQL holds at least the
    // default.
    UpdateSelectionParameters();
    // Comes after SwitchWayMode has loaded the templates, since the values are put into the tree's
    // templates.
    templateTree->LoadParameterValues(parameterSettings->GetConfig());
}

void ReportMainFrame::SaveState()
{
    wxConfigBase& window = windowSettings->GetConfig();
    // If the stored mode was neither of the two and the user never switched, no layout is written
    // and the stored ones survive.
    if (wayMode == MAIN_WAYS_MODE || wayMode == STATION_WAYS_MODE)
    {
        const std::wstring current = panes.SavePerspective().ToStdWstring();
        const bool main = wayMode == MAIN_WAYS_MODE;
        // The live layout goes under the key of the current mode, and the other key gets the text
        // remembered when that mode was last left or loaded. The "0" or "1" written below is read
        // back as a mode number by LoadState, so it has to agree with the mode constants.
        window.Write(MAIN_WAYS_PERSPECTIVE_KEY, wxString(main ? current : mainPerspective));
        window.Write(STATION_WAYS_PERSPECTIVE_KEY, wxString(main ? stationPerspective : current));
        window.Write(CURRENT_PERSPECTIVE_KEY, wxString(main ? L"0" : L"1"));
    }
    // The selection is restored only over a database: without one the remembered choice is kept
    // for the next start instead of the empty one of this run (the page is the user's own).
    if (selectionOverDatabase)
    {
        window.Write(SELECTED_DIRECTION_WAY_KEY, wxString(GetTreeItemPath(*directionTree)));
        window.Write(SELECTED_ROAD_KEY, wxString(GetTreeItemPath(*roadTree)));
        window.Write(SELECTED_REPAIR_KEY, wxString(repairList->GetSelectedRepairId()));
        window.Write(SELECTED_ROUTE_KEY, wxString(GetTreeItemPath(*routeTree)));
        window.Write(SELECTED_TEMPLATE_KEY, wxString(GetTreeItemPath(*templateTree)));
        window.Write(CHECKED_TEMPLATES_KEY, templateTree->GetCheckedText());
        window.Write(SELECTED_PACKAGE_KEY,
                     wxString(packages->GetEntries().at(static_cast<std::size_t>(packages->GetSelection()))));
    }
    window.Write(SELECTED_PAGE_KEY, wxString::Format(L"%d", notebook->GetSelection()));
    window.Write(DATE_FROM_KEY, wxString(FormatSettingsDate(dateFrom->GetValue())));
    window.Write(DATE_TO_KEY, wxString(FormatSettingsDate(dateTo->GetValue())));
    window.Write(CHECKED_KEY, timeLimit->GetValue());
}

// Refreshes the cached SQL and description from the notebook page in front. In station mode the
// cache is left as it was, since reports then take their trips from the station list.
void ReportMainFrame::UpdateSelectionParameters()
{
    if (wayMode != MAIN_WAYS_MODE)
        return;
    wxWindow* page = notebook->GetCurrentPage();
    // The page is recognised by the id of its control and not by its index, so the branch stays
    // right when the tabs are dragged into another order.
    const int id = page != nullptr ? page->GetId() : wxID_ANY;
    if (id == ID_DIRECTION_TREE)
    {
        waySectionsSql = directionTree->GetWaysQuery();
        waySectionsDescription = directionTree->GetSelectionText();
    }
    else if (id == ID_ROAD_TREE)
    {
        waySectionsSql = roadTree->GetWaySectionsSql();
        waySectionsDescription = roadTree->GetDescription();
    }
    else if (id == ID_REPAIR_LIST)
    {
        // The list has to bring its SQL up to date before the getter on the next line is asked;
        // the trees need no such call.
        repairList->UpdateSelectionSql();
        waySectionsSql = repairList->GetWaySectionsSql();
        const std::shared_ptr<VRepairDescription> repair = repairList->GetSelectedRepair();
        waySectionsDescription = RepairDescriptionText(repair.get());
    }
    else if (id == ID_ROUTE_TREE)
    {
        waySectionsSql = routeTree->GetWaySectionsSql();
        waySectionsDescription = routeTree->GetDescription();
    }
    else
    {
        waySectionsSql = DefaultWaySectionsSql();
        waySectionsDescription.clear();
    }
    // A tree without a selection names no sections: the whole database's.
    if (waySectionsSql.empty())
        waySectionsSql = DefaultWaySectionsSql();
}

void ReportMainFrame::UpdateDateParameters()
{
    dateParameters = MakeDateParameters(timeLimit->GetValue(), dateFrom->GetValue(), dateTo->GetValue());
}

// Both caches are computed again here instead of relying on the last event. The mode decides which
// fields are filled: SQL, description and dates for main ways, copies of the selected trips for
// stations. For any other mode only wayMode is set.
VSelectionParameters ReportMainFrame::GetSelectionParameters()
{
    VSelectionParameters selection;
    selection.wayMode = wayMode;
    if (wayMode == MAIN_WAYS_MODE)
    {
        UpdateSelectionParameters();
        UpdateDateParameters();
        selection.waySectionsSql = waySectionsSql;
        selection.description = waySectionsDescription;
        // A visible trip list narrows the report to the trips selected in it. With the pane hidden
        // the user has no trip choice in view, so all trips are asked for.
        if (IsPaneShown(TRAIL_LIST_PANE))
        {
            // CollectSelection gathers the rows that GetSelectedRows then returns, so the order of
            // the two matters, here and in the station branch.
            trailList->CollectSelection();
            std::vector<std::wstring> names;
            const VListTrails& rows = trailList->GetSelectedRows();
            for (std::uint64_t i = 0; i < rows.Count(); ++i)
                names.push_back(rows.At(i)->file.GetName());
            selection.trailsSql = MakeTrailsSql(names);
        }
        else
            selection.trailsSql = ALL_TRAILS_SQL;
        selection.dates = dateParameters;
        if (notebook->GetSelection() == REPAIRS_PAGE)
            selection.repairId = repairList->GetSelectedRepair()->id;
    }
    else if (wayMode == STATION_WAYS_MODE)
    {
        stationTrailList->CollectSelection();
        const VListTrails& rows = stationTrailList->GetSelectedRows();
        for (std::uint64_t i = 0; i < rows.Count(); ++i)
            selection.stationTrips.push_back(*rows.At(i));
    }
    return selection;
}

// Gathers the collaborators from the setup and passes them to the free function of the same name;
// the leading :: keeps the call from finding this member again.
void ReportMainFrame::BuildReports(std::vector<std::shared_ptr<VXMLReportBuilder>> reports)
{
    VReportRun run;
    run.parent = this;
    run.database = database;
    run.chooseFolder = setup.chooseFolder;
    run.progress = setup.progress;
    // Handed over as a function, so the choice is read when the run asks for it and not while it
    // is being prepared. It refers to this frame, which therefore has to outlive the run.
    run.selection = [this] {
        if (parametersGrid->IsCellEditControlEnabled())
            parametersGrid->HideCellEditControl();
        return GetSelectionParameters();
    };
    run.openCommand = setup.openCommand;
    run.showView = setup.showView;
    run.launch = setup.launch;
    run.preview = setup.preview;
    ::BuildReports(std::move(reports), run);
}

// Set replaces the entries and drops the selection of the box, so the index is put back right
// after it. Called wherever the entries or the chosen package may have changed.
void ReportMainFrame::ShowPackages()
{
    packageList->Set(std::vector<wxString>(packages->GetEntries().begin(), packages->GetEntries().end()));
    packageList->SetSelection(packages->GetSelection());
    deletePackage->Enable(packages->CanDelete());
}

// The handlers of the window.

void ReportMainFrame::OnKeyDown(wxKeyEvent& event)
{
    // Alt together with Ctrl is let through, because AltGr arrives as that pair on Windows. A
    // handled key is not skipped, so neither the focused control nor the menu bar sees it.
    if (event.AltDown() && !event.ControlDown())
    {
        const int key = std::towupper(static_cast<wint_t>(event.GetKeyCode()));
        if (key == L'A' || key == L'S')
        {
            SwitchWayMode(key == L'A' ? MAIN_WAYS_MODE : STATION_WAYS_MODE);
            return;
        }
    }
    event.Skip();
}

// OnSelectionRightDown gets the click first and returns true when it has dealt with it. Otherwise
// the event is skipped, so the control still does its own handling, and the main trip list opens
// the trip menu.
void ReportMainFrame::OnRightDown(wxMouseEvent& event)
{
    if (OnSelectionRightDown(event))
        return;
    event.Skip();
    // The position is relative to the list while PopupMenu expects frame coordinates, so it goes
    // through screen coordinates.
    if (event.GetEventObject() == trailList)
        PopupMenu(&tripMenu, ScreenToClient(trailList->ClientToScreen(event.GetPosition())));
}

void ReportMainFrame::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The event also comes on hiding and on each later showing. The flag lets the update check
    // start once per frame.
    if (!event.IsShown() || updateCheckStarted)
        return;
    updateCheckStarted = true;
    if (setup.startUpdateCheck)
        setup.startUpdateCheck();
    else
        StartUpdateCheck();
}

// The close is not vetoed. Destroy delays the deletion of a top-level window until pending events
// are done, and the destructor then saves the state.
void ReportMainFrame::OnClose(wxCloseEvent&)
{
    Destroy();
}

// wxWidgets sends this repeatedly, for one id at a time, so the state is built anew from the panes
// and trees on each call. enabled and checked are optional: an empty one leaves that side of the
// item untouched.
void ReportMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    VReportFrameState state;
    state.notebookShown = IsPaneShown(NOTEBOOK_PANE);
    state.logShown = IsPaneShown(LOG_PANE);
    state.showNoTrails = showNoTrails;
    state.templateSelected = templateTree->HasSelection();
    state.templateChecked = templateTree->HasCheckedTemplates();
    const std::map<int, VReportItemUpdate> items = ApplyReportUpdateRule(state);
    const auto found = items.find(event.GetId());
    if (found == items.end())
        return;
    if (found->second.enabled)
        event.Enable(*found->second.enabled);
    if (found->second.checked)
        event.Check(*found->second.checked);
}

void ReportMainFrame::OnTimeLimitChecked(wxCommandEvent&)
{
    // The parameters are renewed before the lists, as after a change of a date. Unticking greys
    // the pickers but keeps their days for the next time.
    EnableDateControls(timeLimit->GetValue());
    UpdateDateParameters();
    RefreshTrailLists(-1);
}

void ReportMainFrame::OnDateChanged(wxDateEvent& event)
{
    event.Skip();
    UpdateDateParameters();
    RefreshTrailLists(-1);
}

void ReportMainFrame::OnPageChanged(wxAuiNotebookEvent& event)
{
    // With no former page this is the first page being set, not a switch by the user.
    if (event.GetOldSelection() == -1)
        return;
    event.Skip();
    UpdateSelectionParameters();
    // The number of the new page is taken from the event and passed on, so the filter does not
    // depend on what the notebook reports at this moment.
    RefreshTrailLists(event.GetSelection());
    MarkRepairTrails();
}

void ReportMainFrame::OnSelectionChanged(wxTreeEvent&)
{
    UpdateSelectionParameters();
    RefreshTrailLists(-1);
}

void ReportMainFrame::OnTemplateSelected(wxTreeEvent& event)
{
    // Templates are the items at depth 2. Selecting a group or the root empties the grid, so it
    // does not go on showing parameters of a template that is no longer selected.
    if (GetTreeItemDepth(*templateTree, event.GetItem()) != 2)
    {
        if (parametersGrid->GetNumberRows() > 0)
            parametersGrid->DeleteRows(0, parametersGrid->GetNumberRows());
        return;
    }
    try
    {
        parametersGrid->SetTemplate(templateTree->GetSelectedTemplate(), database);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}

void ReportMainFrame::OnPackageSelected(wxCommandEvent&)
{
    // The entries themselves do not change here, so the full ShowPackages is not needed: choosing
    // the entry, updating the delete button and setting the package's ticks is enough.
    packages->Select(packageList->GetSelection());
    deletePackage->Enable(packages->CanDelete());
    packages->TickSelected(*templateTree);
}

void ReportMainFrame::OnSavePackage(wxCommandEvent&)
{
    // The ticks are passed as the same text that SaveState stores and RestoreChecked reads. The
    // box is filled again afterwards, as the dialog may have added an entry.
    SavePackageWithDialog(this, *packages, templateTree->GetCheckedText().ToStdWstring());
    ShowPackages();
}

void ReportMainFrame::OnDeletePackage(wxCommandEvent&)
{
    packages->DeleteSelected(this);
    ShowPackages();
}

// The commands.

void ReportMainFrame::OnConnectDatabase(wxCommandEvent&)
{
    if (!ChooseDatabaseEntry(this, *databaseSettings, setup.showDatabaseList))
        return;
    ConnectDatabase();
    // ConnectDatabase has already told the user about a failed attempt. The trees and lists keep
    // what they had.
    if (!database->IsConnected())
        return;
    // From now on SaveState stores the selection, also when the program was started without a
    // database.
    selectionOverDatabase = true;
    try
    {
        // The box belongs to the try block, so it is gone before a catch below opens its message
        // window.
        VProgressBox progress(setup.progress(1, L"Открытие базы данных", false));
        LoadSelectionLists(&progress);
    }
    catch (const VException& error)
    {
        ShowVExceptionMessage(error, this);
    }
    catch (const std::exception& error)
    {
        ShowStdExceptionMessage(error, this);
    }
}

void ReportMainFrame::OnDisconnectDatabase(wxCommandEvent&)
{
    // The trees and lists keep their rows. While disconnected, RefreshTrailLists returns at once,
    // so changes of page or date no longer filter them.
    DisconnectDatabase(*database);
    SetTitle((boost::wformat(L"Отчетные формы %1%") % GetVersionWithDate()).str());
}

void ReportMainFrame::OnQuit(wxCommandEvent&)
{
    // Goes through the close event and so ends in OnClose, like the close button of the window.
    Close(false);
}

void ReportMainFrame::OnMainWays(wxCommandEvent&)
{
    SwitchWayMode(MAIN_WAYS_MODE);
}

void ReportMainFrame::OnStationWays(wxCommandEvent&)
{
    SwitchWayMode(STATION_WAYS_MODE);
}

void ReportMainFrame::OnShowLog(wxCommandEvent&)
{
    const VFocusKeeper focus([this] { return ShownSelectionWindow(); });
    wxAuiPaneInfo& log = panes.GetPane(LOG_PANE);
    // GetPane returns a reference to the manager's own entry, so Show changes the real pane; it
    // becomes visible with Update. The state is read from the pane, so the toggle stays right
    // after the user has closed the log with its own button.
    log.Show(!log.IsShown());
    panes.Update();
}

void ReportMainFrame::OnShowDirectionsWithoutTrails(wxCommandEvent&)
{
    // The new value is used for the reload at once and reaches the settings file only in the
    // destructor.
    showNoTrails = !showNoTrails;
    directionTree->LoadDirections(database, showNoTrails, nullptr, ALL_ROADS);
}

void ReportMainFrame::OnBuildCurrentReport(wxCommandEvent&)
{
    std::vector<std::shared_ptr<VXMLReportBuilder>> reports;
    // With no template selected an empty list goes on to the run.
    if (VReportTemplatePtr selected = templateTree->GetSelectedTemplate())
        reports.push_back(selected);
    BuildReports(std::move(reports));
}

void ReportMainFrame::OnBuildCheckedReports(wxCommandEvent&)
{
    const std::vector<VReportTemplatePtr> checked = templateTree->GetCheckedTemplates();
    // A vector of template pointers does not convert to a vector of builder pointers, so a new one
    // is made and its elements are converted one by one.
    BuildReports(std::vector<std::shared_ptr<VXMLReportBuilder>>(checked.begin(), checked.end()));
}

void ReportMainFrame::OnSystemSettings(wxCommandEvent&)
{
    // Declared before the dialog and so destroyed after it: the guard covers the whole time in
    // which the dialog can write settings.
    const VConfigWatcherAway away(configWatcher);
    VOptionsDialog dialog(this, L"Настройка системы", VSingleton<VSystemOptions>::CheckInitialized(VSingleton<VSystemOptions>::Instance()));
    if (setup.showOptions)
        setup.showOptions(dialog);
    else
        dialog.ShowModal();
}

void ReportMainFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutDialog(L"Программа построения отчетных форм");
}

void ReportMainFrame::OnTrailInfo(wxCommandEvent&)
{
    trailList->CollectSelection();
    const VListTrails& rows = trailList->GetSelectedRows();
    // The information belongs to one trip, so both an empty and a multiple selection end in the
    // message.
    if (rows.Count() != 1)
    {
        ShowMessageBox(L"Необходимо выделить одну поездку", MESSAGE_CAPTION,
                       wxOK | wxCENTRE, this);
        return;
    }
    const std::wstring file = rows.At(0)->file.GetName();
    if (setup.showTrailInfo)
    {
        setup.showTrailInfo(this, database, file);
        return;
    }
    VTrailInfoDialog dialog(this, database, file, setup.progress);
    dialog.ShowModal();
}

void ReportMainFrame::OnUpdateTrailsInDatabase(wxCommandEvent&)
{
    VProgressBox progress(setup.progress(1, L"Обновление поездок в базе", false));
    // Reads only the trips of the days set in the date controls, as at the start. The refresh that
    // follows applies the filter of the current page to the new rows.
    trailList->LoadFromDatabase(database, progress.GetInterface(), description.tripFolder, GetDateFilter());
    RefreshTrailLists(-1);
}
