#pragma once

// One FPO area of a curve: a piece with one set speed within one kilometre, with the speeds the
// curve permits there, its worst accelerations and ramp with their places, and their norms. The
// trip report prints one row per area.

#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>

struct FPOArea
{
    // Frames and absolute coordinates (m) of the area's start and end, and their way coordinates.
    std::uint64_t startFrame = 0;
    std::uint64_t endFrame = 0;
    double start = 0;
    double end = 0;
    VWayCoord startWay;
    VWayCoord endWay;
    // The category the area is evaluated for.
    VSpeedCategory category = 0;
    // The highest set speed of any category in the speed zone, and the lowest speeds permitted
    // over the area by the unbalanced acceleration, the elevation ramp (VTapRprCondition) and the
    // rate of change of the acceleration; km/h, NoSpeed for none.
    std::int32_t Vprk = NoSpeed;
    std::int32_t Vkr = NoSpeed;
    std::int32_t Vpr = NoSpeed;
    std::int32_t Viz = NoSpeed;
    // The largest mean anp of a circular part touching the area (m/s²); the anp, psi (m/s³) and
    // ramp (mm/m) of largest magnitude in the area with their absolute coordinates (m).
    double maxAvgAnp = 0;
    double maxAnp = 0;
    double maxAnpCoord = 0;
    double maxPsi = 0;
    double maxPsiCoord = 0;
    double maxRamp = 0;
    double maxRampCoord = 0;
    // The smallest mean-anp and anp norms of the category over the plan elements; its psi norm.
    double avgAnpNorm = 0;
    double anpNorm = 0;
    double psiNorm = 0;
    VWayCoord maxAnpWay;
    VWayCoord maxPsiWay;
    VWayCoord maxRampWay;
};
