/*
 * Fills the a-priori information for one station way on one trip straight from the database. The
 * stretch comes from the trip's bounds or from the way's start and end points, and a binding point
 * with a km and metre fixes where the km numbering lies on it. From there kms are laid out both
 * ways until they cover the stretch; one speed record and the profile marks follow. Kms are
 * gathered in a local vector and reach the object after the last picket statement has succeeded,
 * so a failed load adds none.
 */
#include "calclib/aprinfo/aprinfo.h"

#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/errors/dberrortext.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <algorithm>

namespace
{

const wchar_t NO_CONNECTION[] = L"Отсутствует соединение с БД";
const wchar_t STATION_WAY_MODE[] = L"Станционные пути";
const wchar_t FEW_PROFILE_MARKS[] = L"Число меток профиля для станционного пути меньше двух\n";

// The station-way speed for the passenger and both freight categories, km/h.
constexpr std::int32_t STATION_WAY_SPEED = 40;
// Pickets a km has at least, and the length of a picket without a row.
constexpr std::int32_t MIN_PICKET_COUNT = 10;
constexpr std::int32_t DEFAULT_PICKET_LENGTH = 100;

// The positions on the trip of the way's points of one kind: abscoord, km, m, stw_way_id. The
// way is named by the station code, park name and way code; the trip by its file name.
const wchar_t POINTS_OF_KIND[] =
    L"select o.abscoord, p.km, p.m, p.stw_way_id from stw_point_to_object p "
    L"inner join stw_way w on w.id = p.stw_way_id "
    L"inner join stw_park k on k.id = w.stw_park_id "
    L"inner join adm_station s on s.id = k.adm_station_id "
    L"inner join stw_function_to_point f on f.stw_point_to_object_id = p.id "
    L"inner join enu_point_type t on t.id = f.enu_point_type_id "
    L"inner join stw_opmark_to_point op on op.stw_point_to_object_id = p.id "
    L"inner join stw_opmark o on o.id = op.stw_opmark_id "
    L"inner join stw_trail tr on tr.id = o.stw_trail_id "
    L"where s.code = ? and k.name = ? and w.code = ? and t.name = ? and tr.filename = ?";

// Runs a statement of the load into `rows`. A failure logs the statement with the server's text,
// sets the error flag and gives false.
bool RunStationQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                     const std::vector<VIBField>& params, VIBDataHandlerParameter& rows, VAprinfo& aprinfo)
{
    try
    {
        // The statement stays wide for the log text and is converted to UTF-8 for this call alone.
        database.ExecuteQueryWithParams(transaction, WStringToUtf8(sql), params, rows);
        return true;
    }
    catch (const VException&)
    {
        VLogStream(LOG_LEVEL_ERROR) << MakeDbErrorText(sql, database.GetErrorTextW());
        aprinfo.error = true;
        // Drops whatever the failed call may have left in `rows`, so a caller that carries on
        // after a failure, as LoadStationWayProfMarks does, sees zero rows.
        rows = VIBDataHandlerParameter();
        return false;
    }
}

// The picket rows of a km into `lengths` (the first row of a number wins), then the missing
// numbers with the default length. False, with `lengths` untouched, when the statement fails.
bool ReadPicketLengths(VIBDatabase& database, VIBTransaction& transaction, std::int64_t stationWayId,
                       std::int32_t km, std::map<std::int32_t, std::int32_t>& lengths)
{
    // The order by id decides which row wins when a picket number occurs twice, since emplace
    // below ignores a number already present.
    const std::wstring sql = L"select piket, len from stw_nst_picket where stw_way_id = ? and km = ? order by id";
    VIBDataHandlerParameter rows;
    try
    {
        database.ExecuteQueryWithParams(transaction, WStringToUtf8(sql),
                                        {VIBField::FromInt64(stationWayId), VIBField::FromLong(km)}, rows);
    }
    catch (const VException&)
    {
        VLogStream(LOG_LEVEL_ERROR) << MakeDbErrorText(sql, database.GetErrorTextW());
        return false;
    }
    std::map<std::int32_t, std::int32_t> read;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        read.emplace(static_cast<std::int32_t>(rows.GetValue(row, 0).GetInt64()),
                     static_cast<std::int32_t>(rows.GetValue(row, 1).GetInt64()));
    // The count is the larger of 10 and the highest number read; the empty check is needed because
    // rbegin of an empty map must not be dereferenced. With rows 1 = 90 m and 12 = 50 m, pickets 2
    // to 11 are added at 100 m and the km is 90 + 1000 + 50 = 1140 m long. Without rows it is 10 x
    // 100 = 1000 m.
    const std::int32_t count = std::max(MIN_PICKET_COUNT, read.empty() ? 0 : read.rbegin()->first);
    for (std::int32_t number = 1; number <= count; ++number)
        read.emplace(number, DEFAULT_PICKET_LENGTH);
    lengths = std::move(read);
    return true;
}

} // namespace

// An empty map means the statement failed, because a successful read holds at least ten pickets. A
// failure also rolls back the caller's transaction, so the caller can't go on using it as if
// nothing had happened; the error flag and the message stay as they were.
std::map<std::int32_t, std::int32_t> VAprinfo::GetStationPicketLengths(VIBDatabase& database,
                                                                       VIBTransaction& transaction,
                                                                       std::int64_t stationWayId, std::int32_t km)
{
    std::map<std::int32_t, std::int32_t> lengths;
    if (!ReadPicketLengths(database, transaction, stationWayId, km, lengths))
        database.Rollback(transaction);
    return lengths;
}

bool VAprinfo::LoadStationWayFromDB(VIBDatabase& database, const std::wstring& stationName,
                                    const std::wstring& stationCode, const std::wstring& park,
                                    const std::wstring& wayCode, const std::wstring& tripFileName)
{
    // The old data goes before the connection is checked, so a call without a connection still
    // leaves the object cleared.
    if (IsLoaded())
        Clear();
    if (!database.IsConnected())
    {
        message = NO_CONNECTION;
        return false;
    }
    stName = stationName;
    stCode = stationCode;
    parkName = park;
    wayName = wayCode;
    fileName = tripFileName;

    VTransactionGuard guard(database);
    VIBTransaction& transaction = guard.Get();
    // Sets the message alone. The error flag is raised where a statement fails, in RunStationQuery
    // or layKm, so a missing or duplicate trip gives false without touching the flag.
    const auto fail = [this](const wchar_t* text) {
        message = text;
        return false;
    };
    // The positions of the way's points of a kind on the trip; false when the statement fails.
    const auto points = [&](const wchar_t* kind, VIBDataHandlerParameter& rows) {
        return RunStationQuery(database, transaction, POINTS_OF_KIND,
                               {VIBField::FromText(stationCode), VIBField::FromText(park),
                                VIBField::FromText(wayCode), VIBField::FromText(kind),
                                VIBField::FromText(tripFileName)},
                               rows, *this);
    };

    VIBDataHandlerParameter trip;
    if (!RunStationQuery(database, transaction, L"select start_abs, end_abs from stw_trail where filename = ?",
                         {VIBField::FromText(tripFileName)}, trip, *this))
        return fail(L"Ошибка при получении границ поездки");
    if (trip.GetRowCount() == 0)
        return fail(L"Отсутствует информация о поездке");
    if (trip.GetRowCount() > 1)
        return fail(L"Не уникальная запись о поездке");
    // The trip's own bounds serve as the default and are replaced below only when the way has both
    // a start and an end point.
    double first = trip.GetValue(0, 0).GetDouble();
    double last = trip.GetValue(0, 1).GetDouble();

    VIBDataHandlerParameter starts;
    if (!points(L"Начало пути", starts))
        return fail(L"Ошибка при получении точки начала пути");
    if (starts.GetRowCount() > 1)
        return fail(L"Не уникальная точка начала пути");
    // One point without the other is no use as a bound: with a start but no end, both values stay
    // those of the trip.
    if (starts.GetRowCount() == 1)
    {
        VIBDataHandlerParameter ends;
        if (!points(L"Конец пути", ends))
            return fail(L"Ошибка при получении точки конца пути");
        if (ends.GetRowCount() > 1)
            return fail(L"Не уникальная точка конца пути");
        if (ends.GetRowCount() == 1)
        {
            first = starts.GetValue(0, 0).GetDouble();
            last = ends.GetValue(0, 0).GetDouble();
        }
    }
    // The direction has to be taken before the bounds are put in order, as min and max lose it.
    // For first = 5200 and last = 1800 it is -1, with the stretch running from 1800 to 5200. Equal
    // bounds count as 1.
    const std::int32_t direction = first > last ? -1 : 1;
    absCoordBase = std::min(first, last);
    absCoordEnd = std::max(first, last);

    VIBDataHandlerParameter bindings;
    if (!points(L"Точка привязки пикетажа", bindings))
        return fail(L"Ошибка при получении точки привязки пикетажа");
    // Only a binding point with its km and metre counts.
    std::size_t bindingRow = bindings.GetRowCount();
    // The row count stands for "none found yet". Rows lacking a km or metre are skipped before the
    // uniqueness test, so they can't make a complete binding point look like a duplicate.
    for (std::size_t row = 0; row < bindings.GetRowCount(); ++row)
    {
        if (bindings.GetValue(row, 1).IsNull() || bindings.GetValue(row, 2).IsNull())
            continue;
        if (bindingRow != bindings.GetRowCount())
            return fail(L"Не уникальная точка привязки пикетажа");
        bindingRow = row;
    }
    // Without a binding point the numbering starts with km 0, metre 0 at the lower bound, and the
    // way id stays -1.
    double binding = absCoordBase;
    std::int32_t bindingKm = 0;
    float bindingMetre = 0;
    std::int64_t stationWayId = -1;
    if (bindingRow != bindings.GetRowCount())
    {
        binding = bindings.GetValue(bindingRow, 0).GetDouble();
        bindingKm = static_cast<std::int32_t>(bindings.GetValue(bindingRow, 1).GetInt64());
        bindingMetre = static_cast<float>(bindings.GetValue(bindingRow, 2).GetDouble());
        stationWayId = bindings.GetValue(bindingRow, 3).GetInt64();
    }
    // Widens the stretch to take in a binding point outside it, so the kms laid from that point
    // and the stretch belong together.
    absCoordBase = std::min(absCoordBase, binding);
    absCoordEnd = std::max(absCoordEnd, binding);

    // Lays the km `number` forward from `from` or backward to it. A km whose pickets are all 0 m
    // gets no length; the next number still moves on, and only kms with picket rows can be
    // empty, so the extensions below end.
    std::vector<VAprinfoKmRecord> kms;
    const auto layKm = [&](std::int32_t number, double from, bool forward) {
        std::map<std::int32_t, std::int32_t> lengths;
        if (!ReadPicketLengths(database, transaction, stationWayId, number, lengths))
        {
            // ReadPicketLengths only logs its failure, so the flag is set here.
            error = true;
            return false;
        }
        VAprinfoKmRecord& km = kms.emplace_back();
        km.km = number;
        km.base = from;
        km.end = from;
        km.SetPkLengths(lengths, direction, forward);
        return true;
    };
    const wchar_t NO_PICKETS[] = L"Ошибка при получении пикетов";
    // Finds where the binding km's metre 0 lies. With the point at 1500, km 3, metre 200, and
    // direction 1, the km starts at 1500 - 200 = 1300 and is laid forward. With direction -1
    // metres grow towards lower coordinates, so metre 0 is at 1500 + 200 = 1700 and the km is laid
    // backward to it.
    const double bindingFrom = direction > 0 ? binding - bindingMetre : binding + bindingMetre;
    if (!layKm(bindingKm, bindingFrom, direction > 0))
        return fail(NO_PICKETS);
    // A copy, not a reference: layKm appends to `kms`, which may move its elements.
    const VAprinfoKmRecord bindingRecord = kms.front();
    // Goes down from the binding km until the lower bound is covered. With direction 1 numbers
    // fall on the way down, with -1 they rise. If km 3 starts at 1300, the bound is 0 and kms are
    // 1000 m long, km 2 is laid from 300 to 1300 and km 1 from -700 to 300, which ends the loop.
    for (VAprinfoKmRecord lower = bindingRecord; lower.base > absCoordBase;)
    {
        if (!layKm(lower.km - direction, lower.base, false))
            return fail(NO_PICKETS);
        lower = kms.back();
    }
    // The same upwards, starting again from the binding km, since `kms.back()` may by now be the
    // lowest one. The kms are thus gathered out of order and need the sort below.
    for (VAprinfoKmRecord upper = bindingRecord; upper.end < absCoordEnd;)
    {
        if (!layKm(upper.km + direction, upper.end, true))
            return fail(NO_PICKETS);
        upper = kms.back();
    }
    // A km without length sorts before the one starting where it lies.
    std::sort(kms.begin(), kms.end(),
              [](const auto& a, const auto& b) { return a.base != b.base ? a.base < b.base : a.end < b.end; });
    // The last statement of this transaction is done; the profile marks are read under a guard of
    // their own.
    guard.Commit();

    for (const VAprinfoKmRecord& km : kms)
        kmList.Add(km);
    section.start = GetRealCoord(absCoordBase);
    section.end = GetRealCoord(absCoordEnd);
    // One record with the same speed for all three categories covers the whole stretch.
    VAprinfoSpeedRecord speed;
    speed.base = absCoordBase;
    speed.end = absCoordEnd;
    speed.spd = VSpeeds(STATION_WAY_SPEED, STATION_WAY_SPEED, STATION_WAY_SPEED);
    speedList.Add(speed);
    FillDefaults();
    loadMode = FromDatabaseRideDate;
    message.clear();
    mode = STATION_WAY_MODE;
    // The result is ignored on purpose of the flow here: the way counts as loaded even with too
    // few marks, and the texts about them stay in `message`, which is why it is cleared before and
    // not after this call.
    LoadStationWayProfMarks(database, tripFileName);
    return true;
}

// Replaces the profile marks of information already loaded. False means nothing loaded or no
// connection, and the old marks are then kept. A failed statement still gives true, with the error
// flag set, the list emptied and the reason in `message`.
bool VAprinfo::LoadStationWayProfMarks(VIBDatabase& database, const std::wstring& tripFileName)
{
    if (!IsLoaded())
        return false;
    if (!database.IsConnected())
    {
        message = NO_CONNECTION;
        return false;
    }
    message.clear();
    const std::wstring sql =
        L"select o.abscoord, p.height from stw_opmark o "
        L"inner join stw_opmark_to_point op on op.stw_opmark_id = o.id "
        L"inner join stw_point_to_object p on p.id = op.stw_point_to_object_id "
        L"inner join stw_trail tr on tr.id = o.stw_trail_id "
        L"where tr.filename = ? and p.height is not null order by o.abscoord";
    VIBDataHandlerParameter rows;
    {
        // The block ends the guard's life before the rows are used; `rows` is declared outside it
        // for that reason.
        VTransactionGuard guard(database);
        if (RunStationQuery(database, guard.Get(), sql, {VIBField::FromText(tripFileName)}, rows, *this))
            guard.Commit();
        else
            message += MakeDbErrorText(sql, L"Ошибка при получении списка меток профиля для станционного пути") + L"\n";
    }
    // A failed statement leaves zero rows and so adds this text after its own. A single mark is
    // reported too, yet still goes into the list.
    if (rows.GetRowCount() < 2)
        message += FEW_PROFILE_MARKS;
    profList.Clear();
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        VAprinfoProfLabel mark;
        mark.coord = rows.GetValue(row, 0).GetDouble();
        mark.value = static_cast<float>(rows.GetValue(row, 1).GetDouble());
        profList.Add(mark);
    }
    return true;
}
