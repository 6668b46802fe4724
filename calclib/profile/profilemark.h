#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>

// A mark of the designed longitudinal profile: its frame, absolute coordinate (m) and height
// (cm), and whether the element that begins there is a vertical curve.
struct VProfileMark
{
    std::uint64_t frameIndex = 0;
    double coordinate = 0;
    double height = 0;
    bool curve = false;
};

// The profile marks of a trip. Written as a block of 64-byte records (version 2: 32-bit frame,
// 32-bit kind 1 plain or 2 curve, float height, zeros).
class VProfileMarkList : public VIndexList<VProfileMark>
{
public:
    // A loaded list answers true without reading. Marks take their coordinate at their frame;
    // a mark past the coordinates is dropped, and a kind other than 1 or 2 fails the read with
    // "Некорректная запись в файле". A block of another version or record size gives an empty
    // loaded list, except the older way-coordinate form (version 0 or 1, 16-byte records),
    // which needs the a-priori information to place its marks and is refused with
    // "Необходимый параметр не загружен". On failure the list stays empty and not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
