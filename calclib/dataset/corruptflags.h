#pragma once

#include "calclib/parameters/parametercorrupt.h"
#include "t6flib/datafile/datablock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class VBaseDataFile;

// The corrupt-frame flags of a trip. The file packs them, one word per frame, into the automatic
// blocks (13 main words, 216 extra words) and the hand-corrected copies of them (158, 217); the
// store turns them into one shared flag set per channel with a bit in either word. A parameter
// read with these flags shares its set with the store, so a correction of the store shows in
// every parameter at once, and Save writes the corrections back as the hand-corrected blocks.
// The sets live as long as the store: loading and unloading change them in place.
class VCorruptFlags
{
public:
    static constexpr std::int32_t MAIN_BLOCK = 13;
    static constexpr std::int32_t HAND_MAIN_BLOCK = 158;
    static constexpr std::int32_t EXT_BLOCK = 216;
    static constexpr std::int32_t HAND_EXT_BLOCK = 217;

    // Not loaded, with an empty set for every channel.
    VCorruptFlags();

    // True at once when loaded. Needs block 13; the other three are read when present, each only
    // for the words it holds (frames past its end read clear). False with the block reader's
    // reason when block 13 is missing, or "Некорректный блок данных" when the words the flags
    // come from are neither 16 nor 32 bits wide or do not fill their block.
    bool Load(VBaseDataFile& file);
    // Writes the automatic blocks as held (with the words Swap exchanged) and the flags as the
    // hand-corrected blocks, one word per frame of the main block. All four blocks are built
    // before the first is written. False when a write failed.
    bool Save(VBaseDataFile& file);
    // Back to the state before any load: blocks dropped, every set empty.
    void Unload();
    // Becomes frames first .. last (inclusive) of the source: the words of its automatic blocks
    // and every flag set, loaded. Frames the source does not hold are clear.
    bool CopyRange(const VCorruptFlags& source, std::uint64_t first, std::uint64_t last);
    // A loaded store of count frames with every flag and every automatic word clear: the stand-in
    // for flags that cannot be read.
    bool CreateEmpty(std::size_t count);
    // Every set to count frames, all clear.
    void Resize(std::size_t count);
    // Exchanges the flags of two channels over frames [from, to), and their bits in the words of
    // the automatic block that holds both. False, changing nothing, when from is not below to or
    // either set is empty or shorter than to.
    bool Swap(std::int32_t a, std::int32_t b, std::size_t from, std::size_t to);

    bool IsLoaded() const { return loaded; }
    const std::wstring& GetStatus() const { return status; }
    std::size_t GetFrameCount() const { return frameCount; }

    // The shared set of the channel; any other code gets a new empty set that nobody else holds.
    std::shared_ptr<VParameterCorrupt> GetFlags(std::int32_t code) const;

    // The bit of a left/right or gauge channel in the main word, and of a channel in the extra
    // word: what Swap exchanges. 0 when the code has none there.
    static std::uint32_t GetMainBit(std::int32_t code);
    static std::uint32_t GetExtBit(std::int32_t code);
    // The bit of any channel of the main (extra false) or the extra word, 0 when it has none.
    static std::uint32_t GetWordBit(std::int32_t code, bool extra);

private:
    bool loaded = false;
    std::wstring status;
    std::size_t frameCount = 0;
    VDataBlock mainBlock;
    VDataBlock extBlock;
    std::map<std::int32_t, std::shared_ptr<VParameterCorrupt>> sets;
};

// The short names of the channels flagged in a corrupt word, in a fixed order, each followed by a
// blank; empty when none is. One list serves the main and the extra word, so a bit that names a
// channel in either (13, 14, 30, 31) gives both names.
std::wstring CorruptFlagsText(std::uint32_t word);
// The same for a rail-profile corrupt word.
std::wstring PprCorruptFlagsText(std::uint32_t word);
