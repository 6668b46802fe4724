#pragma once

// The ride thread of the live program as its ride control runs it: the program's processing
// context (VLiveRideContext) with the tape pages printed through a print queue of the ride, the
// gap extractor and the rail-profile source of every route section, the measuring computer of the
// settings and the program's coordinate server. The main frame and the tests make the ride thread
// here alike.
//
// The settings are taken on the GUI thread before each ride (TakeSettings); the ride thread reads
// only those copies, so that a change in the setup dialog reaches the next ride and never the
// running one. The print switches are the settings' print flags, read at every kilometre.

#include "live/receiver/livereceiver.h"
#include "live/ridecontrol/ridecontrol.h"
#include "live/ridethread/ridethread.h"
#include "live/settings/printflags.h"
#include "live/threads/guarded.h"

#include <memory>
#include <string>

class VLiveCoordServer;
struct VLiveConfig;

// The name of every print job and tape PDF of a ride.
inline constexpr wchar_t LIVE_TAPE_JOB_NAME[] = L"Путеизмерительная лента";

class VLiveRideAssembly
{
public:
    // The program's coordinate server; none leaves it out. Until TakeSettings the receiver's
    // defaults, no print switch and the printer.
    explicit VLiveRideAssembly(VLiveCoordServer* coordServer = nullptr);
    VLiveRideAssembly(const VLiveRideAssembly&) = delete;
    VLiveRideAssembly& operator=(const VLiveRideAssembly&) = delete;

    // GUI thread, before a ride starts: the measuring computer (Sensor, SensorPort), DUMP_INM,
    // the print flags and the print folder (PrintFolder: the pages as PDF files there instead of
    // the printer).
    void TakeSettings(const VLiveConfig& config);

    // The links of a ride started now: the processing factory over the settings taken last.
    VLiveRideThreadLinks MakeLinks() const;
    // The ride thread to construct VLiveRideControl with: each ride runs VLiveRideThread over
    // MakeLinks. The assembly must outlive the control.
    VLiveRideControl::VRideThread MakeRideThread() const;

private:
    VLiveCoordServer* const coordServer;
    VLockedValue<VLiveReceiverSettings> receiver;
    VLockedValue<std::shared_ptr<const VLivePrintFlags>> printFlags;
    VLockedValue<std::wstring> printFolder;
};
