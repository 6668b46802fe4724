/*
 * Runs the fixed queries of providers and reads single cells of the result by position, converting
 * each one on access.
 */
#include "grlib/providers/queryrows.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <locale>
#include <utility>

void RunRowsQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                  VIBDataHandlerParameter& rows)
{
    // The query fills a local result, and the caller's rows are replaced only once it has
    // succeeded.
    VIBDataHandlerParameter result;
    database.ExecuteSelectW(transaction, sql, result);
    rows = std::move(result);
}

double CellDouble(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return rows.GetValue(row, column).GetDouble();
}

std::int64_t CellInt64(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return rows.GetValue(row, column).GetInt64();
}

std::wstring CellText(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return rows.GetValue(row, column).ToString(std::locale::classic());
}

std::uint64_t CellFlags(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t high, std::size_t low)
{
    // The cast comes before the shift so that a negative high value is shifted as plain bits.
    const auto highBits = static_cast<std::uint64_t>(CellInt64(rows, row, high)) << 32;
    // A negative low value widens to 64 bits with its upper half set, and the mask keeps that out
    // of the high part. High 1 and low 5 give 0x100000005; high 1 and low -1 give 0x1FFFFFFFF.
    return highBits | (static_cast<std::uint64_t>(CellInt64(rows, row, low)) & 0xFFFFFFFFu);
}
