#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// The long (welded) rails: for each visible item a bracket from its start to its end, at the top
// of the strip for side -1 (the item's flags as a signed number) and at the bottom for side 1,
// none for other sides, in the colour 0.02 cm wide; then the item's label in black regular Arial
// centred on the part of the rail inside the area, cut to the rail.
class VLongRailsElement : public VDataElement
{
public:
    // The colour is 0xRRGGBBAA.
    VLongRailsElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
};
