#pragma once

// The description of a ride being prepared or run, shared by the control-message handling, the
// ride start dialog, the main frame and the ride thread.

#include "baselib/time/timelib.h"
#include "live/ride/inmfileinfo.h"
#include "live/ride/routefragment.h"
#include "live/ridecontrol/ridesettings.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the frames of a ride come from.
enum VLiveDataSource : std::int32_t
{
    LIVE_SOURCE_NETWORK = 0,
    LIVE_SOURCE_FILE = 1,
};

// How the start-ride dialog chose the track of a ride.
enum VLiveSelectionMode : std::int32_t
{
    LIVE_SELECT_MAIN_WAY = 0,
    LIVE_SELECT_ROUTE = 1,
    LIVE_SELECT_STATION_WAY = 2,
};

struct VLiveRideDescr
{
    // Stamped with the current time, everything else empty or 0.
    VLiveRideDescr();

    // "сеть" for the network; for a file " файл [<name>]" (short) or
    // " файл [<path>] <count> кадров" (long), the count being last - first + 1 frame index, 0 while
    // the indices are unknown.
    std::wstring GetSourceText(bool shortForm) const;

    // "xml" or "json" when a control message of that form started the ride, else empty.
    std::wstring controlForm;
    // LIVE_SOURCE_NETWORK, or any other value for the replay of the INM file.
    std::int32_t dataSource = LIVE_SOURCE_NETWORK;
    VLiveInmFileInfo inmFile;
    VTime stamp;
    VWayCoord startPoint;
    // +1 when kilometres grow along the ride, -1 when they fall, 0 until set.
    std::int32_t kmDirection = 0;
    std::int32_t spare = 0;
    std::int32_t selectionMode = LIVE_SELECT_MAIN_WAY;
    std::vector<VLiveRouteFragment> route;
    // 0 to 4; the control handlers set 4 when a message chooses none.
    std::int32_t rideKind = 0;
    // The trip file a control message names.
    VFileName outputFile;
    std::wstring shiftChief;
    // The copy of the live settings the ride was prepared with, changed by a control message for
    // this ride alone.
    VLiveRideSettings settings;
};
