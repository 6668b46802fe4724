#pragma once

#include "calclib/parameters/indexlist.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>

// One control area of a trip: five values carried between file and memory as they are, and the
// way section it covers.
struct VControlArea
{
    std::int32_t a = 0;
    double b = 0;
    std::int32_t c = 0;
    double d = 0;
    std::int32_t e = 0;
    std::int32_t precision = 20;
    VWayCoord start;
    VWayCoord end;
};

// The control areas of a trip (block of 128-byte records).
class VControlAreaList : public VIndexList<VControlArea>
{
public:
    // A loaded list answers true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
