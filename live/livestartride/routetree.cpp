/*
 * Builds both trees as nested plain nodes, without touching a control. MakeRouteSourceNodes hands
 * out the way and point objects of the list entries themselves, so what the operator activates
 * reaches the route as the same shared object. MakeRouteNodes takes only labels from the route.
 */
#include "live/livestartride/routetree.h"

namespace {

// A node with neither way nor point. The dialog attaches no data to it, so activating it in the
// source tree does nothing.
VRouteTreeNode Group(const std::wstring& label)
{
    return {label, nullptr, nullptr, {}};
}

VRouteTreeNode PointNode(const std::wstring& label, const VDirWayEntry& entry, const std::shared_ptr<VWayPoint>& point)
{
    return {label, entry.way, point, {}};
}

VRouteTreeNode PointNode(const VDirWayEntry& entry, const std::shared_ptr<VWayPoint>& point)
{
    return PointNode(point->GetDescription(), entry, point);
}

} // namespace

std::vector<VRouteTreeNode> MakeRouteSourceNodes(const VDirWayList& ways)
{
    std::vector<VRouteTreeNode> nodes;
    for (const VDirWayEntry& entry : ways)
    {
        // An entry without its free point or its way ends would give nodes with null points, so it
        // is left out of the tree.
        if (!entry.freePoint || !entry.wayStart || !entry.wayEnd)
            continue;
        VRouteTreeNode way{entry.way->GetSectionText(), entry.way, nullptr, {}};
        way.children.push_back(PointNode(L"Пользовательская точка", entry, entry.freePoint));
        way.children.push_back(
            PointNode(L"Начало участка: " + WayCoordToString(entry.wayStart->coord), entry, entry.wayStart));
        if (!entry.switches.empty())
        {
            VRouteTreeNode switches = Group(L"Стрелки");
            for (const auto& point : entry.switches)
                switches.children.push_back(PointNode(entry, point));
            way.children.push_back(std::move(switches));
        }
        if (!entry.stations.empty())
        {
            VRouteTreeNode stations = Group(L"Станции");
            for (const auto& station : entry.stations)
            {
                VRouteTreeNode node = Group(station->name + L" (" + station->code + L")");
                // The three station points must be set, as PointNode reads the description of
                // each.
                for (const auto& point : {station->start, station->axis, station->end})
                    node.children.push_back(PointNode(entry, point));
                stations.children.push_back(std::move(node));
            }
            way.children.push_back(std::move(stations));
        }
        way.children.push_back(PointNode(L"Конец участка: " + WayCoordToString(entry.wayEnd->coord), entry, entry.wayEnd));
        nodes.push_back(std::move(way));
    }
    return nodes;
}

std::vector<VRouteTreeNode> MakeRouteNodes(const VLiveRoute& route)
{
    std::vector<VRouteTreeNode> nodes;
    // Both ends must be set, but an end may be the unspecified point: an open section still gets
    // two children.
    for (const VLiveRouteFragment& section : route)
        nodes.push_back({section.way->GetDirWayText(),
                         nullptr,
                         nullptr,
                         {Group(section.start->GetDescription()), Group(section.end->GetDescription())}});
    return nodes;
}
