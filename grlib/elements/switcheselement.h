#pragma once

#include "grlib/elements/dataelement.h"

#include <cairo.h>

#include <cstdint>

class VAxes;

// Adds the path of one switch's sign at pixel x of the area, on the line of Y 0: the switch axis
// 0.2 cm above and below it; a diamond 0.05 cm across when the high 32 bits of the flags are not
// zero; and by the low 32 bits an arrow tip at one end of the axis and a branch diverging from the
// other: 1 tip up, branch down and right; 2 tip down, branch up and left; 3 tip down, branch up
// and right; 4 tip up, branch down and left; any other code both tips and no branch. The caller
// strokes it. The switch strip of the track-condition chart draws its switches with it too.
void AddSwitchSign(cairo_t* cr, const VAxes& axes, double x, std::uint64_t flags);

// The switches of the switch card: each visible item's sign at its start, one stroke per switch,
// in the colour and the line width, clipped to the area as the clip mode says.
class VSwitchesElement : public VDataElement
{
public:
    // Colours are 0xRRGGBBAA; the fill colour is kept like every graph's second colour but not
    // painted. Width in millimetres; clip mode the flags of VArea::ClipAndTranslate.
    VSwitchesElement(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                     std::uint32_t fillColor, double width, int clipMode);

    void Paint(cairo_t* cr) override;
    std::uint32_t GetColor() const { return color; }
    std::uint32_t GetFillColor() const { return fillColor; }
    double GetWidth() const { return width; }
    int GetClipMode() const { return clipMode; }

private:
    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    int clipMode;
};
