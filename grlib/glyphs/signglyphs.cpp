/*
 * Connects each sign class to the painters of its own number. The profile takes neither side nor
 * direction, while on the plan both go into a placement made on the same cairo context before the
 * painter runs.
 */
#include "grlib/glyphs/signglyphs.h"

#include "grlib/axes/axes.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"
#include "grlib/glyphs/profilesignalpainters.h"

VGlyphBox VSign1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSign1Profile(cr, axes);
}

VGlyphBox VSign1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The placement is not used by name again, yet it has to be a named local: it then lives until
    // the painter has returned, whereas an unnamed temporary would be gone before the painter
    // starts.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Sign, side, reversed);
    return DrawSign1Plan(cr, axes);
}

VGlyphBox VSign2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSign2Profile(cr, axes);
}

VGlyphBox VSign2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Sign, side, reversed);
    return DrawSign2Plan(cr, axes);
}

VGlyphBox VSign3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSign3Profile(cr, axes);
}

VGlyphBox VSign3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Sign, side, reversed);
    return DrawSign3Plan(cr, axes);
}

VGlyphBox VSign4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSign4Profile(cr, axes);
}

VGlyphBox VSign4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Sign, side, reversed);
    return DrawSign4Plan(cr, axes);
}

VGlyphBox VSign5::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSign5Profile(cr, axes);
}

VGlyphBox VSign5::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The painter gets neither side nor direction, so they reach the drawing only through this
    // placement.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Sign, side, reversed);
    return DrawSign5Plan(cr, axes);
}
