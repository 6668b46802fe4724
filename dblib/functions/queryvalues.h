#pragma once

// Queries of the database editor whose results have a fixed shape: one value, or one column.
// They run in the caller's transaction; failures of the database layer pass unchanged.

#include "dblib/connection/transaction.h"
#include "dblib/values/field.h"

#include <memory>
#include <string>
#include <vector>

class VIBDatabase;

// The value of a result of exactly one row and one column, as text (the classic locale); empty
// text for any other result (no row, several rows, several columns) and for NULL.
std::wstring SelectSingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                               const std::wstring& sql);
// The same for a UTF-8 text.
std::wstring SelectSingleValueNarrow(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                     const std::string& sql);
// The same for a UTF-8 text whose markers are bound to the cells.
std::wstring SelectSingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                               const std::string& sql, const std::vector<VIBField>& params);
// Appends the value of every row of a one-column result to the list, in row order (a result
// without rows appends nothing); any other number of columns throws VSimpleException "Запрос не
// вернул результатов" with the SQL as details and leaves the list as it was. The cells, when
// given, are bound to the query's markers.
void QueryColumnTexts(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                      const std::string& sql, std::vector<std::wstring>& values,
                      const std::vector<VIBField>& params = {});
