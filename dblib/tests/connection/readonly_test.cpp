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
        std::function<void(const std::function<void(VIBTransaction&)>&)> within;
    };
    const auto started = [&](VIBTransaction& (VIBDatabase::*start)(VIBTransaction&)) {
        return [this, start](const std::function<void(VIBTransaction&)>& work) {
            VIBTransaction transaction;
            ((*database).*start)(transaction);
            work(transaction);
            database->Rollback(transaction);
        };
    };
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
                    EXPECT_NE(std::wstring::npos, e.GetDetails().find(L"read-only")) << c.name << ": " << sql;
                }
            }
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
        testDatabase.Run({"DELETE FROM T WHERE ID = 2"});
    }
}
