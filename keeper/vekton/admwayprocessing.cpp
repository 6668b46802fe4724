/*
 * Turns a direction code and a way code into an ADM_WAY id, creating what the database lacks.
 * AdmWayProcessing asks the cheapest source first: the ids kept in the context's wayIds, then a
 * query for the way, then the direction, and last the inserts. The direction must be settled
 * before the way is inserted, because the new way row carries its id. Ids are kept and looked up
 * together with the transaction they were read or made in, so the same transaction has to be
 * passed through all the helpers.
 */
#include "keeper/vekton/admwayprocessing.h"

#include "keeper/imports/vektonimportcontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace
{

// The id of the query's first row, none for none. Every step asks for each of its ways, so the
// queries are kept prepared.
std::optional<std::int64_t> FirstId(VVektonImportContext& context, VIBTransaction& transaction,
                                    const std::string& sql, const std::vector<VIBField>& params)
{
    // An empty result and a NULL id both come back as none, so callers need only one test before
    // they go on to create the row.
    VIBDataHandlerParameter rows;
    context.database->ExecuteCachedQueryWithParams(transaction, sql, params, rows);
    if (rows.GetRowCount() == 0 || rows.GetValue(0, 0).IsNull())
        return std::nullopt;
    return rows.GetValue(0, 0).GetInt64();
}

// The codes are unique (UNQ_DIRECTION_CODE, UNQ_WAY_CODE), so at most one way answers. The plan is
// given: without index statistics the server reads every way, and an import adds thousands.
std::optional<std::int64_t> FindWay(VVektonImportContext& context, VIBTransaction& transaction,
                                    const std::wstring& direction, const std::wstring& way)
{
    // The inner join gives no row both when the direction is missing and when only the way is, so
    // a miss here does not say which of the two has to be created.
    return FirstId(context, transaction,
                   "select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                   "where d.code = ? and w.code = ? plan join (d index (unq_direction_code), w index (unq_way_code))",
                   {VIBField::FromText(direction), VIBField::FromText(way)});
}

// The directions of the run are asked for once: each holds many ways.
std::optional<std::int64_t> FindDirection(VVektonImportContext& context, VIBTransaction& transaction,
                                          const std::wstring& direction)
{
    if (std::optional<std::int64_t> kept = context.wayIds.FindDirection(transaction, direction))
        return kept;
    std::optional<std::int64_t> id = FirstId(context, transaction, "select d.id from adm_direction d where d.code = ?",
                                             {VIBField::FromText(direction)});
    // Only a hit is kept. A direction that was not found is asked for again with its next way,
    // unless CreateDirection has kept it in the meantime.
    if (id)
        context.wayIds.KeepDirection(transaction, direction, *id);
    return id;
}

// The direction as the package names and types it; false, logged, when it names none.
std::optional<std::int64_t> CreateDirection(VVektonImportContext& context, VIBTransaction& transaction,
                                            const std::wstring& direction)
{
    // The name and type maps are keyed by the UTF-8 form of the code, while the query parameters
    // and the kept ids use the wide string.
    const std::string code = WStringToUtf8(direction);
    const auto named = context.directionNames.find(code);
    // An empty name counts as no name: nothing is inserted, and the caller gets none after the
    // error is logged here.
    if (named == context.directionNames.end() || named->second.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"ADM_DIRECTION.CODE " << direction
                                    << L" не существует. Создать невозможно - нет имени в ВЕКТОН.";
        return std::nullopt;
    }
    const std::wstring name = Utf8ToWString(named->second);
    const auto typed = context.directionTypes.find(code);
    // A missing type does not stop the creation, unlike a missing name; the direction is then
    // stored with type -1.
    const std::int32_t type = typed == context.directionTypes.end() ? -1 : typed->second;
    const std::int64_t directionId = context.database->ExecuteCachedReturningInt64(
        transaction, "insert into adm_direction (code, name, enu_dir_type_id) values (?, ?, ?) returning id",
        {VIBField::FromText(direction), VIBField::FromText(name), VIBField::FromLong(type)});
    // Keeping the new id lets the next way of this direction, in the same transaction, find it in
    // FindDirection without a query or a second insert.
    context.wayIds.KeepDirection(transaction, direction, directionId);
    VLogStream(LOG_LEVEL_DEBUG) << L"Создано новое направление: id = '" << directionId << L"', code ='" << direction
                                << L"', name ='" << name << L"'.";
    return directionId;
}

} // namespace

bool AdmWayProcessing(VVektonImportContext& context, std::wstring& wayId, const std::wstring& direction,
                      const std::wstring& way, VIBTransaction& transaction)
{
    // Cleared before the first check, so that every return of false, and every exception, leaves
    // an empty id. For the same reason wayId must not be the string passed as direction or way.
    wayId.clear();
    if (direction.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"AdmWayProcessing(): пустое направление";
        return false;
    }
    if (way.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"AdmWayProcessing(): пустой путь";
        return false;
    }
    // Direction 11001 and way 1 give the key "11001 - 1". The lookup and both KeepWay calls must
    // use this same form, or kept ways would not be found again.
    const std::wstring key = direction + L" - " + way;
    if (const std::optional<std::int64_t> kept = context.wayIds.FindWay(transaction, key))
    {
        wayId = std::to_wstring(*kept);
        return true;
    }
    // A statement the server cannot prepare comes as a standard exception: that way is skipped.
    std::optional<std::int64_t> found;
    // The guard covers the way lookup alone; the direction lookup and the inserts below stand
    // outside it, so their errors leave the function as exceptions.
    try
    {
        found = FindWay(context, transaction, direction, way);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка при обработке пути " << direction << L"-" << way;
        VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(e.what());
        return false;
    }
    if (found)
    {
        context.wayIds.KeepWay(transaction, key, *found);
        wayId = std::to_wstring(*found);
        return true;
    }

    // Reached when the lookup ran and found no way. The direction may still exist, so it is
    // searched for before one is created.
    std::optional<std::int64_t> directionId = FindDirection(context, transaction, direction);
    if (!directionId)
        directionId = CreateDirection(context, transaction, direction);
    // CreateDirection has already logged the reason, so nothing more is logged here.
    if (!directionId)
        return false;
    // If this insert throws, a direction created just above stays in the caller's transaction, and
    // the caller decides whether to roll it back.
    const std::int64_t made = context.database->ExecuteCachedReturningInt64(
        transaction, "insert into adm_way (code, adm_direction_id) values (?, ?) returning id",
        {VIBField::FromText(way), VIBField::FromInt64(*directionId)});
    context.wayIds.KeepWay(transaction, key, made);
    wayId = std::to_wstring(made);
    return true;
}
