#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One sleeper (RFID) mark: its frame and the tag code read there.
struct VSpalaMarker
{
    std::uint64_t frameIndex = 0;
    std::uint32_t value = 0;
};

// The sleeper marks of a trip (block of 8-byte records: 32-bit frame index, 32-bit value).
class VSpalaMarkerList : public VIndexList<VSpalaMarker>
{
public:
    // Keeps the marks below the trip's frame count. A loaded list answers true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
