// The database editor's functions over the schema's own routines and tables, on a copy of the
// a-priori test database (the fixture way 1001: km 12 of 1199 m starts at 12001, km 13 of 900 m
// at 13200).

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"
#include "dblib/functions/nonstandardkm.h"
#include "dblib/functions/waycoordinates.h"
#include "dblib/services/databaseinfo.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>

#include <locale>

namespace
{

class KeeperFunctionsTest : public ::testing::Test
{
protected:
    KeeperFunctionsTest() : database(copy.Connect()) { database->StartTransaction(transaction); }
    ~KeeperFunctionsTest() override
    {
        if (transaction.handle)
            database->Rollback(transaction);
    }

    double AbsCoordByTheDatabase(const VWayCoord& coord)
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction,
                                         "select abscoord from get_abscoord_fast(1001, ?, ?, current_date)",
                                         {VIBField::FromLong(coord.km), VIBField::FromDouble(coord.m)}, rows);
        return rows.GetValue(0, 0).GetDouble();
    }

    VWayCoord RealCoordByTheDatabase(double absCoord)
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, "select km, m from get_realcoord_fast(1001, ?, current_date)",
                                         {VIBField::FromDouble(absCoord)}, rows);
        return VWayCoord(static_cast<std::int32_t>(rows.GetValue(0, 0).GetInt64()),
                         static_cast<float>(rows.GetValue(0, 1).GetDouble()));
    }

    // The cached starts of km 12 and 13, as the transaction (or another connection) sees them.
    std::vector<std::wstring> Starts(VIBDatabase& connection, VIBTransaction& current)
    {
        VIBDataHandlerParameter rows;
        connection.ExecuteQuery(current, "select abs_start from tpl_nst_km where id in (1001, 1002) order by id", rows);
        return {rows.GetValue(0, 0).ToString(std::locale::classic()), rows.GetValue(1, 0).ToString(std::locale::classic())};
    }

    std::vector<std::wstring> CommittedStarts()
    {
        auto other = copy.Connect();
        VIBTransaction current;
        other->StartTransaction(current);
        const std::vector<std::wstring> starts = Starts(*other, current);
        other->Commit(current);
        return starts;
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction transaction;
};

} // namespace

TEST_F(KeeperFunctionsTest, AbsoluteCoordinatesAreTheDatabaseFunctions)
{
    EXPECT_DOUBLE_EQ(13200.0, QueryAbsCoordFast(database, transaction, L"1001", VWayCoord(13, 1)));
    for (const VWayCoord& coord : {VWayCoord(10, 1), VWayCoord(12, 600.25f), VWayCoord(12, 1199.5f),
                                   VWayCoord(14, 899.125f), VWayCoord(40, 12.5f)})
        EXPECT_NEAR(AbsCoordByTheDatabase(coord), QueryAbsCoordFast(database, transaction, L"1001", coord), 1e-6)
            << coord.km << " " << coord.m;
    // The way id is a bound text: one that is no number is the server's refusal.
    EXPECT_THROW(QueryAbsCoordFast(database, transaction, L"1001' or 1=1", VWayCoord(13, 1)), VException);
}

TEST_F(KeeperFunctionsTest, WayCoordinatesAreTheDatabaseFunctionsOfTwelveSignificantDigits)
{
    EXPECT_EQ(VWayCoord(13, 1), QueryRealCoordFast(database, transaction, L"1001", 13200.0));
    EXPECT_EQ(VWayCoord(12, 601.5f), QueryRealCoordFast(database, transaction, L"1001", 12601.5));
    for (const double absCoord : {10001.0, 12000.999, 14099.75, 15599.0, 30250.5})
        EXPECT_EQ(RealCoordByTheDatabase(absCoord), QueryRealCoordFast(database, transaction, L"1001", absCoord))
            << absCoord;

    // Seven integer digits and six decimals go with five: ...12550 is a metre of ...126, the
    // unrounded ...1254996 one of ...125.
    const double unrounded = 1234567.1254996;
    EXPECT_DOUBLE_EQ(1234567.1255, RoundToSignificantDigits(unrounded, 12));
    const VWayCoord sent = RealCoordByTheDatabase(1234567.1255);
    ASSERT_NE(sent, RealCoordByTheDatabase(unrounded));
    EXPECT_EQ(sent, QueryRealCoordFast(database, transaction, L"1001", unrounded));
}

TEST_F(KeeperFunctionsTest, KilometreStartsAreFilledOnlyWhereEmptyAndNothingIsCommitted)
{
    const std::vector<std::wstring> committed = CommittedStarts();
    EXPECT_EQ((std::vector<std::wstring>{L"12001", L"13200"}), committed);
    // A start of its own on km 12, none on km 13 (the trigger leaves changes of the cache alone).
    database->ExecuteImmediate(transaction, "update tpl_nst_km set abs_start = -5 where id = 1001");
    database->ExecuteImmediate(transaction, "update tpl_nst_km set abs_start = null where id = 1002");
    const isc_tr_handle handle = transaction.handle;
    UpdateNstKmAbsStart(database, transaction);
    EXPECT_EQ((std::vector<std::wstring>{L"-5", L"13200"}), Starts(*database, transaction));
    // Computed as the schema's routine does for the period's way and start date.
    VIBDataHandlerParameter base;
    database->ExecuteQuery(transaction, "select abscoord from get_abscoord_base(1001, 13, 1, '2000-01-01')", base);
    EXPECT_EQ(base.GetValue(0, 0).ToString(std::locale::classic()), Starts(*database, transaction)[1]);

    ResetNstKmAbsStart(database, transaction);
    EXPECT_EQ((std::vector<std::wstring>{L"", L""}), Starts(*database, transaction));
    UpdateNstKmAbsStart(database, transaction);
    EXPECT_EQ((std::vector<std::wstring>{L"12001", L"13200"}), Starts(*database, transaction));

    // All of it in the caller's transaction, which neither call committed.
    EXPECT_EQ(handle, transaction.handle);
    database->ExecuteImmediate(transaction, "update tpl_nst_km set abs_start = -7 where id = 1002");
    UpdateNstKmAbsStart(database, transaction);
    EXPECT_EQ(committed, CommittedStarts());
    database->Rollback(transaction);
    EXPECT_EQ(committed, CommittedStarts());
}

namespace
{

// One change of the fixture way's non-standard kilometres and the coordinates it gives, worked
// out from the kilometres' lengths: km 10 and 11 of 1000 m from metre 1 (the way starts at km 10
// m 1), km 12 of 1199 m (row 1001), km 13 of 900 m (row 1002), every kilometre after of 1000 m.
struct VKmChange
{
    const char* name;
    std::vector<std::string> statements;
    std::vector<std::pair<VWayCoord, double>> coords;
    // The length sums the schema keeps in period 1001 as "km:sum/count", one per kilometre.
    std::string sums;
};

const std::vector<VKmChange> KM_CHANGES = {
    {"as loaded", {}, {{VWayCoord(10, 1), 10001}, {VWayCoord(13, 1), 13200}, {VWayCoord(15, 1), 15100}},
     "12:1199/1 13:2099/2"},
    {"a kilometre added after the last",
     {"insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 14, 1, 801, 800)"},
     {{VWayCoord(14, 1), 14100}, {VWayCoord(14, 800.5f), 14899.5}, {VWayCoord(15, 1), 14900},
      {VWayCoord(16, 10), 15909}},
     "12:1199/1 13:2099/2 14:2899/3"},
    {"a kilometre added before the others",
     {"insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 11, 1, 1101, 1100)"},
     {{VWayCoord(11, 1), 11001}, {VWayCoord(12, 1), 12101}, {VWayCoord(12, 1199), 13299},
      {VWayCoord(14, 1), 14200}},
     "11:1100/1 12:2299/2 13:3199/3"},
    {"a kilometre deleted", {"delete from tpl_nst_km where id = 1001"},
     {{VWayCoord(12, 1000), 13000}, {VWayCoord(13, 1), 13001}, {VWayCoord(14, 1), 13901}}, "13:900/1"},
    {"a length changed", {"update tpl_nst_km set end_m = 951, len = 950 where id = 1002"},
     {{VWayCoord(13, 950), 14149}, {VWayCoord(14, 1), 14150}}, "12:1199/1 13:2149/2"},
    {"a kilometre moved below the others", {"update tpl_nst_km set km = 11 where id = 1002"},
     {{VWayCoord(11, 900), 11900}, {VWayCoord(12, 1), 11901}, {VWayCoord(13, 1), 13100}, {VWayCoord(14, 1), 14100}},
     "11:900/1 12:2099/2"},
    {"a later period in force gives km 13 another length",
     {"insert into tpl_nst_km_period (id, adm_way_id, start_date, end_date) values (1099, 1001, '2010-01-01', "
      "'9999-12-31')",
      "insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1099, 13, 1, 701, 700)"},
     {{VWayCoord(13, 1), 13200}, {VWayCoord(13, 700), 13899}, {VWayCoord(14, 1), 13900}}, "12:1199/1 13:2099/2"},
    {"the period deleted", {"delete from tpl_nst_km_period where id = 1001"},
     {{VWayCoord(12, 1000), 13000}, {VWayCoord(13, 1), 13001}, {VWayCoord(14, 1), 14001}}, ""},
};

} // namespace

// Whether the kilometres change one by one through the trigger or in a bulk import that leaves the
// length sums to recompute, every coordinate is the one the lengths give, in both directions.
TEST_F(KeeperFunctionsTest, CoordinatesFollowEveryChangeOfTheNonStandardKilometres)
{
    const auto expectCoords = [&](const VKmChange& change) {
        for (const auto& [coord, abs] : change.coords)
        {
            EXPECT_DOUBLE_EQ(abs, QueryAbsCoordFast(database, transaction, L"1001", coord)) << coord.km << " " << coord.m;
            EXPECT_EQ(coord, QueryRealCoordFast(database, transaction, L"1001", abs)) << abs;
        }
    };
    const auto sums = [&] {
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction,
                               "select km, len_sum, len_count from tpl_nst_km where tpl_nst_km_period_id = 1001 "
                               "order by km",
                               rows);
        std::string text;
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            text += (i ? " " : "") + std::to_string(rows.GetValue(i, 0).GetInt64()) + ":" +
                    WStringToUtf8(rows.GetValue(i, 1).ToString(std::locale::classic())) + "/" +
                    WStringToUtf8(rows.GetValue(i, 2).ToString(std::locale::classic()));
        return text;
    };
    const auto pending = [&] {
        VIBDataHandlerParameter rows;
        database->ExecuteQuery(transaction,
                               "select count(*) from tpl_nst_km_period where len_sum_from_km is not null", rows);
        return rows.GetValue(0, 0).GetInt64();
    };
    for (const VKmChange& change : KM_CHANGES)
        for (const bool bulk : {false, true})
        {
            SCOPED_TRACE(std::string(change.name) + (bulk ? ", in a bulk import" : ", through the trigger"));
            if (bulk)
            {
                VIBDataHandlerParameter set;
                database->ExecuteQuery(
                    transaction,
                    "select rdb$set_context('USER_TRANSACTION', 'NST_KM_BULK_IMPORT', '1') from rdb$database", set);
            }
            for (const std::string& statement : change.statements)
                database->ExecuteImmediate(transaction, statement);
            // Before the import's recomputation the routines sum the kilometres themselves.
            expectCoords(change);
            if (bulk)
                UpdateNstKmAbsStart(database, transaction);
            EXPECT_EQ(0, pending());
            EXPECT_EQ(change.sums, sums());
            expectCoords(change);
            database->Rollback(transaction);
            database->StartTransaction(transaction);
        }
}

// The kept length sums of a period come from rows that one transaction changes at a time: a
// kilometre added by another, which the first cannot see, would be left out of the sums after it.
TEST_F(KeeperFunctionsTest, CoordinateSumsOfAPeriodAreChangedByOneTransactionAtATime)
{
    database->ExecuteImmediate(
        transaction,
        "insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (1001, 14, 1, 801, 800)");
    auto other = copy.Connect();
    VIBTransaction concurrent;
    // Without waiting for the lock, which this thread holds.
    other->StartNoWaitTransaction(concurrent);
    EXPECT_THROW(other->ExecuteImmediate(concurrent, "insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, "
                                                     "end_m, len) values (1001, 15, 1, 801, 800)"),
                 VException);
    EXPECT_THROW(other->ExecuteImmediate(concurrent, "delete from tpl_nst_km where id = 1002"), VException);
    // Another way's period is free.
    other->ExecuteImmediate(
        concurrent,
        "insert into tpl_nst_km (tpl_nst_km_period_id, km, start_m, end_m, len) values (5001, 14, 1, 801, 800)");
    other->Rollback(concurrent);
}

TEST_F(KeeperFunctionsTest, TheLatestVektonVersionOfTheFixture)
{
    EXPECT_EQ(L"2.3", GetMaxVektonVersion(*database));
}
