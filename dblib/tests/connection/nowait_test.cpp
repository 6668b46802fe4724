/*
 * Checks that a statement in a no-wait transaction fails at once on a row another transaction
 * holds, and that statements on free rows run. Each test gets its own database with two committed
 * rows and one connection, and the competing lock is taken over a second connection. The other
 * tests commit through such a transaction and start one on an object that was never connected.
 */
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/rowlock.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class NoWaitTransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDatabase.Run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))",
                          "INSERT INTO T (ID, V) VALUES (1, 'a')", "INSERT INTO T (ID, V) VALUES (2, 'b')"});
        database = testDatabase.Connect();
    }

    VTestDatabase testDatabase;
    std::shared_ptr<VIBDatabase> database;
};

} // namespace

TEST_F(NoWaitTransactionTest, ARowAnotherTransactionHoldsFailsAtOnceWithTheServersText)
{
    struct Case
    {
        const char* sql;
        bool refused;
    };
    const Case cases[] = {
        {"UPDATE T SET V = 'x' WHERE ID = 1", true},
        {"DELETE FROM T WHERE ID = 1", true},
        {"UPDATE T SET V = 'y' WHERE ID = 2", false},
        {"INSERT INTO T (ID, V) VALUES (3, 'z')", false},
    };
    for (const Case& c : cases)
    {
        // A new lock for each case, on row 1 alone: the first two statements hit it, while the
        // update of row 2 and the insert of ID 3 touch no held row.
        VRowLock held(testDatabase.Connect(), "UPDATE T SET V = 'held' WHERE ID = 1");
        VIBTransaction transaction;
        database->StartNoWaitTransaction(transaction);
        const std::wstring failure = FailureOf([&] { database->ExecuteImmediate(transaction, c.sql); });
        if (c.refused)
        {
            // The library's own sentence must open the message, at position 0; the server's words
            // may stand anywhere in it.
            EXPECT_EQ(0u, failure.find(L"Не удалось выполнить запрос.|")) << c.sql << ": " << failure;
            EXPECT_NE(std::wstring::npos, failure.find(L"update conflicts with concurrent update")) << c.sql << ": " << failure;
        }
        else
            EXPECT_EQ(L"no exception", failure) << c.sql;
        // Rolled back after a success too, so no case leaves a change behind: the checks after the
        // loop still find 'a' in row 1 and 2 rows, without ID 3.
        database->Rollback(transaction);
        EXPECT_FALSE(held.WasForced()) << c.sql << ": the statement waited for the lock";
    }
    EXPECT_EQ(L"a", SingleText(*database, "SELECT V FROM T WHERE ID = 1"));
    EXPECT_EQ(L"2", SingleText(*database, "SELECT COUNT(*) FROM T"));
}

TEST_F(NoWaitTransactionTest, WritesAndCommitsAsTheOrdinaryTransaction)
{
    VIBTransaction transaction;
    database->StartNoWaitTransaction(transaction);
    database->ExecuteImmediate(transaction, "UPDATE T SET V = 'c' WHERE ID = 2");
    database->Commit(transaction);
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    const auto other = testDatabase.Connect();
    EXPECT_EQ(L"c", SingleText(*other, "SELECT V FROM T WHERE ID = 2"));
}

TEST_F(NoWaitTransactionTest, ADetachedConnectionIsRefused)
{
    VIBDatabase detached;
    VIBTransaction transaction;
    EXPECT_NE(L"no exception", FailureOf([&] { detached.StartNoWaitTransaction(transaction); }));
    // A refused start leaves the handle at 0, so there is nothing to roll back.
    EXPECT_EQ(0u, transaction.handle);
}
