#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <vector>

class VAprinfo;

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
    // or 1, records of at most 12 bytes: 44-byte heads with the mark count at 32, 12-byte
    // entries with the way coordinate at 4), which are placed through the a-priori information:
    // without it they are refused with "Необходимый параметр не загружен", and a group that runs
    // past the block's data with "Неожиданный конец блока". On failure the list stays empty and
    // not loaded.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates,
              const VAprinfo& aprinfo);
    // The same without a-priori information: the older groups are refused.
    bool Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);

    // The frames of the marks strictly between a and b, in list order.
    std::vector<std::uint64_t> GetMarksBetween(std::uint64_t a, std::uint64_t b) const;

private:
    bool LoadFrom(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates,
                  const VAprinfo* aprinfo);
    // Reads the older groups of way coordinates from the block's data; false with the status
    // when a group runs past the data.
    bool ReadWayGroups(const VDataBlock& block, const VTemplateParameter<double>& coordinates,
                       const VAprinfo& aprinfo);
};
