/*
 * Turns a way key into the id of a way row, creating the way and, if need be, its direction.
 * RmnkAdmWayProcessing first looks the whole key up and splits it only when that fails; a
 * direction is inserted only if the context knows a name for it. All statements run in the
 * caller's transaction, so rows inserted for one key are found by the lookups for later keys, and
 * a rollback removes them together.
 */
#include "keeper/imports/rmnkconversionways.h"

#include "keeper/imports/rmnkconversionchoices.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"

#include <boost/lexical_cast.hpp>

#include <cstdint>
#include <string>

namespace
{

const std::wstring KEY_SEPARATOR = L" - ";

// Relies on the context's database and transaction being set, which RmnkAdmWayProcessing checks
// before it calls.
std::wstring FindDirection(const VRmnkTablesChoices& context, const std::wstring& direction)
{
    return SelectSingleValue(context.database, *context.transaction, "select d.id from adm_direction d where d.code = ?",
                             {VIBField::FromText(direction)});
}

} // namespace

std::wstring FindRmnkConversionWay(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                   const std::wstring& wayKey)
{
    return SelectSingleValue(database, transaction,
                             "select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                             "where d.code || ' - ' || w.code = ?",
                             {VIBField::FromText(wayKey)});
}

bool RmnkAdmWayProcessing(const VRmnkTablesChoices& context, std::wstring& wayId, const std::wstring& wayKey)
{
    if (!context.database || !context.transaction)
        throw NULL_POINTER_ERROR;
    // This assignment also clears an id left from an earlier call, so each false return below
    // leaves wayId empty.
    wayId = FindRmnkConversionWay(context.database, *context.transaction, wayKey);
    if (!wayId.empty())
        return true;
    const std::size_t separator = wayKey.find(KEY_SEPARATOR);
    if (separator == std::wstring::npos)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"RmnkAdmWayProcessing(): в ключе \"" << wayKey << L"\" нет кода пути";
        return false;
    }
    // "10001 - 1" splits at 5 into "10001" and, from 5 + 3, "1"; "A - B - 2" gives the direction
    // "A" and the way "B - 2".
    const std::wstring direction = wayKey.substr(0, separator);
    const std::wstring way = wayKey.substr(separator + KEY_SEPARATOR.size());

    std::wstring directionId = FindDirection(context, direction);
    if (directionId.empty())
    {
        // The names are keyed by the whole text of a way, not by the direction code, so wayKey is
        // looked up here; an absent key and an empty name both end in the refusal below.
        const auto named = context.directionNames.find(wayKey);
        const std::wstring name = named == context.directionNames.end() ? std::wstring() : named->second;
        if (name.empty())
        {
            VLogStream(LOG_LEVEL_ERROR) << L"ADM_DIRECTION.CODE \"" << direction
                                        << L"\" не существует. Создать невозможно - нет имени в БД РМН-К.";
            return false;
        }
        // Reached only after the name is known, so a refused key has written nothing.
        context.database->ExecuteImmediateWithParams(*context.transaction,
                                                     "insert into adm_direction (code, name) values (?, ?)",
                                                     {VIBField::FromText(direction), VIBField::FromText(name)});
        // This insert returns no id, so the new row is looked up by its code in the same
        // transaction, where it is already visible; the way needs the id as its foreign key.
        directionId = FindDirection(context, direction);
        VLogStream(LOG_LEVEL_DEBUG) << L"Создано новое направление: id = '" << directionId << L"', code = '"
                                    << direction << L"', name = '" << name << L"'.";
    }
    // The new way's id as the insert gives it: looking the key up again would read every way.
    wayId = std::to_wstring(context.database->ExecuteReturningInt64(
        *context.transaction, "insert into adm_way (code, adm_direction_id) values (?, ?) returning id",
        {VIBField::FromText(way), VIBField::FromInt64(boost::lexical_cast<std::int64_t>(directionId))}));
    return true;
}
