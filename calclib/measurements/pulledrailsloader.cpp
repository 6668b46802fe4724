/*
 * Rewrites the rows of a trip's excessive gauge differences. After clearing the table it loads the
 * curve marks, which decide whether there is anything to evaluate, then the overstep list, and
 * last the optional positions and side tracks. Each overstep off a crossover becomes one row
 * carrying the limit in force and the speeds of the place. The counter is refreshed only when the
 * run gets to the end.
 */
#include "calclib/measurements/pulledrailsloader.h"

#include "baselib/log/log.h"
#include "baselib/core/singleton.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/options/calcoptions.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parametercodes.h"

namespace
{

const char* const PULLED_TABLE = "msr_pulled_rails";
constexpr int DECIMALS = 6;
// The only kind of gauge difference the car measures: with and without load.
constexpr std::int64_t WIDTH_TYPE = 1;

// A set speed as the row stores it: -1 when none is set.
double RowSpeed(std::int32_t speed)
{
    // The columns speed1 and speed2 thus always get a number, and an unset speed stays distinct
    // from a speed of 0.
    return IsSpeedSet(speed) ? static_cast<double>(speed) : -1.0;
}

// Writes one overstep. The threshold is the same for all rows of a run and is stored with each, so
// a row shows the limit it was loaded under even if the option changes later.
std::wstring WriteOverstep(VIBDatabase& database, VIBTransaction& transaction, VDataSet& dataSet,
                           std::int64_t trailId, const VBasicOverstep& overstep, double threshold, bool withGps)
{
    VSqlRowBuilder row;
    row.Reset(PULLED_TABLE);
    row.AddInt("msr_trail_id", trailId);
    row.AddInt("enu_width_type_id", WIDTH_TYPE);
    row.AddDouble("start_abs", overstep.GetStart(), DECIMALS);
    row.AddDouble("end_abs", overstep.GetEnd(), DECIMALS);
    row.AddDouble("abscoord", overstep.GetAbsCoord(), DECIMALS);
    row.AddDouble("val", overstep.GetValue(), DECIMALS);
    row.AddDouble("len", overstep.GetLength(), DECIMALS);
    row.AddDouble("porog", threshold, DECIMALS);
    const VSpeeds& speeds = overstep.GetSpeeds();
    row.AddDouble("speed1", RowSpeed(speeds.GetMaxSpeed()), DECIMALS);
    row.AddDouble("speed2", RowSpeed(speeds.GetSpeed(SPEED_FREIGHT)), DECIMALS);
    if (withGps)
    {
        // The position is that of the overstep's centre, not of its start. Each value is tested by
        // itself, since withGps only says that the parameters loaded, not that this point has
        // them.
        const VGpsPoint point = dataSet.GetGpsPoint(overstep.GetAbsCoord());
        if (point.hasLatitude)
            row.AddDouble("latitude", point.latitude, DECIMALS);
        if (point.hasLongitude)
            row.AddDouble("longitude", point.longitude, DECIMALS);
        if (point.hasAltitude)
            row.AddDouble("altitude", point.altitude, DECIMALS);
    }
    return InsertRow(database, transaction, row);
}

} // namespace

std::wstring AddPulledRails(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы отжатия рельсов");
    if (std::wstring failure = ClearTripRows(*database, transaction, PULLED_TABLE, trailId); !failure.empty())
        return failure;
    if (std::wstring failure = ResetCounters(*database, transaction, "pulled", trailId); !failure.empty())
        return failure;

    if (!dataSet->Load(CURVE_MARKS))
    {
        // Marks the file holds but that do not load would leave the table empty as if the trip
        // had no pulled rails: the failure lets the driver keep the rows of the previous load.
        if (dataSet->FileHasParameter(CURVE_MARKS))
            return LogLoaderFailure(dataSet->GetLastError());
        // No marks in the file is a success, but it leaves before the refresh, so the counter
        // stays as ResetCounters left it.
        VLogStream(LOG_LEVEL_WARN) << dataSet->GetLastError();
        return std::wstring();
    }
    // A missing gauge only skips the computation. Unlike missing curve marks it does not end the
    // loader, which goes on to the refresh.
    if (dataSet->FileHasParameter(WIDTH_FRONT) && dataSet->FileHasParameter(WIDTH_BACK))
    {
        progress.Message(L"Загрузка отжатий рельс");
        if (!dataSet->Load(DIFF_WIDTH_OVERSTEP))
            return LogLoaderFailure(dataSet->GetLastError());
    }
    dataSet->Load(GPS_LATITUDE);
    dataSet->Load(GPS_LONGITUDE);
    // Altitude takes no part in the condition; it is written wherever a point has it.
    const bool withGps = dataSet->IsLoaded(GPS_LATITUDE) && dataSet->IsLoaded(GPS_LONGITUDE);
    // Without them no overstep is taken for one on a crossover; nothing else needs them.
    dataSet->Load(ABS_COORD);
    dataSet->Load(SIDEWAYS);

    const VOverstepList& list = dataSet->GetOverstepList(DIFF_WIDTH_OVERSTEP);
    progress.Range(static_cast<int>(list.GetCount()));
    progress.Message(L"Импорт отжатий");
    const double threshold = VSingleton<VCalcOptions>::Instance().GetMaxDiffWidth();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
    {
        // Only the centre is tested against the crossovers, so an overstep that merely reaches
        // into one with its edge is still written.
        const VBasicOverstep& overstep = *list.GetItem(i);
        if (!IsOnLoadedCrossover(*dataSet, overstep.GetAbsCoord()))
            if (std::wstring failure =
                    WriteOverstep(*database, transaction, *dataSet, trailId, overstep, threshold, withGps);
                !failure.empty())
                return failure;
        // Oversteps left out count as well, because the range is the length of the whole list.
        progress.Step();
        progress.Update();
    }
    return RefreshCounters(*database, transaction, "pulled", CountTripRowsSql(PULLED_TABLE, trailId), trailId);
}
