#pragma once

#include "dblib/connection/transaction.h"

#include <string>

class VIBDatabase;

// Splits a script into statements and runs them one by one with ExecuteImmediate in the
// caller's transaction; the first failure ends the script. Comments ("--" to the line end,
// "/* */" on one line) are removed, except inside quoted strings. The terminator is ";" until
// a SET TERM statement changes it. A non-blank statement after the last terminator is run too.
// Neither commits nor rolls back.
void RunSqlScriptText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& text);
