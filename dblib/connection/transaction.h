#pragma once

#include <ibase.h>

// One transaction of a VIBDatabase connection, started, committed and rolled back by the
// caller through the database. Copying copies the handle; ending one copy clears only it.
struct VIBTransaction
{
    isc_tr_handle handle = 0;
    // Set by every execute operation that ran a statement other than a SELECT.
    bool executed = false;
};
