#pragma once

// The dialog in which the operator chooses where a ride goes, and the types of its way list.

#include "live/ride/dirway.h"
#include "live/ride/waypoint.h"

#include <wx/treebase.h>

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

    // The item data of the trees' nodes: the way of the node, shared with the way list.
    struct TreeCommonData : public wxTreeItemData
    {
        enum Kind
        {
            WAY_NODE = 0,
            POINT_NODE = 1,
        };

        TreeCommonData(Kind kind, std::shared_ptr<VDirWay> way) : kind(kind), way(std::move(way)) {}

        Kind kind;
        std::shared_ptr<VDirWay> way;
    };

    // A node of a whole way.
    struct TreeDirWayData : public TreeCommonData
    {
        explicit TreeDirWayData(std::shared_ptr<VDirWay> way) : TreeCommonData(WAY_NODE, std::move(way)) {}
    };

    // A node of a point of the way; copies share the way and the point.
    struct TreePointsData : public TreeCommonData
    {
        TreePointsData(std::shared_ptr<VDirWay> way, std::shared_ptr<VWayPoint> point)
            : TreeCommonData(POINT_NODE, std::move(way)), point(std::move(point))
        {
        }

        std::shared_ptr<VWayPoint> point;
    };
};
