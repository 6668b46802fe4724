#pragma once

// The equivalent conicity condition: the absolute value rounded to 0.01 exceeds the calculation
// option EQUIVALENT_CONICITY_THRESHOLD, read once when the condition is built; any length.

#include "baselib/math/interval.h"
#include "baselib/signal/overstepcondition.h"

class VEquivalentConicityCondition : public VOverstepCondition
{
public:
    // Throws the options' runtime error when the calculation options are not loaded.
    VEquivalentConicityCondition();
    bool Test(double value, double length) const override;

private:
    VInterval threshold;
};
