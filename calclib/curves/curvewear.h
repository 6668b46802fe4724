#pragma once

// The records of the wear evaluation of a curve: runs of side wear by degree, per-picket wear
// statistics and sections above wear levels.

#include "calclib/aprinfo/kmrecord.h"
#include "baselib/math/interval.h"
#include "t6flib/coords/speeds.h"

#include <array>
#include <cstdint>

// One run of side wear of one degree on one rail.
struct VCurveWearSection
{
    // Coordinates rounded to whole metres.
    double start = 0;
    double end = 0;
    // 0 to 3: the wear degree 1 to 4 less one.
    std::int32_t degree = 0;
    // 1 the thrust rail (UNI_WEAR), 2 the other one (UNI_WEAR_UNLOADED).
    std::int32_t rail = 0;
    // The largest rounded wear of the run, mm.
    float value = 0;
};

// The wear figures of one picket of a curve.
struct VCurvePicketWear
{
    // The a-priori picket clipped to the curve.
    VPicket picket;
    // The worst side-wear overstep of the curve in the picket: value (mm), length and coordinate
    // (m); 0 when there is none.
    double worstValue = 0;
    double worstLength = 0;
    double worstCoord = 0;
    // Thrust rail (mm): largest, mean, deviation from the mean, corrupt share (%).
    double maxWear = 0;
    double avgWear = 0;
    double skoWear = 0;
    double wearCorruptPercent = 0;
    // The same of the other rail.
    double maxWearUnloaded = 0;
    double avgWearUnloaded = 0;
    double skoWearUnloaded = 0;
    double wearUnloadedCorruptPercent = 0;
    // Length (m) and number of the wear runs of degree 1 to 4, of each rail.
    std::array<double, 4> wearLength{};
    std::array<std::int64_t, 4> wearCount{};
    std::array<double, 4> wearUnloadedLength{};
    std::array<std::int64_t, 4> wearUnloadedCount{};
    // The gauge (mm) of WIDTH_SOURCE: the same four figures.
    double maxWidth = 0;
    double avgWidth = 0;
    double skoWidth = 0;
    double widthCorruptPercent = 0;
    // The highest set speeds over the picket, and those the wear permits.
    VSpeeds speeds;
    VSpeeds wearSpeeds;
    // The mean radius of the circular part that holds the picket's middle; 50000 outside them.
    double radius = 0;
    bool ntd = false;
};

// One section of wear above a level.
struct VCurveExtWearSection
{
    float threshold = 0;
    double start = 0;
    double end = 0;
    double maxCoord = 0;
    float maxValue = 0;
};
