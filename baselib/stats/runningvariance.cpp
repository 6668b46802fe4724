/*
 * Updates the mean first, since the variance step uses the new one: 2 then 4 give mean 3 and
 * variance 0/2 + 1/1 = 1.
 */
#include "baselib/stats/runningvariance.h"

void VRunningVariance::Put(double x)
{
    const double m = static_cast<double>(count);
    ++count;
    mean = (m * mean + x) / (m + 1.0);
    // The first value has no spread, and m = 0 would be a divisor.
    if (m >= 1.0)
        variance = m * variance / (m + 1.0) + (x - mean) * (x - mean) / m;
}
