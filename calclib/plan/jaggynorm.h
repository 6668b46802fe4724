#pragma once

// The norms of the half-waves of the jaggy plan and of the profile irregularities: rows of speed
// bands and lengths with the lower bounds of the degrees 1 and 2.

#include <cstdint>
#include <limits>
#include <span>

// One row of the norms: the speed band (both ends included), the lengths [minLength, maxLength)
// it covers and the lower bounds of the degrees 1 and 2 (mm).
struct VJaggyNorm
{
    std::int32_t minSpeed;
    std::int32_t maxSpeed;
    double minLength;
    double maxLength;
    double degree1;
    double degree2;
};

// The upper end of the last band of lengths.
constexpr double JAGGY_NO_LIMIT = std::numeric_limits<double>::max();

// The degree of a half-wave of the length and size (|value|, mm) at the speed by the first row
// that covers both: 1 or 2, or 0 when no row does or the size is below degree 1, infinite or
// undefined.
int GetJaggyDegree(std::span<const VJaggyNorm> norms, std::int32_t speed, double length, double size);
