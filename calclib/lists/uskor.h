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

class VDataSet;
class VProgressInterface;

// The body acceleration runs of a trip, computed for the measurement database.
class VUskorList : public VIndexList<VUskor>
{
public:
    // Once per trip: the runs of the passes with the threshold pairs (vertical, horizontal)
    // (0.5, 0.2), (1.0, 0.7), (1.5, 1.0) and (2.0, 1.5), pass after pass. Loads ABS_COORD,
    // USK_VERT, USK_HOR and SPEED; when one fails, false with the data set's error as the status.
    bool Load(VDataSet& dataSet, VProgressInterface* progress = nullptr);
    // One pass from the first frame: every run at or above its axis' threshold that lasts at
    // least 1 m gives a record at its maximum. A vertical acceleration above 6.0 counts without
    // gravity. A run still open at the last frame ends there, measured to that frame.
    void LoadPass(VDataSet& dataSet, float vertical, float horizontal, VProgressInterface* progress = nullptr);
};
