/*
 * Checks how a text file is read whole and decoded as UTF-8 or CP1251, and what the caller learns
 * when reading fails. The fixture gives the tests an empty folder of their own; they write raw
 * bytes there and read them back through ReadTextFile. The form with a failure argument tells
 * success from failure and gives the reason, while the short form returns just the text.
 */
#include "baselib/text/textfile.h"

#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/filerights.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class TextFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id separates parallel runs. An id can come back, so what an earlier run left
        // under this name is removed first.
        folder = fs::temp_directory_path() / ("baselib_textfile_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // ReadTextFile takes wide paths, so the folder is converted before the name is joined to it.
    std::wstring At(const std::wstring& name) const { return FromFsPath(folder) + L"/" + name; }

    fs::path folder;
};

struct VTextFileCase
{
    const char* name;
    std::string bytes;
    std::wstring text;
};

TEST_F(TextFileTest, DecodesTheWholeFile)
{
    using namespace std::string_literals;
    // FF is no UTF-8 but is "я" in CP1251. As the last of 100001 bytes it shows that the encoding
    // is chosen from the whole file, not from its first part.
    std::string longBytes(100000, 'x');
    longBytes += '\xFF';
    const VTextFileCase cases[] = {
        {"utf8", "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C=1", L"Путь=1"},
        {"cp1251", "\xCF\xF3\xF2\xFC=1", L"Путь=1"},
        {"byte order mark", "\xEF\xBB\xBF\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C", L"\uFEFFПуть"},
        // A zero byte neither ends the text nor changes the encoding found for it.
        {"zero byte in cp1251", "a=\xCF\0b=\xF3\r\n"s, L"a=П\0b=у\r\n"s},
        {"zero byte in utf8", "a=\xD0\x9F\0b=\xD1\x83"s, L"a=П\0b=у"s},
        {"zero bytes only", "\0\0"s, L"\0\0"s},
        {"line ends kept", "a=1\r\nb=2\n", L"a=1\r\nb=2\n"},
        {"byte cp1251 lacks", "\xCF\xF3\x98", L"Пу\uFFFD"},
        {"empty", "", L""},
        // More than one read of the file.
        {"long", longBytes, std::wstring(100000, L'x') + L"я"},
    };
    for (const VTextFileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "settings.ini", c.bytes);
        // Both start with old contents to show that a successful read replaces the text and clears
        // the failure.
        std::wstring text = L"old";
        std::wstring failure = L"old";
        EXPECT_TRUE(ReadTextFile(At(L"settings.ini"), text, &failure));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(failure, L"");
        EXPECT_EQ(ReadTextFile(At(L"settings.ini")), c.text);
        // Decoding the bytes directly must agree with reading them from a file.
        EXPECT_EQ(DecodeTextBytes(c.bytes), c.text);
    }
}

TEST_F(TextFileTest, ReadsAFileOfACyrillicName)
{
    WriteBytes(ToFsPath(At(L"настройки.ini")), "a=1");
    EXPECT_EQ(ReadTextFile(At(L"настройки.ini")), L"a=1");
}

TEST_F(TextFileTest, TellsAMissingFileFromOneThatCannotBeRead)
{
    fs::create_directory(folder / "folder.ini");
    ASSERT_EQ(::mkfifo((folder / "pipe.ini").c_str(), 0644), 0);
    WriteBytes(folder / "plain", "a=1");
    // A missing file counts as read: the result is true, with an empty text and no reason. A
    // folder, a pipe and a path that leads through a plain file are failures, each with its own
    // message.
    const struct
    {
        const wchar_t* name;
        bool read;
        std::wstring failure;
    } cases[] = {
        {L"missing.ini", true, L""},
        {L"folder.ini", false, L"это папка, а не файл"},
        // Opened without waiting for a writer.
        {L"pipe.ini", false, L"это не обычный файл, а канал или устройство"},
        {L"plain/a.ini", false, L"одна из папок пути не является папкой"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.name));
        std::wstring text = L"old";
        std::wstring failure = L"old";
        EXPECT_EQ(ReadTextFile(At(c.name), text, &failure), c.read);
        EXPECT_EQ(text, L"");
        EXPECT_EQ(failure, c.failure);
        // The short form gives an empty text in all these cases, so a caller that must know of a
        // failure needs the long one.
        EXPECT_EQ(ReadTextFile(At(c.name)), L"");
    }
}

// The bits hold for root too: the test drops root's right to pass them for its thread.
TEST_F(TextFileTest, AFileWithoutReadRightsIsNotRead)
{
    WriteBytes(folder / "locked.ini", "a=1");
    // Mode 0200 lets the owner write but not read.
    ASSERT_EQ(::chmod((folder / "locked.ini").c_str(), 0200), 0);
    VFileRightsApply rights;
    if (!rights.Apply())
        GTEST_SKIP() << "the permission bits cannot be made to hold for this thread";
    std::wstring text;
    std::wstring failure;
    EXPECT_FALSE(ReadTextFile(At(L"locked.ini"), text, &failure));
    EXPECT_EQ(failure, L"нет прав на чтение файла");
    EXPECT_EQ(text, L"");
}

} // namespace
