#pragma once

#include "dblib/connection/transaction.h"
#include "dblib/statements/sqltext.h"
#include "dblib/values/field.h"

#include <string>
#include <vector>

class VIBDatabase;

// Runs a query with bound parameters and appends the text of its one column of every row to
// the values, in the order the server returns them; a NULL gives an empty text. A result of
// any other number of columns throws "Запрос должен возвращать одно значение" and appends
// nothing; failures of the statement are those of ExecuteQueryWithParams.
void QueryColumnValues(VIBDatabase& database, VIBTransaction& transaction, const VSqlText& sql,
                       const std::vector<VIBField>& params, std::vector<std::wstring>& values);
