#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// One side-track section: its first and last frame and its kind (1 crossover to a side track,
// 2 half of a curve, 3 side track or unmarked curve, 4 way).
struct VSideway
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::int32_t kind = 0;
};

// The side-track sections of a trip (block of 12-byte records: 32-bit start, 32-bit end,
// 32-bit kind).
class VSidewayList : public VIndexList<VSideway>
{
public:
    // Keeps the sections that lie below the trip's frame count and run forwards, in the stored
    // order. A loaded list answers true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // Load, then the sections in order of their start.
    bool LoadSorted(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);

    // Whether a crossover section (kind 1) holds the frame, its ends included.
    bool IsOnCrossover(std::uint64_t frame) const;
    // Position of the first section whose start is below the frame and whose end is above it
    // (a frame at either end lies outside), -1 when there is none.
    std::int64_t FindSection(std::uint64_t frame) const;
};
