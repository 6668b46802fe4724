#include "calclib/lists/sideway.h"

#include <algorithm>

namespace {
constexpr std::size_t RECORD_SIZE = 12;
constexpr std::int32_t CROSSOVER = 1;
}

bool VSidewayList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    return ReadRecords(file, blockType, RECORD_SIZE, frames, [frames](const std::uint8_t* record, VSideway& section) {
        section.start = ReadField<std::uint32_t>(record, 0);
        section.end = ReadField<std::uint32_t>(record, 4);
        section.kind = ReadField<std::int32_t>(record, 8);
        return section.start < frames && section.end < frames && section.start < section.end;
    });
}

bool VSidewayList::LoadSorted(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    if (!Load(file, blockType, frames))
        return false;
    std::stable_sort(items.begin(), items.end(),
                     [](const VSideway& first, const VSideway& second) { return first.start < second.start; });
    return true;
}

bool VSidewayList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    return WriteRecords(file, blockType, RECORD_SIZE, [](const VSideway& section, std::uint8_t* record) {
        WriteField(record, 0, static_cast<std::uint32_t>(section.start));
        WriteField(record, 4, static_cast<std::uint32_t>(section.end));
        WriteField(record, 8, section.kind);
    });
}

bool VSidewayList::IsOnCrossover(std::uint64_t frame) const
{
    return std::any_of(items.begin(), items.end(), [frame](const VSideway& section) {
        return section.kind == CROSSOVER && section.start <= frame && frame <= section.end;
    });
}

std::int64_t VSidewayList::FindSection(std::uint64_t frame) const
{
    const auto found = std::find_if(items.begin(), items.end(), [frame](const VSideway& section) {
        return section.start < frame && frame < section.end;
    });
    return found == items.end() ? -1 : found - items.begin();
}
