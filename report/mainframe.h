#pragma once

// The main window of the report program: on the left what to report on (the directions and
// ways or the roads and divisions of the notebook, or the station tree, with their trip lists),
// on the right the report forms with the package row and the parameters of the selected form,
// the log at the bottom, under one docking manager with a kept arrangement per way mode. The
// window state lives in ".report", the form parameters in ".rep_parameters"; both are read at
// construction and written at destruction, each step guarded on its own. GUI thread only.

#include "report/reportbuilding.h"
#include "report/reportparameters.h"
#include "t6flib/files/filename.h"
#include "uilib/app/configwatcher.h"
#include "uilib/databasedialogs/databaseconnection.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/tripfiles/menuaction.h"
#include "uilib/tripfiles/tripfilters.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDirectionTree;
class VIBDatabase;
class VLogViewer;
class VOpenBaseDialog;
class VProgressBox;
class VRepairListCtrl;
class VRouteNameDialog;
class VRouteSectionDialog;
class VRouteTree;
class VOptionsDialog;
class VReportPackages;
class VReportParametersGrid;
class VReportTemplateTree;
class VRoadTree;
class VSettingsFile;
class VStationTree;
class VTrailListCtrl;
class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxDateEvent;
class wxListEvent;
class wxDatePickerCtrl;
class wxStaticText;
class wxToolBar;
class wxTreeEvent;

// What the frame is built over. The program takes DefaultReportFrameSetup; tests give folders of
// their own and answer the dialogs and progress windows.
struct VReportFrameSetup
{
    // ".report", ".databases" and ".rep_parameters" lie here; the watcher watches it.
    VFileName configFolder;
    // The forms shipped with the program and the user's own.
    std::wstring programTemplateFolder;
    std::wstring userTemplateFolder;
    VTripProgressFactory progress;
    // The connection's folders, program file and dialogs; the frame puts in itself as the parent,
    // the configuration folder and the progress windows above.
    VConnectionContext connection;
    // Shows the database list dialog modally ("Подключить БД..."); empty: ShowModal.
    std::function<int(VOpenBaseDialog&)> showDatabaseList;
    // Shows "Настройка системы" modally; empty: ShowModal.
    std::function<int(VOptionsDialog&)> showOptions;
    // The save folder of a report run; empty: ChooseSaveFolder over the frame.
    std::function<std::wstring()> chooseFolder;
    // The open command of the report options; empty: VSystemOptions::GetOpenCommand.
    std::function<std::wstring()> openCommand;
    // Shows a built form in the program's own view; empty: VReportView.
    std::function<void(const std::wstring& address, const std::wstring& title)> showView;
    // Opens a built form with a command; empty: OpenWithShell.
    std::function<void(const std::wstring& command, const std::wstring& path)> launch;
    // The preview of each form's query rows; empty: VQueryResultsPreview over the frame.
    std::function<std::shared_ptr<VPreview>()> preview;
    // Shows the trip information of a file modally; empty: VTrailInfoDialog.
    std::function<void(wxWindow* parent, const std::shared_ptr<VIBDatabase>& database, const std::wstring& file)>
        showTrailInfo;
    // Starts the background update check when the frame is first shown; empty: StartUpdateCheck.
    std::function<void()> startUpdateCheck;
    // The user's route files lie here.
    std::wstring routesFolder;
    // Show the route name and section dialogs modally; empty: ShowModal.
    std::function<int(VRouteNameDialog&)> showRouteName;
    std::function<int(VRouteSectionDialog&)> showRouteSection;
};

// The user's configuration folder, the program's and the user's template folders, progress
// windows and the program's connection context.
VReportFrameSetup DefaultReportFrameSetup();

// The keys of ".report".
inline constexpr wchar_t MAIN_WAYS_PERSPECTIVE_KEY[] = L"MainWaysPerspective";
inline constexpr wchar_t STATION_WAYS_PERSPECTIVE_KEY[] = L"StWaysPerspective";
inline constexpr wchar_t CURRENT_PERSPECTIVE_KEY[] = L"CurPerspective";
inline constexpr wchar_t SELECTED_DIRECTION_WAY_KEY[] = L"SelectedDirectionWay";
inline constexpr wchar_t SELECTED_ROAD_KEY[] = L"SelectedRoadDistantion";
inline constexpr wchar_t SELECTED_REPAIR_KEY[] = L"SelectedRepair";
inline constexpr wchar_t SELECTED_ROUTE_KEY[] = L"SelectedRoute";
inline constexpr wchar_t SELECTED_TEMPLATE_KEY[] = L"SelectedReportTemplate";
inline constexpr wchar_t CHECKED_TEMPLATES_KEY[] = L"CheckedTemplates";
inline constexpr wchar_t SELECTED_PACKAGE_KEY[] = L"SelectedPackage";
inline constexpr wchar_t SELECTED_PAGE_KEY[] = L"SelectedPage";
inline constexpr wchar_t DATE_FROM_KEY[] = L"DateFrom";
inline constexpr wchar_t DATE_TO_KEY[] = L"DateTo";
inline constexpr wchar_t CHECKED_KEY[] = L"Checked";
inline constexpr wchar_t SHOW_NO_TRAILS_KEY[] = L"show_no_trails";
inline constexpr wchar_t LOG_DEBUG_KEY[] = L"log_debug";

// The date as ".report" keeps it, "%m.%d.%Y"; and back, month first, none for a text that is no
// such date.
std::wstring FormatSettingsDate(const wxDateTime& date);
std::optional<wxDateTime> ParseSettingsDate(const std::wstring& text);
// A notebook page kept as decimal text; none for anything else.
std::optional<int> ParseSettingsPage(const std::wstring& text);

// The check after each attachment by the server generation of the connection: before a Firebird
// 2.1 server (2) the notice "Прекращение поддержки Firebird 2.1" over the parent, ending with the
// maker's address; before any other, the schema check with its reminders (RemindBackupAndCheck),
// which detaches a database this program cannot use. False when the database was refused.
bool WarnFirebird21(int generation, const std::shared_ptr<VIBDatabase>& database,
                    const VDatabaseDescription& description, const VConnectionContext& context);

class ReportMainFrame : public wxFrame
{
public:
    // Window identifiers.
    enum
    {
        ID_TIME_LIMIT = 0,
        ID_DATE_FROM = 1,
        ID_DATE_TO = 2,
        ID_NOTEBOOK = 6,
        ID_DIRECTION_TREE = 7,
        ID_ROAD_TREE = 8,
        ID_REPAIR_LIST = 9,
        ID_ROUTE_TREE = 10,
        ID_TRAIL_LIST = 11,
        ID_TEMPLATE_TREE = 12,
        ID_PARAMETERS_GRID = 13,
        ID_SAVE_PACKAGE = 30,
        ID_DELETE_PACKAGE = 31,
        ID_PACKAGE_LIST = 32,
        ID_STATION_TREE = 35,
        ID_STATION_TRAIL_LIST = 36,
    };

    explicit ReportMainFrame(const VReportFrameSetup& setup);
    // Writes the settings; each step guarded on its own, a failure logged at the error level.
    ~ReportMainFrame() override;

    // The notebook's pages in order.
    enum
    {
        DIRECTIONS_PAGE = 0,
        ROADS_PAGE = 1,
        REPAIRS_PAGE = 2,
        ROUTES_PAGE = 3,
    };

    // Refills both trip lists: page -1 the current notebook page, 0 to 3 that page's selection.
    int RefreshTrailLists(int page);
    // 0 main ways, 1 station ways; anything else loads nothing and keeps the mode.
    void SwitchWayMode(int mode);
    // The selection window of the way mode, to which the keyboard goes when the focused window is
    // hidden with its pane.
    wxWindow* ShownSelectionWindow() const;
    // Hides every pane, then shows the named ones.
    void ShowOnlyPanes(const std::vector<std::wstring>& names);
    // Fills the trees and both trip lists from the attached database; the progress may be null.
    void LoadSelectionLists(VProgressBox* progress);
    // The way sections and their description of the current page (main ways only).
    void UpdateSelectionParameters();
    void UpdateDateParameters();
    // What the forms are given now.
    VSelectionParameters GetSelectionParameters();
    // Builds the forms in list order over the selection (BuildReports).
    void BuildReports(std::vector<std::shared_ptr<VXMLReportBuilder>> reports);
    // Reads "Database" of ".databases" and attaches it with its checks; a line that does not
    // parse is logged and leaves the frame without a database. The title follows.
    void ConnectDatabase();

    int GetWayMode() const { return wayMode; }
    const std::wstring& GetMainPerspective() const { return mainPerspective; }
    const std::wstring& GetStationPerspective() const { return stationPerspective; }
    bool IsPaneShown(const std::wstring& name);
    bool GetShowNoTrails() const { return showNoTrails; }
    std::shared_ptr<VIBDatabase> GetDatabase() const { return database; }
    const VDatabaseDescription& GetDescription() const { return description; }
    wxAuiManager& GetPaneManager() { return panes; }
    wxAuiNotebook* GetNotebook() const { return notebook; }
    VDirectionTree* GetDirectionTree() const { return directionTree; }
    VRoadTree* GetRoadTree() const { return roadTree; }
    VRepairListCtrl* GetRepairList() const { return repairList; }
    VRouteTree* GetRouteTree() const { return routeTree; }
    wxMenu& GetRouteMenu() { return routeMenu; }
    VStationTree* GetStationTree() const { return stationTree; }
    VTrailListCtrl* GetTrailList() const { return trailList; }
    VTrailListCtrl* GetStationTrailList() const { return stationTrailList; }
    VReportTemplateTree* GetTemplateTree() const { return templateTree; }
    VReportParametersGrid* GetParametersGrid() const { return parametersGrid; }
    VLogViewer* GetLogViewer() const { return logViewer; }
    wxComboBox* GetPackageList() const { return packageList; }
    wxButton* GetSavePackageButton() const { return savePackage; }
    wxButton* GetDeletePackageButton() const { return deletePackage; }
    VReportPackages& GetPackages() { return *packages; }
    wxCheckBox* GetTimeLimitBox() const { return timeLimit; }
    wxStaticText* GetFromLabel() const { return fromLabel; }
    wxStaticText* GetToLabel() const { return toLabel; }
    wxDatePickerCtrl* GetDateFrom() const { return dateFrom; }
    wxDatePickerCtrl* GetDateTo() const { return dateTo; }
    wxToolBar* GetDateBar() const { return dateBar; }
    wxMenu& GetTripMenu() { return tripMenu; }
    VConfigWatcher& GetConfigWatcher() { return configWatcher; }
    const std::wstring& GetWaySectionsSql() const { return waySectionsSql; }
    const std::wstring& GetWaySectionsDescription() const { return waySectionsDescription; }
    const VDateParameters& GetDateParameters() const { return dateParameters; }

    // The commands of the command table.
    void OnConnectDatabase(wxCommandEvent& event);
    void OnDisconnectDatabase(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnMainWays(wxCommandEvent& event);
    void OnStationWays(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnShowDirectionsWithoutTrails(wxCommandEvent& event);
    void OnBuildCurrentReport(wxCommandEvent& event);
    void OnBuildCheckedReports(wxCommandEvent& event);
    void OnSystemSettings(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnTrailInfo(wxCommandEvent& event);
    void OnUpdateTrailsInDatabase(wxCommandEvent& event);
    void OnImportRoute(wxCommandEvent& event);
    void OnExportRoute(wxCommandEvent& event);
    void OnCreateRoute(wxCommandEvent& event);
    void OnRenameRoute(wxCommandEvent& event);
    void OnDeleteRoute(wxCommandEvent& event);
    void OnAddRouteSection(wxCommandEvent& event);
    void OnEditRouteSection(wxCommandEvent& event);
    void OnDeleteRouteSection(wxCommandEvent& event);

    // On the repairs page, selects in the main trip list exactly the selected repair's trips
    // before and after it; off the page, or without an estimated repair, no row stays selected.
    void MarkRepairTrails();

private:
    void CreateMenus();
    void CreateDateControls();
    void CreatePanes();
    void ReadPackages();
    // The time limit and its days of the settings.
    void LoadDateState();
    void LoadState();
    void SaveState();
    // A step of the destruction: its failure is logged and the next step runs.
    void Guarded(const wchar_t* step, const std::function<void()>& action);
    VDateFilter GetDateFilter() const;
    void EnableDateControls(bool enable);
    void SetDatabaseTitle();

    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
    // The right button over the repairs list or the route tree; false for any other window.
    bool OnSelectionRightDown(wxMouseEvent& event);
    // Insert, F2 and Delete passed on by the route tree.
    void OnRouteKey(wxKeyEvent& event);
    void OnRepairSelected(wxListEvent& event);
    // The route tree's selected item and its depth (0 with none).
    int RouteDepth() const;
    int ShowRouteNameDialog(VRouteNameDialog& dialog);
    int ShowRouteSectionDialog(VRouteSectionDialog& dialog);
    void OnShow(wxShowEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnTimeLimitChecked(wxCommandEvent& event);
    void OnDateChanged(wxDateEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnSelectionChanged(wxTreeEvent& event);
    void OnTemplateSelected(wxTreeEvent& event);
    void OnPackageSelected(wxCommandEvent& event);
    void OnSavePackage(wxCommandEvent& event);
    void OnDeletePackage(wxCommandEvent& event);
    // Puts the package list's entries and selection into the combo box and its buttons.
    void ShowPackages();

    VReportFrameSetup setup;
    VConnectionContext connection;
    VMenuActions trailActions;
    VDatabaseDescription description;
    std::shared_ptr<VIBDatabase> database;
    std::unique_ptr<VSettingsFile> windowSettings;
    std::unique_ptr<VSettingsFile> databaseSettings;
    std::unique_ptr<VSettingsFile> parameterSettings;
    std::unique_ptr<VReportPackages> packages;
    wxAuiManager panes;
    VConfigWatcher configWatcher;
    wxMenu tripMenu;
    wxMenu routeMenu;

    wxToolBar* dateBar = nullptr;
    wxCheckBox* timeLimit = nullptr;
    wxStaticText* fromLabel = nullptr;
    wxDatePickerCtrl* dateFrom = nullptr;
    wxStaticText* toLabel = nullptr;
    wxDatePickerCtrl* dateTo = nullptr;
    wxAuiNotebook* notebook = nullptr;
    VLogViewer* logViewer = nullptr;
    VDirectionTree* directionTree = nullptr;
    VStationTree* stationTree = nullptr;
    VRoadTree* roadTree = nullptr;
    VRepairListCtrl* repairList = nullptr;
    VRouteTree* routeTree = nullptr;
    VTrailListCtrl* trailList = nullptr;
    VTrailListCtrl* stationTrailList = nullptr;
    VReportTemplateTree* templateTree = nullptr;
    VReportParametersGrid* parametersGrid = nullptr;
    wxComboBox* packageList = nullptr;
    wxButton* savePackage = nullptr;
    wxButton* deletePackage = nullptr;

    std::int32_t wayMode = -1;
    std::wstring mainPerspective;
    std::wstring stationPerspective;
    bool showNoTrails = true;
    bool updateCheckStarted = false;
    // Whether a database was open during this run, so that the selection is the user's own: before
    // that, the remembered one was never applied and is kept for the next start.
    bool selectionOverDatabase = false;
    // The selection in the form the templates use, kept from the page and the dates.
    std::wstring waySectionsSql = DefaultWaySectionsSql();
    std::wstring waySectionsDescription;
    VDateParameters dateParameters = MakeDateParameters(false, wxDateTime(), wxDateTime());
};
