#pragma once

#include "dblib/errors/rowconflict.h"

#include <ibase.h>

#include <string>

// One transaction of a VIBDatabase connection, started, committed and rolled back by the
// caller through the database. Copying copies the handle; ending one copy clears only it.
struct VIBTransaction
{
    isc_tr_handle handle = 0;
    // Set by every execute operation that ran a statement other than a SELECT.
    bool executed = false;
    // The seconds a statement waits for a row that another transaction holds; 0 without bound.
    int lockWaitSeconds = 0;
    // The strongest conflict with another transaction that a statement of it failed for (Lock
    // over Key), kept until it ends: the driver of a longer change that its steps report as text
    // then tells another user's work from its own failures.
    VRowConflict conflict = VRowConflict::None;
    // The constraint of the first key conflict, as the schema names it ("UNQ_TRAIL").
    std::string conflictKey;
};
