/*
 * Checks colours packed into 32 bits as red, green, blue and alpha from the highest byte down:
 * parsing them from text, building them from components, taking them apart, and stepping through a
 * list of them. Parsing never reports an error, as unreadable text becomes 0. A list keeps a
 * current index that Next moves on and wraps, while GetCurrent reads without moving it.
 */
#include "grlib/drawing/colorlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

TEST(ColorTest, ParseColorReadsTheLeadingHexadecimalNumber)
{
    struct Case
    {
        std::wstring text;
        std::uint32_t expected;
    };
    // Reading stops at the first character that is no hexadecimal digit, so 0x12zz gives 0x12, and
    // text with no digits at its start gives 0, the same as a written zero. A minus sign wraps
    // within 32 bits: -1 becomes 0xffffffff.
    const Case cases[] = {
        {L"0xff0000ff", 0xff0000ff},
        {L"ff0000ff", 0xff0000ff},
        {L"0XFF0000FF", 0xff0000ff},
        {L" 0x10", 0x10},
        {L"0x12zz", 0x12},
        {L"0x00000000", 0},
        {L"zz", 0},
        {L"", 0},
        {L"0x", 0},
        {L"x10", 0},
        {L"+0x10", 0x10},
        {L"-1", 0xffffffff},
        {L"ffffffff", 0xffffffff},
        // Beyond 32 bits: the largest value, opaque white.
        {L"0x1ff0000ff", 0xffffffff},
        {L"0xffffffffffffffffffff", 0xffffffff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColor(c.text), c.expected) << c.text;
}

TEST(ColorTest, ParseColorListKeepsEveryPiece)
{
    struct Case
    {
        std::wstring text;
        std::vector<std::uint32_t> expected;
    };
    // Each semicolon separates two pieces, and an empty piece counts as colour 0. Positions are
    // thus kept: an empty text gives one colour, and a trailing semicolon adds one.
    const Case cases[] = {
        {L"0xff0000ff;;0x00ff00ff", {0xff0000ff, 0, 0x00ff00ff}},
        {L"", {0}},
        {L"0x1;", {1, 0}},
        {L"0x1;0x2;0x3", {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        const VColorList list = ParseColorList(c.text);
        EXPECT_EQ(list.GetColors(), c.expected) << c.text;
        EXPECT_EQ(list.GetCurrentIndex(), 0u) << c.text;
    }
}

TEST(ColorTest, ColorListStepsThroughItsColoursAndWraps)
{
    const VColorList empty;
    // An empty list still has a current colour, opaque black, so callers need not test for
    // emptiness.
    EXPECT_EQ(empty.GetCurrent(), 0x000000ffu);

    VColorList two = ParseColorList(L"0x11;0x22");
    EXPECT_EQ(two.GetCurrent(), 0x11u);
    two.Next();
    EXPECT_EQ(two.GetCurrentIndex(), 1u);
    EXPECT_EQ(two.GetCurrent(), 0x22u);
    two.Next();
    EXPECT_EQ(two.GetCurrentIndex(), 0u);
    EXPECT_EQ(two.GetCurrent(), 0x11u);

    // With two colours the valid indexes are 0 and 1. The setter takes 2 without complaint; the
    // error comes when the colour is read.
    two.SetCurrentIndex(2);
    EXPECT_THROW(two.GetCurrent(), std::out_of_range);
}

TEST(ColorTest, DefaultGraphColoursAreTheTenInOrder)
{
    const std::vector<std::uint32_t> expected = {0x3333ffff, 0x008000ff, 0x993366ff, 0xffcc33ff, 0x999900ff,
                                                 0x3399ccff, 0xff00ffff, 0x339933ff, 0x33ffffff, 0x000000ff};
    VColorList colors = DefaultGraphColors();
    EXPECT_EQ(colors.GetColors(), expected);
    for (const std::uint32_t color : expected)
    {
        EXPECT_EQ(colors.GetCurrent(), color);
        colors.Next();
    }
    // Ten steps through ten colours lead back to the first.
    EXPECT_EQ(colors.GetCurrent(), expected.front());
}

TEST(ColorTest, ComponentsAreBytesThreeToZero)
{
    constexpr std::uint32_t color = 0x12345678;
    EXPECT_EQ(GetRed(color), 0x12);
    EXPECT_EQ(GetGreen(color), 0x34);
    EXPECT_EQ(GetBlue(color), 0x56);
    EXPECT_EQ(GetAlpha(color), 0x78);
    // With the top bit set, a signed shift would give -1 instead of 255.
    EXPECT_EQ(GetRed(0xff0000ff), 255);
    EXPECT_EQ(GetAlpha(0xff0000ff), 255);
    EXPECT_EQ(GetGreen(0xff0000ff), 0);
}

TEST(ColorTest, MakeColorPacksClampedComponentsRedHighest)
{
    struct Case
    {
        int red, green, blue, alpha;
        std::uint32_t expected;
    };
    // Clamping has to come before packing: a green of 1000 is 0x3e8, and shifted as it is would
    // spill 3 into the red byte, while a blue of -200 would set the bits of the components above
    // it.
    const Case cases[] = {
        {0, 0, 128, 255, 0x000080ff},
        {0, 128, 0, 80, 0x00800050},
        {128, 128, 0, 64, 0x80800040},
        {255, 0, 0, 0, 0xff000000},
        {1, 2, 3, 4, 0x01020304},
        // A component past its byte stays in it, at 255 or 0.
        {256, 0, 0, 255, 0xff0000ff},
        {0, 1000, 0, 255, 0x00ff00ff},
        {0, 0, 0, 300, 0x000000ff},
        {-1, 0, 0, 255, 0x000000ff},
        {0, 0, -200, 7, 0x00000007},
        {300, 0, 255, 128, 0xff00ff80},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MakeColor(c.red, c.green, c.blue, c.alpha), c.expected)
            << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
        EXPECT_EQ(GetRed(MakeColor(c.red, c.green, c.blue, c.alpha)), std::clamp(c.red, 0, 255));
    }
    // The card's colour texts read back as the colours built from their components.
    EXPECT_EQ(MakeColor(128, 128, 0, 64), ParseColor(L"0x80800040"));
}

TEST(ColorTest, MakeOpaqueColorHasAlpha255)
{
    EXPECT_EQ(MakeOpaqueColor(0, 0, 128), 0x000080ffu);
    // 51 is 0x33, so this is 0x3333ffff, the first of the default colours.
    EXPECT_EQ(MakeOpaqueColor(51, 51, 255), DefaultGraphColors().GetColors().front());
    // Out-of-range components are clamped here too: 300 to 255 and -5 to 0.
    EXPECT_EQ(MakeOpaqueColor(300, -5, 0), 0xff0000ffu);
    EXPECT_EQ(MakeOpaqueColor(0, 0, 300), 0x0000ffffu);
    EXPECT_EQ(GetAlpha(MakeOpaqueColor(1, 2, 3)), 255);
}
