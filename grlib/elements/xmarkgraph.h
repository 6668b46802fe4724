#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// Where a tick mark stands against the area.
constexpr int XMARK_TOP_INSIDE = 1;
constexpr int XMARK_BOTTOM_INSIDE = 2;
constexpr int XMARK_TOP_OUTSIDE = 3;
constexpr int XMARK_BOTTOM_OUTSIDE = 4;

// A short vertical mark at the X of each visible point, at the area's top or bottom edge, inside
// or outside it (an unknown position stands inside on the bottom edge). Clipped at the area's left
// and right edges only, so marks outside the top and bottom stay visible. With labels each mark
// has its label in bold Arial centred on it, the base line at the mark's free end.
class VXMarkGraph : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA, the second for flagged points; width in millimetres, the mark's
    // length in millimetres.
    VXMarkGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                std::uint32_t flaggedColor, double width, double length, int position, bool showLabels);

    void Paint(cairo_t* cr) override;
    std::uint32_t GetColor() const { return color; }
    std::uint32_t GetFlaggedColor() const { return flaggedColor; }
    double GetWidth() const { return width; }
    double GetLength() const { return length; }
    int GetPosition() const { return position; }
    bool ShowsLabels() const { return showLabels; }

private:
    std::uint32_t color;
    std::uint32_t flaggedColor;
    double width;
    double length;
    int position;
    bool showLabels;
};
