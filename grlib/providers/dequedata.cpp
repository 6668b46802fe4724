#include "grlib/providers/dequedata.h"

#include <algorithm>
#include <utility>

std::size_t VDequeData::GetCount() const
{
    return points.size();
}

double VDequeData::GetX(std::size_t i) const
{
    return points.at(i).x;
}

double VDequeData::GetY(std::size_t i) const
{
    return points.at(i).y;
}

double VDequeData::GetSizeX(std::size_t i) const
{
    return points.at(i).sizeX;
}

double VDequeData::GetSizeY(std::size_t i) const
{
    return points.at(i).sizeY;
}

std::uint64_t VDequeData::GetFlags(std::size_t i) const
{
    return points.at(i).flags;
}

std::wstring VDequeData::GetLabel(std::size_t i) const
{
    return points.at(i).label;
}

double VDequeData::GetMinY() const
{
    return minY;
}

double VDequeData::GetMaxY() const
{
    return maxY;
}

double VDequeData::GetMinX() const
{
    return points.empty() ? 0 : points.front().x;
}

double VDequeData::GetMaxX() const
{
    return points.empty() ? 0 : points.back().x;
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
