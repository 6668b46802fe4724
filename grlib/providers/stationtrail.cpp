/*
 * Looks up a trip's id by file name and returns it as text, taking one row even if several share
 * the name.
 */
#include "grlib/providers/stationtrail.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

std::wstring FindStationTrailId(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, "select first 1 id from stw_trail where filename = ?",
                                    {VIBField::FromText(fileName)}, rows);
    return rows.GetRowCount() == 0 ? L"NULL" : std::to_wstring(rows.GetValue(0, 0).GetInt64());
}
