/*
 * Appends points to the inherited list and widens the running Y extremes as each arrives, so the Y
 * bounds need no scan.
 */
#include "grlib/providers/vectordata.h"

#include <algorithm>

double VVectorData::GetMinY() const
{
    return minY;
}

double VVectorData::GetMaxY() const
{
    return maxY;
}

void VVectorData::AddPoint(double x, double y, std::uint64_t flags)
{
    // A NaN y leaves the extremes as they are.
    minY = std::min(minY, y);
    // The kept extreme must stay the first argument, since std::max returns it when a comparison
    // with NaN is false.
    maxY = std::max(maxY, y);
    points.push_back({x, y, 0, 0, {}, flags});
}

void VVectorData::AddPoint(const VFlaggedPoint& point)
{
    AddPoint(std::get<0>(point), std::get<1>(point), std::get<2>(point));
}

void VVectorData::Reserve(std::size_t n)
{
    points.reserve(n);
}

void VVectorData::Clear()
{
    points.clear();
    // clear() alone leaves the capacity in place; after this a refill may need Reserve again.
    points.shrink_to_fit();
}
