/*
 * Connects bridges, crossings, tubes, lines, platforms and similar structures to their painters,
 * one method for the profile and one for the plan. The methods keep no state and pass on the
 * length or side only where the painter asks for it. Several classes share a painter, so a change
 * to one painter can alter more than one kind of object. The platforms are the ones that need a
 * placement on the cairo context before their plan is drawn.
 */
#include "grlib/glyphs/structureglyphs.h"

#include "grlib/axes/axes.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/planplacement.h"
#include "grlib/glyphs/profilebridgepainters.h"
#include "grlib/glyphs/profilelinepainters.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/glyphs/profilesignalpainters.h"

VGlyphBox VBridge1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The bridges use their length here and not on the plan, the reverse of the crane way, the
    // viaduct and the platforms.
    return DrawBridge1Profile(cr, axes, length);
}

VGlyphBox VBridge1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The plan symbol gets no length, so a long bridge and a short one ask for the same drawing.
    return DrawBridge1Plan(cr, axes);
}

VGlyphBox VBridge2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBridge2Profile(cr, axes, length);
}

VGlyphBox VBridge2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBridge2Plan(cr, axes);
}

VGlyphBox VBridge3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBridge3Profile(cr, axes, length);
}

VGlyphBox VBridge3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBridge3Plan(cr, axes);
}

VGlyphBox VBridge4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawBridge4Profile(cr, axes, length);
}

VGlyphBox VBridge4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Shares the plan of the third bridge; the two differ on the profile only.
    return DrawBridge3Plan(cr, axes);
}

VGlyphBox VCrossing1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawCrossing1Profile(cr, axes);
}

VGlyphBox VCrossing1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawCrossing1Plan(cr, axes);
}

VGlyphBox VCrossing2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // With side 0 there is no half disc to fill, so the plain stem stands in for the whole symbol,
    // pennant included. The painter tests for 0 as well.
    return side != 0 ? DrawCrossing2Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VCrossing2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The side is not passed on: it shows on the profile only.
    return DrawCrossing2Plan(cr, axes);
}

VGlyphBox VCrossing3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawCrossing3Profile(cr, axes);
}

VGlyphBox VCrossing3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The plan does not tell one pennant from two, so this is the symbol of the first crossing.
    return DrawCrossing1Plan(cr, axes);
}

VGlyphBox VCrossing4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Differs from the second crossing by a second pennant and a disc set 0.2 lower.
    return side != 0 ? DrawCrossing4Profile(cr, axes, side) : DrawStemUp(cr, axes);
}

VGlyphBox VCrossing4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Same plan as the second crossing, which also carries a disc on the profile.
    return DrawCrossing2Plan(cr, axes);
}

VGlyphBox VTubing::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Also the profile of the first two tubes, so a change to this painter shows on them too.
    return DrawTubingProfile(cr, axes);
}

VGlyphBox VTubing::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawTubingPlan(cr, axes);
}

VGlyphBox VFootBridge::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawFootBridgeProfile(cr, axes);
}

VGlyphBox VFootBridge::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawFootBridgePlan(cr, axes);
}

VGlyphBox VOverpass::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawOverpassProfile(cr, axes);
}

VGlyphBox VOverpass::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawOverpassPlan(cr, axes);
}

VGlyphBox VUnderpass::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // A plain stem downwards, shared with the concourse and the gallery; only the plan tells the
    // three apart.
    return DrawStemDown(cr, axes);
}

VGlyphBox VUnderpass::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawUnderpassPlan(cr, axes);
}

VGlyphBox VTube1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Looks like tubing on the profile and gets its own symbol on the plan.
    return DrawTubingProfile(cr, axes);
}

VGlyphBox VTube1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // All four tubes share this plan symbol, so the third and fourth stand out by their profile
    // and the first two look alike in both drawings.
    return DrawTubePlan(cr, axes);
}

VGlyphBox VTube2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawTubingProfile(cr, axes);
}

VGlyphBox VTube2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawTubePlan(cr, axes);
}

VGlyphBox VTube3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // From here on the tubes have profile painters of their own.
    return DrawTube3Profile(cr, axes);
}

VGlyphBox VTube3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawTubePlan(cr, axes);
}

VGlyphBox VTube4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawTube4Profile(cr, axes);
}

VGlyphBox VTube4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawTubePlan(cr, axes);
}

VGlyphBox VCraneWay::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Nothing but the upward stem marks the place on the profile; the length comes in on the plan.
    return DrawStemUp(cr, axes);
}

VGlyphBox VCraneWay::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawCraneWayPlan(cr, axes, length);
}

VGlyphBox VViaduct::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The same stem as for the crane way, so the two can be told apart only on the plan.
    return DrawStemUp(cr, axes);
}

VGlyphBox VViaduct::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawViaductPlan(cr, axes, length);
}

VGlyphBox VPowerLine::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawPowerLineProfile(cr, axes);
}

VGlyphBox VPowerLine::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The side goes straight to the painter as an argument, without a placement as for the
    // platforms.
    return DrawPowerLinePlan(cr, axes, side);
}

VGlyphBox VCommunicationLine::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawCommunicationLineProfile(cr, axes);
}

VGlyphBox VCommunicationLine::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Unlike the power line, this one passes no side.
    return DrawCommunicationLinePlan(cr, axes);
}

VGlyphBox VConcourse::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The downward stem of the underpass; the plan has its own painter.
    return DrawStemDown(cr, axes);
}

VGlyphBox VConcourse::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawConcoursePlan(cr, axes);
}

VGlyphBox VGallery::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemDown(cr, axes);
}

VGlyphBox VGallery::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawGalleryPlan(cr, axes);
}

VGlyphBox VPlatform1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Neither side nor length shows on the profile, so both platforms look the same there.
    return DrawStemUp(cr, axes);
}

VGlyphBox VPlatform1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Has to come before the painter and stay in scope until it returns, as the painter itself is
    // not told the side.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawPlatform1Plan(cr, axes, length);
}

VGlyphBox VPlatform2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawStemUp(cr, axes);
}

VGlyphBox VPlatform2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Uses the same placement kind as the first platform, so the two differ on the plan by their
    // painter alone.
    const VPlanPlacement placement(cr, *axes, VPlanPlacementKind::Building, side);
    return DrawPlatform2Plan(cr, axes, length);
}
