#include "grlib/providers/vectordata.h"

#include <algorithm>

std::size_t VVectorData::GetCount() const
{
    return points.size();
}

double VVectorData::GetX(std::size_t i) const
{
    return points.at(i).x;
}

double VVectorData::GetY(std::size_t i) const
{
    return points.at(i).y;
}

std::uint64_t VVectorData::GetFlags(std::size_t i) const
{
    return points.at(i).flags;
}

double VVectorData::GetMinY() const
{
    return minY;
}

double VVectorData::GetMaxY() const
{
    return maxY;
}

double VVectorData::GetMinX() const
{
    return points.empty() ? 0 : points.front().x;
}

double VVectorData::GetMaxX() const
{
    return points.empty() ? 0 : points.back().x;
}

void VVectorData::AddPoint(double x, double y, std::uint64_t flags)
{
    // A NaN y leaves the extremes as they are.
    minY = std::min(minY, y);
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
    points.shrink_to_fit();
}
