/*
 * Checks that dates and page numbers in the report settings are read in one strict form, and that
 * other text gives no value.
 */
#include "report/mainframe.h"

#include <gtest/gtest.h>

TEST(ReportSettingsTextTest, DatesAreKeptMonthFirst)
{
    // A day below 13 shows the order: 4 March must give 03.04, not 04.03.
    EXPECT_EQ(FormatSettingsDate(wxDateTime(4, wxDateTime::Mar, 2025)), L"03.04.2025");
    EXPECT_EQ(FormatSettingsDate(wxDateTime(31, wxDateTime::Dec, 1999)), L"12.31.1999");
    const struct
    {
        const wchar_t* text;
        int day;
        wxDateTime::Month month;
        int year;
    } read[] = {{L"03.04.2025", 4, wxDateTime::Mar, 2025}, {L"12.31.1999", 31, wxDateTime::Dec, 1999}};
    for (const auto& c : read)
    {
        const std::optional<wxDateTime> date = ParseSettingsDate(c.text);
        ASSERT_TRUE(date.has_value());
        EXPECT_TRUE(date->IsSameDate(wxDateTime(c.day, c.month, c.year)));
    }
    // The second text fails because 31 would be the month; the third because of the character left
    // after the date.
    for (const wchar_t* text : {L"", L"31.12.1999", L"03.04.2025x", L"abc", L"03/04/2025"})
        EXPECT_FALSE(ParseSettingsDate(text).has_value()) << text;
}

TEST(ReportSettingsTextTest, APageIsADecimalNumberAndNothingElse)
{
    EXPECT_EQ(ParseSettingsPage(L"0"), 0);
    EXPECT_EQ(ParseSettingsPage(L"1"), 1);
    EXPECT_EQ(ParseSettingsPage(L"12"), 12);
    // The last number does not fit a 32-bit int.
    for (const wchar_t* text : {L"", L"abc", L"-1", L"1a", L" 1", L"9999999999"})
        EXPECT_FALSE(ParseSettingsPage(text).has_value()) << text;
}
