#pragma once

// One fragment of a ride's route: a way between two points, the a-priori information loaded for
// it, the ride identifiers and the database chosen for it.

#include "calclib/pipeline/hostinfo.h"
#include "live/ride/dirway.h"
#include "live/ride/waypoint.h"
#include "t6flib/coords/waycoord.h"
#include "uilib/databasedialogs/databasedescription.h"

#include <cstdint>
#include <memory>

class VAprinfo;

struct VLiveRouteFragment
{
    // Shares the way and the points; direction 0, no a-priori information, empty identifiers and
    // database.
    VLiveRouteFragment(std::shared_ptr<VDirWay> way, std::shared_ptr<VWayPoint> start,
                       std::shared_ptr<VWayPoint> end);

    // The stored direction when it is not 0; else +1 when the end lies after the start, -1
    // before, 0 at the same place (kilometres compared first, then metres). 0 without a point.
    std::int32_t GetDirection() const;
    // Whether the coordinate lies between the points, both included: forward when the stored
    // direction is 1, or 0 with the start before the end; backward otherwise, the end then being
    // the lower bound. False when either point is missing.
    bool Contains(const VWayCoord& coord) const;

    std::shared_ptr<VDirWay> way;
    std::shared_ptr<VWayPoint> start;
    std::shared_ptr<VWayPoint> end;
    // 0 lets the points decide, 1 forward, any other value backward.
    std::int32_t direction = 0;
    // Each fragment holds a copy of its own once loaded.
    std::shared_ptr<VAprinfo> aprinfo;
    VHostInfo ids;
    VDatabaseDescription database;
};
