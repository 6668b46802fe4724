/*
 * Builds ballast oversteps from a run of samples: the base constructor takes the positions and
 * track context, then each kind adds its value and type. A run needs at least one sample.
 */
#include "calclib/oversteps/ballastoversteps.h"

#include "baselib/math/numeric.h"
#include "calclib/aprinfo/aprinfo.h"

#include <cmath>

VBallastOverstep::VBallastOverstep(const VExcess& run, const VAprinfo& aprinfo)
{
    start = run.GetPoints().front().coordinate;
    end = run.GetPoints().back().coordinate;
    absCoord = (start + end) / 2;
    const double x = GetAbsCoord();
    wayCoord = aprinfo.GetRealCoord(x);
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    // The rounded ends make this whole metres: ends 100.2 and 105.1 give 105 - 100 = 5, and ends
    // that round to the same metre give 0.
    length = std::fabs(GetEnd() - GetStart());
    speeds = aprinfo.GetSpeeds(x);
    restriction = speeds;
    passportRadius = aprinfo.GetPassportRadius(x);
    sleeperType = aprinfo.GetSpala(x);
}

VBallastArmOverstep::VBallastArmOverstep(const VExcess& run, std::int32_t side, const VAprinfo& aprinfo)
    : VBallastOverstep(run, aprinfo)
{
    value = RoundTo(run.GetMinValue(), 0);
    this->side = side;
    type = side == -1 ? TYPE_LEFT : TYPE_RIGHT;
    thread = aprinfo.GetThread(GetAbsCoord());
}

VBallastDepthOverstep::VBallastDepthOverstep(const VExcess& run, const VAprinfo& aprinfo)
    : VBallastOverstep(run, aprinfo)
{
    value = RoundTo(run.GetMeanValue(), 0);
    norma = NORM;
    type = TYPE;
}

