/*
 * Draws the station symbols by passing each class's side and length to the painters. On the
 * profile each variant has its own painter, and length plays no part. On the plan all variants
 * share DrawStationPlan, which gets the length, while the side goes into a placement made on the
 * same cairo context just before.
 */
#include "grlib/glyphs/stationglyphs.h"

#include "grlib/axes/axes.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/profilestationpainters.h"

VGlyphBox VStation0::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Side 0 has nothing to mark and gives the plain stem. DrawStation0Profile makes the same
    // choice for itself, so the two tests must agree if the meaning of 0 changes.
    return side != 0 ? DrawStation0Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VStation0::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Declared before the painter call and kept as a named local so that it is in force while the
    // plan is drawn and ends with the method.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawStation1Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VStation1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // This symbol has no side mark, so it is drawn in full for side 0 too; the side counts only on
    // the plan.
    return DrawStation2Profile(cr, axes);
}

VGlyphBox VStation2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawStation3Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VStation3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawStation4Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VStation4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation5::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawStation5Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VStation5::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The one variant with a placement kind of its own; the painter and its length argument are
    // those of the others.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station5, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation6::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawStation6Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VStation6::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    return DrawStationPlan(cr, axes, length);
}

VGlyphBox VStation7::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Like variant 2, drawn without regard to the side.
    return DrawStation7Profile(cr, axes);
}

VGlyphBox VStation7::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Station, side);
    // The length reaches the painter unchanged, whatever its value.
    return DrawStationPlan(cr, axes, length);
}
