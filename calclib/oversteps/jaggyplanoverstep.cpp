/*
 * Fills an overstep from a half-wave measured by the caller and marks the bridge, switch or
 * station found there. The constructor stores the given figures, queries the a-priori information
 * for each flag and adds the comments, which GetDescription later joins to the degree text.
 */
#include "calclib/oversteps/jaggyplanoverstep.h"

#include "baselib/text/classicformat.h"
#include "calclib/aprinfo/aprinfo.h"

#include <cmath>
#include <functional>

namespace {

// Whether the query answers at the rounded start, extreme or end, asked in that order.
bool AnswersAtAny(const std::function<bool(double)>& query, double start, double extreme, double end)
{
    // Halves round upwards: 12.5 is asked as 13 and -12.5 as -12. Only these three points are
    // tried, so an object lying strictly between them does not set the flag.
    for (double x : {start, extreme, end})
        if (query(std::floor(x + 0.5)))
            return true;
    return false;
}

} // namespace

VJaggyPlanOverstep::VJaggyPlanOverstep(double start, double end, double extremeCoord, double value, double slope,
                                       int degree, const VAprinfo& aprinfo)
    : jaggyDegree(degree), slope(slope)
{
    this->start = start;
    this->end = end;
    absCoord = extremeCoord;
    wayCoord = aprinfo.GetRealCoord(extremeCoord);
    leftValue = value;
    rightValue = value;
    this->value = value;
    length = std::fabs(end - start);
    type = TYPE;
    atBridge = AnswersAtAny([&](double x) { return aprinfo.GetBridge(x) != 0; }, start, extremeCoord, end);
    atSwitch = AnswersAtAny([&](double x) { return aprinfo.HasSwitch(x); }, start, extremeCoord, end);
    atStation = AnswersAtAny([&](double x) { return aprinfo.GetPntCode(x) != 0; }, start, extremeCoord, end);
    if (atBridge)
        AddComment(L"[мост]");
    if (atSwitch)
        AddComment(L"[стрелка]");
    if (atStation)
        AddComment(L"[станция]");
}

std::wstring VJaggyPlanOverstep::GetDescription() const
{
    return (ClassicFormat(L"%1% %2%") % GetDegreeText() % WriteComments()).str();
}

std::wstring VJaggyPlanOverstep::GetDegreeText() const
{
    switch (jaggyDegree)
    {
    case 1:
        return L"В";
    case 2:
        return L"П";
    default:
        return std::wstring();
    }
}
