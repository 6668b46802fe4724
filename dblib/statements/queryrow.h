#pragma once

#include "baselib/time/timelib.h"
#include "dblib/statements/datahandler.h"

#include <cstddef>
#include <cstdint>
#include <locale>
#include <string>

// One row of a query result, read by column: a NULL reads as an empty text, 0 or an empty time.
class VQueryRow
{
public:
    VQueryRow(const VIBDataHandlerParameter& rows, std::size_t row) : rows(rows), row(row) {}

    // The column's alias.
    std::wstring Name(std::size_t column) const { return rows.GetValue(row, column).GetName(); }
    bool IsNull(std::size_t column) const { return rows.GetValue(row, column).IsNull(); }
    std::wstring Text(std::size_t column) const
    {
        const VIBField& field = rows.GetValue(row, column);
        return field.IsNull() ? std::wstring() : field.ToString(std::locale::classic());
    }
    std::int64_t Int64(std::size_t column) const
    {
        const VIBField& field = rows.GetValue(row, column);
        return field.IsNull() ? 0 : field.GetInt64();
    }
    std::int32_t Int(std::size_t column) const { return static_cast<std::int32_t>(Int64(column)); }
    float Metres(std::size_t column) const
    {
        const VIBField& field = rows.GetValue(row, column);
        return field.IsNull() ? 0.0f : static_cast<float>(field.GetDouble());
    }
    // To the second: the milliseconds are dropped.
    VTime Time(std::size_t column) const
    {
        const VIBField& field = rows.GetValue(row, column);
        if (field.IsNull())
            return VTime();
        VTime time(field.GetTimestamp());
        time.millisecond = 0;
        return time;
    }

private:
    const VIBDataHandlerParameter& rows;
    std::size_t row;
};
