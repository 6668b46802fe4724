/*
 * Gathers the overloads for appending a point in Add, which widens the running Y extremes before
 * storing the point, so GetMinY and GetMaxY answer without a scan.
 */
#include "grlib/providers/dequedata.h"

#include <algorithm>
#include <utility>

double VDequeData::GetMinY() const
{
    return minY;
}

double VDequeData::GetMaxY() const
{
    return maxY;
}

void VDequeData::AddPoint(double x, double y, std::uint64_t flags)
{
    Add({x, y, 0, 0, {}, flags});
}

void VDequeData::AddPoint(double x, double sizeX, double y, double sizeY, const std::wstring& label,
                          std::uint64_t flags)
{
    Add({x, y, sizeX, sizeY, label, flags});
}

void VDequeData::AddPoint(const VFlaggedPoint& point)
{
    Add({std::get<0>(point), std::get<1>(point), 0, 0, {}, std::get<2>(point)});
}

// After points with y 3 and 8 and a Clear, a new point with y 5 still leaves the extremes at 3 and
// 8.
void VDequeData::Clear()
{
    points.clear();
}

void VDequeData::Add(VDataPoint point)
{
    // A NaN y leaves the extremes as they are.
    minY = std::min(minY, point.y);
    maxY = std::max(maxY, point.y);
    points.push_back(std::move(point));
}
