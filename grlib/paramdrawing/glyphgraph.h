#pragma once

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/dataelement.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

class VFontSizes;

// The process-wide text and symbol sizes, whose glyph size (centimetres) the glyph graphs draw
// with unless their drawing has its own (the graph tapes); made on first use, also from several
// threads at once. Callers may change it.
VFontSizes& GetBaseGlyphSize();

// One glyph at every visible point of a provider, clipped at the left and right of the area only,
// so a glyph at a point near the top or bottom edge is drawn whole. Glyph is a painter class with
// static VGlyphBox Draw(cairo_t*, const std::shared_ptr<VAxes>&), which draws around the origin.
// The glyphs are thin black strokes whatever the colour the graph was given: the colour is kept
// for the legend only.
template <class Glyph>
class VGlyphGraph : public VDataElement
{
public:
    // A null provider or null axes raise the null-pointer error.
    VGlyphGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color)
        : VDataElement(std::move(provider), std::move(axes)), color(color)
    {
    }

    std::uint32_t GetColor() const { return color; }

    void Paint(cairo_t* cr) override
    {
        const VDataProvider& provider = *GetProvider();
        const std::shared_ptr<VAxes>& axes = GetAxes();
        std::size_t first = 0, last = 0;
        if (!GetVisibleSpan(provider, *axes, first, last))
            return;
        axes->GetArea()->ClipAndTranslate(cr, CLIP_LEFT | CLIP_WIDTH);
        SetSourceColor(cr, GLYPH_COLOR);
        SetLineWidth(cr, axes->CmToPixelsX(GLYPH_LINE_CM));
        for (std::size_t i = first; i <= last; ++i)
        {
            // A corrupt coordinate draws no glyph.
            const VPixelPoint at = LimitPixel(axes->XToPixel(provider.GetX(i)), axes->YToPixel(provider.GetY(i)));
            if (!IsFinitePixel(at))
                continue;
            cairo_save(cr);
            cairo_translate(cr, at.x, at.y);
            Glyph::Draw(cr, axes);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }

    static constexpr std::uint32_t GLYPH_COLOR = 0x000000ff;
    static constexpr double GLYPH_LINE_CM = 0.02;

private:
    std::uint32_t color;
};
