#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// The objects of a station way on its situation plan: the way's axis across the middle of the
// area, each object's glyph on it at the object's coordinate and, where the glyph shows it, the
// object's name: at the bottom edge starting at the object for side 1, at the top edge ending at
// it otherwise.
class VSituationObjectsElement : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA; the fill colour is kept like every graph's second colour but not
    // painted. Clip flags those of VArea::ClipAndTranslate.
    VSituationObjectsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                             std::uint32_t color, std::uint32_t fillColor, int clipFlags);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    int clipFlags;
};
