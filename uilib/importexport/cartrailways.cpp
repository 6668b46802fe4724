/*
 * Reads directions and way sections from the database with two queries and shapes the section rows
 * into entries for a selection list. ReadRunWays runs its query and the reading of its rows inside
 * one guarded transaction and hands back plain entries that no longer depend on it. RunWayText
 * gives an entry its text; equal entries give equal text, so a list filled with it can also be
 * searched with it.
 */
#include "uilib/importexport/cartrailways.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"

namespace {

// ReadRunWays takes the cells by position, so the select list must keep this order: 0 way code, 1
// start km, 2 start metres, 3 end km, 4 end metres. The single placeholder receives the direction
// code.
const std::string WAYS_SQL =
    "select w.code, c.start_km as st_km, c.start_m as st_m, c.end_km as end_km, c.end_m as end_m from "
    "GET_WAY_COORD_DP c inner join ADM_WAY w on c.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on "
    "w.ADM_DIRECTION_ID=d.id where d.code = ? order by w.code, c.start_km, c.start_m";

} // namespace

std::vector<std::wstring> ReadRunDirections(const std::shared_ptr<VIBDatabase>& database)
{
    return QuerySingleValue(database, L"select code from adm_direction order by code");
}

std::deque<VWaySectionEntry> ReadRunWays(VIBDatabase& database, const std::wstring& dirCode)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction.Get(), WAYS_SQL, {VIBField::FromText(dirCode)}, rows);
    std::deque<VWaySectionEntry> ways;
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        VWaySectionEntry entry;
        entry.dirCode = dirCode;
        entry.wayCode = CellText(rows, i, 0);
        // A row with 12, 340.5, 15 and 0 in cells 1 to 4 gives a start of (12, 340.5) and an end
        // of (15, 0).
        entry.section.start = VWayCoord(static_cast<std::int32_t>(CellInt64(rows, i, 1)),
                                        static_cast<float>(CellDouble(rows, i, 2)));
        entry.section.end = VWayCoord(static_cast<std::int32_t>(CellInt64(rows, i, 3)),
                                      static_cast<float>(CellDouble(rows, i, 4)));
        ways.push_back(entry);
    }
    // Only the commit is covered: its VException is logged and the entries are still returned,
    // while an error from the query above leaves the function.
    try
    {
        transaction.Commit();
    }
    catch (const VException& e)
    {
        // The rows are read; the guard rolls the transaction back.
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
    return ways;
}

std::wstring RunWayText(const VWaySectionEntry& entry)
{
    return WaySectionToString(entry.wayCode, entry.section.start, entry.section.end);
}
