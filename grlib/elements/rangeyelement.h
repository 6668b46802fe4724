#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// A band across the whole area between its provider's minimum and maximum Y, filled and outlined.
// A provider without points draws nothing: user layouts can put a range over any provider.
class VRangeYElement : public VDataElement
{
public:
    // A null provider or null axes raise the null-pointer error.
    VRangeYElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                   std::uint32_t fillColor);

    void Paint(cairo_t* cr) override;

private:
    std::uint32_t color;
    std::uint32_t fillColor;
};
