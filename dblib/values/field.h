#pragma once

#include <ibase.h>

#include <cstdint>
#include <ctime>
#include <locale>
#include <string>

// One value of the database layer: a cell of a fetched row or a bound parameter of a statement.
// It has exactly the layout of the client's XSQLVAR, so cells copy entry by entry into a
// statement descriptor; unlike a bare XSQLVAR it owns its data buffer and null indicator.
//
// A text cell (SQL_TEXT) keeps its text followed by a zero in a buffer of length + 2 bytes.
// A text longer than the 16-bit length field holds (a long text BLOB read into a row) keeps
// the length -1 and ends at its terminating zero.
class VIBField : public XSQLVAR
{
public:
    // A cell holding a copy of the value, not NULL. A length of 0 or less takes the length of
    // the type (the NUL-terminated text for SQL_TEXT). For SQL_TIMESTAMP the value is a std::tm.
    VIBField(int type, const void* value, int length = 0);
    VIBField(const VIBField& other);
    VIBField(VIBField&& other) noexcept;
    VIBField& operator=(const VIBField& other);
    VIBField& operator=(VIBField&& other) noexcept;
    ~VIBField();

    // Bound parameters from program values. Text is given wide and sent as UTF-8, the
    // connection's character set.
    static VIBField FromText(const std::wstring& text);
    static VIBField FromLong(std::int32_t value);
    static VIBField FromInt64(std::int64_t value);
    static VIBField FromDouble(double value);
    static VIBField FromTimestamp(const std::tm& value);
    // A NULL of the given type (the nullable bit is added).
    static VIBField Null(int type);

    // A fetched column: type, scale, subtype, length, names and copies of data and indicator.
    static VIBField FromColumn(const XSQLVAR& column);
    // A text cell of any length carrying the names of a column (text BLOBs of a row).
    static VIBField TextFromColumn(const XSQLVAR& column, const std::string& text);

    std::uint16_t GetType() const { return static_cast<std::uint16_t>(sqltype); }
    bool IsNull() const;
    std::wstring GetName() const;
    // Byte count of a text cell's text (any length).
    std::size_t GetTextLength() const;

    std::wstring ToString(const std::locale& locale) const;
    double GetDouble() const;
    std::int64_t GetInt64() const;
    std::tm GetTimestamp() const;

private:
    VIBField();
    void CopyFrom(const XSQLVAR& source);
    // The value's room of dataSize bytes (zeroed; sqldata stays null without withData) and the
    // indicator, in one block that Release frees.
    void Allocate(std::size_t dataSize, bool withData, ISC_SHORT indicator);
    void Release();
    std::string TextValue() const;
};

static_assert(sizeof(VIBField) == sizeof(XSQLVAR), "VIBField must keep the XSQLVAR layout");

// Gives every described output column its buffers: VARCHAR columns become CHAR of the same
// length without the nullable bit; text columns get length + 2 bytes, others their length;
// nullable columns an indicator. Free them with FreeOutputDescriptor.
void PrepareOutputDescriptor(XSQLDA* descriptor);
void FreeOutputDescriptor(XSQLDA* descriptor);

// Byte length of a value of the SQL type (exact code, nullable BLOB 521 included).
int GetSqlDataLength(short type, const void* value);
