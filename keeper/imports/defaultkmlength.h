#pragma once

// The default kilometre length of the database (SRV_OPTIONS) that the import dialogs show.

#include <string>

class VIBDatabase;

// The stored length as text, read in a transaction of its own; "1000" when none is stored (a row
// whose length is NULL stores none), which is logged. Database failures pass.
std::wstring ReadDefaultKmLength(VIBDatabase& database);
