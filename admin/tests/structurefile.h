#pragma once

// Trip data files laid out byte by byte for the structure report: the file header with a trip
// description of the test's, then blocks whose headers say what the case needs, each followed by
// as many zero bytes as its stored size. The offsets of the report follow from the layout by hand:
// the first block header lies at 1088 (0x440), its data 128 bytes later, the next header after
// the stored size.

#include "calclib/dataset/tripheader.h"
#include "t6flib/datafile/blockheader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct VTestBlock
{
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    std::uint32_t stored = 0;
    std::uint32_t elementType = 0;
    std::uint32_t flags = 0;
};

inline std::string StructureFileBytes(const VTripHeader& description, const std::vector<VTestBlock>& blocks)
{
    std::string bytes(FILE_HEADER_SIZE, '\0');
    std::memcpy(bytes.data(), "T6F", 3);
    const std::uint32_t words[][2] = {{4, 3}, {8, 64}, {12, 1}, {16, 1}, {28, 1020}};
    for (const auto& [offset, value] : words)
        std::memcpy(bytes.data() + offset, &value, 4);
    std::memcpy(bytes.data() + TRIP_DESCRIPTION_OFFSET, description.GetBytes(), VTripHeader::SIZE);
    for (const VTestBlock& block : blocks)
    {
        VBlockHeader header{};
        header.headerSize = BLOCK_HEADER_SIZE;
        header.storedSize = block.stored;
        header.blockType = block.type;
        header.flags = block.flags;
        header.recordCount = block.count;
        header.recordSize = block.size;
        header.elementType = block.elementType;
        std::memcpy(header.mark, BLOCK_MARK, sizeof(header.mark));
        bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
        bytes.append(block.stored, '\0');
    }
    return bytes;
}

// The bytes of a narrow text field of the trip description, zero-padded to its width.
inline void PutDescriptionText(std::string& file, std::size_t offset, std::size_t width, const std::string& text)
{
    std::string field = text;
    field.resize(width, '\0');
    std::memcpy(file.data() + TRIP_DESCRIPTION_OFFSET + offset, field.data(), width);
}
