#include "calclib/dataset/mainfile.h"

#include <cstring>

namespace {

// Fields of the trip description (offsets from its start) that tell a trip of a way from a
// station trip. Texts are narrow and end at a zero inside their field when shorter.
constexpr std::size_t DIRECTION_CODE_OFFSET = 24;
constexpr std::size_t STATION_CODE_OFFSET = 881;
constexpr std::size_t DIRECTION_CODE_TEXT_OFFSET = 941;
constexpr std::size_t STATION_CODE_TEXT_OFFSET = 957;
constexpr std::size_t CODE_TEXT_SIZE = 16;

std::int32_t Number(const std::uint8_t* description, std::size_t offset)
{
    std::int32_t value = 0;
    std::memcpy(&value, description + offset, sizeof(value));
    return value;
}

bool HasText(const std::uint8_t* description, std::size_t offset)
{
    return ::strnlen(reinterpret_cast<const char*>(description + offset), CODE_TEXT_SIZE) != 0;
}

} // namespace

bool VMainFile::CheckFileType()
{
    const std::uint8_t* description = GetFileHeader();
    if (description == nullptr || FindBlock(ABSOLUTE_COORDINATE_BLOCK, 0) < 0)
        return false;
    const bool direction =
        Number(description, DIRECTION_CODE_OFFSET) != 0 || HasText(description, DIRECTION_CODE_TEXT_OFFSET);
    const bool station =
        Number(description, STATION_CODE_OFFSET) != 0 || HasText(description, STATION_CODE_TEXT_OFFSET);
    if (direction)
        return !station && FindBlock(APRINFO_BLOCK, 0) >= 0;
    return station;
}

bool VMainFile::HoldsType(const VBlockHeader* header) const
{
    // A null header goes on to the base class, which reports it.
    return header != nullptr && FindBlock(header->blockType, 0) >= 0;
}

void VMainFile::AddBlock(const VBlockHeader* header, const void* data)
{
    if (!HoldsType(header))
        VBaseDataFile::AddBlock(header, data);
}

void VMainFile::InsertBlock(const VBlockHeader* header, const void* data, std::uint64_t position)
{
    if (!HoldsType(header))
        VBaseDataFile::InsertBlock(header, data, position);
}

std::int64_t VMainFile::FindBlock(std::uint32_t type, std::uint64_t n) const
{
    return VBaseDataFile::FindBlock(type, n);
}
