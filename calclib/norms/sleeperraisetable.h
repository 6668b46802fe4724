#pragma once

// How far old concrete sleepers on 1520 mm track raise the narrowing range under "УТН-436/р".

#include <cstdint>

struct VSleeperRaise
{
    // Added to the lower and to the upper bound of the range (mm).
    double lower = 0;
    double upper = 0;
};

// The raise for a degree at the highest set speed (km/h); none for other degrees or above 200 km/h.
VSleeperRaise FindSleeperRaise436(std::int64_t degree, std::int32_t maxSpeed);
