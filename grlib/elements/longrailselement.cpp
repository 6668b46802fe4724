/*
 * Asks for the first and last visible item, then draws each of them as a bracket chosen by its
 * side, followed by its label. The area's clip and translation hold for the whole loop, while each
 * label gets a narrower clip of its own.
 */
#include "grlib/elements/longrailselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/itemspan.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>

VLongRailsElement::VLongRailsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                     std::uint32_t color)
    : VDataElement(std::move(provider), std::move(axes)), color(color)
{
}

void VLongRailsElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::size_t first = 0;
    std::size_t last = 0;
    // Leaves before ClipAndTranslate, so there is nothing to restore on this path.
    if (!GetVisibleSpan(provider, axes, first, last))
        return;
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes.GetFontSize());
    const double w = area.GetWidth();
    const double h = area.GetHeight();
    const double e = h / 5;
    // Both ends are drawn, hence the inclusive comparison.
    for (std::size_t i = first; i <= last; ++i)
    {
        const VItemSpan span = GetItemSpan(provider, axes, i);
        if (!span.IsFinite())
            continue;
        // A signed side in the low half, whether the provider widened it to 64 bits or not.
        const auto side = static_cast<std::int32_t>(GetItemKind(provider.GetFlags(i)));
        // The bracket's arms point to the middle of the strip. With h = 100, side -1 has its long
        // line at 20 and its arm ends at 40, side 1 at 80 and 60.
        const double edge = side == -1 ? e : h - e;
        const double tip = side == -1 ? 2 * e : h - 2 * e;
        if (side == -1 || side == 1)
        {
            SetSourceColor(cr, color);
            cairo_move_to(cr, span.left, tip);
            cairo_line_to(cr, span.left, edge);
            cairo_line_to(cr, span.right, edge);
            cairo_line_to(cr, span.right, tip);
            cairo_stroke(cr);
        }
        const std::wstring label = provider.GetLabel(i);
        if (label.empty())
            continue;
        // Cairo intersects a new clip with the one in force, so without this save and its restore
        // the next rail's label would be cut to both rails at once.
        cairo_save(cr);
        cairo_rectangle(cr, span.left, 0, span.right - span.left, h);
        cairo_clip(cr);
        SetSourceColor(cr, 0x000000FF);
        const VTextSize size = MeasureText(cr, label);
        // For a rail from -50 to 150 in an area 100 wide the centre is (0 + 100) / 2 = 50.
        ShowTextAt(cr, (std::max(0.0, span.left) + std::min(w, span.right)) / 2 - size.width / 2, h / 2 + size.height / 2,
                   label);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}
