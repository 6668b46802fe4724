/*
 * Reads stored trips into VTrailDescription, one by file name or a whole list, with kind 0 for
 * main ways and 1 for station ways; another kind reads nothing. Cells are picked by number, so a
 * select list and the function that reads it must change together. Each read runs under a
 * VTransactionGuard that is committed after the last cell is taken. ReadTrailDescription and
 * ReadTrailDescriptions show a VException or std::exception as a message and keep what was filled
 * by then, while CountStoredTrails lets it pass to the caller.
 */
#include "uilib/tripfiles/trailreading.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/progress/progressbox.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/queryrow.h"
#include "uilib/messages/errormessages.h"

#include <boost/format.hpp>

#include <ctime>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The information rows of a trip use this query too and rely on the same column places. The inner
// joins mean that a trip is found only with its way, park and station present.
const char* const STATION_TRAIL_SQL =
    "select distinct st.nvps, st.date_trail, st.date_comp, s.code, s.name, p.name, w.code "
    "from STW_TRAIL st inner join STW_WAY w on w.id = st.STW_WAY_ID "
    "inner join STW_PARK p on p.id = w.STW_PARK_ID inner join ADM_STATION s on s.id = p.ADM_STATION_ID "
    "where st.filename = ?";

// Column 0 counts the marks bound to a point with a height, column 1 all bound marks. The distinct
// keeps a mark from being counted once per binding: one bound to three points, two of them with a
// height, adds 1 to each column. A name with no trip gives no row.
const char* const ATTACHMENTS_SQL =
    "select (select count(distinct mtp.STW_OPMARK_ID) from STW_OPMARK_TO_POINT mtp "
    "inner join STW_POINT_TO_OBJECT pto on pto.id = mtp.STW_POINT_TO_OBJECT_ID "
    "inner join STW_OPMARK sm on sm.id = mtp.STW_OPMARK_ID where pto.height is not null and sm.STW_TRAIL_ID = st.id), "
    "(select count(distinct mtp.STW_OPMARK_ID) from STW_OPMARK_TO_POINT mtp "
    "inner join STW_POINT_TO_OBJECT pto on pto.id = mtp.STW_POINT_TO_OBJECT_ID "
    "inner join STW_OPMARK sm on sm.id = mtp.STW_OPMARK_ID where sm.STW_TRAIL_ID = st.id) "
    "from STW_TRAIL st where st.filename = ?";

namespace
{

// Roads are joined from the left: a trip whose way has no distance section is still listed, with
// no road code.
const char* const TRAIL_SQL =
    "select distinct d.code, w.code, t.nvps, t.date_trail, t.date_comp, t.start_km, t.start_m, t.end_km, t.end_m, "
    "t.otst_count, t.crv_count, t.crv_optics, t.pasp_count, t.stat_count, t.zaz_count, t.prof_count, t.jag_count, "
    "t.planspd_count, t.pr_ngr_count, t.enu_gn_515_id, "
    "(select count(id) from MSR_WAY_MARKER w_m where w_m.msr_trail_id = t.id) as way_marker_count, "
    "reference_file, t.id, d.enu_dir_type_id, t.enu_crv_instruction_id, t.enu_type_of_trail_id, "
    "(select count(id) from MSR_RAILGAP where MSR_RAILGAP.picture is not null and MSR_RAILGAP.msr_trail_id = t.id), "
    "(select count(id) from MSR_JAG_USKOR where MSR_JAG_USKOR.msr_trail_id = t.id) "
    "from MSR_TRAIL t inner join ADM_WAY w on t.ADM_WAY_ID = w.id "
    "inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID = d.id "
    "where t.filename = ?";

// Goes from the trip's way through its distance sections to the roads. Several sections can belong
// to one road, so distinct leaves one row a road.
const char* const TRAIL_ROADS_SQL =
    "select distinct r.code from MSR_TRAIL t inner join ADM_WAY w on w.id = t.ADM_WAY_ID "
    "inner join TPL_DIST_SECTION_PERIOD dsp on dsp.ADM_WAY_ID = w.id "
    "inner join TPL_DIST_SECTION ds on ds.TPL_DIST_SECTION_PERIOD_ID = dsp.id "
    "inner join ADM_DISTANTION dist on dist.id = ds.ADM_DISTANTION_ID "
    "inner join ADM_ROAD r on r.id = dist.ADM_ROAD_ID where t.filename = ?";

// Counts only curves whose plan element has the type named by the second parameter. If no type has
// that name the comparison is with null, and the count is 0.
const char* const FULL_CURVES_SQL =
    "select count(*) from STW_CURVE c inner join STW_PLAN_ELEM p on p.id = c.STW_PLAN_ELEM_ID "
    "inner join STW_TRAIL t on t.id = p.STW_TRAIL_ID where t.filename = ? and p.ENU_ELEM_TYPE_ID = "
    "(select id from ENU_ELEM_TYPE where name = ?)";

// One row a trip: the roads of its way are read apart (WAY_ROADS_SQL), since joined here they
// would repeat the row for every distance section of the way; the counts of joint pictures and
// accelerations are read in one pass each (TRIP_GAP_PICTURES_SQL, TRIP_ACCELERATIONS_SQL) rather
// than looked up trip by trip. The count of way markers is the one the marker kind keeps on the
// trip row.
const char* const TRAILS_SQL =
    "select t.filename, d.code, w.code, t.nvps, t.date_trail, t.date_comp, "
    "t.start_km, t.start_m, t.end_km, t.end_m, t.crv_count, t.crv_optics, t.pasp_count, t.prof_count, "
    "t.zaz_count, t.otst_count, t.stat_count, t.jag_count, t.planspd_count, t.pr_ngr_count, t.enu_gn_515_id, "
    "coalesce(t.marker_count, 0) as way_marker_count, "
    "reference_file, t.id, d.enu_dir_type_id, t.adm_way_id, t.enu_crv_instruction_id, t.enu_type_of_trail_id "
    "from MSR_TRAIL t inner join ADM_WAY w on t.ADM_WAY_ID = w.id "
    "inner join ADM_DIRECTION d on w.ADM_DIRECTION_ID = d.id ";
// The trips that have joint pictures and accelerations, with their counts.
const char* const TRIP_GAP_PICTURES_SQL =
    "select msr_trail_id, count(id) from MSR_RAILGAP where picture is not null group by msr_trail_id";
// A trip without accelerations has no row here; CountOf turns the absence into 0.
const char* const TRIP_ACCELERATIONS_SQL = "select msr_trail_id, count(id) from MSR_JAG_USKOR group by msr_trail_id";
// The roads of every way over any of its distance-section periods.
const char* const WAY_ROADS_SQL =
    "select distinct dsp.adm_way_id, r.code from TPL_DIST_SECTION_PERIOD dsp "
    "inner join TPL_DIST_SECTION ds on ds.tpl_dist_section_period_id = dsp.id "
    "inner join ADM_DISTANTION dist on ds.adm_distantion_id = dist.id "
    "inner join ADM_ROAD r on r.id = dist.adm_road_id order by 1, 2";
// The days of a period, both included, as the index on the trip date reads them.
const char* const TRAILS_PERIOD_CONDITION =
    "where t.date_trail >= cast(? as timestamp) and t.date_trail < dateadd(day, 1, cast(? as timestamp)) ";
// Newest first. The order also settles repeated names: ReadMainTrails keeps the first row of a
// name, so the trip with the later date stays.
const char* const TRAILS_ORDER = "order by t.date_trail desc";

const char* const STATION_TRAILS_SQL =
    "select distinct st.filename, st.nvps, st.date_trail, st.date_comp, s.code, s.name, p.name, w.code "
    "from STW_TRAIL st inner join STW_WAY w on w.id = st.STW_WAY_ID "
    "inner join STW_PARK p on p.id = w.STW_PARK_ID inner join ADM_STATION s on s.id = p.ADM_STATION_ID";

// Compared in SQL with the stored type name, so it has to match that text.
const wchar_t* const FULL_CURVE = L"Полная кривая";

void Query(VIBDatabase& database, VIBTransaction& transaction, const char* sql, const std::vector<VIBField>& cells,
           VIBDataHandlerParameter& rows)
{
    database.ExecuteQueryWithParams(transaction, sql, cells, rows);
}

// A query that must give a row, as one of a trip known to be stored.
void RequireRow(const VIBDataHandlerParameter& rows, const VFileName& file)
{
    // The exception leaves through the caller's guard, so the transaction is not committed, and
    // ends as the message of ReadTrailDescription.
    if (rows.GetRowCount() == 0)
        throw VSimpleException(L"Проезд не найден в базе данных", file.GetName(), V_SOURCE);
}

// Runs in the caller's transaction and sets both counts in any case, to 0 when the query gives no
// row.
void ReadAttachments(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& name,
                     VTrailDescription& trail)
{
    VIBDataHandlerParameter rows;
    Query(database, transaction, ATTACHMENTS_SQL, {VIBField::FromText(name)}, rows);
    trail.attachedToKnown = rows.GetRowCount() > 0 ? VQueryRow(rows, 0).Int(0) : 0;
    trail.attached = rows.GetRowCount() > 0 ? VQueryRow(rows, 0).Int(1) : 0;
}

// Counts in the caller's transaction; this number, not one stored on the trip row, becomes the
// curves field of a station-way trip.
std::int32_t CountFullCurves(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& name)
{
    VIBDataHandlerParameter rows;
    Query(database, transaction, FULL_CURVES_SQL, {VIBField::FromText(name), VIBField::FromText(FULL_CURVE)}, rows);
    return rows.GetRowCount() > 0 ? VQueryRow(rows, 0).Int(0) : 0;
}

// Expects four neighbouring columns from firstColumn on: start kilometre, start metre, end
// kilometre, end metre. ReadMainTrail passes 5 and so reads 5 to 8; ReadMainTrails passes 6, as
// its query has the file name in front.
void SetSection(VTrailDescription& trail, const VQueryRow& row, std::size_t firstColumn)
{
    trail.section = VWaySection();
    trail.section.start = VWayCoord(row.Int(firstColumn), row.Metres(firstColumn + 1));
    trail.section.end = VWayCoord(row.Int(firstColumn + 2), row.Metres(firstColumn + 3));
}

// The names of the regular files of a folder, read once for a whole list: asked trip by trip,
// the file system would be asked as many times as there are trips.
class VFolderFiles
{
public:
    explicit VFolderFiles(const std::wstring& folder) : folder(folder)
    {
        // The overloads with an error code are used throughout the walk, so a folder that is
        // missing or unreadable does not throw. It leaves the set empty or partly filled, and
        // trips not found in it are listed without a folder.
        std::error_code error;
        if (folder.empty())
            return;
        for (std::filesystem::directory_iterator entry(ToFsPath(folder), error), end; !error && entry != end;
             entry.increment(error))
        {
            // A code of its own for each entry: a failed type test skips that entry, whereas the
            // shared code would end the loop.
            std::error_code kind;
            if (entry->is_regular_file(kind))
                names.insert(FromFsPath(entry->path().filename()));
        }
    }

    // The file in the folder when it lies there, else without a folder. A trip stored without a
    // file name, or under the name of a folder, has no file there.
    VFileName Local(const std::wstring& name) const
    {
        // An exact match of the text, letter case included, since the set compares whole strings.
        if (!name.empty() && names.contains(name))
            return VFileName(folder, name);
        VFileName bare;
        bare.SetPath(name);
        return bare;
    }

private:
    std::wstring folder;
    std::unordered_set<std::wstring> names;
};

// Fills a main-way description from one row of TRAIL_SQL and then adds the roads. The places
// differ from those in TRAILS_SQL, so column numbers cannot be carried over between this function
// and ReadMainTrails.
void ReadMainTrail(VIBDatabase& database, const VFileName& file, VTrailDescription& trail)
{
    VTransactionGuard guard(database);
    VIBDataHandlerParameter rows;
    const std::vector<VIBField> name = {VIBField::FromText(file.GetName())};
    Query(database, guard.Get(), TRAIL_SQL, name, rows);
    // Set before the row is required, so the description of a trip that is not found still names
    // its file.
    trail.file = file;
    RequireRow(rows, file);
    const VQueryRow row(rows, 0);
    trail.dirCode = row.Text(0);
    trail.wayCode = row.Text(1);
    trail.carNumber = row.Text(2);
    trail.tripDate = row.Time(3);
    trail.loadDate = row.Time(4);
    SetSection(trail, row, 5);
    trail.oversteps = row.Int(9);
    trail.curves = row.Int(10);
    trail.optics = row.Int64(11) > 0;
    trail.passportCurves = row.Int(12);
    trail.statistics = row.Int(13);
    trail.gaps = row.Int(14);
    trail.profile = row.Int(15);
    trail.planSpeeds = row.Int(17);
    trail.prNgr = row.Int(18);
    trail.normInstruction = row.Int(19);
    trail.wayMarkers = row.Int(20);
    trail.referenceFile = row.Int64(21) > 0;
    trail.trailId = row.Int64(22);
    trail.dirType = row.Int(23);
    trail.curveInstruction = row.Int(24);
    trail.trailType = row.Int(25);
    trail.gapPictures = row.Int(26);
    // The accelerations are the rows counted in MSR_JAG_USKOR, column 27, not the jag_count of
    // column 16.
    trail.accelerations = row.Int(27);

    // A second query, because joining the roads to the first would repeat the trip row for a way
    // that runs over several roads.
    VIBDataHandlerParameter roads;
    Query(database, guard.Get(), TRAIL_ROADS_SQL, name, roads);
    for (std::size_t i = 0; i < roads.GetRowCount(); ++i)
        trail.roadCodes.push_back(VQueryRow(roads, i).Text(0));
    guard.Commit();
}

// Fills a station-way description in one transaction: the trip row first, then the full curves and
// the bound marks, both asked by the same file name.
void ReadStationTrail(VIBDatabase& database, const VFileName& file, VTrailDescription& trail)
{
    VTransactionGuard guard(database);
    // Like the file, set before the row is required, so the kind of trip is known even when it is
    // not found.
    trail.stationTrail = true;
    VIBDataHandlerParameter rows;
    Query(database, guard.Get(), STATION_TRAIL_SQL, {VIBField::FromText(file.GetName())}, rows);
    trail.file = file;
    RequireRow(rows, file);
    const VQueryRow row(rows, 0);
    trail.carNumber = row.Text(0);
    trail.tripDate = row.Time(1);
    trail.loadDate = row.Time(2);
    trail.stationCode = row.Text(3);
    trail.stationName = row.Text(4);
    trail.park = row.Text(5);
    trail.wayCode = row.Text(6);
    trail.curves = CountFullCurves(database, guard.Get(), file.GetName());
    ReadAttachments(database, guard.Get(), file.GetName(), trail);
    guard.Commit();
}

std::wstring LocalFolder(VIBDatabase& database)
{
    VTransactionGuard guard(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryW(guard.Get(), L"select path from srv_local_folder;", rows);
    // Only a single row is accepted. With none, or with several to choose from, the folder stays
    // empty and the trips get files without a folder.
    const std::wstring folder = rows.GetRowCount() == 1 ? VQueryRow(rows, 0).Text(0) : std::wstring();
    guard.Commit();
    return folder;
}

// Runs before (the reads the rows need) and then a list query in one transaction, and hands its
// rows to read in order; the bar spans the rows, and each row that read reports as a new trip
// moves it one step under "<kind>: проезд i из n".
template <class Before, class Read>
void ReadTrailRows(VIBDatabase& database, const std::string& sql, const std::vector<VIBField>& cells,
                   const wchar_t* kind, VProgressInterface* progress, Before before, Read read)
{
    VTransactionGuard guard(database);
    // Runs inside the transaction just opened and ahead of the list query, so what it reads is
    // ready when the first row is handed over.
    before(guard.Get());
    VIBDataHandlerParameter rows;
    Query(database, guard.Get(), sql.c_str(), cells, rows);
    const std::size_t count = rows.GetRowCount();
    if (progress)
    {
        progress->SetRange(0, static_cast<int>(count));
        progress->SetPosition(0, 0);
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        // The call to read must stand first: with progress in front, a null progress would skip
        // the reading itself. A row that read turns down moves nothing, yet the number is the
        // row's own: if the third of five is turned down, the texts go from "2 из 5" to "4 из 5".
        if (read(VQueryRow(rows, i), guard.Get()) && progress)
        {
            const std::wstring text = (boost::wformat(L"%1%: проезд %2% из %3%") % kind % (i + 1) % count).str();
            progress->SetMessage(0, text.c_str());
            progress->Step(0);
        }
    }
    guard.Commit();
}

// The start of the calendar day of the time.
VIBField DayStart(const VTime& time)
{
    // std::tm counts years from 1900 and months from 0, so March 2024 is 124 and 2. The hours,
    // minutes and seconds stay 0 from the braces, which makes it midnight.
    std::tm day{};
    day.tm_year = time.year - 1900;
    day.tm_mon = time.month - 1;
    day.tm_mday = time.day;
    return VIBField::FromTimestamp(day);
}

// The road codes of every way that has any.
std::map<std::int64_t, std::vector<std::wstring>> ReadWayRoads(VIBDatabase& database, VIBTransaction& transaction)
{
    VIBDataHandlerParameter rows;
    Query(database, transaction, WAY_ROADS_SQL, {}, rows);
    std::map<std::int64_t, std::vector<std::wstring>> roads;
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        const VQueryRow row(rows, i);
        // The first road of a way creates its entry. The query sorts by way and code and drops
        // repeats, so each vector is in order and without duplicates.
        roads[row.Int64(0)].push_back(row.Text(1));
    }
    return roads;
}

// A count per trip id, for the trips that have any.
std::unordered_map<std::int64_t, std::int32_t> ReadTripCounts(VIBDatabase& database, VIBTransaction& transaction,
                                                              const char* sql)
{
    VIBDataHandlerParameter rows;
    Query(database, transaction, sql, {}, rows);
    std::unordered_map<std::int64_t, std::int32_t> counts;
    for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
    {
        const VQueryRow row(rows, i);
        // The queries group by trip id, so an id comes once and emplace never meets an existing
        // key.
        counts.emplace(row.Int64(0), row.Int(1));
    }
    return counts;
}

// The maps hold only trips with something to count, hence 0 for an id that is not found.
std::int32_t CountOf(const std::unordered_map<std::int64_t, std::int32_t>& counts, std::int64_t trip)
{
    const auto found = counts.find(trip);
    return found != counts.end() ? found->second : 0;
}

// Reads the roads and the two counts for the whole database once and joins them to the trips in
// memory. A list thus costs four queries here, however many trips it has.
void ReadMainTrails(VListTrails& list, VIBDatabase& database, const std::wstring& folder, const VDateFilter& period,
                    VProgressInterface* progress)
{
    std::string sql = TRAILS_SQL;
    std::vector<VIBField> cells;
    if (period.use)
    {
        sql += TRAILS_PERIOD_CONDITION;
        // In the order of the question marks, first day and then last. The condition adds a day to
        // the second and compares with less than, so a trip at 23:59 of the last day is in and one
        // at the next midnight is out.
        cells = {DayStart(period.from), DayStart(period.to)};
    }
    sql += TRAILS_ORDER;
    // Read in the list's own transaction, so that they describe the same trips.
    std::map<std::int64_t, std::vector<std::wstring>> roads;
    // This map and its neighbours are filled by the before lambda and used by the row lambda, both
    // by reference, so they have to live here, outside ReadTrailRows.
    std::unordered_map<std::int64_t, std::int32_t> gapPictures;
    std::unordered_map<std::int64_t, std::int32_t> accelerations;
    const VFolderFiles files(folder);
    // The list's names, looked up for every row: a name stored twice stays one description.
    std::unordered_map<std::wstring, std::uint64_t> listed;
    // Trips already in the list on entry take their names too, so filling a list again does not
    // double them.
    for (std::uint64_t i = 0; i < list.Count(); ++i)
        listed.emplace(list.At(i)->file.GetName(), i);
    const auto before = [&](VIBTransaction& transaction) {
        roads = ReadWayRoads(database, transaction);
        gapPictures = ReadTripCounts(database, transaction, TRIP_GAP_PICTURES_SQL);
        accelerations = ReadTripCounts(database, transaction, TRIP_ACCELERATIONS_SQL);
    };
    ReadTrailRows(database, sql, cells, L"Главные пути", progress, before, [&](const VQueryRow& row, VIBTransaction&) {
        const std::wstring name = row.Text(0);
        VFileName file = files.Local(name);
        // False tells ReadTrailRows that the row gave no new trip.
        if (listed.contains(file.GetName()))
            return false;
        auto trail = std::make_shared<VTrailDescription>();
        // The local file is moved from here on, so the name is taken from trail->file below.
        trail->file = std::move(file);
        // The numbers follow TRAILS_SQL: one more than in ReadMainTrail up to column 12, since
        // column 0 is the file name, and then in another order, with profile, gaps, oversteps and
        // statistics in 13 to 16.
        trail->dirCode = row.Text(1);
        trail->wayCode = row.Text(2);
        trail->carNumber = row.Text(3);
        trail->tripDate = row.Time(4);
        trail->loadDate = row.Time(5);
        SetSection(*trail, row, 6);
        trail->curves = row.Int(10);
        trail->optics = row.Int64(11) >= 1;
        trail->passportCurves = row.Int(12);
        trail->profile = row.Int(13);
        trail->gaps = row.Int(14);
        trail->oversteps = row.Int(15);
        trail->statistics = row.Int(16);
        trail->planSpeeds = row.Int(18);
        trail->prNgr = row.Int(19);
        trail->normInstruction = row.Int(20);
        trail->wayMarkers = row.Int(21);
        trail->referenceFile = row.Int64(22) >= 1;
        trail->trailId = row.Int64(23);
        trail->dirType = row.Int(24);
        // Column 25 is the way's id, the key of the roads map. A way without roads is not in the
        // map and leaves roadCodes empty.
        if (const auto found = roads.find(row.Int64(25)); found != roads.end())
            trail->roadCodes = found->second;
        trail->curveInstruction = row.Int(26);
        trail->trailType = row.Int(27);
        trail->gapPictures = CountOf(gapPictures, trail->trailId);
        trail->accelerations = CountOf(accelerations, trail->trailId);
        // Noted at once, so a later row of the same name is turned down.
        listed.emplace(trail->file.GetName(), list.Count());
        list.Add(trail);
        return true;
    });
}

// Unlike the main-way list it adds a trip for every row without looking at the names already
// listed, and it takes no period.
void ReadStationTrails(VListTrails& list, VIBDatabase& database, const std::wstring& folder,
                       VProgressInterface* progress)
{
    const VFolderFiles files(folder);
    ReadTrailRows(database, STATION_TRAILS_SQL, {}, L"Станционные пути", progress, [](VIBTransaction&) {},
                  [&](const VQueryRow& row, VIBTransaction& transaction) {
                      auto trail = std::make_shared<VTrailDescription>();
                      trail->stationTrail = true;
                      const std::wstring name = row.Text(0);
                      trail->file = files.Local(name);
                      trail->carNumber = row.Text(1);
                      trail->tripDate = row.Time(2);
                      trail->loadDate = row.Time(3);
                      trail->stationCode = row.Text(4);
                      trail->stationName = row.Text(5);
                      trail->park = row.Text(6);
                      trail->wayCode = row.Text(7);
                      // This and the curve count ask the database once more for every row, in the
                      // list's transaction, by the stored name and not the local path.
                      ReadAttachments(database, transaction, name, *trail);
                      trail->curves = CountFullCurves(database, transaction, name);
                      list.Add(trail);
                      return true;
                  });
}

} // namespace

std::uint64_t CountStoredTrails(VIBDatabase& database)
{
    VTransactionGuard guard(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(guard.Get(), "select count(*) from MSR_TRAIL", rows);
    // A count query without grouping gives one row even for an empty table, so row 0 is read
    // without a test.
    const std::uint64_t count = static_cast<std::uint64_t>(VQueryRow(rows, 0).Int64(0));
    guard.Commit();
    return count;
}

VTrailDescription ReadTrailDescription(const VFileName& file, const std::shared_ptr<VIBDatabase>& database,
                                       std::int32_t kind)
{
    VTrailDescription trail;
    VLogStream(LOG_LEVEL_DEBUG) << L"Чтение из базы описания проезда " << file.GetName();
    // By the time a handler runs, the guard inside the read has been destroyed, so no transaction
    // of this read is open while the message waits for the user.
    try
    {
        if (kind == 0)
            ReadMainTrail(*database, file, trail);
        else if (kind == 1)
            ReadStationTrail(*database, file, trail);
    }
    catch (const VException& failure)
    {
        ShowVExceptionMessage(failure);
    }
    catch (const std::exception& failure)
    {
        ShowStdExceptionMessage(failure);
    }
    // After a failure this is what had been filled: the file alone, say, for a main-way trip that
    // is not stored. Another kind gives a default description without a file.
    return trail;
}

void ReadTrailDescriptions(VListTrails& list, const std::shared_ptr<VIBDatabase>& database, std::int32_t kind,
                           std::wstring folder, VProgressInterface* progress, const VDateFilter& period)
{
    try
    {
        if (progress)
            progress->SetMessage(0, L"Получение списка проездов из базы");
        // The parameter is a copy, so the caller's text is not changed. The lookup has its own
        // transaction, finished before the list's begins, and stands inside the try so that its
        // failure is shown as well.
        if (folder.empty())
            folder = LocalFolder(*database);
        VLogStream(LOG_LEVEL_DEBUG) << L"Чтение из базы описаний проездов";
        // The period narrows the main-way list only. Trips added before a failure stay in the
        // list.
        if (kind == 0)
            ReadMainTrails(list, *database, folder, period, progress);
        else if (kind == 1)
            ReadStationTrails(list, *database, folder, progress);
    }
    catch (const VException& failure)
    {
        ShowVExceptionMessage(failure);
    }
    catch (const std::exception& failure)
    {
        ShowStdExceptionMessage(failure);
    }
}
