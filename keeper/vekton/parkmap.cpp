#include "keeper/vekton/parkmap.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/text/strlib.h"

#include <locale>

std::string ParkMapKey(const std::wstring& stationCode, const std::wstring& parkCode)
{
    return WStringToUtf8(stationCode + parkCode);
}

VParkMap ReadParkMap(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, std::int64_t roadId)
{
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(transaction,
                                     "select s.code, p.code, p.id from stw_park p join adm_station s on "
                                     "p.adm_station_id = s.id where s.adm_road_id = ?",
                                     {VIBField::FromInt64(roadId)}, rows);
    VParkMap parks;
    for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
    {
        if (rows.GetValue(r, 0).IsNull() || rows.GetValue(r, 1).IsNull())
            continue;
        parks.emplace(ParkMapKey(rows.GetValue(r, 0).ToString(std::locale::classic()),
                                 rows.GetValue(r, 1).ToString(std::locale::classic())),
                      static_cast<std::int32_t>(rows.GetValue(r, 2).GetInt64()));
    }
    return parks;
}
