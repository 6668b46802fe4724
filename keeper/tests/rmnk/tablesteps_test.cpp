/*
 * Runs the imports of sleeper types and of curve points against the test database. A test fills
 * the package table, GB or PLAN, calls the step with the fixture's context and a set of counters,
 * then compares the stored rows and the journal. The journal is read in id order, so the expected
 * entries follow the rows of the package and end with the summary. The point tests also repeat the
 * import, with and without clearing, to pin when a point counts as already stored.
 */
#include "keeper/rmnk/rmnktablesteps.h"

#include "keeper/tests/rmnk/rmnkstepdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

class RmnkTableStepTest : public VRmnkStepTest
{
protected:
    // A section within one kilometre, from metre 5. The last two parameters exist to spoil a row,
    // by an unknown direction or an unreadable end metre.
    static VRow Sleeper(const std::string& beginKm, const std::string& type, const std::string& direction = "90001",
                        const std::string& endM = "7")
    {
        return {{"up_nom", direction}, {"put_nom", "1"}, {"begin_km", beginKm}, {"begin_m", "5"},
                {"end_km", beginKm},   {"end_m", endM},  {"type", type}};
    }
    // Each point gets all four measurements whatever its kind, so that the tests can show which of
    // them the step drops.
    static VRow Point(const std::string& way, const std::string& type, const std::string& km, const std::string& m)
    {
        return {{"up_nom", "90001"}, {"put_nom", way}, {"type", type}, {"km", km}, {"m", m},
                {"izn", "3"},        {"riht", "650"},  {"shab", "1520"}, {"urov", "12,5"}};
    }

    // The journal rows with their kilometre and metre.
    VRows PositionedJournal()
    {
        // The journal is committed before it is read, because the query goes through
        // CommittedRows.
        database->CommitRetaining(journal);
        return CommittedRows("select type_bug, code_bug, adm_way_id, km, m from srv_report order by id");
    }

    // Takes the id of the way in the database, such as 1001, not its package number. The sorting
    // makes the result independent of the order of insertion.
    VRows Points(const std::string& way)
    {
        return Rows("select ptype, km, m, izn, riht, shab, urov, rowstamp, bpd_id from apr_crv_points "
                    "where adm_way_id = " + way + " order by km, m, ptype");
    }
};

} // namespace

TEST_F(RmnkTableStepTest, SleeperTypesGoIntoTheirPeriodAndTheSummaryCountsEveryRow)
{
    // Only the text "1" gives type 1 here: "01" is not read as a number and becomes type 2, as
    // does an empty type. The last two rows fail on their end metre and their direction.
    WriteTable("GB", {Sleeper("20", "1"), Sleeper("21", "01"), Sleeper("22", ""), Sleeper("23", "1", "90001", "x"),
                      Sleeper("24", "1", "77")});

    const VRmnkStepResult result = RMNK_ImportCrossstie(context, counters);

    EXPECT_EQ(result.summary, L"типов шпал: 3 из 5");
    EXPECT_EQ(counters.total.load(), 5u);
    // Refused rows are counted as done too, so five are reached although three were stored.
    EXPECT_EQ(counters.done.load(), 5u);
    // Ids from FIRST_NEW_ID on keep the fixture's own sections out of the comparison.
    EXPECT_EQ(Rows("select apr_crosstie_period_id, start_km, start_m, end_km, end_m, enu_crosstie_type_id "
                   "from apr_crosstie where id >= " + std::to_string(FIRST_NEW_ID) + " order by start_km"),
              (VRows{{L"2001", L"20", L"5", L"20", L"7", L"1"},
                     {L"2001", L"21", L"5", L"21", L"7", L"2"},
                     {L"2001", L"22", L"5", L"22", L"7", L"2"}}));
    // The bad metre is journalled under way 1001, which was already found; for the unknown
    // direction there is no way to name, hence NULL.
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-7", L"Ошибочный конечный метр: x Направление-путь: 90001 - 1", L"1001", L""},
                     {L"W", L"-27", L"Не удалось определить тип направления 77. Направление не загружено.", L"NULL", L""},
                     {L"I", L"-1", L"Импортировано типов шпал: 3 из 5", L"NULL", L""}}));
}

TEST_F(RmnkTableStepTest, ARefusedSleeperSectionIsJournalledAtItsStart)
{
    // The constraint lets a row pass the checks of the step and still fail in the database:
    // kilometre 120 is a valid number but is refused on insert.
    copy.Run({"alter table apr_crosstie add constraint apr_crosstie_test_km check (start_km < 100)"});
    WriteTable("GB", {Sleeper("20", "1"), Sleeper("120", "2"), Sleeper("x", "2")});

    EXPECT_EQ(RMNK_ImportCrossstie(context, counters).summary, L"типов шпал: 1 из 3");
    // Only the refused insert carries its place.
    EXPECT_EQ(PositionedJournal(), (VRows{{L"E", L"-32766", L"1001", L"120", L"5"},
                                          {L"E", L"-7", L"1001", L"NULL", L"NULL"},
                                          {L"I", L"-1", L"NULL", L"NULL", L"NULL"}}));
}

TEST_F(RmnkTableStepTest, CurvePointsAreStoredUnderTheirWayWithTheValuesOfTheirKind)
{
    // Way 7 has no id, type 2 is a number but no known kind, and x is not a number; these three
    // give the codes -17, -18 and -7 below.
    WriteTable("PLAN", {Point("1", "0", "12", "100"), Point("1", "1", "12", "200"), Point("2", "1", "13", "1"),
                        Point("7", "0", "14", "1"), Point("1", "2", "15", "1"), Point("1", "x", "15", "1")});

    EXPECT_EQ(RMNK_ImportCrvPoints(context, counters).summary, L"точек излома кривых: 3 из 6");
    // Kind 0 keeps izn, riht and shab, and kind 1 keeps only urov, whose decimal comma in "12,5"
    // is read as 12.5. The other columns stay NULL rather than 0.
    EXPECT_EQ(Points("1001"), (VRows{{L"0", L"12", L"100", L"3", L"650", L"1520", L"NULL", L"0", L"0"},
                                     {L"1", L"12", L"200", L"NULL", L"NULL", L"NULL", L"12.5", L"0", L"0"}}));
    EXPECT_EQ(Points("1002"), (VRows{{L"1", L"13", L"1", L"NULL", L"NULL", L"NULL", L"12.5", L"0", L"0"}}));
    // None of these refusals names a way id, not even the two wrong types on way 1, whose id is
    // known.
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-17", L"Не удалось определить ID пути 7 направления 90001", L"NULL", L""},
                     {L"E", L"-18", L"Неверное значение типа точки излома: 2", L"NULL", L""},
                     {L"E", L"-7", L"Неверное значение типа точки излома: x", L"NULL", L""},
                     {L"I", L"-1", L"Импортировано точек излома кривых: 3 из 6", L"NULL", L""}}));
}

TEST_F(RmnkTableStepTest, APackageImportedTwiceLeavesOneCopyOfEveryPoint)
{
    // The points share one place and differ in kind or way, so none may be taken for a duplicate
    // of another.
    const std::vector<VRow> points = {Point("1", "0", "12", "100"), Point("1", "1", "12", "100"),
                                      Point("2", "0", "12", "100")};
    // Each run with its clearing and the points it inserts.
    const std::vector<std::pair<bool, unsigned>> runs = {{false, 3}, {false, 0}, {true, 3}, {false, 0}};
    for (const auto& [clear, inserted] : runs)
    {
        context.clearData = clear;
        WriteTable("PLAN", points);
        // Fresh counters for each run, so that the inserted count is that of this run alone.
        VRmnkStepCounters again;
        EXPECT_EQ(RMNK_ImportCrvPoints(context, again).inserted, inserted) << clear;
        // The stored points stay the same in number after every run, whether they were inserted
        // anew or skipped.
        EXPECT_EQ(Points("1001").size(), 2u) << clear;
        EXPECT_EQ(Points("1002").size(), 1u) << clear;
    }
    const VRows journalled = Journal();
    const std::vector<std::wstring> skipped = {L"W", L"-7", L"Точка излома уже загружена: 12:100 Направление-путь: 90001 - 1",
                                               L"1001", L""};
    // Ten entries: runs one and three give a summary each, runs two and four three skips and a
    // summary, so 1 + 4 + 1 + 4. The summaries sit at 0, 4, 5 and 9.
    ASSERT_EQ(journalled.size(), 10u);
    EXPECT_EQ(journalled[0][2], L"Импортировано точек излома кривых: 3 из 3");
    // Two equal entries in a row, because the text gives the place but not the kind of the point.
    EXPECT_EQ(journalled[1], skipped);
    EXPECT_EQ(journalled[2], skipped);
    EXPECT_EQ(journalled[3][2], L"Точка излома уже загружена: 12:100 Направление-путь: 90001 - 2");
    EXPECT_EQ(journalled[4][2], L"Импортировано точек излома кривых: 0 из 3");
    EXPECT_EQ(journalled[5][2], L"Импортировано точек излома кривых: 3 из 3");
    EXPECT_EQ(journalled[6], skipped);
    EXPECT_EQ(journalled[9][2], L"Импортировано точек излома кривых: 0 из 3");
}

TEST_F(RmnkTableStepTest, AStoredPointOfTheWayIsFoundAndClearingRemovesOnlyThePackagesWays)
{
    // The rowstamp 7 marks the old points. The import writes 0, so the smallest rowstamp of a way
    // tells whether an old point is left.
    Run("insert into apr_crv_points (adm_way_id, km, m, ptype, rowstamp, bpd_id) values (1001, 30, 5, 0, 7, 7)");
    Run("insert into apr_crv_points (adm_way_id, km, m, ptype, rowstamp, bpd_id) values (1002, 30, 5, 0, 7, 7)");
    WriteTable("PLAN", {Point("1", "0", "30", "5"), Point("1", "1", "30", "5")});
    // Kind 0 at 30:5 is already stored and is skipped; kind 1 at the same place is new, which
    // makes two points on the way.
    EXPECT_EQ(RMNK_ImportCrvPoints(context, counters).inserted, 1u);
    EXPECT_EQ(Rows("select count(*) from apr_crv_points where adm_way_id = 1001"), (VRows{{L"2"}}));

    context.clearData = true;
    VRmnkStepCounters cleared;
    // Clearing removes the old points before the search for stored ones, so now both are inserted.
    EXPECT_EQ(RMNK_ImportCrvPoints(context, cleared).inserted, 2u);
    EXPECT_EQ(Rows("select count(*), min(rowstamp) from apr_crv_points where adm_way_id = 1001"), (VRows{{L"2", L"0"}}));
    // The package has no row of way 2, so its old point survives the clearing.
    EXPECT_EQ(Rows("select count(*), min(rowstamp) from apr_crv_points where adm_way_id = 1002"), (VRows{{L"1", L"7"}}));
}

TEST_F(RmnkTableStepTest, ARefusedPointIsJournalledAtItsPlaceAndNotTakenForStored)
{
    copy.Run({"alter table apr_crv_points add constraint apr_crv_points_test_km check (km < 100)"});
    // The same point twice: had the refused one been remembered as stored, the second would give
    // the warning -7 about a loaded point instead of a second -32766.
    WriteTable("PLAN", {Point("1", "0", "120", "7"), Point("1", "0", "120", "7")});
    EXPECT_EQ(RMNK_ImportCrvPoints(context, counters).inserted, 0u);
    EXPECT_EQ(PositionedJournal(), (VRows{{L"E", L"-32766", L"1001", L"120", L"7"},
                                          {L"E", L"-32766", L"1001", L"120", L"7"},
                                          {L"I", L"-1", L"NULL", L"NULL", L"NULL"}}));
}
