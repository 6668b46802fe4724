#pragma once

#include "dblib/connection/transaction.h"
#include "baselib/time/timelib.h"

#include <ibase.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class VIBDatabase;

// One prepared INSERT into one table, executed once per row: the bulk loads of trip results
// and imported tables. Declare the typed, named parameters (inputs in the order of the columns
// they fill, then the columns the insert returns), Init once, then per row Set the values by
// name and Exec. Every value has a fixed slot whose address the server's descriptors hold, so
// a row allocates nothing. The caller starts the transaction and commits or rolls it back.
// Names and texts are UTF-8, the connection's character set. Misuse throws VSimpleException
// "Ошибка!" with the reason as details.
class VIBStatement
{
public:
    // What a parameter is.
    enum Kind : int
    {
        InputNotNull = 0,
        InputNullable = 1,
        Returning = 2,
    };

    VIBStatement(std::shared_ptr<VIBDatabase> database, VIBTransaction* transaction, const std::string& table);
    ~VIBStatement();
    VIBStatement(const VIBStatement&) = delete;
    VIBStatement& operator=(const VIBStatement&) = delete;

    void AddParamInt64(const std::string& name, int kind);
    void AddParamDouble(const std::string& name, int kind);
    void AddParamFloat(const std::string& name, int kind);
    // Digits above 0 make a NUMERIC with that many decimal digits, set by SetNumeric.
    void AddParamLong(const std::string& name, int kind, std::uint8_t digits = 0);
    void AddParamShort(const std::string& name, int kind);
    void AddParamTimestamp(const std::string& name, int kind);
    void AddParamDate(const std::string& name, int kind);
    void AddParamString(const std::string& name, int kind, std::uint16_t maxLength);
    void AddParamChar(const std::string& name, int kind, std::int16_t length);

    // Builds "INSERT INTO t(a, b) values(?, ?)[ RETURNING id]", prepares and binds it.
    void Init();

    void SetInt64(std::string_view name, std::int64_t value, bool isNull = false);
    void SetDouble(std::string_view name, double value, bool isNull = false);
    void SetFloat(std::string_view name, float value, bool isNull = false);
    void SetLong(std::string_view name, std::int32_t value, bool isNull = false);
    // Keeps the low 16 bits.
    void SetShort(std::string_view name, int value, bool isNull = false);
    // The local date and time as given.
    void SetTimestamp(std::string_view name, const VTime& value, bool isNull = false);
    // A day number: days since 17 November 1858.
    void SetDate(std::string_view name, std::int32_t day, bool isNull = false);
    // At most the described length less 2 bytes.
    void SetString(std::string_view name, std::string_view value, bool isNull = false);
    // Writes the first character of the column; the rest stays blank.
    void SetChar(std::string_view name, char value, bool isNull = false);
    // Scaled by the declared digits, rounded half away from zero.
    void SetNumeric(std::string_view name, double value, bool isNull = false);
    void SetNull(std::string_view name);

    // Inserts one row with the current values; a value stays until it is set again.
    void Exec();

    // A returned INTEGER column of the last Exec; throws when it came back NULL.
    std::int32_t GetReturnedLong(std::string_view name) const;
    // A returned BIGINT column (declared with AddParamInt64) of the last Exec, such as the
    // identity ids of the schema; throws when it came back NULL.
    std::int64_t GetReturnedInt64(std::string_view name) const;
    bool IsReturnedNull(std::string_view name) const;

    const std::string& GetSql() const { return sql; }
    // The statement with the current input values in place of the markers.
    std::string GetSqlWithValues() const;
    // The current values of the inputs (direction 0) or of the returned columns (1).
    void LogParams(std::ostream& stream, int direction) const;

private:
    struct VParam
    {
        int kind = 0;
        std::int16_t sqlType = 0;
        std::size_t slot = 0;
        std::size_t indicator = 0;
        std::uint16_t maxLength = 0;
        std::int16_t scale = 0;
        // The place among the inputs in declaration order.
        std::size_t position = 0;
    };

    // One store of value slots per type; their sizes are fixed by Init before any address is taken.
    struct VStores
    {
        std::vector<std::int64_t> int64s;
        std::vector<double> doubles;
        std::vector<float> floats;
        std::vector<std::int32_t> longs;
        std::vector<std::int32_t> scaled;
        std::vector<std::int16_t> shorts;
        std::vector<ISC_TIMESTAMP> timestamps;
        std::vector<ISC_DATE> dates;
        std::vector<std::unique_ptr<char[]>> texts;
        std::vector<std::unique_ptr<char[]>> chars;
        std::vector<short> indicators;
    };

    // Lookup by any text form of a name, without building a string per row.
    struct VNameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using VParamMap = std::unordered_map<std::string, VParam, VNameHash, std::equal_to<>>;

    struct VFreeDescriptor
    {
        void operator()(XSQLDA* descriptor) const;
    };
    using VDescriptor = std::unique_ptr<XSQLDA, VFreeDescriptor>;

    void Declare(const std::string& name, int kind, std::int16_t sqlType, std::uint16_t maxLength,
                 std::int16_t scale);
    void SizeStores(const std::vector<std::string>& names, const VParamMap& params,
                    VStores& stores, std::size_t indicatorCount);
    void Bind(XSQLVAR& variable, VParam& param, VStores& stores, std::vector<std::size_t>& used);
    // The record of an input of the given store; throws for an unknown name or another type,
    // whose value would land in the slot of another parameter.
    VParam& FindInput(std::string_view name, std::int16_t sqlType, bool scaled);
    // Sets the null indicator; false when the value is NULL and is not to be written.
    bool ApplyNull(VParam& param, bool isNull);
    const VParam& FindReturned(std::string_view name) const;
    // The values as LogParams writes them, appended to a text.
    void AppendParams(std::string& text, int direction) const;
    void AppendValue(std::string& text, const VParam& param, const VStores& stores) const;
    std::string FormatHandle() const;
    // The trace text of Exec with the current input values, into record.
    void ComposeRecord();

    bool initialised = false;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction* transaction;
    VDescriptor input;
    VDescriptor output;
    std::string sql;
    std::string prefix;
    std::string returning;
    isc_stmt_handle statement = 0;
    std::string table;
    std::vector<std::string> inputNames;
    std::vector<std::string> outputNames;
    VParamMap inputParams;
    VParamMap outputParams;
    VStores inputStores;
    VStores outputStores;
    std::size_t nullableInputs = 0;
    // The parameters in declaration order, set by Init.
    std::vector<VParam*> inputOrder;
    std::vector<VParam*> outputOrder;
    // The position in inputOrder after the input set last: rows set their values in the
    // order of the declaration, so that name is tried before the map.
    std::size_t nextInput = 0;
    // The statement handle in hexadecimal, set by Init.
    std::string handleText;
    // The trace record of Exec, kept to reuse its buffer.
    std::string record;
};
