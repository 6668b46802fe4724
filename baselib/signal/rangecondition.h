#pragma once

#include "baselib/math/interval.h"
#include "baselib/signal/overstepcondition.h"

// Holds when the value lies in one interval and the length in another, the ends' flags honoured.
class VRangeCondition : public VOverstepCondition
{
public:
    VRangeCondition(const VInterval& values, const VInterval& lengths) : values(values), lengths(lengths) {}
    bool Test(double value, double length) const override;

private:
    VInterval values;
    VInterval lengths;
};
