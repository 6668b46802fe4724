#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <limits>
#include <string>

class VMultiData;

// One record of a creep-type list (rail creep, beacon shift, sleepers): its frame, the value
// (millimetres of creep) and the corrupt flag. A record not yet read has no frame and is corrupt.
struct VUgon
{
    std::uint64_t frameIndex = std::numeric_limits<std::uint64_t>::max();
    float value = 0;
    bool corrupt = true;

    // The fields "index", "value" and "corrupt" of item "index" of the store under the prefix;
    // an absent field reads as 0 (false).
    void Save(VMultiData& store, std::uint64_t index, const std::wstring& prefix) const;
    void Load(const VMultiData& store, std::uint64_t index, const std::wstring& prefix);

    static bool IsBefore(const VUgon& first, const VUgon& second) { return first.frameIndex < second.frameIndex; }
};

// A creep-type list of a trip. It reads the key/value block it writes and the older block of
// 8-byte records (32-bit frame index, float value; corrupt false).
class VUgonList : public VIndexList<VUgon>
{
public:
    // Keeps the records below the trip's frame count, in the stored order. A loaded list answers
    // true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // Load, then the records in frame order.
    bool LoadSorted(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // Sorts the records by frame and writes the key/value block; an empty loaded list removes it.
    bool Save(VBaseDataFile& file, std::int32_t blockType);

private:
    bool ReadStore(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    void Sort();
};
