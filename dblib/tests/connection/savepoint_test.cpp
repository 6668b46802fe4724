/*
 * Checks savepoints within one transaction: what a rollback to one undoes, what a release keeps,
 * and which names are accepted. The tests write numbers into a one-column table and read them back
 * through the same transaction, so uncommitted rows count. The fixture's transaction is used
 * without being started in the test body; only after a commit or rollback does a test start it
 * again.
 */
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Only the library's exception counts as a refusal; one of another type passes through and fails
// the test.
bool Throws(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const VException&)
    {
        return true;
    }
    return false;
}

class SavepointTest : public VTransactionTest
{
protected:
    SavepointTest()
        : VTransactionTest({"CREATE TABLE T_ROWS (V INTEGER)"})
    {
    }

    void Insert(int value)
    {
        // The value is also the row's mark: Values() then shows by number which inserts survived.
        database->ExecuteImmediate(transaction, "INSERT INTO T_ROWS (V) VALUES (" + std::to_string(value) + ")");
    }

    // The values in the table as the transaction sees them, ascending.
    std::vector<std::int64_t> Values()
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction, "SELECT V FROM T_ROWS ORDER BY V", rows);
        std::vector<std::int64_t> values;
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            values.push_back(rows.GetValue(i, 0).GetInt64());
        return values;
    }
};

} // namespace

TEST_F(SavepointTest, RollbackToASavepointUndoesOnlyWhatCameAfterIt)
{
    Insert(1);
    database->Savepoint(transaction, "KIND_0");
    Insert(2);
    database->Savepoint(transaction, "KIND_1");
    Insert(3);
    database->RollbackToSavepoint(transaction, "KIND_1");
    // Row 3 came after KIND_1 and is gone; row 2 came before it and stays.
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{1, 2}));
    // The savepoint stays after a rollback to it and can be used again.
    Insert(4);
    database->RollbackToSavepoint(transaction, "KIND_1");
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{1, 2}));
    // KIND_0 is the older savepoint, so going back to it also drops row 2, which the rollbacks to
    // KIND_1 kept.
    database->RollbackToSavepoint(transaction, "KIND_0");
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{1}));
    database->Commit(transaction);

    // A new transaction shows that the commit stored row 1 alone and that the undone rows didn't
    // come back.
    database->StartTransaction(transaction);
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{1}));
}

TEST_F(SavepointTest, ReleaseKeepsTheChangesAndForgetsTheSavepoint)
{
    database->Savepoint(transaction, "STEP");
    Insert(5);
    database->ReleaseSavepoint(transaction, "STEP");
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{5}));
    EXPECT_TRUE(Throws([&] { database->RollbackToSavepoint(transaction, "STEP"); }));
    // The failed statement leaves the transaction usable and its rows in place.
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{5}));
    database->Rollback(transaction);

    // The release made row 5 part of the transaction, not permanent: the full rollback still
    // removes it.
    database->StartTransaction(transaction);
    EXPECT_TRUE(Values().empty());
}

TEST_F(SavepointTest, OnlyPlainIdentifiersAreSent)
{
    // Each name breaks one rule: empty, lower case, a hyphen, a leading digit, a separator with a
    // second statement, a quote, a leading underscore, and 32 characters, one more than the 31
    // accepted below.
    const std::string refused[] = {"", "kind", "KIND-0", "1KIND", "K; COMMIT", "K\"", "_K", std::string(32, 'K')};
    Insert(7);
    for (const std::string& name : refused)
    {
        EXPECT_TRUE(Throws([&] { database->Savepoint(transaction, name); })) << name;
        EXPECT_TRUE(Throws([&] { database->RollbackToSavepoint(transaction, name); })) << name;
        EXPECT_TRUE(Throws([&] { database->ReleaseSavepoint(transaction, name); })) << name;
    }
    // After 24 refusals, three for each of the eight names, the transaction still works and holds
    // its row.
    EXPECT_EQ(Values(), (std::vector<std::int64_t>{7}));
    database->Savepoint(transaction, std::string(31, 'K'));
    database->Savepoint(transaction, "K_09");
}

TEST_F(SavepointTest, NoTransactionIsRefused)
{
    VIBTransaction none;
    EXPECT_TRUE(Throws([&] { database->Savepoint(none, "KIND"); }));
}
