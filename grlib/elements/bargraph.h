#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// Each point as a bar from the zero line to its Y, as wide as its X extent: bars of overstep
// lengths along the track. A bar without width is left out. Labels read upwards, centred in the bar.
class VBarGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA, the width in millimetres, the clip mode the flags of
    // VArea::ClipAndTranslate.
    VBarGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
              std::uint32_t fillColor, double width, int clipMode, bool showLabels);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    int clipMode;
    bool showLabels;
};
