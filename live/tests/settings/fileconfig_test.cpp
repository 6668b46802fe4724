#include "live/settings/fileconfig.h"

#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

const std::string BOM = "\xEF\xBB\xBF";

// The text entries of a store, the bookkeeping ones among them.
std::map<std::wstring, std::wstring> Entries(const VFileConfig& store)
{
    std::map<std::wstring, std::wstring> entries;
    for (const std::wstring& key : store.GetSortedKeys())
        entries[key] = store.Find(key).text;
    return entries;
}

// A ".realtime" in a folder of its own.
class VFileConfigTest : public ::testing::Test
{
protected:
    std::filesystem::path File() const { return folder / ".realtime"; }
    std::wstring Path() const { return FromFsPath(File()); }

    VScratchFolder folder;
};

struct VEncodingCase
{
    const char* name;
    std::string bytes;
};

class VFileConfigEncodingTest : public VFileConfigTest, public ::testing::WithParamInterface<VEncodingCase>
{
};

} // namespace

// The same settings with and without the byte order mark, CR LF or LF, UTF-8 or CP1251 read the
// same entries.
TEST_P(VFileConfigEncodingTest, ReadsTheSameEntries)
{
    WriteBytes(File(), GetParam().bytes);
    const VDebugLogCapture log;
    const VFileConfig store(Path());
    EXPECT_EQ(Entries(store), (std::map<std::wstring, std::wstring>{{L"<formatImported>", L"ini"},
                                                                     {L"Maximized", L"0"},
                                                                     {L"Sensor", L"10.0.0.5"},
                                                                     {L"WaySelection", L"Путь 1 главный"}}));
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, L"Импорт конфигурации из файла " + Path()));
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, VFileConfigEncodingTest,
    ::testing::Values(
        VEncodingCase{"Utf8BomCrLf", "\xEF\xBB\xBFMaximized=0\r\nSensor=10.0.0.5\r\nWaySelection="
                                     "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C 1 \xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2"
                                     "\xD0\xBD\xD1\x8B\xD0\xB9\r\n"},
        VEncodingCase{"Utf8Lf", "Maximized=0\nSensor=10.0.0.5\nWaySelection="
                                "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C 1 \xD0\xB3\xD0\xBB\xD0\xB0\xD0\xB2"
                                "\xD0\xBD\xD1\x8B\xD0\xB9"},
        VEncodingCase{"Cp1251CrLf", "Maximized=0\r\nSensor=10.0.0.5\r\nWaySelection="
                                    "\xCF\xF3\xF2\xFC 1 \xE3\xEB\xE0\xE2\xED\xFB\xE9\r\n"},
        VEncodingCase{"Cp1251Lf", "Maximized=0\nSensor=10.0.0.5\nWaySelection="
                                  "\xCF\xF3\xF2\xFC 1 \xE3\xEB\xE0\xE2\xED\xFB\xE9\n"},
        // Blanks around names and values, and a comment, are not part of them.
        VEncodingCase{"BlanksAndComment", "; saved by hand\n  Maximized =  0 \nSensor\t=10.0.0.5\n"
                                          "WaySelection = \xCF\xF3\xF2\xFC 1 \xE3\xEB\xE0\xE2\xED\xFB\xE9 \n"}),
    [](const ::testing::TestParamInfo<VEncodingCase>& info) { return std::string(info.param.name); });

// A zero byte in the file does not end it: the settings after it are read.
TEST_F(VFileConfigTest, AZeroByteDoesNotCutTheFile)
{
    for (const std::string& bytes : {std::string("WaySelection=a\0b\nSensor=10.0.0.5\n", 33),
                                     std::string("WaySelection=\xCF\0\xF3\nSensor=10.0.0.5\n", 33)})
    {
        WriteBytes(File(), bytes);
        const VFileConfig store(Path());
        EXPECT_EQ(store.GetString(L"Sensor", L"-"), L"10.0.0.5") << bytes;
        EXPECT_FALSE(store.Has(ERROR_MESSAGE_KEY)) << bytes;
    }
}

TEST_F(VFileConfigTest, AMissingAndAnEmptyFileGiveAStoreWithoutSettingsOrError)
{
    for (const bool exists : {false, true})
    {
        if (exists)
            WriteBytes(File(), "");
        const VDebugLogCapture log;
        const VFileConfig store{VFileName(Path())};
        EXPECT_EQ(Entries(store), (std::map<std::wstring, std::wstring>{{L"<formatImported>", L"ini"}})) << exists;
        EXPECT_EQ(store.GetPath(), Path());
        EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty()) << exists;
    }
}

// A text that is not INI is logged with its reason, and only the two bookkeeping entries stay, so
// that every setting falls back to its default and the file is not written over.
TEST_F(VFileConfigTest, ASyntaxErrorIsLoggedAndLeavesOnlyTheBookkeeping)
{
    const std::string bytes = BOM + "Maximized=0\r\nthis line has no equals sign\r\nSensor=10.0.0.5\r\n";
    WriteBytes(File(), bytes);
    const VDebugLogCapture log;
    VFileConfig store(Path());
    const std::wstring reason = store.GetString(ERROR_MESSAGE_KEY, L"");
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(store.GetSortedKeys(), (std::set<std::wstring>{L"<errorMessage>", L"<formatImported>"}));
    EXPECT_EQ(store.GetString(FORMAT_IMPORTED_KEY, L""), L"ini");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Ошибка импорта файла " + Path() + L": " + reason}));
    store.SetString(L"Maximized", L"1");
    const VFileState before = StateOf(File());
    EXPECT_FALSE(store.SaveText());
    EXPECT_EQ(StateOf(File()), before);
    EXPECT_EQ(ReadBytes(File()), bytes);
}

// A file that is there and cannot be read is kept as one that does not parse.
TEST_F(VFileConfigTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    std::filesystem::create_directory(File());
    const VDebugLogCapture log;
    VFileConfig store(Path());
    EXPECT_TRUE(store.Has(ERROR_MESSAGE_KEY));
    ASSERT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR)[0].rfind(L"Ошибка импорта файла " + Path() + L": ", 0), 0u);
    store.SetString(L"Maximized", L"1");
    EXPECT_FALSE(store.SaveText());
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

struct VWriterCase
{
    const char* name;
    // Text entries put into a store read from a missing file.
    std::map<std::wstring, std::wstring> texts;
    std::string bytes;
};

class VFileConfigWriterTest : public VFileConfigTest, public ::testing::WithParamInterface<VWriterCase>
{
};

TEST_P(VFileConfigWriterTest, WritesTheSortedLines)
{
    VFileConfig store(Path());
    for (const auto& [key, value] : GetParam().texts)
        store.SetString(key, value);
    EXPECT_TRUE(store.SaveText());
    EXPECT_EQ(ReadBytes(File()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, VFileConfigWriterTest,
    ::testing::Values(
        // The format entry the reader left is not written.
        VWriterCase{"TwoKeys", {{L"b", L"1"}, {L"a", L"2"}}, BOM + "a=2\r\nb=1\r\n"},
        // Upper-case letters have the lower code units, and a prefix comes before what it begins.
        VWriterCase{"CodeUnitOrder", {{L"ab", L"3"}, {L"a", L"2"}, {L"B", L"1"}, {L"A", L"0"}},
                    BOM + "A=0\r\nB=1\r\na=2\r\nab=3\r\n"},
        VWriterCase{"SectionKeysAndCyrillic", {{L"Раздел/ключ", L"Путь"}, {L"Sensor", L""}},
                    BOM + "Sensor=\r\n\xD0\xA0\xD0\xB0\xD0\xB7\xD0\xB4\xD0\xB5\xD0\xBB/"
                          "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87=\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C\r\n"},
        // A store of the format entry alone gives the byte order mark alone.
        VWriterCase{"NothingButTheFormat", {}, BOM}),
    [](const ::testing::TestParamInfo<VWriterCase>& info) { return std::string(info.param.name); });

TEST_F(VFileConfigTest, AValueThatIsNoTextGivesAnEmptyValue)
{
    VFileConfig store(Path());
    store.SetInt(L"n", 5);
    store.SetDouble(L"d", 2.5);
    store.SetString(L"t", L"x");
    EXPECT_TRUE(store.SaveText());
    EXPECT_EQ(ReadBytes(File()), BOM + "d=\r\nn=\r\nt=x\r\n");
}

// Names that hold what the settings text gives a meaning are escaped when saved, so that the
// saved file reads back to the entries it was read with; a line that would be lost refuses the
// file, which then stays as it is.
TEST_F(VFileConfigTest, ASavedFileReadsBackTheEntriesItWasReadWith)
{
    const struct
    {
        const char* bytes;
        std::map<std::wstring, std::wstring> texts;
    } cases[] = {
        {"[=]\nk=1", {{L"=/k", L"1"}}},
        {"[#s]\nk=v\n[;t]\nm=n\n", {{L"#s/k", L"v"}, {L";t/m", L"n"}}},
        {"[c\\]d]\nk=2\n", {{L"c]d/k", L"2"}}},
        {"[a]b]\nk=1\n", {}},
        {"k\\=[x]= \" v \" \nt=a\\tb\n", {{L"k=[x]", L" v "}, {L"t", L"a\tb"}}},
        {"[=]\n.=1", {}},
        {"!Recv1=10.0.0.1\n", {}},
        {"=1\n", {}},
    };
    for (const auto& c : cases)
    {
        WriteBytes(File(), c.bytes);
        VFileConfig store(Path());
        std::map<std::wstring, std::wstring> expected = c.texts;
        expected[L"<formatImported>"] = L"ini";
        if (c.texts.empty())
        {
            EXPECT_TRUE(store.Has(ERROR_MESSAGE_KEY)) << c.bytes;
            EXPECT_FALSE(store.SaveText()) << c.bytes;
            EXPECT_EQ(ReadBytes(File()), c.bytes);
            continue;
        }
        EXPECT_EQ(Entries(store), expected) << c.bytes;
        ASSERT_TRUE(store.SaveText()) << c.bytes;
        EXPECT_EQ(Entries(VFileConfig(Path())), expected) << c.bytes << " saved as " << ReadBytes(File());
    }
}

// What was written reads back as it was.
TEST_F(VFileConfigTest, TheWrittenFileReadsBack)
{
    VFileConfig store(Path());
    const std::map<std::wstring, std::wstring> texts{{L"Sensor", L"10.0.0.5"},
                                                     {L"s/k", L"v = w"},
                                                     {L"WaySelection", L"Путь 1 главный"}};
    for (const auto& [key, value] : texts)
        store.SetString(key, value);
    ASSERT_TRUE(store.SaveText());
    std::map<std::wstring, std::wstring> expected = texts;
    expected[L"<formatImported>"] = L"ini";
    EXPECT_EQ(Entries(VFileConfig(Path())), expected);
}

TEST_F(VFileConfigTest, AnEmptyStoreAndOneWithAnErrorWriteNothing)
{
    WriteBytes(File(), "Sensor=10.0.0.5\n");
    const VFileState before = StateOf(File());
    VFileConfig store(Path());
    store.SetString(ERROR_MESSAGE_KEY, L"reason");
    EXPECT_FALSE(store.SaveText());
    store.Clear();
    EXPECT_FALSE(store.SaveText());
    EXPECT_EQ(StateOf(File()), before);
}

// A write that cannot finish (here a full disk) leaves the old file whole.
TEST_F(VFileConfigTest, AFailedWriteLeavesTheOldFileWhole)
{
    const std::string old = BOM + "Sensor=10.0.0.5\r\n";
    WriteBytes(File(), old);
    VFileConfig store(Path());
    store.SetString(L"WaySelection", std::wstring(100000, L'x'));
    {
        const VFileSizeLimit limit(4096);
        EXPECT_FALSE(store.SaveText());
    }
    EXPECT_EQ(ReadBytes(File()), old);
}

// A file above the size of any settings file is refused before it is parsed, and kept.
TEST_F(VFileConfigTest, AFileAboveTheLimitIsRefusedAndKept)
{
    const std::string bytes = "WaySelection=" + std::string(VMultiData::SETTINGS_FILE_LIMIT, 'x') + "\n";
    WriteBytes(File(), bytes);
    const VDebugLogCapture log;
    VFileConfig store(Path());
    EXPECT_TRUE(store.Has(ERROR_MESSAGE_KEY));
    EXPECT_FALSE(store.Has(L"WaySelection"));
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), 1u);
    store.SetString(L"WaySelection", L"short");
    EXPECT_FALSE(store.SaveText());
    EXPECT_EQ(ReadBytes(File()), bytes);
}
