#pragma once

#include "calclib/parameters/indexlist.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One operator mark: the frame it was set at and one flag per object it marks. Flag 0 is kept
// only in the stored word; flags 1 to 14 are the bridge, radar, division point, switch, picket,
// km post, the point rails, crossings and joint bars of the table in opmark.cpp. Both stored forms
// (the file word and the mark word of a measurement frame) are those of VOpMarkFlags.
struct VOpMark
{
    static constexpr std::size_t FLAG_COUNT = 15;

    std::uint64_t frameIndex = 0;
    std::array<bool, FLAG_COUNT> flags{};

    // The 32-bit flag word of the stored record, and back (bit 1 and the high half are not used).
    std::uint32_t GetFileWord() const;
    void SetFileWord(std::uint32_t word);

    // The names of the marked objects joined by commas (km post before picket), empty for none.
    std::wstring GetObjectText() const;
    // The short names of the marked objects in the same order, without separators.
    std::wstring GetShortText() const;
    // The type code of the first marked object in the order of the texts; 11 when none.
    int GetKindCode() const;
    // The type codes of every marked object in the order of the texts; {11} when none.
    std::vector<int> GetKindCodes() const;

    // The bits of flags 1 to 14 in the mark word of a measurement frame (flag 0 has none).
    std::uint16_t GetMarkCode() const;
    // Takes the frame and flags 1 to 14 from a frame's mark word (flag 0 stays as it is); true
    // when any of them is set.
    bool FromMarkCode(std::uint16_t code, std::uint64_t frame);
};

// The operator marks of a trip (block of 8-byte records: 32-bit frame index, 32-bit flag word),
// in frame order.
class VOpMarkList : public VIndexList<VOpMark>
{
public:
    // Keeps the marks below the trip's frame count. A loaded list answers true without reading.
    bool Load(VBaseDataFile& file, std::int32_t blockType, std::uint64_t frames);
    // An empty loaded list removes the block.
    bool Save(VBaseDataFile& file, std::int32_t blockType);
};
