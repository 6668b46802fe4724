#pragma once

// The dialog in which the operator chooses where a ride goes, and the types of its way list.

#include "live/ride/waypoint.h"

#include <memory>
#include <string>

class VLiveStartRideDialog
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
};
