/*
 * Draws a labelled vertical line for each point in the visible span. Paint leaves before touching
 * the context when there is nothing to show, so its final restore runs only after the area's clip
 * and translation were set. Each label is drawn in a nested save and restore, which keeps its
 * rotation from the next line.
 */
#include "grlib/elements/xlinegraph.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/providers/dataprovider.h"

#include <numbers>

VXLineGraph::VXLineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, const VDash& dash,
                         std::uint32_t color, double width, int clipMode)
    : VDataElement(std::move(provider), std::move(axes)), style{color, dash}, width(width), clipMode(clipMode)
{
}

void VXLineGraph::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0, last = 0;
    if (provider.GetCount() == 0 || !GetVisibleSpan(provider, axes, first, last))
        return;
    const auto& area = axes.GetArea();
    area->ClipAndTranslate(cr, CLIP_AREA);
    cairo_new_path(cr);
    const double h = area->GetHeight();
    const double gap = axes.CmToPixelsX(0.1);
    // The span includes its last index, hence the <= comparison.
    for (std::size_t i = first; i <= last; ++i)
    {
        const double x = axes.XToPixel(provider.GetX(i));
        ApplyLineStyle(cr, axes, style);
        ApplyLineWidth(cr, axes, width);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
        cairo_stroke(cr);
        cairo_save(cr);
        SetFont(cr, GetArialFont().get(), axes.GetFontSize());
        cairo_move_to(cr, x - gap, h - gap);
        // The start point is set before the turn, so it is still measured in the area's
        // coordinates; turning first would send x - gap and h - gap along rotated axes.
        cairo_rotate(cr, -std::numbers::pi / 2);
        CairoShowText(cr, provider.GetLabel(i));
        cairo_restore(cr);
    }
    cairo_restore(cr);
}
