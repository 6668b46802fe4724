/*
 * Draws a sign for each visible switch. Paint selects the items, sets pen and colour once and
 * strokes after each sign, while AddSwitchSign only adds to the current path, so the look of the
 * sign is up to its caller. The item's flags alone choose the shape; the axes supply the scale and
 * the zero line.
 */
#include "grlib/elements/switcheselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/itemspan.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

namespace {

// The two strokes of an arrow tip at the end y of the axis, opening towards yOpen.
void AddTip(cairo_t* cr, double x, double y, double yOpen, double f)
{
    // Both strokes start at the tip with their own move, so they are separate segments without a
    // join.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - f, yOpen);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + f, yOpen);
}

} // namespace

void AddSwitchSign(cairo_t* cr, const VAxes& axes, double x, std::uint64_t flags)
{
    const double f = axes.CmToPixelsX(0.05);
    const double g = axes.CmToPixelsY(0.2);
    // Only the Y is wanted here, so X is passed as 0.
    const double y0 = LimitPixel(0, axes.YToPixel(0)).y;
    const double top = y0 - g;
    const double bottom = y0 + g;
    cairo_move_to(cr, x, bottom);
    cairo_line_to(cr, x, top);
    if (GetItemSide(flags) != 0)
    {
        cairo_move_to(cr, x - f, y0);
        cairo_line_to(cr, x, y0 - f);
        cairo_line_to(cr, x + f, y0);
        cairo_line_to(cr, x, y0 + f);
        cairo_line_to(cr, x - f, y0);
    }
    const auto branch = [&](double fromY, double dx, double toY) {
        cairo_move_to(cr, x, fromY);
        cairo_line_to(cr, x + dx, toY);
    };
    // With y0 100, g 20 and f 5, code 1 puts the tip at 80, opening down to 90, and runs the
    // branch from 120 to 15 pixels right at 130. A branch thus ends half of g beyond its end of
    // the axis.
    switch (GetItemKind(flags))
    {
    case 1:
        AddTip(cr, x, top, y0 - g / 2, f);
        branch(bottom, 3 * f, y0 + 1.5 * g);
        break;
    case 2:
        AddTip(cr, x, bottom, y0 + g / 2, f);
        branch(top, -3 * f, y0 - 1.5 * g);
        break;
    case 3:
        AddTip(cr, x, bottom, y0 + g / 2, f);
        branch(top, 3 * f, y0 - 1.5 * g);
        break;
    case 4:
        AddTip(cr, x, top, y0 - g / 2, f);
        branch(bottom, -3 * f, y0 + 1.5 * g);
        break;
    default:
        AddTip(cr, x, top, y0 - g / 2, f);
        AddTip(cr, x, bottom, y0 + g / 2, f);
        break;
    }
}

VSwitchesElement::VSwitchesElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                   std::uint32_t color, std::uint32_t fillColor, double width, int clipMode)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width),
      clipMode(clipMode)
{
}

void VSwitchesElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    axes.GetArea()->ClipAndTranslate(cr, clipMode);
    ApplyLineWidth(cr, axes, width);
    SetSourceColor(cr, color);
    for (std::size_t i = first; i <= last; ++i)
    {
        const VItemSpan span = GetItemSpan(provider, axes, i);
        // An item without finite pixels is skipped before anything is added to the path.
        if (!span.IsFinite())
            continue;
        AddSwitchSign(cr, axes, span.xs, provider.GetFlags(i));
        // Stroking also empties the path, so the next sign does not repeat this one.
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}
