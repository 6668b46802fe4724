#pragma once

#include "grlib/elements/dataelement.h"
#include "grlib/elements/polyline.h"

#include <cstdint>

// One vertical line across the whole area at each point's X, the point's label reading upwards
// at its foot, 1 mm left of the line and from 1 mm above the bottom. It always clips to the
// whole area; the clip mode is kept for the chart builders that pass one.
class VXLineGraph : public VDataElement
{
public:
    VXLineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, const VDash& dash,
                std::uint32_t color, double width, int clipMode);

    void Paint(cairo_t* cr) override;
    const VDash& GetDash() const { return style.dash; }
    std::uint32_t GetColor() const { return style.color; }
    double GetWidth() const { return width; }
    int GetClipMode() const { return clipMode; }

private:
    VLineStyle style;
    double width;
    int clipMode;
};
