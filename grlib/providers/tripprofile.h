#pragma once

// The trip's measured profile (PROFILE, cm) as the object and mark providers read it, so that
// what they show sits on the profile line. The data set must have loaded PROFILE; these calls
// never load.

#include <optional>

class VDataSet;

// The profile at the frame of x, found on the absolute coordinate with clamping to the ends.
// Nothing when there is no such frame: a trip without frames, or a profile that does not reach
// the frame (one that could not be computed is empty).
std::optional<double> FindProfileAt(VDataSet& dataSet, double x);

// The smallest and largest profile value over its non-zero stretch; 0 when it has no non-zero
// value.
double GetProfileMin(VDataSet& dataSet);
double GetProfileMax(VDataSet& dataSet);
