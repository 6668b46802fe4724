/*
 * Pins the text form of hot keys in both directions, ParseHotKey from text to key and HotKeyToText
 * back, and the comparison of keys. The tables show the constructor's order: key code, alt, ctrl,
 * shift. Parsing refuses two modifiers while writing prints all three, so the two directions are
 * not inverses.
 */
#include "grlib/drawing/hotkey.h"

#include "baselib/text/strlib.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::string RuntimeErrorText(const std::wstring& text)
{
    try
    {
        ParseHotKey(text);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(HotKeyTest, ParsesKeysAndOneModifier)
{
    struct Case
    {
        const wchar_t* text;
        VHotKey expected;
    };
    // A single letter stands for its character code with its case kept (S is 83, s is 115); a
    // longer key is read as a decimal number. Modifier names ignore case, and an unknown one such
    // as foo is dropped without an error.
    const Case cases[] = {
        {L"Ctrl+S", VHotKey(83, false, true, false)},
        {L"s", VHotKey(115, false, false, false)},
        {L"127", VHotKey(127, false, false, false)},
        {L"-5", VHotKey(-5, false, false, false)},
        {L"foo+S", VHotKey(83, false, false, false)},
        {L"ALT+s", VHotKey(115, true, false, false)},
        {L"shift+315", VHotKey(315, false, false, true)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHotKey(c.text), c.expected) << WStringToUtf8(c.text);
}

TEST(HotKeyTest, RefusesWhatIsNoHotKey)
{
    EXPECT_EQ(RuntimeErrorText(L"ctrl+shift+S").rfind("Ошибка разбора строки: ctrl+shift+S [", 0), 0u);
    EXPECT_EQ(RuntimeErrorText(L"Ctrl+").rfind("Out of bounds [", 0), 0u);
    EXPECT_EQ(RuntimeErrorText(L"").rfind("Out of bounds [", 0), 0u);
    EXPECT_EQ(RuntimeErrorText(L"+").rfind("Out of bounds [", 0), 0u);
    // 2147483648 is one past the largest 32-bit int, and the trailing blank in the last text is
    // not skipped. bad_lexical_cast derives from std::bad_cast, so RuntimeErrorText would let it
    // pass uncaught.
    for (const wchar_t* text : {L"Delete", L"Ctrl+F1", L"2147483648", L"12 "})
        EXPECT_THROW(ParseHotKey(text), boost::bad_lexical_cast) << WStringToUtf8(text);
}

TEST(HotKeyTest, TextOfAHotKey)
{
    struct Case
    {
        VHotKey key;
        const wchar_t* expected;
    };
    // 315 is 256 + 59 and prints as character 59, the semicolon; 256 has a zero low byte and
    // leaves nothing after the plus. 0xC0 is the Cyrillic А of Windows-1251.
    const Case cases[] = {
        {VHotKey(83, true, false, true), L"ALT+SHIFT+S"},
        {VHotKey(83, true, true, true), L"ALT+CTRL+SHIFT+S"},
        {VHotKey(90, false, true, false), L"CTRL+Z"},
        {VHotKey(315, false, false, false), L";"},
        {VHotKey(0xC0, false, false, false), L"А"},
        {VHotKey(256, false, true, false), L"CTRL+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyToText(c.key), c.expected) << c.key.GetKey();
}

TEST(HotKeyTest, EqualOnlyInAllFourFields)
{
    const VHotKey ctrlS(83, false, true, false);
    EXPECT_EQ(ctrlS, VHotKey(83, false, true, false));
    EXPECT_FALSE(ctrlS == VHotKey(83, false, false, false));
    EXPECT_FALSE(ctrlS == VHotKey(83, true, true, false));
    EXPECT_FALSE(ctrlS == VHotKey(83, false, true, true));
    EXPECT_FALSE(ctrlS == VHotKey(84, false, true, false));
    EXPECT_TRUE(ctrlS.HasModifiers());
    EXPECT_FALSE(VHotKey(83, false, false, false).HasModifiers());
}
