/*
 * Replaces one trip's rows of msr_jag_plan_profile and brings the trip's counter pair up to date.
 * AddJagPlanProfile clears the rows, resets the counters, takes both overstep lists and only then
 * starts inserting, so both lists are known before the first row. One writer serves both lists and
 * differs only in the type text it is given. Each step reports failure as a non-empty text, and
 * the first one ends the call. Nothing here commits or rolls back, so that decision stays with the
 * owner of the transaction.
 */
#include "calclib/measurements/jagplanprofileloader.h"

#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/oversteps/jaggyplanoverstep.h"

#include <vector>

namespace
{

const char* const TABLE = "msr_jag_plan_profile";
const std::wstring CLEARING_TEXT = L"Очистка таблицы разметки профиля";
const std::wstring PROFILE_TEXT = L"Загрузка неровностей на профиле";
constexpr int DECIMALS = 6;

// The list of the code when the trip holds its marks: an empty list without them, false with
// the data set's error when it cannot be computed.
bool TakeList(VDataSet& dataSet, std::int32_t marks, std::int32_t code, const std::wstring& message,
              VLoaderProgress& progress, const VOverstepList*& list)
{
    // Null together with a result of true means the trip has no such marks, which the caller must
    // be able to tell from a failed computation.
    list = nullptr;
    if (!dataSet.FileHasParameter(marks))
        return true;
    progress.Message(message);
    if (!dataSet.Load(code))
        return false;
    list = &dataSet.GetOverstepList(code);
    return true;
}

// A null list counts as 0, so neither the loop in WriteRows nor the range of the bar needs its own
// check.
std::size_t CountOf(const VOverstepList* list)
{
    return list ? list->GetCount() : 0;
}

// The ramp the irregularity was given when it was found.
double OtvodOf(const VBasicOverstep& overstep)
{
    // The pointer form of the cast gives null for an overstep of another class, and its row then
    // gets a ramp of 0 instead of an exception.
    const auto* jaggy = dynamic_cast<const VJaggyPlanOverstep*>(&overstep);
    return jaggy ? jaggy->GetOtvod() : 0;
}

// The rows of the list, in its order, each followed by a step of the bar.
std::wstring WriteRows(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                       const VOverstepList* list, const std::string& type, std::int64_t trailId,
                       VLoaderProgress& progress)
{
    VSqlRowBuilder row;
    for (std::size_t i = 0; i < CountOf(list); ++i)
    {
        const VBasicOverstep& overstep = *list->GetItem(i);
        if (IsOnLoadedCrossover(dataSet, overstep.GetAbsCoord()))
            continue;
        row.Reset(TABLE);
        row.AddInt("msr_trail_id", trailId);
        row.AddDouble("jag", overstep.GetValue(), DECIMALS);
        row.AddDouble("otvod", OtvodOf(overstep), DECIMALS);
        row.AddString("type_elem", type);
        row.AddWString("description", overstep.GetDescription());
        row.AddDouble("abscoord", overstep.GetAbsCoord(), DECIMALS);
        row.AddDouble("len", overstep.GetLength(), DECIMALS);
        row.AddDouble("start_abs", overstep.GetStart(), DECIMALS);
        row.AddVersion("prog_version");
        // The rows inserted before a failure stay in the transaction until its owner rolls it
        // back.
        if (std::wstring failure = InsertRow(database, transaction, row); !failure.empty())
            return failure;
        progress.Step();
        progress.Update();
    }
    return std::wstring();
}

} // namespace

std::wstring AddJagPlanProfile(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                               boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(CLEARING_TEXT);
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    // The counters are reset along with the rows, so they do not describe deleted rows while the
    // new ones are being written.
    if (std::wstring failure = ResetCounters(*database, transaction, "jag", trailId); !failure.empty())
        return failure;
    progress.Start(CLEARING_TEXT);
    dataSet->Load(ABS_COORD);
    dataSet->Load(SIDEWAYS);

    const VOverstepList* profile = nullptr;
    const VOverstepList* plan = nullptr;
    // The second list is not tried after the first has failed, so the error text read below
    // belongs to the list that stopped the loader.
    if (!TakeList(*dataSet, PROF_MARKS, JAGGY_PROFILE_OVERSTEP, PROFILE_TEXT, progress, profile) ||
        !TakeList(*dataSet, CURVE_MARKS, JAGGY_PLAN_OVERSTEP, L"Загрузка неровностей в плане", progress, plan))
        return LogLoaderFailure(dataSet->GetLastError());

    // A list the trip does not have adds nothing: no profile marks and 12 plan irregularities give
    // a range of 12.
    progress.Range(static_cast<int>(CountOf(profile) + CountOf(plan)));
    progress.Message(PROFILE_TEXT);
    if (std::wstring failure = WriteRows(*database, transaction, *dataSet, profile, "профиль", trailId, progress);
        !failure.empty())
        return failure;
    progress.Message(L"Импорт неровностей в плане");
    if (std::wstring failure = WriteRows(*database, transaction, *dataSet, plan, "план", trailId, progress);
        !failure.empty())
        return failure;
    // The count comes from the rows in the table and not from the list sizes: 10 irregularities
    // with 2 of them on crossovers count as 8. This also runs when both lists are empty.
    return RefreshCounters(*database, transaction, "jag", CountTripRowsSql(TABLE, trailId), trailId);
}
