/*
 * Checks the two status texts directly against a database, without a frame. The fixture adds
 * directions, ways and periods to a private copy and then opens a connection and a transaction, in
 * which ReadWayHeader runs its query. Period dates are written relative to CURRENT_DATE, so the
 * cases hold on whatever day the tests run. MakeVektonStatusText gets only the database and needs
 * none of the added rows.
 */
#include "keeper/layout/statustexts.h"

#include "baselib/core/exception.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/connection/database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture's ways, and ways of two further directions whose periods lie around today: the
// direction "90'02" holds a quote.
class KeeperStatusTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Directions come before the ways that refer to them. Way 2005, code "4", gets no period
        // below, which makes it the case of a way without any.
        copy.Run({
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (2001, '90''02', 'С кавычкой', 0)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (2002, '90003', 'Около сегодня', 0)",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (2001, 2001, '1')",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (2002, 2002, '1')",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (2003, 2002, '2')",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (2004, 2002, '3')",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (2005, 2002, '4')",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (2006, 2002, '5')",
        });
        // Way, start date, end date, stretch.
        Period(2001, 2001, "CURRENT_DATE - 100", "CURRENT_DATE + 100", 1, 0, 2, 300);
        // Begins today, and the period of way 2006 ends today. Together they show that both end
        // days count as valid.
        Period(2002, 2002, "CURRENT_DATE", "CURRENT_DATE + 100", 5, 10, 6, 20);
        // Ended yesterday; the next one begins tomorrow. Each misses today by a single day.
        Period(2003, 2003, "CURRENT_DATE - 100", "CURRENT_DATE - 1", 7, 0, 8, 0);
        Period(2004, 2004, "CURRENT_DATE + 1", "CURRENT_DATE + 100", 9, 0, 10, 0);
        Period(2006, 2006, "CURRENT_DATE - 100", "CURRENT_DATE", 11, 0, 12, 0);
        // Connected after the inserts, so the transaction starts with all the rows in place.
        database = copy.Connect();
        database->StartTransaction(transaction);
    }
    void TearDown() override
    {
        // Runs also when SetUp broke off before connecting, or when a test has already ended the
        // transaction itself.
        if (database && transaction.handle != 0)
            database->Rollback(transaction);
    }

    // Adds one period with one stretch, both under the same id. The dates are pasted in as SQL
    // expressions, not as quoted values, which is what allows "CURRENT_DATE + 100".
    void Period(int id, int way, const std::string& start, const std::string& end, int startKm, int startM, int endKm,
                int endM)
    {
        const std::string ids = std::to_string(id);
        copy.Run({"INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (" + ids + ", " +
                      std::to_string(way) + ", " + start + ", " + end + ")",
                  "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, "
                  "start_m, end_km, end_m) VALUES (" +
                      ids + ", " + ids + ", 1001, " + std::to_string(startKm) + ", " + std::to_string(startM) +
                      ", " + std::to_string(endKm) + ", " + std::to_string(endM) + ")"});
    }

    VAprinfoTestDatabaseCopy copy;
    std::shared_ptr<VIBDatabase> database;
    VIBTransaction transaction;
};

} // namespace

TEST_F(KeeperStatusTextTest, TheWayHeaderListsTheStretchesOfThePeriodsValidToday)
{
    struct VHeaderCase
    {
        const wchar_t* direction;
        const wchar_t* way;
        const wchar_t* header;
    };
    const std::vector<VHeaderCase> cases = {
        {L"90001", L"1", L"Направление 90001 путь 1 - 10 км 1 м : 15 км 500 м "},
        {L"90001", L"2", L"Направление 90001 путь 2 - 20 км 0 м : 22 км 0 м 30 км 0 м : 32 км 0 м "},
        // The code's quote is a value, not a piece of the statement.
        {L"90'02", L"1", L"Направление 90'02 путь 1 - 1 км 0 м : 2 км 300 м "},
        // The first and the last day of a period are days of it.
        {L"90003", L"1", L"Направление 90003 путь 1 - 5 км 10 м : 6 км 20 м "},
        {L"90003", L"5", L"Направление 90003 путь 5 - 11 км 0 м : 12 км 0 м "},
        // Ended yesterday, begins tomorrow, no period at all: the header alone.
        {L"90003", L"2", L"Направление 90003 путь 2 - "},
        {L"90003", L"3", L"Направление 90003 путь 3 - "},
        {L"90003", L"4", L"Направление 90003 путь 4 - "},
        // Codes that name no way, one of them a statement's piece if it were pasted in.
        {L"90001", L"9", L"Направление 90001 путь 9 - "},
        {L"90001' or '1'='1", L"1", L"Направление 90001' or '1'='1 путь 1 - "},
    };
    // The header repeats the given codes even when they name nothing: direction 90001 with way 9
    // still gives "Направление 90001 путь 9 - ".
    for (const VHeaderCase& test : cases)
        EXPECT_EQ(ReadWayHeader(*database, transaction, test.direction, test.way), test.header)
            << test.direction << L" " << test.way;
}

TEST_F(KeeperStatusTextTest, AFailedQueryReachesTheCaller)
{
    // Ends the transaction, so the query has to fail. The caller must get the exception and not a
    // header without stretches, which would look like a way with no valid period.
    database->Rollback(transaction);
    EXPECT_THROW(ReadWayHeader(*database, transaction, L"90001", L"1"), VException) << "no transaction";
}

TEST_F(KeeperStatusTextTest, TheVektonTextNamesTheHighestStoredVersion)
{
    EXPECT_EQ(MakeVektonStatusText(*database), L"ВЕКТОН: 2.3");
    // An empty version table and a database that was never connected give the same result, the
    // bare prefix, and neither throws.
    copy.Run({"DELETE FROM srv_vekton"});
    EXPECT_EQ(MakeVektonStatusText(*database), L"ВЕКТОН: ");
    VIBDatabase detached;
    EXPECT_EQ(MakeVektonStatusText(detached), L"ВЕКТОН: ");
}
