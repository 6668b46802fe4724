/*
 * Puts a gap block built from arbitrary input into a scratch trip file and judges how the gap list
 * reads it. The head of the input picks the block form, and the read ends in one of three ways:
 * refused, read but not loaded, or loaded. A loaded list has its gaps checked, then is saved under
 * the same block type and read into a second list for comparison. A broken rule sets
 * outcome.failure and a normal end adds a mark to outcome.reached; input that cannot be made into
 * a saved block does neither.
 */
#include "calclib/fuzz/zazorlistfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/parameters/zazorlist.h"
#include "calclib/tests/fixtures/zazorrecords.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <string>

namespace {

constexpr std::int32_t BLOCK_TYPE = 113;
constexpr std::uint8_t KEY_VALUE = 1;

// What is wrong with the gaps of a list read, empty when nothing is.
std::string CheckGaps(const VZazorList& list)
{
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VZazor& gap = list.GetItem(i);
        if (gap.frameIndex >= list.GetFrameCount())
            return "a gap lies past the frame count";
        // Equal indexes pass, so two gaps may share a frame; a step back, such as 7 followed by 3,
        // fails.
        if (i > 0 && gap.frameIndex < previous)
            return "the gaps are out of frame order";
        // The negated comparison also catches NaN, which compares false with every number; -1
        // itself passes.
        if (!(gap.value >= -1))
            return "a gap holds a value below -1";
        previous = gap.frameIndex;
    }
    return std::string();
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VBlockInputHead head;
    if (!ReadBlockInputHead(data, size, head))
        return;
    const bool keyValue = head.first == KEY_VALUE;
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    VDataBlock block;
    // A key/value block is filled with record size 0, so the record size in the head matters for
    // the channel form alone.
    if (!FillInputBlock(block, BLOCK_TYPE, head.count, keyValue ? 0 : head.recordSize, 0, keyValue, data, size))
        return;
    if (keyValue)
        block.SetExtraValue(1);
    if (!block.Save(file))
        return;

    VZazorList list;
    if (!list.ReadBlockOwnFlags(file, BLOCK_TYPE))
    {
        if (list.GetStatus().empty() || list.IsLoaded() || list.GetCount() != 0)
            outcome.failure = "a refused block gives no reason, counts as loaded or holds gaps";
        else
            outcome.reached.insert("refused");
        return;
    }
    if (!list.IsLoaded())
    {
        if (list.GetCount() != 0)
            outcome.failure = "a list read without gaps holds gaps";
        else
            outcome.reached.insert("read empty");
        return;
    }
    outcome.failure = CheckGaps(list);
    if (!outcome.failure.empty())
        return;
    outcome.reached.insert("gaps read");
    VZazorList back;
    // The save has to come first: both calls use the same file and block type, so an earlier read
    // would compare the list with the input block instead of its own output.
    if (!list.SaveBlock(file, BLOCK_TYPE) || !back.ReadBlockOwnFlags(file, BLOCK_TYPE) || GapRecords(back) != GapRecords(list) ||
        back.GetFrameCount() != list.GetFrameCount())
        outcome.failure = "the gaps written do not read back as they were";
    else
        outcome.reached.insert("written");
}

std::string ChannelInput(const std::vector<float>& values, std::uint32_t recordSize)
{
    const std::string bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    // The count is the number of whole records: seven floats at size 4 give 7 records, four floats
    // at size 8 give 2.
    return BlockInput(0, static_cast<std::uint32_t>(bytes.size() / recordSize), recordSize, bytes);
}

VMultiData GapStore(std::int64_t frames, const std::vector<std::int64_t>& gapFrames)
{
    VZazorList list;
    std::vector<VZazor> gaps;
    for (std::int64_t frame : gapFrames)
        gaps.push_back(VZazor{static_cast<std::uint64_t>(frame), 4.5f, frame % 2 == 1});
    list.Assign(gaps, static_cast<std::uint64_t>(frames));
    VMultiData store;
    list.SaveKeyValue(store);
    return store;
}

} // namespace

VFuzzOutcome FuzzZazorList(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "gap list", data, size);
}

std::vector<VFuzzSeed> MakeZazorListSeeds()
{
    VMultiData countPastEntries = GapStore(40, {3});
    countPastEntries.SetRecCount(1'000'000'000'000);
    VMultiData framePastCount = GapStore(40, {3, 7});
    // With 40 frames the valid indexes are 0 to 39, so 40 is the first one CheckGaps would reject.
    framePastCount.SetInt(L"1.index", 40);
    return {{"channel", ChannelInput({-1, 3, 3, -1, 5, 0, 0}, 4)},
            {"three-gaps.store", StoreBlockInput(GapStore(40, {3, 17, 39}), BLOCK_TYPE)},
            {"no-gaps.store", StoreBlockInput(GapStore(40, {}), BLOCK_TYPE)},
            {"count-past-entries.store", StoreBlockInput(countPastEntries, BLOCK_TYPE)},
            {"frame-past-count.store", StoreBlockInput(framePastCount, BLOCK_TYPE)},
            {"records-of-8.channel", ChannelInput({1, 2, 3, 4}, 8)}};
}
