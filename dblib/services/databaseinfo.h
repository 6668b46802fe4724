#pragma once

#include "dblib/connection/transaction.h"
#include "dblib/values/field.h"

#include <vector>
#include <memory>
#include <string>

class VIBDatabase;

// Small readers over the service tables of a database; each runs in a transaction of its own
// that a failure rolls back. The day counters and due tests are VIBDatabase operations.

// The default character set; "нет соединения с базой" when detached.
std::wstring GetDatabaseCharset(VIBDatabase& database);
// The identity of the database (srv_db_info); empty when detached or unknown.
std::wstring GetDatabaseId(VIBDatabase& database);
// The folder through which the database reaches files (srv_local_folder); empty when unknown.
std::wstring GetLocalFolder(VIBDatabase& database);
// Seven lines describing the database for the information box.
std::wstring GetDatabaseInfo(VIBDatabase& database);

// The rows of a one-column result appended to the list as texts (the classic locale, NULL as
// empty text) and true; false and the list as it was for a result of another number of columns.
// The cells, when given, are bound to the query's markers. Runs in the caller's transaction.
bool AppendColumnTexts(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                       std::vector<std::wstring>& values, const std::vector<VIBField>& params = {});

// The latest version of the imported ВЕКТОН data (srv_vekton); empty when detached or unknown.
std::wstring GetMaxVektonVersion(VIBDatabase& database);

// The values of a one-column query, one text per row. This form runs in a read-only transaction
// of its own, as the SQL text may come from a user's template; the other appends to the caller's
// list in the caller's transaction. Another number of columns throws std::runtime_error
// "Запрос должен возвращать одно значение [file:line]".
std::vector<std::wstring> QuerySingleValue(const std::shared_ptr<VIBDatabase>& database, const std::wstring& sql);
void QuerySingleValue(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                      const std::wstring& sql, std::vector<std::wstring>& values);
