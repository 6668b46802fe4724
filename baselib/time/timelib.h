#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A local calendar time down to the millisecond: trip start and end, log stamps, file names,
// times in reports and database rows. There is no time zone: all fields are local time.
// The eight fields in this order are also the stored form of a time in trip data files.
class VTime
{
public:
    uint16_t year = 0;
    uint16_t month = 0;     // 1..12
    uint16_t dayOfWeek = 0; // 0 = Sunday .. 6 = Saturday; 0 when parsed or set by hand
    uint16_t day = 0;       // 1..31
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t millisecond = 0;

    // The empty time: every field zero.
    VTime() = default;
    // Local time of seconds since 1970-01-01 UTC; stays empty when it cannot be converted.
    explicit VTime(int64_t timeT);
    explicit VTime(uint32_t secondsSince1970);
    // Seconds with a fraction, rounded to the nearest millisecond (a fraction that rounds up to
    // a whole second carries into the seconds).
    explicit VTime(double secondsSince1970);
    explicit VTime(const std::tm& tm);

    // Fills year to second from the local time of timeT, millisecond 0; unchanged on failure.
    void SetTimeT(int64_t timeT);
    void SetTm(const std::tm& tm);
    // Sets the current local time, with the millisecond from the same reading of the clock.
    void Now();
    static VTime CurrentTime();

    // Seconds since 1970 of the local fields (the millisecond is ignored).
    int64_t ToTimeT() const;
    double ToSeconds() const;
    // Modified Julian Day of the UTC instant.
    int32_t GetMJD() const;
    // Time of day in units of 0.1 ms.
    int32_t GetTimeOfDay() const;
    bool IsEmpty() const;
    // Year, month and day name a day of the calendar (no 31 February).
    bool IsCalendarDate() const;
    // The same time of day on the calendar day before, millisecond 0: a day is a day, however
    // many hours a daylight-saving change gives it. Every field zero when the date is none of
    // the calendar.
    VTime PreviousDay() const;
    // 9999-12-31 00:00:00.000 and 1970-01-01 00:00:00.000: the open ends of a date range.
    void MaxTime();
    void MinTime();

    // Year to second only: day of week and millisecond are ignored.
    bool operator<(const VTime& other) const;
    bool operator>(const VTime& other) const;
    bool IsSameDate(const VTime& other) const;
    bool DiffersToMinute(const VTime& other) const;

    std::wstring FormatDateISO() const;      // 2024-01-05
    std::string FormatDateISONarrow() const; // 2024-01-05
    std::wstring FormatDate() const;         // 05.01.2024
    std::string FormatMonthYear() const;     // 01-2024
    std::wstring FormatTimeOfDay() const;    // 10:07:30
    // Precision 1: to the minute; 3: with milliseconds after a point; other: to the second.
    std::string ToString(int precision = 2) const;
    std::wstring ToWString(int precision = 2) const;
    // Day first; precision 3 puts the milliseconds after a colon.
    std::string ToStringRu(int precision = 2) const;
    std::wstring ToWStringRu(int precision = 2) const;
    std::wstring ToCompactWString() const; // 240105100730
    std::wstring ToIsoWString() const;     // 2024-01-05T10:07:30

private:
    std::tm ToTm() const;
};

// "dd.mm.yyyy[ hh:mm[:ss[:mmm]]]" or "yyyy-mm-dd[ hh:mm[:ss[:mmm]]]".
// A date with neither a point nor a hyphen: std::runtime_error "Bad date format (<date>). [file:line]";
// fewer than three date pieces: std::out_of_range; a piece that is no integer: boost::bad_lexical_cast.
VTime ParseTime(const std::string& text);

// "99 сек", "1 мин 40 сек", "1 ч 40 мин 0 сек".
std::wstring FormatDuration(int64_t seconds);

// b - a for two times of week that wrap at the week's end (satellite time stamps).
double WeekSecondsDiff(double a, double b);
