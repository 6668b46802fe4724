/*
 * Checks what the way loaders put into VAprinfo against a test database: the kilometre grid, the
 * norms on straights, the check sections, the stations with the stages between them, and the set
 * speeds. One test calls the grid loader directly in its own transaction, while the others run the
 * fixture's Load and inspect the lists it filled. Expected values are absolute coordinates laid on
 * the grid, so a shift in the grid moves the expectations of the later tests too. Tests that need
 * altered data or procedures work on a database copy. The log is shared by the whole process, so
 * tests that search it remember its record count before loading.
 */
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "dblib/statements/datahandler.h"
#include "baselib/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{

using AprinfoDbGridTest = VAprinfoDbTest;

VWaySection Section(VWayCoord start, VWayCoord end)
{
    VWaySection section;
    section.start = start;
    section.end = end;
    return section;
}

// One expected grid kilometre. The end is left out because ExpectKms derives it as base + len.
struct VKm
{
    std::int32_t km;
    double base;
    float len;
    float start_m;
};

// Besides the expected values, this checks the rules of the grid itself: each km ends at base +
// len, starts exactly where the previous one ended, and is covered from edge to edge by its pk
// parts.
void ExpectKms(const VAprinfo& aprinfo, const std::vector<VKm>& expected)
{
    // The counts must agree before the loop indexes both lists by the same i. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(expected.size(), aprinfo.kmList.GetCount());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VAprinfoKmRecord& km = aprinfo.kmList.GetItem(i);
        SCOPED_TRACE(km.km);
        EXPECT_EQ(expected[i].km, km.km);
        EXPECT_EQ(expected[i].base, km.base);
        EXPECT_EQ(expected[i].len, km.len);
        EXPECT_EQ(expected[i].start_m, km.start_m);
        EXPECT_EQ(km.base + km.len, km.end);
        if (i > 0)
        {
            EXPECT_EQ(aprinfo.kmList.GetItem(i - 1).end, km.base);
        }
        // front() and back() on an empty vector are undefined, so the helper stops here first.
        ASSERT_FALSE(km.pk.empty());
        EXPECT_EQ(km.base, km.pk.front().base);
        EXPECT_EQ(km.end, km.pk.back().end);
    }
}

// The grid starts at the first metre of the starting km even when the section starts inside it:
// for 10 km 500 m the first base is 10001, while absCoordBase is 10500. An end at metre 0 of km 12
// adds no record for that km; an end at metre 250 adds one of length 250.
TEST_F(AprinfoDbGridTest, DefaultGridOfTheSection)
{
    // Way 2 has no non-standard kms: the grid is the section's.
    const struct
    {
        VWaySection section;
        std::vector<VKm> kms;
        // The expected absCoordEnd, which need not equal the end of the last km: in the second
        // case that km ends at 12001 + 250 = 12251, but the section at 12250.
        double end;
    } cases[] = {
        {Section({10, 500}, {12, 0}), {{10, 10001, 1000, 1}, {11, 11001, 1000, 1}}, 12001},
        {Section({10, 500}, {12, 250}), {{10, 10001, 1000, 1}, {11, 11001, 1000, 1}, {12, 12001, 250, 1}}, 12250},
    };
    for (const auto& c : cases)
    {
        VAprinfo aprinfo;
        // The section is the input of LoadKmGrid here, so it has to be set before the call.
        aprinfo.section = c.section;
        VIBTransaction transaction;
        database->StartTransaction(transaction);
        aprinfo.LoadKmGrid(*database, transaction, 1002, L"2024-06-15");
        database->Commit(transaction);
        ExpectKms(aprinfo, c.kms);
        EXPECT_EQ(10500, aprinfo.absCoordBase);
        EXPECT_EQ(c.end, aprinfo.absCoordEnd);
    }
}

TEST_F(AprinfoDbGridTest, NonStandardKmsAndTheSchemaAgree)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    // Km 12 runs from metre 1 to 1200 with length 1199, km 13 is 900 m long.
    ExpectKms(aprinfo, {{10, 10001, 1000, 1},
                        {11, 11001, 1000, 1},
                        {12, 12001, 1199, 1},
                        {13, 13200, 900, 1},
                        {14, 14100, 1000, 1},
                        {15, 15100, 500, 1}});

    // The schema lays the kms out the same way; the set speeds come back through it.
    VIBTransaction transaction;
    database->StartTransaction(transaction);
    // The start metre of each km is passed through the schema's own conversion and must give the
    // base computed by the loader; km 13, metre 1 gives 13200 on both sides.
    for (const VAprinfoKmRecord& km : aprinfo.kmList.GetItems())
    {
        VIBDataHandlerParameter rows;
        database->ExecuteQueryWithParams(transaction, "select abscoord from get_abscoord_fast(1001, ?, ?, '2024-06-15')",
                                         {VIBField::FromLong(km.km), VIBField::FromDouble(km.start_m)}, rows);
        ASSERT_EQ(1u, rows.GetRowCount());
        EXPECT_EQ(km.base, rows.GetValue(0, 0).GetDouble()) << km.km;
    }
    database->Commit(transaction);

    // A start metre of 0 counts as 1 (the schema stores none, a copy without the check does); a
    // stored length that disagrees with the metres wins and is logged as an error.
    VAprinfoTestDatabaseCopy copy;
    // The constraint has to go before the update, which writes the start metre 0 it forbids. The
    // copy keeps both changes away from the database of the other tests.
    copy.Run({"alter table tpl_nst_km drop constraint nst_km_start_m",
              "update tpl_nst_km set start_m = 0, len = 1100 where km = 12"});
    const auto connection = copy.Connect();
    // Taken after the first load and just before the second, so only records written from here on
    // can satisfy the search below.
    const std::size_t mark = VLog::Instance().GetRecordCount();
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    // The object already holds the first load's grid. Items 2 and 3 are km 12 and km 13 again only
    // because a load replaces the list instead of appending to it.
    ASSERT_TRUE(Load(aprinfo, *connection));
    EXPECT_EQ(1100, aprinfo.kmList.GetItem(2).len);
    EXPECT_EQ(1, aprinfo.kmList.GetItem(2).start_m);
    // The stored length moves the next km: 12001 + 1100 = 13101, where the metres alone gave
    // 13200.
    EXPECT_EQ(13101, aprinfo.kmList.GetItem(3).base);
    bool logged = false;
    // The text shows start 1, not the stored 0, so the start metre is corrected before the lengths
    // are compared: 1200 - 1 = 1199 against 1100.
    for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
        logged = logged || (VLog::Instance().GetRecord(i).GetText() == L"км 12; start 1; end 1200; len 1100" &&
                            VLog::Instance().GetRecord(i).GetLevel() == LOG_LEVEL_ERROR);
    EXPECT_TRUE(logged);
}

TEST_F(AprinfoDbGridTest, NormsOnStraights)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    // Reduces records to base, end and value, so a whole list is compared at once, including its
    // order and count.
    const auto spans = [](const VAprinfoParameter<VAprinfoIndexRecord>& list) {
        std::vector<std::tuple<double, double, std::int32_t>> result;
        for (const VAprinfoIndexRecord& record : list.GetItems())
            result.emplace_back(record.base, record.end, record.value);
        return result;
    };
    // Touching rows of 1520 become one record; 1530 stays apart; the rest is the default.
    EXPECT_EQ((std::vector<std::tuple<double, double, std::int32_t>>{
                  {10001, 12001, 1520}, {12001, 12500, 1530}, {12500, 15599, 1520}}),
              spans(aprinfo.nwidthStraightList));
    EXPECT_EQ((std::vector<std::tuple<double, double, std::int32_t>>{{10001, 12001, 6}, {12001, 15599, 0}}),
              spans(aprinfo.nlevelStraightList));
}

// Each kind has a list of its own. Two rows are stored, yet every list holds one record, because a
// row without a mean for a kind adds nothing to that kind.
TEST_F(AprinfoDbGridTest, CheckSectionsByKind)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    // The first row has no level mean, the second only the level.
    const struct
    {
        std::int32_t kind;
        // The means and deviations are all multiples of a quarter, which float holds exactly, so
        // they can be compared without a tolerance.
        float mo;
        float sko;
    } cases[] = {{0, 4, 2},    {1, 1521.5f, 2.5f}, {2, 0.5f, 0}, {3, 1.5f, 0.25f}, {4, 2, 0.5f}, {5, 3, 0.75f},
                 {6, 4, 1},    {7, 5, 1.25f},     {8, 6, 1.5f}, {9, 7, 1.75f},   {10, 8, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const VAprinfoParameter<VAprinfoControlAreaRecord>& list = aprinfo.checkSections.at(c.kind);
        ASSERT_EQ(1u, list.GetCount());
        const VAprinfoControlAreaRecord& record = list.GetItem(0);
        EXPECT_TRUE(record.isThere);
        // Km 10 m 101 to m 901, or km 14 m 1 to m 501 for the level.
        EXPECT_EQ(c.kind == 0 ? 14100 : 10101, record.base);
        EXPECT_EQ(c.kind == 0 ? 14600 : 10901, record.end);
        EXPECT_EQ(c.mo, record.mo);
        EXPECT_EQ(c.sko, record.sko);
    }
}

TEST_F(AprinfoDbGridTest, StationsAndStages)
{
    const std::size_t mark = VLog::Instance().GetRecordCount();
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const struct
    {
        double base;
        double end;
        bool station;
        const wchar_t* name;
        const wchar_t* nameReverse;
        double axis;
        std::int32_t code;
    } expected[] = {
        {10001, 11201, false, L"???? - Альфа", L"Альфа - ????", 10601, 0},
        {11201, 11801, true, L"Альфа", L"Альфа", 11501, 123},
        {11801, 13300, false, L"Альфа - Бета", L"Бета - Альфа", 12550.5, 0},
        {13300, 13600, true, L"Бета", L"Бета", 13450, 456},
        // Adjacent to Бета: no stage between; its code is not a whole number.
        {13600, 13900, true, L"Гамма", L"Гамма", 13750, 0},
        {13900, 15599, false, L"Гамма - ????", L"???? - Гамма", 14749.5, 0},
    };
    ASSERT_EQ(std::size(expected), aprinfo.pntList.GetCount());
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const VAprinfoPntRecord& record = aprinfo.pntList.GetItem(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].base, record.base);
        EXPECT_EQ(expected[i].end, record.end);
        EXPECT_EQ(expected[i].station, static_cast<bool>(record.isThere));
        EXPECT_EQ(expected[i].name, record.name);
        EXPECT_EQ(expected[i].nameReverse, record.nameReverse);
        EXPECT_EQ(expected[i].axis, record.axis);
        EXPECT_EQ(expected[i].code, record.code);
    }
    bool logged = false;
    // The code that could not be read as a number becomes 0 in the record, so its quoted text in
    // the log is the only trace of the stored value.
    for (std::size_t i = mark; i < VLog::Instance().GetRecordCount(); ++i)
        logged = logged || VLog::Instance().GetRecord(i).GetText().find(L"\"78А\"") != std::wstring::npos;
    EXPECT_TRUE(logged);
}

// The set speeds of the fixture way, record by record: base, end and the speeds of categories 0,
// 1, 2 and 13 (-1 not set).
using VSpeedRow = std::tuple<double, double, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// Category 3 must be unset in every record. That check is an EXPECT because ASSERT cannot be used
// in a function that returns a value.
std::vector<VSpeedRow> SpeedRows(const VAprinfo& aprinfo)
{
    std::vector<VSpeedRow> rows;
    for (const VAprinfoSpeedRecord& record : aprinfo.speedList.GetItems())
    {
        rows.emplace_back(record.base, record.end, record.spd.GetSpeed(0), record.spd.GetSpeed(1),
                          record.spd.GetSpeed(2), record.spd.GetSpeed(13));
        EXPECT_FALSE(record.spd.HasSpeed(3));
    }
    return rows;
}

// The records join without gaps: the hole from 13200 to 13500 is a record of its own with no speed
// set. From 13500 on, categories 0 to 2 stay the same, and only the 200 of category 13 between
// 14100 and 15100 splits the stretch into three.
const std::vector<VSpeedRow> FixtureSpeeds = {
    {10001, 11001, -1, 80, -1, -1},    {11001, 13200, 120, 80, 90, -1}, {13200, 13500, -1, -1, -1, -1},
    {13500, 14100, 100, 70, 70, -1},   {14100, 15100, 100, 70, 70, 200}, {15100, 15599, 100, 70, 70, -1},
};

// The same speeds are expected whichever document is chosen. The option is set before Load, which
// takes only the object and the connection.
TEST_F(AprinfoDbGridTest, SetSpeedsUnderBothNormDocuments)
{
    for (const wchar_t* instruction : {L"ГН-617", L"УТН-436/р"})
    {
        SCOPED_TRACE(instruction);
        options.GetOption(L"INSTRUCTION").SetValue(instruction);
        VAprinfo aprinfo;
        ASSERT_TRUE(Load(aprinfo, *database));
        EXPECT_EQ(FixtureSpeeds, SpeedRows(aprinfo));
        EXPECT_EQ(1, aprinfo.speedStatus);
        // The hole between the sections is told by the missing-data text at the head.
        EXPECT_EQ(0u, aprinfo.message.find(L"Отсутствуют скорости по приказу на участке:\n")) << aprinfo.message;
    }
}

TEST_F(AprinfoDbGridTest, SetSpeedsComingInAnyOrder)
{
    // The procedure gives its sections backwards.
    VAprinfoTestDatabaseCopy copy;
    // The replacement returns the speed and coordinate columns by name and differs in its
    // descending order, so the loader itself has to put the sections in order.
    copy.Run({"CREATE OR ALTER PROCEDURE GET_SPEEDS_SECTIONS (way_id BIGINT, instruction SMALLINT, on_date DATE) "
              "RETURNS (speed1 INTEGER, speed2 INTEGER, speed3 INTEGER, speed4 INTEGER, speed5 INTEGER, "
              "speed6 INTEGER, speed7 INTEGER, speed8 INTEGER, speed9 INTEGER, speed10 INTEGER, speed11 INTEGER, "
              "speed12 INTEGER, speed13 INTEGER, start_abs DOUBLE PRECISION, end_abs DOUBLE PRECISION) AS BEGIN "
              "FOR SELECT speed1, speed2, speed3, speed4, speed5, speed6, speed7, speed8, speed9, speed10, speed11, "
              "speed12, speed13, start_abs, end_abs FROM get_speed_pieces(0, :way_id, :on_date) "
              "ORDER BY start_abs DESC INTO :speed1, :speed2, :speed3, :speed4, :speed5, :speed6, :speed7, "
              ":speed8, :speed9, :speed10, :speed11, :speed12, :speed13, :start_abs, :end_abs DO SUSPEND; END"});
    // Declared after the copy, so the connection is destroyed before the database copy it uses.
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection));
    // The same table as for ordered input, so the hole must also be found when the section after
    // it arrives first.
    EXPECT_EQ(FixtureSpeeds, SpeedRows(aprinfo));
}

} // namespace
