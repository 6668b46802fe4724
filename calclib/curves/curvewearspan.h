#pragma once

// One span of a curve's wear list: a piece of the curve between rail joints, at most 50 m long,
// with the wear of both rails, the gauge and the speeds the wear permits.

#include "t6flib/coords/speeds.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>

struct VCurveWearSpan
{
    // Absolute coordinates of the span's first and last frame, m, and their way coordinates.
    double start = 0;
    double end = 0;
    VWayCoord startWay;
    VWayCoord endWay;
    // The thrust rail (UNI_WEAR), mm: mean and largest of the valid frames, each rounded whole,
    // and the share of corrupt frames in percent.
    double wearAvg = 0;
    double wearMax = 0;
    double wearCorruptPercent = 0;
    // The same of the other rail (UNI_WEAR_UNLOADED).
    double wearUnloadedAvg = 0;
    double wearUnloadedMax = 0;
    double wearUnloadedCorruptPercent = 0;
    // The active gauge, mm, not rounded.
    double widthAvg = 0;
    double widthMax = 0;
    double widthCorruptPercent = 0;
    // The highest a-priori speed of every category over the span, and those speeds lowered by
    // 5 km/h steps until the largest wear is admissible for them.
    VSpeeds setSpeeds{350, 350};
    VSpeeds wearSpeeds{350, 350};
    // The mean radius of the circular part holding the frame of the largest wear, m; 50000 when
    // none does.
    double radius = 0;
    // The a-priori rail type at the middle of the span.
    std::int32_t railType = 2;
};
