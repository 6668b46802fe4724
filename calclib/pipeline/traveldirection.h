#pragma once

#include <array>
#include <cstddef>

// The direction in which the car moves, told from the last two frame coordinates. The wave
// detectors hand it to their selectors, which release oversteps in the order of travel.
class VTravelDirection
{
public:
    // Takes the coordinate of the next frame and returns previous minus current, or 0 while
    // fewer than two coordinates are known: positive while the coordinates decrease.
    double Update(double x);
    // The difference of the last two coordinates without taking a new one.
    double GetDelta() const;
    // +1 when the coordinates do not grow (and before the second frame), -1 when they grow.
    int GetSign() const { return GetDelta() >= 0 ? 1 : -1; }

private:
    static constexpr double DEFAULT_DELTA = 0.0;

    std::array<double, 2> last{};
    std::size_t count = 0;
};
