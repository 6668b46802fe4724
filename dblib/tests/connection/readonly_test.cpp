/*
 * Checks what the read-only and read-committed kinds of transaction let a caller do and see. The
 * first test runs the same writes through two start methods and two guard kinds and expects a
 * refusal from each. The second compares what a snapshot and a read-committed reader count after a
 * commit made beside them, and the third does the same for a read-write read-committed transaction
 * and adds a conflict between two writers. Every test starts from a table with the single
 * committed row ID 1, so the expected counts build on 1.
 */
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Counts inside the caller's transaction, so the result is what that transaction can see, its own
// uncommitted rows included.
std::int64_t CountRows(VIBDatabase& database, VIBTransaction& transaction)
{
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(transaction, "SELECT COUNT(*) FROM T", rows);
    return rows.GetValue(0, 0).GetInt64();
}

class ReadOnlyTransactionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testDatabase.Run({"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)", "INSERT INTO T (ID) VALUES (1)"});
        database = testDatabase.Connect();
    }

    VTestDatabase testDatabase;
    std::shared_ptr<VIBDatabase> database;
};

} // namespace

TEST_F(ReadOnlyTransactionTest, EveryReadOnlyFormRefusesToWrite)
{
    struct Case
    {
        const char* name;
        // Opens a transaction of this form, hands it to the given work and ends it afterwards.
        std::function<void(const std::function<void(VIBTransaction&)>&)> within;
    };
    // Makes a form out of a start method. The inner lambda copies the member pointer, because it
    // runs from the table after this call has returned and its parameter is gone.
    const auto started = [&](VIBTransaction& (VIBDatabase::*start)(VIBTransaction&)) {
        return [this, start](const std::function<void(VIBTransaction&)>& work) {
            VIBTransaction transaction;
            ((*database).*start)(transaction);
            work(transaction);
            database->Rollback(transaction);
        };
    };
    // The same for a guard kind. Nothing commits here, so ending the transaction is left to the
    // guard's destructor; the open count after the loop would show one left behind.
    const auto guarded = [&](VTransactionGuard::VKind kind) {
        return [this, kind](const std::function<void(VIBTransaction&)>& work) {
            VTransactionGuard guard(*database, kind);
            work(guard.Get());
        };
    };
    const Case cases[] = {
        {"StartReadOnlyTransaction", started(&VIBDatabase::StartReadOnlyTransaction)},
        {"StartReadOnlyReadCommittedTransaction", started(&VIBDatabase::StartReadOnlyReadCommittedTransaction)},
        {"guard ReadOnly", guarded(VTransactionGuard::VKind::ReadOnly)},
        {"guard ReadOnlyReadCommitted", guarded(VTransactionGuard::VKind::ReadOnlyReadCommitted)},
    };
    for (const Case& c : cases)
    {
        c.within([&](VIBTransaction& transaction) {
            for (const char* sql : {"INSERT INTO T (ID) VALUES (2)", "DELETE FROM T", "UPDATE T SET ID = 5"})
            {
                try
                {
                    database->ExecuteImmediate(transaction, sql);
                    ADD_FAILURE() << c.name << ": " << sql;
                }
                catch (const VException& e)
                {
                    // The engine's reason is looked for in the details, so a failure for another
                    // cause, such as a wrong table name, doesn't pass as a refusal.
                    EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"read-only")) << c.name << ": " << sql;
                }
            }
            // The three refusals leave the transaction usable and the table as it was: 1 row,
            // where the insert would have made 2 and the delete 0.
            EXPECT_EQ(1, CountRows(*database, transaction)) << c.name;
        });
    }
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    VTransactionGuard look(*database);
    EXPECT_EQ(1, CountRows(*database, look.Get()));
}

TEST_F(ReadOnlyTransactionTest, ReadCommittedSeesWhatWasCommittedSinceAndNothingUncommitted)
{
    const auto second = testDatabase.Connect();
    struct Case
    {
        const char* name;
        VTransactionGuard::VKind kind;
        // The connection that writes: the reader's own, or another one.
        VIBDatabase* writer;
        // What the reader counts once ID 2 is committed: 2 when it reads committed rows, still 1
        // when it keeps the snapshot from its start.
        std::int64_t afterCommit;
    };
    const Case cases[] = {
        {"read committed, same connection", VTransactionGuard::VKind::ReadOnlyReadCommitted, database.get(), 2},
        {"read committed, other connection", VTransactionGuard::VKind::ReadOnlyReadCommitted, second.get(), 2},
        {"snapshot, same connection", VTransactionGuard::VKind::ReadOnly, database.get(), 1},
        {"snapshot, other connection", VTransactionGuard::VKind::ReadOnly, second.get(), 1},
    };
    for (const Case& c : cases)
    {
        {
            // The reader stays open across the write and the commit, since a new one would see ID
            // 2 whatever its kind. The block ends it before the row is removed for the next case.
            VTransactionGuard reader(*database, c.kind);
            EXPECT_EQ(1, CountRows(*database, reader.Get())) << c.name;
            VIBTransaction writing;
            c.writer->StartTransaction(writing);
            c.writer->ExecuteImmediate(writing, "INSERT INTO T (ID) VALUES (2)");
            // An uncommitted row is not waited for: the reader reads the table as committed.
            EXPECT_EQ(1, CountRows(*database, reader.Get())) << c.name;
            c.writer->Commit(writing);
            EXPECT_EQ(c.afterCommit, CountRows(*database, reader.Get())) << c.name;
        }
        // Back to the single row ID 1; without this the next insert of ID 2 would break the
        // primary key.
        testDatabase.Run({"DELETE FROM T WHERE ID = 2"});
    }
}

TEST_F(ReadOnlyTransactionTest, TheReadWriteReadCommittedFormWritesSeesCommitsAndDoesNotWait)
{
    const auto second = testDatabase.Connect();
    VIBTransaction frame;
    database->StartReadCommittedTransaction(frame);
    database->ExecuteImmediate(frame, "INSERT INTO T (ID) VALUES (2)");
    // From here the row has ID 10 for this transaction and ID 1 for the others, until the commit.
    // That is why the second connection still finds it below with ID = 1.
    database->ExecuteImmediate(frame, "UPDATE T SET ID = 10 WHERE ID = 1");
    EXPECT_TRUE(frame.executed);
    EXPECT_EQ(2, CountRows(*database, frame));

    // Another connection's commit shows in the same open transaction.
    {
        VTransactionGuard other(*second);
        second->ExecuteImmediate(other.Get(), "INSERT INTO T (ID) VALUES (3)");
        other.Commit();
    }
    // Its own rows 10 and 2, and the committed row 3.
    EXPECT_EQ(3, CountRows(*database, frame));

    // A row the open transaction changed is refused at once to another one, not waited for.
    VIBTransaction blocked;
    second->StartReadCommittedTransaction(blocked);
    try
    {
        second->ExecuteImmediate(blocked, "UPDATE T SET ID = 20 WHERE ID = 1");
        ADD_FAILURE() << "the changed row was written by a second transaction";
    }
    catch (const VException& e)
    {
        EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"conflict")) << e.GetDetails();
    }
    second->Rollback(blocked);

    database->Commit(frame);
    VTransactionGuard look(*second);
    // Rows 10, 2 and 3: the refused update left no ID 20 behind.
    EXPECT_EQ(3, CountRows(*second, look.Get()));
}
