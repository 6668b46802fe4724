/*
 * Fills pictures from memory or a file, saves their bytes, and converts them to and from a tagged
 * form in a data block. Loading from a file ends in Set, so both ways in fill the same fields. The
 * size, write and read functions describe one layout and must change together.
 */
#include "t6flib/datafile/picture.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "t6flib/datafile/datablock.h"

#include <filesystem>
#include <fstream>

void VPicture::Set(const std::uint8_t* data, std::size_t size, const std::wstring& format, std::int32_t frame,
                   std::int32_t dpp, const VTime& taken, std::int32_t type)
{
    // The source must not lie inside this picture's own image, which assign overwrites.
    image.assign(data, data + size);
    name = format;
    frameIndex = frame;
    id = dpp;
    time = taken;
    sourceType = type;
}

void VPicture::Clear()
{
    *this = VPicture{};
    // The fresh picture has frame index 0, so the cleared mark is set afterwards.
    frameIndex = -1;
}

bool VPicture::LoadFromFile(const std::wstring& path, const std::wstring& format, std::int32_t frame,
                            std::int32_t dpp, const VTime& taken, std::int32_t type)
{
    // A folder would open as a stream too: only a regular file has a size.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(ToFsPath(path), error);
    if (error)
        return false;
    std::ifstream in(ToFsPath(path), std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken gives a short read and fails here; an empty file
    // loads as an empty image.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return false;
    Set(bytes.data(), bytes.size(), format, frame, dpp, taken, type);
    return true;
}

bool VPicture::SaveToFile(const std::wstring& path) const
{
    // Building the string from a range keeps zero bytes in the image.
    return WriteFileAtomically(ToNativePath(path), std::string(image.begin(), image.end()));
}

std::uint64_t TaggedPictureSize(const VPicture& picture)
{
    // The 16 is four 4-byte values: tag, frame index, id and source type.
    return 16 + VDataBlock::TaggedStringSize(picture.name) + VDataBlock::TaggedTimeSize() +
           VDataBlock::TaggedBytesSize(picture.image);
}

bool WriteTaggedPicture(VDataBlock& block, const VPicture& picture, std::uint64_t& offset)
{
    const std::uint32_t tag = TAG_PICTURE;
    // The order is that of the reader, with id before source type, unlike the struct; the first
    // failed write skips the rest.
    return block.WriteValue(tag, offset) && block.WriteValue(picture.frameIndex, offset) &&
           block.WriteValue(picture.id, offset) && block.WriteValue(picture.sourceType, offset) &&
           block.WriteTaggedString(picture.name, offset) && block.WriteTaggedTime(picture.time, offset) &&
           block.WriteTaggedBytes(picture.image, offset);
}

bool ReadTaggedPicture(VDataBlock& block, VPicture& picture, std::uint64_t& offset)
{
    // Fields go into a local picture, moved out only after the last one is read.
    VPicture read;
    if (!block.ReadTag(TAG_PICTURE, offset) || !block.ReadValue(read.frameIndex, offset) ||
        !block.ReadValue(read.id, offset) || !block.ReadValue(read.sourceType, offset) ||
        !block.ReadTaggedString(read.name, offset) || !block.ReadTaggedTime(read.time, offset) ||
        !block.ReadTaggedBytes(read.image, offset))
        return false;
    picture = std::move(read);
    return true;
}
