/*
 * Checks that trip properties, kept as key and value texts in one data block, are read correctly
 * and survive a save and load. The reading tests build blocks by hand through MakeBlock, which
 * lets them feed old key spellings, a repeated key and a truncated tail. The file test lets Save
 * write the block, inspects its description through VDataBlock, then reads the pairs with a fresh
 * object.
 */
#include "calclib/dataset/trailproperties.h"

#include "calclib/tests/lists/listfiletest.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/utf16text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A block of the type holding the texts, counted as the given number of pairs.
void MakeBlock(VDataBlock& block, std::int32_t type, const std::vector<std::u16string>& texts, std::uint64_t pairs,
               std::size_t cut = 0)
{
    std::string data;
    for (const std::u16string& text : texts)
        data += Utf16TaggedText(text);
    // Cutting the tail leaves the last text incomplete while the pair count stays as given. The
    // cut must not exceed the joined size, or the unsigned subtraction wraps.
    data.resize(data.size() - cut);
    ASSERT_TRUE(block.Create(type, ELEMENT_USER_DEFINED, data.size(), pairs, 0, 0, false, false));
    std::uint64_t offset = 0;
    ASSERT_TRUE(block.Write(data.data(), data.size(), offset));
}

} // namespace

TEST(TrailProperties, ReadsOlderBlocksAndKeepsTheFirstValue)
{
    // Four pairs: a key ending in a backquote, an empty key, and CHIEF twice. In the trip block
    // the first two answer to ACCOMPANIED and PROG_VERSION; in block 240 they keep their stored
    // spelling.
    const std::vector<std::u16string> texts = {u"ACCOMPANIED`", u"Петров", u"", u"2.4", u"CHIEF", u"Иванов",
                                               u"CHIEF", u"Сидоров"};
    struct VCase
    {
        std::int32_t type;
        const wchar_t* accompaniedKey;
        const wchar_t* versionKey;
    };
    // Only the block of the trip values renames the keys of older recorders.
    for (const VCase& c : {VCase{VTrailProperties::BLOCK_TYPE, L"ACCOMPANIED", L"PROG_VERSION"},
                           VCase{240, L"ACCOMPANIED`", L""}})
    {
        SCOPED_TRACE(c.type);
        VDataBlock block;
        MakeBlock(block, c.type, texts, 4);
        VTrailProperties properties;
        ASSERT_TRUE(properties.Read(block));
        EXPECT_EQ(properties.Get(c.accompaniedKey), L"Петров");
        EXPECT_EQ(properties.Get(c.versionKey), L"2.4");
        EXPECT_EQ(properties.Get(L"CHIEF"), L"Иванов");
        EXPECT_FALSE(properties.Has(L"VPS"));
        EXPECT_EQ(properties.Get(L"VPS"), L"");
    }
}

TEST(TrailProperties, TextCutShortKeepsThePairsReadBefore)
{
    VDataBlock block;
    // One byte less leaves the last UTF-16 character of the second value half stored, so that pair
    // is dropped whole: CHIEF must not appear even with an empty value.
    MakeBlock(block, VTrailProperties::BLOCK_TYPE, {u"VPS", u"ВПС-1", u"CHIEF", u"Иванов"}, 2, 1);
    VTrailProperties properties;
    EXPECT_FALSE(properties.Read(block));
    EXPECT_EQ(properties.Get(L"VPS"), L"ВПС-1");
    EXPECT_FALSE(properties.Has(L"CHIEF"));
}

class TrailPropertiesFileTest : public VListFileTest
{
};

// The block holds version 1 and one record per pair, and reads back the same pairs.
TEST_F(TrailPropertiesFileTest, SavedBlockIsVersionOneWithAPairPerRecord)
{
    VTrailProperties properties;
    properties.Set(L"VPS", L"ВПС-1");
    properties.Set(L"CHIEF", L"Иванов");
    ASSERT_TRUE(properties.Save(file));

    VDataBlock block;
    ASSERT_TRUE(block.Load(file, VTrailProperties::BLOCK_TYPE, true));
    // The block's parameter code carries the format version.
    EXPECT_EQ(block.GetParameterCode(), 1);
    EXPECT_EQ(block.GetElementType(), ELEMENT_USER_DEFINED);
    EXPECT_EQ(block.GetRecordCount(), 2u);
    EXPECT_EQ(block.GetRecordSize(), 0u);
    VDataBlock::Release(file, VTrailProperties::BLOCK_TYPE);

    VTrailProperties read;
    ASSERT_TRUE(read.Load(file));
    EXPECT_EQ(read.Get(L"VPS"), L"ВПС-1");
    EXPECT_EQ(read.Get(L"CHIEF"), L"Иванов");
}
