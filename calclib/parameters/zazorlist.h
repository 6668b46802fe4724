#pragma once

#include "calclib/parameters/indexlist.h"

#include <cstdint>
#include <utility>
#include <vector>

class VMultiData;
class VParameter;
class VParameterCorrupt;

// The value a gap record stores: -1 (no measurement) and any value above as it is, a value that
// is not a number as -1. Below -1: std::runtime_error "Некорректная величина зазора. [file:line]".
float CheckZazorValue(float value);

// One rail gap: the frame it lies at, the gap in millimetres and the frame's corrupt flag. Both
// ways of making one pass the value through CheckZazorValue.
struct VZazor
{
    VZazor() = default;
    VZazor(std::uint64_t frameIndex, float value, bool corrupt);
    // Record `item` of a key/value store: "index", "value" and "corrupt" under its number.
    VZazor(const VMultiData& store, std::uint64_t item);

    std::uint64_t frameIndex = 0;
    float value = 0;
    bool corrupt = false;
};

// The rail gaps of one source and side, in frame order. Stored as a key/value block; the older
// per-frame channel (a float per frame, -1 where no gap was measured) is read too.
class VZazorList : public VIndexList<VZazor>
{
public:
    // A loaded list answers true without reading. The channel form takes the corrupt flags of
    // its frames from flags (clear past their end). On failure the list stays empty and not
    // loaded with the reason as its status.
    bool ReadBlock(VBaseDataFile& file, std::int32_t blockType, const VParameterCorrupt& flags);
    // The same with the channel's own flags, which are clear.
    bool ReadBlockOwnFlags(VBaseDataFile& file, std::int32_t blockType);
    // Writes the key/value block of a loaded list (replacing the block there).
    bool SaveBlock(VBaseDataFile& file, std::int32_t blockType);

    // A gap at the first frame of every run of equal values that are not negative; the frame
    // count becomes the channel's length. Loaded.
    void FromChannel(const std::vector<float>& values, const VParameterCorrupt* flags);
    // The records "index", "value", "corrupt" under "recCount" and the frame count "kadrCount",
    // put in frame order. A record whose value is below -1, one without its frame and one whose
    // frame is not below "kadrCount" are logged and skipped; a value that is not a number reads
    // as -1. The list is loaded when some record is kept; no record leaves it not loaded with the
    // frame count of the store, and true. A damaged store is refused with false and the list left
    // as it was: a negative count or frame count, or more records than the store has entries.
    bool LoadKeyValue(const VMultiData& store);
    void SaveKeyValue(VMultiData& store) const;

    // Replaces the records by those of another trip's list, each moved to this trip's frame at
    // the same coordinate and dropped where that trip has none; loaded against this trip's
    // frames. True.
    bool Translate(const VZazorList& other, const VTemplateParameter<double>& otherCoordinates,
                   const VTemplateParameter<double>& ownCoordinates);

    // The corrupt flag of record i; false, respectively nothing done, for i out of range.
    bool IsCorrupt(std::size_t i) const;
    void SetCorrupt(std::size_t i, bool corrupt);

    // Moves every record by n frames; a record that would leave the frames [0, frames) is
    // removed. The order stays.
    void Shift(std::int64_t n, std::uint64_t frames);

    // The positions [first record at a frame >= a, first record at a frame > b).
    std::pair<std::size_t, std::size_t> FindRange(std::uint64_t a, std::uint64_t b) const;
    // The position of the first record at exactly this frame, -1 when there is none.
    std::int64_t FindFrame(std::uint64_t frame) const;
    // Whether some record at a frame in [a, b] is corrupt, respectively sound.
    bool HasCorruptIn(std::uint64_t a, std::uint64_t b) const;
    bool HasValidIn(std::uint64_t a, std::uint64_t b) const;

    // Fills a float parameter of the same trip linearly between the frames of the gaps (in frame
    // order) from its values at the gaps; the frames filled become sound. A pair that begins at
    // a corrupt frame is left alone, and the value at the last gap stays as it was.
    void InterpolateParameter(VParameter& parameter) const;
};
