#pragma once

// What the main frame does with a control message the receiver queued: reads it into a new ride
// description, refuses it when it cannot be read or lacks data, and then stops the ride, starts a
// new one or moves the running one to the message's first fragment. Runs on the GUI thread, one
// message at a time, and sends nothing back: the outcome shows in the log, the status bar and
// what the ride then does.

#include "live/control/commandthread.h"
#include "live/ridecontrol/ridedatabases.h"

#include <memory>
#include <string>

class VAprinfo;
class VDetectOptions;
class VIBDatabase;
class VLiveRideControl;
class VProgressInterface;
class VTime;
struct VLiveRideDescr;
struct VLiveRouteFragment;

// What the handling needs of the program's main frame.
class VControlMessageHost : public VRideDatabaseHost
{
public:
    // Starts the ride of the description (loading every fragment's a-priori information); false
    // when it does not run.
    virtual bool StartRide(std::shared_ptr<VLiveRideDescr> ride) = 0;
    // Stops the ride and saves its results; ask: the operator confirms the stop first.
    virtual void StopRide(bool ask) = 0;
    // Loads the fragment's a-priori information as valid at the time; false with the reason in the
    // a-priori's status text.
    virtual bool LoadFragmentAprinfo(VAprinfo& aprinfo, const VLiveRouteFragment& fragment, const VTime& time) = 0;
    virtual void SetCurrentRide(std::shared_ptr<VLiveRideDescr> ride) = 0;
    virtual VLiveRideControl& GetRideControl() = 0;
    // The main database connection.
    virtual VIBDatabase& GetDatabase() = 0;
    // The process-wide detection options.
    virtual VDetectOptions& GetDetectOptions() = 0;
    // Field 0 of the status bar.
    virtual void SetStatusText(const std::wstring& text) = 0;
    // A message box with an OK button, centred on the frame.
    virtual void ShowMessage(const std::wstring& text, const std::wstring& caption) = 0;
    // A progress window with one gauge and no cancel button; closed when the interface goes.
    virtual std::unique_ptr<VProgressInterface> NewProgress(const std::wstring& title) = 0;
};

// Handles one message text as the receiver queued it.
void HandleControlMessage(VControlMessageHost& host, const std::wstring& text);

// Binds the receiver's three events on the frame to the handling and starts the receiver, when
// the host's settings let control messages in; with ControlMessages off nothing is bound and no
// receiver runs (none is given). The receiver's errors go to the log at level error, its start
// at level info.
std::unique_ptr<command_thread> StartControlHandling(wxEvtHandler& frame, VControlMessageHost& host,
                                                     const VControlReceiverSettings& settings);
