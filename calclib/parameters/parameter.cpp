/*
 * Changes the frame values in place by scaling, offsetting or shifting. Each change ends in
 * ResetCaches, because the cached sums, data span and extremes describe the old values.
 */
#include "calclib/parameters/parameter.h"

#include <algorithm>
#include <cstdlib>

void VParameter::ResetCaches()
{
    meanWindow.Reset();
    firstNonZero = -2;
    lastNonZero = -2;
    totalMin.reset();
    totalMax.reset();
}

void VParameter::Scale(float factor)
{
    for (float& value : values)
        value = factor * value;
    ResetCaches();
}

void VParameter::AddOffset(float delta)
{
    for (float& value : values)
        value = delta + value;
    ResetCaches();
}

void VParameter::Shift(std::int16_t count, bool repeatEdge)
{
    if (count != 0 && !values.empty())
    {
        // Capped at the size, so the fill below stays in bounds and covers every frame for a
        // larger count.
        const std::size_t distance = std::min<std::size_t>(static_cast<std::size_t>(std::abs(count)), values.size());
        if (count > 0)
        {
            // Read before the values move: 1 2 3 4 shifted by 2 gives 1 1 1 2, or -1 -1 1 2
            // without repeatEdge.
            const float edge = repeatEdge ? values.front() : -1.0f;
            std::shift_right(values.begin(), values.end(), static_cast<std::ptrdiff_t>(distance));
            std::fill_n(values.begin(), distance, edge);
        }
        else
        {
            const float edge = repeatEdge ? values.back() : -1.0f;
            std::shift_left(values.begin(), values.end(), static_cast<std::ptrdiff_t>(distance));
            std::fill_n(values.end() - static_cast<std::ptrdiff_t>(distance), distance, edge);
        }
    }
    ResetCaches();
}
