/*
 * Ties one transaction to a C++ scope: construction starts it in the mode asked for, and
 * destruction rolls it back if it is still open. The transaction's handle is the state that the
 * constructor, Commit and the destructor share.
 */
#include "dblib/connection/transactionguard.h"

#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"

VTransactionGuard::VTransactionGuard(VIBDatabase& owner, bool readOnly)
    : VTransactionGuard(owner, readOnly ? VKind::ReadOnly : VKind::ReadWrite)
{
}

VTransactionGuard::VTransactionGuard(VIBDatabase& owner, VKind kind) : database(owner)
{
    switch (kind)
    {
    case VKind::ReadWrite:
        database.StartTransaction(transaction);
        break;
    case VKind::ReadOnly:
        database.StartReadOnlyTransaction(transaction);
        break;
    case VKind::ReadOnlyReadCommitted:
        database.StartReadOnlyReadCommittedTransaction(transaction);
        break;
    }
}

VTransactionGuard::~VTransactionGuard()
{
    // A zero handle means that there is nothing left to end; without a connection no rollback can
    // be sent.
    if (transaction.handle == 0 || !database.IsConnected())
        return;
    // An exception that leaves a destructor terminates the program, so a failed rollback is only
    // logged.
    try
    {
        database.Rollback(transaction);
    }
    catch (const VException& e)
    {
        // The failure that brought us here is the one the caller sees; the connection rolls
        // back what is left when it detaches.
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << std::string(e.what());
    }
}

void VTransactionGuard::Commit()
{
    database.Commit(transaction);
}
