/*
 * Fills the item list in one pass of the constructor, each kilometre directly followed by its
 * pickets, so that the start X never decreases along the list for positive lengths.
 */
#include "grlib/tests/elements/kilometredata.h"

#include "grlib/elements/coordinatekinds.h"

#include <cfloat>

VKilometreTestData::VKilometreTestData(int first, int count, double kmLength, int picketsPerKm)
{
    for (int j = 0; j < count; ++j)
    {
        const int km = first + j;
        const double start = j * kmLength;
        // The ends are tested before the multiple of five: of kilometres 5 to 10, 5 is the first
        // and 10 the last kind, and a single kilometre counts as first.
        const std::uint64_t kind = j == 0           ? COORDINATE_FIRST_KM
                                   : j == count - 1 ? COORDINATE_LAST_KM
                                   : km % 5 == 0    ? COORDINATE_KM_OF_FIVE
                                                    : COORDINATE_KM;
        items.push_back({start, kmLength, kind, km < 0 ? L"(" + std::to_wstring(-km) + L")" : std::to_wstring(km)});
        const double picket = kmLength / picketsPerKm;
        for (int m = 0; m < picketsPerKm; ++m)
            items.push_back({start + m * picket, picket, COORDINATE_PICKET | (std::uint64_t(m) << 32),
                             std::to_wstring(m + 1)});
    }
}

double VKilometreTestData::GetMinY() const
{
    return DBL_MAX;
}

double VKilometreTestData::GetMaxY() const
{
    return -DBL_MAX;
}
