/*
 * Checks the text conversions between wide strings, UTF-8, UTF-16, CP1251 and the code page of the
 * C locale, then the number parsers, small text helpers and VUtf8Stream. Most tests run a table of
 * inputs through one function, and the conversion tests also send the result back to show that
 * nothing changes on the way. Tests that depend on the C locale set it first through
 * VScopedCLocale. The test of failed allocations works in a child process, because the limit it
 * puts on memory would break whatever runs after it.
 */
#include "baselib/platform/fspath.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/tests/fixtures/scopedlocale.h"
#include "baselib/text/strlib.h"
#include "baselib/text/utf8stream.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string cp1251Word = "\xCF\xF0\xE8\xE2\xE5\xF2"; // "Привет" in CP1251
// The same word in UTF-8: two bytes a letter, so 12 bytes against 6 in CP1251.
const std::string utf8Word = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";

// Leaves the process 16 MB of address space beyond what it uses, runs the conversion, writes
// the text of the error it throws and exits with 0; exits with 1 when it does not throw one.
[[noreturn]] void ConvertWithLittleMemory(const std::function<void()>& convert)
{
    // VmSize is the address space the process has now, in kB. The limit has to be counted from it,
    // as a fixed one could lie below what is already mapped.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line) && !line.starts_with("VmSize:"))
        ;
    // substr(7) cuts off "VmSize:", std::stoul skips the blanks before the number and stops at the
    // unit, and the shift by 10 turns kB into bytes. 16 << 20 is the 16 MB left for the
    // conversion.
    const rlimit limit{(std::stoul(line.substr(7)) << 10) + (16 << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    try
    {
        // A plain std::bad_alloc is no std::runtime_error, so it would pass by the handler below
        // and the expected exit with 0 would not happen.
        convert();
    }
    catch (const std::runtime_error& e)
    {
        // EXPECT_EXIT matches its pattern against what the child writes to stderr, so the message
        // has to go there.
        std::cerr << e.what();
        std::exit(0);
    }
    std::exit(1);
}

} // namespace

TEST(StrlibTest, Utf8RoundTripAndReplacement)
{
    EXPECT_EQ(Utf8ToWString(utf8Word), L"Привет");
    EXPECT_EQ(WStringToUtf8(L"Привет"), utf8Word);
    // Beyond the BMP: one four-byte sequence, also when the text holds it as a surrogate pair.
    EXPECT_EQ(WStringToUtf8(std::wstring(1, wchar_t(0x1F600))), "\xF0\x9F\x98\x80");
    EXPECT_EQ(WStringToUtf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xF0\x9F\x98\x80");
    // A high half without its low half becomes U+FFFD, which is EF BF BD in UTF-8. The literal is
    // split because a hex escape takes in all hex digits that follow, and "a" is one.
    EXPECT_EQ(WStringToUtf8(std::wstring{wchar_t(0xD83D), L'a'}), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(Utf8ToWString("\xF0\x9F\x98\x80"), std::wstring(1, wchar_t(0x1F600)));
    // FF occurs nowhere in UTF-8: it costs one replacement character, and decoding goes on with
    // the next byte.
    EXPECT_EQ(Utf8ToWString("a\xFF" "b"), L"a\xFFFD" L"b");
    // C0 80 is an overlong form of U+0000 and must not decode to a zero. Only the place of the
    // first replacement is checked, not how many there are.
    EXPECT_EQ(Utf8ToWString("\xC0\x80").find(L'\xFFFD'), 0u);
}

TEST(StrlibTest, Utf16Forms)
{
    const std::wstring text = L"aА" + std::wstring(1, wchar_t(0x1F600));
    // U+1F600 is one wchar_t but two UTF-16 units: less 0x10000 it is 0xF600, whose upper ten bits
    // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
    EXPECT_EQ(WStringToUtf16(text), (std::u16string{u'a', u'\x0410', u'\xD83D', u'\xDE00'}));
    EXPECT_EQ(Utf16ToWString(WStringToUtf16(text)), text);
    const std::string le = WStringToUtf16Le(L"aА");
    // The low byte comes first: "a" is 61 00 and U+0410 is 10 04. The length 4 is given because
    // the text has a zero byte inside, where a plain literal would end.
    EXPECT_EQ(le, std::string("a\0\x10\x04", 4));
    EXPECT_EQ(Utf16LeToWString(le.data(), le.size()), L"aА");
}

// Text read from UTF-16 or UTF-8 is the text its writers write: an unpaired or encoded surrogate
// reads as U+FFFD, so two texts that differ only there are one text already when read, never
// two that become one when saved.
TEST(StrlibTest, SurrogatesReadAsTheyAreWritten)
{
    struct Case
    {
        const char* name;
        std::u16string utf16; // read unless empty, else the UTF-8 bytes are
        std::string utf8;
        std::wstring read;
    };
    const std::wstring replacement(1, L'\xFFFD');
    const std::wstring emoji(1, wchar_t(0x1F600));
    // In "high before a pair" the first high half must not use up the one after it: it turns into
    // U+FFFD alone and the pair still decodes. In "UTF-8 pair of surrogates" the bytes encode D83D
    // and DE00 separately, and the two are replaced one by one rather than joined into U+1F600.
    const Case cases[] = {
        {"high alone", {u'a', u'\xD800'}, "", L"a" + replacement},
        {"low alone", {u'\xDC00', u'b'}, "", replacement + L"b"},
        {"low before high", {u'\xDC00', u'\xD800'}, "", replacement + replacement},
        {"high before a pair", {u'\xD800', u'\xD83D', u'\xDE00'}, "", replacement + emoji},
        {"pair", {u'\xD83D', u'\xDE00'}, "", emoji},
        {"UTF-8 high", {}, "\xED\xA0\x80", replacement},
        {"UTF-8 low", {}, "a\xED\xB0\x80", L"a" + replacement},
        {"UTF-8 pair of surrogates", {}, "\xED\xA0\xBD\xED\xB8\x80", replacement + replacement},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::wstring read;
        if (c.utf16.empty())
            read = Utf8ToWString(c.utf8);
        else
        {
            read = Utf16ToWString(c.utf16);
            std::string le;
            // Builds the little-endian bytes of the same units, so that Utf16LeToWString is held
            // to the result of Utf16ToWString.
            for (char16_t unit : c.utf16)
                le += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            EXPECT_EQ(Utf16LeToWString(le.data(), le.size()), c.read);
        }
        EXPECT_EQ(read, c.read);
        // A text once read is stable: writing it in either encoding and reading it again gives the
        // same text, since its surrogates are gone already.
        EXPECT_EQ(Utf16ToWString(WStringToUtf16(read)), read);
        EXPECT_EQ(Utf8ToWString(WStringToUtf8(read)), read);
    }
}

// A wide text that holds surrogates (made by hand, never read) is written alike in UTF-16 and
// UTF-8: a pair as the character it encodes, anything else unpaired as U+FFFD.
TEST(StrlibTest, SurrogatesOfWideTextsWrittenAlike)
{
    struct Case
    {
        const char* name;
        std::wstring text;
        std::u16string utf16;
    };
    // The first unit past U+10FFFF fits a wchar_t here but has no surrogate pair, so it is
    // replaced like a lone half.
    const Case cases[] = {
        {"high alone", {L'a', wchar_t(0xD800)}, {u'a', u'\xFFFD'}},
        {"low alone", {wchar_t(0xDFFF), L'b'}, {u'\xFFFD', u'b'}},
        {"low before high", {wchar_t(0xDE00), wchar_t(0xD83D)}, {u'\xFFFD', u'\xFFFD'}},
        {"pair", {wchar_t(0xD83D), wchar_t(0xDE00)}, {u'\xD83D', u'\xDE00'}},
        {"beyond U+10FFFF", {wchar_t(0x110000)}, {u'\xFFFD'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WStringToUtf16(c.text), c.utf16);
        // The UTF-8 result is compared after decoding, against the expected UTF-16 decoded too, so
        // one expected value serves both encodings.
        EXPECT_EQ(Utf8ToWString(WStringToUtf8(c.text)), Utf16ToWString(c.utf16));
    }
}

TEST(StrlibTest, Cp1251Conversions)
{
    EXPECT_EQ(Cp1251ToWString(cp1251Word), L"Привет");
    EXPECT_EQ(WStringToCp1251(L"Привет"), cp1251Word);
    // A character that CP1251 lacks becomes one question mark, and the text after it is still
    // converted.
    EXPECT_EQ(WStringToCp1251(L"a中b"), "a?b");
    // A NUL byte ends the text.
    EXPECT_EQ(Cp1251ToWString(std::string("ab\0cd", 5)), L"ab");
    // 0x98 is undefined in CP1251: a replacement character, never an exception.
    EXPECT_EQ(Cp1251ToWString("a\x98" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(Cp1251ToWString(""), L"");
    // The converters are kept between calls: a text after a failed character and after plain
    // ASCII converts as the first one did.
    EXPECT_EQ(Cp1251ToWString("plain"), L"plain");
    // The failed character stands last, so state left over from it would show in the calls that
    // follow.
    EXPECT_EQ(Cp1251ToWString(cp1251Word + "\x98"), L"Привет\xFFFD");
    EXPECT_EQ(WStringToCp1251(L"Привет中"), cp1251Word + "?");
    EXPECT_EQ(Cp1251ToWString(cp1251Word), L"Привет");
    EXPECT_EQ(WStringToCp1251(L"Привет"), cp1251Word);
}

#if defined(__SANITIZE_ADDRESS__)
#define SLEDIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
// clang names the address sanitizer by a feature test rather than g++'s macro.
#if __has_feature(address_sanitizer)
#define SLEDIX_ADDRESS_SANITIZER 1
#endif
#endif

TEST(StrlibTest, AnAllocationFailureOfACodePageConversionIsTheLocatedError)
{
#if defined(SLEDIX_ADDRESS_SANITIZER)
    // The address sanitizer ends the process on a failed allocation instead of throwing.
    GTEST_SKIP() << "Allocation failures cannot be caught under the address sanitizer";
#endif
    // The child process runs this test again from the start, makes the inputs and then limits
    // its address space, so that only the conversion's buffers (four times the input) fail.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both inputs take 32 MB, as 8 << 20 wide characters have four bytes each; that is already
    // twice the room left. C0 followed by C0 is no UTF-8 sequence, so DecodeToWString has to take
    // these bytes for CP1251.
    const std::string bytes(32 << 20, '\xC0');
    const std::wstring wide(8 << 20, L'Ж');
    const std::function<void()> conversions[] = {
        [&] { Cp1251ToWString(bytes); },
        [&] { WStringToCp1251(wide); },
        [&] { DecodeToWString(bytes); },
    };
    for (const auto& convert : conversions)
    {
        // The pattern fixes the message and the source file but leaves the line number open, so
        // edits that move the throwing line do not break the test.
        EXPECT_EXIT(ConvertWithLittleMemory(convert),
                    ::testing::ExitedWithCode(0), "^Bad allocation \\[strlib\\.cpp:[0-9]+\\]$");
    }
}

TEST(StrlibTest, DecodeToWStringDetection)
{
    // No encoding is passed in: the same word arrives in two encodings, and the bytes alone decide
    // how it is read.
    EXPECT_EQ(DecodeToWString(cp1251Word), L"Привет");
    EXPECT_EQ(DecodeToWString(utf8Word), L"Привет");
    // Decoding keeps the byte order mark as U+FEFF. A caller that does not want it removes it from
    // the bytes first with StripUtf8Bom.
    EXPECT_EQ(DecodeToWString("\xEF\xBB\xBF" + utf8Word), L"\xFEFF" L"Привет");
    // "Её" in CP1251 has the structure of UTF-8 and decodes as U+0178.
    EXPECT_EQ(DecodeToWString("\xC5\xB8"), std::wstring(1, wchar_t(0x178)));
    std::string withBom = "\xEF\xBB\xBFx";
    StripUtf8Bom(withBom);
    EXPECT_EQ(withBom, "x");
    // Two of the three bytes of a mark are no mark, so the text stays as it is.
    std::string shortText = "\xEF\xBB";
    StripUtf8Bom(shortText);
    EXPECT_EQ(shortText, "\xEF\xBB");
}

TEST(StrlibTest, IsUtf8TextStructure)
{
    // Only the pattern of lead and continuation bytes counts: the overlong C0 80 and the encoded
    // surrogate ED A0 80 pass, though Utf8ToWString replaces both. A leading byte order mark
    // settles the answer even with FF after it. A stray continuation byte, a five-byte form and a
    // sequence cut short are refused.
    const struct { std::string bytes; bool utf8; } cases[] = {
        {"", true}, {"abc", true}, {"\xC0\x80", true}, {utf8Word, true}, {"\xED\xA0\x80", true},
        {"\xEF\xBB\xBF\xFF", true}, {"\x80", false}, {"\xF8\x80\x80\x80\x80", false},
        {"\xD0", false}, {"\xD0" "a", false}, {cp1251Word, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes), c.utf8) << c.bytes;
    // 7F, 7FF and FFFF are the last code points that fit one, two and three bytes; 10000 is the
    // first that needs four.
    EXPECT_EQ(Utf8SequenceLength(0x7F), 1);
    EXPECT_EQ(Utf8SequenceLength(0x7FF), 2);
    EXPECT_EQ(Utf8SequenceLength(0xFFFF), 3);
    EXPECT_EQ(Utf8SequenceLength(0x10000), 4);
}

TEST(StrlibTest, CurrentCodePageConversions)
{
    // WStringToString and StringToWString follow the C locale in force: the same word gives 6
    // bytes here and 12 after the switch to C.UTF-8 below.
    VScopedCLocale cp1251("ru_RU.CP1251");
    // Ends the test at once, since without the locale the comparisons below would be made in
    // another code page.
    ASSERT_TRUE(cp1251.ok) << "ru_RU.CP1251 locale is not installed (scripts/setup.sh generates it)";
    EXPECT_EQ(WStringToString(L"Привет"), cp1251Word);
    EXPECT_EQ(WStringToString(L"a中b"), "a?b");
    EXPECT_EQ(StringToWString(cp1251Word), L"Привет");
    EXPECT_EQ(StringToWString(std::string("ab\0cd", 5)), L"ab");

    VScopedCLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.ok);
    EXPECT_EQ(WStringToString(L"Привет"), utf8Word);
    // A bad byte gives "?" here, unlike Utf8ToWString, which gives U+FFFD for it.
    EXPECT_EQ(StringToWString("a\xFF" "b"), L"a?b");
    // An incomplete character at the end is dropped.
    EXPECT_EQ(StringToWString("ab\xD0"), L"ab");
    // A null pointer is allowed and reads as an empty text.
    EXPECT_EQ(CharToWString(nullptr), L"");
}

TEST(StrlibTest, NumbersFromText)
{
    EXPECT_DOUBLE_EQ(WStringToDouble(L"1,5"), 1.5);
    EXPECT_DOUBLE_EQ(WStringToDouble(L"1.5"), 1.5);
    EXPECT_DOUBLE_EQ(WStringToDouble(L"-2e3"), -2000.0);
    // The whole text must be a number: blanks at either end, a second comma and an empty text
    // throw.
    for (const wchar_t* bad : {L"1,5,7", L"", L"1.5 ", L" 1.5", L"abc"})
        EXPECT_THROW(WStringToDouble(bad), boost::bad_lexical_cast) << bad;
    // WStringToInt is lenient where TryParseInt is strict: it skips leading blanks, stops at the
    // first character that is no digit and gives 0 without a number, so its result cannot tell
    // "abc" from "0".
    EXPECT_EQ(WStringToInt(L"42abc"), 42);
    EXPECT_EQ(WStringToInt(L"  -7"), -7);
    EXPECT_EQ(WStringToInt(L"abc"), 0);
}

// Unlike WStringToDouble, ParseDecimalText reports a bad text by an empty optional. In "2,5,1" the
// first comma turns into a point, and the second one left in "2.5,1" makes the number invalid.
TEST(StrlibTest, DecimalTextsTakeTheFirstCommaForThePoint)
{
    const struct
    {
        const wchar_t* text;
        std::optional<double> number;
    } cases[] = {
        {L"5", 5.0},       {L"2,5", 2.5},         {L"2.5", 2.5},     {L"-3", -3.0},
        {L"-0,75", -0.75}, {L"1e3", 1000.0},      {L"abc", std::nullopt}, {L"", std::nullopt},
        {L"2,5,1", std::nullopt}, {L"2,5 ", std::nullopt}, {L"2.5,1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimalText(c.text), c.number) << WStringToUtf8(c.text);
}

TEST(StrlibTest, TryParseIntAcceptsOnlyAWholeSignedNumberThatFits)
{
    struct Case
    {
        const wchar_t* text;
        bool parsed;
        int value;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. One step beyond either end is refused rather than clamped or wrapped.
    const Case cases[] = {
        {L"0", true, 0},
        {L"42", true, 42},
        {L"+7", true, 7},
        {L"-7", true, -7},
        {L"-0", true, 0},
        {L"007", true, 7},
        {L"2147483647", true, 2147483647},
        {L"-2147483648", true, -2147483647 - 1},
        {L"+2147483647", true, 2147483647},
        {L"2147483648", false, 0},
        {L"-2147483649", false, 0},
        {L"99999999999", false, 0},
        {L"99999999999999999999999", false, 0},
        {L"", false, 0},
        {L"+", false, 0},
        {L"-", false, 0},
        {L"+-1", false, 0},
        {L"--1", false, 0},
        {L" 1", false, 0},
        {L"1 ", false, 0},
        {L"2.5", false, 0},
        {L"1,0", false, 0},
        {L"1e3", false, 0},
        {L"0x10", false, 0},
        {L"abc", false, 0},
        {L"12abc", false, 0},
        // Arabic-Indic and full-width digits are digits to the C++ locale, not here.
        {L"\x0661\x0662", false, 0},
        {L"\xFF11", false, 0},
    };
    for (const Case& c : cases)
    {
        // A start value that no case expects shows that a refused text sets the number to 0
        // instead of leaving it alone.
        int value = 12345;
        EXPECT_EQ(TryParseInt(c.text, value), c.parsed) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StrlibTest, TextUtilities)
{
    EXPECT_TRUE(ContainsWord(L"x t+ y", L"t+"));
    EXPECT_TRUE(ContainsWord(L"t+", L"t+"));
    // The first "t+" has a letter before it, so the search has to go on to the second one.
    EXPECT_TRUE(ContainsWord(L"xt+ t+", L"t+"));
    EXPECT_FALSE(ContainsWord(L"xt+", L"t+"));
    EXPECT_FALSE(ContainsWord(L"t+y", L"t+"));
    EXPECT_EQ(TrimCopy(L" \t a b \n"), L"a b");
    // An empty text holds no character that breaks the rule, so it passes; callers that need a
    // character must test for that themselves.
    EXPECT_TRUE(IsAsciiAlphanumeric(L""));
    EXPECT_TRUE(IsAsciiAlphanumeric(L"Az09"));
    EXPECT_FALSE(IsAsciiAlphanumeric(L"a_b"));
    EXPECT_FALSE(IsAsciiAlphanumeric(L"Я"));
    EXPECT_EQ(CheckMarkText(true), std::wstring(1, wchar_t(0x2713)));
    EXPECT_EQ(CheckMarkText(false), L"");
    // The separator may differ between environments, so both values are accepted.
    const std::wstring separator = GetListSeparator();
    EXPECT_TRUE(separator == L";" || separator == L",");
}

TEST(StrlibTest, SplitTextEndsAFieldAtEveryDelimiter)
{
    using Fields = std::vector<std::string>;
    struct Case
    {
        std::string text;
        std::string delimiters;
        Fields fields;
    };
    // The number of fields is the number of delimiters plus one: two blanks in a row give an empty
    // field between them, " " gives two empty fields and "" gives one. The delimiters are a set of
    // single characters, so ";,", splits at either of them.
    const Case cases[] = {
        {"a9993e  abc", " ", {"a9993e", "", "abc"}},
        {"a9993e *abc", " ", {"a9993e", "*abc"}},
        {"abc", " ", {"abc"}},
        {"", " ", {""}},
        {" ", " ", {"", ""}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {";a;", ";", {"", "a", ""}},
        {"\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C 1", " ", {"\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C", "1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitText(c.text, c.delimiters), c.fields);
    }
}

TEST(Utf8StreamTest, SaveAppendAndOpenFile)
{
    // The process id keeps test processes that run side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("utf8stream_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto saved = dir / "saved.txt";

    VUtf8Stream stream;
    stream << L"a";
    stream.WriteNewLines(1);
    stream << L"b";
    EXPECT_EQ(stream.GetBuffer(), "a\nb");
    ASSERT_TRUE(stream.SaveToFile(saved.wstring()));
    // The buffer keeps a bare line feed and no mark; SaveToFile adds the byte order mark and
    // writes CR LF.
    EXPECT_EQ(ReadBytes(saved), "\xEF\xBB\xBF" "a\r\nb");

    const auto appended = dir / "appended.txt";
    ASSERT_TRUE(stream.AppendToFile(appended.wstring()));
    ASSERT_TRUE(stream.AppendToFile(appended.wstring()));
    // AppendToFile creates the file if needed, writes no byte order mark and leaves the buffer
    // alone, so a second call adds the same text again.
    EXPECT_EQ(ReadBytes(appended), "a\r\nba\r\nb");
    EXPECT_FALSE(stream.SaveToFile((dir / "missing" / "x.txt").wstring()));
    // Counts the buffer "a\nb", not the 7 bytes saved, and the failed save has not changed it.
    EXPECT_EQ(stream.GetSize(), 3u);

    VUtf8Stream direct;
    const auto opened = dir / "opened.txt";
    ASSERT_TRUE(direct.OpenFile(opened.wstring()));
    // Text put in through Stream() is followed by Flush before the file is looked at; WriteTabs
    // below gets to the file without one.
    direct.Stream() << 1.5 << L" Я";
    direct.Flush();
    direct.WriteTabs(2);
    EXPECT_TRUE(direct.GetBuffer().empty());
    // With a file open the buffer stays empty and the size counts what went to the file: 3 bytes
    // of mark, 6 for "1.5 Я" with its two-byte letter, and 2 tabs.
    EXPECT_EQ(direct.GetSize(), 3u + 6u + 2u);
    EXPECT_EQ(ReadBytes(opened), "\xEF\xBB\xBF" "1.5 \xD0\xAF\t\t");

    // Opening another file moves the writer there; the first file keeps what it got.
    const auto second = dir / "second.txt";
    ASSERT_TRUE(direct.OpenFile(second.wstring()));
    direct << L"b";
    EXPECT_EQ(ReadBytes(second), "\xEF\xBB\xBF" "b");
    EXPECT_EQ(ReadBytes(opened), "\xEF\xBB\xBF" "1.5 \xD0\xAF\t\t");
    EXPECT_FALSE(direct.OpenFile((dir / "missing" / "x.txt").wstring()));
    std::filesystem::remove_all(dir);
}

TEST(Utf8StreamTest, CyrillicPathsWhateverTheLocale)
{
    // The "C" locale has no Cyrillic, so a file name converted through the current code page would
    // be lost; the path has to go through UTF-8.
    VScopedCLocale classic("C");
    ASSERT_TRUE(classic.ok);
    const auto dir = std::filesystem::temp_directory_path() / ("utf8stream_ru_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::wstring path = Utf8ToWString(dir.string()) + L"/отчёт.html";
    VUtf8Stream stream;
    stream << L"ы";
    ASSERT_TRUE(stream.SaveToFile(path));
    EXPECT_EQ(ReadBytes(ToFsPath(path)), "\xEF\xBB\xBF\xD1\x8B");
    EXPECT_EQ(FromFsPath(ToFsPath(path)), path);
    std::filesystem::remove_all(dir);
}
