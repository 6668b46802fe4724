/*
 * Loads, saves and searches the frames at which straights are marked. Both public loads meet in
 * one routine that opens the block to learn its version and record size, then parses the older
 * groups, accepts an unknown layout as an empty list, or reads the current records. Saving writes
 * the current layout whatever the list was read from, so marks placed from way coordinates are
 * stored as plain frames afterwards.
 */
#include "calclib/lists/linemark.h"

#include "calclib/aprinfo/aprinfo.h"
#include "t6flib/coords/waycoord.h"

#include <cmath>

namespace {

constexpr std::size_t RECORD_SIZE = 64;
constexpr std::int32_t RECORD_VERSION = 2;
constexpr std::uint64_t LARGEST_WAY_RECORD = 12;
constexpr std::int32_t LINE_MARK = 3;
// The older groups: a head with the mark count, then the marks' way coordinates.
constexpr std::uint64_t GROUP_HEAD_SIZE = 44;
constexpr std::size_t GROUP_COUNT_OFFSET = 32;
constexpr std::uint64_t GROUP_ENTRY_SIZE = 12;
constexpr std::size_t ENTRY_KM_OFFSET = 4;
constexpr std::size_t ENTRY_M_OFFSET = 8;

} // namespace

bool VLineMarkList::Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates,
                         const VAprinfo& aprinfo)
{
    return LoadFrom(file, blockType, coordinates, &aprinfo);
}

bool VLineMarkList::Load(VBaseDataFile& file, std::int32_t blockType, const VTemplateParameter<double>& coordinates)
{
    // The null pointer stands for absent a-priori information and is tested in LoadFrom before it
    // is dereferenced.
    return LoadFrom(file, blockType, coordinates, nullptr);
}

bool VLineMarkList::LoadFrom(VBaseDataFile& file, std::int32_t blockType,
                             const VTemplateParameter<double>& coordinates, const VAprinfo* aprinfo)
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
    // Both conditions must hold: version 1 with 64-byte records is not taken for groups and ends
    // below as an empty loaded list.
    if (version < RECORD_VERSION && recordSize <= LARGEST_WAY_RECORD)
    {
        // The groups are parsed from the block's own data, so the block is released only
        // afterwards.
        const bool read = aprinfo != nullptr && aprinfo->IsLoaded() && ReadWayGroups(block, coordinates, *aprinfo);
        ReleaseParameterBlock(block, file, blockType);
        // With the information present, a failed parse has already set its own status, which stays
        // as it is.
        if (aprinfo == nullptr || !aprinfo->IsLoaded())
            status = statustext::PARAMETER_NOT_LOADED;
        return read;
    }
    ReleaseParameterBlock(block, file, blockType);
    const std::uint64_t frames = coordinates.GetCount();
    if (version != RECORD_VERSION || recordSize != RECORD_SIZE)
    {
        SetLoaded(frames);
        return true;
    }
    bool badKind = false;
    // The callback's result only says whether to keep a record, so a wrong kind is remembered in
    // badKind and judged after the read. The kind is looked at before the frame test, so a wrong
    // one counts even in a record that would be dropped.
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

bool VLineMarkList::ReadWayGroups(const VDataBlock& block, const VTemplateParameter<double>& coordinates,
                                  const VAprinfo& aprinfo)
{
    const std::uint8_t* data = block.GetData();
    // A block without data counts as zero bytes: the loop does not run and the list is loaded
    // empty.
    const std::uint64_t size = data == nullptr ? 0 : block.GetDataSize();
    std::uint64_t offset = 0;
    while (offset < size)
    {
        // Every count is checked against the bytes left before anything is read.
        if (size - offset < GROUP_HEAD_SIZE)
            break;
        const std::uint64_t count = ReadField<std::uint32_t>(data + offset, GROUP_COUNT_OFFSET);
        offset += GROUP_HEAD_SIZE;
        // Dividing the bytes left avoids an overflow from multiplying the count. With 68 bytes of
        // data, 24 remain after the head, so a count of 2 fits and a count of 3 stops the walk.
        if (count > (size - offset) / GROUP_ENTRY_SIZE)
            break;
        // The offset moves with each entry, including those that give no mark, so it ends at the
        // next group's head.
        for (std::uint64_t i = 0; i < count; ++i, offset += GROUP_ENTRY_SIZE)
        {
            const VWayCoord coord(ReadField<std::int32_t>(data + offset, ENTRY_KM_OFFSET),
                                  ReadField<float>(data + offset, ENTRY_M_OFFSET));
            const double x = std::isfinite(coord.m) ? aprinfo.GetAbsCoord(coord) : NAN;
            const std::size_t frame = coordinates.FindIndex(x, true);
            // A coordinate that finds no frame costs only its own mark; the rest of the group is
            // still read.
            if (frame < coordinates.GetCount())
                items.push_back(VLineMark{frame});
        }
    }
    // Stopping short of the end also discards the marks gathered from earlier groups.
    if (offset < size)
    {
        Unload();
        status = statustext::UNEXPECTED_END;
        return false;
    }
    SetLoaded(coordinates.GetCount());
    return true;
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

std::vector<std::uint64_t> VLineMarkList::GetMarksBetween(std::uint64_t a, std::uint64_t b) const
{
    std::vector<std::uint64_t> marks;
    // The whole list is scanned, so it need not be sorted. Marks at 10, 20 and 30 with a = 10 and
    // b = 30 give only 20; a not below b gives none.
    for (const VLineMark& mark : items)
    {
        if (mark.frameIndex > a && mark.frameIndex < b)
            marks.push_back(mark.frameIndex);
    }
    return marks;
}
