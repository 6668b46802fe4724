#pragma once

#include "calclib/parameters/indexlist.h"
#include "t6flib/datafile/picture.h"

#include <cstdint>

// The images of a trip bound to frames (camera pictures, rail cross-section diagrams, tape pages),
// stored as a block of tagged picture records one after another.
class VPictureList : public VIndexList<VPicture>
{
public:
    // A loaded list answers true without reading. A block whose records do not read to their
    // count leaves the list empty and not loaded with "Некорректная запись в файле".
    bool Load(VBaseDataFile& file, std::int32_t blockType);
    // Writes the pictures that hold image bytes, in list order; a list with none removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);

    // The bytes of the stored records of all pictures.
    std::uint64_t GetDataSize() const;
};
