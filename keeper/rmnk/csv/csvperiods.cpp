/*
 * Finds or opens the period that imported rows of a way will belong to. The key yields a query for
 * the latest period; if that ended before the import date, or there is none, a new one is inserted
 * with dates from the way's record. Dates are reduced to the day before they are compared. All
 * statements run in the caller's transaction, which is neither committed nor rolled back here.
 */
#include "keeper/rmnk/csv/csvperiods.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <chrono>
#include <tuple>

// All three members take part, as they do in operator==. If one were left out, an ordered
// container would treat keys that differ only in it as the same key.
bool VCsvPeriodKey::operator<(const VCsvPeriodKey& other) const
{
    return std::tie(wayId, table, trainType) < std::tie(other.wayId, other.table, other.trainType);
}

// The same condition is used outside and inside the subselect, so the maximum is taken over the
// very rows being searched. Periods that share the latest end date all come back. The caller reads
// the end date by its position, so the column order matters.
std::string SqlLatestPeriodQuery(const VCsvPeriodKey& key)
{
    // The train type limits the latest end too: the periods of the other kinds of train on the
    // way are no business of this one.
    std::string way = "adm_way_id = " + std::to_string(key.wayId);
    if (!key.trainType.empty())
        way += " and enu_type_train_id = " + key.trainType;
    return "select id, start_date, end_date from " + key.table + " where " + way +
           " and end_date = (select max(end_date) from " + key.table + " where " + way + ")";
}

VTime NextCalendarDay(const VTime& date)
{
    using namespace std::chrono;
    // Going through sys_days makes the calendar carry over month, year and leap day: 2023-12-31
    // becomes 2024-01-01, and 2024-02-28 becomes 2024-02-29. Adding 1 to the day field alone would
    // give dates that don't exist.
    const year_month_day next{sys_days{year{date.year} / month{date.month} / day{date.day}} + days{1}};
    VTime result;
    result.year = static_cast<uint16_t>(static_cast<int>(next.year()));
    result.month = static_cast<uint16_t>(static_cast<unsigned>(next.month()));
    result.day = static_cast<uint16_t>(static_cast<unsigned>(next.day()));
    return result;
}

namespace
{

// The calendar date alone: the periods are compared by day.
VTime DateOnly(const VTime& date)
{
    VTime result;
    result.year = date.year;
    result.month = date.month;
    result.day = date.day;
    return result;
}

VTime DateOf(const std::tm& value)
{
    return DateOnly(VTime(value));
}

} // namespace

bool UpdateImportPeriod(VIBDatabase& database, VIBTransaction& transaction, const VCsvPeriodKey& key,
                        const VDistWayRecords& records, const VTime& importDate, std::wstring& message,
                        std::size_t* opened)
{
    const std::string query = SqlLatestPeriodQuery(key);
    VIBDataHandlerParameter latest;
    try
    {
        database.ExecuteQuery(transaction, query, latest);
    }
    catch (const VException&)
    {
        message = L"Ошибка БД: " + Utf8ToWString(query) + L"\n\n" + database.GetErrorTextW();
        return false;
    }
    // The widest range is the fallback; the first record of the way replaces it with its own
    // dates, and later records of the same way are not looked at.
    VTime start;
    VTime end;
    start.MinTime();
    end.MaxTime();
    for (const VDistWayRecord& record : records)
        if (record.wayId == key.wayId)
        {
            start = DateOnly(record.periodStart);
            end = DateOnly(record.periodEnd);
            break;
        }
    // With several periods sharing the latest end there is no telling which one the rows belong
    // to, so the update stops before writing anything.
    if (latest.GetRowCount() > 1)
    {
        message = Utf8ToWString(query) + L"\n\nНеверный запрос: более одного ответа";
        return false;
    }
    const VTime today = DateOnly(importDate);
    if (latest.GetRowCount() == 1)
    {
        const VTime latestEnd = DateOf(latest.GetValue(0, 2).GetTimestamp());
        // An end on the import date still counts as valid. For an import on 2024-05-10, a period
        // ending that day is kept, while one ending on 2024-05-09 is followed by a new one from
        // 2024-05-10.
        if (!(latestEnd < today))
            return true;
        start = NextCalendarDay(latestEnd);
        // The section period may itself be over by the import date, say on 2020-12-31; the new
        // period would then end before it begins, so it is left open to the maximum date.
        if (end < today)
            end.MaxTime();
    }
    // Names can't be bound as parameters and are joined into the text, whereas the values are
    // bound. The number of question marks must match the cells, so the train type extends both
    // together.
    std::string sql = "insert into " + key.table + " (adm_way_id, start_date, end_date";
    std::vector<VIBField> cells{VIBField::FromInt64(key.wayId), VIBField::FromText(start.FormatDateISO()),
                                VIBField::FromText(end.FormatDateISO())};
    if (key.trainType.empty())
        sql += ") values (?, ?, ?);";
    else
    {
        sql += ", enu_type_train_id) values (?, ?, ?, ?);";
        cells.push_back(VIBField::FromText(Utf8ToWString(key.trainType)));
    }
    try
    {
        database.ExecuteWithParams(transaction, sql, cells);
    }
    catch (const VException&)
    {
        message = Utf8ToWString(sql) + L"\n\n" + database.GetErrorTextW();
        return false;
    }
    // Reached only after a successful insert, so a period that was already valid returns true
    // without being counted.
    if (opened)
        ++*opened;
    return true;
}
