#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// A record of the car-body and bogie lists kept for the measurement database: the frame it lies
// at.
struct VPer
{
    std::uint64_t frameIndex = 0;
};

// The car-body list of a trip.
class VPerKuzList : public VIndexList<VPer>
{
};

// The bogie list of a trip.
class VPerTelList : public VIndexList<VPer>
{
};
