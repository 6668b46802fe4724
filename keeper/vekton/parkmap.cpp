/*
 * Reads the parks of one road with a single query and folds them into an ordered map keyed by
 * joined text. Lookups match only when they build their key through the same function as the
 * reader does.
 */
#include "keeper/vekton/parkmap.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/text/strlib.h"

#include <locale>

std::string ParkMapKey(const std::wstring& stationCode, const std::wstring& parkCode)
{
    // No separator goes between the codes: "200000" and "01" give "20000001".
    return WStringToUtf8(stationCode + parkCode);
}

VParkMap ReadParkMap(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, std::int64_t roadId)
{
    VParkMap parks;
    // Visited, not held: a road has thousands of parks, each cell a buffer of its column's width.
    VIBDataHandlerVisitor rows([&parks](const std::vector<VIBField>& row) {
        // A null code cannot form a key, so such a park stays out of the map.
        if (row[0].IsNull() || row[1].IsNull())
            return;
        // emplace leaves an existing key untouched, so a later duplicate is ignored.
        parks.emplace(ParkMapKey(row[0].ToString(std::locale::classic()), row[1].ToString(std::locale::classic())),
                      static_cast<std::int32_t>(row[2].GetInt64()));
    });
    database->ExecuteQueryWithParams(transaction,
                                     "select s.code, p.code, p.id from stw_park p join adm_station s on "
                                     "p.adm_station_id = s.id where s.adm_road_id = ?",
                                     {VIBField::FromInt64(roadId)}, rows);
    return parks;
}
