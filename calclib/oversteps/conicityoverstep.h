#pragma once

// A run of the equivalent conicity above its threshold ("Экв.кон."), placed at its largest value.

#include "baselib/signal/excess.h"
#include "calclib/oversteps/basicoverstep.h"

#include <cstdint>

class VEquivalentConicityOverstep : public VBasicOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10081;

    // Ends, positions and values from the run; speeds and directions from the situation at the
    // largest value; the norm is the calculation option EQUIVALENT_CONICITY_THRESHOLD. Not bound.
    VEquivalentConicityOverstep(const VExcess& run, const VSituation& situation);

    int GetGroup() const override { return 2; }
};
