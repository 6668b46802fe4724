#include "calclib/profile/profilemark.h"

namespace {

constexpr std::size_t RECORD_SIZE = 64;
constexpr std::int32_t RECORD_VERSION = 2;
constexpr std::uint64_t WAY_RECORD_SIZE = 16;
constexpr std::int32_t PLAIN_MARK = 1;
constexpr std::int32_t CURVE_MARK = 2;

} // namespace

bool VProfileMarkList::Load(VBaseDataFile& file, std::int32_t blockType,
                            const VTemplateParameter<double>& coordinates)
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
    if ((version == 0 || version == 1) && recordSize == WAY_RECORD_SIZE)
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
    const bool read = ReadRecords(file, blockType, RECORD_SIZE, frames,
                                  [&](const std::uint8_t* record, VProfileMark& mark) {
                                      const auto kind = ReadField<std::int32_t>(record, 4);
                                      badKind = badKind || (kind != PLAIN_MARK && kind != CURVE_MARK);
                                      mark.frameIndex = ReadField<std::uint32_t>(record, 0);
                                      mark.height = ReadField<float>(record, 8);
                                      mark.curve = kind == CURVE_MARK;
                                      if (mark.frameIndex >= frames)
                                          return false;
                                      mark.coordinate = coordinates.GetItem(mark.frameIndex);
                                      return true;
                                  });
    if (read && badKind)
    {
        Unload();
        status = statustext::BAD_RECORD;
        return false;
    }
    return read;
}

bool VProfileMarkList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VProfileMark& mark, std::uint8_t* record) {
        WriteField(record, 0, static_cast<std::uint32_t>(mark.frameIndex));
        WriteField(record, 4, mark.curve ? CURVE_MARK : PLAIN_MARK);
        WriteField(record, 8, static_cast<float>(mark.height));
    }, RECORD_VERSION);
}
