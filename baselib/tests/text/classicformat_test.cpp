#include "baselib/text/classicformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// The number text is the one the "C" stream gives through the format, for the values stored
// rows and notes meet: ordinary and rounding edges, exponents, signed zero, infinities and NaN.
TEST(ClassicFormat, NumberTextIsTheStreamsText)
{
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             1.005,
                             -12.25,
                             123456.5,
                             999999.5,
                             1234567.0,
                             1e-5,
                             0.0001,
                             2.0 / 3.0,
                             1e30,
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (const double value : values)
    {
        const std::wstring streamed = (ClassicFormat(L"%1%") % value).str();
        EXPECT_EQ(ClassicNumberText(value), std::string(streamed.begin(), streamed.end())) << value;
    }
    EXPECT_EQ(ClassicNumberText(1234567.0), "1.23457e+06");
}

// The fixed text rounds the exact binary value to nearest, ties to even, as "%.*f" does.
TEST(ClassicFormat, FixedTextIsThePrintfText)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{456.4, 0, "456"},
                          {2.5, 0, "2"},
                          {3.5, 0, "4"},
                          {-0.4, 0, "-0"},
                          {0.125, 2, "0.12"},
                          {0.375, 2, "0.38"},
                          {1.005, 2, "1.00"},
                          {123456.0, 2, "123456.00"},
                          {-12.25, 1, "-12.2"},
                          {1e20, 0, "100000000000000000000"},
                          {std::numeric_limits<double>::infinity(), 2, "inf"},
                          {std::nan(""), 0, "nan"},
                          {0.5, -3, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(ClassicFixedText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}
