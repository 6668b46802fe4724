#include "baselib/text/utf8stream.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <locale>

namespace {

// Numbers take the wide stream's current format and reach the buffer at once.
TEST(Utf8StreamTest, NumbersFollowTheStreamFormatAndAreFlushed)
{
    VUtf8Stream out(false);
    out << std::uint32_t(4000000000u);
    EXPECT_EQ(out.GetBuffer(), "4000000000");
    out.Stream() << std::fixed << std::setprecision(2);
    out << L";" << 3.0 << L";" << -0.125f << L";" << 1234567.891;
    EXPECT_EQ(out.GetBuffer(), "4000000000;3.00;-0.12;1234567.89");
}

// Manipulators go straight into the page stream and hold for every later number.
TEST(Utf8StreamTest, ManipulatorsSetTheFormatOfLaterNumbers)
{
    VUtf8Stream out(false);
    out << std::fixed << std::setprecision(2) << 3.14159;
    EXPECT_EQ(out.GetBuffer(), "3.14");
    out << L" " << 2.0 << L" " << 0.125f << L" " << std::setw(6) << 1.5 << L"|" << 7.0;
    EXPECT_EQ(out.GetBuffer(), "3.14 2.00 0.12   1.50|7.00");
    out.ClearBuffer();
    out << std::scientific << std::setprecision(1) << 1500.0;
    EXPECT_EQ(out.GetBuffer(), "1.5e+03");
}

TEST(Utf8StreamTest, IntegersAreWrittenWhole)
{
    const struct
    {
        const char* expected;
        void (*write)(VUtf8Stream&);
    } cases[] = {
        {"18446744073709551615", [](VUtf8Stream& out) { out << std::uint64_t(18446744073709551615ull); }},
        {"-5", [](VUtf8Stream& out) { out << std::int32_t(-5); }},
        {"-2147483648", [](VUtf8Stream& out) { out << std::int32_t(-2147483647 - 1); }},
        {"0", [](VUtf8Stream& out) { out << std::uint64_t(0); }},
        // Fixed notation and a precision leave integers as they are.
        {"12", [](VUtf8Stream& out) { out << std::fixed << std::setprecision(3) << 12; }},
    };
    for (const auto& c : cases)
    {
        VUtf8Stream out(false);
        c.write(out);
        EXPECT_EQ(out.GetBuffer(), c.expected);
    }
}

} // namespace
