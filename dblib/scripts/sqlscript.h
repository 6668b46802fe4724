#pragma once

#include "dblib/connection/transaction.h"

#include <string>
#include <vector>

class VIBDatabase;

// One statement of a script, without its terminator, and the terminator in force where it stands.
struct VSqlScriptStatement
{
    std::string text;
    std::string terminator;

    bool operator==(const VSqlScriptStatement&) const = default;
};

// The statements of a script in order, as UTF-8. Comments ("--" to the line end, which stays,
// and "/* */" closed on its line) are removed, except inside quoted strings; block comments over
// several lines stay in the statements. The terminator is ";" until a statement that begins with
// SET TERM changes it; a non-blank statement after the last terminator is one too. Refused, before
// anything is given: a NUL byte, SET TRANSACTION, a SET TERM without a terminator or with one
// that holds a quote or opens a comment.
std::vector<VSqlScriptStatement> SplitSqlScript(const std::wstring& text);

// Runs the statements of SplitSqlScript one by one with ExecuteImmediate in the caller's
// transaction; the first failure ends the script.
//
// The caller starts the transaction and commits it after success or rolls it back after a
// failure. A COMMIT or ROLLBACK [WORK] of the script is a step of its own: it commits (or undoes)
// what the script did so far and the script goes on in a new transaction under the caller's
// handle, so that schema changes are committed before the statements that use them, as scripts
// written for isql expect; after a failure the caller's rollback undoes only what followed the
// last COMMIT. The handle and the connection's set of open transactions stay true throughout.
// SET TRANSACTION is refused, and so is a NUL byte in the text, before any statement runs.
void RunSqlScriptText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& text);
