/*
 * Draws a tick for each point in the visible span and can put a label at its end. Paint works out
 * the two Y ends once from the position, since they are the same for every tick, and only X and
 * the flag-dependent colour change in the loop. The end called "to" also serves as the label's
 * base line.
 */
#include "grlib/elements/xmarkgraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

VXMarkGraph::VXMarkGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                         std::uint32_t flaggedColor, double width, double length, int position, bool showLabels)
    : VDataElement(std::move(provider), std::move(axes)), color(color), flaggedColor(flaggedColor), width(width),
      length(length), position(position), showLabels(showLabels)
{
}

void VXMarkGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (provider.GetCount() == 0 || !GetVisibleSpan(provider, axes, first, last))
        return;
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    cairo_new_path(cr);
    // The length is in millimetres and the conversion takes centimetres, hence the division by 10.
    const double l = axes.CmToPixelsX(length / 10);
    const double h = area.GetHeight();
    // Y grows downwards. With h = 200 and l = 10 the ticks run 200 to 190 by default, 10 to 0 for
    // top inside, 0 to -10 for top outside and 200 to 210 for bottom outside.
    double from = h, to = h - l;
    if (position == XMARK_TOP_INSIDE)
        from = l, to = 0;
    else if (position == XMARK_TOP_OUTSIDE)
        from = 0, to = -l;
    else if (position == XMARK_BOTTOM_OUTSIDE)
        from = h, to = h + l;
    const VFontFacePtr face = GetArialBoldFont();
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = axes.XToPixel(provider.GetX(i));
        SetSourceColor(cr, provider.GetFlags(i) != 0 ? flaggedColor : color);
        ApplyLineWidth(cr, axes, width);
        cairo_move_to(cr, x, from);
        cairo_line_to(cr, x, to);
        cairo_stroke(cr);
        if (showLabels)
        {
            const std::wstring label = provider.GetLabel(i);
            // The label goes back to the plain colour, so a flagged point differs only in its
            // tick.
            SetSourceColor(cr, color);
            SetFont(cr, face.get(), axes.GetFontSize());
            cairo_text_extents_t extents;
            CairoTextExtents(cr, label, extents);
            cairo_move_to(cr, x - extents.width / 2, to);
            CairoShowText(cr, label);
            cairo_new_path(cr);
        }
    }
    cairo_restore(cr);
}
