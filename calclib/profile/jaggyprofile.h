#pragma once

// The profile irregularities (JAGGY_PROFILE): the short-wave part of the longitudinal profile, mm
// per frame, and the half-waves of it that are too large for the set speed
// (JAGGY_PROFILE_OVERSTEP).

#include "calclib/parameters/parameter.h"

class VAprinfo;
class VOverstepList;
class VPlanElemList;
class VSlopeList;
class VSpeedCursor;

// The base over which the irregularities are taken at x, m: the mean of the jaggedness bases of
// the highest set speeds at x - 10, x - 9, ..., x + 10.
double GetJaggyProfileBase(VSpeedCursor& speeds, double x);

// The irregularities of every frame from an untied profile (cm): ten times the deviation of the
// profile from its mean over the base around the frame. A frame whose half base reaches a
// side-track element of the plan elements, or with onCurves false a vertical curve of the element
// slopes, keeps 0 and is flagged corrupt. Jaggy takes the frame count of the coordinates. The
// profile's mean is kept as a running sum during the pass, as GetMean keeps it with mean caching
// on from a cleared cache; the profile itself is left as it is.
void BuildJaggyProfile(const VParameter& profile, const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                       const VSlopeList& slopes, const VAprinfo& aprinfo, bool onCurves, VParameter& jaggy);

// Appends the oversteps of the whole irregularities in one pass: a half-wave runs from the
// coordinate where the sign last changed to the frame of the next change, which it includes, and
// is classified by its largest extreme (a tie takes the maximum) and its steepest slope over the
// ramp base of the set speed. The half-wave still open at the last frame is classified there when
// a sign change opened it; irregularities that never change sign give nothing.
void DetectJaggyProfileOversteps(VOverstepList& list, const VParameter& jaggy, const VCoordinateParameter& coordinate,
                                 const VAprinfo& aprinfo);

// Appends at most one overstep for the half-wave [start, end] with its signed extreme value (mm)
// at centre, by the highest set speed at its middle, its length and |value|. Speeds outside 141 to
// 250 km/h, and an infinite or undefined value or length, give nothing.
void ClassifyJaggyProfileSpan(VOverstepList& list, double start, double end, double centre, double value, double ramp,
                              const VAprinfo& aprinfo);
