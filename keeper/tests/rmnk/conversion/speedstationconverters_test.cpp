/*
 * Checks how station rows and speed rows of an XML export become database rows. The rule tests
 * build their lookups in memory with Sources() and map single rows, while the fixture tests write
 * files with Export(), call Run() and read the tables back. A station's own row gives just its
 * axis; its name comes from a directory file and its start and end from a switch file, so the
 * three have to fit together before a section can be stored. Some tests run the conversion a
 * second time, because rows that have not changed must stay as they are.
 */
#include "keeper/rmnk/conversion/speedstationconverters.h"

#include "baselib/log/log.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VValues = std::vector<VRmnkTargetValue>;

// A station of the directory with its switches, and the database's ids of its name.
struct VStation
{
    // The code and the station id form one directory key, so a row has to match both.
    std::wstring code;
    std::wstring stationId;
    std::wstring name;
    // Kilometre and metre as raw text in no particular order, so that broken values can be given
    // too.
    std::vector<std::pair<std::wstring, std::wstring>> switches;
    // The name is usable with exactly one id; no id and several ids end in the same skip.
    std::vector<std::wstring> ids;
};

// Turns the list into the lookups the rule needs: names by code and station id, switches by
// station id alone, database ids by name. The names within one list have to differ, since a
// repeated name would overwrite the ids of the earlier station.
VRmnkStationSources Sources(const std::vector<VStation>& stations)
{
    VRmnkStationSources sources;
    std::map<std::wstring, std::vector<std::wstring>> ids;
    for (const VStation& station : stations)
    {
        sources.names.emplace(std::pair(station.code, station.stationId), station.name);
        // A station without switches gets no entry at all, which is how Пустая reaches the rule
        // with nothing to look up.
        if (!station.switches.empty())
            sources.switches[station.stationId] = station.switches;
        ids[station.name] = station.ids;
    }
    // The map is captured by copy because the function is called after Sources() has returned,
    // when a reference to it would dangle. An unknown name gives an empty list, the same answer as
    // a name listed without ids.
    sources.stationIds = [ids](const std::wstring& name) {
        const auto found = ids.find(name);
        return found == ids.end() ? std::vector<std::wstring>() : found->second;
    };
    // Appears in the skip reason of a station whose name does not lead to exactly one id.
    sources.wayKey = L"90001 - 1";
    return sources;
}

// The values stay text, so a test can pass a metre such as 551.5 that is no whole number.
VRmnkExportRow StationRow(const std::wstring& putgl, const std::wstring& code, const std::wstring& stationId,
                          const std::wstring& km, const std::wstring& m)
{
    return {{"PUTGL_ID", putgl}, {"ST_KOD", code}, {"STAN_ID", stationId}, {"KM", km}, {"M", m}};
}

} // namespace

// Switches are ordered by kilometre first and by metre second. Бета lists 12/300, 12/50 and
// 11/900, so it starts at 11/900, although 900 is its largest metre, and ends at 12/300. Одна has
// a single switch and still passes the rule with equal start and end.
TEST(RmnkStationRuleTest, AStationRunsFromItsFirstToItsLastSwitch)
{
    // Плохая has a switch, but its metre is empty, so no usable one remains and the reason is the
    // same as for Пустая, which has none.
    const VRmnkConverterRule rule = RmnkStationRule(Sources({
        {L"2", L"200", L"Бета", {{L"12", L"300"}, {L"12", L"50"}, {L"11", L"900"}}, {L"1002"}},
        {L"5", L"500", L"Одна", {{L"14", L"10"}}, {L"5"}},
        {L"3", L"300", L"Дубль", {{L"12", L"10"}}, {L"1", L"2"}},
        {L"4", L"400", L"Нет", {{L"12", L"10"}}, {}},
        {L"6", L"600", L"Пустая", {}, {L"6"}},
        {L"7", L"700", L"Плохая", {{L"12", L""}}, {L"7"}},
        {L"1", L"100", L"Альфа", {{L"11", L"801"}, {L"x", L"5"}, {L"11", L"201"}}, {L"1001"}},
    }));
    struct VCase
    {
        // Station code, station id, then the kilometre and metre of the axis.
        std::vector<std::wstring> row;
        // The section and the axis, or none for a skip with the reason.
        std::optional<std::vector<std::wstring>> section;
        std::wstring reason;
    };
    const std::wstring noSwitch = L"\": нет стрелок в БД РМН-К.";
    // The axis has to be whole numbers without a leading space, but it need not lie within the
    // section: 11/-1 is accepted for Альфа, which runs from 11/201 to 11/801. Code 2 with station
    // id 100 is not found, although each of the two occurs in another pair.
    const std::vector<VCase> cases = {
        {{L"2", L"200", L"12", L"100"}, {{L"1002", L"11", L"900", L"12", L"300", L"12", L"100"}}, L""},
        {{L"5", L"500", L"14", L"10"}, {{L"5", L"14", L"10", L"14", L"10", L"14", L"10"}}, L""},
        {{L"1", L"100", L"11", L"-1"}, {{L"1001", L"11", L"201", L"11", L"801", L"11", L"-1"}}, L""},
        {{L"3", L"300", L"12", L"10"}, {}, L"Станция \"Дубль\" на направлении \"90001 - 1\" не существует в БД ТОРВ-6."},
        {{L"4", L"400", L"12", L"10"}, {}, L"Станция \"Нет\" на направлении \"90001 - 1\" не существует в БД ТОРВ-6."},
        {{L"6", L"600", L"12", L"10"}, {}, L"Не удалось определить границы станции \"Пустая" + noSwitch},
        {{L"7", L"700", L"12", L"10"}, {}, L"Не удалось определить границы станции \"Плохая" + noSwitch},
        {{L"1", L"100", L"11", L"501.5"}, {},
         L"Ошибочная координата оси станции в БД РМН-К: km=\"11\"; m=\"501.5\"; st_kod=\"1\"."},
        {{L"1", L"100", L" 11", L"501"}, {},
         L"Ошибочная координата оси станции в БД РМН-К: km=\" 11\"; m=\"501\"; st_kod=\"1\"."},
        {{L"1", L"100", L"NULL", L"501"}, {},
         L"Ошибочная координата оси станции в БД РМН-К: km=\"NULL\"; m=\"501\"; st_kod=\"1\"."},
        {{L"2", L"100", L"11", L"501"}, {},
         L"Станция ST_KOD=\"2\"; STAN_ID=\"100\" не найдена в справочнике станций БД РМН-К."},
    };
    for (const VCase& c : cases)
    {
        std::map<std::wstring, std::wstring> fields = {{L"ST_KOD", c.row[0]}, {L"STAN_ID", c.row[1]}, {L"M", c.row[3]}};
        // The column is left out instead of being set to a text; the rule itself writes NULL for
        // it in the reason.
        if (c.row[2] != L"NULL")
            fields[L"KM"] = c.row[2];
        const VDebugLogCapture log;
        const VRmnkMappedRow row = rule(RmnkStationConverter(), RmnkTestFields(fields));
        ASSERT_EQ(row.skipped, !c.section) << WStringToUtf8(c.row[1] + L" " + row.reason);
        if (!c.section)
        {
            EXPECT_EQ(row.reason, c.reason);
            continue;
        }
        const std::vector<std::wstring>& s = *c.section;
        // A value holds either text from the mapped row or a constant in its second member.
        // Position 0 is the constant 35, position 1 the station id, positions 3 to 6 the section
        // and 7 and 8 the axis; position 2 has neither at this stage.
        EXPECT_EQ(row.values, (VValues{{std::nullopt, "35"},
                                       {s[0], ""},
                                       {std::nullopt, ""},
                                       {s[1], ""},
                                       {s[2], ""},
                                       {s[3], ""},
                                       {s[4], ""},
                                       {s[5], ""},
                                       {s[6], ""}}));
    }
}

// A switch whose position is no whole number is left out with a line; the others still count.
TEST(RmnkStationRuleTest, ABrokenSwitchIsLeftOutWithALine)
{
    // The switch x/5 fails on its kilometre and the one in kilometre 12 on its metre, which leaves
    // 11/801 and 11/201. If the kilometre of the second still counted, the section would end in
    // kilometre 12.
    const VRmnkConverterRule rule = RmnkStationRule(Sources({
        {L"1", L"100", L"Альфа", {{L"11", L"801"}, {L"x", L"5"}, {L"12", L""}, {L"11", L"201"}}, {L"1001"}},
    }));
    // The capture opens after the rule is built, so the lines expected below are written while a
    // row is mapped, not while the sources are handed over.
    const VDebugLogCapture log;
    const VRmnkMappedRow row = rule(RmnkStationConverter(),
                                    RmnkTestFields({{L"ST_KOD", L"1"}, {L"STAN_ID", L"100"}, {L"KM", L"11"}, {L"M", L"501"}}));
    // The values are indexed below, so a skipped row has to end the test here.
    ASSERT_FALSE(row.skipped) << row.reason;
    EXPECT_EQ(row.values[3].text, L"11");
    EXPECT_EQ(row.values[4].text, L"201");
    EXPECT_EQ(row.values[6].text, L"801");
    // The lines follow the order of the switch list and quote both texts as they came, the empty
    // metre included.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Ошибочная координата в БД РМН-К: km=\"x\"; m=\"5\"; st_kod=\"1\".",
                                         L"Ошибочная координата в БД РМН-К: km=\"12\"; m=\"\"; st_kod=\"1\"."}));
}

// Gives each test a full station export and a database with one ambiguous station name. A test
// that needs other data exports the file again under the same name before it calls Run().
class RmnkSpeedStationConvertersTest : public VRmnkConversionTest
{
protected:
    RmnkSpeedStationConvertersTest()
    {
        // Two database stations now carry the name Дубль, so looking it up gives two ids and the
        // station cannot be placed.
        copy.Run({"insert into adm_station (id, adm_road_id, code, name) values (1004, 1001, '9', 'Дубль')",
                  "insert into adm_station (id, adm_road_id, code, name) values (1005, 1001, '10', 'Дубль')"});
        // The row with PUTGL_ID 13 belongs to another direction, so it must add nothing to the
        // rows expected on the way under test.
        Export("kv_stankm.xml", {StationRow(L"11", L"1", L"100", L"11", L"501"), StationRow(L"11", L"2", L"200", L"12", L"100"),
                                 StationRow(L"11", L"3", L"300", L"13", L"551.5"), StationRow(L"11", L"4", L"400", L"12", L"10"),
                                 StationRow(L"13", L"2", L"200", L"1", L"1")});
        Export("kv_stan.xml", Directory());
        Export("kv_str.xml", Switches());
    }

    static std::vector<VRmnkExportRow> Directory()
    {
        return {{{"ST_KOD", L"1"}, {"STAN_ID", L"100"}, {"NAME", L"Альфа"}},
                {{"ST_KOD", L"2"}, {"STAN_ID", L"200"}, {"NAME", L"Бета"}},
                {{"ST_KOD", L"3"}, {"STAN_ID", L"300"}, {"NAME", L"Гамма"}},
                {{"ST_KOD", L"4"}, {"STAN_ID", L"400"}, {"NAME", L"Дубль"}}};
    }

    // The rows carry PUTGL_ID 99, which no station row has, so a section can be found only if
    // switches are matched by STAN_ID and the way is ignored. One switch of station 100 has an
    // empty metre and must not disturb its section from 11/201 to 11/801.
    static std::vector<VRmnkExportRow> Switches()
    {
        std::vector<VRmnkExportRow> rows;
        for (const auto& [station, km, m] : std::vector<std::tuple<std::wstring, std::wstring, std::wstring>>{
                 {L"100", L"11", L"801"}, {L"200", L"12", L"300"}, {L"100", L"11", L"201"}, {L"200", L"12", L"50"},
                 {L"100", L"11", L""}, {L"300", L"13", L"401"}, {L"200", L"11", L"900"}, {L"300", L"13", L"701"},
                 {L"400", L"12", L"10"}, {L"400", L"12", L"20"}})
            rows.push_back({{"STAN_ID", station}, {"KM", km}, {"M", m}, {"PUTGL_ID", L"99"}});
        return rows;
    }

    // The id comes last, so a test can compare it for a kept row and cut it off for an inserted
    // one, whose id is not known beforehand.
    VRows Stations()
    {
        return Stored("tpl_station_section", "t.adm_station_id, t.start_km, t.start_m, t.end_km, t.end_m, t.axis_km, "
                                             "t.axis_m, t.enu_point_object_type_id, t.id");
    }
    VRows Speeds() { return Stored("apr_speed", "t.start_km, t.start_m, t.end_km, t.end_m, t.speed1, t.speed2, t.speed3, t.id"); }

    // Without a value for the last argument the VPOR column is missing from the row, which is the
    // case that ends as NULL in speed3.
    static VRmnkExportRow Speed(int startKm, int startM, int endKm, int endM, const std::wstring& passenger,
                                const std::wstring& freight, const std::optional<std::wstring>& empty)
    {
        VRmnkExportRow row = With(With(Section(L"11", startKm, startM, endKm, endM), "VPASS", passenger), "VGR", freight);
        return empty ? With(row, "VPOR", *empty) : row;
    }
};

// Альфа keeps its stored section (a broken switch left out), Бета gets the section of its switches
// over every way, Гамма's axis is no whole number and Дубль has two stations of its name: both
// skipped with their lines, so Гамма's stored section goes.
TEST_F(RmnkSpeedStationConvertersTest, StationSectionsComeFromTheSwitches)
{
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    VRows after = Stations();
    ASSERT_EQ(after.size(), 2u);
    // Kept with the object type the fixture gave it: the type is not compared.
    EXPECT_EQ(after[0], (std::vector<std::wstring>{L"1001", L"11", L"201", L"11", L"801", L"11", L"501", L"101", L"1001"}));
    EXPECT_EQ(std::vector<std::wstring>(after[1].begin(), after[1].end() - 1),
              (std::vector<std::wstring>{L"1002", L"11", L"900", L"12", L"300", L"12", L"100", L"35"}));
    // An id other than 1002 shows that the row was inserted and not the stored one kept.
    EXPECT_NE(after[1].back(), L"1002");
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // Each of these lines must occur exactly once. The check allows further error lines, since the
    // folder does not hold every file a run looks for.
    for (const std::wstring& line :
         {std::wstring(L"Ошибочная координата в БД РМН-К: km=\"11\"; m=\"\"; st_kod=\"1\"."),
          std::wstring(L"Ошибочная координата оси станции в БД РМН-К: km=\"13\"; m=\"551.5\"; st_kod=\"3\"."),
          std::wstring(L"Станция \"Дубль\" на направлении \"90001 - 1\" не существует в БД ТОРВ-6.")})
        EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1) << WStringToUtf8(line);

    // The second run reads the same export over its own result. Equal snapshots mean that the
    // stored values, read back, match the newly mapped ones and need no replacing.
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
}

// Every direction of one run places its stations by the same directory and switches, and each
// direction's lines name that direction.
TEST_F(RmnkSpeedStationConvertersTest, EveryDirectionOfARunPlacesItsStationsByTheSameDirectory)
{
    Export("kv_stankm.xml", {StationRow(L"11", L"2", L"200", L"12", L"100"), StationRow(L"11", L"4", L"400", L"12", L"10"),
                             StationRow(L"13", L"2", L"200", L"1", L"1"),
                             StationRow(L"13", L"4", L"400", L"1", L"2")});
    // On PUTGL_ID 13 Бета has its axis at 1/1, far outside its section from 11/900 to 12/300, and
    // the row is stored all the same.
    context.direction = RMNK_ALL_DIRECTIONS;
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    // The joins lead back to the direction and way codes, so one result shows both directions, and
    // the date condition picks the periods in force today. The two rows share their section and
    // differ in the axis.
    EXPECT_EQ(CommittedRows("select d.code, w.code, t.adm_station_id, t.start_km, t.start_m, t.end_km, t.end_m, "
                            "t.axis_km, t.axis_m from tpl_station_section t join tpl_station_section_period p on "
                            "p.id = t.tpl_station_section_period_id join adm_way w on w.id = p.adm_way_id join "
                            "adm_direction d on d.id = w.adm_direction_id where current_date between p.start_date "
                            "and p.end_date order by d.code, w.code"),
              (VRows{{L"90001", L"1", L"1002", L"11", L"900", L"12", L"300", L"12", L"100"},
                     {L"90002", L"2", L"1002", L"11", L"900", L"12", L"300", L"1", L"1"}}));
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    // A way key kept from the first direction would give its line twice and the line of 90002 - 2
    // not at all.
    for (const wchar_t* way : {L"90001 - 1", L"90002 - 2"})
    {
        const std::wstring line =
            L"Станция \"Дубль\" на направлении \"" + std::wstring(way) + L"\" не существует в БД ТОРВ-6.";
        EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1) << WStringToUtf8(line);
    }
}

// A speed row without VPOR keeps its stored twin whose speed3 is NULL; a changed speed replaces
// its row.
TEST_F(RmnkSpeedStationConvertersTest, SpeedsAreComparedNullSafe)
{
    // In SQL, comparing NULL with NULL does not give true, so plain equality would take the first
    // row for a changed one and replace it. Its id 1001 in the result shows that it was kept.
    Export("kv_vus.xml", {Speed(10, 1, 11, 1, L"0", L"80", {}), Speed(11, 1, 13, 1, L"120", L"80", L"90"),
                          Speed(13, 301, 15, 500, L"100", L"60", L"70")});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    VRows after = Speeds();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], (std::vector<std::wstring>{L"10", L"1", L"11", L"1", L"0", L"80", L"NULL", L"1001"}));
    EXPECT_EQ(after[1], (std::vector<std::wstring>{L"11", L"1", L"13", L"1", L"120", L"80", L"90", L"1002"}));
    EXPECT_EQ(std::vector<std::wstring>(after[2].begin(), after[2].end() - 1),
              (std::vector<std::wstring>{L"13", L"301", L"15", L"500", L"100", L"60", L"70"}));
    EXPECT_NE(after[2].back(), L"1003");
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
}

// Without its directory or its switches the stations are left as they are (the switches named in
// the log); the speeds still convert.
TEST_F(RmnkSpeedStationConvertersTest, AMissingOrEmptyStationFileLeavesTheStationsAlone)
{
    struct VCase
    {
        const char* what;
        std::string file;
        // True deletes the file, false writes it without rows.
        bool removed;
        std::vector<std::wstring> lines;
    };
    // A missing switch file has to be named in the log, while a missing directory must not produce
    // a line of this kind.
    const std::vector<VCase> cases = {
        {"no switches", "kv_str.xml", true, {L"Не найден файл " + folder.Path("kv_str.xml")}},
        {"no directory", "kv_stan.xml", true, {}},
        {"switches without rows", "kv_str.xml", false, {}},
        {"a directory without rows", "kv_stan.xml", false, {}},
    };
    Export("kv_vus.xml", {Speed(20, 1, 21, 1, L"60", L"50", L"40")});
    // Taken once before the first run. The database is not reset between the cases, so each of
    // them must leave exactly these rows.
    const VRows stations = Stations();
    for (const VCase& c : cases)
    {
        if (c.removed)
            std::filesystem::remove(ToFsPath(folder.Path(c.file)));
        else
            Export(c.file, {});
        const VDebugLogCapture log;
        ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << c.what << boxes.Texts();
        EXPECT_EQ(Stations(), stations) << c.what;
        // The folder holds no curve files either, which the zero lines name too.
        std::vector<std::wstring> lines = log.LinesStartingWith(LOG_LEVEL_ERROR, L"Не найден файл");
        std::erase_if(lines, [](const std::wstring& line) { return line.find(L"_kriv.xml") != std::wstring::npos; });
        EXPECT_EQ(lines, c.lines) << c.what;
        const VRows speeds = Speeds();
        // The speed is still a single row after the later cases, so repeated runs do not pile up
        // copies of it.
        ASSERT_EQ(speeds.size(), 1u) << c.what;
        EXPECT_EQ(std::vector<std::wstring>(speeds[0].begin(), speeds[0].end() - 1),
                  (std::vector<std::wstring>{L"20", L"1", L"21", L"1", L"60", L"50", L"40"}))
            << c.what;
        // The next case starts from the whole export again.
        Export("kv_stan.xml", Directory());
        Export("kv_str.xml", Switches());
    }
}

// The switches cut short after the speeds were converted in the same run: nothing stays.
TEST_F(RmnkSpeedStationConvertersTest, ASwitchFileCutShortRollsTheRunBack)
{
    Export("kv_vus.xml", {Speed(20, 1, 21, 1, L"60", L"50", L"40")});
    // A truncated file has to fail as an XML error. Read as a shorter list, it would move a
    // station's start or end without notice.
    Export("kv_str.xml", Switches(), VRmnkExportBreak::CUT_SHORT);
    ExpectRolledBackShowing(L"Ошибка разбора XML");
}

// A station of one switch starts and ends at it, which the schema refuses for a section: the
// insert is refused and counted, and the user decides whether the run is kept.
TEST_F(RmnkSpeedStationConvertersTest, AStationOfOneSwitchIsRefusedByTheSchema)
{
    // The rule lets this station through with 11/501 as both start and end, so the failure comes
    // from the insert and not from a skip.
    Export("kv_stankm.xml", {StationRow(L"11", L"1", L"100", L"11", L"501")});
    Export("kv_str.xml", {{{"STAN_ID", L"100"}, {"KM", L"11"}, {"M", L"501"}}});
    // The answer has to be set before Run(), which asks its question while the transaction is
    // still open; No turns the outcome into ROLLED_BACK.
    boxes.SetAnswer(wxNO);
    const VMeasurementSnapshot before = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::ROLLED_BACK) << boxes.Texts();
    ASSERT_EQ(boxes.GetBoxes().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.GetBoxes()[0].text,
              L"При занесении данных неудачей закончилась 1 операция из 1 [100%]. Сохранить результат конвертации?");
    // The whole run is undone, not just the refused insert.
    EXPECT_EQ(Snapshot(), before);
}
