/*
 * Reads and writes default_km_length in srv_options: the read commits its own transaction, the
 * write leaves the commit to the caller.
 */
#include "keeper/imports/defaultkmlength.h"

#include "baselib/log/log.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"

#include <locale>
#include <vector>

std::wstring ReadDefaultKmLength(VIBDatabase& database)
{
    VTransactionGuard reading(database);
    VIBDataHandlerParameter lengths;
    database.ExecuteQuery(reading.Get(), "select default_km_length from srv_options", lengths);
    reading.Commit();
    // The row count is tested first, because cell (0, 0) exists only when a row came back.
    if (lengths.GetRowCount() > 0 && !lengths.GetValue(0, 0).IsNull())
        return lengths.GetValue(0, 0).ToString(std::locale::classic());
    const std::wstring length = L"1000";
    // The fallback is returned but not stored, so the next read logs this again.
    VLogStream(LOG_LEVEL_ERROR) << L"В настройках БД отсутствует длина километра по-умолчанию. Установлено значение "
                                << length << L" м.";
    return length;
}

void WriteDefaultKmLength(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& length)
{
    const std::vector<VIBField> cells = {VIBField::FromText(length)};
    // The update has no where clause and sets every row; a count of 0 means the table is empty,
    // and only then is a row inserted.
    if (database.ExecuteWithParams(transaction, "update srv_options set default_km_length = ?", cells) == 0)
        database.ExecuteWithParams(transaction, "insert into srv_options (default_km_length) values (?)", cells);
}
