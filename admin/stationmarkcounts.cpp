#include "admin/stationmarkcounts.h"

#include "baselib/core/exception.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "uilib/messages/errormessages.h"
#include "uilib/tripfiles/descriptions.h"

#include <cstdint>
#include <locale>
#include <map>
#include <string>
#include <utility>

namespace {

// Every stored station trip with its two counts, the first stored first: one statement however
// many rows the list shows. Each mark is asked once whether a point with a height, and whether any
// point, is bound to it, so that a mark bound to several points counts once.
constexpr char COUNTS_SQL[] =
    "select st.filename, coalesce(c.withHeight, 0), coalesce(c.bound, 0) from stw_trail st "
    "left join (select sm.stw_trail_id as trail, "
    "sum(iif(exists(select 1 from stw_opmark_to_point mtp "
    "join stw_point_to_object pto on pto.id = mtp.stw_point_to_object_id "
    "where mtp.stw_opmark_id = sm.id and pto.height is not null), 1, 0)) as withHeight, "
    "sum(iif(exists(select 1 from stw_opmark_to_point mtp "
    "join stw_point_to_object pto on pto.id = mtp.stw_point_to_object_id "
    "where mtp.stw_opmark_id = sm.id), 1, 0)) as bound "
    "from stw_opmark sm group by sm.stw_trail_id) c on c.trail = st.id "
    "order by st.id";

using VCounts = std::map<std::wstring, std::pair<std::int32_t, std::int32_t>>;

VCounts ReadCounts(VIBDatabase& database)
{
    VTransactionGuard transaction(database, true);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), COUNTS_SQL, rows);
    transaction.Commit();
    VCounts counts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        counts.emplace(rows.GetValue(row, 0).ToString(std::locale::classic()),
                       std::make_pair(static_cast<std::int32_t>(rows.GetValue(row, 1).GetInt64()),
                                      static_cast<std::int32_t>(rows.GetValue(row, 2).GetInt64())));
    return counts;
}

} // namespace

void UpdateStationMarkCounts(VIBDatabase& database, const std::vector<VFileName>& files, VListStations& stations,
                             VListTrails& stationTrails)
{
    // Without a database there is nothing to count, and no refresh should say so again.
    if (files.empty() || !database.IsConnected())
        return;
    VCounts counts;
    try
    {
        counts = ReadCounts(database);
    }
    catch (const VException& e)
    {
        ShowVExceptionMessage(e);
        return;
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
        return;
    }
    for (const VFileName& file : files)
    {
        const auto found = counts.find(file.GetName());
        if (found == counts.end())
            continue;
        const auto [withHeight, all] = found->second;
        const std::uint64_t station = stations.Find(file);
        if (station == VListStations::NOT_FOUND)
            continue;
        stations.SetAttachCounts(station, withHeight, all);
        stationTrails.SetAttachCounts(stationTrails.Find(file), withHeight, all);
    }
}
