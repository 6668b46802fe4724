/*
 * Turns the trip's statistics records into rows of two tables, driven by lists that pair a column
 * name with the way to read its value. VStatRows joins such lists and walks the result twice, in
 * Prepare to declare the insert's parameters and in Write to fill them, so names and order agree.
 * Prepare has to succeed before the first Write. AddStat clears both tables and resets the
 * counter, loads the statistics, prepares both inserts, writes the kilometres and then the
 * pickets, and refreshes the counter last. The first failure text, or a requested stop, ends the
 * run at that point.
 */
#include "calclib/measurements/statisticsloader.h"

#include "baselib/log/log.h"
#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/statistics/statistics.h"
#include "dblib/statements/statement.h"

#include <vector>

namespace
{

const char* const KM_TABLE = "msr_sssp_km";
const char* const PICKET_TABLE = "msr_sssp_picket";
const std::wstring LOADING_TEXT = L"Загрузка статистической информации";
// Every real column is stored with six decimals.
constexpr int DECIMALS = 6;

// A column of a statistics row: a real value or a count of the record.
struct VStatColumn
{
    const char* name;
    // Exactly one of real and count is set, by the helpers Real and Count. VStatRows tests real
    // alone and takes a null there to mean that count is valid.
    double (*real)(const VStatData&);
    std::uint64_t VStatData::*count;
};

// The getter is a plain function pointer, so a lambda passed here must capture nothing.
VStatColumn Real(const char* name, double (*real)(const VStatData&))
{
    return {name, real, nullptr};
}

// A pointer to member is enough for a count, as the counts are read unchanged, while the reals
// need a getter to reach nested fields and widen them to double.
VStatColumn Count(const char* name, std::uint64_t VStatData::*count)
{
    return {name, nullptr, count};
}

// The deviations and the means of the geometry, in the order of both tables. The level is the
// level less its zero line, the level difference the level less its moving mean.
const std::vector<VStatColumn> GEOMETRY_SD = {
    Real("sko_pit_l", [](const VStatData& d) { return double(d.pitLeft.sd); }),
    Real("sko_pit_r", [](const VStatData& d) { return double(d.pitRight.sd); }),
    Real("sko_lvl", [](const VStatData& d) { return double(d.level.sd); }),
    Real("sko_lvl_diff", [](const VStatData& d) { return double(d.shortLevel.sd); }),
    Real("sko_width", [](const VStatData& d) { return double(d.gauge.sd); }),
    Real("sko_rich_l", [](const VStatData& d) { return double(d.alignmentLeft.sd); }),
    Real("sko_rich_r", [](const VStatData& d) { return double(d.alignmentRight.sd); }),
};
// Kept apart from the deviations because the picket table places the rail-profile deviations
// between the two groups.
const std::vector<VStatColumn> GEOMETRY_MEAN = {
    Real("mo_pit_l", [](const VStatData& d) { return double(d.pitLeft.mean); }),
    Real("mo_pit_r", [](const VStatData& d) { return double(d.pitRight.mean); }),
    Real("mo_lvl", [](const VStatData& d) { return double(d.level.mean); }),
    Real("mo_lvl_diff", [](const VStatData& d) { return double(d.shortLevel.mean); }),
    Real("mo_width", [](const VStatData& d) { return double(d.gauge.mean); }),
    Real("mo_rich_l", [](const VStatData& d) { return double(d.alignmentLeft.mean); }),
    Real("mo_rich_r", [](const VStatData& d) { return double(d.alignmentRight.mean); }),
};
// The rail cant (underslope) and inclination (tilt) of the rail-profile device: pickets only.
const std::vector<VStatColumn> RAIL_PROFILE_SD = {
    Real("sko_pr_l", [](const VStatData& d) { return double(d.underslopeLeft.sd); }),
    Real("sko_pr_r", [](const VStatData& d) { return double(d.underslopeRight.sd); }),
    Real("sko_ngr_l", [](const VStatData& d) { return double(d.tiltLeft.sd); }),
    Real("sko_ngr_r", [](const VStatData& d) { return double(d.tiltRight.sd); }),
};
const std::vector<VStatColumn> RAIL_PROFILE_MEAN = {
    Real("mo_pr_l", [](const VStatData& d) { return double(d.underslopeLeft.mean); }),
    Real("mo_pr_r", [](const VStatData& d) { return double(d.underslopeRight.mean); }),
    Real("mo_ngr_l", [](const VStatData& d) { return double(d.tiltLeft.mean); }),
    Real("mo_ngr_r", [](const VStatData& d) { return double(d.tiltRight.mean); }),
};
// The bounds, counts, indices, ballast and underslope bands that end both rows.
const std::vector<VStatColumn> SUMMARY = {
    Real("start_abs", [](const VStatData& d) { return d.start; }),
    Real("end_abs", [](const VStatData& d) { return d.end; }),
    Count("all_points", &VStatData::steps),
    Count("calc_points", &VStatData::computed),
    Count("exclude_points", &VStatData::excluded),
    Real("sigma", [](const VStatData& d) { return double(d.sigma); }),
    Real("sssp", [](const VStatData& d) { return double(d.speedIndex); }),
    Real("sigma_hs", [](const VStatData& d) { return double(d.sigma2); }),
    Real("sssp_hs", [](const VStatData& d) { return double(d.speedIndex2); }),
    Real("plecho_val_min_l", [](const VStatData& d) { return double(d.ballastLeftMin); }),
    Real("plecho_val_min_r", [](const VStatData& d) { return double(d.ballastRightMin); }),
    Real("plecho_len_less400_l", [](const VStatData& d) { return double(d.ballastLeftUnder400); }),
    Real("plecho_len_less400_r", [](const VStatData& d) { return double(d.ballastRightUnder400); }),
    Real("podukl_len_less_1_60_l", [](const VStatData& d) { return double(d.underslopeLeftBands[0]); }),
    Real("podukl_len_less_1_60_r", [](const VStatData& d) { return double(d.underslopeRightBands[0]); }),
    Real("podukl_len_from_1_60_to_1_30_l", [](const VStatData& d) { return double(d.underslopeLeftBands[1]); }),
    Real("podukl_len_from_1_60_to_1_30_r", [](const VStatData& d) { return double(d.underslopeRightBands[1]); }),
    Real("podukl_len_from_1_30_to_1_15_l", [](const VStatData& d) { return double(d.underslopeLeftBands[2]); }),
    Real("podukl_len_from_1_30_to_1_15_r", [](const VStatData& d) { return double(d.underslopeRightBands[2]); }),
    Real("podukl_len_from_1_15_to_1_12_l", [](const VStatData& d) { return double(d.underslopeLeftBands[3]); }),
    Real("podukl_len_from_1_15_to_1_12_r", [](const VStatData& d) { return double(d.underslopeRightBands[3]); }),
    Real("podukl_len_more_1_12_l", [](const VStatData& d) { return double(d.underslopeLeftBands[4]); }),
    Real("podukl_len_more_1_12_r", [](const VStatData& d) { return double(d.underslopeRightBands[4]); }),
};

// The bulk insert of one of the tables: the trip, the km (and the picket), then the value
// columns in their order.
class VStatRows
{
public:
    // Only the pointer to the table name is kept, so the name must outlive the object; the callers
    // pass the constants above. The order of the groups becomes the order of the value columns.
    VStatRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, const char* table,
              std::vector<std::vector<VStatColumn>> groups, bool pickets)
        : table(table), pickets(pickets), insert(database, &transaction, table)
    {
        for (const auto& group : groups)
            columns.insert(columns.end(), group.begin(), group.end());
    }

    // Declares the parameters in the order trip, km, picket, values, then prepares the statement.
    // It is called once, before any row is written.
    std::wstring Prepare()
    {
        // Every parameter is declared as never null, so Write has to give each of them a value for
        // every row.
        const int notNull = VIBStatement::InputNotNull;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamLong("km", notNull);
        if (pickets)
            insert.AddParamLong("picket", notNull);
        for (const VStatColumn& column : columns)
        {
            if (column.real)
                insert.AddParamDouble(column.name, notNull);
            else
                insert.AddParamInt64(column.name, notNull);
        }
        return PrepareLoaderInsert(insert);
    }

    // Fills and runs the prepared insert for one record. The parameters are found by name, so each
    // name used here must have been declared in Prepare under the same conditions.
    std::wstring Write(std::int64_t trailId, const VStatData& record)
    {
        insert.SetInt64("msr_trail_id", trailId);
        insert.SetLong("km", record.km);
        if (pickets)
            insert.SetLong("picket", record.pk);
        for (const VStatColumn& column : columns)
        {
            // RowReal rounds to the six stored decimals before binding: 0.12345678 is bound as
            // 0.123457. It throws for a NaN or a magnitude above 1E30, naming the table and the
            // column, which is why the table name is kept.
            if (column.real)
                insert.SetDouble(column.name, RowReal(table, column.name, column.real(record), DECIMALS));
            else
                insert.SetInt64(column.name, static_cast<std::int64_t>(record.*column.count));
        }
        return ExecLoaderInsert(insert);
    }

private:
    const char* table;
    bool pickets;
    std::vector<VStatColumn> columns;
    VIBStatement insert;
};

} // namespace

std::wstring AddStat(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                     boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблиц со статистической информацией");
    // Both tables are cleared before anything is loaded, so a trip loaded again does not get its
    // rows twice.
    for (const char* table : {KM_TABLE, PICKET_TABLE})
        if (std::wstring failure = ClearTripRows(*database, transaction, table, trailId); !failure.empty())
            return failure;
    if (std::wstring failure = ResetCounters(*database, transaction, "stat", trailId); !failure.empty())
        return failure;

    progress.Show(LOADING_TEXT);
    VLogStream(LOG_LEVEL_DEBUG) << LOADING_TEXT;
    // Any failed load of the statistics ends the loader with the data set's text, even if the trip
    // simply has none.
    if (!dataSet->Load(STATISTICS))
        return LogLoaderFailure(dataSet->GetLastError());

    VLogStream(LOG_LEVEL_DEBUG) << L"Занесение статистической информации";
    const VStatList& kilometres = dataSet->GetStatistics().GetKilometres();
    const VStatList& pickets = dataSet->GetStatistics().GetPickets();
    // One progress range covers both lists: 20 kilometres and 195 pickets give 215 steps.
    const auto total = static_cast<int>(kilometres.GetCount() + pickets.GetCount());
    progress.Range(total);

    // The kilometre rows take 7 deviations, 7 means and 23 summary columns, 37 values in all. The
    // picket rows add the 4 deviations and 4 means of the rail profile, which makes 45.
    VStatRows kmRows(database, transaction, KM_TABLE, {GEOMETRY_SD, GEOMETRY_MEAN, SUMMARY}, false);
    VStatRows picketRows(database, transaction, PICKET_TABLE,
                         {GEOMETRY_SD, RAIL_PROFILE_SD, GEOMETRY_MEAN, RAIL_PROFILE_MEAN, SUMMARY}, true);
    // Both inserts are prepared before the first row, so a column the picket table refuses at
    // preparation shows up before any kilometre is written.
    for (VStatRows* rows : {&kmRows, &picketRows})
        if (std::wstring failure = rows->Prepare(); !failure.empty())
            return failure;

    for (std::size_t i = 0; i < kilometres.GetCount(); ++i)
    {
        // A stop is answered with a text like a failed statement, so the counter is not refreshed
        // for a half-written trip.
        if (progress.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        const VStatData& record = kilometres.GetItem(i);
        // A kilometre without evaluated steps says nothing about the track.
        if (record.computed == 0)
            continue;
        if (std::wstring failure = kmRows.Write(trailId, record); !failure.empty())
            return failure;
        progress.Step();
        progress.Update();
    }
    // Holds the kilometre last shown, so the message changes only when the kilometre does: pickets
    // of kilometres 12, 12, 13 show two messages.
    int announcedKm = -1;
    for (std::size_t i = 0; i < pickets.GetCount(); ++i)
    {
        const VStatData& record = pickets.GetItem(i);
        if (record.km != announcedKm)
        {
            progress.Show(LOADING_TEXT + L" :: " + std::to_wstring(record.km) + L" км");
            announcedKm = record.km;
        }
        if (progress.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        // Unlike the kilometres, pickets are written even when none of their steps was evaluated.
        if (std::wstring failure = picketRows.Write(trailId, record); !failure.empty())
            return failure;
        progress.Step();
    }
    // Skipped kilometres made no step, so the bar is set to its end here: with 3 of 215 records
    // skipped it would otherwise stand at 212.
    progress.Item(total);

    // The counter comes from the rows of the kilometre table alone, so skipped kilometres and the
    // pickets do not enter it. This has to follow the inserts, whose rows it counts.
    return RefreshCounters(*database, transaction, "stat", CountTripRowsSql(KM_TABLE, trailId), trailId);
}
