/*
 * Connects each switch and kicker class to the free painter functions that do the drawing: a draw
 * method hands over the context and the axes and returns the painter's box as its own. The profile
 * methods do not use the side. On the plan, switches 3 to 6 and the four kickers choose between
 * two painters by side, while switches 1, 2, 7 and 8 have one plan painter each.
 */
#include "grlib/glyphs/switchglyphs.h"

#include "grlib/glyphs/planpainters.h"
#include "grlib/glyphs/profileswitchpainters.h"

VGlyphBox VSwitch1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch1Profile(cr, axes);
}

VGlyphBox VSwitch1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch1Plan(cr, axes);
}

VGlyphBox VSwitch2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch2Profile(cr, axes);
}

VGlyphBox VSwitch2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch2Plan(cr, axes);
}

VGlyphBox VSwitch3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch3Profile(cr, axes);
}

VGlyphBox VSwitch3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Only side 1 selects the above painter. Side -1 goes below, and so does any other value, 0
    // included.
    return side == 1 ? DrawSwitchPlanLeftAbove(cr, axes) : DrawSwitchPlanLeftBelow(cr, axes);
}

VGlyphBox VSwitch4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch4Profile(cr, axes);
}

VGlyphBox VSwitch4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The right-hand pair is turned over against variant 3: side 1 draws below, everything else
    // above.
    return side == 1 ? DrawSwitchPlanRightBelow(cr, axes) : DrawSwitchPlanRightAbove(cr, axes);
}

VGlyphBox VSwitch5::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch5Profile(cr, axes);
}

VGlyphBox VSwitch5::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // The test is for -1 here. Sides 1 and -1 end up as in VSwitch3, but side 0 goes above, where
    // variant 3 sends it below.
    return side == -1 ? DrawSwitchPlanLeftBelow(cr, axes) : DrawSwitchPlanLeftAbove(cr, axes);
}

VGlyphBox VSwitch6::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch6Profile(cr, axes);
}

VGlyphBox VSwitch6::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Sides 1 and -1 give the same painters as in VSwitch4; side 0 draws below here and above
    // there.
    return side == -1 ? DrawSwitchPlanRightAbove(cr, axes) : DrawSwitchPlanRightBelow(cr, axes);
}

VGlyphBox VSwitch7::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch7Profile(cr, axes);
}

VGlyphBox VSwitch7::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch7Plan(cr, axes);
}

VGlyphBox VSwitch8::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch8Profile(cr, axes);
}

VGlyphBox VSwitch8::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawSwitch8Plan(cr, axes);
}

VGlyphBox VKicker1::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawKicker1Profile(cr, axes);
}

VGlyphBox VKicker1::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Follows the rule of VSwitch3 with the kicker painters: 1 is above, the rest below.
    return side == 1 ? DrawKickerPlanLeftAbove(cr, axes) : DrawKickerPlanLeftBelow(cr, axes);
}

VGlyphBox VKicker2::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // This painter is shared with VSwitch8, so a change to it shows in both classes.
    return DrawSwitch8Profile(cr, axes);
}

VGlyphBox VKicker2::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return side == 1 ? DrawKickerPlanRightBelow(cr, axes) : DrawKickerPlanRightAbove(cr, axes);
}

VGlyphBox VKicker3::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawKicker3Profile(cr, axes);
}

VGlyphBox VKicker3::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Side 0 lands above, whereas VKicker1 sends it below.
    return side == -1 ? DrawKickerPlanLeftBelow(cr, axes) : DrawKickerPlanLeftAbove(cr, axes);
}

VGlyphBox VKicker4::DrawOnProfile(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    return DrawKicker4Profile(cr, axes);
}

VGlyphBox VKicker4::DrawOnPlan(cairo_t* cr, const std::shared_ptr<VAxes>& axes) const
{
    // Side 0 lands below, whereas VKicker2 sends it above.
    return side == -1 ? DrawKickerPlanRightAbove(cr, axes) : DrawKickerPlanRightBelow(cr, axes);
}
