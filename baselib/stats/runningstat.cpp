/*
 * Returns the accumulator to its freshly constructed state for another stream.
 */
#include "baselib/stats/runningstat.h"

void VRunningStat::Reset()
{
    count = 0;
    sum = 0.0;
    variance = 0.0;
}
