#pragma once

#include "calclib/parameters/parameter.h"

// The time of every frame in seconds from the start of the ride (TIMESTAMP), computed from the
// speed and the coordinate of the frames.
class VTimestampData : public VParameter
{
public:
    // Fills the times once: a loaded parameter answers true at once. Each frame's time is the
    // previous one plus the distance between the two frames at their mean speed (km/h). Where
    // both speeds are 0 the car stands: the time comes from the frame clock rideTime (RIDE_TIME,
    // whole seconds) when it is given, loaded and of the same count, else it does not advance.
    // A speed or coordinate not loaded, or of another count, gives false with the status
    // "Необходимый параметр не загружен" and leaves the parameter not loaded.
    bool Calculate(const VParameter& speed, const VCoordinateParameter& coordinate,
                   const VTemplateParameter<unsigned int>* rideTime = nullptr);
};
