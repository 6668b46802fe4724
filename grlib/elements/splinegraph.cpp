/*
 * Strokes the visible points as cubic curves, one polyline at a time because each carries its own
 * colour. CollectPolylines does the conversion to pixels and the splitting between the two
 * colours; Paint only turns the points into curves within the clipped, translated area.
 */
#include "grlib/elements/splinegraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

VSplineGraph::VSplineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                           std::uint32_t color, std::uint32_t flaggedColor, double width, int clipMode)
    : VDataElement(std::move(provider), std::move(axes)), color(color), flaggedColor(flaggedColor), width(width),
      clipMode(clipMode)
{
}

void VSplineGraph::Paint(cairo_t* cr)
{
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (!GetVisibleSpan(*GetProvider(), axes, first, last))
        return;
    axes.GetArea()->ClipAndTranslate(cr, clipMode);
    ApplyLineWidth(cr, axes, width);
    cairo_new_path(cr);
    const auto polylines =
        CollectPolylines(*GetProvider(), axes, first, last, {color, {}}, {flaggedColor, {}}, false);
    for (const auto& polyline : polylines)
    {
        // Five points give two curves, to P2 with controls P0 and P1, then to P4 with controls P2
        // and P3. With four points the last one is not reached.
        const auto& p = polyline.points;
        // Without a current point, as at the very start, cairo begins the curve at its first
        // control point, P0.
        for (std::size_t k = 2; k < p.size(); k += 2)
            cairo_curve_to(cr, p[k - 2].x, p[k - 2].y, p[k - 1].x, p[k - 1].y, p[k].x, p[k].y);
        SetSourceColor(cr, polyline.style.color);
        cairo_stroke(cr);
        // The stroke has cleared the path, so the current point is set again; the next polyline's
        // first curve then starts here and not at its own first point.
        cairo_move_to(cr, p.back().x, p.back().y);
    }
    cairo_restore(cr);
}
