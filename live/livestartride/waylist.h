#pragma once

// The way list of the start-ride dialog: every way section of the network with the points a route
// can start or end at, loaded from the database and kept by the main frame between dialogs.

#include "live/livestartride/startridedialog.h"
#include "live/ride/dirway.h"
#include "live/ride/waypoint.h"

#include <memory>
#include <vector>

class VIBDatabase;
class VProgressInterface;
class VTime;

struct VDirWayEntry
{
    VDirWayEntry() = default;
    // Route sections and tree nodes share the points, so an entry is moved, never copied.
    VDirWayEntry(const VDirWayEntry&) = delete;
    VDirWayEntry& operator=(const VDirWayEntry&) = delete;
    VDirWayEntry(VDirWayEntry&&) = default;
    VDirWayEntry& operator=(VDirWayEntry&&) = default;

    // Whether the coordinate lies within the way's section, both ends included.
    bool Covers(const VWayCoord& coord) const;

    std::shared_ptr<VDirWay> way;
    // The one free point of the way, shared by every route section that uses one.
    std::shared_ptr<VWayPoint> freePoint;
    std::shared_ptr<VWayPoint> wayStart;
    std::shared_ptr<VWayPoint> wayEnd;
    std::vector<std::shared_ptr<VLiveStartRideDialog::Station>> stations;
    std::vector<std::shared_ptr<VWayPoint>> switches;
    // The free point, the way start and end, the switches, then each station's start, axis and
    // end; empty, like the three points, unless routes are built.
    std::vector<std::shared_ptr<VWayPoint>> points;
};

using VDirWayList = std::vector<VDirWayEntry>;

// Fills the list with the way sections of the database and, with buildRoutes, their switches and
// station sections whose periods hold on the day `today` (both ends of a period included). Reads
// in one read-only transaction that is rolled back. A failure is shown in a box and empties the
// list, so that no later dialog takes a half-loaded list for a loaded one; false then. The
// progress interface may be null.
bool LoadObjects(VIBDatabase& database, VDirWayList& ways, bool buildRoutes, const VTime& today,
                 VProgressInterface* progress);
