/*
 * Checks the reader and the writer of the settings text against each other. The reader turns lines
 * and group headers into entries of path and value, and notes what it ignored or changed; the
 * writer escapes or quotes whatever the reader would take differently, and throws where it cannot.
 * Each reading case is therefore also written in two styles and read again, which must give the
 * same entries without a note.
 */
#include "baselib/settings/settingstext.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "baselib/text/textfile.h"

#include <gtest/gtest.h>

namespace {

struct VReadCase
{
    const char* name;
    std::wstring text;
    VSettingsEntries entries;
    // How many lines are noted as read as nothing or other than they stand.
    std::size_t notes;
};

// Lets GoogleTest print a failing case by its name; it must stay in the namespace of VReadCase to
// be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const VReadCase& c)
{
    return out << c.name;
}

class SettingsTextReadTest : public testing::TestWithParam<VReadCase>
{
};

// Goes through the encoded bytes, so that the byte order mark and the line ends of the style take
// part in the round trip.
std::wstring Written(const VSettingsEntries& entries, const VSettingsTextStyle& style)
{
    return DecodeTextBytes(FormatSettingsText(entries, style));
}

TEST_P(SettingsTextReadTest, ReadsTheEntriesAndWritesThemSoThatTheyReadBack)
{
    const VReadCase& c = GetParam();
    const VSettingsText read = ParseSettingsText(c.text);
    EXPECT_EQ(read.entries, c.entries);
    EXPECT_EQ(read.notes.size(), c.notes) << (read.notes.empty() ? "" : WStringToUtf8(read.notes.front()));
    // The styles are opposites: groups under headers with plain line feeds, then full paths on
    // each line with a byte order mark and CRLF.
    for (const VSettingsTextStyle style : {VSettingsTextStyle{true, false, false}, VSettingsTextStyle{false, true, true}})
    {
        const std::wstring text = Written(read.entries, style);
        const VSettingsText again = ParseSettingsText(text);
        EXPECT_EQ(again.entries, read.entries) << WStringToUtf8(text);
        EXPECT_TRUE(again.notes.empty()) << WStringToUtf8(text);
        // Only entries are handed to the writer, so the comments of the input are gone from the
        // new text.
        EXPECT_FALSE(again.hasComments);
    }
}

// Paths resolve like directories: [a//./b/..] leaves a, so c becomes a/c, and ../y under [x]
// becomes y. Of repeated keys the last value wins, with one note for each repeat; a repeated
// header alone adds none. Unknown escapes stay as they are, so C:\data\x is unchanged while \t
// becomes a tab. Inputs with a NUL pass their length, 10 and 22, because the constructor would
// otherwise stop at it. The byte order mark is a literal of its own, or its hex escape would
// swallow the following a.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SettingsTextReadTest,
    testing::Values(
        VReadCase{"Plain", L"a=1\nb = two words \n", {{L"a", L"1"}, {L"b", L"two words"}}, 0},
        VReadCase{"GroupsAndPaths",
                  L"top=0\n[Окно]\nширина=10\n[a/b]\nc/d=x\n",
                  {{L"top", L"0"}, {L"Окно/ширина", L"10"}, {L"a/b/c/d", L"x"}},
                  0},
        // A flat line of an older file names the groups in its key.
        VReadCase{"FlatPath", L"Раздел/ключ=Путь\n", {{L"Раздел/ключ", L"Путь"}}, 0},
        VReadCase{"LineEnds", L"\xFEFF" L"a=1\r\nb=2\rc=3\n", {{L"a", L"1"}, {L"b", L"2"}, {L"c", L"3"}}, 0},
        VReadCase{"Comments", L"; one\n  # two\na=1 ; kept\n", {{L"a", L"1 ; kept"}}, 0},
        // The file-config library's mark of a key that may not change is no part of the name.
        VReadCase{"ImmutableMark", L"!Database=A;;/a.fdb;/a\nDatabase1=B\n",
                  {{L"Database", L"A;;/a.fdb;/a"}, {L"Database1", L"B"}}, 1},
        VReadCase{"OnlyMarks", L"!!=1\n", {}, 2},
        VReadCase{"EmptyKeys", L"=1\n  = 2\na/=3\n[g]\n..=4\n.=5\n", {}, 5},
        VReadCase{"BracketsAndEqualsInNames", L"[=]\n.k=1\n[a\\]b]\nk\\=\\[=v\n",
                  {{L"=/.k", L"1"}, {L"a]b/k=[", L"v"}}, 0},
        VReadCase{"LevelsUpAndEmpty", L"[a//./b/..]\nc=1\n[x]\n../y=2\n", {{L"a/c", L"1"}, {L"y", L"2"}}, 0},
        VReadCase{"NoEquals", L"a=1\nnothing here\n", {{L"a", L"1"}}, 1},
        VReadCase{"OpenHeader", L"[g\nk=v\n", {{L"k", L"v"}}, 1},
        VReadCase{"TextAfterHeader", L"[g] junk\nk=v\n[h] ; fine\nm=n\n", {{L"g/k", L"v"}, {L"h/m", L"n"}}, 1},
        VReadCase{"Duplicate", L"a=1\na=2\n[g]\nk=1\n[g]\nk=3\n", {{L"a", L"2"}, {L"g/k", L"3"}}, 2},
        VReadCase{"NulEndsItsValue", std::wstring(L"a=x\0y\nb=2\n", 10), {{L"a", L"x"}, {L"b", L"2"}}, 1},
        VReadCase{"NulInANameOrAlone", std::wstring(L"\0 not [\nk\0=1\n[g\0]\nm=2\n", 22), {{L"m", L"2"}}, 3},
        VReadCase{"QuotesAndEscapes",
                  L"q=\"  padded  \"\nr=a\\tb\\nc\\\\d\ns=C:\\data\\x\nt=\"\\\"in\\\"\"\nu=say \"hi\"\n",
                  {{L"q", L"  padded  "}, {L"r", L"a\tb\nc\\d"}, {L"s", L"C:\\data\\x"}, {L"t", L"\"in\""}, {L"u", L"say \"hi\""}},
                  0},
        VReadCase{"EscapedBlanksAndComments", L"\\ lead\\ =1\n\\;semi=2\n\\#hash=3\n[\\;g]\nk=4\n",
                  {{L" lead ", L"1"}, {L";semi", L"2"}, {L"#hash", L"3"}, {L";g/k", L"4"}}, 0},
        VReadCase{"TrailingBackslash", L"k\\=v\\\n", {}, 1},
        VReadCase{"EmptyValue", L"a=\nb=\"\"\n", {{L"a", L""}, {L"b", L""}}, 0}),
    [](const testing::TestParamInfo<VReadCase>& info) { return info.param.name; });

TEST(SettingsTextWrite, EscapesWhatTheReaderWouldTakeOtherwise)
{
    const VSettingsEntries entries = {{L"a", L"1"},
                                      {L"#g/k", L" x"},
                                      {L"g/[h]", L"\"q\""},
                                      {L"g/\xFEFFname", L"tab\there"},
                                      {L"!z/inner", L"ok"}};
    // The key without a group comes first, since below a header it would be read as part of that
    // group. A leading # or byte order mark gets a backslash, and values with outer blanks or
    // quotes are quoted.
    EXPECT_EQ(FormatSettingsText(entries), "a=1\n"
                                           "\n[!z]\ninner=ok\n"
                                           "\n[\\#g]\nk=\" x\"\n"
                                           "\n[g]\n\\[h\\]=\"\\\"q\\\"\"\n\\\xEF\xBB\xBFname=tab\\there\n");
    // The ! of the group z stays bare in both styles; only on the key's own name is it a mark.
    EXPECT_EQ(FormatSettingsText(entries, {false, true, true}),
              "\xEF\xBB\xBF" "!z/inner=ok\r\n\\#g/k=\" x\"\r\na=1\r\ng/\\[h\\]=\"\\\"q\\\"\"\r\ng/\\\xEF\xBB\xBFname=tab\\there\r\n");
}

// These names would change on reading: the ! is dropped, a//b turns into a/b, and dot levels
// resolve away. A NUL in a value is refused too, because the reader ends the value there: a, NUL,
// b would come back as a.
TEST(SettingsTextWrite, RefusesANameTheReaderWouldNotGiveBack)
{
    for (const std::wstring& path : std::vector<std::wstring>{L"!fixed", L"g/!fixed", L"", L"g/", L"/a", L"a//b", L"./a", L"../a", L"a/..",
                                    std::wstring(L"a\nb"), std::wstring(L"a\0b", 3)})
        EXPECT_THROW(FormatSettingsText({{path, L"v"}}), VSimpleException) << WStringToUtf8(path);
    EXPECT_THROW(FormatSettingsText({{L"k", std::wstring(L"a\0b", 3)}}), VSimpleException);
}

} // namespace
