#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One magnetic rail-gap mark: its frame and the two gap flags (bits 0 and 1 of the stored word).
struct VMagZazor
{
    std::uint64_t frameIndex = 0;
    bool first = false;
    bool second = false;

    // The bits of the frame mark word: 0x4000 for the first flag, 0x2000 for the second.
    std::uint16_t GetMarkCode() const;
    // Takes the frame and both flags from the high byte of a frame's mark word (bits 6 and 5);
    // true when either is set.
    bool FromMarkByte(std::uint8_t high, std::uint64_t frame);
};

// The magnetic gap marks of a trip (block of 8-byte records: 32-bit frame index, 32-bit word).
class VMagZazorList : public VIndexList<VMagZazor>
{
public:
    // Keeps the marks below the trip's frame count. A loaded list answers true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
