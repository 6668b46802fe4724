/*
 * Opens the input as a trip data file and reads each listed block up to twice, then tries the
 * bytes both as a store and as a picture, whatever the block's type says. Only a misplaced block
 * header sets a failure; a VException or a false result merely means that less is reached.
 * Exceptions of other types are not caught and leave the function.
 */
#include "t6flib/fuzz/tripfilefuzz.h"

#include "baselib/core/exception.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/picture.h"
#include "t6flib/fuzz/multidatafuzz.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <string>

namespace {

void ParseBlock(VDataBlock& block, VFuzzOutcome& outcome)
{
    VMultiData store;
    if (store.Deserialize(block))
        outcome.reached.insert("store read");
    // A store that failed midway still holds its earlier entries, and these are listed too.
    ListStore(store);
    VPicture picture;
    std::uint64_t offset = 0;
    if (ReadTaggedPicture(block, picture, offset))
        outcome.reached.insert("picture read");
}

} // namespace

VFuzzOutcome FuzzTripFile(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    const VScratchFile input(".t6f", data, size);
    VBaseDataFile file;
    try
    {
        file.Open(input.GetPath(), VMappedFile::MODE_READ);
    }
    catch (const VException&)
    {
        return outcome;
    }
    outcome.reached.insert("opened");

    // The lowest offset at which the next header may start. If headers took 100 bytes, one at 500
    // would forbid the next before 600; block data is not part of this check.
    std::uint64_t firstFree = FILE_HEADER_SIZE;
    for (std::uint64_t n = 0; n < file.GetBlockCount(); ++n)
    {
        const std::uint64_t offset = file.GetBlockInfo(n)->offset;
        if (offset < firstFree || offset + BLOCK_HEADER_SIZE > file.GetFileSize())
        {
            outcome.failure = "block " + std::to_string(n) + " is listed at offset " + std::to_string(offset) +
                              ", outside the file of " + std::to_string(file.GetFileSize()) +
                              " bytes or inside the header before it";
            return outcome;
        }
        firstFree = offset + BLOCK_HEADER_SIZE;
        outcome.reached.insert("listed");
        for (const bool copy : {false, true})
        {
            const VBlockInfo* entry = nullptr;
            try
            {
                entry = file.LoadBlock(n);
            }
            catch (const VException&)
            {
                // The copying pass would load the same block again, so both passes are given up
                // and the next block follows.
                break;
            }
            VDataBlock block;
            if (block.ReadBlock(entry, copy))
            {
                outcome.reached.insert(block.IsPacked() ? "packed block read" : "block read");
                ParseBlock(block, outcome);
            }
            // In the borrowing pass the block refers to mapped data, so it is cleared before that
            // data is unloaded.
            block.Clear();
            file.UnloadBlock(n);
        }
    }

    // Block 0 supplies the type below, so a file without blocks skips this. The load finds its
    // block by type, a path that the loop by number does not take.
    if (file.GetBlockCount() != 0)
    {
        VMultiData store;
        try
        {
            if (store.Load(file, static_cast<std::int32_t>(file.GetBlockInfo(0)->headerCopy.blockType)))
                outcome.reached.insert("store loaded");
        }
        catch (const VException&)
        {
        }
    }
    return outcome;
}
