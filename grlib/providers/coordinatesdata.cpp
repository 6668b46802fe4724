/*
 * Flattens the kilometres of a track description and their pickets into one list of labelled
 * items, each kilometre followed directly by its own pickets. The constructor does all the work
 * through Add, and the getters then only index the stored columns, so the a-priori information is
 * not needed afterwards.
 */
#include "grlib/providers/coordinatesdata.h"

#include "baselib/math/interval.h"
#include "calclib/aprinfo/aprinfo.h"

#include <cfloat>
#include <cstdlib>

namespace {
std::wstring NumberLabel(std::int32_t number)
{
    // The number is widened to 64 bits before abs because the smallest 32-bit value has no
    // positive counterpart in 32 bits.
    return number < 0 ? L"(" + std::to_wstring(std::abs(static_cast<std::int64_t>(number))) + L")"
                      : std::to_wstring(number);
}
} // namespace

VCoordinatesData::VCoordinatesData(const VAprinfo& aprinfo, const VInterval& interval)
{
    const std::vector<VAprinfoKmRecord> kms = aprinfo.GetKmList(interval.lower, interval.upper, false);
    for (std::size_t j = 0; j < kms.size(); ++j)
    {
        const VAprinfoKmRecord& km = kms[j];
        // Position wins over number: a first kilometre numbered 10 is COORDINATE_FIRST_KM and not
        // round, and a lone kilometre counts as first, not last.
        const std::uint64_t kind = j == 0                ? COORDINATE_FIRST_KM
                                   : j + 1 == kms.size() ? COORDINATE_LAST_KM
                                   : km.km % 5 != 0      ? COORDINATE_KM
                                                         : COORDINATE_KM_ROUND;
        Add(km.base, km.end - km.base, kind, NumberLabel(km.km));
        // Pickets are looked up by kilometre number alone, so those outside the interval are
        // listed too. The picket at position 3 gets the flags 3 * 2^32 + 2 = 12884901890; the
        // position is widened before the shift so that 32 bits fit.
        const std::vector<VPicket> pickets = aprinfo.GetKmPkList(km.km);
        for (std::size_t m = 0; m < pickets.size(); ++m)
            Add(pickets[m].base, pickets[m].end - pickets[m].base, COORDINATE_PICKET | (std::uint64_t(m) << 32),
                NumberLabel(pickets[m].pk));
    }
}

std::size_t VCoordinatesData::GetCount() const
{
    return xs.size();
}

double VCoordinatesData::GetX(std::size_t i) const
{
    return xs.at(i);
}

double VCoordinatesData::GetY(std::size_t) const
{
    return 0;
}

double VCoordinatesData::GetSizeX(std::size_t i) const
{
    return lengths.at(i);
}

std::uint64_t VCoordinatesData::GetFlags(std::size_t i) const
{
    return kinds.at(i);
}

std::wstring VCoordinatesData::GetLabel(std::size_t i) const
{
    return labels.at(i);
}

double VCoordinatesData::GetMinY() const
{
    return DBL_MAX;
}

double VCoordinatesData::GetMaxY() const
{
    return -DBL_MAX;
}

// The four columns must grow together, since index i has to mean the same item in each.
void VCoordinatesData::Add(double x, double length, std::uint64_t kind, const std::wstring& label)
{
    xs.push_back(x);
    lengths.push_back(length);
    kinds.push_back(kind);
    labels.push_back(label);
}
