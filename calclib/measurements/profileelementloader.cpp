/*
 * Rewrites the profile element rows of one trip: it deletes the old ones, has the data set compute
 * the slope list, inserts a row per element and refreshes the counter. Each row is built from its
 * element, the element before it and the GNSS positions at its two ends. A failure text or a stop
 * request returns at once and leaves the transaction, with the rows inserted so far, to the
 * caller.
 */
#include "calclib/measurements/profileelementloader.h"

#include "baselib/tables/sharedtexts.h"
#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "calclib/profile/slope.h"

namespace
{

const char* const TABLE = "msr_profile_elem";
const std::wstring LOADING_TEXT = L"Загрузка разметки профиля";
constexpr int DECIMALS = 6;

// The GNSS position at the coordinate: each value the trip has.
void AddGps(VSqlRowBuilder& row, VDataSet& dataSet, double coordinate, const std::string& end)
{
    // The parameter end completes the column name, so "start" gives latitude_start. A value the
    // point lacks leaves its column out of the insert instead of storing a zero.
    const VGpsPoint point = dataSet.GetGpsPoint(coordinate);
    if (point.hasLatitude)
        row.AddDouble("latitude_" + end, point.latitude, DECIMALS);
    if (point.hasLongitude)
        row.AddDouble("longitude_" + end, point.longitude, DECIMALS);
    if (point.hasAltitude)
        row.AddDouble("altitude_" + end, point.altitude, DECIMALS);
}

// The row of element i of the list.
void BuildRow(VSqlRowBuilder& row, VDataSet& dataSet, const VSlopeList& slopes, std::size_t i, std::int64_t trailId)
{
    const VSlope& slope = slopes.GetItem(i);
    row.Reset(TABLE);
    row.AddInt("msr_trail_id", trailId);
    row.AddDouble("start_abs", slope.start.coordinate, DECIMALS);
    row.AddDouble("end_abs", slope.end.coordinate, DECIMALS);
    row.AddDouble("start_height", slope.start.height, DECIMALS);
    row.AddDouble("end_height", slope.end.height, DECIMALS);
    row.AddWString("type_elem", slope.IsCurve() ? L"кривая" : L"прямая");
    AddGps(row, dataSet, slope.start.coordinate, "start");
    AddGps(row, dataSet, slope.end.coordinate, "end");
    // Written for curves as well as straights. The difference razn_ukl further down is this slope
    // minus the previous one: a straight of 4 followed by a straight of -3 stores -7 in the second
    // row.
    row.AddDouble("uklon", slope.GetSlope(), DECIMALS);
    if (slope.IsCurve())
        row.AddDouble("radius", slope.GetRadius(), DECIMALS);
    // The break between two straights; a curve between them takes the change itself.
    if (i > 0 && !slope.IsCurve() && !slopes.GetItem(i - 1).IsCurve())
        row.AddDouble("razn_ukl", slope.GetSlope() - slopes.GetItem(i - 1).GetSlope(), DECIMALS);
    row.AddVersion("prog_version");
}

} // namespace

std::wstring AddProfileElements(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progressBox)
{
    VLoaderProgress progress(progressBox);
    progress.Start(L"Очистка таблицы разметки профиля");
    if (std::wstring failure = ClearTripRows(*database, transaction, TABLE, trailId); !failure.empty())
        return failure;
    if (std::wstring failure = ResetCounters(*database, transaction, "prof", trailId); !failure.empty())
        return failure;

    // Without marks the block is skipped but the refresh at the end still runs, and it counts no
    // rows.
    if (dataSet->FileHasParameter(PROF_MARKS))
    {
        progress.Message(LOADING_TEXT);
        progress.Item(0);
        if (!dataSet->Load(PROFILE_SLOPE_ELEMENT))
            return LogLoaderFailure(dataSet->GetLastError());
        const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT);
        const auto count = static_cast<int>(slopes.GetCount());
        progress.Range(count);
        VSqlRowBuilder row;
        for (int i = 0; i < count; ++i)
        {
            // The text counts from one and the progress position from zero: the third of 40
            // elements shows "запись 3 из 40" at position 2.
            progress.Message(LOADING_TEXT + L" :: запись " + std::to_wstring(i + 1) + L" из " + std::to_wstring(count));
            progress.Item(i);
            // Asked before the row is built, so element i is not written, and the counter is not
            // refreshed.
            if (progress.IsStopRequested())
                return OPERATION_CANCELED_TEXT;
            // The builder is reused for all elements. BuildRow resets it first; otherwise a
            // curve's radius would carry over into the next straight.
            BuildRow(row, *dataSet, slopes, static_cast<std::size_t>(i), trailId);
            if (std::wstring failure = InsertRow(*database, transaction, row); !failure.empty())
                return failure;
        }
        // The loop stops at position count - 1; this moves the bar to its end.
        progress.Item(count);
    }
    return RefreshCounters(*database, transaction, "prof", CountTripRowsSql(TABLE, trailId), trailId);
}
