/*
 * Checks how an import picks the period its data belongs to: the one current period of a way is
 * reused, a new one is opened after the last when none is current, and an ambiguous state is
 * refused. The same rule is run through three entry points, VektonPeriodProcessing,
 * ConversionPeriodProcessing and PeriodProcessing, which differ in how they get the way and in how
 * they report failure. TempSpeedPeriodProcessing is checked apart, as it takes its dates from the
 * caller. Most cases work on way 9501, which the fixture adds, and read the tables back in the
 * same transaction. The last cases cover the stored data versions and their comparison with the
 * dates of rows.
 */
#include "keeper/imports/importperiods.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/connection/database.h"
#include "dblib/functions/queryvalues.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/tests/imports/importdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The test's way lookup: the way of the codes, created under an existing direction when missing.
class ImportPeriodsTest : public VImportDatabaseTest
{
protected:
    // The helpers below have the id 9501 written into their SQL, so it must stay the same in all
    // of them.
    ImportPeriodsTest()
    {
        // Way "5" of the fixture's direction has no period of any kind.
        Run("insert into adm_way (id, adm_direction_id, code) values (9501, 1001, '5')");
    }

    // Looks for the way by both codes first and inserts it only when the direction exists. With an
    // unknown direction it returns false, leaves wayId alone and inserts nothing. The codes are
    // bound as parameters, so a code such as 7' needs no escaping.
    bool FindOrCreateWay(std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                         VIBTransaction& in)
    {
        // Lets a test prove that a period was refused or found without asking for the way.
        ++wayCalls;
        std::vector<std::wstring> ids;
        QueryColumnTexts(database, in,
                         "select w.id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                         "where d.code = ? and w.code = ?",
                         ids, {VIBField::FromText(direction), VIBField::FromText(way)});
        if (ids.empty())
        {
            QueryColumnTexts(database, in, "select id from adm_direction where code = ?", ids,
                             {VIBField::FromText(direction)});
            if (ids.empty())
                return false;
            // Here ids holds the direction's id from the second query, not a way's.
            wayId = std::to_wstring(database->ExecuteCachedReturningInt64(
                in, "insert into adm_way (adm_direction_id, code) values (?, ?) returning id",
                {VIBField::FromText(ids.front()), VIBField::FromText(way)}));
            return true;
        }
        wayId = ids.front();
        return true;
    }

    // The lambda holds this, so a context must not be used after its fixture is gone.
    VImportPeriodContext Context()
    {
        return {database, [this](std::wstring& wayId, const std::wstring& direction, const std::wstring& way,
                                 VIBTransaction& in) { return FindOrCreateWay(wayId, direction, way, in); }};
    }

    // The way's periods of a table as "start..end", in start order, and the id of one of them.
    std::vector<std::wstring> Periods(const std::string& table)
    {
        // The cast to ten characters gives dates as 2020-01-01, so a row reads
        // 2020-01-01..2023-03-31. The id settles the order of periods that start on the same day.
        std::vector<std::wstring> periods;
        for (const auto& row : Rows("select cast(start_date as varchar(10)) || '..' || "
                                    "cast(end_date as varchar(10)) from " + table +
                                    " where adm_way_id = 9501 order by start_date, id"))
            periods.push_back(row.at(0));
        return periods;
    }
    // Finds the id by the text form that Periods builds. The word none for a missing period can
    // equal neither a real id nor the empty id of a refusal, so a comparison with it fails
    // visibly.
    std::wstring PeriodId(const std::string& table, const std::wstring& period)
    {
        for (const auto& row : Rows("select id, cast(start_date as varchar(10)) || '..' || "
                                    "cast(end_date as varchar(10)) from " + table + " where adm_way_id = 9501"))
            if (row.at(1) == period)
                return row.at(0);
        return L"none";
    }

    // Without a train the column is left out of the statement; with train 6 both the column and
    // the value 6 are appended. Table and train go into the SQL as text, and only the dates are
    // bound.
    void AddPeriod(const std::string& table, const std::wstring& start, const std::wstring& end,
                   const std::string& train = "")
    {
        database->ExecuteImmediateWithParams(
            transaction,
            "insert into " + table + " (adm_way_id, start_date, end_date" + (train.empty() ? "" : ", enu_type_train_id") +
                ") values (9501, cast(? as date), cast(? as date)" + (train.empty() ? "" : ", " + train) + ")",
            {VIBField::FromText(start), VIBField::FromText(end)});
    }

    // One row of a table-driven test: the periods the way has before the call and what must be
    // there after it.
    struct VPeriodCase
    {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> existing;
        // When false, periods repeats the existing ones, as a refusal changes nothing, and current
        // stays empty.
        bool found;
        // The periods afterwards, and the one returned.
        std::vector<std::wstring> periods;
        std::wstring current;
    };

    // Gives the way each case's periods of the table, then checks what the processing finds or
    // opens, and that asking again at once finds the same period and opens nothing more.
    void ExpectPeriodCases(const std::string& table, const std::vector<VPeriodCase>& cases,
                           const std::function<bool(std::wstring& id)>& process)
    {
        for (const VPeriodCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Each case starts from an empty table for the way; periods left by the case before
            // would change which one is current or last.
            Run("delete from " + table + " where adm_way_id = 9501");
            for (const auto& [start, end] : c.existing)
                AddPeriod(table, start, end);
            // A refusal must clear the id, and a leftover value in it makes that visible.
            std::wstring id = L"stale";
            EXPECT_EQ(process(id), c.found);
            EXPECT_EQ(Periods(table), c.periods);
            EXPECT_EQ(id, c.found ? PeriodId(table, c.current) : L"");
            if (c.found)
            {
                // A newly opened period must itself count as current; otherwise each further call
                // would add another one.
                std::wstring again;
                EXPECT_TRUE(process(again));
                EXPECT_EQ(again, id);
                EXPECT_EQ(Periods(table), c.periods);
            }
        }
    }

    int wayCalls = 0;
};

// The end date of a period without a known end, and the one given to the periods opened here.
const std::wstring OPEN_END = L"9999-12-31";

TEST_F(ImportPeriodsTest, TheCurrentPeriodIsFoundOrOpenedAfterTheLastOne)
{
    // Taken from the database server, not from the test's own clock, because the server's date is
    // what the fixture can ask for in SQL.
    const std::wstring today = Today();
    const std::wstring yesterday = Today(-1);
    const std::wstring tomorrow = Today(1);
    // Both ends of a period are inclusive: one that ends today is still current, while one that
    // ended yesterday is followed by one starting today. An end of 2023-03-31 gives a start of
    // 2023-04-01, so no day is left out or covered twice. A way without periods gets one from
    // 1970-01-01. With two current periods, or one that starts tomorrow, there is no clear answer
    // and nothing is opened.
    const std::vector<VPeriodCase> cases = {
        {"no period", {}, true, {L"1970-01-01.." + OPEN_END}, L"1970-01-01.." + OPEN_END},
        {"ended 2023-03-31",
         {{L"2020-01-01", L"2023-03-31"}},
         true,
         {L"2020-01-01..2023-03-31", L"2023-04-01.." + OPEN_END},
         L"2023-04-01.." + OPEN_END},
        {"ended yesterday",
         {{L"2020-01-01", yesterday}},
         true,
         {L"2020-01-01.." + yesterday, today + L".." + OPEN_END},
         today + L".." + OPEN_END},
        {"ends today", {{L"2020-01-01", today}}, true, {L"2020-01-01.." + today}, L"2020-01-01.." + today},
        {"starts today", {{today, OPEN_END}}, true, {today + L".." + OPEN_END}, today + L".." + OPEN_END},
        {"two current",
         {{L"2020-01-01", OPEN_END}, {L"2021-01-01", OPEN_END}},
         false,
         {L"2020-01-01.." + OPEN_END, L"2021-01-01.." + OPEN_END},
         L""},
        {"one after today",
         {{L"2020-01-01", L"2023-03-31"}, {tomorrow, OPEN_END}},
         false,
         {L"2020-01-01..2023-03-31", tomorrow + L".." + OPEN_END},
         L""},
    };
    ExpectPeriodCases("apr_rfid_period", cases, [this](std::wstring& id) {
        // The name is in capitals because the list of tables is matched by exact case; the helpers
        // may use small letters, as SQL ignores the case of unquoted names.
        return VektonPeriodProcessing(Context(), L"90001", L"5", "APR_RFID_PERIOD", transaction, id);
    });
}

TEST_F(ImportPeriodsTest, RefusalsAreLoggedAndOpenNothing)
{
    AddPeriod("apr_rfid_period", L"2020-01-01", OPEN_END);
    AddPeriod("apr_rfid_period", L"2021-01-01", OPEN_END);
    // Set up after the periods are added, so it is in place for the calls whose messages are
    // checked.
    VDebugLogCapture log;
    std::wstring id;
    EXPECT_FALSE(VektonPeriodProcessing(Context(), L"90001", L"5", "APR_RFID_PERIOD", transaction, id));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"PeriodProcessing: у пути 90001 - 5 несколько действующих периодов в "
                                         L"APR_RFID_PERIOD; период не выбран"));
    // An unknown direction: the way cannot be had.
    EXPECT_FALSE(VektonPeriodProcessing(Context(), L"777", L"1", "APR_RFID_PERIOD", transaction, id));
    EXPECT_EQ(id, L"");
    // Still the two periods added above, so neither refusal has opened a third.
    EXPECT_EQ(Periods("apr_rfid_period").size(), 2u);
}

TEST_F(ImportPeriodsTest, AFailingInsertLeavesTheStepWithoutAPeriod)
{
    // The trigger makes every insert into the table fail. The way has no period yet, so the call
    // has to try one and meets the exception.
    copy.Run({"create exception e_no_period 'Периоды закрыты'",
              "create trigger t_no_period for apr_rfid_period before insert as begin exception e_no_period; end"});
    VDebugLogCapture log;
    std::wstring id = L"stale";
    // This entry point turns the database error into false and a debug line, unlike
    // PeriodProcessing and ConversionPeriodProcessing, which let a VException through.
    EXPECT_FALSE(VektonPeriodProcessing(Context(), L"90001", L"5", "APR_RFID_PERIOD", transaction, id));
    EXPECT_EQ(id, L"");
    EXPECT_TRUE(Periods("apr_rfid_period").empty());
    const std::vector<std::wstring> lines = log.LinesOf(LOG_LEVEL_DEBUG);
    const bool logged = std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        // rfind with position 0 tests for a prefix; the server's own text may stand anywhere after
        // it.
        return line.rfind(L"PeriodProcessing.CreatePeriod: VException: ", 0) == 0 &&
               line.find(L"Периоды закрыты") != std::wstring::npos;
    });
    EXPECT_TRUE(logged);
}

TEST_F(ImportPeriodsTest, OnlyTablesOfTheProgramsListAreUsed)
{
    struct VCase
    {
        std::string name;
        std::string table;
        // Zero for an ordinary table; otherwise the enu_type_train_id that the pseudo table stands
        // for.
        int trainType;
    };
    // Five pseudo names share the table APR_SPEED_TR_PERIOD and differ only in the train type, 4
    // to 8. The other names map to themselves.
    const VCase known[] = {
        {"___SPEED_TARVEL___", "APR_SPEED_TR_PERIOD", 4}, {"___SPEED_VELTON___", "APR_SPEED_TR_PERIOD", 5},
        {"___SPEED_MIRENA___", "APR_SPEED_TR_PERIOD", 6}, {"___SPEED_NORIDA___", "APR_SPEED_TR_PERIOD", 7},
        {"___SPEED_NORIDA_NK___", "APR_SPEED_TR_PERIOD", 8}, {"APR_SPEED_PERIOD", "APR_SPEED_PERIOD", 0},
        {"TPL_SWITCH_PERIOD", "TPL_SWITCH_PERIOD", 0},      {"APR_ZLINE_PERIOD", "APR_ZLINE_PERIOD", 0},
        // The sections of every level of units.
        {"TPL_DIST_SECTION_PERIOD", "TPL_DIST_SECTION_PERIOD", 0}, {"TPL_PCHU_SECTION_PERIOD", "TPL_PCHU_SECTION_PERIOD", 0},
        {"TPL_PD_SECTION_PERIOD", "TPL_PD_SECTION_PERIOD", 0},     {"TPL_PDB_SECTION_PERIOD", "TPL_PDB_SECTION_PERIOD", 0},
    };
    for (const VCase& c : known)
    {
        const auto table = FindPeriodTable(c.name);
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(table->table, c.table);
        EXPECT_EQ(table->trainType, c.trainType) << c.name;
    }
    // The name ends up in SQL text, so only an exact match is accepted: a real table that holds no
    // periods, small letters, a name with SQL appended and an empty name all find nothing.
    for (const char* name : {"ADM_WAY", "___speed_mirena___", "apr_speed_period", "APR_SPEED_PERIOD p; --", ""})
        EXPECT_FALSE(FindPeriodTable(name)) << name;

    VDebugLogCapture log;
    std::wstring id;
    EXPECT_FALSE(VektonPeriodProcessing(Context(), L"90001", L"5", "ADM_WAY", transaction, id));
    EXPECT_FALSE(TempSpeedPeriodProcessing(Context(), L"90001", L"5", "ADM_WAY", VTime(), VTime(), transaction, id));
    // The table is checked before the way is looked up, so a refused table cannot leave a newly
    // created way behind.
    EXPECT_EQ(wayCalls, 0);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"PeriodProcessing: таблица периодов ADM_WAY не поддерживается"));
}

TEST_F(ImportPeriodsTest, ASpeedPseudoTableCountsOnlyItsKindOfTrain)
{
    // This period of train type 4 is current and would be returned if the type were not part of
    // the search. For type 6 the last period ended on 2022-12-31, so one is opened from
    // 2023-01-01.
    AddPeriod("apr_speed_tr_period", L"2020-01-01", OPEN_END, "4");
    AddPeriod("apr_speed_tr_period", L"2020-01-01", L"2022-12-31", "6");
    std::wstring id;
    ASSERT_TRUE(VektonPeriodProcessing(Context(), L"90001", L"5", "___SPEED_MIRENA___", transaction, id));
    EXPECT_EQ(Rows("select cast(start_date as varchar(10)), cast(end_date as varchar(10)), enu_type_train_id "
                   "from apr_speed_tr_period where id = " + WStringToUtf8(id)),
              (std::vector<std::vector<std::wstring>>{{L"2023-01-01", OPEN_END, L"6"}}));
    // The first two periods start on the same day and come in the order of their ids.
    EXPECT_EQ(Periods("apr_speed_tr_period"),
              (std::vector<std::wstring>{L"2020-01-01.." + OPEN_END, L"2020-01-01..2022-12-31",
                                         L"2023-01-01.." + OPEN_END}));
    std::wstring again;
    ASSERT_TRUE(VektonPeriodProcessing(Context(), L"90001", L"5", "___SPEED_MIRENA___", transaction, again));
    EXPECT_EQ(again, id);
}

TEST_F(ImportPeriodsTest, ATemporarySpeedPeriodHasExactlyItsDates)
{
    const VTime start = ParseTime("2024-03-01");
    const VTime end = ParseTime("2024-03-10");
    // Way 7' does not exist yet, so the first call also goes through the insert in
    // FindOrCreateWay.
    std::wstring id;
    // The way is created with its apostrophe, every value bound.
    ASSERT_TRUE(TempSpeedPeriodProcessing(Context(), L"90001", L"7'", "APR_TEMPSPEED_PERIOD", start, end, transaction, id));
    EXPECT_EQ(Rows("select cast(p.start_date as varchar(10)), cast(p.end_date as varchar(10)), w.code "
                   "from apr_tempspeed_period p join adm_way w on w.id = p.adm_way_id where p.id = " + WStringToUtf8(id)),
              (std::vector<std::vector<std::wstring>>{{L"2024-03-01", L"2024-03-10", L"7'"}}));
    std::wstring again;
    ASSERT_TRUE(TempSpeedPeriodProcessing(Context(), L"90001", L"7'", "APR_TEMPSPEED_PERIOD", start, end, transaction, again));
    EXPECT_EQ(again, id);
    // The second call found the period with the same dates without asking for the way again.
    EXPECT_EQ(wayCalls, 1);

    VDebugLogCapture log;
    // The dates are swapped: a start of 2024-03-10 after an end of 2024-03-01 is refused, and the
    // id from the call before is cleared.
    EXPECT_FALSE(TempSpeedPeriodProcessing(Context(), L"90001", L"7'", "APR_TEMPSPEED_PERIOD", end, start, transaction, again));
    EXPECT_EQ(again, L"");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), (std::vector<std::wstring>{L"PeriodProcessing: начало периода 2024-03-10 "
                                                                       L"позже его конца 2024-03-01 (путь 90001 - 7')"}));
    // In SQL a quote inside a literal is doubled, so '7''' means 7'. The count stays at the one
    // period opened first.
    EXPECT_EQ(Rows("select count(*) from apr_tempspeed_period p join adm_way w on w.id = p.adm_way_id "
                   "where w.code = '7'''")
                  .at(0)
                  .at(0),
              L"1");
}

// Read at once, the current periods give what the lookups give: the one current period without
// the way lookup, several refused, and a key without one a period opened as the rule opens it.
TEST_F(ImportPeriodsTest, AConversionTakesTheCurrentPeriodsReadAtOnce)
{
    int lookups = 0;
    // Knows one key, spelled exactly; the count shows when the conversion had to fall back on it.
    VConversionPeriodContext context{database, &transaction, [&](std::wstring& wayId, const std::wstring& key) {
                                         ++lookups;
                                         wayId = key == L"90001 - 5" ? L"9501" : L"";
                                         return !wayId.empty();
                                     }};
    const std::string table = "APR_NORMA_WIDTH_PERIOD";
    AddPeriod(table, L"2020-01-01", L"2023-03-31");
    AddPeriod(table, L"2023-04-01", OPEN_END);
    VCurrentPeriods current = ReadCurrentPeriods(database, transaction, table);
    // The map goes from the key, direction and way joined by " - ", to the ids of the current
    // periods. The period that ended on 2023-03-31 is not among them.
    EXPECT_EQ(current[L"90001 - 5"], std::vector<std::wstring>{PeriodId(table, L"2023-04-01.." + OPEN_END)});
    // The context keeps a pointer, so the map must outlive its use. Assigning a fresh reading to
    // the same variable later is seen through it.
    context.current = &current;
    std::wstring id;
    ASSERT_TRUE(ConversionPeriodProcessing(context, L"90001 - 5", table, id));
    EXPECT_EQ(id, PeriodId(table, L"2023-04-01.." + OPEN_END));
    // The lookup's turn comes only when a period has to be opened; finding one needs no way id.
    EXPECT_EQ(lookups, 0);
    // Trailing blanks of the key find the way, read at once as when looked up.
    for (const VCurrentPeriods* read : std::initializer_list<const VCurrentPeriods*>{&current, nullptr})
    {
        // With null nothing has been read ahead, and the period must be found in the database by
        // the key itself.
        context.current = read;
        std::wstring blanks;
        ASSERT_TRUE(ConversionPeriodProcessing(context, L"90001 - 5  ", table, blanks));
        EXPECT_EQ(blanks, id);
    }
    context.current = &current;
    EXPECT_EQ(lookups, 0);

    // Now two periods are current, from 2023-04-01 and from 2024-01-01, both without an end.
    AddPeriod(table, L"2024-01-01", OPEN_END);
    current = ReadCurrentPeriods(database, transaction, table);
    std::vector<std::wstring> both = {PeriodId(table, L"2023-04-01.." + OPEN_END),
                                      PeriodId(table, L"2024-01-01.." + OPEN_END)};
    // Ids are compared as numbers, since as text 1000 would sort before 999.
    std::sort(both.begin(), both.end(), [](const std::wstring& a, const std::wstring& b) {
        return std::stoll(a) < std::stoll(b);
    });
    EXPECT_EQ(current[L"90001 - 5"], both);
    EXPECT_FALSE(ConversionPeriodProcessing(context, L"90001 - 5", table, id));
    EXPECT_EQ(id, L"");

    // Removes both open periods and leaves the ended one, so the next call has to open its
    // successor.
    Run("delete from apr_norma_width_period where adm_way_id = 9501 and end_date > '2023-03-31'");
    current = ReadCurrentPeriods(database, transaction, table);
    // count is used because the [] of a map would add an empty entry for the missing key.
    EXPECT_EQ(current.count(L"90001 - 5"), 0u);
    ASSERT_TRUE(ConversionPeriodProcessing(context, L"90001 - 5", table, id));
    // Opening a period needs the way's id, so this is the first call to reach the lookup.
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(Periods(table), (std::vector<std::wstring>{L"2020-01-01..2023-03-31", L"2023-04-01.." + OPEN_END}));
    EXPECT_EQ(id, PeriodId(table, L"2023-04-01.." + OPEN_END));
    // A table name that does not exist gives an empty result, not an exception.
    EXPECT_TRUE(ReadCurrentPeriods(database, transaction, "NO_SUCH_PERIOD").empty());
}

TEST_F(ImportPeriodsTest, AConversionFindsTheWayByItsKey)
{
    int lookups = 0;
    VConversionPeriodContext context{database, &transaction, [&](std::wstring& wayId, const std::wstring& key) {
                                         ++lookups;
                                         wayId = key == L"90001 - 5" ? L"9501" : L"";
                                         return !wayId.empty();
                                     }};
    // The only period has ended, so the first call opens the next one from 2023-04-01 by way of
    // the lookup; the second call finds it and leaves the count at 1.
    AddPeriod("apr_norma_width_period", L"2020-01-01", L"2023-03-31");
    std::wstring id;
    ASSERT_TRUE(ConversionPeriodProcessing(context, L"90001 - 5", "APR_NORMA_WIDTH_PERIOD", id));
    EXPECT_EQ(id, PeriodId("apr_norma_width_period", L"2023-04-01.." + OPEN_END));
    ASSERT_TRUE(ConversionPeriodProcessing(context, L"90001 - 5", "APR_NORMA_WIDTH_PERIOD", id));
    EXPECT_EQ(lookups, 1);
    // The lookup does not know this way, so the call returns false and clears the id of the call
    // before.
    EXPECT_FALSE(ConversionPeriodProcessing(context, L"90001 - 6", "APR_NORMA_WIDTH_PERIOD", id));
    EXPECT_EQ(id, L"");

    // The conversion's failures pass to it.
    context.wayLookup = [](std::wstring& wayId, const std::wstring&) {
        wayId = L"не число";
        return true;
    };
    EXPECT_THROW(ConversionPeriodProcessing(context, L"90001 - 8", "APR_NORMA_WIDTH_PERIOD", id), VException);
}

// The РМН-К form, on a fixed date for today: the way from the run's way ids, the journal the
// step's.
class RmnkPeriodProcessingTest : public ImportPeriodsTest
{
protected:
    // The journal is given the address of ways, which is declared before it and therefore already
    // constructed.
    RmnkPeriodProcessingTest() : journal(database, transaction, &ways, -1, "boltslot", false) {}

    // Hides the Context of the base class, so tests of this fixture get the form that
    // PeriodProcessing takes. It points into the fixture and must not outlive it.
    VRmnkPeriodContext Context() { return {database, &ways, &journal, TODAY}; }

    // Orders by id, the order in which the journal text names the periods.
    std::vector<std::wstring> Ids(const std::string& table)
    {
        std::vector<std::wstring> ids;
        for (const auto& row : Rows("select id from " + table + " where adm_way_id = 9501 order by id"))
            ids.push_back(row.at(0));
        return ids;
    }

    // A fixed day lets the expected dates be written out and keeps the results independent of the
    // server's date.
    static inline const std::wstring TODAY = L"2024-06-15";
    // The ways this form can find; one that is in the database but not here gets no period.
    VWayIdCache ways{{L"90001 - 5", 9501}};
    VSrvReporter journal;
};

TEST_F(RmnkPeriodProcessingTest, TheCurrentPeriodIsFoundOrOpenedFromTheDayAfterTheLastOne)
{
    // With today at 2024-06-15, an end of 2024-06-14 opens a period from 2024-06-15, and an end of
    // 2024-06-15 is still current. A period starting on 2024-06-16 is not current yet and blocks
    // opening another.
    const std::vector<VPeriodCase> cases = {
        {"no period", {}, true, {L"1970-01-01.." + OPEN_END}, L"1970-01-01.." + OPEN_END},
        {"ended 2023-05-10",
         {{L"2020-01-01", L"2023-05-10"}},
         true,
         {L"2020-01-01..2023-05-10", L"2023-05-11.." + OPEN_END},
         L"2023-05-11.." + OPEN_END},
        {"ended yesterday",
         {{L"2020-01-01", L"2024-06-14"}},
         true,
         {L"2020-01-01..2024-06-14", L"2024-06-15.." + OPEN_END},
         L"2024-06-15.." + OPEN_END},
        {"ends today", {{L"2020-01-01", L"2024-06-15"}}, true, {L"2020-01-01..2024-06-15"}, L"2020-01-01..2024-06-15"},
        {"starts after today", {{L"2024-06-16", OPEN_END}}, false, {L"2024-06-16.." + OPEN_END}, L""},
    };
    ExpectPeriodCases("apr_boltslot_period", cases, [this](std::wstring& id) {
        return PeriodProcessing(Context(), L"90001", L"5", "APR_BOLTSLOT_PERIOD", transaction, id);
    });
    // Even the refused case writes nothing to the journal; the next test shows the refusal that
    // does.
    EXPECT_EQ(Rows("select count(*) from srv_report").at(0).at(0), L"0");
}

TEST_F(RmnkPeriodProcessingTest, TwoCurrentPeriodsAreJournalledByTheirIdsAndNoThirdIsOpened)
{
    AddPeriod("apr_boltslot_period", L"2020-01-01", OPEN_END);
    // An end date in the future is as current as an open one: 2024-06-15 lies within both periods.
    AddPeriod("apr_boltslot_period", L"2021-01-01", L"2030-12-31");
    const std::vector<std::wstring> ids = Ids("apr_boltslot_period");
    ASSERT_EQ(ids.size(), 2u);
    std::wstring id = L"stale";
    EXPECT_FALSE(PeriodProcessing(Context(), L"90001", L"5", "APR_BOLTSLOT_PERIOD", transaction, id));
    EXPECT_EQ(id, L"");
    // The same ids as before, so the refusal has neither added nor replaced a period.
    EXPECT_EQ(Ids("apr_boltslot_period"), ids);
    EXPECT_EQ(Rows("select type_bug, code_bug, description, adm_way_id from srv_report"),
              (std::vector<std::vector<std::wstring>>{
                  {L"E", L"-6",
                   L"Не удалось определить период пути 5 направления 90001: в APR_BOLTSLOT_PERIOD несколько "
                   L"действующих периодов (id " + ids[0] + L", " + ids[1] + L"); новый период не создан",
                   L"9501"}}));
}

TEST_F(RmnkPeriodProcessingTest, TheNoridaNkPseudoTableIsTheSpeedPeriodOfTrainType8)
{
    AddPeriod("apr_speed_tr_period", L"2020-01-01", OPEN_END, "7");
    std::wstring id;
    // The name is the pseudo table with _PERIOD appended. The current period of type 7 does not
    // count for type 8, which therefore gets its first period from 1970-01-01.
    ASSERT_TRUE(PeriodProcessing(Context(), L"90001", L"5", "___SPEED_NORIDA_NK____PERIOD", transaction, id));
    EXPECT_EQ(Rows("select cast(start_date as varchar(10)), cast(end_date as varchar(10)), enu_type_train_id "
                   "from apr_speed_tr_period where adm_way_id = 9501 order by enu_type_train_id"),
              (std::vector<std::vector<std::wstring>>{{L"2020-01-01", OPEN_END, L"7"},
                                                      {L"1970-01-01", OPEN_END, L"8"}}));
    EXPECT_EQ(Rows("select enu_type_train_id from apr_speed_tr_period where id = " + WStringToUtf8(id)).at(0).at(0),
              L"8");
    std::wstring plain;
    // The shorter name must not be taken for the longer one: it finds the period of type 7 added
    // at the start.
    ASSERT_TRUE(PeriodProcessing(Context(), L"90001", L"5", "___SPEED_NORIDA____PERIOD", transaction, plain));
    EXPECT_EQ(Rows("select enu_type_train_id from apr_speed_tr_period where id = " + WStringToUtf8(plain)).at(0).at(0),
              L"7");
}

TEST_F(RmnkPeriodProcessingTest, AWayCodeWithAnApostropheGetsItsPeriod)
{
    Run("insert into adm_way (id, adm_direction_id, code) values (9502, 1001, '7''')");
    // The row alone is not enough, as this form takes the way's id from the map and not from the
    // table.
    ways.emplace(L"90001 - 7'", 9502);
    std::wstring id;
    ASSERT_TRUE(PeriodProcessing(Context(), L"90001", L"7'", "APR_WAYCAT_PERIOD", transaction, id));
    EXPECT_EQ(Rows("select adm_way_id from apr_waycat_period where id = " + WStringToUtf8(id)).at(0).at(0), L"9502");
}

TEST_F(RmnkPeriodProcessingTest, NoPeriodForAWayOutsideTheWayIdsOrATableOutsideTheList)
{
    VDebugLogCapture log;
    std::wstring id = L"stale";
    // Way 2 exists in the test database with id 1002 but is missing from ways, so it is refused
    // and the stale id is cleared.
    EXPECT_FALSE(PeriodProcessing(Context(), L"90001", L"2", "APR_BOLTSLOT_PERIOD", transaction, id));
    EXPECT_EQ(id, L"");
    EXPECT_FALSE(PeriodProcessing(Context(), L"90001", L"5", "ADM_WAY", transaction, id));
    // The pseudo name is accepted by this form only with _PERIOD at its end, as in the test above.
    EXPECT_FALSE(PeriodProcessing(Context(), L"90001", L"5", "___SPEED_MIRENA___", transaction, id));
    EXPECT_FALSE(PeriodProcessing(Context(), L"90001", L"5", "ADM_WAY_PERIOD", transaction, id));
    EXPECT_EQ(Rows("select count(*) from apr_boltslot_period where adm_way_id in (1002, 9501)").at(0).at(0), L"0");
    // These refusals leave the journal empty; the unsupported table is reported in the debug log.
    EXPECT_EQ(Rows("select count(*) from srv_report").at(0).at(0), L"0");
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"PeriodProcessing: таблица периодов ADM_WAY не поддерживается"));
}

TEST_F(RmnkPeriodProcessingTest, ADatabaseFailurePassesToTheStep)
{
    copy.Run({"create exception e_no_period 'Периоды закрыты'",
              "create trigger t_no_period for apr_boltslot_period before insert as begin exception e_no_period; end"});
    std::wstring id;
    // Way 5 has no period, so an insert is tried and the trigger's exception reaches the caller.
    // VektonPeriodProcessing answers the same failure with false.
    EXPECT_THROW(PeriodProcessing(Context(), L"90001", L"5", "APR_BOLTSLOT_PERIOD", transaction, id), VException);
    EXPECT_EQ(id, L"");
}

TEST_F(ImportPeriodsTest, TheVersionOfARoadsKindOfDataIsKeptOnce)
{
    // A kind of data with no stored version gives an empty text, not an error.
    EXPECT_EQ(GetVektonVersion(database, transaction, L"17", L"gb"), L"");
    SaveVektonVersion(database, transaction, L"17", L"gb", L"2024-01-05 10:07:30");
    EXPECT_EQ(GetVektonVersion(database, transaction, L"17", L"gb"), L"2024-01-05 10:07:30");
    // Replaces the first version of gb, while km gets a row of its own: one row for each road and
    // kind.
    SaveVektonVersion(database, transaction, L"17", L"gb", L"2024-02-01 08:00:00");
    SaveVektonVersion(database, transaction, L"17", L"km", L"2023-12-31 23:59:59");
    // Rows of the entity way are left out, so only the kinds saved here are compared.
    EXPECT_EQ(Rows("select entity, vekton_ver from srv_vekton where adm_road_id = 1001 and entity <> 'way' order by entity"),
              (std::vector<std::vector<std::wstring>>{{L"gb", L"2024-02-01 08:00:00"}, {L"km", L"2023-12-31 23:59:59"}}));

    VDebugLogCapture log;
    SaveVektonVersion(database, transaction, L"99", L"gb", L"2024-02-01 08:00:00");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"SaveVektonVersion: дорога 99 не найдена; версия gb не сохранена"}));
    // An unknown road must not end up as a row without a road.
    EXPECT_EQ(Rows("select count(*) from srv_vekton where adm_road_id is null").at(0).at(0), L"0");
    EXPECT_EQ(GetVektonVersion(database, transaction, L"99", L"gb"), L"");
}

TEST(VektonVersionTest, UpdateRowsAreKeptUnlessOlderThanTheStoredVersion)
{
    struct VCase
    {
        std::wstring row;
        std::wstring stored;
        bool kept;
    };
    // A row is dropped only when both dates can be compared and the row's is earlier; an empty
    // version or one like 2.1 drops nothing, and equal times are kept. T and blank must count as
    // the same separator: as plain text 2024-01-05T10:07:10 would sort after 2024-01-05 10:07:30,
    // because T comes after the blank, and the older row would be kept. Times without seconds,
    // with a fraction or missing altogether are accepted too.
    const VCase cases[] = {
        {L"2020-01-01T00:00:00", L"2.1", true},
        {L"2020-01-01T00:00:00", L"", true},
        {L"2024-01-05T10:07:45", L"2024-01-05 10:07:30", true},
        {L"2024-01-05T10:07:30", L"2024-01-05 10:07:30", true},
        {L"2024-01-05T10:07:10", L"2024-01-05 10:07:30", false},
        {L"2024-01-05T10:07", L"2024-01-05 10:07", true},
        {L"2024-01-04T23:59:59", L"2024-01-05 00:00:00", false},
        {L"2024-01-06", L"2024-01-05 10:07:30", true},
        {L"2024-01-05T10:08:00.123", L"2024-01-05T10:07:30", true},
        {L"2023-12-31 23:59:59", L"2024-01-05", false},
    };
    for (const VCase& c : cases)
        EXPECT_EQ(IsNewerThanVersion(c.row, c.stored), c.kept) << c.row << L" " << c.stored;
}

} // namespace
