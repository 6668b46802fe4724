/*
 * Looks up a vertical shift and a turn for a placement kind and side, then applies them to a cairo
 * context for the lifetime of one object. The constructor's cairo_save pairs with the destructor's
 * cairo_restore, so placements on one context must end in the reverse order of their creation.
 */
#include "grlib/glyphs/planplacement.h"

#include "grlib/axes/axes.h"

#include <numbers>

namespace {

struct VPlace
{
    // Centimetres down (negative: up).
    double down = 0;
    // Degrees, clockwise on the screen.
    double turn = 0;
};

VPlace UpOrDown(double cm, int side)
{
    return {side == -1 ? -cm : cm, 0};
}

VPlace FindPlace(VPlanPlacementKind kind, int side, bool variant)
{
    const bool left = side == -1;
    const bool right = side == 1;
    switch (kind) {
    case VPlanPlacementKind::Building:
        return UpOrDown(0.3, side);
    case VPlanPlacementKind::Station:
        return UpOrDown(0.7, side);
    case VPlanPlacementKind::Station5:
        return UpOrDown(1.4, side);
    case VPlanPlacementKind::WeightBridge:
        return {-0.2, 0};
    case VPlanPlacementKind::Pier:
        return left ? VPlace{-0.2, 0} : right ? VPlace{0.2, 0} : VPlace{};
    case VPlanPlacementKind::Guide1:
        return left ? VPlace{-0.2, 180} : right ? VPlace{0.2, 0} : VPlace{};
    case VPlanPlacementKind::Guide2:
        return left ? VPlace{-0.2, -90} : right ? VPlace{0.2, 90} : VPlace{};
    case VPlanPlacementKind::Sign:
        if (left)
            return {-0.3, variant ? 90.0 : -90.0};
        if (right)
            return {0.3, variant ? -90.0 : 90.0};
        return {};
    }
    return {};
}

} // namespace

VPlanPlacement::VPlanPlacement(cairo_t* cr, const VAxes& axes, VPlanPlacementKind kind, int side, bool variant)
    : cr(cr)
{
    const VPlace place = FindPlace(kind, side, variant);
    cairo_save(cr);
    // The shift must precede the turn to stay vertical. For Guide1 on the left, turning by 180
    // degrees first would make the -0.2 cm land below the axis instead of above it.
    cairo_translate(cr, 0, axes.CmToPixelsY(place.down));
    if (place.turn != 0)
        cairo_rotate(cr, place.turn * std::numbers::pi / 180);
}

VPlanPlacement::~VPlanPlacement()
{
    cairo_restore(cr);
}
