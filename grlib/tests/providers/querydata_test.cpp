/*
 * Checks VQueryData, which runs a SELECT and serves its rows as chart points, against real test
 * databases. Open() takes a connection and starts the chart's editing transaction, and Make()
 * builds a provider on both; ExpectRows() then compares all the fields of the rows. By default a
 * query sees committed data only and leaves the editing transaction untouched, while the
 * InTransaction mode reads through the transaction it is given. Tests that change data or tables
 * work on a database of their own.
 */
#include "grlib/providers/querydata.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The defaults are what the provider must answer for a column that the query lacks or returns as
// null. The field order matters, because one test fills a Row by position.
struct Row
{
    double x = 0;
    double y = 0;
    double sizeX = 0;
    double sizeY = 0;
    std::wstring label;
    std::wstring shortLabel;
    std::wstring labelX;
    std::wstring labelY;
    std::uint64_t flags = 0;
};

Row At(double x, double y, const std::wstring& label = {})
{
    Row row;
    row.x = x;
    row.y = y;
    row.label = label;
    return row;
}

// A wrong count ends this helper before it reads past the rows, but not the calling test, which
// goes on. Coordinates are compared exactly, so queries need values that a double holds exactly,
// such as 950.5.
void ExpectRows(const VQueryData& data, const std::vector<Row>& expected, const std::wstring& what)
{
    ASSERT_EQ(expected.size(), data.GetCount()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const Row& row = expected[i];
        EXPECT_EQ(row.x, data.GetX(i)) << what << " row " << i;
        EXPECT_EQ(row.y, data.GetY(i)) << what << " row " << i;
        EXPECT_EQ(row.sizeX, data.GetSizeX(i)) << what << " row " << i;
        EXPECT_EQ(row.sizeY, data.GetSizeY(i)) << what << " row " << i;
        EXPECT_EQ(row.label, data.GetLabel(i)) << what << " row " << i;
        EXPECT_EQ(row.shortLabel, data.GetShortLabel(i)) << what << " row " << i;
        EXPECT_EQ(row.labelX, data.GetLabelX(i)) << what << " row " << i;
        EXPECT_EQ(row.labelY, data.GetLabelY(i)) << what << " row " << i;
        EXPECT_EQ(row.flags, data.GetFlags(i)) << what << " row " << i;
    }
}

// The chart's side: its connection and its editing transaction, which the provider only keeps.
class QueryDataTest : public ::testing::Test
{
protected:
    // Has to run before Make(), which hands both pointers on to the provider.
    void Open(std::shared_ptr<VIBDatabase> connection)
    {
        database = std::move(connection);
        editing = std::make_shared<VIBTransaction>();
        database->StartTransaction(*editing);
    }

    void TearDown() override
    {
        // A test may never call Open(), which leaves the pointer null, or may already have
        // committed, which leaves nothing to roll back.
        if (editing && editing->handle)
            database->Rollback(*editing);
    }

    std::shared_ptr<VQueryData> Make(const std::wstring& query)
    {
        return std::make_shared<VQueryData>(database, editing, query);
    }

    std::shared_ptr<VIBDatabase> database;
    // Declared after the connection and therefore destroyed before it.
    std::shared_ptr<VIBTransaction> editing;
};

// Rows at x 0, 10, 20 and 30.
const wchar_t* const fourRows = L"select 0 as x, 1 as y from rdb$database union all select 10, 2 from rdb$database "
                                L"union all select 20, 3 from rdb$database union all select 30, 4 from rdb$database";

// Reads one integer cell in a transaction of its own, so edits still uncommitted elsewhere are not
// counted. The handler keeps the value after the rollback, and a sum must be cast to BIGINT in the
// SQL to fit GetInt64().
std::int64_t CountOf(VIBDatabase& database, const char* sql)
{
    VIBTransaction look;
    database.StartTransaction(look);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(look, sql, rows);
    database.Rollback(look);
    return rows.GetValue(0, 0).GetInt64();
}

} // namespace

TEST_F(QueryDataTest, ColumnsFillTheRowFieldsByNameWithoutRegardToCase)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    struct Case
    {
        std::wstring query;
        std::vector<Row> rows;
    };
    Row upper;
    upper.x = 1.5;
    upper.y = 2;
    upper.label = L"Мост";
    // Given by position: x, y, the two sizes, the four labels, flags. Every field differs from its
    // default, so a column that was not matched by name would show.
    Row every{-7.25, 3, 4.5, -1, L"длинная", L"кор", L"км 12", L"3 мм", 6};
    // Two columns with unknown names still make a row, with every field at its default.
    Row none;
    // Of two columns named x, holding 1 and 2, the first wins.
    Row firstOfTwo;
    firstOfTwo.x = 1;
    firstOfTwo.y = 5;
    Row nulls;
    nulls.y = 4;
    // A flags value of -1 is taken bit by bit and gives all 64 bits set.
    Row allBits;
    allBits.x = 2;
    allBits.flags = 0xFFFFFFFFFFFFFFFFu;
    // 4294967297 is 2^32 + 1, which would shrink to 1 if the flags passed through 32 bits.
    Row highBits;
    highBits.flags = 4294967297u;
    const Case cases[] = {
        // Unquoted aliases, which the server reports in upper case.
        {L"select 1.5 as x, 2 as y, 'Мост' as label from rdb$database", {upper}},
        {L"select -7.25 as \"X\", 3 as \"y\", 4.5 as \"Size_X\", -1 as size_y, 'длинная' as label, "
         L"'кор' as \"Short_Label\", 'км 12' as label_x, '3 мм' as label_y, 6 as flags from rdb$database",
         {every}},
        {L"select 1 as a, 'текст' as b from rdb$database", {none}},
        {L"select 1 as x, 2 as x, 5 as y from rdb$database", {firstOfTwo}},
        {L"select cast(null as double precision) as x, 4 as y, cast(null as varchar(10)) as label, "
         L"cast(null as bigint) as flags, cast(null as double precision) as size_x from rdb$database",
         {nulls}},
        {L"select 2 as x, -1 as flags from rdb$database", {allBits}},
        {L"select 4294967297 as flags, 0 as y from rdb$database", {highBits}},
        {L"select 30 as x, 1 as y from rdb$database union all select 10, 2 from rdb$database",
         {At(30, 1), At(10, 2)}},
    };
    for (const Case& c : cases)
        ExpectRows(*Make(c.query), c.rows, c.query);
}

TEST_F(QueryDataTest, AResultOfOneColumnFailsWithTheQueryTextAndKeepsTheRows)
{
    // The test alters and drops its table, so it uses a database of its own and not the shared
    // one.
    VTestDatabase testDatabase;
    testDatabase.Run({"CREATE TABLE T_POINTS (X DOUBLE PRECISION, Y DOUBLE PRECISION)",
                      "INSERT INTO T_POINTS VALUES (5, 6)"});
    Open(testDatabase.Connect());

    // The text beyond ASCII shows that the query reaches the message as UTF-8.
    const std::wstring single = L"select 'Путь №1' as label from rdb$database";
    try
    {
        Make(single);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(std::string(e.what()).starts_with(WStringToUtf8(L"Ошибка в запросе: " + single + L" [")))
            << e.what();
    }

    // The star makes the result follow the table: dropping Y leaves one column, and the same query
    // fails at the next refresh.
    const auto data = Make(L"select * from t_points");
    testDatabase.Run({"ALTER TABLE T_POINTS DROP Y"});
    EXPECT_THROW(data->Refresh(), std::runtime_error);
    ExpectRows(*data, {At(5, 6)}, L"after the failure");
    // The extent has to survive the failed refresh together with the rows.
    EXPECT_EQ(5, data->GetMinX());
    EXPECT_EQ(6, data->GetMaxY());

    // A text that is no SQL fails in the database layer, and a failed refresh keeps the rows too.
    testDatabase.Run({"ALTER TABLE T_POINTS ADD Y DOUBLE PRECISION", "DROP TABLE T_POINTS"});
    // With the table gone the statement itself fails, so the error is the database layer's
    // VException and not the runtime_error raised for a single column.
    EXPECT_THROW(data->Refresh(), VException);
    ExpectRows(*data, {At(5, 6)}, L"after the database failure");
    try
    {
        Make(L"crossings");
        FAIL();
    }
    catch (const VException& e)
    {
        EXPECT_EQ(L"Не удалось выполнить запрос.", e.GetMessage());
        EXPECT_FALSE(e.GetDetails().empty());
    }
    // Each failed query ended its own transaction; the one left is the editing transaction from
    // Open().
    EXPECT_EQ(1u, database->GetOpenTransactionCount());
}

TEST_F(QueryDataTest, RequiresADatabaseAndATransaction)
{
    const auto connection = VAprinfoTestDatabase::Get().Connect();
    // Not started, since only the null pointers matter here. Open() is not called either, so
    // TearDown has nothing to roll back.
    const auto transaction = std::make_shared<VIBTransaction>();
    EXPECT_THROW(VQueryData(nullptr, transaction, fourRows), std::runtime_error);
    EXPECT_THROW(VQueryData(connection, nullptr, fourRows), std::runtime_error);
}

TEST_F(QueryDataTest, TheExtentTakesEveryRowWithItsSizes)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    struct Case
    {
        std::wstring query;
        double minX, maxX, minY, maxY;
    };
    // A size may point either way: x 100 with size -20 covers 80 to 100, and y 5 with size -8
    // covers -3 to 5. The third query returns its rows unsorted, so the extent cannot come from
    // the first and last row. No rows leave the bounds inverted, with the minimum above the
    // maximum.
    const Case cases[] = {
        {L"select 100 as x, -20 as size_x, 5 as y from rdb$database", 80, 100, 5, 5},
        {L"select 100 as x, 20 as size_x, 5 as y, -8 as size_y from rdb$database", 100, 120, -3, 5},
        {L"select 100 as x, 1 as y from rdb$database union all select 40, -2 from rdb$database "
         L"union all select 70, 9 from rdb$database",
         40, 100, -2, 9},
        {L"select 1 as x, 2 as y from rdb$database where 1 = 0", DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX},
    };
    for (const Case& c : cases)
    {
        const auto data = Make(c.query);
        EXPECT_EQ(c.minX, data->GetMinX()) << c.query;
        EXPECT_EQ(c.maxX, data->GetMaxX()) << c.query;
        EXPECT_EQ(c.minY, data->GetMinY()) << c.query;
        EXPECT_EQ(c.maxY, data->GetMaxY()) << c.query;
    }
    // Index 3 is the query without rows, so this line depends on the order of the cases.
    const auto empty = Make(cases[3].query);
    EXPECT_EQ(0u, empty->GetCount());
    EXPECT_TRUE(empty->GetVisibleRanges(-1e9, 1e9, 1e9, -1e9).empty());
}

TEST_F(QueryDataTest, VisibleRangesReachOneRowBeyondTheWindow)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    const auto data = Make(fourRows);
    struct Case
    {
        double xMin, xMax;
        std::vector<std::size_t> range;
    };
    // The rows stand at 0, 10, 20 and 30. For 12 to 25 the first row inside is 2, so the range
    // starts one earlier at 1 and ends at 3, the first row past 25. For 10 to 20 a row stands on
    // the right edge, and the range ends there at 2. Both indices are held within 0 to 3, so 35 to
    // 50 gives {3, 3} and -5 to -1 gives {0, 0}.
    const Case cases[] = {
        {12, 25, {1, 3}}, {0, 40, {0, 3}}, {35, 50, {3, 3}}, {10, 20, {0, 2}}, {-5, -1, {0, 0}}, {12, 18, {1, 2}},
    };
    for (const Case& c : cases)
    {
        // The Y bounds play no part.
        EXPECT_EQ(c.range, data->GetVisibleRanges(c.xMin, 0.5, c.xMax, 0.25)) << c.xMin << ".." << c.xMax;
    }
}

TEST_F(QueryDataTest, RowGettersRefuseAnIndexBeyondTheRows)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    const auto data = Make(fourRows);
    // One lambda for each getter, so a getter that fails to throw is reported by its index and the
    // others are still tried. Index 4 is the first one past the four rows.
    const std::vector<std::function<void()>> getters = {
        [&] { data->GetX(4); },          [&] { data->GetY(4); },          [&] { data->GetSizeX(4); },
        [&] { data->GetSizeY(4); },      [&] { data->GetFlags(4); },      [&] { data->GetLabel(4); },
        [&] { data->GetShortLabel(4); }, [&] { data->GetLabelX(4); },     [&] { data->GetLabelY(4); },
    };
    for (std::size_t i = 0; i < getters.size(); ++i)
        EXPECT_THROW(getters[i](), std::out_of_range) << i;
    EXPECT_EQ(30, data->GetX(3));
}

TEST_F(QueryDataTest, EditingAndExportsKeepTheProviderDefaults)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    const auto data = Make(fourRows);
    // Rows count as editable although the four edits below change nothing in the provider.
    EXPECT_TRUE(data->IsEditable(0));
    data->UpdateItem(1, 55, 66);
    data->InsertItem(5, 5, 0, 0, L"новая", 1);
    data->DeleteItem(0);
    data->DeleteAll();
    ExpectRows(*data, {At(0, 1), At(10, 2), At(20, 3), At(30, 4)}, L"after the edits");
    // DBL_MAX is the answer even though a row stands at x 10.
    EXPECT_EQ(DBL_MAX, data->GetYAt(10));
    EXPECT_FALSE(data->CanSaveCSV());
    EXPECT_FALSE(data->CanSaveSpectrum());
    EXPECT_FALSE(data->CanSaveStatistics());
}

TEST_F(QueryDataTest, ARefreshShowsWhatWasCommittedAndNotTheChartsUncommittedEdits)
{
    // The test commits changes, so it works on its own copy of the fixture database.
    VAprinfoTestDatabaseCopy copy;
    Open(copy.Connect());
    const auto data = Make(L"select m.abscoord as x, 0 as y, m.id as label from stw_opmark m "
                           L"where m.stw_trail_id = 6001 order by m.abscoord");
    // The id column is an integer, and the provider gives it back as the label's text.
    const std::vector<Row> fixture = {At(120, 0, L"6002"), At(300, 0, L"6005"),
                                      At(500, 0, L"6003"), At(600, 0, L"6004"),
                                      At(820, 0, L"6001")};
    ExpectRows(*data, fixture, L"the fixture marks");

    // A mark moved and one deleted in the chart's editing transaction are not seen until saved.
    database->ExecuteImmediate(*editing, "UPDATE stw_opmark SET abscoord = 950.5 WHERE id = 6002");
    // The links to mark 6003 are deleted before the mark itself.
    database->ExecuteImmediate(*editing, "DELETE FROM stw_opmark_to_point WHERE stw_opmark_id = 6003");
    database->ExecuteImmediate(*editing, "DELETE FROM stw_opmark WHERE id = 6003");
    data->Refresh();
    ExpectRows(*data, fixture, L"before the commit");

    database->Commit(*editing);
    // The commit ended the transaction, so a new one is started, as a chart does to go on editing.
    // It is also the one counted as open at the end.
    database->StartTransaction(*editing);
    data->Refresh();
    // Mark 6002 moved from 120 to 950.5 and so comes last in the query's order, and 6003 is gone.
    // The minimum below rises to 300 accordingly.
    ExpectRows(*data,
               {At(300, 0, L"6005"), At(600, 0, L"6004"), At(820, 0, L"6001"),
                At(950.5, 0, L"6002")},
               L"after the commit");
    EXPECT_EQ(300, data->GetMinX());
    EXPECT_EQ(950.5, data->GetMaxX());

    // What another connection commits shows at the next refresh; fewer rows leave none behind.
    copy.Run({"DELETE FROM stw_opmark_to_point WHERE stw_opmark_id IN (6001, 6004, 6005)",
              "DELETE FROM stw_opmark WHERE id IN (6001, 6004, 6005)"});
    data->Refresh();
    ExpectRows(*data, {At(950.5, 0, L"6002")}, L"after the other connection");
    EXPECT_EQ(950.5, data->GetMinX());
    // Three rows became one, so an index that was valid before the refresh must now be refused.
    EXPECT_THROW(data->GetX(1), std::out_of_range);
    // Every refresh ended its own transaction; the chart's is the only one open.
    EXPECT_EQ(1u, database->GetOpenTransactionCount());
}

TEST_F(QueryDataTest, AStatementThatWritesChangesNothingEvenInAWritableTransaction)
{
    VAprinfoTestDatabaseCopy copy;
    Open(copy.Connect());
    const char* const count = "SELECT COUNT(*) FROM stw_opmark";
    const char* const total = "SELECT CAST(SUM(abscoord) AS BIGINT) FROM stw_opmark";
    // The number of marks would not show an update that sets each coordinate to 0, so their sum is
    // kept as well.
    const std::int64_t marks = CountOf(*database, count);
    const std::int64_t sum = CountOf(*database, total);
    const std::int64_t links = CountOf(*database, "SELECT COUNT(*) FROM stw_opmark_to_point");
    // Without any links, a delete that did run would go unnoticed.
    ASSERT_GT(links, 0);
    struct Case
    {
        std::wstring query;
        // A part of the failure's message or details.
        std::wstring failure;
    };
    // Two barriers are tried. Statements that don't begin as a SELECT are turned away with the
    // provider's own message, while the block that returns rows and the select with a lock get as
    // far as the server, which refuses them because the transaction is read-only.
    const Case cases[] = {
        {L"delete from stw_opmark_to_point", L"Разрешены только запросы SELECT."},
        {L"update stw_opmark set abscoord = 0", L"Разрешены только запросы SELECT."},
        {L"delete from stw_opmark_to_point returning id as x, 0 as y", L"Разрешены только запросы SELECT."},
        {L"execute block returns (x double precision, y double precision) as begin "
         L"delete from stw_opmark_to_point; update stw_opmark set abscoord = 0; x = 1; y = 2; suspend; end",
         L"read-only"},
        {L"select abscoord as x, 0 as y from stw_opmark with lock", L"read-only"},
        {L"commit", L"Разрешены только запросы SELECT."},
    };
    for (const Case& c : cases)
    {
        try
        {
            Make(c.query);
            ADD_FAILURE() << c.query;
        }
        catch (const VException& e)
        {
            EXPECT_NE(std::wstring::npos, e.GetDescription().find(c.failure)) << c.query << ": " << e.GetDescription();
        }
        // The editing transaction must still be open, also after the query "commit", and must not
        // have been used to run anything.
        EXPECT_NE(0u, editing->handle) << c.query;
        EXPECT_FALSE(editing->executed) << c.query;
    }
    // Saving the chart's transaction afterwards stores nothing of them either.
    database->Commit(*editing);
    // These counts run in new transactions after the commit, so they show what was really stored.
    EXPECT_EQ(marks, CountOf(*database, count));
    EXPECT_EQ(sum, CountOf(*database, total));
    EXPECT_EQ(links, CountOf(*database, "SELECT COUNT(*) FROM stw_opmark_to_point"));
}

TEST_F(QueryDataTest, BoundValuesSelectTheRowsInEitherTransaction)
{
    VAprinfoTestDatabaseCopy copy;
    Open(copy.Connect());
    // A snapshot of the caller's, started read-only before the other connection's change.
    auto snapshot = std::make_shared<VIBTransaction>();
    // Started before the delete below, so it goes on seeing mark 6005 after another connection has
    // removed it.
    database->StartReadOnlyTransaction(*snapshot);
    copy.Run({"DELETE FROM stw_opmark_to_point WHERE stw_opmark_id = 6005", "DELETE FROM stw_opmark WHERE id = 6005"});
    const std::wstring query = L"select m.abscoord as x, 0 as y, m.id as label from stw_opmark m "
                               L"where m.stw_trail_id = ? and m.abscoord < ? order by m.abscoord";
    // One cell for each question mark, in order: trail 6001 and the limit 550, which cuts off the
    // marks at 600 and 820.
    const std::vector<VIBField> cells = {VIBField::FromInt64(6001), VIBField::FromDouble(550)};
    struct Case
    {
        std::shared_ptr<VIBTransaction> transaction;
        VQueryData::VRun run;
        std::vector<Row> rows;
        const wchar_t* what;
    };
    // The same query and values give different rows: the first case no longer sees mark 6005,
    // while the snapshot still has it at 300.
    const Case cases[] = {
        {editing, VQueryData::VRun::OwnReadCommitted, {At(120, 0, L"6002"), At(500, 0, L"6003")}, L"read committed"},
        {snapshot, VQueryData::VRun::InTransaction, {At(120, 0, L"6002"), At(300, 0, L"6005"), At(500, 0, L"6003")},
         L"in the snapshot"},
    };
    for (const Case& c : cases)
    {
        // Built directly, because Make() passes neither bound values nor a run mode.
        const VQueryData data(database, c.transaction, query, cells, c.run);
        ExpectRows(data, c.rows, c.what);
    }
    // A value is never SQL text; a statement that writes is refused in either way.
    const VQueryData none(database, snapshot, L"select 1 as x, 2 as y from rdb$database where cast('a' as varchar(20)) = ?",
                          {VIBField::FromText(L"x' OR '1'='1")}, VQueryData::VRun::InTransaction);
    // Spliced into the SQL, the text would make the condition true and return a row. As a bound
    // value it is only compared with 'a' and matches nothing.
    EXPECT_EQ(0u, none.GetCount());
    EXPECT_THROW(VQueryData(database, snapshot, L"delete from stw_opmark where id = ?", {VIBField::FromInt64(6001)},
                            VQueryData::VRun::InTransaction),
                 VException);
    // The fixture has five marks on this trail and the other connection deleted 6005; four left
    // means that 6001 survived the refused delete.
    EXPECT_EQ(4, CountOf(*database, "select count(*) from stw_opmark where stw_trail_id = 6001"));
    // TearDown looks after the editing transaction only, so the snapshot is ended here while the
    // connection is still open.
    database->Rollback(*snapshot);
}
