#pragma once

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <string>
#include <vector>

// A private copy of the a-priori test database (road "17", direction "90001" with ways "1" id 1001
// and "2" id 1002) and one transaction on it, rolled back at the end unless the case ended it.
class VImportDatabaseTest : public ::testing::Test
{
protected:
    VImportDatabaseTest() : database(copy.Connect()) { database->StartTransaction(transaction); }
    ~VImportDatabaseTest() override
    {
        if (transaction.handle)
            database->Rollback(transaction);
    }

    // The rows of a query in the case's transaction, NULL as "NULL".
    std::vector<std::vector<std::wstring>> Rows(const std::string& sql)
    {
        return RowsOf(*database, transaction, sql);
    }

    // The same as another attachment sees it: only what was committed.
    std::vector<std::vector<std::wstring>> CommittedRows(const std::string& sql)
    {
        const std::shared_ptr<VIBDatabase> other = copy.Connect();
        VIBTransaction reading;
        other->StartTransaction(reading);
        const auto rows = RowsOf(*other, reading, sql);
        other->Rollback(reading);
        return rows;
    }

    // The server's CURRENT_DATE moved by days, as "YYYY-MM-DD".
    std::wstring Today(int days = 0)
    {
        return Rows("select cast(current_date + " + std::to_string(days) + " as varchar(10)) from rdb$database")
            .at(0)
            .at(0);
    }

    void Run(const std::string& sql) { database->ExecuteImmediate(transaction, sql); }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction transaction;

    // The rows of a query in the given transaction, NULL as "NULL".
    static std::vector<std::vector<std::wstring>> RowsOf(VIBDatabase& connection, VIBTransaction& reading,
                                                         const std::string& sql)
    {
        VIBDataHandlerParameter rows;
        connection.ExecuteQuery(reading, sql, rows);
        std::vector<std::vector<std::wstring>> texts(rows.GetRowCount());
        for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
            for (std::size_t c = 0; c < rows.GetColumnCount(); ++c)
                texts[r].push_back(rows.GetValue(r, c).IsNull() ? L"NULL"
                                                                 : rows.GetValue(r, c).ToString(std::locale::classic()));
        return texts;
    }
};
