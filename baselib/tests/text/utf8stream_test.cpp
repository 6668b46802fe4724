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

} // namespace
