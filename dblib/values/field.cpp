/*
 * Keeps one database value in the client's XSQLVAR form together with its own memory, and turns it
 * into text, numbers or calendar time. Values enter through the public constructor or CopyFrom;
 * both put data and indicator into one block from Allocate, which Release gives back. The typed
 * readers test IsNull first, then choose by the type code without its nullable bit and copy the
 * raw bytes out of sqldata. Output descriptors use separate calloc buffers instead:
 * PrepareOutputDescriptor must run after the columns are described and before rows are fetched,
 * FromColumn copies cells out, and FreeOutputDescriptor frees the buffers.
 */
#include "dblib/values/field.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/numeric/conversion/cast.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <new>
#include <sstream>

namespace
{

// Raised when a SQL_VARYING value reaches a reader or the length lookup. PrepareOutputDescriptor
// turns such columns into SQL_TEXT, so cells copied from its descriptors do not get here.
const wchar_t* const varyingMessage = L"Все поля SQL_VARYING должны быть преобразованы в SQL_TEXT.";
const wchar_t* const unsupportedMessage = L"Тип данных не поддерживается.";

// The lowest bit of sqltype only says that the column may be NULL, so it is masked off: SQL_TEXT
// is 452 and its nullable form 453, and both count as text.
bool IsTextType(int type)
{
    return (type & ~1) == SQL_TEXT;
}

// A fixed ASCII set, independent of the global locale. std::isspace would also need its argument
// cast, because bytes of UTF-8 letters can be negative as char.
bool IsClassicWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies the bytes instead of casting the pointer, so the read needs no alignment of data and
// breaks no aliasing rule. The buffer must hold at least sizeof(T) bytes.
template <typename T> T ReadValue(const char* data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// Widens the three integer types to 64 bits without applying sqlscale. Every other type falls into
// the 8-byte default, so callers check the type first.
std::int64_t ReadStoredInteger(const XSQLVAR& var)
{
    switch (var.sqltype & ~1)
    {
    case SQL_SHORT:
        return ReadValue<std::int16_t>(var.sqldata);
    case SQL_LONG:
        return ReadValue<std::int32_t>(var.sqldata);
    default:
        return ReadValue<std::int64_t>(var.sqldata);
    }
}

// A scaled integer written exactly: 12345 with scale -2 is "123.45".
std::wstring FormatScaled(std::int64_t value, int scale, const std::locale& locale)
{
    const int digits = -scale;
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit std::int64_t.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::uint64_t divisor = 1;
    for (int i = 0; i < digits; ++i)
        divisor *= 10;
    // The sign is written separately because the whole part may be 0 and would lose it: -5 with
    // scale -2 becomes "-", "0", the decimal point and "05".
    std::wstring text = negative ? L"-" : L"";
    text += std::to_wstring(magnitude / divisor);
    text += std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point();
    const std::wstring fraction = std::to_wstring(magnitude % divisor);
    // The remainder has lost its leading zeros. For 12305 with scale -2 it is 5, one digit of two,
    // so one zero is added and the result ends in "05".
    text.append(static_cast<std::size_t>(digits) - fraction.size(), L'0');
    return text + fraction;
}

// Whether numbers of the locale are written without separators between digit groups. Such
// numbers are written here without a stream, which costs more than the digits in a grid of many
// rows.
bool HasNoGrouping(const std::locale& locale)
{
    return std::use_facet<std::numpunct<wchar_t>>(locale).grouping().empty();
}

// Writes at most six decimals and then drops the trailing zeros: 12.5 passes through "12.500000"
// to "12.5", and 3 through "3.000000" and "3." to "3". Infinity and NaN take the stream branch, as
// do locales that group digits.
std::wstring FormatFloating(double value, const std::locale& locale)
{
    const wchar_t point = std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point();
    std::wstring text;
    if (HasNoGrouping(locale) && std::isfinite(value))
    {
        // What the stream writes in fixed notation with its default six digits.
        char digits[400];
        // The largest double has 309 digits before the point; with sign, point and six decimals
        // that is 317 characters, so the buffer cannot run out.
        const auto written = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, 6);
        for (const char* c = digits; c != written.ptr; ++c)
            text += *c == '.' ? point : static_cast<wchar_t>(*c);
    }
    else
    {
        std::wostringstream stream;
        stream.imbue(locale);
        stream << std::fixed << value;
        text = stream.str();
    }
    // Zeros are cut only after a decimal point has been found. Without this test a text such as
    // "100" would shrink to "1".
    if (text.find(point) != std::wstring::npos)
    {
        text.erase(text.find_last_not_of(L'0') + 1);
        if (!text.empty() && text.back() == point)
            text.pop_back();
    }
    return text;
}

// The C locale (classic, POSIX or C with an encoding such as C.UTF-8) writes "%x" with a
// two-digit year that cannot be read back; there calendar values are written in ISO form.
bool IsCLocale(const std::locale& locale)
{
    std::string name = locale.name();
    // A locale joined of several locales' categories names each: its time category decides.
    const std::size_t time = name.find("LC_TIME=");
    if (time != std::string::npos)
    {
        // In "LC_CTYPE=ru_RU.UTF-8;LC_TIME=C;LC_NUMERIC=C" this leaves "C". When LC_TIME is the
        // last entry, find gives npos and substr takes the rest of the name.
        const std::size_t start = time + std::strlen("LC_TIME=");
        name = name.substr(start, name.find(';', start) - start);
    }
    return locale == std::locale::classic() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// An ISO pattern's fields (%Y, %m, %d, %H, %M, %S) written as put_time writes them, without the
// stream that costs more than the digits in a grid of many rows.
std::wstring WriteIsoPattern(const std::tm& value, const wchar_t* pattern)
{
    // Both digits are always written, so 7 becomes "07". The number must not be negative.
    const auto twoDigits = [](std::wstring& text, int number) {
        text += static_cast<wchar_t>(L'0' + number / 10 % 10);
        text += static_cast<wchar_t>(L'0' + number % 10);
    };
    std::wstring text;
    for (const wchar_t* at = pattern; *at; ++at)
    {
        if (*at != L'%')
        {
            text += *at;
            continue;
        }
        // Steps onto the letter after the percent sign, so a pattern must not end in a bare "%":
        // the loop would then run past its terminating zero.
        switch (*++at)
        {
        case L'Y':
            // tm_year counts from 1900 and tm_mon from 0: 124 and 0 give "2024" and "01".
            text += std::to_wstring(value.tm_year + 1900);
            break;
        case L'm':
            twoDigits(text, value.tm_mon + 1);
            break;
        case L'd':
            twoDigits(text, value.tm_mday);
            break;
        case L'H':
            twoDigits(text, value.tm_hour);
            break;
        case L'M':
            twoDigits(text, value.tm_min);
            break;
        // Stands for %S; any letter not listed above would print the seconds too.
        default:
            twoDigits(text, value.tm_sec);
            break;
        }
    }
    return text;
}

// The two patterns must describe the same fields, since the locale alone decides which one is
// used.
std::wstring FormatCalendar(const std::tm& value, const wchar_t* localePattern, const wchar_t* isoPattern,
                            const std::locale& locale)
{
    if (IsCLocale(locale))
        return WriteIsoPattern(value, isoPattern);
    std::wostringstream stream;
    stream.imbue(locale);
    stream << std::put_time(&value, localePattern);
    return stream.str();
}

} // namespace

VIBField::VIBField() : XSQLVAR{}
{
}

// XSQLVAR{} zeroes the scale, the subtype and the names, and the indicator starts at 0, so the
// value is not NULL even if the type carries the nullable bit.
VIBField::VIBField(int type, const void* value, int length) : XSQLVAR{}
{
    sqltype = static_cast<ISC_SHORT>(type);
    const int baseType = type & ~1;
    // The caller passes a std::tm here, not the stored form. The value is encoded first and its
    // own length used, so the length argument has no effect.
    if (baseType == SQL_TIMESTAMP)
    {
        ISC_TIMESTAMP encoded{};
        isc_encode_timestamp(static_cast<const std::tm*>(value), &encoded);
        sqllen = sizeof(encoded);
        Allocate(sizeof(encoded), true, 0);
        std::memcpy(sqldata, &encoded, sizeof(encoded));
    }
    else
    {
        if (length <= 0)
            length = GetSqlDataLength(static_cast<short>(type), value);
        if (IsTextType(type))
        {
            // sqllen is a signed 16-bit number. A text of 40000 bytes gets -1, and its length is
            // then found from the terminating zero, so such a text must not contain a zero byte.
            sqllen = length > 0x7FFF ? -1 : static_cast<ISC_SHORT>(length);
            // Two zero bytes after the text.
            Allocate(static_cast<std::size_t>(length) + 2, true, 0);
        }
        else
        {
            sqllen = static_cast<ISC_SHORT>(length);
            Allocate(static_cast<std::size_t>(length), true, 0);
        }
        std::memcpy(sqldata, value, length);
    }
}

VIBField::VIBField(const VIBField& other) : XSQLVAR{}
{
    CopyFrom(other);
}

// Takes the whole record including the block, then clears the source's pointers; otherwise both
// destructors would delete the same block.
VIBField::VIBField(VIBField&& other) noexcept : XSQLVAR(other)
{
    other.sqldata = nullptr;
    other.sqlind = nullptr;
}

VIBField& VIBField::operator=(const VIBField& other)
{
    if (this != &other)
    {
        // The copy is made before the old block is released, so a failed allocation leaves this
        // field as it was.
        VIBField copy(other);
        *this = std::move(copy);
    }
    return *this;
}

VIBField& VIBField::operator=(VIBField&& other) noexcept
{
    if (this != &other)
    {
        Release();
        static_cast<XSQLVAR&>(*this) = other;
        other.sqldata = nullptr;
        other.sqlind = nullptr;
    }
    return *this;
}

VIBField::~VIBField()
{
    Release();
}

// Does not free an earlier block, so it is called only on a field that has none.
void VIBField::Allocate(std::size_t dataSize, bool withData, ISC_SHORT indicator)
{
    // The value and its indicator in one block, the value at its start and the indicator after it
    // at its alignment: one allocation for each of the many values a loader binds, not two.
    // A value of no bytes still has a byte of its own, apart from the indicator.
    const std::size_t room = withData ? std::max<std::size_t>(dataSize, 1) : 0;
    // Rounds up to the indicator's alignment: with an alignment of 2, five data bytes put the
    // indicator at offset 6 and the block is 8 bytes long.
    const std::size_t offset = (room + alignof(ISC_SHORT) - 1) / alignof(ISC_SHORT) * alignof(ISC_SHORT);
    // The empty parentheses zero the block, which gives texts their two closing zeros.
    char* block = new char[offset + sizeof(ISC_SHORT)]();
    sqldata = withData ? block : nullptr;
    sqlind = new (block + offset) ISC_SHORT(indicator);
}

// A moved-from field has both pointers null, so the delete does nothing for it.
void VIBField::Release()
{
    // The block starts at the value, or at the indicator of a field without one.
    delete[] (sqldata != nullptr ? sqldata : reinterpret_cast<char*>(sqlind));
    sqldata = nullptr;
    sqlind = nullptr;
}

// Expects a field without a block. The source may be another VIBField or an entry of an output
// descriptor.
void VIBField::CopyFrom(const XSQLVAR& source)
{
    sqltype = source.sqltype;
    sqlscale = source.sqlscale;
    sqlsubtype = source.sqlsubtype;
    sqllen = source.sqllen;
    std::size_t size = 0;
    if (source.sqldata)
    {
        size = static_cast<std::size_t>(source.sqllen);
        // A negative length marks a long text, measured here by its terminating zero. The two
        // added bytes are copied as well, so the source buffer must reach two bytes past its text.
        if (IsTextType(source.sqltype))
            size = (source.sqllen >= 0 ? size : std::strlen(source.sqldata)) + 2;
    }
    // A source without an indicator is a column that cannot be NULL, so the copy gets 0.
    Allocate(size, source.sqldata != nullptr, source.sqlind ? *source.sqlind : 0);
    if (source.sqldata)
        std::memcpy(sqldata, source.sqldata, size);
    sqlname_length = source.sqlname_length;
    std::memcpy(sqlname, source.sqlname, sizeof(sqlname));
    relname_length = source.relname_length;
    std::memcpy(relname, source.relname, sizeof(relname));
    ownname_length = source.ownname_length;
    std::memcpy(ownname, source.ownname, sizeof(ownname));
    aliasname_length = source.aliasname_length;
    std::memcpy(aliasname, source.aliasname, sizeof(aliasname));
}

VIBField VIBField::FromText(const std::wstring& text)
{
    // UTF-8, the connection's character set; the server transliterates into the column's.
    const std::string bytes = WStringToUtf8(text);
    return VIBField(SQL_TEXT, bytes.c_str(), static_cast<int>(bytes.size()));
}

VIBField VIBField::FromLong(std::int32_t value)
{
    return VIBField(SQL_LONG, &value);
}

VIBField VIBField::FromInt64(std::int64_t value)
{
    return VIBField(SQL_INT64, &value);
}

VIBField VIBField::FromDouble(double value)
{
    return VIBField(SQL_DOUBLE, &value);
}

VIBField VIBField::FromTimestamp(const std::tm& value)
{
    return VIBField(SQL_TIMESTAMP, &value);
}

// Builds an ordinary value first and then marks it NULL. The type goes to the constructor without
// its nullable bit because GetSqlDataLength knows exact codes only. The eight zero bytes are
// enough for every other non-text type, as none is longer.
VIBField VIBField::Null(int type)
{
    // A placeholder value of the type: the TIMESTAMP constructor reads a whole calendar record.
    const std::int64_t zero = 0;
    const std::tm zeroTime{};
    const char empty[1] = {0};
    const void* value = &zero;
    if (IsTextType(type))
        value = empty;
    else if ((type & ~1) == SQL_TIMESTAMP)
        value = &zeroTime;
    VIBField field(type & ~1, value, IsTextType(type) ? 1 : 0);
    if (IsTextType(type))
        field.sqllen = 0;
    // Both steps are needed: IsNull ignores an indicator of -1 when the type lacks the nullable
    // bit.
    field.sqltype = static_cast<ISC_SHORT>(type | 1);
    *field.sqlind = -1;
    return field;
}

VIBField VIBField::FromColumn(const XSQLVAR& column)
{
    VIBField field;
    field.CopyFrom(column);
    return field;
}

// Takes over only the names. The type is plain SQL_TEXT, so the cell is never NULL, whatever the
// column's indicator says.
VIBField VIBField::TextFromColumn(const XSQLVAR& column, const std::string& text)
{
    VIBField field(SQL_TEXT, text.c_str(), static_cast<int>(text.size()));
    field.sqlname_length = column.sqlname_length;
    std::memcpy(field.sqlname, column.sqlname, sizeof(field.sqlname));
    field.relname_length = column.relname_length;
    std::memcpy(field.relname, column.relname, sizeof(field.relname));
    field.ownname_length = column.ownname_length;
    std::memcpy(field.ownname, column.ownname, sizeof(field.ownname));
    field.aliasname_length = column.aliasname_length;
    std::memcpy(field.aliasname, column.aliasname, sizeof(field.aliasname));
    return field;
}

bool VIBField::IsNull() const
{
    return (sqltype & 1) && sqlind && *sqlind == -1;
}

std::wstring VIBField::GetName() const
{
    // An alias may fill the whole array with no closing zero, so the search stops at the array's
    // size.
    const std::size_t length = strnlen(aliasname, sizeof(aliasname));
    return Utf8ToWString(std::string(aliasname, length));
}

std::size_t VIBField::GetTextLength() const
{
    if (!sqldata)
        return 0;
    return sqllen >= 0 ? static_cast<std::size_t>(sqllen) : std::strlen(sqldata);
}

// Ends at the first zero byte or at the cell's length, whichever comes first, then drops trailing
// white space: "AB  " gives "AB". Leading spaces stay.
std::string VIBField::TextValue() const
{
    if (!sqldata)
        return std::string();
    // A short text in a wide column comes padded to the column's bytes: the padding is never copied.
    std::size_t length = strnlen(sqldata, GetTextLength());
    while (length > 0 && IsClassicWhiteSpace(sqldata[length - 1]))
        --length;
    return std::string(sqldata, length);
}

// NULL gives an empty text, the same as an empty text cell; callers that must tell them apart ask
// IsNull.
std::wstring VIBField::ToString(const std::locale& locale) const
{
    if (IsNull())
        return std::wstring();
    switch (sqltype & ~1)
    {
    case SQL_TEXT:
        return Utf8ToWString(TextValue());
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FormatFloating(ReadValue<double>(sqldata), locale);
    case SQL_FLOAT:
        return FormatFloating(ReadValue<float>(sqldata), locale);
    case SQL_LONG:
    case SQL_SHORT:
    case SQL_INT64:
    {
        const std::int64_t value = ReadStoredInteger(*this);
        if (sqlscale == 0)
        {
            if (HasNoGrouping(locale))
                return std::to_wstring(value);
            std::wostringstream stream;
            stream.imbue(locale);
            stream << value;
            return stream.str();
        }
        return FormatScaled(value, sqlscale, locale);
    }
    case SQL_TIMESTAMP:
        return FormatCalendar(GetTimestamp(), L"%x %X", L"%Y-%m-%d %H:%M:%S", locale);
    case SQL_TYPE_TIME:
        return FormatCalendar(GetTimestamp(), L"%X", L"%H:%M:%S", locale);
    case SQL_TYPE_DATE:
        return FormatCalendar(GetTimestamp(), L"%x", L"%Y-%m-%d", locale);
    case SQL_BLOB:
        // Only the 8-byte identifier is in the cell; the BLOB's contents are not.
        return (boost::wformat(L"BLOB(id=%1%)") % ReadValue<std::int64_t>(sqldata)).str();
    case SQL_ARRAY:
        return L"SQL_ARRAY";
    case SQL_QUAD:
        return L"SQL_QUAD";
    case SQL_VARYING:
        throw VSimpleException(varyingMessage, L"", V_SOURCE);
    default:
        throw VSimpleException(unsupportedMessage, L"", V_SOURCE);
    }
}

double VIBField::GetDouble() const
{
    if (IsNull())
        return 0.0;
    switch (sqltype & ~1)
    {
    case SQL_DOUBLE:
        return ReadValue<double>(sqldata);
    case SQL_FLOAT:
        return ReadValue<float>(sqldata);
    case SQL_LONG:
    case SQL_SHORT:
    case SQL_INT64:
    {
        double value = static_cast<double>(ReadStoredInteger(*this));
        // 12345 with scale -2 gives 123.45, as nearly as a double can hold it.
        if (sqlscale < 0)
            value /= std::pow(10.0, -sqlscale);
        return value;
    }
    default:
        throw VSimpleException(unsupportedMessage, L"", V_SOURCE);
    }
}

std::int64_t VIBField::GetInt64() const
{
    if (IsNull())
        return 0;
    switch (sqltype & ~1)
    {
    case SQL_TEXT:
        // lexical_cast accepts no surrounding blanks, so it relies on TextValue having cut the
        // padding. An empty text or one such as "12.5" makes it throw.
        return boost::lexical_cast<std::int64_t>(TextValue());
    case SQL_DOUBLE:
        // The fraction is dropped toward zero, so -2.7 gives -2; numeric_cast throws when the
        // result does not fit 64 bits.
        return boost::numeric_cast<std::int64_t>(std::trunc(ReadValue<double>(sqldata)));
    case SQL_FLOAT:
        return boost::numeric_cast<std::int64_t>(std::trunc(ReadValue<float>(sqldata)));
    case SQL_LONG:
    case SQL_SHORT:
    case SQL_INT64:
        return ReadStoredInteger(*this);
    default:
        throw VSimpleException(unsupportedMessage, (boost::wformat(L"[%d]") % sqltype).str(), V_SOURCE);
    }
}

// NULL gives an all-zero record, whose day of the month is 0 and so is no real date.
std::tm VIBField::GetTimestamp() const
{
    std::tm result{};
    if (IsNull())
        return result;
    switch (sqltype & ~1)
    {
    case SQL_TIMESTAMP:
    {
        ISC_TIMESTAMP value = ReadValue<ISC_TIMESTAMP>(sqldata);
        isc_decode_timestamp(&value, &result);
        return result;
    }
    case SQL_TYPE_TIME:
    {
        ISC_TIME value = ReadValue<ISC_TIME>(sqldata);
        std::tm decoded{};
        isc_decode_sql_time(&value, &decoded);
        // Only the time fields are taken over, so the date part stays zero whatever the client
        // library writes there; the DATE case does the reverse.
        result.tm_hour = decoded.tm_hour;
        result.tm_min = decoded.tm_min;
        result.tm_sec = decoded.tm_sec;
        return result;
    }
    case SQL_TYPE_DATE:
    {
        ISC_DATE value = ReadValue<ISC_DATE>(sqldata);
        std::tm decoded{};
        isc_decode_sql_date(&value, &decoded);
        result.tm_year = decoded.tm_year;
        result.tm_mon = decoded.tm_mon;
        result.tm_mday = decoded.tm_mday;
        result.tm_wday = decoded.tm_wday;
        result.tm_yday = decoded.tm_yday;
        return result;
    }
    default:
        throw VSimpleException(unsupportedMessage, L"", V_SOURCE);
    }
}

// Reads sqld entries, so sqlvar must have room for all the described columns.
void PrepareOutputDescriptor(XSQLDA* descriptor)
{
    for (int i = 0; i < descriptor->sqld; ++i)
    {
        XSQLVAR& var = descriptor->sqlvar[i];
        // Nullable VARCHAR columns keep their nullable bit, so that a NULL reads as NULL
        // rather than as an empty text that is not NULL.
        if ((var.sqltype & ~1) == SQL_VARYING)
            var.sqltype = static_cast<ISC_SHORT>(SQL_TEXT | (var.sqltype & 1));
        // Must follow the change to SQL_TEXT above, which decides whether the two closing bytes
        // are added: a VARCHAR of 20 bytes gets 22.
        const std::size_t size = static_cast<std::size_t>(var.sqllen) + (IsTextType(var.sqltype) ? 2 : 0);
        // calloc because FreeOutputDescriptor uses free. At least one byte is requested, since
        // calloc(0) may return null and would look like a failure.
        var.sqldata = static_cast<char*>(std::calloc(size ? size : 1, 1));
        var.sqlind = (var.sqltype & 1) ? static_cast<ISC_SHORT*>(std::calloc(1, sizeof(ISC_SHORT))) : nullptr;
        if (!var.sqldata || ((var.sqltype & 1) && !var.sqlind))
            throw BAD_ALLOCATION_ERROR;
    }
}

// Meant for buffers from PrepareOutputDescriptor. Entries copied from VIBField point into blocks
// made with new[] and must not come here. Clearing the pointers makes a second call harmless.
void FreeOutputDescriptor(XSQLDA* descriptor)
{
    for (int i = 0; i < descriptor->sqld; ++i)
    {
        XSQLVAR& var = descriptor->sqlvar[i];
        std::free(var.sqldata);
        std::free(var.sqlind);
        var.sqldata = nullptr;
        var.sqlind = nullptr;
    }
}

// Reads value only for SQL_TEXT, where it must end in a zero. Except for BLOB, a code with the
// nullable bit set ends in the default and throws.
int GetSqlDataLength(short type, const void* value)
{
    switch (type)
    {
    case SQL_TEXT:
        return static_cast<int>(std::strlen(static_cast<const char*>(value)));
    case SQL_DOUBLE:
    case SQL_TIMESTAMP:
    case SQL_BLOB:
    case SQL_BLOB + 1:
    case SQL_QUAD:
    case SQL_INT64:
        return 8;
    case SQL_FLOAT:
    case SQL_LONG:
    case SQL_TYPE_TIME:
    case SQL_TYPE_DATE:
        return 4;
    case SQL_SHORT:
        return 2;
    case SQL_VARYING:
        throw VSimpleException(varyingMessage, L"", V_SOURCE);
    case SQL_D_FLOAT:
        throw VSimpleException(unsupportedMessage, L"SQL_D_FLOAT", V_SOURCE);
    case SQL_ARRAY:
        throw VSimpleException(unsupportedMessage, L"SQL_ARRAY", V_SOURCE);
    default:
        throw VSimpleException(unsupportedMessage, L"", V_SOURCE);
    }
}
