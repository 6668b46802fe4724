#pragma once

#include "dblib/connection/transaction.h"

class VIBDatabase;

// A transaction of its own for one short piece of work: started by the constructor, ended by
// Commit, and rolled back by the destructor when the work failed before that, so that a failed
// query never leaves a transaction open on the shared connection.
class VTransactionGuard
{
public:
    // What the transaction may do and see (see the starting operations of VIBDatabase).
    enum class VKind
    {
        ReadWrite,
        ReadOnly,
        ReadOnlyReadCommitted,
    };

    explicit VTransactionGuard(VIBDatabase& database, bool readOnly = false);
    VTransactionGuard(VIBDatabase& database, VKind kind);
    ~VTransactionGuard();
    VTransactionGuard(const VTransactionGuard&) = delete;
    VTransactionGuard& operator=(const VTransactionGuard&) = delete;

    VIBTransaction& Get() { return transaction; }
    void Commit();

private:
    VIBDatabase& database;
    VIBTransaction transaction;
};
