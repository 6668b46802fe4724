/*
 * Runs the conversion of the plan and elevation exports against a database copy and checks which
 * elements of a way's current zero-line period are kept, replaced or added. Plan, Level and
 * Without build export rows, Export writes them to the files that Run then reads, and
 * StoreZeroLines puts matching elements into the database beforehand. The elements are read back
 * with their ids, because an unchanged id is the proof that a row was kept and not deleted and
 * written anew. Files and stored rows outlive a run, so each case of the table clears and rebuilds
 * both.
 */
#include "keeper/rmnk/conversion/zerolineconverters.h"

#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The fixed values equal those StoreZeroLines inserts: end 10:900, lengths 30 and 0, radius 600,
// width 1520. Plan(L"11", L"100", L"2") therefore describes the stored element 9001 exactly, and a
// test departs from it only in the argument it changes.
VRmnkExportRow Plan(const std::wstring& putgl, const std::wstring& startM, const std::wstring& wear)
{
    return {{"PUTGL_ID", putgl}, {"BOOL_KRIV", L"1"}, {"KMN", L"10"}, {"MN", startM}, {"KMK", L"10"},
            {"MK", L"900"},      {"L1", L"30"},       {"L2", L"0"},   {"R", L"600"},  {"IZNOS", wear},
            {"SHIR", L"1520"}};
}

// Removes the field itself instead of emptying its text, so the export row has no such column at
// all. The row is taken by value, which leaves the caller's row whole.
VRmnkExportRow Without(VRmnkExportRow row, const std::string& column)
{
    std::erase_if(row, [&](const auto& field) { return field.first == column; });
    return row;
}

// With start metre 100 this describes the stored element 9003, whose lengths are 20 and 20 and
// whose level is 80.
VRmnkExportRow Level(const std::wstring& startM)
{
    return {{"PUTGL_ID", L"11"}, {"KMN", L"10"}, {"MN", startM}, {"KMK", L"10"}, {"MK", L"900"},
            {"LU1", L"20"},      {"LU2", L"20"}, {"VOZV", L"80"}};
}

} // namespace

class RmnkZeroLineConvertersTest : public VRmnkConversionTest
{
protected:
    RmnkZeroLineConvertersTest()
    {
        // All flags are off but the one at index 2, so the runs of this fixture work with that
        // single entity.
        context.entities.assign(13, false);
        context.entities[2] = true;
    }
    // Two plan elements and one elevation element of the fixture way.
    void StoreZeroLines()
    {
        // The period goes in first because the three elements refer to its id. The ids are fixed
        // at 9001 to 9003 so that a test can tell a stored row from one the run made.
        copy.Run({"insert into apr_zline_period (id, adm_way_id, start_date, end_date) values (9001, 1001, "
                  "'2000-01-01', '9999-12-31')",
                  "insert into apr_zline_plan (id, apr_zline_period_id, enu_side_id, crv_start_km, crv_start_m, "
                  "crv_end_km, crv_end_m, crv_len_1, crv_len_2, radius, width, wear) values (9001, 9001, 1, 10, 100, "
                  "10, 900, 30, 0, 600, 1520, 2)",
                  "insert into apr_zline_plan (id, apr_zline_period_id, enu_side_id, crv_start_km, crv_start_m, "
                  "crv_end_km, crv_end_m, crv_len_1, crv_len_2, radius, width, wear) values (9002, 9001, 1, 10, 200, "
                  "10, 900, 30, 0, 600, 1520, 0.5)",
                  "insert into apr_zline_level (id, apr_zline_period_id, lvl_start_km, lvl_start_m, lvl_end_km, "
                  "lvl_end_m, lvl_len_1, lvl_len_2, lvl) values (9003, 9001, 10, 100, 10, 900, 20, 20, 80)"});
    }
    // The start metre and id of each element of the way's current period; with the wear for the plan.
    VRows Elements(const std::string& table, const std::string& columns)
    {
        // Sorting by the first selected column puts the start metre in charge of the order, so
        // expected rows are listed by rising metre. The id has to be the last column, since the
        // test below replaces the last cell of a row.
        return CommittedRows("select " + columns + " from " + table +
                             " t join apr_zline_period p on p.id = t.apr_zline_period_id where p.adm_way_id = 1001 "
                             "and current_date between p.start_date and p.end_date order by 1");
    }
    VRows PlanElements() { return Elements("apr_zline_plan", "t.crv_start_m, t.wear, t.id"); }
    VRows LevelElements() { return Elements("apr_zline_level", "t.lvl_start_m, t.id"); }
};

// Neither export: both are missed in the log, and the way has its current zero-line period.
TEST_F(RmnkZeroLineConvertersTest, WithoutExportsTheWayStillGetsItsPeriod)
{
    // Without this check a period already present would satisfy the count of 1 at the end and
    // prove nothing about the run.
    ASSERT_EQ(CommittedRows("select count(*) from apr_zline_period where adm_way_id = 1001"), (VRows{{L"0"}}));
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), (std::vector<std::wstring>{L"Не найден файл " + folder.Path("kv_p_kriv.xml"),
                                                                       L"Не найден файл " + folder.Path("kv_u_kriv.xml")}));
    EXPECT_EQ(CommittedRows("select count(*) from apr_zline_period where adm_way_id = 1001 and current_date between "
                            "start_date and end_date"),
              (VRows{{L"1"}}));
}

TEST_F(RmnkZeroLineConvertersTest, ThePlanAndTheElevationConvertApart)
{
    struct VCase
    {
        const char* what;
        // The exports; none: the file is missing.
        std::optional<std::vector<VRmnkExportRow>> plan;
        std::optional<std::vector<VRmnkExportRow>> level;
        // Start metre, wear and id ("new" for an id the run made) of the plan, start metre and id of
        // the elevation.
        VRows planAfter;
        VRows levelAfter;
        std::size_t errors;
    };
    // Mirrors StoreZeroLines and has to change with it.
    const VRows storedPlan = {{L"100", L"2", L"9001"}, {L"200", L"0.5", L"9002"}};
    const VRows storedLevel = {{L"100", L"9003"}};
    // An element equal to a stored one keeps its id, while a changed one gets a new id: wear 0.75
    // in place of 0.5 at metre 200 replaces 9002 but leaves 9001. A plan file without rows leaves
    // the elevation alone too, although its export brings metre 300. A plan of direction 13
    // empties the plan and still lets the elevation convert. A missing file counts as one logged
    // error, an empty one as none.
    const std::vector<VCase> cases = {
        {"the plan missing", std::nullopt, std::vector<VRmnkExportRow>{Level(L"100"), Level(L"300")}, storedPlan,
         {{L"100", L"9003"}, {L"300", L"new"}}, 1},
        {"the plan without rows", std::vector<VRmnkExportRow>{}, std::vector<VRmnkExportRow>{Level(L"300")}, storedPlan,
         storedLevel, 0},
        {"the plan of another direction", std::vector<VRmnkExportRow>{Plan(L"13", L"100", L"2")},
         std::vector<VRmnkExportRow>{Level(L"300")}, {}, {{L"300", L"new"}}, 0},
        {"the wear alone changed", std::vector<VRmnkExportRow>{Plan(L"11", L"100", L"2"), Plan(L"11", L"200", L"0.75")},
         std::nullopt, {{L"100", L"2", L"9001"}, {L"200", L"0.75", L"new"}}, storedLevel, 1},
        {"a plan row without its wear", std::vector<VRmnkExportRow>{Without(Plan(L"11", L"100", L"2"), "IZNOS")},
         std::vector<VRmnkExportRow>{Level(L"100")}, {{L"100", L"NULL", L"new"}}, storedLevel, 0},
    };
    for (const VCase& c : cases)
    {
        // StoreZeroLines uses the same ids every time, so the period left by the case before has
        // to go first.
        copy.Run({"delete from apr_zline_period where adm_way_id = 1001"});
        StoreZeroLines();
        // An export of the case before would otherwise stand in for a file this case wants
        // missing. Removing a file that does not exist is no error for std::filesystem::remove.
        for (const char* file : {"kv_p_kriv.xml", "kv_u_kriv.xml"})
            std::filesystem::remove(std::filesystem::path(folder.Path(file)));
        if (c.plan)
            Export("kv_p_kriv.xml", *c.plan);
        if (c.level)
            Export("kv_u_kriv.xml", *c.level);
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR).size(), c.errors) << c.what;
        // The structured binding holds copies, so the ids in after can be overwritten without
        // touching the expected rows of the case.
        for (auto [after, expected] : {std::pair(PlanElements(), c.planAfter), std::pair(LevelElements(), c.levelAfter)})
        {
            // A new row has an id none of the stored ones had.
            for (std::size_t r = 0; r < after.size() && r < expected.size(); ++r)
                if (expected[r].back() == L"new" && (std::stoll(after[r].back()) < 9001 || std::stoll(after[r].back()) > 9003))
                    after[r].back() = L"new";
            // A stored id where "new" was expected is left as its number by the loop and fails
            // here, as does a differing number of rows, at which the loop merely stops.
            EXPECT_EQ(after, expected) << c.what;
        }
        // A second run keeps what the first left.
        const VMeasurementSnapshot first = Snapshot();
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        EXPECT_EQ(Snapshot(), first) << c.what;
    }
}
