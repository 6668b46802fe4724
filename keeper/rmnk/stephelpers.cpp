/*
 * Holds the lookups and conversions that import steps share while they turn package rows into
 * database rows. A way is identified by the text "direction - way", which keys both the caller's
 * period cache and the context's way map, so the key must be built alike everywhere. The period
 * lookup fills that cache, journals a failure and may delete the period's old rows. A step that
 * postpones the delete can take its statement from RmnkPeriodRowsDelete and run it through
 * VRmnkWayClearing just before inserting.
 */
#include "keeper/rmnk/stephelpers.h"

#include "keeper/imports/mirrorcoord.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/rmnk/rmnkcontext.h"
#include "keeper/vekton/vektonreadings.h"
#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "grlib/reports/substlist.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <array>
#include <chrono>
#include <ctime>
#include <exception>
#include <utility>

std::optional<std::int32_t> ParseRmnkNumber(const std::wstring& text)
{
    return ReadVektonInt32(text);
}

std::int32_t RmnkDirectionType(const std::wstring& word)
{
    static const std::array<std::pair<const wchar_t*, std::int32_t>, 3> TYPES = {{
        {L"Направление", 0},
        {L"Станция", 1},
        {L"Парк", 2},
    }};
    for (const auto& [name, type] : TYPES)
        if (EqualNoCase(word, name))
            return type;
    // -1 lies outside the known ids, so an unknown word can't be taken for "Направление", which is
    // 0.
    return -1;
}

// periodId is written only on the paths that return true; after false it still holds whatever the
// caller had in it.
bool RmnkGetPeriodId(VRmnkImportContext& context, std::int64_t& periodId, const std::wstring& direction,
                     const std::wstring& way, const std::string& table, VIBTransaction& transaction,
                     VRmnkPeriodCache& cache, VSrvReporter& reporter, bool clearAtLookup)
{
    const std::wstring key = direction + L" - " + way;
    // A cached way returns before the delete further down, so rows inserted for it since the first
    // lookup survive.
    if (const auto cached = cache.find(key); cached != cache.end())
    {
        if (cached->second == -1)
            return false;
        periodId = cached->second;
        return true;
    }
    const std::string periodTable = table + "_PERIOD";
    const std::wstring periodName = Utf8ToWString(boost::algorithm::to_lower_copy(periodTable));
    const std::wstring tableName = Utf8ToWString(table);

    std::wstring text;
    // Taken before the call, so that a higher count afterwards shows the processing has already
    // journalled its own reason.
    const std::uint32_t journalled = reporter.GetRequestedCount();
    // An unset periodProcessing counts as a period not found.
    const bool found =
        context.periodProcessing && context.periodProcessing(reporter, direction, way, periodTable, transaction, text);
    if (!found)
    {
        cache[key] = -1;
        // The period processing may have said why (several current periods); one row per way.
        if (reporter.GetRequestedCount() != journalled)
            return false;
        const std::wstring message = (ClassicFormat(L"Не удалось определить период %1%_id пути %2% направления %3%. "
                                                    L"Данные этого пути не загружены в таблицу %4%") %
                                      periodName % way % direction % tableName)
                                         .str();
        VLogStream(LOG_LEVEL_ERROR) << message;
        reporter.ReportRmnk('E', -6, message, L"", L"", "", L"");
        return false;
    }
    std::int64_t id = 0;
    try
    {
        id = std::stoll(text);
        // std::stoll stops at the first character that is no digit, so "12abc" would pass as 12.
        // Writing the number back and comparing refuses that, and also "007", "+7" and leading
        // blanks. The throw joins stoll's own failures (no digits, out of range) in the one
        // handler.
        if (std::to_wstring(id) != text)
            throw std::invalid_argument("period id");
    }
    catch (const std::exception&)
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"WROND PERIOD ID: " << text;
        const std::wstring message = (ClassicFormat(L"Не удалось определить период %1%_id = %2% пути %3% направления "
                                                    L"%4%. Данные этого пути не загружены в таблицу %5%") %
                                      periodName % text % way % direction % tableName)
                                         .str();
        reporter.ReportRmnk('E', -6, message, L"", L"", "", L"");
        cache[key] = -1;
        return false;
    }
    cache[key] = id;
    if (context.clearData && clearAtLookup)
        context.database->ExecuteImmediateWithParams(transaction, RmnkPeriodRowsDelete(table),
                                                     {VIBField::FromInt64(id)});
    periodId = id;
    return true;
}

std::string RmnkPeriodRowsDelete(const std::string& table)
{
    const std::optional<VPeriodTable> pseudo = FindPeriodTable(table);
    // For a pseudo-table with a train type the rows' table is its period table's name less
    // "_PERIOD": APR_SPEED_TR_PERIOD gives "delete from APR_SPEED_TR where APR_SPEED_TR_PERIOD_id
    // = ?". Any other table is used under its own name.
    const std::string rows = pseudo && pseudo->trainType != 0
                                 ? pseudo->table.substr(0, pseudo->table.size() - std::string("_PERIOD").size())
                                 : table;
    return "delete from " + rows + " where " + rows + "_PERIOD_id = ?";
}

VRmnkWayClearing::VRmnkWayClearing(VRmnkImportContext& context, std::string deleteSql)
    : context(context), deleteSql(std::move(deleteSql))
{
}

void VRmnkWayClearing::BeforeInsert(VIBTransaction& transaction, std::int64_t key)
{
    // The set's insert reports true only for a key not seen before, which limits the delete to the
    // first row of each key. A second delete would remove the rows this import has just inserted.
    if (context.clearData && cleared.insert(key).second)
        context.database->ExecuteImmediateWithParams(transaction, deleteSql, {VIBField::FromInt64(key)});
}

// The coordinate is both stored in result and returned. When the way is missing from the map, the
// exception leaves result unchanged.
VWayCoord GetMirrorCoord(VRmnkImportContext& context, VWayCoord& result, VIBTransaction& transaction,
                         const std::wstring& direction, const std::wstring& way, const VWayCoord& point,
                         const VWayCoord& centre)
{
    const auto found = context.wayIds.find(direction + L" - " + way);
    if (found == context.wayIds.end())
        throw VSimpleException(L"AdmWayId error", L"ERROR", V_SOURCE);
    const std::wstring wayId = std::to_wstring(found->second);
    result = MirrorWayCoord(context.database, transaction, [&] { return std::optional(wayId); }, direction, way, point,
                            centre);
    return result;
}

// Reads the digits at offsets 0-3, 5-6 and 8-9; the characters between them are not looked at.
// date is written only when true is returned.
bool TextToSqlDate(const std::wstring& text, ISC_DATE& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (text.size() < 10 || !TryParseInt(text.substr(0, 4), year) || !TryParseInt(text.substr(5, 2), month) ||
        !TryParseInt(text.substr(8, 2), day))
        return false;
    // The encoding would carry a 30th of February into March: a day the calendar lacks is no date.
    if (month < 1 || month > 12 || day < 1 ||
        !std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
             .ok())
        return false;
    // std::tm counts years from 1900 and months from 0, so 2024-02-29 becomes 124, 1, 29.
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    isc_encode_sql_date(&calendar, &date);
    return true;
}
