#pragma once

// Elevation modelling of curves: the radius a circular part is modelled with, the optimal
// elevation for a radius and a speed set, and the permitted speed on a short straight between two
// neighbouring curves. The operations that rewrite a curve's level marks are members of VCurve.

#include "calclib/curves/curve.h"
#include "t6flib/coords/speeds.h"

#include <cstdint>
#include <optional>

class VDataSet;

// The categories whose average acceleration bounds the optimal and the balanced elevation:
// passenger and the high-speed and special kinds (0, 4 to 10, 13).
const VSpeedCategorySet& OptimalElevationCategories();

// The standard elevation of the smallest key(level) among those accept(level) admits, the first
// in ascending order on equal keys; nothing when none is admitted.
template <class Accept, class Key>
std::optional<double> FindStandardLevel(Accept accept, Key key)
{
    std::optional<double> best;
    double bestKey = 0;
    for (const double level : VCurve::GetStandardLevels())
    {
        if (!accept(level))
            continue;
        const double value = key(level);
        if (!best || value < bestKey)
        {
            best = level;
            bestKey = value;
        }
    }
    return best;
}

// The design radius of a circular part from the curvature K of its first plan mark: 50000 / |K|
// (50000 for |K| <= 1), rounded down to a multiple of 10 m when K is above 350, else to a
// multiple of 5 m. The test is on the signed K, so that a negative curvature always rounds to 5 m.
double GetDesignRadius(double curvature);

// The standard elevation (mm) that brings the unbalanced acceleration of the set's "ср взв" speed
// nearest to zero on a curve of the radius (m), the first in ascending order on equal
// accelerations. With check, an elevation at which the average acceleration of some passenger or
// high-speed category of the set (0, 4 to 10, 13) exceeds its norm (VModelAnpCondition) is not
// taken. Nothing when no elevation is left.
std::optional<double> FindOptimalElevation(double radius, const VSpeeds& speeds, bool check);

// The permitted speed (km/h) on the straight insertion from the last plan mark of the previous
// curve to the first plan mark of the next one, from the ends of the two curves that face it:
// the direction of their turn (COURSE), the length of the plan element, the mean radius of the
// circular part and the mean elevation ramp of the transition next to the insertion. -1 when the
// insertion is longer than 25 m plus the calculation option INSERTION_LENGTH_TOLERANCE (taken as
// metres), when the formula gives no speed, or when a curve has fewer than four plan or level
// marks.
std::int32_t GetInsertionSpeed(VDataSet& dataSet, const VCurve& previous, const VCurve& next);
