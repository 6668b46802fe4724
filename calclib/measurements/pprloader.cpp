/*
 * Replaces a trip's rail cant, area and picket rows in three tables and then refreshes one counter
 * of the trip. The old rows are deleted first; next the data set computes its lists, and the
 * inserts follow, so a list that cannot be computed ends the work before any insert. Cant and area
 * rows are built as single SQL statements by a row builder, while picket rows share one prepared
 * statement, which has to be prepared before its first write. Each step hands back a failure text,
 * and a non-empty one ends the run at once, except for the picket statistics, whose failure is
 * logged. The transaction belongs to the caller and is neither committed nor rolled back here.
 */
#include "calclib/measurements/pprloader.h"

#include "baselib/core/version.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/pprstatpickets.h"
#include "calclib/statistics/prngrareas.h"
#include "dblib/statements/statement.h"

#include <array>
#include <vector>

namespace
{

const char* const CANTING_TABLE = "msr_ovr_canting";
const char* const AREAS_TABLE = "msr_sections_canting";
const char* const PICKETS_TABLE = "msr_ppr_stat_picket";
// Every real column is stored with six decimals.
constexpr int DECIMALS = 6;
// An area with more corrupt frames in one channel (per cent) tells nothing of it.
constexpr double MAX_CORRUPT_PERCENT = 50;
// The four channels the cant evaluation needs in the trip file.
constexpr std::array<std::int32_t, 4> CANT_CHANNELS = {PPR_POD_LEFT, PPR_POD_RIGHT, PPR_NAK_LEFT, PPR_NAK_RIGHT};

// The cant overstep rows of one rail.
struct VCantingSide
{
    // Selects the overstep list of the rail in the data set.
    std::int32_t code;
    // Compared with enu_side.s_name in the insert, so it must match the text of that table
    // exactly.
    const char* sideName;
};
// The position in this array is also the position in cantLists of AddPpr, which pairs a list with
// its side name.
constexpr std::array<VCantingSide, 2> CANTING_SIDES = {{{CANTING_LEFT_OVERSTEPS, "Л"},
                                                        {CANTING_RIGHT_OVERSTEPS, "П"}}};

// The column stems of the area statistics, in the order of VPrNgrAreaDescr::VChannel.
constexpr std::array<const char*, VPrNgrAreaDescr::CHANNEL_COUNT> AREA_STEMS = {"pr", "pr", "ngr", "ngr"};
// Stem and suffix are read with the same channel index: channel 0 gives the columns "pr_..._l",
// channel 3 gives "ngr_..._r". Both arrays must therefore change together.
constexpr std::array<const char*, VPrNgrAreaDescr::CHANNEL_COUNT> AREA_SUFFIXES = {"_l", "_r", "_l", "_r"};

// Writes one cant overstep. The server looks up the side id by a subselect inside the insert, so
// no id is fetched beforehand. The side name is put between quotes as it stands and must contain
// no quote itself; the caller passes the constants of CANTING_SIDES.
std::wstring WriteCanting(VIBDatabase& database, VIBTransaction& transaction, std::int64_t trailId,
                          const VBasicOverstep& overstep, const char* sideName)
{
    VSqlRowBuilder row;
    row.Reset(CANTING_TABLE);
    row.AddInt("msr_trail_id", trailId);
    row.AddExpression("enu_side_id", std::string("select id from enu_side where s_name='") + sideName + "'");
    row.AddDouble("start_abs", overstep.GetStart(), DECIMALS);
    row.AddDouble("end_abs", overstep.GetEnd(), DECIMALS);
    row.AddDouble("abscoord", overstep.GetAbsCoord(), DECIMALS);
    row.AddDouble("val_avg", overstep.GetExtraValue(), DECIMALS);
    // The largest cant on both rails: the overstep's value is its smallest cant when the largest
    // stayed within 1/11, which is no maximum.
    row.AddDouble("val_max", overstep.GetLeftValue(), DECIMALS);
    row.AddDouble("val_min", overstep.GetRightValue(), DECIMALS);
    row.AddWString("comment", overstep.WriteComments());
    return InsertRow(database, transaction, row);
}

// Decides whether an area gets a row at all. One poor channel drops the whole area, even when the
// other channels are good. The limit itself still passes: 50 % corrupt frames in a channel is
// kept, 50.1 % is not.
bool IsAreaWritten(const VPrNgrAreaDescr& area)
{
    // The names are tested here although WriteArea stores the ids: an area missing either name is
    // left out whatever its ids are.
    if (area.railTypeText.empty() || area.fasteningText.empty())
        return false;
    for (const VPrNgrStatistics& channel : area.channels)
        if (channel.corruptPercent > MAX_CORRUPT_PERCENT)
            return false;
    return true;
}

// Writes one area: eight columns describing the place and the track, then five statistics for each
// channel. The caller filters with IsAreaWritten first; nothing is checked again here.
std::wstring WriteArea(VIBDatabase& database, VIBTransaction& transaction, std::int64_t trailId,
                       const VPrNgrAreaDescr& area)
{
    VSqlRowBuilder row;
    row.Reset(AREAS_TABLE);
    row.AddInt("msr_trail_id", trailId);
    row.AddInt("enu_rails_type_id", area.railType);
    row.AddInt("enu_brace_type_id", area.fastening);
    row.AddInt("speed_max", area.speed);
    row.AddInt("start_km", area.section.start.km);
    row.AddDouble("start_m", area.section.start.m, DECIMALS);
    row.AddInt("end_km", area.section.end.km);
    row.AddDouble("end_m", area.section.end.m, DECIMALS);
    for (std::size_t c = 0; c < VPrNgrAreaDescr::CHANNEL_COUNT; ++c)
    {
        // For c = 2 the stem is "ngr" and the suffix "_l", which makes ngr_avg_l, ngr_min_l,
        // ngr_max_l, ngr_less_1div60_l and ngr_more_1div12_l.
        const std::string stem = AREA_STEMS[c];
        const std::string suffix = AREA_SUFFIXES[c];
        const VPrNgrStatistics& channel = area.channels[c];
        row.AddDouble(stem + "_avg" + suffix, channel.mean, DECIMALS);
        row.AddDouble(stem + "_min" + suffix, channel.min, DECIMALS);
        row.AddDouble(stem + "_max" + suffix, channel.max, DECIMALS);
        row.AddDouble(stem + "_less_1div60" + suffix, channel.lengthBelow, DECIMALS);
        row.AddDouble(stem + "_more_1div12" + suffix, channel.lengthAbove, DECIMALS);
    }
    return InsertRow(database, transaction, row);
}

// The bulk insert of the picket rows.
class VPicketRows
{
public:
    VPicketRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
        : insert(database, &transaction, PICKETS_TABLE),
          version(WStringToUtf8(ToWin1251Text(GetVersionWithDate())))
    {
    }

    // Declares the parameters and prepares the statement. It has to succeed once before Write,
    // which sets parameters by the names declared here.
    std::wstring Prepare()
    {
        const int notNull = VIBStatement::InputNotNull;
        insert.AddParamInt64("msr_trail_id", notNull);
        // The size counts UTF-8 bytes, not characters, so a Cyrillic letter takes two of them. The
        // declared length has two bytes to spare.
        insert.AddParamString("prog_version", notNull, static_cast<std::uint16_t>(version.size() + 2));
        insert.AddParamLong("km", notNull);
        insert.AddParamLong("picket", notNull);
        // Write walks the same column list, so the declared parameters and the values set cannot
        // drift apart.
        for (const VPPRStatColumn& column : GetPPRStatColumns())
            insert.AddParamDouble(column.name, notNull);
        return PrepareLoaderInsert(insert);
    }

    std::wstring Write(std::int64_t trailId, const VPPRStatPk& record)
    {
        insert.SetInt64("msr_trail_id", trailId);
        insert.SetString("prog_version", version);
        insert.SetLong("km", record.pkDescr.km);
        insert.SetLong("picket", record.pkDescr.pk);
        // column.value is a pointer to a member of the picket record, which lets one loop read
        // every statistic. The values pass through RowReal with the same number of decimals as the
        // other tables use.
        for (const VPPRStatColumn& column : GetPPRStatColumns())
            insert.SetDouble(column.name, RowReal(PICKETS_TABLE, column.name, record.*column.value, DECIMALS));
        return ExecLoaderInsert(insert);
    }

private:
    VIBStatement insert;
    // Fixed at construction because Prepare takes the parameter length from it and Write sends the
    // same text with every row.
    const std::string version;
};

} // namespace

std::wstring AddPpr(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                    boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблиц оценки ППР");
    for (const char* table : {AREAS_TABLE, CANTING_TABLE, PICKETS_TABLE})
        if (std::wstring failure = ClearTripRows(*database, transaction, table, trailId); !failure.empty())
            return failure;
    if (std::wstring failure = ResetCounters(*database, transaction, "pr_ngr", trailId); !failure.empty())
        return failure;

    // Without them no overstep is taken for one on a crossover; nothing else needs them.
    dataSet->Load(ABS_COORD);
    // The results of both loads are ignored on purpose: a trip without them is still evaluated,
    // just without the crossover filter.
    dataSet->Load(SIDEWAYS);

    // One missing channel switches off both the cant oversteps and the areas; the picket
    // statistics do not depend on this flag.
    bool hasCant = true;
    for (std::int32_t code : CANT_CHANNELS)
        hasCant = hasCant && dataSet->FileHasParameter(code);
    if (hasCant)
    {
        progress.Show(L"Загрузка оценки ПР/НПК");
        // A failure here returns after the old rows were deleted, so it is the caller's rollback
        // that brings them back.
        for (std::int32_t code : {PR_NGR_AREAS, CANTING_LEFT_OVERSTEPS, CANTING_RIGHT_OVERSTEPS})
            if (!dataSet->Load(code))
                return LogLoaderFailure(dataSet->GetLastError());
    }
    // Null stands for "not evaluated" here and in cantLists; the steps below test the pointers
    // instead of hasCant.
    const VPrNgrAreas* areas = hasCant ? &dataSet->GetPrNgrAreas() : nullptr;
    std::array<const VOverstepList*, 2> cantLists = {nullptr, nullptr};
    if (hasCant)
        for (std::size_t s = 0; s < CANTING_SIDES.size(); ++s)
            cantLists[s] = &dataSet->GetOverstepList(CANTING_SIDES[s].code);

    progress.Show(L"Загрузка попикетных величин измерений ППР");
    std::vector<VPPRStatPk> pickets;
    // Unlike the lists above, a failure does not end the loader: the cant and area rows are still
    // written and counted.
    if (std::wstring failure = GetPPRStatPickets(dataSet, pickets); !failure.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка при загрузке ППР: " << failure;

    // Counts list entries before any filter: 3 and 5 oversteps, 10 areas and 120 pickets make 138.
    std::size_t total = pickets.size() + (areas ? areas->GetCount() : 0);
    for (const VOverstepList* list : cantLists)
        total += list ? list->GetCount() : 0;
    progress.BeginItems(L"Импорт отступлений подуклонки", static_cast<int>(total));

    for (std::size_t s = 0; s < CANTING_SIDES.size(); ++s)
    {
        if (!cantLists[s])
            continue;
        for (std::size_t i = 0; i < cantLists[s]->GetCount(); ++i)
        {
            const VBasicOverstep& overstep = *cantLists[s]->GetItem(i);
            if (!IsOnLoadedCrossover(*dataSet, overstep.GetAbsCoord()))
                if (std::wstring failure =
                        WriteCanting(*database, transaction, trailId, overstep, CANTING_SIDES[s].sideName);
                    !failure.empty())
                    return failure;
            // Stepped for an overstep left out on a crossover too, because the total includes it.
            progress.Step();
            progress.Update();
        }
    }

    progress.Show(L"Импорт оценки ПР/НПК");
    if (areas)
        for (std::size_t i = 0; i < areas->GetCount(); ++i)
        {
            const VPrNgrAreaDescr& area = areas->GetItem(i);
            if (!IsAreaWritten(area))
                continue;
            if (std::wstring failure = WriteArea(*database, transaction, trailId, area); !failure.empty())
                return failure;
            progress.Step();
            progress.Update();
        }

    progress.Show(L"Импорт попикетной статистики измерений ППР");
    // Without pickets no statement is prepared.
    if (!pickets.empty())
    {
        VPicketRows rows(database, transaction);
        if (std::wstring failure = rows.Prepare(); !failure.empty())
            return failure;
        for (const VPPRStatPk& record : pickets)
        {
            if (std::wstring failure = rows.Write(trailId, record); !failure.empty())
                return failure;
            progress.Step();
            progress.Update();
        }
    }

    // The cant rows and the area rows: "pr_ngr_count = (<cant count>) + (<area count>)", the
    // outer brackets being the frame's.
    const std::string count =
        CountTripRowsSql(CANTING_TABLE, trailId) + ") + (" + CountTripRowsSql(AREAS_TABLE, trailId);
    // Runs after the inserts because the server counts the rows present in the tables; entries
    // filtered out above thus never reach the counter.
    return RefreshCounters(*database, transaction, "pr_ngr", count, trailId);
}
