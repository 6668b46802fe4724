/*
 * Paints a horizontal axis line through the middle of the area, then a glyph and, if the glyph
 * asks for it, a name for each visible object. The glyph made for an item draws itself around the
 * origin, so Paint moves the origin to the object first. Each inner cairo_save is paired with a
 * restore within the same pass, which keeps positions independent from one object to the next.
 */
#include "grlib/elements/situationobjectselement.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/polyline.h"
#include "grlib/glyphs/objectglyph.h"
#include "grlib/glyphs/objectglyphfactory.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LINE_WIDTH_CM = 0.02;
constexpr double NAME_MARGIN_CM = 0.1;

} // namespace

VSituationObjectsElement::VSituationObjectsElement(std::shared_ptr<VDataProvider> provider,
                                                   std::shared_ptr<VAxes> axes, std::uint32_t color,
                                                   std::uint32_t fillColor, int clipFlags)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), clipFlags(clipFlags)
{
}

void VSituationObjectsElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const std::shared_ptr<VAxes>& axes = GetAxes();
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(provider, *axes, first, last))
        return;
    axes->GetArea()->ClipAndTranslate(cr, clipFlags);
    // At least one pixel, so that the line does not fade at small scales.
    SetLineWidth(cr, std::max(1.0, axes->CmToPixelsX(LINE_WIDTH_CM)));
    SetFont(cr, GetArialFont().get(), axes->GetFontSize());
    SetSourceColor(cr, color);

    const double middle = axes->GetArea()->GetHeight() / 2;
    // The line covers the provider's whole X range rather than just the visible items, so it does
    // not stop short at the first or last visible object.
    const VPixelPoint from = LimitPixel(axes->XToPixel(provider.GetMinX()), middle);
    const VPixelPoint to = LimitPixel(axes->XToPixel(provider.GetMaxX()), middle);
    if (IsFinitePixel(from) && IsFinitePixel(to))
    {
        cairo_move_to(cr, from.x, from.y);
        cairo_line_to(cr, to.x, to.y);
        cairo_stroke(cr);
    }

    const double margin = axes->CmToPixelsY(NAME_MARGIN_CM);
    const double height = axes->GetArea()->GetHeight();
    for (std::size_t i = first; i <= last; ++i)
    {
        const double v = LimitPixel(axes->XToPixel(provider.GetX(i)), middle).x;
        // Only the item without a usable position is skipped; the others are still drawn.
        if (!std::isfinite(v))
            continue;
        const std::shared_ptr<VObjectGlyph> glyph = CreateObjectGlyph(provider, i);
        cairo_save(cr);
        cairo_translate(cr, v, middle);
        glyph->DrawOnPlan(cr, axes);
        cairo_restore(cr);
        if (!glyph->ShowNameOnPlan())
            continue;

        const std::wstring label = provider.GetLabel(i);
        // The name is the label up to its first semicolon: "A;B" gives "A". Without a semicolon
        // find returns npos and substr keeps the whole label.
        const std::wstring name = label.substr(0, label.find(L';'));
        cairo_text_extents_t extents{};
        CairoTextExtents(cr, name, extents);
        // The side is the upper half of the 64-bit flags, so 0x0000000100000000 gives 1.
        const auto side = static_cast<std::int32_t>(provider.GetFlags(i) >> 32);
        cairo_save(cr);
        // Text is placed by its baseline. At the bottom the margin alone is enough; at the top the
        // text height is added so that the letters begin below the margin, and the width is
        // subtracted to end the name at the object.
        if (side == 1)
            cairo_translate(cr, v, height - margin);
        else
            cairo_translate(cr, v - extents.width, margin + extents.height);
        cairo_move_to(cr, 0, 0);
        CairoShowText(cr, name);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}
