#include "live/ride/routefragment.h"

namespace
{

// -1, 0 or +1 as a lies before, at or after b.
int CompareWayCoords(const VWayCoord& a, const VWayCoord& b)
{
    if (a.km != b.km)
        return a.km < b.km ? -1 : 1;
    if (a.m != b.m)
        return a.m < b.m ? -1 : 1;
    return 0;
}

} // namespace

VLiveRouteFragment::VLiveRouteFragment(std::shared_ptr<VDirWay> way, std::shared_ptr<VWayPoint> start,
                                       std::shared_ptr<VWayPoint> end)
    : way(std::move(way)), start(std::move(start)), end(std::move(end))
{
    // A fragment's identifiers come from the control message, never from this machine.
    ids.adapterId.clear();
}

std::int32_t VLiveRouteFragment::GetDirection() const
{
    if (direction != 0)
        return direction;
    if (!start || !end)
        return 0;
    return CompareWayCoords(end->coord, start->coord);
}

bool VLiveRouteFragment::Contains(const VWayCoord& coord) const
{
    if (!start || !end)
        return false;
    const bool forward = direction == 1 || (direction == 0 && CompareWayCoords(start->coord, end->coord) <= 0);
    const VWayCoord& low = forward ? start->coord : end->coord;
    const VWayCoord& high = forward ? end->coord : start->coord;
    return CompareWayCoords(low, coord) <= 0 && CompareWayCoords(coord, high) <= 0;
}
