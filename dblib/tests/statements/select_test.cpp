/*
 * Checks ExecuteSelect, ExecuteSelectW and ExecuteSelectWithParams, which hand the rows of a query
 * to a handler and refuse other statements before they run. Whatever the server reports as a query
 * gets through, even if it writes, so the last test runs such statements in read-only
 * transactions, where the server stops them. CountRows tells after each attempt whether the two
 * rows of T are still there.
 */
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <vector>

namespace
{

class SelectTest : public VTransactionTest
{
protected:
    // P_TAKE has a SUSPEND and can therefore be selected from, although it deletes all rows on the
    // way. P_DROP returns nothing and can just be executed.
    SelectTest()
        : VTransactionTest({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))",
                            "INSERT INTO T (ID, NAME) VALUES (1, 'Путь')", "INSERT INTO T (ID, NAME) VALUES (2, 'ж')",
                            "CREATE PROCEDURE P_DROP AS BEGIN DELETE FROM T; END",
                            "CREATE PROCEDURE P_TAKE RETURNS (N INTEGER) AS BEGIN DELETE FROM T; N = 1; SUSPEND; END"})
    {
    }

    // Counts in the fixture's own transaction and through ExecuteQuery, not through the calls
    // under test. A delete made in that transaction would show up here even before a commit.
    std::int64_t CountRows()
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction, "SELECT COUNT(*) FROM T", rows);
        return rows.GetValue(0, 0).GetInt64();
    }
};

} // namespace

TEST_F(SelectTest, AnythingButASelectIsRefusedBeforeItRuns)
{
    struct Case
    {
        const char* sql;
        std::wstring details;
    };
    // The expected details repeat each statement as it was written, case included. The EXECUTE
    // BLOCK here has no RETURNS clause and is refused; one that returns rows is accepted in
    // QueriesGiveTheirRows.
    const Case cases[] = {
        {"DELETE FROM T", L"DELETE FROM T"},
        {"update T set NAME = 'x'", L"update T set NAME = 'x'"},
        {"INSERT INTO T (ID) VALUES (3)", L"INSERT INTO T (ID) VALUES (3)"},
        // Returns its row like a query, and still writes.
        {"DELETE FROM T WHERE ID = 1 RETURNING NAME", L"DELETE FROM T WHERE ID = 1 RETURNING NAME"},
        {"UPDATE OR INSERT INTO T (ID, NAME) VALUES (1, 'x') MATCHING (ID)",
         L"UPDATE OR INSERT INTO T (ID, NAME) VALUES (1, 'x') MATCHING (ID)"},
        {"MERGE INTO T USING RDB$DATABASE ON T.ID = 1 WHEN MATCHED THEN DELETE",
         L"MERGE INTO T USING RDB$DATABASE ON T.ID = 1 WHEN MATCHED THEN DELETE"},
        {"EXECUTE PROCEDURE P_DROP", L"EXECUTE PROCEDURE P_DROP"},
        {"EXECUTE BLOCK AS BEGIN DELETE FROM T; END", L"EXECUTE BLOCK AS BEGIN DELETE FROM T; END"},
        {"CREATE TABLE T_NEW (A INTEGER)", L"CREATE TABLE T_NEW (A INTEGER)"},
        {"COMMIT", L"COMMIT"},
        {"ROLLBACK", L"ROLLBACK"},
        // The text shown to the user never carries a password.
        {"ALTER USER TORV6 PASSWORD 'QAZW7'", L"ALTER USER TORV6 PASSWORD '***'"},
    };
    // The same refusal with bound cells, before they are bound: none of these texts has a marker.
    const std::function<void(const char*, VIBDataHandlerParameter&)> calls[] = {
        [&](const char* sql, VIBDataHandlerParameter& rows) { database->ExecuteSelect(transaction, sql, rows); },
        [&](const char* sql, VIBDataHandlerParameter& rows) {
            database->ExecuteSelectWithParams(transaction, sql, {VIBField::FromInt64(1)}, rows);
        },
    };
    for (const auto& call : calls)
    {
        for (const Case& c : cases)
        {
            VIBDataHandlerParameter rows;
            try
            {
                call(c.sql, rows);
                ADD_FAILURE() << c.sql;
            }
            catch (const VException& e)
            {
                EXPECT_EQ(L"Разрешены только запросы SELECT.", e.GetMessage()) << c.sql;
                EXPECT_EQ(c.details, e.GetDetails()) << c.sql;
            }
            // Zero columns mean that the refusal came before the handler was told anything about a
            // result.
            EXPECT_EQ(0u, rows.GetColumnCount()) << c.sql;
            // COMMIT and ROLLBACK are among the cases, so a handle that is still set shows that
            // they did not end the transaction.
            EXPECT_NE(0u, transaction.handle) << c.sql;
            EXPECT_FALSE(transaction.executed) << c.sql;
            EXPECT_EQ(2, CountRows()) << c.sql;
        }
    }
    // Nothing was left to commit: the rows are there for a transaction of their own.
    database->Commit(transaction);
    database->StartTransaction(transaction);
    EXPECT_EQ(2, CountRows());
    // Firebird completes the creation of a table at commit, so T_NEW can be looked up reliably
    // only now, after the commit above.
    VIBDataHandlerParameter tables;
    database->ExecuteQuery(transaction, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_NEW'", tables);
    EXPECT_EQ(0, tables.GetValue(0, 0).GetInt64());
}

TEST_F(SelectTest, QueriesGiveTheirRows)
{
    const std::locale classic = std::locale::classic();
    struct Case
    {
        std::wstring sql;
        std::size_t rows;
        std::wstring firstCell;
    };
    // A leading comment, lower case and a WITH clause must not hide a query. The EXECUTE BLOCK
    // gives one row for each SUSPEND, here 5 and 6, so two rows with 5 in the first cell.
    const Case cases[] = {
        {L"SELECT NAME, ID FROM T ORDER BY ID", 2, L"Путь"},
        {L"/* комментарий */\n  select NAME from T where NAME = 'ж'", 1, L"ж"},
        {L"WITH S AS (SELECT ID FROM T) SELECT COUNT(*) FROM S", 1, L"2"},
        {L"SELECT NAME FROM T WHERE ID < 0", 0, L""},
        {L"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN N = 5; SUSPEND; N = 6; SUSPEND; END", 2, L"5"},
    };
    for (const Case& c : cases)
    {
        VIBDataHandlerParameter rows;
        database->ExecuteSelectW(transaction, c.sql, rows);
        ASSERT_EQ(c.rows, rows.GetRowCount()) << c.sql;
        // An empty result has no cell at row 0 to compare.
        if (c.rows > 0)
        {
            EXPECT_EQ(c.firstCell, rows.GetValue(0, 0).ToString(classic)) << c.sql;
        }
    }
    EXPECT_FALSE(transaction.executed);
}

TEST_F(SelectTest, BoundCellsSelectTheirRows)
{
    const std::locale classic = std::locale::classic();
    struct Case
    {
        const char* sql;
        std::vector<VIBField> cells;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {"SELECT NAME FROM T WHERE ID = ?", {VIBField::FromInt64(2)}, {L"ж"}},
        {"SELECT NAME FROM T WHERE NAME = ?", {VIBField::FromText(L"Путь")}, {L"Путь"}},
        // A value is never SQL text.
        {"SELECT NAME FROM T WHERE NAME = ?", {VIBField::FromText(L"x' OR '1'='1")}, {}},
        {"SELECT NAME FROM T WHERE ID >= ? AND ID <= ? ORDER BY ID", {VIBField::FromInt64(1), VIBField::FromInt64(2)},
         {L"Путь", L"ж"}},
    };
    for (const Case& c : cases)
    {
        VIBDataHandlerParameter rows;
        database->ExecuteSelectWithParams(transaction, c.sql, c.cells, rows);
        // ASSERT ends the test on a wrong row count, because the loop below would otherwise read
        // rows that do not exist.
        ASSERT_EQ(c.names.size(), rows.GetRowCount()) << c.sql;
        for (std::size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(c.names[i], rows.GetValue(i, 0).ToString(classic)) << c.sql;
    }
    EXPECT_FALSE(transaction.executed);
}

TEST_F(SelectTest, AWritingSelectableStatementIsStoppedByAReadOnlyTransaction)
{
    // The server reports these as queries; only the transaction keeps them from writing (a lock
    // writes a new version of each row).
    const char* const texts[] = {
        "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN DELETE FROM T; N = 1; SUSPEND; END",
        "SELECT N FROM P_TAKE",
        "SELECT ID FROM T WITH LOCK",
    };
    // Both read-only kinds of the guard have to stop all three statements.
    for (const auto kind : {VTransactionGuard::VKind::ReadOnly, VTransactionGuard::VKind::ReadOnlyReadCommitted})
    {
        for (const char* sql : texts)
        {
            {
                // The guard holds a transaction of its own next to the fixture's. The inner block
                // ends its life before the rows are counted.
                VTransactionGuard reading(*database, kind);
                VIBDataHandlerParameter rows;
                try
                {
                    database->ExecuteSelect(reading.Get(), sql, rows);
                    ADD_FAILURE() << sql;
                }
                catch (const VException& e)
                {
                    // The statement got as far as the server, so the details carry the server's
                    // own text about the read-only transaction and not the refusal message of the
                    // select calls.
                    EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"read-only")) << sql;
                }
                EXPECT_EQ(0u, rows.GetRowCount()) << sql;
                // Committing, and not rolling back, means that a write which had slipped through
                // would not be undone here.
                reading.Commit();
            }
            EXPECT_EQ(2, CountRows()) << sql;
        }
    }
}
