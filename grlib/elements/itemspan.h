#pragma once

#include <cstddef>
#include <cstdint>

class VAxes;
class VDataProvider;

// Where an item of a track-object provider lies in pixels of its area: xs at its start, xe at its
// end (start plus length), and the two in ascending order, so that a reversed X axis still gives
// left <= right. Pixels are limited by LimitPixel: a damaged coordinate draws nowhere near cairo's
// limits.
struct VItemSpan
{
    double xs = 0;
    double xe = 0;
    double left = 0;
    double right = 0;

    // False for a coordinate that is not a number or infinite: such an item is not drawn.
    bool IsFinite() const;
};
VItemSpan GetItemSpan(const VDataProvider& provider, const VAxes& axes, std::size_t i);

// The two halves of an item's flags: the kind in the low 32 bits, a signed side (or other
// attribute) in the high 32 bits.
std::uint32_t GetItemKind(std::uint64_t flags);
std::int32_t GetItemSide(std::uint64_t flags);
