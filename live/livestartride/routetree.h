#pragma once

// The nodes of the route page's two trees as plain data, which the start-ride dialog puts into
// its tree controls: the route source tree, whose nodes the operator activates to build the
// route, and the route tree, which shows the route.

#include "live/livestartride/routeediting.h"
#include "live/livestartride/waylist.h"

#include <memory>
#include <string>
#include <vector>

struct VRouteTreeNode
{
    std::wstring label;
    // A way node has the way alone, a point node the way and the point; group nodes neither.
    std::shared_ptr<VDirWay> way;
    std::shared_ptr<VWayPoint> point;
    std::vector<VRouteTreeNode> children;
};

// One way node per entry with points, labelled with the way and its extent: "Пользовательская
// точка", "Начало участка: …", "Стрелки" with the switches, "Станции" with a node "<name>
// (<code>)" of its start, axis and end per station (each group only when there is one), and
// "Конец участка: …".
std::vector<VRouteTreeNode> MakeRouteSourceNodes(const VDirWayList& ways);
// One node per section labelled with its way, whose two children name its start and end point;
// no node carries data.
std::vector<VRouteTreeNode> MakeRouteNodes(const VLiveRoute& route);
