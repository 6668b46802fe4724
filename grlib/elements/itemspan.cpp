/*
 * Converts an item's start and length into limited pixels and splits its flags into two halves for
 * the elements that walk the items.
 */
#include "grlib/elements/itemspan.h"

#include "grlib/axes/axes.h"
#include "grlib/elements/polyline.h"
#include "grlib/providers/dataprovider.h"

#include <algorithm>
#include <cmath>

VItemSpan GetItemSpan(const VDataProvider& provider, const VAxes& axes, std::size_t i)
{
    const double x = provider.GetX(i);
    VItemSpan span;
    span.xs = LimitPixel(axes.XToPixel(x), 0).x;
    span.xe = LimitPixel(axes.XToPixel(x + provider.GetSizeX(i)), 0).x;
    // On a reversed axis xs 80 and xe 30 give left 30 and right 80.
    span.left = std::min(span.xs, span.xe);
    span.right = std::max(span.xs, span.xe);
    return span;
}

bool VItemSpan::IsFinite() const
{
    return std::isfinite(xs) && std::isfinite(xe);
}

std::uint32_t GetItemKind(std::uint64_t flags)
{
    return static_cast<std::uint32_t>(flags & 0xFFFFFFFFu);
}

std::int32_t GetItemSide(std::uint64_t flags)
{
    // Flags 0xFFFFFFFF00000065 give side -1 here and kind 101 in GetItemKind.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(flags >> 32));
}
