#include "calclib/parameters/textblock.h"

#include "baselib/text/strlib.h"
#include "calclib/parameters/listblock.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <cstring>

namespace {

constexpr std::int32_t RECORD_VERSION = 1;

} // namespace

bool VTextBlock::Load(VBaseDataFile& file, std::int32_t blockType)
{
    if (!text.empty())
        return true;
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
    {
        ReleaseParameterBlock(block, file, blockType);
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(block.GetData());
    text = DecodeToWString(std::string(bytes, strnlen(bytes, static_cast<std::size_t>(block.GetDataSize()))));
    ReleaseParameterBlock(block, file, blockType);
    status.clear();
    return true;
}

bool VTextBlock::Save(VBaseDataFile& file, std::int32_t blockType)
{
    const std::string bytes = WStringToUtf8(text);
    const std::uint64_t size = bytes.size() + 1;
    VDataBlock block;
    if (!block.Create(blockType, ELEMENT_CHAR, size, size, 1, RECORD_VERSION, false, false))
    {
        status = statustext::CANNOT_WRITE_BLOCK;
        return false;
    }
    std::memcpy(block.GetData(), bytes.c_str(), static_cast<std::size_t>(size));
    if (!block.Save(file))
    {
        status = statustext::CANNOT_WRITE_BLOCK;
        return false;
    }
    status.clear();
    return true;
}

void VTextBlock::Clear()
{
    text.clear();
    status = parameterNotLoadedStatus;
}
