#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// The objects of a station way on its longitudinal profile: each object's glyph at its coordinate
// and height, crowded glyphs spread apart with a leader line back to the object, a label written
// upward below each glyph and, while SHOW_STATION_OBJECTS_HEIGHT is "Да", the objects' heights
// along the bottom of the area.
class VProfileObjectsElement : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA; the fill colour is kept like every graph's second colour but not
    // painted. Clip flags those of VArea::ClipAndTranslate (0 lets glyphs reach out of the area).
    VProfileObjectsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                           std::uint32_t fillColor, int clipFlags);

    void Paint(cairo_t* cr) override;

private:
    void PaintHeights(cairo_t* cr, std::size_t first, std::size_t last) const;

    std::uint32_t color;
    std::uint32_t fillColor;
    int clipFlags;
};
