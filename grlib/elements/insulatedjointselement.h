#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// The insulated joints of the track: at the start of each visible item, on the line of Y 0, the
// joint's plan symbol (a bar across the track with end bars), in the colour and the line width,
// clipped to the area as the clip mode says.
class VInsulatedJointsElement : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA; the fill colour is kept like every graph's second colour but not
    // painted. Width in millimetres; clip mode the flags of VArea::ClipAndTranslate.
    VInsulatedJointsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                            std::uint32_t fillColor, double width, int clipMode);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    int clipMode;
};
