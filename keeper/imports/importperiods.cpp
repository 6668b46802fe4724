#include "keeper/imports/importperiods.h"

#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <chrono>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <locale>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

// The period tables of the ВЕКТОН import and the РМН-К conversions.
const std::array<std::string_view, 29> PERIOD_TABLES = {
    "APR_BOLTSLOT_PERIOD",        "APR_CHAM_JOINT_PERIOD",      "APR_CHECK_SECTIONS_PERIOD",
    "APR_CROSSINGS_PERIOD",       "APR_CROSSTIE_PERIOD",        "APR_DEFORM_SUBGRADE_PERIOD",
    "APR_GNSS_PERIOD",            "APR_INSULATED_JOINT_PERIOD", "APR_LONG_RAILS_PERIOD",
    "APR_NORMA_LEVEL_PERIOD",     "APR_RAILS_BRACE_PERIOD",     "APR_RAILS_SECTIONS_PERIOD",
    "APR_RFID_PERIOD",            "APR_SPEED_PERIOD",           "APR_STRAIGHT_SIDE_PERIOD",
    "APR_TEMPSPEED_PERIOD",       "APR_WAYCAT_PERIOD",          "APR_WAYCLASS_PERIOD",
    "BLD_BRIDGE_SECTION_PERIOD",  "BLD_TUNNEL_SECTION_PERIOD",  "TPL_DIST_SECTION_PERIOD",
    "TPL_NST_KM_PERIOD",          "TPL_PCHU_SECTION_PERIOD",    "TPL_PDB_SECTION_PERIOD",
    "TPL_STATION_SECTION_PERIOD", "TPL_SWITCH_PERIOD",          "APR_ZLINE_PERIOD",
    "APR_NORMA_WIDTH_PERIOD",     "TPL_PD_SECTION_PERIOD",
};

const std::array<std::pair<std::string_view, int>, 5> SPEED_PSEUDO_TABLES = {{
    {"___SPEED_TARVEL___", 4},
    {"___SPEED_VELTON___", 5},
    {"___SPEED_MIRENA___", 6},
    {"___SPEED_NORIDA___", 7},
    {"___SPEED_NORIDA_NK___", 8},
}};

// How the way of the periods p is named in the queries: the joins it needs and the condition.
struct VWayMatch
{
    std::string joins;
    std::string condition;
    std::vector<VIBField> params;
};

// The codes name one way at most (a direction code is unique, and so is a way code in its
// direction): the way is found first through those indices and its periods through theirs. Left
// to the optimizer, a period table an import has just filled would be read whole for every way,
// and without index statistics so would every way: the way's plan is given.
VWayMatch ByCodes(const std::wstring& direction, const std::wstring& way)
{
    return {"",
            "p.adm_way_id = (select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
            "where d.code = ? and w.code = ? plan join (d index (unq_direction_code), w index (unq_way_code)))",
            {VIBField::FromText(direction), VIBField::FromText(way)}};
}

VWayMatch ById(std::int64_t wayId)
{
    return {"", "p.adm_way_id = ?", {VIBField::FromInt64(wayId)}};
}

// The joins and the key of the way of the periods p.
const char KEY_JOINS[] = " join adm_way w on w.id = p.adm_way_id join adm_direction d on d.id = w.adm_direction_id";
const char WAY_KEY[] = "d.code || ' - ' || w.code";

// A joined key may match several ways ("a - b" and "c", "a" and "b - c").
VWayMatch ByKey(const std::wstring& wayKey)
{
    return {KEY_JOINS, std::string(WAY_KEY) + " = ?", {VIBField::FromText(wayKey)}};
}

// A way key as the database compares it with "=": trailing blanks aside.
std::wstring ComparedKey(std::wstring key)
{
    key.erase(key.find_last_not_of(L' ') + 1);
    return key;
}

// The date the period rule takes for today: the caller's, else the server's CURRENT_DATE.
const char TODAY[] = "coalesce(cast(? as date), current_date)";

VIBField TodayField(const VToday& today)
{
    return today ? VIBField::FromText(*today) : VIBField::Null(SQL_TEXT);
}

std::string TrainCondition(const VPeriodTable& table)
{
    return table.trainType != 0 ? " and p.enu_type_train_id = ?" : "";
}

std::vector<VIBField> WithTrain(std::vector<VIBField> params, const VPeriodTable& table)
{
    if (table.trainType != 0)
        params.push_back(VIBField::FromLong(table.trainType));
    return params;
}

std::vector<std::wstring> Query(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                const std::string& sql, const std::vector<VIBField>& params)
{
    std::vector<std::wstring> values;
    QueryColumnTexts(database, transaction, sql, values, params);
    return values;
}

// The ids a select of one id column gives, through a statement kept prepared: a whole road's
// dated periods are looked up by the hundred.
std::vector<std::wstring> QueryIds(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::string& sql, const std::vector<VIBField>& params)
{
    VIBDataHandlerParameter rows;
    database->ExecuteCachedQueryWithParams(transaction, sql, params, rows);
    std::vector<std::wstring> ids;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        ids.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
    return ids;
}

// The ids of the way's periods that hold today, of the table's kind of train. A way asks once per
// table of every import step: the count and the one id come together through a statement kept
// prepared, the list only when there are several to name.
std::vector<std::wstring> CurrentPeriods(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                         const VPeriodTable& table, const VWayMatch& match, const VToday& today)
{
    std::vector<VIBField> params = match.params;
    params.push_back(TodayField(today));
    params.push_back(TodayField(today));
    params = WithTrain(params, table);
    const std::string from = " from " + table.table + " p" + match.joins + " where " + match.condition +
                             " and p.start_date <= " + TODAY + " and " + TODAY + " <= p.end_date" +
                             TrainCondition(table);
    VIBDataHandlerParameter counted;
    database->ExecuteCachedQueryWithParams(transaction, "select count(*), min(p.id)" + from, params, counted);
    const std::int64_t count = counted.GetValue(0, 0).GetInt64();
    if (count == 0)
        return {};
    if (count == 1)
        return {std::to_wstring(counted.GetValue(0, 1).GetInt64())};
    return Query(database, transaction, "select p.id" + from + " order by p.id", params);
}

// The current periods of the way and whether a period of it ends today or later.
struct VWayPeriods
{
    std::vector<std::wstring> current;
    bool later = false;
};

// CurrentPeriods and HasLaterPeriod of one way in one statement, kept prepared: the way asks once
// per table of every import step, and a new way's next question would be the second.
VWayPeriods PeriodsOfWay(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const VPeriodTable& table, std::int64_t wayId, const VToday& today)
{
    const std::string current = std::string("p.start_date <= ") + TODAY + " and " + TODAY + " <= p.end_date";
    std::vector<VIBField> params(5, TodayField(today));
    params.push_back(VIBField::FromInt64(wayId));
    params = WithTrain(params, table);
    VIBDataHandlerParameter counted;
    database->ExecuteCachedQueryWithParams(transaction,
                                           "select count(case when " + current + " then 1 end), min(case when " +
                                               current + " then p.id end), count(case when p.end_date >= " + TODAY +
                                               " then 1 end) from " + table.table + " p where p.adm_way_id = ?" +
                                               TrainCondition(table),
                                           params, counted);
    VWayPeriods periods;
    periods.later = counted.GetValue(0, 2).GetInt64() != 0;
    const std::int64_t count = counted.GetValue(0, 0).GetInt64();
    if (count == 1)
        periods.current = {std::to_wstring(counted.GetValue(0, 1).GetInt64())};
    else if (count > 1)
        periods.current = CurrentPeriods(database, transaction, table, ById(wayId), today);
    return periods;
}

// The one current period's id; false, logged, for several.
bool SingleCurrentPeriod(const std::vector<std::wstring>& ids, const VPeriodTable& table, const std::wstring& wayName,
                         std::wstring& periodId)
{
    if (ids.size() > 1)
        VLogStream(LOG_LEVEL_ERROR) << L"PeriodProcessing: у пути " << wayName << L" несколько действующих периодов в "
                                    << Utf8ToWString(table.table) << L"; период не выбран";
    if (ids.size() != 1)
        return false;
    periodId = ids.front();
    return true;
}

std::int64_t WayIdNumber(const std::wstring& wayId)
{
    try
    {
        return boost::lexical_cast<std::int64_t>(wayId);
    }
    catch (const boost::bad_lexical_cast&)
    {
        throw VSimpleException(L"Неверный идентификатор пути", wayId, V_SOURCE);
    }
}

// Periods of the way that end today or later: with none current, they start after today (or
// are stored with a start after their end), and a period opened now would overlap them.
bool HasLaterPeriod(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                    const VPeriodTable& table, std::int64_t wayId, const VToday& today)
{
    std::vector<VIBField> params = WithTrain({VIBField::FromInt64(wayId)}, table);
    params.push_back(TodayField(today));
    return database->ExecuteCachedReturningInt64(transaction,
                                                 "select count(*) from " + table.table + " p where p.adm_way_id = ?" +
                                                     TrainCondition(table) + " and p.end_date >= " + TODAY,
                                                 params) != 0;
}

// A period of the way from the day after its last period ended before today (the server adds
// the day), or from 1970-01-01, to 9999-12-31; its id. With no period of the way ending today or
// later it starts by today at the latest, so it is the way's one current period.
std::int64_t OpenPeriod(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                        const VPeriodTable& table, std::int64_t wayId, const VToday& today)
{
    const bool speed = table.trainType != 0;
    // The way of the row, the way of the subquery, its kind of train and today, the kind of the row.
    std::vector<VIBField> params = WithTrain({VIBField::FromInt64(wayId), VIBField::FromInt64(wayId)}, table);
    params.push_back(TodayField(today));
    params = WithTrain(params, table);
    return database->ExecuteCachedReturningInt64(
        transaction,
        "insert into " + table.table + " (adm_way_id, start_date, end_date" +
            (speed ? ", enu_type_train_id" : "") +
            ") values (?, coalesce((select max(p.end_date) from " + table.table +
            " p where p.adm_way_id = ?" + TrainCondition(table) +
            " and p.end_date < " + TODAY + ") + 1, date '1970-01-01'), date '9999-12-31'" + (speed ? ", ?" : "") +
            ") returning id",
        params);
}

// Database failures pass to the caller, who reports them.
bool Unguarded(const char*, const std::function<void()>& action)
{
    action();
    return true;
}

std::optional<VPeriodTable> KnownTable(const std::string& tableName)
{
    std::optional<VPeriodTable> table = FindPeriodTable(tableName);
    if (!table)
        VLogStream(LOG_LEVEL_ERROR) << L"PeriodProcessing: таблица периодов " << Utf8ToWString(tableName)
                                    << L" не поддерживается";
    return table;
}

// The table of a period table name of the РМН-К steps: the name itself, or a speed pseudo-table
// with "_PERIOD" appended; any name without that suffix is none.
std::optional<VPeriodTable> RmnkPeriodTable(const std::string& name)
{
    static const std::string SUFFIX = "_PERIOD";
    std::optional<VPeriodTable> table;
    if (name.ends_with(SUFFIX))
    {
        table = FindPeriodTable(name.substr(0, name.size() - SUFFIX.size()));
        if (!table || table->trainType == 0)
            table = FindPeriodTable(name);
    }
    if (!table)
        VLogStream(LOG_LEVEL_ERROR) << L"PeriodProcessing: таблица периодов " << Utf8ToWString(name)
                                    << L" не поддерживается";
    return table;
}

// Where the way has no current period: refuses a period that would overlap a later one, else
// opens one, which is then its current period. The catching and its lines are the caller's.
// A caller that has asked for the later periods already gives the answer.
template <typename Catch>
bool OpenAndFind(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction, const VPeriodTable& table,
                 const std::wstring& wayName, const std::wstring& wayId, const VToday& today, std::wstring& periodId,
                 Catch&& guarded, std::optional<bool> knownLater = std::nullopt)
{
    bool later = true;
    if (knownLater)
        later = *knownLater;
    else if (!guarded("GetSingleField",
                      [&] { later = HasLaterPeriod(database, transaction, table, WayIdNumber(wayId), today); }))
        return false;
    if (later)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"PeriodProcessing: у пути " << wayName << L" в " << Utf8ToWString(table.table)
                                    << L" есть период после текущей даты; новый период пересекся бы с ним";
        return false;
    }
    return guarded("CreatePeriod", [&] {
        periodId = std::to_wstring(OpenPeriod(database, transaction, table, WayIdNumber(wayId), today));
    });
}

} // namespace

std::optional<VPeriodTable> FindPeriodTable(const std::string& name)
{
    for (const auto& [pseudo, trainType] : SPEED_PSEUDO_TABLES)
        if (name == pseudo)
            return VPeriodTable{"APR_SPEED_TR_PERIOD", trainType};
    if (std::find(PERIOD_TABLES.begin(), PERIOD_TABLES.end(), name) != PERIOD_TABLES.end())
        return VPeriodTable{name, 0};
    return std::nullopt;
}

bool VektonPeriodProcessing(const VImportPeriodContext& context, const std::wstring& direction,
                            const std::wstring& way, const std::string& tableName, VIBTransaction& transaction,
                            std::wstring& periodId)
{
    periodId.clear();
    const std::optional<VPeriodTable> table = KnownTable(tableName);
    if (!table)
        return false;
    const std::wstring wayName = direction + L" - " + way;

    // The way first, through the run's lookup, which asks the database for a way once in its
    // transaction; then its periods by its id. Without a lookup the periods are found by the codes
    // and none is opened.
    std::wstring wayId;
    const bool lookup = static_cast<bool>(context.admWayProcessing);
    if (lookup && !context.admWayProcessing(wayId, direction, way, transaction))
        return false;
    VWayPeriods periods;
    try
    {
        if (lookup)
            periods = PeriodsOfWay(context.database, transaction, *table, WayIdNumber(wayId), std::nullopt);
        else
            periods.current = CurrentPeriods(context.database, transaction, *table, ByCodes(direction, way), std::nullopt);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"PeriodProcessing.GetRowID.1: " << Utf8ToWString(e.what());
        return false;
    }
    if (!periods.current.empty())
        return SingleCurrentPeriod(periods.current, *table, wayName, periodId);
    if (!lookup)
        return false;

    const auto guarded = [](const char* stage, auto&& action) {
        const std::wstring prefix = L"PeriodProcessing." + Utf8ToWString(stage) + L": ";
        try
        {
            action();
            return true;
        }
        catch (const VException& e)
        {
            VLogStream(LOG_LEVEL_DEBUG) << prefix << L"VException: " << e.GetFullDescription();
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_ERROR) << prefix << Utf8ToWString(e.what());
        }
        return false;
    };
    const bool found =
        context.creationFailuresPass
            ? OpenAndFind(context.database, transaction, *table, wayName, wayId, std::nullopt, periodId, Unguarded,
                          periods.later)
            : OpenAndFind(context.database, transaction, *table, wayName, wayId, std::nullopt, periodId, guarded,
                          periods.later);
    if (!found)
        periodId.clear();
    return found;
}

bool TempSpeedPeriodProcessing(const VImportPeriodContext& context, const std::wstring& direction,
                               const std::wstring& way, const std::string& tableName, const VTime& startDate,
                               const VTime& endDate, VIBTransaction& transaction, std::wstring& periodId)
{
    periodId.clear();
    const std::optional<VPeriodTable> table = KnownTable(tableName);
    if (!table)
        return false;
    const std::wstring start = startDate.FormatDateISO();
    const std::wstring end = endDate.FormatDateISO();
    if (end < start)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"PeriodProcessing: начало периода " << start << L" позже его конца " << end
                                    << L" (путь " << direction << L" - " << way << L")";
        return false;
    }
    const VWayMatch match = ByCodes(direction, way);
    const std::string lookup = "select p.id from " + table->table + " p where " + match.condition +
                               " and p.start_date = cast(? as date) and p.end_date = cast(? as date)" +
                               TrainCondition(*table) + " order by p.id";
    std::vector<VIBField> params = match.params;
    params.push_back(VIBField::FromText(start));
    params.push_back(VIBField::FromText(end));
    params = WithTrain(params, *table);
    // A database failure passes to the step, which journals it.
    const auto guarded = [](const wchar_t* stage, auto&& action) {
        try
        {
            action();
            return true;
        }
        catch (const std::exception& e)
        {
            VLogStream(LOG_LEVEL_DEBUG) << L"PeriodProcessing." << stage << L": " << Utf8ToWString(e.what());
        }
        return false;
    };

    std::vector<std::wstring> ids;
    if (!guarded(L"GetRowID.1", [&] { ids = QueryIds(context.database, transaction, lookup, params); }))
        return false;
    if (ids.empty())
    {
        std::wstring wayId;
        if (!context.admWayProcessing || !context.admWayProcessing(wayId, direction, way, transaction))
            return false;
        const bool speed = table->trainType != 0;
        const auto insert = [&] {
            context.database->ExecuteImmediateWithParams(
                transaction,
                "insert into " + table->table + " (adm_way_id, start_date, end_date" +
                    (speed ? ", enu_type_train_id" : "") + ") values (?, cast(? as date), cast(? as date)" +
                    (speed ? ", ?" : "") + ")",
                WithTrain({VIBField::FromInt64(WayIdNumber(wayId)), VIBField::FromText(start), VIBField::FromText(end)},
                          *table));
        };
        if (!guarded(L"Insert", insert))
            return false;
        if (!guarded(L"GetRowID.2", [&] { ids = QueryIds(context.database, transaction, lookup, params); }))
            return false;
    }
    if (ids.empty())
        return false;
    // Several periods of the same dates are one stored twice; the first serves.
    periodId = ids.front();
    return true;
}

VCurrentPeriods ReadCurrentPeriods(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::string& tableName)
{
    const std::optional<VPeriodTable> table = KnownTable(tableName);
    if (!table)
        return {};
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(transaction,
                                     "select " + std::string(WAY_KEY) + ", p.id from " + table->table + " p" +
                                         KEY_JOINS + " where p.start_date <= " + TODAY + " and " + TODAY +
                                         " <= p.end_date" + TrainCondition(*table) + " order by p.id",
                                     WithTrain({TodayField(std::nullopt), TodayField(std::nullopt)}, *table), rows);
    VCurrentPeriods periods;
    // A way without a code has no key that finds it.
    for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
        if (!rows.GetValue(r, 0).IsNull())
            periods[ComparedKey(rows.GetValue(r, 0).ToString(std::locale::classic()))].push_back(
                rows.GetValue(r, 1).ToString(std::locale::classic()));
    return periods;
}

bool ConversionPeriodProcessing(const VConversionPeriodContext& context, const std::wstring& wayKey,
                                const std::string& tableName, std::wstring& periodId)
{
    periodId.clear();
    const std::optional<VPeriodTable> table = KnownTable(tableName);
    if (!table || !context.transaction)
        return false;
    VIBTransaction& transaction = *context.transaction;
    std::vector<std::wstring> ids;
    if (!context.current)
        ids = CurrentPeriods(context.database, transaction, *table, ByKey(wayKey), std::nullopt);
    else if (const auto read = context.current->find(ComparedKey(wayKey)); read != context.current->end())
        ids = read->second;
    if (!ids.empty())
        return SingleCurrentPeriod(ids, *table, wayKey, periodId);
    std::wstring wayId;
    if (!context.wayLookup || !context.wayLookup(wayId, wayKey))
        return false;
    // No way of the key had a current period: the one opened now is the only one the key can find.
    const bool found =
        OpenAndFind(context.database, transaction, *table, wayKey, wayId, std::nullopt, periodId, Unguarded);
    if (!found)
        periodId.clear();
    return found;
}

bool PeriodProcessing(const VRmnkPeriodContext& context, const std::wstring& direction, const std::wstring& way,
                      const std::string& periodTable, VIBTransaction& transaction, std::wstring& periodId)
{
    periodId.clear();
    const std::optional<VPeriodTable> table = RmnkPeriodTable(periodTable);
    if (!table)
        return false;
    const std::wstring wayKey = direction + L" - " + way;
    const VWayMatch match = ByCodes(direction, way);
    const std::vector<std::wstring> ids = CurrentPeriods(context.database, transaction, *table, match, context.today);
    if (ids.size() > 1)
    {
        std::wstring named;
        for (const std::wstring& id : ids)
            named += (named.empty() ? L"" : L", ") + id;
        const std::wstring message = L"Не удалось определить период пути " + way + L" направления " + direction +
                                     L": в " + Utf8ToWString(table->table) + L" несколько действующих периодов (id " +
                                     named + L"); новый период не создан";
        VLogStream(LOG_LEVEL_ERROR) << L"PeriodProcessing: " << message;
        if (context.journal)
            context.journal->ReportRmnk('E', -6, message, direction, way, "", L"");
        return false;
    }
    if (ids.size() == 1)
    {
        periodId = ids.front();
        return true;
    }
    if (!context.wayIds)
        return false;
    const auto wayId = context.wayIds->find(wayKey);
    if (wayId == context.wayIds->end())
        return false;
    const bool found = OpenAndFind(context.database, transaction, *table, wayKey, std::to_wstring(wayId->second),
                                   context.today, periodId, Unguarded);
    if (!found)
        periodId.clear();
    return found;
}

void SaveVektonVersion(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                       const std::wstring& roadCode, const std::wstring& entity, const std::wstring& version)
{
    try
    {
        const std::vector<std::wstring> roads =
            Query(database, transaction, "select r.id from adm_road r where r.code = ? order by r.id",
                  {VIBField::FromText(roadCode)});
        if (roads.empty())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"SaveVektonVersion: дорога " << roadCode << L" не найдена; версия "
                                        << entity << L" не сохранена";
            return;
        }
        database->ExecuteImmediateWithParams(
            transaction,
            "update or insert into srv_vekton (adm_road_id, entity, vekton_ver) values (?, ?, ?) "
            "matching (adm_road_id, entity)",
            {VIBField::FromInt64(boost::lexical_cast<std::int64_t>(roads.front())), VIBField::FromText(entity),
             VIBField::FromText(version)});
    }
    catch (const VException& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << e.GetFullDescription();
    }
}

std::wstring GetVektonVersion(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                              const std::wstring& roadCode, const std::wstring& entity)
{
    // Two rows of a pair leave the version unknown: the run then compares nothing with it.
    return SelectSingleValue(database, transaction,
                             "select v.vekton_ver from srv_vekton v join adm_road r on r.id = v.adm_road_id "
                             "where r.code = ? and v.entity = ?",
                             {VIBField::FromText(roadCode), VIBField::FromText(entity)});
}

namespace
{

// "YYYY-MM-DD HH:MM:SS" of a date with or without its time, seconds or fraction; the 'T' of the
// ISO form is a blank.
std::wstring ToSecond(const std::wstring& text)
{
    static const std::wstring MIDNIGHT = L"0000-00-00 00:00:00";
    std::wstring value = text.substr(0, MIDNIGHT.size());
    if (value.size() > 10 && value[10] == L'T')
        value[10] = L' ';
    if (value.size() < MIDNIGHT.size())
        value += MIDNIGHT.substr(value.size());
    return value;
}

} // namespace

bool IsVektonVersionDate(const std::wstring& text)
{
    if (text.empty())
        return true;
    const auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > text.size())
            return std::nullopt;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i)
        {
            if (text[i] < L'0' || text[i] > L'9')
                return std::nullopt;
            value = value * 10 + (text[i] - L'0');
        }
        return value;
    };
    const std::optional<int> year = digits(0, 4);
    const std::optional<int> month = digits(5, 2);
    const std::optional<int> day = digits(8, 2);
    if (!year || !month || !day || text[4] != L'-' || text[7] != L'-' ||
        !std::chrono::year_month_day(std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                     std::chrono::day(static_cast<unsigned>(*day)))
             .ok())
        return false;
    if (text.size() == 10)
        return true;
    if (text[10] != L' ' && text[10] != L'T')
        return false;
    const std::optional<int> hour = digits(11, 2);
    const std::optional<int> minute = digits(14, 2);
    if (!hour || !minute || text[13] != L':' || *hour > 23 || *minute > 59)
        return false;
    if (text.size() == 16)
        return true;
    const std::optional<int> second = digits(17, 2);
    if (text[16] != L':' || !second || *second > 59)
        return false;
    if (text.size() == 19)
        return true;
    return text[19] == L'.' && text.size() > 20 && digits(20, text.size() - 20).has_value();
}

bool IsNewerThanVersion(const std::wstring& rowDate, const std::wstring& storedVersion)
{
    if (storedVersion.size() < 10)
        return true;
    return ToSecond(rowDate) >= ToSecond(storedVersion);
}

void SuspendNstKmTrigger(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction)
{
    VIBDataHandlerParameter set;
    database->ExecuteQuery(transaction,
                           "select rdb$set_context('USER_TRANSACTION', 'NST_KM_BULK_IMPORT', '1') from rdb$database",
                           set);
}
