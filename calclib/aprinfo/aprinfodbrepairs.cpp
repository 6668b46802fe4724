/*
 * Loads the repairs, traffic, way classes, line classes and GNSS points of a way, converting the
 * km and metre columns to absolute coordinates. Stretches of the section that no row covers get
 * filler records, but only if the query returned rows, so an empty list means there is no data.
 * The lists are appended to without being cleared, and the fillers reach to absCoordBase and
 * absCoordEnd, so the km grid must be loaded first.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"

namespace
{

// The pieces of every project of the way that no later project covers, in the order of the
// procedure.
const wchar_t OLD_REPAIRS_SQL[] =
    L"select r.start_date, r.end_date, s.start_km, s.start_m, s.end_km, s.end_m, r.enu_repair_type_id, t.name "
    L"from get_repair_sections(?) s left join repair_project r on r.id = s.repair_id "
    L"left join enu_repair_type t on t.id = r.enu_repair_type_id";

// The projects of the way that no project starting later overlaps; a project ending exactly where a
// later one starts counts as overlapped.
const wchar_t LATEST_REPAIRS_SQL[] =
    L"select r.start_date, r.end_date, r.start_km, r.start_m, r.end_km, r.end_m, r.enu_repair_type_id, t.name "
    L"from repair_project r "
    L"inner join enu_repair_type t on t.id = r.enu_repair_type_id "
    L"where r.adm_way_id = ? and not exists (select 1 from repair_project l "
    L"where l.adm_way_id = r.adm_way_id and l.start_date > r.start_date "
    L"and not (r.end_km < l.start_km or (r.end_km = l.start_km and r.end_m < l.start_m) "
    L"or l.end_km < r.start_km or (l.end_km = r.start_km and l.end_m < r.start_m))) "
    L"order by r.start_km, r.start_m";


} // namespace

// The given date has no effect here: which projects count is decided by comparing their own dates
// in the SQL. oldRepairs chooses between the pieces left visible by later projects and whole
// projects that no later one overlaps.
void VAprinfo::LoadRepairs(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                           [[maybe_unused]] const std::wstring& dateText, bool oldRepairs)
{
    VIBDataHandlerParameter rows;
    // Both statements return the same eight columns in the same order, which lets one loop read
    // either result; a change to one select list has to be made in the other.
    RunListQuery(database, transaction, oldRepairs ? OLD_REPAIRS_SQL : LATEST_REPAIRS_SQL, {VIBField::FromInt64(wayId)},
                 rows, *this);
    // Covers a failed query too, as RunListQuery empties the rows. The list then gets no filler at
    // all.
    if (rows.GetRowCount() == 0)
        return;
    // End of the stretch covered so far. In a section from 1000 to 5000 with one repair from 2000
    // to 3000, the list becomes a filler 1000 to 2000, the repair, and a filler 3000 to 5000.
    double previousEnd = absCoordBase;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoRepairRecord repair =
            MakeRecord<VAprinfoRepairRecord>(ReadAbsCoord(*this, rows, row, 2), ReadAbsCoord(*this, rows, row, 4));
        // Set on real repairs only; the fillers are added without it, and that is how the two can
        // be told apart.
        repair.isThere = 1;
        repair.start_date = VTime(rows.GetValue(row, 0).GetTimestamp());
        repair.end_date = VTime(rows.GetValue(row, 1).GetTimestamp());
        repair.type_id = ReadInt(rows, row, 6);
        repair.type_descr = ReadText(rows, row, 7);
        // The strict comparison keeps an empty filler out when one repair starts exactly where the
        // previous one ended, or at the section start.
        if (previousEnd < repair.base)
            repairList.Add(MakeRecord<VAprinfoRepairRecord>(previousEnd, repair.base));
        repairList.Add(repair);
        previousEnd = repair.end;
    }
    repairList.Add(MakeRecord<VAprinfoRepairRecord>(previousEnd, absCoordEnd));
    repairList.CloseGaps(absCoordBase, absCoordEnd);
}

void VAprinfo::LoadTrafficAndClasses(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                                     const std::wstring& dateText)
{
    // Hands back a new result each time, so no rows of an earlier query can remain. If the query
    // fails, the result is empty and the error is already recorded, so the loops below simply do
    // nothing.
    const auto query = [&](const std::wstring& head, const std::wstring& tail) {
        VIBDataHandlerParameter rows;
        RunPeriodQuery(database, transaction, head, tail, wayId, dateText, rows, *this);
        return rows;
    };

    VIBDataHandlerParameter rows = query(L"select t.start_km, t.start_m, t.end_km, t.end_m, t.traffic "
                                         L"from apr_traffic t "
                                         L"inner join apr_traffic_period p on p.id = t.apr_traffic_period_id",
                                         L"order by t.start_km, t.start_m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoTrafficRecord traffic =
            MakeRecord<VAprinfoTrafficRecord>(ReadAbsCoord(*this, rows, row, 0), ReadAbsCoord(*this, rows, row, 2));
        traffic.traffic = rows.GetValue(row, 4).GetDouble();
        trafficList.Add(traffic);
    }
    // The default record marks stretches without traffic data. Adding it to an empty table's list
    // would make missing data look like known stretches.
    if (rows.GetRowCount() > 0)
        trafficList.FillGaps(absCoordBase, absCoordEnd, VAprinfoTrafficRecord());

    rows = query(L"select t.start_km, t.start_m, t.end_km, t.end_m, t.enu_wayclass_id from apr_wayclass t "
                 L"inner join apr_wayclass_period p on p.id = t.apr_wayclass_period_id",
                 L"order by t.start_km, t.start_m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoIndexRecord wayClass =
            MakeRecord<VAprinfoIndexRecord>(ReadAbsCoord(*this, rows, row, 0), ReadAbsCoord(*this, rows, row, 2));
        wayClass.value = ReadInt(rows, row, 4);
        wayClassList.Add(wayClass);
    }
    if (rows.GetRowCount() > 0)
        wayClassList.FillGaps(absCoordBase, absCoordEnd, VAprinfoIndexRecord());

    // Line classes carry no period: they hold whatever the date.
    rows = VIBDataHandlerParameter();
    RunListQuery(database, transaction,
                 L"select start_km, start_m, end_km, end_m, enu_lineclass_id, enu_special_lines_id from apr_lineclass "
                 L"where adm_way_id = ? order by start_km, start_m",
                 {VIBField::FromInt64(wayId)}, rows, *this);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoLineClassRecord lineClass =
            MakeRecord<VAprinfoLineClassRecord>(ReadAbsCoord(*this, rows, row, 0), ReadAbsCoord(*this, rows, row, 2));
        lineClass.value_line_class = ReadInt(rows, row, 4);
        lineClass.value_line_spec = ReadInt(rows, row, 5);
        VIBDataHandlerParameter names;
        // Names are looked up for every row, two queries each, instead of by a join, so a class
        // without a dictionary entry still keeps its row and its ids.
        RunListQuery(database, transaction, L"select name from enu_lineclass where id = ?",
                     {VIBField::FromLong(lineClass.value_line_class)}, names, *this);
        // With no entry for the id the name is left at its default, and loading goes on.
        if (names.GetRowCount() == 1)
            lineClass.descr_line_class = ReadText(names, 0, 0);
        RunListQuery(database, transaction, L"select name, s_name from enu_special_lines where id = ?",
                     {VIBField::FromLong(lineClass.value_line_spec)}, names, *this);
        // The container is shared with the class lookup above, but a failed query empties it, so a
        // class name cannot be taken for a special line name.
        if (names.GetRowCount() == 1)
        {
            lineClass.descr_line_spec = ReadText(names, 0, 0);
            lineClass.descr_line_spec_short = ReadText(names, 0, 1);
        }
        lineClassList.Add(lineClass);
    }
    if (rows.GetRowCount() > 0)
        lineClassList.FillGaps(absCoordBase, absCoordEnd, VAprinfoLineClassRecord());

    // GNSS rows are points with a single coordinate, so there are no gaps to fill; points outside
    // the section are not filtered out here.
    rows = query(L"select t.km, t.m, t.latitude, t.longitude, t.altitude from apr_gnss t "
                 L"inner join apr_gnss_period p on p.id = t.apr_gnss_period_id",
                 L"order by t.km, t.m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoGNSSLabel point;
        point.coord = ReadAbsCoord(*this, rows, row, 0);
        point.latitude = rows.GetValue(row, 2).GetDouble();
        point.longitude = rows.GetValue(row, 3).GetDouble();
        point.altitude = rows.GetValue(row, 4).GetDouble();
        gnssList.Add(point);
    }
}
