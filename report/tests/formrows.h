#pragma once

// What the tests read back of the report forms over a database: a query's rows as trimmed texts,
// the rows of a table of a form's page and a trip's time as the forms write it.

#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/tests/fixtures/reporttemplate.h"

#include <locale>
#include <string>
#include <vector>

using VRows = std::vector<std::vector<std::wstring>>;

inline VRows Rows(VIBDatabase& database, const std::string& sql)
{
    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction.Get(), sql.c_str(), rows);
    VRows texts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
    {
        texts.emplace_back();
        for (std::size_t column = 0; column < rows.GetColumnCount(); ++column)
            texts.back().push_back(TrimCopy(rows.GetValue(row, column).ToString(std::locale::classic())));
    }
    transaction.Commit();
    return texts;
}

// The cells of the rows of the class in the table of the page.
inline VRows TableRows(const std::string& html, const std::string& table, const std::string& rowClass = "row")
{
    const std::string rows = "//table[@id='" + table + "']//tr[@class='" + rowClass + "']";
    VRows cells;
    const std::size_t count = HtmlXPathTexts(html, rows).size();
    for (std::size_t i = 1; i <= count; ++i)
    {
        cells.push_back(HtmlXPathTexts(html, "(" + rows + ")[" + std::to_string(i) + "]/td"));
        for (std::wstring& cell : cells.back())
            cell = TrimCopy(cell);
    }
    return cells;
}

// "2026-10-13 09:00:00.0000" as the forms write a trip's time: "13.10.2026 09:00".
inline std::wstring TripTime(const std::wstring& timestamp)
{
    return timestamp.substr(8, 2) + L"." + timestamp.substr(5, 2) + L"." + timestamp.substr(0, 4) + L" " +
           timestamp.substr(11, 5);
}
