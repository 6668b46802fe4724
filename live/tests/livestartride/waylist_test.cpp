/*
 * Runs LoadObjects against a test database and checks the list of ways it fills, along with the
 * log lines, progress messages and message boxes it causes. A test connects to the common
 * database, or first changes a VAprinfoTestDatabaseCopy with SQL from the row helpers, and then
 * calls Load of VWayListTest, which passes in its own list and progress recorder. EntriesOf and
 * FixtureEntry pick entries out of the filled list, and ExpectPoints compares their points with
 * tables joined by Concat. Rows have to be inserted before Load, which reads them. The load is
 * done for the fixed day TODAY, so validity periods do not depend on the clock.
 */
#include "live/livestartride/waylist.h"

#include "baselib/text/strlib.h"
#include "baselib/time/timelib.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "uilib/tests/fixtures/messageboxrecorder.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The fixture's ride day 2024-06-15 stands for today.
const VTime TODAY = FixtureRideDate();

// One expected point. The binding that ExpectPoints also checks has no field here, because one
// constant is expected for the whole list.
struct VExpectedPoint
{
    std::int32_t kind;
    VWayCoord coord;
    // For a switch this is its place among the loaded switches, not its own number: the second
    // fixture switch has code 2 but text "3 (П/прш)". For a station it is the station code.
    std::wstring code;
    std::wstring text; // the switch text, or the station name
};

// The pointers lead into the list passed in, so they must not be used after the list is loaded
// again or changed. The order of the list is kept, which lets tests tell the stretches of one way
// apart by index.
std::vector<const VDirWayEntry*> EntriesOf(const VDirWayList& ways, const std::wstring& direction,
                                           const std::wstring& way)
{
    std::vector<const VDirWayEntry*> found;
    for (const VDirWayEntry& entry : ways)
        if (entry.way->directionCode == direction && entry.way->wayNumber == way)
            found.push_back(&entry);
    return found;
}

// Throws instead of using ASSERT_EQ, because the fatal gtest macros return without a value and
// this function must return a reference. The reference stays usable after the local vector is
// gone, since it refers to the entry in the list.
const VDirWayEntry& FixtureEntry(const VDirWayList& ways)
{
    const auto found = EntriesOf(ways, L"90001", L"1");
    if (found.size() != 1)
        throw std::runtime_error("the fixture way is not loaded once");
    return *found.front();
}

// The order of the points matters, as they are compared index by index. A wrong count ends this
// helper before an index can run past the shorter list, but the calling test goes on.
void ExpectPoints(const VDirWayEntry& entry, const std::vector<VExpectedPoint>& expected)
{
    ASSERT_EQ(entry.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const VWayPoint& point = *entry.points[i];
        EXPECT_EQ(point.kind, expected[i].kind) << i;
        EXPECT_EQ(point.coord, expected[i].coord) << i;
        EXPECT_EQ(point.objectCode, expected[i].code) << i;
        // Switches carry their text in switchText and the other kinds in objectName, so the kind
        // decides which one is compared.
        EXPECT_EQ(point.kind == WAY_POINT_SWITCH ? point.switchText : point.objectName, expected[i].text) << i;
        EXPECT_EQ(point.binding, WAY_POINT_BINDING_SECTION_START) << i;
    }
}

// The switches of the fixture way: rows 7 and 8 of the query lie beyond its end.
const std::vector<VExpectedPoint> FIXTURE_SWITCHES = {
    {WAY_POINT_SWITCH, {13, 101}, L"1", L"1 (Л/прш)"}, {WAY_POINT_SWITCH, {13, 301}, L"2", L"3 (П/прш)"},
    {WAY_POINT_SWITCH, {13, 601}, L"3", L"5 (Л/пш)"},  {WAY_POINT_SWITCH, {14, 601}, L"4", L"7 (П/прш)"},
    {WAY_POINT_SWITCH, {14, 801}, L"5", L"9 (/прш)"},  {WAY_POINT_SWITCH, {15, 101}, L"6", L"11 (/прш)"},
};

// Three points per station: start, axis, end. Бета ends at km 13 m 401, exactly where Гамма
// starts, and both points are expected, so equal coordinates of neighbours are not merged.
const std::vector<VExpectedPoint> FIXTURE_STATIONS = {
    {WAY_POINT_OBJECT_START, {11, 201}, L"123", L"Альфа"}, {WAY_POINT_OBJECT_AXIS, {11, 501}, L"123", L"Альфа"},
    {WAY_POINT_OBJECT_END, {11, 801}, L"123", L"Альфа"},   {WAY_POINT_OBJECT_START, {13, 101}, L"456", L"Бета"},
    {WAY_POINT_OBJECT_AXIS, {13, 251}, L"456", L"Бета"},   {WAY_POINT_OBJECT_END, {13, 401}, L"456", L"Бета"},
    {WAY_POINT_OBJECT_START, {13, 401}, L"78А", L"Гамма"}, {WAY_POINT_OBJECT_AXIS, {13, 551}, L"78А", L"Гамма"},
    {WAY_POINT_OBJECT_END, {13, 701}, L"78А", L"Гамма"},
};

// The order of the parts becomes the expected point order: way ends first, then switches, then
// stations.
std::vector<VExpectedPoint> Concat(std::vector<std::vector<VExpectedPoint>> parts)
{
    std::vector<VExpectedPoint> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The three points that open the list of an entry loaded with routes. The free user point comes
// first, at km 0 m 0 and thus off the fixture way, followed by the start and end of the way.
std::vector<VExpectedPoint> WayEnds(const VWayCoord& start, const VWayCoord& end)
{
    return {{WAY_POINT_USER, {0, 0}, L"", L""}, {WAY_POINT_WAY_START, start, L"", L""}, {WAY_POINT_WAY_END, end, L"", L""}};
}

// A direction of the type (NULL for none) with one way over km 50 to 52.
std::vector<std::string> DirectionOfType(int id, const std::string& type)
{
    // One number serves as the id of all four rows and, after a 9, as the direction code: id 9101
    // gives code 99101. The type is pasted into the SQL unquoted, so the text NULL becomes a real
    // NULL.
    const std::string n = std::to_string(id);
    return {"INSERT INTO adm_direction (id, code, name, enu_dir_type_id) VALUES (" + n + ", '9" + n + "', 'Тип', " +
                type + ")",
            "INSERT INTO adm_way (id, adm_direction_id, code) VALUES (" + n + ", " + n + ", '1')",
            "INSERT INTO tpl_dist_section_period (id, adm_way_id, start_date, end_date) VALUES (" + n + ", " + n +
                ", '2000-01-01', '9999-12-31')",
            "INSERT INTO tpl_dist_section (id, tpl_dist_section_period_id, adm_distantion_id, start_km, start_m, "
            "end_km, end_m) VALUES (" + n + ", " + n + ", 1001, 50, 0, 52, 0)"};
}

// A switch period and a station section period of the way (their ids: the same number).
std::vector<std::string> Periods(int id, int wayId, const std::string& start, const std::string& end)
{
    // Both period tables take the same column list, so one tail serves both statements. A switch
    // and a station can then refer to their period by the same id.
    const std::string values = " (id, adm_way_id, start_date, end_date) VALUES (" + std::to_string(id) + ", " +
                               std::to_string(wayId) + ", '" + start + "', '" + end + "')";
    return {"INSERT INTO tpl_switch_period" + values, "INSERT INTO tpl_station_section_period" + values};
}

// The number is pasted as an SQL literal, so the caller supplies the quotes, as in "'gap'", and
// "''" stands for an empty number. Side 1 and direction -1 are fixed and show up in the loaded
// text as "(П/пш)".
std::string Switch(int id, int period, int km, int m, const std::string& number)
{
    return "INSERT INTO tpl_switch (id, tpl_switch_period_id, enu_side_id, enu_switch_dir_id, km, m, num) VALUES (" +
           std::to_string(id) + ", " + std::to_string(period) + ", 1, -1, " + std::to_string(km) + ", " +
           std::to_string(m) + ", " + number + ")";
}

// The station "Ст<id>" of the code "S<id>" from m 100 to m 300 of the km, its axis at m 200.
std::vector<std::string> Station(int id, int period, int km)
{
    const std::string n = std::to_string(id);
    const std::string k = std::to_string(km);
    return {"INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (" + n + ", 1001, 'S" + n + "', 'Ст" + n +
                "')",
            "INSERT INTO tpl_station_section (id, tpl_station_section_period_id, adm_station_id, start_km, start_m, "
            "end_km, end_m, axis_km, axis_m) VALUES (" + n + ", " + std::to_string(period) + ", " + n + ", " + k +
                ", 100, " + k + ", 300, " + k + ", 200)"};
}

// Converts to UTF-8 so the codes can be compared with narrow literals, Cyrillic ones such as "78А"
// included. The order of the stations is kept and is part of what the tests check.
std::vector<std::string> Codes(const std::vector<std::shared_ptr<VLiveStartRideDialog::Station>>& stations)
{
    std::vector<std::string> codes;
    for (const auto& station : stations)
        codes.push_back(WStringToUtf8(station->code));
    return codes;
}

// Gtest builds a new object for each test, so a test starts with an empty list and empty
// recorders. Within one test they are shared: a second Load adds to the same progress and box
// records.
class VWayListTest : public ::testing::Test
{
protected:
    bool Load(VIBDatabase& database, bool buildRoutes = true)
    {
        return LoadObjects(database, ways, buildRoutes, TODAY, &progress);
    }

    VDirWayList ways;
    VRecordingProgress progress;
    VMessageBoxRecorder boxes;
};

} // namespace

// The reference case for the other tests. It pins the full point order and shows that the
// shortcuts of an entry refer to the very objects in its point list.
TEST_F(VWayListTest, TheFixtureWayWithItsSwitchesAndStationsInPointOrder)
{
    const VDebugLogCapture log;
    const auto database = VAprinfoTestDatabase::Get().Connect();
    ASSERT_TRUE(Load(*database)) << boxes.Texts();
    EXPECT_TRUE(boxes.GetBoxes().empty());
    // A successful load must not leave its transaction open on the caller's connection.
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);

    const VDirWayEntry& entry = FixtureEntry(ways);
    EXPECT_EQ(entry.way->wayId, 1001);
    EXPECT_EQ(entry.way->directionName, L"Тестовое направление");
    EXPECT_EQ(entry.way->section.start, (VWayCoord{10, 1}));
    EXPECT_EQ(entry.way->section.end, (VWayCoord{15, 500}));
    EXPECT_EQ(entry.way->directionType, 0);
    ExpectPoints(entry, Concat({WayEnds({10, 1}, {15, 500}), FIXTURE_SWITCHES, FIXTURE_STATIONS}));
    // These compare pointers, not contents: a separate point with equal fields would fail.
    EXPECT_EQ(entry.points[0], entry.freePoint);
    EXPECT_EQ(entry.points[1], entry.wayStart);
    EXPECT_EQ(entry.points[2], entry.wayEnd);
    ASSERT_EQ(entry.switches.size(), 6u);
    EXPECT_EQ(entry.switches[0], entry.points[3]);
    ASSERT_EQ(entry.stations.size(), 3u);
    EXPECT_EQ(entry.stations[2]->name, L"Гамма");
    EXPECT_EQ(entry.stations[2]->code, L"78А");
    // The index follows from the order: 3 way points, 6 switches and 3 points for each of the two
    // earlier stations make 3 + 6 + 6 = 15. The axis is at 16 and the end at 17.
    EXPECT_EQ(entry.stations[2]->start, entry.points[15]);
    EXPECT_EQ(entry.stations[2]->end, entry.points[17]);

    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Пропущено стрелок: 2"));
    // No fixture station is skipped, so no second warning about stations may appear.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN).size(), 1u);
    for (const wchar_t* text : {L"Загрузка главных путей, сек: ", L"Загрузка стрелок, сек: ", L"Загрузка станций, сек: "})
    {
        const auto lines = log.LinesOf(LOG_LEVEL_INFO);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) {
            // The line must start with the text and have exactly five more characters for the
            // seconds. Their content is not compared, because the time differs from run to run.
            return line.rfind(text, 0) == 0 && line.size() == std::wstring(text).size() + 5;
        })) << text;
    }
}

// Way 2 of the direction has two separate stretches, km 20 to 22 and km 30 to 32. They come back
// as two entries with the same direction code and way number, ordered by their start.
TEST_F(VWayListTest, EveryStretchIsAnEntryInCodeOrder)
{
    const auto database = VAprinfoTestDatabase::Get().Connect();
    ASSERT_TRUE(Load(*database)) << boxes.Texts();
    const auto second = EntriesOf(ways, L"90001", L"2");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->way->section, (VWaySection{20, {20, 0}, {22, 0}}));
    EXPECT_EQ(second[1]->way->section, (VWaySection{20, {30, 0}, {32, 0}}));
    // Stretches of one way must not share a free point, or a change to it in one entry would show
    // in the other.
    EXPECT_NE(second[0]->freePoint, second[1]->freePoint);
    for (std::size_t i = 1; i < ways.size(); ++i)
    {
        const VDirWay& a = *ways[i - 1].way;
        const VDirWay& b = *ways[i].way;
        // Less-or-equal rather than less, because two stretches of one way have equal keys.
        EXPECT_LE(std::tie(a.directionCode, a.wayNumber), std::tie(b.directionCode, b.wayNumber)) << i;
    }
}

// A step is announced before its query and again with the row count in brackets. The switches show
// 8, not 6, since the count is that of the rows read, including the two skipped later. The way
// count is taken from the loaded list.
TEST_F(VWayListTest, ProgressNamesEachStepWithItsRowCount)
{
    const auto database = VAprinfoTestDatabase::Get().Connect();
    ASSERT_TRUE(Load(*database)) << boxes.Texts();
    const std::wstring wayCount = std::to_wstring(ways.size());
    EXPECT_EQ(progress.Messages(0), (std::vector<std::wstring>{
                                        L"Загрузка объектов: главные и станционные пути",
                                        L"Загрузка объектов: главные и станционные пути [" + wayCount + L"]",
                                        L"Загрузка объектов: стрелки",
                                        L"Загрузка объектов: стрелки [8]",
                                        L"Загрузка объектов: участки станций",
                                        L"Загрузка объектов: участки станций [3]",
                                        L"Загрузка объектов: завершение операции",
                                    }));
    EXPECT_EQ(progress.GetCalls().front(), (VProgressCall{"SetRange", 0, 6, L""}));
}

// With buildRoutes false the ways still arrive with their sections, but the point lists stay empty
// and the three point shortcuts null. Code that uses such entries must not dereference them.
TEST_F(VWayListTest, WithoutRoutesNoPointsAreLoaded)
{
    const VDebugLogCapture log;
    const auto database = VAprinfoTestDatabase::Get().Connect();
    ASSERT_TRUE(Load(*database, false)) << boxes.Texts();
    ASSERT_FALSE(ways.empty());
    for (const VDirWayEntry& entry : ways)
    {
        EXPECT_TRUE(entry.points.empty());
        EXPECT_TRUE(entry.switches.empty());
        EXPECT_TRUE(entry.stations.empty());
        EXPECT_FALSE(entry.freePoint || entry.wayStart || entry.wayEnd);
    }
    EXPECT_EQ(FixtureEntry(ways).way->section.end, (VWayCoord{15, 500}));
    // The two fixture switches beyond the end of the way give no warning here, which fits the
    // switches not being processed at all.
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_WARN).empty());
    EXPECT_EQ(progress.Messages(0).back(), L"Загрузка объектов: завершение операции");
}

// Types 0, 1 and 2 are kept. A negative, a too large and a NULL type all become -1, and the way is
// still loaded rather than dropped.
TEST_F(VWayListTest, DirectionTypesKeepZeroToTwoAndMakeOthersUnknown)
{
    const VAprinfoTestDatabaseCopy copy;
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"-1", -1}, {"7", -1}, {"NULL", -1}};
    for (std::size_t i = 0; i < cases.size(); ++i)
        copy.Run(DirectionOfType(9101 + static_cast<int>(i), cases[i].first));
    ASSERT_TRUE(Load(*copy.Connect())) << boxes.Texts();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Rebuilds the code made by DirectionOfType: for i = 0 this is 9 followed by 9101, so
        // 99101.
        const auto found = EntriesOf(ways, L"9" + std::to_wstring(9101 + i), L"1");
        ASSERT_EQ(found.size(), 1u) << cases[i].first;
        EXPECT_EQ(found[0]->way->directionType, cases[i].second) << cases[i].first;
    }
}

// Both ends of a period count as valid. With today at 2024-06-15, the period starting that day and
// the one ending that day are in force, while those ending on the 14th or starting on the 16th are
// not.
TEST_F(VWayListTest, PeriodsHoldFromTheirFirstToTheirLastDay)
{
    const VAprinfoTestDatabaseCopy copy;
    // Switch numbers and station codes tell which period each row had.
    copy.Run(Periods(9201, 1001, "2024-06-15", "2024-12-31"));
    copy.Run(Periods(9202, 1001, "2024-01-01", "2024-06-15"));
    copy.Run(Periods(9203, 1001, "2024-01-02", "2024-06-14"));
    copy.Run(Periods(9204, 1001, "2024-06-16", "2024-12-31"));
    copy.Run({Switch(9201, 9201, 10, 101, "'starts'"), Switch(9202, 9202, 10, 102, "'ends'"),
              Switch(9203, 9203, 10, 103, "'ended'"), Switch(9204, 9204, 10, 104, "'future'")});
    copy.Run(Station(9201, 9201, 10));
    copy.Run(Station(9202, 9202, 15));
    copy.Run(Station(9203, 9203, 12));
    copy.Run(Station(9204, 9204, 14));
    ASSERT_TRUE(Load(*copy.Connect())) << boxes.Texts();
    const VDirWayEntry& entry = FixtureEntry(ways);
    // Six fixture switches plus "starts" and "ends". The rows "ended" and "future" lie on the way
    // as well, so only their periods can keep them out.
    ASSERT_EQ(entry.switches.size(), 8u);
    EXPECT_EQ(entry.switches[0]->switchText, L"starts (П/пш)");
    EXPECT_EQ(entry.switches[0]->objectCode, L"1");
    EXPECT_EQ(entry.switches[1]->switchText, L"ends (П/пш)");
    EXPECT_EQ(entry.switches[2]->switchText, L"1 (Л/прш)");
    // The code is renumbered by position: two new switches at km 10 come first, so the fixture
    // switch with code 1 now has code 3.
    EXPECT_EQ(entry.switches[2]->objectCode, L"3");
    // S9203 at km 12 and S9204 at km 14 would stand between the fixture stations if their periods
    // were taken as valid.
    EXPECT_EQ(Codes(entry.stations), (std::vector<std::string>{"S9201", "123", "456", "78А", "S9202"}));
    EXPECT_EQ(entry.stations[0]->axis->coord, (VWayCoord{10, 200}));
    EXPECT_EQ(entry.stations[0]->axis->objectName, L"Ст9201");
}

// An object needs both a loaded way and a stretch that covers it. The gap at km 25 and 26 between
// the two stretches belongs to neither, and a way without stretches has no entry to hold anything.
TEST_F(VWayListTest, ObjectsOutsideEveryLoadedSectionAreSkippedAndCounted)
{
    const VDebugLogCapture log;
    const VAprinfoTestDatabaseCopy copy;
    // Way 1002 has two stretches, km 20 to 22 and km 30 to 32; way 9999 has none.
    copy.Run({"INSERT INTO adm_way (id, adm_direction_id, code) VALUES (9999, 1001, '9')"});
    copy.Run(Periods(9301, 1002, "2000-01-01", "9999-12-31"));
    copy.Run(Periods(9302, 9999, "2000-01-01", "9999-12-31"));
    copy.Run({Switch(9301, 9301, 31, 0, "''"), Switch(9302, 9301, 25, 0, "'gap'"), Switch(9303, 9302, 31, 0, "'noway'")});
    copy.Run(Station(9301, 9301, 21));
    copy.Run(Station(9302, 9301, 26));
    copy.Run(Station(9303, 9302, 21));
    ASSERT_TRUE(Load(*copy.Connect())) << boxes.Texts();
    const auto second = EntriesOf(ways, L"90001", L"2");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(second[0]->switches.empty());
    ASSERT_EQ(second[1]->switches.size(), 1u);
    // An empty switch number is shown as N/A, and the switch is still loaded.
    EXPECT_EQ(second[1]->switches[0]->switchText, L"N/A (П/пш)");
    EXPECT_EQ(Codes(second[0]->stations), (std::vector<std::string>{"S9301"}));
    EXPECT_TRUE(second[1]->stations.empty());
    // Three way points plus the one switch, so no station point has slipped in.
    EXPECT_EQ(second[1]->points.size(), 4u);
    EXPECT_TRUE(EntriesOf(ways, L"90001", L"9").empty());
    // Two fixture switches beyond the end of their way, plus "gap" and "noway", make 4. The
    // skipped stations are S9302 in the gap and S9303 on way 9999.
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Пропущено стрелок: 4")) << log.LinesOf(LOG_LEVEL_WARN).size();
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, L"Пропущено участков станций: 2"));
}

// Here just the end, km 10 m 300, lies on the way; start and axis are at km 9. That is enough for
// the station to join, and it sorts first by its start.
TEST_F(VWayListTest, AStationOutsideByItsStartJoinsByItsAxisOrEnd)
{
    const VAprinfoTestDatabaseCopy copy;
    // Starts before km 10 m 1, the start of the fixture way, and ends inside it.
    copy.Run({"INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (9401, 1001, 'E', 'Край')",
              "INSERT INTO tpl_station_section (id, tpl_station_section_period_id, adm_station_id, start_km, start_m, "
              "end_km, end_m, axis_km, axis_m) VALUES (9401, 1001, 9401, 9, 900, 10, 300, 9, 950)"});
    ASSERT_TRUE(Load(*copy.Connect())) << boxes.Texts();
    const VDirWayEntry& entry = FixtureEntry(ways);
    ASSERT_EQ(entry.stations.size(), 4u);
    EXPECT_EQ(entry.stations[0]->name, L"Край");
    // The start keeps its real coordinate and is not cut to the start of the way, so a station
    // point may lie outside the section of its entry.
    EXPECT_EQ(entry.stations[0]->start->coord, (VWayCoord{9, 900}));
}

// The ways are read before the switches query fails, so this also shows that a half-filled list is
// not handed back.
TEST_F(VWayListTest, AFailedQueryShowsItsBoxAndEmptiesTheList)
{
    const VAprinfoTestDatabaseCopy copy;
    // The switches query, which runs after the ways, names this column.
    copy.Run({"ALTER TABLE enu_switch_dir DROP name2"});
    const auto database = copy.Connect();
    // A leftover entry, so that the empty list checked below can be told from one that was never
    // filled.
    ways.emplace_back();
    EXPECT_FALSE(Load(*database));
    EXPECT_TRUE(ways.empty());
    ASSERT_EQ(boxes.GetBoxes().size(), 1u);
    EXPECT_FALSE(boxes.GetBoxes()[0].text.empty());
    // Masking lets the box carry further style flags, such as an icon, beside the OK button.
    EXPECT_EQ(boxes.GetBoxes()[0].style & wxOK, wxOK);
    EXPECT_EQ(database->GetOpenTransactionCount(), 0u);
    // Read before the second load, which writes to the same recorder. The last message is the
    // switches step without a row count, so the load stopped there and did not announce
    // completion.
    const auto messages = progress.Messages(0);
    EXPECT_EQ(messages.back(), L"Загрузка объектов: стрелки");

    // The failure was the database's: without routes the same database loads.
    EXPECT_TRUE(Load(*database, false));
    EXPECT_FALSE(ways.empty());
}

// The progress pointer may be null. This calls LoadObjects directly because Load of the fixture
// passes its recorder.
TEST_F(VWayListTest, ALoadWithoutAProgressInterfaceLoadsTheSame)
{
    const auto database = VAprinfoTestDatabase::Get().Connect();
    ASSERT_TRUE(LoadObjects(*database, ways, true, TODAY, nullptr)) << boxes.Texts();
    ExpectPoints(FixtureEntry(ways), Concat({WayEnds({10, 1}, {15, 500}), FIXTURE_SWITCHES, FIXTURE_STATIONS}));
}
