/*
 * Stores the nine points of a sample as values and flags over one copy of their frame data, and
 * goes over to a full array once a point with other frame data is set. SetPoint makes that choice
 * and GetPoint hides it, so readers get the same points from both layouts.
 */
#include "calclib/curves/curvesample.h"

#include <bit>

namespace {

bool SameBits(double a, double b)
{
    // Comparing bits lets a NaN match itself and tells -0.0 from 0.0; with == a single NaN field
    // would force the whole layout.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

VCurveSample::VCurveSample(const VPoints& points)
    : coordinate(points[0].coordinate), onCrossover(points[0].onCrossover), dpp(points[0].dpp),
      pprFrameCode(points[0].pprFrameCode), pprFileCode(points[0].pprFileCode), latitude(points[0].latitude),
      longitude(points[0].longitude), altitude(points[0].altitude), time(points[0].time)
{
    for (std::size_t k = 0; k < SIZE; ++k)
        SetPoint(k, points[k]);
}

VCurveSample::VCurveSample(const VCurveSample& other)
    : whole(other.whole ? std::make_unique<VPoints>(*other.whole) : nullptr), values(other.values),
      coordinate(other.coordinate), corrupt(other.corrupt), onCrossover(other.onCrossover), dpp(other.dpp),
      pprFrameCode(other.pprFrameCode), pprFileCode(other.pprFileCode), latitude(other.latitude),
      longitude(other.longitude), altitude(other.altitude), time(other.time)
{
}

VCurveSample& VCurveSample::operator=(const VCurveSample& other)
{
    // The copy is built before it is moved in, so a failed allocation leaves the target as it was.
    if (this != &other)
        *this = VCurveSample(other);
    return *this;
}

bool VCurveSample::HasFrameData(const VPoint& point) const
{
    return SameBits(point.coordinate, coordinate) && point.onCrossover == onCrossover && point.dpp == dpp &&
           point.pprFrameCode == pprFrameCode && point.pprFileCode == pprFileCode &&
           SameBits(point.latitude, latitude) && SameBits(point.longitude, longitude) &&
           SameBits(point.altitude, altitude) && SameBits(point.time, time);
}

void VCurveSample::SetPoint(std::size_t k, const VPoint& point)
{
    if (!whole && !HasFrameData(point))
    {
        // The array is filled through GetPoint before whole is set, because GetPoint reads from
        // whole as soon as it is there.
        auto points = std::make_unique<VPoints>();
        for (std::size_t i = 0; i < SIZE; ++i)
            (*points)[i] = GetPoint(i);
        whole = std::move(points);
    }
    if (whole)
    {
        (*whole)[k] = point;
        return;
    }
    values[k] = point.value;
    const auto bit = static_cast<std::uint16_t>(1u << k);
    corrupt = static_cast<std::uint16_t>(point.corrupt ? corrupt | bit : corrupt & ~bit);
}
