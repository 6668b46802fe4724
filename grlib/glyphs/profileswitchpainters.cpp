/*
 * Paints switches and kickers on the profile as a stem with thin lines across its top, all stroked
 * and nothing filled. Most of the painters only choose numbers for DrawSwitch or DrawKicker, where
 * the sign of the x argument mirrors the symbol. A debug option can replace the separate kickers
 * with the common one.
 */
#include "grlib/glyphs/profileswitchpainters.h"

#include "grlib/glyphs/glyphpen.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

namespace {

// Stem 2.5 and two lines from the tip (x, -2.35) to the other side, ending at y1 and y2.
VGlyphBox DrawSwitch(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double tipX, double y1, double y2)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(2.5);
    pen.Segment(tipX, -2.35, -tipX, y1);
    pen.Segment(tipX, -2.35, -tipX, y2);
    pen.Stroke();
    return pen.GetBox();
}

// Stem 1.75 and the polyline across its top.
VGlyphBox DrawKicker(cairo_t* cr, const std::shared_ptr<VAxes>& axes, double startX, double endY)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(1.75);
    // The line is level for three quarters of its width and then bends. From 0.5 it runs to -0.25
    // and ends at x = -0.5, above the level for endY = -2.0 and below it for -1.5.
    pen.Polyline({{startX, -1.75}, {-startX / 2, -1.75}, {-startX, endY}});
    pen.Stroke();
    return pen.GetBox();
}

// Asked on each draw of a kicker, before a pen is made.
bool KickersLookAlike()
{
    return DebugOptionValue<debugtags::DRAW_KICKER_GLYPH_DEFAULT>();
}

} // namespace

VGlyphBox DrawSwitch1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // The branches end 0.15 above and below the tip's height of -2.35.
    return DrawSwitch(cr, axes, 0.5, -2.5, -2.2);
}

VGlyphBox DrawSwitch2Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSwitch(cr, axes, -0.5, -2.5, -2.2);
}

VGlyphBox DrawSwitch3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    // An end at -2.35 is level with the tip, so one branch runs straight and the other falls.
    return DrawSwitch(cr, axes, 0.5, -2.35, -2.2);
}

VGlyphBox DrawSwitch4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSwitch(cr, axes, -0.5, -2.5, -2.35);
}

VGlyphBox DrawSwitch5Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSwitch(cr, axes, 0.5, -2.5, -2.35);
}

VGlyphBox DrawSwitch6Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawSwitch(cr, axes, -0.5, -2.35, -2.2);
}

VGlyphBox DrawSwitch7Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    VGlyphPen pen(cr, *axes);
    pen.Stem(2.25);
    // The two lines cross on the stem at -2.1, below its top.
    pen.Segment(-0.5, -2.25, 0.5, -1.95);
    pen.Segment(-0.5, -1.95, 0.5, -2.25);
    pen.Stroke();
    return pen.GetBox();
}

VGlyphBox DrawSwitch8Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    return DrawKicker(cr, axes, -0.5, -2.0);
}

VGlyphBox DrawKicker1Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    if (KickersLookAlike())
        return DrawSwitch8Profile(cr, axes);
    return DrawKicker(cr, axes, 0.5, -1.5);
}

VGlyphBox DrawKicker3Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    if (KickersLookAlike())
        return DrawSwitch8Profile(cr, axes);
    // The mirror image of the common kicker, with the same bend upwards.
    return DrawKicker(cr, axes, 0.5, -2.0);
}

VGlyphBox DrawKicker4Profile(cairo_t* cr, const std::shared_ptr<VAxes>& axes)
{
    if (KickersLookAlike())
        return DrawSwitch8Profile(cr, axes);
    return DrawKicker(cr, axes, -0.5, -1.5);
}
