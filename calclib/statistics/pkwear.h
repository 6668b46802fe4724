#pragma once

#include "baselib/stats/histogram.h"
#include "calclib/aprinfo/kmrecord.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class VDataSet;
class VPlanElemList;

// The mean (rounded to whole millimetres) and the largest value of a wear channel over a picket.
struct VWearValues
{
    float mean = 0;
    float max = 0;
};

// The wear of the rails over one picket. Fields of channels that did not load stay 0; HasCode
// tells a measured 0 from a channel that was not measured.
struct VPicketWear
{
    // The a-priori picket, clipped to the trip.
    VPicket picket;
    // 1 when a valid reduced-wear frame of the picket lies in curved track.
    std::int32_t hasCurve = 0;
    // The codes that loaded for the trip.
    std::set<std::int32_t> codes;

    VWearValues loadedThread;   // UNI_WEAR
    VWearValues unloadedThread; // UNI_WEAR_UNLOADED
    VWearValues verticalLeft;   // PPR_IZN_VERT_LEFT
    VWearValues verticalRight;  // PPR_IZN_VERT_RIGHT
    // REDUCED_WEAR_LEFT / RIGHT on straight and on curved track.
    VWearValues reducedStraightLeft;
    VWearValues reducedStraightRight;
    VWearValues reducedCurveLeft;
    VWearValues reducedCurveRight;
    VWearValues nonWorkingFaceLeft;  // PPR_IZN_EXT_LEFT
    VWearValues nonWorkingFaceRight; // PPR_IZN_EXT_RIGHT
    VWearValues workingFaceLeft;     // PPR_IZN_INT_LEFT
    VWearValues workingFaceRight;    // PPR_IZN_INT_RIGHT
    VWearValues totalLeft;           // PPR_IZN_LEFT
    VWearValues totalRight;          // PPR_IZN_RIGHT
    VWearValues railProfileGauge;    // PPR_WIDTH

    // The valid reduced-wear frames counted in each class of track.
    std::uint64_t straightCountLeft = 0;
    std::uint64_t curveCountLeft = 0;
    std::uint64_t straightCountRight = 0;
    std::uint64_t curveCountRight = 0;

    // Metres of track per 1 mm interval (k - 1, k] of the vertical wear rounded to k.
    VHistogramBins verticalHistogramLeft;
    VHistogramBins verticalHistogramRight;

    bool HasCode(std::int32_t code) const { return codes.count(code) != 0; }
};

// Appends one record per picket of the trip, the first and last clipped to the trip. Empty on
// success, otherwise "Не загружен параметр: " and the title of the a-priori information or of the
// coordinate. Every wear channel that does not load is left 0 and logged: as an error when the
// file holds it, as information when the car does not measure it.
std::wstring GetPicketWearTable(const boost::shared_ptr<VDataSet>& dataSet, std::vector<VPicketWear>& table);
