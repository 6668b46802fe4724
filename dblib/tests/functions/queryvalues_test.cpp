/*
 * Runs the query helpers of queryvalues.h against a small table and compares the text they give
 * back. The fixture creates the tables, and the tests read them through its shared database and
 * transaction. Results that are not one row of one column come back from SelectSingleValue as
 * empty text, while QueryColumnTexts throws on a wrong column count. The version test differs from
 * the others: it ends the fixture's transaction first and passes just the connection.
 */
#include "dblib/functions/queryvalues.h"

#include "dblib/connection/database.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/transactiontest.h"

#include <gtest/gtest.h>

namespace
{

// Row 1 is complete, row 2 has a NULL name and row 3 a NULL share, so both a filled and a NULL
// cell can be asked for by ID. SRV_VEKTON starts empty, which the version test relies on.
class QueryValuesTest : public VTransactionTest
{
protected:
    QueryValuesTest()
        : VTransactionTest({"CREATE TABLE T_NAMES (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), SHARE DOUBLE PRECISION)",
                            "INSERT INTO T_NAMES VALUES (1, 'первый', 0.5)", "INSERT INTO T_NAMES VALUES (2, NULL, 2)",
                            "INSERT INTO T_NAMES VALUES (3, 'третий', NULL)",
                            "CREATE TABLE SRV_VEKTON (ID INTEGER, VEKTON_VER VARCHAR(64))"})
    {
    }
};

} // namespace

TEST_F(QueryValuesTest, ASingleValueOnlyForOneRowOfOneColumn)
{
    // Two columns, no row, a NULL cell and three rows all give the same empty text, so a caller
    // cannot tell these cases apart by the result. The number 0.5 comes back with a point, not a
    // comma.
    const struct
    {
        const wchar_t* sql;
        const wchar_t* value;
    } cases[] = {
        {L"select name from t_names where id = 1", L"первый"},
        {L"select share from t_names where id = 1", L"0.5"},
        {L"select id, name from t_names where id = 1", L""},
        {L"select name from t_names where id = 9", L""},
        {L"select name from t_names where id = 2", L""},
        {L"select name from t_names", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, SelectSingleValue(database, transaction, c.sql)) << c.sql;
    EXPECT_EQ(L"третий", SelectSingleValueNarrow(database, transaction, "select name from t_names where id = 3"));
}

TEST_F(QueryValuesTest, ABoundSingleValueOnlyForOneRowOfOneColumn)
{
    // The same rules as for plain SQL, with the values passed apart from the text. The long 3
    // finds row 3, and "id > 0" matches three rows, so it gives empty text.
    const struct
    {
        const char* sql;
        std::vector<VIBField> params;
        const wchar_t* value;
    } cases[] = {
        {"select id from t_names where name = ?", {VIBField::FromText(L"первый")}, L"1"},
        {"select name from t_names where id = ?", {VIBField::FromLong(3)}, L"третий"},
        // A quote is a character of the value.
        {"select id from t_names where name = ?", {VIBField::FromText(L"первый' or '1' = '1")}, L""},
        {"select id, name from t_names where id = ?", {VIBField::FromLong(1)}, L""},
        {"select name from t_names where id = ?", {VIBField::FromLong(2)}, L""},
        {"select name from t_names where id > ?", {VIBField::FromLong(0)}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, SelectSingleValue(database, transaction, c.sql, c.params)) << c.sql;
}

TEST_F(QueryValuesTest, ColumnTextsRefuseAnotherShapeAndAppendInRowOrder)
{
    // The vector starts with an entry of its own, to show that new texts go behind what the caller
    // already has.
    std::vector<std::wstring> values{L"before"};
    EXPECT_EQ(L"Запрос не вернул результатов|select id, name from t_names",
              FailureOf([&] { QueryColumnTexts(database, transaction, "select id, name from t_names", values); }));
    // The refusal leaves the caller's vector as it was.
    EXPECT_EQ(std::vector<std::wstring>{L"before"}, values);
    // No rows is not an error here, unlike a second column: nothing is appended.
    QueryColumnTexts(database, transaction, "select name from t_names where id > 5", values);
    EXPECT_EQ(std::vector<std::wstring>{L"before"}, values);
    QueryColumnTexts(database, transaction, "select name from t_names order by id desc", values);
    // Descending IDs 3, 2, 1 give третий, an empty text for the NULL name, then первый. The NULL
    // keeps its place, so positions still match the rows.
    EXPECT_EQ((std::vector<std::wstring>{L"before", L"третий", L"", L"первый"}), values);
    // Cells are bound, never pasted.
    std::vector<std::wstring> bound;
    QueryColumnTexts(database, transaction, "select id from t_names where name = ?", bound,
                     {VIBField::FromText(L"первый' or 1=1 --")});
    EXPECT_TRUE(bound.empty());
    QueryColumnTexts(database, transaction, "select id from t_names where name = ?", bound,
                     {VIBField::FromText(L"третий")});
    EXPECT_EQ(std::vector<std::wstring>{L"3"}, bound);
}

TEST_F(QueryValuesTest, TheLatestVektonVersionOrEmpty)
{
    // The fixture's own transaction must end here, or the open count checked below could not be 0.
    database->Commit(transaction);
    EXPECT_EQ(L"", GetMaxVektonVersion(*database));
    testDatabase.Run({"INSERT INTO SRV_VEKTON VALUES (1, '2.1')", "INSERT INTO SRV_VEKTON VALUES (2, '2.3')",
                      "INSERT INTO SRV_VEKTON VALUES (3, '1.9')"});
    // The highest version is in the middle row, so neither the first nor the last row inserted
    // would pass.
    EXPECT_EQ(L"2.3", GetMaxVektonVersion(*database));
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    database->Disconnect();
    // Without a connection the answer is empty text again, not an exception.
    EXPECT_EQ(L"", GetMaxVektonVersion(*database));
}
