#include "calclib/profile/framelocator.h"

#include <algorithm>
#include <functional>

VFrameLocator::VFrameLocator(const VCoordinateParameter& coordinates)
    : coordinates(coordinates), values(coordinates.GetValues())
{
    ascending = values.size() >= 2 &&
                std::adjacent_find(values.begin(), values.end(), std::greater_equal<double>()) == values.end();
}

std::size_t VFrameLocator::Find(double x, bool clamp, std::size_t& below) const
{
    const std::size_t n = values.size();
    // The ends, anything beyond them and a NaN take the search's own way.
    if (!ascending || !(x > values[0] && x < values[n - 1]))
        return coordinates.FindIndex(x, clamp);
    while (values[below + 1] <= x)
        ++below;
    while (values[below] > x)
        --below;
    // The search's first probe over the whole array, computed as it computes it.
    const std::size_t hi = n - 1;
    const double span = static_cast<double>(hi);
    // Its position rounded half up (Round): the position is not negative here, so the truncation
    // of position + 0.5 is its floor.
    const double position = static_cast<double>(0) + span * (x - values[0]) / (values[hi] - values[0]);
    const std::size_t probe = position + 0.5 >= span ? hi : static_cast<std::size_t>(position + 0.5);
    if (probe == below)
        return below;
    if (probe == below + 1)
        return values[below] == x ? below : probe;
    return coordinates.FindIndex(x, clamp);
}
