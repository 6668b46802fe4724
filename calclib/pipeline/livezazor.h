#pragma once

#include "t6flib/coords/waycoord.h"

#include <cstdint>

// The rail gap of one rail at one frame of a ride, as the ride hands it to its observers.
struct VLiveZazor
{
    // -1 left rail, +1 right rail.
    std::int32_t side = 0;
    // Millimetres; -1 for no gap.
    float value = -1.0f;
    double absCoord = 0;
    // The frame's distance-counter value.
    std::int32_t dpp = 0;
    VWayCoord wayCoord;
    // +1 or -1: along or against the kilometre count.
    std::int32_t moveDirection = 0;
    // +1 or -1.
    std::int32_t carOrientation = 0;
};
