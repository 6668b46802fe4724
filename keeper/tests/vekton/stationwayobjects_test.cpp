/*
 * Checks how switches, insulated joints and structures on station ways are stored as an object
 * with points. ImportStationObjectRow takes one row at a time, finds its park in the park map, and
 * writes through a VStationWayObjects, while refusals go to the journal in a transaction of its
 * own. That writer remembers what it has written, so rows of one import share an object; a fresh
 * writer on the same transaction plays the part of the next import and takes over stored objects.
 * GetStructureAxis, which gives a structure its middle and length, is tested directly as well.
 */
#include "keeper/vekton/stationobjectrows.h"
#include "keeper/vekton/stationwayobjects.h"
#include "keeper/vekton/structureaxis.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/tests/fixtures/failureof.h"
#include "keeper/imports/srvreporter.h"
#include "keeper/tests/vekton/stationobjectrowsfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonstepfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// Station 200000 of the fixture road with its fictitious park "00" (way "3") and park "01"
// "Парк А" (ways "1" and "2"), beside the fixture's parks of station "123".
const std::vector<std::string> STATION = {
    "INSERT INTO adm_station (id, adm_road_id, code, name) VALUES (2001, 1001, '200000', 'Станция')",
    "INSERT INTO stw_park (id, adm_station_id, name, code, enu_park_type_id) VALUES (2000, 2001, 'Станция', '00', 3)",
    "INSERT INTO stw_park (id, adm_station_id, name, code, enu_park_type_id) VALUES (2001, 2001, 'Парк А', '01', 3)",
    "INSERT INTO stw_way (id, stw_park_id, code, enu_way_type_id) VALUES (2001, 2001, '1', 2)",
    "INSERT INTO stw_way (id, stw_park_id, code, enu_way_type_id) VALUES (2002, 2001, '2', 2)",
    "INSERT INTO stw_way (id, stw_park_id, code, enu_way_type_id) VALUES (2003, 2000, '3', 8)",
};

// The mode Import uses unless told otherwise. The tests that delete by ISDELETE pass UPDATE, which
// also writes rows that are not marked as deleted.
const VStationObjectMode FULL;
const VStationObjectMode UPDATE{true, true, L""};

class StationWayObjectsTest : public VVektonStepTest
{
protected:
    // The base class builds the database first; the journal and the object writer then borrow it
    // together with their transactions. The journal has a transaction separate from the one the
    // objects are written in.
    explicit StationWayObjectsTest(const std::vector<std::string>& more = {})
        : VVektonStepTest(Statements(more)), journal(database, journalTransaction, &context.wayCache, 7, "park", false)
    {
        // The park map as the parks step makes it, of every park of the road.
        for (const auto& row : ImportRows("select s.code, p.code, p.id from stw_park p join adm_station s on "
                                          "s.id = p.adm_station_id where s.adm_road_id = 1001 order by p.id"))
            parks.emplace(WStringToUtf8(row[0] + row[1]), std::stoi(row[2]));
        // Stations and parks are directions of kinds 1 and 2 of the package.
        context.directionNames["200000"] = "Станция";
        // Gives direction 200000 its kind, which shows up later as the direction type stored when
        // the axis of a structure has its way created.
        context.directionTypes["200000"] = 1;
    }

    static std::vector<std::string> Statements(std::vector<std::string> more)
    {
        // The station's rows go in before the extra statements, so triggers and procedures that a
        // derived fixture adds do not take part in setting up the station.
        more.insert(more.begin(), STATION.begin(), STATION.end());
        return more;
    }

    // What the import transaction sees.
    VRows ImportRows(const std::string& sql) { return RowsOf(*database, *context.transaction, sql); }
    std::wstring ObjectCount()
    {
        // Counts only the two parks of station 200000, so that objects the fixture may hold
        // elsewhere do not disturb the result.
        return ImportRows("select count(*) from stw_object where stw_park_id in (2000, 2001)").at(0).at(0);
    }

    // True only if the row was written. A refused row and a carried-out deletion both give false,
    // so a test that expects a deletion also looks at the tables and the journal.
    bool Import(VStationObjectKind kind, const VVektonRowMap& row, const VStationObjectMode& mode = FULL)
    {
        return ImportStationObjectRow(kind, context, objects, VektonFieldsOf(row), parks, journal, mode) ==
               VParkRowOutcome::WRITTEN;
    }

    // Objects with their points: kind, park, name, len, bpd_id, then way, point kind, side, km, m,
    // bpd_id of each point.
    VRows Objects()
    {
        // The left join keeps an object that has no points in the result, with NULL in the point
        // columns, so a leftover object would be noticed. An object with two points gives two
        // rows.
        return ImportRows("select o.enu_object_type_id, o.stw_park_id, o.name, o.len, o.bpd_id, p.stw_way_id, "
                          "p.enu_point_object_type_id, p.enu_side_id, p.km, p.m, p.bpd_id from stw_object o left join "
                          "stw_point_to_object p on p.stw_object_id = o.id where o.stw_park_id in (2000, 2001) "
                          "order by o.id, p.id");
    }

    // From station code and park code run together to the park id: 200000 and 01 make the key
    // 20000001, which leads to park 2001.
    VParkMap parks;
    // One writer serves all Import calls of a test, as in one import. What it remembers decides
    // whether a later row joins an object or starts one.
    VStationWayObjects objects{database, *context.transaction};
    VSrvReporter journal;
};

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

} // namespace

TEST_F(StationWayObjectsTest, TheParkMapHoldsTheFixtureParksToo)
{
    EXPECT_EQ(parks.at("20000001"), 2001);
    EXPECT_EQ(parks.at("123А"), 6001);
    EXPECT_EQ(parks.at("123Б"), 8001);
}

// The ids are written as plain numbers, so this guards against a database whose enumerations lack
// one of them. Each expected count equals the length of the list asked for.
TEST_F(StationWayObjectsTest, TheIdsWrittenAreThoseOfTheDatabasesEnumerations)
{
    const auto present = [&](const std::string& table, const std::string& ids) {
        return ImportRows("select count(*) from " + table + " where id in (" + ids + ")").at(0).at(0);
    };
    EXPECT_EQ(present("enu_object_type", "1, 3, 9"), L"3");
    EXPECT_EQ(present("enu_point_object_type", "9, 10, 11, 12, 13, 14, 26, 100"), L"8");
    EXPECT_EQ(present("enu_side", "-1, 0, 1"), L"3");
}

// Rows with the same switch number in one park belong to one object. The object is named after NOM
// and keeps the id 77 of its first row, while each point carries the id, way, kind and side of its
// own row.
TEST_F(StationWayObjectsTest, OneSwitchOnTwoWaysIsOneObjectWithTwoPoints)
{
    EXPECT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    EXPECT_TRUE(
        Import(VStationObjectKind::SWITCH,
               VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L"2"}, {L"STRID", L"78"}, {L"OTB", L"5"}, {L"POSH", L"1"}})));
    EXPECT_EQ(Objects(), (VRows{{L"1", L"2001", L"5", L"NULL", L"77", L"2001", L"13", L"1", L"10", L"150", L"77"},
                                {L"1", L"2001", L"5", L"NULL", L"77", L"2002", L"10", L"0", L"10", L"150", L"78"}}));
    EXPECT_TRUE(Journal().empty());
}

// The second row finds the object of switch 5 but cannot add a point, because the database allows
// an object one point on a way. The refusal undoes only this row, and the object keeps its first
// point.
TEST_F(StationWayObjectsTest, ASecondPointOfASwitchOnTheSameWayIsRefusedAndTheObjectKept)
{
    ASSERT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    EXPECT_FALSE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"STRID", L"78"}, {L"M", L"160"}})));
    EXPECT_EQ(Objects(), (VRows{{L"1", L"2001", L"5", L"NULL", L"77", L"2001", L"13", L"1", L"10", L"150", L"77"}}));
    const VRows journalRows = RowsOf(*database, journalTransaction,
                                     "select type_bug, code_bug, description, sql_string, rowstamp from srv_report");
    ASSERT_EQ(journalRows.size(), 1u);
    EXPECT_EQ(journalRows[0][0], L"E");
    EXPECT_EQ(journalRows[0][1], L"-32766");
    EXPECT_TRUE(Contains(journalRows[0][2], L"Точка объекта должна быть уникальна в пределах объекта и пути"))
        << WStringToUtf8(journalRows[0][2]);
    // Only the beginning of the statement is compared, because it ends with the generated id of
    // the object.
    EXPECT_TRUE(journalRows[0][3].starts_with(L"insert into stw_point_to_object (stw_way_id, enu_point_object_type_id, "
                                              L"enu_side_id, km, m, height, height_apr, bpd_id, stw_object_id) values "
                                              L"(2001, 13, 1, 10, 160, NULL, NULL, 78, "))
        << WStringToUtf8(journalRows[0][3]);
    EXPECT_EQ(journalRows[0][4], L"NULL");
}

// A joint is named after its ISOID, and a second row does not join the object as a switch's would.
// It tries to insert another object of the same name and kind in the park, which the database
// refuses although the way is a different one.
TEST_F(StationWayObjectsTest, ASecondInsulatedJointOfOneIdIsRefusedAsAnObject)
{
    ASSERT_TRUE(Import(VStationObjectKind::INSULATED_JOINT, STW_JOINT_ROW));
    EXPECT_FALSE(Import(VStationObjectKind::INSULATED_JOINT, VektonRowWith(STW_JOINT_ROW, {{L"PUT_NOM", L"2"}})));
    EXPECT_EQ(Objects(), (VRows{{L"3", L"2001", L"12", L"NULL", L"12", L"2001", L"26", L"0", L"10", L"150", L"12"}}));
    const VRows journalRows =
        RowsOf(*database, journalTransaction, "select type_bug, code_bug, description, sql_string from srv_report");
    ASSERT_EQ(journalRows.size(), 1u);
    EXPECT_EQ(journalRows[0][1], L"-32766");
    EXPECT_TRUE(Contains(journalRows[0][2], L"Имя и тип объекта должны быть уникальны в пределах парка"))
        << WStringToUtf8(journalRows[0][2]);
    // The statement can be compared in full here, as the insert of an object holds no generated
    // id.
    EXPECT_EQ(journalRows[0][3], L"insert into stw_object (stw_park_id, enu_object_type_id, name, len, bpd_id) values "
                                 L"(2001, 3, '12', NULL, 12)");
}

// A code without a park part is looked up with 00 added, so 200000 leads to park 2000 and its way
// 3.
TEST_F(StationWayObjectsTest, ABareStationCodePlacesTheRowOnItsFictitiousPark)
{
    EXPECT_TRUE(
        Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"UP_NOM", L"200000"}, {L"PUT_NOM", L"3"}})));
    EXPECT_EQ(Objects(), (VRows{{L"1", L"2000", L"5", L"NULL", L"77", L"2003", L"13", L"1", L"10", L"150", L"77"}}));
}

// The park is found and the way 9 in it is not. The way is not created for the row, so nothing is
// stored, and the finding goes both to the journal and to the log.
TEST_F(StationWayObjectsTest, AStationWayThatIsNotThereIsJournalled)
{
    const VDebugLogCapture log;
    EXPECT_FALSE(
        Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"UP_NOM", L"200000"}, {L"PUT_NOM", L"9"}})));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-30", L"Не удалось найти станционный путь 200000 - 9", L"NULL", L"NULL",
                                 L"NULL", L"17"}}));
    // The journal writer adds that a park code is no way of its own.
    const std::vector<std::wstring> errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), L"Не удалось найти станционный путь 200000 - 9");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_DEBUG), std::vector<std::wstring>{L"RS: 17"});
    EXPECT_EQ(ObjectCount(), L"0");
}

// Both rows are refused for their own fields before anything reaches the database. The metre of a
// station object has to be whole, so 12.5 is an error here, whereas the switches that bound a
// station may have a fraction.
TEST_F(StationWayObjectsTest, ARefusedRowIsJournalledWithItsRowstamp)
{
    EXPECT_FALSE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"POSH", L"0"}})));
    EXPECT_FALSE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"M", L"12.5"}})));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-18", L"Положение стрелки не определено.", L"NULL", L"NULL", L"NULL", L"17"},
                                {L"E", L"-7", L"Ошибочный метр: 12.5", L"NULL", L"NULL", L"NULL", L"17"}}));
    EXPECT_EQ(ObjectCount(), L"0");
}

// From metre 100 to 300 the length is 200 and the middle 200. From 100 to 401 the length is 301
// and the middle 250.5, which is stored as 250. The name is put together from the kind of
// structure and its id.
TEST_F(StationWayObjectsTest, AStructureLiesAtItsMiddleWithItsLength)
{
    struct VCase
    {
        const wchar_t* id;
        const wchar_t* type;
        const wchar_t* endM;
        const wchar_t* name;
        const wchar_t* length;
        const wchar_t* middle;
    };
    // Way "3" of station 200000 has kilometres of 1000 m.
    const VCase cases[] = {{L"501", L"3", L"300", L"Тоннель 501", L"200", L"200"},
                           {L"502", L"5", L"401", L"Переезд 502", L"301", L"250"}};
    VRows expected;
    for (const VCase& c : cases)
    {
        EXPECT_TRUE(Import(VStationObjectKind::STRUCTURE,
                           VektonRowWith(STW_STRUCTURE_ROW, {{L"ISSOEXTID", c.id}, {L"TYPE", c.type}, {L"END_M", c.endM}})));
        expected.push_back({L"9", L"2000", c.name, c.length, c.id, L"2003", L"100", L"0", L"10", c.middle, c.id});
    }
    EXPECT_EQ(Objects(), expected);
    EXPECT_TRUE(Journal().empty());
}

// Direction 559000 is unknown to the context. Only the axis calculation needs it, so this is the
// step that fails.
TEST_F(StationWayObjectsTest, AStructureWhoseAxisCannotBeHadIsJournalled)
{
    // Lets the row pass the park lookup; without this entry it would be stopped there and never
    // reach the axis.
    parks.emplace("55900000", 2000);
    EXPECT_FALSE(Import(VStationObjectKind::STRUCTURE, VektonRowWith(STW_STRUCTURE_ROW, {{L"UP_NOM", L"559000"}})));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-31",
                                 L"Не удалось определить ось и длину ИССО. Направление-путь: 559000 - 3 Rowstamp: 17",
                                 L"NULL", L"NULL", L"NULL", L"17"}}));
    EXPECT_EQ(ObjectCount(), L"0");
}

// The database cannot convert a way coordinate.
class BrokenAbsCoordTest : public StationWayObjectsTest
{
protected:
    // The procedure can be created without trouble and fails only when it is called, with a
    // division by zero. Only the conversion of coordinates is affected, not the tables.
    BrokenAbsCoordTest()
        : StationWayObjectsTest({"create or alter procedure get_abscoord_fast (adm_way_id bigint, km integer, "
                                 "m double precision, at_date timestamp) returns (abscoord double precision) as "
                                 "begin abscoord = 1 / 0; suspend; end"})
    {
    }
};

// The failed call must leave the transaction usable. The switch that follows needs no conversion
// and is stored, which makes it the one object counted. The journal gives the same text as for an
// unknown way.
TEST_F(BrokenAbsCoordTest, AStructureWhoseConversionFailsIsJournalledAndTheNextRowsGoOn)
{
    const VDebugLogCapture log;
    EXPECT_FALSE(Import(VStationObjectKind::STRUCTURE, STW_STRUCTURE_ROW));
    EXPECT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-31",
                                 L"Не удалось определить ось и длину ИССО. Направление-путь: 200000 - 3 Rowstamp: 17",
                                 L"NULL", L"NULL", L"NULL", L"17"}}));
    EXPECT_EQ(ObjectCount(), L"1");
    // The database's reason goes to the debug log.
    const std::vector<std::wstring> debug = log.LinesOf(LOG_LEVEL_DEBUG);
    ASSERT_FALSE(debug.empty());
    EXPECT_TRUE(Contains(debug.back(), L"divide by zero")) << WStringToUtf8(debug.back());
}

// A deletion goes by the id of the point within the kind of object. Deleting row 77 leaves the
// switch with the point of row 78, although the object itself still carries the id 77, and the
// joint that also has the id 77 is untouched. Deleting row 78 takes the last point, and the object
// goes with it.
TEST_F(StationWayObjectsTest, AnUpdateDeletionRemovesItsPointAndTheObjectOnceNoPointIsLeft)
{
    ASSERT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    ASSERT_TRUE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L"2"}, {L"STRID", L"78"}})));
    ASSERT_TRUE(Import(VStationObjectKind::INSULATED_JOINT, VektonRowWith(STW_JOINT_ROW, {{L"ISOID", L"77"}})));

    // The object carries the first row's id, yet serves the other row still.
    EXPECT_FALSE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"ISDELETE", L"1"}}), UPDATE));
    EXPECT_EQ(Objects(), (VRows{{L"1", L"2001", L"5", L"NULL", L"77", L"2002", L"13", L"1", L"10", L"150", L"78"},
                                {L"3", L"2001", L"77", L"NULL", L"77", L"2001", L"26", L"0", L"10", L"150", L"77"}}));
    EXPECT_FALSE(
        Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"STRID", L"78"}, {L"ISDELETE", L"1"}}), UPDATE));
    EXPECT_EQ(Objects(), (VRows{{L"3", L"2001", L"77", L"NULL", L"77", L"2001", L"26", L"0", L"10", L"150", L"77"}}));
    EXPECT_TRUE(Journal().empty());
}

// The database refuses to delete a switch object.
class UndeletableObjectTest : public StationWayObjectsTest
{
protected:
    // The trigger guards the objects and not the points, so a deletion can fail halfway, between
    // the two tables.
    UndeletableObjectTest()
        : StationWayObjectsTest({"create exception kept_object 'Объект удалить нельзя'",
                                 "create trigger kept_object for stw_object before delete as begin "
                                 "exception kept_object; end"})
    {
    }
};

// Since the object cannot go, its point has to stay too; otherwise a switch without a place would
// remain. The comparison with the rows read before shows that nothing was lost.
TEST_F(UndeletableObjectTest, ADeletionThatFailsKeepsThePointsAndTheNextRowsGoOn)
{
    ASSERT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    const VRows written = Objects();
    EXPECT_FALSE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"ISDELETE", L"1"}}), UPDATE));
    EXPECT_EQ(Objects(), written);
    EXPECT_TRUE(
        Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L"2"}, {L"STRID", L"78"}}), UPDATE));
    // The later row joined the object that was kept, so the writer still knew it after the failed
    // deletion.
    EXPECT_EQ(ObjectCount(), L"1");
    EXPECT_EQ(Journal(),
              (VRows{{L"W", L"-5", L"Ошибка удаления записи с ROWSTAMP = 17", L"NULL", L"NULL", L"NULL", L"17"}}));
}

// Importing the same rows twice must reuse the stored rows and not delete and insert them, as a
// new id would break what refers to the old one. That is why the ids are compared apart from the
// contents.
TEST_F(StationWayObjectsTest, ASecondImportOfTheSameRowsKeepsTheirIds)
{
    const auto importAll = [&] {
        EXPECT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
        EXPECT_TRUE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L"2"}, {L"STRID", L"78"}})));
        EXPECT_TRUE(Import(VStationObjectKind::INSULATED_JOINT, STW_JOINT_ROW));
        EXPECT_TRUE(Import(VStationObjectKind::STRUCTURE, STW_STRUCTURE_ROW));
    };
    importAll();
    const std::string ids = "select o.id, p.id from stw_object o join stw_point_to_object p on p.stw_object_id = o.id "
                            "where o.stw_park_id in (2000, 2001) order by o.id, p.id";
    const VRows first = ImportRows(ids);
    const VRows written = Objects();
    // Four points: two of the switch and one each of the joint and the structure.
    ASSERT_EQ(first.size(), 4u);

    // The next import finds what the first wrote.
    VStationWayObjects again(database, *context.transaction);
    const auto importAgain = [&](VStationObjectKind kind, const VVektonRowMap& row) {
        return ImportStationObjectRow(kind, context, again, VektonFieldsOf(row), parks, journal, FULL) ==
                   VParkRowOutcome::WRITTEN;
    };
    EXPECT_TRUE(importAgain(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    EXPECT_TRUE(
        importAgain(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L"2"}, {L"STRID", L"78"}})));
    EXPECT_TRUE(importAgain(VStationObjectKind::INSULATED_JOINT, STW_JOINT_ROW));
    EXPECT_TRUE(importAgain(VStationObjectKind::STRUCTURE, STW_STRUCTURE_ROW));
    EXPECT_EQ(ImportRows(ids), first);
    EXPECT_EQ(Objects(), written);
    EXPECT_TRUE(Journal().empty());
}

// The middle is found along the way and not within a kilometre: 11 km 990 m is 11990 and 12 km 21
// m is 12021, so the length is 31 and the middle 12005.5, which gives 12 km 5 m. With the ends
// swapped the length turns negative, and the middle stays where it was.
TEST_F(StationWayObjectsTest, TheStructureAxisIsTakenOnTheFixtureWay)
{
    // On way "1" of "90001" km 11 starts at 11001 m, km 12 (metres 1 to 1200) at 12001.
    struct VCase
    {
        VWayCoord start;
        VWayCoord end;
        std::int32_t length;
        VWayCoord middle;
    };
    const VCase cases[] = {
        {{12, 1}, {12, 201}, 200, {12, 101}},
        {{12, 1}, {12, 302}, 301, {12, 151}},
        {{11, 990}, {12, 21}, 31, {12, 5}},
        // A fraction of a metre is dropped from the length.
        {{12, 1}, {12, 201.75f}, 200, {12, 101}},
        {{12, 201}, {12, 1}, -200, {12, 101}},
    };
    for (const VCase& c : cases)
    {
        std::int32_t length = 0;
        EXPECT_EQ(GetStructureAxis(context, *context.transaction, length, L"90001", L"1", c.start, c.end), c.middle)
            << WStringToUtf8(WayCoordToString(c.start)) << " - " << WStringToUtf8(WayCoordToString(c.end));
        EXPECT_EQ(length, c.length);
    }
}

// No way 3 of direction 200000 exists among the ordinary ways at first. The call creates direction
// and way as it goes, so merely asking for the axis writes to the database.
TEST_F(StationWayObjectsTest, TheStructureAxisOfAStationWayIsTakenOnTheWayCreated)
{
    std::int32_t length = 0;
    EXPECT_EQ(GetStructureAxis(context, *context.transaction, length, L"200000", L"3", {10, 100}, {10, 300}),
              VWayCoord(10, 200));
    EXPECT_EQ(length, 200);
    EXPECT_EQ(GetStructureAxis(context, *context.transaction, length, L"200000", L"3", {10, 100}, {10, 401}),
              VWayCoord(10, 250));
    EXPECT_EQ(length, 301);
    // The type 1 is the kind that the fixture entered for 200000 in directionTypes.
    EXPECT_EQ(ImportRows("select d.enu_dir_type_id from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                         "where d.code = '200000' and w.code = '3'"),
              (VRows{{L"1"}}));
}

// This failure is an exception, which the import of a structure row turns into a finding. The
// length is assigned only on success: the 7 set beforehand is still there.
TEST_F(StationWayObjectsTest, TheStructureAxisOfAWayThatCannotBeHadIsAnError)
{
    std::int32_t length = 7;
    EXPECT_EQ(FailureOf([&] {
                  GetStructureAxis(context, *context.transaction, length, L"559", L"1", {1, 0}, {2, 0});
              }),
              L"AdmWayProcessing error|ERROR");
    EXPECT_EQ(length, 7);
}

// The rows change from park 01 to the fictitious park and back. The third row must still find
// switch 5 of park 01, while the same number in the other park is an object of its own. The result
// is sorted by object, so the point written last stands second.
TEST_F(StationWayObjectsTest, ASwitchOfAParkComeBackToIsTheObjectWrittenBefore)
{
    EXPECT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    // A row of the fictitious park between the two of park "01".
    EXPECT_TRUE(Import(VStationObjectKind::SWITCH,
                       VektonRowWith(STW_SWITCH_ROW, {{L"UP_NOM", L"200000"}, {L"PUT_NOM", L"3"}, {L"STRID", L"79"}})));
    EXPECT_TRUE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"PUT_NOM", L"2"}, {L"STRID", L"78"}})));
    EXPECT_EQ(Objects(), (VRows{{L"1", L"2001", L"5", L"NULL", L"77", L"2001", L"13", L"1", L"10", L"150", L"77"},
                                {L"1", L"2001", L"5", L"NULL", L"77", L"2002", L"13", L"1", L"10", L"150", L"78"},
                                {L"1", L"2000", L"5", L"NULL", L"79", L"2003", L"13", L"1", L"10", L"150", L"79"}}));
    EXPECT_TRUE(Journal().empty());
}

// After the deletion the writer must forget the object. If it still remembered it, the next row
// with number 5 would add its point to an id that no longer exists. The new object therefore has a
// new id and takes 78 from the row that made it.
TEST_F(StationWayObjectsTest, ASwitchDeletedIsWrittenAnewByItsNextRow)
{
    ASSERT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    const std::wstring first = ImportRows("select id from stw_object where stw_park_id = 2001").at(0).at(0);
    EXPECT_FALSE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"ISDELETE", L"1"}}), UPDATE));
    EXPECT_EQ(ObjectCount(), L"0");
    EXPECT_TRUE(Import(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"STRID", L"78"}}), UPDATE));
    EXPECT_EQ(Objects(), (VRows{{L"1", L"2001", L"5", L"NULL", L"78", L"2001", L"13", L"1", L"10", L"150", L"78"}}));
    EXPECT_NE(ImportRows("select id from stw_object where stw_park_id = 2001").at(0).at(0), first);
    EXPECT_TRUE(Journal().empty());
}

// What a second import takes over is taken once, whichever parks its rows visit between.
TEST_F(StationWayObjectsTest, AStoredObjectAndPointAreTakenOverOnceAcrossParks)
{
    ASSERT_TRUE(Import(VStationObjectKind::INSULATED_JOINT, STW_JOINT_ROW));
    ASSERT_TRUE(Import(VStationObjectKind::SWITCH, STW_SWITCH_ROW));
    const VRows written = Objects();
    // Starts with an empty memory, so the joint and the switch stored above are there to be taken
    // over.
    VStationWayObjects again(database, *context.transaction);
    const auto importAgain = [&](VStationObjectKind kind, const VVektonRowMap& row) {
        return ImportStationObjectRow(kind, context, again, VektonFieldsOf(row), parks, journal, UPDATE) ==
               VParkRowOutcome::WRITTEN;
    };
    // A joint in the fictitious park. Its rows are put between those of park 01 to make the writer
    // leave that park and return.
    const VVektonRowMap elsewhere =
        VektonRowWith(STW_JOINT_ROW, {{L"UP_NOM", L"200000"}, {L"PUT_NOM", L"3"}, {L"ISOID", L"13"}});
    EXPECT_TRUE(importAgain(VStationObjectKind::INSULATED_JOINT, VektonRowWith(STW_JOINT_ROW, {{L"M", L"160"}})));
    EXPECT_TRUE(importAgain(VStationObjectKind::INSULATED_JOINT, elsewhere));
    // The joint "12" was taken: its second row is refused as an object.
    EXPECT_FALSE(importAgain(VStationObjectKind::INSULATED_JOINT, VektonRowWith(STW_JOINT_ROW, {{L"PUT_NOM", L"2"}})));
    EXPECT_TRUE(importAgain(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"M", L"170"}})));
    EXPECT_TRUE(importAgain(VStationObjectKind::INSULATED_JOINT, VektonRowWith(elsewhere, {{L"ISOID", L"14"}})));
    // The switch point on way "1" was taken: its second row is refused as a point.
    EXPECT_FALSE(importAgain(VStationObjectKind::SWITCH, VektonRowWith(STW_SWITCH_ROW, {{L"STRID", L"78"}})));
    // The two objects taken over keep their rows, and only the metre, at index 9, changes. The new
    // joints 13 and 14 follow because their ids are higher.
    VRows expected = written;
    expected[0][9] = L"160";
    expected[1][9] = L"170";
    expected.push_back({L"3", L"2000", L"13", L"NULL", L"13", L"2003", L"26", L"0", L"10", L"150", L"13"});
    expected.push_back({L"3", L"2000", L"14", L"NULL", L"14", L"2003", L"26", L"0", L"10", L"150", L"14"});
    EXPECT_EQ(Objects(), expected);
    const VRows journalRows = RowsOf(*database, journalTransaction, "select code_bug, description from srv_report");
    // One refusal for the second joint row and one for the second switch row, in that order, and
    // no finding for the rows of the other park.
    ASSERT_EQ(journalRows.size(), 2u);
    EXPECT_TRUE(Contains(journalRows[0][1], L"Имя и тип объекта должны быть уникальны в пределах парка"))
        << WStringToUtf8(journalRows[0][1]);
    EXPECT_TRUE(Contains(journalRows[1][1], L"Точка объекта должна быть уникальна в пределах объекта и пути"))
        << WStringToUtf8(journalRows[1][1]);
}
