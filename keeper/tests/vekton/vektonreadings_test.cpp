/*
 * Checks the readers that turn ВЕКТОН texts into whole numbers of 32 and 64 bits and into
 * decimals, calling them directly on literals. Each returns an optional, so a refused text
 * compares equal to nullopt and can't be mistaken for a zero.
 */
#include "keeper/vekton/vektonreadings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

TEST(VektonReadingsTest, AWholeNumberIsTheWholeTextInBaseTen)
{
    struct VCase
    {
        const wchar_t* text;
        std::optional<std::int32_t> value;
    };
    // Blanks before the number and one sign are accepted, but whatever follows the last digit
    // refuses the whole text: "\t 12" gives 12, "12 " gives nothing.
    const VCase cases[] = {
        {L"12", 12},
        {L" 12", 12},
        {L"\t 12", 12},
        {L"+12", 12},
        {L"-12", -12},
        {L"0012", 12},
        {L"2147483647", 2147483647},
        {L"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {L"2147483648", std::nullopt},
        {L"12 ", std::nullopt},
        {L"12.0", std::nullopt},
        {L"", std::nullopt},
        {L" ", std::nullopt},
        {L"NULL", std::nullopt},
        {L"0x1A", std::nullopt},
        {L"+-12", std::nullopt},
        {L"+", std::nullopt},
        {L"-", std::nullopt},
        {L"1 2", std::nullopt},
        {L"١٢", std::nullopt},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(ReadVektonInt32(c.text), c.value) << c.text;
}

TEST(VektonReadingsTest, ARowstampTakesTheSixtyFourBitRange)
{
    // One past the 32-bit maximum, refused by ReadVektonInt32 above, is an ordinary value here.
    EXPECT_EQ(ReadVektonInt64(L"2147483648"), 2147483648LL);
    EXPECT_EQ(ReadVektonInt64(L" -9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // One past the 64-bit maximum gives no value, neither a clamped nor a wrapped one.
    EXPECT_EQ(ReadVektonInt64(L"9223372036854775808"), std::nullopt);
    EXPECT_EQ(ReadVektonInt64(L"abc"), std::nullopt);
}

TEST(VektonReadingsTest, ADecimalIsReadInTheCLocaleAndFiniteOnly)
{
    struct VCase
    {
        const wchar_t* text;
        std::optional<double> value;
    };
    // The texts as GetNumberText gives them: "1520,25" arrives as "1520.25".
    const VCase cases[] = {
        {L"1520.25", 1520.25}, {L"-0.5", -0.5},         {L"12", 12.0},          {L"nan", std::nullopt},
        {L"inf", std::nullopt}, {L"-inf", std::nullopt}, {L"1e999", std::nullopt}, {L"", std::nullopt},
        {L"NULL", std::nullopt}, {L"1520.25 ", std::nullopt}, {L"1520,25", std::nullopt},
    };
    // The comparison has no tolerance: the reader must give the very double of the literal.
    for (const VCase& c : cases)
        EXPECT_EQ(ReadVektonDecimal(c.text), c.value) << c.text;
}

TEST(VektonReadingsTest, AFieldsDecimalTakesItsFirstCommaForThePoint)
{
    struct VCase
    {
        const wchar_t* text;
        std::optional<double> value;
    };
    // The field's own text, as the package holds it.
    const VCase cases[] = {
        {L"1520,25", 1520.25},  {L"1520.25", 1520.25},  {L"-0,5", -0.5},         {L"12", 12.0},
        {L"1e3", 1000.0},       {L"1,2,3", std::nullopt}, {L"1,2.3", std::nullopt}, {L",5", 0.5},
        {L"", std::nullopt},    {L"NULL", std::nullopt}, {L"nan", std::nullopt},  {L"1520,25 ", std::nullopt},
        {L"١٫٥", std::nullopt}, {L"1\u00A05", std::nullopt},
    };
    // Only the first comma becomes a point: "1,2,3" turns into "1.2,3", whose tail refuses it, and
    // "1,2.3" into "1.2.3".
    for (const VCase& c : cases)
        EXPECT_EQ(ReadVektonFieldDecimal(c.text), c.value) << c.text;
}
