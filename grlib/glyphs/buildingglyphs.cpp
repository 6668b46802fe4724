/*
 * Draws four building variants by handing the work to shared painters. The variants differ only in
 * the profile painter they call for a side other than 0; their plan drawing is the same. The
 * profile uses the side and not the length, while the plan uses the side for placement and the
 * length for the painter.
 */
#include "grlib/glyphs/buildingglyphs.h"

#include "grlib/axes/axes.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/profilestationpainters.h"

VGlyphBox VBuilding1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawBuilding1Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VBuilding1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The placement needs a name although nothing reads it: it then lives until the painter has
    // returned, whereas an unnamed temporary would be destroyed before the drawing starts.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawBuildingPlan(cr, axes, length);
}

VGlyphBox VBuilding2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Side 0 draws the stem alone, without this variant's symbol.
    return side != 0 ? DrawBuilding2Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VBuilding2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawBuildingPlan(cr, axes, length);
}

VGlyphBox VBuilding3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawBuilding3Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VBuilding3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawBuildingPlan(cr, axes, length);
}

VGlyphBox VBuilding4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side != 0 ? DrawBuilding4Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VBuilding4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawBuildingPlan(cr, axes, length);
}
