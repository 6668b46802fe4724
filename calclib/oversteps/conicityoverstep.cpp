#include "calclib/oversteps/conicityoverstep.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "calclib/situation/situation.h"

#include <algorithm>
#include <cmath>

VEquivalentConicityOverstep::VEquivalentConicityOverstep(const VExcess& run, const VSituation& situation)
{
    const VPoint& first = run.GetPoints().at(0);
    const VPoint& last = run.GetPoints().back();
    const VPoint& centre = run.GetCentrePoint();
    TakeSamplePositions(first, centre, last);
    absCoord = run.GetMaxCoordinate();
    wayCoord = situation.GetRealCoord(absCoord);
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    value = std::floor(std::max(std::fabs(leftValue), std::fabs(rightValue)) * 100 + 0.5) / 100;
    length = std::max(std::floor(std::fabs(end - start) + 0.5), 1.0);
    type = TYPE;
    speeds = situation.GetSpeeds(std::floor(absCoord + 0.5));
    restriction = speeds;
    moveDirection = situation.GetMoveDirection();
    carOrientation = situation.GetCarOrientation();
    const VCalcOptions& options = VSingleton<VCalcOptions>::CheckInitialized(VSingleton<VCalcOptions>::Instance());
    norma = options.GetOption(L"EQUIVALENT_CONICITY_THRESHOLD").GetDouble();
}
