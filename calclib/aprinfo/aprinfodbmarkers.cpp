/*
 * Refills the database and passport marker lists of the way; a failed database read is recorded in
 * message and error, and the passport list is built regardless.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "baselib/core/exception.h"
#include "dblib/connection/database.h"
#include "dblib/errors/dberrortext.h"

void VAprinfo::LoadWayMarkers(VIBDatabase& database, VIBTransaction& transaction, const VDetectOptions& options)
{
    markers.Clear();
    try
    {
        markers.LoadFromDatabase(database, transaction, dirCode, wayName, options);
    }
    catch (const VException&)
    {
        message += MakeDbErrorText(VWayMarkerList::GetDatabaseStatement(), database.GetErrorTextW()) + L"\n";
        error = true;
    }
    markers_passport.Clear();
    markers_passport.LoadPassport(*this, options);
}
