#include "keeper/vekton/parkimport.h"

#include "baselib/platform/fspath.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/trips/stationtrips.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// Two stations of road "17" beside the fixture's three ("123" with its parks "А" and "Б", "456",
// "78А").
const std::vector<std::string> STATIONS = {
    "INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (2001, 1001, '200000', 'Дельта')",
    "INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (2002, 1001, '300000', 'Эпсилон')"};

// Rows every UP.xml and WAY.xml holds beside the parks: a direction, a station and a main way.
const VVektonPackageRow DIRECTION = {
    {"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NAME", L"Москва - Тула"}, {"TYPE", L"Направление"}};
const VVektonPackageRow STATION = {
    {"SITEID", L"17"}, {"UP_NOM", L"200000"}, {"NAME", L"Дельта"}, {"TYPE", L"Станция"}};
const VVektonPackageRow MAIN_WAY = {{"SITEID", L"17"}, {"UP_NOM", L"90001"}, {"NOM", L"1"}, {"ROWSTAMP", L"11"}};

// The journal's rows of the fictitious parks of the fixture's road, and the line of the parks.
const std::vector<std::wstring> FICTITIOUS = {L"I", L"-1", L"добавлено фиктивных парков: 5 из 5", L"NULL",
                                              L"NULL", L"NULL", L"NULL"};

std::vector<std::wstring> Info(const std::wstring& text)
{
    return {L"I", L"-1", text, L"NULL", L"NULL", L"NULL", L"NULL"};
}

class ParkImportTest : public VVektonStepTest
{
protected:
    ParkImportTest() : VVektonStepTest(STATIONS) {}

    // The files of the rows after those of the direction, the station and the main way, which are
    // changed rows too in an update (the rows given carry ISDELETE).
    void Import(std::vector<VVektonPackageRow> parks, std::vector<VVektonPackageRow> ways = {})
    {
        const auto update = [](const std::vector<VVektonPackageRow>& rows) {
            return std::any_of(rows.front().begin(), rows.front().end(),
                               [](const auto& field) { return field.first == "ISDELETE"; });
        };
        const auto first = [&](const VVektonPackageRow& row, bool changed) {
            return changed ? VektonChangedRow(row, L"0") : row;
        };
        const bool updateParks = update(parks);
        parks.insert(parks.begin(), {first(DIRECTION, updateParks), first(STATION, updateParks)});
        builder.Write({"UP", parks});
        if (!ways.empty())
        {
            ways.insert(ways.begin(), first(MAIN_WAY, update(ways)));
            builder.Write({"WAY", ways});
        }
        ImportPark(context, journalTransaction);
    }

    VRows Imported(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    // The parks of the two stations: station, code, name, kind.
    VRows Parks()
    {
        return Imported("select s.code, p.code, p.name, p.enu_park_type_id from stw_park p join adm_station s on "
                        "s.id = p.adm_station_id where s.id >= 2001 order by s.code, p.code");
    }
    // Their ways: station, park code, way code, kind, adm_way_id.
    VRows Ways()
    {
        return Imported("select s.code, p.code, w.code, w.enu_way_type_id, w.adm_way_id from stw_way w join stw_park p "
                        "on p.id = w.stw_park_id join adm_station s on s.id = p.adm_station_id where s.id >= 2001 "
                        "order by s.code, p.code, w.code");
    }
    // Every park and way with its id.
    VRows Ids()
    {
        VRows ids = Imported("select 'park', id, adm_station_id, code, name from stw_park order by id");
        const VRows ways = Imported("select 'way', id, stw_park_id, code, enu_way_type_id from stw_way order by id");
        ids.insert(ids.end(), ways.begin(), ways.end());
        return ids;
    }
    // The objects of station 200000 with their points: kind, park code, name, length, bpd_id, then
    // the point's way code, kind, side, km, m and bpd_id.
    VRows Objects()
    {
        return Imported("select o.enu_object_type_id, p.code, o.name, o.len, o.bpd_id, w.code, "
                        "t.enu_point_object_type_id, t.enu_side_id, t.km, t.m, t.bpd_id from stw_object o join "
                        "stw_park p on p.id = o.stw_park_id left join stw_point_to_object t on t.stw_object_id = o.id "
                        "left join stw_way w on w.id = t.stw_way_id where p.adm_station_id = 2001 order by o.id, t.id");
    }
    // The files of the object phases, then the parks "01" "Парк А" and "00" of station 200000 with
    // the ways "1" and "2" of the one and "3" of the other.
    void ImportObjects(const std::vector<VVektonPackageTable>& files)
    {
        // The station is a direction of the package, whose ways a structure's axis is taken on.
        context.directionNames["200000"] = "Дельта";
        context.directionTypes["200000"] = 1;
        for (const VVektonPackageTable& file : files)
            builder.Write(file);
        Import({VektonParkRow(L"20000001", L"Парк А")},
               {VektonStationWayRow(L"20000001", L"1"), VektonStationWayRow(L"20000001", L"2"),
                VektonStationWayRow(L"200000", L"3")});
    }
    bool Journalled(const std::wstring& type, const std::wstring& code)
    {
        const VRows rows = Journal();
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::vector<std::wstring>& row) { return row[0] == type && row[1] == code; });
    }
};

// A switch of number 5 of park "01" on way "1" (OTB 3, POSH 2), the same switch on way "2" (OTB 5,
// POSH 1); an insulated joint on way "1"; a tunnel on way "3" of the fictitious park.
const VVektonPackageRow SWITCH_ONE = VektonRowSet(
    VektonRowSet(VektonRowSet(VektonStationSwitchRow(L"200000", L"20000001", L"1", L"10", L"150", L"77"), "NOM", L"5"),
                 "OTB", L"3"),
    "POSH", L"2");
const VVektonPackageRow SWITCH_TWO = VektonRowSet(
    VektonRowSet(VektonRowSet(VektonRowSet(SWITCH_ONE, "PUT_NOM", L"2"), "STRID", L"78"), "OTB", L"5"), "POSH", L"1");
const VVektonPackageRow JOINT = VektonInsulatedJointRow(L"20000001", L"1", L"12", L"10", L"400", L"18");
const VVektonPackageRow TUNNEL = VektonStructureRow(L"200000", L"3", L"501", L"3", L"10", L"100", L"10", L"300", L"19");

const std::vector<VVektonPackageTable> OBJECT_FILES = {
    {"STR", {SWITCH_ONE, SWITCH_TWO}}, {"ISO", {JOINT}}, {"ISSOEXT", {TUNNEL}}};

const VRows OBJECTS = {{L"1", L"01", L"5", L"NULL", L"77", L"1", L"13", L"1", L"10", L"150", L"77"},
                       {L"1", L"01", L"5", L"NULL", L"77", L"2", L"10", L"0", L"10", L"150", L"78"},
                       {L"3", L"01", L"12", L"NULL", L"12", L"1", L"26", L"0", L"10", L"400", L"12"},
                       {L"9", L"00", L"Тоннель 501", L"200", L"501", L"3", L"100", L"0", L"10", L"200", L"501"}};

} // namespace

TEST(ParkNamesTest, SyntheticNamesFitTheColumnAtACharacterBoundary)
{
    const std::wstring longName(100, L'Ж');
    struct VCase
    {
        std::wstring station;
        std::wstring code;
        std::wstring synthetic;
        std::wstring fictitious;
    };
    const VCase cases[] = {
        {L"Альфа", L"01", L"Альфа 01", L"Альфа"},
        {L"Альфа", L"00", L"Альфа 00", L"Альфа"},
        {std::wstring(77, L'Ж'), L"01", std::wstring(77, L'Ж') + L" 01", std::wstring(77, L'Ж')},
        {longName, L"01", std::wstring(77, L'Ж') + L" 01", std::wstring(80, L'Ж')},
        {longName, L"123", std::wstring(76, L'Ж') + L" 123", std::wstring(80, L'Ж')},
    };
    for (const VCase& c : cases)
    {
        EXPECT_EQ(SyntheticParkName(c.station, c.code), c.synthetic) << c.station.size();
        EXPECT_EQ(FictitiousParkName(c.station), c.fictitious) << c.station.size();
    }
}

TEST(ParkNamesTest, OnlyTheReceivingAndDepartureWayIsOfKind2)
{
    const std::pair<std::wstring, std::int32_t> cases[] = {
        {L"Приемо-отп.", 2}, {L"приемо-отп.", 2}, {L"ПРИЕМО-ОТП.", 2}, {L"Приёмо-отп.", 8},
        {L"Приемо-отп", 8},  {L"NULL", 8},        {L"", 8},            {L"Приемо-отправочный", 8},
    };
    for (const auto& [type, kind] : cases)
        EXPECT_EQ(StationWayKind(type), kind) << type;
}

TEST(ParkRowTest, TheNameOfAParkRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::wstring parkCode;
        std::optional<std::wstring> name;
        std::vector<VVektonFinding> findings;
    };
    const std::vector<VCase> cases = {
        {{{L"NAME", L"Парк А"}, {L"ROWSTAMP", L"17"}}, L"20000001", L"Парк А", {}},
        {{{L"NAME", L""}, {L"ROWSTAMP", L"17"}},
         L"20000001",
         L"Дельта 01",
         {VektonFinding('W', -20, L"Пустое имя у парка с ROWSTAMP 17", false)}},
        {{{L"NAME", L""}},
         L"200000012",
         L"Дельта 12",
         {VektonFinding('W', -20, L"Пустое имя у парка с ROWSTAMP NULL", false)}},
        {{{L"ROWSTAMP", L"17"}}, L"20000001", L"NULL", {}},
        {{{L"NAME", std::wstring(80, L'П')}}, L"20000001", std::wstring(80, L'П'), {}},
        {{{L"NAME", std::wstring(81, L'П')}},
         L"20000001",
         std::nullopt,
         {VektonFinding('E', -7, L"Значение поля NAME длиннее 80 символов", false)}},
    };
    for (const VCase& c : cases)
    {
        const VParkReading reading = ReadParkRow(VektonFieldsOf(c.row), c.parkCode, L"Дельта");
        EXPECT_EQ(reading.code, c.parkCode.substr(c.parkCode.size() - 2)) << c.parkCode;
        EXPECT_EQ(reading.name, c.name) << c.parkCode;
        EXPECT_EQ(reading.findings, c.findings) << c.parkCode;
    }
}

TEST(ParkRowTest, TheCodeAndKindOfAStationWayRow)
{
    struct VCase
    {
        VVektonRowMap row;
        std::optional<std::wstring> code;
        std::int32_t kind;
        std::vector<VVektonFinding> findings;
    };
    const std::vector<VCase> cases = {
        {{{L"NOM", L"3"}, {L"TYPE", L"Приемо-отп."}}, L"3", 2, {}},
        {{{L"NOM", L"3"}, {L"TYPE", L"приемо-отп."}}, L"3", 2, {}},
        {{{L"NOM", L"3"}, {L"TYPE", L"Приёмо-отп."}}, L"3", 8, {}},
        {{{L"NOM", L"3"}}, L"3", 8, {}},
        {{{L"TYPE", L"Приемо-отп."}}, L"NULL", 2, {}},
        {{{L"NOM", std::wstring(80, L'9')}}, std::wstring(80, L'9'), 8, {}},
        {{{L"NOM", L""}, {L"ROWSTAMP", L"17"}, {L"TYPE", L"Приемо-отп."}},
         std::nullopt,
         8,
         {VektonFinding('E', -20, L"Пустой номер пути (Rowstamp: 17)", true)}},
        {{{L"NOM", std::wstring(81, L'9')}},
         std::nullopt,
         8,
         {VektonFinding('E', -7, L"Значение поля NOM длиннее 80 символов", true)}},
    };
    for (const VCase& c : cases)
    {
        const VStationWayReading reading = ReadStationWayRow(VektonFieldsOf(c.row));
        EXPECT_EQ(reading.code, c.code);
        EXPECT_EQ(reading.kind, c.kind);
        EXPECT_EQ(reading.findings, c.findings);
    }
}

// A named park of a station: its row, the fictitious parks of every station and the journal.
TEST_F(ParkImportTest, ANamedParkAndTheFictitiousParkOfEveryStation)
{
    Import({VektonParkRow(L"20000001", L"Парк А")});
    EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта", L"3"},
                              {L"200000", L"01", L"Парк А", L"3"},
                              {L"300000", L"00", L"Эпсилон", L"3"}}));
    EXPECT_EQ(Imported("select s.code, p.name from stw_park p join adm_station s on s.id = p.adm_station_id "
                       "where p.code = '00' and s.id < 2001 order by s.code"),
              (VRows{{L"123", L"Альфа"}, {L"456", L"Бета"}, {L"78А", L"Гамма"}}));
    EXPECT_EQ(Journal(), (VRows{Info(L"Парки: полный импорт"), Info(L"Импортировано парков: 1 из 1"), FICTITIOUS}));
    EXPECT_EQ(RowsOf(*database, journalTransaction, "select distinct entity from srv_report"), (VRows{{L"park"}}));
    EXPECT_EQ(context.GetResultsText(), L" • парков: 1 из 1\n     • добавлено фиктивных парков: 5 из 5\n");
    EXPECT_EQ(Imported("select v.vekton_ver from srv_vekton v join adm_road r on r.id = v.adm_road_id "
                       "where r.code = '17' and v.entity = 'park'"),
              (VRows{{L"2024-05-17 10:42:05"}}));
}

// An unnamed park takes the station's name and its code; the fictitious park keeps the bare name,
// and both keep their ways.
TEST_F(ParkImportTest, AnUnnamedParkStaysApartFromTheFictitiousPark)
{
    Import({VektonParkRow(L"20000001", L"")},
           {VektonStationWayRow(L"200000", L"1"), VektonStationWayRow(L"200000", L"2"),
            VektonStationWayRow(L"20000001", L"1")});
    EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта", L"3"},
                              {L"200000", L"01", L"Дельта 01", L"3"},
                              {L"300000", L"00", L"Эпсилон", L"3"}}));
    EXPECT_EQ(Ways(), (VRows{{L"200000", L"00", L"1", L"2", L"NULL"},
                             {L"200000", L"00", L"2", L"2", L"NULL"},
                             {L"200000", L"01", L"1", L"2", L"NULL"}}));
    EXPECT_EQ(Journal(), (VRows{Info(L"Парки: полный импорт"),
                                {L"W", L"-20", L"Пустое имя у парка с ROWSTAMP 17", L"NULL", L"NULL", L"NULL", L"NULL"},
                                Info(L"Импортировано парков: 1 из 1"), FICTITIOUS,
                                Info(L"Станционные пути: полный импорт"), Info(L"Импортировано путей: 3 из 3")}));
    EXPECT_EQ(context.GetResultsText(),
              L" • парков: 1 из 1\n     • добавлено фиктивных парков: 5 из 5\n     • путей: 3 из 3\n");
}

// A park of the file named as its station: the fictitious park takes the name with " 00", in the
// same run and when it came from an earlier one, keeping its id.
TEST_F(ParkImportTest, AParkNamedAsItsStationLeavesTheFictitiousParkItsCode)
{
    for (const bool earlier : {false, true})
    {
        SCOPED_TRACE(earlier);
        database->Rollback(*context.transaction);
        database->StartTransaction(*context.transaction);
        if (earlier)
            Import({VektonParkRow(L"20000001", L"Парк А")});
        const VRows before = Imported("select id from stw_park where adm_station_id = 2001 and code = '00'");
        Import({VektonParkRow(L"20000001", L"Парк А"), VektonParkRow(L"20000002", L"Дельта")},
               {VektonStationWayRow(L"200000", L"1"), VektonStationWayRow(L"20000002", L"1")});
        EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта 00", L"3"},
                                  {L"200000", L"01", L"Парк А", L"3"},
                                  {L"200000", L"02", L"Дельта", L"3"},
                                  {L"300000", L"00", L"Эпсилон", L"3"}}));
        EXPECT_EQ(Ways(), (VRows{{L"200000", L"00", L"1", L"2", L"NULL"}, {L"200000", L"02", L"1", L"2", L"NULL"}}));
        if (earlier)
        {
            EXPECT_EQ(Imported("select id from stw_park where adm_station_id = 2001 and code = '00'"), before);
        }
        EXPECT_FALSE(Journalled(L"E", L"-32766"));
    }
}

// UP_NOM of nine characters is a park (not counted), of six a station passed over, of a station
// the road lacks E -28; a name twice in a station is the database's refusal, and the rows go on.
TEST_F(ParkImportTest, TheCodesOfTheParksRows)
{
    Import({VektonParkRow(L"99999901", L"Парк Я"), VektonParkRow(L"300000", L"Эпсилон"),
            VektonParkRow(L"200000012", L"Парк Д"), VektonParkRow(L"20000001", L"Парк А"),
            VektonParkRow(L"20000002", L"Парк А"), VektonParkRow(L"30000001", L"Парк Е")});
    EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта", L"3"},
                              {L"200000", L"01", L"Парк А", L"3"},
                              {L"200000", L"12", L"Парк Д", L"3"},
                              {L"300000", L"00", L"Эпсилон", L"3"},
                              {L"300000", L"01", L"Парк Е", L"3"}}));
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[1], (std::vector<std::wstring>{L"E", L"-28", L"В БД ТОРВ-6 отсутствуют станция с кодом 999999",
                                                     L"NULL", L"NULL", L"NULL", L"NULL"}));
    EXPECT_EQ(journal[2][0], L"E");
    EXPECT_EQ(journal[2][1], L"-32766");
    EXPECT_NE(journal[2][2].find(L"Название парка должно быть уникально в пределах станции"), std::wstring::npos)
        << journal[2][2];
    EXPECT_EQ(journal[3], Info(L"Импортировано парков: 3 из 4"));
    EXPECT_EQ(journal[4], FICTITIOUS);
    EXPECT_EQ(RowsOf(*database, journalTransaction, "select sql_string from srv_report where code_bug = -32766"),
              (VRows{{L"insert into STW_PARK (enu_park_type_id, adm_station_id, name, code) values (3, 2001, 'Парк А', "
                      L"'02')"}}));
    // Refused rows keep the stored version back.
    EXPECT_EQ(Imported("select count(*) from srv_vekton where entity = 'park'"), (VRows{{L"0"}}));
}

// The ways' kinds and codes, and the rows that are not written.
TEST_F(ParkImportTest, TheStationWaysRows)
{
    Import({VektonParkRow(L"20000001", L"Парк А")},
           {VektonStationWayRow(L"200000", L"1", L"приемо-отп."), VektonStationWayRow(L"200000", L"2", L"Приёмо-отп."),
            VektonRowWithout(VektonStationWayRow(L"200000", L"3"), "TYPE"),
            VektonRowWithout(VektonStationWayRow(L"20000001", L"1"), "NOM"),
            VektonStationWayRow(L"20000001", L"", L"Прочий", L"17"),
            VektonStationWayRow(L"20000009", L"3", L"Прочий", L"18"),
            VektonStationWayRow(L"30000001", L"4", L"Прочий", L"19")});
    EXPECT_EQ(Ways(), (VRows{{L"200000", L"00", L"1", L"2", L"NULL"},
                             {L"200000", L"00", L"2", L"8", L"NULL"},
                             {L"200000", L"00", L"3", L"8", L"NULL"},
                             {L"200000", L"01", L"NULL", L"2", L"NULL"}}));
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[3], Info(L"Станционные пути: полный импорт"));
    EXPECT_EQ(journal[4], (std::vector<std::wstring>{L"E", L"-20", L"Пустой номер пути (Rowstamp: 17)", L"NULL",
                                                     L"NULL", L"NULL", L"17"}));
    EXPECT_EQ(journal[5], (std::vector<std::wstring>{L"E", L"-29",
                                                     L"Парк 20000009 не найден в БД ТОРВ-6. Путь 3 не загружен.",
                                                     L"NULL", L"NULL", L"NULL", L"18"}));
    EXPECT_EQ(journal[6], (std::vector<std::wstring>{L"E", L"-29",
                                                     L"Парк 30000001 не найден в БД ТОРВ-6. Путь 4 не загружен.",
                                                     L"NULL", L"NULL", L"NULL", L"19"}));
    EXPECT_EQ(journal[7], Info(L"Импортировано путей: 4 из 7"));
}

// The chosen station alone gets its parks and ways; every station its fictitious park.
TEST_F(ParkImportTest, APartialImportOfOneStation)
{
    context.WayFilter = 3;
    context.chosenDirection = L"200000";
    context.chosenWay = L"1";
    Import({VektonParkRow(L"20000001", L"Парк А"), VektonParkRow(L"30000001", L"Парк Е")},
           {VektonStationWayRow(L"20000001", L"1"), VektonStationWayRow(L"300000", L"1"),
            VektonStationWayRow(L"200000", L"2")});
    EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта", L"3"},
                              {L"200000", L"01", L"Парк А", L"3"},
                              {L"300000", L"00", L"Эпсилон", L"3"}}));
    EXPECT_EQ(Ways(), (VRows{{L"200000", L"00", L"2", L"2", L"NULL"}, {L"200000", L"01", L"1", L"2", L"NULL"}}));
    EXPECT_EQ(Journal().back(), Info(L"Импортировано путей: 2 из 3"));
}

// The same package again finds every park and way: no refusal, the same rows under the same ids;
// an update renames a park and changes a way's kind in place, and passes over its withdrawn rows.
TEST_F(ParkImportTest, ASecondImportAndAnUpdateKeepTheIds)
{
    const std::vector<VVektonPackageRow> parks = {VektonParkRow(L"20000001", L"Парк А"), VektonParkRow(L"20000002", L"")};
    const std::vector<VVektonPackageRow> ways = {VektonStationWayRow(L"200000", L"1"),
                                                 VektonStationWayRow(L"20000001", L"1"),
                                                 VektonStationWayRow(L"20000002", L"1")};
    Import(parks, ways);
    const VRows first = Ids();
    Import(parks, ways);
    EXPECT_EQ(Ids(), first);
    EXPECT_FALSE(Journalled(L"E", L"-32766"));
    const VRows journal = Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), Info(L"добавлено фиктивных парков: 0 из 5")), journal.end());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), Info(L"Импортировано путей: 3 из 3")), 2);

    Import({VektonChangedRow(VektonParkRow(L"20000001", L"Парк Б"), L"0"),
            VektonChangedRow(VektonParkRow(L"20000002", L"Withdrawn"), L"1")},
           {VektonChangedRow(VektonStationWayRow(L"20000001", L"1", L"Прочий"), L"0"),
            VektonChangedRow(VektonStationWayRow(L"20000002", L"1", L"Прочий"), L"1")});
    EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта", L"3"},
                              {L"200000", L"01", L"Парк Б", L"3"},
                              {L"200000", L"02", L"Дельта 02", L"3"},
                              {L"300000", L"00", L"Эпсилон", L"3"}}));
    EXPECT_EQ(Ways(), (VRows{{L"200000", L"00", L"1", L"2", L"NULL"},
                             {L"200000", L"01", L"1", L"8", L"NULL"},
                             {L"200000", L"02", L"1", L"2", L"NULL"}}));
    VRows renamed = first;
    for (std::vector<std::wstring>& row : renamed)
        if (row[0] == L"park" && row[3] == L"01")
            row[4] = L"Парк Б";
        else if (row[0] == L"way" && row[2] == Imported("select id from stw_park where code = '01'").at(0).at(0))
            row[4] = L"8";
    EXPECT_EQ(Ids(), renamed);
    EXPECT_EQ(Journal().back(), Info(L"Импортировано путей: 1 из 2"));
    EXPECT_FALSE(Journalled(L"E", L"-32766"));
}

// A parks file that does not load ends the step with E -3 before the ways.
TEST_F(ParkImportTest, AParksFileThatDoesNotLoadEndsTheStep)
{
    builder.Write({"UP", {VektonParkRow(L"20000001", L"Парк А")}, L"2024-05-17 10:42:05", true});
    builder.Write({"WAY", {VektonStationWayRow(L"200000", L"1")}});
    ImportPark(context, journalTransaction);
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-3", L"Файл UP.xml не загружен.", L"NULL", L"NULL", L"NULL", L"NULL"}}));
    EXPECT_EQ(Imported("select count(*) from stw_park"), (VRows{{L"2"}}));
    EXPECT_EQ(Imported("select count(*) from stw_way"), (VRows{{L"5"}}));
}

// With the main ways only the step does nothing.
TEST_F(ParkImportTest, TheMainWaysOnlyImportNoPark)
{
    context.WayFilter = 1;
    Import({VektonParkRow(L"20000001", L"Парк А")}, {VektonStationWayRow(L"200000", L"1")});
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(Parks().empty());
}

// A station-way trip of the imported station, park and way is entered on that way.
TEST_F(ParkImportTest, AStationWayTripIsEnteredOnTheImportedWay)
{
    Import({VektonParkRow(L"20000001", L"Парк А")}, {VektonStationWayRow(L"20000001", L"1")});
    database->Commit(*context.transaction);
    const std::wstring path = FromFsPath(ToFsPath(folder.GetPath()) / "station.r6f");
    WriteSyntheticTrip(path, StationWayTripSpec(200000, L"Дельта", L"Парк А", "1"));
    EXPECT_EQ(AddStationTrail(database, VFileName(path), nullptr), L"");
    const VRows way = CommittedRows("select w.id from stw_way w join stw_park p on p.id = w.stw_park_id where "
                                    "p.adm_station_id = 2001 and p.code = '01' and w.code = '1'");
    ASSERT_EQ(way.size(), 1u);
    EXPECT_EQ(CommittedRows("select stw_way_id from stw_trail where filename = 'station.r6f'"), way);
}

// A park or way the file gives twice: the later row changes what the earlier one wrote.
TEST_F(ParkImportTest, ARowRepeatedInTheFileChangesTheEarlierOne)
{
    Import({VektonParkRow(L"20000001", L"Парк А"), VektonParkRow(L"20000001", L"Парк В")},
           {VektonStationWayRow(L"20000001", L"1"), VektonStationWayRow(L"20000001", L"1", L"Прочий")});
    EXPECT_EQ(Parks(), (VRows{{L"200000", L"00", L"Дельта", L"3"},
                              {L"200000", L"01", L"Парк В", L"3"},
                              {L"300000", L"00", L"Эпсилон", L"3"}}));
    EXPECT_EQ(Ways(), (VRows{{L"200000", L"01", L"1", L"8", L"NULL"}}));
    EXPECT_FALSE(Journalled(L"E", L"-32766"));
    EXPECT_EQ(context.GetResultsText(),
              L" • парков: 2 из 2\n     • добавлено фиктивных парков: 5 из 5\n     • путей: 2 из 2\n");
}

// The switches, insulated joints and structures of the three object phases on the station ways,
// with each phase's mode line, count line and stored version.
TEST_F(ParkImportTest, TheObjectPhasesPlaceTheirRowsOnTheStationWays)
{
    ImportObjects(OBJECT_FILES);
    EXPECT_EQ(Objects(), OBJECTS);
    const VRows journal = Journal();
    const VRows objectLines(journal.end() - 6, journal.end());
    EXPECT_EQ(objectLines, (VRows{Info(L"STW.Стрелки: полный импорт"), Info(L"Импортировано стрелок: 2 из 2"),
                                  Info(L"STW.Изостыки: полный импорт"), Info(L"Импортировано изостыков: 1 из 1"),
                                  Info(L"STW.Искусственные сооружения: Режим полного импорта БПД"),
                                  Info(L"Импортировано искусственных сооружений: 1 из 1")}));
    EXPECT_FALSE(Journalled(L"E", L"-32766"));
    EXPECT_EQ(context.GetResultsText(),
              L" • парков: 1 из 1\n     • добавлено фиктивных парков: 5 из 5\n     • путей: 3 из 3\n     • стрелок: 2 "
              L"из 2\n     • изостыков: 1 из 1\n     • искусственных сооружений: 1 из 1\n");
    EXPECT_EQ(Imported("select v.entity from srv_vekton v where v.entity starting with 'stw_' order by v.entity"),
              (VRows{{L"stw_iso"}, {L"stw_issoext"}, {L"stw_str"}, {L"stw_way"}}));
}

// The same package again finds every object and point: no refusal, the same rows under the same
// ids.
TEST_F(ParkImportTest, ASecondImportKeepsTheObjectsAndTheirPoints)
{
    const std::string ids = "select o.id, t.id from stw_object o join stw_point_to_object t on t.stw_object_id = o.id "
                            "join stw_park p on p.id = o.stw_park_id where p.adm_station_id = 2001 order by o.id, t.id";
    ImportObjects(OBJECT_FILES);
    const VRows first = Imported(ids);
    ASSERT_EQ(first.size(), 4u);
    ImportObjects(OBJECT_FILES);
    EXPECT_EQ(Imported(ids), first);
    EXPECT_EQ(Objects(), OBJECTS);
    EXPECT_FALSE(Journalled(L"E", L"-32766"));
    const VRows journal = Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), Info(L"Импортировано стрелок: 2 из 2")), 2);
}

// An update withdrawing a switch's row removes its point alone, the object keeping the other.
TEST_F(ParkImportTest, AnUpdateRemovesTheWithdrawnPointAlone)
{
    ImportObjects(OBJECT_FILES);
    std::filesystem::remove(ToFsPath(folder.GetPath()) / "ISO.xml");
    std::filesystem::remove(ToFsPath(folder.GetPath()) / "ISSOEXT.xml");
    ImportObjects({{"STR", {VektonChangedRow(SWITCH_ONE, L"1")}, L"2030-01-01 00:00:00"}});
    EXPECT_EQ(Objects(), (VRows{OBJECTS[1], OBJECTS[2], OBJECTS[3]}));
    const VRows journal = Journal();
    EXPECT_EQ(journal.back(), Info(L"Импортировано стрелок: 0 из 1"));
    EXPECT_EQ(*(journal.end() - 2), Info(L"STW.Стрелки: обновление"));
}

// A partial import of one station passes over the objects of the others before their ways are
// looked for.
TEST_F(ParkImportTest, APartialImportPlacesTheObjectsOfItsStationOnly)
{
    context.WayFilter = 3;
    context.chosenDirection = L"200000";
    ImportObjects({{"STR", {SWITCH_ONE, VektonRowSet(VektonRowSet(SWITCH_TWO, "UP_NOM", L"30000001"), "STRID", L"79")}}});
    EXPECT_EQ(Objects(), (VRows{OBJECTS[0]}));
    EXPECT_FALSE(Journalled(L"E", L"-30"));
    EXPECT_EQ(Journal().back(), Info(L"Импортировано стрелок: 1 из 2"));
}

// A station-way trip of the imported station, park and way is entered on the way the objects were
// placed on.
TEST_F(ParkImportTest, AStationWayTripIsEnteredOnTheWayOfTheImportedObjects)
{
    ImportObjects(OBJECT_FILES);
    database->Commit(*context.transaction);
    const std::wstring path = FromFsPath(ToFsPath(folder.GetPath()) / "station.r6f");
    WriteSyntheticTrip(path, StationWayTripSpec(200000, L"Дельта", L"Парк А", "1"));
    EXPECT_EQ(AddStationTrail(database, VFileName(path), nullptr), L"");
    EXPECT_EQ(CommittedRows("select o.enu_object_type_id, o.name, t.enu_point_object_type_id, t.km, t.m from stw_trail "
                            "r join stw_point_to_object t on t.stw_way_id = r.stw_way_id join stw_object o on o.id = "
                            "t.stw_object_id where r.filename = 'station.r6f' order by t.id"),
              (VRows{{L"1", L"5", L"13", L"10", L"150"}, {L"3", L"12", L"26", L"10", L"400"}}));
}

// A package without STR.xml passes the switches phase over silently; the joints follow.
TEST_F(ParkImportTest, APackageWithoutSwitchesGoesOnWithTheJoints)
{
    ImportObjects({{"ISO", {JOINT}}});
    EXPECT_EQ(Objects(), (VRows{OBJECTS[2]}));
    const VRows journal = Journal();
    EXPECT_EQ(VRows(journal.end() - 3, journal.end()),
              (VRows{Info(L"Импортировано путей: 3 из 3"), Info(L"STW.Изостыки: полный импорт"),
                     Info(L"Импортировано изостыков: 1 из 1")}));
}
