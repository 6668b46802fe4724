#include "calclib/parameters/textblock.h"

#include "baselib/text/strlib.h"
#include "t6flib/datafile/basedatafile.h"
#include "t6flib/datafile/blockheader.h"
#include "t6flib/datafile/datablock.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr std::int32_t COMMENT_BLOCK = 133;
constexpr std::int32_t OPTIONS_BLOCK = 221;

class TextBlockTest : public VTestFolder
{
protected:
    void SetUp() override
    {
        VTestFolder::SetUp();
        file.Open(Path("trip.t6f"), VMappedFile::MODE_CREATE);
    }

    // A text block as another writer may leave it: the bytes as given.
    void WriteBlock(std::int32_t type, const std::string& bytes)
    {
        VDataBlock block;
        ASSERT_TRUE(block.Create(type, ELEMENT_CHAR, bytes.size(), bytes.size(), 1, 1, false, false));
        std::memcpy(block.GetData(), bytes.data(), bytes.size());
        ASSERT_TRUE(block.Save(file));
    }

    VBaseDataFile file;
};

} // namespace

// The comment and the options are stored as UTF-8 with one NUL, as char records of one byte,
// and read back unchanged.
TEST_F(TextBlockTest, SavesUtf8WithOneNul)
{
    const std::wstring comment = L"Проезд по 1 пути, км 12–15";
    const std::wstring options = L"[Расчёт]\r\nШАГ=0.25";
    for (const auto& [type, text] : {std::pair{COMMENT_BLOCK, comment}, std::pair{OPTIONS_BLOCK, options}})
    {
        VTextBlock written;
        written.SetText(text);
        ASSERT_TRUE(written.Save(file, type));
        EXPECT_EQ(written.GetStatus(), L"");

        VDataBlock block;
        ASSERT_TRUE(block.Load(file, type, true));
        const std::string utf8 = WStringToUtf8(text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.GetData()), block.GetDataSize()), utf8 + '\0');
        EXPECT_EQ(block.GetElementType(), ELEMENT_CHAR);
        EXPECT_EQ(block.GetRecordCount(), utf8.size() + 1);
        EXPECT_EQ(block.GetRecordSize(), 1u);
        EXPECT_EQ(block.GetParameterCode(), 1); // the record version
    }
    for (const auto& [type, text] : {std::pair{COMMENT_BLOCK, comment}, std::pair{OPTIONS_BLOCK, options}})
    {
        VTextBlock read;
        ASSERT_TRUE(read.Load(file, type));
        EXPECT_EQ(read.GetText(), text);
        EXPECT_EQ(read.GetStatus(), L"");
    }
}

// Older writers: CP1251 text, text cut at its first NUL, text without any NUL.
TEST_F(TextBlockTest, ReadsTextsOfOlderWriters)
{
    const struct
    {
        std::string bytes;
        std::wstring text;
    } cases[] = {{WStringToCp1251(L"Комментарий") + '\0', L"Комментарий"},
                 {std::string("до\0после", 15), L"до"},
                 {"no terminator", L"no terminator"}};
    for (const auto& sample : cases)
    {
        WriteBlock(COMMENT_BLOCK, sample.bytes);
        VTextBlock text;
        ASSERT_TRUE(text.Load(file, COMMENT_BLOCK));
        EXPECT_EQ(text.GetText(), sample.text);
    }
}

// A text that is not empty counts as loaded and is not read again; an empty one is read again
// by the next load.
TEST_F(TextBlockTest, EmptyTextIsReadAgain)
{
    WriteBlock(COMMENT_BLOCK, std::string(1, '\0'));
    VTextBlock text;
    ASSERT_TRUE(text.Load(file, COMMENT_BLOCK));
    EXPECT_FALSE(text.IsLoaded());
    EXPECT_EQ(text.GetStatus(), L"");

    WriteBlock(COMMENT_BLOCK, "first");
    ASSERT_TRUE(text.Load(file, COMMENT_BLOCK));
    EXPECT_EQ(text.GetText(), L"first");
    WriteBlock(COMMENT_BLOCK, "second");
    ASSERT_TRUE(text.Load(file, COMMENT_BLOCK));
    EXPECT_EQ(text.GetText(), L"first");

    text.Clear();
    EXPECT_EQ(text.GetText(), L"");
    EXPECT_EQ(text.GetStatus(), L"Загрузка не производилась");
    ASSERT_TRUE(text.Load(file, COMMENT_BLOCK));
    EXPECT_EQ(text.GetText(), L"second");
}

// Failures say why in the status: no block to read, no file to write to.
TEST_F(TextBlockTest, FailuresLeaveTheReason)
{
    VTextBlock text;
    EXPECT_FALSE(text.Load(file, OPTIONS_BLOCK));
    EXPECT_EQ(text.GetStatus(), L"Отсутствует блок данных в файле");

    VBaseDataFile closed;
    text.SetText(L"Комментарий");
    EXPECT_FALSE(text.Save(closed, COMMENT_BLOCK));
    EXPECT_EQ(text.GetStatus(), L"Не удалось записать блок в файл");
}
