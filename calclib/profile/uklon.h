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

class VDataSet;

// The slope changes of a trip, computed from its gradient for the measurement database and the
// trip report.
class VUklonList : public VIndexList<VUklon>
{
public:
    // Once per trip: scans the gradient on the bases of 10 m (threshold 5 per mille) and 25 m
    // (8 per mille where the highest set speed is above 120 km/h, else 10) and keeps every stretch
    // where the swing of the gradient within the base reaches the threshold, first those of the
    // 10 m base, then those of the 25 m base. A frame whose window holds a corrupt gradient is
    // passed over without ending a stretch; a stretch still open at the last frame is kept too.
    // Loads ABS_COORD and GRADIENT; when one fails, false with "Необходимый параметр не
    // загружен" as the status and the list not loaded, so that a later call tries again.
    bool Load(VDataSet& dataSet);
};
