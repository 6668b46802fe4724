/*
 * Keeps the last two coordinates, shifted by each update; 100 then 99.5 gives 0.5.
 */
#include "calclib/pipeline/traveldirection.h"

double VTravelDirection::Update(double x)
{
    last[0] = last[1];
    last[1] = x;
    if (count < last.size())
        ++count;
    return GetDelta();
}

double VTravelDirection::GetDelta() const
{
    return count < last.size() ? DEFAULT_DELTA : last[0] - last[1];
}
