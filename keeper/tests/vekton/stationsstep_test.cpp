/*
 * Checks how the station rows of STANKM and the switch rows of STR become station sections in the
 * database. The first tests pass single switch rows through StationSwitchPlaceRow; the rest write
 * both tables as a package, call ImportStationsSW and query the stations, sections and journal it
 * leaves. Imported data goes through context.transaction and findings through journalTransaction,
 * so a second import within a test works on what the first one wrote, and the journal keeps
 * growing. The last two tests go further, to the loader that reads the sections back and to a
 * whole run.
 */
#include "keeper/vekton/stationsstep.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/rmnk/stationstep.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonrunfixture.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// The sound row that the two tests below change by one field per case. Its kilometre 10 is the one
// expected back for each metre, and its row stamp 41 is the number that ends the log text of a
// refusal.
const VVektonRowMap SWITCH = {{L"ST_KOD", L"200000"}, {L"UP_NOM", L"90001"}, {L"PUT_NOM", L"1"},
                              {L"KM", L"10"},         {L"M", L"100"},        {L"ROWSTAMP", L"41"}};

} // namespace

// Reading and rounding are separate steps: the row keeps the fraction and RmnkWholeMetre drops it
// later. Halves go away from zero, so 150.5 gives 151 and -0.5 gives -1, while 150.4 falls to 150.
// A negative metre is read like the others and not refused.
TEST(StationSwitchPlaceRowTest, TheMetreIsADecimalWithEitherSeparatorAndRoundsToTheNearestWholeMetre)
{
    const struct
    {
        const wchar_t* metre;
        // The metre as the row returns it, with its fraction; it is compared as a float because
        // that is the precision the rounding works on.
        float read;
        std::int32_t whole;
    } cases[] = {
        {L"150,6", 150.6f, 151}, {L"150.5", 150.5f, 151}, {L"150.4", 150.4f, 150}, {L"0", 0.0f, 0}, {L"-0,5", -0.5f, -1},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.metre);
        const VVektonRowResult row = StationSwitchPlaceRow(VektonFieldsOf(VektonRowWith(SWITCH, {{L"M", item.metre}})));
        ASSERT_FALSE(row.refused);
        // Ends the test if the row does not hold exactly the kilometre and the metre, since the
        // lines below index both values without another check.
        ASSERT_EQ(row.values.size(), 2u);
        EXPECT_EQ(row.values[0].GetInt64(), 10);
        EXPECT_FLOAT_EQ(static_cast<float>(row.values[1].GetDouble()), item.read);
        EXPECT_EQ(RmnkWholeMetre(static_cast<float>(row.values[1].GetDouble())), item.whole);
    }
}

// The message repeats the field exactly as the file has it, and an absent value is shown as NULL.
// The kilometre has to be whole, so 10.5 is refused there although it would do as a metre. The
// texts nan and 3e9, which a plain floating-point parser would take, are refused as metres too.
TEST(StationSwitchPlaceRowTest, ABadKilometreOrMetreRefusesTheSwitchAsTheFileWritesIt)
{
    const struct
    {
        VVektonFieldChange change;
        const wchar_t* text;
    } cases[] = {
        {{L"KM", L"10.5"}, L"У стрелки ошибочный километр: 10.5"},
        {{L"KM", nullptr}, L"У стрелки ошибочный километр: NULL"},
        {{L"M", L"1,5,0"}, L"У стрелки ошибочный метр: 1,5,0"},
        {{L"M", L"nan"}, L"У стрелки ошибочный метр: nan"},
        {{L"M", L"3e9"}, L"У стрелки ошибочный метр: 3e9"},
        {{L"M", nullptr}, L"У стрелки ошибочный метр: NULL"},
    };
    for (const auto& item : cases)
    {
        SCOPED_TRACE(item.text);
        const VVektonRowResult row = StationSwitchPlaceRow(VektonFieldsOf(VektonRowWith(SWITCH, {item.change})));
        EXPECT_TRUE(row.refused);
        // A refused row carries no values at all, not even the kilometre that was read correctly
        // before a bad metre.
        EXPECT_TRUE(row.values.empty());
        ASSERT_EQ(row.findings.size(), 1u);
        EXPECT_EQ(row.findings[0].type, 'E');
        EXPECT_EQ(row.findings[0].code, -7);
        EXPECT_EQ(row.findings[0].text, item.text);
        // The log text differs from the journal text only by the row stamp at its end, here the 41
        // of the sound row.
        EXPECT_EQ(row.findings[0].logText, std::wstring(item.text) + L" RS: 41");
    }
}

// The step on the fixture road "17" with its default НОД (id 1002) and the station names of UP.xml.
class StationsStepTest : public VVektonStepTest
{
protected:
    // Takes statements to be committed before the test begins, so that a derived fixture can add
    // triggers or exceptions to the same database. Only 200000 and 200001 get a name here; a test
    // that needs another station named adds it to directionNames itself, and 200002 without one
    // serves as the nameless case.
    explicit StationsStepTest(std::vector<std::string> committed = {})
        : VVektonStepTest(WithDefaultNod(std::move(committed)))
    {
        context.directionNames["200000"] = "Омега";
        context.directionNames["200001"] = "Сигма";
    }

    // Puts the НОД ahead of the caller's statements, which may therefore refer to it. The step
    // files its new stations under this row, as the 1002 in the expected stations shows, and ends
    // with an error when the row is gone.
    static std::vector<std::string> WithDefaultNod(std::vector<std::string> committed)
    {
        committed.insert(committed.begin(),
                         "insert into adm_nod (id, adm_road_id, code, name) values (1002, 1001, '4', 'По умолчанию')");
        return committed;
    }

    // Writes both tables before the step starts, because the step gives up when either file is
    // missing. It may be called more than once in a test: the later import then meets the stations
    // and sections that the earlier one left in the same transaction.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& stations, const std::vector<VVektonPackageRow>& switches)
    {
        builder.Write(Table("STANKM", stations));
        builder.Write(Table("STR", switches));
        return ImportStationsSW(context, journalTransaction);
    }
    static VVektonPackageTable Table(const std::string& name, const std::vector<VVektonPackageRow>& rows)
    {
        VVektonPackageTable table;
        table.table = name;
        table.rows = rows;
        return table;
    }
    // The rows of a query in the import's transaction.
    VRows Query(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    // The sections: station code and name, way code, start, end and axis, rowstamp and bpd_id.
    VRows Sections()
    {
        // The last column tells the origin of a section: those written by the step have point kind
        // 100, the fixture's own have 101. The order is by way code and then by start, so sections
        // of different directions whose ways share a code stand side by side.
        return Query("select t.code, t.name, w.code, s.start_km, s.start_m, s.end_km, s.end_m, s.axis_km, s.axis_m, "
                    "s.rowstamp, s.bpd_id, s.enu_point_object_type_id from tpl_station_section s "
                    "join adm_station t on t.id = s.adm_station_id "
                    "join tpl_station_section_period p on p.id = s.tpl_station_section_period_id "
                    "join adm_way w on w.id = p.adm_way_id order by w.code, s.start_km, s.start_m");
    }
    // The stations the step made: code, name, type and НОД.
    VRows Stations()
    {
        // The pattern matches codes of exactly six characters that begin with 2. The fixture's
        // stations 123, 456 and 78А therefore stay out, and the order by id shows the stations in
        // the order in which they were made.
        return Query("select code, name, enu_station_type_id, adm_nod_id from adm_station where code like '2_____' order by id");
    }
    // The journal without the mode line.
    VRows Findings()
    {
        VRows rows;
        for (const std::vector<std::wstring>& row : Journal())
            if (row[0] != L"I")
                rows.push_back(row);
        return rows;
    }
    // A switch on direction 90001, which is the one most cases need. The expected findings show
    // how the row stamp follows from the id: switch 5 has the stamp 45, and likewise station row 7
    // has 37.
    VVektonPackageRow Switch(const std::wstring& way, const std::wstring& km, const std::wstring& m,
                             const std::wstring& id, const std::wstring& station = L"200000")
    {
        return VektonStationSwitchRow(station, L"90001", way, km, m, id);
    }
};

// The order of the switches in the file does not matter. On way 1 the metres 900, 100.4 and 450
// give the section 100 to 900, and the switch between the ends leaves no trace. The axis and row
// stamp come from the station row, so both ways share the axis at km 10 metre 500 even though the
// switches of way 2 lie at km 20 and 21.
TEST_F(StationsStepTest, TheOutermostSwitchesOfEachWayBoundItsSectionWithTheRowsAxis)
{
    const VVektonStepResult result =
        Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")},
               {Switch(L"1", L"10", L"900", L"1"), Switch(L"1", L"10", L"100,4", L"2"), Switch(L"1", L"10", L"450", L"3"),
                // The station by another writing of its number.
                Switch(L"2", L"20", L"150,6", L"4", L"0200000"), Switch(L"2", L"21", L"150.5", L"5")});
    // The fixture's own sections of way "1" are replaced.
    EXPECT_EQ(Sections(), (VRows{{L"200000", L"Омега", L"1", L"10", L"100", L"10", L"900", L"10", L"500", L"37", L"7",
                                  L"100"},
                                 {L"200000", L"Омега", L"2", L"20", L"151", L"21", L"151", L"10", L"500", L"37", L"7",
                                  L"100"}}));
    EXPECT_EQ(Stations(), (VRows{{L"200000", L"Омега", L"1", L"1002"}}));
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Границы станций: полный импорт", L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"I", L"-1", L"Импортировано границ станций: 2 из 2", L"NULL", L"NULL", L"NULL",
                                 L"NULL"}}));
    EXPECT_EQ(result.summary, L"границ станций: 2 из 2");
    // These figures count station rows, while the summary counts sections: the one row here yields
    // two sections, one for each way.
    EXPECT_EQ(context.GetRows().done, 1u);
    EXPECT_EQ(context.GetRows().total, 1u);

    // A second import finds the station again instead of making another.
    Import({VektonStationRow(L"0200000", L"90001", L"10", L"500", L"7")}, {Switch(L"1", L"10", L"200", L"1"),
                                                                           Switch(L"1", L"10", L"800", L"2")});
    // The second file writes the code as 0200000, so finding the station again depends on
    // comparing codes as numbers. A comparison of the texts would make a second station.
    EXPECT_EQ(Stations(), (VRows{{L"200000", L"Омега", L"1", L"1002"}}));
    EXPECT_EQ(Query("select count(*) from tpl_station_section s join tpl_station_section_period p on "
                   "p.id = s.tpl_station_section_period_id where p.adm_way_id = 1001"),
              (VRows{{L"1"}}));
}

// Station 200002 has switches and a sound axis but no name in directionNames, and without a name
// it is not made. The error does not stop the step: the row after it still makes 200001.
TEST_F(StationsStepTest, AStationIsMadeOnlyUnderANameOfUpXml)
{
    Import({VektonStationRow(L"200002", L"90001", L"10", L"500", L"7"),
            VektonStationRow(L"200001", L"90001", L"10", L"500", L"8")},
           {Switch(L"1", L"10", L"100", L"1", L"200002"), Switch(L"1", L"10", L"900", L"2", L"200002"),
            Switch(L"2", L"20", L"100", L"3", L"200001"), Switch(L"2", L"20", L"900", L"4", L"200001")});
    EXPECT_EQ(Stations(), (VRows{{L"200001", L"Сигма", L"1", L"1002"}}));
    EXPECT_EQ(Findings(), (VRows{{L"E", L"-12",
                                  L"Не удается создать станцию с кодом 200002 на направлении 90001. Нет названия в БПД "
                                  L"ВЕКТОН.",
                                  L"1001", L"NULL", L"NULL", L"37"}}));
}

// The findings about switches come first although the station file holds bad rows too, because the
// switches are read before the station rows are worked through. A bad switch is left out on its
// own, and the sound switches of the same station still count.
TEST_F(StationsStepTest, BadStationRowsAreToldAndTheOthersGoOn)
{
    // The metre of an axis must be whole, unlike that of a switch: 150,6 is accepted for a switch
    // in the first test of the step and refused here.
    VVektonPackageRow badAxis = VektonStationRow(L"200000", L"90001", L"10", L"150,6", L"7");
    VVektonPackageRow badKm = VektonStationRow(L"200000", L"90001", L"X", L"150", L"8");
    VVektonPackageRow badCode = VektonStationRow(L"20000A", L"90001", L"10", L"500", L"9");
    VVektonPackageRow badId = VektonStationRow(L"200001", L"90001", L"10", L"500", L"A");
    // A row stamp that is no number is only a warning. The row is imported all the same, and its
    // section is stored with NULL in place of the stamp.
    VVektonPackageRow noStamp = VektonRowSet(VektonStationRow(L"200001", L"90001", L"20", L"500", L"6"), "ROWSTAMP", L"x");
    Import({badAxis, badKm, badCode, badId, noStamp},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2"),
            Switch(L"2", L"20", L"100", L"3", L"200001"), Switch(L"2", L"20", L"900", L"4", L"200001"),
            VektonRowSet(Switch(L"1", L"10", L"300", L"5"), "ST_KOD", L"2x"),
            VektonRowSet(Switch(L"1", L"10", L"50", L"6"), "KM", L"1 0"),
            VektonRowSet(Switch(L"1", L"10", L"50", L"7"), "M", L"5 0")});
    EXPECT_EQ(Findings(),
              (VRows{{L"E", L"-7", L"У стрелки ошибочный код станции: 2x", L"1001", L"NULL", L"NULL", L"45"},
                     {L"E", L"-7", L"У стрелки ошибочный километр: 1 0", L"1001", L"NULL", L"NULL", L"46"},
                     {L"E", L"-7", L"У стрелки ошибочный метр: 5 0", L"1001", L"NULL", L"NULL", L"47"},
                     {L"E", L"-7", L"Ошибочный метр оси станции: 150,6. Код станции: 200000", L"1001", L"NULL", L"NULL",
                      L"37"},
                     {L"E", L"-7", L"Ошибочный километр оси станции: X. Код станции: 200000", L"1001", L"NULL", L"NULL",
                      L"38"},
                     {L"E", L"-7", L"Ошибочный код станции: 20000A", L"1001", L"NULL", L"NULL", L"39"},
                     // The journal keeps a row stamp only as a number.
                     {L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 3A", L"1002", L"NULL", L"NULL", L"NULL"},
                     {L"W", L"-7", L"STANKM: ROWSTAMP не является целым числом: x", L"1002", L"NULL", L"NULL",
                      L"NULL"}}));
    // Only the last row's section, without its stamp; the station of the bad axis stays made.
    EXPECT_EQ(Sections(), (VRows{{L"123", L"Альфа", L"1", L"11", L"201", L"11", L"801", L"11", L"501", L"NULL", L"NULL",
                                  L"101"},
                                 {L"456", L"Бета", L"1", L"13", L"101", L"13", L"401", L"13", L"251", L"NULL", L"NULL",
                                  L"101"},
                                 {L"78А", L"Гамма", L"1", L"13", L"401", L"13", L"701", L"13", L"551", L"NULL", L"NULL",
                                  L"101"},
                                 {L"200001", L"Сигма", L"2", L"20", L"100", L"20", L"900", L"20", L"500", L"NULL", L"6",
                                  L"100"}}));
    // Station 200000 exists although neither of its rows gave a section, which also explains why
    // the fixture's three sections on way 1 are still in place above.
    EXPECT_EQ(Stations(), (VRows{{L"200000", L"Омега", L"1", L"1002"}, {L"200001", L"Сигма", L"1", L"1002"}}));
}

// Two station rows with the same station code but different directions each take only the switches
// of their own direction: 100 and 900 for 90001, 300 and 700 for 200000. Direction 20000001 has
// switches and no station row, so nothing is bounded there.
TEST_F(StationsStepTest, TheSwitchesOfADirectionNoStationRowNamesAreToldButBoundNothing)
{
    // The station's own direction, which a station row names here, and its park's, which none does.
    context.directionTypes["200000"] = 1;
    Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7"),
            VektonStationRow(L"200000", L"200000", L"10", L"500", L"8")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2"),
            VektonStationSwitchRow(L"200000", L"200000", L"1", L"10", L"300", L"3"),
            VektonStationSwitchRow(L"200000", L"200000", L"1", L"10", L"700", L"4"),
            VektonStationSwitchRow(L"200000", L"20000001", L"1", L"10", L"5 0", L"5"),
            VektonStationSwitchRow(L"200000", L"20000001", L"1", L"10", L"200", L"6")});
    // A bad field is reported even for a direction that is not used. The way column is NULL
    // because no way is looked up or made for that direction.
    EXPECT_EQ(Findings(), (VRows{{L"E", L"-7", L"У стрелки ошибочный метр: 5 0", L"NULL", L"NULL", L"NULL", L"45"}}));
    EXPECT_EQ(Sections(), (VRows{{L"200000", L"Омега", L"1", L"10", L"100", L"10", L"900", L"10", L"500", L"37", L"7",
                                  L"100"},
                                 {L"200000", L"Омега", L"1", L"10", L"300", L"10", L"700", L"10", L"500", L"38", L"8",
                                  L"100"}}));
    // The unused direction must not appear in the database merely because switches mention it.
    EXPECT_EQ(Query("select count(*) from adm_direction where code = '20000001'"), (VRows{{L"0"}}));
}

// With one switch the other end is its mirror about the axis: the switch at 700 and the axis at
// 500 give 300. The two switches of station 200000 stand at the same place and count as one. A
// switch exactly on the axis would mirror onto itself, so station 200001 gets an error and no
// section.
TEST_F(StationsStepTest, AWayOfOneSwitchGetsItsMirrorAfterAllStationRowsAndASwitchOnTheAxisNone)
{
    context.directionNames["200003"] = "Дельта";
    Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7"),
            VektonStationRow(L"200001", L"90001", L"14", L"500", L"8"),
            VektonStationRow(L"200003", L"90001", L"12", L"1100", L"9")},
           {Switch(L"1", L"10", L"700", L"1"), Switch(L"1", L"10", L"700", L"2"), Switch(L"1", L"14", L"500", L"3", L"200001"),
            Switch(L"1", L"12", L"900", L"4", L"200003")});
    // The order of the findings shows the two passes. The error of the second station row comes
    // before the warning of the first, because mirrored sections are written only after the last
    // station row has been seen.
    EXPECT_EQ(Findings(),
              (VRows{{L"E", L"-15",
                      L"Не удалось определить границы станции с кодом 200001 на пути 1 направления 90001 (в БД ВЕКТОН "
                      L"только одна стрелка)",
                      L"1001", L"14", L"500", L"38"},
                     {L"D", L"-15",
                      L"MirroredCoord: -2147483648 км -2147483648 м | Coord: 14 км 500 м | Axis: 14 км 500 м", L"1001",
                      L"14", L"500", L"38"},
                     {L"W", L"-15", L"Границы станции с кодом 200000 на пути 1 направления 90001 вычислены по стрелке и оси!",
                      L"1001", L"10", L"500", L"37"},
                     {L"W", L"-15", L"Границы станции с кодом 200003 на пути 1 направления 90001 вычислены по стрелке и оси!",
                      L"1001", L"12", L"1100", L"39"}}));
    // Km 12 ends at its metre 1200: the mirror of its metre 900 about its metre 1100 lies in km 13.
    EXPECT_EQ(Sections(), (VRows{{L"200000", L"Омега", L"1", L"10", L"300", L"10", L"700", L"10", L"500", L"37", L"7",
                                  L"100"},
                                 {L"200003", L"Дельта", L"1", L"12", L"900", L"13", L"101", L"12", L"1100", L"39", L"9",
                                  L"100"}}));
    // A row counts as done even if it gave no section, as the one whose switch lies on its axis.
    EXPECT_EQ(context.GetRows().done, 3u);
}

// The finding is placed at the axis of the station row, km 10 metre 500, with no way, because
// without switches there is no way to name.
TEST_F(StationsStepTest, AStationWithoutSwitchesIsToldAtItsAxis)
{
    Import({VektonStationRow(L"200001", L"90001", L"10", L"500", L"8"),
            VektonStationRow(L"200000", L"90002", L"10", L"500", L"7")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2")});
    // The station of another direction's switches writes nothing and tells nothing.
    EXPECT_EQ(Findings(), (VRows{{L"E", L"-14", L"Не удалось определить границы станции с кодом 200001 (нет стрелок в БД ВЕКТОН)",
                                  L"NULL", L"10", L"500", L"38"}}));
    // Both stations are made, in the order of their rows, before it turns out that neither can
    // have a section.
    EXPECT_EQ(Stations(), (VRows{{L"200001", L"Сигма", L"1", L"1002"}, {L"200000", L"Омега", L"1", L"1002"}}));
    // The three sections are the fixture's own. Since the import wrote none on their way, it
    // removed none either.
    EXPECT_EQ(Query("select count(*) from tpl_station_section"), (VRows{{L"3"}}));
}

// These are the conditions that end the whole step and not just a row. In each of them the step
// returns normally with a finding in the journal, and the summary is left empty where it is
// checked.
TEST_F(StationsStepTest, AMissingOrUnloadedFileOrNoDefaultNodEndsTheStepAlone)
{
    for (const char* present : {"STANKM", "STR"})
    {
        SCOPED_TRACE(present);
        // The journal keeps the rows of the earlier pass, so the size before the call marks where
        // the findings of this pass begin.
        const std::size_t from = Journal().size();
        const std::wstring written =
            builder.Write(Table(present, {present == std::string("STR")
                                              ? Switch(L"1", L"10", L"100", L"1")
                                              : VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")}));
        ImportStationsSW(context, journalTransaction);
        // Takes the file away again, as otherwise the second pass would find both tables present
        // and run the import.
        std::filesystem::remove(ToFsPath(written));
        const VRows journal = Journal();
        EXPECT_EQ(VRows(journal.begin() + static_cast<std::ptrdiff_t>(from), journal.end()),
                  (VRows{{L"E", L"-2", L"Файлы STANKM.xml и/или STR.xml не существуют.", L"NULL", L"NULL", L"NULL",
                          L"NULL"}}));
    }
    // A switches' file that does not load ends the step after the stations' mode line.
    builder.Write(Table("STANKM", {VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")}));
    // The rows themselves are sound; only the truncated file makes the load fail.
    VVektonPackageTable cut = Table("STR", {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2")});
    cut.cutShort = true;
    builder.Write(cut);
    EXPECT_TRUE(ImportStationsSW(context, journalTransaction).summary.empty());
    EXPECT_EQ(Journal().back(), (std::vector<std::wstring>{L"E", L"-3", L"Файл STR.xml не загружен.", L"NULL", L"NULL",
                                                           L"NULL", L"NULL"}));
    EXPECT_EQ(Journal().at(Journal().size() - 2)[2], L"Границы станций: полный импорт");

    // Removes the НОД inside the import's own transaction, so the step that follows sees the
    // deletion without a commit.
    database->ExecuteImmediate(*context.transaction, "delete from adm_nod where id = 1002");
    const VVektonStepResult result =
        Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")},
               {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2")});
    EXPECT_EQ(Journal().back(), (std::vector<std::wstring>{L"E", L"-9", L"НОД отсутствует в БД ТОРВ-6", L"NULL", L"NULL",
                                                           L"NULL", L"NULL"}));
    EXPECT_TRUE(result.summary.empty());
    EXPECT_EQ(Stations(), VRows{});
    // The fixture's sections survive, so the missing НОД is noticed before old sections are
    // cleared.
    EXPECT_EQ(Query("select count(*) from tpl_station_section"), (VRows{{L"3"}}));
}

// The database refuses the sections of STANKMID 98.
class StationsStepRefusalTest : public StationsStepTest
{
protected:
    // The trigger has two conditions for two tests. The id 98 refuses a station's sections from
    // the start, while the start metre 222 lets a test store a section first and have only its
    // replacement refused.
    StationsStepRefusalTest()
        : StationsStepTest({"create exception section_refused 'Участок отклонён базой'",
                            "create trigger section_refused for tpl_station_section before insert as begin "
                            "if (new.bpd_id = 98 or new.start_m = 222) then exception section_refused; end"})
    {
    }
};

// Twenty-one stations with two ways each make 42 attempts. The fifth station has the refused id 98
// and loses both its sections, which leaves 40. A refusal by the database costs one section, and
// the stations after it are still imported.
TEST_F(StationsStepRefusalTest, TheCountIsOfTheSectionsWrittenAndAttempted)
{
    std::vector<VVektonPackageRow> stations;
    std::vector<VVektonPackageRow> switches;
    for (int i = 1; i <= 21; ++i)
    {
        const std::wstring code = std::to_wstring(300000 + i);
        context.directionNames[WStringToUtf8(code)] = WStringToUtf8(L"Станция " + code);
        const std::wstring km = std::to_wstring(100 + i);
        stations.push_back(VektonStationRow(code, L"90001", km, L"500", std::to_wstring(i == 5 ? 98 : i)));
        for (const wchar_t* way : {L"1", L"2"})
        {
            // Both ways of a station use the same two switch ids, for example 20 and 21 for the
            // fifth. The totals hold only because a repeated id does not make a switch drop out.
            switches.push_back(Switch(way, km, L"100", std::to_wstring(4 * i), code));
            switches.push_back(Switch(way, km, L"900", std::to_wstring(4 * i + 1), code));
        }
    }
    const VVektonStepResult result = Import(stations, switches);
    EXPECT_EQ(result.summary, L"границ станций: 40 из 42");
    EXPECT_EQ(Query("select count(*) from tpl_station_section where bpd_id is not null"), (VRows{{L"40"}}));
    const VRows journal = Findings();
    // Must hold before the loop, which indexes two findings, one for each way of the refused
    // station.
    ASSERT_EQ(journal.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(journal[i][1], L"-32766");
        EXPECT_NE(journal[i][2].find(L"Участок отклонён базой"), std::wstring::npos) << journal[i][2];
        EXPECT_EQ(journal[i][3], i == 0 ? L"1001" : L"1002");
        EXPECT_EQ(journal[i][4], L"105");
        EXPECT_EQ(journal[i][5], L"500");
        // The row stamp of station row 98, made in the same manner as the 37 of row 7.
        EXPECT_EQ(journal[i][6], L"398");
    }
    EXPECT_EQ(Journal().back()[2], L"Импортировано границ станций: 40 из 42");
}

// Replacing a section means removing the old one and inserting the new one, and the two succeed or
// fail together. The first station moves from 100 to 900 to 200 to 800; the second keeps what it
// had, because its new start at 222 is refused.
TEST_F(StationsStepRefusalTest, AnUpdateReplacesTheSectionsOfItsRowAndARefusedOneKeepsThem)
{
    Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7"),
            VektonStationRow(L"200001", L"90001", L"12", L"500", L"97")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2"), Switch(L"1", L"12", L"100", L"3", L"200001"),
            Switch(L"1", L"12", L"900", L"4", L"200001")});
    // Both sections lie on way 1 and are sorted by start, so index 0 is station 200000 at km 10
    // and index 1 is station 200001 at km 12.
    const VRows before = Sections();
    ASSERT_EQ(before.size(), 2u);
    // The second station's new section is refused by the database: its old section stays.
    Import({VektonChangedRow(VektonStationRow(L"200000", L"90001", L"10", L"500", L"7"), L"0"),
            VektonChangedRow(VektonStationRow(L"200001", L"90001", L"12", L"500", L"97"), L"0")},
           {Switch(L"1", L"10", L"200", L"1"), Switch(L"1", L"10", L"800", L"2"), Switch(L"1", L"12", L"222", L"3", L"200001"),
            Switch(L"1", L"12", L"800", L"4", L"200001")});
    EXPECT_EQ(Sections(), (VRows{{L"200000", L"Омега", L"1", L"10", L"200", L"10", L"800", L"10", L"500", L"37", L"7",
                                  L"100"},
                                 before[1]}));
    // Counted from the end: the total, the refusal of the second station, and then the mode line
    // of the second import. The changed rows are what turns that line from a full import into an
    // update.
    EXPECT_EQ(Journal().at(Journal().size() - 3)[2], L"Границы станций: обновление");
}

// The name is one character over the limit of 255. It is refused as a whole and not cut, and two
// findings tell of it: one names the column, the other the station that was not added.
TEST_F(StationsStepTest, ANameLongerThanItsColumnIsRefusedAndTheNextRowsGoOn)
{
    context.directionNames["200002"] = WStringToUtf8(std::wstring(256, L'Я'));
    Import({VektonStationRow(L"200002", L"90001", L"10", L"500", L"9"),
            VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2")});
    EXPECT_EQ(Findings(),
              (VRows{{L"E", L"-7", L"Значение поля NAME длиннее 255 символов", L"1001", L"NULL", L"NULL", L"39"},
                     {L"E", L"-13", L"Не удалось добавить станцию с кодом 200002 на направлении 90001", L"NULL", L"NULL",
                      L"NULL", L"39"}}));
    EXPECT_EQ(Stations(), (VRows{{L"200000", L"Омега", L"1", L"1002"}}));
}

// The code has 306 characters but the value 200000. Being handled as a number, it still finds its
// name and its switches, and the short form is what reaches the column.
TEST_F(StationsStepTest, ACodeLongerThanItsColumnIsStoredAsItsNumber)
{
    const std::wstring code = std::wstring(300, L'0') + L"200000";
    Import({VektonStationRow(code, L"90001", L"10", L"500", L"7")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2")});
    EXPECT_EQ(Findings(), VRows{});
    EXPECT_EQ(Stations(), (VRows{{L"200000", L"Омега", L"1", L"1002"}}));
    EXPECT_EQ(Query("select count(*) from tpl_station_section where bpd_id = 7"), (VRows{{L"1"}}));
}

// Ways outside the choice are passed over before their switches are checked: the bad metre on way
// 1 gives no finding, although the same kind of row is reported in an import without a choice.
TEST_F(StationsStepTest, TheChosenWayAloneGetsItsSections)
{
    context.WayFilter = 3;
    context.chosenDirection = L"90001";
    context.chosenWay = L"2";
    Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2"), Switch(L"2", L"20", L"100", L"3"),
            Switch(L"2", L"20", L"900", L"4"), VektonRowSet(Switch(L"1", L"10", L"50", L"7"), "M", L"bad")});
    EXPECT_EQ(Findings(), VRows{});
    EXPECT_EQ(Query("select w.code, s.start_km from tpl_station_section s join tpl_station_section_period p on "
                   "p.id = s.tpl_station_section_period_id join adm_way w on w.id = p.adm_way_id where s.bpd_id = 7"),
              (VRows{{L"2", L"20"}}));
}

TEST_F(StationsStepTest, TheLoaderPlacesTheImportedStationBetweenItsStages)
{
    Import({VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")},
           {Switch(L"1", L"10", L"100", L"1"), Switch(L"1", L"10", L"900", L"2")});
    // Commits first, so that the loader works on stored data and not on an import still open.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    const struct
    {
        double base;
        double end;
        bool station;
        const wchar_t* name;
        double axis;
        std::int32_t code;
    } expected[] = {
        {10001, 10100, false, L"???? - Омега", 10050.5, 0},
        {10100, 10900, true, L"Омега", 10500, 200000},
        {10900, 15599, false, L"Омега - ????", 13249.5, 0},
    };
    // The section on way 1 has displaced the fixture's stations, so one station cuts the way into
    // three records. Metres run through the way: km 10 metre 100 is 10100. A stage has its axis in
    // the middle, (10001 + 10100) / 2 = 10050.5 and (10900 + 15599) / 2 = 13249.5, and question
    // marks where there is no neighbour.
    ASSERT_EQ(aprinfo.pntList.GetCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const VAprinfoPntRecord& record = aprinfo.pntList.GetItem(i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(record.base, expected[i].base);
        EXPECT_EQ(record.end, expected[i].end);
        EXPECT_EQ(static_cast<bool>(record.isThere), expected[i].station);
        EXPECT_EQ(record.name, expected[i].name);
        EXPECT_EQ(record.axis, expected[i].axis);
        EXPECT_EQ(record.code, expected[i].code);
    }
}

// The run of a package with the stations' item checked.
class StationsRunTest : public VVektonRunTest
{
};

TEST_F(StationsRunTest, TheRunImportsTheStationsUnderTheNamesOfUpXml)
{
    // This fixture does not derive from the one above, so the default НОД has to be put into the
    // database here, before the run.
    copy.Run({"insert into adm_nod (id, adm_road_id, code, name) values (1002, 1001, '4', 'По умолчанию')"});
    WriteNetwork();
    VVektonPackageTable up;
    up.table = "UP";
    // The name of the station is not set in the context by hand this time. It comes from the row
    // of UP with the station's code, read earlier in the same run.
    up.rows = {VektonDirectionRow(L"90001", L"Москва - Тула", L"Направление"),
               VektonDirectionRow(L"200000", L"Омега", L"Станция")};
    builder.Write(up);
    VVektonPackageTable stations;
    stations.table = "STANKM";
    stations.rows = {VektonStationRow(L"200000", L"90001", L"10", L"500", L"7")};
    builder.Write(stations);
    VVektonPackageTable switches;
    switches.table = "STR";
    switches.rows = {VektonStationSwitchRow(L"200000", L"90001", L"1", L"10", L"100", L"1"),
                     VektonStationSwitchRow(L"200000", L"90001", L"1", L"10", L"900", L"2")};
    builder.Write(switches);
    context.checked[static_cast<std::size_t>(VVektonEntity::STATIONS)] = true;
    ASSERT_EQ(Run(), VVektonRunOutcome::COMMITTED);
    // Reads what the run committed, so the result is shown to outlast the import's transaction.
    EXPECT_EQ(CommittedRows("select t.code, t.name, t.adm_nod_id, s.start_km, s.start_m, s.end_km, s.end_m "
                            "from tpl_station_section s join adm_station t on t.id = s.adm_station_id "
                            "where s.bpd_id = 7"),
              (VRows{{L"200000", L"Омега", L"1002", L"10", L"100", L"10", L"900"}}));
    EXPECT_TRUE(HasRow(L"I", L"-1", L"Импортировано границ станций: 1 из 1"));
    EXPECT_TRUE(HasEntity(L"stankm"));
}
