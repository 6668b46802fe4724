#include "calclib/fuzz/zazorlistfuzz.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/zazorlist.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/fuzz/scratchfile.h"
#include "t6flib/multidata/multidata.h"

#include <cstring>
#include <string>
#include <tuple>

namespace {

constexpr std::int32_t BLOCK_TYPE = 113;
constexpr std::uint8_t KEY_VALUE = 1;
constexpr std::size_t HEADER_SIZE = 1 + 2 * sizeof(std::uint32_t);

using VGap = std::tuple<std::uint64_t, float, bool>;

std::vector<VGap> Gaps(const VZazorList& list)
{
    std::vector<VGap> gaps;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        gaps.emplace_back(list.GetItem(i).frameIndex, list.GetItem(i).value, list.GetItem(i).corrupt);
    return gaps;
}

// What is wrong with the gaps of a list read, empty when nothing is.
std::string CheckGaps(const VZazorList& list)
{
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        const VZazor& gap = list.GetItem(i);
        if (gap.frameIndex >= list.GetFrameCount())
            return "a gap lies past the frame count";
        if (i > 0 && gap.frameIndex < previous)
            return "the gaps are out of frame order";
        if (!(gap.value >= -1))
            return "a gap holds a value below -1";
        previous = gap.frameIndex;
    }
    return std::string();
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    if (size < HEADER_SIZE)
        return;
    const bool keyValue = data[0] == KEY_VALUE;
    std::uint32_t count = 0;
    std::uint32_t recordSize = 0;
    std::memcpy(&count, data + 1, sizeof(count));
    std::memcpy(&recordSize, data + 1 + sizeof(count), sizeof(recordSize));
    const VScratchFile trip(".t6f");
    VBaseDataFile file;
    file.Open(trip.GetPath(), VMappedFile::MODE_CREATE);
    VDataBlock block;
    if (!block.Create(BLOCK_TYPE, ELEMENT_USER_DEFINED, size - HEADER_SIZE, count, keyValue ? 0 : recordSize, 0,
                      keyValue, false))
        return;
    if (size > HEADER_SIZE)
        std::memcpy(block.GetData(), data + HEADER_SIZE, size - HEADER_SIZE);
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
    if (!list.SaveBlock(file, BLOCK_TYPE) || !back.ReadBlockOwnFlags(file, BLOCK_TYPE) || Gaps(back) != Gaps(list) ||
        back.GetFrameCount() != list.GetFrameCount())
        outcome.failure = "the gaps written do not read back as they were";
    else
        outcome.reached.insert("written");
}

std::string Input(bool keyValue, std::uint32_t count, std::uint32_t recordSize, const std::string& bytes)
{
    std::string input(1, static_cast<char>(keyValue ? KEY_VALUE : 0));
    input.append(reinterpret_cast<const char*>(&count), sizeof(count));
    input.append(reinterpret_cast<const char*>(&recordSize), sizeof(recordSize));
    return input + bytes;
}

std::string ChannelInput(const std::vector<float>& values, std::uint32_t recordSize)
{
    const std::string bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
    return Input(false, static_cast<std::uint32_t>(bytes.size() / recordSize), recordSize, bytes);
}

// The entries of a store as its block holds them.
std::string StoreInput(const VMultiData& store)
{
    VDataBlock block;
    if (!store.Serialize(block, BLOCK_TYPE, 0))
        throw VSimpleException(L"Не удалось записать затравку", block.GetStatus(), V_SOURCE);
    return Input(true, static_cast<std::uint32_t>(block.GetRecordCount()), 0,
                 std::string(reinterpret_cast<const char*>(block.GetData()),
                             static_cast<std::size_t>(block.GetDataSize())));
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
    VFuzzOutcome outcome;
    try
    {
        Run(data, size, outcome);
    }
    catch (const VException& e)
    {
        outcome.failure = "an exception escapes the gap list: " + WStringToUtf8(e.GetFullDescription());
    }
    catch (const std::exception& e)
    {
        outcome.failure = std::string("an exception escapes the gap list: ") + e.what();
    }
    return outcome;
}

std::vector<VFuzzSeed> MakeZazorListSeeds()
{
    VMultiData countPastEntries = GapStore(40, {3});
    countPastEntries.SetRecCount(1'000'000'000'000);
    VMultiData framePastCount = GapStore(40, {3, 7});
    framePastCount.SetInt(L"1.index", 40);
    return {{"channel", ChannelInput({-1, 3, 3, -1, 5, 0, 0}, 4)},
            {"three-gaps.store", StoreInput(GapStore(40, {3, 17, 39}))},
            {"no-gaps.store", StoreInput(GapStore(40, {}))},
            {"count-past-entries.store", StoreInput(countPastEntries)},
            {"frame-past-count.store", StoreInput(framePastCount)},
            {"records-of-8.channel", ChannelInput({1, 2, 3, 4}, 8)}};
}
