#pragma once

// The main frame's side of a ride: the worker threads of the ride control never touch a window,
// so the GUI thread picks up what they publish on a one-shot 25 ms timer. Each tick refreshes the
// status bar, hands the changed records to the panels, drains the message queue into the lists
// and dialogs, answers the ride control's questions and stops the ride when the ride thread has
// ended or failed. The frame only implements the host and hands in its windows.

#include "live/frame/rideviews.h"
#include "live/ridecontrol/ridecontrol.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class VBasicOverstep;

// The status bar fields the tick fills.
enum VLiveStatusField : int
{
    STATUS_RIDE_STATE = 0,
    STATUS_POSITION = 1,
    STATUS_SOURCE = 2,
    STATUS_DISTANCE = 3,
    STATUS_RIDE_DATE = 4,
    STATUS_RIDE_IDS = 5,
};

// The commands the tick enables during a ride: the exit (restart of the registration) and its
// cancellation.
inline constexpr int LIVE_COMMAND_CHROUTE = 116;
inline constexpr int LIVE_COMMAND_UNDO_CHROUTE = 117;

// "Положение: " and both direction names when either direction is set, else the name of 0 alone.
std::wstring MakePositionStatus(int kmDirection, int moveDirection);
// "<name> [42.5%]": the replayed share with one decimal.
std::wstring MakeReplayStatus(const std::wstring& fileName, float percent);
// Stream kind 1 is the original stream, any other a duplicate; the developer mode adds the
// stream quality.
std::wstring MakeNetworkStatus(int streamKind, int quality, bool developerMode);
// The distance in whole metres below 10 km, in km with one decimal from there; a positive ride
// time adds its duration, and in the developer mode after more than 10 s and 500 m the mean speed.
std::wstring MakeDistanceStatus(double metres, std::int64_t seconds, bool developerMode);
// "Дата поездки: " and the time to the second, day first.
std::wstring MakeRideDateStatus(const VTime& time);

// What the tick reads of the settings; taken anew on every tick, so that a change of the
// settings counts from the next one.
struct VLiveTickOptions
{
    bool developerMode = false;
    // RestrictionBell: a speed-restricting overstep of the oversteps' lists rings.
    bool restrictionBell = false;
    // ExpressBell: every express assessment of the geometry rings.
    bool expressBell = false;
};
// The developer mode of ".debug" and the bells of the live settings.
VLiveTickOptions ReadTickOptions();

// What the tick asks of the main frame.
class VLiveTickHost
{
public:
    virtual ~VLiveTickHost() = default;

    virtual void SetStatusText(int field, const std::wstring& text) = 0;
    virtual void EnableCommand(int id, bool enable) = 0;
    // The modal start-point confirmation (VLiveRideControl::VStartPointQuestion).
    virtual std::optional<VWayCoord> AskStartPoint(double bindingPath, double coord, const VWayCoord& wayCoord,
                                                   const std::wstring& pointText) = 0;
    // The ride commands: the stop, with the save question when asked, and the saving of the
    // finished sections.
    virtual void StopRide(bool ask) = 0;
    virtual bool SaveResults(bool ask) = 0;
    // The speed-restriction export of a restricting overstep, with a copy of the car's location.
    virtual void ExportOverstep(const VTrackLocation& location, const boost::shared_ptr<VBasicOverstep>& overstep) = 0;
    // The folder the ride's files go to when no other is known.
    virtual void SetOutputFolder(const std::wstring& folder) = 0;
    virtual void Ring() = 0;
    // Starts the one-shot timer of the next tick.
    virtual void RestartTimer() = 0;
};

// Where a tick ended.
enum class VLiveTickEnd
{
    // No ride runs: nothing but the next tick.
    NO_RIDE,
    // The ride thread failed: the error was shown and the ride stopped.
    RIDE_FAILED,
    // The ride was stopped while the start point was being confirmed.
    STOPPED_AT_START_POINT,
    // Every step ran.
    COMPLETE,
};

class VLiveRideTick
{
public:
    using VOptionsSource = std::function<VLiveTickOptions()>;
    // The period of the one-shot timer, ms.
    static constexpr int PERIOD_MS = 25;
    // The error box of a failed ride thread.
    static constexpr const wchar_t* RIDE_ERROR_TEXT = L"Ошибка в процессе поездки";

    VLiveRideTick(VLiveRideControl& control, VLiveRideViews& views, VLiveTickHost& host,
                  VOptionsSource options = ReadTickOptions);

    // One tick. Whatever path it takes, and also when a step throws, it ends by restarting the
    // timer, so that ticks never overlap and never stop.
    VLiveTickEnd Run();
    // Hands every queued message to its target, oldest first. The queue is taken out under its
    // lock and handled outside it, so that the ride thread never waits for the lists, the
    // export's disk work or a bell.
    void ProcessRideMessages();

private:
    VLiveTickEnd RunSteps(const VLiveTickOptions& options);
    void UpdateStatus(const VLiveTickOptions& options);
    void TakeRecords();
    void HandleMessage(const VLiveMessageData& message, const VLiveTickOptions& options);
    void HandleOverstep(const boost::shared_ptr<VBasicOverstep>& overstep, const VLiveTickOptions& options);
    void SetRideTime(const VTime& time);

    VLiveRideControl& control;
    VLiveRideViews& views;
    VLiveTickHost& host;
    VOptionsSource options;
    // The records last taken; a take copies into them, so that the location's description of
    // this machine is made once rather than on every tick.
    VTrackLocation location;
    VLiveCurrentValues values;
};
