/*
 * Turns the packed words of the corrupt blocks, one per frame, into a flag set per channel code
 * and back. Two tables tie codes to bits and serve both directions. Load picks the hand-corrected
 * or the automatic words and spreads their bits over the sets; Save writes the automatic words
 * back as they were read and packs the current flags into the hand blocks. The automatic words are
 * therefore kept in memory beside the flags, and the next Load prefers the hand copies.
 */
#include "calclib/dataset/corruptdata.h"

#include "calclib/parameters/listblock.h"
#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/datafile/statustexts.h"

#include <cstring>

namespace {

// Ties a channel code to one bit of a word. No row may use a bit value of 0, which BitOf returns
// for an unlisted code.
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

// Load uses this mask and its complement, so a bit of the main word is taken from exactly one of
// the two sources. Bits 15 and 22 fall into the second half.
constexpr std::uint32_t FIRST_HALF = 0x7FFFu | (1u << 16);
// Without extra words, bit 15 of the main word stands for the rail-profile channels of extra
// bits 0 to 6 and bit 22 for the wear channels of extra bits 7 to 10.
constexpr std::uint32_t PROFILE_SUMMARY_BIT = 1u << 15;
// Bits 0 to 6 select the rows from PPR_WIDTH to PPR_IZN_RIGHT.
constexpr std::uint32_t PROFILE_CHANNELS = 0x7Fu;
constexpr std::uint32_t WEAR_SUMMARY_BIT = 1u << 22;
// Bits 7 to 10. The rows of bits 11 and 12 are in neither mask, so the summary bits cannot flag
// them.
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

// The stored blocks carry 32-bit words of the stored format's unsigned long.
constexpr std::int32_t WORD_ELEMENT_TYPE = ELEMENT_UNSIGNED_LONG;
// Must not be 0: Load would then take only the second half of the main word from the hand block
// and ignore corrections in the first.
constexpr std::int32_t WRITTEN_VERSION = 1;

template <class Table>
std::uint32_t BitOf(const Table& table, std::int32_t code)
{
    for (const VCorruptBitRow& row : table)
    {
        if (row.code == code)
            return row.bit;
    }
    // No row has this value, so it marks a code without a bit in the table.
    return 0;
}

// Reads a corrupt block of 16- or 32-bit words. A missing block leaves the words absent; false
// with the reason for a block that cannot be read or holds words of another width.
bool ReadWords(VBaseDataFile& file, std::int32_t blockType, VCorruptData::VWords& result, std::wstring& failure)
{
    // Reset first, so that each failure below leaves the words marked absent.
    result = VCorruptData::VWords();
    if (file.FindBlock(static_cast<std::uint32_t>(blockType), 0) == -1)
    {
        failure = statustext::MISSING_BLOCK;
        return false;
    }
    VDataBlock block;
    if (!LoadParameterBlock(block, file, blockType, failure))
        return false;
    const std::uint64_t size = block.GetRecordSize();
    // The record size is checked before any word is read, since the loop below steps through the
    // data by it.
    const bool fits = (size == 2 || size == 4) && HoldsRecords(block, size);
    if (fits)
    {
        result.present = true;
        result.elementType = block.GetElementType();
        result.recordSize = size;
        // The version travels in the block's parameter code; WriteWords puts it in the same place.
        result.version = block.GetParameterCode();
        result.words.resize(static_cast<std::size_t>(block.GetRecordCount()));
        const std::uint8_t* data = block.GetData();
        for (std::size_t i = 0; i < result.words.size(); ++i)
        {
            if (size == 2)
            {
                std::uint16_t word = 0;
                // Copied bytewise, as the block's data need not be aligned for the word type. A
                // 16-bit word is widened with zeros, so its upper bits never raise a flag.
                std::memcpy(&word, data + 2 * i, 2);
                result.words[i] = word;
            }
            else
                std::memcpy(&result.words[i], data + 4 * i, 4);
        }
    }
    // Comes after the words were copied out, and also runs for a block that does not fit, so that
    // each successful load is paired with a release.
    ReleaseParameterBlock(block, file, blockType);
    if (!fits)
        failure = statustext::BAD_BLOCK;
    return fits;
}

// Writes words as a block of the given record size (2 or 4 bytes per word).
bool WriteWords(VBaseDataFile& file, std::int32_t blockType, std::int32_t elementType, std::uint64_t recordSize,
                std::int32_t version, const std::vector<std::uint32_t>& words)
{
    VDataBlock block;
    if (!block.Create(blockType, elementType, words.size() * recordSize, words.size(), recordSize, version, false,
                      false))
        return false;
    std::uint64_t offset = 0;
    for (std::uint32_t word : words)
    {
        // With 2-byte records only the low 16 bits are written; these words came from 16-bit
        // records, so nothing is lost.
        const bool written = recordSize == 2 ? block.WriteValue(static_cast<std::uint16_t>(word), offset)
                                             : block.WriteValue(word, offset);
        if (!written)
            return false;
    }
    return block.Save(file);
}

bool WriteBack(VBaseDataFile& file, std::int32_t blockType, const VCorruptData::VWords& words)
{
    // A block that was absent when read is not created, and that counts as success.
    return !words.present ||
           WriteWords(file, blockType, words.elementType, words.recordSize, words.version, words.words);
}

} // namespace

std::uint32_t VCorruptData::GetMainBit(std::int32_t code)
{
    return BitOf(MAIN_WORD_BITS, code);
}

std::uint32_t VCorruptData::GetExtBit(std::int32_t code)
{
    return BitOf(EXT_WORD_BITS, code);
}

void VCorruptData::SetFlags(std::size_t frame, std::uint32_t word, std::uint32_t mask, bool extra)
{
    // Generic because the two tables are arrays of different lengths and so of different types.
    auto apply = [&](const auto& table)
    {
        for (const VCorruptBitRow& row : table)
        {
            // Flags are only raised here, never lowered, so several calls for one frame add up.
            // Load relies on this when it takes the halves from different sources.
            if ((row.bit & mask & word) != 0)
                GetCorrupt(row.code)->Set(frame, true);
        }
    };
    if (extra)
        apply(EXT_WORD_BITS);
    else
        apply(MAIN_WORD_BITS);
}

// Only the main block is required; the extra and hand blocks may be absent. After a failure the
// status holds the reason and the next call reads the file again.
bool VCorruptData::Load(VBaseDataFile& file)
{
    // Repeated calls keep the flags as they are, including edits made since; Clear is needed to
    // read afresh.
    if (loaded)
        return true;
    Clear();
    if (!ReadWords(file, MAIN_BLOCK, mainWords, status))
        return false;
    // The reason for a missing optional block is discarded so that it does not end up in the
    // status.
    std::wstring ignored;
    ReadWords(file, EXT_BLOCK, extWords, ignored);
    VWords handMain;
    VWords handExt;
    ReadWords(file, HAND_MAIN_BLOCK, handMain, ignored);
    ReadWords(file, HAND_EXT_BLOCK, handExt, ignored);

    // The hand-corrected copies override the automatic words; a hand block of version 0 holds
    // only the second half of the main word.
    const VWords& firstHalf = handMain.present && handMain.version != 0 ? handMain : mainWords;
    // A hand block of version 0 still counts here, while the first half then stays with the
    // automatic words.
    const VWords& secondHalf = handMain.present ? handMain : mainWords;
    const VWords* extra = handExt.present ? &handExt : extWords.present ? &extWords : nullptr;

    // The source of the first half sets the number of frames; the other sources may be shorter or
    // longer.
    frameCount = firstHalf.words.size();
    // Every listed code gets a set of full length, so a channel without corrupt frames reads as
    // all clear instead of having no set.
    for (const VCorruptBitRow& row : MAIN_WORD_BITS)
        GetCorrupt(row.code)->Resize(frameCount);
    for (const VCorruptBitRow& row : EXT_WORD_BITS)
        GetCorrupt(row.code)->Resize(frameCount);

    // Reads 0, meaning nothing corrupt, for frames beyond the end of a shorter source.
    auto wordAt = [](const VWords& source, std::size_t i) { return i < source.words.size() ? source.words[i] : 0u; };
    for (std::size_t i = 0; i < frameCount; ++i)
    {
        // 16-bit words carry only bits 0 to 14 of the main word, so the second half and the extra
        // words are not consulted for them.
        if (firstHalf.recordSize == 2)
        {
            SetFlags(i, firstHalf.words[i], 0x7FFFu, false);
            continue;
        }
        SetFlags(i, firstHalf.words[i], FIRST_HALF, false);
        const std::uint32_t second = wordAt(secondHalf, i);
        SetFlags(i, second, ~FIRST_HALF, false);
        if (extra != nullptr)
            SetFlags(i, wordAt(*extra, i), ~0u, true);
        else
        {
            // A word of all ones combined with the channel mask raises every flag of the group.
            // Real extra words are more precise, so the summary bits count only without them.
            if ((second & PROFILE_SUMMARY_BIT) != 0)
                SetFlags(i, ~0u, PROFILE_CHANNELS, true);
            if ((second & WEAR_SUMMARY_BIT) != 0)
                SetFlags(i, ~0u, WEAR_CHANNELS, true);
        }
    }
    loaded = true;
    status.clear();
    return true;
}

bool VCorruptData::Save(VBaseDataFile& file) const
{
    bool ok = WriteBack(file, MAIN_BLOCK, mainWords) && WriteBack(file, EXT_BLOCK, extWords);
    // Without frames there are no flags to pack, and the hand blocks are not written.
    if (!ok || frameCount == 0)
        return ok;
    // The hand blocks get as many words as the automatic main block, whatever the length of the
    // flag sets.
    const std::size_t count = mainWords.words.size();
    std::vector<std::uint32_t> handMain(count, 0);
    std::vector<std::uint32_t> handExt(count, 0);
    auto collect = [&](const auto& table, std::vector<std::uint32_t>& words)
    {
        for (const VCorruptBitRow& row : table)
        {
            // Looked up directly because GetCorrupt would create a missing set, which a const
            // method cannot do. A code without a set leaves its bit at 0.
            const auto found = flags.find(row.code);
            if (found == flags.end())
                continue;
            const VParameterCorrupt& set = *found->second;
            // Bounded by both lengths: flags past the last word are not stored, and frames past
            // the end of a set count as clear.
            for (std::size_t i = 0; i < count && i < set.GetCount(); ++i)
            {
                if (set.Get(i))
                    words[i] |= row.bit;
            }
        }
    };
    collect(MAIN_WORD_BITS, handMain);
    collect(EXT_WORD_BITS, handExt);
    // Full 32-bit words are written even when the automatic block has 16-bit ones, so the second
    // half and the extra flags have room.
    return WriteWords(file, HAND_MAIN_BLOCK, WORD_ELEMENT_TYPE, 4, WRITTEN_VERSION, handMain) &&
           WriteWords(file, HAND_EXT_BLOCK, WORD_ELEMENT_TYPE, 4, WRITTEN_VERSION, handExt);
}

void VCorruptData::Clear()
{
    loaded = false;
    status = parameterNotLoadedStatus;
    frameCount = 0;
    mainWords = VWords();
    extWords = VWords();
    // Releases only this object's share. A set still held elsewhere lives on, but later loads and
    // saves no longer touch it.
    flags.clear();
}

// Creates the set on first request, sized to the current frame count, which is 0 before a load. A
// code found in neither table gets a set too, but Save does not write it.
const std::shared_ptr<VParameterCorrupt>& VCorruptData::GetCorrupt(std::int32_t code)
{
    auto found = flags.find(code);
    if (found == flags.end())
    {
        auto set = std::make_shared<VParameterCorrupt>();
        set->Resize(frameCount);
        found = flags.emplace(code, std::move(set)).first;
    }
    return found->second;
}
