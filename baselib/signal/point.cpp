/*
 * Scans a deque from front to back for the sample nearest to a coordinate.
 */
#include "baselib/signal/point.h"

std::deque<VPoint>::const_iterator FindNearestSample(const std::deque<VPoint>& samples, double coordinate)
{
    auto nearest = samples.end();
    double nearestDistance = 0;
    for (auto it = samples.begin(); it != samples.end(); ++it)
    {
        const double distance = std::fabs(it->coordinate - coordinate);
        // The strict comparison keeps the earlier of equally near samples, and the end() test
        // admits the first.
        if (nearest == samples.end() || distance < nearestDistance)
        {
            nearest = it;
            nearestDistance = distance;
        }
    }
    return nearest;
}
