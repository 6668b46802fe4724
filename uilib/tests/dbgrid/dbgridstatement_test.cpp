#include "uilib/dbgrid/dbgridstatement.h"

#include "uilib/tests/dbgrid/gridtables.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

namespace
{

const std::vector<VDBGridColumn> columns = {
    {L"ID", L"ADM_ROAD.ID", SQL_LONG + 1},
    {L"NAME", L"ADM_ROAD.NAME", SQL_TEXT + 1},
    {L"DAY", L"ADM_ROAD.DAY_", SQL_TYPE_DATE + 1},
};

// The statement's text and its cells as texts, "NULL" for a NULL cell.
struct VBuiltCase
{
    const wchar_t* sqlTemplate;
    VDBGridStatementKind kind;
    std::vector<std::wstring> newValues;
    std::vector<std::wstring> oldValues;
    const wchar_t* sql;
    std::vector<std::wstring> params;
};

std::wstring CellText(const VIBField& field)
{
    return field.IsNull() ? L"NULL" : field.ToString(std::locale::classic());
}

TEST(DBGridStatementTest, PlaceholdersBecomeBoundCells)
{
    const std::vector<VBuiltCase> cases = {
        {L"insert into T values ('$NEW_#0', '$NEW_#1')", VDBGridStatementKind::Insert, {L"7", L"O'Brien"}, {},
         L"insert into T values (?, ?)", {L"7", L"O'Brien"}},
        // An empty new value is NULL; an old placeholder stays in an insert.
        {L"insert into T values ('$NEW_#1', '$OLD_#0')", VDBGridStatementKind::Insert, {L"7", L""}, {},
         L"insert into T values (?, '$OLD_#0')", {L"NULL"}},
        // The same placeholder twice gets the same value; an empty old value is the empty text.
        {L"update T set A='$NEW_#1' where ID='$OLD_#0' or X='$OLD_#0' or N='$OLD_#1'", VDBGridStatementKind::Update,
         {L"5", L"new"}, {L"4", L""}, L"update T set A=? where ID=? or X=? or N=?", {L"new", L"4", L"4", L""}},
        {L"update T set NAME='$NEW_ADM_ROAD.NAME' where ID='$OLD_ADM_ROAD.ID'", VDBGridStatementKind::Update,
         {L"5", L"n"}, {L"4", L"o"}, L"update T set NAME=? where ID=?", {L"n", L"4"}},
        // The bare form only in deletes; a new placeholder stays in a delete.
        {L"delete from T where ID=$OLD_ADM_ROAD.ID and N='$NEW_#1'", VDBGridStatementKind::Delete, {}, {L"4", L"o"},
         L"delete from T where ID=? and N='$NEW_#1'", {L"4"}},
        {L"update T set ID=$OLD_ADM_ROAD.ID", VDBGridStatementKind::Update, {L"5"}, {L"4"},
         L"update T set ID=$OLD_ADM_ROAD.ID", {}},
        // Letter case, a column that does not exist, a leading zero and a missing quote are no
        // placeholders.
        {L"select '$new_#0', '$NEW_#9', '$NEW_#01', '$NEW_#0 from T", VDBGridStatementKind::Insert, {L"5"}, {},
         L"select '$new_#0', '$NEW_#9', '$NEW_#01', '$NEW_#0 from T", {}},
        // A value holding a placeholder or quotes changes nothing of the statement.
        {L"insert into T values ('$NEW_#0', '$NEW_#1')", VDBGridStatementKind::Insert, {L"'$NEW_#1'", L"x"}, {},
         L"insert into T values (?, ?)", {L"'$NEW_#1'", L"x"}},
        // Dates are bound in ISO form whatever the display.
        {L"update T set DAY_='$NEW_#2' where DAY_='$OLD_#2'", VDBGridStatementKind::Update, {L"", L"", L"16.12.2026"},
         {L"", L"", L"12/15/26"}, L"update T set DAY_=? where DAY_=?", {L"2026-12-16", L"2026-12-15"}},
    };
    for (const VBuiltCase& test : cases)
    {
        const VDBGridStatement built =
            BuildDBGridStatement(test.sqlTemplate, test.kind, columns, test.newValues, test.oldValues,
                                 std::locale::classic());
        EXPECT_EQ(test.sql, built.sql) << test.sqlTemplate;
        std::vector<std::wstring> params;
        for (const VIBField& field : built.params)
            params.push_back(CellText(field));
        EXPECT_EQ(test.params, params) << test.sqlTemplate;
        EXPECT_EQ(test.kind != VDBGridStatementKind::Insert, built.oneRow) << test.sqlTemplate;
    }
}

TEST(DBGridStatementTest, ATemplateReadOnceMakesTheStatementOfEachRow)
{
    const VDBGridStatementTemplate inserts(L"insert into T values ('$NEW_#0', '$NEW_#2', '$NEW_#1', '$NEW_#0')",
                                           VDBGridStatementKind::Insert, columns);
    const std::vector<std::pair<std::vector<std::wstring>, std::vector<std::wstring>>> rows = {
        {{L"1", L"один", L"16.12.2026"}, {L"1", L"2026-12-16", L"один", L"1"}},
        {{L"2", L"", L""}, {L"2", L"NULL", L"NULL", L"2"}},
        {{L"3", L"три"}, {L"3", L"NULL", L"три", L"3"}},
    };
    for (const auto& [values, params] : rows)
    {
        const VDBGridStatement made = inserts.Make(values, {}, std::locale::classic());
        EXPECT_EQ(L"insert into T values (?, ?, ?, ?)", made.sql);
        std::vector<std::wstring> texts;
        for (const VIBField& field : made.params)
            texts.push_back(CellText(field));
        EXPECT_EQ(params, texts) << values[0];
        EXPECT_FALSE(made.oneRow);
    }
}

TEST(DBGridStatementTest, ShownDatesAreBoundInIsoForm)
{
    const std::locale russian("ru_RU.utf8");
    struct VDateCase
    {
        std::wstring text;
        int type;
        const std::locale& locale;
        std::wstring bound;
    };
    const std::vector<VDateCase> cases = {
        {L"2026-12-16", SQL_TYPE_DATE, std::locale::classic(), L"2026-12-16"},
        {L"16.12.2026", SQL_TYPE_DATE + 1, std::locale::classic(), L"2026-12-16"},
        {L"12/16/26", SQL_TYPE_DATE, std::locale::classic(), L"2026-12-16"},
        {L"16.12.2026 10:20:30", SQL_TIMESTAMP, russian, L"2026-12-16 10:20:30"},
        {L"12/16/26 10:20:30", SQL_TIMESTAMP, std::locale::classic(), L"2026-12-16 10:20:30"},
        {L"2026-12-16", SQL_TIMESTAMP, std::locale::classic(), L"2026-12-16 00:00:00"},
        {L"2026-12-16 10:20:30", SQL_TIMESTAMP + 1, russian, L"2026-12-16 10:20:30"},
        {L"2026-13-45", SQL_TYPE_DATE, std::locale::classic(), L"2026-13-45"},
        {L"2026-12-16 24:61:00", SQL_TIMESTAMP, std::locale::classic(), L"2026-12-16 24:61:00"},
        // What reads as no date goes as it is, for the database to refuse; other columns too.
        {L"вчера", SQL_TYPE_DATE, russian, L"вчера"},
        {L"16.12.2026", SQL_TEXT, russian, L"16.12.2026"},
        {L"", SQL_TYPE_DATE, russian, L""},
    };
    for (const VDateCase& test : cases)
        EXPECT_EQ(test.bound, DBGridBoundText(test.text, test.type, test.locale)) << test.text;
}

class DBGridEditTest : public ::testing::Test
{
protected:
    VDBGridStatement Update(const std::wstring& id, const std::wstring& name)
    {
        return BuildDBGridStatement(L"update GRID_K set NAME='$NEW_#1' where ID='$OLD_#0'",
                                    VDBGridStatementKind::Update, columns, {id, name}, {id, L""},
                                    std::locale::classic());
    }
    VDBGridStatement Delete(const std::wstring& id)
    {
        return BuildDBGridStatement(gridKDelete, VDBGridStatementKind::Delete, columns, {}, {id},
                                    std::locale::classic());
    }

    VGridTables tables;
    std::shared_ptr<VIBDatabase> database = tables.Connect();
    VIBTransaction shared;
};

TEST_F(DBGridEditTest, EachEditCommitsOnItsOwnThroughTheFactory)
{
    RunDBGridEdit(*database, shared, DefaultDBGridTransactionFactory(), {Update(L"1", L"first")});
    EXPECT_EQ(0u, shared.handle) << "the shared transaction is not used";
    EXPECT_EQ(std::vector<std::wstring>{L"first"}, tables.Committed("select NAME from GRID_K where ID = 1"));
}

TEST_F(DBGridEditTest, AStatementThatFindsNoRowRollsTheWholeEditBack)
{
    try
    {
        RunDBGridEdit(*database, shared, DefaultDBGridTransactionFactory(), {Delete(L"4"), Delete(L"9"), Delete(L"2")});
        FAIL() << "a delete that finds nothing must fail";
    }
    catch (const VException& error)
    {
        EXPECT_EQ(L"Запись не найдена в базе данных (изменена или удалена).", error.GetMessage());
    }
    EXPECT_EQ(4u, tables.Committed("select ID from GRID_K").size());
    EXPECT_EQ(0u, database->GetOpenTransactionCount()) << "no edit transaction is left";
}

TEST_F(DBGridEditTest, AFailingStatementRollsTheWholeEditBack)
{
    try
    {
        RunDBGridEdit(*database, shared, DefaultDBGridTransactionFactory(),
                      {Delete(L"4"), Update(L"1", std::wstring(50, L'x'))});
        FAIL() << "a value longer than its column must fail";
    }
    catch (const VException&)
    {
    }
    EXPECT_EQ(4u, tables.Committed("select ID from GRID_K").size());
}

TEST_F(DBGridEditTest, WithoutAFactoryAnEditKeepsNoStatementPreparedInTheSharedTransaction)
{
    // The owner's later statements in its transaction, a change of the table among them, find
    // nothing of the grid's holding the table.
    RunDBGridEdit(*database, shared, {}, {Delete(L"4"), Delete(L"3")});
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(shared,
                           "select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID = current_connection "
                           "and MON$SQL_TEXT containing 'from GRID_K where' and MON$SQL_TEXT not containing 'MON$'",
                           rows);
    EXPECT_EQ(0, rows.GetValue(0, 0).GetInt64());
    EXPECT_THROW(RunDBGridEdit(*database, shared, {}, {Delete(L"2"), Delete(L"9")}), VException);
    VIBDataHandlerParameter left;
    database->ExecuteQuery(shared, "select count(*) from GRID_K", left);
    EXPECT_EQ(2, left.GetValue(0, 0).GetInt64()) << "the failed edit is undone, the first one stays";
}

TEST_F(DBGridEditTest, WithoutAFactoryEditsWaitInTheSharedTransaction)
{
    RunDBGridEdit(*database, shared, {}, {Delete(L"4")});
    ASSERT_NE(0u, shared.handle) << "the shared transaction is started";
    EXPECT_EQ(4u, tables.Committed("select ID from GRID_K").size()) << "nothing is committed by the grid";

    // A failed edit undoes only itself.
    EXPECT_THROW(RunDBGridEdit(*database, shared, {}, {Delete(L"3"), Delete(L"4")}), VException);
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(shared, "select ID from GRID_K order by ID", rows);
    EXPECT_EQ(3u, rows.GetRowCount());

    database->Commit(shared);
    EXPECT_EQ(3u, tables.Committed("select ID from GRID_K").size());
}

} // namespace
