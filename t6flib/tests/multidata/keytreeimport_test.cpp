/*
 * Checks how VMultiData turns INI, JSON and XML text into flat entries whose keys are paths such
 * as "common/route#0/siteid". Tables of texts feed two parameterized tests, one for texts that
 * import and one for texts that are refused; both go through Import, which picks the importer by
 * format. A successful import leaves the flattened entries and "<formatImported>", a refused one
 * just the format and "<errorMessage>", and in both cases what the store held before is gone.
 * Further tests cover error messages, file encodings, document types in XML and typed reading of
 * text entries.
 */
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "baselib/text/strlib.h"
#include "baselib/text/textfile.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace {

// What a store holds: texts and counts by key.
using VEntries = std::map<std::wstring, std::variant<std::wstring, std::int64_t>>;

// Copies the listed keys out of the store for comparison with an expected map. A key that is
// missing, or whose value is neither text nor integer, adds nothing, so it shows up as a
// difference in the map. Keys outside the list go unnoticed, which is why callers check GetCount
// as well.
VEntries EntriesOf(const VMultiData& store, const std::vector<std::wstring>& keys)
{
    VEntries entries;
    for (const std::wstring& key : keys)
    {
        const VMultiDataValue& value = store.Find(key);
        if (value.type == MULTIDATA_STRING)
            entries[key] = value.text;
        else if (value.type == MULTIDATA_INT)
            entries[key] = value.intValue;
    }
    return entries;
}

enum VKeyTreeFormat
{
    INI,
    JSON,
    XML
};

const wchar_t* FormatWord(VKeyTreeFormat format)
{
    return format == INI ? L"ini" : format == JSON ? L"json" : L"xml";
}

// Returns the importer's own result: true when the text was taken, false when it was refused and
// the store holds the error.
bool Import(VMultiData& store, VKeyTreeFormat format, const std::wstring& text)
{
    return format == INI ? store.ImportIni(text) : format == JSON ? store.ImportJson(text) : store.ImportXml(text);
}

struct VKeyTreeCase
{
    const char* name;
    VKeyTreeFormat format;
    std::wstring text;
    // Every entry the store must hold besides "<formatImported>", and nothing else.
    VEntries expected;
};

class KeyTreeImportTest : public ::testing::TestWithParam<VKeyTreeCase>
{
};

// The entry "old" is set first to show that an import replaces the contents instead of adding to
// them. The count is the expected entries plus one for "<formatImported>"; since EntriesOf looks
// up just the expected keys, this count is what catches a surplus entry.
TEST_P(KeyTreeImportTest, FlattensTheTree)
{
    const VKeyTreeCase& c = GetParam();
    VMultiData store;
    store.SetString(L"old", L"gone");
    ASSERT_TRUE(Import(store, c.format, c.text)) << store.GetString(L"<errorMessage>", L"");
    EXPECT_EQ(store.GetString(L"<formatImported>", L""), FormatWord(c.format));
    EXPECT_EQ(store.GetCount(), c.expected.size() + 1);
    std::vector<std::wstring> keys;
    for (const auto& [key, value] : c.expected)
        keys.push_back(key);
    EXPECT_EQ(EntriesOf(store, keys), c.expected);
}

// Repeated items get #0, #1 and a count entry, a single item gets no index: one "siteid" is
// "common/route/siteid", two are "common/route#0/siteid" and "common/route#1/siteid". The count
// key is "common/route/<recCount>" from JSON but "a/b<recCount>" from XML, without the slash. When
// two names flatten to the same key, as in JsonSlashInName, the later value stays. The limit cases
// are exact: 9 characters of JSON frame and 4087 letters make 4096, 7 of XML and 4089 make 4096,
// and "k=" with 1048574 makes 1048576.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyTreeImportTest,
    ::testing::Values(
        VKeyTreeCase{"JsonArrayOfTwo", JSON,
                     L"{\"common\": {\"route\": [{\"siteid\": \"17\"}, {\"siteid\": 18}]}}",
                     {{L"common/route#0/siteid", L"17"},
                      {L"common/route#1/siteid", L"18"},
                      {L"common/route/<recCount>", std::int64_t(2)}}},
        VKeyTreeCase{"JsonArrayOfOne", JSON, L"{\"common\": {\"route\": [{\"siteid\": \"17\"}]}}",
                     {{L"common/route/siteid", L"17"}}},
        VKeyTreeCase{"JsonBlanksNotStored", JSON, L"{\"a\": \"  \\t \", \"b\": \" x \", \"c\": \"\"}",
                     {{L"b", L"x"}}},
        VKeyTreeCase{"JsonByteOrderMark", JSON, L"\uFEFF{\"a\": {\"b\": \"Путь\"}}", {{L"a/b", L"Путь"}}},
        VKeyTreeCase{"JsonSlashInName", JSON, L"{\"a/b\": \"1\", \"a\": {\"b\": \"2\"}}", {{L"a/b", L"2"}}},
        VKeyTreeCase{"XmlRepeatedWithAttribute", XML, L"<a><b x=\"7\">first</b><b>second</b></a>",
                     {{L"a/b#0", L"first"},
                      {L"a/b#0.x", L"7"},
                      {L"a/b#1", L"second"},
                      {L"a/b<recCount>", std::int64_t(2)}}},
        VKeyTreeCase{"XmlTextAndChildren", XML, L"<a>\n  text <c> 5 </c>\n</a>", {{L"a", L"text"}, {L"a/c", L"5"}}},
        VKeyTreeCase{"XmlBlanksNotStored", XML, L"<a><b>   </b><c/></a>", {}},
        VKeyTreeCase{"XmlByteOrderMark", XML, L"\uFEFF<a><b>1</b></a>", {{L"a/b", L"1"}}},
        VKeyTreeCase{"XmlEscapesAndCdata", XML, L"<a><b>x &amp; y</b><c><![CDATA[<z>]]></c></a>",
                     {{L"a/b", L"x & y"}, {L"a/c", L"<z>"}}},
        VKeyTreeCase{"XmlCp1251DeclarationOfWideText", XML,
                     L"<?xml version=\"1.0\" encoding=\"windows-1251\"?><r><d>Москва</d></r>", {{L"r/d", L"Москва"}}},
        // Names that spell the control entries are not taken from the text.
        VKeyTreeCase{"JsonControlNames", JSON,
                     L"{\"<errorMessage>\": \"x\", \"<formatImported>\": \"xml\", \"a\": {\"<errorMessage>\": \"y\"}}",
                     {{L"a/<errorMessage>", L"y"}}},
        VKeyTreeCase{"JsonAtLimit", JSON, L"{\"a\": \"" + std::wstring(4087, L'x') + L"\"}",
                     {{L"a", std::wstring(4087, L'x')}}},
        VKeyTreeCase{"XmlAtLimit", XML, L"<a>" + std::wstring(4089, L'x') + L"</a>", {{L"a", std::wstring(4089, L'x')}}},
        VKeyTreeCase{"IniSectionKey", INI, L"[s]\nk=v\n", {{L"s/k", L"v"}}},
        VKeyTreeCase{"IniKeyBeforeFirstSection", INI, L"top = 1\n[s]\nk = v", {{L"top", L"1"}, {L"s/k", L"v"}}},
        VKeyTreeCase{"IniBlanksNotStored", INI, L"[s]\na =  \t \nb =  x \nc =\n", {{L"s/b", L"x"}}},
        VKeyTreeCase{"IniByteOrderMark", INI, L"\uFEFF[Раздел]\nключ=Путь", {{L"Раздел/ключ", L"Путь"}}},
        VKeyTreeCase{"IniCrLf", INI, L"top=1\r\n[s]\r\nk = v \r\nj=\r\n", {{L"top", L"1"}, {L"s/k", L"v"}}},
        VKeyTreeCase{"IniCommentsAndEmptySection", INI, L"; note\n# note\n[empty]\n[s]\nk=a=b ; c\n",
                     {{L"s/k", L"a=b ; c"}}},
        VKeyTreeCase{"IniPointAndSlashInNames", INI, L"a.b=1\n[s/t]\nk=2", {{L"a.b", L"1"}, {L"s/t/k", L"2"}}},
        VKeyTreeCase{"IniEmpty", INI, L"", {}},
        // What the settings writer leaves of an empty store.
        VKeyTreeCase{"IniOnlyByteOrderMark", INI, L"\uFEFF", {}},
        VKeyTreeCase{"IniOnlyByteOrderMarkAndLineEnd", INI, L"\uFEFF\r\n", {}},
        VKeyTreeCase{"IniControlNames", INI, L"<errorMessage>=x\n<formatImported>=json\n[s]\n<errorMessage>=y",
                     {{L"s/<errorMessage>", L"y"}}},
        // Blanks of other alphabets are kept, as JSON and XML keep them.
        VKeyTreeCase{"IniNoBreakSpaceKept", INI, L"k=\u00A0x\u00A0", {{L"k", L"\u00A0x\u00A0"}}},
        VKeyTreeCase{"IniAtLimit", INI, L"k=" + std::wstring(1048574, L'x'), {{L"k", std::wstring(1048574, L'x')}}}),
    [](const ::testing::TestParamInfo<VKeyTreeCase>& info) { return std::string(info.param.name); });

struct VBrokenCase
{
    const char* name;
    VKeyTreeFormat format;
    std::wstring text;
};

class KeyTreeBrokenTest : public ::testing::TestWithParam<VBrokenCase>
{
};

// A refused text must not leave half of its entries behind. IniDuplicateKey, for instance, has a
// good "k=1" before the faulty line, yet the store ends with two entries, the format and the
// error, and "old" is gone too.
TEST_P(KeyTreeBrokenTest, LeavesOnlyTheFormatAndTheError)
{
    const VBrokenCase& c = GetParam();
    VMultiData store;
    store.SetString(L"old", L"gone");
    EXPECT_FALSE(Import(store, c.format, c.text));
    EXPECT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.GetString(L"<formatImported>", L""), FormatWord(c.format));
    EXPECT_FALSE(store.GetString(L"<errorMessage>", L"").empty());
}

// The sizes lie just past the limits of the cases above: "k=" with 1048575 letters is 1048577
// bytes, one too many. The Cyrillic texts are short in characters but long in UTF-8: 2100 letters
// and 7 characters of tags are 2107 characters but 4207 bytes, and 524288 letters after "k=" are
// 1048578 bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, KeyTreeBrokenTest,
    ::testing::Values(VBrokenCase{"JsonUnclosed", JSON, L"{\"a\": [1, 2"},
                      VBrokenCase{"JsonEmpty", JSON, L""},
                      VBrokenCase{"XmlUnclosed", XML, L"<a><b>1</b>"},
                      VBrokenCase{"XmlTwoRoots", XML, L"<a/><b/>"},
                      VBrokenCase{"JsonOverLimit", JSON, L"{\"a\": \"" + std::wstring(4100, L'x') + L"\"}"},
                      VBrokenCase{"XmlOverLimit", XML, L"<a>" + std::wstring(4100, L'x') + L"</a>"},
                      // Cyrillic takes two bytes a letter: the limit counts bytes.
                      VBrokenCase{"XmlOverLimitInBytes", XML, L"<a>" + std::wstring(2100, L'ж') + L"</a>"},
                      VBrokenCase{"JsonOnlyByteOrderMark", JSON, L"\uFEFF"},
                      VBrokenCase{"IniNoEquals", INI, L"[s]\nk\n"},
                      VBrokenCase{"IniUnmatchedBracket", INI, L"[s\nk=v"},
                      VBrokenCase{"IniDuplicateKey", INI, L"[s]\nk=1\nk=2"},
                      VBrokenCase{"IniDuplicateSection", INI, L"[s]\na=1\n[s]\nb=2"},
                      VBrokenCase{"IniKeyExpected", INI, L"=v"},
                      VBrokenCase{"IniOverLimit", INI, L"k=" + std::wstring(1048575, L'x')},
                      VBrokenCase{"IniOverLimitInBytes", INI, L"k=" + std::wstring(524288, L'ж')}),
    [](const ::testing::TestParamInfo<VBrokenCase>& info) { return std::string(info.param.name); });

// The parser's own words, with the line; the size is refused before any parsing.
TEST(KeyTreeImportIni, NamesTheErrorOfTheText)
{
    const struct
    {
        std::wstring text;
        std::wstring error;
    } cases[] = {
        {L"[s]\r\nk=1\r\nbad\r\n", L"<unspecified file>(3): '=' character not found in line"},
        {L"[s]\nk=1\nk=2", L"<unspecified file>(3): duplicate key name"},
        {L"k=" + std::wstring(1048575, L'x'), L"Текст больше 1048576 байт"},
        {L"[s\n" + std::wstring(1048576, L'x'), L"Текст больше 1048576 байт"},
    };
    for (const auto& c : cases)
    {
        VMultiData store;
        EXPECT_FALSE(store.ImportIni(c.text));
        EXPECT_EQ(store.GetString(L"<errorMessage>", L""), c.error);
    }
}

// A settings file as the program and older ones wrote it reads the same in every form.
TEST(KeyTreeImportIni, ReadsASettingsFileTheSameInEveryForm)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("keytree_settings_" + std::to_string(::getpid()) + ".ini");
    // "Путь" in UTF-8 and in CP1251.
    const std::string utf8 = "\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C";
    // These four bytes are not valid UTF-8, since CF must be followed by a byte from 80 to BF and
    // F3 is not one. The two encodings of the word can therefore be told apart by their bytes
    // alone.
    const std::string cp1251 = "\xCF\xF3\xF2\xFC";
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf8 lf", "Database=" + utf8 + "\nPORT = 12345\n[s]\nk=v\n"},
        {"utf8 crlf", "Database=" + utf8 + "\r\nPORT = 12345\r\n[s]\r\nk=v\r\n"},
        {"utf8 bom lf", "\xEF\xBB\xBF" "Database=" + utf8 + "\nPORT = 12345\n[s]\nk=v\n"},
        {"utf8 bom crlf", "\xEF\xBB\xBF" "Database=" + utf8 + "\r\nPORT = 12345\r\n[s]\r\nk=v\r\n"},
        {"cp1251 lf", "Database=" + cp1251 + "\nPORT = 12345\n[s]\nk=v\n"},
        {"cp1251 crlf", "Database=" + cp1251 + "\r\nPORT = 12345\r\n[s]\r\nk=v\r\n"},
    };
    // One map serves all six files, so neither the encoding, the byte order mark nor the line ends
    // may leave a trace. The blanks around the sign in "PORT = 12345" must go as well.
    const VEntries expected = {{L"Database", L"Путь"}, {L"PORT", L"12345"}, {L"s/k", L"v"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes(file, c.bytes);
        VMultiData store;
        ASSERT_TRUE(store.ImportIni(ReadTextFile(FromFsPath(file)))) << store.GetString(L"<errorMessage>", L"");
        // Three entries of the file and "<formatImported>".
        EXPECT_EQ(store.GetCount(), 4u);
        EXPECT_EQ(EntriesOf(store, {L"Database", L"PORT", L"s/k"}), expected);
    }
    // A zero byte no longer cuts the file: the keys after it are read.
    WriteBytes(file, std::string("a=") + cp1251 + '\0' + "x\r\nb=2\r\n");
    VMultiData store;
    ASSERT_TRUE(store.ImportIni(ReadTextFile(FromFsPath(file)))) << store.GetString(L"<errorMessage>", L"");
    // The length 6 has to be given, four letters, the zero and "x", because a plain literal would
    // be taken as ending at the zero.
    EXPECT_EQ(store.GetString(L"a", L""), std::wstring(L"Путь\0x", 6));
    EXPECT_EQ(store.GetString(L"b", L""), L"2");
    std::filesystem::remove(file);
}

// The file that the first two texts refer to really exists, so their refusal cannot come from a
// failed read. The four texts cover an external entity, a parameter entity, an external document
// type and entities nested in each other. Each must end with the same message about the document
// type, and the wide form of the text must be refused like the bytes.
TEST(KeyTreeImportXml, RefusesADocumentTypeWithoutReadingItsEntities)
{
    const VScratchFolder folder;
    const std::string secret = (folder / "keytree_entity.txt").string();
    FILE* file = fopen(secret.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("secret", file);
    fclose(file);
    for (const std::string& text :
         {"<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + secret + "\">]><a><b>&e;</b></a>",
          "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file://" + secret + "\"> %p;]><a><b>1</b></a>",
          std::string("<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a><b>1</b></a>"),
          std::string("<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]><a>&y;</a>")})
    {
        VMultiData store;
        EXPECT_FALSE(store.ImportXmlBytes(text)) << text;
        EXPECT_EQ(store.GetCount(), 2u) << text;
        EXPECT_EQ(store.GetString(L"<errorMessage>", L""), L"Объявление типа документа (DTD) не допускается");
        EXPECT_FALSE(store.ImportXml(Utf8ToWString(text))) << text;
    }
}

// ImportXmlBytes has to decode the bytes itself, so here the declaration matters: the word is six
// bytes in CP1251 and twelve in UTF-8. Without a declaration the bytes are read as UTF-8, the
// default of XML. ImportXml differs, as its text is decoded already; the case
// XmlCp1251DeclarationOfWideText shows the declaration changing nothing there.
TEST(KeyTreeImportXml, ReadsBytesByTheirDeclaration)
{
    // "Москва" in CP1251, then in UTF-8.
    const std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><r><d>\xCC\xEE\xF1\xEA\xE2\xE0</d></r>";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><d>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0</d></r>";
    const std::string bare = "<r><d>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0</d></r>";
    for (const std::string& text : {cp1251, utf8, bare})
    {
        VMultiData store;
        ASSERT_TRUE(store.ImportXmlBytes(text)) << store.GetString(L"<errorMessage>", L"");
        EXPECT_EQ(store.GetString(L"r/d", L""), L"Москва");
        EXPECT_EQ(store.GetCount(), 2u);
    }
}

// Read returns whether a text entry with the key exists, not whether the text is a good number:
// "12a" gives 12 and "x" gives 0, both with true. A missing key gives false and the default. So
// does "count", because it holds an integer and not text. The target may be null when just the
// answer matters.
TEST(KeyTreeRead, ReadsTextEntriesByType)
{
    VMultiData store;
    ASSERT_TRUE(store.ImportJson(L"{\"one\": \"1\", \"yes\": \"true\", \"n\": \"12a\", \"x\": \"x\", \"neg\": \" -4\"}"));
    store.SetInt(L"count", 5);

    int number = -1;
    EXPECT_TRUE(store.Read(L"n", &number, 99));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(store.Read(L"x", &number, 99));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(store.Read(L"neg", &number, 99));
    EXPECT_EQ(number, -4);
    EXPECT_FALSE(store.Read(L"missing", &number, 99));
    EXPECT_EQ(number, 99);
    EXPECT_FALSE(store.Read(L"count", &number, 98));
    EXPECT_EQ(number, 98);
    EXPECT_TRUE(store.Read(L"n", static_cast<int*>(nullptr), 0));
    EXPECT_FALSE(store.Read(L"missing", static_cast<int*>(nullptr), 0));

    bool flag = false;
    EXPECT_TRUE(store.Read(L"one", &flag, false));
    EXPECT_TRUE(flag);
    // The entry is found, so the default true is not used, yet the text "true" reads as false; "1"
    // above reads as true.
    EXPECT_TRUE(store.Read(L"yes", &flag, true));
    EXPECT_FALSE(flag);
    EXPECT_FALSE(store.Read(L"missing", &flag, true));
    EXPECT_TRUE(flag);

    std::wstring text;
    EXPECT_TRUE(store.Read(L"n", &text, L"d"));
    EXPECT_EQ(text, L"12a");
    EXPECT_FALSE(store.Read(L"missing", &text, L"d"));
    EXPECT_EQ(text, L"d");
}

} // namespace
