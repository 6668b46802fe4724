#pragma once

#include "calclib/parameters/parameter.h"

#include <cstddef>

class VIdealPlan;
class VPlan;

// How far the measured plan lies from the ideal one (PLAN_OFFSET, MODEL_PLAN_OFFSET), cm per
// frame: the signed distance of each measured point from the chord of the ideal points of the
// frames around it. Works on the offsets held by the caller.
class VPlanOffset
{
public:
    explicit VPlanOffset(VParameter& offsets) : offsets(offsets) {}

    // Every frame from the first to before the last measured point with both coordinates not 0;
    // the other frames 0. False when the plan or the ideal plan is not loaded.
    bool Build(const VPlan& plan, const VIdealPlan& ideal);
    // The frames first to last; the first and the last frame of the trip 0. Nothing is computed
    // when first is not below last or last lies past the frames.
    void LoadRange(const VPlan& plan, const VIdealPlan& ideal, std::size_t first, std::size_t last);

private:
    VParameter& offsets;
};
