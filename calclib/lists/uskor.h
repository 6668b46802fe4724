#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One run of a body acceleration at or above a threshold, placed at its maximum.
struct VUskor
{
    // Kinds of acceleration.
    static constexpr std::uint8_t VERTICAL = 0;
    static constexpr std::uint8_t HORIZONTAL = 1;

    // Absolute coordinate of the maximum and the length of the run, metres.
    double coordinate = 0;
    double length = 0;
    std::uint8_t kind = VERTICAL;
    // The largest absolute acceleration of the run and the threshold it was found with, m/s².
    double value = 0;
    double threshold = 0;
    // Speed at the maximum, km/h.
    std::int32_t speed = 0;
};

// The body acceleration runs of a trip, computed for the measurement database.
class VUskorList : public VIndexList<VUskor>
{
};
