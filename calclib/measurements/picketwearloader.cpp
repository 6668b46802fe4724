/*
 * Turns the per-picket wear summary of a trip into table rows through one prepared insert. A
 * static list of column groups drives both the declaration of the insert's parameters and the
 * filling of each row, so the two cannot drift apart. The entry function clears the trip's old
 * rows, has the summary computed into a vector, prepares the insert and then executes it picket by
 * picket. Each step returns a text, and the first one that is not empty ends the load; rows
 * written until then stay in the caller's transaction.
 */
#include "calclib/measurements/picketwearloader.h"

#include "baselib/stats/histogram.h"
#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/statistics/pkwear.h"
#include "dblib/statements/statement.h"

#include <cmath>
#include <vector>

namespace
{

const char* const TABLE = "msr_wear_picket";
const std::wstring LOADING_TEXT = L"Загрузка попикетных износов";
// The counter message is refreshed on every this many pickets.
constexpr std::size_t MESSAGE_STEP = 100;

// A real column of a row: the mean or the maximum of a channel (six decimals), or the length of
// the picket whose rounded vertical wear lies above a whole millimetre (whole metres).
struct VWearColumn
{
    // Serves both as the column name and as the parameter name, so it has to be unique across all
    // groups.
    const char* name;
    // Selects which source the column reads: when set, figure must be set too; when null,
    // histogram must be. Nothing checks this at run time, so build columns through the two helpers
    // below.
    VWearValues VPicketWear::*channel = nullptr;
    float VWearValues::*figure = nullptr;
    VHistogramBins VPicketWear::*histogram = nullptr;
    // The lower edge of the first bin counted: the bin (4, 5] of the value 5 for "above 4 mm".
    double above = 0;

    // A length is cut, not rounded: 12.7 m above the threshold gives 12, and 0.8 m gives 0, which
    // is still a stored value and not NULL.
    double Value(const VPicketWear& record) const
    {
        if (channel)
            return (record.*channel).*figure;
        // Whole metres, rounded down.
        return std::floor(HistogramTailSum(record.*histogram, above));
    }

    // Lengths are already whole after the floor in Value, so they need no decimals.
    int Decimals() const { return channel ? 6 : 0; }
};

// Columns that a row has only when their condition holds.
struct VWearGroup
{
    // A plain function pointer, so a lambda given here must capture nothing and decide from the
    // record alone.
    bool (*applies)(const VPicketWear&);
    std::vector<VWearColumn> columns;
};

// The members left out of the braces keep their defaults, and the null histogram is never read
// because channel is set.
std::vector<VWearColumn> MeanAndMax(const char* mean, const char* max, VWearValues VPicketWear::*channel)
{
    return {{mean, channel, &VWearValues::mean}, {max, channel, &VWearValues::max}};
}

// The three lengths are nested tails, not separate bands. With 30 m in the bin (4, 5], 20 m in
// (10, 11] and 5 m in (13, 14], the columns get 55, 25 and 5.
std::vector<VWearColumn> LengthsAbove(const char* above4, const char* above10, const char* above13,
                                      VHistogramBins VPicketWear::*histogram)
{
    return {{above4, nullptr, nullptr, histogram, 4}, {above10, nullptr, nullptr, histogram, 10},
            {above13, nullptr, nullptr, histogram, 13}};
}

// The reduced wear is split by the plan elements, so it counts only with their list.
bool HasReduced(const VPicketWear& record, std::int32_t code)
{
    return record.HasCode(code) && record.HasCode(PLAN_ELEM_LIST);
}

// The wear columns after the six that every row has, in their order.
const std::vector<VWearGroup>& WearGroups()
{
    // Built on the first call and shared by Prepare and Write. The reduced wear is conditioned on
    // a count as well as on its codes, so a picket without curves, or without straights, gets NULL
    // there instead of a figure drawn from no elements.
    static const std::vector<VWearGroup> groups = {
        {[](const VPicketWear& r) { return r.HasCode(UNI_WEAR) && r.hasCurve != 0; },
         MeanAndMax("wear_avg", "wear_max", &VPicketWear::loadedThread)},
        {[](const VPicketWear& r) { return r.HasCode(UNI_WEAR_UNLOADED) && r.hasCurve != 0; },
         MeanAndMax("wear_unload_avg", "wear_unload_max", &VPicketWear::unloadedThread)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_VERT_LEFT); },
         MeanAndMax("wear_vert_avg_l", "wear_vert_max_l", &VPicketWear::verticalLeft)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_VERT_LEFT); },
         LengthsAbove("wear_vert_len_over4_l", "wear_vert_len_over10_l", "wear_vert_len_over13_l",
                      &VPicketWear::verticalHistogramLeft)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_VERT_RIGHT); },
         MeanAndMax("wear_vert_avg_r", "wear_vert_max_r", &VPicketWear::verticalRight)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_VERT_RIGHT); },
         LengthsAbove("wear_vert_len_over4_r", "wear_vert_len_over10_r", "wear_vert_len_over13_r",
                      &VPicketWear::verticalHistogramRight)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_INT_LEFT); },
         MeanAndMax("wear_int_avg_l", "wear_int_max_l", &VPicketWear::workingFaceLeft)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_EXT_LEFT); },
         MeanAndMax("wear_ext_avg_l", "wear_ext_max_l", &VPicketWear::nonWorkingFaceLeft)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_LEFT); },
         MeanAndMax("wear_sum_avg_l", "wear_sum_max_l", &VPicketWear::totalLeft)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_INT_RIGHT); },
         MeanAndMax("wear_int_avg_r", "wear_int_max_r", &VPicketWear::workingFaceRight)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_EXT_RIGHT); },
         MeanAndMax("wear_ext_avg_r", "wear_ext_max_r", &VPicketWear::nonWorkingFaceRight)},
        {[](const VPicketWear& r) { return r.HasCode(PPR_IZN_RIGHT); },
         MeanAndMax("wear_sum_avg_r", "wear_sum_max_r", &VPicketWear::totalRight)},
        {[](const VPicketWear& r) { return HasReduced(r, REDUCED_WEAR_LEFT) && r.curveCountLeft > 0; },
         MeanAndMax("wear_priv_curve_avg_l", "wear_priv_curve_max_l", &VPicketWear::reducedCurveLeft)},
        {[](const VPicketWear& r) { return HasReduced(r, REDUCED_WEAR_LEFT) && r.straightCountLeft > 0; },
         MeanAndMax("wear_priv_pr_avg_l", "wear_priv_pr_max_l", &VPicketWear::reducedStraightLeft)},
        {[](const VPicketWear& r) { return HasReduced(r, REDUCED_WEAR_RIGHT) && r.curveCountRight > 0; },
         MeanAndMax("wear_priv_curve_avg_r", "wear_priv_curve_max_r", &VPicketWear::reducedCurveRight)},
        {[](const VPicketWear& r) { return HasReduced(r, REDUCED_WEAR_RIGHT) && r.straightCountRight > 0; },
         MeanAndMax("wear_priv_pr_avg_r", "wear_priv_pr_max_r", &VPicketWear::reducedStraightRight)},
    };
    return groups;
}

// The bulk insert of the table. Every wear column is named in it; a row whose group does not
// apply sets its columns NULL, which is what a row that does not name them stores.
class VPicketWearRows
{
public:
    VPicketWearRows(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
        : insert(database, &transaction, TABLE)
    {
    }

    // Call once, before the first Write: it declares every parameter that Write later sets by
    // name.
    std::wstring Prepare()
    {
        const int notNull = VIBStatement::InputNotNull;
        insert.AddParamInt64("msr_trail_id", notNull);
        insert.AddParamLong("km", notNull);
        insert.AddParamLong("picket", notNull);
        insert.AddParamDouble("start_abs", notNull);
        insert.AddParamDouble("end_abs", notNull);
        insert.AddParamLong("has_curve", notNull);
        // These are nullable because any group may fail its condition on a given picket, while the
        // six above are set for every row.
        for (const VWearGroup& group : WearGroups())
            for (const VWearColumn& column : group.columns)
                insert.AddParamDouble(column.name, VIBStatement::InputNullable);
        return PrepareLoaderInsert(insert);
    }

    // Sets every declared parameter on each call, so a row never depends on what the previous
    // picket left in the reused statement.
    std::wstring Write(std::int64_t trailId, const VPicketWear& record)
    {
        insert.SetInt64("msr_trail_id", trailId);
        insert.SetLong("km", record.picket.km);
        insert.SetLong("picket", record.picket.pk);
        insert.SetDouble("start_abs", RowReal(TABLE, "start_abs", record.picket.base, 6));
        insert.SetDouble("end_abs", RowReal(TABLE, "end_abs", record.picket.end, 6));
        // Any nonzero flag is stored as 1.
        insert.SetLong("has_curve", record.hasCurve != 0 ? 1 : 0);
        for (const VWearGroup& group : WearGroups())
        {
            // Asked once per group, so its columns are filled or NULL together, and Value is not
            // called for a channel that does not apply.
            const bool applies = group.applies(record);
            for (const VWearColumn& column : group.columns)
            {
                if (applies)
                    insert.SetDouble(column.name, RowReal(TABLE, column.name, column.Value(record), column.Decimals()));
                else
                    insert.SetNull(column.name);
            }
        }
        return ExecLoaderInsert(insert);
    }

private:
    VIBStatement insert;
};

} // namespace

std::wstring AddWearPicket(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы попикетных износов");
    // The old rows go before the summary is computed, so a later failure or stop leaves them
    // deleted in this transaction unless the caller rolls it back.
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;

    progress.Show(LOADING_TEXT);
    std::vector<VPicketWear> pickets;
    // An empty summary is no failure: the loop below then runs zero times and the load succeeds
    // with no rows.
    if (std::wstring failure = GetPicketWearTable(dataSet, pickets); !failure.empty())
        return failure;

    VPicketWearRows rows(database, transaction);
    if (std::wstring failure = rows.Prepare(); !failure.empty())
        return failure;
    const auto count = static_cast<int>(pickets.size());
    progress.BeginItems(LOADING_TEXT, count);
    for (std::size_t i = 0; i < pickets.size(); ++i)
    {
        // With 250 pickets the counter is shown at indexes 0, 100 and 200, while the stop request
        // below is still checked for each picket.
        if (i % MESSAGE_STEP == 0)
            progress.CountedItem(static_cast<int>(i));
        if (progress.IsStopRequested())
            return OPERATION_CANCELED_TEXT;
        if (std::wstring failure = rows.Write(trailId, pickets[i]); !failure.empty())
            return failure;
    }
    return std::wstring();
}
