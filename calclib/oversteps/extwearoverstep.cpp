#include "calclib/oversteps/extwearoverstep.h"

#include "baselib/text/classicformat.h"
#include <boost/format.hpp>

#include <cmath>

VExtWearOverstep::VExtWearOverstep(double start, double end, double maxValue, double threshold, double meanValue,
                                   std::int32_t side)
    : meanValue(meanValue)
{
    this->start = start;
    this->end = end;
    leftValue = maxValue;
    rightValue = threshold;
    value = maxValue;
    length = std::fabs(end - start);
    this->side = side;
    type = side == -1 ? TYPE_LEFT : TYPE_RIGHT;
}

std::wstring VExtWearOverstep::GetDescription() const
{
    return (ClassicFormat(L"%1% / %2$.1f") % type % value).str();
}
