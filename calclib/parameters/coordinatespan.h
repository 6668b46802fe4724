#pragma once

// Coordinate spans that hold whichever way a trip was ridden: a ride against the kilometres
// stores falling coordinates, so that the frames of a span's lower and upper end come the other
// way round and the first and last frame hold the highest and the lowest coordinate.

#include "calclib/parameters/parameter.h"

#include <algorithm>
#include <cstddef>
#include <utility>

// The lowest and the highest coordinate of the trip; the array must not be empty.
inline std::pair<double, double> GetCoordinateSpan(const VCoordinateParameter& coordinates)
{
    const double first = coordinates.GetItem(0);
    const double last = coordinates.GetLastValue();
    return {std::min(first, last), std::max(first, last)};
}

// The frames of the coordinates a and b (clamped search), the smaller index first.
inline std::pair<std::size_t, std::size_t> FindFrameSpan(const VCoordinateParameter& coordinates, double a, double b)
{
    const std::size_t i = coordinates.FindIndex(a, true);
    const std::size_t j = coordinates.FindIndex(b, true);
    return {std::min(i, j), std::max(i, j)};
}
