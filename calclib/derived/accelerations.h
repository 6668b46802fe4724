#pragma once

// The accelerations a train feels on the measured track: the unbalanced lateral acceleration and
// its rate of change per speed category, the horizontal acceleration of the jaggy plan and the
// wheel climbing speed. Each fills a result made beforehand with one zero value per frame;
// a frame where no speed is set keeps 0 unflagged.

#include "calclib/parameters/parameter.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>

class VAprinfo;
class VPlanElemList;

// The speed of a category at x for the unbalanced acceleration: category 3 is 0.75 of the freight
// speed rounded half to even; with SPEED_CHANGE_ALGORITHM 2 the speeds are the smoothed ones.
// NoSpeed where none is set.
std::int32_t GetAnpCategorySpeed(const VAprinfo& aprinfo, VSpeedCategory category, double x);
// The same for the rate of change over the stretch [a, b] around x: without the smoothed speeds
// the lowest speed of the stretch.
std::int32_t GetPsiCategorySpeed(const VAprinfo& aprinfo, VSpeedCategory category, double x, double a, double b);
// Whether the category takes the curvature and level of the high-speed means (AWMA_CURV,
// AWMA_LEVEL) rather than those without the high-speed trains (the _LOW pair).
bool UsesHighSpeedMeans(VSpeedCategory category);

// The inputs the per-category computations read.
struct VAnpSource
{
    const VParameter& curvature;
    const VParameter& level;
    const VCoordinateParameter& coordinate;
    const VPlanElemList& elements;
    const VAprinfo& aprinfo;
    VSpeedCategory category = SPEED_PASSENGER;
};

// ANP_REAL from frame 1 on: CalcAnp of the category's speed, curvature and level; 0 and flagged
// on side tracks.
void CalcAnpReal(const VAnpSource& source, VParameter& result);
// PSI_REAL from frame 1 on: the change of the unbalanced acceleration over 35 m around the frame
// at the category's speed; 0 unflagged where the stretch leaves the trip, 0 and flagged on side
// tracks.
void CalcPsiReal(const VAnpSource& source, VParameter& result);
// JAGGY_ACCELERATION_HORIZONTAL between the first and the last frame of a jaggy plan that is not
// 0: its second difference over the half base times the square of the highest set speed (m/s),
// mm to m; 0 and flagged where the window holds a corrupt frame.
void CalcAccelerationHorizontal(const VParameter& jaggyPlan, const VCoordinateParameter& coordinate,
                                const VAprinfo& aprinfo, double halfBase, VParameter& result);
// CLIMBING_SPEED, mm/s: the slope of the level over 20 m times the highest set speed.
void CalcClimbingSpeed(const VParameter& level, const VCoordinateParameter& coordinate, const VAprinfo& aprinfo,
                       VParameter& result);
