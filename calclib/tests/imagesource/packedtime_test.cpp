/*
 * Checks that a 32-bit packed time turns into a five-field name, the year padded with spaces and
 * the rest with zeros.
 */
#include "calclib/imagesource/packedtime.h"

#include <gtest/gtest.h>

namespace {

// Nothing masks the fields, so month 16 would change the year. 2023-05-17 10:42 packs to
// 0x7e758aaa.
std::uint32_t Pack(std::uint32_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour,
                   std::uint32_t minute)
{
    return (year << 20) | (month << 16) | (day << 11) | (hour << 6) | minute;
}

TEST(PackedTime, NamesTheFileByItsFiveFields)
{
    const struct
    {
        std::uint32_t code;
        const wchar_t* name;
    } cases[] = {
        {Pack(2023, 5, 17, 10, 42), L"2023_05_17_10_42"},
        {Pack(2024, 12, 31, 23, 59), L"2024_12_31_23_59"},
        {Pack(999, 1, 2, 3, 4), L" 999_01_02_03_04"},
        {0, L"   0_00_00_00_00"},
        {0xFFFFFFFFu, L"4095_15_31_31_63"},
    };
    for (const auto& item : cases)
        EXPECT_EQ(FormatPackedTime(item.code), item.name) << item.code;
}

} // namespace
