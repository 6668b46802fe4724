#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>
#include <vector>

// Small value arrays for the tests of the statistics and the parameters computed from arrays.

// A loaded float parameter of the values, with the listed frames flagged corrupt.
inline VParameter MakeParameter(const std::vector<float>& values, const std::vector<std::size_t>& corruptFrames = {})
{
    VParameter parameter;
    parameter.Create(values.size(), 0, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i)
        parameter.GetItem(i) = values[i];
    for (std::size_t frame : corruptFrames)
        parameter.GetCorrupt()->Set(frame, true);
    parameter.ResetCaches();
    return parameter;
}

// A loaded coordinate array of the values.
inline VCoordinateParameter MakeCoordinate(const std::vector<double>& values)
{
    VCoordinateParameter coordinate;
    coordinate.Create(values.size(), 0, 0.0);
    for (std::size_t i = 0; i < values.size(); ++i)
        coordinate.GetItem(i) = values[i];
    return coordinate;
}

// count coordinates start, start + step, ...
inline VCoordinateParameter MakeEvenCoordinate(std::size_t count, double step, double start = 0)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = start + step * static_cast<double>(i);
    return MakeCoordinate(values);
}
