/*
 * Holds a trip's pictures in memory and moves them to and from one block of variable-length
 * records. A load is all or nothing: the record count and the bytes used must both agree with the
 * block, otherwise the list is emptied and flagged as damaged. Save consults that flag and refuses
 * to replace a block whose pictures could not be read. Searches and copies are linear scans in
 * list order.
 */
#include "calclib/lists/picturelist.h"

#include <algorithm>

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
    {
        // A block that is there but does not read holds pictures a rewrite would lose.
        damaged = file.FindBlock(static_cast<std::uint32_t>(blockType), 0) >= 0;
        return false;
    }
    const std::uint64_t count = block.GetRecordCount();
    // A count that could not fit even with the smallest records is refused before any picture is
    // read.
    bool ok = count <= block.GetDataSize() / SMALLEST_RECORD;
    std::uint64_t offset = 0;
    // The first record that fails ends the loop through ok, and the shared offset carries the
    // position from one record to the next.
    for (std::uint64_t i = 0; ok && i < count; ++i)
    {
        VPicture picture;
        ok = ReadTaggedPicture(block, picture, offset);
        if (ok)
            items.push_back(std::move(picture));
    }
    // Bytes past the counted pictures are pictures the count leaves out.
    ok = ok && offset == block.GetDataSize();
    ReleaseParameterBlock(block, file, blockType);
    if (!ok)
    {
        Unload();
        damaged = true;
        status = statustext::BAD_RECORD;
        return false;
    }
    damaged = false;
    // Pictures are not read against the trip's frames.
    SetLoaded(0);
    return true;
}

// Pictures without bytes are counted here but left out by Save, so this can exceed the size of the
// block written.
std::uint64_t VPictureList::GetDataSize() const
{
    std::uint64_t size = 0;
    for (const VPicture& picture : items)
        size += TaggedPictureSize(picture);
    return size;
}

bool VPictureList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    // The refusal comes before the branch that deletes the block, so emptying a damaged list does
    // not remove the stored pictures either.
    if (damaged)
    {
        status = statustext::BAD_RECORD;
        return false;
    }
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    for (const VPicture& picture : items)
    {
        // The block is created with exactly this size and count, so the writing loop below must
        // skip the same pictures.
        if (!picture.image.empty())
        {
            size += TaggedPictureSize(picture);
            ++count;
        }
    }
    // A list holding only pictures without bytes also ends here and removes the block.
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
    // The file is first touched here, after every record has been written into the block, so an
    // earlier failure leaves the stored block as it was.
    return Written(block.Save(file));
}

// Among duplicates the earliest in the list wins, and -1 means none. The position holds only until
// pictures are removed or the list is replaced.
template <class Match>
std::int64_t VPictureList::FindFirst(Match match) const
{
    const auto found = std::find_if(items.begin(), items.end(), match);
    return found == items.end() ? -1 : found - items.begin();
}

std::int64_t VPictureList::FindByFrame(std::int32_t frame, std::int32_t type) const
{
    return FindFirst(
        [&](const VPicture& picture) { return picture.frameIndex == frame && picture.sourceType == type; });
}

std::int64_t VPictureList::FindByDpp(std::int32_t dpp, std::int32_t type) const
{
    return FindFirst([&](const VPicture& picture) { return picture.id == dpp && picture.sourceType == type; });
}

std::size_t VPictureList::CountType(std::int32_t type) const
{
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [&](const VPicture& picture) { return picture.sourceType == type; }));
}

void VPictureList::RemoveType(std::int32_t type)
{
    std::erase_if(items, [&](const VPicture& picture) { return picture.sourceType == type; });
}

void VPictureList::RemoveEmpty()
{
    std::erase_if(items, [](const VPicture& picture) { return picture.image.empty(); });
}

// The filter sees the source's own frame, and the shift is applied to the copy. The result is
// gathered apart and assigned last, so a list may be copied from itself.
template <class Keep>
void VPictureList::CopyWhere(const VPictureList& source, Keep keep, std::int32_t frameShift)
{
    std::vector<VPicture> kept;
    for (const VPicture& picture : source.items)
    {
        if (picture.image.empty() || !keep(picture))
            continue;
        kept.push_back(picture);
        kept.back().frameIndex -= frameShift;
    }
    Assign(std::move(kept), 0);
}

// Both ends are included and frames become relative to the first: for 100 to 200, frame 100
// becomes 0 and 150 becomes 50. A first above last gives an empty list.
void VPictureList::CopyFrameRange(const VPictureList& source, std::int32_t first, std::int32_t last)
{
    CopyWhere(
        source, [&](const VPicture& picture) { return picture.frameIndex >= first && picture.frameIndex <= last; },
        first);
}

void VPictureList::CopyDppRange(const VPictureList& source, std::int32_t first, std::int32_t last)
{
    // The range selects by id, not by frame, so there is no starting frame to subtract and the
    // frames stay unchanged.
    CopyWhere(source, [&](const VPicture& picture) { return picture.id >= first && picture.id <= last; }, 0);
}
