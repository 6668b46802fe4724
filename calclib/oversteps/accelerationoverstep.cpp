#include "calclib/oversteps/accelerationoverstep.h"

#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"

#include <algorithm>
#include <cmath>

bool VSummmaryAccelerationCondition::Test(double value, double) const
{
    switch (degree)
    {
    case 2:
        return value > 1.1 && value <= 2.3;
    case 3:
        return value > 2.3 && value <= 3.0;
    case 4:
        return value > 3.0;
    default:
        return value <= 1.1;
    }
}

VAccelerationOverstep::VAccelerationOverstep(const VExcess& run, const VAprinfo& aprinfo)
{
    const std::deque<VPoint>& points = run.GetPoints();
    const VPoint& first = points.at(0);
    const VPoint& last = points.back();
    const VPoint& centre = run.GetCentrePoint();
    TakeSamplePositions(first, centre, last);
    absCoord = run.GetMiddleCoordinate();
    wayCoord = aprinfo.GetRealCoord(absCoord);
    maxValue = run.GetMaxValue();
    minValue = run.GetMinValue();
    length = std::max(1.0, std::round(std::fabs(end - start)));
    speeds = aprinfo.GetSpeeds(GetAbsCoord());
    tempSpeeds = speeds;
    restriction = speeds;
}

double VAccelerationOverstep::GetPeak() const
{
    return std::max(std::fabs(maxValue), std::fabs(minValue));
}

VComfortIndicatorDiscreteOverstep::VComfortIndicatorDiscreteOverstep(const VExcess& run, const VAprinfo& aprinfo)
    : VAccelerationOverstep(run, aprinfo)
{
    value = RoundTo(GetPeak(), 0);
    degree = 0;
    type = TYPE;
}

VSummaryAccelerationOverstep::VSummaryAccelerationOverstep(const VExcess& run, const VAprinfo& aprinfo)
    : VAccelerationOverstep(run, aprinfo)
{
    value = RoundTo(GetPeak(), 2);
    degree = 1;
    for (std::int32_t band : {2, 3, 4})
    {
        if (VSummmaryAccelerationCondition(band).Test(value, length))
        {
            degree = static_cast<std::uint64_t>(band);
            break;
        }
    }
    type = TYPE;
}
