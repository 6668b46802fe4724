#pragma once

// What a selected item of the road tree or the route tree stands for. The kind of the way
// selection stays -1 on the road tree: its items mix main and station ways.

#include "uilib/trees/directionselection.h"

#include <cstdint>
#include <string>
#include <vector>

struct VRoadValues
{
    std::wstring code;
    std::wstring name;
};

struct VDistanceValues
{
    std::wstring kindName; // ENU_DIST_NAME.name
    std::wstring code;
    std::wstring name;
};

// The direction and way of a distance section and its range.
using VDistanceSectionValues = VWaySectionEntry;

VTreeSelection SelectRoad(const VRoadValues& road);
// The sections loaded under the distance, one entry each; none leaves the selection empty.
VTreeSelection SelectDistance(const VRoadValues& road, const VDistanceValues& distance,
                              const std::vector<VDistanceSectionValues>& sections);
VTreeSelection SelectRoadDistanceSection(const VRoadValues& road, const VDistanceValues& distance,
                                         const VDistanceSectionValues& section);

// A route: a copy of it with its statements and its name as text.
VTreeSelection SelectRoute(const VWaySelection& route);
// One section of a route (its position among the route's entries; std::out_of_range beyond them).
VTreeSelection SelectRouteSection(const VWaySelection& route, std::uint64_t position);
// The root of the route tree: the whole database without a text.
VTreeSelection SelectAllRoutes();
