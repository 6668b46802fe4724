#pragma once

// The error boxes of a violated constraint of the schema: the failure's message with the
// constraint's description (DescribeConstraintFailure: the database's SRV_ERROR_TYPES, else the
// built-in sentence). The grids call them first for every error they catch and report the
// error themselves (ShowVExceptionMessage, ShowStdExceptionMessage) when they return false.
// Failures of the description's query pass out of them. GUI thread only.

#include "dblib/connection/transaction.h"

#include <exception>
#include <memory>

class VException;
class VIBDatabase;
class wxWindow;

// The failure's details name the constraint (a name, or the server's text). When it has a
// description: logs "<message> <description> <location>" at error level, shows "<message>
// <description>" under "Ошибка" over the window (may be none) and returns true; otherwise does
// nothing and returns false.
bool ShowConstraintError(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const VException& error, wxWindow* parent);
// The same with the exception's text as the failure, which is logged and shown with the description.
bool ShowConstraintErrorStd(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                            const std::exception& error, wxWindow* parent);
