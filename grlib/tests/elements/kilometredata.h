#pragma once

#include "grlib/providers/dataprovider.h"

#include <cstdint>
#include <string>
#include <vector>

// Kilometres and pickets in the form of the a-priori kilometre list: per item a start X, a length,
// a kind (grlib/elements/coordinatekinds.h; a picket's place in its kilometre in the high 32 bits)
// and a label; Y 0, and Y bounds that never widen an autoscale.
class VKilometreTestData : public VXOrderedDataProvider
{
public:
    // Kilometres first .. first + count - 1 of kmLength each from X 0, every one followed by its
    // pickets of kmLength / picketsPerKm, numbered from 1; kinds as the list gives them.
    VKilometreTestData(int first, int count, double kmLength, int picketsPerKm);

    std::size_t GetCount() const override { return items.size(); }
    double GetX(std::size_t i) const override { return items.at(i).x; }
    double GetY(std::size_t) const override { return 0; }
    double GetSizeX(std::size_t i) const override { return items.at(i).length; }
    std::uint64_t GetFlags(std::size_t i) const override { return items.at(i).flags; }
    std::wstring GetLabel(std::size_t i) const override { return items.at(i).label; }
    double GetMinY() const override;
    double GetMaxY() const override;

private:
    struct VItem
    {
        double x;
        double length;
        std::uint64_t flags;
        std::wstring label;
    };
    std::vector<VItem> items;
};
