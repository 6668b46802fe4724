/*
 * Converts packed per-frame flag words into one flag set per channel and back again. Two bit
 * tables drive both directions: loading walks the non-zero words and sets a frame in the set of
 * each bit found, and saving walks the sets and puts the bits back into fresh words. The automatic
 * blocks stay in memory beside the sets, because saving writes them out again and takes the frame
 * count from them. An exchange of two channels therefore has to change sets and words alike. Sets
 * are created once and afterwards only resized or edited, so pointers handed out earlier follow
 * each load and unload.
 */
#include "calclib/dataset/corruptflags.h"

#include "calclib/parameters/elementtype.h"
#include "calclib/parameters/listblock.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/parameters/templateparameter.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/statustexts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Ties a channel code to its mask in a word. Each mask has exactly one bit, which Load relies on
// when it turns the mask into an array index.
struct VCorruptBitRow
{
    std::int32_t code;
    std::uint32_t bit;
};

// Bits of the main word. Bits 0 to 14 and 16 are its first half, the rest its second half.
constexpr VCorruptBitRow MAIN_WORD_BITS[] = {
    {ABS_COORD, 1u << 0},         {WIDTH, 1u << 1},          {LEVEL, 1u << 2},          {DIST_SHORT, 1u << 3},
    {DIST_LONG, 1u << 4},         {GRADIENT, 1u << 5},       {PIT_LEFT, 1u << 6},       {PIT_RIGHT, 1u << 7},
    {WIDTH_BACK, 1u << 8},        {RICH_LEFT, 1u << 10},     {RICH_RIGHT, 1u << 11},    {CURV, 1u << 12},
    {KURS, 1u << 13},             {WIDTH_FRONT, 1u << 14},   {UNI_WEAR_SENSOR, 1u << 16}, {WEAR_LEFT, 1u << 17},
    {WEAR_RIGHT, 1u << 18},       {PPR_ZAZOR_LEFT, 1u << 19}, {ZAZOR_LEFT, 1u << 20},   {ZAZOR_RIGHT, 1u << 21},
    {PPR_ZAZOR_RIGHT, 1u << 23},  {RA_ZAZOR_LEFT, 1u << 24}, {RA_ZAZOR_RIGHT, 1u << 25}, {MAG_ZAZOR_LEFT, 1u << 30},
    {MAG_ZAZOR_RIGHT, 1u << 31}};

// The channels whose main-word bits Swap exchanges: the left/right pairs and the gauge variants.
constexpr std::int32_t SWAPPED_MAIN_CODES[] = {WIDTH,      WIDTH_FRONT, WIDTH_BACK,    PIT_LEFT,       PIT_RIGHT,
                                               DIST_SHORT, DIST_LONG,   RICH_LEFT,     RICH_RIGHT,     ZAZOR_LEFT,
                                               ZAZOR_RIGHT, MAG_ZAZOR_LEFT, MAG_ZAZOR_RIGHT, WEAR_LEFT, WEAR_RIGHT,
                                               RA_ZAZOR_LEFT, RA_ZAZOR_RIGHT};

// The value is 0x17FFF. Its complement selects the second half, so the two halves share no bit and
// each can come from a different block. For the word 0x18001 the first half is 0x10001, and bit 15
// is left to the second half.
constexpr std::uint32_t FIRST_HALF = 0x7FFFu | (1u << 16);
// A 16-bit main word carries bits 0 to 14 only.
constexpr std::uint32_t NARROW_BITS = 0x7FFFu;
// Without extra words, bit 15 of the main word stands for the rail-profile channels of extra
// bits 0 to 6 and bit 22 for the wear channels of extra bits 7 to 10.
constexpr std::uint32_t PROFILE_SUMMARY_BIT = 1u << 15;
// Masks in the numbering of the extra word, not of the main word: one set summary bit flags all
// seven channels of bits 0 to 6 together.
constexpr std::uint32_t PROFILE_CHANNELS = 0x7Fu;
constexpr std::uint32_t WEAR_SUMMARY_BIT = 1u << 22;
// 0x780 covers bits 7 to 10, the four channels from PPR_IZN_INT_LEFT to PPR_IZN_EXT_RIGHT.
constexpr std::uint32_t WEAR_CHANNELS = 0x780u;

// Bits of the extra word.
constexpr VCorruptBitRow EXT_WORD_BITS[] = {
    {PPR_WIDTH, 1u << 0},
    {PPR_NAK_LEFT, 1u << 1},
    {PPR_NAK_RIGHT, 1u << 2},
    {PPR_POD_LEFT, 1u << 3},
    {PPR_POD_RIGHT, 1u << 4},
    {PPR_IZN_LEFT, 1u << 5},
    {PPR_IZN_RIGHT, 1u << 6},
    {PPR_IZN_INT_LEFT, 1u << 7},
    {PPR_IZN_INT_RIGHT, 1u << 8},
    {PPR_IZN_EXT_LEFT, 1u << 9},
    {PPR_IZN_EXT_RIGHT, 1u << 10},
    {PPR_IZN_VERT_LEFT, 1u << 11},
    {PPR_IZN_VERT_RIGHT, 1u << 12},
    {STEP_VERTICAL_LEFT, 1u << 15},
    {STEP_VERTICAL_RIGHT, 1u << 16},
    {STEP_HORIZONTAL_LEFT, 1u << 17},
    {STEP_HORIZONTAL_RIGHT, 1u << 18},
    {NER_SHORT_LEFT, 1u << 19},
    {NER_SHORT_RIGHT, 1u << 20},
    {NER_MID_LEFT, 1u << 21},
    {NER_MID_RIGHT, 1u << 22},
    {NER_LONG_LEFT, 1u << 23},
    {NER_LONG_RIGHT, 1u << 24},
    {BALLAST_ARM_LEFT, 1u << 25},
    {BALLAST_ARM_RIGHT, 1u << 26},
    {SLEEPER_BOX_DEPTH_LEFT, 1u << 27},
    {SLEEPER_BOX_DEPTH_RIGHT, 1u << 28},
    {EQUIVALENT_CONICITY, 1u << 29},
    {RAIL_LEN_LEFT, 1u << 30},
    {RAIL_LEN_RIGHT, 1u << 31}};

// The blocks written here carry 32-bit words of the stored format's unsigned long.
constexpr std::int32_t WORD_ELEMENT_TYPE = ELEMENT_UNSIGNED_LONG;
constexpr std::uint64_t WORD_SIZE = 4;
// Any value but 0 makes Load take both halves of the main word from the hand block. With 0, the
// first half would come from the automatic block and the saved corrections to it would be lost on
// reading.
constexpr std::int32_t WRITTEN_VERSION = 1;

// Linear search through either table. 0 can stand for "no such code" because no row has an empty
// mask.
template <class Table>
std::uint32_t BitOf(const Table& table, std::int32_t code)
{
    for (const VCorruptBitRow& row : table)
    {
        if (row.code == code)
            return row.bit;
    }
    return 0;
}

// The words of a block, 16 or 32 bits wide, read only as far as its data reaches: a shorter or
// damaged block gives clear words past its end. Any other width gives no words at all.
class VWordSource
{
public:
    VWordSource() = default;
    // Keeps a bare pointer into the block, so the block has to outlive this object and keep its
    // data. The width test comes before the division, which is thus by 2 or 4. A header claiming
    // 100 records over 50 bytes of 16-bit words gives a count of 25.
    explicit VWordSource(const VDataBlock& block)
    {
        size = block.GetRecordSize();
        if (!block.IsLoaded() || block.GetData() == nullptr || (size != 2 && size != WORD_SIZE))
            return;
        data = block.GetData();
        count = static_cast<std::size_t>(std::min(block.GetRecordCount(), block.GetDataSize() / size));
    }

    bool IsNarrow() const { return size == 2; }
    std::size_t GetCount() const { return count; }
    // Calls visit (frame, word) for every non-zero word of frames below the limit.
    template <class Visit>
    void ForEachWord(std::size_t limit, Visit visit) const
    {
        // For an unsupported width the count is still 0, so the 32-bit branch runs no step and the
        // null data pointer is not read.
        const std::size_t end = std::min(limit, count);
        if (size == 2)
            Walk<std::uint16_t>(end, visit);
        else
            Walk<std::uint32_t>(end, visit);
    }
    // Out-of-range frames read as 0, which lets callers treat a short block as one with clear
    // words at its end.
    std::uint32_t At(std::size_t i) const
    {
        if (i >= count)
            return 0;
        if (size == 2)
        {
            std::uint16_t word = 0;
            std::memcpy(&word, data + 2 * i, 2);
            return word;
        }
        std::uint32_t word = 0;
        std::memcpy(&word, data + WORD_SIZE * i, WORD_SIZE);
        return word;
    }

private:
    // The width is fixed per call instead of tested per word. memcpy is used because the bytes
    // need not be aligned for the word type.
    template <class Word, class Visit>
    void Walk(std::size_t end, Visit& visit) const
    {
        for (std::size_t i = 0; i < end; ++i)
        {
            Word word;
            std::memcpy(&word, data + sizeof(Word) * i, sizeof(Word));
            if (word != 0)
                visit(i, static_cast<std::uint32_t>(word));
        }
    }

    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    std::size_t count = 0;
};

// A block of count 32-bit words, all clear, timed as the ride of the template block when it has one.
bool CreateWordBlock(VDataBlock& block, std::int32_t type, std::size_t count, std::int32_t version,
                     const VDataBlock& timing)
{
    // The block is cleared after creation because callers fill only part of it: CopyWords stops
    // where its source ends, and CreateEmpty writes no word at all.
    if (!block.Create(type, WORD_ELEMENT_TYPE, count * WORD_SIZE, count, WORD_SIZE, version, false, false))
        return false;
    std::memset(block.GetData(), 0, count * WORD_SIZE);
    // An unloaded template is allowed and leaves the times as Create set them; CreateEmpty passes
    // one.
    if (timing.IsLoaded())
    {
        block.SetBeginTime(timing.GetBeginTime());
        block.SetEndTime(timing.GetEndTime());
    }
    return true;
}

// Has no range check: the block must hold 32-bit words and i must be below its record count.
void PutWord(VDataBlock& block, std::size_t i, std::uint32_t word)
{
    std::memcpy(block.GetData() + WORD_SIZE * i, &word, WORD_SIZE);
}

// The flag sets of the bits of a word; null where a bit has no channel.
using VBitSets = std::array<VParameterCorrupt*, 32>;

// Visits only the set bits, lowest first. For the word 0x14, countr_zero gives 2, then word &
// (word - 1) leaves 0x10, which gives 4, and the next step leaves 0. Bits without a channel are
// passed over. Flags are only added here, so the sets must be clear beforehand.
void SetFlags(const VBitSets& sets, std::uint32_t word, std::size_t frame)
{
    while (word != 0)
    {
        VParameterCorrupt* set = sets[std::countr_zero(word)];
        if (set != nullptr)
            set->Set(frame, true);
        word &= word - 1;
    }
}

// Frames first .. first + count - 1 of a source block as a new block of 32-bit words; nothing when
// the source holds no data.
bool CopyWords(VDataBlock& target, const VDataBlock& source, std::int32_t type, std::uint64_t first,
               std::size_t count)
{
    if (!source.IsLoaded() || count == 0)
        return true;
    // The target has 32-bit words even when the source has 16-bit ones, and keeps the source's
    // version. Frames asked for beyond the end of the source stay clear from the creation of the
    // block.
    if (!CreateWordBlock(target, type, count, source.GetParameterCode(), source))
        return false;
    const VWordSource words(source);
    for (std::size_t i = 0; i < count && first + i < words.GetCount(); ++i)
        PutWord(target, i, words.At(static_cast<std::size_t>(first + i)));
    return true;
}

} // namespace

VCorruptFlags::VCorruptFlags() : status(parameterNotLoadedStatus)
{
    // These are the only insertions into the map, so every store has the same codes. Load, Save
    // and CopyRange depend on that when they look codes up with at(), which throws for a missing
    // key.
    for (const VCorruptBitRow& row : MAIN_WORD_BITS)
        sets.emplace(row.code, std::make_shared<VParameterCorrupt>());
    for (const VCorruptBitRow& row : EXT_WORD_BITS)
        sets.emplace(row.code, std::make_shared<VParameterCorrupt>());
}

std::uint32_t VCorruptFlags::GetMainBit(std::int32_t code)
{
    // The search limits the answer to exchangeable channels. LEVEL, for instance, has bit 2 in the
    // table but gives 0 here; GetWordBit gives its bit.
    const bool swapped = std::find(std::begin(SWAPPED_MAIN_CODES), std::end(SWAPPED_MAIN_CODES), code) !=
                         std::end(SWAPPED_MAIN_CODES);
    return swapped ? BitOf(MAIN_WORD_BITS, code) : 0;
}

std::uint32_t VCorruptFlags::GetExtBit(std::int32_t code)
{
    return BitOf(EXT_WORD_BITS, code);
}

std::uint32_t VCorruptFlags::GetWordBit(std::int32_t code, bool extra)
{
    return extra ? BitOf(EXT_WORD_BITS, code) : BitOf(MAIN_WORD_BITS, code);
}

std::shared_ptr<VParameterCorrupt> VCorruptFlags::GetFlags(std::int32_t code) const
{
    const auto found = sets.find(code);
    // The new set is not stored in the map, so two requests for the same unknown code return two
    // separate sets, and Save does not see flags put into them.
    return found != sets.end() ? found->second : std::make_shared<VParameterCorrupt>();
}

void VCorruptFlags::Resize(std::size_t count)
{
    // Resizes the set objects and leaves the pointers alone, so each parameter sharing a set sees
    // its new length.
    for (const auto& [code, set] : sets)
        set->Resize(count);
}

void VCorruptFlags::Unload()
{
    mainBlock.Clear();
    extBlock.Clear();
    Resize(0);
    frameCount = 0;
    loaded = false;
    status = parameterNotLoadedStatus;
}

bool VCorruptFlags::Load(VBaseDataFile& file)
{
    if (loaded)
        return true;
    // Starts from empty, since an earlier refused load leaves blocks and sized sets behind while
    // loaded is still false.
    Unload();
    const bool hasMain = LoadParameterBlock(mainBlock, file, MAIN_BLOCK, status, true);
    VDataBlock::Release(file, MAIN_BLOCK);
    if (!hasMain)
    {
        mainBlock.Clear();
        return false;
    }
    // A missing optional block is no failure, so its reason goes into a throwaway string and not
    // into the status.
    std::wstring ignored;
    if (!LoadParameterBlock(extBlock, file, EXT_BLOCK, ignored, true))
        extBlock.Clear();
    VDataBlock::Release(file, EXT_BLOCK);
    VDataBlock handMain;
    VDataBlock handExt;
    const bool hasHandMain = LoadParameterBlock(handMain, file, HAND_MAIN_BLOCK, ignored);
    const bool hasHandExt = LoadParameterBlock(handExt, file, HAND_EXT_BLOCK, ignored);

    // The hand-corrected copies override the automatic words; a hand block of version 0 holds
    // only the second half of the main word.
    const VDataBlock& firstBlock = hasHandMain && handMain.GetParameterCode() != 0 ? handMain : mainBlock;
    // The two halves may come from different blocks. With a hand block of version 0, first reads
    // the automatic words and second the hand words; with another version both read the hand
    // block; without a hand block both read the automatic one.
    const VWordSource first(firstBlock);
    const VWordSource second(hasHandMain ? handMain : mainBlock);
    // Presence decides here, not content: an extra block whose words are all clear still turns off
    // the summary bits of the main word.
    const bool hasExtra = hasHandExt || extBlock.IsLoaded();
    const VWordSource extra = hasHandExt ? VWordSource(handExt) : hasExtra ? VWordSource(extBlock) : VWordSource();

    // The record size is the divisor when a refused block is measured, so 0 gets its own branch. A
    // refused block of 8-byte records claiming 100 of them over 400 bytes gives 50 clear frames.
    const std::uint64_t recordSize = firstBlock.GetRecordSize();
    const bool wordsFit = (recordSize == 2 || recordSize == WORD_SIZE) && HoldsRecords(firstBlock, recordSize);
    // A refused block still sizes the sets to its records, all clear, as far as its data reaches
    // (a damaged header cannot ask for more).
    frameCount = wordsFit           ? first.GetCount()
                 : recordSize == 0 ? 0
                                   : static_cast<std::size_t>(std::min(firstBlock.GetRecordCount(),
                                                                       firstBlock.GetDataSize() / recordSize));
    // The sets must have their length before the walks, which use frameCount as their limit when
    // setting flags.
    Resize(frameCount);
    if (!wordsFit)
    {
        ReleaseParameterBlock(handMain, file, HAND_MAIN_BLOCK);
        ReleaseParameterBlock(handExt, file, HAND_EXT_BLOCK);
        status = statustext::BAD_BLOCK;
        return false;
    }
    // Indexed by bit number, so the mask 1u << 13 lands in slot 13. Slots without a table row stay
    // null, as bits 9, 15 and 22 of the main word do. The raw pointers are good for this call
    // because the map keeps owning the sets.
    VBitSets mainSets{};
    VBitSets extSets{};
    for (const VCorruptBitRow& row : MAIN_WORD_BITS)
        mainSets[std::countr_zero(row.bit)] = sets.at(row.code).get();
    for (const VCorruptBitRow& row : EXT_WORD_BITS)
        extSets[std::countr_zero(row.bit)] = sets.at(row.code).get();

    // Each source is walked on its own, as far as it reaches, skipping clear words.
    first.ForEachWord(frameCount, [&](std::size_t i, std::uint32_t word)
                      { SetFlags(mainSets, word & (first.IsNarrow() ? NARROW_BITS : FIRST_HALF), i); });
    // 16-bit main words have no second half, and the extra words are skipped with it, so those
    // channels stay clear even if an extra block was read.
    if (!first.IsNarrow())
    {
        // Without extra words, a main word with bit 15 set flags extra bits 0 to 6 for that frame.
        // Bits 15 and 22 also pass through the first call, where their empty slots make them do
        // nothing.
        second.ForEachWord(frameCount,
                           [&](std::size_t i, std::uint32_t word)
                           {
                               SetFlags(mainSets, word & ~FIRST_HALF, i);
                               if (hasExtra)
                                   return;
                               const std::uint32_t summary =
                                   ((word & PROFILE_SUMMARY_BIT) != 0 ? PROFILE_CHANNELS : 0) |
                                   ((word & WEAR_SUMMARY_BIT) != 0 ? WEAR_CHANNELS : 0);
                               SetFlags(extSets, summary, i);
                           });
        extra.ForEachWord(frameCount, [&](std::size_t i, std::uint32_t word) { SetFlags(extSets, word, i); });
    }
    // The word sources point into the hand blocks, so these are given up only after the last walk.
    ReleaseParameterBlock(handMain, file, HAND_MAIN_BLOCK);
    ReleaseParameterBlock(handExt, file, HAND_EXT_BLOCK);
    loaded = true;
    status.clear();
    return true;
}

bool VCorruptFlags::Save(VBaseDataFile& file)
{
    // Every block is complete before the first write, so a failure cannot leave the file with
    // some blocks new and some old.
    VDataBlock handMain;
    // Both hand blocks stay unloaded when there are no frames, and the write loop then skips them.
    VDataBlock handExt;
    if (frameCount != 0)
    {
        // One word per frame of the main block, as far as its data reaches (a damaged header
        // cannot ask for more); without usable main words, one per frame of the flags.
        const std::size_t mainWords = VWordSource(mainBlock).GetCount();
        const std::size_t count = mainWords != 0 ? mainWords : frameCount;
        if (count != 0)
        {
            std::vector<std::uint32_t> handMainWords(count, 0);
            std::vector<std::uint32_t> handExtWords(count, 0);
            // Turns sets into words by OR-ing each channel's bit into its flagged frames. With
            // frame 3 flagged for LEVEL, words[3] gains 0x4. Both limits are needed, since a set
            // may be longer or shorter than the block. The summary bits have no table row and are
            // not written; the extra block built alongside carries those channels one by one.
            auto collect = [&](const auto& table, std::vector<std::uint32_t>& words)
            {
                for (const VCorruptBitRow& row : table)
                {
                    const VParameterCorrupt& set = *sets.at(row.code);
                    for (std::size_t i = set.FindNext(0); i < count && i < set.GetCount(); i = set.FindNext(i + 1))
                        words[i] |= row.bit;
                }
            };
            collect(MAIN_WORD_BITS, handMainWords);
            collect(EXT_WORD_BITS, handExtWords);
            if (!CreateWordBlock(handMain, HAND_MAIN_BLOCK, count, WRITTEN_VERSION, mainBlock) ||
                !CreateWordBlock(handExt, HAND_EXT_BLOCK, count, WRITTEN_VERSION, mainBlock))
                return false;
            std::memcpy(handMain.GetData(), handMainWords.data(), count * WORD_SIZE);
            std::memcpy(handExt.GetData(), handExtWords.data(), count * WORD_SIZE);
        }
    }
    bool ok = true;
    // Save stands before "&& ok" so that a failed block does not keep the later ones from being
    // written; the result still reports the failure.
    for (VDataBlock* block : {&mainBlock, &extBlock, &handMain, &handExt})
    {
        if (block->IsLoaded())
            ok = block->Save(file) && ok;
    }
    return ok;
}

bool VCorruptFlags::CopyRange(const VCorruptFlags& source, std::uint64_t first, std::uint64_t last)
{
    // The source must be a different store, because this one is emptied before anything is read
    // from the source.
    Unload();
    // Both ends are included, so first 100 and last 149 give 50 frames. A last below first gives 0
    // instead of wrapping round.
    const std::size_t count = last >= first ? static_cast<std::size_t>(last - first + 1) : 0;
    CopyWords(mainBlock, source.mainBlock, MAIN_BLOCK, first, count);
    CopyWords(extBlock, source.extBlock, EXT_BLOCK, first, count);
    // The sets are copied on their own and not rebuilt from the copied words, because they may
    // hold hand corrections that the automatic words lack.
    if (source.frameCount != 0)
    {
        frameCount = count;
        Resize(count);
        for (const auto& [code, set] : sets)
        {
            const VParameterCorrupt& from = *source.sets.at(code);
            // Frames are renumbered from the start of the range: with first 100, a flag on source
            // frame 120 lands on frame 20. A first beyond the source's end is cut to its length,
            // so the loop finds nothing.
            const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(first, from.GetCount()));
            for (std::size_t i = from.FindNext(start); i < from.GetCount() && i - start < count;
                 i = from.FindNext(i + 1))
                set->Set(i - start, true);
        }
    }
    loaded = true;
    status.clear();
    return true;
}

bool VCorruptFlags::CreateEmpty(std::size_t count)
{
    Unload();
    Resize(count);
    frameCount = count;
    if (count != 0)
    {
        // The words get blocks of their own, so a later Save has automatic words to write and to
        // count frames by.
        CreateWordBlock(mainBlock, MAIN_BLOCK, count, WRITTEN_VERSION, VDataBlock());
        CreateWordBlock(extBlock, EXT_BLOCK, count, WRITTEN_VERSION, VDataBlock());
    }
    loaded = true;
    status.clear();
    return true;
}

bool VCorruptFlags::Swap(std::int32_t a, std::int32_t b, std::size_t from, std::size_t to)
{
    // All tests come before the first change, so a refused call leaves sets and words untouched.
    // An unknown code is refused too.
    if (from >= to)
        return false;
    const auto foundA = sets.find(a);
    const auto foundB = sets.find(b);
    if (foundA == sets.end() || foundB == sets.end())
        return false;
    VParameterCorrupt& flagsA = *foundA->second;
    VParameterCorrupt& flagsB = *foundB->second;
    if (flagsA.GetCount() < to || flagsB.GetCount() < to)
        return false;
    // Works on the shared sets, so parameters holding either one see the exchange at once.
    for (std::size_t i = from; i < to; ++i)
    {
        const bool flag = flagsA.Get(i);
        flagsA.Set(i, flagsB.Get(i));
        flagsB.Set(i, flag);
    }

    // Both bits must lie in the same word. If either code has no exchangeable main bit, both are
    // looked up again in the extra word.
    std::uint32_t bitA = GetMainBit(a);
    std::uint32_t bitB = GetMainBit(b);
    VDataBlock* block = &mainBlock;
    if (bitA == 0 || bitB == 0)
    {
        bitA = GetExtBit(a);
        bitB = GetExtBit(b);
        block = &extBlock;
    }
    // The sets are already exchanged here, so the call still succeeds when the words cannot
    // follow: the channels share no word, the block is absent, or its words are 16 bits wide.
    if (bitA == 0 || bitB == 0 || !block->IsLoaded() || block->GetRecordSize() != WORD_SIZE)
        return true;
    // The automatic words are written back by Save, which therefore keeps the exchange.
    const VWordSource words(*block);
    for (std::size_t i = from; i < to && i < words.GetCount(); ++i)
    {
        const std::uint32_t word = words.At(i);
        const bool hasA = (word & bitA) != 0;
        const bool hasB = (word & bitB) != 0;
        // Clears both bits, then sets each one from the other's old state. Exchanging PIT_LEFT
        // (0x40) and PIT_RIGHT (0x80) in the word 0x45 leaves 0x05 and adds 0x80, giving 0x85.
        // With both or neither set, the word does not change.
        PutWord(*block, i, (word & ~(bitA | bitB)) | (hasA ? bitB : 0) | (hasB ? bitA : 0));
    }
    return true;
}

namespace {

struct VFlagToken
{
    unsigned bit;
    const wchar_t* token;
};

// The list decides the order of the names, not the bit numbers. A bit listed twice adds two names,
// and each token brings its own trailing blank.
std::wstring FlagTokens(std::uint32_t word, std::initializer_list<VFlagToken> tokens)
{
    std::wstring text;
    for (const VFlagToken& entry : tokens)
        if ((word >> entry.bit) & 1u)
            text += entry.token;
    return text;
}

} // namespace

std::wstring CorruptFlagsText(std::uint32_t word)
{
    // Bits 13, 14, 30 and 31 appear twice, first with the main-word name and later with the
    // extra-word name. The word 0x2002 gives "W K StL ".
    return FlagTokens(word, {{1, L"W "},    {2, L"L "},     {3, L"DSh "},   {4, L"DLg "},   {5, L"G "},
                             {6, L"PL "},   {7, L"PR "},    {14, L"WF "},   {9, L"H "},     {10, L"RL "},
                             {11, L"RR "},  {13, L"K "},    {8, L"WB "},    {16, L"Wr "},   {17, L"WrL "},
                             {18, L"WrR "}, {15, L"PPR "},  {20, L"ZL "},   {21, L"ZR "},   {22, L"WrPPR "},
                             {30, L"MZL "}, {31, L"MZR "},  {13, L"StL "},  {14, L"StR "},  {30, L"RLL "},
                             {31, L"RLR "}});
}

std::wstring PprCorruptFlagsText(std::uint32_t word)
{
    // The bit numbers here belong to the rail-profile word and do not follow EXT_WORD_BITS. The
    // vertical wear names use bits 2 and 3 but stand last, so 0x6 gives "NkL WrVL ".
    return FlagTokens(word, {{0, L"W "},     {1, L"NkL "},    {4, L"NkR "},    {5, L"PdL "},    {6, L"PdR "},
                             {7, L"WrL "},   {8, L"WrR "},    {9, L"WrInL "},  {10, L"WrInR "}, {11, L"WrExL "},
                             {12, L"WrExR "}, {2, L"WrVL "},  {3, L"WrVR "}});
}
