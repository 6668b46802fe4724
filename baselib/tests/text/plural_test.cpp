#include "baselib/text/plural.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

// The form by the last two digits, for a noun in the nominative and one after "для" (genitive),
// where the forms of few and many are the same.
TEST(PluralTest, TheNounTakesTheFormItsNumberAsks)
{
    const VNounForms trips{L"проезд", L"проезда", L"проездов"};
    const VNounForms ofFiles{L"файла", L"файлов", L"файлов"};
    struct Case
    {
        std::int64_t number;
        const wchar_t* trips;
        const wchar_t* ofFiles;
    };
    const Case cases[] = {
        {0, L"0 проездов", L"0 файлов"},      {1, L"1 проезд", L"1 файла"},        {2, L"2 проезда", L"2 файлов"},
        {4, L"4 проезда", L"4 файлов"},       {5, L"5 проездов", L"5 файлов"},     {10, L"10 проездов", L"10 файлов"},
        {11, L"11 проездов", L"11 файлов"},   {12, L"12 проездов", L"12 файлов"},  {14, L"14 проездов", L"14 файлов"},
        {15, L"15 проездов", L"15 файлов"},   {21, L"21 проезд", L"21 файла"},     {22, L"22 проезда", L"22 файлов"},
        {25, L"25 проездов", L"25 файлов"},   {101, L"101 проезд", L"101 файла"},  {111, L"111 проездов", L"111 файлов"},
        {112, L"112 проездов", L"112 файлов"}, {1003, L"1003 проезда", L"1003 файлов"}, {-1, L"-1 проезд", L"-1 файла"},
        {-3, L"-3 проезда", L"-3 файлов"},    {-7, L"-7 проездов", L"-7 файлов"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CountText(c.number, trips), c.trips) << c.number;
        EXPECT_EQ(CountText(c.number, ofFiles), c.ofFiles) << c.number;
    }
    // The lowest number has a value: its last digits are 08.
    EXPECT_EQ(NounForNumber(std::numeric_limits<std::int64_t>::min(), trips), L"проездов");
    EXPECT_EQ(NounForNumber(std::numeric_limits<std::int64_t>::max(), trips), L"проездов");
}
