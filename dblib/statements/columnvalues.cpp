/*
 * Collects a one-column result in memory through a VIBDataHandlerParameter and appends its cells
 * as text to the caller's vector.
 */
#include "dblib/statements/columnvalues.h"

#include "baselib/core/exception.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <locale>

void QueryColumnValues(VIBDatabase& database, VIBTransaction& transaction, const VSqlText& sql,
                       const std::vector<VIBField>& params, std::vector<std::wstring>& values)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, sql, params, rows);
    // A statement without output columns never reaches SetColumns, so the count is still 0 and
    // fails here too.
    if (rows.GetColumnCount() != 1)
        throw RUNTIME_ERROR("Запрос должен возвращать одно значение");
    values.reserve(values.size() + rows.GetRowCount());
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        values.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
}
