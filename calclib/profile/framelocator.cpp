/*
 * Prepares the constants of the locator's arithmetic shortcut and settles the queries whose probe
 * falls too close to a rounding step for it.
 */
#include "calclib/profile/framelocator.h"

#include <algorithm>
#include <functional>

VFrameLocator::VFrameLocator(const VCoordinateParameter& coordinates)
    : coordinates(coordinates), values(coordinates.GetValues())
{
    // An equal neighbour breaks the order as much as a falling one, so repeated coordinates leave
    // the shortcut off and the scale below is not divided by zero.
    ascending = values.size() >= 2 &&
                std::adjacent_find(values.begin(), values.end(), std::greater_equal<double>()) == values.end();
    if (!ascending)
        return;
    first = values.front();
    last = values.back();
    span = static_cast<double>(values.size() - 1);
    scale = span / (last - first);
    // The product and the quotient differ by a few units in the last place of the position, far
    // below this margin.
    margin = std::max(1e-6, span * 1e-12);
}

std::size_t VFrameLocator::FindExactly(double x, bool clamp, std::size_t k) const
{
    const std::size_t hi = values.size() - 1;
    const double position = static_cast<double>(0) + span * (x - values[0]) / (values[hi] - values[0]);
    const std::size_t probe = position + 0.5 >= span ? hi : static_cast<std::size_t>(position + 0.5);
    if (probe == k)
        return k;
    if (probe == k + 1)
        return values[k] == x ? k : probe;
    return coordinates.FindIndex(x, clamp);
}
