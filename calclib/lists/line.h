#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One piece of a straight of the plan: its first and last frame and its number inside the
// straight (0 for the first piece, then 1, 2...).
struct VLine
{
    std::uint32_t startFrame = 0;
    std::uint32_t endFrame = 0;
    std::int32_t piece = 0;
};

// The straights of a trip cut at the marks of straights, derived from the model curves.
class VLineList : public VIndexList<VLine>
{
};
