/*
 * Checks that UpdateIndexStatistics recomputes the selectivity of the indexes and leaves the
 * connection open under the user it came with, whether the work succeeds or the administrator
 * login fails. The fixture creates its indexes before the rows, so their stored statistics are
 * zero at first and a changed value shows that the recomputation ran.
 */
#include "dblib/functions/indexstatistics.h"

#include "dblib/connection/accounts.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/tests/fixtures/scopedaccounts.h"
#include "dblib/tests/fixtures/testdatabase.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <locale>

namespace
{

class IndexStatisticsTest : public ::testing::Test
{
protected:
    IndexStatisticsTest()
    {
        // Indices made on empty tables keep the selectivity of none until asked to recompute. The
        // connection record of an attach reads the schema version, which the product's account may
        // through its role.
        std::vector<std::string> schema = {"CREATE TABLE SRV_VERSION (ID INTEGER, VERSION INTEGER)",
                                           "GRANT RDB$ADMIN TO USER TORV6",
                                           "CREATE TABLE T_ROWS (ID INTEGER NOT NULL PRIMARY KEY, CODE INTEGER)",
                                           "CREATE INDEX \"index of code\" ON T_ROWS (CODE)"};
        // MOD(I, 4) spreads 400 rows over the codes 0 to 3, 100 rows each, which gives the
        // selectivity 1 / 4.
        std::string insert = "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 400) DO BEGIN "
                             "INSERT INTO T_ROWS VALUES (:I, MOD(:I, 4)); I = I + 1; END END";
        schema.push_back(insert);
        testDatabase.Run(schema);
    }

    VTestDatabase testDatabase;
    // The selectivity is a fraction, so it is scaled to compare as a whole number: 0.25 reads as
    // 250. The index name is matched in lower case because it was created in quotes.
    const char* const codeSelectivity =
        "SELECT CAST(RDB$STATISTICS * 1000 AS INTEGER) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'index of code'";
};

} // namespace

TEST_F(IndexStatisticsTest, EveryIndexIsRecomputedAndTheLoginStaysAsItWas)
{
    // The ordinary account and the administrator's own are both tried, and CURRENT_USER must
    // afterwards name the same one.
    for (const char* user : {"TORV6", "SYSDBA"})
    {
        auto database = std::make_shared<VIBDatabase>();
        database->Connect("", testDatabase.GetPath().c_str(), user, "", true);
        UpdateIndexStatistics(database);
        ASSERT_TRUE(database->IsConnected());
        EXPECT_EQ(Utf8ToWString(user), SingleText(*database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
        // Four codes: a selectivity of a quarter; a name made with quotes works too.
        EXPECT_EQ(L"250", SingleText(*database, codeSelectivity));
        // Counts the indexes of T_ROWS still at zero, which takes in the one behind the primary
        // key.
        EXPECT_EQ(L"0", SingleText(*database, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$STATISTICS = 0 "
                                          "AND RDB$RELATION_NAME = 'T_ROWS'"));
    }
}

TEST_F(IndexStatisticsTest, AFailedAdministratorLoginEndsWithTheLoginItFound)
{
    auto database = std::make_shared<VIBDatabase>();
    database->Connect("", testDatabase.GetPath().c_str(), "TORV6", "", true);
    // Only the administrator's name is changed, to 129 letters that the login must refuse; the
    // other account settings stay as they were.
    VDatabaseAccounts refused = DatabaseAccounts();
    refused.administratorUser = std::string(129, 'A');
    VScopedAccounts accounts(refused);
    EXPECT_THROW(UpdateIndexStatistics(database), VException);
    ASSERT_TRUE(database->IsConnected());
    EXPECT_EQ(L"TORV6", SingleText(*database, "SELECT CURRENT_USER FROM RDB$DATABASE"));
    // The selectivity is still zero, so nothing was recomputed under the ordinary login after the
    // failure.
    EXPECT_EQ(L"0", SingleText(*database, codeSelectivity));
}
