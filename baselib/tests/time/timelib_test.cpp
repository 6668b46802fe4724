/*
 * Checks VTime, a calendar time kept in separate fields, along with ParseTime, FormatDuration and
 * WeekSecondsDiff. The tests fill the fields by hand or from seconds, a std::tm or text, then
 * compare the fields or the formatted text. Conversions between fields and seconds go through the
 * local time zone, so tests with fixed expected values set one with VScopedTimeZone before they
 * convert. The weekday is a field of its own that some ways of making a value fill in and others
 * leave at 0.
 */
#include "baselib/time/timelib.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include "baselib/tests/fixtures/scopedtimezone.h"

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Stores the numbers as given, without a check or a carry, so tests can also make dates that do
// not exist. The weekday keeps its default.
VTime MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    VTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = ms;
    return t;
}

// Leaves out the weekday; tests that care about it compare it themselves.
void ExpectFields(const VTime& t, int year, int month, int day, int hour, int minute, int second, int ms)
{
    EXPECT_EQ(t.year, year);
    EXPECT_EQ(t.month, month);
    EXPECT_EQ(t.day, day);
    EXPECT_EQ(t.hour, hour);
    EXPECT_EQ(t.minute, minute);
    EXPECT_EQ(t.second, second);
    EXPECT_EQ(t.millisecond, ms);
}

} // namespace

TEST(TimeTest, FixedFormats)
{
    const VTime t = MakeTime(2024, 1, 5, 10, 7, 30, 45);
    EXPECT_EQ(t.FormatDateISO(), L"2024-01-05");
    EXPECT_EQ(t.FormatDateISONarrow(), "2024-01-05");
    EXPECT_EQ(t.FormatDate(), L"05.01.2024");
    EXPECT_EQ(t.FormatMonthYear(), "01-2024");
    EXPECT_EQ(t.FormatTimeOfDay(), L"10:07:30");
    EXPECT_EQ(t.ToCompactWString(), L"240105100730");
    EXPECT_EQ(t.ToIsoWString(), L"2024-01-05T10:07:30");

    struct Case
    {
        int precision;
        const char* iso;
        const char* ru;
    };
    // Precision 1 stops at the minute and 3 adds milliseconds, while 2 and 0 both end at the
    // second. Milliseconds follow a point in the ISO form but a colon in the other one.
    const Case cases[] = {
        {1, "2024-01-05 10:07", "05.01.2024 10:07"},
        {3, "2024-01-05 10:07:30.045", "05.01.2024 10:07:30:045"},
        {2, "2024-01-05 10:07:30", "05.01.2024 10:07:30"},
        {0, "2024-01-05 10:07:30", "05.01.2024 10:07:30"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.precision);
        EXPECT_EQ(t.ToString(c.precision), c.iso);
        // The expected text is plain ASCII, so widening it character by character is enough.
        EXPECT_EQ(t.ToWString(c.precision), std::wstring(c.iso, c.iso + std::string(c.iso).size()));
        EXPECT_EQ(t.ToStringRu(c.precision), c.ru);
        EXPECT_EQ(t.ToWStringRu(c.precision), std::wstring(c.ru, c.ru + std::string(c.ru).size()));
    }
}

TEST(TimeTest, FormatsParseBack)
{
    // The two textual date forms read back to the value they were written from.
    const VTime t = MakeTime(2023, 12, 31, 23, 59, 58, 7);
    const VTime iso = ParseTime(t.ToString(2));
    ExpectFields(iso, 2023, 12, 31, 23, 59, 58, 0);
    // The full precision is read back from the form with the colon: ParseTime splits the time at
    // colons and would refuse "58.007" as a number.
    ExpectFields(ParseTime(t.ToStringRu(3)), 2023, 12, 31, 23, 59, 58, 7);
    ExpectFields(ParseTime(t.ToStringRu(1)), 2023, 12, 31, 23, 59, 0, 0);
    ExpectFields(ParseTime(t.FormatDateISONarrow()), 2023, 12, 31, 0, 0, 0, 0);
}

TEST(TimeTest, ParseTimeAccepted)
{
    struct Case
    {
        const char* text;
        int year, month, day, hour, minute, second, ms;
    };
    // Both date orders are accepted, told apart by their separator, and signs and missing leading
    // zeros are no obstacle. Time pieces left out are 0, and whatever follows the milliseconds is
    // ignored.
    const Case cases[] = {
        {"05.01.2024 10:07", 2024, 1, 5, 10, 7, 0, 0},
        {"2024-01-05 10:07:30:250", 2024, 1, 5, 10, 7, 30, 250},
        {"2024-01-05", 2024, 1, 5, 0, 0, 0, 0},
        {"2024-01-05 10:07:30:250:99 extra", 2024, 1, 5, 10, 7, 30, 250},
        {"+5.1.2024 7", 2024, 1, 5, 7, 0, 0, 0},
        // A minus sign negates modulo 65536.
        {"2024-01-05 -1", 2024, 1, 5, 65535, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const VTime t = ParseTime(c.text);
        ExpectFields(t, c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms);
        // The weekday is not worked out from the parsed date.
        EXPECT_EQ(t.dayOfWeek, 0);
    }
}

TEST(TimeTest, ParseTimeRefused)
{
    try
    {
        ParseTime("20240105");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        // The message ends with a source line number, so the test compares the part before it and
        // the closing bracket.
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("Bad date format (20240105). [timelib.cpp:", 0), 0u) << text;
        EXPECT_EQ(text.back(), ']');
    }
    EXPECT_THROW(ParseTime(""), std::runtime_error);

    // These have enough pieces, but one of them is no number that fits its field: 99999 is beyond
    // 65535, the largest 16-bit value.
    const char* badNumbers[] = {
        "2024-01-05T10:07:00",     // the day piece is "05T10:07:00"
        "05.01.2024 10:07:30.250", // "30.250" is no integer
        "2024-01-05  10:07",       // two blanks: the time piece is empty
        "2024-01-x5",
        "2024--01-05",
        "05.01.2024 10::07",
        "05.01.2024 1a:07",
        "05.01.99999",
    };
    for (const char* text : badNumbers)
        EXPECT_THROW(ParseTime(text), boost::bad_lexical_cast) << text;

    // A date with a separator but just two pieces fails in a third way. std::out_of_range is not a
    // std::runtime_error, so a handler for the latter does not catch it.
    EXPECT_THROW(ParseTime("05.01"), std::out_of_range);
    EXPECT_THROW(ParseTime("2024-01"), std::out_of_range);
}

TEST(TimeTest, FormatDuration)
{
    struct Case
    {
        int64_t seconds;
        const wchar_t* text;
    };
    // The larger unit starts at 100 of the smaller one, not at 60: 99 stays in seconds and 100
    // becomes 1 min 40 s; 5999 is 99 min 59 s and 6000 is 1 h 40 min. Hours do not turn into days,
    // so 90061 gives 25 h, and negative values stay in seconds whatever their size.
    const Case cases[] = {
        {0, L"0 сек"},
        {99, L"99 сек"},
        {100, L"1 мин 40 сек"},
        {5999, L"99 мин 59 сек"},
        {6000, L"1 ч 40 мин 0 сек"},
        {90061, L"25 ч 1 мин 1 сек"},
        {-5, L"-5 сек"},
        {-1000, L"-1000 сек"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST(TimeTest, MillisecondRounding)
{
    // The constructor fills in local time, so a zone without an offset makes the fields equal to
    // the given seconds.
    VScopedTimeZone zone("UTC0");
    struct Case
    {
        double seconds;
        int second;
        int ms;
    };
    const Case cases[] = {
        {1.5, 1, 500},
        {1.0004, 1, 0},
        {1.0006, 1, 1},
        {1.9994, 1, 999},
        // A fraction that rounds to a whole second carries: never millisecond 1000.
        {1.9996, 2, 0},
        {59.9999, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        const VTime t(c.seconds);
        EXPECT_EQ(t.second, c.second);
        EXPECT_EQ(t.millisecond, c.ms);
        EXPECT_LT(t.millisecond, 1000);
    }
    // 59.9999 s carries into the next minute.
    EXPECT_EQ(VTime(59.9999).minute, 1);
    ExpectFields(VTime(1704449250.045), 2024, 1, 5, 10, 7, 30, 45);
    // The fraction .25 is exact in binary and in whole milliseconds, so nothing is lost on the way
    // there and back.
    EXPECT_DOUBLE_EQ(VTime(1704449250.25).ToSeconds(), 1704449250.25);
    // Out of the unsigned 32-bit range: the date stays empty, the millisecond is still set.
    const VTime negative(-0.5);
    EXPECT_EQ(negative.year, 0);
    EXPECT_EQ(negative.millisecond, 500);
}

TEST(TimeTest, ConversionsWithTheRunTime)
{
    // In this notation the sign is reversed: MSK-3 lies three hours east of Greenwich, so 07:07:30
    // UTC reads as 10:07:30.
    VScopedTimeZone zone("MSK-3");
    const VTime t(int64_t{1704438450}); // 2024-01-05 07:07:30 UTC
    ExpectFields(t, 2024, 1, 5, 10, 7, 30, 0);
    EXPECT_EQ(t.dayOfWeek, 5); // a Friday
    EXPECT_EQ(t.ToTimeT(), 1704438450);
    ExpectFields(VTime(uint32_t{1704438450}), 2024, 1, 5, 10, 7, 30, 0);

    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 124 and 0 are January 2024; VTime holds
    // 2024 and 1.
    tm.tm_year = 124;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 10;
    tm.tm_wday = 5;
    const VTime fromTm(tm);
    ExpectFields(fromTm, 2024, 1, 5, 10, 0, 0, 0);
    EXPECT_EQ(fromTm.dayOfWeek, 5);

    VTime kept = MakeTime(2000, 2, 3);
    // A failed conversion leaves the fields as they were. The constructor starts from empty
    // fields, so the same value gives an empty time there.
    kept.SetTimeT(int64_t{1} << 62); // beyond what the run-time converts
    ExpectFields(kept, 2000, 2, 3, 0, 0, 0, 0);
    ExpectFields(VTime(int64_t{1} << 62), 0, 0, 0, 0, 0, 0, 0);

    // The unit is a tenth of a millisecond: 10 for a millisecond, 10000 for a second, 600000 for a
    // minute and 36000000 for an hour.
    EXPECT_EQ(MakeTime(2024, 1, 5, 10, 7, 30, 45).GetTimeOfDay(), 45 * 10 + 30 * 10000 + 7 * 600000 + 10 * 36000000);
    EXPECT_EQ(MakeTime(2024, 1, 5, 23, 59, 59, 999).GetTimeOfDay(), 863999990);
    // A parsed hour of 65535 wraps in 32 bits instead of overflowing.
    EXPECT_EQ(ParseTime("2024-01-05 -1").GetTimeOfDay(), static_cast<int32_t>(static_cast<uint32_t>(65535LL * 36000000)));
}

TEST(TimeTest, SummerTimeConvertsBack)
{
    VScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // The first instant falls in July, under summer time, and the second in January. The fields do
    // not say which applies, so ToTimeT has to find out or be an hour off for one of them.
    for (int64_t instant : {int64_t{1720000000}, int64_t{1704438450}})
    {
        const VTime t(instant);
        EXPECT_EQ(t.ToTimeT(), instant) << t.ToString();
    }
}

TEST(TimeTest, ModifiedJulianDay)
{
    {
        VScopedTimeZone zone("UTC0");
        // The day number of 1 January 1970 is 40587, and 19727 days later 5 January 2024 has
        // 60314.
        EXPECT_EQ(MakeTime(1970, 1, 1).GetMJD(), 40587);
        EXPECT_EQ(MakeTime(2024, 1, 5, 23, 59).GetMJD(), 60314);
        // Noon of the day before 1970 is half a day below zero, which must round down to -1 and
        // not towards 0.
        EXPECT_EQ(MakeTime(1969, 12, 31, 12).GetMJD(), 40586);
        EXPECT_EQ(MakeTime(2040, 1, 1).GetMJD(), 66154); // past the 32-bit seconds limit
    }
    // Just after local midnight east of Greenwich it is still the previous day in UTC.
    VScopedTimeZone zone("MSK-3");
    // 00:30 here is 21:30 UTC on 4 January; 03:00 below is the very start of 5 January in UTC.
    EXPECT_EQ(MakeTime(2024, 1, 5, 0, 30).GetMJD(), 60313);
    EXPECT_EQ(MakeTime(2024, 1, 5, 3, 0).GetMJD(), 60314);
}

TEST(TimeTest, EmptyAndRangeEnds)
{
    EXPECT_TRUE(VTime().IsEmpty());
    // 1900-01-00 counts as empty too, not just a value with all fields at 0.
    EXPECT_TRUE(MakeTime(1900, 1, 0).IsEmpty());
    EXPECT_FALSE(MakeTime(1970, 1, 1).IsEmpty());
    EXPECT_FALSE(MakeTime(0, 0, 0, 0, 0, 0, 1).IsEmpty());
    VTime withWeekday;
    withWeekday.dayOfWeek = 3;
    // A weekday alone is enough to make a value not empty.
    EXPECT_FALSE(withWeekday.IsEmpty());

    VTime t = MakeTime(2024, 1, 5, 10, 7, 30, 45);
    t.dayOfWeek = 5;
    t.MaxTime();
    // MaxTime and MinTime give midnight of their day and reset the weekday along with the time.
    EXPECT_EQ(t.ToString(3), "9999-12-31 00:00:00.000");
    EXPECT_EQ(t.dayOfWeek, 0);
    t.MinTime();
    EXPECT_EQ(t.ToString(3), "1970-01-01 00:00:00.000");
    EXPECT_EQ(t.dayOfWeek, 0);
}

TEST(TimeTest, Comparison)
{
    const VTime a = MakeTime(2024, 1, 5, 10, 7, 30, 100);
    const VTime b = MakeTime(2024, 1, 5, 10, 7, 30, 900);
    // The order ignores milliseconds: 100 and 900 within the same second are neither less nor
    // greater.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a > b);

    // Between neighbours a different field decides, from the year down to the second, while lower
    // fields may be smaller in the later value: 23:59:59 of 31 December still comes before
    // 00:00:00 of 1 January.
    const VTime ordered[] = {MakeTime(2023, 12, 31, 23, 59, 59), MakeTime(2024, 1, 1), MakeTime(2024, 1, 1, 0, 0, 1),
                             MakeTime(2024, 1, 1, 0, 1), MakeTime(2024, 1, 1, 1), MakeTime(2024, 1, 2),
                             MakeTime(2024, 2, 1)};
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i)
    {
        EXPECT_TRUE(ordered[i] < ordered[i + 1]) << i;
        EXPECT_TRUE(ordered[i + 1] > ordered[i]) << i;
        EXPECT_FALSE(ordered[i + 1] < ordered[i]) << i;
    }

    EXPECT_TRUE(a.IsSameDate(MakeTime(2024, 1, 5, 23)));
    EXPECT_FALSE(a.IsSameDate(MakeTime(2024, 2, 5, 10)));
    // 10:07:30.100 and 10:07:59.999 share their minute, so seconds and milliseconds make no
    // difference.
    EXPECT_FALSE(a.DiffersToMinute(MakeTime(2024, 1, 5, 10, 7, 59, 999)));
    EXPECT_TRUE(a.DiffersToMinute(MakeTime(2024, 1, 5, 10, 8, 30, 100)));
    EXPECT_TRUE(a.DiffersToMinute(MakeTime(2024, 1, 6, 10, 7, 30, 100)));
}

TEST(TimeTest, NowIsTheCurrentTime)
{
    // The same clock as Now (time() may read a coarser one).
    auto seconds = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The clock may pass to the next second between the calls, so the result is held between two
    // readings instead of being compared with one.
    const int64_t before = seconds();
    VTime now;
    now.Now();
    const int64_t after = seconds();
    EXPECT_GE(now.ToTimeT(), before);
    EXPECT_LE(now.ToTimeT(), after);
    EXPECT_LT(now.millisecond, 1000);
}

TEST(TimeTest, WeekSecondsDiff)
{
    EXPECT_DOUBLE_EQ(WeekSecondsDiff(100.0, 250.5), 150.5);
    // The later time is past the end of the week: 10 - 604790 is -604780, and adding the 604800
    // seconds of a week gives 20.
    EXPECT_DOUBLE_EQ(WeekSecondsDiff(604790.0, 10.0), 20.0);
    EXPECT_DOUBLE_EQ(WeekSecondsDiff(5.0, 5.0), 0.0);
}

TEST(TimeTest, PreviousDayIsTheCalendarDayBefore)
{
    // Central Europe: summer time starts on 31 March 2024 at 02:00 (the day has 23 hours), and
    // 86400 seconds before 1 April 00:00 summer time would still be 30 March.
    VScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct VCase
    {
        VTime value;
        VTime expected;
        int dayOfWeek;
    };
    // Milliseconds are dropped, and the weekday of the result is worked out, with 0 for Sunday: 29
    // February 2024 is a Thursday, 4. On 27 October 2024 the clock goes back, so 86400 seconds
    // before midnight of the 28th would be 01:00 and not 00:00.
    const VCase cases[] = {
        {MakeTime(2024, 3, 1, 10, 20, 30, 700), MakeTime(2024, 2, 29, 10, 20, 30), 4},
        {MakeTime(2023, 3, 1, 0, 0, 0), MakeTime(2023, 2, 28, 0, 0, 0), 2},
        {MakeTime(2024, 4, 1, 0, 0, 0), MakeTime(2024, 3, 31, 0, 0, 0), 0},
        {MakeTime(2024, 4, 1, 12, 0, 0), MakeTime(2024, 3, 31, 12, 0, 0), 0},
        // Back over the change: the same hour of the day before.
        {MakeTime(2024, 3, 31, 12, 0, 0), MakeTime(2024, 3, 30, 12, 0, 0), 6},
        {MakeTime(2024, 10, 28, 0, 0, 0), MakeTime(2024, 10, 27, 0, 0, 0), 0},
        {MakeTime(2024, 1, 1, 0, 0, 0), MakeTime(2023, 12, 31, 0, 0, 0), 0},
        // No day of the calendar: nothing.
        {MakeTime(2024, 2, 31, 0, 0, 0), VTime(), 0},
        {VTime(), VTime(), 0},
    };
    for (const VCase& c : cases)
    {
        // The copy shows that PreviousDay returns a new value and leaves its own object unchanged.
        const VTime before = c.value;
        const VTime result = c.value.PreviousDay();
        EXPECT_EQ(result.ToString(3), c.expected.ToString(3)) << c.value.ToString(3);
        EXPECT_EQ(result.dayOfWeek, c.dayOfWeek) << c.value.ToString(3);
        EXPECT_EQ(c.value.ToString(3), before.ToString(3));
    }
}

TEST(TimeTest, CalendarDates)
{
    // The day is checked against its month and year: 29 February exists in 2024 but not in 2023.
    // An empty value is no calendar date either.
    EXPECT_TRUE(MakeTime(2024, 2, 29, 0, 0, 0).IsCalendarDate());
    EXPECT_FALSE(MakeTime(2023, 2, 29, 0, 0, 0).IsCalendarDate());
    EXPECT_FALSE(MakeTime(2020, 4, 31, 0, 0, 0).IsCalendarDate());
    EXPECT_FALSE(MakeTime(2020, 13, 1, 0, 0, 0).IsCalendarDate());
    EXPECT_FALSE(VTime().IsCalendarDate());
}
