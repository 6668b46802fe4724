#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// Each point as a thin stick from the zero line to its Y, flagged points in the second colour.
// A label reads upwards from 1 mm above the top of a stick of Y 0 or more, or from 2.5 mm below
// the end of a negative one.
class VStickGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA, the width in millimetres, the clip mode the flags of
    // VArea::ClipAndTranslate.
    VStickGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                std::uint32_t flaggedColor, double width, int clipMode, bool showLabels);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t flaggedColor;
    double width;
    int clipMode;
    bool showLabels;
};
