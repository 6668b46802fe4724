#pragma once

#include "grlib/elements/dataelement.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// The frame the symbol strips of the track-condition tape share.

// The visible items first .. last of the provider in its axes' window. With some, the cairo
// state is saved, clipped by the flags (CLIP_TOP ...) and moved to the area's top left corner;
// the strip restores it once after its items. False, and the state untouched, when none.
bool BeginStrip(cairo_t* cr, const VDataProvider& provider, const VAxes& axes, int clipFlags, std::size_t& first,
                std::size_t& last);

// An item's pixels: x of its start, x2 of its end (start plus its extent), and a <= b the two in
// page order; each kept within the pixel limit.
struct VStripItem
{
    double x = 0;
    double x2 = 0;
    double a = 0;
    double b = 0;
};
VStripItem GetStripItem(const VDataProvider& provider, const VAxes& axes, std::size_t i);

// The bases of the symbol strips; a null provider or axes raise the null-pointer error. Colours are
// packed 0xRRGGBBAA, line widths in millimetres, clip flags those of VArea::ClipAndTranslate.

// A strip with one colour of its own, clipped to the area, in a fixed line width.
class VRMNKColoredStrip : public VDataElement
{
public:
    VRMNKColoredStrip(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color);

    std::uint32_t GetColor() const { return color; }

protected:
    std::uint32_t color;
};

// A strip in its own colour, line width and clip flags; the fill colour is kept for the callers
// that pass one, but only the overstep strip fills with it.
class VRMNKStyledStrip : public VDataElement
{
public:
    VRMNKStyledStrip(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes, std::uint32_t color,
                     std::uint32_t fillColor, double width, int clipFlags);

    std::uint32_t GetColor() const { return color; }
    std::uint32_t GetFillColor() const { return fillColor; }
    double GetWidth() const { return width; }
    int GetClipFlags() const { return clipFlags; }

protected:
    // Begins the strip with its clip flags, sets its line width and colour; false with no item.
    bool Begin(cairo_t* cr, std::size_t& first, std::size_t& last) const;

    std::uint32_t color;
    std::uint32_t fillColor;
    double width;
    int clipFlags;
};
