#include "calclib/lists/picturelist.h"

namespace {
// The record of a picture without name and bytes: the least a stored record takes.
const std::uint64_t SMALLEST_RECORD = TaggedPictureSize(VPicture{});
}

bool VPictureList::Load(VBaseDataFile& file, std::int32_t blockType)
{
    if (loaded)
        return true;
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const std::uint64_t count = block.GetRecordCount();
    bool ok = count <= block.GetDataSize() / SMALLEST_RECORD;
    std::uint64_t offset = 0;
    for (std::uint64_t i = 0; ok && i < count; ++i)
    {
        VPicture picture;
        ok = ReadTaggedPicture(block, picture, offset);
        if (ok)
            items.push_back(std::move(picture));
    }
    ReleaseParameterBlock(block, file, blockType);
    if (!ok)
    {
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    // Pictures are not read against the trip's frames.
    SetLoaded(0);
    return true;
}

std::uint64_t VPictureList::GetDataSize() const
{
    std::uint64_t size = 0;
    for (const VPicture& picture : items)
        size += TaggedPictureSize(picture);
    return size;
}

bool VPictureList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    for (const VPicture& picture : items)
    {
        if (!picture.image.empty())
        {
            size += TaggedPictureSize(picture);
            ++count;
        }
    }
    if (count == 0)
        return Written(DeleteParameterBlock(file, blockType));
    VDataBlock block;
    if (!block.Create(blockType, ELEMENT_USER_DEFINED, size, count, 0, 1, false, false))
    {
        status = statustext::CANNOT_CREATE_BLOCK;
        return false;
    }
    std::uint64_t offset = 0;
    for (const VPicture& picture : items)
    {
        if (!picture.image.empty() && !WriteTaggedPicture(block, picture, offset))
        {
            status = statustext::CANNOT_CREATE_BLOCK;
            return false;
        }
    }
    return Written(block.Save(file));
}
