#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One stretch where the gradient changes by at least a threshold within a base.
struct VUklon
{
    // Length of the stretch, metres, and the largest change of gradient in it, per mille.
    double length = 0;
    double value = 0;
    // The base, metres: 10 or 25.
    std::int32_t base = 0;
    // Absolute coordinate of the middle of the stretch, metres.
    double coordinate = 0;
    // The threshold the stretch was found with, per mille.
    std::int32_t threshold = 0;
};

// The slope changes of a trip, computed from its gradient for the measurement database.
class VUklonList : public VIndexList<VUklon>
{
};
