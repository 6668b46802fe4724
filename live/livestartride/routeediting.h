#pragma once

// The editing rules of the route the operator builds on the start-ride dialog's route page: what
// activating a node of the route source tree and the editing buttons do to the route. The dialog
// shows a refusal in a box and rebuilds its route tree after every change.

#include "live/ride/routefragment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using VLiveRoute = std::vector<VLiveRouteFragment>;

// The last section is open while its end is the unspecified point.
bool IsOpenSection(const VLiveRouteFragment& section);
bool HasOpenLastSection(const VLiveRoute& route);

// What an activation did: the route changed, or the words it was refused with, or neither (the
// free-point dialog was cancelled).
struct VRouteEdit
{
    bool changed = false;
    std::wstring refusal;
};

// Runs the free-point dialog over the shared free point; true when it ended with OK.
using VFreePointEditor = std::function<bool()>;

// A point node of the way: closes the open last section when the point lies on its way, or starts
// a new open section at the point. A free point is edited first and must then lie within its way
// (both ends included) to start a section.
VRouteEdit ActivateRoutePoint(VLiveRoute& route, const std::shared_ptr<VDirWay>& way,
                              const std::shared_ptr<VWayPoint>& point, const VFreePointEditor& editFreePoint);
// A way node: a section over the whole way, from a new way start point to a new way end point.
VRouteEdit ActivateRouteWay(VLiveRoute& route, const std::shared_ptr<VDirWay>& way);

// "Удалить с начала": drops the first section.
void RemoveFirstSection(VLiveRoute& route);
// "Удалить с конца": opens a closed last section, drops an open one.
void RemoveLastSection(VLiveRoute& route);
// "Перевернуть точки": swaps the ends of the last section.
void ReverseLastSection(VLiveRoute& route);
