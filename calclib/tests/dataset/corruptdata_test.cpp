/*
 * Checks how VCorruptData turns the bit words of a trip file into one flag set per parameter code,
 * and back. A file can hold four such blocks: automatic and hand-made words, each in a main and an
 * extra kind. The tests write chosen blocks, load them into a store and compare the result as a
 * set of (code, frame) pairs, which makes flags that are missing and flags that are too many
 * equally visible. Edits go through the shared sets the store hands out and reach the file with
 * Save.
 */
#include "calclib/dataset/corruptdata.h"

#include "calclib/parameters/parametercodes.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The blocks written with literal words have this many frames; a case with a list of another
// length would fail the frame count check.
constexpr std::size_t FRAMES = 4;

// The words of one corrupt block written by a test: record size 2 or 4 and header version.
struct VTestWords
{
    // Write stores 2 as unsigned short and takes any other value as 4 bytes.
    std::uint64_t recordSize = 4;
    // It matters for the hand-made main block: 0 lets it supply the second half of the word only,
    // 1 lets it replace both halves.
    std::int32_t version = 1;
    std::vector<std::uint32_t> words;
};

using VFlagSet = std::set<std::pair<std::int32_t, std::size_t>>;

// Every code with a bit in either word.
std::vector<std::int32_t> FlaggedCodes()
{
    std::vector<std::int32_t> codes;
    // Channels are found by probing, so one with a code above 300 would need a higher bound here
    // to be covered by the tests that use this list.
    for (std::int32_t code = 0; code <= 300; ++code)
    {
        if (VCorruptData::GetMainBit(code) != 0 || VCorruptData::GetExtBit(code) != 0)
            codes.push_back(code);
    }
    return codes;
}

// The (code, frame) pairs flagged in the store.
VFlagSet FlagsOf(VCorruptData& store)
{
    VFlagSet flags;
    for (std::int32_t code : FlaggedCodes())
    {
        // The pointer returned here is a temporary; the reference stays valid because the store
        // holds the set as well.
        const VParameterCorrupt& set = *store.GetCorrupt(code);
        for (std::size_t i = 0; i < set.GetCount(); ++i)
        {
            if (set.Get(i))
                flags.emplace(code, i);
        }
    }
    return flags;
}

class CorruptDataTest : public VTestFolder
{
protected:
    // The ASSERT macros need a function returning void, and a failure in here leaves this function
    // only, not the test that called it.
    static void Write(VBaseDataFile& file, std::int32_t type, const VTestWords& words)
    {
        if (words.recordSize == 2)
        {
            VTemplateParameter<unsigned short> values;
            values.Create(words.words.size(), words.version, 0);
            for (std::size_t i = 0; i < words.words.size(); ++i)
                values.GetItem(i) = static_cast<unsigned short>(words.words[i]);
            ASSERT_TRUE(values.Save(file, type));
            return;
        }
        VTemplateParameter<unsigned int> values;
        values.Create(words.words.size(), words.version, 0u);
        for (std::size_t i = 0; i < words.words.size(); ++i)
            values.GetItem(i) = words.words[i];
        ASSERT_TRUE(values.Save(file, type));
    }
};

TEST(CorruptDataBits, TablesOfBothWords)
{
    EXPECT_EQ(VCorruptData::GetMainBit(WIDTH), 1u << 1);
    EXPECT_EQ(VCorruptData::GetMainBit(PPR_ZAZOR_RIGHT), 1u << 23);
    EXPECT_EQ(VCorruptData::GetMainBit(MAG_ZAZOR_RIGHT), 1u << 31);
    EXPECT_EQ(VCorruptData::GetExtBit(PPR_IZN_EXT_LEFT), 1u << 9);
    EXPECT_EQ(VCorruptData::GetExtBit(STEP_VERTICAL_LEFT), 1u << 15);
    EXPECT_EQ(VCorruptData::GetExtBit(RAIL_LEN_RIGHT), 1u << 31);
    EXPECT_EQ(VCorruptData::GetMainBit(PPR_WIDTH), 0u);
    EXPECT_EQ(VCorruptData::GetExtBit(WIDTH), 0u);
    // Every bit stands for one code only.
    std::uint32_t main = 0;
    std::uint32_t extra = 0;
    for (std::int32_t code : FlaggedCodes())
    {
        // Testing against the bits gathered so far, before adding the new one, finds two codes
        // that share a bit.
        EXPECT_EQ(main & VCorruptData::GetMainBit(code), 0u) << code;
        EXPECT_EQ(extra & VCorruptData::GetExtBit(code), 0u) << code;
        main |= VCorruptData::GetMainBit(code);
        extra |= VCorruptData::GetExtBit(code);
    }
    // Main bits 9, 15, 22 and 26 to 29 belong to no single code, which leaves 32 - 7 = 25
    // channels. Bits 15 and 22 still have a meaning as summary bits when a file has no extra
    // words. The extra word lacks bits 13 and 14 and so has 30 channels.
    EXPECT_EQ(main, ~((1u << 9) | (1u << 15) | (1u << 22) | (0xFu << 26)));
    EXPECT_EQ(extra, ~((1u << 13) | (1u << 14)));
}

TEST_F(CorruptDataTest, LoadMergesTheAutomaticAndHandMadeBlocks)
{
    const std::uint32_t summaryProfile = 1u << 15;
    const std::uint32_t summaryWear = 1u << 22;
    // An empty optional leaves the block out of the file. Absence has a meaning of its own, as the
    // summary bits count only where there are no extra words.
    struct Case
    {
        const char* name;
        VTestWords main;
        std::optional<VTestWords> handMain;
        std::optional<VTestWords> extra;
        std::optional<VTestWords> handExtra;
        VFlagSet expected;
    };
    // In the first case 0x8002 sets bits 1 and 15, and 16-bit words drop bit 15, so WIDTH alone is
    // flagged at frame 1. In the version 0 case the automatic word has bits 1 and 17 and the
    // hand-made one 2 and 18: bit 1 comes from the first, bit 18 from the second, and the other
    // two are ignored. With version 1 the same words give bits 2 and 18, both from the hand-made
    // block.
    const std::vector<Case> cases = {
        {"16-bit words carry bits 0 to 14 only",
         {2, 1, {0, 0x8002, 0x4000, 0}},
         {},
         {},
         {},
         {{WIDTH, 1}, {WIDTH_FRONT, 2}}},
        {"without extra words bits 15 and 22 stand for the rail-profile and wear channels",
         {4, 1, {summaryProfile, 1u << 31, 0, summaryWear}},
         {},
         {},
         {},
         {{PPR_WIDTH, 0},
          {PPR_NAK_LEFT, 0},
          {PPR_NAK_RIGHT, 0},
          {PPR_POD_LEFT, 0},
          {PPR_POD_RIGHT, 0},
          {PPR_IZN_LEFT, 0},
          {PPR_IZN_RIGHT, 0},
          {MAG_ZAZOR_RIGHT, 1},
          {PPR_IZN_INT_LEFT, 3},
          {PPR_IZN_INT_RIGHT, 3},
          {PPR_IZN_EXT_LEFT, 3},
          {PPR_IZN_EXT_RIGHT, 3}}},
        {"a hand block of version 0 gives the second half only",
         {4, 1, {(1u << 1) | (1u << 17), 0, 0, 0}},
         VTestWords{4, 0, {(1u << 2) | (1u << 18), 0, 0, 0}},
         {},
         {},
         {{WIDTH, 0}, {WEAR_RIGHT, 0}}},
        {"a hand block of version 1 gives both halves",
         {4, 1, {(1u << 1) | (1u << 17), 0, 0, 0}},
         VTestWords{4, 1, {(1u << 2) | (1u << 18), 0, 0, 0}},
         {},
         {},
         {{LEVEL, 0}, {WEAR_RIGHT, 0}}},
        {"extra words replace the summary bits",
         {4, 1, {summaryProfile | summaryWear, 0, 0, 0}},
         {},
         VTestWords{4, 1, {1u << 29, 0, 0, 0}},
         {},
         {{EQUIVALENT_CONICITY, 0}}},
        {"hand-made extra words replace the automatic ones",
         {4, 1, {0, 0, 0, 0}},
         {},
         VTestWords{4, 1, {1u << 29, 0, 0, 0}},
         VTestWords{4, 1, {0, 0, 1u << 30, 0}},
         {{RAIL_LEN_LEFT, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = Path("corrupt.t6f");
        {
            VBaseDataFile file;
            // The cases share one path, so each must create the file anew; a hand-made block left
            // from the case before would alter the flags.
            file.Open(path, VMappedFile::MODE_CREATE);
            Write(file, VCorruptData::MAIN_BLOCK, c.main);
            if (c.handMain)
                Write(file, VCorruptData::HAND_MAIN_BLOCK, *c.handMain);
            if (c.extra)
                Write(file, VCorruptData::EXT_BLOCK, *c.extra);
            if (c.handExtra)
                Write(file, VCorruptData::HAND_EXT_BLOCK, *c.handExtra);
        }
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        VCorruptData store;
        // Load gives the store new sets instead of filling this one, so a holder has to call
        // GetCorrupt again after loading to see the flags.
        const std::shared_ptr<VParameterCorrupt> before = store.GetCorrupt(LEVEL);
        ASSERT_TRUE(store.Load(file)) << store.GetStatus();
        EXPECT_TRUE(store.IsLoaded());
        EXPECT_EQ(store.GetStatus(), L"");
        EXPECT_EQ(store.GetFrameCount(), FRAMES);
        EXPECT_EQ(FlagsOf(store), c.expected);
        EXPECT_EQ(store.GetCorrupt(LEVEL)->GetCount(), FRAMES);
        // A set handed out before the load stays with its holder, untouched.
        EXPECT_EQ(before->GetCount(), 0u);
    }
}

TEST_F(CorruptDataTest, LoadFailsWithoutTheMainBlockOrWithWordsOfAnotherWidth)
{
    const std::wstring path = Path("corrupt.t6f");
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_CREATE);
        // Extra words alone are not enough: without the main block the load fails.
        Write(file, VCorruptData::EXT_BLOCK, {4, 1, {1, 2, 3, 4}});
    }
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ);
        VCorruptData store;
        EXPECT_FALSE(store.Load(file));
        EXPECT_FALSE(store.IsLoaded());
        EXPECT_EQ(store.GetStatus(), L"Отсутствует блок данных в файле");
    }
    {
        VBaseDataFile file;
        // The same file is opened for writing without being created again, and now gets a main
        // block whose 8-byte records are neither 2 nor 4 bytes wide.
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VTemplateParameter<double> wide;
        wide.Create(FRAMES, 1, 0.0);
        ASSERT_TRUE(wide.Save(file, VCorruptData::MAIN_BLOCK));
    }
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VCorruptData store;
    EXPECT_FALSE(store.Load(file));
    EXPECT_EQ(store.GetStatus(), L"Некорректный блок данных");
}

TEST_F(CorruptDataTest, SavedFlagsOfEveryChannelReadBackThroughTheHandBlocks)
{
    const std::wstring path = Path("corrupt.t6f");
    const std::vector<std::int32_t> codes = FlaggedCodes();
    // One frame more than there are channels: frame 0 is kept for the automatic flag, and channel
    // i uses frame i + 1.
    const std::size_t frames = codes.size() + 1;
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_CREATE);
        // Frame 0 flags WIDTH automatically; the edit below clears it.
        VTestWords words{4, 1, std::vector<std::uint32_t>(frames, 0)};
        words.words[0] = 1u << 1;
        Write(file, VCorruptData::MAIN_BLOCK, words);
    }
    VFlagSet edited;
    {
        VBaseDataFile file;
        file.Open(path, VMappedFile::MODE_READ_WRITE);
        VCorruptData store;
        ASSERT_TRUE(store.Load(file));
        // Clearing a flag is the harder edit to keep, since the automatic word goes on holding its
        // bit. It survives only if the saved words replace the automatic ones instead of being
        // combined with them.
        store.GetCorrupt(WIDTH)->Set(0, false);
        // Each channel flagged at a frame of its own.
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            store.GetCorrupt(codes[i])->Set(i + 1, true);
            edited.emplace(codes[i], i + 1);
        }
        ASSERT_TRUE(store.Save(file));
    }
    VBaseDataFile file;
    file.Open(path, VMappedFile::MODE_READ);
    VCorruptData store;
    ASSERT_TRUE(store.Load(file)) << store.GetStatus();
    EXPECT_EQ(FlagsOf(store), edited);
    // The automatic words stay as they were.
    VTemplateParameter<unsigned int> automatic;
    ASSERT_TRUE(automatic.Load(file, VCorruptData::MAIN_BLOCK));
    EXPECT_EQ(automatic.GetItem(0), 1u << 1);
}

} // namespace
