#pragma once

#include "baselib/signal/point.h"

#include <deque>

// The calculators a symmetric-base stage applies around each centre sample. `ahead` holds the
// samples from the centre forwards (the centre first), `behind` those up to the centre (the
// centre last); both look about base/2 away from the centre. Each call appends exactly one
// result sample with the centre's coordinate and frame data; `ahead` must hold the centre
// (out-of-bounds error otherwise).

// The value of smallest magnitude within base/2 on either side of the centre.
class VAbsMinCalculator
{
public:
    void Calculate(double base, const std::deque<VPoint>& ahead, const std::deque<VPoint>& behind,
                   std::deque<VPoint>& output) const;
};

// The slope between the samples about base/2 behind and ahead of the centre; 0 without samples behind.
class VOtvodCalculator
{
public:
    void Calculate(double base, const std::deque<VPoint>& ahead, const std::deque<VPoint>& behind,
                   std::deque<VPoint>& output) const;
};
