#pragma once

#include "grlib/providers/dataprovider.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A station object as the station-way provider gives it: coordinate, height, length, type code
// and side, label ("name;coordinate") and height text.
struct VStationObject
{
    double x = 0;
    double y = 0;
    std::uint32_t type = 0;
    std::int32_t side = 0;
    std::wstring label;
    std::wstring height;
    double length = 0;
};

// Fixed station objects for the profile and plan elements. Visible are the index ranges given
// (every object without them), whatever the window.
class VStationObjectsData : public VDataProvider
{
public:
    explicit VStationObjectsData(std::vector<VStationObject> objects, std::optional<std::vector<std::size_t>> ranges = std::nullopt);

    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    std::wstring GetLabelX(std::size_t i) const override;
    double GetMinX() const override;
    double GetMaxX() const override;
    std::vector<std::size_t> GetVisibleRanges(double xMin, double yMax, double xMax, double yMin) const override;

private:
    std::vector<VStationObject> objects;
    std::vector<std::size_t> ranges;
};
