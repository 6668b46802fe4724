#pragma once

// The ride commands of the live program's main frame: F2 (start a ride, or add an unscheduled exit
// while one runs), the start with the a-priori information of every route section, F3 and the
// stop, the saving of the recorded sections as trip files with the reports to the ride-control
// system, the recovery of the recordings a killed process left behind, and the small commands that
// only raise a request of the ride control. The frame owns one object and forwards its menu
// handlers and the ride methods of VControlMessageHost to it; everything runs on the GUI thread.
//
// A recording section is deleted only once its trip file was written, or when the operator twice
// confirmed that the results go; any other section stays in the temporary folder, the operator is
// told where, and it is offered again at the next start of the program. A short section
// (MIN_TRIP_SECTION_LENGTH) is never written during the ride: at a stop the operator is asked
// whether it goes into a trip file or is deleted; a stop the program's end forces keeps it.

#include "live/ride/ridedescr.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VAprinfo;
class VDetectOptions;
class VIBDatabase;
class VLiveRideAssembly;
class VLiveRideControl;
class VProgramFolders;
class VProgressInterface;
class VTime;
class wxWindow;
struct VLiveConfig;

// What the ride commands need of the main frame.
class VLiveRideView
{
public:
    virtual ~VLiveRideView() = default;

    // The window the boxes and the start-ride dialog stand over.
    virtual wxWindow* GetWindow() = 0;
    // Field 0 of the status bar.
    virtual void SetStatusText(const std::wstring& text) = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    // A progress window with one bar over the frame; closed when the interface goes.
    virtual std::unique_ptr<VProgressInterface> NewProgress(const std::wstring& title) = 0;
    // A ride runs: the menus of the ride (the pause only for a replay) and the ride-information
    // panel's check boxes usable.
    virtual void ShowRideRunning(bool replay) = 0;
    // The ride stops: the ride commands disabled until ShowIdle.
    virtual void ShowRideStopping() = 0;
    // No ride: the menus of the idle frame, the ride-information panel's check boxes disabled and
    // its side-track box cleared.
    virtual void ShowIdle() = 0;
    // A new ride: the overstep, km and gap lists, the overstep dialogs, the a-priori,
    // measured-parameter and ride-information panels and the speed-restriction export (its start
    // time now) emptied.
    virtual void ClearRideWindows() = 0;
    // The second and third texts of the host information cleared.
    virtual void ClearHostTexts() = 0;
    // The ride messages still queued, handled as the timer tick handles them.
    virtual void ProcessRideMessages() = 0;
    // The frame's fallback output folder: the last fragment folder the ride reported.
    virtual std::wstring GetFallbackFolder() const = 0;
};

// Shows the start-ride dialog over the parent, in its unscheduled-exit mode when asked; the ride
// it describes when it ended with OK, none otherwise. The program binds VLiveStartRideDialog with
// the database and the way list; tests answer themselves.
using VStartRideChooser = std::function<std::shared_ptr<VLiveRideDescr>(wxWindow* parent, bool unscheduledExit)>;

struct VLiveRideCommandLinks
{
    VLiveRideView& view;
    VLiveRideControl& control;
    // The main database connection.
    VIBDatabase& database;
    // The process-wide live settings (ErrorMsgbox, the ride settings of a dialog start, the
    // current database of the title).
    VLiveConfig& config;
    // The process-wide detection options: the a-priori loading and the trip files.
    VDetectOptions& options;
    VStartRideChooser chooseRide;
    // Takes the settings before each ride; none when the control's ride thread is another.
    VLiveRideAssembly* assembly = nullptr;
    // The database list the frame reads its current database from; empty: ".databases" of the
    // program's configuration folder.
    std::wstring databaseList;
};

class VLiveRideCommands
{
public:
    // An empty current ride.
    explicit VLiveRideCommands(VLiveRideCommandLinks links);
    VLiveRideCommands(const VLiveRideCommands&) = delete;
    VLiveRideCommands& operator=(const VLiveRideCommands&) = delete;

    // F2. Idle: the dialog's ride (with the live settings as the ride's copy) becomes the current
    // ride and starts. During a ride: the pause request before the dialog and again after it,
    // whatever its result; on OK the dialog's first section, its a-priori information loaded, is
    // appended to the route and handed to the ride as an unscheduled exit. On OK the settings-
    // changed request in both cases. The start's exception ("Отсутствует соединение с базой
    // данных") is not caught.
    void OnStartRide();
    // Loads every route section's a-priori information and starts the ride control; false when a
    // ride runs already (nothing changed), when the operator aborts at the passport question or
    // when the control does not start. Without a database connection std::runtime_error
    // "Отсутствует соединение с базой данных [file:line]".
    bool StartRide(std::shared_ptr<VLiveRideDescr> ride);
    // F3: "Остановить поездку?" while a ride runs; Yes raises the stop request.
    void OnStopRide();
    // Stops and joins the ride, saves its results (ask: the save question and the one of the short
    // sections; without it, as at the program's end, the short sections are kept), deletes the
    // saved sections and returns to idle; without a ride only the idle state, the title and
    // "Останов".
    void StopRide(bool ask);
    // Writes one trip file per finished section and reports each to the ride-control system when
    // it started the ride; false when a file could not be written. ask: the save question first
    // and the one of the short sections; without it, as during a ride, a short section is left
    // for the stop.
    bool SaveResults(bool ask);
    // F4, F7, Ctrl+F12: the pause, save-notices and exit requests.
    void OnPause();
    void OnSaveNotices();
    void OnChroute();
    // Ctrl+F11: asks, then raises the cancel-exit request.
    void OnUndoChroute();
    // Connects the section's database when it names another than the connected one, then loads
    // its a-priori information at the time; false with the reason in the a-priori's status text
    // (a connection failure is logged too).
    bool LoadSectionAprinfo(VAprinfo& aprinfo, const VLiveRouteFragment& section, const VTime& time);
    // At start-up: the recordings of processes that ended abnormally, offered for saving. Yes
    // writes each into its ride's folder (the spooler folder when the section names none) and
    // deletes it once written; No keeps them all.
    void RecoverOrphanedSections();

    std::shared_ptr<VLiveRideDescr> GetCurrentRide() const { return currentRide; }
    void SetCurrentRide(std::shared_ptr<VLiveRideDescr> ride);

private:
    // When the finished sections are saved, which decides what becomes of a short one.
    enum class VSaveMoment
    {
        // No question; a short section waits for the stop.
        DURING_RIDE,
        // The save question, then the question of the short sections.
        ASKED,
        // No question; a short section is kept for the next start.
        UNASKED
    };

    // The finished sections written; the sections that failed are left. discard: the operator
    // confirmed that nothing is saved.
    bool Save(VSaveMoment moment, bool& discard);
    void AddUnscheduledSection(VLiveRideDescr& chosen);
    // The ride's report of a written or failed trip file.
    void ReportTripFile(const std::wstring& path, bool saved, const std::wstring& notice) const;
    // Sends the text to the ride-control system of the current ride.
    void Broadcast(const std::wstring& text) const;
    // Tells the operator of the recordings left in the temporary folder.
    void TellKept(const std::vector<std::wstring>& folders) const;

    VLiveRideCommandLinks links;
    std::shared_ptr<VLiveRideDescr> currentRide;
    // The short sections the ride's savings left for its stop, each logged once.
    std::set<unsigned> shortLeft;
};
