#include "grlib/drawing/colorlist.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(empty.GetCurrent(), 0x000000ffu);

    VColorList two = ParseColorList(L"0x11;0x22");
    EXPECT_EQ(two.GetCurrent(), 0x11u);
    two.Next();
    EXPECT_EQ(two.GetCurrentIndex(), 1u);
    EXPECT_EQ(two.GetCurrent(), 0x22u);
    two.Next();
    EXPECT_EQ(two.GetCurrentIndex(), 0u);
    EXPECT_EQ(two.GetCurrent(), 0x11u);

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
    EXPECT_EQ(colors.GetCurrent(), expected.front());
}

TEST(ColorTest, ComponentsAreBytesThreeToZero)
{
    constexpr std::uint32_t color = 0x12345678;
    EXPECT_EQ(GetRed(color), 0x12);
    EXPECT_EQ(GetGreen(color), 0x34);
    EXPECT_EQ(GetBlue(color), 0x56);
    EXPECT_EQ(GetAlpha(color), 0x78);
    EXPECT_EQ(GetRed(0xff0000ff), 255);
    EXPECT_EQ(GetAlpha(0xff0000ff), 255);
    EXPECT_EQ(GetGreen(0xff0000ff), 0);
}
