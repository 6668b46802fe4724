#include "calclib/dataset/mainfile.h"

#include "calclib/dataset/tripheader.h"

#include <charconv>

bool VMainFile::CheckFileType()
{
    const std::uint8_t* description = GetFileHeader();
    if (description == nullptr || FindBlock(ABSOLUTE_COORDINATE_BLOCK, 0) < 0)
        return false;
    // A code counts when its number or its text is set.
    const VTripHeader header(description);
    const bool direction = !header.GetDirCode().empty();
    const bool station = !header.GetStationCode().empty();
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

std::int32_t ParseNonNegativeInt(std::string_view text)
{
    // from_chars reads a minus but no plus.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = -1;
    const std::errc error = std::from_chars(text.data(), text.data() + text.size(), value).ec;
    return error == std::errc() && value >= 0 ? value : -1;
}
