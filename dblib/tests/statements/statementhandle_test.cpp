// Statement handles of the caller's own and the retaining commit of a long import.

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/failureof.h"
#include "dblib/tests/fixtures/transactiontest.h"
#include "baselib/core/exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// The descriptor comes from calloc as one block of variable length, so it has to go back through
// free; the default deleter of unique_ptr would call delete on it.
struct VFreeDescriptor
{
    void operator()(XSQLDA* descriptor) const { std::free(descriptor); }
};
using VDescriptor = std::unique_ptr<XSQLDA, VFreeDescriptor>;

// XSQLDA_LENGTH gives the header plus count entries. Calloc leaves sqld at zero and the data and
// indicator pointers null until a test binds them. The client library reads sqln as the room
// available and reports in sqld how many entries the statement has.
VDescriptor NewDescriptor(int count)
{
    XSQLDA* descriptor = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
    descriptor->version = SQLDA_VERSION1;
    descriptor->sqln = static_cast<ISC_SHORT>(count);
    return VDescriptor(descriptor);
}

class StatementHandleTest : public VTransactionTest
{
protected:
    // NAME has to stay nullable: Insert gives no name at all, and the prepared insert binds a null
    // one for its second row.
    StatementHandleTest() : VTransactionTest({"CREATE TABLE T_ROWS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))"})
    {
    }

    std::int64_t CountIn(VIBDatabase& connection, VIBTransaction& current)
    {
        // The count runs in the transaction passed in, so it includes that transaction's own
        // uncommitted rows.
        VIBDataHandlerParameter rows;
        connection.ExecuteQuery(current, "SELECT COUNT(*) FROM T_ROWS", rows);
        return rows.GetValue(0, 0).GetInt64();
    }

    // The rows as another connection sees them: only what was committed.
    std::int64_t CommittedCount()
    {
        // A connection and a transaction made anew on each call see what was committed before the
        // call, but none of the fixture's pending work.
        auto other = testDatabase.Connect();
        VIBTransaction current;
        other->StartTransaction(current);
        const std::int64_t count = CountIn(*other, current);
        other->Commit(current);
        return count;
    }

    void Insert(int id)
    {
        // The row goes into the fixture's open transaction and is not committed here. ID is the
        // primary key, so a test must not insert an id that is still in the table.
        database->ExecuteImmediate(transaction, "INSERT INTO T_ROWS (ID) VALUES (" + std::to_string(id) + ")");
    }
};

} // namespace

TEST_F(StatementHandleTest, OnePreparedInsertRunsForEveryRowAndIsDroppedAtTheEnd)
{
    // The handle has to be zero before it is allocated; the second call below shows what happens
    // otherwise.
    isc_stmt_handle statement = 0;
    database->AllocateStatement(&statement);
    ASSERT_NE(0u, statement);
    // A handle still allocated is refused before the server is asked, and stays as it was.
    const isc_stmt_handle allocated = statement;
    EXPECT_EQ(L"Не удалось выделить память под запрос.\nNot NULL.|",
              FailureOf([&] { database->AllocateStatement(&statement); }));
    EXPECT_EQ(allocated, statement);

    VDescriptor none = NewDescriptor(1);
    database->PrepareStatement(transaction, &statement, "INSERT INTO T_ROWS (ID, NAME) VALUES (?, ?) RETURNING ID",
                               none.get());
    // The two placeholders need two entries. The count in sqld is checked before sqlvar[1] is
    // touched.
    VDescriptor input = NewDescriptor(2);
    database->DescribeBind(&statement, input.get());
    ASSERT_EQ(2, input->sqld);
    VDescriptor output = NewDescriptor(1);
    database->Describe(&statement, output.get());
    ASSERT_EQ(1, output->sqld);

    std::int32_t id = 0;
    char name[22] = {};
    short nameNull = 0;
    std::int32_t returned = 0;
    short returnedNull = 0;
    // An even sqltype means the value can't be null, so no indicator is bound for the id. Adding 1
    // to a type makes it nullable, and sqlind must then point to a short, as for the name and the
    // returned id.
    input->sqlvar[0].sqltype = SQL_LONG;
    input->sqlvar[0].sqlscale = 0;
    input->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&id);
    input->sqlvar[1].sqltype = SQL_TEXT + 1;
    input->sqlvar[1].sqldata = name;
    input->sqlvar[1].sqlind = &nameNull;
    output->sqlvar[0].sqltype = SQL_LONG + 1;
    output->sqlvar[0].sqldata = reinterpret_cast<ISC_SCHAR*>(&returned);
    output->sqlvar[0].sqlind = &returnedNull;
    // The loop counter is itself the bound buffer: sqldata points at id, so each step changes the
    // value sent without binding again. That is why id is declared outside the loop.
    for (id = 1; id <= 3; ++id)
    {
        const std::string text = "строка " + std::to_string(id);
        // In UTF-8 the text takes 14 bytes (six letters of two bytes, a space and a digit), which
        // fits the 22 of name. No terminating zero is needed, because SQL_TEXT takes its length
        // from sqllen.
        std::memcpy(name, text.data(), text.size());
        input->sqlvar[1].sqllen = static_cast<ISC_SHORT>(text.size());
        // An indicator of -1 sends NULL whatever the buffer holds. Row 2 therefore has no name,
        // and the counts below are 3 for the rows but 2 for COUNT(NAME).
        nameNull = id == 2 ? -1 : 0;
        database->ExecutePreparedReturning(transaction, &statement, input.get(), output.get());
        EXPECT_EQ(id, returned);
    }
    // A successful drop sets the handle back to zero, so the same variable serves below as a
    // handle with nothing to drop.
    database->DropStatement(&statement);
    EXPECT_EQ(0u, statement);
    EXPECT_EQ(3, CountIn(*database, transaction));
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT COUNT(NAME) FROM T_ROWS WHERE NAME STARTING WITH 'строка'", rows);
    EXPECT_EQ(2, rows.GetValue(0, 0).GetInt64());

    // Dropping nothing, or describing with no handle or descriptor, is the caller's mistake.
    EXPECT_THROW(database->DropStatement(&statement), std::runtime_error);
    EXPECT_THROW(database->DropStatement(nullptr), std::runtime_error);
    EXPECT_THROW(database->DescribeBind(&statement, nullptr), std::runtime_error);
    EXPECT_THROW(database->Describe(nullptr, output.get()), std::runtime_error);
}

TEST_F(StatementHandleTest, ServerRefusalsAreNamedWithTheServerText)
{
    // A handle the server never allocated: describing and dropping it fail with the server's words.
    isc_stmt_handle bogus = 0xDEAD;
    const std::wstring bind = FailureOf([&] { database->DescribeBind(&bogus, NewDescriptor(1).get()); });
    EXPECT_EQ(0u, bind.find(L"Не удалось связать входные параметры запроса.|")) << bind;
    // The library's own sentence ends at the bar. A longer message proves that the server's text
    // follows it.
    EXPECT_GT(bind.size(), std::wstring(L"Не удалось связать входные параметры запроса.|").size());
    EXPECT_EQ(0u, FailureOf([&] { database->Describe(&bogus, NewDescriptor(1).get()); })
                      .find(L"Не удалось связать выходные параметры запроса.|"));
    EXPECT_EQ(0u, FailureOf([&] { database->DropStatement(&bogus); }).find(L"Не удалось освободить память из-под запроса.|"));
    // Unlike a successful drop, a refused one doesn't clear the handle.
    EXPECT_EQ(0xDEADu, bogus);

    // Detached, the allocation is refused by the client and the handle stays zero.
    VIBDatabase detached;
    isc_stmt_handle statement = 0;
    EXPECT_EQ(0u, FailureOf([&] { detached.AllocateStatement(&statement); }).find(L"Не удалось выделить память под запрос.|"));
    EXPECT_EQ(0u, statement);
}

TEST_F(StatementHandleTest, RetainingCommitsKeepTheirRowsAndTheTransactionGoesOn)
{
    const isc_tr_handle handle = transaction.handle;
    Insert(1);
    Insert(2);
    EXPECT_TRUE(transaction.executed);
    // The count is taken while the fixture's transaction is open. It must be the same after the
    // retaining commit, since that transaction never closes.
    const std::size_t open = database->GetOpenTransactionCount();
    const std::size_t mark = LogMark();
    database->CommitRetaining(transaction);
    EXPECT_TRUE(LogContains(LogTextsSince(mark), L"Подтверждение транзакции без закрытия: "));
    EXPECT_EQ(handle, transaction.handle);
    // The flag marks work done since the last commit: the inserts set it and the retaining commit
    // clears it, although the handle stays valid.
    EXPECT_FALSE(transaction.executed);
    EXPECT_EQ(open, database->GetOpenTransactionCount());
    EXPECT_EQ(2, CommittedCount());

    // A rollback after it removes only what came later.
    Insert(3);
    // Rollback ends the transaction for good, so a new one is started below before the next
    // insert.
    database->Rollback(transaction);
    EXPECT_EQ(2, CommittedCount());

    // Retained twice and committed at the end: every row stays.
    database->StartTransaction(transaction);
    Insert(4);
    database->CommitRetaining(transaction);
    Insert(5);
    database->CommitRetaining(transaction);
    Insert(6);
    database->Commit(transaction);
    // Rows 1 and 2 from before, plus 4, 5 and 6, make five; row 3 was rolled back.
    EXPECT_EQ(5, CommittedCount());
}

TEST_F(StatementHandleTest, RetainingCommitRefusesWithoutATransactionOrConnection)
{
    VIBTransaction none;
    // The whole message is compared and nothing follows the bar, so this refusal carries no server
    // text.
    EXPECT_EQ(L"Неверный дескриптор транзакции.|", FailureOf([&] { database->CommitRetaining(none); }));
    VIBDatabase detached;
    EXPECT_EQ(L"Нет соединения с базой данных.|", FailureOf([&] { detached.CommitRetaining(transaction); }));
    // A failed commit leaves the transaction open and its work marked.
    Insert(1);
    // A nonzero handle gets past the check for a missing transaction, so the commit itself is what
    // fails.
    VIBTransaction foreign{0xBEEF, true};
    EXPECT_EQ(0u, FailureOf([&] { database->CommitRetaining(foreign); }).find(L"Не удалось"));
    EXPECT_TRUE(foreign.executed);
    EXPECT_EQ(0xBEEFu, foreign.handle);
}

TEST_F(StatementHandleTest, WideFormsRunTheTextAndItsCells)
{
    database->ExecuteTextW(transaction, L"INSERT INTO T_ROWS (ID, NAME) VALUES (1, 'один')");
    // The apostrophe isn't doubled here because the cell travels as a parameter value and is never
    // parsed as SQL.
    database->ExecuteImmediateWithParamsW(transaction, L"INSERT INTO T_ROWS (ID, NAME) VALUES (?, ?)",
                                          {VIBField::FromLong(2), VIBField::FromText(L"д'ва")});
    VIBDataHandlerParameter rows;
    database->ExecuteQuery(transaction, "SELECT NAME FROM T_ROWS ORDER BY ID", rows);
    ASSERT_EQ(2u, rows.GetRowCount());
    EXPECT_EQ(L"один", rows.GetValue(0, 0).ToString(std::locale::classic()));
    EXPECT_EQ(L"д'ва", rows.GetValue(1, 0).ToString(std::locale::classic()));
}
