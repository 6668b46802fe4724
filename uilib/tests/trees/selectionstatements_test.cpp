/*
 * Checks the SQL built for a selection of ways in two ways: as exact text, and by the rows it
 * returns from a test database. A VSelectionStatements holds a pair, one statement for the way
 * sections and one for the trip files over them. The golden cases compare both texts with expected
 * ones put together from shared fragments. The database tests then run the statements on rows made
 * for the purpose, with quotes in the codes and differing direction types, and finally check the
 * result columns when no row comes back.
 */
#include "uilib/trees/selectionstatements.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/statements/datahandler.h"
#include "uilib/tripfiles/wayselection.h"
#include "uilib/tests/fixtures/waysectionentry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Entries are added in the order given, and the tests give them out of order on purpose: the
// statements are expected to list way 1 before way 2.
VWaySelection Route(const std::vector<VWaySectionEntry>& entries)
{
    VWaySelection route;
    for (const auto& entry : entries)
        route.Add(entry);
    return route;
}

// The fragments as the statements must carry them.
const std::wstring SECTION_COLUMNS =
    L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, s.end_m "
    L"as end_m, cast((select abscoord from get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, current_date)) as "
    L"integer) as start_abs, cast((select abscoord from get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, "
    L"current_date)) as integer) as end_abs";
// The same seven columns as above, read from the distance sections (ds), with the way taken from
// their period (dsp). The aliases have to match, because readers find the columns by name.
const std::wstring DS_COLUMNS =
    L"select dsp.ADM_WAY_ID as ADM_WAY_ID, ds.start_km as start_km, ds.start_m as start_m, ds.end_km as end_km, "
    L"ds.end_m as end_m, cast((select abscoord from get_abscoord_fast(dsp.ADM_WAY_ID, ds.start_km, ds.start_m, "
    L"current_date)) as integer) as start_abs, cast((select abscoord from get_abscoord_fast(dsp.ADM_WAY_ID, "
    L"ds.end_km, ds.end_m, current_date)) as integer) as end_abs";
// Again the same column names, with the way's id taken from ADM_WAY (w). The absolute coordinates
// are worked out for the current date; a trip is compared using its own date instead.
const std::wstring ROAD_COLUMNS =
    L"select w.id as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, s.end_m as "
    L"end_m, cast((select abscoord from get_abscoord_fast(w.id, s.start_km, s.start_m, current_date)) as integer) "
    L"as start_abs, cast((select abscoord from get_abscoord_fast(w.id, s.end_km, s.end_m, current_date)) as "
    L"integer) as end_abs";
// Five columns, of which the file name is the first; the database tests read it at index 0. The
// last two turn the trip's absolute start and end into text such as "5 км 500 м", as the
// coordinates stood on the day of the trip. They have no aliases, so they are to be read by
// position.
const std::wstring TRIP_COLUMNS =
    L"t.filename, t.nvps, cast(t.date_trail as date), (select cast(km as varchar(8)) || ' км ' || cast(m as "
    L"varchar(8)) || ' м' from get_realcoord_fast(t.ADM_WAY_ID, t.start_abs, t.date_trail)), (select cast(km as "
    L"varchar(8)) || ' км ' || cast(m as varchar(8)) || ' м' from get_realcoord_fast(t.ADM_WAY_ID, t.end_abs, "
    L"t.date_trail))";
// Keeps just the period with the latest end date of the way. A way with several periods would
// otherwise return the sections of the older ones too.
const std::wstring LATEST_DSP = L"dsp.end_date=(select max(tdp.end_date) from TPL_DIST_SECTION_PERIOD tdp inner "
                                L"join adm_way ad on tdp.adm_way_id = ad.id and ad.id = w.id)";
// The same condition for statements that call the period table p.
const std::wstring LATEST_P = L"p.end_date=(select max(tdp.end_date) from TPL_DIST_SECTION_PERIOD tdp inner join "
                              L"adm_way ad on tdp.adm_way_id = ad.id and ad.id = w.id)";
// A trip overlaps a section unless it starts after the section's end or ends before its start, so
// one that merely touches a bound counts. In the database below a trip from 5500 to 6500 lies over
// the section 5 km - 8 km, and one from 50000 to 51000 does not. The bounds are converted for the
// trip's date, as the same kilometre and metre can have another absolute coordinate on another
// day.
const std::wstring OVERLAP_S = L"not (t.start_abs > (select abscoord from get_abscoord_fast(w.id, s.end_km, s.end_m, "
                               L"t.date_trail)) or t.end_abs < (select abscoord from get_abscoord_fast(w.id, "
                               L"s.start_km, s.start_m, t.date_trail)))";
// The same overlap test against the distance sections, whose alias is ds.
const std::wstring OVERLAP_DS = L"not (t.start_abs > (select abscoord from get_abscoord_fast(w.id, ds.end_km, "
                                L"ds.end_m, t.date_trail)) or t.end_abs < (select abscoord from "
                                L"get_abscoord_fast(w.id, ds.start_km, ds.start_m, t.date_trail)))";
// Starts with a space because it is joined straight onto a column list. The aliases s, w and d are
// the ones that the conditions around it use.
const std::wstring DIRECTION_FROM = L" from GET_WAY_COORD_DP s inner join ADM_WAY w on s.ADM_WAY_ID=w.id inner "
                                    L"join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id";
// The brackets keep the "or" together when other conditions are joined on with "and"; without them
// the second half would stand alone and match directions of every code. The space at the end is
// part of the expected text and explains the double spaces in some golden cases.
const std::wstring MAIN = L"(d.enu_dir_type_id < 0 or d.enu_dir_type_id = 0) ";
// Built from TRIP_COLUMNS during static initialisation, so it has to stay below it in this file.
// It ends right after "where", ready for the conditions of a route. "distinct" keeps a trip that
// overlaps two sections of the route from appearing twice.
const std::wstring ROUTE_TRIPS = L"select distinct " + TRIP_COLUMNS +
                                 L" from MSR_TRAIL t inner join ADM_WAY w on w.id=t.ADM_WAY_ID inner join "
                                 L"ADM_DIRECTION d on d.id=w.ADM_DIRECTION_ID where ";

// One select for one entry of a route. The arguments go in as they are, so codes must come as
// finished SQL literals, quotes included: L"'90001'" and not L"90001". The space at the end
// separates it from the "union" that joins the next entry. Direction and way codes come first,
// which puts ADM_WAY_ID third; "order by 1, 2, 4, 5" therefore sorts by direction, way and start.
std::wstring RouteSelect(const std::wstring& dir, const std::wstring& way, const std::wstring& sk,
                         const std::wstring& sm, const std::wstring& ek, const std::wstring& em)
{
    return L"select ADM_DIRECTION.code as direction_code, ADM_WAY.code as way_code, ADM_WAY.id as ADM_WAY_ID, " + sk +
           L" as start_km, " + sm + L" as start_m, " + ek + L" as end_km, " + em +
           L" as end_m, cast ((select abscoord from get_abscoord_fast(ADM_WAY.id, " + sk + L", " + sm +
           L", current_date)) as integer) as start_abs, cast ((select abscoord from get_abscoord_fast(ADM_WAY.id, " +
           ek + L", " + em +
           L", current_date)) as integer) as end_abs from ADM_WAY inner join ADM_DIRECTION on "
           L"ADM_WAY.ADM_DIRECTION_ID=ADM_DIRECTION.id where ADM_WAY.code = " +
           way + L" and ADM_DIRECTION.code = " + dir + L" ";
}

// The matching condition for the trips of one entry. Entries are joined with "or"; as "and" binds
// tighter, each entry keeps its own codes and bounds together without extra brackets. Codes come
// as SQL literals here as well.
std::wstring RouteCondition(const std::wstring& dir, const std::wstring& way, const std::wstring& sk,
                            const std::wstring& sm, const std::wstring& ek, const std::wstring& em)
{
    return L"d.code = " + dir + L" and w.code = " + way +
           L" and not (t.start_abs > (select abscoord from get_abscoord_fast(w.id, " + ek + L", " + em +
           L", t.date_trail)) or t.end_abs < (select abscoord from get_abscoord_fast(w.id, " + sk + L", " + sm +
           L", t.date_trail))) ";
}

// The statements are built when the case is made, and the test merely compares two pairs of texts.
struct VGoldenCase
{
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must
    // differ from the other titles.
    const char* title;
    VSelectionStatements statements;
    VSelectionStatements expected;
};

// One case for each kind of selection, plus variants where the text takes another form: a quote in
// a code, a distance section without a direction condition, and a route without entries. The
// expected texts are compared character by character, so double spaces and missing "as" words in
// them are deliberate. After an intended change to a statement, its text here has to change too.
std::vector<VGoldenCase> GoldenCases()
{
    // Metres are treated in two ways. A section chosen by its start rounds them, so 12 km 250.6 m
    // looks for start_m = 251. Routes cut them off: 250.6 gives 250, 999.9 gives 999 and 0.9 gives
    // 0. A quote in a code is doubled inside the literal, so 9'1 becomes '9''1' and W' becomes
    // 'W'''. With std::nullopt the condition on the direction type is left out altogether. A route
    // without entries gets "where 1<0", which is valid SQL that returns no rows.
    return {
        {"whole_database",
         WholeDatabaseStatements(),
         {L"select s.ADM_WAY_ID as ADM_WAY_ID, s.start_km as start_km, s.start_m as start_m, s.end_km as end_km, "
          L"s.end_m as end_m, cast(sa.abscoord as integer) as start_abs,  cast(ea.abscoord as integer) as end_abs  "
          L"from GET_WAY_COORD_DATE_PERIOD s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join ADM_DIRECTION d "
          L"on d.id=w.ADM_DIRECTION_ID left join get_abscoord_fast(s.ADM_WAY_ID, s.start_km, s.start_m, "
          L"s.end_date) sa on 1=1 left join get_abscoord_fast(s.ADM_WAY_ID, s.end_km, s.end_m, s.end_date) ea on "
          L"1=1 where s.end_date = (select max(p.end_date) from TPL_DIST_SECTION_PERIOD p where "
          L"p.adm_way_id=w.id) order by d.code, w.code",
          L"select " + TRIP_COLUMNS + L" from MSR_TRAIL t order by t.date_trail descending"}},
        {"station_group",
         DirectionTypeStatements(VDirectionCondition::StationGroup),
         {SECTION_COLUMNS + L" from GET_WAY_COORD_DP s inner join ADM_WAY w on w.id=s.ADM_WAY_ID inner join "
                            L"ADM_DIRECTION d on d.id=w.ADM_DIRECTION_ID where (d.enu_dir_type_id > 0)  order by "
                            L"d.code, w.code",
          L"select " + TRIP_COLUMNS +
              L" from MSR_TRAIL t inner join ADM_WAY on t.ADM_WAY_ID = ADM_WAY.ID inner join ADM_DIRECTION d on "
              L"ADM_WAY.ADM_DIRECTION_ID = d.id where (d.enu_dir_type_id > 0)  order by t.date_trail descending"}},
        {"direction_with_quote",
         DirectionStatements(L"9'1", VDirectionCondition::StationDirection),
         {SECTION_COLUMNS + DIRECTION_FROM + L" where d.code = '9''1' and d.enu_dir_type_id > 0  order by d.code, w.code",
          L"select distinct " + TRIP_COLUMNS + DIRECTION_FROM +
              L" inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = '9''1' and d.enu_dir_type_id > 0  and " +
              OVERLAP_S + L" order by t.date_trail descending"}},
        {"way_section_rounds_metres",
         WaySectionStatements(L"90001", L"1", VDirectionCondition::MainWays, VWayCoord(12, 250.6f)),
         {SECTION_COLUMNS + DIRECTION_FROM + L" where d.code = '90001' and w.code = '1' and " + MAIN +
              L" and s.start_km = 12 and s.start_m = 251 order by d.code, w.code, s.start_km, s.start_m",
          L"select distinct " + TRIP_COLUMNS + DIRECTION_FROM +
              L" inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = '90001' and w.code = '1' and " + MAIN +
              L" and s.start_km = 12 and s.start_m = 251 and " + OVERLAP_S + L" order by t.date_trail descending"}},
        {"distance_section_of_direction",
         DistanceSectionStatements(L"90001", L"1", VDirectionCondition::MainWays, VWayCoord(10, 1)),
         {DS_COLUMNS +
              L" from TPL_DIST_SECTION ds inner join TPL_DIST_SECTION_PERIOD dsp on "
              L"ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id inner join ADM_WAY w on w.id=dsp.ADM_WAY_ID inner join "
              L"ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id where d.code = '90001' and w.code = '1' and " +
              MAIN + L" and " + LATEST_DSP +
              L" and ds.start_km = 10 and ds.start_m = 1 order by d.code, w.code, ds.start_km, ds.start_m",
          L"select distinct " + TRIP_COLUMNS + DIRECTION_FROM +
              L" inner join TPL_DIST_SECTION_PERIOD dsp on dsp.ADM_WAY_ID=w.id inner join TPL_DIST_SECTION ds on "
              L"ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = "
              L"'90001' and w.code = '1' and " +
              MAIN + L" and ds.start_km = 10 and ds.start_m = 1 and " + OVERLAP_DS +
              L" order by t.date_trail descending"}},
        {"distance_section_of_road",
         DistanceSectionStatements(L"90001", L"1", std::nullopt, VWayCoord(10, 1)),
         {DS_COLUMNS +
              L" from TPL_DIST_SECTION ds inner join TPL_DIST_SECTION_PERIOD dsp on "
              L"ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id inner join ADM_WAY w on w.id=dsp.ADM_WAY_ID inner join "
              L"ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id where d.code = '90001' and w.code = '1' and " +
              LATEST_DSP + L" and ds.start_km = 10 and ds.start_m = 1 order by d.code, w.code, ds.start_km, ds.start_m",
          L"select distinct " + TRIP_COLUMNS + DIRECTION_FROM +
              L" inner join TPL_DIST_SECTION_PERIOD dsp on dsp.ADM_WAY_ID=w.id inner join TPL_DIST_SECTION ds on "
              L"ds.TPL_DIST_SECTION_PERIOD_ID=dsp.id inner join MSR_TRAIL t on t.ADM_WAY_ID=w.id where d.code = "
              L"'90001' and w.code = '1' and ds.start_km = 10 and ds.start_m = 1 and " +
              OVERLAP_DS + L" order by t.date_trail descending"}},
        {"road",
         RoadStatements(L"17"),
         {ROAD_COLUMNS +
              L" from TPL_DIST_SECTION s inner join TPL_DIST_SECTION_PERIOD dsp on TPL_DIST_SECTION_PERIOD_ID=dsp.id "
              L"inner join ADM_WAY w on ADM_WAY_ID=w.id inner join ADM_DIRECTION on "
              L"ADM_DIRECTION_ID=ADM_DIRECTION.id inner join ADM_DISTANTION on ADM_DISTANTION_ID=adm_distantion.id "
              L"inner join ADM_ROAD on ADM_ROAD_ID=adm_road.id where adm_road.code = '17' and " +
              LATEST_DSP + L" order by adm_distantion.code",
          L"select distinct " + TRIP_COLUMNS +
              L" from MSR_TRAIL t inner join ADM_WAY w on t.ADM_WAY_ID=w.id inner join ADM_DIRECTION d on "
              L"w.ADM_DIRECTION_ID=d.id inner join get_way_road_coord_dp s on s.ADM_WAY_ID=w.id inner join "
              L"ADM_ROAD r on r.id=s.ADM_ROAD_ID where r.code = '17' and " +
              OVERLAP_S + L" order by t.date_trail descending"}},
        {"distance",
         DistanceStatements(L"17", L"7"),
         {ROAD_COLUMNS +
              L" from TPL_DIST_SECTION s inner join TPL_DIST_SECTION_PERIOD p on p.id=s.TPL_DIST_SECTION_PERIOD_ID "
              L"inner join ADM_WAY w on w.id=p.ADM_WAY_ID inner join ADM_DISTANTION d on d.id=s.ADM_DISTANTION_ID "
              L"inner join ADM_DIRECTION dir on dir.id=w.ADM_DIRECTION_ID where d.ADM_ROAD_ID=(select id from "
              L"ADM_ROAD where code = '17') and d.code = '7' and " +
              LATEST_P + L" order by dir.code, w.code",
          L"select distinct " + TRIP_COLUMNS +
              L" from MSR_TRAIL t inner join ADM_WAY w on w.id=t.ADM_WAY_ID inner join TPL_DIST_SECTION_PERIOD p "
              L"on p.ADM_WAY_ID=w.id inner join TPL_DIST_SECTION s on s.TPL_DIST_SECTION_PERIOD_ID=p.id inner "
              L"join ADM_DISTANTION d on d.id=s.ADM_DISTANTION_ID inner join ADM_ROAD r on r.id=d.ADM_ROAD_ID "
              L"where r.code = '17' and d.code = '7' and " +
              OVERLAP_S + L" order by t.date_trail descending"}},
        {"route_with_two_entries_truncates_metres",
         RouteStatements(Route({WaySectionEntry(L"90001", L"2", 20, 250.6f, 21, 0), WaySectionEntry(L"90001", L"1", 10, 1, 11, 999.9f)})),
         {RouteSelect(L"'90001'", L"'1'", L"10", L"1", L"11", L"999") + L"union " +
              RouteSelect(L"'90001'", L"'2'", L"20", L"250", L"21", L"0") + L" order by 1, 2, 4, 5",
          ROUTE_TRIPS + RouteCondition(L"'90001'", L"'1'", L"10", L"1", L"11", L"999") + L"or " +
              RouteCondition(L"'90001'", L"'2'", L"20", L"250", L"21", L"0")}},
        {"route_without_entries",
         RouteStatements(VWaySelection()),
         {L"select ADM_DIRECTION.code as direction_code, ADM_WAY.code as way_code, ADM_WAY.id as ADM_WAY_ID, 0 as "
          L"start_km, 0 as start_m, 0 as end_km, 0 as end_m, 0 as start_abs, 0 as end_abs  from ADM_WAY inner join "
          L"ADM_DIRECTION on ADM_WAY.ADM_DIRECTION_ID=ADM_DIRECTION.id where 1<0 ",
          L"select distinct " + TRIP_COLUMNS +
              L" from MSR_TRAIL t  inner join ADM_WAY w on w.id=t.ADM_WAY_ID inner join ADM_DIRECTION d on "
              L"d.id=w.ADM_DIRECTION_ID where 1<0"}},
        {"route_section_with_quote",
         RouteSectionStatements(WaySectionEntry(L"9'1", L"W'", 5, 0.9f, 8, 0)),
         {L"select ADM_WAY.id as ADM_WAY_ID, 5 as start_km, 0 as start_m, 8 as end_km, 0 end_m, cast((select "
          L"abscoord from get_abscoord_fast(ADM_WAY.id, 5, 0, current_date)) as integer) as start_abs, "
          L"cast((select abscoord from get_abscoord_fast(ADM_WAY.id, 8, 0, current_date)) as integer) as end_abs "
          L"from ADM_WAY where code = 'W''' and ADM_DIRECTION_ID=(select id from ADM_DIRECTION where code = '9''1')",
          ROUTE_TRIPS + RouteCondition(L"'9''1'", L"'W'''", L"5", L"0", L"8", L"0")}},
    };
}

class SelectionStatementsGoldenTest : public ::testing::TestWithParam<VGoldenCase>
{
};

// Two separate checks, so a failure shows which of the two statements differs and the other is
// still compared.
TEST_P(SelectionStatementsGoldenTest, GivesTheExactTexts)
{
    EXPECT_EQ(GetParam().statements.ways, GetParam().expected.ways);
    EXPECT_EQ(GetParam().statements.tripFiles, GetParam().expected.tripFiles);
}

// The last argument names each test after its case instead of its number, so a single case can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, SelectionStatementsGoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return std::string(info.param.title); });

// The code looks like a numbered placeholder. If the statement were filled in by replacing
// placeholders one after another, the second replacement would find "%2%" inside the code just
// inserted and put the next value there.
TEST(SelectionStatementsTest, CodeHoldingAPlaceholderStaysACode)
{
    const auto statements = DirectionStatements(L"%2%", VDirectionCondition::MainWays);
    EXPECT_NE(statements.ways.find(L"d.code = '%2%' and "), std::wstring::npos);
}

// Directions whose codes hold quotes, of the types -1, 0, 2 and 3, on a road of their own; every
// way has one section 5 km 0 m - 8 km 0 m, one trip over it, and way 9011 a second trip far away.
class SelectionStatementsDatabaseTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, as the database is costly to set up and the tests just read
    // from it. A test that wrote to it would affect those after it.
    static void SetUpTestSuite()
    {
        database = std::make_unique<VMeasurementDatabase>();
        // Rows come after the rows whose ids they hold: road, distance and directions here, then
        // ways, periods, sections and trips below. The doubled quotes are SQL spelling, so the
        // stored codes are R'7, D'1 and Q'1. Codes Q'1 and Q differ by the quote and what follows
        // it, so a statement that cut a code at its quote would find the wrong direction.
        std::vector<std::string> statements = {
            "INSERT INTO adm_road (id, code, name) VALUES (9001, 'R''7', 'Дорога с кавычкой')",
            "INSERT INTO adm_distantion (id, adm_road_id, code, name) VALUES (9001, 9001, 'D''1', 'ПЧ')",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9001, 'Q''1', 'Кавычка', 0)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9002, 'Q', 'Без кавычки', 0)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9003, 'ST2', 'Тип 2', 2)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9004, 'ST3', 'Тип 3', 3)",
            "INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (9005, 'NEG', 'Тип -1', -1)"};
        // The text holds the last two values of the insert, the direction's id and the way's code.
        // Ways 9011 and 9012 share the code W'1 under different directions, so a statement that
        // ignored the direction would return both. Way 9016 is entered last although it belongs to
        // the same direction as 9013, so that sorted output differs from the order of the ids.
        const std::vector<std::pair<int, std::string>> ways = {{9011, "9001, 'W''1'"}, {9012, "9002, 'W''1'"},
                                                               {9013, "9003, '1'"},    {9014, "9004, '1'"},
                                                               {9015, "9005, '1'"},    {9016, "9003, '2'"}};
        for (const auto& [id, rest] : ways)
        {
            const auto way = std::to_string(id);
            statements.push_back("INSERT INTO adm_way (id, adm_direction_id, code) VALUES (" + way + ", " + rest + ")");
            // The way's id also serves as the id of its period and its section, which keeps the
            // rows easy to match. With an end date in 9999 this one period is the way's latest.
            statements.push_back("INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (" +
                                 way + ", " + way + ", '2000-01-01', '9999-12-31')");
            statements.push_back("INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, "
                                 "start_km, start_m, end_km, end_m) VALUES (" +
                                 way + ", " + way + ", 9001, 5, 0, 8, 0)");
            // Trips take the way's id plus 100, for example 9111 for way 9011. The file name
            // carries the way's id, so the expected lists show at a glance which way a trip came
            // from. From 5500 to 6500 it lies well inside the section 5 km - 8 km.
            statements.push_back("INSERT INTO msr_trail (id, adm_way_id, date_trail, filename, start_abs, end_abs) "
                                 "VALUES (" +
                                 std::to_string(id + 100) + ", " + way + ", '2024-06-01 10:00:00', 'trip" + way +
                                 ".c4f', 5500, 6500)");
        }
        // Shows whether a statement looks at coordinates or just at the way: this trip is on way
        // 9011 but far outside its section. It is also one day newer than the others, which the
        // test of the whole database uses for the order.
        statements.push_back("INSERT INTO msr_trail (id, adm_way_id, date_trail, filename, start_abs, end_abs) "
                             "VALUES (9211, 9011, '2024-06-02 10:00:00', 'far9011.c4f', 50000, 51000)");
        database->Run(statements);
    }
    // Closes the database when the suite ends rather than leaving it to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite() { database.reset(); }

    // The cells of one column of a statement's rows, in the statement's order.
    static std::vector<std::string> Column(const std::wstring& sql, std::size_t column)
    {
        std::vector<std::string> cells;
        for (const auto& row : database->Select(WStringToUtf8(sql)))
            cells.push_back(row.at(column));
        return cells;
    }

    // Takes its argument by value and sorts that copy. It is for statements whose order is not
    // being tested, or is not fixed because the rows tie.
    static std::vector<std::string> Sorted(std::vector<std::string> cells)
    {
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    static std::unique_ptr<VMeasurementDatabase> database;
};

// A static data member needs this definition outside the class; it stays null until SetUpTestSuite
// fills it.
std::unique_ptr<VMeasurementDatabase> SelectionStatementsDatabaseTest::database;

struct VRowsCase
{
    const char* title;
    VSelectionStatements statements;
    // 0 for most statements, but 2 for a whole route, whose rows begin with the direction code and
    // the way code.
    std::size_t wayIdColumn;
    std::vector<std::string> wayIds; // in the statement's order
    std::vector<std::string> trips;   // sorted
};

TEST_F(SelectionStatementsDatabaseTest, StatementsSelectTheirOwnRows)
{
    // Codes with quotes have to find their own rows and no others, and a code that holds SQL text
    // is compared as a plain code and finds nothing. Rounding shows in the rows: a start of 5 km
    // 0.4 m finds the section at 5 km 0 m, while 0.6 m looks for metre 1 and finds none.
    // "route_section_far" still returns way 9011, because a route section states its own bounds
    // and needs no stored section, and its trip is the one at 50000.
    const std::vector<VRowsCase> cases = {
        {"direction_with_quote", DirectionStatements(L"Q'1", VDirectionCondition::MainWays), 0, {"9011"},
         {"trip9011.c4f"}},
        {"direction_without_quote", DirectionStatements(L"Q", VDirectionCondition::MainWays), 0, {"9012"},
         {"trip9012.c4f"}},
        {"injected_direction", DirectionStatements(L"x' or '1'='1", VDirectionCondition::MainWays), 0, {}, {}},
        {"station_direction", DirectionStatements(L"ST2", VDirectionCondition::StationDirection), 0,
         {"9013", "9016"}, {"trip9013.c4f", "trip9016.c4f"}},
        {"station_direction_under_main_condition", DirectionStatements(L"ST2", VDirectionCondition::MainWays), 0,
         {}, {}},
        {"way_section_with_quote", WaySectionStatements(L"Q'1", L"W'1", VDirectionCondition::MainWays, VWayCoord(5, 0.4f)),
         0, {"9011"}, {"trip9011.c4f"}},
        {"way_section_other_start", WaySectionStatements(L"Q'1", L"W'1", VDirectionCondition::MainWays, VWayCoord(5, 0.6f)),
         0, {}, {}},
        {"injected_way", WaySectionStatements(L"Q'1", L"x' or '1'='1", VDirectionCondition::MainWays, VWayCoord(5, 0)),
         0, {}, {}},
        {"distance_section_with_quote",
         DistanceSectionStatements(L"Q'1", L"W'1", VDirectionCondition::MainWays, VWayCoord(5, 0)), 0, {"9011"},
         {"trip9011.c4f"}},
        {"distance_section_of_road", DistanceSectionStatements(L"ST3", L"1", std::nullopt, VWayCoord(5, 0)), 0,
         {"9014"}, {"trip9014.c4f"}},
        {"injected_road", RoadStatements(L"x' or '1'='1"), 0, {}, {}},
        // Ordered by direction code, then way code.
        {"distance_with_quote", DistanceStatements(L"R'7", L"D'1"), 0, {"9015", "9012", "9011", "9013", "9016", "9014"},
         {"trip9011.c4f", "trip9012.c4f", "trip9013.c4f", "trip9014.c4f", "trip9015.c4f", "trip9016.c4f"}},
        {"route_section_with_quote", RouteSectionStatements(WaySectionEntry(L"Q'1", L"W'1", 5, 0, 8, 0)), 0, {"9011"},
         {"trip9011.c4f"}},
        {"route_section_far", RouteSectionStatements(WaySectionEntry(L"Q'1", L"W'1", 49, 0, 52, 0)), 0, {"9011"},
         {"far9011.c4f"}},
        {"route_in_way_order", RouteStatements(Route({WaySectionEntry(L"ST2", L"2", 5, 0, 8, 0), WaySectionEntry(L"ST2", L"1", 5, 0, 8, 0)})),
         2, {"9013", "9016"}, {"trip9013.c4f", "trip9016.c4f"}},
        {"route_without_entries", RouteStatements(VWaySelection()), 2, {}, {}},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.title);
        // Compared unsorted, since the order of the ways is part of what a statement promises; the
        // trips are sorted first, so for them just the set counts.
        EXPECT_EQ(Column(testCase.statements.ways, testCase.wayIdColumn), testCase.wayIds);
        EXPECT_EQ(Sorted(Column(testCase.statements.tripFiles, 0)), testCase.trips);
    }

    // The road statement orders by distance only, and all these ways share one.
    const auto road = RoadStatements(L"R'7");
    // Each way and each trip has to come once. A join that matched a way twice would show up here
    // as a repeated entry.
    EXPECT_EQ(Sorted(Column(road.ways, 0)), (std::vector<std::string>{"9011", "9012", "9013", "9014", "9015", "9016"}));
    EXPECT_EQ(Sorted(Column(road.tripFiles, 0)), (std::vector<std::string>{"trip9011.c4f", "trip9012.c4f", "trip9013.c4f",
                                                                           "trip9014.c4f", "trip9015.c4f", "trip9016.c4f"}));
}

// A join to sections could repeat a trip, so besides finding the right trips the tests below check
// how often they come.
TEST_F(SelectionStatementsDatabaseTest, DirectionTypesAndTheWholeDatabaseListEachTripOnce)
{
    const auto station = DirectionTypeStatements(VDirectionCondition::StationGroup);
    EXPECT_EQ(Sorted(Column(station.tripFiles, 0)), (std::vector<std::string>{"trip9013.c4f", "trip9014.c4f", "trip9016.c4f"}));
    // The order is by direction code and then way code: ST2 with ways 1 and 2, then ST3. That puts
    // 9016 before 9014.
    EXPECT_EQ(Column(station.ways, 0), (std::vector<std::string>{"9013", "9016", "9014"}));

    // Counts are used here instead of whole lists, so other main-way rows in the database do not
    // disturb the check. The far trip is expected too, because a selection by direction type does
    // not look at sections.
    const auto main = DirectionTypeStatements(VDirectionCondition::MainWays);
    const auto mainTrips = Column(main.tripFiles, 0);
    for (const std::string trip : {"trip9011.c4f", "trip9012.c4f", "trip9015.c4f", "far9011.c4f"})
        EXPECT_EQ(std::count(mainTrips.begin(), mainTrips.end(), trip), 1) << trip;
    for (const std::string trip : {"trip9013.c4f", "trip9014.c4f", "trip9016.c4f"})
        EXPECT_EQ(std::count(mainTrips.begin(), mainTrips.end(), trip), 0) << trip;
    const auto mainWays = Column(main.ways, 0);
    // Direction NEG has type -1: negative types belong to the main ways along with type 0, while
    // type 2 of way 9013 does not.
    EXPECT_EQ(std::count(mainWays.begin(), mainWays.end(), "9015"), 1);
    EXPECT_EQ(std::count(mainWays.begin(), mainWays.end(), "9013"), 0);

    const auto whole = WholeDatabaseStatements();
    const auto allTrips = Column(whole.tripFiles, 0);
    // Equal totals mean that no trip is lost and none is doubled, whatever else the table holds.
    EXPECT_EQ(std::to_string(allTrips.size()), database->SelectOne("select count(*) from msr_trail"));
    EXPECT_EQ(allTrips.front(), "far9011.c4f"); // the newest trip first
    const auto allWays = Column(whole.ways, 0);
    for (const std::string way : {"9011", "9012", "9013", "9014", "9015", "9016"})
        EXPECT_EQ(std::count(allWays.begin(), allWays.end(), way), 1) << way;
}

// The users of the statements read their columns by name, also when no row comes.
TEST_F(SelectionStatementsDatabaseTest, StatementsHaveTheirColumnsAlsoWithoutRows)
{
    // These names are the contract between the statements and the code that reads their rows.
    // Renaming an alias in one statement has to fail here even if its rows are right.
    const std::vector<std::wstring> section = {L"ADM_WAY_ID", L"start_km", L"start_m", L"end_km", L"end_m",
                                               L"start_abs", L"end_abs"};
    std::vector<std::wstring> route = {L"direction_code", L"way_code"};
    // A route puts the two codes in front of the section columns. A single route section does not,
    // which is why it is listed with the plain set below.
    route.insert(route.end(), section.begin(), section.end());
    // Kept in a variable because both of its statements are used, the ways in the table of cases
    // and the trips at the end.
    const auto emptyRoute = RouteStatements(VWaySelection());
    // The codes "x" and "y" are meant to match nothing, so the columns have to come from the
    // statement itself and not from a row.
    const std::vector<std::tuple<const char*, std::wstring, std::vector<std::wstring>>> cases = {
        {"whole_database", WholeDatabaseStatements().ways, section},
        {"direction", DirectionStatements(L"x", VDirectionCondition::MainWays).ways, section},
        {"distance_section", DistanceSectionStatements(L"x", L"1", std::nullopt, VWayCoord()).ways, section},
        {"road", RoadStatements(L"x").ways, section},
        {"distance", DistanceStatements(L"x", L"y").ways, section},
        {"route_section", RouteSectionStatements(WaySectionEntry(L"x", L"1", 1, 0, 2, 0)).ways, section},
        {"route", RouteStatements(Route({WaySectionEntry(L"x", L"1", 1, 0, 2, 0)})).ways, route},
        {"empty_route", emptyRoute.ways, route}};
    for (const auto& [title, sql, columns] : cases)
    {
        SCOPED_TRACE(title);
        VIBTransaction transaction;
        database->GetDatabase()->StartReadOnlyTransaction(transaction);
        VIBDataHandlerParameter handler;
        database->GetDatabase()->ExecuteQueryW(transaction, sql, handler);
        // The handler is read after the commit, so it has to hold the column information by itself
        // by then.
        database->GetDatabase()->Commit(transaction);
        // The count catches an extra column, which the search by name below would miss.
        EXPECT_EQ(handler.GetColumnCount(), columns.size());
        for (const auto& column : columns)
            EXPECT_TRUE(handler.HasColumn(column)) << WStringToUtf8(column);
    }

    VIBTransaction transaction;
    database->GetDatabase()->StartReadOnlyTransaction(transaction);
    VIBDataHandlerParameter trips;
    database->GetDatabase()->ExecuteQueryW(transaction, emptyRoute.tripFiles, trips);
    database->GetDatabase()->Commit(transaction);
    EXPECT_EQ(trips.GetRowCount(), 0u);
    // The five columns of TRIP_COLUMNS. They are counted and not looked up by name, since some of
    // them are expressions without an alias.
    EXPECT_EQ(trips.GetColumnCount(), 5u);
}

} // namespace
