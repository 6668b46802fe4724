#pragma once

// A private database with the tables the table grid's cases work on: GRID_T with a column of
// each shown type (three rows: values, NULLs, a quote and Cyrillic, and a 7000-byte text BLOB),
// GRID_B with a BOOLEAN after two readable rows, and GRID_K of plain keyed names to edit.

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <memory>
#include <string>
#include <vector>

class VGridTables
{
public:
    VGridTables()
    {
        database.Run({
            "create table GRID_T (ID integer not null primary key, NAME varchar(40), AMOUNT numeric(9,2), "
            "RATIO double precision, BIG bigint, DAY_ date, MOMENT timestamp, NOTE blob sub_type 1)",
            "create table GRID_B (ID integer, FLAG boolean)",
            "create table GRID_K (ID integer not null primary key, NAME varchar(40), DAY_ date)",
        });
        database.Run({
            "insert into GRID_T values (1, 'Первый', 12.50, 3.0, 1234567890123, '2026-12-16', "
            "'2026-12-16 10:20:30', 'короткий')",
            "insert into GRID_T values (2, null, null, 2.5, -7, null, null, null)",
            "insert into GRID_T (ID, NAME, NOTE) values (3, 'O''Brien', lpad('', 7000, 'x'))",
            "insert into GRID_B values (1, null)",
            "insert into GRID_B values (2, true)",
            "insert into GRID_K values (1, 'один', '2026-01-05')",
            "insert into GRID_K values (2, 'два', null)",
            "insert into GRID_K values (3, 'три', null)",
            "insert into GRID_K values (4, 'четыре', null)",
        });
    }

    std::shared_ptr<VIBDatabase> Connect() const { return database.Connect(); }
    void Run(const std::vector<std::string>& statements) const { database.Run(statements); }

    // The first column of the query's rows as texts in ISO forms, read by a connection of its
    // own in a new transaction: what another user sees committed.
    std::vector<std::wstring> Committed(const std::string& sql) const
    {
        auto other = database.Connect();
        VIBTransaction transaction;
        other->StartTransaction(transaction);
        VIBDataHandlerParameter rows;
        other->ExecuteQuery(transaction, sql, rows);
        other->Rollback(transaction);
        std::vector<std::wstring> texts;
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            texts.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
        return texts;
    }

private:
    VTestDatabase database;
};

// GRID_K's templates as the table editors write them.
inline const wchar_t* const gridKSelect = L"select ID, NAME, DAY_ from GRID_K order by ID";
inline const wchar_t* const gridKInsert = L"insert into GRID_K (ID, NAME, DAY_) values ('$NEW_#0', '$NEW_#1', '$NEW_#2')";
inline const wchar_t* const gridKUpdate =
    L"update GRID_K set ID='$NEW_#0', NAME='$NEW_#1', DAY_='$NEW_#2' where ID='$OLD_#0'";
inline const wchar_t* const gridKDelete = L"delete from GRID_K where ID='$OLD_#0'";
