#include "baselib/text/decimalrounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// Ties are rounded away from zero on the written digits, where the double nearest to the text
// lies on the other side of the tie (1.005 is 1.00499999999999989... as a double).
TEST(DecimalRounding, RoundsTheWrittenDigitsHalfAwayFromZero)
{
    struct Case
    {
        const char* text;
        int decimals;
        std::optional<std::int64_t> rounded;
    };
    const Case cases[] = {
        {"1.005", 2, 101},
        {"4.015", 2, 402},
        {"-1.005", 2, -101},
        {"-4.015", 2, -402},
        {"0.125", 2, 13},
        {"-0.125", 2, -13},
        {"1.0049999", 2, 100},
        {"-1.0049999", 2, -100},
        {"2.5", 0, 3},
        {"-2.5", 0, -3},
        {"0.4999", 0, 0},
        {"-0.004", 2, 0},
        {"12", 2, 1200},
        {"12.", 2, 1200},
        {".5", 2, 50},
        {"-.005", 2, -1},
        {"007.10", 2, 710},
        {"1.005e1", 2, 1005},
        {"1005e-3", 2, 101},
        {"1.5E+2", 0, 150},
        {"-2.5e-1", 0, 0},
        {"-5e-1", 0, -1},
        {"0", 2, 0},
        {"-0", 2, 0},
        {"0e999", 2, 0},
        {"92233720368547758.07", 2, std::numeric_limits<std::int64_t>::max()},
        {"-92233720368547758.08", 2, std::numeric_limits<std::int64_t>::min()},
        {"92233720368547758.08", 2, std::nullopt},
        {"1e30", 2, std::nullopt},
        {"", 2, std::nullopt},
        {"-", 2, std::nullopt},
        {".", 2, std::nullopt},
        {"+1.5", 2, std::nullopt},
        {" 1.5", 2, std::nullopt},
        {"1.5 ", 2, std::nullopt},
        {"1,5", 2, std::nullopt},
        {"1.2.3", 2, std::nullopt},
        {"1e", 2, std::nullopt},
        {"1e+-2", 2, std::nullopt},
        {"NULL", 2, std::nullopt},
        {"nan", 2, std::nullopt},
        {"inf", 2, std::nullopt},
        {"0x1A", 2, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RoundDecimalText(std::string(c.text), c.decimals), c.rounded);
        EXPECT_EQ(RoundDecimalText(std::wstring(c.text, c.text + std::char_traits<char>::length(c.text)), c.decimals),
                  c.rounded);
    }
    EXPECT_EQ(RoundDecimalText(std::wstring(L"1.5\u00A0"), 2), std::nullopt);
}
