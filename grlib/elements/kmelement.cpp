/*
 * Paints the kilometre and picket marks of a strip from providers whose item flags carry a kind.
 * The post and picket painters take the visible index range, skip other kinds and non-finite
 * spans, and place their text from each item's pixel span. The previous-kilometre painter instead
 * walks the coordinates from the first item, since its kilometre begins before the window. Each
 * paint ends by restoring the state that ClipAndTranslate saved.
 */
#include "grlib/elements/kmelement.h"

#include "baselib/core/exception.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/elementtext.h"
#include "grlib/elements/itemspan.h"
#include "grlib/elements/polyline.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/dataprovider.h"

VKmElement::VKmElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, bool showLabels)
    : axes(std::move(axes)), provider(std::move(provider)), showLabels(showLabels)
{
    // The parameters of the same names are already moved from, so the check must read the members
    // through this.
    if (!this->provider || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VKmElement::Paint(cairo_t* cr)
{
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(*provider, *axes, first, last))
        return;
    axes->GetArea()->ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    SetLineWidth(cr, axes->CmToPixelsX(0.02));
    SetSourceColor(cr, 0x000000FF);
    const VFontFacePtr face = GetArialBoldFont();
    SetFont(cr, face.get(), axes->GetFontSize());
    for (std::size_t i = first; i <= last; ++i)
    {
        const std::uint64_t flags = provider->GetFlags(i);
        if (GetItemKind(flags) != KM_POST_KIND)
            continue;
        const VItemSpan span = GetItemSpan(*provider, *axes, i);
        if (!span.IsFinite())
            continue;
        const int side = GetItemSide(flags) == 0 ? 1 : GetItemSide(flags);
        cairo_save(cr);
        // Only X moves, so the marker is drawn from y 0. The state is restored before the label,
        // whose x is again measured from the area's origin.
        cairo_translate(cr, span.xs, 0);
        const VGlyphBox box = DrawKmMarker(cr, axes, side);
        cairo_restore(cr);
        if (!showLabels)
            continue;
        const std::wstring label = provider->GetLabel(i);
        const VTextSize size = MeasureText(cr, label);
        // The label clears the marker by 0.1 cm plus its own height: with a gap of 4 pixels, a
        // marker 12 high and text 10 high, y is 26.
        ShowTextAt(cr, span.xs - size.width / 2, axes->CmToPixelsX(0.1) + (box.y2 - box.y1) + size.height, label);
    }
    cairo_restore(cr);
}

VPkElement::VPkElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, bool showLabels)
    : axes(std::move(axes)), provider(std::move(provider)), showLabels(showLabels)
{
    if (!this->provider || !this->axes)
        throw NULL_POINTER_ERROR;
}

void VPkElement::Paint(cairo_t* cr)
{
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(*provider, *axes, first, last))
        return;
    axes->GetArea()->ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
    SetSourceColor(cr, 0x000000FF);
    if (showLabels)
    {
        const VFontFacePtr bold = GetArialBoldFont();
        const VFontFacePtr regular = GetArialFont();
        const double gap = axes->CmToPixelsX(0.1);
        for (std::size_t i = first; i <= last; ++i)
        {
            const std::uint64_t kind = GetItemKind(provider->GetFlags(i));
            if (kind != COORDINATE_KM_ROUND && kind != COORDINATE_KM && kind != COORDINATE_PICKET)
                continue;
            const VItemSpan span = GetItemSpan(*provider, *axes, i);
            if (!span.IsFinite())
                continue;
            const std::wstring label = provider->GetLabel(i);
            // The face must be set before measuring, because the right alignment of a picket
            // subtracts the width measured in its own face.
            SetFont(cr, (kind == COORDINATE_PICKET ? regular : bold).get(), axes->GetFontSize());
            const VTextSize size = MeasureText(cr, label);
            // With a gap of 4, a picket ending at 200 with text 30 wide starts at 166 and ends at
            // 196; a kilometre starting at 100 has its text at 104.
            const double x = kind == COORDINATE_PICKET ? span.xe - size.width - gap : span.xs + gap;
            ShowTextAt(cr, x, gap + size.height, label);
        }
    }
    cairo_restore(cr);
}

VPreviousKmElement::VPreviousKmElement(std::shared_ptr<VAxes> axes, std::shared_ptr<VDataProvider> coordinates,
                                       bool inside)
    : axes(std::move(axes)), coordinates(std::move(coordinates)), inside(inside)
{
    if (!this->axes || !this->coordinates)
        throw NULL_POINTER_ERROR;
}

std::wstring VPreviousKmElement::GetText() const
{
    const double start = axes->GetVisibleMinX();
    std::wstring text;
    // The comparison is strict: with kilometres at 0, 1000 and 2000, a start of 1500 gives the
    // label at 1000, and a start of exactly 1000 gives the one at 0.
    for (std::size_t i = 0; i < coordinates->GetCount() && coordinates->GetX(i) < start; ++i)
    {
        const std::uint64_t kind = GetItemKind(coordinates->GetFlags(i));
        if (kind == COORDINATE_KM_ROUND || kind == COORDINATE_KM)
            text = coordinates->GetLabel(i);
    }
    return text;
}

void VPreviousKmElement::Paint(cairo_t* cr)
{
    const std::wstring text = GetText();
    const VArea& area = *axes->GetArea();
    // No clip flags are passed, because the text stands at a negative x, outside the area.
    area.ClipAndTranslate(cr, 0);
    const VFontFacePtr face = GetArialBoldFont();
    SetFont(cr, face.get(), axes->GetFontSize());
    SetSourceColor(cr, 0x000000FF);
    const VTextSize size = MeasureText(cr, text);
    const double gap = axes->CmToPixelsY(0.1);
    // Below the edge the text's own height is added so that it clears the area: with area height
    // 300, text height 10 and gap 4, y is 314, or 296 when inside.
    ShowTextAt(cr, -size.width - axes->CmToPixelsX(0.1),
               inside ? area.GetHeight() - gap : area.GetHeight() + size.height + gap, text);
    cairo_restore(cr);
}
