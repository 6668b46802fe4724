/*
 * Checks QueryColumnValues on a table of four rows: it appends the single column of a result to
 * the caller's vector as wide strings, in the order the server returns the rows, with markers
 * filled from bound cells. A result of two or three columns throws and leaves the vector empty.
 * Both tests use the database and transaction that come from the base fixture.
 */
#include "dblib/statements/columnvalues.h"

#include "dblib/tests/fixtures/transactiontest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

class ColumnValuesTest : public VTransactionTest
{
protected:
    // The rows go in as 3, 1, 2, 4, so the ID order expected later (5, then 5/1) is not the
    // insertion order. Row 4 has a NULL code, which is read back as an empty string.
    ColumnValuesTest()
        : VTransactionTest({"CREATE TABLE W (ID INTEGER NOT NULL PRIMARY KEY, PARK VARCHAR(20), CODE VARCHAR(10))",
                            "INSERT INTO W (ID, PARK, CODE) VALUES (3, 'Парк 1', '5/1')",
                            "INSERT INTO W (ID, PARK, CODE) VALUES (1, 'Парк 1', '5')",
                            "INSERT INTO W (ID, PARK, CODE) VALUES (2, 'Парк ''2''', '7')",
                            "INSERT INTO W (ID, PARK, CODE) VALUES (4, 'Парк 1', NULL)"})
    {
    }
};

} // namespace

TEST_F(ColumnValuesTest, EveryRowOfTheOneColumnInTheServersOrderWithBoundParameters)
{
    struct Case
    {
        const char* sql;
        std::vector<VIBField> params;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"SELECT CODE FROM W WHERE PARK = ? ORDER BY ID", {VIBField::FromText(L"Парк 1")}, {L"5", L"5/1", L""}},
        // A quote in a value is the value's own.
        {"SELECT CODE FROM W WHERE PARK = ?", {VIBField::FromText(L"Парк '2'")}, {L"7"}},
        {"SELECT CODE FROM W WHERE PARK = ?", {VIBField::FromText(L"Парк 1' OR '1'='1")}, {}},
        {"SELECT ID FROM W WHERE PARK = ? AND ID > ? ORDER BY ID DESC",
         {VIBField::FromText(L"Парк 1"), VIBField::FromInt64(1)},
         {L"4", L"3"}},
        {"SELECT CODE FROM W WHERE ID = 99", {}, {}},
    };
    for (const Case& c : cases)
    {
        // The vector starts with one entry, so a call that cleared it instead of appending would
        // fail the comparison.
        std::vector<std::wstring> values{L"было"};
        QueryColumnValues(*database, transaction, c.sql, c.params, values);
        std::vector<std::wstring> expected{L"было"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(values, expected) << c.sql;
    }
}

TEST_F(ColumnValuesTest, AResultOfOtherThanOneColumnIsRefused)
{
    // The second query matches no row, so its refusal has to come from the column count alone.
    for (const char* sql : {"SELECT ID, CODE FROM W", "SELECT ID, PARK, CODE FROM W WHERE ID = 99"})
    {
        std::vector<std::wstring> values;
        try
        {
            QueryColumnValues(*database, transaction, sql, {}, values);
            ADD_FAILURE() << sql;
        }
        catch (const std::runtime_error& e)
        {
            // With position 0, rfind can match only at the very start, which makes this a prefix
            // test; the text after the bracket is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Запрос должен возвращать одно значение [", 0), 0u) << e.what();
        }
        EXPECT_TRUE(values.empty()) << sql;
    }
}
