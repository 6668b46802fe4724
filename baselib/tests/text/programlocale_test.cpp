#include "baselib/text/programlocale.h"
#include "baselib/text/strlib.h"

#include "baselib/tests/fixtures/scopedlocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

namespace {

std::string PrintNumber(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace

TEST(ProgramLocaleTest, TextFromTheEnvironmentNumbersWithAPoint)
{
    const struct { const char* environment; const char* ctype; std::string word; } cases[] = {
        // The user's code page decides the narrow text; numbers keep the point.
        {"ru_RU.CP1251", "ru_RU.CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"ru_RU.UTF-8", "ru_RU.UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        // A locale that is not installed still gives UTF-8 text handling.
        {"xx_NO.SUCH", "C.UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        // So does an environment without a locale.
        {"C", "C.UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    };
    for (const auto& c : cases)
    {
        VScopedLocaleEnvironment environment(c.environment);
        SetProgramLocale();
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.ctype) << c.environment;
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << c.environment;
        EXPECT_EQ(PrintNumber(1.5), "1.50") << c.environment;
        EXPECT_EQ(WStringToString(L"Привет"), c.word) << c.environment;
        EXPECT_EQ(std::locale().name(), "C") << c.environment;
    }
}
