#pragma once

// The rows of the fixed queries of the database-backed providers, read by column position as the
// chart reads them: numbers as double (NULL gives 0), texts in the "C" locale (NULL gives the
// empty text), flags packed from two integer columns. A row or column beyond the result raises
// its std::out_of_range.

#include <cstddef>
#include <cstdint>
#include <string>

class VIBDataHandlerParameter;
class VIBDatabase;
struct VIBTransaction;

// Runs the query in the transaction and replaces the rows by its result; a failure throws the
// database layer's error and leaves the rows as they were. Catalogue texts carry option values, so
// they run as user SQL: anything but a query that changes nothing is refused.
void RunRowsQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                  VIBDataHandlerParameter& rows);

double CellDouble(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column);
std::int64_t CellInt64(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column);
std::wstring CellText(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column);
// The high column shifted left by 32, or'ed with the low 32 bits of the low column.
std::uint64_t CellFlags(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t high, std::size_t low);
