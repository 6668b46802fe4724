/*
 * Turns a graph's query name or own SQL into the finished texts to run, and looks up the ids that
 * go into them. FindWayIdText and FindTrailIdText produce number texts that a caller stores in
 * VNamedQueryValues, and BuildNamedQueries then works on strings alone, without touching the
 * database.
 */
#include "grlib/queries/namedquery.h"

#include "baselib/text/classicformat.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "grlib/queries/querycatalogue.h"

#include <boost/algorithm/string/replace.hpp>

#include <algorithm>

namespace
{

// Stands unquoted in the SQL, where a comparison such as id = NULL is never true.
const wchar_t NO_ID[] = L"NULL";

// The first column of the first row as a number text; NO_ID without rows or for a NULL.
std::wstring FindIdText(VIBDatabase& database, VIBTransaction& transaction, const char* sql,
                        const std::vector<VIBField>& params)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction, sql, params, rows);
    // The row count is tested first, because cell (0, 0) exists only when there is a row.
    if (rows.GetRowCount() == 0 || rows.GetValue(0, 0).IsNull())
        return NO_ID;
    return std::to_wstring(rows.GetValue(0, 0).GetInt64());
}

std::wstring CoordinateText(double value)
{
    return (ClassicFormat(L"%f") % value).str();
}

} // namespace

std::vector<std::wstring> BuildNamedQueries(const std::wstring& nameOrText, const VNamedQueryValues& values)
{
    std::wstring text = LookupCatalogueQuery(nameOrText);
    // An empty lookup result makes the argument itself the SQL. Such a text has not passed through
    // ExpandQueryMacros, which only the lookup calls.
    if (text.empty())
        text = nameOrText;
    boost::algorithm::ireplace_all(text, L"%WAY_ID%", values.wayId);
    boost::algorithm::ireplace_all(text, L"%TRAIL_DATE%", values.date.FormatDateISO());
    boost::algorithm::ireplace_all(text, L"%START_ABS%", CoordinateText(values.startAbs));
    boost::algorithm::ireplace_all(text, L"%END_ABS%", CoordinateText(values.endAbs));
    // Each pair works on the text the earlier ones left, so a value that contains a later pair's
    // placeholder is expanded too.
    for (const auto& [placeholder, value] : values.substitutions)
        boost::algorithm::ireplace_all(text, placeholder, value);
    if (values.trailIds.empty())
        return {text};

    std::vector<std::wstring> texts;
    for (const std::wstring& trailId : values.trailIds)
    {
        const std::wstring finished = boost::algorithm::ireplace_all_copy(text, L"%TRAIL_ID%", trailId);
        // Trip ids 5, 7, 5 give two texts, for 5 and then 7; a text without the placeholder is
        // kept once.
        if (std::find(texts.begin(), texts.end(), finished) == texts.end())
            texts.push_back(finished);
    }
    return texts;
}

std::wstring FindWayIdText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& dirCode,
                           const std::wstring& wayCode)
{
    return FindIdText(database, transaction,
                      "select w.id from adm_way w inner join adm_direction d on d.id = w.adm_direction_id "
                      "where d.code = ? and w.code = ?",
                      {VIBField::FromText(dirCode), VIBField::FromText(wayCode)});
}

std::wstring FindTrailIdText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& fileName,
                             bool stationWay)
{
    // A table name cannot be bound as a query parameter, so the choice is between two fixed
    // statements.
    return FindIdText(database, transaction,
                      stationWay ? "select id from stw_trail where filename = ?"
                                 : "select id from msr_trail where filename = ?",
                      {VIBField::FromText(fileName)});
}
