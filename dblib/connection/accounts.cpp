#include "dblib/connection/accounts.h"

VDatabaseAccounts& DatabaseAccounts()
{
    static VDatabaseAccounts accounts;
    return accounts;
}
