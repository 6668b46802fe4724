#include "baselib/time/timelib.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

template <class... Args>
std::string Print(const char* format, Args... args)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(args)...);
    return buffer;
}

// Every formatted time is ASCII, so widening is exact.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::vector<std::string> SplitAt(const std::string& text, const char* separators)
{
    std::vector<std::string> pieces;
    boost::split(pieces, text, boost::is_any_of(separators));
    return pieces;
}

// An optional sign and decimal digits; a minus negates modulo 65536 (Boost's unsigned conversion).
uint16_t ParseField(const std::string& piece)
{
    return boost::lexical_cast<uint16_t>(piece);
}

} // namespace

VTime::VTime(int64_t timeT)
{
    SetTimeT(timeT);
}

VTime::VTime(uint32_t secondsSince1970)
{
    SetTimeT(secondsSince1970);
}

VTime::VTime(double secondsSince1970)
{
    double whole = std::floor(secondsSince1970);
    long long fraction = std::llround((secondsSince1970 - whole) * 1000.0);
    // 1.9996 s is 2.000 s, never 1 s and 1000 ms.
    if (fraction >= 1000)
    {
        whole += 1.0;
        fraction -= 1000;
    }
    if (whole >= 0.0 && whole < 4294967296.0)
        SetTimeT(static_cast<int64_t>(whole));
    millisecond = static_cast<uint16_t>(fraction);
}

VTime::VTime(const std::tm& tm)
{
    SetTm(tm);
}

void VTime::SetTimeT(int64_t timeT)
{
    const std::time_t value = static_cast<std::time_t>(timeT);
    std::tm tm{};
    if (localtime_r(&value, &tm) == nullptr)
        return;
    SetTm(tm);
}

bool VTime::IsCalendarDate() const
{
    using namespace std::chrono;
    return year_month_day{std::chrono::year{this->year} / std::chrono::month{this->month} / std::chrono::day{this->day}}
        .ok();
}

VTime VTime::PreviousDay() const
{
    using namespace std::chrono;
    if (!IsCalendarDate())
        return VTime();
    const sys_days before =
        sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} - days{1};
    const year_month_day date{before};
    VTime result = *this;
    result.year = static_cast<uint16_t>(static_cast<int>(date.year()));
    result.month = static_cast<uint16_t>(static_cast<unsigned>(date.month()));
    result.day = static_cast<uint16_t>(static_cast<unsigned>(date.day()));
    result.dayOfWeek = static_cast<uint16_t>(weekday{before}.c_encoding());
    result.millisecond = 0;
    return result;
}

void VTime::SetTm(const std::tm& tm)
{
    year = static_cast<uint16_t>(tm.tm_year + 1900);
    month = static_cast<uint16_t>(tm.tm_mon + 1);
    dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    day = static_cast<uint16_t>(tm.tm_mday);
    hour = static_cast<uint16_t>(tm.tm_hour);
    minute = static_cast<uint16_t>(tm.tm_min);
    second = static_cast<uint16_t>(tm.tm_sec);
    millisecond = 0;
}

void VTime::Now()
{
    // Seconds and milliseconds from one reading of the clock.
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    const int64_t seconds = sinceEpoch / 1000 - (sinceEpoch % 1000 < 0 ? 1 : 0);
    SetTimeT(seconds);
    millisecond = static_cast<uint16_t>(sinceEpoch - seconds * 1000);
}

VTime VTime::CurrentTime()
{
    VTime now;
    now.Now();
    return now;
}

std::tm VTime::ToTm() const
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_wday = dayOfWeek;
    tm.tm_yday = 0;
    // Let the run-time decide on daylight saving, so that a summer time converts back to the
    // instant it was made from.
    tm.tm_isdst = -1;
    return tm;
}

int64_t VTime::ToTimeT() const
{
    std::tm tm = ToTm();
    return static_cast<int64_t>(std::mktime(&tm));
}

double VTime::ToSeconds() const
{
    return static_cast<double>(ToTimeT()) + millisecond / 1000.0;
}

int32_t VTime::GetMJD() const
{
    // Floor division on the 64-bit count: correct before 1970 and after 2038.
    const int64_t t = ToTimeT();
    const int64_t days = t / 86400 - (t % 86400 < 0 ? 1 : 0);
    return static_cast<int32_t>(days + 40587);
}

int32_t VTime::GetTimeOfDay() const
{
    // Fields set by hand or parsed may lie outside their ranges: the sum is taken in 64 bits and
    // wraps to 32 instead of overflowing.
    const int64_t units = int64_t{millisecond} * 10 + int64_t{second} * 10000 + int64_t{minute} * 600000 +
                          int64_t{hour} * 36000000;
    return static_cast<int32_t>(static_cast<uint32_t>(units));
}

bool VTime::IsEmpty() const
{
    return dayOfWeek == 0 && day == 0 && hour == 0 && minute == 0 && second == 0 && millisecond == 0 &&
           ((year == 0 && month == 0) || (year == 1900 && month == 1));
}

void VTime::MaxTime()
{
    *this = VTime();
    year = 9999;
    month = 12;
    day = 31;
}

void VTime::MinTime()
{
    *this = VTime();
    year = 1970;
    month = 1;
    day = 1;
}

bool VTime::operator<(const VTime& other) const
{
    return std::tie(year, month, day, hour, minute, second) <
           std::tie(other.year, other.month, other.day, other.hour, other.minute, other.second);
}

bool VTime::operator>(const VTime& other) const
{
    return other < *this;
}

bool VTime::IsSameDate(const VTime& other) const
{
    return year == other.year && month == other.month && day == other.day;
}

bool VTime::DiffersToMinute(const VTime& other) const
{
    return !IsSameDate(other) || hour != other.hour || minute != other.minute;
}

std::wstring VTime::FormatDateISO() const
{
    return Widen(FormatDateISONarrow());
}

std::string VTime::FormatDateISONarrow() const
{
    return Print("%04i-%02i-%02i", year, month, day);
}

std::wstring VTime::FormatDate() const
{
    return Widen(Print("%02i.%02i.%04i", day, month, year));
}

std::string VTime::FormatMonthYear() const
{
    return Print("%02i-%04i", month, year);
}

std::wstring VTime::FormatTimeOfDay() const
{
    return Widen(Print("%02i:%02i:%02i", hour, minute, second));
}

std::string VTime::ToString(int precision) const
{
    if (precision == 1)
        return Print("%04i-%02i-%02i %02i:%02i", year, month, day, hour, minute);
    if (precision == 3)
        return Print("%04i-%02i-%02i %02i:%02i:%02i.%03i", year, month, day, hour, minute, second, millisecond);
    return Print("%04i-%02i-%02i %02i:%02i:%02i", year, month, day, hour, minute, second);
}

std::wstring VTime::ToWString(int precision) const
{
    return Widen(ToString(precision));
}

std::string VTime::ToStringRu(int precision) const
{
    if (precision == 1)
        return Print("%02i.%02i.%04i %02i:%02i", day, month, year, hour, minute);
    if (precision == 3)
        return Print("%02i.%02i.%04i %02i:%02i:%02i:%03i", day, month, year, hour, minute, second, millisecond);
    return Print("%02i.%02i.%04i %02i:%02i:%02i", day, month, year, hour, minute, second);
}

std::wstring VTime::ToWStringRu(int precision) const
{
    return StringToWString(ToStringRu(precision));
}

std::wstring VTime::ToCompactWString() const
{
    return Widen(Print("%02i%02i%02i%02i%02i%02i", year - 2000, month, day, hour, minute, second));
}

std::wstring VTime::ToIsoWString() const
{
    return Widen(Print("%04i-%02i-%02iT%02i:%02i:%02i", year, month, day, hour, minute, second));
}

VTime ParseTime(const std::string& text)
{
    const std::vector<std::string> parts = SplitAt(text, " ");
    const std::string& date = parts.at(0);

    VTime result;
    std::vector<std::string> pieces;
    if (date.find('.') != std::string::npos)
    {
        pieces = SplitAt(date, ".");
        result.day = ParseField(pieces.at(0));
        result.month = ParseField(pieces.at(1));
        result.year = ParseField(pieces.at(2));
    }
    else if (date.find('-') != std::string::npos)
    {
        pieces = SplitAt(date, "-");
        result.year = ParseField(pieces.at(0));
        result.month = ParseField(pieces.at(1));
        result.day = ParseField(pieces.at(2));
    }
    else
    {
        throw RUNTIME_ERROR((boost::format("Bad date format (%1%).") % date).str());
    }

    if (parts.size() > 1)
    {
        const std::vector<std::string> time = SplitAt(parts[1], ":");
        uint16_t* fields[] = {&result.hour, &result.minute, &result.second, &result.millisecond};
        for (std::size_t i = 0; i < time.size() && i < 4; ++i)
            *fields[i] = ParseField(time[i]);
    }
    return result;
}

std::wstring FormatDuration(int64_t seconds)
{
    if (seconds < 100)
        return std::to_wstring(seconds) + L" сек";
    if (seconds < 6000)
        return std::to_wstring(seconds / 60) + L" мин " + std::to_wstring(seconds % 60) + L" сек";
    return std::to_wstring(seconds / 3600) + L" ч " + std::to_wstring(seconds % 3600 / 60) + L" мин " +
           std::to_wstring(seconds % 60) + L" сек";
}

double WeekSecondsDiff(double a, double b)
{
    return b < a ? b - a + 604800.0 : b - a;
}
