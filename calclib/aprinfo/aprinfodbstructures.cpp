#include "calclib/aprinfo/aprinfo.h"

#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"
#include "baselib/log/log.h"

namespace
{

// Codes of the structure lists.
constexpr std::int32_t Structure = 1;
constexpr std::int32_t ApproachZone = 2;

// Structures shorter than this have no approach zones, m.
constexpr double MinZonedLength = 25;
// Structures shorter than this have short approach zones, m.
constexpr double LongStructure = 100;
constexpr double ShortZone = 200;
constexpr double LongZone = 500;

VAprinfoIndexRecord MakeIndexRecord(double base, double end, std::int32_t value)
{
    VAprinfoIndexRecord record;
    record.base = base;
    record.end = end;
    record.value = value;
    return record;
}

// Bridges or tunnels of the statement's rows with their approach zones, cut into pieces of one code
// over the section. A structure reaching out of the section keeps its part inside it, and so does
// the zone of a structure outside it: nothing at the section's ends is lost.
void AddStructures(VAprinfo& aprinfo, VAprinfoParameter<VAprinfoIndexRecord>& list, const VIBDataHandlerParameter& rows)
{
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const double start = ReadAbsCoord(aprinfo, rows, row, 1);
        const double end = ReadAbsCoord(aprinfo, rows, row, 3);
        const double length = end - start;
        const double zone = length < MinZonedLength ? 0 : length < LongStructure ? ShortZone : LongZone;
        if (!OverlapsSection(aprinfo, start - zone, end + zone))
            continue;
        list.Add(MakeIndexRecord(start, end, Structure));
        if (zone > 0)
        {
            list.Add(MakeIndexRecord(start - zone, start, ApproachZone));
            list.Add(MakeIndexRecord(end, end + zone, ApproachZone));
        }
    }
    list.FlattenByPriority(aprinfo.absCoordBase, aprinfo.absCoordEnd);
}

// -1, 0 or 1 by the sign of a side id.
std::int32_t SideOf(std::int32_t sideId)
{
    return sideId < 0 ? -1 : sideId > 0 ? 1 : 0;
}

} // namespace

void VAprinfo::LoadStructures(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                              const std::wstring& dateText)
{
    // Each statement gets rows of its own.
    const auto query = [&](const std::wstring& head, const std::wstring& tail) {
        VIBDataHandlerParameter rows;
        RunPeriodQuery(database, transaction, head, tail, wayId, dateText, rows, *this);
        return rows;
    };
    VIBDataHandlerParameter rows =
        query(L"select t.name, t.start_km, t.start_m, t.end_km, t.end_m from bld_bridge_section t "
              L"inner join bld_bridge_section_period p on p.id = t.bld_bridge_section_period_id",
              L"order by t.start_km, t.start_m");
    AddStructures(*this, bridgeList, rows);

    rows = query(L"select t.name, t.start_km, t.start_m, t.end_km, t.end_m from bld_tunnel_section t "
                 L"inner join bld_tunnel_section_period p on p.id = t.bld_tunnel_section_period_id",
                 L"order by t.start_km, t.start_m");
    AddStructures(*this, tonnelList, rows);

    rows = query(L"select t.km, t.m from apr_insulated_joint t "
                 L"inner join apr_insulated_joint_period p on p.id = t.apr_insulated_joint_period_id",
                 L"order by t.km, t.m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoBasicLabel joint;
        joint.coord = ReadAbsCoord(*this, rows, row, 0);
        if (IsPointInSection(*this, joint.coord))
            insJointList.Add(joint);
    }

    rows = query(L"select t.profil, t.km, t.m from apr_profmarks t "
                 L"inner join apr_profmarks_period p on p.id = t.apr_profmarks_period_id",
                 L"order by t.km, t.m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoProfLabel mark;
        mark.coord = ReadAbsCoord(*this, rows, row, 1);
        mark.value = static_cast<float>(rows.GetValue(row, 0).GetDouble());
        if (IsPointInSection(*this, mark.coord))
            profList.Add(mark);
    }

    rows = query(L"select t.name, t.start_km, t.start_m, t.end_km, t.end_m, t.enu_side_id from apr_crossings t "
                 L"inner join apr_crossings_period p on p.id = t.apr_crossings_period_id",
                 L"order by t.start_km, t.start_m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const double start = ReadAbsCoord(*this, rows, row, 1);
        const double end = ReadAbsCoord(*this, rows, row, 3);
        VAprinfoCrossing crossing;
        crossing.coord = (start + end) / 2;
        if (!IsPointInSection(*this, crossing.coord))
            continue;
        crossing.name = ReadText(rows, row, 0);
        crossing.side = SideOf(ReadInt(rows, row, 5));
        crossing.len = end - start;
        crossingList.Add(crossing);
    }

    // A switch of a frog mark the table lacks (an import stores the mark as it comes) is still a
    // switch: its zone must be excused, so it takes the lengths of an unknown mark.
    rows = query(L"select t.km, t.m, t.enu_switch_dir_id, t.enu_side_id, t.num, e.mark, t.id, e.id, "
                 L"t.enu_cross_mark_id "
                 L"from tpl_switch t inner join tpl_switch_period p on t.tpl_switch_period_id = p.id "
                 L"left join enu_cross_mark e on t.enu_cross_mark_id = e.id",
                 L"order by t.km, t.m");
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const VAprinfoSwitchRecord record(
            ReadInt(rows, row, 2), ReadInt(rows, row, 3), ReadAbsCoord(*this, rows, row, 0), ReadText(rows, row, 4),
            ReadText(rows, row, 5), static_cast<std::uint32_t>(rows.GetValue(row, 6).GetInt64()));
        if (!OverlapsSection(*this, record.base, record.end))
            continue;
        if (rows.GetValue(row, 7).IsNull())
        {
            const VIBField& markId = rows.GetValue(row, 8);
            VLogStream(LOG_LEVEL_WARN) << L"Марка крестовины стрелки не найдена (enu_cross_mark_id = "
                                       << (markId.IsNull() ? L"NULL" : ReadText(rows, row, 8))
                                       << L"), длины по умолчанию. Стрелка " << record.num << L", км "
                                       << ReadText(rows, row, 0) << L" м " << ReadText(rows, row, 1) << L".";
        }
        switchList.Add(record);
    }
}
