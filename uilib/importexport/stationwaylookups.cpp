/*
 * Answers a cascade of choices from road to station, park and way, where each level is queried
 * with the display text picked on the levels above. The Read functions share one path: Lookup runs
 * the statement in its own transaction and FirstColumn turns the rows into box entries.
 * FillCascadeWay goes the opposite way and resolves the chosen station and road texts back into
 * codes and names. Nothing is kept between calls, so the caller has to pass the texts back exactly
 * as they were read.
 */
#include "uilib/importexport/stationwaylookups.h"

#include "calclib/inm/importstationtrailparams.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"

namespace
{

const char ROADS_SQL[] = "select code || ' - ' || name from adm_road order by code;";
// The text built in the select list is the key a later statement compares with, so a change to the
// " - " format must be made in every statement here. The exists test, unlike a join on stw_park,
// lists a station with several parks once.
const char STATIONS_SQL[] =
    "select s.code || ' - ' || s.name from adm_station s inner join adm_road r on r.id = s.adm_road_id"
    " where r.code || ' - ' || r.name = ? and exists (select 1 from stw_park p where p.adm_station_id = s.id)"
    " order by s.name";
const char PARKS_SQL[] =
    "select p.name from stw_park p inner join adm_station s on s.id = p.adm_station_id"
    " where s.code || ' - ' || s.name = ? order by p.name";
const char WAYS_SQL[] =
    "select w.code from stw_way w inner join stw_park p on p.id = w.stw_park_id"
    " inner join adm_station s on s.id = p.adm_station_id"
    " where p.name = ? and s.code || ' - ' || s.name = ? order by w.code";
const char STATION_SQL[] = "select code, name from adm_station where code || ' - ' || name = ?";
const char ROAD_SQL[] = "select code from adm_road where code || ' - ' || name = ?";

VIBDataHandlerParameter Lookup(VIBDatabase& database, const char* sql, const std::vector<VIBField>& cells)
{
    VTransactionGuard guard(database, true);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(guard.Get(), sql, cells, rows);
    // Reached only when the query did not throw; otherwise the guard is destroyed uncommitted,
    // which rolls back.
    guard.Commit();
    return rows;
}

std::vector<std::wstring> FirstColumn(const VIBDataHandlerParameter& rows)
{
    std::vector<std::wstring> texts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        texts.push_back(CellText(rows, row, 0));
    return texts;
}

} // namespace

std::vector<std::wstring> ReadCascadeRoads(VIBDatabase& database)
{
    return FirstColumn(Lookup(database, ROADS_SQL, {}));
}

std::vector<std::wstring> ReadCascadeStations(VIBDatabase& database, const std::wstring& roadText)
{
    return FirstColumn(Lookup(database, STATIONS_SQL, {VIBField::FromText(roadText)}));
}

std::vector<std::wstring> ReadCascadeParks(VIBDatabase& database, const std::wstring& stationText)
{
    return FirstColumn(Lookup(database, PARKS_SQL, {VIBField::FromText(stationText)}));
}

std::vector<std::wstring> ReadCascadeWays(VIBDatabase& database, const std::wstring& stationText,
                                          const std::wstring& parkName)
{
    // Cells are bound by position: the park placeholder comes first in WAYS_SQL, the reverse of
    // this function's parameters.
    return FirstColumn(
        Lookup(database, WAYS_SQL, {VIBField::FromText(parkName), VIBField::FromText(stationText)}));
}

bool FillCascadeWay(VIBDatabase& database, const std::wstring& roadText, const std::wstring& stationText,
                    const std::wstring& parkName, const std::wstring& wayCode, VImportStationTrailParams& params)
{
    params.Clear();
    const VIBDataHandlerParameter stations = Lookup(database, STATION_SQL, {VIBField::FromText(stationText)});
    if (stations.GetRowCount() != 1)
        return false;
    const VIBDataHandlerParameter roads = Lookup(database, ROAD_SQL, {VIBField::FromText(roadText)});
    if (roads.GetRowCount() != 1)
        return false;
    // Filled only after both lookups succeeded, so a failed match never leaves a half-filled
    // record. Park name and way code are taken over without a lookup.
    params.StationCode = CellText(stations, 0, 0);
    params.StationName = CellText(stations, 0, 1);
    params.RoadCode = CellText(roads, 0, 0);
    params.ParkName = parkName;
    params.WayCode = wayCode;
    return true;
}
