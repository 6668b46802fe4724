/*
 * Turns one key/value block into a list of joints and back, and carries joints from one trip to
 * another. Load fetches the block and leaves the decoding to Read, which splits the store by joint
 * number; Save merges the joints under new numbers.
 */
#include "calclib/joints/rarailgaplist.h"

#include <map>
#include <utility>
#include <vector>

namespace {
const wchar_t* const INDEX_KEY = L"index";
}

bool VRaRailgapList::Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames)
{
    // A loaded list ignores the arguments, so call Unload before reading another file or block
    // type.
    if (loaded)
        return true;
    Unload();
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, status))
        return false;
    // The result is held so that the block is released after a failed read too.
    const bool ok = Read(block, frames);
    ReleaseParameterBlock(block, file, blockType);
    return ok;
}

bool VRaRailgapList::Read(VDataBlock& block, std::uint64_t frames)
{
    Unload();
    if (!block.HasExtraValue())
    {
        status = statustext::BAD_VERSION_OR_RECORD_SIZE;
        return false;
    }
    VMultiData store;
    // Every joint that was written takes at least its "index" entry: a larger count is damage,
    // and is not allowed to make millions of empty joints.
    if (!store.Deserialize(block) || store.GetRecCount() < 0 ||
        static_cast<std::uint64_t>(store.GetRecCount()) > store.GetCount())
    {
        status = statustext::BAD_RECORD;
        return false;
    }
    // Negative counts were refused before this cast, which would turn -1 into a huge number.
    const std::uint64_t count = static_cast<std::uint64_t>(store.GetRecCount());
    std::map<std::uint64_t, VMultiData> entries = store.SplitIndexed();
    // Walks the numbers rather than the map: a number without entries still gives a joint, on
    // frame 0, and entries numbered at or above the count are dropped.
    for (std::uint64_t i = 0; i < count; ++i)
    {
        VRaRailgap joint;
        const auto found = entries.find(i);
        if (found != entries.end())
            static_cast<VMultiData&>(joint) = std::move(found->second);
        // A negative index wraps to a huge unsigned value, so the range test below drops it as
        // well.
        const std::uint64_t frame = static_cast<std::uint64_t>(joint.GetInt(INDEX_KEY, 0));
        if (frame >= frames)
            continue;
        joint.SetFrameIndex(frame);
        items.push_back(std::move(joint));
    }
    SetLoaded(frames);
    return true;
}

bool VRaRailgapList::Save(VBaseDataFile& file, std::int32_t blockType)
{
    if (!loaded)
    {
        status = parameterNotLoadedStatus;
        return false;
    }
    VMultiData store;
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        store.AddIndexed(i, items[i]);
        const auto frame = static_cast<std::int64_t>(items[i].GetFrameIndex());
        // Must follow AddIndexed, so that the current frame replaces an "index" entry carried over
        // from reading.
        store.SetInt(MakeMultiDataKey(std::wstring(), i, INDEX_KEY), frame);
    }
    store.SetRecCount(static_cast<std::int64_t>(items.size()));
    return Written(store.Save(file, blockType));
}

bool VRaRailgapList::CopyFrom(const VRaRailgapList& other, const VTemplateParameter<double>& ownCoordinates,
                              const VTemplateParameter<double>& otherCoordinates)
{
    Unload();
    std::vector<VRaRailgap> kept;
    if (ownCoordinates.GetCount() != 0)
        for (VRaRailgap joint : other.items)
        {
            // Goes in as a frame of the other trip and comes out as one of this trip.
            std::size_t index = static_cast<std::size_t>(joint.GetFrameIndex());
            if (!ownCoordinates.TranslateIndex(index, otherCoordinates))
                continue;
            joint.SetFrameIndex(index);
            kept.push_back(std::move(joint));
        }
    // Without own coordinates the list still becomes loaded, with no joints and zero frames.
    Assign(std::move(kept), ownCoordinates.GetCount());
    return true;
}
