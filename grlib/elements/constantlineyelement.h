#pragma once

#include "grlib/elements/dataelement.h"

#include <cstdint>

// A horizontal line across the area at the Y of its provider's first point, clipped by the clip
// mode, with the point's label as a side text or a framed tag. A provider without points draws
// nothing: user layouts can put a constant line over any provider.
class VConstantLineYElement : public VDataElement
{
public:
    static constexpr int labelNone = 0;
    // Right-aligned left of the area, or right of it; only while the value is in the visible
    // Y range.
    static constexpr int labelLeft = 1;
    static constexpr int labelRight = 2;
    // Framed in the fill and line colours inside the area's right edge, wherever the line lies.
    static constexpr int labelTag = 4;

    // Dashes and width in millimetres; a null provider or null axes raise the null-pointer error.
    VConstantLineYElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, double dashOn,
                          double dashOff, std::uint32_t color, std::uint32_t fillColor, double width, int clipMode,
                          int labelMode);

    void Paint(cairo_t* cr) override;
    double GetDashOn() const { return dashOn; }
    double GetDashOff() const { return dashOff; }
    std::uint32_t GetColor() const { return color; }
    std::uint32_t GetFillColor() const { return fillColor; }
    double GetWidth() const { return width; }
    int GetClipMode() const { return clipMode; }
    int GetLabelMode() const { return labelMode; }

private:
    double dashOn;
    double dashOff;
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    int clipMode;
    int labelMode;
};
