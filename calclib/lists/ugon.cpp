/*
 * Reads creep-type records from two block forms and writes one. Load opens the block to tell the
 * forms apart, releases it, and has ReadStore or ReadRecords read it again. Save writes the
 * key/value form, so a list loaded from fixed records changes form when it is saved.
 */
#include "calclib/lists/ugon.h"

#include "t6flib/multidata/multidata.h"

#include <algorithm>

namespace {
constexpr std::size_t RECORD_SIZE = 8;
}

void VUgon::Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const
{
    // The field names here and in Load must match, because an absent field silently reads as zero.
    store.SetInt(MakeMultiDataKey(prefix, index, L"index"), static_cast<std::int64_t>(frameIndex));
    store.SetDouble(MakeMultiDataKey(prefix, index, L"value"), value);
    store.SetInt(MakeMultiDataKey(prefix, index, L"corrupt"), corrupt ? 1 : 0);
}

void VUgon::Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix)
{
    frameIndex = static_cast<std::uint64_t>(store.GetInt(MakeMultiDataKey(prefix, index, L"index"), 0));
    value = static_cast<float>(store.GetDouble(MakeMultiDataKey(prefix, index, L"value"), 0));
    corrupt = store.GetInt(MakeMultiDataKey(prefix, index, L"corrupt"), 0) != 0;
}

bool VUgonList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    // Tested before Unload, which would otherwise discard the records already held.
    if (loaded)
        return true;
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    const bool keyValue = block.HasExtraValue();
    ReleaseParameterBlock(block, file, blockType);
    if (keyValue)
        return ReadStore(file, blockType, frames);
    return ReadRecords(file, blockType, RECORD_SIZE, frames, [frames](const std::uint8_t* record, VUgon& item) {
        item.frameIndex = ReadField<std::uint32_t>(record, 0);
        item.value = ReadField<float>(record, 4);
        item.corrupt = false;
        return item.frameIndex < frames;
    });
}

bool VUgonList::ReadStore(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    VMultiData store;
    // Every item that was written takes at least one entry: a larger count is damage, and is
    // not allowed to make millions of empty records.
    if (!store.Load(file, blockType) || store.GetRecCount() < 0 ||
        static_cast<std::uint64_t>(store.GetRecCount()) > store.GetCount())
    {
        status = statustext::BAD_RECORD;
        return false;
    }
    const std::uint64_t count = static_cast<std::uint64_t>(store.GetRecCount());
    for (std::uint64_t i = 0; i < count; ++i)
    {
        VUgon item;
        item.Load(store, i, std::wstring());
        // Dropped past the trip as in the fixed form: readers index the trip's arrays by frame.
        if (item.frameIndex < frames)
            items.push_back(item);
    }
    // Reached only after the count has passed its check, so a damaged store leaves the list not
    // loaded.
    SetLoaded(frames);
    return true;
}

bool VUgonList::LoadSorted(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    if (!Load(file, blockType, frames))
        return false;
    // Also orders a list that was loaded earlier in stored order.
    Sort();
    return true;
}

void VUgonList::Sort()
{
    std::stable_sort(items.begin(), items.end(), VUgon::IsBefore);
}

bool VUgonList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    // An unloaded list is refused first: being empty, it would otherwise delete the stored block
    // in the next step.
    if (!loaded)
    {
        status = parameterNotLoadedStatus;
        return false;
    }
    if (items.empty())
        return Written(DeleteParameterBlock(file, blockType));
    // Saving reorders the list in memory too, so positions held by a caller may point to other
    // records afterwards.
    Sort();
    VMultiData store;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].Save(store, i, std::wstring());
    // ReadStore takes its number of items from this count.
    store.SetRecCount(static_cast<std::int64_t>(items.size()));
    return Written(store.Save(file, blockType));
}
