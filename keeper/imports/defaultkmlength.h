#pragma once

// The default kilometre length of the database (SRV_OPTIONS) that the import dialogs show.

#include "dblib/connection/transaction.h"

#include <string>

class VIBDatabase;

// The stored length as text, read in a transaction of its own; "1000" when none is stored (a row
// whose length is NULL stores none), which is logged. Database failures pass.
std::wstring ReadDefaultKmLength(VIBDatabase& database);

// Stores the length (as the dialog shows it, bound as a parameter) in the caller's transaction; a
// database without its options row gets one. Database failures pass.
void WriteDefaultKmLength(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& length);
