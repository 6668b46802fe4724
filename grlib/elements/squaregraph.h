#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// Each point as the rectangle it spans with its X and Y extents; a rectangle of no width or no
// height is drawn one pixel wide or high, so that it stays visible. A label is centred on the part
// of the rectangle inside the area's width.
class VSquareGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA, the width in millimetres, the clip mode the flags of
    // VArea::ClipAndTranslate.
    VSquareGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                 std::uint32_t fillColor, double width, int clipMode, bool showLabels);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    int clipMode;
    bool showLabels;
};
