#pragma once

// Identity columns after rows were written with ids of their own (a script of reference data, a
// sample): each identity's generator stays at its start, so the first insert without an id would
// take an id that is already there. AdvanceIdentities moves every generator of the database past
// the largest id of its column, read from the system tables so that every table is covered.

#include "dblib/connection/transaction.h"

class VIBDatabase;

// Every identity column of the database whose largest value is beyond its generator gets the
// generator moved to that value, so that the next insert without an id takes the value after it.
// A generator is not transactional: what it moved stays moved even when the transaction is rolled
// back. The number of generators moved. Failures pass unchanged.
int AdvanceIdentities(VIBDatabase& database, VIBTransaction& transaction);
