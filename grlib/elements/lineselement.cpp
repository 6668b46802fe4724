/*
 * Goes through the provider's items on every paint, turns each into a pixel span through the axes
 * and strokes its ticks and joining line before measuring its label. Colour, line width and font
 * are set once ahead of the loop, so strokes and labels share them.
 */
#include "grlib/elements/lineselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/itemspan.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>

VLinesElement::VLinesElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes)
    : VDataElement(std::move(provider), std::move(axes))
{
}

void VLinesElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    const VArea& area = *axes.GetArea();
    area.ClipAndTranslate(cr, CLIP_AREA);
    SetLineWidth(cr, axes.CmToPixelsX(0.02));
    const VFontFacePtr face = GetArialFont();
    SetFont(cr, face.get(), axes.GetFontSize());
    SetSourceColor(cr, 0x000000FF);
    const double w = area.GetWidth();
    const double m = area.GetHeight() / 2;
    const double t = axes.CmToPixelsY(0.1);
    // Every item, not only the visible ranges: the lines of a plan are few.
    for (std::size_t i = 0; i < provider.GetCount(); ++i)
    {
        // Pixels are relative to the area: with a width of 100, a span from -40 to 20 is drawn and
        // one starting at 101 is skipped.
        const VItemSpan span = GetItemSpan(provider, axes, i);
        // From the smaller to the larger pixel, so that a reversed X keeps its lines and labels.
        if (!span.IsFinite() || span.left > w || span.right < 0)
            continue;
        cairo_move_to(cr, span.left, m + t);
        cairo_line_to(cr, span.left, m - t);
        cairo_move_to(cr, span.left, m);
        cairo_line_to(cr, span.right, m);
        cairo_move_to(cr, span.right, m + t);
        cairo_line_to(cr, span.right, m - t);
        cairo_stroke(cr);
        const std::wstring label = provider.GetLabel(i);
        // The whole span decides whether the label fits, not its visible part: a span from -300 to
        // 20 takes a label 200 wide, centred at (0 + 20) / 2 = 10 and cut by the clip.
        const VTextSize size = MeasureText(cr, label);
        if (size.width < span.right - span.left)
            ShowTextAt(cr, (std::max(0.0, span.left) + std::min(w, span.right)) / 2 - size.width / 2,
                       m - axes.CmToPixelsX(0.1), label);
    }
    // Balances the ClipAndTranslate before the loop, so no path out of the loop may bypass it.
    cairo_restore(cr);
}
