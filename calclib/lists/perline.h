#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// A record of the list kept beside the car-body and bogie lists for the measurement database:
// the frame it lies at.
struct VPerLine
{
    std::uint64_t frameIndex = 0;
};

class VPerLineList : public VIndexList<VPerLine>
{
};
