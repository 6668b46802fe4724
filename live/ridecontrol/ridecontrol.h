#pragma once

// The controller of the rides of the live program. The main frame holds one for its whole life.
// The GUI thread and the control-message handling steer a ride only by setting the request flags;
// the ride thread reports through the guarded values below, which the main frame reads on its
// timer, and through the message queue. A request set twice before the ride thread saw it acts
// once.

#include "calclib/pipeline/livemessagedata.h"
#include "calclib/pipeline/positionanalyser.h"
#include "live/binder/coordbinder.h"
#include "live/ride/currentvalues.h"
#include "live/ride/ridedescr.h"
#include "live/ride/routefragment.h"
#include "live/ridecontrol/gpspoints.h"
#include "live/ridecontrol/ridesettings.h"
#include "live/ridecontrol/ridetimer.h"
#include "live/threads/basicthread.h"
#include "live/threads/guarded.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class VAprinfo;

enum VLiveRideState : int
{
    RIDE_WAITING_START_POINT = 0,
    RIDE_DECODING = 1,
    RIDE_PAUSED = 2,
    RIDE_WAITING_CHANGE = 3,
    RIDE_CHANGING = 4,
    RIDE_RESTARTING = 5,
    RIDE_FINISHING = 6,
    RIDE_STOPPED = 7,
};

class VLiveRideControl : public threads::basic_thread
{
public:
    // The ride itself: runs on the ride thread started by StartRide, sets "started" once its
    // set-up is done and "finished" when it gives up (see basic_thread).
    using VRideThread = std::function<void(VLiveRideControl&)>;
    // Asks the operator to confirm a start point on the GUI thread: the binding path, the start
    // coordinate and its way coordinate, the point's kind text. The way coordinate entered when
    // the operator accepted, none when the operator declined.
    using VStartPointQuestion =
        std::function<std::optional<VWayCoord>(double bindingPath, double coord, const VWayCoord& wayCoord,
                                               const std::wstring& pointText)>;

    // Every flag off, state "Останов", nothing queued, the timer reset.
    VLiveRideControl(std::wstring spoolerFolder, VRideThread rideThread, const VLiveRideSettings& settings = {});
    // Ends a ride thread still running before the fields it reads go.
    ~VLiveRideControl() override;

    // Hands the ride over, clears the values of the last ride and starts the ride thread; true
    // when the thread reported started, false when it gave up first.
    bool StartRide(std::shared_ptr<VLiveRideDescr> ride);
    // Joins the ride thread when there is one, clears every request and pending flag and sets
    // "Останов".
    void StopRide();
    void RequestStop() { stopRequested.Set(); }
    // The fragment (its a-priori information loaded) replaces a requested exit the ride thread
    // has not taken yet.
    void RequestUnscheduledExit(const VLiveRouteFragment& fragment);
    void RequestSaveNotices() { saveNotices.Set(); }
    // On the GUI timer while a ride runs: when the binder asked for a confirmation, asks the
    // operator and sets "confirmed" (the start coordinate then that of the way coordinate
    // entered) or "rejected" (nothing else changed).
    void ConfirmStartPoint(const VStartPointQuestion& ask);

    // For the ride thread: the exit point of a request not taken yet, the request then cleared.
    std::optional<VLiveRouteFragment> TakeUnscheduledExit();
    // For the ride thread: whether a cancel request meets a pending exit. The request is cleared
    // either way, so that a cancel made while no exit was pending does not cancel a later one.
    bool TakeCancelExit();
    // For the ride thread: stores a batch of GPS points and drops those outside the window
    // around the current coordinate.
    void MergeGpsPoints(const std::map<int, VGpsPoint>& batch, double currentCoord);
    VGpsPoint GetGpsPoint(double coord) const;
    void PushMessage(VLiveMessageData message);
    // The queued messages, the queue then empty.
    std::deque<VLiveMessageData> TakeMessages();

    VLiveRideSettings GetSettings() const { return settings.Get(); }
    // Takes effect for a running ride when it sees reloadSettings.
    void SetSettings(const VLiveRideSettings& value) { settings.Set(value); }
    const std::wstring& GetSpoolerFolder() const { return spoolerFolder; }

    // The HTML report of a fragment's a-priori information, "<name>_aprinfo.html" in the
    // fragment's folder; whether it was written.
    static bool WriteAprinfoPage(const std::wstring& folder, const std::wstring& name, const VAprinfo& aprinfo);
    // The loading message of a fragment's a-priori information, "<name>_aprinfo_warning.log" in
    // CP1251; true when written, and when the loading said nothing.
    static bool WriteAprinfoLogs(const std::wstring& folder, const std::wstring& name, const VAprinfo& aprinfo);

    // The state's name; empty for a number that is no state.
    static std::wstring GetStateName(int state);

    VGuardedFlag decodingFinished;
    VGuardedFlag pauseToggle;
    VGuardedFlag actNow;
    VGuardedFlag cancelExit;
    VGuardedFlag saveNotices;
    VGuardedFlag confirmationRequested;
    VGuardedFlag startPointConfirmed;
    VGuardedFlag startPointRejected;
    VGuardedFlag exitPending;
    VGuardedFlag unscheduledExitPending;
    VGuardedFlag reloadSettings;

    VLockedValue<std::shared_ptr<VLiveRideDescr>> ride;
    // Written by the ride thread and the binder; read by the GUI while the binder waits for the
    // confirmation.
    VLockedValue<VStartPoint> startPoint;
    // The a-priori information of the current section, from the ride's own situation.
    VLockedValue<std::shared_ptr<const VAprinfo>> sectionAprinfo;
    VGuardedValue<VLiveCurrentValues> currentValues;
    VGuardedValue<VTrackLocation> location;
    VAtomicValue<int> state{RIDE_STOPPED};
    VAtomicValue<float> replayedShare;
    // Metres travelled since the ride began, over every fragment.
    VAtomicValue<double> path;
    VAtomicValue<int> moveDirection;
    VAtomicValue<int> kmDirection;
    VAtomicValue<int> receiverLink;
    VAtomicValue<int> queueLength;
    // Set when a fragment ended; the main frame saves its results and clears it.
    VLockedValue<bool> saveRequest;
    VRideTimer rideTimer;

private:
    std::wstring spoolerFolder;
    VRideThread rideThread;
    VLockedValue<VLiveRideSettings> settings;
    VGuardedFlag unscheduledExitRequested;
    VLockedValue<std::optional<VLiveRouteFragment>> exitPoint;
    // Mutable: a reader looks an entry up under the lock rather than copying the map.
    mutable VLockedValue<VGpsPointMap> gpsPoints{VGpsPointMap(VLiveRideSettings().gpsWindow)};
    VLockedValue<std::deque<VLiveMessageData>> messages;
};
