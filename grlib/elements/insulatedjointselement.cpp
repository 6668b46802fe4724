/*
 * Draws one symbol per item of the visible index range by moving the origin to the item's start
 * and letting the plan painter draw around it. Colour and line width are set once, before the
 * walk.
 */
#include "grlib/elements/insulatedjointselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/itemspan.h"
#include "grlib/elements/polyline.h"
#include "grlib/glyphs/planpainters.h"
#include "grlib/providers/dataprovider.h"

VInsulatedJointsElement::VInsulatedJointsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                                 std::uint32_t color, std::uint32_t fillColor, double width,
                                                 int clipMode)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width),
      clipMode(clipMode)
{
}

void VInsulatedJointsElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const std::shared_ptr<VAxes>& axes = GetAxes();
    std::size_t first = 0;
    std::size_t last = 0;
    // Returning here is balanced, because the state popped by the last cairo_restore is saved only
    // by ClipAndTranslate below.
    if (!GetVisibleSpan(provider, *axes, first, last))
        return;
    axes->GetArea()->ClipAndTranslate(cr, clipMode);
    ApplyLineWidth(cr, *axes, width);
    SetSourceColor(cr, color);
    const double y0 = LimitPixel(0, axes->YToPixel(0)).y;
    for (std::size_t i = first; i <= last; ++i)
    {
        const VItemSpan span = GetItemSpan(provider, *axes, i);
        if (!span.IsFinite())
            continue;
        // Without this pair the translations would add up: joints at 100 and 150 would land at 100
        // and 250.
        cairo_save(cr);
        cairo_translate(cr, span.xs, y0);
        DrawIzostyk1Plan(cr, axes);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}
