#pragma once

#include <cairo.h>

class VAxes;

// How a class's plan symbol stands to the way's axis, by the object's side (-1 left, +1 right,
// any other value none); up is towards negative y.
enum class VPlanPlacementKind
{
    // Buildings, platforms and clearance posts: 0.3 cm up on the left, otherwise down.
    Building,
    // Stations but the sixth (VStation5): 0.7 cm up on the left, otherwise down.
    Station,
    // The sixth station: 1.4 cm up on the left, otherwise down.
    Station5,
    // Weight bridges: 0.2 cm up whatever the side.
    WeightBridge,
    // Piers: 0.2 cm up on the left, down on the right, on the axis otherwise.
    Pier,
    // The first guide and the instrument column: 0.2 cm up and turned by 180 degrees on the left,
    // 0.2 cm down on the right, on the axis otherwise.
    Guide1,
    // The second guide: 0.2 cm up and turned by -90 degrees on the left, 0.2 cm down and turned by
    // +90 degrees on the right, on the axis otherwise.
    Guide2,
    // Signs: 0.3 cm up on the left, down on the right, turned a quarter so that their heads lie
    // along the track: by -90 degrees on the left and +90 on the right, the other way round for
    // the variant signs; upright on the axis otherwise.
    Sign,
};

// Saves the context's state and moves (and turns) its user space to where the plan painter of the
// kind draws; the state, the painter's changes with it, comes back when the placement goes.
class VPlanPlacement
{
public:
    VPlanPlacement(cairo_t* cr, const VAxes& axes, VPlanPlacementKind kind, int side, bool variant = false);
    ~VPlanPlacement();

    VPlanPlacement(const VPlanPlacement&) = delete;
    VPlanPlacement& operator=(const VPlanPlacement&) = delete;

private:
    cairo_t* cr;
};
