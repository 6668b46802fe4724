// The rows that texts of the named query catalogue give on the fixture database, as a chart runs
// them: looked up, filled by the chart's substitution and read by the query provider.

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "dblib/connection/database.h"
#include "grlib/providers/querydata.h"
#include "grlib/queries/namedquery.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

struct VRow
{
    double x = 0;
    double y = 0;
    double sizeX = 0;
    std::wstring label;
    std::uint64_t flags = 0;

    bool operator==(const VRow& other) const
    {
        return x == other.x && y == other.y && sizeX == other.sizeX && label == other.label && flags == other.flags;
    }
};

std::ostream& operator<<(std::ostream& out, const VRow& row)
{
    return out << "{x " << row.x << ", y " << row.y << ", size_x " << row.sizeX << ", \""
               << WStringToUtf8(row.label) << "\", flags " << row.flags << "}";
}

// Trips of the way '2' of direction '90070' (coordinates 1001 to 3001): 7001 of 2024-06-10 with
// speed limits that restrict nothing, 7002 of 2024-06-12 with restricting oversteps in picket 3
// of km 1 (1201 to 1301) and picket 6 of km 2 (2501 to 2601) and a non-restricting one between.
// Their measured curves: 7001 over 1100-1400 and 2300-2500, 7002 over 1200-1500 (overlapping
// the first of 7001) and a straight over 2200-2600 (overlapping the second).
const std::vector<std::string> writtenTrips = {
    "insert into msr_trail (id, adm_way_id, date_trail, filename, start_abs, end_abs) "
    "values (7001, 7002, '2024-06-10 08:00:00', 'catalogue-7001.c4f', 1001, 3001)",
    "insert into msr_trail (id, adm_way_id, date_trail, filename, start_abs, end_abs) "
    "values (7002, 7002, '2024-06-12 08:00:00', 'catalogue-7002.c4f', 1001, 3001)",
    "insert into msr_oversteps (msr_trail_id, enu_oversteps_type_id, abscoord, speedlim1, speedlim2, speedlim3, "
    "has_restriction) values (7001, 1, 1250, 40, 40, 40, 0)",
    "insert into msr_oversteps (msr_trail_id, enu_oversteps_type_id, abscoord, speedlim1, speedlim2, speedlim3, "
    "has_restriction) values (7001, 2, 2550, 60, 60, 60, NULL)",
    "insert into msr_oversteps (msr_trail_id, enu_oversteps_type_id, abscoord, speedlim1, speedlim2, speedlim3, "
    "has_restriction) values (7002, 1, 1250, 60, 50, 40, 1)",
    "insert into msr_oversteps (msr_trail_id, enu_oversteps_type_id, abscoord, speedlim1, speedlim2, speedlim3, "
    "has_restriction) values (7002, 2, 1280, 40, 60, 50, 1)",
    "insert into msr_oversteps (msr_trail_id, enu_oversteps_type_id, abscoord, speedlim1, speedlim2, speedlim3, "
    "has_restriction) values (7002, 3, 1850, 25, 25, 25, 0)",
    "insert into msr_oversteps (msr_trail_id, enu_oversteps_type_id, abscoord, speedlim1, speedlim2, speedlim3, "
    "has_restriction) values (7002, 1, 2550, 70, 70, 70, 1)",
    "insert into msr_plan_elem (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) values (7001, 7001, 3, 1100, 1400)",
    "insert into msr_plan_elem (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) values (7002, 7001, 3, 2300, 2500)",
    "insert into msr_plan_elem (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) values (7003, 7002, 3, 1200, 1500)",
    "insert into msr_plan_elem (id, msr_trail_id, enu_elem_type_id, start_abs, end_abs) values (7004, 7002, 0, 2200, 2600)",
    "insert into msr_curve (id, msr_plan_elem_id, number_in_trail) values (7001, 7001, 1)",
    "insert into msr_curve (id, msr_plan_elem_id, number_in_trail) values (7002, 7002, 2)",
    "insert into msr_curve (id, msr_plan_elem_id, number_in_trail) values (7003, 7003, 1)",
    "insert into msr_curve_mark (msr_curve_id, num_mark, crv_abs, crv_value, lvl_abs, lvl_value) "
    "values (7001, 1, 1150, 10, 1150, 20)",
    "insert into msr_curve_mark (msr_curve_id, num_mark, crv_abs, crv_value, lvl_abs, lvl_value) "
    "values (7001, 2, 1300, 12, 1300, 25)",
    "insert into msr_curve_mark (msr_curve_id, num_mark, crv_abs, crv_value, lvl_abs, lvl_value) "
    "values (7002, 1, 2350, 5, 2350, 15)",
    "insert into msr_curve_mark (msr_curve_id, num_mark, crv_abs, crv_value, lvl_abs, lvl_value) "
    "values (7002, 2, 2450, 6, 2450, 16)",
    "insert into msr_curve_mark (msr_curve_id, num_mark, crv_abs, crv_value, lvl_abs, lvl_value) "
    "values (7003, 1, 1250, 11, 1250, 21)",
    "insert into msr_curve_mark (msr_curve_id, num_mark, crv_abs, crv_value, lvl_abs, lvl_value) "
    "values (7003, 2, 1450, 13, 1450, 23)",
};

// A chart over the database: its connection and its editing transaction.
class CatalogueRowsTest : public ::testing::Test
{
protected:
    void Open(std::shared_ptr<VIBDatabase> connection)
    {
        database = std::move(connection);
        editing = std::make_shared<VIBTransaction>();
        database->StartTransaction(*editing);
    }

    void TearDown() override
    {
        if (editing && editing->handle)
            database->Rollback(*editing);
    }

    // The chart's values of a way on the ride date over the coordinates from start to end.
    VNamedQueryValues Values(const std::wstring& dirCode, const std::wstring& wayCode, double start = 0,
                             double end = 0)
    {
        VNamedQueryValues values;
        values.wayId = FindWayIdText(*database, *editing, dirCode, wayCode);
        values.date = FixtureRideDate();
        values.startAbs = start;
        values.endAbs = end;
        return values;
    }

    std::vector<VRow> Rows(const std::wstring& name, const VNamedQueryValues& values)
    {
        const std::vector<std::wstring> texts = BuildNamedQueries(name, values);
        if (texts.size() != 1)
        {
            ADD_FAILURE() << texts.size() << " texts of " << WStringToUtf8(name);
            return {};
        }
        const VQueryData data(database, editing, texts[0]);
        std::vector<VRow> rows;
        for (std::size_t i = 0; i < data.GetCount(); ++i)
            rows.push_back({data.GetX(i), data.GetY(i), data.GetSizeX(i), data.GetLabel(i), data.GetFlags(i)});
        return rows;
    }

    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> editing;
};

} // namespace

// Way '1' of '90070' is km 0 from metre 0 to metre 1000, between the coordinates 0 and 1000; way
// '5' starts at km 10 m 450 (10450) and ends at km 11 m 1 (11001), so its pickets before the
// start are left out.
TEST_F(CatalogueRowsTest, CoordinatesGiveTheKilometresTheirPicketsAndTheRepeatedLastRow)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    std::vector<VRow> fromMetre0 = {{0, 0, 0, L"0", 1}};
    for (int picket = 1; picket <= 9; ++picket)
        fromMetre0.push_back({picket * 100.0 + 1, 0, 0, std::to_wstring(picket), 2});
    fromMetre0.push_back({1000, 0, 0, L"10", 2});
    fromMetre0.push_back({1000, 0, 0, L"10", 2});
    std::vector<VRow> fromInside = {{10450, 0, 0, L"10", 1}};
    for (int picket = 5; picket <= 10; ++picket)
        fromInside.push_back({10001 + picket * 100.0, 0, 0, std::to_wstring(picket), 2});
    fromInside.push_back({11001, 0, 0, L"10", 2});
    struct Case
    {
        std::wstring wayCode;
        std::vector<VRow> rows;
    };
    const Case cases[] = {{L"1", fromMetre0}, {L"5", fromInside}};
    for (const Case& c : cases)
        EXPECT_EQ(Rows(L"COORDINATES", Values(L"90070", c.wayCode)), c.rows) << "way " << WStringToUtf8(c.wayCode);
}

// The fixture way's kilometres start at 10001, 11001, 12001, 13200, 14100 and 15100; the post of
// the kilometre inside which way '5' of '90070' starts stands at the kilometre's start.
TEST_F(CatalogueRowsTest, KilometrePostsAreLabelledWithThePreviousAndTheirOwnNumber)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    struct Case
    {
        std::wstring dirCode;
        std::wstring wayCode;
        std::vector<VRow> rows;
    };
    const Case cases[] = {
        {L"90001", L"1", {{10001, 0, 0, L"9/10", 101}, {11001, 0, 0, L"10/11", 101}, {12001, 0, 0, L"11/12", 101},
                          {13200, 0, 0, L"12/13", 101}, {14100, 0, 0, L"13/14", 101}, {15100, 0, 0, L"14/15", 101}}},
        {L"90070", L"5", {{10001, 0, 0, L"9/10", 101}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(L"KM", Values(c.dirCode, c.wayCode)), c.rows)
            << WStringToUtf8(c.dirCode) << " way " << WStringToUtf8(c.wayCode);
}

TEST_F(CatalogueRowsTest, RestrictingOverstepsGiveTheirPicketsWithTheLowestSpeeds)
{
    const VAprinfoTestDatabaseCopy copy;
    copy.Run(writtenTrips);
    Open(copy.Connect());
    struct Case
    {
        std::wstring file;
        std::vector<VRow> rows;
    };
    const Case cases[] = {
        {L"catalogue-7001.c4f", {}},
        {L"catalogue-7002.c4f", {{1201, 0, 100, L"40/50/40", 0}, {2501, 0, 100, L"70/70/70", 0}}},
    };
    for (const Case& c : cases)
    {
        VNamedQueryValues values = Values(L"90070", L"2", 1001, 3001);
        values.trailIds = {FindTrailIdText(*database, *editing, c.file, false)};
        EXPECT_EQ(Rows(L"OVERSTEP_RESTRICTIONS_PK", values), c.rows) << WStringToUtf8(c.file);
    }
}

// Way '2' of '90001' runs from km 20 m 0 (20000) to km 32 m 0 (32000) and has neither curves nor
// gauge norms.
TEST_F(CatalogueRowsTest, GaugeLineOfAWayWithoutCurvesAndNormsIsItsStartAndEndAtTheStandardGauge)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    EXPECT_EQ(Rows(L"APR_WIDTH", Values(L"90001", L"2")),
              (std::vector<VRow>{{20000, 1520, 0, L"НП", 0}, {32000, 1520, 0, L"КП", 0}}));
}

// Ways '3' and '4' of '90070' have the same a-priori curve on the right (10.100-10.400, level
// 10.090-10.410, radius 500 from 10.150 for 100 m, level 100 from 10.140 for 120 m; km 10 starts
// at 10001); way '4' also has imported points: plan -500 at 10.200 and 0 at 10.300, level 60 at
// 10.250 and 0 at 10.350.
TEST_F(CatalogueRowsTest, VektonLinesTakeTheImportedPointsAndOtherwiseTheAprioriCurves)
{
    Open(VAprinfoTestDatabase::Get().Connect());
    struct Case
    {
        std::wstring name;
        std::wstring wayCode;
        std::vector<VRow> rows;
    };
    const Case cases[] = {
        {L"VEKTON_PLAN", L"3", {{10100, 0, 0, L"", 0}, {10150, 100, 0, L"500", 0}, {10250, 100, 0, L"500", 0},
                                {10400, 0, 0, L"", 0}}},
        {L"VEKTON_LEVEL", L"3", {{10090, 0, 0, L"", 0}, {10140, 100, 0, L"100", 0}, {10260, 100, 0, L"100", 0},
                                 {10410, 0, 0, L"", 0}}},
        {L"VEKTON_PLAN", L"4", {{10200, -100, 0, L"500", 0}, {10300, 0, 0, L"", 0}}},
        {L"VEKTON_LEVEL", L"4", {{10250, 60, 0, L"60", 0}, {10350, 0, 0, L"", 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(c.name, Values(L"90070", c.wayCode)), c.rows)
            << WStringToUtf8(c.name) << " of way " << WStringToUtf8(c.wayCode);
}

TEST_F(CatalogueRowsTest, MeasuredCurveTakesTheLaterTripWhereTheirCurvesOverlap)
{
    const VAprinfoTestDatabaseCopy copy;
    copy.Run(writtenTrips);
    Open(copy.Connect());
    struct Case
    {
        double start;
        double end;
        std::vector<VRow> rows;
    };
    const Case cases[] = {
        // The older trip's first curve gives way to the later one, its second stays: the later
        // trip has only a straight there.
        {1001, 3001, {{1250, 11, 0, L"catalogue-7002.c4f", 0}, {1450, 13, 0, L"catalogue-7002.c4f", 0},
                      {2350, 5, 0, L"catalogue-7001.c4f", 0}, {2450, 6, 0, L"catalogue-7001.c4f", 0}}},
        // Up to 1150 only the older trip has a curve.
        {1001, 1150, {{1150, 10, 0, L"catalogue-7001.c4f", 0}, {1300, 12, 0, L"catalogue-7001.c4f", 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(L"MEASURED_CURVE", Values(L"90070", L"2", c.start, c.end)), c.rows)
            << c.start << " to " << c.end;
}

// The set-speed procedure answers with the instruction argument as its passenger speed, so the
// section's height is the argument that the text passed.
TEST_F(CatalogueRowsTest, SpeedSectionsPassTheInstructionOfTheDetectionOptions)
{
    const VAprinfoTestDatabaseCopy copy;
    copy.Run({"CREATE OR ALTER PROCEDURE GET_SPEEDS_SECTIONS (way_id BIGINT, instruction SMALLINT, on_date DATE) "
              "RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, "
              "speed6 INTEGER, speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, speed10 INTEGER, speed11 INTEGER, "
              "speed12 INTEGER, speed13 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION) AS "
              "BEGIN speed1 = instruction; start_abs = 10001; end_abs = 10101; SUSPEND; END"});
    Open(copy.Connect());
    struct Case
    {
        std::wstring instruction;
        VRow row;
    };
    const Case cases[] = {
        {L"УТН-436/р", {10001, 0, 100, L"0/-", 0}},
        {L"ГН-617", {10001, 1, 100, L"1/-", 0}},
    };
    for (const Case& c : cases)
    {
        const VScopedDetectOption instruction(L"INSTRUCTION", c.instruction);
        EXPECT_EQ(Rows(L"SPEED_SECTIONS", Values(L"90001", L"1")), std::vector<VRow>{c.row})
            << WStringToUtf8(c.instruction);
    }
}
