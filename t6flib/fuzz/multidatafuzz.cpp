/*
 * Takes a key/value store through three trips: the raw bytes read as a stand-alone file, that
 * store saved as a data file block and loaded back, and the second store written as a stand-alone
 * file and read again. Input that does not load whole returns early without a failure. The first
 * broken property sets the failure text and ends the run, and each finished trip leaves its label
 * in the reached set.
 */
#include "t6flib/fuzz/multidatafuzz.h"

#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/files/filename.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

namespace {

constexpr std::int32_t STORE_BLOCK_TYPE = 50;

} // namespace

void ListStore(const VMultiData& store)
{
    store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
    store.Dump(L"", 0, VMultiData::DUMP_HTML, false);
    // Only keys that open with a plain number and a dot are split: "12.name" goes to item 12,
    // "012.name" to none.
    store.SplitIndexed();
    store.GetIndexed(0);
}

VFuzzOutcome FuzzMultiData(const std::uint8_t* data, std::size_t size)
{
    VFuzzOutcome outcome;
    VMultiData read;
    bool whole = false;
    {
        const VScratchFile input(".mdt", data, size);
        whole = read.LoadFile(VFileName(input.GetPath()));
    }
    // Listed even after a failed load, since the entries read before the bad one stay in the
    // store.
    ListStore(read);
    if (!whole)
        return outcome;
    outcome.reached.insert("file read");

    VMultiData fromBlock;
    {
        const VScratchFile trip(".t6f");
        VBaseDataFile file;
        file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
        if (!read.Save(file, STORE_BLOCK_TYPE))
        {
            outcome.failure = "a store read whole cannot be saved as a block";
            return outcome;
        }
        const std::int64_t number = file.FindBlock(STORE_BLOCK_TYPE, 0);
        if (number < 0)
            return outcome; // no defined entry: an empty store has no block
        // Undefined entries are not written, so this may be below the count of the store read:
        // three entries, one with an unknown tag, give 2.
        const std::uint64_t held = file.GetBlockInfo(static_cast<std::uint64_t>(number))->headerCopy.recordCount;
        if (!fromBlock.Load(file, STORE_BLOCK_TYPE) || fromBlock.GetCount() != held)
        {
            outcome.failure = "the saved block of " + std::to_string(held) + " entries loads with " +
                              std::to_string(fromBlock.GetCount());
            return outcome;
        }
    }
    outcome.reached.insert("block round trip");

    VMultiData again;
    {
        const VScratchFile copy(".mdt");
        if (!fromBlock.SaveFile(VFileName(copy.GetPath())) || !again.LoadFile(VFileName(copy.GetPath())))
        {
            outcome.failure = "the store loaded from a block cannot be saved and loaded as a file";
            return outcome;
        }
    }
    // The HTML listing sorts its rows by key, so hash order cannot make equal stores differ. The
    // first store is no yardstick here, because it may list undefined entries that the block
    // leaves out.
    if (again.Dump(L"", 0, VMultiData::DUMP_HTML, false) != fromBlock.Dump(L"", 0, VMultiData::DUMP_HTML, false))
    {
        outcome.failure = "the store loaded from a block changes when saved and loaded as a file";
        return outcome;
    }
    outcome.reached.insert("file round trip");
    return outcome;
}
