// The repairs of the fixture database, and of the evaluation program's sample, as the repairs page
// lists them: the cells of every repair, the road condition, the filter, the sort keys and the way
// sections statement, without a window.

#include "report/repairlist.h"

#include "report/tests/samplehome.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "dblib/connection/database.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

using VCells = std::vector<std::wstring>;

// The cells of every loaded repair by its identifier.
std::map<std::int32_t, VCells> CellsById(const VListRepairs& list)
{
    // Keyed by identifier, so the order of the list is lost and a repair listed twice folds into
    // one entry. Cases that care about order or duplicates look at Ids or SortedIds as well.
    std::map<std::int32_t, VCells> cells;
    for (const auto& repair : list.Items())
    {
        VCells row;
        // Columns 0 to 11 are asked for whether or not the repair is estimated, so a row here has
        // twelve cells and an expected row must have twelve too, blanks included.
        for (std::int32_t column = 0; column < 12; ++column)
            row.push_back(RepairCellText(*repair, column));
        cells[repair->id] = row;
    }
    return cells;
}

// Keeps the order of the list and its duplicates, so it shows what sorting, filtering and repeated
// loading did to it.
std::vector<std::int32_t> Ids(const VListRepairs& list)
{
    std::vector<std::int32_t> ids;
    for (const auto& repair : list.Items())
        ids.push_back(repair->id);
    return ids;
}

// For cases where the order is not in question. Duplicates stay side by side: a list loaded twice
// gives 2001, 2001, 2002, 2002 and so on.
std::vector<std::int32_t> SortedIds(const VListRepairs& list)
{
    std::vector<std::int32_t> ids = Ids(list);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The hour is there for the filter cases, which pass 13 and 23 to show that the time of day does
// not count. The narrowing casts suit the small calendar values used here; nothing checks the
// range.
VTime Date(int year, int month, int day, int hour = 0)
{
    VTime time;
    time.year = static_cast<std::uint16_t>(year);
    time.month = static_cast<std::uint16_t>(month);
    time.day = static_cast<std::uint16_t>(day);
    time.hour = static_cast<std::uint16_t>(hour);
    return time;
}

const std::wstring AVERAGE = L"Средний ремонт пути";

// Columns 0 to 6 of the fixture repairs; nothing is estimated, so 7 to 11 are empty.
const std::map<std::int32_t, VCells> FIXTURE_REPAIRS = {
    {2001, {L"90001", L"1", AVERAGE, L"01.05.2020", L"01.06.2020", L"10 км 101 м", L"10 км 601 м"}},
    {2002, {L"90001", L"1", L"Планово-предупредительный ремонт пути", L"01.05.2022", L"01.06.2022", L"10 км 501 м",
            L"11 км 1 м"}},
    {2003, {L"90001", L"1", L"Подъемочный ремонт пути", L"01.01.2021", L"01.02.2021", L"13 км 1 м", L"13 км 501 м"}},
    {2004, {L"90001", L"1", L"Сплошная смена рельсов", L"01.01.2023", L"01.02.2023", L"13 км 501 м", L"14 км 1 м"}},
    {2005, {L"90001", L"1", L"Усиленный капитальный ремонт пути", L"01.01.2019", L"01.02.2019", L"14 км 101 м",
            L"14 км 300 м"}},
    {2006, {L"90001", L"1", L"Капремонт пути на новых материалах", L"01.01.2024", L"01.02.2024", L"14 км 301 м",
            L"14 км 501 м"}},
    {5001, {L"90001", L"3", AVERAGE, L"01.04.2024", L"15.05.2024", L"11 км 100 м", L"12 км 600 м"}},
    {5002, {L"90001", L"3", L"Ремонт <А&Б>", L"01.07.2023", L"01.08.2023", L"10 км 100 м", L"14 км 100 м"}},
    {5003, {L"90001", L"3", AVERAGE, L"02.04.2024", L"15.05.2024", L"11 км 100 м", L"12 км 600 м"}},
    {5004, {L"90001", L"3", AVERAGE, L"01.04.2024", L"15.05.2024", L"12 км 100 м", L"12 км 900 м"}},
    {5005, {L"90001", L"3", AVERAGE, L"01.04.2024", L"15.05.2024", L"14 км 200 м", L"14 км 800 м"}},
};

// Completes the seven fixed cells with the five estimate cells, columns 7 to 11. The map comes by
// value, so the shared FIXTURE_REPAIRS is not changed by a case. An estimate whose identifier is
// not among the repairs is ignored without a word, so a mistyped key shows up as blank cells in
// the comparison.
std::map<std::int32_t, VCells> WithEstimates(std::map<std::int32_t, VCells> repairs,
                                             const std::map<std::int32_t, VCells>& estimates)
{
    for (auto& [id, cells] : repairs)
    {
        const auto estimate = estimates.find(id);
        // A repair without an estimate gets five empty cells, not none: 7 + 5 = 12, the length
        // CellsById gives. Without them the vectors would differ in size and no row would compare
        // equal.
        const VCells rest = estimate != estimates.end() ? estimate->second : VCells(5);
        cells.insert(cells.end(), rest.begin(), rest.end());
    }
    return repairs;
}

// A copy of the fixture database; the cases add their rows to it.
class RepairListTest : public ::testing::Test
{
protected:
    // googletest builds a new fixture object for every TEST_F, so the rows one case inserts or
    // deletes do not reach the next.
    VMeasurementDatabase copy;
    // Load reports a failure through a message box, so an empty record after a load means that it
    // went through.
    VMessageBoxRecorder boxes;
};

} // namespace

// Reads the shared test database and inserts nothing, hence the empty map of estimates: all eleven
// repairs must end in five blank cells.
TEST(RepairListCellsTest, EveryRepairOfTheDatabaseIsListedWayByWay)
{
    // Made before the load, so that a box raised by it is recorded and its text is printed with
    // the failed check.
    VMessageBoxRecorder boxes;
    auto database = VAprinfoTestDatabase::Get().Connect();
    VListRepairs list;
    list.Load(*database, ALL_ROADS);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    EXPECT_EQ(CellsById(list), WithEstimates(FIXTURE_REPAIRS, {}));
    // In the order of the direction and way codes: the six of way "1", then the five of way "3".
    const std::vector<std::int32_t> ids = Ids(list);
    // The map comparison above cannot see a repair listed twice; the count can. It also stops the
    // case before the loop judges a list of the wrong length.
    ASSERT_EQ(ids.size(), 11u);
    // The thousands of the identifier tell the way: 2001 / 1000 is 2 for way "1", and 5005 / 1000
    // is 5 for way "3". Within a way the order is left open.
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i] / 1000, i < 6 ? 2 : 5) << i;
    // Zero means not sorted. Sorting by key k gives k + 1 or, reversed, -(k + 1), so key 0 never
    // collides with this state.
    EXPECT_EQ(list.GetSortState(), 0);
    // Load must have closed its own transaction by the time it returns, on success as well as on
    // failure.
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
    database->Disconnect();
}

// The repair is marked as estimated so that column 7 has something to show; the columns outside
// stay empty even then.
TEST(RepairListCellsTest, AColumnOutsideTheTwelveIsEmpty)
{
    VRepairDescription repair;
    repair.dirCode = L"90001";
    repair.estimated = true;
    // The neighbours of the valid range 0 to 11 on both sides, and one far beyond it.
    for (const std::int32_t column : {-1, 12, 40})
        EXPECT_EQ(RepairCellText(repair, column), L"") << column;
    EXPECT_EQ(RepairCellText(repair, 0), L"90001");
    EXPECT_EQ(RepairCellText(repair, 7), L"\u2713");
    // A new repair: no dates, both ends at 0 km 0 m, no files.
    EXPECT_EQ(RepairCellText(repair, 3), L"00.00.0000");
    EXPECT_EQ(RepairCellText(repair, 5), L"0 км 0 м");
    EXPECT_EQ(RepairCellText(repair, 8), L"");
    // The size a new repair starts with is also the one the loaded repair 5001 is compared with
    // further down, so changing the default touches both cases.
    EXPECT_EQ(repair.section.size, 20u);
    EXPECT_EQ(repair.fileBefore.GetPath(), L"");
}

TEST_F(RepairListTest, AnEstimateShowsItsMarkItsTripFilesWithoutFoldersAndItsDate)
{
    // Rows go in from parent to child: trips and estimates before the sections that name them by
    // identifier. The section type decides the cell: the trip of type -1 is shown as the one
    // before, that of type 1 as the one after, and the trip from repair_sssp_in_year as the one a
    // year later. The three file names cover a path with slashes, a bare name and a path with
    // backslashes.
    copy.Run({
        "insert into msr_trail (id, adm_way_id, filename) values (9001, 5001, '/data/trips/before.t6f')",
        "insert into msr_trail (id, adm_way_id, filename) values (9002, 5001, 'after.t6f')",
        "insert into msr_trail (id, adm_way_id, filename) values (9003, 5001, 'C:\\trips\\year.t6f')",
        // 5001: every trip, estimated on 20 June 2024.
        "insert into repair_estim (id, repair_project_id) values (9001, 5001)",
        "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, msr_trail_id) "
        "values (9001, 9001, -1, 9001)",
        "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, msr_trail_id, date_estim) "
        "values (9002, 9001, 1, 9002, '2024-06-20 10:00:00')",
        "insert into repair_sssp_in_year (id, repair_estim_id, msr_trail_id) values (9001, 9001, 9003)",
        // 5003: estimated on the last moment of 1900, which shows no date.
        "insert into repair_estim (id, repair_project_id) values (9003, 5003)",
        "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, date_estim) "
        "values (9003, 9003, 1, '1900-12-31 23:59:59')",
        // 5004: an estimate without sections.
        "insert into repair_estim (id, repair_project_id) values (9004, 5004)",
        // 5005: no estimate date, so the date the section was entered.
        "insert into repair_estim (id, repair_project_id) values (9005, 5005)",
        "insert into repair_sections (id, repair_estim_id, enu_repair_section_type_id, date_comp) "
        "values (9005, 9005, 1, '1901-01-01 00:00:00')",
    });
    VListRepairs list;
    list.Load(*copy.GetDatabase(), ALL_ROADS);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    const std::wstring mark = L"\u2713";
    // The mark depends on the estimate row alone: 5004 has no sections and is still marked. 5003
    // and 5005 stand one second apart on the two sides of the turn to 1901: the earlier moment
    // gives a blank date cell, the later one 01.01.1901. Repairs not named here, such as 5002,
    // must stay without a mark.
    EXPECT_EQ(CellsById(list),
              WithEstimates(FIXTURE_REPAIRS, {
                                                 {5001, {mark, L"before.t6f", L"after.t6f", L"year.t6f", L"20.06.2024"}},
                                                 {5003, {mark, L"", L"", L"", L""}},
                                                 {5004, {mark, L"", L"", L"", L""}},
                                                 {5005, {mark, L"", L"", L"", L"01.01.1901"}},
                                             }));
    // Looked up by identifier because the position depends on the load order. The check for end()
    // must be an ASSERT, since the lines after it dereference the iterator.
    const auto repair =
        std::find_if(list.Items().begin(), list.Items().end(), [](const auto& r) { return r->id == 5001; });
    ASSERT_NE(repair, list.Items().end());
    // The folder is dropped in the cell text only; the repair itself keeps the whole path as
    // stored.
    EXPECT_EQ((*repair)->fileBefore.GetPath(), L"/data/trips/before.t6f");
    EXPECT_EQ((*repair)->section, (VWaySection{20, VWayCoord(11, 100), VWayCoord(12, 600)}));
}

TEST_F(RepairListTest, ARoadListsTheRepairsOfItsWaysAndItsNameIsABoundValue)
{
    // Doubled quotes are SQL for one quote, so the stored name is Дорога 'Север'. The update hands
    // the section of way "3" to the new road, which moves the five repairs 5001 to 5005 away from
    // the road that otherwise lists all eleven.
    copy.Run({
        "insert into adm_road (id, code, name) values (9001, '18', 'Дорога ''Север''')",
        "insert into adm_distantion (id, adm_road_id, code, name) values (9001, 9001, '9', 'Северная')",
        "update tpl_dist_section set adm_distantion_id = 9001 where id = 5001",
        // A repair of no way, which no road has.
        "insert into repair_project (id, enu_repair_type_id, start_date, end_date, start_km, start_m, end_km, end_m) "
        "values (9001, 7, '2024-01-01', '2024-02-01', 1, 0, 2, 0)",
    });
    // Repair 9001 has no way and so appears only under ALL_ROADS. The name with "or" in it would
    // make a condition true for every row if it were pasted into the statement; as a bound value
    // it is just a name that no road has. The text with a trailing blank and the empty text list
    // nothing either, so neither stands for all roads.
    const struct
    {
        std::wstring road;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {ALL_ROADS, {2001, 2002, 2003, 2004, 2005, 2006, 5001, 5002, 5003, 5004, 5005, 9001}},
        {L"Тестовая железная дорога", {2001, 2002, 2003, 2004, 2005, 2006}},
        {L"Дорога 'Север'", {5001, 5002, 5003, 5004, 5005}},
        {L"x' or '1'='1", {}},
        {L"Все дороги ", {}},
        {L"", {}},
    };
    for (const auto& c : cases)
    {
        // A new list for every road, because Load appends: a reused one would still hold the
        // repairs of the roads before.
        VListRepairs list;
        list.Load(*copy.GetDatabase(), c.road);
        EXPECT_EQ(SortedIds(list), c.ids) << c.road;
    }
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// No rows is an ordinary result, not a failure: the list is empty and no box appears.
TEST_F(RepairListTest, AnEmptyTableGivesAnEmptyList)
{
    copy.Run({"delete from repair_project"});
    VListRepairs list;
    list.Load(*copy.GetDatabase(), ALL_ROADS);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
}

// A repair whose identifier the 32 bits of the list cannot hold comes after those of way "3"; the
// load stops there with its box, rolls back, and keeps what it appended before.
TEST_F(RepairListTest, AFailureWhileLoadingIsShownRolledBackAndKeepsTheRepairsBeforeIt)
{
    // 3000000000 lies above 2147483647, the largest value of 32 signed bits, while the database
    // column takes it. Way code "4" puts the row last in the load order, so the eleven good
    // repairs are appended before the load reaches it.
    copy.Run({
        "insert into adm_way (id, adm_direction_id, code) values (9001, 1001, '4')",
        "insert into repair_project (id, adm_way_id, enu_repair_type_id, start_date, end_date, start_km, start_m, "
        "end_km, end_m) values (3000000000, 9001, 7, '2024-01-01', '2024-02-01', 1, 0, 2, 0)",
    });
    // The road's eleven repairs first; the way of the new repair lies on no road.
    VListRepairs list;
    // Filtered by road, the load does not meet the new repair and succeeds, which shows that the
    // box below comes from that row.
    list.Load(*copy.GetDatabase(), L"Тестовая железная дорога");
    ASSERT_EQ(list.Count(), 11u);
    // Loads into the same list without clearing it: eleven repairs from before and eleven appended
    // until the failure make 22, each identifier twice.
    list.Load(*copy.GetDatabase(), ALL_ROADS);
    // Exactly one box, checked with ASSERT because the next lines read the first one.
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_EQ(boxes.GetBoxes()[0].caption, L"Ошибка");
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"Значение ремонта вне допустимого диапазона"), std::wstring::npos)
        << boxes.Texts();
    EXPECT_NE(boxes.GetBoxes()[0].text.find(L"3000000000"), std::wstring::npos) << boxes.Texts();
    // The failed load must not leave its transaction open, or later work on this connection would
    // run inside it.
    EXPECT_EQ(copy.GetDatabase()->GetOpenTransactionCount(), 0u);
    EXPECT_EQ(SortedIds(list), (std::vector<std::int32_t>{2001, 2001, 2002, 2002, 2003, 2003, 2004, 2004, 2005, 2005,
                                                          2006, 2006, 5001, 5001, 5002, 5002, 5003, 5003, 5004, 5004,
                                                          5005, 5005}));
}

TEST(RepairFilterTest, DatesAreCalendarDaysComparedStrictlyAndThePrefixIsCaseSensitive)
{
    // From 5 April to 15 May 2024.
    const VDateFilter dates{true, Date(2024, 4, 5, 13), Date(2024, 5, 15, 13)};
    // A repair is shown when it passes both the dates and the prefix; the last row matches its
    // prefix "A1" and still fails, as it starts on the first day. The prefix is compared as text,
    // not as a way code: "90001-31" begins with "90001-3" and passes, while a repair without a way
    // gives "90001-", which is too short.
    const struct
    {
        VTime start, end;
        std::wstring dir, way;
        bool byDates;
        std::wstring prefix;
        bool shown;
    } cases[] = {
        {Date(2024, 4, 6), Date(2024, 5, 14), L"90001", L"3", true, L"", true},
        // Starts on the first day, ends on the last.
        {Date(2024, 4, 5), Date(2024, 5, 14), L"90001", L"3", true, L"", false},
        {Date(2024, 4, 6), Date(2024, 5, 15), L"90001", L"3", true, L"", false},
        // The hour does not move a day.
        {Date(2024, 4, 5, 23), Date(2024, 5, 14), L"90001", L"3", true, L"", false},
        // 4 May is after 5 April, which a day-month mix-up would read as 5 April itself.
        {Date(2024, 5, 4), Date(2024, 5, 10), L"90001", L"3", true, L"", true},
        // 4 April is before it, read the other way 4 May would be after.
        {Date(2024, 4, 4), Date(2024, 5, 10), L"90001", L"3", true, L"", false},
        // No start date or no end date: never within the dates, always without them.
        {VTime(), Date(2024, 5, 10), L"90001", L"3", true, L"", false},
        {Date(2024, 4, 6), VTime(), L"90001", L"3", true, L"", false},
        {VTime(), VTime(), L"90001", L"3", false, L"", true},
        {Date(2023, 1, 1), Date(2025, 1, 1), L"90001", L"3", false, L"", true},
        // The key "direction-way" begins with the prefix.
        {Date(2024, 4, 6), Date(2024, 5, 14), L"90001", L"3", true, L"90001-3", true},
        {Date(2024, 4, 6), Date(2024, 5, 14), L"90001", L"1", true, L"90001-3", false},
        {Date(2024, 4, 6), Date(2024, 5, 14), L"90001", L"31", false, L"90001-3", true},
        {Date(2024, 4, 6), Date(2024, 5, 14), L"90001", L"", false, L"90001-3", false},
        {Date(2024, 4, 6), Date(2024, 5, 14), L"A1", L"b", false, L"A1-B", false},
        {Date(2024, 4, 6), Date(2024, 5, 14), L"A1", L"b", false, L"A1-b", true},
        {Date(2024, 4, 6), Date(2024, 5, 14), L"A1", L"b", false, L"A1", true},
        {Date(2024, 4, 5), Date(2024, 5, 14), L"A1", L"b", true, L"A1", false},
    };
    for (const auto& c : cases)
    {
        // Only the two dates and the two codes are set, so the outcome cannot come from another
        // field.
        VRepairDescription repair;
        repair.startDate = c.start;
        repair.endDate = c.end;
        repair.dirCode = c.dir;
        repair.wayCode = c.way;
        // A copy, since the rows switch the use of dates on and off while the range itself stays
        // the same.
        VDateFilter filter = dates;
        filter.use = c.byDates;
        EXPECT_EQ(PassesRepairFilter(repair, filter, c.prefix), c.shown)
            << c.start.FormatDate() << " " << c.end.FormatDate() << " " << c.dir << "-" << c.way << " " << c.prefix;
    }
}

namespace
{

// Four repairs: ids 1 to 4 with starts 12/5, 11/900, 12/5, 10/0 and the estimate on 2 and 4.
VListRepairs SortingRows()
{
    // Rows are added in the order of their identifiers, so until a sort the repair with id n
    // stands at index n - 1.
    VListRepairs list;
    // The values are picked to tell orderings apart. Ways "1", "10" and "2" sort differently as
    // text and as numbers, 11 km 900 m against 12 km 5 m shows that kilometres go before metres,
    // and the two "Капитальный" differ by a trailing blank, which puts 2 before 4.
    const struct
    {
        std::int32_t id;
        std::wstring dir, way, type;
        VTime start, end;
        VWayCoord from, to;
        bool estimated;
    } rows[] = {
        {1, L"90002", L"2", L"Средний", Date(2024, 4, 1), Date(2024, 6, 1), {12, 5}, {13, 0}, false},
        {2, L"90001", L"10", L"Капитальный", Date(2023, 4, 1), Date(2024, 5, 1), {11, 900}, {14, 0}, true},
        {3, L"90001", L"1", L"Подъёмочный", Date(2024, 3, 1), Date(2024, 5, 1), {12, 5}, {12, 50}, false},
        {4, L"А", L"2", L"Капитальный ", Date(2022, 1, 1), Date(2022, 2, 1), {10, 0}, {10, 500}, true},
    };
    for (const auto& r : rows)
    {
        auto repair = std::make_shared<VRepairDescription>();
        repair->id = r.id;
        repair->dirCode = r.dir;
        repair->wayCode = r.way;
        repair->repairType = r.type;
        repair->startDate = r.start;
        repair->endDate = r.end;
        repair->section.start = r.from;
        repair->section.end = r.to;
        repair->estimated = r.estimated;
        list.Add(repair);
    }
    return list;
}

} // namespace

TEST(RepairSortTest, EachOfTheEightKeysInOrderThenReversed)
{
    // Equal keys may come in any order: {a, b} stands for either.
    const struct
    {
        std::int32_t key;
        // Groups in their expected order, ties inside one group. Key 1 compares way codes as text,
        // "1", "10", "2", hence 3, then 2, then 1 and 4 together; compared as numbers, repair 2
        // would come last.
        std::vector<std::vector<std::int32_t>> ascending;
    } cases[] = {
        {0, {{2, 3}, {1}, {4}}},
        {1, {{3}, {2}, {1, 4}}},
        {2, {{2}, {4}, {3}, {1}}},
        {3, {{4}, {2}, {3}, {1}}},
        {4, {{4}, {2, 3}, {1}}},
        {5, {{4}, {2}, {1, 3}}},
        {6, {{4}, {3}, {1}, {2}}},
        {7, {{1, 3}, {2, 4}}},
    };
    // Cuts the list into pieces as long as the expected groups and sorts the identifiers inside
    // each piece, so ties compare equal in either order. For key 4 both 4, 2, 3, 1 and 4, 3, 2, 1
    // become {4}, {2, 3}, {1}.
    const auto groups = [](const VListRepairs& list, const std::vector<std::vector<std::int32_t>>& order) {
        std::vector<std::vector<std::int32_t>> found;
        std::size_t at = 0;
        for (const auto& group : order)
        {
            std::vector<std::int32_t> ids;
            // The second condition keeps a list that is too short from being read past its end;
            // the piece then comes out short and the comparison fails.
            for (std::size_t i = 0; i < group.size() && at < list.Count(); ++i)
                ids.push_back(list.At(at++)->id);
            std::sort(ids.begin(), ids.end());
            found.push_back(ids);
        }
        return found;
    };
    for (const auto& c : cases)
    {
        // Starts from an unsorted list for each key, because Sort goes by the state left behind:
        // the same key again turns the direction round.
        VListRepairs list = SortingRows();
        list.Sort(c.key, false);
        EXPECT_EQ(groups(list, c.ascending), c.ascending) << c.key;
        EXPECT_EQ(list.GetSortState(), c.key + 1);
        list.Sort(c.key, false);
        auto descending = c.ascending;
        // Turns round the groups, not their contents. Identifiers inside a group stay ascending,
        // as the lambda sorts them for both directions.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(groups(list, descending), descending) << c.key;
        EXPECT_EQ(list.GetSortState(), -(c.key + 1));
    }
}

// Follows one list through sorting and filtering as clicks on the page would drive it; each step
// starts from the state the one before left.
TEST(RepairSortTest, ClicksOnTheStartAndAFilterAfterThemKeepTheDirection)
{
    VListRepairs all = SortingRows();
    VListRepairs shown;
    const VDateFilter none;
    // A default filter and an empty prefix leave nothing out, and an unsorted target keeps the
    // order of the source.
    FilterRepairs(all, shown, none, L"");
    EXPECT_EQ(Ids(shown), (std::vector<std::int32_t>{1, 2, 3, 4}));

    // "Начало" twice: by start km and metres up, then down.
    shown.Sort(5, false);
    // Repairs 1 and 3 both start at 12 km 5 m and may come either way round, so only the untied
    // places are checked: the first two going up, the last two going down.
    EXPECT_EQ(shown.At(0)->id, 4);
    EXPECT_EQ(shown.At(1)->id, 2);
    shown.Sort(5, false);
    // Key 5 reversed: -(5 + 1).
    EXPECT_EQ(shown.GetSortState(), -6);
    EXPECT_EQ(shown.At(2)->id, 2);
    EXPECT_EQ(shown.At(3)->id, 4);

    // New dates (after 1 January 2023, before 1 June 2024) leave out 1 and 4 and keep the order down.
    FilterRepairs(all, shown, VDateFilter{true, Date(2023, 1, 1), Date(2024, 6, 1)}, L"");
    // Repair 4 starts in 2022, and repair 1 ends on 1 June itself, which the strict comparison
    // leaves out. Going down, 12 km 5 m of repair 3 comes before 11 km 900 m of repair 2.
    EXPECT_EQ(Ids(shown), (std::vector<std::int32_t>{3, 2}));
    EXPECT_EQ(shown.GetSortState(), -6);
    // Filters again from the full list, so what the dates had removed could return. Both repairs
    // stay because "90001-1" and "90001-10" begin with this prefix.
    FilterRepairs(all, shown, none, L"90001-1");
    EXPECT_EQ(Ids(shown), (std::vector<std::int32_t>{3, 2}));

    // "База": the estimated last; the keys beyond the eighth change nothing.
    FilterRepairs(all, shown, none, L"");
    // A key other than the last one starts upwards again, although the list was sorted downwards:
    // the state goes from -6 to 8.
    shown.Sort(7, false);
    EXPECT_FALSE(shown.At(0)->estimated);
    EXPECT_FALSE(shown.At(1)->estimated);
    EXPECT_TRUE(shown.At(2)->estimated);
    EXPECT_TRUE(shown.At(3)->estimated);
    const std::vector<std::int32_t> before = Ids(shown);
    // Columns 8 to 11 have cells but no sort key. Neither they nor -1 may move a row or alter the
    // state, which stays at 7 + 1 = 8.
    for (const std::int32_t key : {8, 9, 10, 11, -1})
    {
        shown.Sort(key, false);
        EXPECT_EQ(Ids(shown), before) << key;
        EXPECT_EQ(shown.GetSortState(), 8) << key;
    }
}

// The index is a position in the list, not an identifier. Positions 0 and 1 hold repairs 1 and 2,
// whose flags start as false and true, so both calls really change a value; 4 is the first
// position past the end.
TEST(RepairListCellsTest, SetInBaseSetsTheEstimateFlagAndIgnoresAnIndexOutside)
{
    VListRepairs list = SortingRows();
    list.SetInBase(0, true);
    list.SetInBase(1, false);
    list.SetInBase(4, true);
    EXPECT_TRUE(list.At(0)->estimated);
    EXPECT_FALSE(list.At(1)->estimated);
}

TEST(RepairStatementTest, TheWaySectionsOfARepairAreItsOwnRowOfSevenColumns)
{
    // Compared to the letter, with the blank at the end: a change to the statement has to be made
    // here as well.
    EXPECT_EQ(RepairWaySectionsSql(5001),
              L"select r.ADM_WAY_ID as ADM_WAY_ID, r.start_km as start_km, r.start_m as start_m, r.end_km as end_km, "
              L"r.end_m as end_m, cast((select abscoord from get_abscoord_fast(r.ADM_WAY_ID, r.start_km, r.start_m, "
              L"current_date)) as integer) as start_abs, cast((select abscoord from get_abscoord_fast(r.ADM_WAY_ID, "
              L"r.end_km, r.end_m, current_date)) as integer) as end_abs from REPAIR_PROJECT r inner join ADM_WAY w "
              L"on r.ADM_WAY_ID=w.id where r.id='5001' ");
    // The smallest 32-bit value must keep its sign and all its digits. It is written as a
    // difference because 2147483648 does not fit an int, so negating that literal would not give
    // an int.
    EXPECT_NE(RepairWaySectionsSql(-2147483647 - 1).find(L"where r.id='-2147483648' "), std::wstring::npos);

    VMeasurementDatabase database;
    // Runs the statement too, since matching text does not prove that the database accepts it.
    const auto rows = database.Select(WStringToUtf8(RepairWaySectionsSql(5001)));
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 7u);
    // Only the five stored columns are compared outright. The two absolute coordinates are
    // computed by the database, so they are checked by their distance below.
    EXPECT_EQ((std::vector<std::string>(rows[0].begin(), rows[0].begin() + 5)),
              (std::vector<std::string>{"5001", "11", "100", "12", "600"}));
    // From km 11 m 100 to km 12 m 600 over the 1000 m of km 11.
    EXPECT_EQ(std::stoi(rows[0][6]) - std::stoi(rows[0][5]), 1500);
}

// The repair of the evaluation program's sample, rated from its trips when the sample was made.
TEST(RepairListSampleTest, TheSampleRepairNamesItsTripsBeforeAndAfter)
{
    // Held by pointer so that it can be built inside ASSERT_NO_THROW and still live after the
    // macro; an exception then fails the case with a message.
    std::unique_ptr<VReportSampleHome> home;
    ASSERT_NO_THROW(home = std::make_unique<VReportSampleHome>());
    // The sample is rated while it is being made, so its estimate date is the day of the run and
    // cannot be a fixed text.
    const std::wstring today = VTime::CurrentTime().FormatDate();
    const std::shared_ptr<VIBDatabase> database = VReportSampleHome::Connect(home->GetDatabase());
    VMessageBoxRecorder boxes;
    VListRepairs list;
    list.Load(*database, ALL_ROADS);
    EXPECT_TRUE(boxes.GetBoxes().empty()) << boxes.Texts();
    // Collects the estimated repairs only. Comparing the whole vector also proves that there is
    // exactly one; its empty column 10 means no trip a year later.
    std::vector<VCells> rated;
    for (const auto& repair : list.Items())
        if (repair->estimated)
        {
            rated.emplace_back();
            for (std::int32_t column = 0; column < 12; ++column)
                rated.back().push_back(RepairCellText(*repair, column));
        }
    EXPECT_EQ(rated, (std::vector<VCells>{{L"24100", L"1", L"Планово-предупредительный ремонт пути", L"20.10.2026",
                                           L"05.11.2026", L"4 км 1 м", L"12 км 1 м", L"\u2713", L"2026_10_13_way1.t6f",
                                           L"2026_11_17_way1.t6f", L"", today}}));
    database->Disconnect();
}

// The trips the repairs page marks: an estimated repair's before and after files by name, the
// folder of the trip list's file not counting; the year-after trip and an unestimated repair none.
TEST(RepairTrailsTest, AnEstimatedRepairMarksItsTripsBeforeAndAfterByName)
{
    VRepairDescription repair;
    repair.id = 7;
    repair.estimated = true;
    repair.fileBefore = VFileName(L"2022_04_20_way1.t6f");
    repair.fileAfter = VFileName(L"2022_07_01_way1.t6f");
    repair.fileYearAfter = VFileName(L"2023_07_01_way1.t6f");
    // Copied after the files are set, so it differs from the first repair in the flag alone.
    VRepairDescription unrated = repair;
    unrated.estimated = false;
    VRepairDescription noFiles;
    noFiles.estimated = true;
    struct Case
    {
        // A reference, so the repairs above must outlive the table; they are locals of the same
        // case.
        const VRepairDescription& repair;
        std::wstring file;
        bool marked;
    };
    // The last row has no file name on either side: a repair without files must not match a path
    // that ends in its folder, though both names are empty.
    const Case cases[] = {
        {repair, L"/trips/2022_04_20_way1.t6f", true},
        {repair, L"2022_07_01_way1.t6f", true},
        {repair, L"/trips/2023_07_01_way1.t6f", false},
        {repair, L"/trips/2022_04_20_way2.t6f", false},
        {unrated, L"/trips/2022_04_20_way1.t6f", false},
        {noFiles, L"/trips/", false},
    };
    for (const Case& c : cases)
    {
        // Puts the file into the message of a failed check, which otherwise would not tell which
        // row it was.
        SCOPED_TRACE(WStringToUtf8(c.file));
        EXPECT_EQ(IsRepairTrail(c.repair, VFileName(c.file)), c.marked);
    }
}

TEST(RepairTrailsTest, TheDescriptionNamesTheRepairsDirectionAndWay)
{
    VRepairDescription repair;
    repair.id = 5001;
    repair.dirCode = L"90001";
    repair.wayCode = L"3";
    EXPECT_EQ(RepairDescriptionText(&repair), L"Ремонт - 90001-3");
    // A repair with identifier -1 and a null pointer give the same text, the bare beginning with
    // nothing after the dash, so a caller may pass either when no repair is chosen.
    VRepairDescription none;
    none.id = -1;
    EXPECT_EQ(RepairDescriptionText(&none), L"Ремонт - ");
    EXPECT_EQ(RepairDescriptionText(nullptr), L"Ремонт - ");
}
