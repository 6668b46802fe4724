/*
 * Checks the import of station boundaries at three depths: the rule for one switch row, the
 * RMNK_ImportStationsSW step on a test database, and a whole run of a package. A row of STR is
 * mapped and then folded by AddRmnkStationSwitch into a map from station number to way to the
 * first and last switch. The step sets these extents against the axis given by the station's
 * STANKM row and writes a section per way. The step tests fill the tables, run Import and read
 * sections, journal and counters, so changes to the context must come before Import.
 */
#include "keeper/rmnk/stationstep.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/tests/rmnk/rmnkrunfixture.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include "baselib/platform/fspath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

using namespace rmnkrows;

namespace
{

using VAction = VRmnkRowResult::VAction;
using VTexts = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::wstring>>;

// A switch of station 12 on way 90001 - 1 with the changes of a case.
VRow StationSwitch(VRow changes)
{
    // 12 km 500 m is the place a case expects unless it changes km or m. A change can set a field
    // but not remove it, which is what Without is for.
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"st_kod", L"12"}, {"km", L"12"}, {"m", L"500"}};
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// place is compared for inserted rows and entry for journalled ones; a skipped row is judged by
// its action alone.
struct VSwitchCase
{
    std::string what;
    VRow row;
    VRmnkWayMode mode;
    VAction action;
    // The switch's place, or the journal entry.
    VWayCoord place;
    VRmnkJournalEntry entry;
};

// The cases pin the order of the checks as well as their texts. A row with both a bad station and
// an unknown direction reports the station, and a row outside the filter is skipped although its
// metre is x.
std::vector<VSwitchCase> SwitchCases()
{
    const VRmnkJournalEntry none;
    // Fits rows that keep direction 90001 and way 1, as both are fixed here; a case with another
    // direction spells out its entry.
    const auto bad = [](const std::wstring& text) { return VRmnkJournalEntry{'E', -7, text, L"90001", L"1"}; };
    const VWayCoord noPlace;
    // The first comma of a metre is read as a decimal point: 500,4 becomes 500.4, but 1,2,3 still
    // has a comma left and is refused, quoted as it was written. An exponent is accepted, so 5e1
    // is 50, yet 1e10 is refused for its size. A blank before the number is accepted in the
    // station code and refused in the metre.
    return {
        {"a whole metre", StationSwitch({}), VRmnkWayMode::ALL, VAction::INSERTED, {12, 500.0f}, none},
        {"a decimal comma", StationSwitch({{"m", L"500,4"}}), VRmnkWayMode::ALL, VAction::INSERTED, {12, 500.4f}, none},
        {"a decimal point", StationSwitch({{"m", L"12.5"}}), VRmnkWayMode::ALL, VAction::INSERTED, {12, 12.5f}, none},
        {"an exponent", StationSwitch({{"m", L"5e1"}}), VRmnkWayMode::ALL, VAction::INSERTED, {12, 50.0f}, none},
        {"a blank before the station", StationSwitch({{"st_kod", L" 12"}}), VRmnkWayMode::ALL, VAction::INSERTED,
         {12, 500.0f}, none},
        {"a bad station, read before the direction", StationSwitch({{"st_kod", L"x"}, {"up_nom", L"77"}}),
         VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         {'E', -7, L"У стрелки ошибочный код станции: x", L"77", L"1"}},
        {"no station", Without(StationSwitch({}), "st_kod"), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         bad(L"У стрелки ошибочный код станции: NULL")},
        {"a direction the run lacks", StationSwitch({{"up_nom", L"77"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""}},
        {"a bad kilometre", StationSwitch({{"km", L"1.5"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         bad(L"У стрелки ошибочный километр: 1.5")},
        {"an empty metre", StationSwitch({{"m", L""}}), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         bad(L"У стрелки ошибочный метр: ")},
        {"the second comma stays", StationSwitch({{"m", L"1,2,3"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         bad(L"У стрелки ошибочный метр: 1,2,3")},
        {"a blank before the metre", StationSwitch({{"m", L" 5"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         bad(L"У стрелки ошибочный метр:  5")},
        {"no number", StationSwitch({{"m", L"nan"}}), VRmnkWayMode::ALL, VAction::JOURNALLED, noPlace,
         bad(L"У стрелки ошибочный метр: nan")},
        {"more metres than a section holds", StationSwitch({{"m", L"1e10"}}), VRmnkWayMode::ALL, VAction::JOURNALLED,
         noPlace, bad(L"У стрелки ошибочный метр: 1e10")},
        // Direction "10" is a station's: not a main way.
        {"a switch the filter leaves", StationSwitch({{"up_nom", L"10"}, {"m", L"x"}}), VRmnkWayMode::MAIN,
         VAction::SKIPPED, noPlace, none},
        // The chosen way is "90001 - 2".
        {"a switch of the chosen way", StationSwitch({{"put_nom", L"2"}}), VRmnkWayMode::CHOSEN, VAction::INSERTED,
         {12, 500.0f}, none},
        {"a switch of another way", StationSwitch({{"put_nom", L"5"}}), VRmnkWayMode::CHOSEN, VAction::SKIPPED,
         noPlace, none},
    };
}

} // namespace

// The place of an inserted switch is read back by folding the result into an empty map, where a
// single switch is both the first and the last of its way.
TEST(RmnkStationRuleTest, ASwitchGivesItsStationAndPlaceOrItsJournalEntry)
{
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportStationsSW");
    for (const VSwitchCase& c : SwitchCases())
    {
        // New for each case, so that a period lookup made by one case cannot be blamed on the
        // next.
        std::vector<std::wstring> asked;
        const VRmnkRowResult result = MapRmnkRow(step, Settings(c.mode, &asked), FieldsOf(c.row));
        EXPECT_EQ(result.action, c.action) << c.what;
        EXPECT_TRUE(asked.empty()) << c.what << ": the switches have no period of their own";
        if (c.action == VAction::INSERTED)
        {
            VRmnkStationSwitches switches;
            AddRmnkStationSwitch(switches, result);
            // Both sizes are asserted because begin() is dereferenced right after.
            ASSERT_EQ(switches.size(), 1u) << c.what;
            ASSERT_EQ(switches.begin()->second.size(), 1u) << c.what;
            // The key is the number and not the text, so the case with a blank before the station
            // lands here too.
            EXPECT_EQ(switches.begin()->first, 12) << c.what;
            // A way is keyed by direction and way number together.
            const auto& [way, extent] = *switches.begin()->second.begin();
            EXPECT_EQ(way, std::make_pair(std::wstring(L"90001"), FieldsOf(c.row)("put_nom"))) << c.what;
            EXPECT_EQ(extent.first, c.place) << c.what;
            EXPECT_EQ(extent.last, c.place) << c.what;
        }
        if (c.action == VAction::JOURNALLED)
        {
            EXPECT_EQ(result.entry, c.entry) << c.what << ": " << WStringToUtf8(result.entry.text);
            // The log gets the bare text; direction and way travel in the entry's own fields.
            EXPECT_EQ(result.logText, c.entry.text) << c.what;
        }
    }
}

// Places compare by kilometre first and then by metre, so 13 km 20 m lies beyond 12 km 900 m. An
// extent keeps the fraction of a metre, 500.4 here, while a stored section has whole metres.
TEST(RmnkStationRuleTest, TheExtentOfAStationOnAWayRunsFromItsLeastToItsGreatestSwitch)
{
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportStationsSW");
    VRmnkStationSwitches switches;
    // The greatest switch comes first, so the later rows have to move the first place back and
    // leave the last one alone. The rows of way 2 and of station 14 must open extents of their
    // own.
    for (const VRow& row : {StationSwitch({{"km", L"13"}, {"m", L"20"}}), StationSwitch({{"m", L"500,4"}}),
                            StationSwitch({{"m", L"900"}}), StationSwitch({{"km", L"12"}, {"m", L"500.5"}}),
                            StationSwitch({{"put_nom", L"2"}, {"km", L"20"}}),
                            StationSwitch({{"st_kod", L"14"}, {"km", L"9"}})})
        AddRmnkStationSwitch(switches, MapRmnkRow(step, Settings(VRmnkWayMode::ALL), FieldsOf(row)));

    ASSERT_EQ(switches.size(), 2u);
    const VRmnkStationWays& twelve = switches.at(12);
    ASSERT_EQ(twelve.size(), 2u);
    const VRmnkSwitchExtent& one = twelve.at({L"90001", L"1"});
    EXPECT_EQ(one.first, VWayCoord(12, 500.4f));
    EXPECT_EQ(one.last, VWayCoord(13, 20.0f));
    EXPECT_EQ(twelve.at({L"90001", L"2"}).first, VWayCoord(20, 500.0f));
    EXPECT_EQ(twelve.at({L"90001", L"2"}).last, VWayCoord(20, 500.0f));
    EXPECT_EQ(switches.at(14).at({L"90001", L"1"}).first, VWayCoord(9, 500.0f));
}

// 12.5 gives 13 and -12.5 gives -13, so a half goes neither to the even neighbour nor simply
// upwards. Nothing is carried into the next kilometre: 999.5 becomes metre 1000.
TEST(RmnkStationRuleTest, ASwitchMetreRoundsToTheNearestHalvesAwayFromZero)
{
    const std::vector<std::pair<float, std::int32_t>> cases = {
        {500.4f, 500}, {12.5f, 13}, {0.49f, 0}, {999.5f, 1000}, {-12.5f, -13}, {20.0f, 20}};
    for (const auto& [metre, whole] : cases)
        EXPECT_EQ(RmnkWholeMetre(metre), whole) << metre;
}

namespace
{

// Sets up what creating a station takes and turns clearing on, so that the old boundaries of a way
// give place to the imported ones unless a test turns it off.
class RmnkStationStepTest : public VRmnkStepTest
{
protected:
    RmnkStationStepTest()
    {
        // A new station refers to a node; this is the one found on station 12 after its creation.
        Run("insert into adm_nod (id, adm_road_id, code, name) values (2001, 1001, '9', 'По умолчанию')");
        context.clearData = true;
        // Makes 90002 known to the run. Otherwise its switches would be journalled as belonging to
        // a direction whose type cannot be told.
        context.directionTypes[L"90002"] = 0;
        // A station the database lacks is created under the name found here by its code. Code 13
        // has none, which a test below relies on.
        context.directionNames = {{L"12", L"Двенадцатая"}, {L"14", L"Четырнадцатая"}};
    }

    // A STANKM row: km and m are the station's axis. The metre is text so that a case can pass an
    // empty one.
    static VRow Station(const std::string& code, int km, const std::string& m)
    {
        return {{"code", code}, {"up_nom", "90001"}, {"put_nom", "1"}, {"km", std::to_string(km)}, {"m", m}};
    }
    // A switch names its station in st_kod where the STANKM row has code; the two meet by that
    // number.
    static VRow Switch(const std::string& station, int km, const std::string& m, const std::string& way = "1",
                       const std::string& direction = "90001")
    {
        return {{"st_kod", station}, {"up_nom", direction}, {"put_nom", way}, {"km", std::to_string(km)}, {"m", m}};
    }
    // The step needs both tables: if either is missing it ends with 0 of 0.
    void Write(const std::vector<VRow>& stations, const std::vector<VRow>& switches)
    {
        WriteTable("STANKM", stations);
        WriteTable("STR", switches);
    }

    // The sections: way, station code, start, end, axis, point object type.
    VRows Sections()
    {
        // Ordering by id shows the order of writing, which the test of the mirrored section
        // depends on. In the first column 1001 is way 1 of 90001 and 1002 is way 2.
        return Rows("select p.adm_way_id, s.code, t.start_km, t.start_m, t.end_km, t.end_m, t.axis_km, t.axis_m, "
                    "t.enu_point_object_type_id from tpl_station_section t join tpl_station_section_period p "
                    "on p.id = t.tpl_station_section_period_id join adm_station s on s.id = t.adm_station_id "
                    "order by t.id");
    }
    // The journal rows with their positions: type, code, description, way id, km, m.
    VRows PlacedJournal()
    {
        // An entry without a position reads as -1, so it cannot be taken for kilometre 0 or metre
        // 0.
        return Journalled("select type_bug, code_bug, description, adm_way_id, coalesce(km, -1), coalesce(m, -1) "
                          "from srv_report order by id");
    }
};

} // namespace

// Way 1 runs from 12 km 500,4 m to 13 km 20 m and is stored with metres 500 and 20. Way 2 runs
// from 20 km 12,5 m to 21 km 12.5 m, both rounded to 13. The axis of 12 km 700 m goes into both
// sections, even though way 2 has its switches elsewhere.
TEST_F(RmnkStationStepTest, TheFirstAndLastSwitchOfEachWayBoundTheStation)
{
    Write({Station("12", 12, "700")},
          {Switch("12", 13, "20"), Switch("12", 12, "500,4"), Switch("12", 12, "800"), Switch("12", 20, "12,5", "2"),
           Switch("12", 21, "12.5", "2"),
           // Another direction of the station: no section, no message.
           Switch("12", 5, "0", "1", "90002"), Switch("12", 6, "0", "1", "90002")});

    const VRmnkStepResult result = Import(&RMNK_ImportStationsSW);

    EXPECT_EQ(result.summary, L"границ станций: 2 из 2");
    // The counters count stations and the summary counts sections: one station gives two sections
    // here.
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(Sections(), (VRows{{L"1001", L"12", L"12", L"500", L"13", L"20", L"12", L"700", L"100"},
                                 {L"1002", L"12", L"20", L"13", L"21", L"13", L"12", L"700", L"100"}}));
    EXPECT_EQ(Rows("select name, adm_road_id, adm_nod_id, enu_station_type_id from adm_station where code = '12'"),
              (VRows{{L"Двенадцатая", L"1001", L"2001", L"1"}}));
    EXPECT_EQ(PlacedJournal(), (VRows{{L"I", L"-1", L"Импортировано границ станций: 2 из 2", L"NULL", L"-1", L"-1"}}));
    EXPECT_EQ(Journalled("select distinct entity from srv_report"), (VRows{{L"stankm"}}));
}

// One switch gives one end, and the other is its mirror image about the axis: 500 lies 100 m
// before 600, so the section ends at 700. Such a section is written after those with two switches,
// so station 14 comes first although station 12 leads the table.
TEST_F(RmnkStationStepTest, ASingleSwitchIsMirroredAboutTheAxisAndWrittenLast)
{
    Write({Station("12", 12, "600"), Station("14", 14, "100")},
          {Switch("12", 12, "500"), Switch("14", 14, "50"), Switch("14", 14, "200")});
    const VDebugLogCapture log;

    const VRmnkStepResult result = Import(&RMNK_ImportStationsSW);

    EXPECT_EQ(result.summary, L"границ станций: 2 из 2");
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(total, 2u);
    EXPECT_EQ(Sections(), (VRows{{L"1001", L"14", L"14", L"50", L"14", L"200", L"14", L"100", L"100"},
                                 {L"1001", L"12", L"12", L"500", L"12", L"700", L"12", L"600", L"100"}}));
    const std::wstring warning = L"Границы станции с кодом 12 на пути 1 направления 90001 вычислены по стрелке и оси!";
    // The computed boundary is written but warned of. The warning's place is the axis, 12 km 600
    // m, and not the switch.
    EXPECT_EQ(PlacedJournal(), (VRows{{L"W", L"-15", warning, L"1001", L"12", L"600"},
                                      {L"I", L"-1", L"Импортировано границ станций: 2 из 2", L"NULL", L"-1", L"-1"}}));
    EXPECT_TRUE(log.Has(LOG_LEVEL_WARN, warning));
}

// Mirroring 500 about 500 gives 500 again, a section without length. It is refused before it is
// counted, hence 0 of 0.
TEST_F(RmnkStationStepTest, ASingleSwitchAtTheAxisGivesNoSection)
{
    Write({Station("12", 12, "500")}, {Switch("12", 12, "500")});
    const VDebugLogCapture log;

    EXPECT_EQ(Import(&RMNK_ImportStationsSW).summary, L"границ станций: 0 из 0");

    // The way has nothing to write: its stored boundaries stay.
    EXPECT_EQ(Sections(), (VRows{{L"1001", L"123", L"11", L"201", L"11", L"801", L"11", L"501", L"101"},
                                 {L"1001", L"456", L"13", L"101", L"13", L"401", L"13", L"251", L"101"},
                                 {L"1001", L"78А", L"13", L"401", L"13", L"701", L"13", L"551", L"101"}}));
    const VRows journal = PlacedJournal();
    // The error, a debug entry with the coordinates, and the summary. Asserted because the entries
    // are indexed below.
    ASSERT_EQ(journal.size(), 3u);
    const std::wstring text =
        L"Не удалось определить границы станции с кодом 12 на пути 1 направления 90001 (в БД РМНК только одна стрелка)";
    EXPECT_EQ(journal[0], (VTexts{L"E", L"-15", text, L"1001", L"12", L"500"}));
    // The description is left out here and checked in parts below: it holds the mirrored
    // coordinate, whose text this test does not pin.
    EXPECT_EQ((VTexts{journal[1][0], journal[1][1], journal[1][3], journal[1][4], journal[1][5]}),
              (VTexts{L"D", L"-15", L"1001", L"12", L"500"}));
    EXPECT_EQ(journal[1][2].rfind(L"MirroredCoord: ", 0), 0u) << WStringToUtf8(journal[1][2]);
    EXPECT_NE(journal[1][2].find(L" | Coord: 12 км 500 м | Axis: 12 км 500 м"), std::wstring::npos)
        << WStringToUtf8(journal[1][2]);
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, text));
    EXPECT_TRUE(log.Has(LOG_LEVEL_DEBUG, journal[1][2]));
}

// Four rows, four outcomes. " 12" is read as 12 and finds the stored station; 13 has switches but
// no name, so it is not created; 14 has a name but no switches, so it is created and gets no
// section; 1x is no number.
TEST_F(RmnkStationStepTest, AStationIsFoundByItsNumberAndCreatedOnlyWithAName)
{
    // directionNames holds a different name for 12, so a renaming of the stored station would
    // show.
    Run("insert into adm_station (id, adm_road_id, adm_nod_id, enu_station_type_id, code, name) "
        "values (3001, 1001, 2001, 1, '12', 'Старая')");
    Write({Station(" 12", 12, "700"), Station("13", 13, "100"), Station("14", 14, "100"), Station("1x", 14, "100")},
          {Switch("12", 12, "500"), Switch("12", 12, "900"), Switch("13", 13, "50"), Switch("13", 13, "150")});

    const VRmnkStepResult result = Import(&RMNK_ImportStationsSW);

    EXPECT_EQ(result.summary, L"границ станций: 1 из 1");
    EXPECT_EQ(Rows("select code, name from adm_station where id >= 3001 or code in ('13', '14') order by code"),
              (VRows{{L"12", L"Старая"}, {L"14", L"Четырнадцатая"}}));
    EXPECT_EQ(Sections(), (VRows{{L"1001", L"12", L"12", L"500", L"12", L"900", L"12", L"700", L"100"}}));
    // Errors follow the order of the STANKM rows. That of station 14 has no way, as no switch
    // names one, but it gives the axis as its place.
    EXPECT_EQ(PlacedJournal(),
              (VRows{{L"E", L"-12", L"Не удается создать станцию с кодом 13 на направлении 90001. Нет названия в БПД РМНК.",
                      L"1001", L"-1", L"-1"},
                     {L"E", L"-14", L"Не удалось определить границы станции с кодом 14 (нет стрелок в БД РМНК)", L"NULL",
                      L"14", L"100"},
                     {L"E", L"-7", L"Ошибочный код станции: 1x", L"1001", L"-1", L"-1"},
                     {L"I", L"-1", L"Импортировано границ станций: 1 из 1", L"NULL", L"-1", L"-1"}}));
}

// Two stations on two ways make four sections. A refusal by the database costs that one section,
// and the total still counts it, unlike a section given up before its insert.
TEST_F(RmnkStationStepTest, OneRefusedSectionOfFourIsJournalledAtItsAxis)
{
    // Station 14 starts on way 2 where station 12 does: its section there is refused.
    Write({Station("12", 12, "700"), Station("14", 14, "100")},
          {Switch("12", 12, "500"), Switch("12", 12, "900"), Switch("12", 20, "0", "2"), Switch("12", 20, "100", "2"),
           Switch("14", 14, "50"), Switch("14", 14, "150"), Switch("14", 20, "0", "2"), Switch("14", 20, "300", "2")});

    const VRmnkStepResult result = Import(&RMNK_ImportStationsSW);

    EXPECT_EQ(result.summary, L"границ станций: 3 из 4");
    EXPECT_EQ(Sections().size(), 3u);
    const VRows refused = Journalled("select type_bug, adm_way_id, km, m, sql_string from srv_report "
                                     "where code_bug = -32766");
    ASSERT_EQ(refused.size(), 1u);
    // The place is the axis of station 14, 14 km 100 m, and not kilometre 20, where the refused
    // section starts.
    EXPECT_EQ((VTexts{refused[0][0], refused[0][1], refused[0][2], refused[0][3]}),
              (VTexts{L"E", L"1002", L"14", L"100"}));
    EXPECT_NE(refused[0][4].find(L"insert into TPL_STATION_SECTION"), std::wstring::npos);
}

// The axis belongs to the station, yet each way with switches reports it for itself. Way 2 has a
// single switch and still gets the axis error, so the axis is read before any mirroring. Neither
// way is counted, hence 0 of 0.
TEST_F(RmnkStationStepTest, ABadAxisRefusesEachWayOfTheStation)
{
    Write({Station("12", 12, "")}, {Switch("12", 12, "500"), Switch("12", 12, "900"), Switch("12", 20, "0", "2")});

    EXPECT_EQ(Import(&RMNK_ImportStationsSW).summary, L"границ станций: 0 из 0");
    const std::wstring text = L"Ошибочный метр оси станции: . Код станции: 12";
    EXPECT_EQ(PlacedJournal(), (VRows{{L"E", L"-7", text, L"1001", L"-1", L"-1"},
                                      {L"E", L"-7", text, L"1002", L"-1", L"-1"},
                                      {L"I", L"-1", L"Импортировано границ станций: 0 из 0", L"NULL", L"-1", L"-1"}}));
    // Each way's period was looked up before its axis was read.
    EXPECT_EQ(periodCalls, 2);
}

TEST_F(RmnkStationStepTest, AWayTheRunDoesNotKnowLosesOnlyItsMirroredSection)
{
    // The way's period is found, then the way map lacks it.
    const VRmnkPeriodProcessing processing = context.periodProcessing;
    // Wraps the fixture's own processing through the copy taken before: calling the member from
    // inside the lambda would call the lambda again.
    context.periodProcessing = [this, processing](VSrvReporter& reporter, const std::wstring& direction,
                                                  const std::wstring& way, const std::string& table,
                                                  VIBTransaction& in, std::wstring& id) {
        const bool found = processing(reporter, direction, way, table, in, id);
        // Erased after the lookup and not before the run, so that the period of way 2 is still
        // found and the failure comes later, when the way's id is needed.
        if (way == L"2")
            context.wayIds.erase(L"90001 - 2");
        return found;
    };
    // Way 1 has two switches and is written as usual. Way 2 has one, so its section would have to
    // be mirrored.
    Write({Station("12", 12, "700")}, {Switch("12", 12, "500"), Switch("12", 12, "900"), Switch("12", 20, "0", "2")});

    EXPECT_EQ(Import(&RMNK_ImportStationsSW).summary, L"границ станций: 1 из 1");
    EXPECT_EQ(Sections(), (VRows{{L"1001", L"12", L"12", L"500", L"12", L"900", L"12", L"700", L"100"}}));
    EXPECT_EQ(Journalled("select type_bug, code_bug, description from srv_report where type_bug <> 'I'"),
              (VRows{{L"E", L"-17", L"Не удалось определить ID пути 2 направления 90001"}}));
}

// A way is cleared when it has a section to write, not when its period is found. In each case way
// 1 gets two sections and way 2 none, so the old section of way 2 must stay throughout.
TEST_F(RmnkStationStepTest, ClearingRemovesAWaysBoundariesOnlyOnceItHasASectionToWrite)
{
    // Lets station 13 be created, which gives way 1 its second section.
    context.directionNames[L"13"] = L"Тринадцатая";
    // A period of way 2 with a known id, under which the old section is stored before each run.
    Run("insert into tpl_station_section_period (id, adm_way_id, start_date, end_date) "
        "values (7002, 1002, '2000-01-01', '9999-12-31')");
    bool forgetWayTwo = false;
    const VRmnkPeriodProcessing processing = context.periodProcessing;
    // Installed once for all the cases. It captures by reference, so a case switches it on or off
    // through forgetWayTwo.
    context.periodProcessing = [&](VSrvReporter& reporter, const std::wstring& direction, const std::wstring& way,
                                   const std::string& table, VIBTransaction& in, std::wstring& id) {
        const bool found = processing(reporter, direction, way, table, in, id);
        if (forgetWayTwo && way == L"2")
            context.wayIds.erase(L"90001 - 2");
        return found;
    };
    // A full copy, because the case with the unknown way erases an entry from the map in the
    // context.
    const VWayIdCache wayIds = context.wayIds;
    // Codes 123 and 456 belong to the stations 1001 and 1002 named in the inserts below.
    const VTexts oldOnWayOne = {L"1001", L"123", L"30", L"0", L"30", L"100", L"30", L"50", L"100"};
    const VTexts oldOnWayTwo = {L"1002", L"456", L"40", L"0", L"40", L"100", L"40", L"50", L"100"};
    const VTexts twelve = {L"1001", L"12", L"12", L"500", L"12", L"900", L"12", L"700", L"100"};
    const VTexts thirteen = {L"1001", L"13", L"13", L"50", L"13", L"150", L"13", L"100", L"100"};
    struct VCase
    {
        std::string what;
        // Station 14, on way 2 alone, its only section refused.
        VRow station;
        std::vector<VRow> switches;
        // Whether way 2 drops out of the way map once its period is found.
        bool forget;
        bool clear;
        VRows sections;
    };
    // The old sections lead the expected lists because they are stored before the import and so
    // have the lower ids. Without clearing, the old one of way 1 stays beside the new ones.
    const std::vector<VCase> cases = {
        {"a bad axis", Station("14", 14, ""), {Switch("14", 14, "50", "2"), Switch("14", 14, "150", "2")}, false, true,
         {oldOnWayTwo, twelve, thirteen}},
        {"a single switch at the axis", Station("14", 14, "100"), {Switch("14", 14, "100", "2")}, false, true,
         {oldOnWayTwo, twelve, thirteen}},
        {"a way the run does not know", Station("14", 14, "100"), {Switch("14", 14, "50", "2")}, true, true,
         {oldOnWayTwo, twelve, thirteen}},
        {"no clearing", Station("14", 14, ""), {Switch("14", 14, "50", "2")}, false, false,
         {oldOnWayOne, oldOnWayTwo, twelve, thirteen}},
    };
    for (const VCase& c : cases)
    {
        // The cases share one database and one context, so each starts by restoring the two old
        // sections, the way map and the flags.
        Run("delete from tpl_station_section");
        Run("insert into tpl_station_section (tpl_station_section_period_id, adm_station_id, enu_point_object_type_id, "
            "start_km, start_m, end_km, end_m, axis_km, axis_m) values (1001, 1001, 100, 30, 0, 30, 100, 30, 50)");
        Run("insert into tpl_station_section (tpl_station_section_period_id, adm_station_id, enu_point_object_type_id, "
            "start_km, start_m, end_km, end_m, axis_km, axis_m) values (7002, 1002, 100, 40, 0, 40, 100, 40, 50)");
        context.wayIds = wayIds;
        context.clearData = c.clear;
        forgetWayTwo = c.forget;
        // Two sections on way 1: the second must not clear the first.
        std::vector<VRow> switches = {Switch("12", 12, "500"), Switch("12", 12, "900"), Switch("13", 13, "50"),
                                      Switch("13", 13, "150")};
        switches.insert(switches.end(), c.switches.begin(), c.switches.end());
        Write({Station("12", 12, "700"), Station("13", 13, "100"), c.station}, switches);

        // The failed section of station 14 does not enter the total; both numbers are those of way
        // 1.
        EXPECT_EQ(Import(&RMNK_ImportStationsSW).summary, L"границ станций: 2 из 2") << c.what;
        EXPECT_EQ(Sections(), c.sections) << c.what;
    }
}

// One missing file is enough, and the text names both files whichever it is. The step does not
// throw and still journals its summary.
TEST_F(RmnkStationStepTest, AMissingFileEndsTheStepWithTheFixedText)
{
    const std::vector<std::vector<std::string>> written = {{"STANKM"}, {"STR"}, {}};
    // Grows from round to round, as the report is not emptied between them.
    VRows journal;
    for (const std::vector<std::string>& tables : written)
    {
        // The files of the round before must go. remove just returns false for a file that is not
        // there, so the first round passes as well.
        for (const char* name : {"STANKM.00.xml", "STR.00.xml"})
            std::filesystem::remove(ToFsPath(folder.GetPath()) / name);
        for (const std::string& table : tables)
            WriteTable(table, {table == "STR" ? Switch("12", 12, "500") : Station("12", 12, "700")});

        EXPECT_EQ(Import(&RMNK_ImportStationsSW).summary, L"границ станций: 0 из 0");
        journal.push_back({L"E", L"-2", L"Файлы STANKM.xml и/или STR.xml не существуют."});
        journal.push_back({L"I", L"-1", L"Импортировано границ станций: 0 из 0"});
        EXPECT_EQ(Journalled("select type_bug, code_bug, description from srv_report order by id"), journal);
    }
}

// A file that is there but does not load makes the step throw, unlike a missing one, and no
// summary entry follows.
TEST_F(RmnkStationStepTest, ASwitchesFileThatDoesNotLoadEndsTheImportAfterTheRoadCheck)
{
    WriteTable("STANKM", {Station("12", 12, "700")});
    // The fault goes into STR alone, so the step gets past STANKM before it fails.
    VRmnkPackageTable broken;
    broken.fault = VRmnkPartBreak::OTHER_ROOT;
    WriteTable("STR", {Switch("12", 12, "500")}, broken);

    // The step is called directly with the test's own counters, so that they can be read after the
    // throw: finished must be set on this way out too.
    VRmnkStepCounters fresh;
    EXPECT_THROW(RMNK_ImportStationsSW(context, fresh), VSimpleException);
    EXPECT_TRUE(fresh.finished.load());
    EXPECT_EQ(Journalled("select type_bug, code_bug, description from srv_report order by id"),
              (VRows{{L"E", L"-3", L"Файл STR.00.xml не загружен"}}));
}

// The step throws after a single entry and without a summary, although both tables are present and
// have rows.
TEST_F(RmnkStationStepTest, ARoadTheDatabaseLacksEndsTheImport)
{
    // The last argument is the road number written into the table.
    WriteTable("STANKM", {Station("12", 12, "700")}, {}, L"99");
    WriteTable("STR", {Switch("12", 12, "500")});

    EXPECT_THROW(Import(&RMNK_ImportStationsSW), VSimpleException);
    EXPECT_EQ(Journalled("select type_bug, code_bug, description from srv_report order by id"),
              (VRows{{L"E", L"-23", L"В БД ТОРВ-6 отсутствует дорога с номером 99"}}));
}

namespace
{

// Runs a whole package up to its commit instead of calling the step by itself.
class RmnkStationRunWindowTest : public VRmnkRunTest
{
};

} // namespace

// In a whole run the name comes from the package: a direction row whose up_nom equals the station
// code, 12, gives the new station its name. The step tests put such names into directionNames by
// hand.
TEST_F(RmnkStationRunWindowTest, APackagesNewStationIsNamedAfterTheDirectionOfItsCode)
{
    // Creating the station takes a node here as well.
    copy.Run({"insert into adm_nod (id, adm_road_id, code, name) values (2001, 1001, '9', 'По умолчанию')"});
    VRmnkPackage package = Package();
    package.tables[0].rows.push_back({{"up_nom", L"12"}, {"type", L"Станция"}, {"name", L"Двенадцатая"}});
    // Carries fields that the station cases above do without, such as otb and posh, because the
    // same STR rows are also imported as switches.
    const auto switchRow = [](const std::wstring& km, const std::wstring& m) {
        return VRmnkPackageRow{{"up_nom", L"90002"}, {"put_nom", L"1"}, {"st_kod", L"12"}, {"otb", L"2"},
                               {"posh", L"1"},       {"type", L"5"},     {"km", km},        {"m", m}};
    };
    package.tables.push_back({"STR", "", {switchRow(L"1", L"100"), switchRow(L"2", L"50")}});
    package.tables.push_back(
        {"STANKM", "", {{{"code", L"12"}, {"up_nom", L"90002"}, {"put_nom", L"1"}, {"km", L"1"}, {"m", L"500"}}}});
    WriteRmnkPackage(folder.GetPath(), package);

    // Asserted, as the queries below read committed rows; on failure the texts of the message
    // boxes are shown.
    ASSERT_EQ(Run(), VRmnkRunOutcome::COMMITTED) << boxes.Texts();

    // The switches at 1 km 100 m and 2 km 50 m bound the station, with the axis at 1 km 500 m
    // between them.
    EXPECT_EQ(CommittedRows("select s.name, t.start_km, t.start_m, t.end_km, t.end_m from tpl_station_section t "
                            "join adm_station s on s.id = t.adm_station_id join tpl_station_section_period p "
                            "on p.id = t.tpl_station_section_period_id join adm_way w on w.id = p.adm_way_id "
                            "join adm_direction d on d.id = w.adm_direction_id where d.code = '90002'"),
              (VRows{{L"Двенадцатая", L"1", L"100", L"2", L"50"}}));
    // One STR table feeds two imports: its two rows bound the station and are also stored as
    // switches themselves.
    EXPECT_EQ(CommittedRows("select count(*) from tpl_switch s join tpl_switch_period p on p.id = s.tpl_switch_period_id "
                            "join adm_way w on w.id = p.adm_way_id join adm_direction d on d.id = w.adm_direction_id "
                            "where d.code = '90002'"),
              (VRows{{L"2"}}));
}
