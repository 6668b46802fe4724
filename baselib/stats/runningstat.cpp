#include "baselib/stats/runningstat.h"

void VRunningStat::Add(double x)
{
    ++count;
    sum += x;
    if (count > 1)
    {
        const double n = static_cast<double>(count);
        const double deviation = x - sum / n;
        variance = deviation * deviation / (n - 1.0) + (n - 1.0) * variance / n;
    }
}

void VRunningStat::Reset()
{
    count = 0;
    sum = 0.0;
    variance = 0.0;
}
