/*
 * Checks the catalogue of named query texts on its own, without a database. GetQueryCatalogue
 * gives the stored texts with placeholders and option macros still in them, LookupCatalogueQuery
 * gives one text by its exact name with the instruction filled in, and ExpandQueryMacros is tried
 * directly with option sets made by the test. Way and date placeholders pass through all of them.
 * The expectations are exact fragments and counts, so an edit to a query text may need the
 * matching edit here.
 */
#include "grlib/queries/querycatalogue.h"

#include "baselib/text/strlib.h"
#include "calclib/options/options.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <barrier>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace
{

// The whole text as the catalogue stores it. A lookup fills option macros and leaves the date and
// way placeholders, so the stored and the looked-up text are the same here.
const wchar_t CROSSINGS_TEXT[] =
    L"select sc.abscoord as x, 0 as y, ec.abscoord-sc.abscoord as size_x, 0 as size_y, name as label, 0 as flags "
    L"from APR_CROSSINGS c inner join APR_CROSSINGS_PERIOD cp on cp.id=c.APR_CROSSINGS_PERIOD_ID left join "
    L"get_abscoord_fast(cp.ADM_WAY_ID, c.start_km, c.start_m, '%TRAIL_DATE%') sc on 1=1 left join "
    L"get_abscoord_fast(cp.ADM_WAY_ID, c.end_km, c.end_m, '%TRAIL_DATE%') ec on 1=1 where cp.ADM_WAY_ID=%WAY_ID% "
    L"and cp.start_date<'%TRAIL_DATE%' and cp.end_date>'%TRAIL_DATE%' order by sc.abscoord";

// Counts matches that do not overlap, since each search resumes behind the last match: aa is found
// twice in aaaa. The part must not be empty, because the search position would then never move on.
std::size_t Count(const std::wstring& text, const std::wstring& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Eight threads that wait for each other and then look a name up at the same moment.
bool EightThreadsSeeOneCatalogue()
{
    constexpr std::size_t THREADS = 8;
    // No thread passes until all eight have arrived, which brings their first lookups together;
    // without it the first thread could finish the catalogue before the last one is started.
    std::barrier start(THREADS);
    std::array<const VQueryCatalogue*, THREADS> seen{};
    std::array<std::wstring, THREADS> texts;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            texts[t] = LookupCatalogueQuery(L"CROSSINGS");
            seen[t] = &GetQueryCatalogue();
        });
    // The threads hold the barrier and both arrays by reference, so they must all have ended
    // before the results are read and the function returns.
    for (std::thread& thread : threads)
        thread.join();
    bool same = true;
    // One shared catalogue means the same address in every slot; the size and the text show that
    // no thread saw it half filled.
    for (std::size_t t = 0; t < THREADS; ++t)
        if (seen[t] != seen[0] || seen[t]->size() != 84 || texts[t] != CROSSINGS_TEXT)
        {
            std::cerr << "thread " << t << " saw " << seen[t]->size() << " entries\n";
            same = false;
        }
    return same;
}

} // namespace

TEST(QueryCatalogueTest, HoldsEveryEntryOnce)
{
    const VQueryCatalogue& catalogue = GetQueryCatalogue();
    EXPECT_EQ(84u, catalogue.size());
    for (const auto& [name, text] : catalogue)
        EXPECT_FALSE(text.empty()) << name;

    // Each entry by how its text begins and a part that marks it out from its neighbours.
    const struct
    {
        const wchar_t* name;
        const wchar_t* start;
        const wchar_t* part;
        // The exact number of occurrences, 0 meaning that the part must be absent: SWITCHES and
        // SWITCHES_MARKS begin alike, and only the first holds short_label.
        std::size_t count;
    } cases[] = {
        {L"COORDINATES", L"execute block returns (x float, y float, label varchar(32), flags integer) as \tdeclare",
         L"get_abscoord_fast(%WAY_ID%, k.km, k.start_m, '%TRAIL_DATE%')", 1},
        {L"COORDINATES_OLD", L"execute block returns", L"from GET_KM_ABS(%WAY_ID%, '%TRAIL_DATE%')", 1},
        {L"KM", L"execute block returns", L"flags=101;", 1},
        {L"SPEEDS_PASS", L"select ec.abscoord as x, speed1 as y", L"speed1 as y", 2},
        {L"SPEEDS_TRUCK", L"select ec.abscoord as x, speed2 as y", L"speed2 as y", 2},
        {L"SPEEDS_TARVEL", L"select ec.abscoord as x, speed as y", L"ENU_TYPE_TRAIN_ID=4union", 1},
        {L"SPEEDS_VELTON", L"select ec.abscoord as x, speed as y", L"ENU_TYPE_TRAIN_ID=5", 2},
        {L"SPEEDS_MIRENA", L"select ec.abscoord as x, speed as y", L"ENU_TYPE_TRAIN_ID=6", 2},
        {L"SPEEDS_NORIDA", L"select ec.abscoord as x, speed as y", L"ENU_TYPE_TRAIN_ID=7", 2},
        {L"SPEEDS_NORIDA15", L"select ec.abscoord as x, speed as y", L"ENU_TYPE_TRAIN_ID=8", 2},
        {L"SPEEDS_OEXP", L"select ec.abscoord as x, speed as y", L"ENU_TYPE_TRAIN_ID=9order by 1, 7", 1},
        {L"SPEED_SECTIONS", L"Select gs.START_ABS as x, maxvalue(", L" as y, ", 3},
        {L"REPAIR_SPEED_SECTIONS", L"Select gs.START_ABS as x, maxvalue(", L"GET_REPAIR_SPEEDS_SECTIONS(%REPAIR_ID%) gs", 1},
        {L"REPAIR_PROFILE_MARKS", L"select (select abscoord from", L"where r.ID='%REPAIR_ID%' order by 1", 1},
        {L"SWITCHES", L"select ac.abscoord as x", L"s.num as short_label", 1},
        {L"SWITCHES_MARKS", L"select ac.abscoord as x", L"short_label", 0},
        {L"SSKO_WIDTH", L"select start_abs as x", L"sko_width", 2},
        {L"SSKO_PIT_LEFT", L"select start_abs as x", L"sko_pit_l as y, -sko_pit_l as size_y", 1},
        {L"SSKO_PIT_RIGHT", L"select start_abs as x", L"sko_pit_r as y, -sko_pit_r as size_y", 1},
        {L"SSKO_LEVEL", L"select start_abs as x", L"sko_lvl as y, -sko_lvl as size_y", 1},
        {L"SSKO_RICH_LEFT", L"select start_abs as x", L"sko_rich_l as y, -sko_rich_l as size_y", 1},
        {L"SSKO_RICH_RIGHT", L"select start_abs as x", L"sko_rich_r as y, -sko_rich_r as size_y", 1},
        {L"Co_KM", L"select start_abs as x, sigma as y", L"from msr_sssp_km where msr_trail_id=%TRAIL_ID%", 1},
        {L"CLASSIFICATION", L"EXECUTE BLOCK RETURNS  (x integer", L"' млн.т.бр.'", 1},
        {L"STATION_PROFILE_HEADER", L"select t.START_ABS as x", L"where t.id=%TRAIL_ID% ", 1},
        {L"APR_WIDTH", L"select a.ABSCOORD as x, 1520 as y", L"(SELECT CURRENT_DATE FROM RDB$DATABASE)", 48},
        {L"VEKTON_PLAN", L"select a.x, a.y, a.label from (", L" as lable ", 4},
        {L"VEKTON_LEVEL", L"select a.x, a.y, a.label from ( select\ta.abscoord as x", L" as lable ", 4},
        {L"REFERENCE_CURVE", L"select m.CRV_ABS as x", L"and t.reference_file=1 order by m.CRV_ABS", 1},
        {L"CURVES_WIDTH_WEAR_SECTION", L"select a.x, a.y, a.label, a.size_x", L"get_crv_point_coord(%WAY_ID%)", 1},
        {L"PROFILE_OBJECTS", L"select ga.abscoord, 0, 0, 0, s.NUM || ';' || 'пк '", L" union all ", 6},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(WStringToUtf8(entry.name));
        ASSERT_TRUE(catalogue.count(entry.name));
        const std::wstring& text = catalogue.at(entry.name);
        // A search with rfind from position 0 can match only at the very start, so this is a
        // prefix test that does not scan the text.
        EXPECT_EQ(0u, text.rfind(entry.start, 0)) << WStringToUtf8(text.substr(0, 80));
        EXPECT_EQ(entry.count, Count(text, entry.part));
    }
}

// Reads the stored texts and not looked-up ones, as the point is the spelling before anything is
// filled in. A tidied space, tab or letter case changes a count.
TEST(QueryCatalogueTest, TextsKeepTheirOwnSpelling)
{
    const VQueryCatalogue& catalogue = GetQueryCatalogue();
    // Tabs, the two lower-case placeholders and the missing spaces before "and" and "order" stay.
    EXPECT_EQ(82u, Count(catalogue.at(L"COORDINATES"), L"\t"));
    const std::wstring& level = catalogue.at(L"VEKTON_LEVEL");
    EXPECT_EQ(1u, Count(level, L"get_abscoord_fast(r.adm_way_id, r.km, r.m, '%trail_date%')"));
    EXPECT_EQ(1u, Count(level, L"where r.adm_way_id=%way_id% and r.urov is not null"));
    EXPECT_EQ(1u, Count(catalogue.at(L"MEASURED_CURVE"), L"p1.END_ABS > %START_ABS%and not"));
    EXPECT_EQ(1u, Count(catalogue.at(L"STATION_SECTIONS"), L"ssp.end_date>'%TRAIL_DATE%'order by"));
}

// A metre of 100 needs the three digits of numeric(3,0). The picket before it is counted through
// from km 1: km 11, picket 5 gives (11-1)*10+(5-1) = 104, so the label reads пк 104+100.
TEST(QueryCatalogueTest, MainWayObjectLabelsHoldMetresUpToOneHundred)
{
    const std::wstring& objects = GetQueryCatalogue().at(L"PROFILE_OBJECTS");
    // One label per branch: switches, bridges, tunnels, crossings, station axes, insulated
    // joints and point objects.
    EXPECT_EQ(7u, Count(objects, L"|| '+'  ||  cast(pk.metre as numeric(3,0))"));
    EXPECT_EQ(0u, Count(objects, L"numeric(1,0)"));
    const struct
    {
        // The repeated counts follow the seven branches of the union: six filter by the period sp
        // and one by op, and three place the object midway between its start and end, so that
        // 10100 and 10300 give 10200.
        const wchar_t* part;
        std::size_t count;
    } cases[] = {
        {L"from TPL_SWITCH s inner join TPL_SWITCH_PERIOD sp on s.TPL_SWITCH_PERIOD_ID=sp.ID ", 1},
        {L"from BLD_BRIDGE_SECTION s inner join BLD_BRIDGE_SECTION_PERIOD sp on s.BLD_BRIDGE_SECTION_PERIOD_ID=sp.ID ", 1},
        {L"from BLD_TUNNEL_SECTION s inner join BLD_TUNNEL_SECTION_PERIOD sp on s.BLD_TUNNEL_SECTION_PERIOD_ID=sp.ID ", 1},
        {L"from APR_CROSSINGS s inner join APR_CROSSINGS_PERIOD sp on s.APR_CROSSINGS_PERIOD_ID=sp.ID ", 1},
        {L"inner join ADM_STATION a on s.ADM_STATION_ID=a.ID ", 1},
        {L"'изостык' || ';' || 'пк ' || cast((s.km-1)*10+(pk.piket-1) as varchar(8))", 1},
        {L"inner join APR_POINT_TO_OBJECT_PERIOD op on op.id=o.APR_POINT_TO_OBJECT_PERIOD_ID ", 1},
        {L"select (en.ABSCOORD+st.ABSCOORD)/2, 0, 0, 0, s.NAME || ';' || 'пк ' || cast((gr.KM-1)*10+(pk.piket-1)", 3},
        {L"left join GET_REALCOORD(sp.ADM_WAY_ID, (en.ABSCOORD+st.ABSCOORD)/2, '%TRAIL_DATE%') gr on 1=1 ", 3},
        {L"inner join ENU_POINT_OBJECT_TYPE t on t.id=", 7},
        {L"sp.ADM_WAY_ID=%WAY_ID% and sp.START_DATE <'%TRAIL_DATE%' and '%TRAIL_DATE%' < sp.END_DATE and %START_ABS% < ", 6},
        {L"op.ADM_WAY_ID=%WAY_ID% and op.START_DATE <'%TRAIL_DATE%' and '%TRAIL_DATE%' < op.END_DATE and %START_ABS% < ", 1},
        {L" < %END_ABS% and not t.number=100", 7},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(entry.count, Count(objects, entry.part)) << WStringToUtf8(entry.part);
    // The closing order by 1 is ten characters long, so its last occurrence must be the very end
    // of the text, where it sorts the whole union by the first column.
    EXPECT_EQ(objects.size() - 10, objects.rfind(L"order by 1"));
}

// Neither case nor a trailing space is forgiven, and an unknown name, even a whole query text,
// gives an empty text and no error.
TEST(QueryCatalogueTest, NamesAreComparedWithCase)
{
    EXPECT_EQ(CROSSINGS_TEXT, LookupCatalogueQuery(L"CROSSINGS"));
    for (const wchar_t* name : {L"crossings", L"Crossings", L"CROSSINGS ", L"", L"select 1 from rdb$database"})
        EXPECT_EQ(L"", LookupCatalogueQuery(name)) << WStringToUtf8(name);
}

// The instruction changes in each round and the first one returns in the third, so a lookup that
// kept an earlier result would fail in the second. The condition gives 0 for УТН-436/р and 1 for
// anything else.
TEST(QueryCatalogueTest, TheInstructionIsTakenAtEveryLookup)
{
    const struct
    {
        const wchar_t* instruction;
        const wchar_t* condition;
    } cases[] = {
        {L"ГН-617", L"case when ('ГН-617'='УТН-436/р') then 0 else 1 end"},
        {L"УТН-436/р", L"case when ('УТН-436/р'='УТН-436/р') then 0 else 1 end"},
        {L"ГН-617", L"case when ('ГН-617'='УТН-436/р') then 0 else 1 end"},
    };
    for (const auto& entry : cases)
    {
        const VScopedDetectOption instruction(L"INSTRUCTION", entry.instruction);
        const std::wstring text = LookupCatalogueQuery(L"SPEED_SECTIONS");
        EXPECT_EQ(1u, Count(text, entry.condition)) << WStringToUtf8(entry.instruction);
        EXPECT_EQ(0u, Count(text, L"%INSTRUCTION%"));
        // The catalogue itself keeps the macro for the next lookup.
        EXPECT_EQ(1u, Count(GetQueryCatalogue().at(L"SPEED_SECTIONS"), L"'%INSTRUCTION%'"));
    }
}

// A quote in a value is doubled so that the value stays inside its SQL literal: x') or 1=1 --
// becomes x'') or 1=1 --, and the literal ends only at the quote of the text itself. Quotes that
// belong to the text are left alone, as the last case shows with three on each side.
TEST(QueryCatalogueTest, QuotesOfOptionValuesAreDoubled)
{
    VOptions calc;
    calc.AddOption(VOption(1, L"OPERATOR", L"O'Brien", L"g", L"d"));
    // The same name goes into both sets with different values to show which is asked first: calc
    // wins over detect.
    calc.AddOption(VOption(1, L"SHARED", L"calc", L"g", L"d"));
    VOptions detect;
    detect.AddOption(VOption(1, L"INSTRUCTION", L"x') or 1=1 --", L"g", L"d"));
    detect.AddOption(VOption(1, L"SHARED", L"detect", L"g", L"d"));
    const struct
    {
        const wchar_t* text;
        const wchar_t* expanded;
    } cases[] = {
        {L"where a='%OPERATOR%'", L"where a='O''Brien'"},
        {L"case when ('%instruction%'='УТН-436/р')", L"case when ('x'') or 1=1 --'='УТН-436/р')"},
        {L"'%SHARED%' '%Shared%'", L"'calc' 'calc'"},
        {L"'%TRAIL_DATE%' %WAY_ID% '%NO_SUCH%'", L"'%TRAIL_DATE%' %WAY_ID% '%NO_SUCH%'"},
        {L"'''%OPERATOR%'''", L"'''O''Brien'''"},
    };
    for (const auto& entry : cases)
    {
        std::wstring text = entry.text;
        ExpandQueryMacros(text, calc, detect);
        EXPECT_EQ(entry.expanded, text) << WStringToUtf8(entry.text);
    }
}

TEST(QueryCatalogueTest, EightThreadsMakingTheFirstLookupSeeOneCatalogue)
{
    // A fresh process, so that these are the first lookups whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit code carries the result: 0 when all eight threads agree, 1 otherwise, with
    // the differing threads named on stderr. The threadsafe style starts the test program anew,
    // whereas a plain fork would inherit a catalogue already built by an earlier test.
    EXPECT_EXIT(std::exit(EightThreadsSeeOneCatalogue() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
