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
