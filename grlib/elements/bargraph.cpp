/*
 * Turns the visible points of a provider into filled and outlined rectangles, measured from the
 * pixel of Y zero. Bars are drawn in index order, so a later one covers an earlier one where they
 * overlap.
 */
#include "grlib/elements/bargraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <cmath>
#include <numbers>

VBarGraph::VBarGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                     std::uint32_t fillColor, double width, int clipMode, bool showLabels)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width),
      clipMode(clipMode), showLabels(showLabels)
{
}

void VBarGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    if (provider.GetCount() == 0)
        return;
    axes.GetArea()->ClipAndTranslate(cr, clipMode);
    std::size_t first = 0, last = 0;
    // The span includes both ends. The clip is already set here, so this exit has to restore it
    // too.
    if (!GetVisibleSpan(provider, axes, first, last))
    {
        cairo_restore(cr);
        return;
    }
    cairo_new_path(cr);
    ApplyLineWidth(cr, axes, width);
    const double y0 = axes.YToPixel(0);
    const VFontFacePtr face = GetArialFont();
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = provider.GetX(i);
        // A corrupt value draws no bar rather than one from wherever cairo puts a non-finite
        // pixel; a huge one runs off the area.
        const VPixelPoint start = LimitPixel(axes.XToPixel(x), axes.YToPixel(provider.GetY(i)));
        const double right = LimitPixel(axes.XToPixel(x + provider.GetSizeX(i)), 0).x;
        if (!IsFinitePixel(start) || !std::isfinite(right))
            continue;
        const double left = start.x;
        const double top = start.y;
        if (left == right)
            continue;
        // Cairo accepts negative sizes, so a bar may hang below the zero line: y0 200 and top 230
        // give a height of -30.
        cairo_rectangle(cr, left, top, right - left, y0 - top);
        SetSourceColor(cr, fillColor);
        cairo_fill_preserve(cr);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The extents are read before the stroke, which clears the path; they come out ordered
        // even when the bar's width or height is negative.
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        SetSourceColor(cr, color);
        cairo_stroke(cr);
        if (showLabels)
        {
            cairo_save(cr);
            SetSourceColor(cr, 0x000000FF);
            SetFont(cr, face.get(), axes.GetFontSize());
            const std::wstring label = provider.GetLabel(i);
            cairo_text_extents_t extents;
            CairoTextExtents(cr, label, extents);
            // After the quarter turn the text runs upwards and its height extends left of the
            // baseline. A centre of 50, 100 and a text 30 long and 8 high start it at 54, 115, so
            // it ends at 85.
            cairo_move_to(cr, (x1 + x2) / 2 + extents.height / 2, (y1 + y2) / 2 + extents.width / 2);
            cairo_rotate(cr, -std::numbers::pi / 2);
            CairoShowText(cr, label);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}
