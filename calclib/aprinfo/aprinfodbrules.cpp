/*
 * Shared helpers of the passport loaders: they build and run queries, read columns and compare
 * coordinates with the section. RunPeriodQuery adds the way and date condition with its parameters
 * and passes the statement to RunListQuery, which records a failure in the VAprinfo object instead
 * of throwing. An invalid date does throw, because the parameters are made before that guarded
 * call.
 */
#include "calclib/aprinfo/aprinfodbrules.h"

#include "calclib/aprinfo/aprinfo.h"
#include "dblib/connection/database.h"
#include "dblib/errors/dberrortext.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <cstdio>
#include <ctime>
#include <locale>

// Parameters are pushed in the order of their question marks. For alias p and way 7 the text is
// "p.adm_way_id = ? and p.start_date <= ? and p.end_date >= ?" with 7, date, date. A negative way
// id drops the way condition, and both ends of the period count as inside.
std::wstring MakePeriodCondition(const std::wstring& alias, const std::wstring& dateText, std::int64_t wayId,
                                 std::vector<VIBField>& params)
{
    std::wstring condition;
    if (wayId >= 0)
    {
        condition = alias + L".adm_way_id = ? and ";
        params.push_back(VIBField::FromInt64(wayId));
    }
    condition += alias + L".start_date <= ? and " + alias + L".end_date >= ?";
    params.push_back(MakeDateParam(dateText));
    params.push_back(MakeDateParam(dateText));
    return condition;
}

VIBField MakeDateParam(const std::wstring& dateText)
{
    int year = 0;
    int month = 0;
    int day = 0;
    wchar_t rest = 0;
    // The extra character at the end catches trailing text: "2024-05-17" reads three items,
    // "2024-05-17x" reads four and is refused.
    if (std::swscanf(dateText.c_str(), L"%d-%d-%d%lc", &year, &month, &day, &rest) != 3 || month < 1 ||
        month > 12 || day < 1 || day > 31)
        throw VSimpleException(L"Некорректная дата", dateText, V_SOURCE);
    std::tm calendar{};
    // std::tm counts years from 1900 and months from 0, so 2024-05-17 is stored as 124, 4, 17.
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    ISC_DATE date = 0;
    isc_encode_sql_date(&calendar, &date);
    return VIBField(SQL_TYPE_DATE, &date);
}

bool RunListQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& sql,
                  const std::vector<VIBField>& params, VIBDataHandlerParameter& rows, VAprinfo& aprinfo)
{
    try
    {
        database.ExecuteQueryWithParams(transaction, WStringToUtf8(sql), params, rows);
        return true;
    }
    catch (const VException&)
    {
        // Messages add up over several queries, and error is not reset here, so one failure stays
        // visible after later successes.
        aprinfo.message += MakeDbErrorText(sql, database.GetErrorTextW()) + L"\n";
        aprinfo.error = true;
        // Drops any partial or earlier rows, so callers may loop over the result without testing
        // the return value.
        rows = VIBDataHandlerParameter();
        return false;
    }
}

bool RunPeriodQuery(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& head,
                    const std::wstring& tail, std::int64_t wayId, const std::wstring& dateText,
                    VIBDataHandlerParameter& rows, VAprinfo& aprinfo, const std::wstring& alias)
{
    std::vector<VIBField> params;
    const std::wstring condition = MakePeriodCondition(alias, dateText, wayId, params);
    // The head must end before any where clause and must define the alias; the tail can only hold
    // what follows the condition, such as the ordering.
    return RunListQuery(database, transaction, head + L" where " + condition + L" " + tail, params, rows, aprinfo);
}

std::wstring ReadText(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return rows.GetValue(row, column).ToString(std::locale::classic());
}

std::int32_t ReadInt(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t column)
{
    return static_cast<std::int32_t>(rows.GetValue(row, column).GetInt64());
}

VWayCoord ReadWayCoord(const VIBDataHandlerParameter& rows, std::size_t row, std::size_t kmColumn)
{
    // The metre column must directly follow the km column in the select list.
    return VWayCoord(static_cast<std::int32_t>(rows.GetValue(row, kmColumn).GetInt64()),
                     static_cast<float>(rows.GetValue(row, kmColumn + 1).GetDouble()));
}

double ReadAbsCoord(const VAprinfo& aprinfo, const VIBDataHandlerParameter& rows, std::size_t row,
                    std::size_t kmColumn)
{
    return aprinfo.GetAbsCoord(ReadWayCoord(rows, row, kmColumn));
}

bool OverlapsSection(const VAprinfo& aprinfo, double start, double end)
{
    // Touching is not overlapping: for a section from 1000 to 5000, a record from 500 to 1000 is
    // outside.
    return start < aprinfo.absCoordEnd && end > aprinfo.absCoordBase;
}

bool IsPointInSection(const VAprinfo& aprinfo, double point)
{
    // Unlike OverlapsSection, both borders belong to the section.
    return aprinfo.absCoordBase <= point && point <= aprinfo.absCoordEnd;
}

void CheckWayCoord(const VAprinfo& aprinfo, const VWayCoord& coord, std::wstring& errors)
{
    const std::int64_t index = aprinfo.FindKmIndex(coord.km);
    // A km missing from the grid is only logged and adds nothing to errors. The test also keeps a
    // negative index from being cast to unsigned.
    if (index < 0)
    {
        VLogStream(LOG_LEVEL_DEBUG) << WayCoordToString(coord) << L": отсутствует километр";
        return;
    }
    if (!aprinfo.kmList.GetItem(static_cast<std::uint64_t>(index)).ContainsMetre(coord.m))
        errors += WayCoordToString(coord) + L": некорректный метр на км\n";
}
