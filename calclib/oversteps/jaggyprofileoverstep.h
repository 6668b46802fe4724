#pragma once

// One half-wave of the profile irregularities too large for the set speed ("Вертик.нер."),
// placed at its extreme. It is a jaggy-plan overstep in all but its type: its own degree (the
// base degree stays 0) with the degree text "В" or "П", the steepest ramp of the half-wave
// (GetOtvod) and the bridge, switch and station flags with their comments.

#include "calclib/oversteps/jaggyplanoverstep.h"

#include <cstdint>

class VJaggyProfileOverstep : public VJaggyPlanOverstep
{
public:
    static constexpr std::uint32_t TYPE = 10022;

    // The half-wave [start, end] with its signed extreme value (mm) at extremeCoord and the
    // largest |slope| of the irregularities over the ramp base in it (mm per m). Not bound.
    VJaggyProfileOverstep(double start, double end, double extremeCoord, double value, double ramp, int degree,
                          const VAprinfo& aprinfo);
    ~VJaggyProfileOverstep() override = default;
};
