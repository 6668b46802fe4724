/*
 * Holds the two gap flags of a mark in memory and translates them between two bit layouts, the low
 * bits of a stored record's word and the high bits of a frame's mark word.
 */
#include "calclib/lists/magzazor.h"

namespace {
constexpr std::size_t RECORD_SIZE = 8;
// The gap bits of a frame's mark word.
constexpr std::uint16_t FIRST_MARK = 0x4000;
constexpr std::uint16_t SECOND_MARK = 0x2000;
}

std::uint16_t VMagZazor::GetMarkCode() const
{
    return static_cast<std::uint16_t>((first ? FIRST_MARK : 0) | (second ? SECOND_MARK : 0));
}

bool VMagZazor::FromMarkByte(std::uint8_t high, std::uint64_t frame)
{
    frameIndex = frame;
    // The masks are shifted down to fit the byte: 0x40 for the first flag and 0x20 for the second,
    // so 0x60 sets both. The frame is stored even when neither is set.
    first = (high & (FIRST_MARK >> 8)) != 0;
    second = (high & (SECOND_MARK >> 8)) != 0;
    return first || second;
}

bool VMagZazorList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    return ReadRecords(file, blockType, RECORD_SIZE, frames, [frames](const std::uint8_t* record, VMagZazor& gap) {
        gap.frameIndex = ReadField<std::uint32_t>(record, 0);
        // Bits above the lowest two are ignored here, and Save does not write them back.
        const std::uint32_t word = ReadField<std::uint32_t>(record, 4);
        gap.first = (word & 1u) != 0;
        gap.second = (word & 2u) != 0;
        return gap.frameIndex < frames;
    });
}

bool VMagZazorList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VMagZazor& gap, std::uint8_t* record) {
        WriteField(record, 0, static_cast<std::uint32_t>(gap.frameIndex));
        WriteField(record, 4, static_cast<std::uint32_t>((gap.first ? 1u : 0u) | (gap.second ? 2u : 0u)));
    });
}
