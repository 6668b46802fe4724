#pragma once

// The only top-level window of the live program: the panes of a ride in the layout the display
// allows, the menus of the command table, the status bar, and what a ride needs for its whole
// life: the ride control with its threads, the coordinate server, the database connection and
// the overstep dialogs. The frame is idle after construction and after every ride stop, and in a
// ride while the ride thread exists; it refuses to close during a ride. The live settings come
// from ".realtime" at construction and go back there at destruction, the column widths of the
// lists from and to ".livegeometry". GUI thread only.

#include "calclib/pipeline/hostinfo.h"
#include "live/coordserver/coordserver.h"
#include "live/frame/commandtable.h"
#include "live/frame/framelayout.h"
#include "live/control/controlhandler.h"
#include "live/frame/livedbconnection.h"
#include "live/frame/rideassembly.h"
#include "live/frame/ridecommands.h"
#include "live/frame/ridetick.h"
#include "live/frame/rideviews.h"
#include "live/livestartride/waylist.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/ridethread/broadcastqueue.h"
#include "t6flib/files/filename.h"
#include "uilib/app/configwatcher.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VFileConfig;
class VIBDatabase;
class VLiveAprInfoPanel;
class VLiveCtrlAreaList;
class VLiveKmList;
class VLiveLimExportDialog;
class VLiveOvrList;
class VLiveOvrsDialog;
class VLiveParamInfoPanel;
class VLiveRideInfoPanel;
class VLiveSetupDialog;
class VLiveZazorList;
class VLogViewer;
class VOptions;
class VOptionsDialog;
class VSettingsFile;
class wxListEvent;
class wxNotebook;

// What the frame is built over. The program takes DefaultLiveFrameSetup; tests give folders of
// their own, a ride thread of their own and answer the dialogs.
struct VLiveFrameSetup
{
    // ".realtime", ".databases" and ".livegeometry" lie here; the watcher watches it.
    VFileName configFolder;
    // The ride control's folder of the recorded sections.
    std::wstring spoolerFolder;
    // The ride the ride control runs on its thread; empty: the program's (VLiveRideAssembly).
    VLiveRideControl::VRideThread rideThread;
    // The start-ride dialog's choice; empty: VLiveStartRideDialog over the frame's database and
    // way list.
    VStartRideChooser chooseRide;
    // Asks the operator to confirm a start point; empty: VLiveStartPointConfirmDialog.
    VLiveRideControl::VStartPointQuestion askStartPoint;
    // The commands; empty: LiveCommandRows.
    std::vector<VLiveCommandRow> commands;
    // The connection steps; the frame puts in itself as the parent and the configuration folder.
    VLiveDatabaseSetup database;
    // Shows "Настройки программы" modally; empty: ShowModal.
    std::function<int(VLiveSetupDialog&)> showSetup;
    // Shows an options dialog modally; empty: ShowModal.
    std::function<int(VOptionsDialog&)> showOptions;
    // Shows an overstep dialog (F9, F10); empty: Show, then Maximize.
    std::function<void(VLiveOvrsDialog&)> showOverstepDialog;
};

// The user's configuration and spooler folders and the program's connection steps.
VLiveFrameSetup DefaultLiveFrameSetup();

inline constexpr wchar_t LIVE_GEOMETRY_SETTINGS[] = L".livegeometry";
inline constexpr wchar_t LIVE_FRAME_TITLE[] = L"Бортлайн";
inline constexpr wchar_t STOP_RIDE_BEFORE_EXIT[] = L"Перед выходом из программы необходимо остановить поездку";
// The one box at start that names each network service that could not start: its paragraph (%1%
// the address, %2% the port, %3% the system's reason), the paragraphs apart by an empty line, then
// the usual cause.
inline constexpr wchar_t COORD_SERVER_NOT_STARTED[] =
    L"Сервер координат не запущен (адрес %1%, порт %2%): %3%.\n"
    L"Программы, запрашивающие координату вагона, не получат ответа.";
inline constexpr wchar_t CONTROL_RECEIVER_NOT_STARTED[] =
    L"Управляющие сообщения не принимаются (адрес %1%, порт %2%): %3%.\n"
    L"Поездки не начинаются и не останавливаются по командам системы управления.";
inline constexpr wchar_t SERVICES_NOT_STARTED_CAUSE[] =
    L"Порт обычно занят другой программой, например вторым экземпляром Бортлайна.";
inline constexpr wchar_t SERVICES_NOT_STARTED_CAPTION[] = L"Сетевые службы не запущены";

class VLiveMainFrame : public wxFrame,
                       public VLiveDatabaseView,
                       public VLiveRideView,
                       public VLiveTickHost,
                       public VControlMessageHost
{
public:
    // Window identifiers.
    enum
    {
        ID_EXIT = 101,
        ID_ABOUT = 102,
        ID_START_RIDE = 103,
        ID_STOP_RIDE = 104,
        ID_PAUSE = 105,
        ID_SETUP = 106,
        ID_DETECT_OPTIONS = 107,
        ID_TIMER = 113,
        ID_LOG = 114,
        ID_CONNECT_DATABASE = 115,
        ID_CHROUTE = 116,
        ID_UNDO_CHROUTE = 117,
        ID_SAVE_NOTICES = 122,
        ID_LIMIT_EXPORT = 124,
        ID_CALC_OPTIONS = 125,
        ID_EXPORT_OPTIONS = 126,
        ID_OVR_MAIN = 127,
        ID_OVR_ADD = 128,
        ID_EXPRESS_MAIN = 129,
        ID_EXPRESS_ADD = 130,
        ID_KM_LIST = 131,
        ID_ZAZOR_LIST = 132,
        ID_CTRL_AREAS = 133,
        ID_UNDER_CAR_IMAGES = 150,
        ID_RAIL_PROFILE_IMAGE = 151,
        ID_OVERSTEPS = 322,
        ID_EXPRESS = 323,
    };

    // Builds the frame in its idle state: the live settings loaded into the process-wide
    // instance, the panes in the layout of the display, the window placed, the column widths
    // read, the coordinate server started and the start-up broadcast sent.
    VLiveMainFrame(const VLiveFrameSetup& setup, wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_FRAME_STYLE);
    explicit VLiveMainFrame(const VLiveFrameSetup& setup);
    // Writes the live settings (the log level, the window's size and state) and the column widths;
    // each step guarded on its own, a failure logged.
    ~VLiveMainFrame() override;
    // Shown, the frame is maximised where the settings ask for it: asked before, the toolkit
    // would mark it maximised even where no window manager did so.
    bool Show(bool show = true) override;

    // The state the commands' enabled state follows, from the ride control.
    VLiveFrameState GetFrameState() const;
    VLiveLayout GetLayout() const { return layout; }

    VLiveCoordServer& GetCoordServer() { return *coordServer; }
    std::shared_ptr<VIBDatabase> GetDatabaseConnection() const { return database; }
    VLiveRideCommands& GetRideCommands() { return *commands; }
    VLiveRideTick& GetRideTick() { return *tick; }
    // The control-message receiver; none while ControlMessages is off.
    command_thread* GetControlThread() const { return controlThread.get(); }
    VConfigWatcher& GetConfigWatcher() { return configWatcher; }
    const VHostInfo& GetHostInfo() const { return hostInfo; }
    wxTimer& GetTimer() { return timer; }
    wxMenu& GetListMenu() { return listMenu; }

    VLiveOvrList* GetOvrList(wxWindowID id) const;
    VLiveKmList* GetKmList() const { return kmList; }
    VLiveZazorList* GetZazorList() const { return zazorList; }
    VLiveCtrlAreaList* GetCtrlAreaList() const { return ctrlAreas; }
    VLiveRideInfoPanel* GetRideInfoPanel() const { return rideInfo; }
    VLiveParamInfoPanel* GetParamInfoPanel() const { return paramInfo; }
    VLiveAprInfoPanel* GetAprInfoPanel() const { return aprInfo; }
    VLogViewer* GetLogViewer() const { return logViewer; }
    VLiveOvrsDialog* GetOverstepDialog() const { return overstepDialog; }
    VLiveOvrsDialog* GetExpressDialog() const { return expressDialog; }
    VLiveLimExportDialog* GetLimExportDialog() const { return limExportDialog; }
    // The list whose context menu is open; null otherwise.
    VLiveOvrList* GetMenuList() const { return menuList; }
    // The notebooks in the order the layout creates them.
    const std::vector<wxNotebook*>& GetNotebooks() const { return notebooks; }

    // The column widths of the lists from ".livegeometry", and back; a missing or unreadable
    // file leaves the widths as they are.
    void LoadListLayouts();
    void SaveListLayouts();

    void ShowFrameTitle(const std::wstring& title) override;

    // The ride commands', the tick's and the control messages' side of the frame.
    using wxFrame::SetStatusText;
    using wxFrame::SetTitle;
    wxWindow* GetWindow() override { return this; }
    void SetStatusText(const std::wstring& text) override;
    void SetTitle(const std::wstring& title) override;
    std::unique_ptr<VProgressInterface> NewProgress(const std::wstring& title) override;
    void ShowRideRunning(bool replay) override;
    void ShowRideStopping() override;
    void ShowIdle() override;
    void ClearRideWindows() override;
    void ClearHostTexts() override;
    void ProcessRideMessages() override;
    std::wstring GetFallbackFolder() const override { return fallbackFolder; }
    void SetStatusText(int field, const std::wstring& text) override;
    void EnableCommand(int id, bool enable) override;
    std::optional<VWayCoord> AskStartPoint(double bindingPath, double coord, const VWayCoord& wayCoord,
                                           const std::wstring& pointText) override;
    void StopRide(bool ask) override;
    bool SaveResults(bool ask) override;
    void ExportOverstep(const VTrackLocation& location, const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void SetOutputFolder(const std::wstring& folder) override;
    void Ring() override;
    void RestartTimer() override;
    VDatabaseDescription GetCurrentDatabase() const override;
    VFileName GetDatabaseListPath() const override;
    VLiveRideSettings GetRideSettings() const override;
    bool StartRide(std::shared_ptr<VLiveRideDescr> ride) override;
    bool LoadFragmentAprinfo(VAprinfo& aprinfo, const VLiveRouteFragment& fragment, const VTime& time) override;
    void SetCurrentRide(std::shared_ptr<VLiveRideDescr> ride) override;
    VLiveRideControl& GetRideControl() override { return rideControl; }
    VIBDatabase& GetDatabase() override { return *database; }
    VDetectOptions& GetDetectOptions() override;
    void ShowMessage(const std::wstring& text, const std::wstring& caption) override;

    // The commands of the command table.
    void OnStartRide(wxCommandEvent& event);
    void OnStopRide(wxCommandEvent& event);
    void OnPause(wxCommandEvent& event);
    void OnSaveNotices(wxCommandEvent& event);
    void OnUndoChroute(wxCommandEvent& event);
    void OnChroute(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnSetup(wxCommandEvent& event);
    void OnConnectDatabase(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnShowLimitExport(wxCommandEvent& event);
    void OnShowOversteps(wxCommandEvent& event);
    void OnShowExpress(wxCommandEvent& event);
    void OnDetectOptions(wxCommandEvent& event);
    void OnCalcOptions(wxCommandEvent& event);
    void OnExportOptions(wxCommandEvent& event);
    void OnUnderCarImages(wxCommandEvent& event);
    void OnRailProfileImage(wxCommandEvent& event);

private:
    void LoadSettings();
    void CreateMenus();
    void CreatePanes(const wxSize& display);
    void CreateCompactPanes(wxSizer& top, wxSizer& bottom);
    void CreateWidePanes(wxSizer& top, wxSizer& bottom);
    void CreateStandardPanes(wxSizer& top, wxSizer& bottom);
    // A notebook of the frame in the row, in creation order.
    wxNotebook* AddNotebook(wxSizer& row, int proportion);
    // The minimum size of a notebook, no wider than the display.
    void SetNotebookMinSize(wxNotebook& notebook, const wxSize& size);
    // A page of two overstep lists, side by side or one above the other.
    wxWindow* AddListPair(wxNotebook& notebook, wxWindowID first, wxWindowID second, int orientation,
                          int firstProportion, int secondProportion);
    void PlaceWindow(const wxSize& display);
    void SendStartupBroadcast();
    // The image request of the list whose context menu is open, for its marked row.
    void RequestImages(int kind);
    int ShowOptions(const std::wstring& title, VOptions& options);
    void ShowOverstepDialog(VLiveOvrsDialog& dialog);

    void OnClose(wxCloseEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnListRightClick(wxListEvent& event);

    VLiveFrameSetup setup;
    std::shared_ptr<VFileConfig> liveSettings;
    std::shared_ptr<VSettingsFile> databases;
    VConfigWatcher configWatcher;
    wxTimer timer;
    std::shared_ptr<VIBDatabase> database;
    // Declared before the ride control, whose threads use them: they go after them.
    std::unique_ptr<VLiveCoordServer> coordServer;
    std::unique_ptr<VLiveRideAssembly> assembly;
    VLiveRideControl rideControl;
    std::unique_ptr<VLiveRideCommands> commands;
    std::unique_ptr<VLiveRideWindowViews> views;
    std::unique_ptr<VLiveRideTick> tick;
    std::unique_ptr<command_thread> controlThread;
    // Sends the start-up broadcast; at the frame's end what is still queued goes out first.
    std::unique_ptr<VBroadcastQueue> startupBroadcast;
    VHostInfo hostInfo;
    // The start-ride dialog fills it once and reuses it.
    std::vector<VDirWayEntry> ways;
    // The last fragment folder the ride reported, for the files of the ride that know no other.
    std::wstring fallbackFolder;
    // The export records of the run, numbered from 1.
    std::uint64_t exportCount = 0;
    VLiveLayout layout = VLiveLayout::STANDARD;
    wxSize displaySize;
    bool maximizeWhenShown = false;
    wxMenu listMenu;

    std::vector<wxNotebook*> notebooks;
    VLiveOvrList* ovrMain = nullptr;
    VLiveOvrList* ovrAdd = nullptr;
    VLiveOvrList* expressMain = nullptr;
    VLiveOvrList* expressAdd = nullptr;
    VLiveCtrlAreaList* ctrlAreas = nullptr;
    VLiveKmList* kmList = nullptr;
    VLiveZazorList* zazorList = nullptr;
    VLiveRideInfoPanel* rideInfo = nullptr;
    VLiveParamInfoPanel* paramInfo = nullptr;
    VLiveAprInfoPanel* aprInfo = nullptr;
    VLogViewer* logViewer = nullptr;
    VLiveOvrList* menuList = nullptr;
    VLiveOvrsDialog* overstepDialog = nullptr;
    VLiveOvrsDialog* expressDialog = nullptr;
    VLiveLimExportDialog* limExportDialog = nullptr;
};
