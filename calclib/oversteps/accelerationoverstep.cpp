/*
 * Turns a finished run of acceleration samples into an overstep record with position, value,
 * length, speeds and degree. The comfort and summary kinds share a constructor that reads the run
 * and the a-priori information, after which each kind rounds the peak its own way and sets its
 * degree. The horizontal and vertical kinds take their position either from a situation or from
 * the a-priori information, and both ways end in SetValue, which needs the ends and extremes to be
 * filled already.
 */
#include "calclib/oversteps/accelerationoverstep.h"

#include "baselib/math/numeric.h"
#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/oversteps/gaugeoversteps.h"
#include "calclib/situation/situation.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <locale>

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
    // On a run without points at(0) throws, so the back() below is not reached with an empty
    // container.
    const VPoint& first = points.at(0);
    const VPoint& last = points.back();
    const VPoint& centre = run.GetCentrePoint();
    TakeSamplePositions(first, centre, last);
    absCoord = run.GetMiddleCoordinate();
    wayCoord = aprinfo.GetRealCoord(absCoord);
    maxValue = run.GetMaxValue();
    minValue = run.GetMinValue();
    // The difference is taken without sign because coordinates may fall along the run. It is
    // rounded to the nearest metre, so 12.6 gives 13, and a single-point run still counts as 1.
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
    // The value is already rounded when the bands are tried: 3.004 becomes 3.0 and gets degree 3,
    // where the raw number would get 4. Degree 1 stays when no band matches.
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

VBodyAccelerationOverstep::VBodyAccelerationOverstep(const VExcess& run, std::uint32_t code,
                                                     const VSituation& situation)
{
    // Apply has to come first, since SetValue computes from the ends and extremes and the speeds
    // are read at the centre.
    VRunPosition::Apply(*this, run, situation);
    SetValue(code);
    norma = NORMA;
    speeds = situation.GetSpeeds(GetAbsCoord());
    restriction = speeds;
    Bind(situation);
}

VBodyAccelerationOverstep::VBodyAccelerationOverstep(const VExcess& run, std::uint32_t code, const VAprinfo& aprinfo)
{
    // The centre first: a run without samples fails there before anything is read.
    absCoord = run.GetCentrePoint().coordinate;
    start = run.GetPoints().front().coordinate;
    end = run.GetPoints().back().coordinate;
    wayCoord = aprinfo.GetRealCoord(absCoord);
    // Here the left value carries the maximum and the right value the minimum; SetValue compares
    // their magnitudes.
    leftValue = run.GetMaxValue();
    rightValue = run.GetMinValue();
    SetValue(code);
}

void VBodyAccelerationOverstep::SetValue(std::uint32_t code)
{
    value = RoundTo(std::fabs(leftValue) > std::fabs(rightValue) ? leftValue : rightValue, 2);
    // Extremes of 0.31 and -0.42 give the value -0.42. A length of 12.1 becomes 13, and a
    // single-point run gives 0, as no minimum is applied here.
    length = std::ceil(std::fabs(start - end));
    type = code;
    degree = 0;
}

std::wstring VBodyAccelerationOverstep::GetDescription() const
{
    // Numbers with a point whatever the locale.
    boost::wformat format = ClassicFormat(L"%d км %0.0f м %s %s %s %s %s %s %s");
    return (format % wayCoord.km % wayCoord.m % GetFullTypeText() %
            GetDegreeText() % GetValueText() % GetLengthText() % GetExtraText() % GetRestrictionText() %
            GetCommentText())
        .str();
}

VAccelerationHorizontalOverstep::VAccelerationHorizontalOverstep(const boost::shared_ptr<VExcess>& run,
                                                                 const VSituation& situation)
    : VBodyAccelerationOverstep(*run, TYPE, situation)
{
}

VAccelerationHorizontalOverstep::VAccelerationHorizontalOverstep(const boost::shared_ptr<VExcess>& run,
                                                                 const VAprinfo& aprinfo)
    : VBodyAccelerationOverstep(*run, TYPE, aprinfo)
{
}

VAccelerationVerticalOverstep::VAccelerationVerticalOverstep(const boost::shared_ptr<VExcess>& run,
                                                             const VSituation& situation)
    : VBodyAccelerationOverstep(*run, TYPE, situation)
{
}

VAccelerationVerticalOverstep::VAccelerationVerticalOverstep(const boost::shared_ptr<VExcess>& run,
                                                             const VAprinfo& aprinfo)
    : VBodyAccelerationOverstep(*run, TYPE, aprinfo)
{
}
