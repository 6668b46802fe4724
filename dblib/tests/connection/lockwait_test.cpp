#include "dblib/connection/database.h"
#include "dblib/errors/enginefailure.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/rowlock.h"
#include "dblib/tests/fixtures/testdatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class LockWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDatabase.Run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))",
                          "INSERT INTO T (ID, V) VALUES (1, 'a')"});
        database = testDatabase.Connect();
        database->SetLockWaitSource([this] { return bound; });
        database->SetLockWaitObserver([this](int seconds) {
            told.push_back(seconds);
            if (onWait)
                onWait();
        });
    }

    // The codes of the statement's failure; empty when it ran.
    std::vector<ISC_STATUS> CodesOf(VIBTransaction& transaction, const std::string& sql)
    {
        try
        {
            database->ExecuteImmediate(transaction, sql);
        }
        catch (const VEngineException& failure)
        {
            return failure.GetCodes();
        }
        return {};
    }

    VTestDatabase testDatabase;
    std::shared_ptr<VIBDatabase> database;
    int bound = 2;
    std::vector<int> told;
    std::function<void()> onWait;
};

} // namespace

// A row that another transaction holds makes the statement wait for the bound, telling each
// second, then fail as a lock conflict; the row and the transaction stay usable.
TEST_F(LockWaitTest, AHeldRowFailsAsALockConflictAfterTheBound)
{
    VRowLock held(testDatabase.Connect(), "UPDATE T SET V = 'held' WHERE ID = 1");
    for (const char* sql : {"UPDATE T SET V = 'x' WHERE ID = 1", "DELETE FROM T WHERE ID = 1"})
    {
        told.clear();
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        EXPECT_EQ(2, transaction.lockWaitSeconds);
        const std::vector<ISC_STATUS> codes = CodesOf(transaction, sql);
        EXPECT_EQ(VRowConflict::Lock, FindRowConflict(codes)) << sql;
        EXPECT_EQ(VRowConflict::Lock, transaction.conflict) << sql;
        // Told after each step of the wait, and once more when it was over.
        ASSERT_GE(told.size(), 2u) << sql;
        EXPECT_GE(told.front(), 1) << sql;
        EXPECT_EQ(0, told.back()) << sql;
        database->ExecuteImmediate(transaction, "INSERT INTO T (ID, V) VALUES (2, 'b')");
        database->Rollback(transaction);
    }
    EXPECT_FALSE(held.WasForced()) << "the statement waited past its bound";
}

// The holder ends while the statement waits: a rollback lets it through, a commit after the
// statement's snapshot makes it an update conflict.
TEST_F(LockWaitTest, TheWaitEndsWithTheHoldersEnd)
{
    bound = 30;
    {
        VRowLock held(testDatabase.Connect(), "UPDATE T SET V = 'held' WHERE ID = 1");
        onWait = [&held] { held.Release(); };
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        EXPECT_EQ(L"no exception",
                  FailureOf([&] { database->ExecuteImmediate(transaction, "UPDATE T SET V = 'x' WHERE ID = 1"); }));
        EXPECT_EQ(VRowConflict::None, transaction.conflict);
        database->Commit(transaction);
        EXPECT_FALSE(held.WasForced());
        ASSERT_EQ(2u, told.size());
        EXPECT_EQ(0, told.back());
    }
    {
        const auto other = testDatabase.Connect();
        VIBTransaction holder;
        other->StartTransaction(holder);
        other->ExecuteImmediate(holder, "UPDATE T SET V = 'other' WHERE ID = 1");
        onWait = [&] {
            if (holder.handle)
                other->Commit(holder);
        };
        told.clear();
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        EXPECT_EQ(VRowConflict::Lock, FindRowConflict(CodesOf(transaction, "UPDATE T SET V = 'y' WHERE ID = 1")));
        database->Rollback(transaction);
        ASSERT_EQ(2u, told.size());
        EXPECT_EQ(0, told.back());
    }
    EXPECT_EQ(L"other", SingleText(*database, "SELECT V FROM T WHERE ID = 1"));
}

// The same new key entered by two transactions: the second waits for the first, and fails as a
// key conflict when the first commits or outlasts the bound.
TEST_F(LockWaitTest, TheSameNewKeyOfAnotherTransactionIsAConflict)
{
    for (const bool commits : {true, false})
    {
        const auto other = testDatabase.Connect();
        VIBTransaction holder;
        other->StartTransaction(holder);
        other->ExecuteImmediate(holder, commits ? "INSERT INTO T (ID, V) VALUES (5, 'first')"
                                                : "INSERT INTO T (ID, V) VALUES (6, 'first')");
        onWait = [&] {
            if (commits && holder.handle)
                other->Commit(holder);
        };
        told.clear();
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        const std::string key = commits ? "5" : "6";
        const std::string sql = "INSERT INTO T (ID, V) VALUES (" + key + ", 'second')";
        EXPECT_EQ(VRowConflict::Key, FindRowConflict(CodesOf(transaction, sql))) << commits;
        EXPECT_EQ(transaction.conflictKey, "INTEG_2") << commits;
        ASSERT_FALSE(told.empty()) << commits << ": the statement did not wait";
        EXPECT_EQ(0, told.back()) << commits;
        database->Rollback(transaction);
        if (holder.handle)
            other->Rollback(holder);
    }
}

// Without a source, and with a bound of 0, the transaction is the one of the empty parameter
// block: no bound, no step, and nothing told.
TEST_F(LockWaitTest, NoBoundStartsTheDefaultTransaction)
{
    for (const bool withSource : {false, true})
    {
        if (withSource)
            bound = 0;
        else
            database->SetLockWaitSource({});
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        EXPECT_EQ(0, transaction.lockWaitSeconds);
        database->ExecuteImmediate(transaction, "UPDATE T SET V = 'z' WHERE ID = 1");
        database->Commit(transaction);
    }
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(L"z", SingleText(*database, "SELECT V FROM T WHERE ID = 1"));
}
