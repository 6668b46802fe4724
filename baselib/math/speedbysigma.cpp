/*
 * Interpolates a speed from a fixed table, clamping sigma to its ends first: 0.9 lies midway
 * between 0.8 and 1.0 and gives 130.
 */
#include "baselib/math/speedbysigma.h"

#include "baselib/math/piecewise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sigma (mm) to speed (km/h).
const std::vector<VPlanePoint> SPEED_TABLE = {
    {0.4, 250}, {0.44, 220}, {0.51, 200}, {0.59, 180}, {0.68, 160}, {0.8, 140},
    {1.0, 120}, {1.28, 100}, {1.55, 80},  {1.85, 60},  {2.25, 40},  {2.75, 15},
};

} // namespace

double SpeedBySigma(double sigma)
{
    static const VPiecewiseLinear table(SPEED_TABLE, true);
    // A NaN would pass the clamp and make the lookup throw.
    if (std::isnan(sigma))
        return sigma;
    // Flat outside the table.
    return table.GetValue(std::clamp(sigma, SPEED_TABLE.front().x, SPEED_TABLE.back().x));
}
