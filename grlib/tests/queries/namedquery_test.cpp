/*
 * Checks how a chart's query text is finished and how the ids it needs are found.
 * BuildNamedQueries takes a catalogue name or a query text and fills in way, date, coordinates,
 * trips and extra substitutions. FindWayIdText and FindTrailIdText turn codes and file names into
 * the id text that goes into those values, with NULL standing for no match. The substitution tests
 * open no database; the lookup tests read the shared fixture database, except the one that inserts
 * rows, which works on a copy.
 */
#include "grlib/queries/namedquery.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using VTexts = std::vector<std::wstring>;

// The one-digit month and day make the expected 2024-06-05 prove the zero padding, and both
// coordinates are exact binary fractions, so their six decimals involve no rounding. No trips are
// set: %TRAIL_ID% stays in a text until a test fills trailIds.
VNamedQueryValues ChartValues()
{
    VNamedQueryValues values;
    values.wayId = L"1001";
    values.date.year = 2024;
    values.date.month = 6;
    values.date.day = 5;
    values.startAbs = 10000.5;
    values.endAbs = 12345.25;
    return values;
}

// Counts in a transaction of its own, so it sees what was committed before the call and nothing
// still pending elsewhere. The table name is joined into the statement as it stands and must be a
// plain literal. count(*) gives one row even for an empty table, so cell (0, 0) needs no check.
std::int64_t CountRows(VIBDatabase& database, const char* table)
{
    VTransactionGuard guard(database, true);
    VIBDataHandlerParameter rows;
    database.ExecuteQuery(guard.Get(), std::string("select count(*) from ") + table, rows);
    guard.Commit();
    return rows.GetValue(0, 0).GetInt64();
}

} // namespace

// The search for placeholders ignores case and takes neighbours without a gap: %WAY_ID%%WAY_ID%
// becomes 10011001. What nothing fills is left as written, here %TRAIL_ID% without trips, the
// unknown %NO_SUCH% and a bare %%. The lower-case crossings is no catalogue name, so it comes back
// as a text of its own.
TEST(NamedQueryTest, PlaceholdersAreReplacedWhereverAndHoweverWritten)
{
    VNamedQueryValues values = ChartValues();
    values.substitutions = {{L"%REPAIR_ID%", L"17"}, {L"%SIDE%", L"-1"}};
    const struct
    {
        const wchar_t* text;
        const wchar_t* finished;
    } cases[] = {
        {L"select 1 from t where w=%WAY_ID% and d='%TRAIL_DATE%' and x between %START_ABS% and %END_ABS%",
         L"select 1 from t where w=1001 and d='2024-06-05' and x between 10000.500000 and 12345.250000"},
        {L"%way_id% %Way_Id% %WAY_ID%%WAY_ID%", L"1001 1001 10011001"},
        {L"'%trail_date%' %start_abs% %End_Abs%", L"'2024-06-05' 10000.500000 12345.250000"},
        {L"r=%repair_id% and s=%SIDE% and r2=%REPAIR_ID%", L"r=17 and s=-1 and r2=17"},
        {L"%TRAIL_ID% %NO_SUCH% %%", L"%TRAIL_ID% %NO_SUCH% %%"},
        {L"crossings", L"crossings"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(VTexts{entry.finished}, BuildNamedQueries(entry.text, values)) << WStringToUtf8(entry.text);

    // Values that were never set still fill their placeholders: no way becomes NULL, which equals
    // no id, and the untouched end coordinate becomes 0.000000.
    VNamedQueryValues none;
    none.date.year = 2023;
    none.date.month = 12;
    none.date.day = 31;
    none.startAbs = -5;
    EXPECT_EQ(VTexts{L"NULL '2023-12-31' -5.000000 0.000000"},
              BuildNamedQueries(L"%WAY_ID% '%TRAIL_DATE%' %START_ABS% %END_ABS%", none));
}

// Trips are taken in the order given and a text already built is not added again: 4002, 4001, 4002
// give two texts, 4002 first. A text without %TRAIL_ID% comes out the same for all three trips and
// so remains once, and an empty trip list still gives one text, with the placeholder in it.
TEST(NamedQueryTest, EachTripGivesItsTextAndEqualTextsRunOnce)
{
    const struct
    {
        const wchar_t* text;
        VTexts trailIds;
        VTexts finished;
    } cases[] = {
        {L"select x from t where id=%TRAIL_ID% and w=%WAY_ID%",
         {L"4002", L"4001", L"4002"},
         {L"select x from t where id=4002 and w=1001", L"select x from t where id=4001 and w=1001"}},
        {L"id=%trail_id% or id=%TRAIL_ID%", {L"7", L"NULL"}, {L"id=7 or id=7", L"id=NULL or id=NULL"}},
        {L"select x from t where w=%WAY_ID%", {L"4002", L"4001", L"4003"}, {L"select x from t where w=1001"}},
        {L"select x from t where id=%TRAIL_ID%", {}, {L"select x from t where id=%TRAIL_ID%"}},
    };
    for (const auto& entry : cases)
    {
        VNamedQueryValues values = ChartValues();
        values.trailIds = entry.trailIds;
        EXPECT_EQ(entry.finished, BuildNamedQueries(entry.text, values)) << WStringToUtf8(entry.text);
    }
}

TEST(NamedQueryTest, CatalogueNamesGiveTheirTextsFilledIn)
{
    // Has to stay in scope until SPEED_SECTIONS is built below, because the instruction is read
    // from the options at that moment.
    const VScopedDetectOption instruction(L"INSTRUCTION", L"ГН-617");
    VNamedQueryValues values = ChartValues();
    values.trailIds = {L"4001", L"4002"};
    EXPECT_EQ(VTexts{L"select sc.abscoord as x, 0 as y, ec.abscoord-sc.abscoord as size_x, 0 as size_y, name as "
                     L"label, 0 as flags from APR_CROSSINGS c inner join APR_CROSSINGS_PERIOD cp on "
                     L"cp.id=c.APR_CROSSINGS_PERIOD_ID left join get_abscoord_fast(cp.ADM_WAY_ID, c.start_km, "
                     L"c.start_m, '2024-06-05') sc on 1=1 left join get_abscoord_fast(cp.ADM_WAY_ID, c.end_km, "
                     L"c.end_m, '2024-06-05') ec on 1=1 where cp.ADM_WAY_ID=1001 and cp.start_date<'2024-06-05' "
                     L"and cp.end_date>'2024-06-05' order by sc.abscoord"},
              BuildNamedQueries(L"CROSSINGS", values));
    EXPECT_EQ((VTexts{L"select start_abs as x, sssp as y, end_abs-start_abs as size_x, -sssp as size_y, 0 as flags, "
                      L"'' as label from msr_sssp_km where msr_trail_id=4001 order by start_abs",
                      L"select start_abs as x, sssp as y, end_abs-start_abs as size_x, -sssp as size_y, 0 as flags, "
                      L"'' as label from msr_sssp_km where msr_trail_id=4002 order by start_abs"}),
              BuildNamedQueries(L"SSSP_KM", values));

    // The lower-case placeholders and the option macro are filled too.
    const VTexts level = BuildNamedQueries(L"VEKTON_LEVEL", values);
    ASSERT_EQ(1u, level.size());
    EXPECT_EQ(std::wstring::npos, level[0].find(L'%'));
    EXPECT_NE(std::wstring::npos, level[0].find(L"get_abscoord_fast(r.adm_way_id, r.km, r.m, '2024-06-05')"));
    EXPECT_NE(std::wstring::npos, level[0].find(L"where r.adm_way_id=1001 and r.urov is not null"));
    const VTexts speeds = BuildNamedQueries(L"SPEED_SECTIONS", values);
    ASSERT_EQ(1u, speeds.size());
    EXPECT_EQ(std::wstring::npos, speeds[0].find(L'%'));
    EXPECT_NE(std::wstring::npos,
              speeds[0].find(L"GET_SPEEDS_SECTIONS(1001, case when ('ГН-617'='УТН-436/р') then 0 else 1 end, "
                             L"'2024-06-05') gs"));
}

// The codes are bound as parameters, so a quote in them is data. Joined into a literal, ' or ''='
// would make the condition code='' or ''='', true for every row; bound, it matches no code and
// gives NULL.
TEST(NamedQueryTest, WayIdIsFoundByBoundCodes)
{
    const std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    VTransactionGuard guard(*database, true);
    const struct
    {
        const wchar_t* dirCode;
        const wchar_t* wayCode;
        const wchar_t* id;
    } cases[] = {
        {L"90001", L"1", L"1001"},
        {L"90001", L"2", L"1002"},
        {L"90001", L"3", L"5001"},
        {L"90030", L"3", L"3003"},
        {L"90001", L"9", L"NULL"},
        {L"90002", L"1", L"NULL"},
        {L"", L"", L"NULL"},
        {L"90001'", L"1", L"NULL"},
        {L"90001", L"1' or '1'='1", L"NULL"},
        {L"' or ''='", L"' or ''='", L"NULL"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.id, FindWayIdText(*database, guard.Get(), entry.dirCode, entry.wayCode))
            << WStringToUtf8(entry.dirCode) << " / " << WStringToUtf8(entry.wayCode);
    guard.Commit();
}

// The flag picks the table, msr_trail or stw_trail, without falling back to the other:
// markers-4002.c4f asked for as a station-way trip gives NULL. The name must match in case as
// well, as the upper-case row shows.
TEST(NamedQueryTest, TrailIdIsFoundByTheBoundFileNameInTheTableOfItsKind)
{
    const std::shared_ptr<VIBDatabase> database = VAprinfoTestDatabase::Get().Connect();
    VTransactionGuard guard(*database, true);
    const struct
    {
        const wchar_t* fileName;
        bool stationWay;
        const wchar_t* id;
    } cases[] = {
        {L"markers-4002.c4f", false, L"4002"},
        {L"markers-4004.c4f", false, L"4004"},
        {L"w1_down.r6f", true, L"6001"},
        {L"w1_nobind.r6f", true, L"6002"},
        {L"markers-4002.c4f", true, L"NULL"},
        {L"w1_down.r6f", false, L"NULL"},
        {L"MARKERS-4002.C4F", false, L"NULL"},
        {L"' or ''='", false, L"NULL"},
        {L"w1_down.r6f' or '1'='1", true, L"NULL"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.id, FindTrailIdText(*database, guard.Get(), entry.fileName, entry.stationWay))
            << WStringToUtf8(entry.fileName) << (entry.stationWay ? " (station way)" : "");
    guard.Commit();
}

TEST(NamedQueryTest, CodesAndNamesHoldingQuotesFindTheirRowsAndChangeNothing)
{
    // Rows are added here, so the test takes a copy and leaves the shared database as the other
    // tests expect it.
    const VAprinfoTestDatabaseCopy copy;
    // A doubled quote is the SQL spelling of a single one: '90''01' is stored as 90'01 and '1'''
    // as 1', the forms that the lookups below pass.
    copy.Run({"INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9901, '90''01', 'Кавычка', 0)",
              "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9901, 9901, '1''')",
              "INSERT INTO msr_trail (id, adm_way_id, date_trail, date_comp, filename, reference_file) "
              "VALUES (9901, 9901, '2024-05-02 10:00:00', '2024-01-01 00:00:00', 'o''trip''; drop.c4f', 0)",
              "INSERT INTO stw_trail (id, stw_way_id, filename, start_abs, end_abs) "
              "VALUES (9902, 6001, 'st''ation.r6f', 0, 100)"});
    const std::shared_ptr<VIBDatabase> database = copy.Connect();
    const std::int64_t trails = CountRows(*database, "msr_trail");
    const std::int64_t stationTrails = CountRows(*database, "stw_trail");
    const std::int64_t ways = CountRows(*database, "adm_way");

    // A writable transaction, committed: whatever a name could do, it could do here.
    VTransactionGuard guard(*database);
    EXPECT_EQ(L"9901", FindWayIdText(*database, guard.Get(), L"90'01", L"1'"));
    EXPECT_EQ(L"NULL", FindWayIdText(*database, guard.Get(), L"90'01", L"1"));
    EXPECT_EQ(L"9901", FindTrailIdText(*database, guard.Get(), L"o'trip'; drop.c4f", false));
    EXPECT_EQ(L"9902", FindTrailIdText(*database, guard.Get(), L"st'ation.r6f", true));
    EXPECT_EQ(L"NULL", FindTrailIdText(*database, guard.Get(), L"st'ation.r6f", false));
    // Committed before the counts: they run in other transactions and would not see a change still
    // pending here.
    guard.Commit();

    EXPECT_EQ(trails, CountRows(*database, "msr_trail"));
    EXPECT_EQ(stationTrails, CountRows(*database, "stw_trail"));
    EXPECT_EQ(ways, CountRows(*database, "adm_way"));
}
