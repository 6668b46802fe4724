#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// Every point of the provider as a section of track: a rectangle over the whole area height from
// X to X plus its extent, filled and outlined, clipped to the area. Sections wholly outside the
// area are skipped. With labels each section's label is centred on the section's visible part,
// even when wider than it; with short labels allowed a label too wide for the visible part gives
// way to the short label when that fits, and to nothing otherwise.
class VWaySectionGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA; width in millimetres.
    VWaySectionGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                     std::uint32_t fillColor, double width, bool showLabels, bool shortLabels);

    void Paint(cairo_t* cr) override;
    std::uint32_t GetColor() const { return color; }
    std::uint32_t GetFillColor() const { return fillColor; }
    double GetWidth() const { return width; }
    bool ShowsLabels() const { return showLabels; }
    bool AllowsShortLabels() const { return shortLabels; }

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    bool showLabels;
    bool shortLabels;
};
