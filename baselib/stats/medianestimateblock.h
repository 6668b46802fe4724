#pragma once

#include <array>
#include <cstdint>

// The default value block of the control canting and control NPK overstep kinds: the starting
// state of a P-square (P²) estimate of the median of their samples, before any sample is added.
// Five markers, each with a height, an actual position, a desired position and the increment
// of the desired position per sample.
struct VMedianEstimateBlock
{
    VMedianEstimateBlock();

    std::uint64_t count;
    // The estimated quantile: 0.5, the median.
    double probability;
    std::array<double, 5> heights;
    std::array<double, 5> positions;
    std::array<double, 5> desiredPositions;
    std::array<double, 5> increments;
};
