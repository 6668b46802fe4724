/*
 * Checks and converts the cells of a CSV line, and writes the SQL conditions that pick stored rows
 * by coordinate or date. The number and date parsers return false on text they do not accept, and
 * write through their pointers, which may be null, only once the whole check has passed. The
 * conditions are built in steps: a comparison with one coordinate, a section out of two of these,
 * then a list of sections joined by "or".
 */
#include "keeper/rmnk/csv/csvfields.h"

#include <sstream>

// Only the ten ASCII digits count, whatever the locale. The parsers rely on this when they
// subtract L'0' or call std::stoi.
bool IsDecimalDigit(wchar_t character)
{
    return character >= L'0' && character <= L'9';
}

bool IsDigitsOnly(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t character : text)
        if (!IsDecimalDigit(character))
            return false;
    return true;
}

bool IsNonZeroDigits(const std::wstring& text)
{
    return IsDigitsOnly(text) && text != L"0";
}

namespace
{

// The text without a "-" in its first place.
std::wstring Unsigned(const std::wstring& text)
{
    return !text.empty() && text[0] == L'-' ? text.substr(1) : text;
}

// The int of a digits-only text; false when it does not fit.
bool DigitsToInt(const std::wstring& digits, long long& value)
{
    value = 0;
    for (wchar_t character : digits)
    {
        // Tested after each digit, the value is at most 2147483647 before the next step, so the
        // long long cannot overflow however long the text is.
        value = value * 10 + (character - L'0');
        if (value > 2147483647LL)
            return false;
    }
    return true;
}

} // namespace

// Splits at the first point; a second one falls into the fraction and fails its digits test, as
// does an empty part. The parts stay texts, so "5.050" keeps the fraction "050". A leading minus
// is dropped: "-12.350" gives "12" and "350".
bool ParseDottedNumber(const std::wstring& text, std::wstring* whole, std::wstring* fraction)
{
    const std::size_t point = text.find(L'.');
    if (text.empty() || point == std::wstring::npos)
        return false;
    const std::wstring wholePart = Unsigned(text.substr(0, point));
    const std::wstring fractionPart = text.substr(point + 1);
    if (!IsDigitsOnly(wholePart) || !IsDigitsOnly(fractionPart))
        return false;
    if (whole)
        *whole = wholePart;
    if (fraction)
        *fraction = fractionPart;
    return true;
}

bool ParseDecimalComma(const std::wstring& text, double* value)
{
    const std::size_t comma = text.find(L',');
    long long whole = 0;
    double result = 0;
    if (comma == std::wstring::npos)
    {
        if (!IsDigitsOnly(text) || !DigitsToInt(text, whole))
            return false;
        result = static_cast<double>(whole);
    }
    else
    {
        const std::wstring wholePart = Unsigned(text.substr(0, comma));
        const std::wstring fractionPart = text.substr(comma + 1);
        long long fraction = 0;
        if (!IsDigitsOnly(wholePart) || !IsDigitsOnly(fractionPart) || !DigitsToInt(wholePart, whole) ||
            !DigitsToInt(fractionPart, fraction))
            return false;
        // The scale follows the count of digits, so leading zeros of the fraction keep their
        // weight: "3,05" gives 3 + 5 / 100.
        double scale = 1;
        for (std::size_t i = 0; i < fractionPart.size(); ++i)
            scale *= 10;
        result = static_cast<double>(whole) + static_cast<double>(fraction) / scale;
        // The sign is read from the text itself, as the whole part has lost it and a whole part of
        // 0 could not carry it: "-0,5" gives -0.5.
        if (text[0] == L'-')
            result = -result;
    }
    if (value)
        *value = result;
    return true;
}

// An empty cell or one that is no number reads as 0, so the caller cannot tell it from a real 0.
double CellToDouble(const std::wstring& cell)
{
    double value = 0;
    return ParseDecimalComma(cell, &value) ? value : 0;
}

bool ParseDayMonthYear(const std::wstring& text, VTime* date)
{
    // The size test guards the indexes below. Only the first ten characters are looked at, so a
    // time after the date, as in "05.03.2021 10:00", does no harm.
    if (text.size() < 10 || text[2] != L'.' || text[5] != L'.')
        return false;
    // Without this test std::stoi could throw, or take a sign or a blank as part of a number.
    for (std::size_t position : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!IsDecimalDigit(text[position]))
            return false;
    const int day = std::stoi(text.substr(0, 2));
    const int month = std::stoi(text.substr(3, 2));
    const int year = std::stoi(text.substr(6, 4));
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1900 || year > 2100)
        return false;
    // Only the year, month and day are set; whatever else the caller's value holds stays.
    if (date)
    {
        date->year = static_cast<uint16_t>(year);
        date->month = static_cast<uint16_t>(month);
        date->day = static_cast<uint16_t>(day);
    }
    return true;
}

// The separator follows the last cell too: two cells a and b give "a; b; ".
std::wstring JoinCsvCells(const std::vector<std::wstring>& line)
{
    std::wstring text;
    for (const std::wstring& cell : line)
        text += cell + L"; ";
    return text;
}

std::wstring MissingDistWayMessage(const std::wstring& direction, const std::wstring& way,
                                   const std::wstring& distance)
{
    return L"Отсутствует участок ПЧ-" + distance + L" на направлении " + direction + L" путь " + way;
}

namespace
{

// Numbers as a stream writes them by default: floats with six significant digits.
std::string Number(double value)
{
    // The classic locale writes a decimal point and no digit grouping, which a number inside an
    // SQL statement needs.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// The comparison brings its own blanks. The last branch adds equality, so the coordinate itself is
// included: for km 12, m 350 and " > " the rows with km > 12 match, those of km 12 with m > 350,
// and the one at exactly 12 and 350.
std::string CoordCondition(const std::string& kmColumn, const std::string& mColumn, const VWayCoord& coord,
                           const std::string& comparison)
{
    const std::string km = std::to_string(coord.km);
    const std::string m = Number(coord.m);
    return "(" + kmColumn + comparison + km + " or " + "(" + kmColumn + " = " + km + " and " + mColumn + comparison +
           m + ") or " + "(" + kmColumn + " = " + km + " and " + mColumn + " = " + m + "))";
}

template <class Condition>
std::string JoinSections(const std::vector<VWaySection>& sections, Condition condition)
{
    std::string text;
    for (std::size_t i = 0; i < sections.size(); ++i)
        text += (i ? " or (" : "(") + condition(sections[i]) + ")";
    // Each section has its own brackets, and several get an outer pair, so that the "or" between
    // them stays together next to an "and". An empty list gives an empty text, which is no
    // condition.
    return sections.size() > 1 ? "(" + text + ")" : text;
}

} // namespace

std::string SqlCoordNotBefore(const std::string& kmColumn, const std::string& mColumn, const VWayCoord& coord)
{
    return CoordCondition(kmColumn, mColumn, coord, " > ");
}

std::string SqlCoordNotAfter(const std::string& kmColumn, const std::string& mColumn, const VWayCoord& coord)
{
    return CoordCondition(kmColumn, mColumn, coord, " < ");
}

// Both ends belong to the section, as each of the two comparisons includes its coordinate.
std::string SqlSectionCondition(const std::string& kmColumn, const std::string& mColumn, const VWaySection& section)
{
    return "(" + SqlCoordNotBefore(kmColumn, mColumn, section.start) + " and " +
           SqlCoordNotAfter(kmColumn, mColumn, section.end) + ")";
}

std::string SqlSectionsCondition(const std::string& kmColumn, const std::string& mColumn,
                                 const std::vector<VWaySection>& sections)
{
    return JoinSections(sections, [&](const VWaySection& section) {
        return SqlSectionCondition(kmColumn, mColumn, section);
    });
}

std::string SqlKmSectionCondition(const std::string& kmColumn, const VWaySection& section)
{
    const std::string start = std::to_string(section.start.km);
    const std::string end = std::to_string(section.end.km);
    std::string text = "(" + kmColumn + " > " + start + " or " + kmColumn + " = " + start + ") and (" + kmColumn +
                       " < " + end;
    // An end at metre 0 does not reach into its kilometre: a section from km 10 to km 12 m 0 takes
    // kilometres 10 and 11, one to km 12 m 5 takes 12 as well.
    if (section.end.m > 0)
        text += " or " + kmColumn + " = " + end;
    return text + ")";
}

std::string SqlKmSectionsCondition(const std::string& kmColumn, const std::vector<VWaySection>& sections)
{
    return JoinSections(sections, [&](const VWaySection& section) { return SqlKmSectionCondition(kmColumn, section); });
}

// A period counts on its first and its last day alike.
std::string SqlCurrentPeriodId(const std::string& periodTable, std::int64_t wayId, const std::string& date)
{
    return "select id from " + periodTable + " where adm_way_id = " + std::to_string(wayId) + " and start_date <= '" +
           date + "' and end_date >= '" + date + "'";
}

// Works only while SqlCurrentPeriodId ends inside its where clause. The train type goes in
// unquoted, so it has to be an SQL expression, such as a number.
std::string SqlCurrentPeriodIdByTrainType(const std::string& periodTable, const std::string& trainType,
                                          std::int64_t wayId, const std::string& date)
{
    // The condition follows the date's closing quote with no blank, which the engine reads alike.
    return SqlCurrentPeriodId(periodTable, wayId, date) + "and enu_type_train_id = " + trainType;
}
