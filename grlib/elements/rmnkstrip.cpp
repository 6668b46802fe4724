/*
 * Gives the strips their common start: BeginStrip finds the visible items and sets up the clip,
 * Begin adds line width and colour, and GetStripItem then turns each item from first to last, both
 * included, into pixel positions.
 */
#include "grlib/elements/rmnkstrip.h"

#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/drawing/cairohelpers.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>

// After true the caller owes a cairo_restore; after false the cairo state is untouched and must
// not be restored.
bool BeginStrip(cairo_t* cr, const VDataProvider& provider, const VAxes& axes, int clipFlags, std::size_t& first,
                std::size_t& last)
{
    if (!GetVisibleSpan(provider, axes, first, last))
        return false;
    axes.GetArea()->ClipAndTranslate(cr, clipFlags);
    return true;
}

VStripItem GetStripItem(const VDataProvider& provider, const VAxes& axes, std::size_t i)
{
    const double start = provider.GetX(i);
    VStripItem item;
    item.x = LimitPixel(axes.XToPixel(start), 0).x;
    // The end is converted as a position, not as a length, so it follows the axis direction: on a
    // reversed axis x 300 and x2 250 give a 250 and b 300.
    item.x2 = LimitPixel(axes.XToPixel(start + provider.GetSizeX(i)), 0).x;
    item.a = std::min(item.x, item.x2);
    item.b = std::max(item.x, item.x2);
    return item;
}

VRMNKColoredStrip::VRMNKColoredStrip(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                     std::uint32_t color)
    : VDataElement(std::move(provider), std::move(axes)), color(color)
{
}

VRMNKStyledStrip::VRMNKStyledStrip(std::shared_ptr<VDataProvider> provider, std::shared_ptr<VAxes> axes,
                                   std::uint32_t color, std::uint32_t fillColor, double width, int clipFlags)
    : VDataElement(std::move(provider), std::move(axes)), color(color), fillColor(fillColor), width(width),
      clipFlags(clipFlags)
{
}

bool VRMNKStyledStrip::Begin(cairo_t* cr, std::size_t& first, std::size_t& last) const
{
    if (!BeginStrip(cr, *GetProvider(), *GetAxes(), clipFlags, first, last))
        return false;
    ApplyLineWidth(cr, *GetAxes(), width);
    SetSourceColor(cr, color);
    return true;
}
