#pragma once

#include "baselib/stats/medianestimateblock.h"

#include <cstdint>
#include <limits>

// Count, minimum, maximum and a P-square estimate of the median of a stream of unsigned
// observations, none of them kept: the P-square state of VMedianEstimateBlock with the extremes
// after it.
struct VMedianStats : VMedianEstimateBlock
{
    // The largest value until the first observation.
    std::uint64_t minimum = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t maximum = 0;
};

// Back to no observations.
void InitMedianStats(VMedianStats& stats);

// The P-square step for the observation; the caller has already counted it in stats.count. The
// first five fill the heights in arrival order and are sorted with the fifth; from the sixth on
// the markers move towards their desired positions. Leaves the extremes alone.
void AddMedianSample(VMedianStats& stats, std::uint64_t value);

// Counts the observation, adds it to the estimate and to the extremes.
void AddMedianObservation(VMedianStats& stats, std::uint64_t value);

// The middle marker's height: the median from the fifth observation on, not meaningful before.
inline double GetMedianEstimate(const VMedianStats& stats)
{
    return stats.heights[2];
}
