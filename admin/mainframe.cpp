/*
 * Runs the main window, which joins a folder of trip files, a database of stored trips and the
 * panes that show both. Two views share the frame, 0 for main ways and 2 for station ways, and
 * viewMode decides which trees, lists and selections are worked on. Changes of view, filter, tree
 * selection or database end in RefreshLists, which copies the directory's collections into the
 * lists, filters them and rewrites the status bar. Commands are bound by id from the command
 * table; those that work on a selection collect it first and then mostly hand a TripContext to
 * free functions.
 */
#include "admin/mainframe.h"

#include "admin/adminsettings.h"
#include "admin/commandtable.h"
#include "admin/folderstatistics.h"
#include "admin/listupdate.h"
#include "admin/stationmarkcounts.h"
#include "admin/tripdeleting.h"
#include "admin/triploading.h"
#include "baselib/core/exception.h"
#include "baselib/core/singleton.h"
#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"
#include "baselib/theme/windowtheme.h"
#include "calclib/options/calcoptions.h"
#include "calclib/options/detectoptions.h"
#include "calclib/options/exportoptions.h"
#include "calclib/options/systemoptions.h"
#include "dblib/connection/database.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "t6flib/debug/developermode.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/windowplacement.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"
#include "uilib/http/peersettingsload.h"
#include "uilib/importexport/optionsdialog.h"
#include "uilib/log/logviewer.h"
#include "uilib/messages/aboutdialog.h"
#include "uilib/trees/directiontree.h"
#include "uilib/trees/stationtree.h"
#include "uilib/trees/tree.h"
#include "uilib/tripfiles/datefilterdates.h"
#include "uilib/tripfiles/listctrl.h"
#include "uilib/tripfiles/updatelistevent.h"
#include "uilib/update/updatecheck.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <boost/format.hpp>

#include <exception>
#include <filesystem>
#include <iterator>

namespace {

// These names identify the panes inside the saved arrangement texts as well as in GetPane.
// Renaming one would leave the kept arrangements of earlier runs without a match for that pane.
const wchar_t DIRECTION_TREE[] = L"DirectionTree";
const wchar_t FILE_LIST[] = L"FileListCtrl";
const wchar_t TRAIL_LIST[] = L"TrailListCtrl";
const wchar_t STATION_TREE[] = L"StationTree";
const wchar_t STATION_LIST[] = L"StationListCtrl";
const wchar_t STATION_TRAIL_LIST[] = L"StTrailListCtrl";
const wchar_t LOG_PANE[] = L"LogText";

// Below this a list's or a tree's scroll bars would be laid out at a negative size.
const wxSize PANE_MIN_SIZE(120, 90);
const wxSize FRAME_MIN_SIZE(640, 480);

// The filter bar with the date pickers shown: the road box, the time-limit box, "С", the first
// picker, "До" and the second picker with a separator between each two; the positions of the
// separators among the date controls, which leave with them.
constexpr std::size_t FILTER_TOOLS_SHOWN = 11;
// Counted from 0 the full bar is: road box 0, separator 1, time-limit box 2, separator 3, "С" 4,
// separator 5, first picker 6, separator 7, "До" 8, separator 9, second picker 10. The separator
// at 1 always stays, so hiding the dates leaves 7 tools.
constexpr std::size_t DATE_SEPARATORS[] = {3, 5, 7, 9};

// The order counts: BuildDefaultPerspectives takes element 0 as the tree, which it may dock on the
// left, and centres the other two.
const wchar_t* const MAIN_PANES[] = {DIRECTION_TREE, FILE_LIST, TRAIL_LIST};
const wchar_t* const STATION_PANES[] = {STATION_TREE, STATION_LIST, STATION_TRAIL_LIST};

// The settings key of a view's arrangement in a layout.
const wchar_t* PerspectiveKey(int view, int layout)
{
    // Any view but 0 gets a station key and any layout but 0 gets a wide one, so callers must pass
    // only views 0 and 2 and layouts 0 and 1, or two arrangements would share a key.
    if (view == 0)
        return layout == 0 ? MAIN_WAYS_PERSPECTIVE : MAIN_WAYS_WIDE_PERSPECTIVE;
    return layout == 0 ? STATION_WAYS_PERSPECTIVE : STATION_WAYS_WIDE_PERSPECTIVE;
}

bool FolderExists(const std::wstring& folder)
{
    std::error_code ignored;
    // The overload with an error code makes an unreadable path answer false instead of throwing.
    // An empty folder is refused before the disk is asked.
    return !folder.empty() && std::filesystem::is_directory(ToFsPath(folder), ignored);
}

void LogInfo(const std::wstring& text)
{
    VLog::Instance().Write(VLogRecord(text, LOG_LEVEL_INFO));
}

// The process-wide option set, which start-up must have loaded.
template <class T>
T& LoadedOptions()
{
    return VSingleton<T>::CheckInitialized(VSingleton<T>::Instance());
}

// One popup or bar menu from the nodes of the command table.
void FillMenu(wxMenu& menu, const std::vector<VMenuNode>& nodes)
{
    for (const VMenuNode& node : nodes)
    {
        switch (node.kind)
        {
        case VMenuRowKind::SEPARATOR:
            menu.AppendSeparator();
            break;
        case VMenuRowKind::SUBMENU:
        {
            // The submenu is filled by recursion, to whatever depth the table has, and then
            // belongs to its menu item, so nothing here deletes it. The item is built by hand to
            // carry the node's own id.
            auto* sub = new wxMenu;
            FillMenu(*sub, node.items);
            menu.Append(new wxMenuItem(&menu, node.id, node.text, wxEmptyString, wxITEM_NORMAL, sub));
            break;
        }
        case VMenuRowKind::ITEM:
            menu.Append(node.id, node.text, wxEmptyString, node.check ? wxITEM_CHECK : wxITEM_NORMAL);
            break;
        }
    }
}

// Selects the remembered path; one that the tree cannot follow now (no database, another
// database) stays remembered together with what the tree shows instead.
template <class Tree>
void SelectRememberedPath(Tree& tree, const std::wstring& path, std::optional<VRememberedTreePath>& remembered)
{
    // The fallback is read after the failed attempt, so it is the place where the tree really
    // stands. The path may be a reference into remembered itself, as in RetryRememberedPath; that
    // works because the new value is built in full before the assignment replaces the old one.
    if (tree.SelectPath(path))
        remembered.reset();
    else
        remembered = VRememberedTreePath{path, GetTreeItemPath(tree)};
}

// The selection to save: the remembered path while the tree still shows what it fell back to,
// else what the user chose.
std::wstring PathToKeep(const wxTreeCtrl& tree, const std::optional<VRememberedTreePath>& remembered)
{
    const std::wstring shown = GetTreeItemPath(tree);
    // With a remembered path P whose fallback is F, a tree that shows F saves P, and a tree that
    // shows Q saves Q. Without a remembered path, what is shown is saved.
    return remembered && shown == remembered->fallback ? remembered->path : shown;
}

// After the trees were filled anew: a remembered path that the user did not replace is tried again.
template <class Tree>
void RetryRememberedPath(Tree& tree, std::optional<VRememberedTreePath>& remembered, bool userChoseAnother)
{
    // The caller must work out userChoseAnother before the trees are refilled, because afterwards
    // the shown path no longer tells what the user did.
    if (!remembered)
        return;
    if (userChoseAnother)
        remembered.reset();
    else
        SelectRememberedPath(tree, remembered->path, remembered);
}

} // namespace

VAdminFrameSetup DefaultFrameSetup()
{
    VAdminFrameSetup setup;
    setup.configFolder = VProgramFolders::Instance().GetConfigFolder();
    setup.developerMode = GetDeveloperMode();
    setup.progress = NewProgressWindow;
    setup.openFolder = OpenFolderWithDesktop;
    // No parent can be given yet, since the frame does not exist; the constructor puts itself in
    // before the first connection.
    setup.connection = ProgramConnectionContext(nullptr);
    // Trip file operations and user data.
    // Charts, file corrections and the parameter swap.
    // Profiles, recalculation and maximum speeds.
    // Report forms and ВЕКТОН exports.
    // Trip statements and ЛИРС packages.
    // Table exports, verification and file quality.
    // GPX and КСПД documents.
    // File structure and INM conversion.
    // Flaw-detector exchange and ППР machine data.
    // Car and trolley runs.
    // Accelerations.
    // CSV tables to INM.
    // INM information and dump, the file list.
    // XYZ coordinates.
    return setup;
}

VAdminMainFrame::VAdminMainFrame() : VAdminMainFrame(DefaultFrameSetup())
{
}

VAdminMainFrame::VAdminMainFrame(const VAdminFrameSetup& frameSetup)
    : wxFrame(nullptr, wxID_ANY, wxGetTranslation(L"Управление измерительными данными"), wxDefaultPosition,
              wxDefaultSize, (wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN) | wxRAISED_BORDER),
      setup(frameSetup),
      connection(frameSetup.connection),
      panes(nullptr, wxAUI_MGR_ALLOW_FLOATING | wxAUI_MGR_TRANSPARENT_HINT | wxAUI_MGR_LIVE_RESIZE),
      configWatcher(*this, frameSetup.configFolder)
{
    // The parent of every progress window.
    if (wxTheApp != nullptr)
        wxTheApp->SetTopWindow(this);
    // Start-up maximises the frame, which needs a window manager; without one the frame keeps
    // this size, most of the display.
    PlaceOnDisplay(*this);
    // Smaller, the panes could not hold their scroll bars.
    SetMinSize(FRAME_MIN_SIZE);

    LogInfo((boost::wformat(L"Начало работы (Следикс: %1%)") % GetVersionWithBuild()).str());
    LogInfo((boost::wformat(L"Компьютер: %1% (%2%)") % wxGetHostName().ToStdWstring() %
             wxGetOsDescription().ToStdWstring())
                .str());
    LogInfo(L"Локальный сервер: " + GetServerVersion("localhost"));
    LogInfo(L"Клиент: " + GetFirebirdClientVersion());

    // These must be filled in before ConnectDatabase, which passes the context on to the
    // connection step.
    connection.parent = this;
    connection.configFolder = setup.configFolder;
    connection.newProgress = setup.progress;

    // CreatePanes hands this pointer to the four lists, so the object must exist before the panes
    // do, even though it is not connected until the end of the constructor.
    database = std::make_shared<VIBDatabase>();
    BoundLockWaits(*database);
    // The trip folder comes later from the database entry; the reads of the folder pass it
    // explicitly each time.
    directory = std::make_unique<VDirectory>(workingFolder, setup.progress);

    CreateMenuBar();

    const VFileName& config = setup.configFolder;
    adminSettings = std::make_unique<VSettingsFile>(VFileName(config, L".admin"));
    databaseSettings = std::make_unique<VSettingsFile>(VFileName(config, DATABASES_SETTINGS));
    reportSettings = std::make_unique<VSettingsFile>(VFileName(config, L".rep_parameters"));
    exportSettings = std::make_unique<VSettingsFile>(VFileName(config, L".export_parameters"));
    const VAdminSettings settings = ReadAdminSettings(adminSettings->GetConfig());

    VLog::Instance().SetLevel(settings.logDebug ? LOG_LEVEL_DEBUG : LOG_LEVEL_INFO);
    graphGroup = settings.graphGroup;
    graphName = settings.graphName;
    deleteToRecycleBin = settings.deleteToRecycleBin;

    // The filter controls must exist and hold their values before the first connection, because
    // DatabaseViews and RefreshLists both read the period from them. A date missing from the
    // settings becomes today.
    CreateFilterBar();
    dateFrom->SetValue(settings.dateFrom.value_or(wxDateTime::Today()));
    dateTo->SetValue(settings.dateTo.value_or(wxDateTime::Today()));
    timeLimit->SetValue(settings.timeLimit);
    ShowDatePickers(settings.timeLimit);

    workingFolder = description.tripFolder;
    panes.SetManagedWindow(this);
    CreatePanes();
    // This puts a text into all four slots, so a view without a usable kept arrangement still has
    // one to load in SetViewMode. It has to run before the loop, which overwrites slots with the
    // kept texts.
    BuildDefaultPerspectives();
    // A kept arrangement that the manager refuses gives way to the built one.
    for (int view : {0, 2})
        for (int wide : {0, 1})
        {
            const wchar_t* key = PerspectiveKey(view, wide);
            // The lookup throws on a missing key, so ReadAdminSettings has to supply all four
            // keys, with an empty text where nothing was kept.
            const std::wstring& text = settings.perspectives.at(key);
            if (text.empty())
                continue;
            // Loading serves here as the test of the text. The second argument holds back the
            // redraw, so trying up to four arrangements in a row does not show on the screen;
            // SetViewMode loads the wanted one afterwards.
            if (panes.LoadPerspective(text, false))
                (view == 0 ? mainPerspectives : stationPerspectives)[wide] = text;
            else
                LogBadSettingsValue(key, text);
        }

    for (const wchar_t* name : MAIN_PANES)
        panes.GetPane(name).Hide();
    // The log joins after the default arrangements were built, so their texts do not mention it.
    // Arrangements saved from here on do.
    logViewer = new VLogViewer(this, wxID_ANY);
    panes.AddPane(logViewer, wxAuiPaneInfo()
                                 .Name(LOG_PANE)
                                 .Caption(L"Журнал")
                                 .Bottom()
                                 .Layer(1)
                                 .Movable(true)
                                 .Floatable(false)
                                 .CloseButton(true));

    // The three fields must exist before SetViewMode, whose refresh writes the folder statistics
    // into fields 0 to 2.
    CreateStatusBar(3);
    const int widths[] = {300, 300, 250};
    SetStatusWidths(3, widths);

    // The filter bar has to be there already, since one handler is bound on the road box itself.
    BindCommands();

    SetViewMode(settings.view, settings.layout);

    // Set before the connection, because DatabaseViews passes it on for filling the station tree.
    showNoParks = settings.showNoParks;
    ReportBrokenDatabaseList(*databaseSettings, this);
    ConnectDatabase(databaseSettings->GetConfig(), settings.road);

    // The remembered paths can be followed only now that the connection has filled the trees. An
    // absent or empty path leaves the tree's selection as it is.
    if (settings.directionWay && !settings.directionWay->empty())
        SelectRememberedPath(*directionTree, *settings.directionWay, rememberedDirectionWay);
    if (settings.station && !settings.station->empty())
        SelectRememberedPath(*stationTree, *settings.station, rememberedStation);
    if (settings.mainSortType)
        fileList->SetSortState(*settings.mainSortType);
    if (settings.stationSortType)
        stationList->SetSortState(*settings.stationSortType);

    // ConnectDatabase refreshed the lists before the paths and the sort orders above were
    // restored, so they are brought up to date once more.
    RefreshLists();
    ApplyWindowTheme(this);
}

VAdminMainFrame::~VAdminMainFrame()
{
    // The settings written below are no change to reload.
    configWatcher.StopConfigWatcher();
    // An exception that left a destructor would end the program, so a failed save is only logged
    // and the disconnection below still takes place.
    try
    {
        SaveSettings();
    }
    catch (const std::exception& error)
    {
        VLog::Instance().Write(VLogRecord(Utf8ToWString(error.what()), LOG_LEVEL_ERROR));
    }
    catch (const VException& error)
    {
        VLog::Instance().Write(VLogRecord(error.GetFullDescription(), LOG_LEVEL_ERROR));
    }
    DisconnectDatabase(*database);
    // The manager must let go of the frame before the window is destroyed. It comes last because
    // SaveSettings still asks it for the current arrangement.
    panes.UnInit();
}

void VAdminMainFrame::CreateMenuBar()
{
    // With a command recorder every row counts as available, whether or not a handler exists;
    // otherwise a row needs a handler in the command table.
    const VCommandAvailable available = [this](int id)
    { return setup.commandRecorder ? true : FindCommandHandler(id) != nullptr; };
    auto* bar = new wxMenuBar;
    for (const VMenuNode& menu : BuildMenuModel(VMenuPlace::BAR, setup.developerMode, available))
    {
        auto* items = new wxMenu;
        FillMenu(*items, menu.items);
        bar->Append(items, menu.text);
    }
    SetMenuBar(bar);
    // The popups are members that FillMenu appends to, so a second call of this method would
    // double their rows.
    FillMenu(folderPopup, BuildMenuModel(VMenuPlace::FOLDER_POPUP, setup.developerMode, available));
    FillMenu(stationPopup, BuildMenuModel(VMenuPlace::STATION_POPUP, setup.developerMode, available));
    FillMenu(tripPopup, BuildMenuModel(VMenuPlace::TRIP_POPUP, setup.developerMode, available));
}

void VAdminMainFrame::BindCommands()
{
    for (int id : CommandIds())
    {
        // The recorder takes the place of the real handlers: a menu command then only reports its
        // id. The id is captured by value because the loop variable is gone when the event
        // arrives.
        if (setup.commandRecorder)
        {
            Bind(
                wxEVT_MENU, [this, id](wxCommandEvent&) { setup.commandRecorder(id); }, id);
            continue;
        }
        // An id without a handler is left unbound.
        if (const VCommandHandler handler = FindCommandHandler(id))
            Bind(
                wxEVT_MENU, [this, handler](wxCommandEvent& event) { (this->*handler)(event); }, id);
    }
    // Only the ids matter here, not the answers for the default state. An id that the rules gave
    // only for some other state would get no update handler.
    for (const auto& [id, update] : ApplyUpdateRule(VFrameState{}))
        Bind(wxEVT_UPDATE_UI, &VAdminMainFrame::OnUpdateUI, this, id);
    Bind(wxEVT_RIGHT_DOWN, &VAdminMainFrame::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &VAdminMainFrame::OnKeyDown, this);
    // A row activated in any of the four lists reaches the frame with the list's id.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &VAdminMainFrame::OnFileInfo, this, ID_FILE_LIST, ID_STATION_TRAIL_LIST);
    Bind(wxEVT_CLOSE_WINDOW, &VAdminMainFrame::OnClose, this);
    Bind(wxEVT_SHOW, &VAdminMainFrame::OnShow, this);
    Bind(wxEVT_SIZE, &VAdminMainFrame::OnSize, this);
    Bind(wxEVT_CHECKBOX, &VAdminMainFrame::OnTimeLimit, this, ID_TIME_LIMIT);
    Bind(wxEVT_DATE_CHANGED, &VAdminMainFrame::OnDateChanged, this, ID_DATE_FROM);
    Bind(wxEVT_DATE_CHANGED, &VAdminMainFrame::OnDateChanged, this, ID_DATE_TO);
    Bind(wxEVT_TREE_SEL_CHANGED, &VAdminMainFrame::OnTreeSelChanged, this);
    // The road box was created without a fixed id, so its event is bound on the control, while the
    // check box and the date pickers are told apart by id on the frame.
    roadBox->Bind(wxEVT_COMBOBOX, &VAdminMainFrame::OnRoadSelected, this);
    Bind(EVT_UPDATE_LIST, &VAdminMainFrame::OnUpdateList, this);
}

void VAdminMainFrame::CreateFilterBar()
{
    filterBar = CreateToolBar(wxTB_HORIZONTAL);
    // A read-only box shows only its items, so the first of them stands from the start.
    const wxString allRoads = L"Все дороги";
    roadBox = new wxComboBox(filterBar, wxID_ANY, allRoads, wxDefaultPosition, wxSize(250, -1), 1, &allRoads,
                             wxCB_READONLY);
    roadBox->SetSelection(0);
    timeLimit = new wxCheckBox(filterBar, ID_TIME_LIMIT, L"Ограничение по времени:");
    timeLimit->SetValue(true);
    fromLabel = new wxStaticText(filterBar, wxID_ANY, L"С");
    dateFrom = new wxDatePickerCtrl(filterBar, ID_DATE_FROM, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN, wxDefaultValidator, L"datectrl");
    toLabel = new wxStaticText(filterBar, wxID_ANY, L"До");
    dateTo = new wxDatePickerCtrl(filterBar, ID_DATE_TO, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN, wxDefaultValidator, L"datectrl");
    // The order of these calls fixes the tool positions that FILTER_TOOLS_SHOWN and
    // DATE_SEPARATORS describe. Adding or moving a control means changing those constants too, or
    // ShowDatePickers would insert and delete at the wrong places.
    filterBar->AddControl(roadBox);
    filterBar->AddSeparator();
    filterBar->AddControl(timeLimit);
    filterBar->AddSeparator();
    filterBar->AddControl(fromLabel);
    filterBar->AddSeparator();
    filterBar->AddControl(dateFrom);
    filterBar->AddSeparator();
    filterBar->AddControl(toLabel);
    filterBar->AddSeparator();
    filterBar->AddControl(dateTo);
    filterBar->Realize();
}

// The tool count, 11 with the date separators and 7 without, tells whether they are present. A
// repeated call with the same value therefore neither doubles the separators nor deletes other
// tools.
void VAdminMainFrame::ShowDatePickers(bool show)
{
    fromLabel->Show(show);
    dateFrom->Show(show);
    toLabel->Show(show);
    dateTo->Show(show);
    // The separators between the hidden controls would stand in a row of empty ones: they go
    // with the controls and come back with them.
    const bool separated = filterBar->GetToolsCount() == FILTER_TOOLS_SHOWN;
    // Inserting goes upwards, so each separator lands on its final position: the one at 3 moves
    // "С" from 3 to 4 and the first picker to 5, where the next one goes in. Deleting goes
    // downwards, because removing position 3 first would shift the separator at 5 to 4.
    if (show && !separated)
        for (const std::size_t position : DATE_SEPARATORS)
            filterBar->InsertSeparator(position);
    else if (!show && separated)
        for (auto position = std::rbegin(DATE_SEPARATORS); position != std::rend(DATE_SEPARATORS); ++position)
            filterBar->DeleteToolByPos(*position);
    filterBar->Realize();
}

void VAdminMainFrame::CreatePanes()
{
    directionTree = new VDirectionTree(this, wxID_ANY);
    // The lists carry fixed ids, since OnRightDown picks a popup by them and row activation is
    // bound over their range. Each list also gets its own element of listActions.
    fileList = new VFileListCtrl(this, ID_FILE_LIST, &listActions[0], database);
    trailList = new VTrailListCtrl(this, 0, ID_TRAIL_LIST, &listActions[1], database);
    stationTree = new VStationTree(this, wxID_ANY);
    stationList = new VStationListCtrl(this, ID_STATION_LIST, &listActions[2], database);
    stationTrailList = new VTrailListCtrl(this, 1, ID_STATION_TRAIL_LIST, &listActions[3], database);

    // Only the two trip lists are made closable: OnShowTrailList can bring them back. No pane can
    // float, although the manager itself would allow it.
    const auto pane = [](const wchar_t* name, const wchar_t* caption, bool closable)
    {
        return wxAuiPaneInfo()
            .Name(name)
            .Caption(caption)
            .CloseButton(closable)
            .Dockable(true)
            .Movable(true)
            .Floatable(false)
            .CaptionVisible(true)
            .MinSize(PANE_MIN_SIZE)
            .Centre();
    };
    panes.AddPane(directionTree, pane(DIRECTION_TREE, L"Главные пути", false));
    panes.AddPane(fileList, pane(FILE_LIST, L"Файлы в папке", false));
    panes.AddPane(trailList, pane(TRAIL_LIST, L"Файлы в базе", true));
    panes.AddPane(stationTree, pane(STATION_TREE, L"Станционные пути", false));
    panes.AddPane(stationList, pane(STATION_LIST, L"Файлы в папке", false));
    panes.AddPane(stationTrailList, pane(STATION_TRAIL_LIST, L"Файлы в базе", true));
}

void VAdminMainFrame::BuildDefaultPerspectives()
{
    // The view's three panes shown (the tree docked on the left in the wide layout), the other
    // view's hidden.
    const auto build = [this](const wchar_t* const (&shown)[3], const wchar_t* const (&hidden)[3], bool wide)
    {
        // Each call sets the visibility of all six panes anew, so what the previous call left
        // behind does not leak into this text.
        for (const wchar_t* name : hidden)
            panes.GetPane(name).Hide();
        // GetPane and Show give references to the manager's own record, so the docking set below
        // reaches the text saved at the end. Nothing is redrawn here, as Update is not called.
        wxAuiPaneInfo& tree = panes.GetPane(shown[0]).Show();
        if (wide)
            tree.Left().BestSize(400, -1);
        else
            tree.Centre();
        panes.GetPane(shown[1]).Show().Centre();
        panes.GetPane(shown[2]).Show().Centre();
        return panes.SavePerspective().ToStdWstring();
    };
    for (int wide : {0, 1})
    {
        mainPerspectives[wide] = build(MAIN_PANES, STATION_PANES, wide == 1);
        stationPerspectives[wide] = build(STATION_PANES, MAIN_PANES, wide == 1);
    }
}

void VAdminMainFrame::SaveSettings()
{
    VAdminSettings s;
    s.logDebug = VLog::Instance().GetLevel() == LOG_LEVEL_DEBUG;
    s.graphGroup = graphGroup;
    s.graphName = graphName;
    s.deleteToRecycleBin = deleteToRecycleBin;
    s.dateFrom = dateFrom->GetValue();
    s.dateTo = dateTo->GetValue();
    s.timeLimit = timeLimit->GetValue();
    // An empty box gives an empty road.
    s.road = roadBox->GetCount() == 0 ? std::wstring() : roadBox->GetValue().ToStdWstring();
    s.showNoParks = showNoParks;
    s.directionWay = PathToKeep(*directionTree, rememberedDirectionWay);
    s.station = PathToKeep(*stationTree, rememberedStation);
    s.mainSortType = fileList->GetSortState();
    s.stationSortType = stationList->GetSortState();
    // Changes the user made to the panes on the screen exist only in the manager, so the current
    // arrangement is taken over here; the other slots hold theirs from the last switch away or
    // from start-up.
    if (layout >= 0 && (viewMode == 0 || viewMode == 2))
        (viewMode == 0 ? mainPerspectives : stationPerspectives)[layout] = panes.SavePerspective().ToStdWstring();
    s.view = viewMode;
    s.layout = layout;
    s.showLog = panes.GetPane(LOG_PANE).IsShown();
    // A layout other than 0 and 1 is left out, because PerspectiveKey would give it the wide key
    // and it would overwrite that arrangement.
    for (int view : {0, 2})
        for (const auto& [wide, text] : view == 0 ? mainPerspectives : stationPerspectives)
            if (wide == 0 || wide == 1)
                s.perspectives[PerspectiveKey(view, wide)] = text;
    WriteAdminSettings(adminSettings->GetConfig(), s);
    // Flushed at once, while the destructor keeps the configuration watcher stopped.
    adminSettings->Flush();
}

void VAdminMainFrame::StartConfigWatcher()
{
    configWatcher.StartConfigWatcher();
}

bool VAdminMainFrame::IsWatcherOwnedByFrame() const
{
    return configWatcher.IsWatcherOwnedByFrame();
}

// The counterpart of AttachConfigWatcher. OnRedecodeFiles hands the two over as a pair, while
// EditOptions uses a scope object for the same purpose.
void VAdminMainFrame::DetachConfigWatcher()
{
    configWatcher.DetachConfigWatcher();
}

void VAdminMainFrame::AttachConfigWatcher()
{
    configWatcher.AttachConfigWatcher();
}

// Reads the active entry, connects, lets the connection step fill the trees and trip lists, then
// reads the trip folder. The station files are read if the first read succeeded or the folder at
// least exists; with a missing folder they are cleared, so that files of the previous database do
// not stay in the station list.
void VAdminMainFrame::ConnectDatabase(wxConfigBase& databases, const std::wstring& road)
{
    // An active line that does not parse leaves the frame without a database.
    description = ReadActiveEntry(databases).description.value_or(VDatabaseDescription());
    // The title names the entry only while its database is connected: not while the connection
    // is made, nor after it failed, was refused or the entry names no database.
    const auto title = [](const std::wstring& name) {
        return (boost::wformat(L"Следикс %1% [%2%]") % GetVersionWithDate() % name).str();
    };
    SetTitle(title(std::wstring()));
    // Must come before DatabaseViews, which copies the folder into what it returns.
    workingFolder = description.tripFolder;
    const std::wstring held = ConnectAndFillDatabase(database, description, road, connection, DatabaseViews());
    if (database->IsConnected())
        SetTitle(title(description.name));
    // Without a database the box holds what it held; a road it lacks falls back to every road.
    if (!roadBox->SetStringSelection(held))
        roadBox->SetSelection(0);
    // A missing folder is reported once, by the first list.
    if (directory->UpdateFiles(workingFolder, trailList->GetAllRows(), false) ||
        FolderExists(workingFolder))
        directory->UpdateStations(workingFolder, stationTrailList->GetAllRows(), false);
    else
        directory->stations.Clear();
    RefreshLists();
}

// A snapshot: the folder, the period and the parks flag are taken at the moment of the call.
// Callers change those members first and ask for the views afterwards, as OnStationsWithoutParks
// does.
VDatabaseViews VAdminMainFrame::DatabaseViews() const
{
    VDatabaseViews views;
    views.roadBox = roadBox;
    views.directionTree = directionTree;
    views.stationTree = stationTree;
    views.trailList = trailList;
    views.stationTrailList = stationTrailList;
    views.stationsWithoutParks = showNoParks;
    views.tripFolder = workingFolder;
    views.period = GetDateFilter();
    return views;
}

// Made anew for each command, so that it carries the view shown at that moment. Its refresh
// callback holds the frame's address and must not be called after the frame is gone.
VTripCommandContext VAdminMainFrame::TripContext()
{
    return VTripCommandContext{.database = database,
                               .stationView = viewMode == 2,
                               .files = directory->files,
                               .stations = directory->stations,
                               .trails = trailList->GetAllRows(),
                               .stationTrails = stationTrailList->GetAllRows(),
                               .parent = this,
                               .newProgress = setup.progress,
                               .chooseKinds = setup.chooseKinds,
                               .refreshLists = [this] { RefreshLists(); },
                               .openReport = setup.openReport};
}

// The leading :: picks the free function. Without it the name would find this member, whose
// parameters differ, and the call would not compile.
void VAdminMainFrame::CheckLoadedTrails(const std::vector<VFileName>& files)
{
    ::CheckLoadedTrails(TripContext(), files);
}

VDateFilter VAdminMainFrame::GetDateFilter() const
{
    return ReadDateFilter(timeLimit->GetValue(), dateFrom->GetValue(), dateTo->GetValue());
}

// The order is fixed: the directory's entries are marked first, then copied over the list's rows,
// then filtered, then the selection is collected. Marks set after the copy would not reach the
// screen, and a selection collected before the filter could name rows that are no longer shown.
void VAdminMainFrame::RefreshLists()
{
    const VDateFilter dates = GetDateFilter();
    if (viewMode == 0)
    {
        // The trips of other days read anew: the files of these days are marked from them.
        if (trailList->ReadPeriod(dates))
            directory->MarkStoredFiles(trailList->GetAllRows());
        fileList->GetAllRows() = directory->files;
        const int depth = GetTreeItemDepth(*directionTree, directionTree->GetSelection());
        const VWaySelection& selection = directionTree->GetWaySelection();
        fileList->ApplyFilter(selection, dates, depth);
        fileList->CollectSelection();
        trailList->ApplyFilter(0, selection, dates, depth, roadBox->GetValue().ToStdWstring());
    }
    else if (viewMode == 2)
    {
        stationList->GetAllRows() = directory->stations;
        const int depth = GetTreeItemDepth(*stationTree, stationTree->GetSelection());
        const std::wstring path = GetTreeItemPath(*stationTree);
        stationList->ApplyFilter(depth, path, dates);
        stationList->CollectSelection();
        stationTrailList->ApplyStationFilter(depth, path, dates);
        // Mark counts are asked for only for the files that passed the filter, which is why this
        // follows ApplyFilter.
        std::vector<VFileName> shown;
        for (const auto& item : stationList->GetShownRows().Items())
            shown.push_back(item->file);
        UpdateStationMarkCounts(*database, shown, directory->stations, stationTrailList->GetAllRows());
        // The counts came after the filters painted the rows.
        stationList->Refresh();
        stationTrailList->Refresh();
    }
    ShowFolderStatistics();
}

// With force false the directory may decide that nothing needs reading, and then the lists are
// left alone. In a view other than 0 and 2 nothing is read.
void VAdminMainFrame::RereadFolder(bool force)
{
    bool read = false;
    if (viewMode == 0)
        read = directory->UpdateFiles(workingFolder, trailList->GetAllRows(), force);
    else if (viewMode == 2)
        read = directory->UpdateStations(workingFolder, stationTrailList->GetAllRows(), force);
    if (read)
        RefreshLists();
}

void VAdminMainFrame::ShowFolderStatistics()
{
    VFolderStatistics statistics;
    // Generic, because the main and station lists are different types with the same methods. In
    // another view neither call is made and the default statistics are formatted.
    const auto count = [&statistics](auto& folderList, auto& trips)
    {
        statistics.totalBytes = static_cast<std::uint64_t>(GetTotalFileSize(folderList->GetAllRows()));
        statistics.totalFiles = folderList->GetAllRows().Count();
        statistics.shownBytes = static_cast<std::uint64_t>(GetTotalFileSize(folderList->GetShownRows()));
        statistics.shownFiles = folderList->GetShownRows().Count();
        statistics.trips = trips->GetStoredCount();
    };
    if (viewMode == 0)
        count(fileList, trailList);
    else if (viewMode == 2)
        count(stationList, stationTrailList);
    const auto fields = FormatFolderStatistics(viewMode, statistics);
    for (int i = 0; i < 3; ++i)
        SetStatusText(fields[static_cast<std::size_t>(i)], i);
}

// Saves the arrangement being left, loads the new one, sets the menu to match and refreshes the
// lists. Asking for the view and layout already shown does nothing.
void VAdminMainFrame::SetViewMode(int mode, int newLayout)
{
    if (mode == viewMode && newLayout == layout)
        return;
    // Stored under the old view and layout, so it has to happen before the new arrangement is
    // loaded and before the members change. A negative layout means there is no arrangement to
    // keep.
    if (layout >= 0 && (viewMode == 0 || viewMode == 2))
        (viewMode == 0 ? mainPerspectives : stationPerspectives)[layout] = panes.SavePerspective().ToStdWstring();

    wxMenuBar* bar = GetMenuBar();
    const auto item = [bar](int id) { return bar != nullptr ? bar->FindItem(id) : nullptr; };
    const auto check = [&item](int id, bool on)
    {
        // The item may be missing, as the menu is built with regard to which commands are
        // available, and wxWidgets allows Check only on checkable items.
        if (wxMenuItem* found = item(id); found != nullptr && found->IsCheckable())
            found->Check(on);
    };
    const auto enable = [&item](int id, bool on)
    {
        if (wxMenuItem* found = item(id))
            found->Enable(on);
    };
    if (mode == 0 || mode == 2)
    {
        const auto& perspectives = mode == 0 ? mainPerspectives : stationPerspectives;
        if (const auto found = perspectives.find(newLayout); found != perspectives.end())
            panes.LoadPerspective(found->second, true);
        check(2, mode == 0);
        check(4, mode == 2);
        enable(12, true);
        enable(13, mode == 2);
        if (mode == 0)
            directionTree->SetFocus();
        else
            stationTree->SetFocus();
    }
    // Assigned before the refresh, because RefreshLists chooses the lists by viewMode.
    viewMode = mode;
    layout = newLayout;
    panes.Update();
    RefreshLists();
}

// Takes the selection over from the shown view's controls. Commands call it first:
// GetSelectedFiles and the directory's selected collections hold only what the last call stored,
// not what is highlighted now. File selections go to the directory, while trip selections stay in
// the list controls.
void VAdminMainFrame::UpdateSelection()
{
    if (viewMode == 0)
    {
        fileList->CollectSelection();
        directory->selectedFiles = fileList->GetSelectedRows();
        trailList->CollectSelection();
    }
    else if (viewMode == 2)
    {
        stationList->CollectSelection();
        directory->selectedStations = stationList->GetSelectedRows();
        stationTrailList->CollectSelection();
    }
}

// Reads what UpdateSelection last stored, so without a call just before it the answer may be out
// of date. In a view other than 0 and 2 the result is empty.
std::vector<VFileName> VAdminMainFrame::GetSelectedFiles() const
{
    std::vector<VFileName> files;
    const auto collect = [&files](const auto& selection)
    {
        for (const auto& item : selection.Items())
            files.push_back(item->file);
    };
    if (viewMode == 0)
        collect(directory->selectedFiles);
    else if (viewMode == 2)
        collect(directory->selectedStations);
    return files;
}

VFrameState VAdminMainFrame::GetFrameState()
{
    VFrameState state;
    state.view = viewMode;
    state.layout = layout;
    state.logShown = panes.GetPane(LOG_PANE).IsShown();
    state.trailListShown = panes.GetPane(TRAIL_LIST).IsShown();
    state.stationTrailListShown = panes.GetPane(STATION_TRAIL_LIST).IsShown();
    state.stationsWithoutParks = showNoParks;
    // Counted straight from the controls, so the menu state follows the highlighting without an
    // UpdateSelection. Both views are reported, whichever is shown.
    state.mainFiles = fileList->GetSelectedItemCount();
    state.mainTrails = trailList->GetSelectedItemCount();
    state.stationFiles = stationList->GetSelectedItemCount();
    state.stationTrails = stationTrailList->GetSelectedItemCount();
    state.waySections = directionTree->GetWaySelection().Count();
    return state;
}

void VAdminMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    const auto rules = ApplyUpdateRule(GetFrameState());
    const auto found = rules.find(event.GetId());
    if (found == rules.end())
        return;
    // Either answer may be absent; then that side of the item is left as it was.
    if (found->second.enabled)
        event.Enable(*found->second.enabled);
    if (found->second.checked)
        event.Check(*found->second.checked);
}

void VAdminMainFrame::OnRightDown(wxMouseEvent& event)
{
    // The cast gives null when the event does not come from a window, and then no menu is opened.
    auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxMenu* menu = nullptr;
    if (source != nullptr)
        switch (source->GetId())
        {
        case ID_FILE_LIST:
            menu = &folderPopup;
            break;
        case ID_STATION_LIST:
            menu = &stationPopup;
            break;
        case ID_TRAIL_LIST:
        case ID_STATION_TRAIL_LIST:
            menu = &tripPopup;
            break;
        default:
            break;
        }
    // A popup can be empty when none of its commands is available, and an empty menu is not
    // opened.
    if (menu != nullptr && menu->GetMenuItemCount() > 0)
        source->PopupMenu(menu);
    // Passed on, so that the control under the mouse still does its own handling of the click.
    event.Skip();
}

void VAdminMainFrame::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Key-down events report letters as upper case whatever the Shift state, so 'R' also matches a
    // small r. The first matching branch wins, so with Alt+A held the Delete branch is not
    // reached.
    if (event.ControlDown() && key == 'R')
        RereadFolder(false);
    else if (event.AltDown() && key == 'A')
        SetViewMode(0, layout);
    else if (event.AltDown() && key == 'S')
        SetViewMode(2, layout);
    else if (key == WXK_DELETE)
        DeleteSelectedFiles();
}

void VAdminMainFrame::OnClose(wxCloseEvent& event)
{
    closing = true;
    // The children's answers are not waited for: a window that refuses (Cancel in a chart's
    // question) goes all the same, before the frame, so that nothing of it outlives the database.
    const wxWindowList children = GetChildren();
    // The loop runs over a copy, since closing a child can take it out of the frame's own list.
    // Close also returns false for an ordinary pane that does not handle the event, so the
    // top-level test keeps the panes from being destroyed here while the manager still holds them.
    for (wxWindow* child : children)
        if (!child->Close(false) && child->IsTopLevel())
            child->Destroy();
    // Passing the event on lets the default handler destroy the frame; without it the window would
    // stay open.
    event.Skip();
}

void VAdminMainFrame::OnShow(wxShowEvent&)
{
    StartUpdateCheck();
}

void VAdminMainFrame::OnSize(wxSizeEvent&)
{
}

void VAdminMainFrame::OnTimeLimit(wxCommandEvent&)
{
    ShowDatePickers(timeLimit->GetValue());
    RefreshLists();
}

void VAdminMainFrame::OnDateChanged(wxDateEvent& event)
{
    event.Skip();
    RefreshLists();
}

void VAdminMainFrame::OnTreeSelChanged(wxTreeEvent& event)
{
    event.Skip();
    RefreshLists();
}

void VAdminMainFrame::OnRoadSelected(wxCommandEvent& event)
{
    // Filling the trees can change their selection, and OnTreeSelChanged then rewrites the status
    // bar each time. Frozen, the bar does not flicker through those states. Each Freeze needs its
    // Thaw.
    GetStatusBar()->Freeze();
    FillTreesForRoad(database, event.GetString().ToStdWstring(), DatabaseViews(), setup.progress);
    if (viewMode == 0)
        directionTree->SetFocus();
    else if (viewMode == 2)
        stationTree->SetFocus();
    GetStatusBar()->Thaw();
    RefreshLists();
    event.Skip();
}

void VAdminMainFrame::OnUpdateList(VUpdateListEvent& event)
{
    // Works on the main-way collection and lists whichever view is shown; the refresh afterwards
    // concerns the shown view.
    UpdateListEntries(database, event.GetFiles(), event.GetLists(), *directory, fileList->GetAllRows(),
                      trailList->GetAllRows(), setup.progress, [this] { RefreshLists(); });
}

void VAdminMainFrame::OnConnectDatabase(wxCommandEvent&)
{
    // A dialog that ends without a choice leaves the connection, the trees and the remembered
    // paths as they are.
    if (!ChooseDatabaseEntry(this, *databaseSettings, setup.showDatabaseList))
        return;
    // Read before the connection fills the trees anew.
    const bool otherWay =
        rememberedDirectionWay && GetTreeItemPath(*directionTree) != rememberedDirectionWay->fallback;
    const bool otherStation = rememberedStation && GetTreeItemPath(*stationTree) != rememberedStation->fallback;
    GetStatusBar()->Freeze();
    // Another database may lack the road chosen before, so the new connection starts from all
    // roads.
    ConnectDatabase(databaseSettings->GetConfig(), ALL_ROADS);
    RetryRememberedPath(*directionTree, rememberedDirectionWay, otherWay);
    RetryRememberedPath(*stationTree, rememberedStation, otherStation);
    RefreshLists();
    GetStatusBar()->Thaw();
    // The refresh above wrote to a frozen bar, so the statistics are written once more after the
    // thaw.
    ShowFolderStatistics();
}

void VAdminMainFrame::OnDatabaseInfo(wxCommandEvent&)
{
    ShowDatabaseInfo(*database);
}

void VAdminMainFrame::OnStationsWithoutParks(wxCommandEvent&)
{
    // Flipped before DatabaseViews is called, which hands the new value to the filling. Only the
    // station tree is filled again; the connection stays.
    showNoParks = !showNoParks;
    FillStationTree(database, roadBox->GetValue().ToStdWstring(), DatabaseViews());
}

void VAdminMainFrame::OnAddTrailsToDatabase(wxCommandEvent&)
{
    UpdateSelection();
    EnterStationTrails(TripContext(), directory->selectedStations);
}

void VAdminMainFrame::OnAddCurvesToDatabase(wxCommandEvent&)
{
    UpdateSelection();
    EnterStationCurves(TripContext(), directory->selectedStations);
}

void VAdminMainFrame::OnAddOrUpdateTrail(wxCommandEvent&)
{
    UpdateSelection();
    EnterOrUpdateTrails(TripContext(), directory->selectedFiles);
}

void VAdminMainFrame::OnUpdateTrailInDatabase(wxCommandEvent&)
{
    UpdateSelection();
    UpdateStoredTrails(TripContext(), trailList->GetSelectedRows());
}

void VAdminMainFrame::OnRefreshTrailList(wxCommandEvent&)
{
    // No selection is collected, because the whole list is reloaded.
    ReloadTrailList(TripContext(), *trailList, workingFolder);
}

// Starts from the selected files of the folder list and removes their trips, whereas
// OnDeleteTrailsFromDatabase starts from the rows selected in the trip list.
void VAdminMainFrame::OnDeleteTrailFromDatabase(wxCommandEvent&)
{
    UpdateSelection();
    if (viewMode == 2)
        DeleteTrailsOfFiles(TripContext(), directory->selectedStations);
    else
        DeleteTrailsOfFiles(TripContext(), directory->selectedFiles);
}

void VAdminMainFrame::OnDeleteTrailsFromDatabase(wxCommandEvent&)
{
    UpdateSelection();
    DeleteStoredTrails(TripContext(), (viewMode == 2 ? stationTrailList : trailList)->GetSelectedRows());
}

void VAdminMainFrame::OnPartialDelete(wxCommandEvent&)
{
    UpdateSelection();
    DeleteTrailKinds(TripContext(), trailList->GetSelectedRows());
}

void VAdminMainFrame::OnDeleteCurvesFromDatabase(wxCommandEvent&)
{
    UpdateSelection();
    DeleteStationCurves(TripContext(), directory->selectedStations);
}

void VAdminMainFrame::OnRedecodeFiles(wxCommandEvent&)
{
    UpdateSelection();
    // The redecoding gets both halves of the switch and so can take the configuration watcher off
    // and put it back itself.
    const VWatcherSwitch away{[this] { DetachConfigWatcher(); }, [this] { AttachConfigWatcher(); }};
    // A copy, so the default report added below, which holds the frame's address, does not get
    // into setup. A report supplied by the setup is kept.
    VRedecodingServices services = setup.redecoding;
    if (!services.reportEnd)
        services.reportEnd = [this](wxWindow* parent, const VRedecodingSummary& summary)
        { ReportRedecodingEnd(parent, summary, setup.openFolder); };
    // The directory is passed as a plain pointer and stays owned by the frame. The files are those
    // UpdateSelection collected above.
    RedecodeTripFiles(this, GetSelectedFiles(), database, directory.get(), viewMode == 2, away, services);
    // The station-way view shows its re-read entries with the counts the database holds now.
    if (viewMode == 2)
        RefreshLists();
    else
        fileList->Refresh();
}

void VAdminMainFrame::OnMainWays(wxCommandEvent&)
{
    SetViewMode(0, layout);
}

void VAdminMainFrame::OnStationWays(wxCommandEvent&)
{
    SetViewMode(2, layout);
}

void VAdminMainFrame::OnWideLayout(wxCommandEvent&)
{
    // Only the layout changes, 0 to 1 and anything else to 0, so SetViewMode does not stop at its
    // test for an unchanged view.
    SetViewMode(viewMode, layout == 0 ? 1 : 0);
}

void VAdminMainFrame::OnShowLog(wxCommandEvent&)
{
    // A reference on purpose: changing a copy would not reach the manager. The change shows only
    // after Update.
    wxAuiPaneInfo& pane = panes.GetPane(LOG_PANE);
    pane.Show(!pane.IsShown());
    panes.Update();
}

void VAdminMainFrame::OnShowTrailList(wxCommandEvent&)
{
    if (viewMode != 0 && viewMode != 2)
        return;
    wxAuiPaneInfo& pane = panes.GetPane(viewMode == 0 ? TRAIL_LIST : STATION_TRAIL_LIST);
    pane.Show(!pane.IsShown());
    panes.Update();
}

void VAdminMainFrame::OnShowWorkFolder(wxCommandEvent&)
{
    ShowFolderToUser(VProgramFolders::Instance().GetRootFolder().GetPath(), setup.openFolder, this);
}

void VAdminMainFrame::OnExit(wxCommandEvent&)
{
    // Forced, so the close cannot be vetoed, but it still goes through OnClose, which closes the
    // child windows first.
    Close(true);
}

void VAdminMainFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutDialog(L"Программа Следикс");
}

void VAdminMainFrame::OnRefreshList(wxCommandEvent&)
{
    RereadFolder(false);
}

void VAdminMainFrame::OnRereadFolder(wxCommandEvent&)
{
    // Forced, unlike OnRefreshList and Ctrl+R, which pass false.
    RereadFolder(true);
}

void VAdminMainFrame::EditOptions(const std::wstring& title, VOptions& options)
{
    // Declared before the dialog and therefore destroyed after it, so the watcher stays away for
    // the dialog's whole life, including when an exception ends it.
    const VConfigWatcherAway away(configWatcher);
    VOptionsDialog dialog(this, title, options);
    dialog.ShowModal();
}

void VAdminMainFrame::OnCalcOptions(wxCommandEvent&)
{
    // The dialog gets a reference to the process-wide set, not a copy. The set's class must derive
    // from VOptions, which holds for the three commands below too.
    EditOptions(L"Настройка методов расчета", LoadedOptions<VCalcOptions>());
}

void VAdminMainFrame::OnDetectOptions(wxCommandEvent&)
{
    EditOptions(L"Настройка расшифровки", LoadedOptions<VDetectOptions>());
}

void VAdminMainFrame::OnSystemOptions(wxCommandEvent&)
{
    EditOptions(L"Настройка системы", LoadedOptions<VSystemOptions>());
}

void VAdminMainFrame::OnExportOptions(wxCommandEvent&)
{
    EditOptions(L"Настройка экспорта в ВЕКТОН", LoadedOptions<VExportOptions>());
}
