/*
 * Edits the route in place at its two ends: activating a tree node closes or appends a section at
 * the back, and the buttons drop, reopen or reverse sections. Both activation functions ask
 * HasOpenLastSection first, so a new section is not appended behind an open one. A refusal comes
 * back as text and leaves the route as it was.
 */
#include "live/livestartride/routeediting.h"

namespace {

std::shared_ptr<VWayPoint> NewPoint(std::int32_t kind, const VWayCoord& coord)
{
    auto point = std::make_shared<VWayPoint>();
    point->kind = kind;
    point->coord = coord;
    return point;
}

// Compares the codes, not the pointers, so two extents of one way held as separate objects still
// count as the same way.
bool SameWay(const VDirWay& a, const VDirWay& b)
{
    return a.directionCode == b.directionCode && a.wayNumber == b.wayNumber;
}

} // namespace

bool IsOpenSection(const VLiveRouteFragment& section)
{
    return !section.end || section.end->kind == WAY_POINT_NONE;
}

bool HasOpenLastSection(const VLiveRoute& route)
{
    return !route.empty() && IsOpenSection(route.back());
}

VRouteEdit ActivateRoutePoint(VLiveRoute& route, const std::shared_ptr<VDirWay>& way,
                              const std::shared_ptr<VWayPoint>& point, const VFreePointEditor& editFreePoint)
{
    // The editor runs before the checks, so they see the coordinates just entered; a cancel
    // returns neither a change nor a refusal.
    if (point->kind == WAY_POINT_USER && !editFreePoint())
        return {};
    if (HasOpenLastSection(route))
    {
        if (!SameWay(*way, *route.back().way))
            return {false, L"Точки начала и конца участка маршрута должны лежать на одном пути"};
        route.back().end = point;
        return {true, L""};
    }
    if (point->kind == WAY_POINT_USER && !(way->section.start <= point->coord && point->coord <= way->section.end))
        return {false, L"Пользовательская точка должна лежать внутри участка"};
    route.emplace_back(way, point, NewPoint(WAY_POINT_NONE, VWayCoord()));
    return {true, L""};
}

VRouteEdit ActivateRouteWay(VLiveRoute& route, const std::shared_ptr<VDirWay>& way)
{
    if (HasOpenLastSection(route))
        return {false, L"Не возможно добавить полный путь к незакрытому участку"};
    route.emplace_back(way, NewPoint(WAY_POINT_WAY_START, way->section.start),
                       NewPoint(WAY_POINT_WAY_END, way->section.end));
    return {true, L""};
}

void RemoveFirstSection(VLiveRoute& route)
{
    if (!route.empty())
        route.erase(route.begin());
}

void RemoveLastSection(VLiveRoute& route)
{
    if (route.empty())
        return;
    // Two calls drop a closed section: the first turns A - B into A with an unspecified end, the
    // second removes it.
    if (IsOpenSection(route.back()))
        route.pop_back();
    else
        route.back().end = NewPoint(WAY_POINT_NONE, VWayCoord());
}

void ReverseLastSection(VLiveRoute& route)
{
    if (!route.empty())
        std::swap(route.back().start, route.back().end);
}
