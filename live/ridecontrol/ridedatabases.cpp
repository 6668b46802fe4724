/*
 * Decides which database serves each route fragment by opening candidates one after another and
 * asking each a single question. ChooseRideDatabases reads the list, applies the identifier, falls
 * back to the search by way while the first fragment has no database, and finally reads the
 * direction names from the databases chosen. Each probe goes through WithCandidate, which gives it
 * a connection and a thread of its own and turns errors and timeouts into a plain failed result.
 * The route is therefore written on the calling thread, never by a probe.
 */
#include "live/ridecontrol/ridedatabases.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/progress/progressbox.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/datahandler.h"
#include "live/ride/livedatabase.h"
#include "live/ride/ridedescr.h"
#include "live/ridecontrol/ridesettings.h"
#include "uilib/databasedialogs/databaselist.h"
#include "uilib/databasedialogs/settingsfile.h"

#include <chrono>
#include <functional>
#include <future>
#include <locale>
#include <optional>
#include <thread>
#include <vector>

namespace
{

// The ways of a direction and number whose current stretch holds both whole kilometres.
const char COUNT_WAYS_SQL[] = "select count(w.id) from adm_way w "
                              "inner join adm_direction d on d.id = w.adm_direction_id "
                              "inner join GET_WAY_COORD_DP c on c.adm_way_id = w.id "
                              "where d.code = ? and w.code = ? and c.start_km <= ? and ? <= c.end_km "
                              "and c.start_km <= ? and ? <= c.end_km;";

const char DIRECTION_NAME_SQL[] = "select name from adm_direction where code = ?;";

const VDirWay& WayOf(const VLiveRouteFragment& fragment)
{
    // An empty way stands in for a missing one, so callers can read codes and section without a
    // null check. It is static because a reference to it is returned.
    static const VDirWay none;
    return fragment.way ? *fragment.way : none;
}

// Opens the database with the product account; false, with the line naming the connection, when
// it does not open, whether the connection layer says so or throws.
bool OpenCandidate(VIBDatabase& database, const VDatabaseDescription& description)
{
    // Stays empty when the connection layer merely returns false, so one log line serves both
    // outcomes. An exception of any other type is not caught here; it travels through the future
    // to WithCandidate, which returns its failed value.
    std::wstring reason;
    try
    {
        if (ConnectLiveDatabase(database, description))
            return true;
    }
    catch (const VException& e)
    {
        reason = L" (" + e.GetFullDescription() + L")";
    }
    catch (const std::exception& e)
    {
        reason = L" (" + Utf8ToWString(e.what()) + L")";
    }
    VLogStream(LOG_LEVEL_ERROR) << L"Не удалось открыть базу " << Utf8ToWString(database.GetConnectionString())
                                << reason;
    return false;
}

// Opens the candidate on a thread of its own, runs use on it and closes it; failed when it does
// not open or has not answered within the timeout. A thread that has not answered is left to end
// by itself when the connection layer gives up: it owns everything it touches.
template <class T>
T WithCandidate(const VDatabaseDescription& description, int timeoutMs, T failed,
                std::function<T(VIBDatabase&)> use)
{
    // The job captures copies, and the thread shares ownership of it, because it may go on running
    // after this function has returned on a timeout. The function passed as use must keep to the
    // same rule and hold no reference to its caller's locals.
    auto job = std::make_shared<std::packaged_task<T()>>([description, failed, use = std::move(use)] {
        VIBDatabase database;
        if (!OpenCandidate(database, description))
            return failed;
        T result = failed;
        // Whatever use throws is turned into the failed value here, so that the connection is
        // closed on this path too.
        try
        {
            result = use(database);
        }
        catch (...)
        {
            result = failed;
        }
        database.Disconnect();
        return result;
    });
    std::future<T> answer = job->get_future();
    std::thread([job] { (*job)(); }).detach();
    // The wait covers the whole job: opening, the query and closing. With a limit of 5000 ms, a
    // database that opens in 3000 ms and needs another 2500 ms for its query counts as failed.
    // Returning early does not block, because the future of a packaged_task, unlike that of
    // std::async, does not wait in its destructor.
    if (answer.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось открыть базу " << description.GetConnectionString()
                                    << L": нет ответа за " << timeoutMs << L" мс";
        return failed;
    }
    try
    {
        // Rethrows on this thread whatever escaped the job, which the handler below treats like a
        // database that did not open.
        return answer.get();
    }
    catch (...)
    {
        return failed;
    }
}

// The entries of the list up to the first missing or empty one; an entry that does not parse is
// left out with a line naming it.
std::vector<VDatabaseDescription> ReadCandidates(const VFileName& path)
{
    VSettingsFile file(path);
    std::vector<VDatabaseDescription> candidates;
    for (const VDatabaseEntry& entry : ReadDatabaseEntries(file.GetConfig()))
    {
        // Only an empty text ends the list; an unreadable entry is skipped and reading goes on.
        // Entries A, unreadable, B, empty, C give A and B.
        if (entry.text.empty())
            break;
        if (entry.description)
            candidates.push_back(*entry.description);
        else
            VLogStream(LOG_LEVEL_ERROR) << L"Запись " << entry.key << L" списка баз данных " << path.GetPath()
                                        << L" не разобрана и пропущена";
    }
    return candidates;
}

void ShowStep(VProgressBox& progress, const std::wstring& text)
{
    VLogStream(LOG_LEVEL_INFO) << text;
    progress.SetMessage(0, text);
}

// The identifier search: the reference database when it has the identifier, else the first
// entry of the list that has it, else the reference database unchanged.
VDatabaseDescription FindById(const VDatabaseDescription& reference, const std::vector<VDatabaseDescription>& candidates,
                              const std::wstring& databaseId, int timeoutMs, VProgressBox& progress)
{
    ShowStep(progress, L"Поиск базы по ID: " + databaseId);
    progress.SetPosition(0, 0);
    // The reference is probed before the list, so when it matches no other database is opened.
    if (CheckDatabaseId(reference, databaseId, timeoutMs))
    {
        VLogStream(LOG_LEVEL_INFO) << L"Выбрана текущая база: " << reference.GetConnectionString();
        return reference;
    }
    progress.SetRange(0, static_cast<int>(candidates.size()));
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        progress.SetPosition(0, static_cast<int>(i));
        if (CheckDatabaseId(candidates[i], databaseId, timeoutMs))
        {
            VLogStream(LOG_LEVEL_INFO) << L"Выбрана база: " << candidates[i].GetConnectionString();
            return candidates[i];
        }
    }
    // No entry has the identifier. The caller gets the reference back just as it would for a
    // match, and the only difference is that no line about a chosen database is logged.
    return reference;
}

// The search by way: each fragment takes the reference database when it holds the fragment's
// section, else the first list entry that does, which then becomes the reference for the next.
void FindByWay(VDatabaseDescription reference, const std::vector<VDatabaseDescription>& candidates,
               std::vector<VLiveRouteFragment>& route, int timeoutMs, VProgressBox& progress)
{
    progress.SetPosition(0, 0);
    progress.SetRange(0, static_cast<int>(route.size()));
    for (std::size_t k = 0; k < route.size(); ++k)
    {
        VLiveRouteFragment& fragment = route[k];
        ShowStep(progress, L"Поиск базы по участку направления-пути: " + WayOf(fragment).GetSectionText());
        progress.SetPosition(0, static_cast<int>(k));
        // The reference is this function's own copy and changes along the route without affecting
        // the caller's.
        if (CheckDatabaseSection(reference, fragment, timeoutMs))
        {
            VLogStream(LOG_LEVEL_INFO) << L"Выбрана текущая база: " << reference.GetConnectionString();
            fragment.database = reference;
            continue;
        }
        progress.SetRange(0, static_cast<int>(candidates.size()));
        // Each candidate may use up the full timeout, so with four entries and 5000 ms one
        // fragment can take about 25 s, the probe of the reference included. When none matches,
        // the fragment's database and the reference stay as they were.
        for (const VDatabaseDescription& candidate : candidates)
        {
            if (CheckDatabaseSection(candidate, fragment, timeoutMs))
            {
                VLogStream(LOG_LEVEL_INFO) << L"Выбрана база: " << candidate.GetConnectionString();
                // Neighbouring fragments often share a database, so the match is tried first for
                // the next one. If fragments 1 and 2 both lie in B, fragment 1 walks the list as
                // far as B and fragment 2 matches on its first probe.
                reference = candidate;
                fragment.database = reference;
                break;
            }
        }
    }
    progress.SetPosition(0, static_cast<int>(route.size()));
}

std::optional<std::wstring> ReadDirectionName(VIBDatabase& database, const std::wstring& code)
{
    VIBDataHandlerParameter rows;
    bool read = true;
    try
    {
        VTransactionGuard transaction(database, true);
        database.ExecuteQueryWithParams(transaction.Get(), DIRECTION_NAME_SQL, {VIBField::FromText(code)}, rows);
        transaction.Commit();
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка чтения имени направления (" << database.GetErrorTextW() << L")";
        read = false;
    }
    // A failed query ends here as well and logs this line after its own; either way the caller
    // gets no name and keeps the one it has.
    if (!read || rows.GetRowCount() == 0)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Отсутствует запись имени направления";
        return std::nullopt;
    }
    if (rows.GetRowCount() > 1)
        VLogStream(LOG_LEVEL_WARN) << L"Не уникальная запись имени направления";
    // With several rows the first one is used. The classic locale keeps the conversion independent
    // of the program's regional settings.
    const std::wstring name = rows.GetValue(0, 0).ToString(std::locale::classic());
    VLogStream(LOG_LEVEL_DEBUG) << name;
    return name;
}

} // namespace

bool CheckDatabaseId(const VDatabaseDescription& description, const std::wstring& databaseId, int timeoutMs)
{
    return WithCandidate<bool>(description, timeoutMs, false, [databaseId](VIBDatabase& database) {
        // WithCandidate would also turn an exception into false, but silently. Catching it here
        // lets the error text be read while the connection object still exists.
        try
        {
            return GetDatabaseId(database) == databaseId;
        }
        catch (...)
        {
            // A database without its identity table is simply not the one named.
            VLogStream(LOG_LEVEL_WARN) << L"Не удалось прочитать ID базы " << Utf8ToWString(database.GetConnectionString())
                                       << L" (" << database.GetErrorTextW() << L")";
            return false;
        }
    });
}

bool CheckDatabaseSection(const VDatabaseDescription& description, const VLiveRouteFragment& fragment, int timeoutMs)
{
    // The fragment is captured by value, since the probe may outlive this call after a timeout.
    return WithCandidate<bool>(description, timeoutMs, false,
                               [fragment](VIBDatabase& database) { return CountWaysOfSection(database, fragment); });
}

bool CountWaysOfSection(VIBDatabase& database, const VLiveRouteFragment& fragment)
{
    const VDirWay& way = WayOf(fragment);
    const std::wstring section = way.GetSectionText();
    const std::wstring connection = Utf8ToWString(database.GetConnectionString());
    // A lambda rather than a ready text, because the database's error text has to be read after
    // the failure.
    const auto failure = [&] {
        return L"Ошибка чтения направления-пути " + section + L" из " + connection + L" (" + database.GetErrorTextW() +
               L")";
    };
    VIBDataHandlerParameter rows;
    try
    {
        VTransactionGuard transaction(database, true);
        // The placeholders are positional, so each kilometre is passed twice, once for each end of
        // the stretch. For a section from km 12 to km 15, a stretch 10 to 20 counts, while 10 to
        // 14 does not, since 15 lies beyond its end.
        database.ExecuteQueryWithParams(
            transaction.Get(), COUNT_WAYS_SQL,
            {VIBField::FromText(way.directionCode), VIBField::FromText(way.wayNumber),
             VIBField::FromLong(way.section.start.km), VIBField::FromLong(way.section.start.km),
             VIBField::FromLong(way.section.end.km), VIBField::FromLong(way.section.end.km)},
            rows);
        transaction.Commit();
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure() << L" " << e.GetFullDescription();
        return false;
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure() << L" " << Utf8ToWString(e.what());
        return false;
    }
    catch (...)
    {
        VLogStream(LOG_LEVEL_ERROR) << failure();
        return false;
    }
    // A count query yields one row even when nothing matches, so a missing row is treated as a
    // read error and not as a count of zero.
    if (rows.GetRowCount() == 0)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка чтения пути-направления из " << connection << L" (отсутствует запись)";
        return false;
    }
    const std::int64_t count = rows.GetValue(0, 0).GetInt64();
    if (count > 1)
        VLogStream(LOG_LEVEL_WARN) << section << L": не уникальная запись";
    else if (count == 1)
        VLogStream(LOG_LEVEL_DEBUG) << section << L": уникальная запись";
    else
        VLogStream(LOG_LEVEL_WARN) << section << L": запись не найдена";
    // Duplicates are accepted: a count of 2 is logged as a warning and still means that the
    // database holds the section.
    return count > 0;
}

void ChooseRideDatabases(const VRideDatabaseHost& host, VLiveRideDescr& ride, const std::wstring& databaseId,
                         VProgressBox& progress)
{
    const std::vector<VDatabaseDescription> candidates = ReadCandidates(host.GetDatabaseListPath());
    const VDatabaseDescription current = host.GetCurrentDatabase();
    const int timeoutMs = host.GetRideSettings().databaseConnectTimeoutMs;
    VDatabaseDescription reference = current;

    if (databaseId.empty())
    {
        VLogStream(LOG_LEVEL_INFO)
            << L"Не указан dbid, при поездке будет использована заранее выбранная пользователем база";
        for (VLiveRouteFragment& fragment : ride.route)
            fragment.database = current;
    }
    else if (databaseId != DEFAULT_DATABASE_ID)
    {
        reference = FindById(reference, candidates, databaseId, timeoutMs, progress);
        // A reference without a path leaves the fragments untouched, which lets the search by way
        // below take over.
        if (!reference.databasePath.empty())
            for (VLiveRouteFragment& fragment : ride.route)
                fragment.database = reference;
    }

    // The first fragment can speak for the route because the branches above fill either every
    // fragment or none. An identifier found nowhere, together with an empty current database,
    // therefore leads here.
    if (!ride.route.empty() && ride.route.front().database.databasePath.empty())
        FindByWay(reference, candidates, ride.route, timeoutMs, progress);

    for (VLiveRouteFragment& fragment : ride.route)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Определяем имя направления с кодом " << WayOf(fragment).directionCode;
        // Copied out of the fragment so that the job below owns its text.
        const std::wstring code = WayOf(fragment).directionCode;
        const std::optional<std::wstring> name = WithCandidate<std::optional<std::wstring>>(
            fragment.database, timeoutMs, std::nullopt,
            [code](VIBDatabase& database) { return ReadDirectionName(database, code); });
        // The name is stored here and not inside the job, so an answer that comes after the
        // timeout cannot change the route. Without an answer the old name stays.
        if (name && fragment.way)
            fragment.way->directionName = *name;
    }

    for (const VLiveRouteFragment& fragment : ride.route)
        VLogStream(LOG_LEVEL_INFO) << L"Участок маршрута " << WayOf(fragment).GetSectionText() << L": база "
                                   << fragment.database.name << L" / подключение "
                                   << fragment.database.GetConnectionString() << L" / файлы "
                                   << fragment.database.tripFolder;
}
