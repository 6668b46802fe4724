#pragma once

// The vertical accelerations a car meets over the profile irregularities
// (JAGGY_ACCELERATION_VERTICAL, m/s²) and the runs where they exceed their norm
// (ACCELERATION_VERTICAL_OVERSTEP).

#include "calclib/parameters/parameter.h"

class VAprinfo;
class VOverstepList;
class VPlanElemList;

// A loaded acceleration answers true at once; false, with nothing changed, when the
// irregularities or the coordinates are not loaded. Otherwise one value 0 per frame, and from
// the first frame of irregularities that is not 0 to before the last such frame: their second
// difference over base metres to each side times the square of the highest set speed (m/s; -1
// km/h where none is set), mm to m. A frame whose window of the length base around it holds a
// corrupt irregularity keeps 0 and is flagged corrupt.
bool LoadVerticalAcceleration(VParameter& acceleration, const VParameter& jaggy,
                              const VCoordinateParameter& coordinate, const VAprinfo& aprinfo, double base);

// Appends an overstep for every run of frames over which the acceleration exceeds the norm of
// the set speeds (VAccelerationVerticalCondition) and that is longer than minLength metres. A
// side-track element of the plan elements ends the run; so does the trip's end.
void FindVerticalAccelerationOversteps(VOverstepList& list, const VParameter& acceleration,
                                       const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                                       const VAprinfo& aprinfo, double minLength);
