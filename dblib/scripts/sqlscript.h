#pragma once

#include "dblib/connection/transaction.h"

#include <string>

class VIBDatabase;

// Splits a script into statements and runs them one by one with ExecuteImmediate in the
// caller's transaction; the first failure ends the script. Comments ("--" to the line end,
// "/* */" on one line) are removed, except inside quoted strings. The terminator is ";" until
// a SET TERM statement changes it. A non-blank statement after the last terminator is run too.
//
// The caller starts the transaction and commits it after success or rolls it back after a
// failure. A COMMIT or ROLLBACK [WORK] of the script is a step of its own: it commits (or undoes)
// what the script did so far and the script goes on in a new transaction under the caller's
// handle, so that schema changes are committed before the statements that use them, as scripts
// written for isql expect; after a failure the caller's rollback undoes only what followed the
// last COMMIT. The handle and the connection's set of open transactions stay true throughout.
// SET TRANSACTION is refused, and so is a NUL byte in the text, before any statement runs.
void RunSqlScriptText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& text);
