#pragma once

// The user's texts for violated constraints of the schema: the database's own table
// SRV_ERROR_TYPES first, the built-in sentences (GetConstraintMessages) after it. The queries
// run in the caller's transaction; their failures pass unchanged.

#include "dblib/connection/transaction.h"

#include <memory>
#include <string>

class VIBDatabase;

// The description SRV_ERROR_TYPES holds for the constraint name; empty when it holds none, and
// without a query for a text that is no constraint name (anything but the digits, the Latin
// capitals and "_"), such as a whole server error text.
std::wstring GetConstraintDescription(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                      const std::wstring& name);
// The description of the constraint that a failure names: a constraint name, or a server error
// text naming the violated constraint (FindViolatedConstraint). The database's description, else
// the built-in sentence; empty when it names no known constraint.
std::wstring DescribeConstraintFailure(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                       const std::wstring& failure);
