#pragma once

// The jaggy plan (JAGGY_PLAN): the short-wave part of the plan offset, mm per frame, and the
// half-waves of it that are too large for the set speed (JAGGY_PLAN_OVERSTEP).

#include "calclib/parameters/parameter.h"

class VAprinfo;
class VOverstepList;
class VPlanElemList;

// The base over which the jaggy plan is taken at x, m: the jaggedness base of the highest set
// speed, the mean over the places 1 m apart within ±10 m.
double GetJaggyPlanBase(const VAprinfo& aprinfo, double x);

// The jaggy plan from the plan offset (cm): from the first frame whose offset is not 0 to before
// the last such frame, ten times the deviation of the offset from its mean over the base around
// the frame. A frame whose half base reaches a side-track element, or a curve element unless
// onCurves, keeps 0 and is flagged corrupt; frames outside that span keep 0 unflagged. Jaggy takes
// the frame count of the coordinates. The offset's mean is kept as a running sum during the pass,
// so a window costs no more than the frames that enter and leave it; its caching switch is put
// back afterwards.
void BuildJaggyPlan(VParameter& offset, const VCoordinateParameter& coordinate, const VPlanElemList& elements,
                    const VAprinfo& aprinfo, bool onCurves, VParameter& jaggy);

// Appends the oversteps of the whole jaggy plan in one pass: a half-wave runs from the coordinate
// where the sign last changed to the frame of the next change, which it includes. Each one whose
// course turns by less than 20 angular minutes is classified by its largest extreme (a tie takes
// the maximum) and its steepest slope over the ramp base of the set speed. A half-wave still open
// at the last frame gives nothing; a course without the frames of a half-wave counts as no turn.
void FindJaggyPlanOversteps(VOverstepList& list, const VParameter& jaggy, const VCoordinateParameter& coordinate,
                            const VParameter& course, const VAprinfo& aprinfo);

// Appends at most one overstep for the half-wave [start, end] with its signed extreme value (mm)
// at extremeCoord, by the highest set speed at its middle, its length and |value|. Speeds outside
// 141 to 250 km/h, and an infinite or undefined value or length, give nothing.
void ClassifyJaggyPlanWave(VOverstepList& list, double start, double end, double extremeCoord, double value,
                           double slope, const VAprinfo& aprinfo);
