#include "t6flib/datafile/picture.h"

#include "t6flib/datafile/datablock.h"

std::uint64_t TaggedPictureSize(const VPicture& picture)
{
    return 16 + VDataBlock::TaggedStringSize(picture.name) + VDataBlock::TaggedTimeSize() +
           VDataBlock::TaggedBytesSize(picture.image);
}

bool WriteTaggedPicture(VDataBlock& block, const VPicture& picture, std::uint64_t& offset)
{
    const std::uint32_t tag = TAG_PICTURE;
    return block.WriteValue(tag, offset) && block.WriteValue(picture.frameIndex, offset) &&
           block.WriteValue(picture.id, offset) && block.WriteValue(picture.sourceType, offset) &&
           block.WriteTaggedString(picture.name, offset) && block.WriteTaggedTime(picture.time, offset) &&
           block.WriteTaggedBytes(picture.image, offset);
}

bool ReadTaggedPicture(VDataBlock& block, VPicture& picture, std::uint64_t& offset)
{
    VPicture read;
    if (!block.ReadTag(TAG_PICTURE, offset) || !block.ReadValue(read.frameIndex, offset) ||
        !block.ReadValue(read.id, offset) || !block.ReadValue(read.sourceType, offset) ||
        !block.ReadTaggedString(read.name, offset) || !block.ReadTaggedTime(read.time, offset) ||
        !block.ReadTaggedBytes(read.image, offset))
        return false;
    picture = std::move(read);
    return true;
}
