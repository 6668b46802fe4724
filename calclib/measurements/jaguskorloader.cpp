/*
 * Replaces one trip's rows of msr_jag_uskor with a row per acceleration overstep, measuring the
 * irregularity beneath each one on the way. The table KINDS drives the loop: an entry pairs an
 * overstep list with the parameter to measure and the type text, so both lists share the same
 * code. BuildRow reads the parameters and coordinates from the data set without loading them, so
 * AddJagUskor has to load everything before the loop begins.
 */
#include "calclib/measurements/jaguskorloader.h"

#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/derived/speedbase.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"

namespace
{

const char* const TABLE = "msr_jag_uskor";
const std::wstring LOADING_TEXT = L"Загрузка ускорений вызванных неровностями";
constexpr int DECIMALS = 6;
// The counter message is refreshed every this many records of each list.
constexpr std::size_t MESSAGE_EVERY = 100;

// One of the two lists: its oversteps, the irregularity under them and the type text.
struct VAccelerationKind
{
    std::int32_t oversteps;
    std::int32_t irregularity;
    const char* type;
};
// The order of the entries is the order of the rows. AddJagUskor names the same codes again when
// it loads them and adds up the total, so a new entry has to be added there too.
constexpr VAccelerationKind KINDS[] = {{ACCELERATION_HORIZONTAL_OVERSTEP, JAGGY_PLAN, "гор."},
                                       {ACCELERATION_VERTICAL_OVERSTEP, JAGGY_PROFILE, "верт."}};

// The trip file holds what the irregularities of the plan and the profile are computed from.
bool HasIrregularitySources(const VDataSet& dataSet)
{
    // All three are required. The answer matters only after a failed load, where it separates a
    // trip without the data from a computation that went wrong.
    return dataSet.FileHasParameter(ABS_COORD) && dataSet.FileHasParameter(KURS) &&
           dataSet.FileHasParameter(GRADIENT);
}

void BuildRow(VSqlRowBuilder& row, VDataSet& dataSet, const VBasicOverstep& overstep, const VAccelerationKind& kind,
              std::int64_t trailId)
{
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VParameter& irregularity = dataSet.GetParameter(kind.irregularity);
    // The overstep gives its ends as coordinates, while the maxima below work on sample indices.
    // Converting both ends limits the search to the stretch of this overstep.
    const std::size_t start = coordinate.FindIndex(overstep.GetStart(), true);
    const std::size_t end = coordinate.FindIndex(overstep.GetEnd(), true);
    // The slope base follows the highest speed stored in the overstep itself, whereas speed_max
    // below is looked up again at its centre; the two need not be equal.
    const double base = JAGGY_OTVOD_BASE().GetValue(overstep.GetSpeeds().GetMaxSpeed());
    row.Reset(TABLE);
    row.AddInt("msr_trail_id", trailId);
    row.AddDouble("abscoord", overstep.GetAbsCoord(), DECIMALS);
    row.AddDouble("len", overstep.GetLength(), DECIMALS);
    row.AddDouble("val", overstep.GetValue(), DECIMALS);
    row.AddDouble("jag_max", irregularity.GetMaxAbs(start, end), DECIMALS);
    row.AddDouble("jag_otvod_max", irregularity.GetMaxSlope(start, end, base, coordinate), DECIMALS);
    row.AddInt("speed_max", dataSet.GetAprinfo().GetSpeeds(overstep.GetAbsCoord()).GetMaxSpeed());
    row.AddString("type_elem", kind.type);
    row.AddWString("description", overstep.GetDegreeText());
    row.AddInt("penalty", overstep.GetPenalty());
    row.AddVersionWithBuild("prog_version");
}

} // namespace

std::wstring AddJagUskor(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                         boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы макс. ускорений");
    // Clearing comes before any load, so that a trip without the sources ends with no rows of this
    // kind.
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    WarnOnDefaultSpeed(*dataSet, L"ускорений");
    progress.Show(LOADING_TEXT);

    // The plan is loaded first, and the profile is not tried when that fails, so the error text
    // belongs to the load that failed.
    if (!dataSet->Load(JAGGY_PLAN) || !dataSet->Load(JAGGY_PROFILE))
    {
        const std::wstring failure = LogLoaderFailure(dataSet->GetLastError());
        // Without their sources the trip has no such accelerations, and the cleared rows are right.
        return HasIrregularitySources(*dataSet) ? failure : std::wstring();
    }
    // The coordinates are as necessary as the two lists, since BuildRow finds its indices through
    // them.
    for (std::int32_t code : {ACCELERATION_HORIZONTAL_OVERSTEP, ACCELERATION_VERTICAL_OVERSTEP, ABS_COORD})
        if (!dataSet->Load(code))
            return dataSet->GetLastError();
    // Loaded ahead of the crossover test in the loop; its result does not end the loader.
    dataSet->Load(SIDEWAYS);

    const std::size_t horizontal = dataSet->GetOverstepList(ACCELERATION_HORIZONTAL_OVERSTEP).GetCount();
    const std::size_t total = horizontal + dataSet->GetOverstepList(ACCELERATION_VERTICAL_OVERSTEP).GetCount();
    progress.BeginItems(LOADING_TEXT, static_cast<int>(total));
    VSqlRowBuilder row;
    // Number of oversteps in the lists already finished. With 250 horizontal and 120 vertical
    // ones, the positions reported are 0, 100 and 200, then 250 and 350, out of 370.
    std::size_t offset = 0;
    for (const VAccelerationKind& kind : KINDS)
    {
        const VOverstepList& list = dataSet->GetOverstepList(kind.oversteps);
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            // The position runs on over both lists; the message follows each list's own count.
            if (i % MESSAGE_EVERY == 0)
                progress.CountedItem(static_cast<int>(offset + i));
            // Asked before the crossover test, so a long run of passed-over oversteps can be
            // stopped as well. The rows written so far remain in the transaction.
            if (progress.IsStopRequested())
                return OPERATION_CANCELED_TEXT;
            const VBasicOverstep& overstep = *list.GetItem(i);
            if (IsOnLoadedCrossover(*dataSet, overstep.GetAbsCoord()))
                continue;
            BuildRow(row, *dataSet, overstep, kind, trailId);
            if (std::wstring failure = InsertRow(*database, transaction, row); !failure.empty())
                return failure;
        }
        // The whole list is added, passed-over oversteps included, because the total given to
        // BeginItems counts them too.
        offset += list.GetCount();
    }
    return std::wstring();
}
