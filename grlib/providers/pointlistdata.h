#pragma once

#include "grlib/providers/datapoint.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The accessors of a provider that keeps its points in a container of VDataPoint (a deque or a
// vector): an index at or beyond the count raises the container's out-of-range error, and the X
// bounds are the X of the first and of the last point, 0 when empty (autoscale asks every
// provider, empty ones too).
template <class Base, class Container>
class VPointListData : public Base
{
public:
    std::size_t GetCount() const override { return points.size(); }
    double GetX(std::size_t i) const override { return points.at(i).x; }
    double GetY(std::size_t i) const override { return points.at(i).y; }
    double GetSizeX(std::size_t i) const override { return points.at(i).sizeX; }
    double GetSizeY(std::size_t i) const override { return points.at(i).sizeY; }
    std::uint64_t GetFlags(std::size_t i) const override { return points.at(i).flags; }
    std::wstring GetLabel(std::size_t i) const override { return points.at(i).label; }
    double GetMinX() const override { return points.empty() ? 0 : points.front().x; }
    double GetMaxX() const override { return points.empty() ? 0 : points.back().x; }

protected:
    Container points;
};
