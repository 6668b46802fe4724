#include "calclib/joints/jointdefects.h"

#include <array>

namespace {

constexpr std::size_t FRAME_OFFSET = 4;
constexpr std::size_t SIDE_OFFSET = 8;
constexpr std::size_t CODES_OFFSET = 12;

// The eleven codes in the order of the record.
constexpr std::array<std::int32_t VJointDefects::*, 11> CODES = {
    &VJointDefects::brokenBootstraps, &VJointDefects::lostBolts,           &VJointDefects::ballastSplash,
    &VJointDefects::lostBond,         &VJointDefects::lostLining,          &VJointDefects::badJoints,
    &VJointDefects::rotatedJoints,    &VJointDefects::insuffExcessBallast, &VJointDefects::snowJoint,
    &VJointDefects::deformedHead,     &VJointDefects::diffElasticity};

// Fills the item from a stored record; false when the record lacks the signature.
bool DecodeRecord(const std::uint8_t* record, VJointDefects& item)
{
    if (ReadField<std::uint32_t>(record, 0) != VJointDefectsList::SIGNATURE)
        return false;
    // The file keeps 32 bits: a missing frame (-1) comes back as 4294967295.
    item.frameIndex = ReadField<std::uint32_t>(record, FRAME_OFFSET);
    item.side = ReadField<std::int32_t>(record, SIDE_OFFSET);
    std::size_t offset = CODES_OFFSET;
    for (auto code : CODES)
    {
        item.*code = ReadField<std::int32_t>(record, offset);
        offset += sizeof(std::int32_t);
    }
    return true;
}

void EncodeRecord(const VJointDefects& item, std::uint8_t* record)
{
    WriteField<std::uint32_t>(record, 0, VJointDefectsList::SIGNATURE);
    WriteField<std::uint32_t>(record, FRAME_OFFSET, static_cast<std::uint32_t>(item.frameIndex));
    WriteField<std::int32_t>(record, SIDE_OFFSET, item.side);
    std::size_t offset = CODES_OFFSET;
    for (auto code : CODES)
    {
        WriteField<std::int32_t>(record, offset, item.*code);
        offset += sizeof(std::int32_t);
    }
}

} // namespace

bool VJointDefectsList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    bool damaged = false;
    const bool read = ReadRecords(file, blockType, RECORD_SIZE, frames,
                                  [&damaged](const std::uint8_t* record, VJointDefects& item) {
                                      damaged = damaged || !DecodeRecord(record, item);
                                      return !damaged;
                                  });
    if (!read || !damaged)
        return read;
    // A list cut at a damaged record would lose the records after it at the next save.
    Unload();
    status = statustext::BAD_RECORD;
    return false;
}

bool VJointDefectsList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, EncodeRecord);
}
