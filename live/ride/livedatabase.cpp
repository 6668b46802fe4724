#include "live/ride/livedatabase.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "uilib/databasedialogs/databasedescription.h"

bool ConnectLiveDatabase(VIBDatabase& database, const VDatabaseDescription& description)
{
    const VDatabaseAccounts& accounts = DatabaseAccounts();
    try
    {
        database.Connect(WStringToUtf8(description.server).c_str(), WStringToUtf8(description.databasePath).c_str(),
                         accounts.applicationUser.c_str(), accounts.applicationPassword.c_str(), false);
    }
    catch (...)
    {
        // The schema is read after the attachment: a file that fails there must not stay attached.
        if (database.IsConnected())
            database.Disconnect();
        throw;
    }
    return database.IsConnected();
}
