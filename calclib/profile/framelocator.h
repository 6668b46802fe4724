#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The frame of a coordinate exactly as VTemplateParameter<double>::FindIndex gives it, for passes
// whose queries move along the trip. On strictly ascending coordinates that frame is the last one
// not beyond the coordinate or the next one, and it is the first probe of the search when that
// probe lands on either: the locator keeps the last such frame from query to query and computes
// only that probe. Any other query is answered by the search itself.
class VFrameLocator
{
public:
    explicit VFrameLocator(const VCoordinateParameter& coordinates);

    std::size_t Find(double x, bool clamp) { return Find(x, clamp, below); }
    // Whether the coordinates ascend strictly, which the shortcut needs.
    bool IsAscending() const { return ascending; }
    // The frames of x - length / 2 and x + length / 2, as FindIndexWindow gives them; each end
    // keeps a place of its own.
    std::pair<std::size_t, std::size_t> FindWindow(double x, double length, bool clamp)
    {
        return {Find(x - length / 2, clamp, below), Find(x + length / 2, clamp, belowEnd)};
    }

private:
    // place: the last frame not beyond the coordinate asked before. Inline, so that the two ends
    // of a window are computed side by side.
    std::size_t Find(double x, bool clamp, std::size_t& place) const
    {
        if (!ascending || !(x > first && x < last))
            return coordinates.FindIndex(x, clamp);
        std::size_t k = place;
        while (values[k + 1] <= x)
            ++k;
        while (values[k] > x)
            --k;
        place = k;
        // The search's first probe over the whole array: its position rounded half up (Round).
        // The position is not negative here, so the truncation of position + 0.5 is its floor.
        // Its position is (x - first) · scale in all but the last bits, which only matter
        // within margin of a step of the rounding.
        const double rounded = (x - first) * scale + 0.5;
        const auto probe = static_cast<std::int64_t>(rounded);
        const double fraction = rounded - static_cast<double>(probe);
        if (fraction > margin && fraction < 1 - margin && rounded < span)
        {
            if (static_cast<std::size_t>(probe) == k)
                return k;
            if (static_cast<std::size_t>(probe) == k + 1)
                return values[k] == x ? k : k + 1;
        }
        return FindExactly(x, clamp, k);
    }
    // The same with the probe computed as the search computes it; k is the last frame not
    // beyond x.
    std::size_t FindExactly(double x, bool clamp, std::size_t k) const;

    const VCoordinateParameter& coordinates;
    std::span<const double> values;
    bool ascending = false;
    double first = 0;
    double last = 0;
    // The last frame's index.
    double span = 0;
    double scale = 0;
    double margin = 0;
    std::size_t below = 0;
    std::size_t belowEnd = 0;
};
