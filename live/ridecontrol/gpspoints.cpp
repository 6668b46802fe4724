#include "live/ridecontrol/gpspoints.h"

#include <cmath>

void VGpsPointMap::Merge(const std::map<int, VGpsPoint>& batch, double currentCoord)
{
    for (const auto& [key, point] : batch)
        points.insert_or_assign(key, point);
    const double low = std::floor(currentCoord - window);
    const double high = std::ceil(currentCoord + window);
    points.erase(points.begin(), points.lower_bound(static_cast<int>(low)));
    points.erase(points.upper_bound(static_cast<int>(high)), points.end());
}

VGpsPoint VGpsPointMap::Get(double coord) const
{
    const auto found = points.find(static_cast<int>(coord));
    return found == points.end() ? VGpsPoint{} : found->second;
}
