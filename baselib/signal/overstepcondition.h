#pragma once

// A test of one deviation kind and degree on a value and the length over which it holds;
// the run finder asks it for every sample.
class VOverstepCondition
{
public:
    virtual ~VOverstepCondition() = default;
    virtual bool Test(double value, double length) const = 0;
};
