/*
 * Saves a two-entry store into the input taken as a data file, then compares the blocks that read
 * before with those that read after. Blocks are counted by type and bytes, so their order and
 * place in the file do not matter. The file is opened anew for the look before, the save and the
 * look after, each in its own scope, so no file object outlives its step.
 */
#include "t6flib/fuzz/tripfilesavefuzz.h"

#include "baselib/core/exception.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <map>
#include <string>
#include <utility>

namespace {

constexpr std::int32_t OWN_BLOCK_TYPE = 50;

// The blocks of the file that read, by type and data; a block may occur more than once. With
// wholeOnly, only the blocks whose stored size ends at or before the next listed block count.
using VReadBlocks = std::map<std::pair<std::uint32_t, std::string>, int>;

VReadBlocks ReadBlocks(VBaseDataFile& file, bool wholeOnly)
{
    VReadBlocks read;
    for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
    {
        const VBlockInfo& entry = *file.GetBlockInfo(n);
        // A block may reach to the next listed header, the last one to the end of the file. With
        // the next header at 1200, a block at 1000 storing 300 bytes is not whole.
        const std::uint64_t limit = n + 1 < file.GetBlockCount() ? file.GetBlockInfo(n + 1)->offset : file.GetFileSize();
        if (wholeOnly && entry.offset + BLOCK_HEADER_SIZE + entry.headerCopy.storedSize > limit)
            continue;
        VDataBlock block;
        try
        {
            if (!block.ReadBlock(file.LoadBlock(n), true))
                continue;
        }
        catch (const VException&)
        {
            // A block that cannot be read is not counted, so nothing is asked of it after the
            // save.
            continue;
        }
        // Built with an explicit length, so zero bytes inside the data are kept.
        const std::string bytes(reinterpret_cast<const char*>(block.GetData()),
                                static_cast<std::size_t>(block.GetDataSize()));
        ++read[{static_cast<std::uint32_t>(block.GetBlockType()), bytes}];
        file.UnloadBlock(n);
    }
    return read;
}

VReadBlocks ReadBlocks(const std::wstring& path)
{
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    // After the save every readable block counts, whole or not, so that an old block is not
    // reported lost over its stored size alone.
    return ReadBlocks(file, false);
}

} // namespace

VFuzzOutcome FuzzTripFileSave(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    const VScratchFile trip(".t6f", data, size);
    VReadBlocks before;
    std::uint32_t type = OWN_BLOCK_TYPE;
    try
    {
        VBaseDataFile file;
        file.Open(trip.GetPath(), VMappedFile::MODE_READ);
        before = ReadBlocks(file, true);
        if (file.GetBlockCount() != 0)
            type = file.GetBlockInfo(file.GetBlockCount() - 1)->headerCopy.blockType;
    }
    catch (const VException&)
    {
        return outcome;
    }
    outcome.reached.insert("opened");

    VMultiData store;
    store.SetInt(L"saved", 1);
    store.SetString(L"text", L"Сохранено");
    VDataBlock expected;
    // The same type and parameter code 0 as VMultiData::Save uses, so these are the bytes the
    // saved block must read back with.
    store.Serialize(expected, static_cast<std::int32_t>(type), 0);
    const std::string written(reinterpret_cast<const char*>(expected.GetData()),
                              static_cast<std::size_t>(expected.GetDataSize()));

    bool saved = false;
    try
    {
        VBaseDataFile file;
        file.Open(trip.GetPath(), VMappedFile::MODE_READ_WRITE);
        saved = store.Save(file, static_cast<std::int32_t>(type));
    }
    catch (const VException&)
    {
        // A save that throws is held to the same rule as one that returns false: the file must be
        // unchanged.
        saved = false;
    }

    if (!saved)
    {
        if (trip.ReadBytes() != std::string(reinterpret_cast<const char*>(data), size))
            outcome.failure = "a failed save changed the file";
        return outcome;
    }
    outcome.reached.insert("saved");
    VReadBlocks after;
    try
    {
        after = ReadBlocks(trip.GetPath());
    }
    catch (const VException&)
    {
        outcome.failure = "the file cannot be opened after a save";
        return outcome;
    }
    // A missing block counts as 0 and fails. Otherwise one is taken off for the new block, so that
    // it cannot pass for an equal old one: with one such block before and two after, one is left
    // and nothing is lost.
    if (after[{type, written}]-- == 0)
    {
        outcome.failure = "the saved block does not read back";
        return outcome;
    }
    int replaced = 0;
    for (const auto& [block, count] : before)
    {
        const int lost = count - after[block];
        // A lost block of another type fails at once. Losses of the saved type add up in replaced,
        // where 1 is the block the save replaces and 2 is a failure. The sum is touched only for
        // that type, as the left side of the inner test decides first.
        if (lost > 0 && (block.first != type || (replaced += lost) > 1))
        {
            outcome.failure = "a block of type " + std::to_string(block.first) + " that read before the save is lost";
            return outcome;
        }
    }
    return outcome;
}
