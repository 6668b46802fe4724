/*
 * Checks how a database cell converts to text, numbers and calendar values, and how it owns its
 * memory. Cells are built in the layout of the client library, with a type code, a length, a
 * scale, the data and a NULL indicator, then read through the conversion methods. Text depends on
 * the locale passed in, so the tests use the classic locale, made-up punctuation and system
 * locales. The last tests cover copying, moving and the separation of a value from its indicator.
 */
#include "dblib/values/field.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <locale>

namespace
{

const std::locale classic = std::locale::classic();

// Builds a cell as a CHAR(10) column delivers it: the text on the left, filled with blanks to 10
// bytes. The text may be at most 10 bytes long.
VIBField Char10(const char* text)
{
    char buffer[11];
    std::memset(buffer, ' ', 10);
    std::memcpy(buffer, text, std::strlen(text));
    buffer[10] = 0;
    return VIBField(SQL_TEXT, buffer, 10);
}

// The scale is a power of ten, so 12345 with scale -2 stands for 123.45. Types other than SQL_LONG
// are stored in 64 bits.
VIBField Scaled(int type, std::int64_t stored, short scale)
{
    VIBField field = type == SQL_LONG ? VIBField::FromLong(static_cast<std::int32_t>(stored)) : VIBField::FromInt64(stored);
    field.sqlscale = scale;
    return field;
}

// Returns the details of the exception so that a caller can compare them too. An action that
// throws nothing is recorded as a failure and yields an empty text.
std::wstring ExpectUnsupported(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Тип данных не поддерживается.", e.GetMessage());
        return e.GetDetails();
    }
    ADD_FAILURE() << "expected an unsupported type";
    return L"";
}

} // namespace

TEST(FieldTest, TextCellsTrimAndParseWholeNumbers)
{
    EXPECT_EQ(L"abc", Char10("abc").ToString(classic));
    EXPECT_THROW(Char10("abc").GetInt64(), boost::bad_lexical_cast);
    EXPECT_EQ(42, Char10("42").GetInt64());
    EXPECT_EQ(42, Char10("+42").GetInt64());
    EXPECT_EQ(-42, Char10("-42").GetInt64());
    // Blanks are trimmed at the end and not at the start, so the leading one reaches the number
    // parser and is refused. A cell of nothing but blanks becomes an empty text, which is an error
    // and not zero.
    EXPECT_THROW(Char10(" 42").GetInt64(), boost::bad_lexical_cast);
    EXPECT_THROW(Char10("4.2").GetInt64(), boost::bad_lexical_cast);
    EXPECT_THROW(Char10("").GetInt64(), boost::bad_lexical_cast);
    EXPECT_EQ(L"  x", Char10("  x").ToString(classic));

    // A length of 0 makes the field measure the text itself. The comparison covers 4 bytes, so it
    // also checks the zero byte after the three letters.
    const VIBField abc(SQL_TEXT, "abc", 0);
    EXPECT_EQ(3, abc.sqllen);
    EXPECT_EQ(0, std::memcmp(abc.sqldata, "abc\0", 4));
    EXPECT_EQ(L"Щи", VIBField::FromText(L"Щи").ToString(classic));
    ExpectUnsupported([&] { abc.GetDouble(); });
}

TEST(FieldTest, ScaledIntegers)
{
    struct Case
    {
        int type;
        std::int64_t stored;
        short scale;
        const wchar_t* text;
        double value;
    };
    // For -5 with scale -2 the whole part is 0, so the sign has to be written separately to give
    // -0.05. The 18-digit value has more digits than a double keeps, so its text must come from
    // the integer. GetInt64 ignores the scale and returns the stored number.
    const Case cases[] = {
        {SQL_LONG, 12345, -2, L"123.45", 123.45},
        {SQL_LONG, -5, -2, L"-0.05", -0.05},
        {SQL_INT64, -50005, -4, L"-5.0005", -5.0005},
        {SQL_INT64, 922337203685477580LL, -3, L"922337203685477.580", 922337203685477.580},
        {SQL_LONG, 7, 0, L"7", 7.0},
    };
    for (const Case& c : cases)
    {
        const VIBField field = Scaled(c.type, c.stored, c.scale);
        EXPECT_EQ(c.text, field.ToString(classic)) << c.stored;
        EXPECT_DOUBLE_EQ(c.value, field.GetDouble()) << c.stored;
        EXPECT_EQ(c.stored, field.GetInt64()) << c.stored;
    }
    const std::int16_t small = -300;
    EXPECT_EQ(L"-300", VIBField(SQL_SHORT, &small).ToString(classic));
}

TEST(FieldTest, FloatingTextsDropTrailingZeros)
{
    // Zeros are dropped after the point and not before it, so 100.0 becomes 100 and not 1. The
    // value 1.0e20 is above the 64-bit range, so its text cannot be made by way of an integer.
    const std::pair<double, const wchar_t*> cases[] = {
        {0.1, L"0.1"}, {100.0, L"100"}, {-0.5, L"-0.5"}, {2.5, L"2.5"}, {3.0, L"3"}, {1.0e20, L"100000000000000000000"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(text, VIBField::FromDouble(value).ToString(classic)) << value;
    const float single = 2.25f;
    const VIBField floatField(SQL_FLOAT, &single);
    EXPECT_EQ(L"2.25", floatField.ToString(classic));
    EXPECT_EQ(2, floatField.GetInt64());
    // The fraction is cut off towards zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(-2, VIBField::FromDouble(-2.9).GetInt64());
}

TEST(FieldTest, NumbersFollowTheLocalesPointAndGrouping)
{
    // Numbers of a locale with a comma for the point, with and without groups of three digits.
    struct VPunctuation : std::numpunct<wchar_t>
    {
        explicit VPunctuation(bool grouped) : grouped(grouped) {}
        wchar_t do_decimal_point() const override { return L','; }
        wchar_t do_thousands_sep() const override { return L' '; }
        // The grouping string holds sizes as byte values, so this is a byte of value 3 and not the
        // digit character.
        std::string do_grouping() const override { return grouped ? "\3" : ""; }
        bool grouped;
    };
    // The locale takes ownership of the facet and deletes it with the last locale using it, so new
    // needs no matching delete.
    const std::locale grouped(classic, new VPunctuation(true));
    const std::locale plain(classic, new VPunctuation(false));
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        VIBField field;
        const wchar_t* groupedText;
        const wchar_t* plainText;
    };
    // Whole numbers and doubles take the group separator, while scaled integers take the decimal
    // comma alone: 1234567,89 is the same in both columns. In 2.0000004 the 4 is the seventh
    // decimal and is lost, after which the zeros and the comma go too. Infinity has no decimal
    // part and must pass through the trimming unchanged.
    const Case cases[] = {
        {VIBField::FromInt64(-1234567), L"-1 234 567", L"-1234567"},
        {VIBField::FromLong(999), L"999", L"999"},
        {Scaled(SQL_INT64, 123456789, -2), L"1234567,89", L"1234567,89"},
        {Scaled(SQL_LONG, -5, -3), L"-0,005", L"-0,005"},
        {VIBField::FromDouble(1234.5), L"1 234,5", L"1234,5"},
        {VIBField::FromDouble(-0.125), L"-0,125", L"-0,125"},
        {VIBField::FromDouble(1.0e20), L"100 000 000 000 000 000 000", L"100000000000000000000"},
        {VIBField::FromDouble(2.0000004), L"2", L"2"},
        {VIBField::FromDouble(infinity), L"inf", L"inf"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.groupedText, c.field.ToString(grouped)) << c.plainText;
        EXPECT_EQ(c.plainText, c.field.ToString(plain)) << c.plainText;
    }
}

TEST(FieldTest, CalendarValuesOfTheCLocaleAreWrittenInIsoForm)
{
    struct Case
    {
        int year, month, day, hour, minute, second;
        const wchar_t* timestamp;
        const wchar_t* date;
        const wchar_t* time;
    };
    // The year as put_time writes it: no leading zeros, five digits after 9999.
    const Case cases[] = {
        {2026, 12, 16, 10, 20, 30, L"2026-12-16 10:20:30", L"2026-12-16", L"10:20:30"},
        {2026, 1, 5, 0, 0, 0, L"2026-01-05 00:00:00", L"2026-01-05", L"00:00:00"},
        {999, 9, 9, 23, 59, 59, L"999-09-09 23:59:59", L"999-09-09", L"23:59:59"},
        {5, 10, 31, 9, 5, 1, L"5-10-31 09:05:01", L"5-10-31", L"09:05:01"},
        {1858, 11, 17, 12, 0, 0, L"1858-11-17 12:00:00", L"1858-11-17", L"12:00:00"},
    };
    for (const Case& c : cases)
    {
        // A tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
        std::tm stamp{};
        stamp.tm_year = c.year - 1900;
        stamp.tm_mon = c.month - 1;
        stamp.tm_mday = c.day;
        stamp.tm_hour = c.hour;
        stamp.tm_min = c.minute;
        stamp.tm_sec = c.second;
        // An ISC_DATE counts days from 17 November 1858, so the last case encodes as 0 and the
        // years 999 and 5 as negative numbers. A zero date is therefore a real value, not a
        // missing one.
        ISC_DATE date;
        isc_encode_sql_date(&stamp, &date);
        ISC_TIME time;
        isc_encode_sql_time(&stamp, &time);
        // These two locales have different names but must give the same ISO text.
        for (const std::locale& locale : {classic, std::locale("C.UTF-8")})
        {
            EXPECT_EQ(c.timestamp, VIBField::FromTimestamp(stamp).ToString(locale));
            EXPECT_EQ(c.date, VIBField(SQL_TYPE_DATE, &date).ToString(locale));
            EXPECT_EQ(c.time, VIBField(SQL_TYPE_TIME, &time).ToString(locale));
        }
    }
}

TEST(FieldTest, NullCells)
{
    for (int type : {SQL_TEXT, SQL_LONG, SQL_DOUBLE, SQL_TIMESTAMP})
    {
        const VIBField field = VIBField::Null(type);
        EXPECT_TRUE(field.IsNull());
        EXPECT_EQ(L"", field.ToString(classic));
        EXPECT_EQ(0.0, field.GetDouble());
        EXPECT_EQ(0, field.GetInt64());
        // A NULL gives a tm of zeros, whose day 0 is no calendar day. Callers who need to tell it
        // from a value must ask IsNull.
        const std::tm zero = field.GetTimestamp();
        EXPECT_EQ(0, zero.tm_year + zero.tm_mon + zero.tm_mday + zero.tm_hour + zero.tm_min + zero.tm_sec);
    }
    // Without the nullable bit a cell is never NULL, whatever its indicator holds.
    VIBField notNullable = VIBField::FromLong(5);
    *notNullable.sqlind = -1;
    EXPECT_FALSE(notNullable.IsNull());
    EXPECT_EQ(5, notNullable.GetInt64());
}

TEST(FieldTest, CalendarValuesAreWrittenWithFourDigitYears)
{
    std::tm stamp{};
    stamp.tm_year = 124;
    stamp.tm_mon = 0;
    stamp.tm_mday = 5;
    stamp.tm_hour = 23;
    stamp.tm_min = 7;
    stamp.tm_sec = 30;
    const VIBField field = VIBField::FromTimestamp(stamp);
    EXPECT_EQ(SQL_TIMESTAMP, field.GetType());
    EXPECT_EQ(8, field.sqllen);
    EXPECT_EQ(L"2024-01-05 23:07:30", field.ToString(classic));
    const std::tm back = field.GetTimestamp();
    EXPECT_EQ(124, back.tm_year);
    EXPECT_EQ(0, back.tm_mon);
    EXPECT_EQ(5, back.tm_mday);
    EXPECT_EQ(23, back.tm_hour);

    ISC_DATE date = 0;
    isc_encode_sql_date(&stamp, &date);
    const VIBField dateField(SQL_TYPE_DATE, &date);
    EXPECT_EQ(L"2024-01-05", dateField.ToString(classic));
    // A date cell has no time and leaves the hour at 0; a time cell has no date and leaves the
    // year at 0.
    EXPECT_EQ(0, dateField.GetTimestamp().tm_hour);
    ISC_TIME time = 0;
    isc_encode_sql_time(&stamp, &time);
    const VIBField timeField(SQL_TYPE_TIME, &time);
    EXPECT_EQ(L"23:07:30", timeField.ToString(classic));
    EXPECT_EQ(0, timeField.GetTimestamp().tm_year);
    ExpectUnsupported([] { VIBField::FromInt64(1).GetTimestamp(); });

    // The C locale with an encoding writes ISO too; another locale uses its own patterns.
    const std::pair<const char*, const wchar_t*> locales[] = {
        {"C.UTF-8", L"2024-01-05 23:07:30"},
        {"ru_RU.UTF-8", L"05.01.2024 23:07:30"},
    };
    for (const auto& [name, text] : locales)
    {
        std::locale locale;
        try
        {
            locale = std::locale(name);
        }
        catch (const std::runtime_error&)
        {
            // A locale that is not installed on the machine is passed over, so its row is checked
            // just where it exists.
            continue;
        }
        EXPECT_EQ(text, field.ToString(locale)) << name;
        // Joined of several locales' categories, as a grid's display is: the time category decides.
        EXPECT_EQ(text, field.ToString(std::locale(locale, classic, std::locale::numeric))) << name;
        // The third argument names the category taken from the second locale. Above, the numbers
        // come from the classic locale and the rest from the named one; here the time alone comes
        // from the named one, and the text must not change.
        EXPECT_EQ(text, field.ToString(std::locale(classic, locale, std::locale::time))) << name;
    }
    // The text reads back whole, the year included.
    const VTime parsed = ParseTime(WStringToUtf8(field.ToString(classic)));
    EXPECT_EQ(2024, parsed.year);
    EXPECT_EQ(5, parsed.day);
    EXPECT_EQ(30, parsed.second);
}

TEST(FieldTest, OtherTypes)
{
    // Both halves differ from zero, so a lost or swapped half shows: the right order gives
    // 4294967298, the swapped one 8589934593.
    const std::int64_t id = 0x0000000100000002LL;
    EXPECT_EQ(L"BLOB(id=4294967298)", VIBField(SQL_BLOB, &id).ToString(classic));
    EXPECT_EQ(L"SQL_QUAD", VIBField(SQL_QUAD, &id).ToString(classic));
    EXPECT_EQ(L"[520]", ExpectUnsupported([&] { VIBField(SQL_BLOB, &id).GetInt64(); }));
    ExpectUnsupported([&] { VIBField(SQL_BLOB, &id).GetDouble(); });

    VIBField varying = VIBField::FromLong(1);
    // The type is changed on a finished field, so ToString itself has to refuse it before touching
    // the data.
    varying.sqltype = SQL_VARYING;
    try
    {
        varying.ToString(classic);
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Все поля SQL_VARYING должны быть преобразованы в SQL_TEXT.", e.GetMessage());
    }
}

TEST(FieldTest, LengthRule)
{
    const std::int64_t value = 0;
    // Fixed-size types take their length from the code alone, whereas SQL_TEXT is measured from
    // the value, 5 for hello. The nullable bit is accepted on SQL_BLOB, but SQL_LONG + 1 counts as
    // an unknown type with empty details, so the bit must be cleared before asking for such a
    // type.
    const std::pair<short, int> lengths[] = {
        {SQL_DOUBLE, 8}, {SQL_TIMESTAMP, 8}, {SQL_BLOB, 8}, {SQL_BLOB + 1, 8}, {SQL_QUAD, 8}, {SQL_INT64, 8},
        {SQL_FLOAT, 4}, {SQL_LONG, 4}, {SQL_TYPE_TIME, 4}, {SQL_TYPE_DATE, 4}, {SQL_SHORT, 2},
    };
    for (const auto& [type, length] : lengths)
        EXPECT_EQ(length, GetSqlDataLength(type, &value)) << type;
    EXPECT_EQ(5, GetSqlDataLength(SQL_TEXT, "hello"));
    EXPECT_EQ(L"SQL_D_FLOAT", ExpectUnsupported([&] { GetSqlDataLength(SQL_D_FLOAT, &value); }));
    EXPECT_EQ(L"SQL_ARRAY", ExpectUnsupported([&] { GetSqlDataLength(SQL_ARRAY, &value); }));
    EXPECT_EQ(L"", ExpectUnsupported([&] { GetSqlDataLength(SQL_LONG + 1, &value); }));
    EXPECT_THROW(GetSqlDataLength(SQL_VARYING, &value), VException);
}

TEST(FieldTest, CopiesAreIndependent)
{
    VIBField original = VIBField::FromText(L"один");
    std::strcpy(original.aliasname, "NAME");
    original.aliasname_length = 4;
    VIBField copy(original);
    EXPECT_NE(original.sqldata, copy.sqldata);
    EXPECT_EQ(L"NAME", copy.GetName());
    // Changing a byte of the original would spoil the copy's first letter if the two shared a
    // buffer.
    original.sqldata[0] = 'x';
    EXPECT_EQ(L"один", copy.ToString(classic));
    VIBField moved(std::move(copy));
    // A moved-from field gives up its data pointer, so the buffer has one owner. It can still be
    // assigned to, as done below.
    EXPECT_EQ(nullptr, copy.sqldata);
    EXPECT_EQ(L"один", moved.ToString(classic));
    copy = moved;
    EXPECT_EQ(L"один", copy.ToString(classic));
}

TEST(FieldTest, AValueAndItsIndicatorShareNoBytes)
{
    std::tm stamp{};
    stamp.tm_year = 124;
    stamp.tm_mday = 5;
    struct VCase
    {
        VIBField field;
        const wchar_t* text;
    };
    const VCase cases[] = {
        {VIBField::FromLong(-7), L"-7"},
        {VIBField::FromInt64(1234567890123LL), L"1234567890123"},
        {VIBField::FromDouble(1520.25), L"1520.25"},
        {VIBField::FromText(L"ab"), L"ab"},
        {VIBField::FromText(L""), L""},
        {VIBField::FromText(L"один"), L"один"},
        {VIBField::FromTimestamp(stamp), L"2024-01-05 00:00:00"},
    };
    for (const VCase& c : cases)
    {
        // The indicator written as a NULL's is no part of the value; a copy keeps both.
        VIBField field = c.field;
        *field.sqlind = -1;
        // These fields lack the nullable bit, so the -1 does not hide the value. If the indicator
        // overlapped the value, its two bytes of 0xFF would change the text.
        EXPECT_EQ(c.text, field.ToString(classic));
        const VIBField copy(field);
        EXPECT_EQ(-1, *copy.sqlind);
        EXPECT_EQ(c.text, copy.ToString(classic));
        EXPECT_NE(static_cast<const void*>(copy.sqlind), static_cast<const void*>(field.sqlind));
    }
    // A text keeps its two closing zero bytes.
    const VIBField text = VIBField::FromText(L"ab");
    EXPECT_EQ(0, text.sqldata[2]);
    EXPECT_EQ(0, text.sqldata[3]);
}

TEST(FieldTest, AColumnWithoutAValueCopiesItsIndicatorAlone)
{
    // This is a nullable column of 4 bytes with an indicator but no data buffer. FromColumn and
    // the copy constructor must not follow the length and copy 4 bytes from a null pointer.
    XSQLVAR column{};
    column.sqltype = SQL_LONG | 1;
    column.sqllen = 4;
    ISC_SHORT indicator = -1;
    column.sqlind = &indicator;
    const VIBField field = VIBField::FromColumn(column);
    EXPECT_EQ(nullptr, field.sqldata);
    ASSERT_NE(nullptr, field.sqlind);
    EXPECT_TRUE(field.IsNull());
    const VIBField copy(field);
    EXPECT_EQ(nullptr, copy.sqldata);
    EXPECT_TRUE(copy.IsNull());
}
