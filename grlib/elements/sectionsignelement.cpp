/*
 * Strokes a sign over each visible item, with the shape left to the derived classes. Paint owns
 * the drawing state, the item loop and the stroke, while an AddSign override only adds its two
 * polylines to the current path. All coordinates are pixels of the area after translation, with 0
 * at the top and h at the bottom.
 */
#include "grlib/elements/sectionsignelement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/itemspan.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <initializer_list>

namespace {

void AddPolyline(cairo_t* cr, std::initializer_list<VPixelPoint> points)
{
    bool first = true;
    for (const VPixelPoint& p : points)
    {
        // Starting with a move opens a new subpath; a line here would join this polyline to the
        // one before it.
        if (first)
            cairo_move_to(cr, p.x, p.y);
        else
            cairo_line_to(cr, p.x, p.y);
        first = false;
    }
}

} // namespace

VSectionSignElement::VSectionSignElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                         std::uint32_t color)
    : VDataElement(std::move(provider), std::move(axes)), color(color)
{
}

void VSectionSignElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0;
    std::size_t last = 0;
    // Leaving before ClipAndTranslate means there is no saved state to restore.
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    SetSourceColor(cr, color);
    const double h = area.GetHeight();
    const double e = h / 5;
    for (std::size_t i = first; i <= last; ++i)
    {
        const VItemSpan span = GetItemSpan(provider, axes, i);
        if (!span.IsFinite())
            continue;
        AddSign(cr, span.left, span.right, e, h);
        // The stroke also empties the path, so the next item starts afresh.
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void VBridgeElement::AddSign(cairo_t* cr, double left, double right, double e, double h) const
{
    // With h = 50, e = 10 and an item from 100 to 200, the upper line runs (90,0), (100,10),
    // (200,10), (210,0); the lower one is its mirror image, ending at y = 50.
    AddPolyline(cr, {{left - e, 0}, {left, e}, {right, e}, {right + e, 0}});
    AddPolyline(cr, {{left - e, h}, {left, h - e}, {right, h - e}, {right + e, h}});
}

void VCrossingElement::AddSign(cairo_t* cr, double left, double right, double e, double h) const
{
    AddPolyline(cr, {{left - e, 0}, {left, e}, {left, h - e}, {left - e, h}});
    AddPolyline(cr, {{right + e, 0}, {right, e}, {right, h - e}, {right + e, h}});
}

void VTunnelElement::AddSign(cairo_t* cr, double left, double right, double e, double h) const
{
    // The wing tips sit at 2e and h - 2e, so with h = 50 they end at y = 20 and y = 30 and stay a
    // gap of e apart.
    AddPolyline(cr, {{left - e, 2 * e}, {left, e}, {right, e}, {right + e, 2 * e}});
    AddPolyline(cr, {{left - e, h - 2 * e}, {left, h - e}, {right, h - e}, {right + e, h - 2 * e}});
}
