/*
 * Checks how the grid's statement templates become SQL with bound parameters, and how lists of
 * such statements run as one edit. The first tests need no database: they compare the SQL text and
 * the parameters, in the order of the question marks, for cell, key and choice placeholders and
 * for dates. The fixture tests then run built updates and deletes on GRID_K, either in a
 * transaction from the factory, committed by the edit itself, or in the shared transaction, left
 * open for its owner. In both, an edit that fails part way must leave nothing of itself behind.
 */
#include "uilib/dbgrid/dbgridstatement.h"

#include "uilib/tests/dbgrid/gridtables.h"

#include "baselib/core/exception.h"

#include <gtest/gtest.h>

namespace
{

// The position here is the number in '$NEW_#n' and '$OLD_#n', and the second text is the name
// form, as in '$NEW_ADM_ROAD.NAME'. Reordering the columns changes what the numbered cases bind.
// The added 1 is Firebird's mark for a column that may be NULL.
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
    // Empty for inserts, which have no earlier row.
    std::vector<std::wstring> oldValues;
    const wchar_t* sql;
    // One entry for each question mark in the expected SQL, in the same order, so a placeholder
    // used twice is listed twice.
    std::vector<std::wstring> params;
};

// Keeps NULL apart from the empty text, which the cases rely on: an empty new value must give
// "NULL" and an empty old value "".
std::wstring CellText(const VIBField& field)
{
    return field.IsNull() ? L"NULL" : field.ToString(std::locale::classic());
}

TEST(DBGridStatementTest, PlaceholdersBecomeBoundCells)
{
    // The quotes of a placeholder go with it: '$NEW_#0' becomes a bare ?, since a question mark
    // left inside quotes would be plain text to the database and not a parameter.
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
        // Updates and deletes are marked as aimed at one row, inserts are not.
        EXPECT_EQ(test.kind != VDBGridStatementKind::Insert, built.oneRow) << test.sqlTemplate;
    }
}

TEST(DBGridStatementTest, ATemplateReadOnceMakesTheStatementOfEachRow)
{
    // The placeholders are out of column order and one repeats, so the parameters must follow the
    // text: cells 0, 2, 1 and 0 again.
    const VDBGridStatementTemplate inserts(L"insert into T values ('$NEW_#0', '$NEW_#2', '$NEW_#1', '$NEW_#0')",
                                           VDBGridStatementKind::Insert, columns);
    // Each pair is a row's values and the parameters expected from them. The third row has no
    // value for column 2, which is bound as NULL just like the empty one in the second row.
    const std::vector<std::pair<std::vector<std::wstring>, std::vector<std::wstring>>> rows = {
        {{L"1", L"один", L"16.12.2026"}, {L"1", L"2026-12-16", L"один", L"1"}},
        {{L"2", L"", L""}, {L"2", L"NULL", L"NULL", L"2"}},
        {{L"3", L"три"}, {L"3", L"NULL", L"три", L"3"}},
    };
    for (const auto& [values, params] : rows)
    {
        // The same template object serves each row, so nothing of one row may stay in it: the date
        // of the first must not turn up in the second.
        const VDBGridStatement made = inserts.Make(values, {}, std::locale::classic());
        EXPECT_EQ(L"insert into T values (?, ?, ?, ?)", made.sql);
        std::vector<std::wstring> texts;
        for (const VIBField& field : made.params)
            texts.push_back(CellText(field));
        EXPECT_EQ(params, texts) << values[0];
        EXPECT_FALSE(made.oneRow);
    }
}

TEST(DBGridStatementTest, KeysAreBoundInEveryKindOfStatement)
{
    // Key 1 is empty on purpose. It is bound as NULL, and a comparison with NULL is true for no
    // row.
    const std::vector<std::wstring> keys = {L"17", L"", L"O'Brien"};
    struct VKeyCase
    {
        const wchar_t* sqlTemplate;
        VDBGridStatementKind kind;
        const wchar_t* sql;
        std::vector<std::wstring> params;
    };
    const std::vector<VKeyCase> cases = {
        // Keys and cells in the order they stand; an empty key is NULL, a quote stays a value.
        {L"insert into T values ('$KEY_#0', '$NEW_#1', '$KEY_#2')", VDBGridStatementKind::Insert,
         L"insert into T values (?, ?, ?)", {L"17", L"n", L"O'Brien"}},
        {L"update T set A='$NEW_#1' where P='$KEY_#1' and ID='$OLD_#0'", VDBGridStatementKind::Update,
         L"update T set A=? where P=? and ID=?", {L"n", L"NULL", L"4"}},
        {L"delete from T where P='$KEY_#0' and ID='$OLD_#0' and Q='$KEY_#0'", VDBGridStatementKind::Delete,
         L"delete from T where P=? and ID=? and Q=?", {L"17", L"4", L"17"}},
        // Without quotes, or in other letters, it is no key.
        {L"delete from T where P=$KEY_#0 and Q='$key_#0' and R='$KEY_#' and ID='$OLD_#0'",
         VDBGridStatementKind::Delete, L"delete from T where P=$KEY_#0 and Q='$key_#0' and R='$KEY_#' and ID=?",
         {L"4"}},
    };
    for (const VKeyCase& test : cases)
    {
        // The keys are the last argument and may be omitted, as the other tests do.
        const VDBGridStatement built = BuildDBGridStatement(test.sqlTemplate, test.kind, columns, {L"5", L"n"},
                                                            {L"4", L"o"}, std::locale::classic(), keys);
        EXPECT_EQ(test.sql, built.sql) << test.sqlTemplate;
        std::vector<std::wstring> params;
        for (const VIBField& field : built.params)
            params.push_back(CellText(field));
        EXPECT_EQ(test.params, params) << test.sqlTemplate;
    }
}

// Unlike an unknown column, whose placeholder stays in the text, a missing key throws. Left in
// place, '$KEY_#1' would be compared as an ordinary text, and the statement would run with the
// wrong condition.
TEST(DBGridStatementTest, AKeyBeyondTheKeysIsRefusedBeforeAnythingRuns)
{
    // With a single key only number 0 exists, so 1 is just past the end, and 12 checks a number of
    // two digits.
    for (const wchar_t* text : {L"select * from T where A='$KEY_#1'", L"select * from T where A='$KEY_#12'"})
    {
        try
        {
            BindDBGridKeys(text, {L"17"});
            ADD_FAILURE() << "a missing key must be refused: " << text;
        }
        catch (const VException& error)
        {
            EXPECT_EQ(L"Нет значения ключа", error.GetMessage());
            // The details carry the whole statement, so the faulty template can be found from the
            // error.
            EXPECT_EQ(text, error.GetDetails());
        }
    }
    // Building a statement without the keys argument is refused in the same way, even though its
    // old value could be bound.
    EXPECT_THROW(BuildDBGridStatement(L"delete from T where ID='$OLD_#0' and P='$KEY_#0'",
                                      VDBGridStatementKind::Delete, columns, {}, {L"4"}, std::locale::classic()),
                 VException);
}

TEST(DBGridStatementTest, ChoiceQueriesBindTheirFieldsAndKeysInOrder)
{
    struct VChoiceCase
    {
        const wchar_t* query;
        const wchar_t* sql;
        std::vector<std::wstring> params;
    };
    // %n takes field n of the row, with or without quotes, and '$KEY_#n' takes key n. The
    // parameters follow the text and not the two lists: in the first case the key stands before
    // field 1, giving 17 and then b.
    const std::vector<VChoiceCase> cases = {
        {L"select name from R where road='$KEY_#0' and code='%1'", L"select name from R where road=? and code=?",
         {L"17", L"b"}},
        {L"select name from R where code=%0 and x='%1' and road='$KEY_#0'",
         L"select name from R where code=? and x=? and road=?", {L"a", L"b", L"17"}},
        // "%10" is field 1 and a "0"; a field beyond the row is no placeholder.
        {L"select '%10', '%7' from R", L"select '?0', '%7' from R", {L"b"}},
        {L"select name from R", L"select name from R", {}},
    };
    for (const VChoiceCase& test : cases)
    {
        const VDBGridStatement built = BuildDBGridChoiceStatement(test.query, {L"a", L"b"}, {L"17"});
        EXPECT_EQ(test.sql, built.sql) << test.query;
        std::vector<std::wstring> params;
        for (const VIBField& field : built.params)
            params.push_back(CellText(field));
        EXPECT_EQ(test.params, params) << test.query;
    }
}

TEST(DBGridStatementTest, ShownDatesAreBoundInIsoForm)
{
    const std::locale russian("ru_RU.utf8");
    struct VDateCase
    {
        std::wstring text;
        int type;
        // A reference, so each case must name a locale that outlives the list: the classic one or
        // the local Russian one. A temporary would be gone before the loop reads it.
        const std::locale& locale;
        std::wstring bound;
    };
    // ISO and dotted dates are read under either locale, while 12/16/26 is read here with the
    // classic one, its year becoming 2026. A day without a time in a timestamp column gets
    // 00:00:00. Impossible values such as month 13 or hour 24 are passed on unchanged and not
    // rolled over into another date.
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

// Builds edits of GRID_K by row ID. The table starts with four rows, IDs 1 to 4, which the counts
// in the tests depend on.
class DBGridEditTest : public ::testing::Test
{
protected:
    // The template uses only the new name and the old ID, so the other two values passed are never
    // bound.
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

    // The connection is made from the tables and the transaction runs on the connection. This
    // order of declaration destroys the transaction first and the tables last.
    VGridTables tables;
    std::shared_ptr<VIBDatabase> database = tables.Connect();
    // Stands for the transaction of the grid's owner. Its handle is 0 until something starts it.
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
        // The order matters: row 4 is deleted before row 9 is missed, so the four rows counted
        // below prove that a delete already made was undone.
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
        // The valid delete comes first, so that there is something to roll back when the update
        // fails.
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
    // The query's own text contains the phrase it looks for, so it would count itself. The last
    // condition leaves it out by the MON$ in its text.
    database->ExecuteQuery(shared,
                           "select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID = current_connection "
                           "and MON$SQL_TEXT containing 'from GRID_K where' and MON$SQL_TEXT not containing 'MON$'",
                           rows);
    EXPECT_EQ(0, rows.GetValue(0, 0).GetInt64());
    // Rows 1 and 2 are left at this point. Row 2 is deleted, row 9 is not found, and undoing the
    // edit brings row 2 back while rows 4 and 3 stay deleted.
    EXPECT_THROW(RunDBGridEdit(*database, shared, {}, {Delete(L"2"), Delete(L"9")}), VException);
    VIBDataHandlerParameter left;
    database->ExecuteQuery(shared, "select count(*) from GRID_K", left);
    EXPECT_EQ(2, left.GetValue(0, 0).GetInt64()) << "the failed edit is undone, the first one stays";
}

TEST_F(DBGridEditTest, ARowAnotherTransactionHoldsFailsAtOnceWithoutWaiting)
{
    // A pending change of the row in the shared transaction of the same connection: a waiting
    // edit would never return.
    database->StartTransaction(shared);
    // Left uncommitted, so the row stays held by the shared transaction while the edit tries it
    // from a transaction of its own.
    database->ExecuteText(shared, "update GRID_K set NAME = 'занято' where ID = 2");
    EXPECT_THROW(RunDBGridEdit(*database, shared, DefaultDBGridTransactionFactory(), {Update(L"2", L"другое")}),
                 VException);
    // Releases the row, which the second edit needs to succeed. The old name read next shows that
    // neither change was kept.
    database->Rollback(shared);
    EXPECT_EQ(std::vector<std::wstring>{L"два"}, tables.Committed("select NAME from GRID_K where ID = 2"));

    // A row nobody holds is changed and committed.
    RunDBGridEdit(*database, shared, DefaultDBGridTransactionFactory(), {Update(L"2", L"другое")});
    EXPECT_EQ(std::vector<std::wstring>{L"другое"}, tables.Committed("select NAME from GRID_K where ID = 2"));
    // Counts both transactions: the shared one ended by the rollback and the edits' own, the
    // failed one included.
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
}

TEST_F(DBGridEditTest, WithoutAFactoryEditsWaitInTheSharedTransaction)
{
    // An empty factory selects the shared transaction, which the edit starts itself if its owner
    // has not.
    RunDBGridEdit(*database, shared, {}, {Delete(L"4")});
    ASSERT_NE(0u, shared.handle) << "the shared transaction is started";
    // Committed still finds row 4 because the delete is pending in a transaction that only its
    // owner ends.
    EXPECT_EQ(4u, tables.Committed("select ID from GRID_K").size()) << "nothing is committed by the grid";

    // A failed edit undoes only itself.
    EXPECT_THROW(RunDBGridEdit(*database, shared, {}, {Delete(L"3"), Delete(L"4")}), VException);
    // Read inside the shared transaction, so pending changes count. The failed edit deleted row 3
    // and then missed row 4, already deleted by the first edit; row 3 is back, which leaves 1, 2
    // and 3.
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(shared, "select ID from GRID_K order by ID", rows);
    EXPECT_EQ(3u, rows.GetRowCount());

    // The owner's commit is what makes the first edit visible to others.
    database->Commit(shared);
    EXPECT_EQ(3u, tables.Committed("select ID from GRID_K").size());
}

// An edit that failed and was undone leaves the shared transaction as it found it: no change to
// save or cancel when there was none, the changes still flagged when there were.
TEST_F(DBGridEditTest, AFailedEditLeavesTheChangeFlagAsItWas)
{
    // Started by hand so that the flag is checked on an open transaction that has changed nothing
    // yet.
    database->StartTransaction(shared);
    EXPECT_THROW(RunDBGridEdit(*database, shared, {}, {Delete(L"404")}), VException);
    // A delete did run, but it found no row and was undone, so the flag must not report a change.
    EXPECT_FALSE(shared.executed);
    RunDBGridEdit(*database, shared, {}, {Delete(L"4")});
    EXPECT_TRUE(shared.executed);
    // The opposite danger: restoring the flag must bring back its earlier value and not simply
    // clear it, or the pending delete of row 4 would look like nothing to save.
    EXPECT_THROW(RunDBGridEdit(*database, shared, {}, {Delete(L"404")}), VException);
    EXPECT_TRUE(shared.executed);
    database->Rollback(shared);
}

} // namespace
