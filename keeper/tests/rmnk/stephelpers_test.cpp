/*
 * Tests the helpers that import steps share, one call at a time instead of through a whole step.
 * Most of the tests concern RmnkGetPeriodId, which finds the period of a way for a target table,
 * clears its old rows on request and remembers the outcome in a VRmnkPeriodCache. The cache stands
 * for one step: passing the same one again continues that step, and a new one begins the next. The
 * rest cover mirrored points, the journal's way lookup and date texts.
 */
#include "keeper/rmnk/stephelpers.h"

#include "keeper/imports/srvreporter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

class RmnkStepHelpersTest : public VRmnkStepTest
{
protected:
    // The reporter gets a pointer to the way map of the context, so an id it looks up becomes
    // visible there. The base class is built first, so database, journal and context already exist
    // at this point.
    RmnkStepHelpersTest() : reporter(database, journal, &context.wayIds, -1, "nakl", false) {}

    VSrvReporter reporter;
    VRmnkPeriodCache cache;
};

} // namespace

TEST_F(RmnkStepHelpersTest, AWayIsLookedUpAndClearedOncePerStep)
{
    context.clearData = true;
    // Guards the test itself: with no old rows, the count of 0 after the lookup would prove
    // nothing.
    const VRows before = Rows("select count(*) from apr_boltslot where apr_boltslot_period_id = 2001");
    ASSERT_NE(before, (VRows{{L"0"}}));
    std::int64_t id = 0;
    ASSERT_TRUE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_BOLTSLOT", transaction, cache, reporter));
    EXPECT_EQ(id, 2001);
    EXPECT_EQ(Rows("select count(*) from apr_boltslot where apr_boltslot_period_id = 2001"), (VRows{{L"0"}}));
    // A row written after the first lookup stays through the second.
    Run("insert into apr_boltslot (apr_boltslot_period_id, enu_norma_diameter_id, start_km, start_m, end_km, end_m) "
        "values (2001, 1, 1, 1, 2, 2)");
    // The cache answers this call. Without it the lookup would run again and the clearing would
    // delete the row just inserted.
    ASSERT_TRUE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_BOLTSLOT", transaction, cache, reporter));
    EXPECT_EQ(periodCalls, 1);
    EXPECT_EQ(Rows("select count(*) from apr_boltslot where apr_boltslot_period_id = 2001"), (VRows{{L"1"}}));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(RmnkStepHelpersTest, TheNextStepClearsItsOwnTableForTheSameWay)
{
    context.clearData = true;
    Run("insert into apr_waycat_period (id, adm_way_id, start_date, end_date) values (7001, 1001, '2000-01-01', "
        "'9999-12-31')");
    Run("insert into apr_waycat (apr_waycat_period_id, enu_waycat_id, start_km, start_m, end_km, end_m) "
        "values (7001, 1, 1, 1, 2, 2)");
    std::int64_t id = 0;
    ASSERT_TRUE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_BOLTSLOT", transaction, cache, reporter));
    // The bolt-hole step's own row, written before the category step begins.
    Run("insert into apr_boltslot (apr_boltslot_period_id, enu_norma_diameter_id, start_km, start_m, end_km, end_m) "
        "values (2001, 1, 1, 1, 2, 2)");
    // A new cache makes the lookup run again for the same way, now for the other table. The bolt
    // row must survive, since clearing touches the named table alone.
    VRmnkPeriodCache categories;
    ASSERT_TRUE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_WAYCAT", transaction, categories, reporter));
    EXPECT_EQ(id, 7001);
    EXPECT_EQ(periodCalls, 2);
    EXPECT_EQ(Rows("select count(*) from apr_waycat where apr_waycat_period_id = 7001"), (VRows{{L"0"}}));
    EXPECT_EQ(Rows("select count(*) from apr_boltslot where apr_boltslot_period_id = 2001"), (VRows{{L"1"}}));
}

TEST_F(RmnkStepHelpersTest, WithoutClearingNothingIsDeleted)
{
    const VRows before = Rows("select count(*) from apr_boltslot");
    std::int64_t id = 0;
    ASSERT_TRUE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_BOLTSLOT", transaction, cache, reporter));
    EXPECT_EQ(Rows("select count(*) from apr_boltslot"), before);
}

TEST_F(RmnkStepHelpersTest, AFailedWayIsJournalledOnceAndSkippedSilentlyThen)
{
    const VDebugLogCapture log;
    std::int64_t id = 0;
    EXPECT_FALSE(RmnkGetPeriodId(context, id, L"90001", L"77", "APR_BOLTSLOT", transaction, cache, reporter));
    // The failure is cached like a success: the second call returns false again without another
    // lookup or journal entry.
    EXPECT_FALSE(RmnkGetPeriodId(context, id, L"90001", L"77", "APR_BOLTSLOT", transaction, cache, reporter));
    EXPECT_EQ(periodCalls, 1);
    const std::wstring text = L"Не удалось определить период apr_boltslot_period_id пути 77 направления 90001. "
                              L"Данные этого пути не загружены в таблицу APR_BOLTSLOT";
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-6", text, L"NULL", L""}}));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, text));
}

TEST_F(RmnkStepHelpersTest, AWayOfTwoCurrentPeriodsGetsOneRowNamingThem)
{
    // Way 1001 already has the open period 2001, so two periods are now current. The helper picks
    // neither and deletes neither; it fails and names both ids.
    Run("insert into apr_boltslot_period (id, adm_way_id, start_date, end_date) values (2901, 1001, '2001-01-01', "
        "'9999-12-31')");
    std::int64_t id = 0;
    EXPECT_FALSE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_BOLTSLOT", transaction, cache, reporter));
    EXPECT_FALSE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_BOLTSLOT", transaction, cache, reporter));
    const VRows rows = Journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], L"-6");
    EXPECT_NE(rows[0][2].find(L"2001, 2901"), std::wstring::npos) << WStringToUtf8(rows[0][2]);
    EXPECT_EQ(Rows("select count(*) from apr_boltslot_period where adm_way_id = 1001"), (VRows{{L"2"}}));
}

TEST_F(RmnkStepHelpersTest, APeriodIdThatIsNoNumberIsJournalled)
{
    // Replaces the lookup with one that reports success but yields 12x. A conversion that stops at
    // the first non-digit would accept 12, so the whole text has to be a number.
    context.periodProcessing = [](VSrvReporter&, const std::wstring&, const std::wstring&, const std::string&,
                                  VIBTransaction&, std::wstring& id) {
        id = L"12x";
        return true;
    };
    std::int64_t id = 0;
    EXPECT_FALSE(RmnkGetPeriodId(context, id, L"90001", L"1", "APR_WAYCAT", transaction, cache, reporter));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-6",
                                 L"Не удалось определить период apr_waycat_period_id = 12x пути 1 направления 90001. "
                                 L"Данные этого пути не загружены в таблицу APR_WAYCAT",
                                 L"NULL", L""}}));
}

TEST_F(RmnkStepHelpersTest, TheMirroredPointLiesAsFarBeyondTheCentre)
{
    // Km 12 runs from 12001 (1199 m long), km 13 from 13200.
    struct VCase
    {
        VWayCoord point;
        VWayCoord centre;
        VWayCoord mirrored;
    };
    // In the second case the point lies 1199 m past the centre, the true length of km 12, so its
    // image lies 1199 m before it: 1000 m back is 11 km 1 m, and 199 m more is 10 km 802 m.
    // Counting km 12 as 1000 m would stop at 11 km 1 m. A point on the centre itself has no image.
    const std::vector<VCase> cases = {
        {{11, 501}, {12, 1}, {12, 501}},
        {{13, 1}, {12, 1}, {10, 802}},
        {{12, 1}, {12, 1}, INVALID_WAY_COORD},
        // Km 999 fails in the database, as the centre and as the point.
        {{11, 1}, {999, 1}, INVALID_WAY_COORD},
        {{999, 1}, {11, 1}, INVALID_WAY_COORD},
    };
    // The division by zero raises a database error for km 999, while other kilometres pass through
    // to the base procedure. The helper must turn that error into INVALID_WAY_COORD and not throw.
    copy.Run({"create or alter procedure get_abscoord_fast (adm_way_id bigint, km integer, m double precision, "
              "at_date timestamp) returns (abscoord double precision) as begin "
              "if (km = 999) then abscoord = 1 / 0; "
              "select abscoord from get_abscoord_base(:adm_way_id, :km, :m, :at_date) into :abscoord; suspend; end"});
    for (const VCase& c : cases)
    {
        VWayCoord result;
        EXPECT_EQ(GetMirrorCoord(context, result, transaction, L"90001", L"1", c.point, c.centre), c.mirrored)
            << WStringToUtf8(WayCoordToString(c.point) + L" / " + WayCoordToString(c.centre));
        EXPECT_EQ(result, c.mirrored);
    }
    VWayCoord result;
    // For way 7 the helper throws, unlike the failed coordinates above.
    EXPECT_THROW(GetMirrorCoord(context, result, transaction, L"90001", L"7", {11, 1}, {12, 1}), VSimpleException);
}

TEST_F(RmnkStepHelpersTest, TheJournalFindsAWayWhoseCodesHoldQuotes)
{
    // The journal looks the way up in its own transaction.
    database->ExecuteImmediate(journal, "insert into adm_direction (id, code, name, enu_dir_type_id) "
                                        "values (9601, '9''0', 'Кавычки', 0)");
    // Doubled quotes stand for one in SQL, so the codes are 9'0 and 1'. A lookup that pasted them
    // in undoubled would end its literal too early.
    database->ExecuteImmediate(journal, "insert into adm_way (id, adm_direction_id, code) values (9602, 9601, '1''')");
    EXPECT_EQ(reporter.GetAdmWayId(L"9'0", L"1'"), 9602);
    EXPECT_EQ(context.wayIds.at(L"9'0 - 1'"), 9602);
}

TEST(RmnkDateTest, ADateTextBecomesTheDateOfTheDatabase)
{
    ISC_DATE date = 0;
    ASSERT_TRUE(TextToSqlDate(L"2019-07-05", date));
    std::tm calendar{};
    isc_decode_sql_date(&date, &calendar);
    // std::tm counts years from 1900 and months from 0, so 119 and 6 mean July 2019.
    EXPECT_EQ(calendar.tm_year, 119);
    EXPECT_EQ(calendar.tm_mon, 6);
    EXPECT_EQ(calendar.tm_mday, 5);
    ASSERT_TRUE(TextToSqlDate(L"2020-02-29", date));
    isc_decode_sql_date(&date, &calendar);
    EXPECT_EQ(calendar.tm_mon, 1);
    EXPECT_EQ(calendar.tm_mday, 29);
    // Covers both form and calendar: 2019 has no 29 February and April no 31st. The last text has
    // the right length of ten characters but a sign in place of a digit.
    for (const wchar_t* text :
         {L"2019-7-5", L"", L"NULL", L"20x9-07-05", L"2019-02-29", L"2019-04-31", L"2019-13-05", L"2019-00-05",
          L"2019-07-00", L"2019--1-05"})
        EXPECT_FALSE(TextToSqlDate(text, date)) << WStringToUtf8(text);
}
