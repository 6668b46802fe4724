#include "keeper/vekton/admwayprocessing.h"

#include "keeper/imports/vektonimportcontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <exception>
#include <locale>
#include <optional>
#include <utility>
#include <vector>

namespace
{

// The id of the query's first row, empty for none. Every step asks for each of its ways, so the
// queries are kept prepared.
std::wstring FirstId(VVektonImportContext& context, VIBTransaction& transaction, const std::string& sql,
                     const std::vector<VIBField>& params)
{
    VIBDataHandlerParameter rows;
    context.database->ExecuteCachedQueryWithParams(transaction, sql, params, rows);
    if (rows.GetRowCount() == 0 || rows.GetValue(0, 0).IsNull())
        return {};
    return rows.GetValue(0, 0).ToString(std::locale::classic());
}

// The codes are unique (UNQ_DIRECTION_CODE, UNQ_WAY_CODE), so at most one way answers. The plan is
// given: without index statistics the server reads every way, and an import adds thousands.
std::wstring FindWay(VVektonImportContext& context, VIBTransaction& transaction, const std::wstring& direction,
                     const std::wstring& way)
{
    return FirstId(context, transaction,
                   "select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                   "where d.code = ? and w.code = ? plan join (d index (unq_direction_code), w index (unq_way_code))",
                   {VIBField::FromText(direction), VIBField::FromText(way)});
}

// The directions of the run are asked for once: each holds many ways.
std::wstring FindDirection(VVektonImportContext& context, VIBTransaction& transaction, const std::wstring& direction)
{
    if (std::optional<std::wstring> kept = context.wayIds.FindDirection(transaction, direction))
        return std::move(*kept);
    std::wstring id = FirstId(context, transaction, "select d.id from adm_direction d where d.code = ?",
                              {VIBField::FromText(direction)});
    if (!id.empty())
        context.wayIds.KeepDirection(transaction, direction, id);
    return id;
}

// The direction as the package names and types it; false, logged, when it names none.
bool CreateDirection(VVektonImportContext& context, VIBTransaction& transaction, const std::wstring& direction,
                     std::wstring& directionId)
{
    const auto named = context.directionNames.find(direction);
    if (named == context.directionNames.end() || named->second.empty())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"ADM_DIRECTION.CODE " << direction
                                    << L" не существует. Создать невозможно - нет имени в ВЕКТОН.";
        return false;
    }
    const auto typed = context.directionTypes.find(direction);
    const std::int32_t type = typed == context.directionTypes.end() ? -1 : typed->second;
    directionId = std::to_wstring(context.database->ExecuteCachedReturningInt64(
        transaction, "insert into adm_direction (code, name, enu_dir_type_id) values (?, ?, ?) returning id",
        {VIBField::FromText(direction), VIBField::FromText(named->second), VIBField::FromLong(type)}));
    context.wayIds.KeepDirection(transaction, direction, directionId);
    VLogStream(LOG_LEVEL_DEBUG) << L"Создано новое направление: id = '" << directionId << L"', code ='" << direction
                                << L"', name ='" << named->second << L"'.";
    return true;
}

} // namespace

bool AdmWayProcessing(VVektonImportContext& context, std::wstring& wayId, const std::wstring& direction,
                      const std::wstring& way, VIBTransaction& transaction)
{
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
    const std::wstring key = direction + L" - " + way;
    if (std::optional<std::wstring> kept = context.wayIds.FindWay(transaction, key))
    {
        wayId = std::move(*kept);
        return true;
    }
    // A statement the server cannot prepare comes as a standard exception: that way is skipped.
    try
    {
        wayId = FindWay(context, transaction, direction, way);
    }
    catch (const std::exception& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Ошибка при обработке пути " << direction << L"-" << way;
        VLogStream(LOG_LEVEL_DEBUG) << Utf8ToWString(e.what());
        wayId.clear();
        return false;
    }
    if (!wayId.empty())
    {
        context.wayIds.KeepWay(transaction, key, wayId);
        return true;
    }

    std::wstring directionId = FindDirection(context, transaction, direction);
    if (directionId.empty() && !CreateDirection(context, transaction, direction, directionId))
        return false;
    wayId = std::to_wstring(context.database->ExecuteCachedReturningInt64(
        transaction, "insert into adm_way (code, adm_direction_id) values (?, ?) returning id",
        {VIBField::FromText(way), VIBField::FromInt64(boost::lexical_cast<std::int64_t>(directionId))}));
    context.wayIds.KeepWay(transaction, key, wayId);
    return true;
}
