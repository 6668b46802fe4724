#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// A mark of a straight: the frame it lies at.
struct VLineMark
{
    std::uint64_t frameIndex = 0;
};

// The straight marks of a trip. Written as a block of 64-byte records (version 2: 32-bit frame,
// 32-bit kind 3, zeros).
class VLineMarkList : public VIndexList<VLineMark>
{
public:
    // A loaded list answers true without reading. A mark past the coordinates is dropped, and a
    // kind other than 3 fails the read with "Некорректная запись в файле". A block of another
    // layout gives an empty loaded list, except the older groups of way coordinates (version 0
    // or 1, records of at most 12 bytes), which need the a-priori information to place their
    // marks and are refused with "Необходимый параметр не загружен". On failure the list
    // stays empty and not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
