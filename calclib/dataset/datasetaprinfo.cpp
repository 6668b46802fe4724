/*
 * Loads a-priori information for the trip from the database and falls back to the stored copy when
 * that fails. The Prepare methods wrap the Load ones: they log the reason for a failure, put
 * storedAprinfo into aprInfo and return aprInfo by reference either way. LoadAprinfo keeps its
 * last successful request in aprinfoRequest, so an identical call is answered without the
 * database.
 */
#include "calclib/dataset/dataset.h"

#include "baselib/log/log.h"
#include "calclib/parameters/parametercodes.h"
#include "dblib/connection/database.h"

namespace {

const wchar_t NO_CONNECTION[] = L"Отсутствует соединение с базой данных";
const wchar_t STORED_FALLBACK[] = L"Будет использована априорная информация, сохраненная в файле";

bool IsConnected(const std::shared_ptr<VIBDatabase>& database)
{
    return database && database->IsConnected();
}


} // namespace

bool VDataSet::LoadAprinfo(const std::shared_ptr<VIBDatabase>& database, const VTime& date, std::int32_t mode)
{
    // An empty date stands for the trip date of the header.
    const VTime rideDate = date.IsEmpty() ? header.GetTripDate() : date;
    VAprinfoRequest request;
    request.mode = mode;
    request.date = rideDate.ToTimeT();
    const VWaySection section = GetWaySection();
    // The end coordinates are part of the comparison below, so the same way and date over another
    // stretch is loaded again.
    if (IsLoaded(ABS_COORD) && absCoord.GetCount() > 0)
    {
        request.first = absCoord.GetItem(0);
        request.last = absCoord.GetItem(absCoord.GetCount() - 1);
    }
    request.wayCode = GetWayCode();
    request.dirCode = GetDirCode();
    if (aprInfo.IsLoaded() && aprInfo.GetLoadMode() == mode && aprinfoRequest == request)
    {
        VLogStream(LOG_LEVEL_INFO) << L"Экспериментальная функция: повторно использована "
                                   << L"уже загруженная априорная информация (статус: "
                                   << VAprinfo::GetLoadModeName(mode) << L")";
        return true;
    }
    // Taken before LoadFromDB, which works on aprInfo itself; the log below needs the previous
    // mode.
    const std::int32_t oldMode = aprInfo.GetLoadMode();
    bool loaded = false;
    if (database)
        loaded = aprInfo.LoadFromDB(*database, request.dirCode, request.wayCode, section, rideDate, mode,
                                    ReadDetectOptions());
    else
        aprInfo.message = NO_CONNECTION;
    if (!loaded)
    {
        // After a failure no earlier request may match, so the next call goes to the database
        // again.
        aprinfoRequest = VAprinfoRequest();
        return false;
    }
    VLogStream(LOG_LEVEL_INFO) << L"Смена статуса априорной информации: " << VAprinfo::GetLoadModeName(oldMode)
                               << L" -> " << VAprinfo::GetLoadModeName(aprInfo.GetLoadMode());
    VLogStream(LOG_LEVEL_INFO) << L"Загруженные параметры будут обновлены";
    // The copy carries the new information past Unload(ALL_CODES). Only three codes are loaded
    // again here; the rest stay unloaded until something loads them.
    const VAprinfo fresh = aprInfo;
    Unload(ALL_CODES);
    aprInfo = fresh;
    aprinfoRequest = request;
    Load(HEADER_ADDON);
    Load(SPEED);
    Load(ABS_COORD);
    return true;
}

VAprinfo& VDataSet::PrepareAprinfo(const std::shared_ptr<VIBDatabase>& database, const VTime& date, std::int32_t mode)
{
    if (IsConnected(database))
    {
        if (LoadAprinfo(database, date, mode))
            return aprInfo;
        VLogStream(LOG_LEVEL_ERROR) << aprInfo.message;
    }
    else
    {
        VLogStream(LOG_LEVEL_ERROR) << NO_CONNECTION;
    }
    VLogStream(LOG_LEVEL_WARN) << STORED_FALLBACK;
    Load(APRINFO);
    // Assigned whatever Load returned, so aprInfo ends up as the stored copy.
    aprInfo = storedAprinfo;
    // Otherwise a repeated request could take the stored copy for the database's answer.
    aprinfoRequest = VAprinfoRequest();
    return aprInfo;
}

// The station way of the header (station name, station code, park name, way code); `extra` names
// the trip in the station-way tables.
bool VDataSet::LoadStationAprinfo(const std::shared_ptr<VIBDatabase>& database, const std::wstring& extra)
{
    if (!database)
    {
        aprInfo.message = NO_CONNECTION;
        return false;
    }
    return aprInfo.LoadStationWayFromDB(*database, header.GetDirName(), header.GetStationCode(), header.GetPeregon(),
                                        header.GetWayCode(), extra);
}

VAprinfo& VDataSet::PrepareStationAprinfo(const std::shared_ptr<VIBDatabase>& database, const std::wstring& extra)
{
    if (LoadStationAprinfo(database, extra))
        return aprInfo;
    VLogStream(LOG_LEVEL_ERROR) << aprInfo.message;
    VLogStream(LOG_LEVEL_WARN) << STORED_FALLBACK;
    aprInfo = storedAprinfo;
    aprinfoRequest = VAprinfoRequest();
    return aprInfo;
}
