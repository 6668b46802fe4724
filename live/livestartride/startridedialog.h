#pragma once

// The dialog in which the operator chooses where a ride goes (a main way, a station way or a
// route of sections), from which point and in which direction of the kilometres, where the
// frames come from and how the ride is run; during a ride the same dialog chooses the way of an
// unscheduled exit. The types of its way list and of its trees' nodes are its own. GUI thread
// only.

#include "baselib/time/timelib.h"
#include "live/livestartride/startridestate.h"
#include "live/ride/dirway.h"
#include "live/ride/ridedescr.h"
#include "live/ride/waypoint.h"

#include <wx/dialog.h>
#include <wx/gdicmn.h>
#include <wx/treebase.h>

#include <memory>
#include <string>
#include <vector>

struct VDirWayEntry;
class VIBDatabase;
class VScreenBox;
class wxBookCtrlEvent;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxNotebook;
class wxRadioBox;
class wxStatusBar;
class wxTextCtrl;
class wxTimer;
class wxTimerEvent;
class wxTreeCtrl;
class wxTreeEvent;
struct VRouteTreeNode;

class VLiveStartRideDialog : public wxDialog
{
public:
    // A station section on a way: its three points carry the station's name and code.
    struct Station
    {
        std::wstring name;
        std::wstring code;
        std::shared_ptr<VWayPoint> start;
        std::shared_ptr<VWayPoint> axis;
        std::shared_ptr<VWayPoint> end;
    };

    // The item data of the trees' nodes: the way of the node, shared with the way list.
    struct TreeCommonData : public wxTreeItemData
    {
        enum Kind
        {
            WAY_NODE = 0,
            POINT_NODE = 1,
        };

        TreeCommonData(Kind kind, std::shared_ptr<VDirWay> way) : kind(kind), way(std::move(way)) {}

        Kind kind;
        std::shared_ptr<VDirWay> way;
    };

    // A node of a whole way.
    struct TreeDirWayData : public TreeCommonData
    {
        explicit TreeDirWayData(std::shared_ptr<VDirWay> way) : TreeCommonData(WAY_NODE, std::move(way)) {}
    };

    // A node of a point of the way; copies share the way and the point.
    struct TreePointsData : public TreeCommonData
    {
        TreePointsData(std::shared_ptr<VDirWay> way, std::shared_ptr<VWayPoint> point)
            : TreeCommonData(POINT_NODE, std::move(way)), point(std::move(point))
        {
        }

        std::shared_ptr<VWayPoint> point;
    };

    enum VControlId
    {
        ID_SIDEWAY = 123,
        ID_FIND = 201,
        ID_DATA_SOURCE = 202,
        ID_INM_SEARCH = 203,
        ID_MAIN_TREE = 208,
        ID_ROUTE_SOURCE_TREE = 209,
        ID_REMOVE_LAST = 210,
        ID_WAY_BOOK = 211,
        ID_LOAD_ROUTE = 212,
        ID_SAVE_ROUTE = 213,
        ID_KM = 217,
        ID_M = 218,
        ID_SENSOR_COORD = 223,
        ID_CLOCK = 224,
        ID_REVERSE_POINTS = 225,
        ID_CHECK = 226,
        ID_REMOVE_FIRST = 227,
        ID_STATION_TREE = 228,
        ID_SETTINGS_BOOK = 229,
    };

    // ways: the list the main frame keeps between dialogs; unscheduled: a ride runs and the
    // dialog chooses its exit. display: the size of the display the dialog is laid out for, the
    // primary display's by default.
    VLiveStartRideDialog(wxWindow* parent, std::shared_ptr<VIBDatabase> database, std::vector<VDirWayEntry>& ways,
                         bool unscheduled, wxSize display = wxDefaultSize);
    // Keeps the dialog's size in the live settings and saves them.
    ~VLiveStartRideDialog() override;

    // Loads the way list (afresh in route choice, only when empty for an exit), fills the trees,
    // sets the controls from the live settings and the detection options and runs the dialog; on
    // OK writes the choice into the ride description, the settings and the options and saves the
    // settings. wxID_CANCEL without showing the dialog when the list cannot be loaded.
    int ShowModal() override;

    // Checks the choice, writes the start point and direction into the ride description, shows
    // the first problem or "Ok" in the status line and enables what the choice allows.
    void UpdateState();
    // Selects the next way of the tree (top level) whose text holds the text, letter case aside,
    // and keeps the text in WaySelection; nothing when none matches but the selected one.
    void FindInTree(wxTreeCtrl* tree, const wxString& text);
    // Shows the route in the route tree, then UpdateState.
    void RebuildRouteTree();

    // The main frame takes it over after OK.
    std::shared_ptr<VLiveRideDescr> GetRideDescr() const { return ride; }
    // The ride time a confirmed choice takes.
    const VTime& GetRideClock() const { return clock; }
    bool IsClockRunning() const;
    wxString GetStatusText() const;

private:
    void BuildWayColumn(wxSizer* sizer, int displayHeight);
    wxWindow* BuildRoutePage(wxWindow* parent, int displayHeight);
    void BuildDataPage(wxWindow* page);
    void BuildRidePage(wxWindow* page);
    void FillTrees();
    void AppendRouteNode(const wxTreeItemId& parent, const VRouteTreeNode& node);
    void SetInitialValues();
    VStartRideChoices ReadChoices() const;
    VStartRideConfirmation ReadConfirmation() const;
    void ShowInmInfo();

    void OnFind(wxCommandEvent& event);
    void OnDataSourceChanged(wxCommandEvent& event);
    void OnChooseInmFile(wxCommandEvent& event);
    void OnSettingChanged(wxCommandEvent& event);
    void OnWaySelected(wxTreeEvent& event);
    void OnRouteItemActivated(wxTreeEvent& event);
    void OnRemoveFirst(wxCommandEvent& event);
    void OnRemoveLast(wxCommandEvent& event);
    void OnReversePoints(wxCommandEvent& event);
    void OnLoadRoute(wxCommandEvent& event);
    void OnSaveRoute(wxCommandEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnClockTimer(wxTimerEvent& event);
    void OnCheckAprinfo(wxCommandEvent& event);
    // OK refused with a box while a network ride names no measuring computer.
    void OnOk(wxCommandEvent& event);

    std::shared_ptr<VIBDatabase> database;
    std::vector<VDirWayEntry>& ways;
    const bool unscheduled;
    const bool buildRoutes;
    VLiveRouteFragment section{nullptr, nullptr, nullptr};
    VTime clock;
    std::shared_ptr<VLiveRideDescr> ride;
    // Why the chosen INM file was refused; empty when it was read.
    std::wstring inmRefusal;
    VStartRideState state;
    std::unique_ptr<wxTimer> clockTimer;

    wxComboBox* searchText = nullptr;
    wxButton* findButton = nullptr;
    wxButton* checkButton = nullptr;
    wxNotebook* wayBook = nullptr;
    wxTreeCtrl* mainTree = nullptr;
    wxTreeCtrl* stationTree = nullptr;
    wxTreeCtrl* routeSourceTree = nullptr;
    wxTreeCtrl* routeTree = nullptr;
    wxButton* removeFirstButton = nullptr;
    wxButton* removeLastButton = nullptr;
    wxButton* reverseButton = nullptr;
    wxButton* saveButton = nullptr;
    wxCheckBox* sensorCoord = nullptr;
    wxCheckBox* confirmCoord = nullptr;
    VScreenBox* startPanel = nullptr;
    wxRadioBox* bindingRadio = nullptr;
    wxRadioBox* kmChangeRadio = nullptr;
    wxRadioBox* dataSourceRadio = nullptr;
    wxTextCtrl* inmName = nullptr;
    wxButton* inmSearch = nullptr;
    VScreenBox* inmPanel = nullptr;
    std::vector<wxCheckBox*> startObjects;
    wxRadioBox* chrouteRadio = nullptr;
    wxCheckBox* sideway = nullptr;
    wxRadioBox* rideKindRadio = nullptr;
    wxCheckBox* printGeometry = nullptr;
    wxCheckBox* printExtra = nullptr;
    wxCheckBox* printExtra2330 = nullptr;
    wxRadioBox* passportRadio = nullptr;
    wxRadioBox* instructionRadio = nullptr;
    wxTextCtrl* chiefText = nullptr;
    wxTextCtrl* accompaniedText = nullptr;
    wxStatusBar* statusBar = nullptr;
    wxButton* okButton = nullptr;
};
