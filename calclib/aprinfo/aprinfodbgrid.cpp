/*
 * Builds the km grid of the section and loads the width and level norms of straights and the check
 * sections laid over it. LoadKmGrid starts from default kms, corrects them from the database, lays
 * them end to end and sets absCoordBase and absCoordEnd. The other loaders drop rows outside those
 * bounds, so they must run after it. Only the grid is cleared before filling; the norm and check
 * lists are appended to.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "calclib/aprinfo/aprinfodbrules.h"
#include "dblib/statements/datahandler.h"
#include "baselib/log/log.h"

#include <cmath>
#include <vector>

namespace
{

// A stored km length may disagree with its metres by this much before the stored one wins, m.
constexpr int KmLengthTolerance = 1;

// The kms of the section from the start of its first km: default lengths, the last one up to the
// section's end metre.
std::vector<VAprinfoKmRecord> DefaultGrid(const VWaySection& section, std::int32_t defaultKmLength)
{
    // A section from km 12 to km 14 metre 300 with a default length of 1000 gives km 12 and 13 of
    // 1000 m and km 14 of 300 m. The section's start metre plays no part here, since the grid
    // begins with the whole first km.
    std::vector<VAprinfoKmRecord> kms;
    const auto add = [&kms](std::int32_t km, float len) {
        VAprinfoKmRecord record;
        record.km = km;
        record.len = len;
        record.start_m = 1;
        kms.push_back(record);
    };
    for (std::int32_t km = section.start.km; km < section.end.km; ++km)
        add(km, static_cast<float>(defaultKmLength));
    // A section ending at metre 0 has nothing in its last km, so no record of zero length is made
    // for it.
    if (section.end.m > 0)
        add(section.end.km, section.end.m);
    return kms;
}

// Lays the kms end to end from the first km's start metre and builds their pickets.
void LayOut(std::vector<VAprinfoKmRecord>& kms)
{
    // Only the first km is tied to its number: km 12 with start metre 1 begins at 12001. If it is
    // 990 m long, km 13 begins at 12991, so later absolute coordinates cannot be derived from the
    // km number alone.
    for (std::size_t i = 0; i < kms.size(); ++i)
        kms[i].base = i == 0 ? kms[0].km * 1000.0 + kms[0].start_m : kms[i - 1].base + kms[i - 1].len;
    for (std::size_t i = 0; i < kms.size(); ++i)
    {
        // Needs the next km's base, hence the separate loop after all bases are known. FillPk
        // comes last, when base, end and length agree.
        kms[i].end = i + 1 < kms.size() ? kms[i + 1].base : kms[i].base + kms[i].len;
        kms[i].len = static_cast<float>(kms[i].end - kms[i].base);
        kms[i].FillPk();
    }
}

// A norm list on straights: touching rows of one value become one record; completed over the
// section with the default value when rows came back.
void LoadNormList(VAprinfo& aprinfo, VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                  const std::wstring& dateText, const std::wstring& table, VAprinfoParameter<VAprinfoIndexRecord>& list,
                  std::int32_t defaultValue)
{
    VIBDataHandlerParameter rows;
    // The table name is pasted into the SQL because a parameter cannot stand for a name; pass only
    // fixed names from the code. With norma_width it reads apr_norma_width, its _period table and
    // enu_norma_width.
    RunPeriodQuery(database, transaction,
                   L"select e.norma, t.start_km, t.start_m, t.end_km, t.end_m from apr_" + table +
                       L" t inner join apr_" + table + L"_period p on p.id = t.apr_" + table +
                       L"_period_id inner join enu_" + table + L" e on t.enu_" + table + L"_id = e.id",
                   L"order by t.start_km, t.start_m", wayId, dateText, rows, aprinfo);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoIndexRecord record;
        record.value = ReadInt(rows, row, 0);
        record.base = ReadAbsCoord(aprinfo, rows, row, 1);
        record.end = ReadAbsCoord(aprinfo, rows, row, 3);
        if (!OverlapsSection(aprinfo, record.base, record.end))
            continue;
        // Values of 1520 over 1000 to 2000 and over 2000 to 2500 become one record from 1000 to
        // 2500. The ends must be exactly equal, and the rows must come in order, since only the
        // last record is compared.
        if (list.GetCount() > 0 && list.GetLastItem().end == record.base && list.GetLastItem().value == record.value)
            list.GetLastItem().end = record.end;
        else
            list.Add(record);
    }
    // Without rows, or after a failed query, the list stays empty, which differs from a list full
    // of defaults. The test counts rows read, not records kept.
    if (rows.GetRowCount() > 0)
    {
        VAprinfoIndexRecord filler;
        filler.value = defaultValue;
        list.FillGaps(aprinfo.absCoordBase, aprinfo.absCoordEnd, filler);
    }
}

} // namespace

// Database rows only correct kms that the default grid already has: a row for another km is
// ignored, and a km without a row keeps its default length. A failed query therefore still leaves
// a usable default grid, with error set.
void VAprinfo::LoadKmGrid(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                          const std::wstring& dateText)
{
    std::vector<VAprinfoKmRecord> kms = DefaultGrid(section, defaultKmLength);
    VIBDataHandlerParameter rows;
    RunPeriodQuery(database, transaction,
                   L"select t.km, t.start_m, t.end_m, t.len from tpl_nst_km t "
                   L"inner join tpl_nst_km_period p on p.id = t.tpl_nst_km_period_id",
                   L"order by t.km", wayId, dateText, rows, *this);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        const std::int32_t km = ReadInt(rows, row, 0);
        std::int32_t start = ReadInt(rows, row, 1);
        const std::int32_t end = ReadInt(rows, row, 2);
        const std::int32_t storedLength = ReadInt(rows, row, 3);
        if (start == 0 && end != 0)
            start = 1;
        std::int32_t length = end - start;
        // Start 1, end 1000 and stored length 1000 differ by 1, within the tolerance, and give
        // 999. A stored length of 950 is off by 49, so it is logged and used instead.
        if (std::abs(end - storedLength - start) > KmLengthTolerance)
        {
            VLogStream(LOG_LEVEL_ERROR) << L"км " << km << L"; start " << start << L"; end " << end << L"; len "
                                        << storedLength;
            length = storedLength;
        }
        for (VAprinfoKmRecord& record : kms)
        {
            // If several rows name the same km, the last one read wins.
            if (record.km == km)
            {
                record.len = static_cast<float>(length);
                record.start_m = static_cast<float>(start);
                break;
            }
        }
    }
    // Each base depends on all lengths before it, so the layout waits until every row has been
    // applied.
    LayOut(kms);
    kmList.Clear();
    for (const VAprinfoKmRecord& record : kms)
        kmList.Add(record);
    // Taken only once the new grid is in kmList, so that the bounds belong to it.
    absCoordBase = GetAbsCoord(section.start);
    absCoordEnd = GetAbsCoord(section.end);
}

void VAprinfo::LoadStraightNorms(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                                 const std::wstring& dateText)
{
    LoadNormList(*this, database, transaction, wayId, dateText, L"norma_width", nwidthStraightList, 1520);
    LoadNormList(*this, database, transaction, wayId, dateText, L"norma_level", nlevelStraightList, 0);
}

// Splits each row into one record per check kind that has a mean, all with the row's bounds. A new
// kind needs a pair of columns at the end of the select list and an entry in kinds at the same
// position.
void VAprinfo::LoadCheckSections(VIBDatabase& database, VIBTransaction& transaction, std::int64_t wayId,
                                 const std::wstring& dateText)
{
    // The check kind of each mean and deviation pair, in the order of the columns.
    static const std::int32_t kinds[] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    VIBDataHandlerParameter rows;
    RunPeriodQuery(database, transaction,
                   L"select t.start_km, t.start_m, t.end_km, t.end_m, t.avg_width, t.sko_width, t.avg_level, "
                   L"t.sko_level, t.podukl_mo, t.podukl_sko, t.r_podukl_mo, t.r_podukl_sko, t.shgr_mo, t.shgr_sko, "
                   L"t.r_shgr_mo, t.r_shgr_sko, t.izn_ng_mo, t.izn_ng_sko, t.r_izn_ng_mo, t.r_izn_ng_sko, "
                   L"t.plecho_mo, t.plecho_sko, t.r_plecho_mo, t.r_plecho_sko, t.box_mo, t.box_sko "
                   L"from apr_check_sections t "
                   L"inner join apr_check_sections_period p on p.id = t.apr_check_sections_period_id",
                   L"order by t.start_km, t.start_m", wayId, dateText, rows, *this);
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoControlAreaRecord record;
        record.base = ReadAbsCoord(*this, rows, row, 0);
        record.end = ReadAbsCoord(*this, rows, row, 2);
        record.isThere = 1;
        if (!OverlapsSection(*this, record.base, record.end))
            continue;
        for (std::size_t pair = 0; pair < std::size(kinds); ++pair)
        {
            // Pair 0 is in columns 4 and 5 and goes to kind 1, pair 1 is in columns 6 and 7 and
            // goes to kind 0, and the last pair is in columns 24 and 25.
            const VIBField& mean = rows.GetValue(row, 4 + 2 * pair);
            // A null mean means no record for this kind; a mean of 0 is a real value and is kept.
            if (mean.IsNull())
                continue;
            VAprinfoControlAreaRecord kindRecord = record;
            kindRecord.mo = static_cast<float>(mean.GetDouble());
            kindRecord.sko = static_cast<float>(rows.GetValue(row, 5 + 2 * pair).GetDouble());
            checkSections[kinds[pair]].Add(kindRecord);
        }
    }
}
