#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>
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
    // The frames of x - length / 2 and x + length / 2, as FindIndexWindow gives them; each end
    // keeps a place of its own.
    std::pair<std::size_t, std::size_t> FindWindow(double x, double length, bool clamp)
    {
        return {Find(x - length / 2, clamp, below), Find(x + length / 2, clamp, belowEnd)};
    }

private:
    // place: the last frame not beyond the coordinate asked before.
    std::size_t Find(double x, bool clamp, std::size_t& place) const;

    const VCoordinateParameter& coordinates;
    std::span<const double> values;
    bool ascending = false;
    std::size_t below = 0;
    std::size_t belowEnd = 0;
};
