/*
 * Checks VCorruptFlags, which keeps a flag set per channel and maps it to the bits of two words
 * per frame. Blocks 13 and 216 hold the automatic main and extra words, 158 and 217 the hand-made
 * ones. Most tests write a synthetic trip with chosen blocks, load it, compare the flags as (code,
 * frame) pairs, and after a save read the raw blocks back to see which of them changed. The sets
 * are shared with the store, so a test edits flags through the pointers it gets. The last tests
 * cover shifting one flag set and naming the bits of a word.
 */
#include "calclib/dataset/corruptflags.h"

#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The channels of the two words as the trip file lays them out.
struct VChannel
{
    std::int32_t code;
    // False for the word of blocks 13 and 158, true for that of blocks 216 and 217.
    bool extra;
    // Position counted from the lowest bit, 0 to 31, used as a shift.
    unsigned bit;
};

// Spelled out here instead of being asked from the store, so a changed bit in the store's own
// tables shows up as a mismatch. Main bits 9, 15, 22 and 26 to 29 and extra bits 13 and 14 have no
// channel.
constexpr VChannel CHANNELS[] = {
    {ABS_COORD, false, 0},           {WIDTH, false, 1},
    {LEVEL, false, 2},               {DIST_SHORT, false, 3},
    {DIST_LONG, false, 4},           {GRADIENT, false, 5},
    {PIT_LEFT, false, 6},            {PIT_RIGHT, false, 7},
    {WIDTH_BACK, false, 8},          {RICH_LEFT, false, 10},
    {RICH_RIGHT, false, 11},         {CURV, false, 12},
    {KURS, false, 13},               {WIDTH_FRONT, false, 14},
    {UNI_WEAR_SENSOR, false, 16},    {WEAR_LEFT, false, 17},
    {WEAR_RIGHT, false, 18},         {PPR_ZAZOR_LEFT, false, 19},
    {ZAZOR_LEFT, false, 20},         {ZAZOR_RIGHT, false, 21},
    {PPR_ZAZOR_RIGHT, false, 23},    {RA_ZAZOR_LEFT, false, 24},
    {RA_ZAZOR_RIGHT, false, 25},     {MAG_ZAZOR_LEFT, false, 30},
    {MAG_ZAZOR_RIGHT, false, 31},    {PPR_WIDTH, true, 0},
    {PPR_NAK_LEFT, true, 1},         {PPR_NAK_RIGHT, true, 2},
    {PPR_POD_LEFT, true, 3},         {PPR_POD_RIGHT, true, 4},
    {PPR_IZN_LEFT, true, 5},         {PPR_IZN_RIGHT, true, 6},
    {PPR_IZN_INT_LEFT, true, 7},     {PPR_IZN_INT_RIGHT, true, 8},
    {PPR_IZN_EXT_LEFT, true, 9},     {PPR_IZN_EXT_RIGHT, true, 10},
    {PPR_IZN_VERT_LEFT, true, 11},   {PPR_IZN_VERT_RIGHT, true, 12},
    {STEP_VERTICAL_LEFT, true, 15},  {STEP_VERTICAL_RIGHT, true, 16},
    {STEP_HORIZONTAL_LEFT, true, 17}, {STEP_HORIZONTAL_RIGHT, true, 18},
    {NER_SHORT_LEFT, true, 19},      {NER_SHORT_RIGHT, true, 20},
    {NER_MID_LEFT, true, 21},        {NER_MID_RIGHT, true, 22},
    {NER_LONG_LEFT, true, 23},       {NER_LONG_RIGHT, true, 24},
    {BALLAST_ARM_LEFT, true, 25},    {BALLAST_ARM_RIGHT, true, 26},
    {SLEEPER_BOX_DEPTH_LEFT, true, 27}, {SLEEPER_BOX_DEPTH_RIGHT, true, 28},
    {EQUIVALENT_CONICITY, true, 29}, {RAIL_LEN_LEFT, true, 30},
    {RAIL_LEN_RIGHT, true, 31}};

// Also serves as a number of frames where each channel gets a frame of its own.
constexpr std::size_t CHANNEL_COUNT = std::size(CHANNELS);

using VFlagSet = std::set<std::pair<std::int32_t, std::size_t>>;

// The (code, frame) pairs flagged in the store.
VFlagSet FlagsOf(const VCorruptFlags& store)
{
    VFlagSet flags;
    for (const VChannel& channel : CHANNELS)
    {
        // The returned pointer is a temporary, so the reference relies on the store holding the
        // set too. That is true for the codes of this table; a code outside it gets a set nobody
        // else holds, and the reference would dangle.
        const VParameterCorrupt& set = *store.GetFlags(channel.code);
        // FindNext gives the first flagged frame at or after its argument, and a value not below
        // the count when none is left, so an empty set ends the loop at once.
        for (std::size_t i = set.FindNext(0); i < set.GetCount(); i = set.FindNext(i + 1))
            flags.emplace(channel.code, i);
    }
    return flags;
}

// The channels of one word's bits, each flagged at the frame.
VFlagSet ChannelsAt(bool extra, std::uint32_t bits, std::size_t frame)
{
    VFlagSet flags;
    for (const VChannel& channel : CHANNELS)
    {
        // Bits without a channel are passed over: 0x7FFF has 15 bits set but gives 14 channels,
        // since bit 9 has none.
        if (channel.extra == extra && ((bits >> channel.bit) & 1u) != 0)
            flags.emplace(channel.code, frame);
    }
    return flags;
}

// The first set is taken by value, so the caller's set stays as it is; a pair found in both
// appears once.
VFlagSet Join(VFlagSet a, const VFlagSet& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// A stored block's words and the header fields that describe them.
struct VStoredWords
{
    // Stays false, with the other fields at their defaults, when the file has no such block, which
    // keeps a missing block distinct from an empty one.
    bool present = false;
    std::int32_t elementType = 0;
    std::uint64_t recordSize = 0;
    // Filled from the parameter code field of the block header, which carries the version for
    // these blocks.
    std::int32_t version = 0;
    std::vector<std::uint8_t> bytes;

    // Compares every field and all bytes, so equality means that the block was left exactly as it
    // was.
    bool operator==(const VStoredWords&) const = default;
};

class CorruptFlagsTest : public VTestFolder
{
protected:
    // A trip of the frame count whose corrupt words are the given blocks.
    std::wstring WriteTrip(std::size_t frames, const std::map<std::uint32_t, VSyntheticWordBlock>& blocks)
    {
        VSyntheticTripSpec spec;
        spec.codes = {ABS_COORD};
        // The trip is sized by length, so the wanted number of frames is multiplied by the
        // distance between two frames.
        spec.length = static_cast<double>(frames) * syntheticFrameStep;
        spec.wordBlocks = blocks;
        // The name is fixed, so a second call within a test replaces the trip written by the
        // first.
        const std::wstring path = Path("trip.t6f");
        WriteSyntheticTrip(path, spec);
        return path;
    }

    // Opens the file by itself and copies the bytes out, because the block and the file are gone
    // when it returns. It reads what is on disk, so the tests close their own file before calling
    // it.
    static VStoredWords Stored(const std::wstring& path, std::int32_t type)
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        VDataBlock block;
        VStoredWords words;
        if (!block.Load(file, type, true))
            return words;
        words.present = true;
        words.elementType = block.GetElementType();
        words.recordSize = block.GetRecordSize();
        words.version = block.GetParameterCode();
        words.bytes.assign(block.GetData(), block.GetData() + block.GetDataSize());
        return words;
    }

    static std::vector<std::uint32_t> Words(const VStoredWords& stored)
    {
        // Meant for blocks with 4-byte records; bytes beyond the last whole word are left out, and
        // a missing block gives no words.
        std::vector<std::uint32_t> words(stored.bytes.size() / 4);
        // Copying the bytes avoids reading them through a pointer of another type, which the
        // language does not allow in general.
        std::memcpy(words.data(), stored.bytes.data(), words.size() * 4);
        return words;
    }
};

TEST(CorruptFlagsBits, EveryChannelHasItsBitAndSwapKnowsThePairs)
{
    // The main-word channels for which GetMainBit knows a bit. It is narrower than GetWordBit:
    // LEVEL has bit 2 in the main word, yet GetMainBit gives 0 for it.
    const std::set<std::int32_t> pairs = {WIDTH,          WIDTH_FRONT,     WIDTH_BACK, PIT_LEFT,      PIT_RIGHT,
                                          DIST_SHORT,     DIST_LONG,       RICH_LEFT,  RICH_RIGHT,    ZAZOR_LEFT,
                                          ZAZOR_RIGHT,    MAG_ZAZOR_LEFT,  MAG_ZAZOR_RIGHT, WEAR_LEFT, WEAR_RIGHT,
                                          RA_ZAZOR_LEFT,  RA_ZAZOR_RIGHT};
    // The two tables hold 25 and 30 channels.
    ASSERT_EQ(CHANNEL_COUNT, 55u);
    for (const VChannel& channel : CHANNELS)
    {
        SCOPED_TRACE(channel.code);
        EXPECT_EQ(VCorruptFlags::GetWordBit(channel.code, channel.extra), 1u << channel.bit);
        // A channel lives in one word only, so asking for the other must give no bit.
        EXPECT_EQ(VCorruptFlags::GetWordBit(channel.code, !channel.extra), 0u);
        EXPECT_EQ(VCorruptFlags::GetExtBit(channel.code), channel.extra ? 1u << channel.bit : 0u);
        EXPECT_EQ(VCorruptFlags::GetMainBit(channel.code), pairs.count(channel.code) != 0 ? 1u << channel.bit : 0u);
    }
    EXPECT_EQ(VCorruptFlags::GetWordBit(SPEED, false) | VCorruptFlags::GetWordBit(SPEED, true), 0u);
}

TEST_F(CorruptFlagsTest, EachChannelReadsFromItsBitAtItsFrame)
{
    // Frame k carries only the bit of channel k, in the main or the extra words.
    std::vector<std::uint32_t> main(CHANNEL_COUNT, 0);
    std::vector<std::uint32_t> extra(CHANNEL_COUNT, 0);
    VFlagSet expected;
    // The main channels come first in the table: k = 0 puts bit 0 into main word 0 for ABS_COORD,
    // and k = 25 puts bit 0 into extra word 25 for PPR_WIDTH. A bit read from the wrong word or
    // frame would therefore produce a different pair.
    for (std::size_t k = 0; k < CHANNEL_COUNT; ++k)
    {
        (CHANNELS[k].extra ? extra : main)[k] = 1u << CHANNELS[k].bit;
        expected.emplace(CHANNELS[k].code, k);
    }
    const std::wstring path = WriteTrip(CHANNEL_COUNT, {{13, {4, 1, main}}, {216, {4, 1, extra}}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VCorruptFlags store;
    ASSERT_TRUE(store.Load(file)) << store.GetStatus();
    EXPECT_EQ(store.GetStatus(), L"");
    EXPECT_EQ(store.GetFrameCount(), CHANNEL_COUNT);
    EXPECT_EQ(FlagsOf(store), expected);
    for (const VChannel& channel : CHANNELS)
        EXPECT_EQ(store.GetFlags(channel.code)->GetCount(), CHANNEL_COUNT) << channel.code;
}

TEST_F(CorruptFlagsTest, LoadChoosesItsSourcesAndReadsShortBlocksOnlyAsFarAsTheyReach)
{
    constexpr std::uint32_t all = ~0u;
    // The part of the word that block 13 keeps when the hand-made block has version 0: bits 0 to
    // 14 and also bit 16, together 0x17FFF.
    constexpr std::uint32_t firstHalf = 0x7FFFu | (1u << 16);
    struct Case
    {
        const char* name;
        std::map<std::uint32_t, VSyntheticWordBlock> blocks;
        VFlagSet expected;
    };
    // In the version 0 case block 13 holds the first half and block 158 bits 17 to 31 without 22,
    // which together flag every main channel at frame 0; bit 1 in the second hand-made word is in
    // the wrong half and is ignored. In the case of replaced extra words, bit 15 of frame 0 raises
    // nothing although the hand-made word there is 0: having extra words at all turns the summary
    // bits off. In the last case one word of block 158 and two of block 217 reach just those
    // frames, while the count stays 3.
    const std::vector<Case> cases = {
        {"16-bit words carry the 14 channels of bits 0 to 14 only",
         {{13, {2, 1, {0, 0xFFFF, 0}}}},
         ChannelsAt(false, 0x7FFF, 1)},
        {"a hand block of version 0 gives the second half, block 13 the first",
         {{13, {4, 1, {firstHalf, 0, 0}}}, {158, {4, 0, {~firstHalf & ~(1u << 15) & ~(1u << 22), 1u << 1, 0}}},
          {216, {4, 1, {0, 0, 0}}}},
         ChannelsAt(false, all, 0)},
        {"a hand block of version 1 gives both halves",
         {{13, {4, 1, {all, 0, 0}}}, {158, {4, 1, {0, 1u << 1, 0}}}, {216, {4, 1, {0, 0, 0}}}},
         {{WIDTH, 1}}},
        {"without extra words bit 15 flags codes 65 to 71 and bit 22 codes 72 to 75",
         {{13, {4, 1, {1u << 15, 1u << 22, 0}}}},
         Join(ChannelsAt(true, 0x7F, 0), ChannelsAt(true, 0x780, 1))},
        {"hand-made extra words replace the automatic ones",
         {{13, {4, 1, {1u << 15, 0, 0}}}, {216, {4, 1, {1u << 29, 0, 0}}}, {217, {4, 1, {0, 0, 1u << 30}}}},
         {{RAIL_LEN_LEFT, 2}}},
        {"hand blocks shorter than block 13 leave the frames past their end clear",
         {{13, {4, 1, {1u << 1, 1u << 1, 1u << 1}}}, {158, {4, 0, {1u << 17}}}, {217, {4, 1, {1u << 0, 1u << 0}}}},
         {{WIDTH, 0}, {WIDTH, 1}, {WIDTH, 2}, {WEAR_LEFT, 0}, {PPR_WIDTH, 0}, {PPR_WIDTH, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = WriteTrip(3, c.blocks);
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        VCorruptFlags store;
        ASSERT_TRUE(store.Load(file)) << store.GetStatus();
        EXPECT_EQ(store.GetFrameCount(), 3u);
        EXPECT_EQ(FlagsOf(store), c.expected);
    }
}

TEST_F(CorruptFlagsTest, LoadFailures)
{
    struct Case
    {
        const char* name;
        std::map<std::uint32_t, VSyntheticWordBlock> blocks;
        std::wstring status;
        // A refused block still sizes every set to its records, all clear.
        std::size_t frames;
    };
    // Without block 13 there are no frames at all, even though block 216 has three words. In the
    // last case block 13 is well formed and carries flags, but the refusal of block 158 must leave
    // none of them behind.
    const std::vector<Case> cases = {
        {"no block 13", {{216, {4, 1, {1, 2, 3}}}}, L"Отсутствует блок данных в файле", 0},
        {"main words of 3 bytes", {{13, {3, 1, {1, 2, 3}}}}, L"Некорректный блок данных", 3},
        {"hand main words of 3 bytes", {{13, {4, 1, {1, 2, 3}}}, {158, {3, 1, {1, 2, 3}}}},
         L"Некорректный блок данных", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = WriteTrip(3, c.blocks);
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        VCorruptFlags store;
        EXPECT_FALSE(store.Load(file));
        EXPECT_FALSE(store.IsLoaded());
        EXPECT_EQ(store.GetStatus(), c.status);
        EXPECT_EQ(FlagsOf(store), VFlagSet());
        // A failed load can still leave a frame count above zero, so the count does not tell
        // whether the store is loaded; IsLoaded does.
        EXPECT_EQ(store.GetFrameCount(), c.frames);
        for (const VChannel& channel : CHANNELS)
            EXPECT_EQ(store.GetFlags(channel.code)->GetCount(), c.frames) << channel.code;
    }
}

TEST_F(CorruptFlagsTest, EveryChangedFlagSurvivesSaveAndTheAutomaticBlocksStay)
{
    const std::size_t frames = CHANNEL_COUNT + 1;
    std::vector<std::uint32_t> main(frames, 0);
    std::vector<std::uint32_t> extra(frames, 0);
    // Bit 1 lies in the first half of the main word and bit 19 in the second, so clearing both by
    // hand shows that the saved block takes over both halves.
    main[0] = (1u << 1) | (1u << 19);
    extra[0] = 1u << 9;
    const std::wstring path = WriteTrip(frames, {{13, {4, 1, main}}, {216, {4, 1, extra}}});
    // Read before the edit, to be compared with the same blocks after the save.
    const VStoredWords automaticMain = Stored(path, 13);
    const VStoredWords automaticExtra = Stored(path, 216);
    VFlagSet edited;
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VCorruptFlags store;
        ASSERT_TRUE(store.Load(file));
        // The automatic flags of frame 0 are cleared by hand, and each channel flagged at a frame
        // of its own.
        for (std::int32_t code : {WIDTH, PPR_ZAZOR_LEFT, PPR_IZN_EXT_LEFT})
            store.GetFlags(code)->Set(0, false);
        for (std::size_t k = 0; k < CHANNEL_COUNT; ++k)
        {
            store.GetFlags(CHANNELS[k].code)->Set(k + 1, true);
            edited.emplace(CHANNELS[k].code, k + 1);
        }
        ASSERT_TRUE(store.Save(file));
    }
    EXPECT_EQ(Stored(path, 13), automaticMain);
    EXPECT_EQ(Stored(path, 216), automaticExtra);
    for (std::int32_t type : {158, 217})
    {
        const VStoredWords hand = Stored(path, type);
        EXPECT_EQ(hand.elementType, 5) << type;
        EXPECT_EQ(hand.recordSize, 4u) << type;
        // Version 1 makes the next load take both halves from block 158; with version 0 the
        // cleared WIDTH flag of frame 0 would come back from block 13.
        EXPECT_EQ(hand.version, 1) << type;
        // One word per frame: 56 frames make 224 bytes.
        EXPECT_EQ(hand.bytes.size(), 4 * frames) << type;
    }
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VCorruptFlags store;
    ASSERT_TRUE(store.Load(file)) << store.GetStatus();
    // The automatic words still hold their bits at frame 0, so equality here shows that the
    // hand-made blocks replace them.
    EXPECT_EQ(FlagsOf(store), edited);
}

TEST_F(CorruptFlagsTest, SaveWritesAWordForEveryFrameOfTheMainBlock)
{
    // Block 158 of version 1 gives the flags 2 frames; block 13 has 4.
    const std::wstring path =
        WriteTrip(4, {{13, {4, 1, {0, 0, 1u << 2, 1u << 2}}}, {158, {4, 1, {1u << 1, 1u << 1}}}});
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VCorruptFlags store;
        ASSERT_TRUE(store.Load(file));
        // A version 1 hand-made block decides the number of frames as well, unlike a short one of
        // version 0, which leaves the count of block 13 in force.
        EXPECT_EQ(store.GetFrameCount(), 2u);
        ASSERT_TRUE(store.Save(file));
    }
    // The two frames the flags do not reach are written as 0, not filled from block 13, whose bit
    // 2 at frames 2 and 3 stays only in that block.
    EXPECT_EQ(Words(Stored(path, 158)), (std::vector<std::uint32_t>{1u << 1, 1u << 1, 0, 0}));
    // Block 217 is written although the trip had no extra words and no extra flag was set.
    EXPECT_EQ(Words(Stored(path, 217)), (std::vector<std::uint32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Words(Stored(path, 13)), (std::vector<std::uint32_t>{0, 0, 1u << 2, 1u << 2}));
}

TEST_F(CorruptFlagsTest, SwapExchangesFlagsAndTheBitsOfTheStoredWords)
{
    const std::uint32_t left = 1u << 9;
    const std::uint32_t right = 1u << 10;
    const std::wstring path =
        WriteTrip(4, {{13, {4, 1, {0, 0, 0, 0}}}, {216, {4, 1, {left, left | right, left, right}}}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ_WRITE);
    VCorruptFlags store;
    ASSERT_TRUE(store.Load(file));
    // The end of the range is not included: frame 3 holds the right flag and keeps it, where a
    // swap reaching it would have made it the left one. Frame 1 has both flags and looks the same
    // afterwards.
    ASSERT_TRUE(store.Swap(PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT, 0, 3));
    EXPECT_EQ(FlagsOf(store), (VFlagSet{{PPR_IZN_EXT_RIGHT, 0},
                                        {PPR_IZN_EXT_LEFT, 1},
                                        {PPR_IZN_EXT_RIGHT, 1},
                                        {PPR_IZN_EXT_RIGHT, 2},
                                        {PPR_IZN_EXT_RIGHT, 3}}));
    ASSERT_TRUE(store.Save(file));
    // Closed so that Stored reads the finished file through a file object of its own.
    file.Close();
    // Unlike edits made through the sets, which leave the automatic words alone, a swap followed
    // by a save changes block 216 itself.
    EXPECT_EQ(Words(Stored(path, 216)), (std::vector<std::uint32_t>{right, left | right, right, right}));

    struct Refusal
    {
        const char* name;
        std::int32_t a;
        std::int32_t b;
        std::size_t from;
        std::size_t to;
    };
    // The first three cases use two codes that can be swapped, so only the range can be the reason
    // for refusing. The flags have 4 frames, which makes 4 the highest end allowed and 5 too far.
    const Refusal refusals[] = {{"from equal to to", WIDTH, WIDTH_FRONT, 2, 2},
                                {"from past to", WIDTH, WIDTH_FRONT, 3, 1},
                                {"to past the flags", WIDTH, WIDTH_FRONT, 0, 5},
                                {"a code without flags", WIDTH, SPEED, 0, 2}};
    const VFlagSet before = FlagsOf(store);
    for (const Refusal& r : refusals)
        EXPECT_FALSE(store.Swap(r.a, r.b, r.from, r.to)) << r.name;
    EXPECT_EQ(FlagsOf(store), before);
    // A store that was never loaded has no frames, so it refuses a range that would otherwise be
    // valid.
    VCorruptFlags empty;
    EXPECT_FALSE(empty.Swap(PPR_IZN_EXT_LEFT, PPR_IZN_EXT_RIGHT, 0, 1));
}

TEST_F(CorruptFlagsTest, SetsAreSharedAndLiveAsLongAsTheStore)
{
    const std::wstring path = WriteTrip(3, {{13, {4, 1, {0, 1u << 1, 0}}}});
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VCorruptFlags store;
    // Taken before the load on purpose: Load fills this set in place, so a pointer kept by a
    // caller shows the new flags without being fetched again.
    const std::shared_ptr<VParameterCorrupt> width = store.GetFlags(WIDTH);
    ASSERT_TRUE(store.Load(file));
    EXPECT_EQ(store.GetFlags(WIDTH), width);
    EXPECT_TRUE(width->Get(1));
    // A code outside the tables gets an empty set nobody else holds.
    const std::shared_ptr<VParameterCorrupt> speed = store.GetFlags(SPEED);
    EXPECT_TRUE(speed->IsEmpty());
    // Each call for such a code makes another set, so flags put into one of them are not seen by
    // the store.
    EXPECT_NE(store.GetFlags(SPEED), speed);
    store.Unload();
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_EQ(store.GetStatus(), L"Загрузка не производилась");
    // Unload empties the set but keeps the object, which is why the next load can fill it through
    // the same pointer.
    EXPECT_TRUE(width->IsEmpty());
    ASSERT_TRUE(store.Load(file));
    EXPECT_TRUE(width->Get(1));
}

TEST_F(CorruptFlagsTest, CopyRangeAndCreateEmpty)
{
    const std::wstring path =
        WriteTrip(6, {{13, {4, 7, {0, 1u << 1, 0, 1u << 2, 0, 1u << 1}}}, {216, {4, 1, {0, 0, 1u << 31, 0, 0, 0}}}});
    VCorruptFlags source;
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        ASSERT_TRUE(source.Load(file));
    }
    // Set in memory only, after the file was read, to tell copied flags from copied words further
    // down.
    source.GetFlags(PPR_WIDTH)->Set(4, true);

    VCorruptFlags copy;
    // Here both ends are included, unlike in Swap: frames 1 to 4 give four frames, each moved down
    // by one. WIDTH at 1 goes to 0 and PPR_WIDTH at 4 goes to 3, while WIDTH at 5 stays out.
    ASSERT_TRUE(copy.CopyRange(source, 1, 4));
    EXPECT_TRUE(copy.IsLoaded());
    EXPECT_EQ(copy.GetStatus(), L"");
    EXPECT_EQ(copy.GetFrameCount(), 4u);
    EXPECT_EQ(FlagsOf(copy), (VFlagSet{{WIDTH, 0}, {RAIL_LEN_RIGHT, 1}, {LEVEL, 2}, {PPR_WIDTH, 3}}));
    const std::wstring target = Path("copy.t6f");
    {
        VBaseDataFile file;
        file.Open(target, VMappedFile::MODE_CREATE);
        ASSERT_TRUE(copy.Save(file));
    }
    const VStoredWords main = Stored(target, 13);
    // The version of block 13 travels with the copy instead of being set to a fixed number.
    EXPECT_EQ(main.version, 7);
    EXPECT_EQ(Words(main), (std::vector<std::uint32_t>{1u << 1, 0, 1u << 2, 0}));
    // The flag set by hand is missing from the last word: the automatic blocks of the copy come
    // from the words that were loaded, not from the edited flags.
    EXPECT_EQ(Words(Stored(target, 216)), (std::vector<std::uint32_t>{0, 1u << 31, 0, 0}));

    VCorruptFlags empty;
    // The result counts as loaded without any file having been read, so it can be saved at once;
    // all four blocks then hold one zero word per frame.
    ASSERT_TRUE(empty.CreateEmpty(5));
    EXPECT_TRUE(empty.IsLoaded());
    EXPECT_EQ(empty.GetFrameCount(), 5u);
    EXPECT_EQ(FlagsOf(empty), VFlagSet());
    EXPECT_EQ(empty.GetFlags(RAIL_LEN_LEFT)->GetCount(), 5u);
    {
        VBaseDataFile file;
        file.Open(Path("empty.t6f"), VMappedFile::MODE_CREATE);
        ASSERT_TRUE(empty.Save(file));
    }
    for (std::int32_t type : {13, 216, 158, 217})
        EXPECT_EQ(Words(Stored(Path("empty.t6f"), type)), std::vector<std::uint32_t>(5, 0)) << type;
}

TEST(ParameterCorruptShift, MovesFlagsAndFlagsTheFramesLeftBehind)
{
    struct Case
    {
        std::int32_t n;
        std::vector<bool> expected;
    };
    const std::vector<bool> flags = {false, true, false, false, true};
    // A positive count moves flags to later frames, a negative one to earlier frames, and the
    // frames left without a source become flagged. Shifting by 3 puts old frames 0 and 1 at 3 and
    // 4 and flags 0 to 2. Shifting by -2 puts old frames 2 to 4 at 0 to 2 and flags the last two.
    // A shift by the whole length or more, such as 5 or -9, leaves every frame flagged.
    const Case cases[] = {{0, flags},
                          {3, {true, true, true, false, true}},
                          {-2, {false, false, true, true, true}},
                          {1, {true, false, true, false, false}},
                          {5, std::vector<bool>(5, true)},
                          {-9, std::vector<bool>(5, true)}};
    for (const Case& c : cases)
    {
        VParameterCorrupt set;
        set.Resize(flags.size());
        for (std::size_t i = 0; i < flags.size(); ++i)
            set.Set(i, flags[i]);
        set.Shift(c.n);
        ASSERT_EQ(set.GetCount(), flags.size()) << c.n;
        std::vector<bool> shifted;
        for (std::size_t i = 0; i < set.GetCount(); ++i)
            shifted.push_back(set.Get(i));
        EXPECT_EQ(shifted, c.expected) << c.n;
    }
    VParameterCorrupt none;
    // An empty set has no frames to flag, so it must stay empty and not grow.
    none.Shift(3);
    EXPECT_TRUE(none.IsEmpty());
}

} // namespace

namespace {

TEST(CorruptFlagsTextTest, NamesTheSetBitsInTheListsOrder)
{
    struct VCase
    {
        std::uint32_t word;
        std::wstring text;
    };
    // Each name is followed by a space, the last one too. The order is that of the list, not of
    // the bits: WF for bit 14 comes before K for bit 13. Bits 13, 14, 30 and 31 each give two
    // names, one per kind of word. Bits 0, 12, 19 and 23 to 29 have no name and add nothing, which
    // is what the fifth case checks.
    const VCase cases[] = {
        {0, L""},
        {(1u << 1) | (1u << 13) | (1u << 14), L"W WF K StL StR "},
        // One list serves both words: bit 13 is the curvature of one and the left station sensor
        // of the other.
        {1u << 13, L"K StL "},
        {(1u << 30) | (1u << 31), L"MZL MZR RLL RLR "},
        {(1u << 0) | (1u << 12) | (1u << 19) | 0x3F800000u, L""},
        {0xFFFFFFFFu, L"W L DSh DLg G PL PR WF H RL RR K WB Wr WrL WrR PPR ZL ZR WrPPR MZL MZR StL StR RLL RLR "},
        {(1u << 8) | (1u << 15) | (1u << 2), L"L WB PPR "},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(CorruptFlagsText(c.word), c.text) << std::hex << c.word;
}

TEST(CorruptFlagsTextTest, NamesTheSetBitsOfARailProfileWord)
{
    EXPECT_EQ(PprCorruptFlagsText(0), L"");
    // 0x1FFF sets bits 0 to 12 and gives thirteen names; the next check shows that the bits above
    // them are ignored.
    EXPECT_EQ(PprCorruptFlagsText(0x1FFF), L"W NkL NkR PdL PdR WrL WrR WrInL WrInR WrExL WrExR WrVL WrVR ");
    EXPECT_EQ(PprCorruptFlagsText(0xFFFFE000u), L"");
    // Two neighbouring bits give the third and the last name of the list, so a name's place does
    // not tell its bit. This word is laid out differently from the extra word above, where bits 3
    // and 4 are PPR_POD_LEFT and PPR_POD_RIGHT.
    EXPECT_EQ(PprCorruptFlagsText((1u << 3) | (1u << 4)), L"NkR WrVR ");
}

} // namespace
