/*
 * Runs queries of one value or one column and hands the results back as text. The variants differ
 * in how they treat an unexpected shape: the single-value ones answer with an empty text, while
 * QueryColumnTexts throws when the column helper reports failure.
 */
#include "dblib/functions/queryvalues.h"

#include "dblib/connection/database.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <locale>

std::wstring SelectSingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                               const std::wstring& sql)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    VIBDataHandlerParameter rows;
    database->ExecuteQueryW(transaction, sql, rows);
    // The shape is checked before the cell is read, so an empty result never reaches GetValue. A
    // caller cannot tell a missing row from a NULL by the empty text.
    if (rows.GetColumnCount() != 1 || rows.GetRowCount() != 1)
        return {};
    return rows.GetValue(0, 0).ToString(std::locale::classic());
}

std::wstring SelectSingleValueNarrow(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                     const std::string& sql)
{
    return SelectSingleValue(database, transaction, Utf8ToWString(sql));
}

std::wstring SelectSingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                               const std::string& sql, const std::vector<VIBField>& params)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // Starts empty, so its size is the number of rows this query gave; two rows give an empty
    // text, not the first value.
    std::vector<std::wstring> values;
    if (!AppendColumnTexts(*database, transaction, Utf8ToWString(sql), values, params) || values.size() != 1)
        return {};
    return values.front();
}

void QueryColumnTexts(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                      const std::string& sql, std::vector<std::wstring>& values, const std::vector<VIBField>& params)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    const std::wstring text = Utf8ToWString(sql);
    if (!AppendColumnTexts(*database, transaction, text, values, params))
        throw VSimpleException(L"Запрос не вернул результатов", text, V_SOURCE);
}
