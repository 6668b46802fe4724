/*
 * Draws one symbol for each visible item, placed by the pixel of Y 0. Bridge areas and chamfered
 * joints share PaintTwoLines, and bridges and tunnels share PaintBentLines, differing just in line
 * width and bend; the other strips have their own loops. Strips that hold only a colour call
 * BeginStrip and set the line width themselves, while the styled ones call Begin, which applies
 * their width and colour too. Either start, once it returns true, has to be matched by
 * cairo_restore.
 */
#include "grlib/elements/rmnkobjectelements.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/providers/dataprovider.h"

#include <numbers>

namespace {

void Line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// The two lines of a bridge area or a chamfered joint, in the given width of centimetres.
void PaintTwoLines(cairo_t* cr, const VDataProvider& provider, const VAxes& axes, std::uint32_t color, double widthCm)
{
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, CLIP_AREA, first, last))
        return;
    SetLineWidth(cr, axes.CmToPixelsX(widthCm));
    SetSourceColor(cr, color);
    const double z = axes.YToPixel(0);
    const double e = axes.CmToPixelsY(0.15);
    for (std::size_t i = first; i <= last; ++i)
    {
        const VStripItem item = GetStripItem(provider, axes, i);
        Line(cr, item.a, z - e, item.b, z - e);
        Line(cr, item.a, z + e, item.b, z + e);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The two lines of a bridge (bend 1: ends bent outwards) or a tunnel (bend -1: inwards).
void PaintBentLines(cairo_t* cr, const VDataProvider& provider, const VAxes& axes, std::uint32_t color, double widthCm,
                    double bend)
{
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, CLIP_AREA, first, last))
        return;
    SetLineWidth(cr, axes.CmToPixelsX(widthCm));
    SetSourceColor(cr, color);
    const double z = axes.YToPixel(0);
    const double e = axes.CmToPixelsY(0.15);
    const double d = axes.CmToPixelsY(0.05);
    for (std::size_t i = first; i <= last; ++i)
    {
        const VStripItem item = GetStripItem(provider, axes, i);
        for (double side : {1.0, -1.0})
        {
            // With z 100, e 6 and d 2 the flat lines lie at 106 and 94. Bend 1 puts their ends at
            // 108 and 92, away from the zero line; bend -1 puts them at 104 and 96, towards it.
            const double y = z + side * e;
            const double end = y + side * bend * d;
            // The bent ends reach d outside the extent, which relies on a being the smaller pixel;
            // with x and x2 on a reversed axis they would fold back over the line.
            cairo_move_to(cr, item.a - d, end);
            cairo_line_to(cr, item.a, y);
            cairo_line_to(cr, item.b, y);
            cairo_line_to(cr, item.b + d, end);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

} // namespace

void VRMNKBridgeAreaElement::Paint(cairo_t* cr)
{
    PaintTwoLines(cr, *GetProvider(), *GetAxes(), color, 0.02);
}

void VRMNKChamferedJointElement::Paint(cairo_t* cr)
{
    PaintTwoLines(cr, *GetProvider(), *GetAxes(), color, 0.04);
}

void VRMNKBridgeElement::Paint(cairo_t* cr)
{
    PaintBentLines(cr, *GetProvider(), *GetAxes(), color, 0.04, 1);
}

void VRMNKTunnelElement::Paint(cairo_t* cr)
{
    PaintBentLines(cr, *GetProvider(), *GetAxes(), color, 0.02, -1);
}

void VRMNKCrossingElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!BeginStrip(cr, provider, axes, CLIP_AREA, first, last))
        return;
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    SetSourceColor(cr, color);
    const double z = axes.YToPixel(0);
    const double e = axes.CmToPixelsY(0.15);
    for (std::size_t i = first; i <= last; ++i)
    {
        const VStripItem item = GetStripItem(provider, axes, i);
        for (double y : {z + e, z, z - e})
            Line(cr, item.a, y, item.b, y);
        // 1.5 * e is 0.225 cm, so the end verticals stand out 0.075 cm beyond the outer lines.
        Line(cr, item.a, z - 1.5 * e, item.a, z + 1.5 * e);
        Line(cr, item.b, z - 1.5 * e, item.b, z + 1.5 * e);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void VRMNKInsulatedJointsElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!Begin(cr, first, last))
        return;
    const double z = axes.YToPixel(0);
    // The whole symbol stays above the zero line: the stem runs from 0.06 to 0.26 cm up, and the
    // bar across its top is 0.2 cm wide. The item's size plays no part, just its start.
    const double top = z - axes.CmToPixelsY(0.26);
    const double half = axes.CmToPixelsY(0.1);
    const double tick = axes.CmToPixelsY(0.05);
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = GetStripItem(provider, axes, i).x;
        Line(cr, x, z - axes.CmToPixelsY(0.06), x, top);
        Line(cr, x + half, top, x - half, top);
        Line(cr, x + half, top - tick, x + half, top + tick);
        Line(cr, x - half, top - tick, x - half, top + tick);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void VRMNKRFIDElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!Begin(cr, first, last))
        return;
    const double z = axes.YToPixel(0);
    const double radius = axes.CmToPixelsX(0.04);
    for (std::size_t i = first; i <= last; ++i)
    {
        // cairo_arc first draws a line from the current point, if there is one, to the start of
        // the arc; a new sub-path leaves no such point.
        cairo_new_sub_path(cr);
        cairo_arc(cr, GetStripItem(provider, axes, i).x, z, radius, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void VRMNKSwitchSectionsElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!Begin(cr, first, last))
        return;
    const double z = axes.YToPixel(0);
    // Set before the loop because MeasureText has to measure in the font the labels are shown in.
    SetFont(cr, GetArialFont().get(), axes.GetFontSize());
    for (std::size_t i = first; i <= last; ++i)
    {
        const VStripItem item = GetStripItem(provider, axes, i);
        Line(cr, item.a, z, item.b, z);
        cairo_stroke(cr);
        const std::wstring label = provider.GetLabel(i);
        const VTextSize size = MeasureText(cr, label);
        // A section from 100 to 200 with a label 40 wide starts the text at 130; a label wider
        // than its section sticks out equally on both sides. Adding the text height leaves the 0.1
        // cm gap above the label.
        ShowTextAt(cr, (item.a + item.b) / 2 - size.width / 2, axes.CmToPixelsX(0.1) + size.height, label);
    }
    cairo_restore(cr);
}
