/*
 * Serves a fixed list of station objects through the data provider interface, so that elements can
 * be tested without a database. The constructor settles the visible ranges once, and the getters
 * read the stored objects, throwing std::out_of_range for a bad index.
 */
#include "grlib/tests/elements/stationobjects.h"

VStationObjectsData::VStationObjectsData(std::vector<VStationObject> objects,
                                         std::optional<std::vector<std::size_t>> visible)
    : objects(std::move(objects))
{
    // Ranges are pairs of first and last index, both inclusive. Without objects the list stays
    // empty, as size() - 1 would wrap around.
    if (visible)
        ranges = std::move(*visible);
    else if (!this->objects.empty())
        ranges = {0, this->objects.size() - 1};
}

std::size_t VStationObjectsData::GetCount() const
{
    return objects.size();
}

double VStationObjectsData::GetX(std::size_t i) const
{
    return objects.at(i).x;
}

double VStationObjectsData::GetY(std::size_t i) const
{
    return objects.at(i).y;
}

double VStationObjectsData::GetSizeX(std::size_t i) const
{
    return objects.at(i).length;
}

std::uint64_t VStationObjectsData::GetFlags(std::size_t i) const
{
    const VStationObject& object = objects.at(i);
    // Side fills the high half, type the low: side -1 with type 5 gives 0xFFFFFFFF00000005.
    return (std::uint64_t(std::uint32_t(object.side)) << 32) | object.type;
}

std::wstring VStationObjectsData::GetLabel(std::size_t i) const
{
    return objects.at(i).label;
}

std::wstring VStationObjectsData::GetLabelX(std::size_t i) const
{
    return objects.at(i).height;
}

double VStationObjectsData::GetMinX() const
{
    // Holds only if the objects are given in ascending X.
    return objects.empty() ? 0 : objects.front().x;
}

double VStationObjectsData::GetMaxX() const
{
    return objects.empty() ? 0 : objects.back().x;
}

std::vector<std::size_t> VStationObjectsData::GetVisibleRanges(double, double, double, double) const
{
    return ranges;
}
