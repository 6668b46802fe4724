/*
 * Paints station objects in two passes over the visible span. The first collects a glyph, a pixel
 * anchor and a spread flag for each object, because SpreadProfileGlyphs needs them all before it
 * can place any; the second draws leader line, glyph and label at the places returned. Heights
 * follow if the option asks for them, using the font, colour and clip that Paint has already set
 * on the cairo context.
 */
#include "grlib/elements/profileobjectselement.h"

#include "baselib/core/singleton.h"
#include "calclib/options/calcoptions.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/drawing/cairowrappers.h"
#include "grlib/drawing/fontface.h"
#include "grlib/elements/stationobjectlayout.h"
#include "grlib/glyphs/objectglyph.h"
#include "grlib/glyphs/objectglyphfactory.h"
#include "grlib/glyphs/profilepainters.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double LINE_WIDTH_CM = 0.02;
constexpr double SPREAD_STEP_CM = 1;
constexpr double HEIGHT_GAP_CM = 0.1;

} // namespace

VProfileObjectsElement::VProfileObjectsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                               std::uint32_t color, std::uint32_t fillColor, int clipFlags)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), clipFlags(clipFlags)
{
}

void VProfileObjectsElement::Paint(cairo_t* cr)
{
    const VDataProvider& provider = *GetProvider();
    const std::shared_ptr<VAxes>& axes = GetAxes();
    std::size_t first = 0;
    std::size_t last = 0;
    if (!GetVisibleSpan(provider, *axes, first, last))
        return;
    // The cairo_restore at the end of the method belongs to this call, so the return for an empty
    // span has to come before it.
    axes->GetArea()->ClipAndTranslate(cr, clipFlags);
    // The floor keeps lines visible at low resolutions: at 40 pixels per centimetre 0.02 cm would
    // be 0.8 pixels and becomes 1.
    SetLineWidth(cr, std::max(1.0, axes->CmToPixelsX(LINE_WIDTH_CM)));
    SetSourceColor(cr, color);
    SetFont(cr, GetArialFont().get(), axes->GetFontSize());

    const std::size_t count = last - first + 1;
    std::vector<std::shared_ptr<VObjectGlyph>> glyphs(count);
    std::vector<VPixelPoint> anchors(count);
    std::vector<bool> spreads(count);
    std::vector<bool> drawn(count);
    for (std::size_t k = 0; k < count; ++k)
    {
        // k counts within the span and i within the provider: for a span of 5 to 7 the arrays hold
        // 3 entries and k = 0 is object 5.
        const std::size_t i = first + k;
        glyphs[k] = CreateObjectGlyph(provider, i);
        anchors[k] = LimitPixel(axes->XToPixel(provider.GetX(i)), axes->YToPixel(provider.GetY(i)));
        // An object without a finite pixel is not drawn and pushes no glyph aside.
        drawn[k] = IsFinitePixel(anchors[k]);
        spreads[k] = drawn[k] && glyphs[k]->IsSpreadOnProfile();
    }
    const std::vector<VPixelPoint> places = SpreadProfileGlyphs(anchors, spreads, axes->CmToPixelsX(SPREAD_STEP_CM));

    for (std::size_t k = 0; k < count; ++k)
    {
        if (!drawn[k])
            continue;
        cairo_move_to(cr, anchors[k].x, anchors[k].y);
        cairo_line_to(cr, places[k].x, places[k].y);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, places[k].x, places[k].y);
        const VGlyphBox box = glyphs[k]->DrawOnProfile(cr, axes);
        // Moves the origin down to the lower edge of the box the glyph reported, so that the label
        // starts beneath it whatever the glyph's size.
        cairo_translate(cr, 0, box.y2);
        DrawProfileLabel(cr, axes, provider.GetLabel(first + k), glyphs[k]->ShowNameOnProfile(),
                         glyphs[k]->ShowCoordinateOnProfile());
        cairo_restore(cr);
    }

    // Must run before the restore below, which would take away the area's coordinates and the
    // font.
    if (VSingleton<VCalcOptions>::Instance().GetOption(L"SHOW_STATION_OBJECTS_HEIGHT").IsValue(L"Да"))
        PaintHeights(cr, first, last);
    cairo_restore(cr);
}

void VProfileObjectsElement::PaintHeights(cairo_t* cr, std::size_t first, std::size_t last) const
{
    const VDataProvider& provider = *GetProvider();
    const VAxes& axes = *GetAxes();
    std::vector<VHeightText> texts;
    for (std::size_t i = first; i <= last; ++i)
    {
        // Only X matters, as all heights share one baseline; the 0 merely fills the Y argument.
        const double x = LimitPixel(axes.XToPixel(provider.GetX(i)), 0).x;
        if (!std::isfinite(x))
            continue;
        VHeightText text{provider.GetLabelX(i), x, 0};
        cairo_text_extents_t extents{};
        CairoTextExtents(cr, text.text, extents);
        // Measured unturned: after the quarter turn the text's height is the room it takes along
        // X.
        text.textHeight = extents.height;
        texts.push_back(std::move(text));
    }
    const double baseline = axes.GetArea()->GetHeight() - axes.CmToPixelsY(HEIGHT_GAP_CM);
    // Objects without a finite X were skipped, so place.index refers to texts and not to the
    // provider.
    for (const VHeightPlace& place : PlaceHeightTexts(texts, axes.CmToPixelsX(HEIGHT_GAP_CM)))
    {
        cairo_save(cr);
        cairo_move_to(cr, place.x, baseline);
        // The current point set before the rotation stays where it is on the page; only the
        // writing direction turns, to run upward.
        cairo_rotate(cr, -std::numbers::pi / 2);
        CairoShowText(cr, texts[place.index].text);
        cairo_restore(cr);
    }
}
