#pragma once

// The main window of the evaluation program: the direction and station trees, the four trip
// lists of the working folder and of the database, and the log pane under one docking manager
// with a saved arrangement per view and layout; the menu bar and the three popups built from the
// command table; the settings of ".admin", read at construction and written at destruction; the
// watcher that reloads the option sets when the configuration folder changes. GUI thread only.
//
// Construction order: menus (before the settings files are open and before the panes exist),
// the settings files, the log level, the filter bar, the panes, the four perspectives, the log
// pane, the status bar, the view and layout of the settings, the working folder read, the tree
// selections and sort states, and the lists filled.

#include "admin/errorreport.h"
#include "admin/fileoperations.h"
#include "admin/redecoding.h"
#include "admin/reportforms.h"
#include "admin/updaterule.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"
#include "uilib/app/configwatcher.h"
#include "uilib/databasedialogs/databaseconnection.h"
#include "uilib/databasedialogs/databasedescription.h"
#include "uilib/importexport/dataexportdialog.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/menuaction.h"
#include "uilib/tripfiles/tripfilters.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SwapParamDialog;
class VCorrectTrailDialog;
class VDataSet;
class VDirectionTree;
class VGraphSelectDialog;
class VFileListCtrl;
class VIBDatabase;
class VLogViewer;
class VOptions;
class VProgramFolders;
class VRecountDialog;
class VSaveTableDialog;
class VSettingsFile;
class VStationListCtrl;
class VStationTree;
class VTrailListCtrl;
class VUpdateListEvent;
struct VTripCommandContext;
class wxCheckBox;
class wxComboBox;
class wxConfigBase;
class wxDateEvent;
class wxDatePickerCtrl;
class wxStaticText;
class wxToolBar;
class wxTreeEvent;

// What the frame is built over. The program takes DefaultFrameSetup; tests give a folder of
// their own and answer the progress windows.
struct VAdminFrameSetup
{
    // ".admin", ".databases", ".rep_parameters" and ".export_parameters" lie here; the watcher
    // watches it and the option sets reload from it.
    VFileName configFolder;
    bool developerMode = false;
    VTripProgressFactory progress;
    // Shows a folder to the user ("Показать рабочий каталог", the results of a re-decoding);
    // throws when it cannot (VFolderOpener).
    VFolderOpener openFolder;
    // When set, every identifier of the command table reaches it instead of its handler, and
    // every item appears in the menus.
    std::function<void(int id)> commandRecorder;
    // The connection's folders, program file and dialogs; the frame puts in itself as the
    // parent, the configuration folder and the progress windows above.
    VConnectionContext connection;
    // Shows the database list dialog modally ("Подключить БД"); empty: ShowModal.
    std::function<int(VOpenBaseDialog&)> showDatabaseList;
    // The kinds dialog of the database commands.
    VDataKindsChooser chooseKinds = ChooseDataKinds;
    // Opens a kept error log; empty: the desktop opens it.
    VReportFileOpener openReport;
    // The form, progress window and tapes of the re-decoding; without its own end report, the
    // end offers the results through openFolder.
    VRedecodingServices redecoding;
    // Trip file operations and user data.
    // The open dialog of "Добавить файл(ы)"; empty: the toolkit's (ChooseTripFilesWithDialog).
    VTripFilesChooser chooseTripFiles;
    // The folder dialog of "Копировать файл(ы) в..."; empty: the toolkit's (ChooseFolderWithDialog).
    VFolderChooser chooseFolder;
    // Charts, file corrections and the parameter swap.
    // Each shows its dialog modally and answers with the button; empty: ShowModal.
    std::function<int(VGraphSelectDialog&)> showGraphSelect;
    // The folders whose graphics folder holds the chart layouts; null: the program's.
    std::shared_ptr<const VProgramFolders> chartFolders;
    std::function<int(VCorrectTrailDialog&)> showCorrectTrail;
    std::function<int(SwapParamDialog&)> showSwapParams;
    // The overstep and rail-gap sessions on one file; empty: CorrectOverstepsOfFile and
    // CorrectRailGapsOfFile.
    std::function<void(wxWindow* parent, const VFileName& file)> correctOversteps;
    std::function<void(wxWindow* parent, const VFileName& file)> correctGaps;
    // The camera viewer over an opened trip; empty: VScanletDialog, modal.
    std::function<void(wxWindow* parent, VDataSet& dataSet)> showScanlets;
    // Profiles, recalculation and maximum speeds.
    // Shows the recalculation dialog of "Пересчёт файла"; empty: ShowModal.
    std::function<int(VRecountDialog&)> showRecount;
    // Shows the table dialog of the maximum speeds; empty: ShowModal.
    std::function<int(VSaveTableDialog&)> showMaxSpeedTable;
    // Report forms and ВЕКТОН exports.
    // The questions, previews and openings of the report and export commands.
    VReportServices reports;
    // The template folders of both groups; empty: the program's and the user's of the group.
    std::wstring reportProgramFolder;
    std::wstring reportUserFolder;
    // Trip statements and ЛИРС packages.
    // The folder of the ЛИРС packages, asked over the parent starting in the remembered folder;
    // empty when cancelled. Empty: the toolkit's folder dialog "Выберите папку".
    std::function<std::wstring(wxWindow* parent, const std::wstring& start)> chooseLirsFolder;
    // Table exports, verification and file quality.
    // Show the statement dialog of a table export and the quality dialog of a trip modally and
    // give how they ended; empty: ShowModal.
    std::function<int(class VSaveTableDialog&)> showSaveTable;
    std::function<int(class VVerifyDialog&)> showVerify;
    // GPX and КСПД documents.
    // File structure and INM conversion.
    // Shows the dialog of "Конвертировать из файла inm" modally; empty: ShowModal.
    std::function<int(class VImportStationTrailDialog&)> showImportStationTrail;
    // Flaw-detector exchange and ППР machine data.
    // The bound of each wait on the rail-profile car's servers; 0: the services' own.
    std::chrono::milliseconds pprTimeout{0};
    // Car and trolley runs.
    // Shows the dialog of a run import modally and answers with its end; empty: ShowModal.
    std::function<int(class VImportCartTrailDialog&)> showRunImport;
    // Accelerations.
    // CSV tables to INM.
    // INM information and dump, the file list.
    // The clock of the INM dump's messages; empty: the steady clock.
    std::function<std::int64_t()> secondsClock;
    // XYZ coordinates.
};

// The configuration folder of the user, the developer mode of ".debug", progress windows and the
// desktop's default program for folders.
VAdminFrameSetup DefaultFrameSetup();

// A tree selection of the settings that the tree could not show, and the path of what the tree
// showed instead.
struct VRememberedTreePath
{
    std::wstring path;
    std::wstring fallback;
};

class VAdminMainFrame : public wxFrame
{
public:
    // Identifiers of the four list controls and of the filter bar's check box and date pickers.
    enum
    {
        ID_FILE_LIST = 74,
        ID_TRAIL_LIST = 75,
        ID_STATION_LIST = 76,
        ID_STATION_TRAIL_LIST = 77,
        ID_TIME_LIMIT = 8,
        ID_DATE_FROM = 9,
        ID_DATE_TO = 10,
    };

    VAdminMainFrame();
    explicit VAdminMainFrame(const VAdminFrameSetup& setup);
    // Saves the settings; a failure is logged at the error level and the frame goes all the same.
    ~VAdminMainFrame() override;

    // The watcher of the configuration folder (VConfigWatcher), which reloads the four option
    // sets: started once; away from the frame while a command edits or changes options.
    void StartConfigWatcher();
    bool IsWatcherOwnedByFrame() const;
    void DetachConfigWatcher();
    void AttachConfigWatcher();

    // Reads the entry "Database" of the database list, sets the title and the working folder,
    // connects to the database with its checks and reminders and fills the road box, the trees
    // and the database lists from it (a refused database is left detached), selects the road
    // (every road when the box lacks it), reads the working folder into both folder lists (a
    // missing folder is reported once) and refreshes the lists.
    void ConnectDatabase(wxConfigBase& databases, const std::wstring& road);
    // Re-filters the lists of the current view and shows the folder statistics; in the
    // station-way view the shown files get their bound-mark counts.
    void RefreshLists();
    // Brings the view's database trip list and the "База" marks of its folder list into line
    // with the database for the files.
    void CheckLoadedTrails(const std::vector<VFileName>& files);
    // Re-reads the working folder for the current view (force: search for new files even when
    // the folder's time did not change); refreshes the lists when the folder could be read.
    void RereadFolder(bool force);

    // Switches view (0 main ways, 2 station ways) and layout (0 normal, 1 wide), keeping the
    // arrangement of the view left under its layout.
    void SetViewMode(int mode, int layout);
    // Copies the selected rows of the current view's lists into their selections.
    void UpdateSelection();
    void ShowFolderStatistics();
    // The files of the folder list of the current view in the order of its selection (as the
    // last UpdateSelection left it); empty before the first view.
    std::vector<VFileName> GetSelectedFiles() const;
    // What the update rule reads.
    VFrameState GetFrameState();

    int GetViewMode() const { return viewMode; }
    int GetLayout() const { return layout; }
    // The kept arrangements of a view (0 or 2) by layout, as the last switch left them.
    const std::map<int, std::wstring>& GetPerspectives(int view) const
    {
        return view == 0 ? mainPerspectives : stationPerspectives;
    }
    const std::wstring& GetWorkingFolder() const { return workingFolder; }
    std::shared_ptr<VIBDatabase> GetDatabase() const { return database; }
    VDirectory& GetDirectory() { return *directory; }
    wxAuiManager& GetPaneManager() { return panes; }
    VDirectionTree* GetDirectionTree() const { return directionTree; }
    VStationTree* GetStationTree() const { return stationTree; }
    VFileListCtrl* GetFileList() const { return fileList; }
    VTrailListCtrl* GetTrailList() const { return trailList; }
    VStationListCtrl* GetStationList() const { return stationList; }
    VTrailListCtrl* GetStationTrailList() const { return stationTrailList; }
    wxMenu& GetFolderPopup() { return folderPopup; }
    wxMenu& GetStationPopup() { return stationPopup; }
    wxMenu& GetTripPopup() { return tripPopup; }
    wxCheckBox* GetTimeLimitBox() const { return timeLimit; }
    wxDatePickerCtrl* GetDateFrom() const { return dateFrom; }
    wxDatePickerCtrl* GetDateTo() const { return dateTo; }
    wxComboBox* GetRoadBox() const { return roadBox; }
    wxToolBar* GetFilterBar() const { return filterBar; }

    // The commands of the command table.
    void OnMainWays(wxCommandEvent& event);
    void OnStationWays(wxCommandEvent& event);
    void OnShowWorkFolder(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnShowTrailList(wxCommandEvent& event);
    void OnRefreshList(wxCommandEvent& event);
    void OnRereadFolder(wxCommandEvent& event);
    void OnWideLayout(wxCommandEvent& event);
    void OnCalcOptions(wxCommandEvent& event);
    void OnDetectOptions(wxCommandEvent& event);
    void OnSystemOptions(wxCommandEvent& event);
    void OnExportOptions(wxCommandEvent& event);
    void OnConnectDatabase(wxCommandEvent& event);
    void OnDatabaseInfo(wxCommandEvent& event);
    void OnStationsWithoutParks(wxCommandEvent& event);
    void OnAddTrailsToDatabase(wxCommandEvent& event);
    void OnAddCurvesToDatabase(wxCommandEvent& event);
    void OnAddOrUpdateTrail(wxCommandEvent& event);
    void OnUpdateTrailInDatabase(wxCommandEvent& event);
    void OnRefreshTrailList(wxCommandEvent& event);
    void OnDeleteTrailFromDatabase(wxCommandEvent& event);
    void OnDeleteTrailsFromDatabase(wxCommandEvent& event);
    void OnPartialDelete(wxCommandEvent& event);
    void OnDeleteCurvesFromDatabase(wxCommandEvent& event);
    void OnRedecodeFiles(wxCommandEvent& event);
    // Trip file operations and user data.
    void OnAddFiles(wxCommandEvent& event);
    void OnCopyFiles(wxCommandEvent& event);
    void OnCopyParameters(wxCommandEvent& event);
    void OnDeleteFiles(wxCommandEvent& event);
    void OnComment(wxCommandEvent& event);
    // The file information of the current view's first selected file (16, and a row activated in
    // list 74 or 76) or the trip information of its database list's first selected trip (56, 75,
    // 77), by the event's id.
    void OnFileInfo(wxCommandEvent& event);
    void OnBindObjectsToMarks(wxCommandEvent& event);
    void OnCorrectOperatorMarks(wxCommandEvent& event);
    void OnImportCameraImages(wxCommandEvent& event);
    void OnUpdateStartCoordinates(wxCommandEvent& event);
    void OnDeleteUserData(wxCommandEvent& event);
    // Asks and deletes the selected files of the current view's folder list, into the trash or
    // for good as the question's box says, whose state is kept for the next question.
    void DeleteSelectedFiles();
    // After the file information dialog of the file: a changed database reloads the current
    // view's database trip list and marks the file's folder row from the database again, a
    // changed file re-reads the folder with the search for new files.
    void ApplyFileInfoChanges(const VFileName& file, bool fileChanged, bool databaseChanged);
    // After a copy of parameters into the target: a trip file of the view's kind in the source's
    // folder gets its entry and the cache is written.
    void ListCopiedFile(const VFileName& source, const VFileName& target);
    // Where the open and folder dialogs start: the last folder chosen in them, at first the
    // working folder.
    const std::wstring& GetLastDialogFolder() const;
    bool GetDeleteToRecycleBin() const { return deleteToRecycleBin; }

    // Charts, file corrections and the parameter swap.
    void OnParameterCharts(wxCommandEvent& event);
    void OnLoadPprFileCodes(wxCommandEvent& event);
    void OnCorrectTrailInfo(wxCommandEvent& event);
    void OnCorrectOversteps(wxCommandEvent& event);
    void OnCorrectGaps(wxCommandEvent& event);
    void OnJointAssessment(wxCommandEvent& event);
    void OnCameraImages(wxCommandEvent& event);
    void OnSwapParameters(wxCommandEvent& event);
    // What a chart window shows, as it was when the window opened: the way kind of the view, the
    // folder of that kind's list, and the files.
    struct VChartFiles
    {
        bool station = false;
        std::wstring folder;
        std::vector<VFileName> files;
    };
    // The open chart windows by window id.
    const std::map<int, VChartFiles>& GetChartWindows() const { return chartWindows; }
private:
    // Re-reads the files of a closing chart window that its kind's list still holds.
    void OnChartWindowClosed(wxWindowDestroyEvent& event);
    std::map<int, VChartFiles> chartWindows;
    // Gone with the frame's members, before the frame's children: a chart window destroyed with
    // the frame finds it expired and touches nothing.
    std::shared_ptr<int> chartsAlive = std::make_shared<int>(0);
    // Set once the frame closes (Выход, an end signal, the window manager): the chart windows
    // close first and the frame, its lists and its database go right after them, so a closing
    // chart window refreshes nothing. Its files are read again at the next start.
    bool closing = false;
public:
    // Profiles, recalculation and maximum speeds.
    void OnRecalculateFile(wxCommandEvent& event);
    void OnCalculateProfile(wxCommandEvent& event);
    void OnDeleteProfile(wxCommandEvent& event);
    void OnRestoreCurvature(wxCommandEvent& event);
    void OnReplaceFaultyAlignment(wxCommandEvent& event);
    void OnMaxSpeedPerKm(wxCommandEvent& event);
    // Report forms and ВЕКТОН exports.
    void OnReportForms(wxCommandEvent& event);
    void OnExportVekton(wxCommandEvent& event);
    void OnExportVektonByKm(wxCommandEvent& event);
    // The report command over the frame's selection, database and settings files.
    void RunReports(int command);
    // Trip statements and ЛИРС packages.
    void OnTripStatement(wxCommandEvent& event);
    void OnExportLirs(wxCommandEvent& event);
    // Table exports, verification and file quality.
    void OnAprinfoTable(wxCommandEvent& event);
    void OnAprinfoDump(wxCommandEvent& event);
    void OnMeasuredParametersTable(wxCommandEvent& event);
    void OnCurveMarksTable(wxCommandEvent& event);
    void OnProfileMarksTable(wxCommandEvent& event);
    void OnParameterStatistics(wxCommandEvent& event);
    void OnMainParameterStatistics(wxCommandEvent& event);
    void OnMarkersTable(wxCommandEvent& event);
    void OnOperatorMarksTable(wxCommandEvent& event);
    void OnZeroLineTable(wxCommandEvent& event);
    void OnDebugCurveStatement(wxCommandEvent& event);
    void OnLsfFileNames(wxCommandEvent& event);
    void OnOverstepTypes(wxCommandEvent& event);
    void OnVerifyDocument(wxCommandEvent& event);
    void OnFileQuality(wxCommandEvent& event);
    void OnFileVerification(wxCommandEvent& event);
    // GPX and КСПД documents.
    void OnExportGpx(wxCommandEvent& event);
    void OnExportKspd(wxCommandEvent& event);
    // File structure and INM conversion.
    void OnDataFileInfo(wxCommandEvent& event);
    void OnConvertFromInm(wxCommandEvent& event);
    // Flaw-detector exchange and ППР machine data.
    void OnImportGaps(wxCommandEvent& event);
    void OnImportSleepers(wxCommandEvent& event);
    void OnImportBeaconShifts(wxCommandEvent& event);
    void OnExportPprGaps(wxCommandEvent& event);
    void OnLoadPprData(wxCommandEvent& event);
    void OnLoadPprRailProfiles(wxCommandEvent& event);
    // Car and trolley runs.
    // A run file of another car (26) or of a trolley (27, 28) into a new trip file of the working
    // folder.
    void OnImportCarRun(wxCommandEvent& event);
    void OnImportCartRun(wxCommandEvent& event);
    void OnImportFlawDetectorCartRun(wxCommandEvent& event);
    // Accelerations.
    void OnLoadAccelerations(wxCommandEvent& event);
    // CSV tables to INM.
    void OnConvertTvemaCsvToInm(wxCommandEvent& event);
    void OnConvertInfotransCsvToInm(wxCommandEvent& event);
    void OnConvertCartCsvToInm(wxCommandEvent& event);
    void OnConvertInstituteCsvToInm(wxCommandEvent& event);
    void OnShortIrregularityTest(wxCommandEvent& event);
    // INM information and dump, the file list.
    void OnInmFileInfo(wxCommandEvent& event);
    void OnConvertInmToCsv(wxCommandEvent& event);
    // Saves the rows of the current view's folder list (74, or 76 in the station-way view).
    void OnSaveFileList(wxCommandEvent& event);
    // XYZ coordinates.
    void OnXyzCoordinates(wxCommandEvent& event);

private:
    void CreateMenuBar();
    void BindCommands();
    void CreateFilterBar();
    void CreatePanes();
    void BuildDefaultPerspectives();
    void ApplySettings();
    void SaveSettings();
    // The options dialog over the set, modal, with the watcher away from the frame meanwhile.
    void EditOptions(const std::wstring& title, VOptions& options);

    // The road box, the trees and the database lists as the connection fills them.
    VDatabaseViews DatabaseViews() const;
    // The lists and questions of the database commands, in the current view.
    VTripCommandContext TripContext();

    VDateFilter GetDateFilter() const;
    void ShowDatePickers(bool show);

    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnShow(wxShowEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimeLimit(wxCommandEvent& event);
    void OnDateChanged(wxDateEvent& event);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnRoadSelected(wxCommandEvent& event);
    void OnUpdateList(VUpdateListEvent& event);

    VAdminFrameSetup setup;
    VConnectionContext connection;
    std::array<VMenuActions, 4> listActions;
    wxMenu folderPopup;
    wxMenu stationPopup;
    wxMenu tripPopup;
    wxAuiManager panes;
    VConfigWatcher configWatcher;
    std::map<int, std::wstring> mainPerspectives;
    std::map<int, std::wstring> stationPerspectives;
    std::wstring workingFolder;
    // The folder the open and folder dialogs chose last; the deletion question's last box state.
    std::wstring lastDialogFolder;
    bool deleteToRecycleBin = true;
    std::wstring graphGroup;
    std::wstring graphName;
    VDatabaseDescription description;
    std::unique_ptr<VSettingsFile> adminSettings;
    std::unique_ptr<VSettingsFile> databaseSettings;
    std::unique_ptr<VSettingsFile> reportSettings;
    std::unique_ptr<VSettingsFile> exportSettings;
    std::shared_ptr<VIBDatabase> database;
    std::unique_ptr<VDirectory> directory;

    wxToolBar* filterBar = nullptr;
    wxComboBox* roadBox = nullptr;
    wxCheckBox* timeLimit = nullptr;
    wxStaticText* fromLabel = nullptr;
    wxDatePickerCtrl* dateFrom = nullptr;
    wxStaticText* toLabel = nullptr;
    wxDatePickerCtrl* dateTo = nullptr;
    VDirectionTree* directionTree = nullptr;
    VFileListCtrl* fileList = nullptr;
    VTrailListCtrl* trailList = nullptr;
    VStationTree* stationTree = nullptr;
    VStationListCtrl* stationList = nullptr;
    VTrailListCtrl* stationTrailList = nullptr;
    VLogViewer* logViewer = nullptr;

    // Kept for the settings and tried again at the next connection ("Подключить БД").
    std::optional<VRememberedTreePath> rememberedDirectionWay;
    std::optional<VRememberedTreePath> rememberedStation;

    int viewMode = -1;
    int layout = -1;
    bool showNoParks = true;
};
