/*
 * Checks that a precision of zero or more gives that many fixed decimals and a negative one leaves
 * the default notation.
 */
#include "live/text/fixedstream.h"

#include <gtest/gtest.h>

TEST(FixedStreamTest, FixedDecimalsOrTheDefaultNotation)
{
    // -0.0625 is exact in binary, so three decimals are a tie, which goes to the even digit:
    // -0.062.
    const struct { int precision; double value; const wchar_t* text; } cases[] = {
        {2, 1.5, L"1.50"},
        {0, 2.6, L"3"},
        {3, -0.0625, L"-0.062"},
        {1, 1e7, L"10000000.0"},
        {-1, 1.5, L"1.5"},
        {-1, 1e7, L"1e+07"},
        {-5, 0.125, L"0.125"},
    };
    for (const auto& c : cases)
    {
        std::wostringstream stream = MakeFixedStream(c.precision);
        stream << c.value << L" км";
        EXPECT_EQ(stream.str(), std::wstring(c.text) + L" км") << c.precision << " " << c.value;
    }
}
