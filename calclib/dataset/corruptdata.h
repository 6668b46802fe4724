#pragma once

#include "calclib/parameters/parametercorrupt.h"
#include "calclib/parameters/templateparameter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VBaseDataFile;

// The corrupt-frame flags of a trip. The file packs them, one word per frame, into the automatic
// blocks (13 main words, 216 extra words) and the hand-corrected copies of them (158, 217); the
// store turns them into one shared flag set per channel with a bit in either word. A parameter
// read with these flags shares its set with the store, so a correction of the store shows in
// every parameter at once, and Save writes the corrections back as the hand-corrected blocks.
class VCorruptData
{
public:
    static constexpr std::int32_t MAIN_BLOCK = 13;
    static constexpr std::int32_t HAND_MAIN_BLOCK = 158;
    static constexpr std::int32_t EXT_BLOCK = 216;
    static constexpr std::int32_t HAND_EXT_BLOCK = 217;

    // True at once when loaded. Needs block 13; the other three are read when present. False
    // with the block reader's reason when block 13 is missing, or "Некорректный блок данных"
    // when the main words are neither 16 nor 32 bits wide.
    bool Load(VBaseDataFile& file);
    // Writes the automatic blocks back as read and the flags as the hand-corrected blocks;
    // false when a write failed.
    bool Save(VBaseDataFile& file) const;
    // Back to the state before any load; sets handed out before stay with their holders.
    void Clear();

    bool IsLoaded() const { return loaded; }
    const std::wstring& GetStatus() const { return status; }
    std::size_t GetFrameCount() const { return frameCount; }

    // The shared set of the code. A code without a bit gets a set of its own with every frame
    // clear, made on first request.
    const std::shared_ptr<VParameterCorrupt>& GetCorrupt(std::int32_t code);

    // The bit of the code in the main word and in the extra word, 0 when it has none there.
    static std::uint32_t GetMainBit(std::int32_t code);
    static std::uint32_t GetExtBit(std::int32_t code);

    // The words of one corrupt block as read: 16-bit words are widened.
    struct VWords
    {
        bool present = false;
        std::int32_t elementType = 0;
        std::uint64_t recordSize = 0;
        std::int32_t version = 0;
        std::vector<std::uint32_t> words;
    };

private:
    void SetFlags(std::size_t frame, std::uint32_t word, std::uint32_t mask, bool extra);

    bool loaded = false;
    std::wstring status = parameterNotLoadedStatus;
    std::size_t frameCount = 0;
    VWords mainWords;
    VWords extWords;
    std::map<std::int32_t, std::shared_ptr<VParameterCorrupt>> flags;
};
