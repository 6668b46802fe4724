#include "calclib/lists/linemark.h"

namespace {

constexpr std::size_t RECORD_SIZE = 64;
constexpr std::int32_t RECORD_VERSION = 2;
constexpr std::uint64_t LARGEST_WAY_RECORD = 12;
constexpr std::int32_t LINE_MARK = 3;

} // namespace

bool VLineMarkList::Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates)
{
    if (loaded)
        return true;
    if (!CanReadAgainstCoordinates(coordinates, file, status))
        return false;
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const std::int32_t version = block.GetParameterCode();
    const std::uint64_t recordSize = block.GetRecordSize();
    ReleaseParameterBlock(block, file, blockType);
    if (version < RECORD_VERSION && recordSize <= LARGEST_WAY_RECORD)
    {
        status = statustext::PARAMETER_NOT_LOADED;
        return false;
    }
    const std::uint64_t frames = coordinates.GetCount();
    if (version != RECORD_VERSION || recordSize != RECORD_SIZE)
    {
        SetLoaded(frames);
        return true;
    }
    bool badKind = false;
    const bool read = ReadRecords(file, blockType, RECORD_SIZE, frames, [&](const std::uint8_t* record, VLineMark& mark) {
        badKind = badKind || ReadField<std::int32_t>(record, 4) != LINE_MARK;
        mark.frameIndex = ReadField<std::uint32_t>(record, 0);
        return mark.frameIndex < frames;
    });
    if (read && badKind)
    {
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    return read;
}

bool VLineMarkList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(
        file, blockType, RECORD_SIZE,
        [](const VLineMark& mark, std::uint8_t* record) {
            WriteField(record, 0, static_cast<std::uint32_t>(mark.frameIndex));
            WriteField(record, 4, LINE_MARK);
        },
        RECORD_VERSION);
}
