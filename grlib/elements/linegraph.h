#pragma once

#include "grlib/elements/dataelement.h"
#include "grlib/elements/polyline.h"

#include <cstdint>

// The provider's points joined in X order, the stretches of flagged points in the second colour
// and dash: each segment takes the style of the point it starts from, and the line is stroked
// anew wherever the flags change. On wrapped axes the line is cut at the area's bottom and top
// edges and continues at the other one.
//
// Without wrap, the points of one pixel column drawn in a solid style are reduced to the first,
// the lowest, the highest and the last of them: together they draw the same pixels as all the
// points, at a fraction of the line-to operations of a long trip at a small scale. A point
// without a finite pixel (an infinite or undefined value) breaks the line; pixels are limited by
// LimitPixel, so a corrupt 3.4e38 runs off the area instead of drawing from nowhere.
class VLineGraph : public VDataElement
{
public:
    VLineGraph(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
               std::uint32_t flaggedColor, double width, int clipMode, const VDash& dash = {},
               const VDash& flaggedDash = {});

    void Paint(cairo_t* cr) override;
    // The area's rows when the clip mode takes the top and the height from the area and the
    // provider may be read beside other painters; else none.
    std::optional<VPaintRows> GetPaintRows() const override;
    std::uint32_t GetColor() const { return style.color; }
    std::uint32_t GetFlaggedColor() const { return flaggedStyle.color; }
    const VDash& GetDash() const { return style.dash; }
    const VDash& GetFlaggedDash() const { return flaggedStyle.dash; }
    double GetWidth() const { return width; }
    int GetClipMode() const { return clipMode; }

private:
    void PaintPlain(cairo_t* cr, std::size_t first, std::size_t last);
    void PaintWrapped(cairo_t* cr, std::size_t first, std::size_t last);
    const VLineStyle& StyleOf(std::uint64_t flags) const { return flags != 0 ? flaggedStyle : style; }

    VLineStyle style;
    VLineStyle flaggedStyle;
    double width;
    int clipMode;
};
