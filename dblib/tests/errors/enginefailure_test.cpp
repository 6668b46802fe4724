#include "dblib/errors/enginefailure.h"

#include "dblib/connection/database.h"
#include "dblib/tests/fixtures/filesizelimit.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The failure a statement run in a transaction of its own (rolled back) throws; it must throw one.
VEngineException FailureOf(VIBDatabase& database, const std::function<void(VIBTransaction&)>& statement)
{
    VIBTransaction transaction;
    database.StartTransaction(transaction);
    try
    {
        statement(transaction);
    }
    catch (const VEngineException& e)
    {
        database.Rollback(transaction);
        return e;
    }
    database.Rollback(transaction);
    throw std::runtime_error("the statement did not fail");
}

} // namespace

// Each failure is classified by the engine's own codes: the refusals of a row's values pass,
// every failure of the statement or the database itself does not.
TEST(EngineFailureTest, TheEnginesRefusalOfARowsValuesIsToldFromEveryOtherFailure)
{
    VTestDatabase file("enginefailure.fdb");
    file.Run({"create table parent (id integer primary key)",
              "create table child (id integer primary key, parent_id integer references parent (id), "
              "amount integer check (amount >= 0), name varchar(4) not null, small smallint)",
              "create exception e_refused 'Строка отклонена'",
              "create table guarded (id integer)",
              "create trigger t_guarded for guarded before insert as begin if (new.id < 0) then exception "
              "e_refused; end",
              "insert into parent (id) values (1)", "insert into child (id, parent_id, amount, name) values (1, 1, 0, 'a')"});
    const std::shared_ptr<VIBDatabase> database = file.Connect();
    struct VCase
    {
        const char* name;
        const char* sql;
        std::vector<VIBField> params;
        bool refusal;
    };
    const std::vector<VCase> cases = {
        {"a primary key twin", "insert into child (id, name) values (?, 'b')", {VIBField::FromLong(1)}, true},
        {"a missing parent", "insert into child (id, parent_id, name) values (2, ?, 'b')", {VIBField::FromLong(9)},
         true},
        {"a check", "insert into child (id, amount, name) values (3, ?, 'b')", {VIBField::FromLong(-1)}, true},
        {"a NULL where none may be", "insert into child (id, name) values (?, null)", {VIBField::FromLong(4)}, true},
        {"a text too long", "insert into child (id, name) values (5, ?)", {VIBField::FromText(L"слишком")}, true},
        {"a number past its column", "insert into child (id, name, small) values (6, 'b', ?)",
         {VIBField::FromLong(100000)}, true},
        {"a text that is no number", "insert into child (id, name, small) values (7, 'b', cast(? as varchar(9)))",
         {VIBField::FromText(L"сто")}, true},
        {"a trigger's exception", "insert into guarded (id) values (?)", {VIBField::FromLong(-1)}, true},
        {"a table the database lacks", "insert into nowhere (id) values (?)", {VIBField::FromLong(1)}, false},
        {"a parent still referenced", "delete from parent where id = ?", {VIBField::FromLong(1)}, true},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VEngineException e = FailureOf(*database, [&](VIBTransaction& transaction) {
            database->ExecuteCachedWithParams(transaction, c.sql, c.params);
        });
        EXPECT_FALSE(e.GetCodes().empty());
        EXPECT_EQ(e.GetSqlState().size(), 5u);
        EXPECT_EQ(IsRowValueRefusal(e), c.refusal) << WStringToUtf8(e.GetDetails()) << " " << e.GetSqlState();
    }
}

// A file that cannot grow, as on a full disk: the insert fails with the engine's I/O error, which
// no import may take for a refused row.
TEST(EngineFailureTest, AFullDiskIsNoRefusalOfARow)
{
    VTestDatabase file("enginefull.fdb");
    file.Run({"create table wide (id integer primary key, filler varchar(4000))"});
    const std::shared_ptr<VIBDatabase> database = file.Connect();
    const VEngineException e = FailureOf(*database, [&](VIBTransaction& transaction) {
        const VDatabaseCannotGrow full(file.GetPath());
        for (int i = 0; i < 100000; ++i)
            database->ExecuteCachedWithParams(transaction, "insert into wide (id, filler) values (?, ?)",
                                              {VIBField::FromLong(i), VIBField::FromText(std::wstring(4000, L'x'))});
    });
    const std::vector<ISC_STATUS>& codes = e.GetCodes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), isc_io_error), codes.end()) << WStringToUtf8(e.GetDetails());
    EXPECT_FALSE(IsRowValueRefusal(e));
    EXPECT_TRUE(IsStorageFailure(e));
}

// Only a page that could not be read or written may have left the file damaged, and each such
// failure is counted; a file that is not there, a lock conflict or a refused row is none.
TEST(EngineFailureTest, AStorageFailureIsAPageThatCouldNotBeReadOrWritten)
{
    const ISC_STATUS write[] = {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_write_err, isc_arg_unix, 28, isc_arg_end};
    const ISC_STATUS read[] = {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_read_err, isc_arg_end};
    const ISC_STATUS missing[] = {isc_arg_gds, isc_io_error, isc_arg_gds, isc_io_open_err, isc_arg_unix, 2, isc_arg_end};
    const ISC_STATUS lock[] = {isc_arg_gds, isc_lock_conflict, isc_arg_end};
    EXPECT_TRUE(IsStorageFailure(StatusCodes(write)));
    EXPECT_TRUE(IsStorageFailure(StatusCodes(read)));
    EXPECT_FALSE(IsStorageFailure(StatusCodes(missing)));
    EXPECT_FALSE(IsStorageFailure(StatusCodes(lock)));
    EXPECT_FALSE(IsStorageFailure(VSimpleException(L"Значение не число", L"")));

    const std::uint64_t before = GetStorageFailureCount();
    const VEngineException failed(L"Не удалось выполнить запрос.", write, L"", 0);
    EXPECT_TRUE(IsStorageFailure(failed));
    EXPECT_EQ(GetStorageFailureCount(), before + 1);
    const VEngineException refused(L"Не удалось выполнить запрос.", lock, L"", 0);
    EXPECT_EQ(GetStorageFailureCount(), before + 1);
    // A failure raised as a standard exception is counted from its status vector.
    CountStorageFailure(read);
    CountStorageFailure(missing);
    EXPECT_EQ(GetStorageFailureCount(), before + 2);
}

// A failure that never reached the engine is the row's own; an empty vector refuses nothing.
TEST(EngineFailureTest, AFailureOutsideTheEngineIsTheRows)
{
    EXPECT_TRUE(IsRowValueRefusal(VSimpleException(L"Значение не число", L"")));
    EXPECT_FALSE(IsRowValueRefusal({}, ""));
    const ISC_STATUS lock[] = {isc_arg_gds, isc_lock_conflict, isc_arg_gds, isc_unique_key_violation, isc_arg_end};
    EXPECT_EQ(StatusCodes(lock), (std::vector<ISC_STATUS>{isc_lock_conflict, isc_unique_key_violation}));
    EXPECT_FALSE(IsRowValueRefusal(StatusCodes(lock), "40001"));
    const ISC_STATUS clean[] = {isc_arg_gds, 0, isc_arg_end};
    EXPECT_TRUE(StatusCodes(clean).empty());
}
