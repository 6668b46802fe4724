#pragma once

#include "calclib/parameters/listblock.h"
#include "calclib/parameters/templateparameter.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// A list parameter: records placed at frames of a trip (marks, gaps, joints...), counted and
// reached like the per-frame arrays. The frame count is that of the trip the list was last read
// against (0 when never read); readers keep only records below it.
template <class T>
class VIndexList : public VParameterProto<T>
{
public:
    std::size_t GetCount() const override { return items.size(); }
    // Both throw std::out_of_range for an index not below the count; the list stays intact.
    const T& GetItem(std::size_t index) const override { return items.at(index); }
    T& GetItem(std::size_t index) override { return items.at(index); }

    std::uint64_t GetFrameCount() const { return frameCount; }

    // Removes the records only: the loaded flag, status and frame count stay as they are.
    void Clear() { items.clear(); }
    void Add(const T& item) { items.push_back(item); }
    // Replaces the records by these (in frame order) as a list read against a trip of `frames`
    // frames: loaded, status empty. Copies of a list into another trip end this way.
    void Assign(std::vector<T> records, std::uint64_t frames)
    {
        items = std::move(records);
        SetLoaded(frames);
    }

    // Back to the state before any load: no records, not loaded, frame count 0 and the status
    // "Загрузка не производилась". A reader empties a list this way before it fills it again.
    void Unload()
    {
        items.clear();
        this->loaded = false;
        frameCount = 0;
        this->status = parameterNotLoadedStatus;
    }

    // The position of the first record at exactly this frame, -1 when there is none. The
    // records lie in frame order, so the search ends at the first record not before the frame:
    // a frame loop asks every frame, most of them without a record.
    std::int64_t FindByIndex(std::uint64_t frame) const
        requires requires(const T& item) { item.frameIndex; }
    {
        const auto it = std::lower_bound(items.begin(), items.end(), frame,
                                         [](const T& item, std::uint64_t wanted) { return item.frameIndex < wanted; });
        return it != items.end() && it->frameIndex == frame ? it - items.begin() : -1;
    }
    // The same for a loop over rising frames: hint holds the position the search for the frame
    // before ended at (any position at first), where this search mostly ends as well or one or
    // two records on; it is left at this search's end.
    std::int64_t FindByIndex(std::uint64_t frame, std::size_t& hint) const
        requires requires(const T& item) { item.frameIndex; }
    {
        // The first record not before the frame, as the search above finds it.
        std::size_t at = std::min(hint, items.size());
        if (at > 0 && items[at - 1].frameIndex >= frame)
            at = 0;
        for (std::size_t step = 0; at < items.size() && items[at].frameIndex < frame; ++at, ++step)
            if (step == 2)
            {
                at = static_cast<std::size_t>(
                    std::lower_bound(items.begin() + static_cast<std::ptrdiff_t>(at), items.end(), frame,
                                     [](const T& item, std::uint64_t wanted) { return item.frameIndex < wanted; }) -
                    items.begin());
                break;
            }
        hint = at;
        return at < items.size() && items[at].frameIndex == frame ? static_cast<std::int64_t>(at) : -1;
    }

    // Replaces the records by those of another trip's list whose frames lie on this trip: each
    // frame becomes the frame of this trip at the same coordinate, the others are dropped. The
    // list is then loaded against this trip's frames, also when nothing was kept; true.
    bool CopyFrom(const VIndexList& other, const VTemplateParameter<double>& ownCoordinates,
                  const VTemplateParameter<double>& otherCoordinates)
        requires requires(T& item) { item.frameIndex; }
    {
        Unload();
        std::vector<T> kept;
        if (ownCoordinates.GetCount() != 0)
        {
            for (T item : other.items)
            {
                std::size_t index = static_cast<std::size_t>(item.frameIndex);
                if (!ownCoordinates.TranslateIndex(index, otherCoordinates))
                    continue;
                item.frameIndex = static_cast<decltype(item.frameIndex)>(index);
                kept.push_back(std::move(item));
            }
        }
        Assign(std::move(kept), ownCoordinates.GetCount());
        return true;
    }

protected:
    void SetLoaded(std::uint64_t frames)
    {
        frameCount = frames;
        this->status.clear();
        this->loaded = true;
    }

    // Reads a block of fixed-size records: a loaded list stays as it is; otherwise the list is
    // unloaded and filled from the first block of the type, which must hold exactly its record
    // count of records of recordSize bytes. decode(record bytes, item) fills an item and says
    // whether to keep it. On any failure the list stays empty and not loaded, with the reason as
    // its status.
    template <class Decode>
    bool ReadRecords(VBaseDataFile& file, std::int32_t blockType, std::uint64_t recordSize, std::uint64_t frames,
                     Decode decode)
    {
        if (this->loaded)
            return true;
        Unload();
        VDataBlock block;
        if (!LoadParameterBlock(block, file, blockType, this->status))
            return false;
        if (!HoldsRecords(block, recordSize))
        {
            ReleaseParameterBlock(block, file, blockType);
            this->status = statustext::BAD_VERSION_OR_RECORD_SIZE;
            return false;
        }
        try
        {
            // The count is bounded by the bytes the block really holds.
            const std::uint64_t count = block.GetRecordCount();
            items.reserve(static_cast<std::size_t>(count));
            const std::uint8_t* record = block.GetData();
            for (std::uint64_t i = 0; i < count; ++i, record += recordSize)
            {
                T item;
                if (decode(record, item))
                    items.push_back(std::move(item));
            }
        }
        catch (const std::bad_alloc&)
        {
            ReleaseParameterBlock(block, file, blockType);
            Unload();
            this->status = statustext::ALLOCATION_FAILED;
            return false;
        }
        ReleaseParameterBlock(block, file, blockType);
        SetLoaded(frames);
        return true;
    }

    // Writes the records, recordSize bytes each, as the block of the type and record version
    // (replacing the one there); encode(item, zeroed record bytes) fills one. A list never
    // loaded writes nothing; an empty one removes the block.
    template <class Encode>
    bool WriteRecords(VBaseDataFile& file, std::int32_t blockType, std::uint64_t recordSize, Encode encode,
                      std::int32_t version = 1)
    {
        if (!this->loaded)
        {
            this->status = parameterNotLoadedStatus;
            return false;
        }
        if (items.empty())
            return Written(DeleteParameterBlock(file, blockType));
        VDataBlock block;
        if (!block.Create(blockType, ELEMENT_USER_DEFINED, items.size() * recordSize, items.size(), recordSize, version,
                          false, false))
        {
            this->status = statustext::CANNOT_CREATE_BLOCK;
            return false;
        }
        std::uint8_t* record = block.GetData();
        std::memset(record, 0, static_cast<std::size_t>(block.GetDataSize()));
        for (const T& item : items)
        {
            encode(item, record);
            record += recordSize;
        }
        return Written(block.Save(file));
    }

    // The outcome of a write as result and status.
    bool Written(bool ok)
    {
        if (ok)
            this->status.clear();
        else
            this->status = statustext::CANNOT_WRITE_BLOCK;
        return ok;
    }

    std::uint64_t frameCount = 0;
    std::vector<T> items;
};

// Copies a little-endian field of a stored record in or out.
template <class V>
V ReadField(const std::uint8_t* record, std::size_t offset)
{
    V value;
    std::memcpy(&value, record + offset, sizeof(V));
    return value;
}

template <class V>
void WriteField(std::uint8_t* record, std::size_t offset, V value)
{
    std::memcpy(record + offset, &value, sizeof(V));
}
