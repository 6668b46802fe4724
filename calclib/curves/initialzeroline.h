#pragma once

// The starting points of a zero line, found from the measured samples alone: the lobes of the
// smoothed derivative mark the transitions of a curve.

#include "calclib/curves/zerolinetraits.h"

#include <cstddef>
#include <vector>

// The points 0, h1, h1, ..., 0 of a zero line over the samples (in increasing x): one point at
// the start and one at the end of each significant lobe of the derivative, each on a sample's
// x, the first and last at 0 and each inner pair at the mean of its two sample values. Empty
// with 9 samples or fewer, samples too dense to smooth, or fewer than two lobes.
VZeroLineTraits::VPoints BuildInitialZeroLine(const VZeroLineTraits::VSamples& samples);

// The first and last x of the lobes of a slope series (x, slope) in increasing x: runs of one
// sign whose slopes stay within 30 % of the local spread (over ±40 m), kept when their sum
// exceeds 1. The two largest lobes by |sum| are taken, and more while their |sum| exceeds 15;
// the x values come sorted. Empty with fewer than two lobes.
std::vector<double> FindBreakpoints(const VZeroLineTraits::VSamples& slopes);

// +1 when the points first..last (both included) hold positive values and no negative one, -1
// for the reverse, else 0 (also when first > last). A position past the points fails with
// "Out of bounds".
int GetRangeSign(const VZeroLineTraits::VPoints& points, std::size_t first, std::size_t last);
